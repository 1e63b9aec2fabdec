/*
 * Passes block reads and writes on to the HID device, capping each size at INT32_MAX because the
 * device counts in int32_t.
 */
#include "transport/hid_backend.h"

#include <algorithm>
#include <climits>

namespace sfygox {

std::size_t HidBackend::ReadBlock(uint8_t* out, std::size_t max) {
  const int32_t n = hid_.Read(out, static_cast<int32_t>(std::min<std::size_t>(max, INT32_MAX)));
  // An error and an empty read both come out as 0.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void HidBackend::WriteBlock(const uint8_t* data, std::size_t count) {
  hid_.Write(data, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
}

}  // namespace sfygox
