// Fixed values of the monitor firmware that the link must know: the synchronisation handshake by which a
// monitor of the classic link proves to be genuine, and the access string that admits a programming write.
// The one place of these values in the library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sfygox {

struct FirmwareConstants {
  // Synchronisation after the wake-up: the lead-in pattern once, then the body pattern 64 times.
  std::array<uint8_t, 4> syncLeadIn;
  std::array<uint8_t, 4> syncBody;
  // Payload of the classic frame 0x0D that admits a programming write.
  std::array<uint8_t, 8> accessString;
};

inline constexpr int kSyncBodyRepeats = 64;
inline constexpr std::size_t kSyncPatternLength = 4 + 4 * kSyncBodyRepeats;  // 260 bytes on the wire

inline constexpr FirmwareConstants kDefaultFirmwareConstants{
    {0x5A, 0xC3, 0x96, 0x0F},
    {0xA5, 0x3C, 0x69, 0xF0},
    {'P', 'L', 'V', '-', 'P', 'R', 'O', 'G'},
};

// The values in force: the defaults above unless a setting replaced them (a monitor series with other
// firmware values needs no new build).
const FirmwareConstants& ActiveFirmwareConstants();
void SetFirmwareConstants(const FirmwareConstants& values);

// Byte i (0..259) of the synchronisation pattern built from a set of constants.
constexpr uint8_t SyncPatternByte(const FirmwareConstants& f, std::size_t i) {
  return i < 4 ? f.syncLeadIn[i] : f.syncBody[(i - 4) % 4];
}

}  // namespace sfygox
