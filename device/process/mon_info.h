// The 227-byte monitor information block that every KVF file carries, and the tests on it that
// classify a monitor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sfygox {

inline constexpr size_t kMonInfoSize = 227;
using TMonInfo = std::array<uint8_t, kMonInfoSize>;

// Offsets in the block.
inline constexpr size_t kMiFamily = 0;
inline constexpr size_t kMiModeFlags = 2;
inline constexpr size_t kMiIdent = 3;
inline constexpr size_t kMiLockState = 12;
inline constexpr size_t kMiHasWaves = 13;
inline constexpr size_t kMiModelCode = 14;
inline constexpr size_t kMiCapacity = 15;  // uint16 wave capacity, 512 or 1024
inline constexpr size_t kMiOptionByte = 17;
inline constexpr size_t kMiChannelCount = 92;
inline constexpr size_t kMiVariant = 161;  // uint16 model variant 0..3
inline constexpr size_t kMiOptionA = 163;
inline constexpr size_t kMiOptionB = 165;

// Channel kinds (byte 1 of a channel descriptor).
inline constexpr uint8_t kChannelKindPressure = 0;
inline constexpr uint8_t kChannelKindECG = 1;
inline constexpr uint8_t kChannelKindTones = 2;

inline size_t ChannelKindOffset(int f) { return 86 + 8 * static_cast<size_t>(f); }  // f = 1..count

uint16_t MonCapacity(std::span<const uint8_t> info);
bool MonHasAuscValues(std::span<const uint8_t> info);
uint8_t GetMonTypeClass(std::span<const uint8_t> info);
uint8_t GetMonModeClass(std::span<const uint8_t> info);
// True when one of the channels 1..count has the given kind (1 ECG, 2 tones).
bool MonHasChannelKind(std::span<const uint8_t> info, uint8_t kind);

}  // namespace sfygox
