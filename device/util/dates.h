// Dates and times of day. Times are minutes after midnight unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sfygox {

// A calendar date as the library's records hold it: day and month bytes, 16-bit year (0, 0, 0 when unset).
struct LibDate {
  uint8_t day = 0;
  uint8_t month = 0;
  int16_t year = 0;

  friend bool operator==(const LibDate&, const LibDate&) = default;
};

// Day 1..31, month 1..12, year 1800..2199 (the day is not checked against the month).
bool IsValidDate(const LibDate& date);
bool SameDate(const LibDate& a, const LibDate& b);

// Today from the local clock; answers the year.
int16_t GetToday(LibDate& date);
// The local clock's hour x 60 + minute.
int16_t GetNowMinutes();

// A date text with fields separated by blanks, "-", "." or "/", day first (day, month, year) or month first
// (month, day, year). Missing trailing fields are completed from today; a two-digit year below 71 is 20xx,
// otherwise 19xx. A field that is not a number, or does not fit its part of the date, counts as 0.
void ParseDateStr(LibDate& date, std::string_view text, bool dayFirst);
void ParseDateStr(LibDate& date, std::string_view text, bool dayFirst, const LibDate& today);

// "hh:mm", each part at least two digits (hours of 100 or more give three); parts truncate toward zero.
std::string MinutesToHHMM(int32_t minutes);
// "h:m" -> h x 60 + m, each part a 16-bit number or else 0; a text without ":" gives 0.
int16_t HHMMToMinutes(std::string_view text);

// A packed time word holds the hours in its high byte and the minutes in its low byte.
int32_t PackedTimeToMinutes(uint16_t packed);
uint16_t MinutesToPackedTime(int32_t minutes);

// t lies in [from, to); when to < from the period wraps past midnight. An empty period holds no minute.
bool TimeInPeriod(int32_t t, int32_t from, int32_t to);

}  // namespace sfygox
