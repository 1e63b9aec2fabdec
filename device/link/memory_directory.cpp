/*
 * Turns directory bytes already read from a monitor into a wave table and exam rows.
 * ReadWordDirectory and ScanEntryDirectory clear the table, then derive each raw record from two
 * neighbouring positions, since a record begins where the one before it ended. Their reading count
 * is what DecodeWordReadings and DecodeEntryReadings expect; both clamp it to the bytes at hand
 * and share DecodeCommon for the fields common to both layouts. Bytes of an inverted bank must be
 * inverted back before they are scanned or decoded.
 */
#include "link/memory_directory.h"

#include <algorithm>
#include <string>

#include "analysis/error_table.h"
#include "analysis/reading_inclusion.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"

namespace sfygox {
namespace {

// 0x59 gives 59. Nibbles above 9 are not refused, so 0xFF gives 165; DecodeCommon can cap such
// values.
int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// Cause of models 3 to 5 for an entry whose bits 7, 6 are 0, 1: entry byte 12.
struct TCauseCode {
  uint8_t code;
  TMeasCause cause;
};
// The whole byte must match. The after-reset causes are the codes with bit 0x20 set, such as 34 =
// 32 + 2.
inline constexpr std::array<TCauseCode, 12> kEventCauses{{
    {1, mcEventExternal},
    {16, mcEventExternal},
    {2, mcEventOrto},
    {4, mcEventBtnVerif},
    {8, mcEventButton},
    {33, mcEventExternalAfterRst},
    {48, mcEventExternalAfterRst},
    {34, mcEventOrtoAfterRst},
    {36, mcEventBtnVerifAfterRst},
    {40, mcEventButtonAfterRst},
    {64, mcEventExternalResetAdaptive},
    {96, mcEventExternalResetAdaptiveAfterRst},
}};
constexpr uint8_t kAfterResetBit = 0x20;

// The fields that entries of both layouts share: number, time, the four values and the error.
void DecodeCommon(std::span<const uint8_t> e, int number, int highBits, const TReadingDecode& rules, TReadingRow& row) {
  row = TReadingRow{};
  row.number = static_cast<int16_t>(number);
  row.kind = kRowReading;
  // Seconds are plain binary in the low six bits, as bits 7 and 6 hold the cause; minutes and
  // hours are BCD.
  int seconds = e[0] & 0x3F, minutes = Bcd(e[1]), hours = Bcd(e[2]);
  if (rules.maskUnusedBits) {
    seconds = std::min(seconds, 59);
    minutes = std::min(minutes, 59);
    hours = std::min(hours, rules.hourLimit);
  }
  row.seconds = static_cast<uint8_t>(seconds);
  row.time = static_cast<int16_t>(hours * 60 + minutes);
  // highBits gives two bits to each value, lowest pair first: sys, mbp, dia, hr. With highBits
  // 0x01, byte 10 and offset 48, sys is 48 + 256 + 10 = 314.
  row.sys = static_cast<int16_t>(rules.sysOffset + (highBits & 3) * 256 + e[3]);
  row.mbp = static_cast<int16_t>(rules.meanOffset + ((highBits >> 2) & 3) * 256 + e[4]);
  row.dia = static_cast<int16_t>(((highBits >> 4) & 3) * 256 + e[5]);
  row.hr = static_cast<int16_t>(((highBits >> 6) & 3) * 256 + e[6]);
  row.error = MeasErrorIdx(e[7]);
  if (row.error == eiUNKNOWN) row.comment.Assign(("E" + std::to_string(e[7])).substr(0, 25));
}

// X and Y in the low and high nibble of one byte, Z and Z1 in those of the next.
void Angles(uint8_t xy, uint8_t z, uint8_t (&out)[4]) {
  out[0] = xy & 0x0F;
  out[1] = xy >> 4;
  out[2] = z & 0x0F;
  out[3] = z >> 4;
}

}  // namespace

bool GeometryValid(uint8_t k) { return k >= kMinGeometry && k <= kMaxGeometry; }

// k = 5 gives 1024 pages and k = 11 gives 65536. A smaller k would make the shift count negative,
// so check GeometryValid first.
uint32_t MemoryPageCount(uint8_t k) { return 1024u << (k - kMinGeometry); }

void TWaveTable::Clear() {
  start.fill(0);
  length.fill(0);
  present.fill(0);
}

void TWaveTable::Put(int n, int64_t startAddr, int64_t len, uint8_t k, int64_t firstAddress) {
  const auto slot = static_cast<std::size_t>(n & (kWaveSlots - 1));
  const int64_t unit = int64_t{1} << k;
  // For k = 5 the unit is 32 bytes and a record may end at 2097151 at most. The sums are 64-bit,
  // and what passes fits the 32-bit slots. A record that fails zeroes its slot, so no older one
  // stays behind.
  const bool fits = startAddr >= firstAddress && len >= unit && startAddr + len <= 65536 * unit - 1;
  start[slot] = fits ? static_cast<int32_t>(startAddr) : 0;
  length[slot] = fits ? static_cast<int32_t>(len) : 0;
  present[slot] = fits ? 1 : 0;
}

TDirectoryRead ReadWordDirectory(std::span<const uint8_t, kWordDirectorySize> words, uint8_t k, bool programmed,
                                 TWaveTable& waves) {
  waves.Clear();
  TDirectoryRead out;
  auto w = [&](int i) { return GetU16(words, 2 * static_cast<std::size_t>(i)); };
  constexpr uint16_t kNone = 0xFFFF;
  int count = 0;
  for (int n = 1; n <= 255; ++n) {
    // The words are borders, so n readings need n + 1 of them. With 128, 130, 133, none, the loop
    // reaches n = 4 with count 3 and drops it to 2. A first word of none means an empty memory.
    if (w(n - 1) == kNone) {
      if (count != 1) {
        if (count != 0) --count;
        break;
      }
      // One border followed by two empty words is a start without an end, taken as damage. If only
      // the second word is empty, the scan goes on.
      if (w(n) == kNone) {
        count = 0;
        out.damaged = true;
        break;
      }
    }
    count = n;
    // Equal borders mean a reading without a raw record. Falling borders give a negative length,
    // which Put turns into an empty slot.
    if (w(n) != w(n - 1) && w(n) != kNone && w(n - 1) != kNone) {
      const int64_t unit = int64_t{1} << k;
      waves.Put(n, w(n - 1) * unit, (int64_t{w(n)} - w(n - 1)) * unit, k, kModel0RawStart);
    }
  }
  out.count = static_cast<int16_t>(count);
  if (count > 0 && !programmed) out.damaged = true;
  return out;
}

// Works as a vote of two against one: 5 with copies 6, 6 becomes 6; 5 with 6, 5 stays 5; 5 with 6,
// 7 stays 5 and is damaged. The flag is set here but not cleared, so the caller must initialise
// it.
uint8_t CheckBankDay(uint8_t bankDay, uint8_t copy1, uint8_t copy2, bool& damaged) {
  if (bankDay != copy1) {
    if (copy1 != copy2 && bankDay != copy2)
      damaged = true;
    else if (copy1 == copy2 && bankDay != copy2)
      bankDay = copy2;
  }
  if (bankDay < 1 || bankDay > 31) damaged = true;
  return bankDay;
}

uint32_t DirectoryAddress(uint8_t modelByte, uint8_t bankDay, uint32_t i) {
  // Bit 0 is dropped, so days 2 and 3 share bank 1 and differ in inversion.
  const uint32_t bank = (bankDay >> 1) & 15;
  if (modelByte == 2) return bank * kBankSize + kDirectoryBase + i;
  // A full directory is longer than one bank and runs on into the next. From bank 15, byte 8192
  // wraps to address 4608, the start of bank 0.
  return ((bank * kBankSize + i) % kBankedSpan) + kDirectoryBase;
}

bool EntryIsEmpty(std::span<const uint8_t> entry, bool inverted) {
  const uint8_t emptyByte = inverted ? 0x00 : 0xFF;
  return std::all_of(entry.begin(), entry.end(), [&](uint8_t v) { return v == emptyByte; });
}

int16_t ScanEntryDirectory(std::span<const uint8_t> entries, int capacity, uint8_t k, TWaveTable& waves,
                           bool inverted) {
  waves.Clear();
  const uint16_t noPosition = inverted ? 0x0000 : 0xFFFF;
  const int64_t unit = int64_t{1} << k;
  const int usable = std::min<int>(capacity, static_cast<int>(entries.size() / kEntrySize));
  auto entry = [&](int l) { return entries.subspan(static_cast<std::size_t>(l) * kEntrySize, kEntrySize); };
  // Index -1 stands for the start of the raw area, so the first entry needs no special case; for k
  // = 5 that is 135680 / 32 = 4240 units.
  auto end = [&](int l) -> int64_t { return l < 0 ? kEntryRawStart / unit : GetU16(entry(l), 8); };
  auto endValid = [&](int l) { return l < 0 || GetU16(entry(l), 8) != noPosition; };

  int count = 0;
  for (int l = 0; l <= usable - 2; ++l) {
    const auto e = entry(l);
    if (EntryIsEmpty(e, inverted)) break;
    count = l + 1;
    if (end(l) != end(l - 1) && endValid(l) && endValid(l - 1))
      waves.Put(l + 1, end(l - 1) * unit, (end(l) - end(l - 1)) * unit, k, kEntryRawStart);
  }
  return static_cast<int16_t>(count);
}

TMeasCause CauseOfEntry(uint8_t byte0, uint8_t byte12, bool fromByte12) {
  const bool bit7 = (byte0 & 0x80) != 0, bit6 = (byte0 & 0x40) != 0;
  // Bit 7 wins over bit 6, so a repeat is reported whatever byte 12 says.
  if (bit7) return mcRepeat;
  if (!bit6) return fromByte12 && (byte12 & kAfterResetBit) != 0 ? mcPlannedAfterRst : mcPlanned;
  if (!fromByte12) return mcEventButton;
  for (const TCauseCode& c : kEventCauses)
    if (c.code == byte12) return c.cause;
  return mcUnknown;
}

void DecodeWordReadings(std::span<const uint8_t, kMemPageSize> page, int count, const TReadingDecode& rules,
                        TExamData& exam) {
  count = std::clamp(count, 0, static_cast<int>(kMemPageSize / kModel0EntrySize));
  exam.rowCount = static_cast<int16_t>(count);
  for (int a = 1; a <= count; ++a) {
    const auto e = std::span<const uint8_t>(page).subspan((static_cast<std::size_t>(a) - 1) * kModel0EntrySize,
                                                           kModel0EntrySize);
    DecodeCommon(e, a, 0, rules, exam.Row(a));
    UpdateReadingInclusion(exam, a, 0);
  }
}

void DecodeEntryReadings(std::span<const uint8_t> entries, std::span<const uint8_t> highBits, int count,
                         const TReadingDecode& rules, TExamData& exam) {
  count = std::clamp(count, 0, std::min(kMaxEntries, static_cast<int>(entries.size() / kEntrySize)));
  exam.rowCount = static_cast<int16_t>(count);
  exam.extRowsPresent = true;
  // Stays set for the rest of the exam: from the first entry whose byte 25 is 1, that entry
  // included, sysA and diaA remain 0.
  bool optionCaseOneSeen = false;
  for (int a = 1; a <= count; ++a) {
    const auto e = entries.subspan((static_cast<std::size_t>(a) - 1) * kEntrySize, kEntrySize);
    const int high = static_cast<std::size_t>(a) <= highBits.size() ? highBits[static_cast<std::size_t>(a) - 1] : 0;
    TReadingRow& row = exam.Row(a);
    DecodeCommon(e, a, high, rules, row);
    UpdateReadingInclusion(exam, a, 0);

    TExtRow& x = exam.ExtRow(a);
    x = TExtRow{};
    x.noExtData = 0;
    x.cause = CauseOfEntry(e[0], e[12], rules.causeFromByte12);
    // Without extended values the row keeps just its cause and the defaults.
    if (!rules.extendedValues) continue;
    const uint16_t vbat = GetU16(e, 10);
    // The limit of 10000 also keeps the value within int16_t.
    x.vbat = vbat == 0xFFFF || vbat >= 10000 ? -1 : static_cast<int16_t>(vbat);
    // The motion sensor before the reading (bytes 14..19) and after it (bytes 20..24).
    x.mapBeforeTsr1 = static_cast<int16_t>(e[14] * 2);
    x.mapBeforeActivity = e[15];
    Angles(e[16], e[17], x.anglesBefore);
    x.posChangesBefore = e[18];
    x.tempBefore = e[19] == 0xFF ? int16_t{-1} : int16_t{e[19]};
    x.mapAfterTsr2 = static_cast<int16_t>(e[20] * 2);
    x.mapAfterActivity = e[21];
    Angles(e[22], e[23], x.anglesAfter);
    x.posChangesAfter = e[24];
    x.optionCase = static_cast<int8_t>(e[25]);
    x.sensorSerial = GetU16(e, 26);
    x.sysA = 0;
    x.diaA = 0;
    if (e[25] == 1) optionCaseOneSeen = true;
    if (row.error == eiOK && rules.auscultation && !optionCaseOneSeen) {
      // The record holds one byte: a value past 255 (not expected from a monitor) is kept at 255.
      x.sysA = static_cast<uint8_t>(std::min(e[28] + rules.thirdOffset, 255));
      x.diaA = e[29];
    }
  }
}

}  // namespace sfygox
