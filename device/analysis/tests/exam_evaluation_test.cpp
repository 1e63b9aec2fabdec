// The whole evaluation of a generated 26-hour record, against numpy (tests/oracle/generated_record.py
// computes every expected number below from the same description of the record).
#include "analysis/exam_evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/calc_param_table.h"
#include "analysis/exam_circadian.h"
#include "analysis/exam_eval_state.h"
#include "analysis/rounding.h"
#include "exam_builder.h"
#include "kvf/ext_param_table.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// Builds exams in memory with a formula for each reading, runs Evaluate on them and compares the
// resulting parameter cells, day limits and hourly means with numbers worked out elsewhere. The
// record functions fill a TExamBuilder, take the exam out with Build and evaluate it, so their
// callers read finished results; extended values have to be attached before that last step. The
// GeneratedRecordTest cases share one exam that is evaluated once, while the other tests build
// their own. Means and deviations are compared within a tolerance, cells that hold whole numbers
// mostly exactly.
constexpr double kNoSd = std::numeric_limits<double>::quiet_NaN();

// The record of generated_record.py: a reading every 20 minutes from 08:00 for 26 hours, a circadian
// swing with a deterministic scatter, six failed readings and one excluded by the operator.
std::unique_ptr<TExamData> GeneratedRecord() {
  TExamBuilder b;
  b.Start(480).Day(420, 1380).Special(600, 840).Age(50);
  // k runs from 0 to 78, which puts the last reading at 480 + 20 * 78 = 2040, exactly 26 hours
  // after the start. Every k adds one row, failed or not, so the row number is k + 1 and an
  // expected row can be traced back: row 22 is k = 21 at minute 900.
  for (int k = 0; k < 79; ++k) {
    const int t = 480 + 20 * k;
    // The swing peaks at minute 900 (15:00), is lowest twelve hours later and repeats every 1440
    // minutes.
    const double c = std::cos(2 * std::numbers::pi * (t - 900) / 1440);
    // floor(x + 0.5) rounds to the nearest whole number for negative values too, and the remainder
    // adds a repeatable scatter of -6 to 6. For k = 21 the cosine is 1 and 777 % 13 is 10, so SYS
    // is 125 + 12 + 10 - 6 = 141, the highest of the record.
    const int sys = 125 + static_cast<int>(std::floor(12 * c + 0.5)) + (37 * k) % 13 - 6;
    const int dia = 80 + static_cast<int>(std::floor(8 * c + 0.5)) + (17 * k) % 9 - 4;
    // True for k = 5, 18, 31, 44, 57 and 70, which leaves 73 of the 79 readings.
    if (k % 13 == 5) {
      b.Failed(t);
    } else {
      // The -1 lets the builder work out the mean pressure. k = 20 is a good reading with an edit
      // code, so it counts among the 73 successful ones but not among the 72 whose values are
      // used.
      b.Reading(t, sys, dia, 70 + (11 * k) % 15 - 7, -1, 0, k == 20 ? "ME" : "");
    }
  }
  auto exam = b.Build();
  Evaluate(*exam);
  return exam;
}

class GeneratedRecordTest : public ::testing::Test {
 protected:
  // release() passes ownership to the static pointer, and TearDownTestSuite deletes the exam. The
  // evaluation runs once, before the first test of the suite; a test that changed the exam would
  // alter what the later ones see, so they must only read it.
  static void SetUpTestSuite() { exam_ = GeneratedRecord().release(); }
  static void TearDownTestSuite() { delete exam_; }
  static TExamData* exam_;
};
TExamData* GeneratedRecordTest::exam_ = nullptr;

TEST_F(GeneratedRecordTest, CountsAndDays) {
  const TExamData& e = *exam_;
  ASSERT_TRUE(IsEvaluated(e));
  EXPECT_EQ(ParamValue(e, piSuccFull, viALL, taALL24), 73);
  EXPECT_EQ(ParamValue(e, piExpected, viALL, taALL24), 79);
  EXPECT_EQ(ParamValue(e, piSuccFulN, viALL, taALL24), 92) << "73 / 79 in whole percent";
  EXPECT_EQ(e.validCount, 72);
  ASSERT_EQ(GetDayCount(e), 2);
  // Days count from the start of the recording, not from midnight. Both limits are inclusive, so
  // day 1 spans 1440 minutes, while day 2 ends with the last reading at 2040 and not after a full
  // day.
  EXPECT_EQ(e.dayStartMin[1], 480);
  EXPECT_EQ(e.dayEndMin[1], 1919);
  EXPECT_EQ(e.dayStartMin[2], 1920);
  EXPECT_EQ(e.dayEndMin[2], 2040);
  // An empty period still has a valid count, namely 0, but no valid mean. Code that reads a mean
  // has to ask for its validity first.
  EXPECT_EQ(ParamValueByDay(e, 2, piNrecTA, viALL, taNight), 0);
  EXPECT_TRUE(ParamValueValidByDay(e, 2, piNrecTA, viALL, taNight));
  EXPECT_FALSE(ParamValueValidByDay(e, 2, piAvgMean, viSYS, taNight)) << "no night readings on day 2";
}

