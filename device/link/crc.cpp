/*
 * Folds bytes one at a time through the header's compile-time tables; an empty span returns the
 * start value unchanged.
 */
#include "link/crc.h"

#include "link/hex.h"

namespace sfygox {

uint32_t Crc32Register(std::span<const uint8_t> data, uint32_t start) {
  uint32_t crc = start;
  for (uint8_t b : data) crc = (crc >> 8) ^ kCrc32Table[(crc ^ b) & 0xFF];
  return crc;
}

uint16_t Crc16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  for (uint8_t b : data) crc = Crc16Step(b, crc);
  return crc;
}

}  // namespace sfygox
