// The trend chart routines on small records written by the library's own writer.
#include "controls/charts/trend_charts.h"

#include "chart_test_support.h"
#include "controls/charts/chart_scales.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

using testing::ChartFixture;
using testing::OpenExam;

TEST(ExamExtent, DurationAndDaysByAllRowsAndByCountedReadings) {
  struct Case {
    const char* file;
    int allRows, counted, daysAll, daysCounted;
    const char* why;
  };
  // In exact_day.kvf the last row is an excluded reading at 1921 and the last counted one is at
  // 1920. From the start at 480 that makes 1441 and 1440 minutes, and the one minute decides
  // between two days and one.
  const Case cases[] = {
      {"ten_hours.kvf", 600, 600, 1, 1, "ten hours from 08:00"},
      {"day_and_10.kvf", 1450, 1450, 2, 2, "a day and ten minutes"},
      {"day_and_160.kvf", 1600, 1600, 2, 2, "a day and 160 minutes"},
      {"exact_day.kvf", 1441, 1440, 2, 1, "the last counted reading a day after the start, an excluded one later"},
      {"marks.kvf", 1020, 1020, 1, 1, "the last row is a counted reading"},
  };
  for (const Case& c : cases) {
    OpenExam exam(ChartFixture(c.file));
    EXPECT_EQ(GetExamDuration(exam.handle(), true), c.allRows) << c.why;
    EXPECT_EQ(GetExamDuration(exam.handle(), false), c.counted) << c.why;
    EXPECT_EQ(GetExamDays(exam.handle(), true), c.daysAll) << c.why;
    EXPECT_EQ(GetExamDays(exam.handle(), false), c.daysCounted) << c.why;
  }
  EXPECT_EQ(GetExamDuration(999, true), 0) << "a bad handle";
  // A failed read gives a duration of 0, and a duration of 0 still counts as one day.
  EXPECT_EQ(GetExamDays(999, true), 1);
}

TEST(TrendCharts, BloodPressureTrendOfTheWholeRecord) {
  testing::App();
  OpenExam exam(ChartFixture("marks.kvf"));
  EvaluateExam(exam.handle());
  TBPChart chart;
  // The layout has to come before the filling, which addresses the series by index: 0 to 2 for the
  // pressures, 3 and 4 for the limits.
  SetupReportBPTrendChart(chart);
  FillBPTrendChart(exam.handle(), chart, true);
  // 1020 minutes from 08:00: one day, half an hour either side.
  EXPECT_EQ(chart.Bottom().Minimum(), 450);
  EXPECT_EQ(chart.Bottom().Maximum(), 480 + 1440 + 30);
  // The event, the excluded reading and the one with a device error are left out.
  const std::vector<QPointF> sys{{480, 120}, {510, 124}, {600, 130}, {900, 134}, {1400, 110}, {1500, 108}};
  EXPECT_EQ(chart.Series(0).Points(), sys);
  EXPECT_EQ(chart.Series(1).Count(), 6);
  // The hypertension limits as stairs: night, then the day value from 07:00 and the night from 23:00.
  const int daySys = GetParamBoundValue(exam.handle(), piAvgMean, viSYS, taDAY, 4);
  const int nightSys = GetParamBoundValue(exam.handle(), piAvgMean, viSYS, taNight, 4);
  // The three points are read by index below, so a shorter series must stop the test here.
  ASSERT_GE(chart.Series(3).Count(), 3);
  // The record is longer than 150 minutes, so the stairs cover whole days and begin at minute 0,
  // before the axis does.
  EXPECT_EQ(chart.Series(3).Points()[0], QPointF(0, nightSys));
  EXPECT_EQ(chart.Series(3).Points()[1], QPointF(420, daySys));
  EXPECT_EQ(chart.Series(3).Points()[2], QPointF(1380, nightSys));
  // The value axis snaps to the SYS steps around the lowest and highest point, limits included.
  EXPECT_EQ(chart.Left().Minimum(), GetAxisLowerStep(1, 64));
  EXPECT_EQ(chart.Left().Maximum(), 181);
  // Clock times along the bottom, every two hours from 08:00.
  EXPECT_EQ(chart.Bottom().LabelTexts().front(), QStringLiteral("8:00"));
  // Midnight lies on a two-hour multiple, so it gets a label.
  EXPECT_TRUE(chart.Bottom().LabelTexts().contains(QStringLiteral("00:00")));
}

