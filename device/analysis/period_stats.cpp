#include "analysis/period_stats.h"

#include <cmath>

namespace sfygox {

void TPeriodStats::Add(float x, int row) {
  values_.push_back(x);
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

float TPeriodStats::Mean() const {
  if (values_.empty()) return 0.0f;
  return static_cast<float>(sum_ / static_cast<double>(values_.size()));
}

float TPeriodStats::Deviation() const {
  const std::size_t n = values_.size();
  if (n < 2) return 0.0f;
  const float mean = Mean();
  float s = 0.0f;
  for (float x : values_) {
    const double d = static_cast<double>(mean) - x;
    s = static_cast<float>(s + d * d);
  }
  return static_cast<float>(std::sqrt(static_cast<double>(s) / static_cast<double>(n - 1)));
}

}  // namespace sfygox
