#include "analysis/loads.h"

#include <cmath>
#include <vector>

namespace sfygox {
namespace {

template <bool kTimeWeighted>
void Count(TLoadArea& area, double d) {
  if constexpr (kTimeWeighted) {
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

// Counts one moment (a minute or a reading) of the given areas with value x into each pass. A moment whose
// period has no limit is not counted.
template <bool kTimeWeighted>
void Judge(double x, TAreaMask areas, std::span<TLoadPass> passes) {
  const bool day = (areas & AreaMaskBit(taDAY)) != 0;
  for (TLoadPass& pass : passes) {
    const std::optional<double>& limit = day ? pass.limits.day : pass.limits.night;
    if (!limit) continue;
    const double d = pass.side == TLoadSide::Above ? x - *limit : *limit - x;
    // The four areas written out: this runs for every minute of a day.
    if ((areas & AreaMaskBit(taALL24)) != 0) Count<kTimeWeighted>(pass.areas[taALL24], d);
    if ((areas & AreaMaskBit(taDAY)) != 0) Count<kTimeWeighted>(pass.areas[taDAY], d);
    if ((areas & AreaMaskBit(taNight)) != 0) Count<kTimeWeighted>(pass.areas[taNight], d);
    if ((areas & AreaMaskBit(taSpec)) != 0) Count<kTimeWeighted>(pass.areas[taSpec], d);
  }
}

// The broken line through the points, read at ascending times: the segment of t is the one that
// InterpolateLinear's bisection finds (the last point at or before t, but not the last point), reached by
// stepping on from the previous time, so that a day of minutes costs one walk over the points.
class TSegmentWalk {
 public:
  TSegmentWalk(const TypedArray& x, const TypedArray& y, std::size_t n) {
    x_.reserve(n);
    y_.reserve(n);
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

TMinuteAreas MinuteAreas(int first, int last, const TAreasOfMinute& areasOf) {
  TMinuteAreas m;
  m.first = first;
  if (last >= first) m.masks.reserve(static_cast<std::size_t>(last - first) + 1);
  for (int minute = first; minute <= last; ++minute) m.masks.push_back(areasOf(minute));
  return m;
}

void AccumulateTimeLoad(const TypedArray& t, const TypedArray& v, std::size_t n, int first, int last,
                        const TMinuteAreas& areas, std::span<TLoadPass> passes) {
  if (n == 0) return;
  TSegmentWalk line(t, v, n);
  for (int minute = first; minute <= last; ++minute) Judge<true>(line.At(minute), areas.At(minute), passes);
}

void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TMinuteAreas& areas,
                           std::span<TLoadPass> passes) {
  for (std::size_t k = 1; k <= n; ++k)
    Judge<false>(ArrayElement(v, k), areas.At(static_cast<int>(ArrayElement(t, k))), passes);
}

}  // namespace sfygox
