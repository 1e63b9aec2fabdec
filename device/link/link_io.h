// What the two links share: the link-up and table-driven flags, the probe baud index, and the byte waits
// on the port object (each sleeps on the port between polls and ends early on a user break).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/state.h"
#include "transport/port_device.h"

namespace sfygox {

struct LinkFlags {
  bool linkUp = false;       // a classic or table-driven link is open on the current port
  bool tableDriven = false;  // the open link is the table-driven one
  uint8_t probeBaudIndex = 0;
  bool vendalUp = false;     // a newest-generation monitor was opened through its SDK
};

LinkFlags& Link();

// kLost: the port's line was lost (or, with endWhenDisconnected, the port reports itself not connected).
enum class ByteWait { kByte, kTimeout, kBreak, kLost };

struct WaitRules {
  bool endWhenDisconnected = false;  // end as soon as the port reports itself not connected
  TProgress* progress = nullptr;     // stepped by one for every full second of waiting
};

// Waits up to timeoutMs for one byte from the port. A break is consumed.
ByteWait WaitByte(TPortDevice& port, uint32_t timeoutMs, uint8_t& b, const WaitRules& rules = {});

// Reads count bytes, each within timeoutMs; answers kByte when all came, else how the first missing one
// ended.
ByteWait WaitBytes(TPortDevice& port, uint8_t* out, std::size_t count, uint32_t timeoutMs, const WaitRules& rules = {});

// A port whose line was lost is closed, so that the next connect opens the device afresh (which fails at
// once when it is gone) instead of waking a monitor that can no longer hear.
void CloseLostPort(TPortDevice& port);

// The state that says a kind's transport is missing: COM 28, FTDI 53, Bluetooth 52, HID 58 (others 7).
uint8_t TransportMissingState(PortKind kind);

// A lost line and the state an operation ends with. Each operation begins with BeginLineWatch; when it
// ends with a communication error (10) after its port's line was lost - the cable pulled, the adapter
// unplugged - StateAfterLineWatch answers what a cut cable is: the cable or device is not connected (COM 28,
// FTDI 53, HID 58). A dropped Bluetooth link stays a communication error (52 would say the adapter is
// missing, and no state says a monitor went out of reach). Every other state stands.
void BeginLineWatch();
uint8_t StateAfterLineWatch(uint8_t state);

// Writes a byte, then pauses.
void SendWithPause(TPortDevice& port, uint8_t b, uint32_t pauseUs);

}  // namespace sfygox
