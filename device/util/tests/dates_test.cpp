// Dates and times of day: the time texts, packed times, periods and the parsing of date texts.
#include "util/dates.h"

#include <gtest/gtest.h>

namespace sfygox {
namespace {

// 6000 / 60 = 100 hours, which padding to two digits leaves whole. -5 splits into 0 hours and -5
// minutes, because integer division drops the fraction; "-5" already has two characters and gets
// no zero.
TEST(TimeTexts, MinutesToHHMM) {
  struct Case {
    int32_t minutes;
    const char* expect;
    const char* why;
  } cases[] = {
      {605, "10:05", "two digits each"},
      {0, "00:00", "midnight"},
      {1439, "23:59", "last minute of the day"},
      {6000, "100:00", "hundred hours or more: three digits"},
      {1500, "25:00", "later days continue past 24 hours"},
      {-5, "00:-5", "parts truncate toward zero; a negative part keeps its own text"},
  };
  for (const auto& c : cases) EXPECT_EQ(MinutesToHHMM(c.minutes), c.expect) << c.why;
}

// The two parts fail independently. "7:30:15" leaves "30:15" as minutes, which is no number, so
// the result is 7 x 60 + 0 = 420; 99999 is above the 16-bit limit of 32767, so only the 10 minutes
// remain.
TEST(TimeTexts, HHMMToMinutes) {
  struct Case {
    const char* text;
    int16_t expect;
    const char* why;
  } cases[] = {
      {"7:30", 450, "plain"},
      {"730", 0, "no colon"},
      {"x:15", 15, "hours not a number count 0"},
      {"7:xx", 420, "minutes not a number count 0"},
      {"07:05", 425, "leading zeros"},
      {" 7: 30", 450, "blanks around the numbers"},
      {"7:30:15", 420, "everything after the first colon is the minutes text"},
      {"99999:10", 10, "hours that are no 16-bit number count 0"},
      {"", 0, "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(HHMMToMinutes(c.text), c.expect) << c.text << ": " << c.why;
}

// 0x0A05 is 10 hours and 5 minutes, 10 x 60 + 5 = 605. 1500 minutes give 25 hours, 0x19 in the
// high byte: hours are not reduced to one day.
TEST(TimeTexts, PackedTimeBothWays) {
  EXPECT_EQ(PackedTimeToMinutes(0x0A05), 605);
  EXPECT_EQ(PackedTimeToMinutes(0x173B), 1439);
  EXPECT_EQ(MinutesToPackedTime(605), 0x0A05);
  EXPECT_EQ(MinutesToPackedTime(1500), 0x1900) << "25 hours";
  // ASSERT ends the test at the first minute that does not survive the round trip, instead of
  // reporting up to 1440 failures.
  for (int32_t m = 0; m < 1440; ++m) ASSERT_EQ(PackedTimeToMinutes(MinutesToPackedTime(m)), m);
}

// The night runs from 1320 (22:00) to 360 (06:00), so a minute belongs to it when it is at or
// after the start or before the end. Equal ends must not count as wrapping, or the empty period
// would hold the whole day.
TEST(Periods, TimeInPeriod) {
  struct Case {
    int32_t t, from, to;
    bool expect;
    const char* why;
  } cases[] = {
      {30, 1320, 360, true, "wrapping night, after midnight"},
      {1400, 1320, 360, true, "wrapping night, before midnight"},
      {720, 1320, 360, false, "noon is not in the night"},
      {360, 1320, 360, false, "the end is not included"},
      {1320, 1320, 360, true, "the start is included"},
      {360, 360, 360, false, "an empty period holds no minute"},
      {600, 360, 1320, true, "plain day period"},
      {1320, 360, 1320, false, "plain period end excluded"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeInPeriod(c.t, c.from, c.to), c.expect) << c.why;
}

// The accepted dates are the two outer corners of the range. Each refused one breaks a single
// limit by one step, so a failure points at that limit.
TEST(Dates, Validity) {
  struct Case {
    LibDate d;
    bool expect;
  } cases[] = {
      {{1, 1, 1800}, true},  {{31, 12, 2199}, true}, {{0, 1, 2000}, false},  {{32, 1, 2000}, false},
      {{1, 0, 2000}, false}, {{1, 13, 2000}, false}, {{1, 1, 1799}, false}, {{1, 1, 2200}, false},
  };
  for (const auto& c : cases) {
    // Day and month are byte types, which a stream would print as characters without the casts.
    EXPECT_EQ(IsValidDate(c.d), c.expect) << int(c.d.day) << "." << int(c.d.month) << "." << c.d.year;
  }
  EXPECT_TRUE(SameDate({12, 5, 2017}, {12, 5, 2017}));
  EXPECT_FALSE(SameDate({12, 5, 2017}, {12, 5, 2018}));
}

// A day or month that counts as 0 also discards the fields after it: "12.261.2017" ends in 2024,
// not 2017.
TEST(Dates, ParseDateStr) {
  // A fixed day keeps the results independent of the clock. Its fields differ from the 12 and 5
  // used in the texts, so a completed field can be told from one that was read.
  const LibDate today{20, 3, 2024};
  struct Case {
    const char* text;
    bool dayFirst;
    LibDate expect;
    const char* why;
  } cases[] = {
      {"12.05.2017", true, {12, 5, 2017}, "full date, day first"},
      {"12.05.17", true, {12, 5, 2017}, "two-digit year below 71: 20xx"},
      {"12.05.85", true, {12, 5, 1985}, "two-digit year from 71: 19xx"},
      {"12.05.70", true, {12, 5, 2070}, "70 is still 20xx"},
      {"12.05.71", true, {12, 5, 1971}, "71 is 19xx"},
      {"12", true, {12, 3, 2024}, "day alone: today's month and year"},
      {"12.05", true, {12, 5, 2024}, "no year: today's"},
      {"12/05-2017", true, {12, 5, 2017}, "any separator"},
      {"12 05 2017", true, {12, 5, 2017}, "blanks separate too"},
      {"12.05.2017.99", true, {12, 5, 2017}, "further fields are ignored"},
      {"", true, {20, 3, 2024}, "empty text: today"},
      {"0", true, {20, 3, 2024}, "a zero day: today's"},
      {"12.0", true, {12, 3, 2024}, "a zero month: today's"},
      {"12.05.0", true, {12, 5, 2024}, "a zero year: today's"},
      {"xx.05.2017", true, {20, 3, 2024}, "a day that is no number counts 0, and a zero day takes today's date"},
      {"12.261.2017", true, {12, 3, 2024}, "a month that does not fit its byte counts 0 (never 261 - 256 = May)"},
      {"05/12/2017", false, {12, 5, 2017}, "month first"},
      {"05/12/99", false, {12, 5, 1999}, "month first, two-digit year"},
      {"05/12", false, {12, 5, 2024}, "month first without year keeps the month read"},
      {"12", false, {12, 3, 2024}, "month first, one number: a day of this month"},
  };
  for (const auto& c : cases) {
    // No case expects 99 in a field, so one that the parser leaves unset shows up as a mismatch.
    LibDate d{99, 99, 99};
    ParseDateStr(d, c.text, c.dayFirst, today);
    EXPECT_EQ(d, c.expect) << "\"" << c.text << "\": " << c.why << " (got " << int(d.day) << "." << int(d.month)
                           << "." << d.year << ")";
  }
}

// The real clock has no fixed answer, so ranges and agreement between calls are checked instead.
TEST(Clock, TodayAndNowAreSane) {
  LibDate today;
  EXPECT_EQ(GetToday(today), today.year);
  EXPECT_TRUE(IsValidDate(today));
  const int16_t now = GetNowMinutes();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 1440);

  LibDate parsed;
  // This overload takes no date and completes the month and year from the clock; the day comes
  // from the text. The clock is read again afterwards for comparison.
  ParseDateStr(parsed, "12", true);
  LibDate after;
  GetToday(after);
  EXPECT_EQ(parsed.day, 12);
  EXPECT_EQ(parsed.month, after.month) << "fails only when the month turned during the test";
  EXPECT_EQ(parsed.year, after.year);
}

}  // namespace
}  // namespace sfygox
