/*
 * Serves the port interface from a serial device that the constructor sets up and opens. Writes
 * first give earlier output a short time to leave, and reads turn error results into a count of
 * zero.
 */
#include "transport/com_backend.h"

#include <time.h>

#include "link/timing.h"

namespace sfygox {

ComBackend::ComBackend(const std::string& devicePath, TBaudRate rate, TParity parity, TDatabits databits,
                       TStopbits stopbits) {
  comm_.SetDeviceName(devicePath);
  comm_.SetBaudRate(rate);
  comm_.SetFlowControl(TFlowControl::fcNone);
  comm_.SetWriteTimeout(10000);
  comm_.SetParity(parity);
  comm_.SetDatabits(databits);
  comm_.SetStopbits(stopbits);
  // Opened last, when all settings are in place. If this raises, the constructor fails and no
  // half-open backend exists.
  comm_.Open();
}

void ComBackend::WriteBlock(const uint8_t* data, std::size_t count) {
  // Let a pending output queue drain first, for at most 200 ms, without spinning.
  if (comm_.OutQueCount() > 0) {
    const uint32_t start = GetLinkTickMs();
    // Looks every 50 microseconds. After 200 ms the data is handed over even if older bytes still
    // wait, so a stuck line cannot hold the caller in this loop.
    while (comm_.OutQueCount() > 0 && GetLinkTickMs() - start < 200) {
      timespec ts{0, 50000};
      nanosleep(&ts, nullptr);
    }
  }
  comm_.Write(data, static_cast<int32_t>(count));
}

void ComBackend::WriteByte(uint8_t b) { WriteBlock(&b, 1); }

std::size_t ComBackend::ReadBlock(uint8_t* out, std::size_t max) {
  const int32_t n = comm_.Read(out, static_cast<int32_t>(max));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool ComBackend::ReadByte(uint8_t& b) { return comm_.Read(&b, 1) == 1; }

bool ComBackend::HasInput() { return comm_.InQueCount() > 0; }

void ComBackend::Purge() {
  uint8_t drop[256];
  // Reads until nothing is returned; an error result ends the loop as well.
  while (comm_.Read(drop, sizeof drop) > 0) {
  }
}

void ComBackend::SetDtr(bool on) { comm_.SetDTRState(on); }
void ComBackend::SetRts(bool on) { comm_.SetRTSState(on); }

}  // namespace sfygox
