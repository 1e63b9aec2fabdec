/*
 * Reads, checks and converts calendar dates and times of day. Text passes through ReadNumber,
 * which gives no value for unreadable or out-of-range input; its callers turn that into 0, and the
 * date parser takes a 0 as a missing part to be filled from today. Times are minutes since
 * midnight, or packed with the hour in the high byte.
 */
#include "util/dates.h"

#include "util/numbers.h"
#include "util/text.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <optional>

namespace sfygox {
namespace {

// A decimal integer with an optional sign and surrounding blanks, within [lo, hi].
std::optional<int32_t> ReadNumber(std::string_view text, int32_t lo, int32_t hi) {
  while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so a plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The check of ptr refuses trailing characters: "12a" gives no value, not 12.
  if (text.empty() || ec != std::errc{} || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

// A number for a date part: 0 when it is not one or does not fit the part.
uint8_t ReadDatePart(std::string_view text) { return static_cast<uint8_t>(ReadNumber(text, 0, 255).value_or(0)); }
int16_t ReadYear(std::string_view text) {
  return static_cast<int16_t>(ReadNumber(text, 0, std::numeric_limits<int16_t>::max()).value_or(0));
}

bool IsDateSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/'; }

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

bool IsValidDate(const LibDate& d) {
  return d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 && d.year >= 1800 && d.year <= 2199;
}

bool SameDate(const LibDate& a, const LibDate& b) { return a == b; }

int16_t GetToday(LibDate& date) {
  const std::tm t = LocalNow();
  date.day = static_cast<uint8_t>(t.tm_mday);
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 stand for January 2024.
  date.month = static_cast<uint8_t>(t.tm_mon + 1);
  date.year = static_cast<int16_t>(t.tm_year + 1900);
  return date.year;
}

int16_t GetNowMinutes() {
  const std::tm t = LocalNow();
  return static_cast<int16_t>(t.tm_hour * 60 + t.tm_min);
}

void ParseDateStr(LibDate& date, std::string_view text, bool dayFirst) {
  LibDate today;
  GetToday(today);
  ParseDateStr(date, text, dayFirst, today);
}

// With day first, "5.3.24" yields 5 and 3 in the loop and leaves 24 as the rest, which becomes
// 2024. "5.3" yields the day, takes the month from the rest and the year from today.
void ParseDateStr(LibDate& date, std::string_view text, bool dayFirst, const LibDate& today) {
  date = LibDate{};
  // Fields ended by a separator fill the parts in order; further fields are ignored.
  int part = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsDateSeparator(text[i])) continue;
    const std::string_view field = text.substr(start, i - start);
    // This moves on for ignored fields too, so the rest is what follows the last separator.
    start = i + 1;
    if (part > 2) continue;
    switch (part++) {
      case 0: (dayFirst ? date.day : date.month) = ReadDatePart(field); break;
      case 1: (dayFirst ? date.month : date.day) = ReadDatePart(field); break;
      case 2: date.year = ReadYear(field); break;
      default: break;
    }
  }

  // The text after the last separator completes the date; missing parts come from today.
  const std::string_view last = text.substr(start);
  // The rest goes to the first part still 0, in the order day, month, year. Month first, "3/15"
  // has month 3 already and gets day 15.
  if (date.day == 0) {
    const uint8_t n = ReadDatePart(last);
    date.day = n != 0 ? n : today.day;
    // Day first, month and year come from today; month first, a month read from the text is kept.
    if (dayFirst || date.month == 0) date.month = today.month;
    date.year = today.year;
  } else if (date.month == 0) {
    const uint8_t n = ReadDatePart(last);
    date.month = n != 0 ? n : today.month;
    date.year = today.year;
  } else if (date.year == 0) {
    const int16_t n = ReadYear(last);
    date.year = n != 0 ? n : today.year;
  }

  // Short years below 71 belong to the 2000s: 70 becomes 2070, 71 becomes 1971.
  if (date.year < 100) date.year = static_cast<int16_t>(date.year + (date.year < 71 ? 2000 : 1900));
}

std::string MinutesToHHMM(int32_t minutes) { return IntTo2Digits(minutes / 60) + ":" + IntTo2Digits(minutes % 60); }

// Without a colon the answer is 0. A half that cannot be read counts as 0, so ":30" gives 30.
int16_t HHMMToMinutes(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0;
  constexpr int32_t lo = std::numeric_limits<int16_t>::min();
  constexpr int32_t hi = std::numeric_limits<int16_t>::max();
  const int32_t hours = ReadNumber(text.substr(0, colon), lo, hi).value_or(0);
  const int32_t mins = ReadNumber(text.substr(colon + 1), lo, hi).value_or(0);
  return static_cast<int16_t>(hours * 60 + mins);
}

// 0x0830 is hour 8 and minute 48, which makes 528.
int32_t PackedTimeToMinutes(uint16_t packed) { return (packed >> 8) * 60 + (packed & 0xFF); }

uint16_t MinutesToPackedTime(int32_t minutes) { return static_cast<uint16_t>((minutes / 60) * 256 + minutes % 60); }

// The end lies outside the period. An end before the start runs past midnight: from 1320 to 360,
// 1380 is inside and 360 is not. Equal ends contain no time.
bool TimeInPeriod(int32_t t, int32_t from, int32_t to) {
  if (to < from) return t >= from || t < to;
  return from <= t && t < to;
}

}  // namespace sfygox
