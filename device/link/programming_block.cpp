/*
 * Converts between the library's programming record and the 256-byte block in monitor memory. A
 * layout row chosen by the model byte tells both directions which fields the model holds and how,
 * while the context adds the monitor's capabilities, mode class and repair switch. Encoding starts
 * from a block of 0xFF and fills it field by field, also adjusting the record's child-mode bit.
 * Decoding first tests whether the block is programmed, then takes over identity, dates, schedule
 * and mode bits in turn. The digit helpers and the mode-bit table serve both directions.
 */
#include "link/programming_block.h"

#include <algorithm>
#include <span>
#include <string>

#include "kvf/byte_order.h"
#include "link/memory_directory.h"
#include "util/dates.h"
#include "util/text.h"

namespace sfygox {

using namespace progblock;

namespace {

// Block bit -> mode-word bit (byte 50).
struct TModeBit {
  uint8_t blockBit;
  uint16_t word;
};
// Mode word 0x3301 on a monitor with both event and auscultation capabilities gives block bits 0,
// 1, 4 and 6, that is 0x53; its 0x0200 is a class bit and travels in the mode code instead.
inline constexpr std::array<TModeBit, 8> kModeBitTable{{
    {0, 0x0001},
    {1, 0x0100},
    {2, 0x0002},
    {3, 0x0004},
    {4, modebits::kEventOrto},
    {5, 0x0020},
    {6, modebits::kAuscult},
    {7, modebits::kAutoVerif},
}};

// Sent in place of the record's threshold when the monitor lacks capUseThreshold.
constexpr uint8_t kDefaultThreshold = 20;

// A value of two digits: units first, then tens.
void PutDigits(TProgBlock& b, std::size_t at, unsigned v) {
  // The tens byte may exceed 9: 120 is stored as 0 and 12, and Digits still gives 120 back.
  b[at] = static_cast<uint8_t>(v % 10);
  b[at + 1] = static_cast<uint8_t>(v / 10);
}

unsigned Digits(const TProgBlock& b, std::size_t at) { return unsigned{b[at + 1]} * 10 + b[at]; }

// Hours of a minute of the day rounded to the nearest hour, a half to the even hour.
unsigned RoundedHours(int t) {
  // 450 (07:30) gives 8 because 7 is odd, 390 (06:30) gives 6, and 1410 gives 24 rather than
  // wrapping to 0.
  const int q = t / 60, r = t % 60;
  if (r > 30 || (r == 30 && (q % 2) != 0)) return static_cast<unsigned>(q + 1);
  return static_cast<unsigned>(q);
}

// The direction matters: writing sends bits 4 and 6 by capability and bit 7 unconditionally, while
// reading drops 4 and 6 on the first model and elsewhere accepts 7 only with capDisAutoVerif.
bool ModeBitCarried(const TModeBit& m, const TProgBlockLayout& layout, const TBlockContext& ctx, bool reading) {
  switch (m.blockBit) {
    case 4:
      if (reading && layout.firstModel) return false;
      return ctx.bounds.Has(capEventOrto);
    case 6:
      if (reading && layout.firstModel) return false;
      return ctx.bounds.Has(capAuscult);
    case 7:
      return !reading || layout.firstModel || ctx.bounds.Has(capDisAutoVerif);
    default:
      return true;
  }
}

bool CodeIs(const TProgBlock& b, const std::array<uint8_t, 4>& code) {
  return std::equal(code.begin(), code.end(), b.begin() + kModeCode);
}

}  // namespace

const TProgBlockLayout* ProgBlockLayoutOf(uint8_t modelByte) {
  for (const TProgBlockLayout& l : kProgBlockLayouts)
    if (l.modelByte == modelByte) return &l;
  return nullptr;
}

bool BlockProgrammed(const TProgBlock& block, bool wholeBlock) {
  // A block from EncodeProgrammingBlock passes in either mode, because its first 24 bytes never
  // keep the 0xFF fill all through.
  const std::size_t span = wholeBlock ? kProgBlockSize : 68;
  return std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(span), [](uint8_t v) { return v != 0xFF; });
}