// The counts fix the edges of the periods. The reading at 23:00 (k = 45) is a night one and that
// at 07:00 (k = 69) a day one, so the night takes k = 45 to 68, 24 readings, less the failed k =
// 57: 23.
TEST_F(GeneratedRecordTest, PeriodStatisticsPerAreaAndDay) {
  struct Case {
    TValue v;
    int area;
    int day;  // 0 the whole exam
    int count;
    // The deviation divides by n - 1. On day 2 SYS falls from 128 to 122 in steps of one around
    // the mean 125; the squares add up to 28, and the root of 28 / 6 is 2.1602.
    double mean, sd;
    // Among equal values the first row is expected: the heart rate 77 occurs at k = 4 and again at
    // k = 19, and the answer is row 5.
    int highest, lowest;  // rows
  } cases[] = {
      {viSYS, 0, 0, 72, 124.91666666666667, 8.796205968292222, 22, 53},
      {viSYS, 1, 0, 49, 129.3469387755102, 6.536917661788834, 22, 1},
      {viSYS, 2, 0, 23, 115.47826086956522, 4.429955522220709, 47, 53},
      {viSYS, 3, 0, 13, 132.07692307692307, 5.438466978563268, 15, 79},
      {viDIA, 0, 0, 72, 80.0, 6.1162448204944635, 20, 55},
      {viDIA, 1, 0, 49, 83.06122448979592, 4.557083146347133, 20, 1},
      {viDIA, 2, 0, 23, 73.47826086956522, 3.174752176690207, 47, 55},
      {viDIA, 3, 0, 13, 84.46153846153847, 3.381700376422701, 11, 9},
      {viHRT, 0, 0, 72, 69.81944444444444, 4.425681737533838, 5, 1},
      {viHRT, 1, 0, 49, 69.77551020408163, 4.412412917565857, 5, 1},
      {viHRT, 2, 0, 23, 69.91304347826087, 4.551853203798735, 50, 46},
      {viHRT, 3, 0, 13, 69.23076923076923, 4.2259879743054585, 9, 16},
      {viPP, 0, 0, 72, 44.916666666666664, 5.210363454111782, 28, 66},
      {viPP, 1, 0, 49, 46.285714285714285, 4.928657694207081, 28, 40},
      {viPP, 2, 0, 23, 42.0, 4.641708149534452, 54, 66},
      {viPP, 3, 0, 13, 47.61538461538461, 5.694126528544736, 8, 13},
      {viSYS, 0, 1, 65, 124.9076923076923, 9.241081979608564, 22, 53},
      {viSYS, 1, 1, 42, 130.07142857142858, 6.751306493770098, 22, 1},
      {viSYS, 2, 1, 23, 115.47826086956522, 4.429955522220709, 47, 53},
      {viSYS, 3, 1, 12, 132.91666666666666, 4.718596350097295, 15, 7},
      {viDIA, 0, 1, 65, 79.92307692307692, 6.369624430420948, 20, 55},
      {viDIA, 1, 1, 42, 83.45238095238095, 4.675845461321933, 20, 1},
      {viDIA, 2, 1, 23, 73.47826086956522, 3.174752176690207, 47, 55},
      {viDIA, 3, 1, 12, 84.75, 3.360871099202489, 11, 9},
      {viHRT, 0, 1, 65, 69.86153846153846, 4.464712067553052, 5, 1},
      {viHRT, 1, 1, 42, 69.83333333333333, 4.471681446542183, 5, 1},
      {viHRT, 2, 1, 23, 69.91304347826087, 4.551853203798735, 50, 46},
      {viHRT, 3, 1, 12, 69.5, 4.295875400258422, 9, 16},
      {viPP, 0, 1, 65, 44.98461538461538, 5.313580206921189, 28, 66},
      {viPP, 1, 1, 42, 46.61904761904762, 4.977767062097862, 28, 40},
      {viPP, 2, 1, 23, 42.0, 4.641708149534452, 54, 66},
      {viPP, 3, 1, 12, 48.166666666666664, 5.573204290227128, 8, 13},
      {viSYS, 0, 2, 7, 125.0, 2.160246899469287, 73, 79},
      {viSYS, 1, 2, 7, 125.0, 2.160246899469287, 73, 79},
      {viSYS, 3, 2, 1, 122.0, kNoSd, 79, 79},
      {viDIA, 0, 2, 7, 80.71428571428571, 3.039423504234847, 74, 73},
      {viDIA, 1, 2, 7, 80.71428571428571, 3.039423504234847, 74, 73},
      {viDIA, 3, 2, 1, 81.0, kNoSd, 79, 79},
      {viHRT, 0, 2, 7, 69.42857142857143, 4.353433237386437, 73, 76},
      {viHRT, 1, 2, 7, 69.42857142857143, 4.353433237386437, 73, 76},
      {viHRT, 3, 2, 1, 66.0, kNoSd, 79, 79},
      {viPP, 0, 2, 7, 44.285714285714285, 4.423960733486291, 73, 79},
      {viPP, 1, 2, 7, 44.285714285714285, 4.423960733486291, 73, 79},
      {viPP, 3, 2, 1, 41.0, kNoSd, 79, 79},
  };
  const TExamData& e = *exam_;
  for (const Case& c : cases) {
    const auto a = static_cast<TTimeArea>(c.area);
    SCOPED_TRACE(::testing::Message() << "kind " << int{c.v} << " area " << c.area << " day " << c.day);
    EXPECT_EQ(ParamValueByDay(e, c.day, piNrecTA, viALL, a), c.count) << "every included reading has all basic values";
    ASSERT_TRUE(ParamValueValidByDay(e, c.day, piAvgMean, c.v, a));
    // Neighbouring single-precision values near 130 lie about 1.5e-5 apart, so this tolerance
    // leaves room for little more than the rounding of a stored mean.
    EXPECT_NEAR(ParamValueByDay(e, c.day, piAvgMean, c.v, a), c.mean, 2e-5);
    // NaN compares unequal even to itself, so only isnan can pick out these cases. Here it demands
    // an invalid cell, not just a skipped comparison.
    if (std::isnan(c.sd)) {
      EXPECT_FALSE(ParamValueValidByDay(e, c.day, piAvgStd, c.v, a)) << "a single reading has no deviation";
    } else {
      EXPECT_NEAR(ParamValueByDay(e, c.day, piAvgStd, c.v, a), c.sd, 2e-5);
    }
    // These cells hold a row number, not a pressure. ParamValue turns it into the value of that
    // row and ParamValueText into its time, as the two checks after the loop show.
    EXPECT_EQ(ParamTable(e, c.day, piHighest).GetCellDefined(c.v, a), c.highest);
    EXPECT_EQ(ParamTable(e, c.day, piLowest).GetCellDefined(c.v, a), c.lowest);
  }
  EXPECT_EQ(ParamValue(e, piHighest, viSYS, taALL24), e.Row(22).sys) << "the value of the referred reading";
  EXPECT_EQ(ParamValueText(e, piHighest, viSYS, taALL24), "15:00") << "row 22 is at minute 900";
}

