// One value per hour of the clock: cell h (1 to 24) stands for h o'clock and holds the mean of the
// readings within half an hour of it, or a value interpolated from the neighbouring hours.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sfygox {

using THourTable = std::array<float, 25>;  // index 0 unused (always 0); 0 in a cell means no value

// The bucket of a minute: bucket b holds the minutes within half an hour of (b - 1) o'clock. A minute
// before the start day (a damaged file, an edit) still falls on its hour of the clock, so the bucket is
// always 1 to 24.
constexpr int HourBucket(int minute) {
  int hour = (minute + 30) / 60;
  if ((minute + 30) % 60 < 0) --hour;  // division toward minus infinity
  hour %= 24;
  return (hour < 0 ? hour + 24 : hour) + 1;
}

// Hourly values of one of the six basic kinds from its time-ordered lists. An hour gets a value only when
// its bucket, or one of the three buckets on either side, holds readings.
THourTable HourlyAverages(std::span<const int16_t> minutes, std::span<const int16_t> values);

// Hourly values of a further kind computed on the spot: every hour is interpolated. False, with the bucket
// means left in the cells, when no bucket holds a value above 0.
bool HourlyValuesOnTheSpot(std::span<const int> minutes, std::span<const float> values, THourTable& cells);

}  // namespace sfygox
