// The Word filter: the report's running text (text_flow.h) as an Office Open XML word-processing
// document (a zip of XML parts): paragraphs with tab stops, bold runs, PNG pictures, page breaks and
// the pages' paper.
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class TDocxExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TDocxExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

}  // namespace pulvo::report