// The fall is the day mean less the night mean, divided by the day mean: (129.3469 - 115.4783) /
// 129.3469 = 0.1072 for SYS, shown as 11. Day 1 alone has the day mean 130.0714 and gives 0.1122;
// day 2 has no night mean, so its cell stays invalid.
TEST_F(GeneratedRecordTest, NightFall) {
  const TExamData& e = *exam_;
  // numpy from the single means; held as fractions, shown in whole percent.
  float real = 0;
  int16_t integer = 0;
  ParamTable(e, 0, piCNC).GetRaw(viSYS, taALL24, integer, real);
  EXPECT_NEAR(real, 0.10722074546050606, 1e-6);
  ParamTable(e, 0, piCNC).GetRaw(viDIA, taALL24, integer, real);
  EXPECT_NEAR(real, 0.11537226826745033, 1e-6);
  EXPECT_EQ(ParamValue(e, piCNC, viSYS, taALL24), 11);
  EXPECT_EQ(ParamGrade(e, piCNC, viSYS, taALL24), bndN);
  EXPECT_EQ(ParamGradeText(e, piCNC, viSYS, taALL24, 0, true, true), "Dipper (10% ... 20%)");
  ParamTable(e, 1, piCNC).GetRaw(viSYS, taALL24, integer, real);
  EXPECT_NEAR(real, 0.11219345356209105, 1e-6);
  ParamTable(e, 1, piCNC).GetRaw(viDIA, taALL24, integer, real);
  EXPECT_NEAR(real, 0.11951862588873743, 1e-6);
  EXPECT_FALSE(ParamValueValidByDay(e, 2, piCNC, viSYS, taALL24));
}

