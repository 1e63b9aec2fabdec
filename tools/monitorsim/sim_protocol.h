// What a monitor of the older generations knows of its two serial protocols, as the monitor sees them: the
// classic link (wake-up letter, 4-byte requests echoed back, 0xCC frames with CRC-32 and 2048-byte reply
// blocks) and the table-driven link (two code bytes per command, a payload with CRC-16, a status byte and a
// reply with CRC-16). Written from the monitors' own description, apart from the library's tables, so that a
// wrong entry on either side shows up as a failed exchange.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace monitorsim {

// ---- The line ----

// What every exchange runs at: no parity, 8 data bits, one stop bit; the classic link at 57600 or 38400
// baud, the table-driven link at 115200.
inline constexpr int kClassicBauds[] = {57600, 38400};
inline constexpr int kTabledBaud = 115200;
inline constexpr int kDataBits = 8;
inline constexpr int kStopBits = 1;

// The pause the sender leaves after each byte. A monitor reads its UART byte by byte between other work;
// bytes that come faster than this are lost.
inline constexpr uint32_t kClassicBytePauseUs = 2000;
inline constexpr uint32_t kTabledBytePauseUs = 200;

// ---- Classic link ----
namespace wire {
inline constexpr uint8_t kWakeUp = 'A';
inline constexpr uint8_t kClose = 0x00;
inline constexpr uint8_t kSync = 0x55;
inline constexpr uint8_t kSignature = 0x22;
inline constexpr uint8_t kClearMemory = 0x44;
inline constexpr uint8_t kProgramming = 0x11;
inline constexpr uint8_t kPage = 0x33;      // a memory page, within 2000 ms
inline constexpr uint8_t kPageSlow = 0xDD;  // a memory page, within 10000 ms
inline constexpr uint8_t kFrame = 0xCC;

// Frame commands.
inline constexpr uint8_t kClockTest = 0x07;
inline constexpr uint8_t kState = 0x08;
inline constexpr uint8_t kText1 = 0x09;
inline constexpr uint8_t kText2 = 0x0B;
inline constexpr uint8_t kAccess = 0x0D;
inline constexpr uint8_t kWriteEnd = 0x0E;

// Bytes 3 and 4 of an echo that does not repeat the request: the monitor's answer codes.
inline constexpr uint8_t kAnswerDone = 0x00;      // done (the memory is cleared, a block is taken)
inline constexpr uint8_t kAnswerBusy = 0x66;      // busy, or taken with the child-mode marker agreed
inline constexpr uint8_t kAnswerUnknown = 0xAA;   // a request the monitor does not know
inline constexpr uint8_t kAnswerRefused = 0xFF;   // refused

inline constexpr std::size_t kSignatureBytes = 226;
inline constexpr std::size_t kBlockBytes = 2048;
inline constexpr std::size_t kSyncBytes = 4 + 4 * 64;            // lead-in once, body 64 times
inline constexpr std::size_t kProgrammingStream = 4 + 256 + 4;  // lead-in, block, CRC-32

// Frames that carry a payload, and frames answered with a 2048-byte block.
constexpr std::size_t FramePayload(uint8_t command) { return command == kAccess ? 8 : 0; }
constexpr bool FrameHasBlock(uint8_t command) { return command == kState || command == kText1 || command == kText2; }
constexpr bool FrameKnown(uint8_t command) {
  return command == kClockTest || FrameHasBlock(command) || command == kAccess || command == kWriteEnd;
}
}  // namespace wire

// ---- Table-driven link ----
namespace table {
struct Command {
  uint8_t first;   // the code byte sent first
  uint8_t second;  // the code byte sent second
  uint16_t payload;
  uint16_t reply;
};

// The monitor's commands by table index.
inline constexpr std::array<Command, 21> kCommands{{
    {0x0D, 0x00, 0, 0},      // connect
    {0x01, 0x01, 512, 0},    // write the programming block (and 256 bytes 0xFF)
    {0x02, 0x02, 0, 226},    // information block
    {0x03, 0x03, 2, 512},    // a quarter of a memory page
    {0x04, 0x04, 4, 0},      // clear the memory: words 0 and 272
    {0x05, 0x05, 2, 0},      // start a measurement: code 1, 2 or 64
    {0x06, 0x06, 2, 0},      // clock test: word 8
    {0x07, 0x07, 0, 512},    // text block 1; refused while a measurement runs
    {0x08, 0x08, 0, 80},     // text block 2
    {0x09, 0x09, 0, 4},
    {0x0A, 0x0A, 514, 0},    // write a quarter of a memory page
    {0x0B, 0x0B, 2, 0},
    {0x0C, 0x0C, 512, 0},
    {0x00, 0x0D, 0, 0},      // end of the link
    {0x0E, 0x0E, 0, 0},      // stop the monitoring
    {0x0F, 0x0F, 0, 0},      // stop the measurement
    {0x10, 0x10, 2, 0},
    {0x12, 0x12, 2, 0},
    {0x13, 0x13, 2, 0},
    {0x14, 0x14, 0, 16},     // pressure calibration: eight words
    {0x15, 0x15, 2, 2},
}};

inline constexpr int kConnect = 0;
inline constexpr int kWriteBlock = 1;
inline constexpr int kInfoBlock = 2;
inline constexpr int kReadQuarter = 3;
inline constexpr int kClearMemory = 4;
inline constexpr int kStartMeasurement = 5;
inline constexpr int kClockTest = 6;
inline constexpr int kText1 = 7;
inline constexpr int kText2 = 8;
inline constexpr int kEndLink = 13;
inline constexpr int kStopMonitoring = 14;
inline constexpr int kStopMeasurement = 15;
inline constexpr int kCalibration = 19;

inline constexpr uint8_t kStatusDone = 1;
inline constexpr uint8_t kStatusRefused = 2;
inline constexpr uint8_t kStatusBadCrc = 3;

inline constexpr std::size_t kQuarterBytes = 512;
inline constexpr uint16_t kClearWords[2] = {0, 272};
inline constexpr uint16_t kClockTestWord = 8;
inline constexpr uint16_t kMeasurementCodes[3] = {1, 2, 64};

// The index of the command with these code bytes, -1 when none.
constexpr int Find(uint8_t first, uint8_t second) {
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    if (kCommands[i].first == first && kCommands[i].second == second) return static_cast<int>(i);
  return -1;
}
}  // namespace table

}  // namespace monitorsim
