// What the pages compute themselves: stacking the trend charts, the reading under a click, the limit
// pies and the histogram periods.
#include "exampages/analysis_counts.h"
#include "exampages/trend_layout.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Slots not named stay false through the empty initializer. Numbers must lie below
// kTrendSlotCount, as the index is not checked.
std::array<bool, kTrendSlotCount> Visible(const std::vector<int>& shownSlots) {
  std::array<bool, kTrendSlotCount> v{};
  for (int s : shownSlots) v[static_cast<size_t>(s)] = true;
  return v;
}

TEST(TrendLayout, SlotsStackedInSlotOrder) {
  struct Case {
    std::vector<int> shownSlots;
    std::vector<std::pair<int, QRect>> expected;  // slot and its place in a 600 x 600 panel
    const char* why;
  };
  // Rectangles are x, y, width, height: 598 is the panel's 600 less one pixel on each side, and
  // each chart starts where the one above ends, 1 + 200 = 201. With two charts SYS/DIA gets 400 of
  // the 600, whether it is the upper or the lower one; with three, each gets 200.
  const Case cases[] = {
      {{0, 1}, {{0, QRect(1, 1, 598, 200)}, {1, QRect(1, 201, 598, 400)}}, "activity above SYS/DIA: 200 and 400"},
      {{1, 3}, {{1, QRect(1, 1, 598, 400)}, {3, QRect(1, 401, 598, 200)}}, "SYS/DIA two thirds, the rest below"},
      {{1, 2, 3}, {{1, QRect(1, 1, 598, 200)}, {2, QRect(1, 201, 598, 200)}, {3, QRect(1, 401, 598, 200)}},
       "three: each a third"},
      {{0, 1, 3}, {{0, QRect(1, 1, 598, 200)}, {1, QRect(1, 201, 598, 200)}, {3, QRect(1, 401, 598, 200)}},
       "activity, SYS/DIA and one more: thirds"},
      {{3}, {{3, QRect(1, 1, 598, 600)}}, "one chart takes the panel"},
      {{1}, {{1, QRect(1, 1, 598, 600)}}, "SYS/DIA alone"},
  };
  for (const Case& c : cases) {
    const auto places = StackTrendSlots(Visible(c.shownSlots), 600, 600, true);
    // Counting the shown places catches a slot that is shown but not expected, which the
    // comparison of the expected rectangles alone would miss.
    int shown = 0;
    for (const TSlotPlace& p : places) shown += p.Shown ? 1 : 0;
    EXPECT_EQ(shown, static_cast<int>(c.expected.size())) << c.why;
    for (const auto& [slot, rect] : c.expected) EXPECT_EQ(places[static_cast<size_t>(slot)].Rect, rect) << c.why << " slot " << slot;
  }
  EXPECT_FALSE(StackTrendSlots(Visible({}), 600, 600, true)[1].Shown) << "nothing visible";
}

TEST(TrendLayout, OnlyTheLowestChartShowsTimeLabelsUnlessAllDo) {
  // Slot 3 carries the labels because it is the last visible one, not because of its number.
  const auto some = StackTrendSlots(Visible({0, 1, 3}), 600, 600, false);
  EXPECT_FALSE(some[0].TimeLabels);
  EXPECT_FALSE(some[1].TimeLabels);
  EXPECT_TRUE(some[3].TimeLabels);
  const auto all = StackTrendSlots(Visible({0, 1, 3}), 600, 600, true);
  EXPECT_TRUE(all[0].TimeLabels && all[1].TimeLabels && all[3].TimeLabels);
}

TEST(TrendLayout, TheReadingNearestAClick) {
  const std::vector<double> ordered{480, 510, 525, 540, 600};
  // The same five times as above in another order, so the expected entry is the position in this
  // list: 525 is entry 4 here and entry 2 above.
  const std::vector<double> broken{480, 600, 510, 540, 525};
  struct Case {
    const std::vector<double>* times;
    bool timeOrdered;
    double x;
    int entry;
    const char* why;
  };
  // For 495 both 480 and 510 are 15 away and the earlier wins; for 496 the distances are 16 and
  // 14, so entry 1. In the broken list 560 is 20 from 540, 35 from 525 and 40 from 600, giving
  // entry 3.
  const Case cases[] = {
      {&ordered, true, 495, 0, "exactly between two readings: the earlier"},
      {&ordered, true, 496, 1, "nearer the later"},
      {&ordered, true, 100, 0, "before the first"},
      {&ordered, true, 900, 4, "after the last"},
      {&ordered, true, 525, 2, "on a reading"},
      {&broken, false, 520, 4, "order broken: the nearest of all (525)"},
      {&broken, false, 495, 0, "order broken, a tie: the earliest entry"},
      {&broken, false, 560, 3, "order broken: 540"},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestEntry(*c.times, c.x, c.timeOrdered), c.entry) << c.why;
  // The -1 is no valid position, so a caller must test for it before using the result as an index.
  EXPECT_EQ(NearestEntry({}, 500, true), -1) << "no entries";
}