TProgBlock EncodeProgrammingBlock(TProgRec& rec, const TProgBlockLayout& layout, const TBlockContext& ctx) {
  TProgBlock b;
  // Bytes that no later step writes stay 0xFF, which the reader takes as "no minutes stored"; the
  // 24 zeros are the padding of identifier and name, so they must come before the text is copied.
  b.fill(0xFF);
  std::fill(b.begin(), b.begin() + 24, uint8_t{0});
  const std::string id = rec.patId.Text(), name = rec.patName.Text();
  std::copy_n(id.begin(), std::min<std::size_t>(id.size(), 8), b.begin() + kPatId);
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 16), b.begin() + kPatName);

  b[kAge] = rec.age;
  // Must precede the marker bytes below, which are derived from the flag. An age outside 3..14
  // does not clear a flag that is already set.
  if (rec.age >= 3 && rec.age <= 14 && ctx.bounds.Has(capChildMode)) rec.modeFlags |= modebits::kChildMode;
  const bool child = (rec.modeFlags & modebits::kChildMode) != 0;
  b[kChildMarker] = child ? kChildMarkerOn : kChildMarkerOff;
  b[kChildByte] = child ? 142 : 242;
  b[kThreshold] = ctx.bounds.Has(capUseThreshold) ? rec.threshold : kDefaultThreshold;

  b[kDate] = rec.startDate.day;
  b[kDate + 1] = rec.startDate.month;
  PutU16(b, kDate + 2, static_cast<uint16_t>(rec.startDate.year));
  // Both copies repeat the start day, so that a reader with a bank-day layout can compare them
  // with the bank day.
  b[kBankDay1] = rec.startDate.day;
  b[kBankDay2] = rec.startDate.day;

  const int t = rec.startTime;
  // 07:05 is minute 425 and is stored as 5, 0, 7, 0.
  b[kStartTime] = static_cast<uint8_t>((t % 60) % 10);
  b[kStartTime + 1] = static_cast<uint8_t>((t % 60) / 10);
  b[kStartTime + 2] = static_cast<uint8_t>((t / 60) % 10);
  b[kStartTime + 3] = static_cast<uint8_t>((t / 60) / 10);

  const int limits[4] = {rec.dayStart, rec.dayEnd, rec.specStart, rec.specEnd};
  for (std::size_t i = 0; i < 4; ++i) {
    const int v = limits[i];
    // A limit of 450 becomes hours 7 and minutes 30 here, but plain hour 8 on a model without
    // period minutes.
    if (layout.writesPeriodMinutes) {
      PutDigits(b, kDayStartHours + 2 * i, static_cast<unsigned>(v / 60));
      PutDigits(b, kDayStartMinutes + 2 * i, static_cast<unsigned>(v % 60));
    } else {
      PutDigits(b, kDayStartHours + 2 * i, RoundedHours(v));
    }
  }
  PutDigits(b, kDayInterval, rec.dayIntervalByte);
  PutDigits(b, kNightInterval, rec.nightIntervalByte);
  PutDigits(b, kSpecInterval, rec.specIntervalByte);

  uint8_t bits = 0;
  for (const TModeBit& m : kModeBitTable)
    if ((rec.modeFlags & m.word) != 0 && ModeBitCarried(m, layout, ctx, false)) bits |= static_cast<uint8_t>(1u << m.blockBit);
  b[kModeBits] = bits;

  // Class 1 or the forced mode wins over the others. Classes 2 and 3 share one code, so the block
  // alone cannot tell them apart; with no class the four bytes stay 0xFF.
  if (ctx.forceClinMode || (rec.modeFlags & modebits::kClass1) != 0)
    std::copy(kFirstModeCode.begin(), kFirstModeCode.end(), b.begin() + kModeCode);
  else if ((rec.modeFlags & (modebits::kClass2 | modebits::kClass3)) != 0)
    std::copy(kSecondModeCode.begin(), kSecondModeCode.end(), b.begin() + kModeCode);

  // The rows fill bytes 60 to 155 and so overwrite the minute digits written above at 60..67; this
  // step has to come after them.
  if (layout.scheduleRows) {
    for (std::size_t r = 0; r < static_cast<std::size_t>(kScheduleRows); ++r) {
      const TScheduleRow& row = rec.rows[r];
      PutI16(b, kRowsAt + 6 * r, row.start);
      PutU16(b, kRowsAt + 6 * r + 2, row.length);
      PutU16(b, kRowsAt + 6 * r + 4, row.interval);
    }
  }
  return b;
}

