// The morning parameters of a recording: rise and peak of the readings in a morning window, the largest
// rate of rise and the shape of the hourly curve between 04:00 and 12:00, and the morning surge over the
// night minimum.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "analysis/hourly.h"

namespace sfygox {

struct TMorningWindow {
  bool found = false;  // readings lie in the window and reach within 50 minutes of both its ends
  int highest = -32767;
  int lowest = 32767;
  int highestPos = 0;  // positions in the lists (from 1); 0 when none
  int lowestPos = 0;
  int earliest = 0;    // minutes of day
  int latest = 0;
};

// Over positions 1..N of the time-ordered lists (index 0 unused), the readings whose minute of day lies
// in [from, to).
TMorningWindow MorningWindowExtremes(std::span<const int16_t> minutes, std::span<const int16_t> values, int from,
                                     int to);

// The largest morning index over the hours 6 to 12, from the hourly values of the pressure and of the
// heart rate; the comparison takes the value stored so far rounded as its integer cell holds it.
double MaxRiseRate(const THourTable& pressure, const THourTable& heartRate);

struct TMorningShape {
  bool hasTrendValues = false;  // the 04:00-06:00 and 10:00-12:00 means and their difference are not 0
  double trendDeviation = 0;    // largest rise above the line from 05:00 to 11:00
  double overRegulation = 0;    // (largest hourly value 05:00-11:00 - early mean) / (late mean - early mean)
  double maxVelocity = 0;       // largest hour-to-hour rise 04:00-12:00
};
TMorningShape MorningShape(const THourTable& pressure);

// The systolic morning surge over the night minimum; nothing when it is not positive.
std::optional<int> MorningSurge(const THourTable& systolic, int dayStart, int dayEnd);

}  // namespace sfygox
