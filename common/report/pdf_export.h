// The PDF filter: the prepared pages drawn through QPdfWriter at 96 dots per inch, so that a report
// unit is a PDF device pixel; each page keeps its own paper and orientation. Fonts are embedded.
// PdfA writes PDF/A-1b (the archive form Qt writes).
#pragma once

#include "report/report_export.h"

class QIODevice;

namespace pulvo::report {

class TPdfExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TPdfExport(QObject* parent = nullptr);

  bool PdfA = false;
  QString Author = QStringLiteral("Pulvo");
  QString Subject = QStringLiteral("Pulvo PDF export");
  QString Title;

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

// Writes the pages as a PDF into a device; false when the device refused it.
bool WritePdf(const TPreparedReport& report, QIODevice& device, bool pdfA, const QString& title,
              const QString& creator, const std::function<void(int)>& pageDone = {});

}  // namespace pulvo::report
