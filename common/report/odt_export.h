// The Open Document Text filter: the report's running text (text_flow.h) in a text document that
// Qt's OpenDocument writer saves, pictures included.
#pragma once

#include "report/report_export.h"

namespace pulvo::report {

class TOdtExport final : public TReportExportFilter {
  Q_OBJECT
 public:
  explicit TOdtExport(QObject* parent = nullptr);

 protected:
  bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) override;
};

}  // namespace pulvo::report
