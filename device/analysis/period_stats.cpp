#include "analysis/period_stats.h"

#include <cmath>

namespace sfygox {

void TPeriodStats::Add(float x, int row) {
  ++n_;
  sum_ += x;
  if (x > highest_) {
    highest_ = x;
    highestRow_ = row;
  }
  if (x < lowest_) {
    lowest_ = x;
    lowestRow_ = row;
  }
}

void TPeriodStats::AddSquare(float x) {
  const double d = static_cast<double>(Mean()) - x;
  squares_ = static_cast<float>(squares_ + d * d);
}

float TPeriodStats::Mean() const {
  if (n_ == 0) return 0.0f;
  return static_cast<float>(sum_ / n_);
}

float TPeriodStats::Deviation() const {
  if (n_ < 2) return 0.0f;
  return static_cast<float>(std::sqrt(static_cast<double>(squares_) / (n_ - 1)));
}

}  // namespace sfygox
