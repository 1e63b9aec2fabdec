// Pressure loads of a recording: how long (time-weighted) and how often (reading-weighted) a value lies
// above an upper limit or below a lower limit, and by how much, per time area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "analysis/enums_local.h"

namespace sfygox {

// Areas of a moment as bits by TTimeArea: taALL24 always, taDAY or taNight, and taSpec in the special
// period. The day bit also chooses the day limit over the night limit.
using TAreaMask = uint8_t;
using TAreasOfMinute = std::function<TAreaMask(int minute)>;

constexpr TAreaMask AreaMaskBit(TTimeArea a) { return static_cast<TAreaMask>(1u << a); }

struct TLoadLimits {
  std::optional<double> day;    // no value: the exam defines no such bound
  std::optional<double> night;
};

enum class TLoadSide { Above, Below };  // pressure load (value - limit) or hypotension load (limit - value)

struct TLoadArea {
  int minutes = 0;
  int excessMinutes = 0;
  double excessSum = 0.0;
  int readings = 0;
  int readingsAbove = 0;

  bool HasTimeIndex() const { return minutes > 0; }
  double AreaIndex() const { return excessSum / 60.0; }  // mmHg x hours
  double MeanExcess() const { return excessSum / minutes; }
  double TimeIndex() const { return static_cast<double>(excessMinutes) / minutes; }
  bool HasReadingIndex() const { return readings > 2; }
  double ReadingIndex() const { return static_cast<double>(readingsAbove) / readings; }
};

using TLoadAreas = std::array<TLoadArea, 4>;

// Time-weighted pass: every whole minute from `first` to `last` (both included), the value interpolated
// linearly between the points (t, v). A moment whose period has no limit is not counted at all, so a
// period without limits has no load rather than a full one.
void AccumulateTimeLoad(std::span<const double> t, std::span<const double> v, int first, int last,
                        const TAreasOfMinute& areasOf, const TLoadLimits& limits, TLoadSide side,
                        TLoadAreas& out);

// Reading-weighted pass over the points themselves; the same rule for a period without limits.
void AccumulateReadingLoad(std::span<const double> t, std::span<const double> v, const TAreasOfMinute& areasOf,
                           const TLoadLimits& limits, TLoadSide side, TLoadAreas& out);

}  // namespace sfygox