TBlockRead DecodeProgrammingBlock(const TProgBlock& b, const TProgBlockLayout& layout, const TBlockContext& ctx,
                                  uint8_t bankDay, TProgRec& rec) {
  TBlockRead out;
  out.bankDay = bankDay;
  out.programmed = BlockProgrammed(b, layout.allBlockCounts);
  // Leaves before the record is touched and hands the caller's bank day back unchanged.
  if (!out.programmed) return out;
  const bool mask = ctx.maskUnusedBits;

  if (!layout.scheduleRows) {
    // This block holds no rows, so leftovers of an earlier programming are cleared. The morning
    // row is set afterwards so that the clearing cannot wipe it.
    for (std::size_t r = 4; r < static_cast<std::size_t>(kScheduleRows); ++r) rec.rows[r] = TScheduleRow{};
    BPInfoSetRow(rec, kRowMorning, {360, 0, 15});
  }

  rec.patId.Assign(BytesToStr(std::span<const uint8_t>(b).subspan(kPatId, 8)));
  rec.patName.Assign(BytesToStr(std::span<const uint8_t>(b).subspan(kPatName, 16)));
  // An age outside 3..120 is stored as 0, with or without masking.
  rec.age = b[kAge] >= 3 && b[kAge] <= 120 ? b[kAge] : 0;

  LibDate date{b[kDate], b[kDate + 1], static_cast<int16_t>(GetU16(b, kDate + 2))};
  uint8_t copy1 = b[kBankDay1], copy2 = b[kBankDay2];
  // The masks keep only the bits a valid field can need: a day byte of 0xE5 becomes 5. A date
  // still invalid after that is replaced through GetToday.
  if (mask) {
    date.day &= 0x1F;
    date.month &= 0x0F;
    date.year = static_cast<int16_t>(date.year & 0x0FFF);
    if (!IsValidDate(date)) GetToday(date);
    if (layout.bankDay) {
      // While masking, the block's own day, after any repair, replaces the bank day passed in;
      // otherwise the caller's value is the one checked.
      out.bankDay = date.day;
      copy1 &= 0x1F;
      copy2 &= 0x1F;
    }
  }
  rec.startDate = date;
  if (layout.bankDay) out.bankDay = CheckBankDay(out.bankDay, copy1, copy2, out.damaged);

  int hours, minutes;
  if (mask) {
    // Hours and minutes are repaired separately: a stored 25:10 becomes 00:10.
    hours = (b[kStartTime + 3] & 0x03) * 10 + (b[kStartTime + 2] & 0x0F);
    minutes = (b[kStartTime + 1] & 0x07) * 10 + (b[kStartTime] & 0x0F);
    if (hours >= 24) hours = 0;
    if (minutes >= 60) minutes = 0;
  } else {
    hours = b[kStartTime + 3] * 10 + b[kStartTime + 2];
    minutes = b[kStartTime + 1] * 10 + b[kStartTime];
  }
  rec.startTime = static_cast<int16_t>(hours * 60 + minutes);

  if (!layout.scheduleRows) {
    static constexpr int kDefaultHours[4] = {7, 23, 10, 10};
    int16_t limit[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = kDayStartHours + 2 * i;
      int h = mask ? (b[at + 1] & 0x03) * 10 + (b[at] & 0x0F) : static_cast<int>(Digits(b, at));
      // Only the hour is replaced, and minutes read below are still added: a stored 31:30 for the
      // day start becomes 07:30.
      if (mask && h >= 24) h = kDefaultHours[i];
      int m = 0;
      if (layout.readsPeriodMinutes) {
        const std::size_t mat = kDayStartMinutes + 2 * i;
        // A digit left at 0xFF means no minutes were written. Read unmasked, such a pair would
        // count as 2805 minutes.
        if (b[mat] == 0xFF || b[mat + 1] == 0xFF) {
          m = 0;
        } else if (mask) {
          m = (b[mat + 1] & 0x07) * 10 + (b[mat] & 0x0F);
          if (m >= 60) m = 0;
        } else {
          m = static_cast<int>(Digits(b, mat));
        }
      }
      limit[i] = static_cast<int16_t>(h * 60 + m);
    }
    BPInfoSetActiveStart(rec, limit[0]);
    BPInfoSetActiveEnd(rec, limit[1]);
    BPInfoSetSpecialStart(rec, limit[2]);
    BPInfoSetSpecialEnd(rec, limit[3]);

    auto interval = [&](std::size_t at) {
      // The tens keep four bits, unlike the hour tens above, so that an interval of 120, stored as
      // 0 and 12, survives the mask.
      return static_cast<uint16_t>(mask ? (b[at + 1] & 0x0F) * 10 + (b[at] & 0x0F) : Digits(b, at));
    };
    BPInfoSetDayInterval(rec, interval(kDayInterval));
    BPInfoSetNightInterval(rec, interval(kNightInterval));
    BPInfoSetSpecialInterval(rec, interval(kSpecInterval));
    // An interval outside the monitor's bounds gets a fixed substitute only in repair mode;
    // otherwise it stays as read.
    if (mask) {
      const uint16_t lo = ctx.bounds.minInterval, hi = ctx.bounds.maxInterval;
      if (!BPInfoRowIntervalInRange(rec, kRowDay, lo, hi)) BPInfoSetDayInterval(rec, 15);
      if (!BPInfoRowIntervalInRange(rec, kRowNight, lo, hi)) BPInfoSetNightInterval(rec, 30);
      if (!BPInfoRowIntervalInRange(rec, kRowSpecial, lo, hi)) BPInfoSetSpecialInterval(rec, 20);
    }
  } else {
    for (int r = 0; r < kScheduleRows; ++r) {
      const std::size_t at = kRowsAt + 6 * static_cast<std::size_t>(r);
      BPInfoSetRow(rec, r, {GetI16(b, at), GetU16(b, at + 2), GetU16(b, at + 4)});
    }
    // Copies rather than references, so the setters below cannot alter the values that later calls
    // still need.
    const TScheduleRow night = rec.rows[kRowNight], day = rec.rows[kRowDay], special = rec.rows[kRowSpecial];
    BPInfoSetNightInterval(rec, night.interval);
    BPInfoSetActiveStart(rec, day.start);
    // The end wraps at midnight: 420 + 960 gives 1380, while 1200 + 480 gives 240.
    BPInfoSetActiveEnd(rec, static_cast<int16_t>((day.start + day.length) % 1440));
    BPInfoSetDayInterval(rec, day.interval);
    BPInfoSetSpecialStart(rec, special.start);
    BPInfoSetSpecialEnd(rec, static_cast<int16_t>((special.start + special.length) % 1440));
    BPInfoSetSpecialInterval(rec, special.interval);
  }

  // Built up from zero, so flags the record held before do not survive unless they are set again
  // below.
  uint16_t mode = 0;
  for (const TModeBit& m : kModeBitTable)
    if ((b[kModeBits] & (1u << m.blockBit)) != 0 && ModeBitCarried(m, layout, ctx, true)) mode |= m.word;
  const uint8_t marker = b[kChildMarker];
  // The monitor's identification byte must itself be one of the two markers and equal the block's;
  // the default of 255 never agrees. Child mode needs this agreement as well as the "on" marker.
  if ((ctx.identByte == kChildMarkerOn || ctx.identByte == kChildMarkerOff) && ctx.identByte == marker)
    mode |= modebits::kChildMarkerAgrees;
  if ((mode & modebits::kChildMarkerAgrees) != 0 && marker == kChildMarkerOn) mode |= modebits::kChildMode;
  // With a nonzero option byte the class comes from the block's mode code, and models after the
  // first fall back to class 1 for an unknown code. Otherwise the context's mode class decides.
  if (ctx.infoOptionByte != 0) {
    if (layout.firstModel) {
      if (CodeIs(b, kFirstModeCode)) mode |= modebits::kClass1;
      else if (CodeIs(b, kSecondModeCode)) mode |= modebits::kClass2;
    } else {
      mode |= CodeIs(b, kSecondModeCode) ? modebits::kClass2 : modebits::kClass1;
    }
  } else {
    switch (ctx.modeClass) {
      case 1: mode |= modebits::kClass1; break;
      case 2: mode |= modebits::kClass2; break;
      case 3: mode |= modebits::kClass3; break;
      default: break;
    }
  }
  rec.modeFlags = mode;
  // On other layouts the record keeps the threshold it had.
  if (layout.readsThreshold) rec.threshold = b[kThreshold];
  return out;
}

}  // namespace sfygox
