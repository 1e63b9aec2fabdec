/*
 * Fits the Bluetooth link to the port interface: block sizes are cut to the link's 32-bit counts,
 * and waiting is done by looking at its input queue in short naps.
 */
#include "transport/bt_backend.h"

#include <time.h>

#include <algorithm>
#include <climits>

#include "link/timing.h"

namespace sfygox {
namespace {

constexpr long kPollNs = 500000;  // how often a wait looks at the link's queue

void Nap() {
  timespec ts{0, kPollNs};
  nanosleep(&ts, nullptr);
}

}  // namespace

std::size_t BtBackend::ReadBlock(uint8_t* out, std::size_t max) {
  const int32_t waiting = link_.InQueCount();
  // Tested before the cast below, where a negative count would become a huge size. With 10 bytes
  // waiting and room for 64, 10 are asked for.
  if (waiting <= 0 || max == 0) return 0;
  const int32_t n = link_.Read(out, static_cast<int32_t>(std::min<std::size_t>({max, static_cast<std::size_t>(waiting), INT32_MAX})));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void BtBackend::WriteBlock(const uint8_t* data, std::size_t count) {
  link_.Write(data, static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)));
}

void BtBackend::Purge() {
  uint8_t b = 0;
  while (link_.InQueCount() > 0)
    if (link_.Read(&b, 1) != 1) break;
}

void BtBackend::WaitForInput(uint32_t ms) {
  const uint32_t start = GetLinkTickMs();
  while (link_.InQueCount() <= 0 && link_.IsConnected() && GetLinkTickMs() - start < ms) Nap();
}

}  // namespace sfygox
