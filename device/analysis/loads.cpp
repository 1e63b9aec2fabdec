#include "analysis/loads.h"

#include <cmath>
#include <vector>

namespace sfygox {
namespace {

// Counts one minute (time-weighted) or one reading with excess d into an area.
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

// Counts one reading of the given areas with value x into each pass. A reading whose period has no limit
// is not counted.
void JudgeReading(double x, TAreaMask areas, std::span<TLoadPass> passes) {
  const bool day = (areas & AreaMaskBit(taDAY)) != 0;
  for (TLoadPass& pass : passes) {
    const std::optional<double>& limit = day ? pass.limits.day : pass.limits.night;
    if (!limit) continue;
    const double d = pass.side == TLoadSide::Above ? x - *limit : *limit - x;
    for (int a = taALL24; a <= taSpec; ++a)
      if ((areas & (1u << a)) != 0) Count<false>(pass.areas[a], d);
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

// One pass's time-weighted sums over the minutes' values x, continuing the sums it holds.
template <TLoadSide kSide>
void TimeLoadPass(std::span<const double> x, std::span<const TAreaMask> masks, TLoadPass& pass) {
  TLoadArea all = pass.areas[taALL24], day = pass.areas[taDAY], night = pass.areas[taNight],
            spec = pass.areas[taSpec];
  const std::optional<double> dayLimit = pass.limits.day, nightLimit = pass.limits.night;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const TAreaMask areas = masks[i];
    const std::optional<double>& limit = (areas & AreaMaskBit(taDAY)) != 0 ? dayLimit : nightLimit;
    if (!limit) continue;
    const double d = kSide == TLoadSide::Above ? x[i] - *limit : *limit - x[i];
    if ((areas & AreaMaskBit(taALL24)) != 0) Count<true>(all, d);
    if ((areas & AreaMaskBit(taDAY)) != 0) Count<true>(day, d);
    if ((areas & AreaMaskBit(taNight)) != 0) Count<true>(night, d);
    if ((areas & AreaMaskBit(taSpec)) != 0) Count<true>(spec, d);
  }
  pass.areas[taALL24] = all;
  pass.areas[taDAY] = day;
  pass.areas[taNight] = night;
  pass.areas[taSpec] = spec;
}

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
  if (n == 0 || last < first) return;
  // The value and the areas of every minute first, then each pass over them on its own: its sums stay in
  // locals from one minute to the next instead of going through memory.
  const std::size_t minutes = static_cast<std::size_t>(last - first) + 1;
  std::vector<double> x(minutes);
  TSegmentWalk line(t, v, n);
  for (std::size_t i = 0; i < minutes; ++i) x[i] = line.At(first + static_cast<int>(i));
  std::vector<TAreaMask> own;
  std::span<const TAreaMask> masks;
  if (areas.Covers(first, last)) {
    masks = std::span<const TAreaMask>(areas.masks).subspan(static_cast<std::size_t>(first - areas.first), minutes);
  } else {
    for (int minute = first; minute <= last; ++minute) own.push_back(areas.At(minute));
    masks = own;
  }
  for (TLoadPass& pass : passes) {
    if (pass.side == TLoadSide::Above) {
      TimeLoadPass<TLoadSide::Above>(x, masks, pass);
    } else {
      TimeLoadPass<TLoadSide::Below>(x, masks, pass);
    }
  }
}

void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TMinuteAreas& areas,
                           std::span<TLoadPass> passes) {
  for (std::size_t k = 1; k <= n; ++k)
    JudgeReading(ArrayElement(v, k), areas.At(static_cast<int>(ArrayElement(t, k))), passes);
}

}  // namespace sfygox
