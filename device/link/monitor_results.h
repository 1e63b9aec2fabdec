// The outcomes a monitor object keeps as its last result: values of the status byte, which the workers
// copy into it.
#pragma once

#include <cstdint>

namespace sfygox::monresult {

inline constexpr uint8_t kOk = 0;
inline constexpr uint8_t kNoMonitor = 7;       // no monitor, or another one
inline constexpr uint8_t kComm = 10;           // communication error
inline constexpr uint8_t kUnsupported = 11;    // a monitor this library cannot read
inline constexpr uint8_t kNotProgrammed = 13;
inline constexpr uint8_t kHoldsData = 14;
inline constexpr uint8_t kDamaged = 16;
inline constexpr uint8_t kBlocked = 17;        // blocked by its emergency protection
inline constexpr uint8_t kRefused = 18;        // refused, or a hardware failure
inline constexpr uint8_t kFile = 19;           // a file could not be written
inline constexpr uint8_t kBreak = 21;          // user break
inline constexpr uint8_t kNoMemory = 26;
// Of the newest generation, read through its SDK.
inline constexpr uint8_t kFileRead = 32;       // a card's data cannot be read
inline constexpr uint8_t kNotOnline = 48;      // the interface cannot take online work
inline constexpr uint8_t kBadInterface = 54;   // an interface code of no kind
inline constexpr uint8_t kSdkMissing = 55;
inline constexpr uint8_t kNoPressure = 56;     // a monitor without the pressure signal
inline constexpr uint8_t kDataStructure = 57;  // the data's structure is broken

}  // namespace sfygox::monresult
