// The statistics pages of the full report: basic statistics (Page3) and highest and lowest values
// (Page4), each once for the whole record and/or once per day, and the comparison of the first two
// days (Page18). The tables come from the analysis-table routines; these pages say which table goes
// where, for which period and day, and what stands around it.
#pragma once

#include "reports/report_form.h"

#include <QString>
#include <QVariant>
#include <sfygox/sfygox_enums.h>

namespace pulvo {

// One row of the day comparison: a parameter's name, its values on day 1 and day 2, and the change.
struct TParamRec {
  QString ParamName;
  QString DiffValue;
  QString Dynamics;
};

class TParamData {
 public:
  // Fills ParamRec for one parameter, value kind and period, day 1 against day 2.
  void SetParamRec(int32_t fileHandler, TParamId paramID, bool shortName, TTimeArea timeArea, TValue value);
  TParamRec ParamRec;
};

class TReportStatPages final : public TReportPageModule {
 public:
  explicit TReportStatPages(TReportForm& form);

  static void BuildPage3(TReportForm& form);
  static void BuildPage4(TReportForm& form);
  static void BuildPage18(TReportForm& form);

  void FrxFillPage3(const QString& name, QVariant& value);
  void FrxFillPage4(const QString& name, QVariant& value);
  void FrxFillPage18(const QString& name, QVariant& value);

  // "Comparative estimation of monitoring results - Day 1 (<date> 9:5) and Day 2 (...)".
  static QString ComparisonTitle(int32_t h);

 private:
  // The table title of a period with "Day n " in front for a day copy.
  QString DayTitle(int area, int day);

  TReportForm& F;
  TParamData ParamData;
};

}  // namespace pulvo