// The 24 hours include the reading at their very end, minute 1920: the 65 used on day 1 and this
// one make 66. A single high SYS reading therefore gives 1 / 66 = 0.01515 for the whole span and 1
// / 43 = 0.02326 for the day period.
TEST_F(GeneratedRecordTest, LoadsOfTheFirst24Hours) {
  struct Case {
    TValue v;
    int side;  // 0 pressure, 1 hypotension
    int area;
    // meanExcess is areaIndex divided by the length of the period in hours: for DIA 4.32 / 8 =
    // 0.54 at night and 5.2825 / 24 = 0.2201 overall. The two indexes are fractions, one of the
    // time and one of the readings.
    double areaIndex, meanExcess, timeIndex, readingIndex;
  } cases[] = {
      {viSYS, 0, 0, 0.12083333333333333, 0.0050347222222222225, 0.009722222222222222, 0.015151515151515152},
      {viSYS, 0, 1, 0.12083333333333333, 0.007552083333333333, 0.014583333333333334, 0.023255813953488372},
      {viSYS, 0, 2, 0.0, 0.0, 0.0, 0.0},
      {viSYS, 0, 3, 0.0, 0.0, 0.0, 0.0},
      {viSYS, 1, 0, 0.0, 0.0, 0.0, 0.0},
      {viSYS, 1, 1, 0.0, 0.0, 0.0, 0.0},
      {viSYS, 1, 2, 0.0, 0.0, 0.0, 0.0},
      {viSYS, 1, 3, 0.0, 0.0, 0.0, 0.0},
      {viDIA, 0, 0, 5.2825000000000015, 0.22010416666666674, 0.16666666666666666, 0.15151515151515152},
      {viDIA, 0, 1, 0.9625, 0.06015625, 0.065625, 0.046511627906976744},
      {viDIA, 0, 2, 4.320000000000002, 0.5400000000000003, 0.36875, 0.34782608695652173},
      {viDIA, 0, 3, 0.0, 0.0, 0.0, 0.0},
      {viDIA, 1, 0, 0.0, 0.0, 0.0, 0.0},
      {viDIA, 1, 1, 0.0, 0.0, 0.0, 0.0},
      {viDIA, 1, 2, 0.0, 0.0, 0.0, 0.0},
      {viDIA, 1, 3, 0.0, 0.0, 0.0, 0.0},
  };
  const TExamData& e = *exam_;
  for (const Case& c : cases) {
    const auto a = static_cast<TTimeArea>(c.area);
    SCOPED_TRACE(::testing::Message() << "kind " << int{c.v} << " side " << c.side << " area " << c.area);
    const TParamId ai = c.side == 0 ? piHyperAI : piHypoAI, ain = c.side == 0 ? piHyperAIN : piHypoAIN;
    const TParamId ti = c.side == 0 ? piHyperTI : piHypoTI, mi = c.side == 0 ? piHyperMI : piHypoMI;
    // The cell reports a whole number, so the expected value is rounded first: 4.32 becomes 4,
    // 0.54 becomes 1 and 0.1208 becomes 0.
    EXPECT_EQ(ParamValue(e, ai, c.v, a), RoundHalfEven(c.areaIndex));
    EXPECT_EQ(ParamValue(e, ain, c.v, a), RoundHalfEven(c.meanExcess));
    float real = 0;
    int16_t integer = 0;
    // The raw fraction is compared because whole percent would hide small errors: 0.0097 and
    // 0.0146 would both show as 1.
    ParamTable(e, 0, ti).GetRaw(c.v, a, integer, real);
    EXPECT_NEAR(real, c.timeIndex, 1e-6);
    if (c.readingIndex >= 0) {
      ParamTable(e, 0, mi).GetRaw(c.v, a, integer, real);
      EXPECT_NEAR(real, c.readingIndex, 1e-6);
    }
  }
}

