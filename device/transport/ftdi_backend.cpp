/*
 * Moves bytes over one FTDI adapter by polling its queue counts. A write first lets the transmit
 * queue empty, while a read takes only what the receive queue already holds. The waiting loops
 * sleep half a millisecond between looks and end early once the line is lost.
 */
#include "transport/ftdi_backend.h"

#include <sched.h>
#include <time.h>

#include <algorithm>

#include "link/timing.h"

namespace sfygox {
namespace {

constexpr uint32_t kDrainMs = 200;
constexpr long kPollNs = 500000;  // how often a wait looks at the receive queue

void Nap() {
  timespec ts{0, kPollNs};
  nanosleep(&ts, nullptr);
}

}  // namespace

void FtdiBackend::WriteBlock(const uint8_t* data, std::size_t count) {
  // Let the adapter's transmit queue drain first, for at most 200 ms.
  if (ftdi_.TxQueueCount() > 0) {
    const uint32_t start = GetLinkTickMs();
    while (ftdi_.TxQueueCount() > 0 && !ftdi_.LineLost() && GetLinkTickMs() - start < kDrainMs) Nap();
  }
  // Reached even when the queue is still not empty after 200 ms.
  ftdi_.Write(data, static_cast<uint32_t>(count));
}

void FtdiBackend::WriteByte(uint8_t b) { WriteBlock(&b, 1); }

bool FtdiBackend::ReadByte(uint8_t& b) {
  sched_yield();
  if (ftdi_.RxQueueCount() == 0) return false;
  return ftdi_.Read(&b, 1) == 1;
}

std::size_t FtdiBackend::ReadBlock(uint8_t* out, std::size_t max) {
  const uint32_t waiting = ftdi_.RxQueueCount();
  if (waiting == 0 || max == 0) return 0;
  // With 10 bytes waiting and room for 64 it asks for 10, so the read need not sit out its
  // time-out.
  return ftdi_.Read(out, static_cast<uint32_t>(std::min<std::size_t>(waiting, max)));
}

bool FtdiBackend::HasInput() { return ftdi_.RxQueueCount() != 0; }

void FtdiBackend::Purge() {
  uint8_t drop[256];
  // Counted anew after each read, since bytes may arrive meanwhile.
  for (uint32_t n = ftdi_.RxQueueCount(); n > 0 && !ftdi_.LineLost(); n = ftdi_.RxQueueCount())
    if (ftdi_.Read(drop, std::min<uint32_t>(n, sizeof drop)) == 0) break;
}

void FtdiBackend::WaitForInput(uint32_t ms) {
  const uint32_t start = GetLinkTickMs();
  while (ftdi_.RxQueueCount() == 0 && !ftdi_.LineLost() && GetLinkTickMs() - start < ms) Nap();
}

}  // namespace sfygox
