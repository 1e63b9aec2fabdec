/*
 * Waits for bytes from the port, holds the flags the links share, and turns a lost line into a
 * fitting end state. WaitBytes takes what has arrived and leaves each missing byte to WaitByte,
 * which polls in short slices. BeginLineWatch and StateAfterLineWatch enclose an operation: one
 * clears the port's record of a lost line, the other reads it.
 */
#include "link/link_io.h"

#include <sfygox/sfygox_types.h>

#include <algorithm>

#include "link/operation.h"
#include "link/timing.h"

namespace sfygox {
namespace {
constinit LinkFlags g_link{};
constexpr uint32_t kPollSliceMs = 10;  // how often a wait looks at the break flag
}  // namespace

LinkFlags& Link() { return g_link; }

ByteWait WaitByte(TPortDevice& port, uint32_t timeoutMs, uint8_t& b, const WaitRules& rules) {
  const uint32_t start = GetLinkTickMs();
  uint32_t secondsStepped = 0;
  for (;;) {
    // Reading comes first, so a byte already there wins over a break, and a time-out of 0 still
    // reads once.
    if (port.ReadByte(b)) return ByteWait::kByte;
    if (TakeLinkBreak()) return ByteWait::kBreak;
    // A line that hung up or vanished brings nothing more: the wait ends now, not at its time-out.
    if (port.LineLost() || (rules.endWhenDisconnected && !port.IsConnected())) return ByteWait::kLost;
    const uint32_t elapsed = GetLinkTickMs() - start;
    if (rules.progress != nullptr) {
      // Catches up after a long poll: 2300 ms with no step made yet gives two steps.
      for (; secondsStepped < elapsed / 1000; ++secondsStepped) rules.progress->SetDone(rules.progress->Done() + 1);
    }
    if (elapsed >= timeoutMs) return ByteWait::kTimeout;
    // Elapsed is below the time-out here, so the difference cannot wrap; with 4 ms left the wait
    // is 4, not 10.
    port.WaitForInput(std::min(kPollSliceMs, timeoutMs - elapsed));
  }
}

ByteWait WaitBytes(TPortDevice& port, uint8_t* out, std::size_t count, uint32_t timeoutMs, const WaitRules& rules) {
  for (std::size_t i = 0; i < count;) {
    // What is waiting comes in one block; the next byte after it is waited for.
    const std::size_t got = port.ReadBlock(out + i, count - i);
    if (got > 0) {
      i += got;
      continue;
    }
    // The time-out starts anew for each byte waited for.
    const ByteWait w = WaitByte(port, timeoutMs, out[i], rules);
    if (w != ByteWait::kByte) return w;
    ++i;
  }
  return ByteWait::kByte;
}

void CloseLostPort(TPortDevice& port) {
  if (port.PortState() == kPortOpen && port.LineLost()) CloseCurrentPort();
}

uint8_t TransportMissingState(PortKind kind) {
  switch (kind) {
    case PortKind::pdt_COM: return SFX_NO_COM_PORT;
    case PortKind::pdt_FTDI: return SFX_USB_NOT_CONNECTED;
    case PortKind::pdt_BT: return SFX_BLUETOOTH_NOT_FOUND;
    case PortKind::pdt_HID: return SFX_HID_NOT_CONNECTED;
    default: return SFX_MONITOR_NOT_FOUND;
  }
}

void BeginLineWatch() { CurrentPort().ClearLostLine(); }

uint8_t StateAfterLineWatch(uint8_t state) {
  const PortKind lost = CurrentPort().LostLine();
  if (state != SFX_COMMUNICATION_ERROR || lost == PortKind::pdt_None || lost == PortKind::pdt_BT) return state;
  return TransportMissingState(lost);
}

void SendWithPause(TPortDevice& port, uint8_t b, uint32_t pauseUs) {
  port.WriteByte(b);
  DelayUs(pauseUs);
}

}  // namespace sfygox