TEST_F(GeneratedRecordTest, HourlyTableAndCosinor) {
  const TExamData& e = *exam_;
  ASSERT_TRUE(IsHourAvgValid(e));
  const float sys[] = {110.66666412353516f,
                       116.33333587646484f,
                       110.0f,
                       117.33333587646484f,
                       112.66666412353516f,
                       117.33333587646484f,
                       118.5f,
                       123.0f,
                       125.5f,
                       125.75f,
                       133.0f,
                       129.3333282470703f,
                       138.3333282470703f,
                       133.5f,
                       140.0f,
                       134.6666717529297f,
                       136.0f,
                       133.5f,
                       132.6666717529297f,
                       128.0f,
                       123.33333587646484f,
                       123.0f,
                       119.0f,
                       118.66666412353516f};
  const float dia[] = {72.0f, 71.0f,
                       74.0f, 71.0f,
                       72.0f, 76.33333587646484f,
                       75.0f, 77.5999984741211f,
                       82.0f, 81.0f,
                       83.0f, 87.66666412353516f,
                       86.0f, 88.5f,
                       89.5f, 87.0f,
                       86.0f, 88.5f,
                       83.0f, 81.0f,
                       82.0f, 77.0f,
                       75.5f, 76.33333587646484f};
  const float hr[] = {69.0f, 72.0f, 67.5f, 68.0f, 71.0f, 69.0f, 74.0f, 69.4000015258789f,
                      69.5f, 67.5f, 72.0f, 70.0f, 68.0f, 73.5f, 67.0f, 72.0f,
                      70.0f, 65.0f, 71.0f, 69.0f, 72.0f, 70.0f, 68.5f, 71.0f};
  // Hour h takes the readings around h:00, not those from h:00 on, and pools both days. Hour 8
  // averages 08:00 and 08:20 of the first morning with 07:40, 08:00 and 08:20 of the second: SYS
  // (116 + 128 + 116 + 128 + 127) / 5 = 123.
  for (int h = 1; h <= 24; ++h) {
    EXPECT_NEAR(GetHourAvg(e, viSYS, h), sys[h - 1], 1e-4) << h;
    EXPECT_NEAR(GetHourAvg(e, viDIA, h), dia[h - 1], 1e-4) << h;
    EXPECT_NEAR(GetHourAvg(e, viHRT, h), hr[h - 1], 1e-4) << h;
  }
  // numpy lstsq on the hourly values; acrophase by atan2 (the half turn added as 12 hours differs by 3e-7).
  EXPECT_EQ(ParamValue(e, piMesor, viSYS, taALL24), 125) << "numpy mesor 125.0035, amplitude 11.88";
  EXPECT_EQ(ParamValue(e, piAmpl24, viSYS, taALL24), 12);
  // The acrophase is in hours of the clock: 15.05 is about 15:03, close to the 15:00 peak that the
  // record was built with.
  EXPECT_NEAR(ParamValue(e, piAcro24, viSYS, taALL24), 15.051351544653711, 1e-4);
  EXPECT_EQ(ParamValue(e, piMesor, viDIA, taALL24), 80);
  EXPECT_EQ(ParamValue(e, piAmpl24, viDIA, taALL24), 8);
  EXPECT_NEAR(ParamValue(e, piAcro24, viDIA, taALL24), 15.00211598214288, 1e-4);
  // At the acrophase the cosine is 1, so the curve equals mesor plus amplitude: 137 from the
  // rounded values, where the unrounded ones would give about 136.88.
  EXPECT_NEAR(GetCos24(e, viSYS, ParamValue(e, piAcro24, viSYS, taALL24)), 125 + 12, 1e-4)
      << "the curve from the stored (rounded) mesor and amplitude";
}

// The two fits differ by 0.0023, far more than the tolerance, so a regression that let the
// excluded reading in would fail here.
TEST_F(GeneratedRecordTest, StiffnessIndex) {
  // 1 - slope of DIA on SYS over the 72 included readings; the one excluded by the operator takes no part
  // (numpy polyfit; over all 73 readings with values it would be 0.43136585250959825).
  EXPECT_NEAR(ParamTable(*exam_, 0, piAASI).GetValue(viALL, taALL24), 0.43369436606899037, 1e-6);
}

// The record of deep_night_record.py: a reading every 15 or 22 minutes from 08:00 for 25 hours, the
// pressure 40/28 lower from 01:00 to 05:00 (below the lower limits), some readings repeated 1 or 2 minutes
// later, failed readings and one excluded by the operator; special period 10:00-14:00.
std::unique_ptr<TExamData> DeepNightRecord() {
  // The rows are gathered first because the builder appends them in the order of the calls, and
  // the evaluation needs them in order of time.
  struct Row {
    int t, sys, dia, mbp, hr;
    uint8_t error;
    const char* code;
  };
  std::vector<Row> rows;
  int t = 480;
  // k counts measurements, not rows. 87 of them (k = 0 to 86) fit into the 25 hours, and 12
  // repeats bring the exam to the 99 rows asserted in the test.
  for (int k = 0; t < 480 + 25 * 60; ++k) {
    const double c = std::cos(2 * std::numbers::pi * (t - 900) / 1440);
    int sys = 128 + static_cast<int>(std::floor(18 * c + 0.5)) + (37 * k) % 19 - 9;
    int dia = 80 + static_cast<int>(std::floor(12 * c + 0.5)) + (23 * k) % 13 - 6;
    // The drop goes by clock time, with 01:00 included and 05:00 not. The comma puts both
    // subtractions under the one if.
    if (t % 1440 >= 60 && t % 1440 < 300) sys -= 40, dia -= 28;
    const int hr = 72 + static_cast<int>(std::floor(8 * c + 0.5)) + (11 * k) % 11 - 5;
    // A failed row keeps its pressures here, unlike the zeroed rows of TExamBuilder::Failed, so
    // only the error code tells it apart.
    rows.push_back({t, sys, dia, (sys + 2 * dia) / 3, hr, static_cast<uint8_t>(k % 17 == 9 ? 7 : 0), k == 30 ? "ME" : ""});
    // A repeat has error 0 and no edit code even where its measurement failed: k = 26 fails at
    // minute 926, and its repeat at 928 is good.
    if (k % 11 == 4) rows.push_back({t + 2, sys + 6, dia + 1, (sys + 6 + 2 * (dia + 1)) / 3, hr, 0, ""});
    if (k % 23 == 7) rows.push_back({t + 1, sys - 4, dia, (sys - 4 + 2 * dia) / 3, hr, 0, ""});
    // The gaps go 15, 15, 22, which makes 52 minutes for three measurements. With uneven gaps the
    // share of time and the share of readings differ, so mixing up the two indexes shows.
    t += (k + 1) % 3 != 0 ? 15 : 22;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.t < b.t; });
  TExamBuilder b;
  b.Start(480).Day(420, 1380).Special(600, 840).Age(50);
  int last = -1;
  for (const Row& r : rows) {
    if (r.t <= last) continue;  // the rows ascend strictly
    b.Reading(r.t, r.sys, r.dia, r.hr, r.mbp, r.error, r.code);
    last = r.t;
  }
  auto exam = b.Build();
  Evaluate(*exam);
  return exam;
}

