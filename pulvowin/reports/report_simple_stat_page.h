// The statistics page of the simple report (Page15): one short table of 37 lines built line by line
// (counts of readings, averages, extremes with their time and heart rate, variability, nocturnal fall,
// limits and load indexes) followed by the SYS and DIA load charts.
#pragma once

#include "reports/report_form.h"

#include <QString>
#include <QVariant>

namespace pulvo {

class TReportSimpleStatPage final : public TReportPageModule {
 public:
  explicit TReportSimpleStatPage(TReportForm& form);

  static void BuildPage15(TReportForm& form);
  void FrxFillPage15(const QString& name, QVariant& value);

  // The number of lines of the table.
  static constexpr int kLineCount = 37;

 private:
  // One line of the table into the six cells; answers the first cell's text.
  QString FillLine(int line);
  void ResetCells();

  TReportForm& F;
};

}  // namespace pulvo
