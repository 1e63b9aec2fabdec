// Wire constants of the two link protocols of the older monitor generations: the classic framed link
// (requests with echo classes, 0xCC frames with CRC-32) and the table-driven link (21 table commands with
// CRC-16).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sfygox {

// Result byte of the link functions.
namespace link_result {
inline constexpr uint8_t kDone = 1;
inline constexpr uint8_t kRefusedAA = 3;   // classic echo class 3
inline constexpr uint8_t kRefused = 4;
inline constexpr uint8_t kNoValidAnswer = 6;
inline constexpr uint8_t kNoLink = 7;
inline constexpr uint8_t kUserBreak = 8;
}  // namespace link_result

// Baud index (the order of TBaudRate) to bits per second.
inline constexpr std::array<uint32_t, 12> kBaudRates{110,  150,  300,   600,   1200,  2400,
                                                     4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr uint8_t kBaudIndex38400 = 9;
inline constexpr uint8_t kBaudIndex57600 = 10;
inline constexpr uint8_t kBaudIndex115200 = 11;

// ---- Classic link ----
namespace classic {
inline constexpr uint8_t kWakeUp = 0x41;  // 'A'
inline constexpr uint8_t kCmdClose = 0x00;
inline constexpr uint8_t kCmdSync = 0x55;
inline constexpr uint8_t kCmdSignature = 0x22;
inline constexpr uint8_t kCmdLong = 0x44;
inline constexpr uint8_t kCmdFrame = 0xCC;
inline constexpr uint8_t kFrameClockTest = 0x07;
inline constexpr uint8_t kFrameState = 0x08;
inline constexpr uint8_t kFrameText1 = 0x09;
inline constexpr uint8_t kFrameText2 = 0x0B;
inline constexpr uint8_t kFrameAccess = 0x0D;
inline constexpr uint8_t kFrameWriteEnd = 0x0E;

inline constexpr uint32_t kBytePauseUs = 2000;
inline constexpr uint32_t kMinRequestTimeoutMs = 200;
inline constexpr uint32_t kByteTimeoutMs = 200;
inline constexpr int kMaxTries = 11;

inline constexpr std::size_t kSignatureSize = 226;
inline constexpr std::size_t kReplyBlockSize = 2048;
inline constexpr std::size_t kCrc32Size = 4;

// Echo classes of a 4-byte request (bytes 3 and 4 of the echo replaced by the monitor).
inline constexpr uint8_t kEchoExact = 0;
inline constexpr uint8_t kEcho0000 = 1;
inline constexpr uint8_t kEcho6666 = 2;
inline constexpr uint8_t kEchoAAAA = 3;
inline constexpr uint8_t kEchoFFFF = 4;
inline constexpr uint8_t kEcho1111 = 5;
inline constexpr uint8_t kEchoAllFF = 6;
inline constexpr uint8_t kEchoOther = 7;
inline constexpr uint8_t kEchoUserBreak = 8;

// Echo bytes 3 and 4 that a monitor sends for each class.
constexpr uint8_t EchoClassByte(uint8_t echoClass) {
  switch (echoClass) {
    case kEcho0000: return 0x00;
    case kEcho6666: return 0x66;
    case kEchoAAAA: return 0xAA;
    case kEchoFFFF: return 0xFF;
    case kEcho1111: return 0x11;
    default: return 0xFF;
  }
}

// Commands whose frame is followed by a 2048-byte reply block.
constexpr bool FrameHasReplyBlock(uint8_t command) {
  return command == kFrameState || command == kFrameText1 || command == kFrameText2;
}
}  // namespace classic

// ---- Table-driven link ----
namespace tabled {
struct CommandEntry {
  uint8_t codeLow;   // sent first
  uint8_t codeHigh;  // sent second
  int16_t payload;
  int16_t reply;
  int32_t timeoutMs;
  int16_t attempts;
};

inline constexpr std::array<CommandEntry, 21> kCommands{{
    {0x0D, 0x00, 0, 0, 5, 1},          // 0 connect
    {0x01, 0x01, 512, 0, 1000, 5},     // 1 write the programming block
    {0x02, 0x02, 0, 226, 1000, 5},     // 2 information block
    {0x03, 0x03, 2, 512, 200, 10},     // 3 read a quarter of a memory page
    {0x04, 0x04, 4, 0, 200000, 5},     // 4 clear the memory
    {0x05, 0x05, 2, 0, 1000, 5},       // 5 start a measurement
    {0x06, 0x06, 2, 0, 1000, 5},       // 6 clock test
    {0x07, 0x07, 0, 512, 1000, 5},     // 7 text block 1
    {0x08, 0x08, 0, 80, 1000, 5},      // 8 text block 2
    {0x09, 0x09, 0, 4, 200, 3},        // 9
    {0x0A, 0x0A, 514, 0, 1000, 5},     // 10 write a quarter of a memory page
    {0x0B, 0x0B, 2, 0, 1000, 5},       // 11
    {0x0C, 0x0C, 512, 0, 5000, 5},     // 12
    {0x00, 0x0D, 0, 0, 200, 1},        // 13
    {0x0E, 0x0E, 0, 0, 1000, 5},       // 14 stop the monitoring
    {0x0F, 0x0F, 0, 0, 1000, 5},       // 15 stop the measurement
    {0x10, 0x10, 2, 0, 1000, 5},       // 16
    {0x12, 0x12, 2, 0, 500, 5},        // 17
    {0x13, 0x13, 2, 0, 500, 5},        // 18
    {0x14, 0x14, 0, 16, 300000, 1},    // 19 pressure calibration
    {0x15, 0x15, 2, 2, 1000, 1},       // 20
}};

inline constexpr int kConnectEntry = 0;
inline constexpr int kSignatureEntry = 2;
inline constexpr int kMemoryReadEntry = 3;
inline constexpr int kText1Entry = 7;
inline constexpr int kText2Entry = 8;
inline constexpr int kCalibrationEntry = 19;

inline constexpr int kConnectSends = 520;
inline constexpr uint32_t kBytePauseUs = 200;
inline constexpr uint32_t kCrcByteTimeoutMs = 100;
inline constexpr uint32_t kBluetoothFirstAttemptExtraMs = 5000;

inline constexpr uint8_t kStatusDone = 1;
inline constexpr uint8_t kStatusRefused = 2;

// A 512-byte page of erased memory (all 0xFF) has this CRC-16; an erased page also reads back its CRC
// bytes as 0xFF 0xFF.
inline constexpr uint16_t kErasedPageCrc = 0x7FA1;
inline constexpr std::size_t kMemoryQuarterSize = 512;

// Index of the entry with these code bytes, -1 when none.
constexpr int FindEntry(uint8_t low, uint8_t high) {
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    if (kCommands[i].codeLow == low && kCommands[i].codeHigh == high) return static_cast<int>(i);
  return -1;
}

// Room a data buffer needs for an entry: the payload with its two CRC bytes, or the reply.
constexpr std::size_t BufferNeed(int index) {
  const auto& e = kCommands[static_cast<std::size_t>(index)];
  const std::size_t out = e.payload > 0 ? static_cast<std::size_t>(e.payload) + 2 : 0;
  const std::size_t in = static_cast<std::size_t>(e.reply);
  return out > in ? out : in;
}
}  // namespace tabled

}  // namespace sfygox
