/*
 * Copies the struct to and from its byte block at matching offsets: intervals at 0 and 2,
 * capability bytes at 4 to 13, in TCapability order.
 */
#include "link/schedule_bounds.h"

#include "kvf/byte_order.h"

namespace sfygox {

void TScheduleBounds::ReadFrom(std::span<const uint8_t> b) {
  minInterval = GetU16(b, 0);
  maxInterval = GetU16(b, 2);
  for (std::size_t i = 0; i < caps.size(); ++i) caps[i] = GetU8(b, 4 + i);
}

void TScheduleBounds::WriteTo(std::span<uint8_t> b) const {
  PutU16(b, 0, minInterval);
  PutU16(b, 2, maxInterval);
  for (std::size_t i = 0; i < caps.size(); ++i) PutU8(b, 4 + i, caps[i]);
}

}  // namespace sfygox