// Hypotension loads of the deep night, the loads of the special period, the morning parameters and the days,
// through the whole evaluation, against deep_night_record.py (numpy). Loads and indexes as the cells report
// them: whole numbers, time and reading indexes in whole percent.
TEST(DeepNightRecordTest, LoadsMorningValuesAndDays) {
  auto exam = DeepNightRecord();
  const TExamData& e = *exam;
  ASSERT_TRUE(IsEvaluated(e));
  ASSERT_EQ(e.rowCount, 99);
  // The low pressures lie in the night alone: the SYS area is 34 for the whole exam, 34 at night
  // and 0 by day. 38 percent of the 8 night hours is about 3 hours, hence the 13 percent of 24
  // hours; the mean excess falls likewise from 4 to 1.
  struct Case {
    TParamId p;
    TValue v;
    int area;
    float expected;
  } cases[] = {
      {piNrecTA, viALL, 0, 88}, {piNrecTA, viALL, 1, 64}, {piNrecTA, viALL, 2, 24}, {piNrecTA, viALL, 3, 14},
      {piHyperAI, viSYS, 0, 33}, {piHyperTI, viSYS, 0, 18}, {piHyperMI, viSYS, 0, 16},
      {piHyperAI, viSYS, 3, 5}, {piHyperAIN, viSYS, 3, 1}, {piHyperTI, viSYS, 3, 12}, {piHyperMI, viSYS, 3, 7},
      {piHyperAI, viDIA, 3, 3}, {piHyperAIN, viDIA, 3, 1}, {piHyperTI, viDIA, 3, 27}, {piHyperMI, viDIA, 3, 21},
      {piHyperTI, viDIA, 2, 10}, {piHyperMI, viDIA, 2, 21},
      {piHypoAI, viSYS, 0, 34}, {piHypoAIN, viSYS, 0, 1}, {piHypoTI, viSYS, 0, 13}, {piHypoMI, viSYS, 0, 9},
      {piHypoAI, viSYS, 2, 34}, {piHypoAIN, viSYS, 2, 4}, {piHypoTI, viSYS, 2, 38}, {piHypoMI, viSYS, 2, 33},
      {piHypoAI, viSYS, 1, 0}, {piHypoTI, viSYS, 1, 0}, {piHypoMI, viSYS, 3, 0},
      {piHypoAI, viDIA, 0, 17}, {piHypoTI, viDIA, 0, 11}, {piHypoMI, viDIA, 0, 9},
      {piHypoAI, viDIA, 2, 17}, {piHypoAIN, viDIA, 2, 2}, {piHypoTI, viDIA, 2, 34}, {piHypoMI, viDIA, 2, 33},
      {piKab1, viSYS, 0, 64}, {piKab2, viSYS, 0, 3}, {piKab1, viDIA, 0, 39}, {piKab2, viDIA, 0, 2},
      {piUtrMax, viSYS, 0, 138}, {piUtrMaxN, viSYS, 0, 139}, {piUtrMax, viDIA, 0, 92}, {piUtrMaxN, viDIA, 0, 149},
      {piMaxIUCH, viSYS, 0, 891}, {piMaxIUCH, viDIA, 0, 301},
      {piKombi1, viSYS, 0, 18}, {piKombi2, viSYS, 0, 100}, {piSkorost, viSYS, 0, 32},
      {piKombi1, viDIA, 0, 8}, {piKombi2, viDIA, 0, 103}, {piSkorost, viDIA, 0, 24},
      {piKarioMS, viSYS, 0, 55},
  };
  for (const Case& c : cases) {
    const auto a = static_cast<TTimeArea>(c.area);
    SCOPED_TRACE(::testing::Message() << "parameter " << int{c.p} << " kind " << int{c.v} << " area " << c.area);
    ASSERT_TRUE(ParamValueValid(e, c.p, c.v, a));
    // An exact comparison works because whole numbers of this size have an exact single-precision
    // form.
    EXPECT_EQ(ParamValue(e, c.p, c.v, a), c.expected);
  }
  struct DayCase {
    int day, area, count;
    double mean, sd;
  } days[] = {
      {1, 0, 85, 125.56470489501953, 21.072125041901035}, {1, 1, 61, 135.8524627685547, 9.339586117835148},
      {1, 2, 24, 99.41666412353516, 19.999818839759236}, {1, 3, 14, 137.85714721679688, 5.156879540323449},
      {2, 0, 3, 127.0, kNoSd}, {2, 2, 0, kNoSd, kNoSd},
  };
  ASSERT_EQ(GetDayCount(e), 2);
  for (const DayCase& d : days) {
    const auto a = static_cast<TTimeArea>(d.area);
    SCOPED_TRACE(::testing::Message() << "day " << d.day << " area " << d.area);
    EXPECT_EQ(ParamValueByDay(e, d.day, piNrecTA, viALL, a), d.count);
    // Checks both directions: a mean must be valid where there are readings and invalid where
    // there are none, as in the night of day 2.
    ASSERT_EQ(ParamValueValidByDay(e, d.day, piAvgMean, viSYS, a), d.count > 0);
    if (d.count > 0) {
      EXPECT_NEAR(ParamValueByDay(e, d.day, piAvgMean, viSYS, a), d.mean, 2e-5);
    }
    // Here NaN only skips the check, unlike in the statistics of the generated record. Day 2 has
    // three readings, and nothing is said about its deviation.
    if (!std::isnan(d.sd)) {
      EXPECT_NEAR(ParamValueByDay(e, d.day, piAvgStd, viSYS, a), d.sd, 2e-5);
    }
  }
}

