// The programming block of the older monitors: 256 bytes in monitor memory that hold the patient, the
// start of the monitoring, the periods, intervals and mode bits. One writer (EncodeProgrammingBlock) and
// one reader (DecodeProgrammingBlock) between it and the library's 147-byte programming record; what
// differs between the models is a row of kProgBlockLayouts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kvf/prog_rec.h"
#include "link/schedule_bounds.h"

namespace sfygox {

inline constexpr std::size_t kProgBlockSize = 256;
using TProgBlock = std::array<uint8_t, kProgBlockSize>;

// Offsets in the block.
namespace progblock {
inline constexpr std::size_t kPatId = 0;        // 8 characters, padded with 0x00
inline constexpr std::size_t kPatName = 8;      // 16 characters
inline constexpr std::size_t kAge = 24;
inline constexpr std::size_t kDate = 28;        // day, month, year (uint16)
inline constexpr std::size_t kStartTime = 32;   // minute units, minute tens, hour units, hour tens
inline constexpr std::size_t kDayStartHours = 36;  // four digit pairs: day start, day end, special start, end
inline constexpr std::size_t kDayInterval = 44;    // three digit pairs: day, night, special interval
inline constexpr std::size_t kNightInterval = 46;
inline constexpr std::size_t kSpecInterval = 48;
inline constexpr std::size_t kModeBits = 50;
inline constexpr std::size_t kThreshold = 51;
inline constexpr std::size_t kChildByte = 52;   // 142 child mode, 242 not
inline constexpr std::size_t kChildMarker = 53; // 0x5A child mode, 0xA5 not
inline constexpr std::size_t kModeCode = 54;    // four bytes
inline constexpr std::size_t kBankDay1 = 58;
inline constexpr std::size_t kBankDay2 = 59;
inline constexpr std::size_t kDayStartMinutes = 60;  // four digit pairs (models 3 to 5)
inline constexpr std::size_t kRowsAt = 60;           // 16 schedule rows of 6 bytes (models 4 and 5)

inline constexpr uint8_t kChildMarkerOn = 0x5A;
inline constexpr uint8_t kChildMarkerOff = 0xA5;
inline constexpr std::array<uint8_t, 4> kFirstModeCode{0x5A, 0xA5, 0x5A, 0xA5};
inline constexpr std::array<uint8_t, 4> kSecondModeCode{0xA5, 0xA5, 0xA5, 0xA5};
}  // namespace progblock

// Mode-word bits that the block carries.
namespace modebits {
inline constexpr uint16_t kChildMode = 0x0008;
inline constexpr uint16_t kChildMarkerAgrees = 0x0010;
inline constexpr uint16_t kClass1 = 0x0200;
inline constexpr uint16_t kClass2 = 0x0400;
inline constexpr uint16_t kClass3 = 0x0800;
inline constexpr uint16_t kEventOrto = 0x1000;
inline constexpr uint16_t kAuscult = 0x2000;
inline constexpr uint16_t kAutoVerif = 0x4000;
}  // namespace modebits

// What a model does with its block.
struct TProgBlockLayout {
  uint8_t modelByte;
  bool bankDay;              // the start-day copies at 58 and 59 select the directory bank (read back)
  bool writesPeriodMinutes;  // minutes of the period limits at 60..67; hours truncated, else rounded
  bool readsPeriodMinutes;
  bool scheduleRows;         // the 16 schedule rows at 60 + 6r; the period digits are not read back
  bool readsThreshold;
  bool allBlockCounts;       // programmed when some byte of the whole block is not 0xFF (else 0..67)
  bool firstModel;           // model 0: event and auscultation bits never read, auto-verification always;
                             // only the two known mode codes set a class bit
};

inline constexpr std::array<TProgBlockLayout, 5> kProgBlockLayouts{{
    {0, false, false, false, false, false, false, true},
    {2, true, false, false, false, true, false, false},
    {3, true, true, true, false, true, false, false},
    {4, true, true, false, true, true, true, false},
    {5, true, true, false, true, true, true, false},
}};

// The layout of a model byte; null for a model without a programming block.
const TProgBlockLayout* ProgBlockLayoutOf(uint8_t modelByte);

// What the monitor contributes to both conversions.
struct TBlockContext {
  TScheduleBounds bounds;       // capabilities and interval bounds of the monitor
  uint8_t identByte = 255;      // byte 11 of the information block
  uint8_t infoOptionByte = 0;   // byte 17 of the information record
  uint8_t modeClass = 0;        // GetMonModeClass of the information record
  bool maskUnusedBits = false;  // repair out-of-range values while reading
  bool forceClinMode = false;
};

// The block for the record. Sets the record's child-mode bit for a child on a child-mode monitor.
TProgBlock EncodeProgrammingBlock(TProgRec& rec, const TProgBlockLayout& layout, const TBlockContext& ctx);

struct TBlockRead {
  bool programmed = false;
  bool damaged = false;   // the start-day copies disagree with the bank day
  uint8_t bankDay = 255;
};

// Reads the block into the record (an unprogrammed block changes nothing). bankDay: the object's bank day
// so far (255 before the first read).
TBlockRead DecodeProgrammingBlock(const TProgBlock& block, const TProgBlockLayout& layout, const TBlockContext& ctx,
                                  uint8_t bankDay, TProgRec& rec);

// The programmed test of a block: some byte of 0..67 (or of the whole block) is not 0xFF.
bool BlockProgrammed(const TProgBlock& block, bool wholeBlock);

}  // namespace sfygox
