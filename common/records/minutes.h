// Times of day as the records carry them: whole minutes after midnight in a 16-bit integer.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pulvo {

using TimeOfDay = std::chrono::hh_mm_ss<std::chrono::seconds>;

// "hh:mm" of minutes div 60 and minutes mod 60: 605 gives "10:05".
std::string MinutesToStr(int minutes);
// The minutes taken modulo 1440 as a time of day, seconds zero; 1440 gives 0:00.
TimeOfDay MinutesToTime(int16_t minutes);
// Hours x 60 + minutes of a time of day; the seconds are dropped.
int16_t TimeToMinutes(const TimeOfDay& time);

}  // namespace pulvo
