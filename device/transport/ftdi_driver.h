// The FTDI USB-serial adapters driven directly, without a serial port of the system: a small layer with the
// operations the library needs of a D2XX-style driver (the adapter list with type, serial number and
// description, open by list index, line settings, time-outs, latency, queue counts, block reads and
// writes, modem lines). Every operation answers a status, 0 for success. The library's own driver runs
// over libftdi1, bound at run time (ftdi_binding.h); tests put a driver of their own in its place.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sfygox {

using FtStatus = uint32_t;
inline constexpr FtStatus kFtOk = 0;
inline constexpr FtStatus kFtInvalidHandle = 1;
inline constexpr FtStatus kFtDeviceNotFound = 2;
inline constexpr FtStatus kFtDeviceNotOpened = 3;
inline constexpr FtStatus kFtIoError = 4;
inline constexpr FtStatus kFtInvalidParameter = 6;

using FtHandle = uint32_t;  // 0 never names an open adapter

// Adapter types, numbered as the D2XX device list numbers them.
enum FtDeviceType : uint32_t {
  kFtTypeBM = 0,
  kFtTypeAM = 1,
  kFtType100AX = 2,
  kFtTypeUnknown = 3,
  kFtType2232C = 4,
  kFtType232R = 5,
  kFtType2232H = 6,
  kFtType4232H = 7,
  kFtType232H = 8,
  kFtTypeXSeries = 9,
};

// One entry of the adapter list (the 100-byte list node of the D2XX library).
struct FtDeviceInfo {
  static constexpr std::size_t kSerialSize = 16;
  static constexpr std::size_t kDescriptionSize = 64;
  uint32_t flags = 0;
  uint32_t type = kFtTypeUnknown;
  uint32_t id = 0;     // vendor << 16 | product
  uint32_t locId = 0;
  std::array<char, kSerialSize> serial{};            // zero-terminated when shorter
  std::array<char, kDescriptionSize> description{};  // zero-terminated when shorter
  uint32_t handle = 0;
};

inline constexpr uint16_t kFtWordLength7 = 7;
inline constexpr uint16_t kFtWordLength8 = 8;
inline constexpr uint8_t kFtStopBits1 = 0;
inline constexpr uint8_t kFtStopBits2 = 2;
// Parity 0 none, 1 odd, 2 even, 3 mark, 4 space.

class FtdiDriver {
 public:
  virtual ~FtdiDriver() = default;

  // Looks at the attached adapters afresh and answers how many there are.
  virtual FtStatus CreateDeviceInfoList(uint32_t& count) = 0;
  // The adapters of the last look, in the order of their indexes for Open.
  virtual FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& list) = 0;
  // Opens the adapter at a list index; fails for one that is absent or already open.
  virtual FtStatus Open(int index, FtHandle& handle) = 0;
  virtual FtStatus Close(FtHandle handle) = 0;
  // No flow control (the XON and XOFF characters are kept for a later switch to software flow control).
  virtual FtStatus SetFlowControlNone(FtHandle handle, uint8_t xon, uint8_t xoff) = 0;
  virtual FtStatus SetBaudRate(FtHandle handle, uint32_t bitsPerSecond) = 0;
  virtual FtStatus SetDataCharacteristics(FtHandle handle, uint16_t wordLength, uint8_t stopBits, uint8_t parity) = 0;
  // Read and Write return at the latest after these.
  virtual FtStatus SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) = 0;
  // Received bytes reach the host within this time.
  virtual FtStatus SetLatencyTimer(FtHandle handle, uint8_t ms) = 0;
  // Bytes waiting in the receive queue.
  virtual FtStatus GetQueueStatus(FtHandle handle, uint32_t& rxBytes) = 0;
  // The receive and transmit queue counts (bytes not yet sent) and the event state.
  virtual FtStatus GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) = 0;
  // Up to count bytes; fewer when the read time-out passes.
  virtual FtStatus Read(FtHandle handle, uint8_t* buffer, uint32_t count, uint32_t& got) = 0;
  virtual FtStatus Write(FtHandle handle, const uint8_t* buffer, uint32_t count, uint32_t& written) = 0;
  virtual FtStatus SetDtr(FtHandle handle, bool on) = 0;
  virtual FtStatus SetRts(FtHandle handle, bool on) = 0;
};

}  // namespace sfygox