// The record of pulse_wave_record.py: a reading every 30 minutes for 24 hours, each with a transit time
// (RWTT, slot 2 of the extended values) that falls with the pressure and the heart rate; aorta length 50.
std::unique_ptr<TExamData> PulseWaveRecord() {
  // Rounds down where C++ division cuts toward zero: for -4 and 3 it gives -2, not -1. It matters
  // for hr - 60, which the formula lets fall as low as -4.
  auto floorDiv = [](int a, int q) { return a >= 0 || a % q == 0 ? a / q : a / q - 1; };
  TExamBuilder b;
  b.Start(480).Day(420, 1380).Special(600, 840).Age(50);
  std::vector<int16_t> transit;
  for (int k = 0; k < 49; ++k) {
    const int t = 480 + 30 * k;
    const double c = std::cos(2 * std::numbers::pi * (t - 900) / 1440);
    const int sys = 125 + static_cast<int>(std::floor(15 * c + 0.5)) + (37 * k) % 11 - 5;
    const int dia = 80 + static_cast<int>(std::floor(9 * c + 0.5)) + (23 * k) % 7 - 3;
    const int hr = 70 + static_cast<int>(std::floor(10 * c + 0.5)) + (13 * k) % 9 - 4;
    // At k = 14 the cosine is 1, SYS is 136 and HR 78, so the transit time is 135 - 18 - 6 + 3 - 6
    // = 108. One entry is added for each reading, in row order.
    transit.push_back(static_cast<int16_t>(135 - floorDiv(sys - 100, 2) - floorDiv(hr - 60, 3) + (29 * k) % 13 - 6));
    b.Reading(t, sys, dia, hr);
  }
  auto exam = b.Build();
  // The aorta length and the transit times have to be in the exam before Evaluate runs, since the
  // velocity loads are worked out there.
  exam->aortaLen = 50;
  exam->extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->rowCount));
  exam->extParams->CreateSlot(2);
  // SetValue goes by reading number, transit by row counted from 0. Both agree because every row
  // is a reading; an event row in between would shift them against each other.
  for (int i = 1; i <= exam->rowCount; ++i) exam->extParams->SetValue(2, exam->Row(i).number, transit[i - 1]);
  Evaluate(*exam);
  return exam;
}

