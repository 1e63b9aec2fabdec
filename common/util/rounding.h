// The three ways the programs turn a real into a whole number. Every place that rounds names the rule
// it follows:
//  - RoundHalfEven: the default everywhere (a value exactly between two integers goes to the even one,
//    72.5 gives 72 and 73.5 gives 74);
//  - RoundHalfAway: where a half must go up in size (the mean of the two middle values of a median,
//    the percentage of readings above a pressure limit: 37.5 gives 38, -2.5 gives -3);
//  - Truncate: where the fraction is cut off toward zero (2.7 gives 2, -2.7 gives -2).
// They answer 64-bit integers; a value outside that range or not a number gives 0.
//
// Fixed4 is a real held as a whole number of ten-thousandths, the exact arithmetic in which value
// differences and their percentages are computed, so that 0.512 - 0.456 is exactly 0.056.
#pragma once

#include <cmath>
#include <cstdint>

namespace pulvo {

namespace rounding_detail {
inline bool Representable(double v) { return std::isfinite(v) && std::fabs(v) < 9.2e18; }
}  // namespace rounding_detail

inline int64_t RoundHalfEven(double v) {
  if (!rounding_detail::Representable(v)) return 0;
  const double floor = std::floor(v);
  const double fraction = v - floor;
  auto result = static_cast<int64_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

inline int64_t RoundHalfAway(double v) {
  if (!rounding_detail::Representable(v)) return 0;
  return static_cast<int64_t>(std::round(v));  // std::round takes halves away from zero
}

inline int64_t Truncate(double v) {
  if (!rounding_detail::Representable(v)) return 0;
  return static_cast<int64_t>(std::trunc(v));
}

// A real rounded to a number of decimals (0 to 9), halves to the even neighbour of the last kept digit.
inline double RoundHalfEvenTo(double v, int decimals) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  return static_cast<double>(RoundHalfEven(v * scale)) / scale;
}

// The quotient n / d rounded half to even (d not 0).
inline int64_t DivRoundHalfEven(int64_t n, int64_t d) {
  if (d < 0) n = -n, d = -d;
  int64_t q = n / d, r = n % d;
  if (r < 0) r += d, --q;  // floor division: 0 <= r < d
  if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
  return q;
}

// A real as a count of ten-thousandths.
struct Fixed4 {
  static constexpr int kDecimals = 4;
  static constexpr int64_t kOne = 10000;
  int64_t ticks = 0;

  // The nearest count of ten-thousandths, halves to even.
  static Fixed4 FromDouble(double v) { return {RoundHalfEven(v * kOne)}; }
  double ToDouble() const { return static_cast<double>(ticks) / kOne; }
  // Rounded to 0..4 decimals, halves to even.
  Fixed4 RoundedTo(int decimals) const {
    int64_t unit = 1;
    for (int i = decimals; i < kDecimals; ++i) unit *= 10;
    return {DivRoundHalfEven(ticks, unit) * unit};
  }
  Fixed4 operator-(Fixed4 o) const { return {ticks - o.ticks}; }
  bool operator==(const Fixed4&) const = default;
};

}  // namespace pulvo
