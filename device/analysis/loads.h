// Pressure loads of a recording: how long (time-weighted) and how often (reading-weighted) a value lies
// above an upper limit or below a lower limit, and by how much, per time area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <sfygox/sfygox_enums.h>
#include "analysis/numeric.h"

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

// One side of a load: its limits and the sums per area.
struct TLoadPass {
  TLoadLimits limits;
  TLoadSide side;
  TLoadAreas areas{};
};

// Time-weighted passes: every whole minute from `first` to `last` (both included), the value interpolated
// linearly between the points (t, v) (arrays of n elements, counted from 1), judged by each
// pass. A moment whose period has no limit is not counted at all, so a period without limits has no
// load rather than a full one.
void AccumulateTimeLoad(const TypedArray& t, const TypedArray& v, std::size_t n, int first, int last,
                        const TAreasOfMinute& areasOf, std::span<TLoadPass> passes);

// Reading-weighted pass over the n points themselves; the same rule for a period without limits.
void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TAreasOfMinute& areasOf,
                           std::span<TLoadPass> passes);

}  // namespace sfygox
