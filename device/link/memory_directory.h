// Where the older monitors keep their readings: the directory that says where each reading's raw record
// lies in monitor memory, and the summary entries that become the exam's reading rows.
//  - Model 0: 256 words at address 0 (word n: where reading n ends and n + 1 begins, in memory units) and
//    8-byte entries in memory page 1.
//  - Models 2 to 5: up to 1023 entries of 32 bytes in one of sixteen banks chosen by the start day, stored
//    inverted on odd days; each entry carries the end of its raw record.
// Everything here works on bytes already read from the monitor; nothing touches the link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <sfygox/sfygox_enums.h>

namespace sfygox {

class TExamData;

// Memory geometry: the information record's byte 1 (low five bits) is k; a memory unit is 2^k bytes, the
// memory 1024 x 2^(k - 5) pages of 2048 bytes, and the classic link addresses page p as p x 2^(11 - k).
// Only 5 <= k <= 11 describes a memory the link can address.
inline constexpr uint8_t kMinGeometry = 5;
inline constexpr uint8_t kMaxGeometry = 11;
inline constexpr std::size_t kMemPageSize = 2048;
inline constexpr int kWaveSlots = 1024;

bool GeometryValid(uint8_t k);
uint32_t MemoryPageCount(uint8_t k);  // valid k only

// Where reading n's raw record lies (slot n and 1023), and whether it has one.
struct TWaveTable {
  std::array<int32_t, kWaveSlots> start{};
  std::array<int32_t, kWaveSlots> length{};
  std::array<uint8_t, kWaveSlots> present{};

  void Clear();
  bool Has(int n) const { return present[static_cast<std::size_t>(n & (kWaveSlots - 1))] != 0; }
  int32_t Start(int n) const { return start[static_cast<std::size_t>(n & (kWaveSlots - 1))]; }
  int32_t Length(int n) const { return length[static_cast<std::size_t>(n & (kWaveSlots - 1))]; }
  // Records a raw record, or none when it breaks the bounds of the memory (start below firstAddress,
  // shorter than one unit, or reaching past the last addressable unit).
  void Put(int n, int64_t startAddr, int64_t len, uint8_t k, int64_t firstAddress);
};

struct TDirectoryRead {
  int16_t count = 0;
  bool damaged = false;
};

// ---- Model 0 ----
inline constexpr std::size_t kWordDirectorySize = 512;
inline constexpr int64_t kModel0RawStart = 4096;
inline constexpr std::size_t kModel0EntrySize = 8;

TDirectoryRead ReadWordDirectory(std::span<const uint8_t, kWordDirectorySize> words, uint8_t k, bool programmed,
                                 TWaveTable& waves);

// ---- Models 2 to 5 ----
inline constexpr std::size_t kEntrySize = 32;
inline constexpr int kMaxEntries = 1023;
inline constexpr uint32_t kBankSize = 8192;
inline constexpr uint32_t kDirectoryBase = 4608;
inline constexpr uint32_t kBankedSpan = 131072;  // models 3 to 5 wrap their directory inside this
inline constexpr int64_t kEntryRawStart = 135680;

// The bank-day check against the two start-day copies of the programming block; answers the bank day and
// sets damaged when they disagree or the day is not 1..31.
uint8_t CheckBankDay(uint8_t bankDay, uint8_t copy1, uint8_t copy2, bool& damaged);

// Address of directory byte i, and whether the bank stores its bytes inverted.
uint32_t DirectoryAddress(uint8_t modelByte, uint8_t bankDay, uint32_t i);
inline bool DirectoryInverted(uint8_t bankDay) { return (bankDay & 1) != 0; }

// An entry (inverted back when its bank stores it inverted) that holds no reading: all 0xFF as stored.
bool EntryIsEmpty(std::span<const uint8_t> entry, bool inverted);

// The directory entries of capacity c, already inverted back when the bank stores them inverted: the
// reading count and the wave table. An entry stored as all 0xFF is empty and a position stored as 0xFFFF
// is none (0x00 and 0x0000 once inverted back). Entries after the first empty one may be left out.
int16_t ScanEntryDirectory(std::span<const uint8_t> entries, int capacity, uint8_t k, TWaveTable& waves,
                           bool inverted);

// ---- Readings ----
struct TReadingDecode {
  int sysOffset = 48;
  int meanOffset = 48;
  int thirdOffset = 48;
  bool maskUnusedBits = false;
  int hourLimit = 99;           // with the mask: 99, or 159 for models 3 to 5
  bool extendedValues = false;  // models 3 to 5: battery, motion sensor, auscultatory values
  bool causeFromByte12 = false; // models 3 to 5
  bool auscultation = false;    // the exam is programmed for it and the monitor records it
};

// Model 0: entries of memory page 1 into rows 1..count.
void DecodeWordReadings(std::span<const uint8_t, kMemPageSize> page, int count, const TReadingDecode& rules,
                        TExamData& exam);
// Models 2 to 5: directory entries into rows 1..count and their extended rows. highBits holds, per entry,
// the byte with bits 8 and 9 of its four values (0 for models without them).
void DecodeEntryReadings(std::span<const uint8_t> entries, std::span<const uint8_t> highBits, int count,
                         const TReadingDecode& rules, TExamData& exam);

// The cause of a reading from bits 7 and 6 of entry byte 0 and, for models 3 to 5, entry byte 12.
TMeasCause CauseOfEntry(uint8_t byte0, uint8_t byte12, bool fromByte12);

}  // namespace sfygox
