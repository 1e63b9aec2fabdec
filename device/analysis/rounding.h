// Rounding of real results into the integer cells and fields of an evaluation: to the nearest integer,
// halves to the even neighbour, independent of the floating-point environment.
#pragma once

#include <cmath>
#include <cstdint>

namespace sfygox {

// A value that rounds to zero from below gives +0, never -0: a caller that prints the whole number would
// otherwise show "-0" (a night fall of -0.3 % is 0 %).
inline double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r == 0.0 ? 0.0 : r;
}

// Rounded into a 16-bit cell. Values beyond the cell's range stay at its ends and a value that is not a
// number gives 0, so a cell never holds an accidental wrap-around.
inline int16_t RoundToInt16(double x) {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  if (r > 32767.0) return 32767;
  if (r < -32768.0) return -32768;
  return static_cast<int16_t>(r);
}

inline int32_t RoundToInt32(double x) {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return static_cast<int32_t>(-2147483647 - 1);
  return static_cast<int32_t>(r);
}

}  // namespace sfygox
