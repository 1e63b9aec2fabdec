/*
 * Divides the running totals into a mean and a sample deviation, giving 0 where too few values
 * were added.
 */
#include "analysis/period_stats.h"

#include <cmath>

namespace sfygox {

float TPeriodStats::Mean() const {
  if (n_ == 0) return 0.0f;
  return static_cast<float>(sum_ / n_);
}

float TPeriodStats::Deviation() const {
  if (n_ < 2) return 0.0f;
  return static_cast<float>(std::sqrt(static_cast<double>(squares_) / (n_ - 1)));
}

}  // namespace sfygox
