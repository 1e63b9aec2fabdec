/*
 * Converts between calendar dates, day counts and the date-time reals of the GDT records. The two
 * civil-date functions count days from 1970, and kEpoch moves that count to 30 December 1899.
 * Encoding goes from a checked date to a day number; the text functions go back through
 * SplitDateTime, which refuses values outside the years 1 to 9999.
 */
#include "gdt/gdt_dates.h"

#include <cmath>

namespace sfygox {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count to the year before, which puts the leap day at the end of the
  // counted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of a year that starts in March: 1 March gives 0, 1 April gives (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days; 719468 days lie between 1 March of year 0 and 1 January 1970.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Comes to -25569.
constexpr int64_t kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The whole days and the milliseconds of the day of a date-time within the years 1 to 9999.
bool SplitDateTime(double dt, int64_t& days, int64_t& ms) {
  // The bounds are 1 January of year 1 and, excluded, 1 January 10000. NaN and infinities go
  // first, as the casts below need a finite value.
  if (!std::isfinite(dt) || dt < -693593.0 || dt >= 2958466.0) return false;
  const double whole = std::floor(dt);
  days = static_cast<int64_t>(whole);
  // Taken from the floor, the fraction is not negative: -1.25 is day -2 at 18:00.
  ms = std::llround((dt - whole) * 86400000.0);
  // A time less than half a millisecond before midnight rounds up to a full day and becomes 0:00
  // of the next.
  if (ms >= 86400000) {
    ++days;
    ms -= 86400000;
  }
  return true;
}

}  // namespace

std::string PadLeftChar(std::string_view text, char c, int width) {
  std::string s(text);
  if (width > 0 && s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), c);
  return s;
}

std::string IntToStrZero(long long value, int width) { return PadLeftChar(std::to_string(value), '0', width); }

std::optional<double> EncodeDateTime(int year, int month, int day) {
  // The month is checked before DaysInMonth uses it as an index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  return static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
}

std::string DateTimeToDDMMYYYY(double dt) {
  int64_t days = 0, ms = 0;
  if (!SplitDateTime(dt, days, ms)) return {};
  int y = 0, m = 0, d = 0;
  CivilFromDays(days + kEpoch, y, m, d);
  return IntToStrZero(d, 2) + IntToStrZero(m, 2) + IntToStrZero(y, 4);
}

std::string DateTimeToHHMMSS(double dt) {
  int64_t days = 0, ms = 0;
  if (!SplitDateTime(dt, days, ms)) return {};
  // Rounding to milliseconds came first, so a fraction slightly short of a full second does not
  // lose that second here.
  const int64_t s = ms / 1000;
  return IntToStrZero(s / 3600, 2) + IntToStrZero(s / 60 % 60, 2) + IntToStrZero(s % 60, 2);
}

std::string DateLibToDDMMYYYY(const LibDate& d) {
  // The parts are not checked: a date of zeros gives "00000000".
  return IntToStrZero(d.day, 2) + IntToStrZero(d.month, 2) + IntToStrZero(d.year, 4);
}

std::optional<double> DateLibMinutesToDateTime(const LibDate& d, int32_t minutes) {
  const std::optional<double> date = EncodeDateTime(d.year, d.month, d.day);
  if (!date) return std::nullopt;
  // Whole days first, then the time of day; a negative time counts back from the start day.
  const int64_t dayShift = minutes >= 0 ? minutes / 1440 : -((-int64_t{minutes} + 1439) / 1440);
  // From 0 to 1439: 1500 minutes are one day and 60, -1 is the day before at 1439 (23:59).
  const int64_t rest = int64_t{minutes} - dayShift * 1440;
  return *date + static_cast<double>(dayShift) + static_cast<double>(rest) / 1440.0;
}

}  // namespace sfygox
