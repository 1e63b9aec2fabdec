// The 226-byte information block that an older monitor sends (its signature) and how it becomes the
// library's 227-byte monitor information record: one copy table, as data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "process/mon_info.h"

namespace sfygox {

inline constexpr std::size_t kInfoBlockSize = 226;
using TInfoBlock = std::array<uint8_t, kInfoBlockSize>;

// Offsets in the block.
namespace infoblock {
inline constexpr std::size_t kGeometry = 0;   // low five bits: memory geometry (record byte 1)
inline constexpr std::size_t kSerial = 2;     // four bytes (record bytes 3..6)
inline constexpr std::size_t kIdent = 11;     // identification byte
inline constexpr std::size_t kWaves = 12;     // record byte 13: non-zero when the monitor stores raw records
inline constexpr std::size_t kModeByte = 13;  // record byte 14: 0, 254 or 255 by generation
inline constexpr std::size_t kCapacity = 14;  // uint16, record bytes 15..16: directory capacity
inline constexpr std::size_t kLock = 18;      // lock byte of the table-driven models
inline constexpr std::size_t kModel = 86;     // model byte
}  // namespace infoblock

// Record offsets the link reads.
namespace inforec {
inline constexpr std::size_t kSource = 0;     // 2: an older-generation monitor
inline constexpr std::size_t kGeometry = 1;
inline constexpr std::size_t kSerial = 3;
inline constexpr std::size_t kLock = 12;
inline constexpr std::size_t kWaves = 13;
inline constexpr std::size_t kModeByte = 14;
inline constexpr std::size_t kCapacity = 15;
inline constexpr std::size_t kOption = 17;
inline constexpr std::size_t kModel = 87;
inline constexpr std::size_t kOptionA = 163;
}  // namespace inforec

inline constexpr uint8_t kOlderGenerationSource = 2;

// Copies the block into the record (the record's other bytes are kept), record byte 0 := 2; with
// vesk1as2 byte 13 (the model variant, which also says that raw records are stored) becomes 1.
void CopyInfoBlock(std::span<const uint8_t, kInfoBlockSize> block, TMonInfo& record, bool vesk1as2);

// The block a record holds, in the older monitors' layout (the inverse of CopyInfoBlock): how a monitor that
// gives its information in another form (the newest generation, which fills the record itself) answers for
// its signature. Block bytes that the record does not keep are 0.
TInfoBlock InfoBlockOfRecord(const TMonInfo& record);

// Geometry k of a record (the low five bits of byte 1).
inline uint8_t RecordGeometry(const TMonInfo& record) { return record[inforec::kGeometry] & 0x1F; }

}  // namespace sfygox
