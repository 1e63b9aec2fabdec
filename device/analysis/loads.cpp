#include "analysis/loads.h"

#include <cmath>
#include <vector>

namespace sfygox {
namespace {

// The excess of value x at a moment of the given areas, or nothing when its period has no limit.
std::optional<double> Excess(double x, TAreaMask areas, const TLoadLimits& limits, TLoadSide side) {
  const std::optional<double>& limit = (areas & AreaMaskBit(taDAY)) != 0 ? limits.day : limits.night;
  if (!limit) return std::nullopt;
  return side == TLoadSide::Above ? x - *limit : *limit - x;
}

void Count(TLoadArea& area, double d, bool timeWeighted) {
  if (timeWeighted) {
    ++area.minutes;
    if (d > 0) {
      area.excessSum += d;
      ++area.excessMinutes;
    }
  } else {
    ++area.readings;
    if (d > 0) ++area.readingsAbove;
  }
}

void Judge(double x, TAreaMask areas, std::span<TLoadPass> passes, bool timeWeighted) {
  for (TLoadPass& pass : passes) {
    const std::optional<double> d = Excess(x, areas, pass.limits, pass.side);
    if (!d) continue;
    for (int a = taALL24; a <= taSpec; ++a)
      if ((areas & (1u << a)) != 0) Count(pass.areas[a], *d, timeWeighted);
  }
}

// The broken line through the points, read at ascending times: the segment of t is the one that
// InterpolateLinear's bisection finds (the last point at or before t, but not the last point), reached by
// stepping on from the previous time, so that a day of minutes costs one walk over the points.
class TSegmentWalk {
 public:
  TSegmentWalk(const TypedArray& x, const TypedArray& y, std::size_t n) {
    for (std::size_t i = 1; i <= n; ++i) {
      x_.push_back(ArrayElement(x, i));
      y_.push_back(ArrayElement(y, i));
    }
  }

  double At(double t) {
    const std::size_t n = x_.size();
    if (n == 1) return y_[0];
    while (lo_ > 0 && x_[lo_] > t) --lo_;
    while (lo_ + 2 < n && x_[lo_ + 1] <= t) ++lo_;
    const double x0 = x_[lo_], x1 = x_[lo_ + 1];
    if (t == x0 || x1 == x0) return y_[lo_];
    return y_[lo_] + (y_[lo_ + 1] - y_[lo_]) * (t - x0) / (x1 - x0);
  }

 private:
  std::vector<double> x_, y_;
  std::size_t lo_ = 0;
};

}  // namespace

void AccumulateTimeLoad(const TypedArray& t, const TypedArray& v, std::size_t n, int first, int last,
                        const TAreasOfMinute& areasOf, std::span<TLoadPass> passes) {
  if (n == 0) return;
  TSegmentWalk line(t, v, n);
  for (int minute = first; minute <= last; ++minute) Judge(line.At(minute), areasOf(minute), passes, true);
}

void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TAreasOfMinute& areasOf,
                           std::span<TLoadPass> passes) {
  for (std::size_t k = 1; k <= n; ++k)
    Judge(ArrayElement(v, k), areasOf(static_cast<int>(ArrayElement(t, k))), passes, false);
}

}  // namespace sfygox