// The values normalised to SYS 100 and HR 60 and the loads of the pulse-wave velocity, through the whole
// evaluation, against pulse_wave_record.py (numpy).
TEST(PulseWaveRecordTest, NormalisedValuesAndVelocityLoads) {
  auto exam = PulseWaveRecord();
  const TExamData& e = *exam;
  ASSERT_TRUE(IsEvaluated(e));
  ASSERT_TRUE(e.extLoadsDone);
  // A longer transit time means a lower velocity, so the day has the higher viRWTT mean and the
  // lower viPWVao mean. piHyperTI and piPTIN add up to 100 in each area, for example 84 + 16 and
  // 55 + 45.
  struct Case {
    TParamId p;
    TValue v;
    int area;
    // A tolerance of 0 turns EXPECT_NEAR into an exact comparison, which suits the cells with
    // whole numbers.
    double expected, tolerance;
  } cases[] = {
      {piMean100_60, viRWTT, 0, 146.56655883789062, 1e-4}, {piVar100_60, viRWTT, 0, 8.026373306608113, 1e-4},
      {piMean100_60, viRWTT, 1, 147.55996704101562, 1e-4}, {piVar100_60, viRWTT, 1, 5.868654110971165, 1e-4},
      {piMean100_60, viRWTT, 2, 132.2386474609375, 1e-4},  {piVar100_60, viRWTT, 2, 3.585423438098874, 1e-4},
      {piMean100_60, viRWTT, 3, 138.29031372070312, 1e-4}, {piVar100_60, viRWTT, 3, 3.7883631649364804, 1e-4},
      {piMean100_60, viPWVao, 0, 8.385866165161133, 1e-5}, {piVar100_60, viPWVao, 0, 0.733462991595196, 1e-5},
      {piMean100_60, viPWVao, 1, 8.113009452819824, 1e-5}, {piVar100_60, viPWVao, 1, 0.5692720720906462, 1e-5},
      {piMean100_60, viPWVao, 2, 9.757573127746582, 1e-5}, {piVar100_60, viPWVao, 2, 0.2783233107020527, 1e-5},
      {piMean100_60, viPWVao, 3, 8.946815490722656, 1e-5}, {piVar100_60, viPWVao, 3, 0.37578089334206444, 1e-5},
      {piHyperAI, viPWVao, 0, 21, 0}, {piHyperAIN, viPWVao, 0, 1, 0}, {piHyperTI, viPWVao, 0, 84, 0},
      {piPTIN, viPWVao, 0, 16, 0},    {piHyperMI, viPWVao, 0, 82, 0},
      {piHyperAI, viPWVao, 1, 20, 0}, {piHyperTI, viPWVao, 1, 99, 0}, {piPTIN, viPWVao, 1, 1, 0},
      {piHyperMI, viPWVao, 1, 97, 0},
      {piHyperAI, viPWVao, 2, 1, 0},  {piHyperAIN, viPWVao, 2, 0, 0}, {piHyperTI, viPWVao, 2, 55, 0},
      {piPTIN, viPWVao, 2, 45, 0},    {piHyperMI, viPWVao, 2, 50, 0},
      {piHyperAI, viPWVao, 3, 6, 0},  {piHyperTI, viPWVao, 3, 100, 0}, {piPTIN, viPWVao, 3, 0, 0},
      {piHyperMI, viPWVao, 3, 100, 0},
  };
  for (const Case& c : cases) {
    const auto a = static_cast<TTimeArea>(c.area);
    SCOPED_TRACE(::testing::Message() << "parameter " << int{c.p} << " kind " << int{c.v} << " area " << c.area);
    ASSERT_TRUE(ParamValueValid(e, c.p, c.v, a));
    EXPECT_NEAR(ParamValue(e, c.p, c.v, a), c.expected, c.tolerance);
  }
}

// Shares shown in whole percent round as every real put into a whole number does, halves to the even
// neighbour, from the share itself: 23 of 40 is 57.5 % and shows 58 (Python's round(Fraction(23*100, 40))),
// where the single-precision fraction (0.57499999) would show 57.
TEST(PercentShares, ExactHalvesRoundToTheEvenNeighbour) {
  struct Case {
    int good, failed;
    // The first four are exact halves: 57.5, 9.5 and 37.5 go up to 58, 10 and 38, while 12.5 goes
    // down to 12. The last, 92.4, is an ordinary case.
    float shown;
  } cases[] = {{23, 17, 58}, {19, 181, 10}, {1, 7, 12}, {3, 5, 38}, {73, 6, 92}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.good << " of " << c.good + c.failed);
    // Build moves the exam out of its builder, so every case needs a new one.
    TExamBuilder b;
    for (int k = 0; k < c.good + c.failed; ++k) {
      if (k < c.good)
        b.Reading(480 + 2 * k, 120, 80);
      else
        b.Failed(480 + 2 * k);
    }
    auto exam = b.Build();
    Evaluate(*exam);
    EXPECT_EQ(ParamValue(*exam, piSuccFulN, viALL, taALL24), c.shown);
  }
  // The reading index of diastolic pressure: 23 of 40 day readings above the day's high limit of 90.
  TExamBuilder b;
  // The readings run from 08:00 to 17:45, all within the builder's default day of 07:00 to 23:00.
  // The day and the whole exam therefore share the same 23 of 40.
  for (int k = 0; k < 40; ++k) b.Reading(480 + 15 * k, 130, k < 23 ? 100 : 70);
  auto exam = b.Build();
  Evaluate(*exam);
  EXPECT_EQ(ParamValue(*exam, piHyperMI, viDIA, taDAY), 58);
  EXPECT_EQ(ParamValue(*exam, piHyperMI, viDIA, taALL24), 58);
  float real = 0;
  int16_t integer = 0;
  ParamTable(*exam, 0, piHyperMI).GetRaw(viDIA, taDAY, integer, real);
  EXPECT_EQ(real, 0.575f) << "the caller still gets the share as a single";
}

}  // namespace
}  // namespace sfygox
