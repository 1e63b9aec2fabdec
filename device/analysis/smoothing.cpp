/*
 * Makes one pass over the readings in time order and averages in place, so each step works on
 * values already smoothed and a run of close readings carries on into the next.
 */
#include "analysis/smoothing.h"

#include <cstddef>

namespace sfygox {

void SmoothCloseReadings(std::span<const int16_t> t, std::span<int16_t> v) {
  const std::size_t n = t.size() < v.size() ? t.size() : v.size();
  for (std::size_t k = 1; k < n; ++k) {
    if (t[k] - t[k - 1] < 3) {
      v[k] = static_cast<int16_t>((v[k - 1] + v[k]) / 2);
      v[k - 1] = v[k];
    }
    // Follows the pair step and uses its result: minutes 0, 2, 4 with 100, 110, 120 become 105,
    // 112, 112, then 109 in all three.
    if (k >= 2 && t[k] - t[k - 2] < 5) {
      v[k] = static_cast<int16_t>((v[k - 2] + v[k - 1] + v[k]) / 3);
      v[k - 1] = v[k];
      v[k - 2] = v[k];
    }
  }
}

void SmoothCloseReadingsReal(std::span<const int> t, std::span<float> x) {
  const std::size_t n = t.size() < x.size() ? t.size() : x.size();
  for (std::size_t j = 1; j < n; ++j) {
    if (t[j] - t[j - 1] < 3) {
      x[j] = static_cast<float>((static_cast<double>(x[j - 1]) + x[j]) * 0.5);
      x[j - 1] = x[j];
    }
    if (j >= 2 && t[j] - t[j - 2] < 5) {
      const float mean = static_cast<float>((static_cast<double>(x[j - 2]) + x[j - 1] + x[j]) / 3.0);
      x[j] = x[j - 1] = x[j - 2] = mean;
    }
  }
}

}  // namespace sfygox
