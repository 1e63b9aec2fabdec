// The statistics routines of the evaluation on plain data: smoothing of close readings, period
// statistics, loads, hourly values, the cosinor, the morning parameters, correlation and the
// probability model. Expected numbers come from numpy (values stated with the cases).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/correlation.h"
#include "analysis/cosinor.h"
#include "analysis/hourly.h"
#include "analysis/loads.h"
#include "analysis/morning_trend.h"
#include "analysis/numeric.h"
#include "analysis/period_stats.h"
#include "analysis/probability.h"
#include "analysis/smoothing.h"

namespace sfygox {
namespace {

TEST(SmoothingTest, CloseReadingsAreAveraged) {
  struct Case {
    std::vector<int16_t> t, v, expected;
    const char* why;
  } cases[] = {
      {{600, 601, 603},
       {120, 130, 140},
       {129, 129, 129},
       "pair 125, then 132 for positions 2 and 3, then the triple (125 + 132 + 132) div 3"},
      {{600, 603, 606}, {120, 130, 140}, {120, 130, 140}, "3 minutes apart: not averaged"},
      {{600, 602, 605}, {120, 130, 140}, {125, 125, 140}, "a triple spanning exactly 5 minutes is not one"},
      {{600, 601}, {121, 124}, {122, 122}, "integer division truncates"},
      {{600, 601}, {-3, 0}, {-1, -1}, "toward zero"},
  };
  // The values are smoothed in place, so the loop needs a reference that it may change. In the
  // first case the second pair already works on the result of the first: (125 + 140) div 2 = 132,
  // not (130 + 140) div 2 = 135.
  for (auto& c : cases) {
    SmoothCloseReadings(c.t, c.v);
    EXPECT_EQ(c.v, c.expected) << c.why;
  }
  const int t[] = {600, 601, 603};
  float x[] = {120, 130, 140};
  SmoothCloseReadingsReal(t, x);
  // The same steps without truncation give 390 / 3 = 130, where the integer version gives 129.
  EXPECT_FLOAT_EQ(x[0], (125.0f + 132.5f + 132.5f) / 3) << "real values are not truncated";
  EXPECT_FLOAT_EQ(x[2], x[0]);
}

TEST(PeriodStatsTest, AgreesWithNumpy) {
  const float values[] = {118, 125, 131, 140, 122, 119, 135, 128, 151, 97};
  TPeriodStats s;
  // All values go through Add before the first one goes through AddSquare. The second argument is
  // the row kept for the extremes: 151 is value 8 and gives row 108, 97 is value 9 and gives row
  // 109.
  for (int i = 0; i < 10; ++i) s.Add(values[i], 100 + i);
  for (float x : values) s.AddSquare(x);
  EXPECT_EQ(s.Count(), 10);
  EXPECT_FLOAT_EQ(s.Mean(), 126.6f);                     // numpy mean
  EXPECT_NEAR(s.Deviation(), 14.523544103741804, 2e-5);  // numpy std(ddof=1)
  EXPECT_EQ(s.HighestRow(), 108);
  EXPECT_EQ(s.LowestRow(), 109);

  TPeriodStats ties;
  ties.Add(120, 1);
  ties.Add(120, 2);
  ties.AddSquare(120), ties.AddSquare(120);
  EXPECT_EQ(ties.HighestRow(), 1) << "the first of equal values is kept";
  EXPECT_EQ(ties.LowestRow(), 1);
  EXPECT_EQ(ties.Deviation(), 0.0f);
}

// Day period 07:00-23:00 on the first day.
TAreaMask DayNight(int minute) {
  // The remainder brings later days back to clock time: 1830 becomes 390, 06:30, and is night.
  // Each minute belongs to the 24 hours and to exactly one of day and night.
  const int m = minute % 1440;
  return AreaMaskBit(taALL24) | (m >= 420 && m < 1380 ? AreaMaskBit(taDAY) : AreaMaskBit(taNight));
}

TEST(LoadsTest, ConstantExcessOverTheDayLimit) {
  // SYS 150 (10 above the day limit 140) from 07:00 to 22:59, 125 (the night limit) from 23:00 to 06:30.
  std::vector<int16_t> t, v;
  for (int m = 420; m < 1380; m += 15) t.push_back(m), v.push_back(150);
  // A last reading at 22:59 holds the 150 up to the final day minute. Without it the line from
  // 22:45 down to 125 at 23:00 would lower the excess of the last day minutes.
  t.push_back(1379), v.push_back(150);
  for (int m = 1380; m <= 1830; m += 30) t.push_back(m), v.push_back(125);
  // Each pass has a day limit, a night limit, the side that counts as excess, and its sums per
  // period, which start empty.
  TLoadPass passes[] = {{{140.0, 125.0}, TLoadSide::Above, {}}, {{100.0, 85.0}, TLoadSide::Below, {}}};
  const TMinuteAreas areas = MinuteAreas(t.front(), t.back(), DayNight);
  // Both ends of the minute range are included, so the last reading's own minute is left out: the
  // night has the minutes 1380 to 1829, which makes 450, and the whole record 960 + 450 = 1410.
  AccumulateTimeLoad(std::span<const int16_t>(t), std::span<const int16_t>(v), t.size(), t.front(), t.back() - 1,
                     areas, passes);
  AccumulateReadingLoad(std::span<const int16_t>(t), std::span<const int16_t>(v), t.size(), areas, passes);
  const TLoadArea& day = passes[0].areas[taDAY];
  EXPECT_EQ(day.minutes, 960);
  EXPECT_DOUBLE_EQ(day.TimeIndex(), 1.0);
  EXPECT_DOUBLE_EQ(day.MeanExcess(), 10.0);
  EXPECT_DOUBLE_EQ(day.AreaIndex(), 160.0) << "10 mmHg over 16 hours";
  EXPECT_DOUBLE_EQ(day.ReadingIndex(), 1.0);
  const TLoadArea& night = passes[0].areas[taNight];
  EXPECT_EQ(night.minutes, 450);
  EXPECT_EQ(night.excessMinutes, 0) << "exactly at the limit is no excess";
  EXPECT_DOUBLE_EQ(night.ReadingIndex(), 0.0);
  const TLoadArea& all = passes[0].areas[taALL24];
  EXPECT_NEAR(all.TimeIndex(), 960.0 / 1410.0, 1e-12);
  EXPECT_EQ(passes[1].areas[taALL24].excessMinutes, 0) << "no hypotension";
  EXPECT_FALSE(passes[0].areas[taSpec].HasTimeIndex()) << "no special period";
}

TEST(LoadsTest, APeriodWithoutLimitHasNoLoad) {
  const int16_t t[] = {420, 800, 1400, 1700};
  const int16_t v[] = {150, 150, 150, 150};
  // The night has no limit. Its 320 minutes from 1380 to 1699 and its readings at 1400 and 1700
  // must drop out of the 24-hour figures too, or the index there would be 960 / 1280 = 0.75
  // instead of 1.
  TLoadPass pass[] = {{{140.0, std::nullopt}, TLoadSide::Above, {}}};
  const TMinuteAreas areas = MinuteAreas(420, 1700, DayNight);
  AccumulateTimeLoad(std::span(t), std::span(v), 4, 420, 1699, areas, pass);
  AccumulateReadingLoad(std::span(t), std::span(v), 4, areas, pass);
  EXPECT_FALSE(pass[0].areas[taNight].HasTimeIndex()) << "not 100 %";
  EXPECT_EQ(pass[0].areas[taNight].readings, 0);
  EXPECT_EQ(pass[0].areas[taALL24].minutes, 960) << "only the minutes that have a limit";
  EXPECT_DOUBLE_EQ(pass[0].areas[taALL24].TimeIndex(), 1.0);
}

TEST(LoadsTest, MinuteValuesAreThoseOfTheSharedInterpolation) {
  // Points with a repeated minute and uneven gaps; every minute, also before the first point and after
  // the last, must read as InterpolateLinear reads it.
  const int16_t t[] = {100, 103, 103, 110, 150, 151, 200};
  const float v[] = {120.5f, 131, 128, 140.25f, 90, 150, 100};
  for (int minute = 90; minute <= 210; ++minute) {
    const double expected = InterpolateLinear(std::span(t), std::span(v), minute);
    // With a limit of 0 the excess of a minute is its value, so the sum over a range of one minute
    // exposes the interpolated value itself. The pass is created anew for each minute because the
    // sums add up.
    TLoadPass pass[] = {{{0.0, 0.0}, TLoadSide::Above, {}}};
    AccumulateTimeLoad(std::span(t), std::span(v), 7, minute, minute,
                       MinuteAreas(minute, minute, [](int) { return AreaMaskBit(taALL24) | AreaMaskBit(taDAY); }),
                       pass);
    EXPECT_EQ(pass[0].areas[taALL24].excessSum, expected) << minute;
  }
  TLoadPass all[] = {{{0.0, 0.0}, TLoadSide::Above, {}}};
  AccumulateTimeLoad(std::span(t), std::span(v), 7, 90, 210,
                     MinuteAreas(90, 210, [](int) { return AreaMaskBit(taDAY); }), all);
  // Added in the same ascending order as the single walk, so the two sums can be compared exactly,
  // without a tolerance.
  double sum = 0;
  for (int minute = 90; minute <= 210; ++minute) sum += InterpolateLinear(std::span(t), std::span(v), minute);
  EXPECT_EQ(all[0].areas[taDAY].excessSum, sum) << "one walk over ascending minutes";
}

TEST(HourlyTest, BucketsAndInterpolation) {
  // A bucket reaches from half an hour before the full hour to 29 minutes after it: (minute + 30)
  // / 60, modulo 24, plus 1. Minute 1409 gives 23 + 1 = 24, while 1410 gives 24, which wraps to 0
  // + 1 = 1.
  EXPECT_EQ(HourBucket(0), 1);
  EXPECT_EQ(HourBucket(29), 1);
  EXPECT_EQ(HourBucket(30), 2);
  EXPECT_EQ(HourBucket(1409), 24);
  EXPECT_EQ(HourBucket(1410), 1) << "half past eleven belongs to midnight";
  EXPECT_EQ(HourBucket(1440 + 90), 3) << "later days by their clock time";

  // Readings only from 08:00 to 20:00: hours 1 to 5 stay empty, 6 to 24 get values.
  std::vector<int16_t> t, v;
  // Values rise by 1 per half hour, from 100 at 08:00 to 124 at 20:00.
  for (int m = 480; m <= 1200; m += 30) t.push_back(m), v.push_back(static_cast<int16_t>(100 + (m - 480) / 30));
  const THourTable h = HourlyAverages(t, v);
  for (int hour = 1; hour <= 5; ++hour) EXPECT_EQ(h[hour], 0.0f) << hour;
  for (int hour = 6; hour <= 24; ++hour) EXPECT_NE(h[hour], 0.0f) << hour;
  // Expected by bucket means and numpy interp over the wrapped points.
  EXPECT_FLOAT_EQ(h[8], 100.0f) << "bucket 9 (07:30-08:29) holds only the 08:00 reading";
  // The table is indexed by hour, so bucket b is at index b - 1 and bucket 1 at index 24. Hour 12
  // averages 11:30 and 12:00, (107 + 108) / 2.
  EXPECT_FLOAT_EQ(h[12], 107.5f);
  EXPECT_FLOAT_EQ(h[20], 123.5f);
  // Hour 24 lies 4 of the 12 hours from 20:00 to 08:00: 123.5 - 23.5 x 4 / 12 = 115.67. Hour 6
  // lies 10 of them along: 103.92.
  EXPECT_NEAR(h[24], 115.66666666666667, 1e-4) << "between 20:00 and 08:00 of the wrapped day";
  EXPECT_NEAR(h[6], 103.91666666666666, 1e-4) << "the same line before 08:00";
}

TEST(HourlyTest, MinutesBeforeTheStartDayFallOnTheirHourOfTheClock) {
  // Expected values from Python's floor division: ((m + 30) // 60) % 24 + 1.
  const struct {
    int minute, bucket;
  } cases[] = {{-1, 1}, {-30, 1}, {-31, 24}, {-90, 24}, {-1440, 1}, {-2000, 16}, {-32768, 7}};
  // Integer division in C++ truncates toward zero, so -1 / 60 would be 0 and put minute -31, which
  // is 23:29, into bucket 1. Rounding down gives -1, which wraps to 23 and so to bucket 24.
  for (const auto& c : cases) EXPECT_EQ(HourBucket(c.minute), c.bucket) << c.minute;
  // Such minutes (a damaged file) are averaged like any other, into the table's 24 hours.
  const int16_t t[] = {-32768, -2000, -31, 600};
  const int16_t v[] = {110, 120, 130, 140};
  const THourTable h = HourlyAverages(t, v);
  EXPECT_EQ(h[0], 0.0f);
  EXPECT_FLOAT_EQ(h[6], 110.0f) << "bucket 7";
  EXPECT_FLOAT_EQ(h[15], 120.0f) << "bucket 16";
  EXPECT_FLOAT_EQ(h[23], 130.0f) << "bucket 24";
}

TEST(HourlyTest, WrapPastMidnight) {
  // Readings from 22:00 to 02:00 of the next day: the midnight hour (24) averages 23:30..00:29.
  const int16_t t[] = {1320, 1380, 1420, 1460, 1500, 1560};
  const int16_t v[] = {120, 118, 110, 106, 104, 100};
  // The empty hours lie on a line from 100 at 02:00 to 120 at 22:00, 1 per hour, which gives 101
  // at hour 3, 104 at hour 6 and 118 at hour 20.
  const THourTable h = HourlyAverages(t, v);
  EXPECT_FLOAT_EQ(h[24], 108.0f) << "bucket 1: minutes 1420 and 1460 (00:20 next day)";
  EXPECT_FLOAT_EQ(h[23], 118.0f);
  EXPECT_FLOAT_EQ(h[22], 120.0f);
  EXPECT_FLOAT_EQ(h[1], 104.0f);
  EXPECT_FLOAT_EQ(h[2], 100.0f);
  EXPECT_FLOAT_EQ(h[3], 101.0f) << "interpolated toward 22:00";
  EXPECT_FLOAT_EQ(h[6], 104.0f) << "three buckets after the last reading";
  EXPECT_EQ(h[7], 0.0f) << "farther than three buckets from any reading";
  EXPECT_EQ(h[12], 0.0f);
  EXPECT_FLOAT_EQ(h[20], 118.0f) << "three buckets before 22:00";
}

TEST(HourlyTest, OnTheSpotInterpolatesEveryHour) {
  const int t[] = {480, 1200};
  const float v[] = {0.5f, 1.5f};
  THourTable cells{};
  // Two points twelve hours apart fill the whole day here, while HourlyAverages leaves hours empty
  // that are too far from a reading.
  ASSERT_TRUE(HourlyValuesOnTheSpot(t, v, cells));
  for (int hour = 1; hour <= 24; ++hour) EXPECT_GT(cells[hour], 0.0f) << hour;
  EXPECT_FLOAT_EQ(cells[8], 0.5f);
  EXPECT_FLOAT_EQ(cells[20], 1.5f);
  const float zeros[] = {0.0f, 0.0f};
  EXPECT_FALSE(HourlyValuesOnTheSpot(t, zeros, cells));
}

TEST(CosinorTest, AcrophaseOfTheExample) {
  // The amplitude is the root of 9 + 16. The cosine part is negative, so the angle lies in the
  // second quadrant: the plain arctangent of 4 / -3 gives -3.54 hours, and half a turn more gives
  // 8.46.
  const TCosinorComponent c = CosinorComponent(-3, 4, 0.01, 0.01, 1);
  ASSERT_TRUE(c.valid);
  EXPECT_DOUBLE_EQ(c.amplitude, 5);
  EXPECT_NEAR(c.acrophase, 8.46, 0.005);
  // The half turn is added as 12 hours, while pi / w with the single w is 12.0000003 hours.
  EXPECT_NEAR(c.acrophase, std::atan2(4.0, -3.0) / kOmega, 1e-6);
  // A variance of 100 is an error of 10, and the amplitude 5 is below 2 x 10.
  const TCosinorComponent noisy = CosinorComponent(-3, 4, 100, 100, 1);
  EXPECT_FALSE(noisy.valid) << "amplitude below twice its error: phase error 999";
  EXPECT_FALSE(CosinorComponent(0, 0, 1, 1, 1).valid) << "no component";
}

TEST(CosinorTest, FitAgreesWithNumpyLeastSquares) {
  const float y[] = {111.34f, 112.94f, 112.92f, 112.56f, 113.89f, 112.95f, 115.12f, 118.09f,
                     115.55f, 117.35f, 122.52f, 125.78f, 128.87f, 129.80f, 133.41f, 135.05f,
                     129.44f, 128.16f, 121.20f, 118.01f, 112.85f, 112.94f, 109.00f, 111.47f};
  THourTable hours{};
  // The table counts hours from 1 to 24, the array from 0.
  for (int i = 1; i <= 24; ++i) hours[i] = y[i - 1];
  const TCosinorFit fit = FitCosinor(hours);
  // numpy lstsq; variances diag(pinv(A) pinv(A)') x RSS / (24 - 5).
  const double c[] = {119.2170835402953, -7.738014210203379, -6.279410596454342, -1.3382450012030027,
                      3.8774973508427797};
  const double var[] = {0.08762767337715575, 0.17525534198932, 0.17525535151930285, 0.17525534233143175,
                        0.17525535117719157};
  // The coefficients are the mesor, then cosine and sine of the 24-hour wave, then those of the
  // 12-hour wave. Five are fitted to 24 values, which leaves the 19 degrees of freedom in the
  // variances.
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(fit.coefficients[k], c[k], 1e-9) << k;
    EXPECT_NEAR(fit.variances[k], var[k], 1e-9) << k;
  }
  ASSERT_TRUE(fit.day.valid);
  ASSERT_TRUE(fit.halfDay.valid);
  EXPECT_NEAR(fit.day.amplitude, 9.965332977686822, 1e-9);
  EXPECT_NEAR(fit.day.acrophase, 14.603959166352311, 1e-6);  // atan2 of the numpy coefficients
  EXPECT_NEAR(fit.halfDay.amplitude, 4.101936785109882, 1e-9);
  EXPECT_NEAR(fit.halfDay.acrophase, 3.6347048187323767, 1e-6);
  // Equal coefficient variances s: the amplitude error is sqrt(s) and the phase error sqrt(s) / A / w.
  EXPECT_NEAR(fit.day.amplitudeSd, std::sqrt(var[1]), 1e-6);
  EXPECT_NEAR(fit.day.acrophaseSd, std::sqrt(var[1]) / 9.965332977686822 / kOmega, 1e-5);
  // The 12-hour wave turns twice as fast, so the same phase angle is half as many hours: hence 2 x
  // kOmega.
  EXPECT_NEAR(fit.halfDay.acrophaseSd, std::sqrt(var[3]) / 4.101936785109882 / (2 * kOmega), 1e-5);
  // The curve at the acrophase is the mesor plus the amplitude.
  EXPECT_NEAR(Cos24(119, 10, 14.6, 14.6), 129, 1e-9);
  // The time is 15.6, one hour past the 24-hour peak and a full period past the 12-hour peak, so
  // the second wave adds its whole amplitude 4.
  EXPECT_NEAR(Cos12_24(119, 10, 14.6, 4, 3.6, 3.6 + 12), 119 + 10 * std::cos(1.0 * kOmega) + 4, 1e-4);
}

TEST(MorningTest, WindowExtremes) {
  // Index 0 unused.
  const int16_t t[] = {0, 200, 240, 300, 420, 590, 700};
  // The values outside the window, 150 at 200 and 160 at 700, exceed every value inside it, so
  // letting either in would change the maximum. Positions are indexes into the arrays.
  const int16_t v[] = {0, 150, 120, 110, 140, 135, 160};
  const TMorningWindow w = MorningWindowExtremes(t, v, 239, 601);
  EXPECT_TRUE(w.found);
  EXPECT_EQ(w.highest, 140);
  EXPECT_EQ(w.highestPos, 4);
  EXPECT_EQ(w.lowest, 110);
  EXPECT_EQ(w.lowestPos, 3);
  // The first reading lies 290 - 239 = 51 minutes after the start of the window, one minute too
  // late.
  const int16_t late[] = {0, 290, 420, 590};
  EXPECT_FALSE(MorningWindowExtremes(late, std::span(v).first(4), 239, 601).found)
      << "nothing within 50 minutes of 03:59";
  const int16_t nextDay[] = {0, 1440 + 240, 1440 + 580};
  EXPECT_TRUE(MorningWindowExtremes(nextDay, std::span(v).first(3), 239, 601).found) << "minutes of the day";
}

TEST(MorningTest, ShapeRateAndSurgeOfALinearRise) {
  THourTable h{}, hr{};
  // Pressure rises by 2 per hour and the heart rate stays at 60, so the expected shape and rate
  // follow from the slope alone.
  for (int k = 1; k <= 24; ++k) h[k] = static_cast<float>(100 + 2 * k), hr[k] = 60;
  const TMorningShape s = MorningShape(h);
  ASSERT_TRUE(s.hasTrendValues);
  EXPECT_NEAR(s.trendDeviation, 0, 1e-9) << "a straight line has no deviation from itself";
  EXPECT_NEAR(s.overRegulation, 1, 1e-9);
  EXPECT_NEAR(s.maxVelocity, 2, 1e-9);
  // Five-point slope 20 / 600 per minute times H[j] x F[j]: largest at hour 12, 2 x 124.
  EXPECT_NEAR(MaxRiseRate(h, hr), 248, 1e-9);

  THourTable sys{};
  for (int k = 1; k <= 24; ++k) sys[k] = 120;
  sys[7] = 140, sys[8] = 150;  // morning value 145
  sys[3] = 104.4f;             // night minimum over hours 1 to 6 and 24
  // The day starts at 07:00, so the morning value is the mean of hours 7 and 8, (140 + 150) / 2.
  EXPECT_EQ(MorningSurge(sys, 420, 1380), 41) << "145 - 104.4 = 40.6";
  sys[3] = 104.5f;
  EXPECT_EQ(MorningSurge(sys, 420, 1380), 40) << "40.5 rounds to the even 40";
  sys[24] = 100;
  EXPECT_EQ(MorningSurge(sys, 420, 1380), 45) << "hour 24 is night";
  sys[12] = 50;
  EXPECT_EQ(MorningSurge(sys, 420, 1380), 45) << "day hours are not looked at";
  EXPECT_FALSE(MorningSurge(sys, 420, 420)) << "an empty day period";
  // The surge is not reported as 145 - 0: a night hour without a value leaves no result at all.
  sys[2] = 0;
  EXPECT_FALSE(MorningSurge(sys, 420, 1380)) << "an hour without value counts as the minimum 0";
}

TEST(CorrelationTest, Examples) {
  TCorrelationSums line;
  // These points lie on y = 0.5 x + 10. a1 and b1 describe y from x, a2 and b2 the way back, x = 2
  // y - 20.
  line.Add(100, 60), line.Add(120, 70), line.Add(140, 80);
  TCorrelation r;
  ASSERT_TRUE(line.Result(r));
  EXPECT_NEAR(r.R, 1, 1e-12);
  EXPECT_NEAR(r.a1, 0.5, 1e-12);
  EXPECT_NEAR(r.b1, 10, 1e-9);
  EXPECT_NEAR(r.a2, 2, 1e-12);
  EXPECT_NEAR(r.b2, -20, 1e-9);
  EXPECT_NEAR(r.Sigx, 20, 1e-9);
  EXPECT_NEAR(r.Sigy, 10, 1e-9);
  EXPECT_EQ(r.Count, 3);

  // numpy: corrcoef, polyfit both ways, std(ddof=1); AASI = 1 - slope of DIA on SYS.
  const double x[] = {112, 125, 131, 140, 122, 119, 135, 128, 151, 109};
  const double y[] = {71, 80, 84, 88, 79, 74, 85, 83, 95, 70};
  TCorrelationSums sums;
  for (int i = 0; i < 10; ++i) sums.Add(x[i], y[i]);
  ASSERT_TRUE(sums.Result(r));
  // The two slopes multiply to the square of R: 0.6059 x 1.6200 = 0.9815, which ties the three
  // expected values together.
  EXPECT_NEAR(r.R, 0.9907155670654171, 1e-12);
  EXPECT_NEAR(r.a1, 0.605887162714636, 1e-12);
  EXPECT_NEAR(r.b1, 3.831152902698327, 1e-9);
  EXPECT_NEAR(r.a2, 1.6199672071415552, 1e-12);
  EXPECT_NEAR(r.b2, -3.855347057751771, 1e-9);
  EXPECT_NEAR(r.Sigx, 12.769755936064975, 1e-9);
  EXPECT_NEAR(r.Sigy, 7.809538327512638, 1e-9);
  EXPECT_NEAR(1 - r.a1, 0.39411283728536395, 1e-12);

  TCorrelationSums one;
  one.Add(120, 80);
  // One pair has means but no spread. Result returns false, yet still fills in the count and the
  // means and overwrites the deviation, R and slope left in r by the sums before.
  EXPECT_FALSE(one.Result(r));
  EXPECT_EQ(r.Count, 1);
  EXPECT_EQ(r.Mx, 120);
  EXPECT_EQ(r.My, 80);
  EXPECT_EQ(r.Sigx, 0);
  EXPECT_EQ(r.R, 0);
  EXPECT_EQ(r.a1, 0);

  TCorrelationSums flat;
  // 0.1 x 3 has no exact binary form, so rounding in the sums can leave a tiny negative variance,
  // whose root would be NaN. The result still counts as valid, with R set to 0.
  for (int i = 0; i < 5; ++i) flat.Add(0.1 * 3, 80 + i);
  ASSERT_TRUE(flat.Result(r));
  EXPECT_EQ(r.Sigx, 0) << "equal values have no deviation, not NaN";
  EXPECT_EQ(r.R, 0);
}

TEST(ProbabilityTest, AgreesWithTheModelInDoublePrecision) {
  struct Case {
    TProbAHInput in;
    double expected;  // the model evaluated in Python doubles
  } cases[] = {
      {{45, 125, 108, 66, 128, 9.5}, 0.49699604603851527},
      {{60, 131, 118, 72, 135, 12}, 0.7879375361083889},
      {{30, 118, 100, 62, 120, 8}, 0.36744097525615843},
  };
  // The expected values are fractions of 1, and the tolerance of 2e-6 is far wider than double
  // precision, which leaves room for single-precision steps in the routine.
  for (const Case& c : cases) EXPECT_NEAR(ProbabilityOfHypertension(c.in), c.expected, 2e-6) << c.in.age;
}

}  // namespace
}  // namespace sfygox
