// The schedule bounds of a monitor (14 bytes): the shortest and longest measuring interval it accepts and
// ten capability bytes, in the order of the callers' TSheduleBndLib.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sfygox {

enum TCapability : uint8_t {
  capSpecInterv,
  capLongAnalyse,
  capPrognose,
  capStoreAge,
  capChildMode,
  capUseThreshold,
  capEventOrto,
  capAuscult,
  capLockAutoReset,
  capDisAutoVerif,
  kCapabilityCount
};

struct TScheduleBounds {
  static constexpr std::size_t kSize = 14;

  uint16_t minInterval = 0;  // minutes
  uint16_t maxInterval = 0;
  std::array<uint8_t, kCapabilityCount> caps{};

  bool Has(TCapability c) const { return caps[c] != 0; }
  void Set(TCapability c, bool on) { caps[c] = on ? 1 : 0; }

  void ReadFrom(std::span<const uint8_t> b);  // 14 bytes
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TScheduleBounds&) const = default;
};

// The bounds every memory-reading monitor starts from, and the fixed bounds of models 4 and 5.
inline constexpr TScheduleBounds kMemoryMonitorBounds{3, 99, {1, 0, 0, 1, 1, 0, 0, 0, 0, 0}};
inline constexpr TScheduleBounds kModel4Bounds{3, 720, {1, 0, 0, 1, 1, 0, 0, 0, 0, 0}};

}  // namespace sfygox
