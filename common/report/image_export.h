// The picture filters: each page drawn at 150 dots per inch into an image file of the format (BMP,
// JPEG, TIFF, PNG; GIF through our own writer). A report of several pages gives one file per page:
// the first takes the chosen name, the next ones the name with "_2", "_3" ... before the extension.
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class TImageExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  // format: "BMP", "JPEG", "TIFF", "PNG" or "GIF".
  TImageExport(const QString& formatName, const QByteArray& format, const QString& extension,
               QObject* parent = nullptr);

  double Resolution = 150;
  int JpegQuality = 90;

  // The file of page n (from 1) of an export to path.
  static QString PageFileName(const QString& path, int page);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;

 private:
  QByteArray FFormat;
};

}  // namespace pulvo::report
