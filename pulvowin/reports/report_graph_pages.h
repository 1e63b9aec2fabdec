// The graph pages of the full report, mostly pictures of the record's charts: the 24-hour graphs of
// blood pressure, heart rate and activity (Page5), of the arterial stiffness values (Page6) and of the
// central aortic pressure values (Page12), one page per day each; the pressure load and hypotension load
// tables with the SYS and DIA load charts (Page8); and the cosinor analysis with its chart and table and
// the morning trend table (Page9).
#pragma once

#include "reports/report_form.h"

#include <QString>
#include <QVariant>

namespace pulvo {

class TReportGraphPages final : public TReportPageModule {
 public:
  explicit TReportGraphPages(TReportForm& form);

  static void BuildPage5(TReportForm& form);
  static void BuildPage6(TReportForm& form);
  static void BuildPage12(TReportForm& form);
  static void BuildPage8(TReportForm& form);
  static void BuildPage9(TReportForm& form);

  void FrxFillPage5(const QString& name, QVariant& value);
  void FrxFillPage6(const QString& name, QVariant& value);
  void FrxFillPage12(const QString& name, QVariant& value);
  void FrxFillPage8(const QString& name, QVariant& value);
  void FrxFillPage9(const QString& name, QVariant& value);

  // The number of day pages of a record: whole days of 24 hours from the start, a last partial day of
  // at most 150 minutes taken into the day before it; at least one.
  static int DayPageCount(int32_t h);

 private:
  // Sets the day pages' count and answers the day of the copy being printed (1..), 0 for a record
  // without rows (one page with an empty title and no pictures).
  int DayOfCopy();
  // The trend charts of trend chart indexes first..last of a day into the pictures numbered from
  // firstPicture.
  void DrawDayCharts(int day, const char* pictureFormat, int firstPicture, int firstIndex, int lastIndex);

  TReportForm& F;
};

}  // namespace pulvo
