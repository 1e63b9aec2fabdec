// The division of a recording into days of 1440 minutes from its start.
#pragma once

#include <array>
#include <cstdint>

namespace sfygox {

inline constexpr int kMaxDays = 8;

struct TDays {
  int count = 0;
  std::array<int16_t, kMaxDays + 1> first{};  // index 1 .. count
  std::array<int16_t, kMaxDays + 1> last{};

  // The first day whose first minute <= t <= last minute; 0 when none.
  int DayOfTime(int t) const;
};

// Days from minute a to minute b: whole days of 1440 minutes, the last one ending at b. A span that would
// need more than the eight day slots keeps the first eight days.
TDays SplitIntoDays(int a, int b);

}  // namespace sfygox
