// The fixed values of the simulated monitor's firmware: the synchronisation pattern by which it proves to
// be genuine and the access string that admits a programming write. A monitor carries them in its own
// firmware; the library has its copy in its link core. Tests may give a monitor other values to stand for
// a monitor series the library does not know.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace monitorsim {

struct SimFirmware {
  std::array<uint8_t, 4> syncLeadIn{0x5A, 0xC3, 0x96, 0x0F};
  std::array<uint8_t, 4> syncBody{0xA5, 0x3C, 0x69, 0xF0};
  std::array<uint8_t, 8> accessString{'P', 'L', 'V', '-', 'P', 'R', 'O', 'G'};

  // Byte i of the 260-byte synchronisation pattern: the lead-in once, then the body over and over.
  uint8_t SyncByte(std::size_t i) const { return i < 4 ? syncLeadIn[i] : syncBody[(i - 4) % 4]; }
};

}  // namespace monitorsim
