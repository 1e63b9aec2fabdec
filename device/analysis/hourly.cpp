/*
 * Turns a day's readings into 24 clock-hour values. Readings are averaged into buckets, the
 * buckets with a mean above 0 become points of a closed daily curve, and the curve is read at the
 * full hours. Bucket b lies at (b - 1) o'clock, while result cell h lies at h o'clock, so the two
 * tables must not be mixed up.
 */
#include "analysis/hourly.h"

#include <vector>

#include "analysis/numeric.h"

namespace sfygox {
namespace {

template <typename T, typename V>
THourTable BucketMeans(std::span<const T> minutes, std::span<const V> values) {
  THourTable sums{};
  std::array<int, 25> counts{};
  for (std::size_t k = 0; k < minutes.size() && k < values.size(); ++k) {
    const int b = HourBucket(minutes[k]);
    sums[b] += static_cast<float>(values[k]);
    ++counts[b];
  }
  // Empty buckets stay 0, which WrappedPoints leaves out of the curve.
  for (int b = 1; b <= 24; ++b)
    if (counts[b] > 0) sums[b] /= static_cast<float>(counts[b]);
  return sums;
}

// The points (x_b, mean) of the buckets with a mean above 0, wrapped by one day at both ends.
struct TWrappedPoints {
  std::vector<float> x;
  std::vector<float> y;

  double At(double t) const {
    return InterpolateLinear(std::span<const float>(x), std::span<const float>(y), t);
  }
};

TWrappedPoints WrappedPoints(const THourTable& means) {
  TWrappedPoints p;
  for (int b = 1; b <= 24; ++b) {
    if (means[b] > 0) {
      p.x.push_back((b - 1) * 60.0f);
      p.y.push_back(means[b]);
    }
  }
  if (p.x.empty()) return p;
  const float firstX = p.x.front(), firstY = p.y.front();
  const float lastX = p.x.back(), lastY = p.y.back();
  // The last point is repeated a day earlier and the first a day later, so hours near midnight
  // have neighbours. With points at 480 and 1200 the copies lie at -240 and 1920, and hour 24
  // (1440) is a third of the way from 1200 to 1920.
  p.x.insert(p.x.begin(), lastX - 1440.0f);
  p.y.insert(p.y.begin(), lastY);
  p.x.push_back(firstX + 1440.0f);
  p.y.push_back(firstY);
  return p;
}

bool HasValueNear(const THourTable& means, int h) {
  if (means[h] != 0.0f) return true;
  for (int i = h + 1; i <= h + 3 && i <= 24; ++i)
    if (means[i] > 0) return true;
  for (int i = h - 1; i >= h - 3 && i >= 1; --i)
    if (means[i] > 0) return true;
  return false;
}

}  // namespace

THourTable HourlyAverages(std::span<const int16_t> minutes, std::span<const int16_t> values) {
  const THourTable means = BucketMeans(minutes, values);
  THourTable table{};
  const TWrappedPoints p = WrappedPoints(means);
  if (p.x.empty()) return table;
  for (int h = 1; h <= 24; ++h)
    if (HasValueNear(means, h)) table[h] = static_cast<float>(p.At(h * 60.0));
  return table;
}

bool HourlyValuesOnTheSpot(std::span<const int> minutes, std::span<const float> values, THourTable& cells) {
  cells = BucketMeans(minutes, values);
  const TWrappedPoints p = WrappedPoints(cells);
  if (p.x.empty()) return false;
  // The points were copied out of the cells, so overwriting these does not disturb the curve.
  for (int h = 1; h <= 24; ++h) cells[h] = static_cast<float>(p.At(h * 60.0));
  return true;
}

}  // namespace sfygox
