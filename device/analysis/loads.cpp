#include "analysis/loads.h"

#include <cmath>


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

}  // namespace

void AccumulateTimeLoad(const TypedArray& t, const TypedArray& v, std::size_t n, int first, int last,
                        const TAreasOfMinute& areasOf, std::span<TLoadPass> passes) {
  if (n == 0) return;
  for (int minute = first; minute <= last; ++minute)
    Judge(InterpolateLinear(t, v, minute), areasOf(minute), passes, true);
}

void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TAreasOfMinute& areasOf,
                           std::span<TLoadPass> passes) {
  for (std::size_t k = 1; k <= n; ++k)
    Judge(ArrayElement(v, k), areasOf(static_cast<int>(ArrayElement(t, k))), passes, false);
}

}  // namespace sfygox
