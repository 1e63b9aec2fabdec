// The HTML filter: one file; each page a box of the paper's size in which every text, line and picture
// stands at its own place (pictures as PNG inside the file), so the page looks as printed.
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class THtmlExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit THtmlExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

// The HTML text of a report.
QByteArray ReportToHtml(const TPreparedReport& report, const QString& title);

// A picture as PNG bytes, drawn at a scale of the unit size (2: two pixels a unit).
QByteArray PictureToPng(const QPicture& picture, const QSizeF& units, double scale);

}  // namespace pulvo::report
