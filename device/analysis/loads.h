// Pressure loads of a recording: how long (time-weighted) and how often (reading-weighted) a value lies
// above an upper limit or below a lower limit, and by how much, per time area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <sfygox/sfygox_enums.h>
#include "analysis/numeric.h"

namespace sfygox {

// Areas of a moment as bits by TTimeArea: taALL24 always, taDAY or taNight, and taSpec in the special
// period. The day bit also chooses the day limit over the night limit.
using TAreaMask = uint8_t;
using TAreasOfMinute = std::function<TAreaMask(int minute)>;

constexpr TAreaMask AreaMaskBit(TTimeArea a) { return static_cast<TAreaMask>(1u << a); }

// The areas of each minute of a run, looked up by the load passes: a day of minutes is judged twice per
// value kind, and finding a minute's periods costs more than the judging.
struct TMinuteAreas {
  int first = 0;
  std::vector<TAreaMask> masks;  // minute first + i at i

  int Last() const { return first + static_cast<int>(masks.size()) - 1; }
  bool Covers(int from, int to) const { return !masks.empty() && first <= from && to <= Last(); }
  // A minute outside the run has no area.
  TAreaMask At(int minute) const {
    const int i = minute - first;
    return i >= 0 && i < static_cast<int>(masks.size()) ? masks[static_cast<std::size_t>(i)] : TAreaMask{0};
  }
};

// The areas of the minutes from `first` to `last` (none when last < first).
TMinuteAreas MinuteAreas(int first, int last, const TAreasOfMinute& areasOf);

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
// `areas` must cover the minutes from `first` to `last`.
void AccumulateTimeLoad(const TypedArray& t, const TypedArray& v, std::size_t n, int first, int last,
                        const TMinuteAreas& areas, std::span<TLoadPass> passes);

// Reading-weighted pass over the n points themselves; the same rule for a period without limits. `areas`
// must cover the points' minutes.
void AccumulateReadingLoad(const TypedArray& t, const TypedArray& v, std::size_t n, const TMinuteAreas& areas,
                           std::span<TLoadPass> passes);

}  // namespace sfygox
