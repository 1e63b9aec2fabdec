// The two checksums of the monitor links.
//  - CRC-32 register of the classic link: reflected polynomial 0xEDB88320, register starts at 0xFFFFFFFF,
//    no final inversion (the value sent is the complement of the usual CRC-32).
//  - CRC-16 of the table-driven link: polynomial 0x1021, initial value 0, no reflection, no final xor
//    (CRC-16/XMODEM), sent low byte first.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sfygox {

namespace crc_detail {
constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 8;
    for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
    t[i] = static_cast<uint16_t>(c);
  }
  return t;
}
}  // namespace crc_detail

inline constexpr std::array<uint32_t, 256> kCrc32Table = crc_detail::MakeCrc32Table();
inline constexpr std::array<uint16_t, 256> kCrc16Table = crc_detail::MakeCrc16Table();

// CRC-32 register after the bytes, from the start value 0xFFFFFFFF (or a register carried over).
uint32_t Crc32Register(std::span<const uint8_t> data, uint32_t start = 0xFFFFFFFFu);

// CRC-16 of a block from the initial value 0.
uint16_t Crc16(std::span<const uint8_t> data);

// Little-endian access of the 4- and 2-byte CRC fields on the wire.
inline uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace sfygox
