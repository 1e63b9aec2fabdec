// The computed lines: periods of the day, limit stairs, the load chart's mask, night spans.
#include "controls/charts/chart_lines.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

using Points = std::vector<QPointF>;

// The period 22:00 to 06:00 has its start after its end, so it can't be tested as one plain range:
// 23:00 and 05:00 lie inside and noon outside. The half-open and the closed form differ at the end
// minute, as 1380 shows for 07:00 to 23:00.
TEST(DayPeriods, APeriodOverMidnightIsNotItsComplement) {
  struct Case {
    int minute, from, to;
    bool halfOpen, closed;
    const char* why;
  };
  const Case cases[] = {
      {600, 420, 1380, true, true, "inside a plain day period"},
      {1380, 420, 1380, false, true, "the end: outside the half-open period, inside the closed one"},
      {420, 420, 1380, true, true, "the start belongs to both"},
      {1400, 420, 1380, false, false, "after the end"},
      {1380, 1320, 360, true, true, "22:00 to 06:00 holds 23:00"},
      {300, 1320, 360, true, true, "and 05:00"},
      {720, 1320, 360, false, false, "but never noon"},
      {360, 1320, 360, false, true, "its end, 06:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InDayPeriod(c.minute, c.from, c.to), c.halfOpen) << c.why;
    EXPECT_EQ(InClosedPeriod(c.minute, c.from, c.to), c.closed) << c.why;
  }
  // A period whose end comes before its start ends on the next day, so its end moves by 1440:
  // 01:00 becomes minute 1500.
  EXPECT_EQ(ActivePeriodEndShift(540, 60), 1440);
  EXPECT_EQ(ActivePeriodEndShift(420, 1380), 0);
  EXPECT_EQ(MinuteOfDay(1500), 60);
  // The remainder of a negative number is negative in C++, so -30 needs a day added to become
  // 23:30.
  EXPECT_EQ(MinuteOfDay(-30), 1410);
}

TEST(LimitStairs, DayAndNightValuesForEveryDay) {
  const TLimitStair plain{420, 1380, 140, 125, 1};
  // The second argument is the last day counted from 0: day 1 repeats the changes 1440 minutes
  // later, at 1860 and 2820. The leading point at 0 gives the night value before the first
  // morning.
  EXPECT_EQ(LimitStairPoints(plain, 1), (Points{{0, 125}, {420, 140}, {1380, 125}, {1860, 140}, {2820, 125}}));
  // 09:00 to 01:00: the night of day c starts at 01:00 of the following calendar day.
  const TLimitStair late{540, 60, 140, 125, 2};
  EXPECT_EQ(LimitStairPoints(late, 1), (Points{{0, 125}, {540, 140}, {1500, 125}, {1980, 140}, {2940, 125}}));
}

TEST(LimitStairs, AShortRecordGetsTheChangesInsideItsAxis) {
  const TLimitStair s{420, 1380, 140, 125, 1};
  struct Case {
    double min, max;
    Points expected;
    const char* why;
  };
  // The first point takes the value in force at the axis minimum, and the last repeats the current
  // value at the maximum, so the line spans the axis even when no change falls inside it.
  const Case cases[] = {
      {1290, 1470, {{1290, 140}, {1380, 125}, {1470, 125}}, "an evening across the end of the day"},
      {1410, 1590, {{1410, 125}, {1590, 125}}, "all night"},
      {330, 510, {{330, 125}, {420, 140}, {510, 140}}, "a morning across the start"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortLimitStairPoints(s, c.min, c.max), c.expected) << c.why;
  // Over midnight: 09:00 to 01:00, a record from 23:30 to 01:30 changes to the night at 01:00.
  const TLimitStair late{540, 60, 140, 125, 1};
  EXPECT_EQ(ShortLimitStairPoints(late, 1410, 1530), (Points{{1410, 140}, {1500, 125}, {1530, 125}}));
}

TEST(LoadMask, CrossingsAtTheLevel) {
  struct Case {
    float w, p, s, c;
    double crossing;
    const char* why;
  };
  // The arguments are time and value of one reading, then of the next. 130 to 160 over 100 minutes
  // meets 140 after 33.3 minutes, cut to 633. The answer 32000 stands for no crossing and lies far
  // beyond these times.
  const Case cases[] = {
      {0, 135, 60, 145, 30, "135 to 145 meets 140 at half time"},
      {600, 150, 660, 130, 630, "downwards likewise"},
      {600, 130, 700, 160, 633, "a third of the way, cut to whole minutes"},
      {600, 140, 660, 140, 32000, "equal values: no crossing"},
      {600, 139.5f, 660, 140.2f, 32000, "less than 1 apart: no crossing"},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LoadCrossing(c.w, c.p, c.s, c.c, 140), c.crossing) << c.why;
}

TEST(LoadMask, TheCurveClippedAtTheLevel) {
  const Points readings{{600, 135}, {660, 145}, {720, 138}};
  // Each pair of neighbouring readings gives three points: the first value capped at the level,
  // the crossing, and the second value capped. From 145 down to 138 the crossing is 5/7 of 60
  // minutes after 660, cut to 702.
  EXPECT_EQ(LoadMaskPoints(readings, 140, 450, 2000),
            (Points{{450, 140},
                    {600, 140},
                    {600, 135}, {630, 140}, {660, 140},   // up through the level
                    {660, 140}, {702, 140}, {720, 138},   // and down again (5/7 of the hour)
                    {720, 140},
                    {2100, 140}}));
  EXPECT_EQ(LoadMaskPoints({}, 140, 450, 2000), (Points{{450, 140}, {2100, 140}})) << "no readings: the level";
}

TEST(NightSpans, OutsideTheDayPeriodOfEveryDay) {
  using Spans = std::vector<std::pair<double, double>>;
  EXPECT_EQ(NightSpans(420, 1380, 450, 1950), (Spans{{1380, 1860}}));
  EXPECT_EQ(NightSpans(420, 1380, 300, 2000), (Spans{{300, 420}, {1380, 1860}}));
  // The night from 01:00 to 09:00 would run from 1500 to 1980; the axis cuts it at 1950.
  EXPECT_EQ(NightSpans(540, 60, 450, 1950), (Spans{{450, 540}, {1500, 1950}})) << "a day period over midnight";
  EXPECT_EQ(NightSpans(420, 1380, 600, 900), (Spans{})) << "all day";
  EXPECT_EQ(NightSpans(600, 600, 0, 1440), (Spans{})) << "no day period: nothing shaded";
}

}  // namespace
}  // namespace pulvo
