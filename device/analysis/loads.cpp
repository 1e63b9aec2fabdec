#include "analysis/loads.h"

#include <cmath>

#include "analysis/util_local.h"

namespace sfygox {
namespace {

// The excess of value x at a moment of the given areas, or nothing when its period has no limit.
std::optional<double> Excess(double x, TAreaMask areas, const TLoadLimits& limits, TLoadSide side) {
  const std::optional<double>& limit = (areas & AreaMaskBit(taDAY)) != 0 ? limits.day : limits.night;
  if (!limit) return std::nullopt;
  return side == TLoadSide::Above ? x - *limit : *limit - x;
}

}  // namespace

void AccumulateTimeLoad(std::span<const double> t, std::span<const double> v, int first, int last,
                        const TAreasOfMinute& areasOf, const TLoadLimits& limits, TLoadSide side,
                        TLoadAreas& out) {
  if (t.empty()) return;
  for (int minute = first; minute <= last; ++minute) {
    const TAreaMask areas = areasOf(minute);
    const std::optional<double> d = Excess(InterpolateLinearLocal(t, v, minute), areas, limits, side);
    if (!d) continue;
    for (int a = taALL24; a <= taSpec; ++a) {
      if ((areas & (1u << a)) == 0) continue;
      TLoadArea& area = out[a];
      ++area.minutes;
      if (*d > 0) {
        area.excessSum += *d;
        ++area.excessMinutes;
      }
    }
  }
}

void AccumulateReadingLoad(std::span<const double> t, std::span<const double> v, const TAreasOfMinute& areasOf,
                           const TLoadLimits& limits, TLoadSide side, TLoadAreas& out) {
  for (std::size_t k = 0; k < t.size() && k < v.size(); ++k) {
    const int minute = static_cast<int>(t[k]);
    const TAreaMask areas = areasOf(minute);
    const std::optional<double> d = Excess(v[k], areas, limits, side);
    if (!d) continue;
    for (int a = taALL24; a <= taSpec; ++a) {
      if ((areas & (1u << a)) == 0) continue;
      ++out[a].readings;
      if (*d > 0) ++out[a].readingsAbove;
    }
  }
}

}  // namespace sfygox
