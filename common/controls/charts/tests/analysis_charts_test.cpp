// The cosinor and correlation charts on records written by the library's own writer.
#include "controls/charts/analysis_charts.h"

#include "chart_test_support.h"
#include "controls/charts/chart_scales.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

using testing::ChartFixture;
using testing::OpenExam;

TEST(CosinorChart, ADayFromTheFullHourBeforeTheStart) {
  testing::App();
  OpenExam exam(ChartFixture("cosinor_0740.kvf"));
  ASSERT_NE(EvaluateExam(exam.handle()), SFX_FALSE);
  ASSERT_NE(IsHourAvgValid(exam.handle()), SFX_FALSE);
  TBPChart chart;
  SetupCosinorChart(chart);
  FillCosinorChart(exam.handle(), chart);
  // Started at 07:40: 06:30 to 06:30 of the next day, hourly points at 07:00, 08:00 ... 06:00.
  EXPECT_EQ(chart.Bottom().Minimum(), 390);
  EXPECT_EQ(chart.Bottom().Maximum(), 1830);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(chart.Series(k).Count(), 24) << k;
    EXPECT_EQ(chart.Series(k).X(0), 420);
    EXPECT_EQ(chart.Series(k).X(23), 420 + 23 * 60);
  }
  // The point at 00:00 is the hour 24 of the library.
  EXPECT_FLOAT_EQ(chart.Series(0).Y(17), GetHourAvg(exam.handle(), viSYS, 24));
  EXPECT_FLOAT_EQ(chart.Series(1).Y(0), GetHourAvg(exam.handle(), viDIA, 7));
  // The curves run from 15 minutes before the first hour to 15 minutes before its return, 3 minutes apart.
  for (int s = 3; s < 9; ++s) {
    const TChartSeries& curve = chart.Series(s);
    if (curve.Count() == 0) continue;  // a fit the library did not find valid
    EXPECT_GE(curve.X(0), 405) << s;
    EXPECT_LE(curve.X(curve.Count() - 1), 1815) << s;
    EXPECT_EQ(static_cast<int>(curve.X(1) - curve.X(0)) % 3, 0) << s;
  }
  ASSERT_EQ(chart.Series(3).Count(), 471) << "the 24-hour SYS fit of a whole day is valid";
  EXPECT_FLOAT_EQ(chart.Series(3).Y(5), GetCos24(exam.handle(), viSYS, 420 / 60.0f));
  // The value axis snaps to the SYS steps around every point.
  double highest = 0;
  for (int s = 0; s < 9; ++s) highest = std::max(highest, chart.Series(s).MaxY().value_or(0));
  EXPECT_EQ(chart.Left().Maximum(), GetAxisUpperStep(1, static_cast<int>(std::lround(highest))));
  EXPECT_EQ(chart.Bottom().LabelTexts().front(), QStringLiteral("8:00"));
}

TEST(CosinorChart, WithoutHourlyAveragesTheChartStaysEmpty) {
  testing::App();
  TBPChart chart;
  SetupCosinorChart(chart);
  FillCosinorChart(999, chart);  // no such record: no header, no hourly averages
  EXPECT_EQ(chart.Bottom().Minimum(), -30);
  for (int s = 0; s < chart.SeriesCount(); ++s) EXPECT_EQ(chart.Series(s).Count(), 0) << s;
  EXPECT_EQ(chart.Left().Minimum(), 20);
  EXPECT_EQ(chart.Left().Maximum(), 181);
}

