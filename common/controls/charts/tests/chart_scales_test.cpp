// The axes of the charts as plain computations: value steps, time ranges, labels.
#include "controls/charts/chart_scales.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

TEST(AxisSteps, UpperAndLowerStepsOfTheTable) {
  struct Case {
    int chart, value, upper, lower;
    const char* why;
  };
  // The upper step is the smallest one not below the value, the lower step the largest one not
  // above it. Past the end of the table the last step is returned, so the step may then fail to
  // enclose the value, as 600 gives 501.
  const Case cases[] = {
      {1, 250, 301, 21, "SYS: the first upper step not below 250"},
      {1, 600, 501, 21, "above every step: the last one"},
      {1, 181, 181, 21, "a value on a step is its own step"},
      {1, 18, 181, 16, "the first lower step not above 18"},
      {1, 0, 181, 1, "below every lower step: the last one"},
      {7, 35, 100, -100, "AIx has one step each way"},
      {0, 12, 16, -1, "activity"},
      {3, 400, 500, 31, "HR: 251 is below 400, 500 is not"},
      {12, 150, 200, -1, "ED"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetAxisUpperStep(c.chart, c.value), c.upper) << c.why;
    EXPECT_EQ(GetAxisLowerStep(c.chart, c.value), c.lower) << c.why;
  }
  // Indices just past either end, 14 and -1, must hand the value back and not read outside the
  // table.
  EXPECT_EQ(GetAxisUpperStep(14, 77), 77) << "an index outside the table leaves the value";
  EXPECT_EQ(GetAxisLowerStep(-1, 77), 77);
}

TEST(AxisSteps, CorrelationAxesTakeTheirStepRecords) {
  struct Case {
    TValue kind;
    int record;
  };
  // Activity and its companion viNmv share record 0. The last four kinds get record 1, the same as
  // SYS.
  const Case cases[] = {{viSYS, 1}, {viHRT, 3}, {viPP, 2}, {viDP, 4}, {viAct, 0}, {viNmv, 0}, {vidPdt, 8},
                        {viRWTT, 5}, {viAIx, 7}, {viPWVao, 6}, {viSYSao, 9}, {viAIxao, 10}, {viED, 11},
                        {viPPA, 12}, {viSEVR, 13}, {viVbat, 1}, {viPPao, 1}, {viALL, 1}, {viIE, 1}};
  for (const Case& c : cases) EXPECT_EQ(ValueAxisStepIdx(c.kind), c.record) << int(c.kind);
}

// Steps are looked up for the rounded value, so rounding can leave the original outside the step.
// The range is then widened until it holds the original again.
TEST(AxisSteps, TrendValueAxisWidensPastARemainingValue) {
  // Rounded 180.6 -> 181 is a step, but 180.6 itself lies inside; 501.4 rounds to 501 and lies above it.
  EXPECT_EQ(TrendValueAxisRange(1, 62.4, 180.6), (TAxisRange{21, 181}));
  EXPECT_EQ(TrendValueAxisRange(1, 62.4, 501.4), (TAxisRange{21, 502}));
  // 0.4 rounds to 0, whose lower step is 1; 0.4 lies below it.
  EXPECT_EQ(TrendValueAxisRange(1, 0.4, 120), (TAxisRange{0, 181}));
}

TEST(TimeRanges, RecordsAndTheirDays) {
  struct Case {
    int duration, days;
    double recordMax, pageMax;
    const char* why;
  };
  // Start 08:00 (480).
  const Case cases[] = {
      {600, 1, 480 + 1440 + 30, 1440 + 480 + 60, "ten hours: one day (the trend page's 1980)"},
      {1450, 2, 480 + 1440 + 10 + 30, 1440 + 480 + 10 + 60, "24 h 10 min: the tail on the first day's scale"},
      {1600, 2, 480 + 2 * 1440 + 30, 2 * 1440 + 480 + 60, "26 h 40 min: two days"},
      {1440, 1, 480 + 1440 + 30, 1440 + 480 + 60, "exactly a day"},
      {1441, 2, 480 + 1440 + 1 + 30, 1440 + 480 + 1 + 60, "a minute more: a tail of 1"},
      {0, 1, 480 + 1440 + 30, 1440 + 480 + 60, "no readings: one day"},
      {1440 + 151, 2, 480 + 2 * 1440 + 30, 2 * 1440 + 480 + 60, "151 minutes is a day of its own"},
  };
  for (const Case& c : cases) {
    // Whole days and the remainder are counted apart: a remainder of up to 150 minutes only
    // lengthens the axis, a longer one adds a full day. 1450 ends at 480 + 1440 + 10 + 30 = 1960,
    // while 1600 ends at 480 + 2880 + 30 = 3390. The number of days is 2 in both cases.
    EXPECT_EQ(ExamDaysOf(c.duration), c.days) << c.why;
    EXPECT_EQ(RecordTimeAxis(480, c.duration), (TAxisRange{450, c.recordMax})) << c.why;
    // The lower end follows the first argument, 495 - 30 = 465.
    EXPECT_EQ(TrendPageTimeAxis(495, 480, c.duration), (TAxisRange{465, c.pageMax})) << c.why;
  }
}

