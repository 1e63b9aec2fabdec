// The simulator's own checksums, computed bit by bit, apart from the library's table-driven ones: a
// monitor that agrees with the library is then a check of the library's CRCs too.
#pragma once

#include <cstdint>
#include <span>

namespace monitorsim {

// CRC-32 register: reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion.
inline uint32_t Crc32Register(std::span<const uint8_t> data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// CRC-16: polynomial 0x1021, start 0, most significant bit first.
inline uint16_t Crc16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  for (uint8_t b : data) {
    crc = static_cast<uint16_t>(crc ^ (b << 8));
    for (int k = 0; k < 8; ++k) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

}  // namespace monitorsim
