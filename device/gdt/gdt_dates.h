// Text forms of dates and times in GDT records, and the date-time value of the caller's records (days since
// 30 December 1899 as a real, the time of day in the fraction).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kvf/prog_rec.h"

namespace sfygox {

// The character put in front until the text has at least the width.
std::string PadLeftChar(std::string_view text, char c, int width);
// The decimal value with "0" in front up to the width.
std::string IntToStrZero(long long value, int width);

// The date-time of a calendar date at midnight; none when the date does not exist (day beyond its month,
// month outside 1..12, year outside 1..9999).
std::optional<double> EncodeDateTime(int year, int month, int day);

// ddmmyyyy and hhmmss of a date-time; empty when the value is not a date-time of the years 1 to 9999.
std::string DateTimeToDDMMYYYY(double dt);
std::string DateTimeToHHMMSS(double dt);
// ddmmyyyy of a record's date.
std::string DateLibToDDMMYYYY(const LibDate& d);
// The date plus (minutes div 1440) days and the time (minutes mod 1440) as hh:mm:00; none when the date
// does not exist.
std::optional<double> DateLibMinutesToDateTime(const LibDate& d, int32_t minutes);

}  // namespace sfygox
