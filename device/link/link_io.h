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

// Writes a byte, then pauses.
void SendWithPause(TPortDevice& port, uint8_t b, uint32_t pauseUs);

}  // namespace sfygox