TEST(TimeRanges, OneDayOfARecord) {
  // A 24 h 10 min record from 08:00: its first day takes the tail, a day without one ends 150 min late.
  EXPECT_EQ(DayTimeAxis(480, 1, 1450), (TAxisRange{450, 480 + 1440 + 10 + 30}));
  EXPECT_EQ(DayTimeAxis(480, 1, 1600), (TAxisRange{450, 480 + 1440 + 150}));
  // Day 2 begins 30 minutes before 1920, while day 1 runs on to 2070, so the axes of neighbouring
  // days overlap.
  EXPECT_EQ(DayTimeAxis(480, 2, 1600), (TAxisRange{480 + 1440 - 30, 480 + 2 * 1440 + 150}));
}

TEST(TimeRanges, CosinorDayStartsAtTheFullHour) {
  // The start is cut to the full hour first: 460 becomes 420, and 30 minutes before that is 390.
  // The axis is exactly 1440 minutes long.
  EXPECT_EQ(CosinorTimeAxis(460), (TAxisRange{390, 1830})) << "07:40: 06:30 to 06:30 of the next day";
  EXPECT_EQ(CosinorStartMinute(1390), 1380);
  struct Case {
    int timeInit, i, hour;
  };
  // Midnight is written as 24 and not 0: from 07:00, 17 hours on is 24, and 23 hours on is 30,
  // which wraps to 6.
  const Case cases[] = {{460, 0, 7}, {460, 16, 23}, {460, 17, 24}, {460, 23, 6}, {1390, 0, 23}, {1390, 1, 24}};
  for (const Case& c : cases) EXPECT_EQ(CosinorClockHour(c.timeInit, c.i), c.hour) << c.timeInit << " " << c.i;
}

TEST(Labels, ClockTimesOfTheTimeAxis) {
  struct Case {
    double minutes;
    const char* text;
  };
  // The hour after the first midnight is written with two digits, 00:00 and 00:10, while minutes 0
  // and 2880 give 0:00. Half minutes round to the even minute: 540.5 goes to 540 and 541.5 to 542.
  const Case cases[] = {
      {1440, "00:00"}, {1500, "1:00"}, {2880, "0:00"}, {450, "7:30"}, {0, "0:00"},  {1439, "23:59"},
      {1450, "00:10"}, {2820, "23:00"}, {540.4, "9:00"}, {540.5, "9:00"}, {541.5, "9:02"}, {-30, "23:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeAxisLabel(c.minutes), QString::fromLatin1(c.text)) << c.minutes;
}

TEST(Labels, LabelTextsReadBackAsNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks around the number are ignored, and a text that isn't a number reads as 0.
  const Case cases[] = {{" 1500 ", 1500}, {"2.25", 2.25}, {"", 0}, {"abc", 0}, {"-40", -40}, {"1e3", 1000}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(AxisLabelToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Labels, LabelsAreAWholeStepApartFromTheFirstMultipleAfterTheMinimum) {
  struct Case {
    double a, b;
    TLabelAxis axis;
    double step, first, last;
    size_t count;
    const char* why;
  };
  // The first label is the multiple after the minimum, so a minimum that is itself a multiple gets
  // none: 0 to 60 starts at 5. For -100 with step 40 the quotient is -2.5. Value cuts it to -2 and
  // starts at -40, SignedValue takes -3 and starts at -80.
  const Case cases[] = {
      {450, 1950, TLabelAxis::Time, 120, 480, 1920, 13, "a day with its margins: every two hours"},
      {1410, 1590, TLabelAxis::Time, 20, 1420, 1580, 9, "three hours: every 20 minutes"},
      {0, 60, TLabelAxis::Time, 5, 5, 60, 12, "an hour: every 5 minutes"},
      {21, 181, TLabelAxis::Value, 20, 40, 180, 8, "SYS axis"},
      {-100, 100, TLabelAxis::Value, 40, -40, 80, 4, "the division truncates toward zero"},
      {0, 11, TLabelAxis::Value, 2, 2, 10, 5, "activity"},
      {-100, 100, TLabelAxis::SignedValue, 40, -80, 80, 5, "below zero as above it"},
      {-100, 200, TLabelAxis::SignedValue, 60, -60, 180, 5, "a rise axis: the step truncated would start at 0"},
      {-50, 100, TLabelAxis::SignedValue, 20, -40, 100, 8, "a fall axis"},
      {21, 181, TLabelAxis::SignedValue, 20, 40, 180, 8, "above zero as Value"},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(AxisLabelStep(c.a, c.b, c.axis), c.step) << c.why;
    const std::vector<double> v = AxisLabelValues(c.a, c.b, c.axis);
    // The count is asserted before the ends are read, because front and back of an empty vector
    // are undefined.
    ASSERT_EQ(v.size(), c.count) << c.why;
    EXPECT_DOUBLE_EQ(v.front(), c.first) << c.why;
    EXPECT_DOUBLE_EQ(v.back(), c.last) << c.why;
  }
  EXPECT_TRUE(AxisLabelValues(5, 5, TLabelAxis::Time).empty()) << "an empty range has no labels";
}

}  // namespace
}  // namespace pulvo
