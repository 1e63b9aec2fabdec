// The RTF filter: the report's running text (text_flow.h) as RTF 1.x: one paragraph a line with tab
// stops where the pieces stood, bold kept, pictures as PNG, a page break (and a new section when the
// paper turns) between pages. Characters outside ASCII go as \uN with a "?" fallback.
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class TRtfExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TRtfExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

QByteArray ReportToRtf(const TPreparedReport& report);

}  // namespace pulvo::report