TEST(LimitPies, SharesWithinTheLimitsOfEachReadingsPeriod) {
  TAnalyseSettings limits;
  limits.HBnd_iSYS_Min_Day = 100, limits.HBnd_iSYS_Max_Day = 140;
  limits.HBnd_iSYS_Min_Night = 85, limits.HBnd_iSYS_Max_Night = 125;
  limits.HBnd_iDIA_Min_Day = 60, limits.HBnd_iDIA_Max_Day = 90;
  limits.HBnd_iDIA_Min_Night = 48, limits.HBnd_iDIA_Max_Night = 75;
  std::vector<TPieReading> readings;
  // Readings 1, 4 and 7 get 170, above the day limit of 140; the other five have 120 and lie
  // within 100 to 140. DIA 80 is within the day limits for all eight.
  for (int i = 0; i < 8; ++i) readings.push_back({i % 3 == 1 ? 170.0 : 120.0, 80, true, false});
  readings.push_back({130, 80, false, false});  // night: above the night limit, within the day limit
  readings.push_back({130, 70, false, false});
  readings.push_back({150, 80, true, true});    // special period: only in the total, by the day limits

  struct Case {
    TValue kind;
    TPiePeriod period;
    int counted, within;
    std::pair<int, int> slices;
    const char* why;
  };
  // The special reading is flagged as day too, yet Day counts only 8; it enters the total, 8 + 2 +
  // 1 = 11. Its SYS 150 is above 140, so 5 of 11 are within: 45.45 gives 45 and 54.55 gives 55.
  // For DIA only the night reading of 80 is outside, so 10 of 11 are within: 91 and 9.
  const Case cases[] = {
      {viSYS, TPiePeriod::Day, 8, 5, {62, 38}, "3 of 8 outside: 62.5 -> 62, 37.5 -> 38"},
      {viSYS, TPiePeriod::Night, 2, 0, {0, 100}, "night readings by the night limits"},
      {viSYS, TPiePeriod::Total, 11, 5, {45, 55}, "the total judges night readings by the night limits too"},
      {viDIA, TPiePeriod::Night, 2, 1, {50, 50}, "DIA 80 above the night 75, 70 within"},
      {viDIA, TPiePeriod::Total, 11, 10, {91, 9}, "DIA of the day and the special period by the day limits"},
  };
  for (const Case& c : cases) {
    const TPieCount count = CountWithinLimits(readings, c.kind, c.period, limits);
    EXPECT_EQ(count.Counted, c.counted) << c.why;
    EXPECT_EQ(count.Within, c.within) << c.why;
    EXPECT_EQ(count.Outside, c.counted - c.within) << c.why;
    // The two slices add up to 100 in each case, also where both shares end in a half.
    EXPECT_EQ(PieSlices(count), c.slices) << c.why;
  }
  // An empty result stands for no readings, so a caller can tell this from a pie of 0 and 100.
  EXPECT_FALSE(PieSlices(CountWithinLimits({}, viSYS, TPiePeriod::Day, limits))) << "no readings: no slices";
}

TEST(HistogramPeriods, PeriodsByTimeOfDayWithBothEnds) {
  TAnalyseSettings s;
  // Times are minutes from midnight: 420 is 07:00 and 1380 is 23:00.
  s.DAY_From = 420, s.DAY_To = 1380;
  s.MORN_From = 360, s.MORN_To = 600;
  s.SPEC_From = 1320, s.SPEC_To = 120;  // 22:00 to 02:00, over midnight
  struct Case {
    int time;
    THistogramPeriod period;
    bool in;
    const char* why;
  };
  // Times past 1440 are brought back to the time of day: 2040 becomes 600, inside 420 to 1380. The
  // special period starts later than it ends, so a time belongs to it from 1320 on or up to 120:
  // 1400 and 1500 (that is, 60) do, 720 does neither.
  const Case cases[] = {
      {1380, hpDay, true, "a reading at the end of the day counts for the day"},
      {1380, hpNight, false, "and not for the night"},
      {1381, hpNight, true, "a minute later it is night"},
      {1440 + 600, hpDay, true, "the next day's morning, by time of day"},
      {1400, hpSpecial, true, "22:00 to 02:00 holds 23:20"},
      {1440 + 60, hpSpecial, true, "and 01:00 of the next day"},
      {720, hpSpecial, false, "but not noon: a period over midnight is not its complement"},
      {500, hpMorning, true, "morning"},
      {500, hpAll, true, "all"},
  };
  for (const Case& c : cases) EXPECT_EQ(InHistogramPeriod(c.time, c.period, s), c.in) << c.why;
  // Only the starts are cleared; the ends stay at 600 and 120. A start of 0 alone thus means the
  // period is not set, otherwise 500 and 60 would fall inside.
  s.MORN_From = 0;
  s.SPEC_From = 0;
  EXPECT_FALSE(InHistogramPeriod(500, hpMorning, s)) << "no morning period set: nothing";
  EXPECT_FALSE(InHistogramPeriod(60, hpSpecial, s)) << "no special period set: nothing";
}

}  // namespace
}  // namespace pulvo
