// Clocks and pauses of the monitor link. Everything runs on the monotonic clock and sleeps; no wait spins
// a core.
#pragma once

#include <cstdint>

namespace sfygox {

// Milliseconds of the monotonic clock (wraps like a 32-bit tick count).
uint32_t GetLinkTickMs();
// Microseconds of the monotonic clock.
uint64_t GetLinkTickUs();

// Sleeps n milliseconds; answers the milliseconds that passed.
uint32_t WaitMs(uint32_t n);

// Pauses n microseconds, measured on the monotonic clock, with the thread's timer slack lowered so that
// short pauses (the 200 and 2000 us byte pauses) are kept closely.
void DelayUs(uint32_t n);

// The fixed pauses of the links and the port: the values below are the monitors' own. Only tests shorten
// them, so that a retry or a give-up runs in a fraction of a second; time-outs of answers are never changed.
struct LinkPauses {
  uint32_t portWakeMs = 2000;          // after a COM or Bluetooth port opens, before the purge
  uint32_t wakeRetryMs = 500;          // between wake-up letters of the classic link
  uint32_t rewakeMs = 500;             // before waking the monitor again between tries
  uint32_t closePauseMs = 500;         // after the close requests of the classic link
  uint32_t tableReconnectMs = 500;     // before a reconnection of the table-driven link
  uint32_t classicBytePauseUs = 2000;  // after every byte of a classic request or frame
  uint32_t tableBytePauseUs = 200;     // between the bytes of a table command
  uint32_t programmedRestartMs = 1000; // a table-driven monitor restarting after its programming write
  uint32_t vendalRestartMs = 1000;     // each pause of a newest-generation monitor programmed for online work
  uint32_t btRetryMs = 100;            // between the connect tries of a Bluetooth port
  uint32_t btDisconnectMs = 1000;      // after a Bluetooth link is dropped
};

LinkPauses& ActiveLinkPauses();

}  // namespace sfygox