TEST(TrendCharts, HeartRateAxisTakesTheHeartRateSteps) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  TBPChart chart;
  SetupValueTrendChart(chart, 3);
  FillHRTrendChart(exam.handle(), chart, false);
  // One reading every 30 minutes over 600 minutes, both ends included: 600 / 30 + 1 = 21.
  EXPECT_EQ(chart.Series(0).Count(), 21);
  // Every reading has a heart rate of 70, so one value picks both steps, 31 below it and 121 above
  // it.
  EXPECT_EQ(chart.Left().Minimum(), 31);
  EXPECT_EQ(chart.Left().Maximum(), 121);
  EXPECT_EQ(chart.Bottom().Maximum(), 480 + 1440 + 30);
}

TEST(TrendCharts, OneDayTakesOnlyItsWindow) {
  testing::App();
  OpenExam exam(ChartFixture("day_and_160.kvf"));
  EvaluateExam(exam.handle());
  TBPChart chart;
  SetupDayBPTrendChart(chart);
  FillBPLimitTrendChart(exam.handle(), chart, 2);
  // Day 2 from 08:00 of the next day: 1890 to 480 + 2880 + 150, readings from 1920 on.
  EXPECT_EQ(chart.Bottom().Minimum(), 480 + 1440 - 30);
  EXPECT_EQ(chart.Bottom().Maximum(), 480 + 2880 + 150);
  ASSERT_GT(chart.Series(0).Count(), 0);
  // The window is the axis without its 30 minutes on either side, so a reading exactly at 1890 +
  // 30 = 1920 is in.
  EXPECT_EQ(chart.Series(0).X(0), 1920);
  EXPECT_EQ(chart.Series(0).X(chart.Series(0).Count() - 1), 2080);

  // Chart index 2 is pulse pressure, worked out from SYS and DIA, here for day 1 of the same
  // record.
  TBPChart pp;
  SetupValueTrendChart(pp, 2);
  FillValueTrendChart(exam.handle(), pp, 1, 2);
  EXPECT_EQ(pp.Series(0).X(0), 480);
  EXPECT_EQ(pp.Series(0).Y(0), 128 - 82);
  // The axis of day 1 ends at 480 + 1440 + 150 = 2070 and its window at 2040, so readings from
  // 1920 to 2040 belong to the windows of both days.
  EXPECT_LE(pp.Series(0).X(pp.Series(0).Count() - 1), 480 + 1440 + 120);
}

TEST(TrendCharts, LoadChartMaskCrossesTheNightLimitHalfway) {
  testing::App();
  OpenExam exam(ChartFixture("load.kvf"));
  // The level of the mask is the night limit, even for these daytime readings. It's set to 140 so
  // that the crossing below can be worked out by hand, and nothing after this line means anything
  // if the call fails.
  ASSERT_NE(SetParamBoundValue(exam.handle(), piAvgMean, viSYS, taNight, 4, 140), SFX_FALSE);
  TBPChart chart;
  SetupLoadChart(chart);
  FillValueLoadChart(exam.handle(), chart, viSYS, false);
  const std::vector<QPointF>& mask = chart.Series(3).Points();
  // 135 at 10:00, 145 at 11:00: the curve meets 140 at 10:30.
  EXPECT_NE(std::find(mask.begin(), mask.end(), QPointF(630, 140)), mask.end());
  for (const QPointF& p : mask) EXPECT_LE(p.y(), 140) << "the mask never rises above the level";
  EXPECT_EQ(mask.front(), QPointF(chart.Bottom().Minimum(), 140));
  // The mask runs 100 minutes past the axis, so its right edge falls outside the plot.
  EXPECT_EQ(mask.back(), QPointF(chart.Bottom().Maximum() + 100, 140));
  EXPECT_EQ(chart.Series(0).Count(), 3);
  // The line series repeat the areas' points.
  EXPECT_EQ(chart.Series(4).Points(), chart.Series(0).Points());
  EXPECT_EQ(chart.Series(5).Points(), chart.Series(1).Points());
  EXPECT_EQ(chart.Series(6).Points(), chart.Series(2).Points());
}