TEST(CorrelationChart, FiguresAgreeWithNumpy) {
  testing::App();
  OpenExam exam(ChartFixture("regression.kvf"));
  EvaluateExam(exam.handle());
  TBPChart chart;
  SetupCorrelationChart(chart, false);
  TTextGrid grid;
  TCorrRecord corr{-1000, -1000, -1000, -1000, -1000, 0, 0, 0, 0, 0};
  ASSERT_TRUE(FillCorrelationTable(exam.handle(), chart, viSYS, grid, corr, taALL24, viDIA));
  // numpy (oracle/regression_record.py): R 0.997963, DIA = 0.604020 SYS + 3.295594,
  // SYS = 1.648835 DIA - 4.889560, means 133.75 and 84.083333, deviations 10.947187 and 6.625822.
  EXPECT_NEAR(corr.R, 0.997963, 1e-6);
  EXPECT_NEAR(corr.a1, 0.604020, 1e-6);
  EXPECT_NEAR(corr.b1, 3.295594, 1e-5);
  EXPECT_NEAR(corr.a2, 1.648835, 1e-6);
  EXPECT_NEAR(corr.b2, -4.889560, 1e-5);
  EXPECT_EQ(corr.Count, 12);
  EXPECT_EQ(grid.RowTexts(0), (QStringList{"R =  0.9980", "0.9980"}));
  EXPECT_EQ(grid.RowTexts(1), (QStringList{"DIA=0.60*SYS+3.30", "DIA = 0.60*SYS + 3.30"}));
  EXPECT_EQ(grid.RowTexts(2), (QStringList{"SYS=1.65*DIA+-4.89", "SYS = 1.65*DIA + -4.89"}));
  EXPECT_EQ(grid.RowTexts(3), (QStringList{"M: SYS:133.75; DIA:84.08", "SYS : 133.75"}));
  EXPECT_EQ(grid.RowTexts(4), (QStringList{"S: SYS:10.95; DIA:6.63", "DIA : 84.08"}));
  EXPECT_EQ(grid.Text(1, 5), QStringLiteral("SYS : 10.95"));
  EXPECT_EQ(grid.Text(1, 6), QStringLiteral("DIA : 6.63"));
  // Twelve points; the axes from the SYS steps; both lines across the bottom axis.
  EXPECT_EQ(chart.Series(0).Count(), 12);
  EXPECT_EQ(chart.Bottom().Minimum(), 21);
  EXPECT_EQ(chart.Bottom().Maximum(), 181);
  EXPECT_EQ(chart.Left().Minimum(), 21);
  EXPECT_EQ(chart.Left().Maximum(), 181);
  ASSERT_EQ(chart.Series(1).Count(), 2);
  EXPECT_NEAR(chart.Series(1).Y(1), corr.a1 * 181 + corr.b1, 1e-9);
  ASSERT_EQ(chart.Series(2).Count(), 2);
  EXPECT_NEAR(chart.Series(2).Y(0), (21 - corr.b2) / corr.a2, 1e-9);
  EXPECT_EQ(chart.Bottom().Title(), QStringLiteral("Systolic BP (SYS)"));
  EXPECT_EQ(chart.Left().Title(), QStringLiteral("Diastolic BP (DIA)"));
}

TEST(CorrelationChart, HeartRateTakesItsOwnStepsAndAnEmptyPeriodGivesTheEmptyForm) {
  testing::App();
  OpenExam exam(ChartFixture("regression.kvf"));
  EvaluateExam(exam.handle());
  TBPChart chart;
  SetupCorrelationChart(chart, true);
  TCorrRecord corr{-1000, -1000, -1000, -1000, -1000, 0, 0, 0, 0, 0};
  ASSERT_TRUE(FillCorrelationChart(exam.handle(), chart, viSYS, corr, taALL24, viHRT));
  // numpy: R 0.978638, HR = 0.609899 SYS - 10.574057.
  EXPECT_NEAR(corr.R, 0.978638, 1e-6);
  EXPECT_NEAR(corr.b1, -10.574057, 1e-5);
  EXPECT_EQ(chart.Left().Minimum(), 31) << "HR steps";
  EXPECT_EQ(chart.Left().Maximum(), 121);
  EXPECT_EQ(chart.Bottom().Maximum(), 181) << "SYS steps";

  // No reading at night: no correlation, the axes stay at 0 to 2000.
  TTextGrid grid;
  TCorrRecord night{-1000, -1000, -1000, -1000, -1000, 0, 0, 0, 0, 0};
  EXPECT_FALSE(FillCorrelationTable(exam.handle(), chart, viSYS, grid, night, taNight, viDIA));
  EXPECT_EQ(chart.Series(0).Count(), 0);
  EXPECT_NEAR(chart.Bottom().Maximum(), 2000, 0.001);
  EXPECT_EQ(grid.Text(1, 0), night.R > -1000 ? QStringLiteral("0.0000") : QString());
  EXPECT_EQ(grid.Text(1, 3), QStringLiteral("SYS : ") + (night.R > -1000 ? QStringLiteral("0.00") : QString()));
}

TEST(CorrelationChart, AFigureNotComputedLeavesTheLongFormEmpty) {
  TTextGrid grid;
  const TCorrRecord corr{-1000, -1000, -1000, -1000, -1000, 0, 0, 0, 0, 0};
  FillCorrelationFigures(corr, viSYS, viHRT, grid);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.RowCount(), 10);
  EXPECT_EQ(grid.RowTexts(0), (QStringList{"R =  -1000.0000", ""}));
  EXPECT_EQ(grid.Text(1, 3), QStringLiteral("SYS : "));
  EXPECT_EQ(grid.Text(1, 4), QStringLiteral("HR : "));
  EXPECT_EQ(grid.Text(1, 6), QStringLiteral("HR : "));
  EXPECT_TRUE(grid.Text(1, 7).isEmpty());
}

TEST(CorrelationChart, AxisCaptionNamesTheKindTwice) {
  EXPECT_EQ(ValueAxisCaption(viHRT), QStringLiteral("Heart Rate (HR)"));
  EXPECT_EQ(ValueAxisCaption(viPWVao), QStringLiteral("Pulse Wave Velocity (PWVao)"));
}

}  // namespace
}  // namespace pulvo
