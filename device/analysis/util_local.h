// Stand-ins for shared utilities that other parts of the library provide; each goes when its owner lands.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace sfygox {

// t lies in [from, to), or outside [to, from) when the period wraps past midnight (to < from).
inline bool TimeInPeriodLocal(int t, int from, int to) {
  if (to < from) return t >= from || t < to;
  return from <= t && t < to;
}

inline std::string IntTo2DigitsLocal(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// Minutes as hours and minutes, each at least two digits: 605 gives 10:05.
inline std::string MinutesToHHMMLocal(int minutes) {
  return IntTo2DigitsLocal(minutes / 60) + ":" + IntTo2DigitsLocal(minutes % 60);
}

// Hours as "hh:mm"; a value above 100 gives "??:??".
inline std::string HoursToHMMLocal(float hours) {
  if (!(hours <= 100.0f)) return "??:??";
  const double h = hours;
  const double whole = std::trunc(h);
  return IntTo2DigitsLocal(static_cast<int>(whole)) + ":" +
         IntTo2DigitsLocal(static_cast<int>(std::trunc((h - whole) * 60.0)));
}

}  // namespace sfygox

#include <span>

namespace sfygox {

// Linear interpolation over the points (x[i], y[i]), x ascending; before the first and after the last
// point the first or last segment is extended. The segment is found by bisection.
inline double InterpolateLinearLocal(std::span<const double> x, std::span<const double> y, double t) {
  const int n = static_cast<int>(x.size());
  if (n == 0) return 0.0;
  if (n == 1) return y[0];
  int lo;
  if (t < x[0]) {
    lo = 0;
  } else if (t > x[n - 1]) {
    lo = n - 2;
  } else {
    lo = 0;
    int hi = n - 1;
    while (lo + 1 < hi) {
      const int mid = (lo + hi) / 2;
      if (t >= x[mid]) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
  }
  if (t == x[lo] || x[lo + 1] == x[lo]) return y[lo];
  return y[lo] + (y[lo + 1] - y[lo]) * (t - x[lo]) / (x[lo + 1] - x[lo]);
}

}  // namespace sfygox
