#include "process/mon_info.h"

#include "kvf/byte_order.h"

namespace sfygox {

uint16_t MonCapacity(std::span<const uint8_t> info) { return GetU16(info, kMiCapacity); }

bool MonHasChannelKind(std::span<const uint8_t> info, uint8_t kind) {
  int n = info[kMiChannelCount];
  // A count above 8 would reach past the eight descriptors of the block.
  if (n > 8) n = 8;
  for (int f = 1; f <= n; ++f)
    if (info[ChannelKindOffset(f)] == kind) return true;
  return false;
}

bool MonHasAuscValues(std::span<const uint8_t> info) {
  // The system's own monitors list their channels; a block without a tone channel still gets the
  // device-kind test below.
  if (info[kMiFamily] == 2 && MonHasChannelKind(info, 2)) return true;
  int n = info[kMiChannelCount];
  if (info[kMiModelCode] == 8 && n <= 6) return info[102 + 8 * static_cast<size_t>(n)] == 2;
  return false;
}

uint8_t GetMonTypeClass(std::span<const uint8_t> info) {
  if (info[kMiHasWaves] == 0) return 1;
  switch (info[kMiChannelCount]) {
    case 1: return 2;
    case 3: return 3;
    case 2: return MonHasAuscValues(info) ? 2 : 4;
    default: return 4;
  }
}

uint8_t GetMonModeClass(std::span<const uint8_t> info) {
  uint8_t flags = info[kMiModeFlags];
  if (flags == 0 || (flags & 0x20)) return 1;
  if (flags & 0x10) return 3;
  if (flags & 0x08) return info[kMiOptionByte] != 0 ? 2 : 3;
  return 0;
}

}  // namespace sfygox
