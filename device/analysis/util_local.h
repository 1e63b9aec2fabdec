// Stand-ins for shared utilities that other parts of the library provide; each goes when its owner lands.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

// t lies in [from, to), or outside [to, from) when the period wraps past midnight (to < from).
inline bool TimeInPeriodLocal(int t, int from, int to) {
  if (to < from) return t >= from || t < to;
  return from <= t && t < to;
}

// Minutes as hours and minutes, each at least two digits: 605 gives 10:05.
inline std::string MinutesToHHMMLocal(int minutes) {
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  return two(minutes / 60) + ":" + two(minutes % 60);
}

}  // namespace sfygox
