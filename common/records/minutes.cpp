#include "records/minutes.h"

#include <cstdio>

namespace pulvo {

std::string MinutesToStr(int minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d", minutes / 60, minutes % 60);
  return text;
}

TimeOfDay MinutesToTime(int16_t minutes) {
  // Negative minutes are no time of day; they wrap like the later days do.
  const int ofDay = ((minutes % 1440) + 1440) % 1440;
  return TimeOfDay(std::chrono::minutes(ofDay));
}

int16_t TimeToMinutes(const TimeOfDay& time) {
  return static_cast<int16_t>(time.hours().count() * 60 + time.minutes().count());
}

}  // namespace pulvo