TEST(TrendCharts, ShortRecordLimitLineChangesAtTheEndOfTheDay) {
  testing::App();
  OpenExam exam(ChartFixture("short_evening.kvf"));
  TBPChart chart;
  SetupReportBPTrendChart(chart);
  FillBPTrendChart(exam.handle(), chart, true);
  // 22:00 to 00:00: the axis 21:30 to 00:30, day value to 23:00, night after it.
  const int day = GetParamBoundValue(exam.handle(), piAvgMean, viSYS, taDAY, 4);
  const int night = GetParamBoundValue(exam.handle(), piAvgMean, viSYS, taNight, 4);
  // Two hours is within the 150 minutes of a short record, so the stairs are cut to the axis: 1320
  // - 30 = 1290 to 1320 + 120 + 30 = 1470. The one change inside is at 1380.
  EXPECT_EQ(chart.Series(3).Points(),
            (std::vector<QPointF>{{1290, double(day)}, {1380, double(night)}, {1470, double(night)}}));
}

TEST(TrendCharts, DayMarksCursorAndQualityBarsArePaintedWithoutAnotherPaint) {
  testing::App();
  OpenExam exam(ChartFixture("day_and_160.kvf"));
  EvaluateExam(exam.handle());
  TBPChart chart;
  // This layout sets the tag 1, without which no quality bars are drawn, and puts the control
  // series at index 3.
  SetupExamBPTrendChart(chart);
  chart.resize(800, 300);
  chart.Bottom().SetMinMax(450, 480 + 2 * 1440 + 30);
  chart.Left().SetMinMax(21, 181);
  // The series and axes are filled by hand, so no limit line is there whose black dots could pass
  // for a bar.
  ForEachQualifyingReading(exam.handle(), [&](const TQualifyingReading& r) {
    chart.Series(0).Add(r.Time, GetCorrectedMeasValueR(exam.handle(), r.Row, viSYS));
    chart.Series(1).Add(r.Time, GetCorrectedMeasValueR(exam.handle(), r.Row, viDIA));
  });
  // Every row reliable, the cursor at 12:00.
  std::vector<int> quality(static_cast<size_t>(GetMeasCount(exam.handle()) + 1), mq_Reliable);
  // There is one control point for each row, in row order: the drawing takes the point at position
  // p for row p + 1.
  for (int row = 1; row < static_cast<int>(quality.size()); ++row) chart.Series(3).Add(GetMeasTime(exam.handle(), row), -1);
  chart.AfterDraw = [&](QPainter& p, const TBPChart& c) { DrawTrendChartDays(p, c, exam.handle(), quality, 720); };
  chart.Commit();
  chart.show();
  // The first paint is handled here, before the picture is taken and the paints are counted.
  QApplication::processEvents();
  const QImage image = testing::Painted(chart);
  const QRectF plot = chart.PlotRect();
  auto teal = [](QColor c) { return c.green() > 90 && c.blue() > 90 && c.red() < 90; };
  auto fuchsia = [](QColor c) { return c.red() > 180 && c.blue() > 180 && c.green() < 120; };
  auto dark = [](QColor c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; };
  // The search starts 20 pixels below the top, since the day's number is written up there in the
  // same teal and could be mistaken for the line.
  EXPECT_TRUE(testing::ColumnHas(image, chart.XPixel(480 + 1440), plot.top() + 20, plot.bottom() - 5, teal))
      << "the start of the second day";
  EXPECT_TRUE(testing::ColumnHas(image, chart.XPixel(720), plot.top() + 1, plot.bottom() - 1, fuchsia));
  // The reading at 18:00 is 128/82. The search keeps to 126 to 84, inside the bar's ends.
  EXPECT_TRUE(testing::ColumnHas(image, chart.XPixel(1080), chart.YPixel(126), chart.YPixel(84), dark))
      << "a reliable reading's bar from SYS to DIA";
  // Painting changes nothing, so it asks for no further paint.
  const int painted = chart.PaintCount();
  // Had the drawing altered the chart, a further paint would be waiting in the event queue and
  // would show in the count.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(chart.PaintCount(), painted);
}

}  // namespace
}  // namespace pulvo
