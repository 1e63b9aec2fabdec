/*
 * Reduces pairs to running sums in Add, so no pair is stored, and derives the record from them in
 * Result, which leaves the sums untouched and may be called between additions.
 */
#include "analysis/correlation.h"

#include <cmath>

namespace sfygox {

void TCorrelationSums::Add(double x, double y) {
  ++n_;
  sx_ += x;
  sy_ += y;
  sxx_ += x * x;
  syy_ += y * y;
  sxy_ += x * y;
}

bool TCorrelationSums::Result(TCorrelation& rec) const {
  const double n = n_;
  const double mx = n_ > 0 ? sx_ / n : 0.0;
  const double my = n_ > 0 ? sy_ / n : 0.0;
  double sx = 0, sy = 0, cov = 0;
  if (n_ >= 2) {
    // Rounding can leave a variance of equal values a hair below zero; it counts as zero.
    sx = std::sqrt(std::fmax(0.0, sxx_ / (n - 1) - mx * mx * n / (n - 1)));
    sy = std::sqrt(std::fmax(0.0, syy_ / (n - 1) - my * my * n / (n - 1)));
    cov = sxy_ / (n - 1) - mx * my * n / (n - 1);
  }
  // A constant x or y has deviation 0, so r is set to 0 instead of dividing by zero.
  const double r = sx * sy > 0 ? cov / (sx * sy) : 0.0;
  rec.Count = n_;
  rec.Mx = mx;
  rec.My = my;
  rec.Sigx = sx;
  rec.Sigy = sy;
  if (n_ <= 1) {
    rec.R = rec.a1 = rec.b1 = rec.a2 = rec.b2 = 0;
    return false;
  }
  rec.R = r;
  // For (1,2), (2,4), (3,6): sx 1, sy 2, cov 2, r 1, hence a1 = 2 and b1 = 4 - 2 * 2 = 0.
  rec.a1 = sx > 0 ? r * sy / sx : 0.0;
  rec.b1 = my - mx * rec.a1;
  rec.a2 = sy > 0 ? r * sx / sy : 0.0;
  rec.b2 = mx - my * rec.a2;
  return true;
}

}  // namespace sfygox
