/*
 * Converts the programming record between memory and its two byte layouts, and keeps three views
 * of the schedule together: rows, one-byte interval mirrors, and the day and special period words.
 * ReadFrom copies all three as stored, so they may disagree afterwards; ReadHeaderFields gets only
 * mirrors and period words and rebuilds rows through the setters. BPInfoGetRowInterval decides
 * which view to believe when an interval is read back. The start-time check also depends on one
 * word shared by all records.
 */
#include "kvf/prog_rec.h"

#include <algorithm>

#include "kvf/exam_rows.h"
#include "util/dates.h"
#include "util/text.h"

namespace sfygox {
namespace {

// Saturates instead of wrapping: 300 becomes 255, where a plain cast would give 44.
uint8_t Mirror(uint16_t v) { return static_cast<uint8_t>(std::min<uint16_t>(v, 255)); }

constinit uint16_t gSetupRuleWord = 0xFFFF;

}  // namespace

void TProgRec::ReadFrom(std::span<const uint8_t> b) {
  // The rows fill bytes 0..95, six each, so row 3 is at 18..23. Nothing is reconciled here.
  for (size_t n = 0; n < kScheduleRows; ++n) {
    rows[n].start = GetI16(b, n * 6);
    rows[n].length = GetU16(b, n * 6 + 2);
    rows[n].interval = GetU16(b, n * 6 + 4);
  }
  patId.ReadFrom(b, kOffPatId);
  patName.ReadFrom(b, kOffPatName);
  startDate.day = GetU8(b, kOffDate);
  startDate.month = GetU8(b, kOffDate + 1);
  startDate.year = GetI16(b, kOffDate + 2);
  startTime = GetI16(b, kOffStartTime);
  dayIntervalByte = GetU8(b, kOffDayIntv);
  nightIntervalByte = GetU8(b, kOffNightIntv);
  specIntervalByte = GetU8(b, kOffSpecIntv);
  morningIntervalByte = GetU8(b, kOffMornIntv);
  dayStart = GetI16(b, kOffDayStart);
  dayEnd = GetI16(b, kOffDayEnd);
  specStart = GetI16(b, kOffSpecStart);
  specEnd = GetI16(b, kOffSpecEnd);
  modeFlags = GetU16(b, kOffModeFlags);
  age = GetU8(b, kOffAge);
  threshold = GetU8(b, kOffThreshold);
  trials = GetI16(b, kOffTrials);
  monError = GetU8(b, kOffMonError);
}

void TProgRec::WriteTo(std::span<uint8_t> b) const {
  for (size_t n = 0; n < kScheduleRows; ++n) {
    PutI16(b, n * 6, rows[n].start);
    PutU16(b, n * 6 + 2, rows[n].length);
    PutU16(b, n * 6 + 4, rows[n].interval);
  }
  patId.WriteTo(b, kOffPatId);
  patName.WriteTo(b, kOffPatName);
  PutU8(b, kOffDate, startDate.day);
  PutU8(b, kOffDate + 1, startDate.month);
  PutI16(b, kOffDate + 2, startDate.year);
  PutI16(b, kOffStartTime, startTime);
  PutU8(b, kOffDayIntv, dayIntervalByte);
  PutU8(b, kOffNightIntv, nightIntervalByte);
  PutU8(b, kOffSpecIntv, specIntervalByte);
  PutU8(b, kOffMornIntv, morningIntervalByte);
  PutI16(b, kOffDayStart, dayStart);
  PutI16(b, kOffDayEnd, dayEnd);
  PutI16(b, kOffSpecStart, specStart);
  PutI16(b, kOffSpecEnd, specEnd);
  PutU16(b, kOffModeFlags, modeFlags);
  PutU8(b, kOffAge, age);
  PutU8(b, kOffThreshold, threshold);
  PutI16(b, kOffTrials, trials);
  PutU8(b, kOffMonError, monError);
}

// The 50 header bytes hold the fields at record offsets 96..146 but the morning mirror (131).
void ReadHeaderFields(TProgRec& rec, std::span<const uint8_t> b) {
  // Subtracting o turns record offsets into offsets in b. Past the special interval one more is
  // subtracted, because the morning mirror has no byte here: dayStart is at 132 - 96 - 1 = 35 and
  // monError at 49, the last byte.
  constexpr size_t o = kHeaderFieldsOffset;
  rec.patId.ReadFrom(b, TProgRec::kOffPatId - o);
  rec.patName.ReadFrom(b, TProgRec::kOffPatName - o);
  rec.startDate.day = GetU8(b, TProgRec::kOffDate - o);
  rec.startDate.month = GetU8(b, TProgRec::kOffDate - o + 1);
  rec.startDate.year = GetI16(b, TProgRec::kOffDate - o + 2);
  rec.startTime = GetI16(b, TProgRec::kOffStartTime - o);
  // The schedule rows follow the interval and period fields through the setters, in this order.
  BPInfoSetDayInterval(rec, GetU8(b, TProgRec::kOffDayIntv - o));
  // Only a byte is stored, so a row interval of 300 comes back as 255.
  BPInfoSetNightInterval(rec, GetU8(b, TProgRec::kOffNightIntv - o));
  BPInfoSetSpecialInterval(rec, GetU8(b, TProgRec::kOffSpecIntv - o));
  // This length is computed against the end already in rec and is interim; the end setter that
  // follows recomputes it.
  BPInfoSetActiveStart(rec, GetI16(b, TProgRec::kOffDayStart - o - 1));
  BPInfoSetActiveEnd(rec, GetI16(b, TProgRec::kOffDayEnd - o - 1));
  BPInfoSetSpecialStart(rec, GetI16(b, TProgRec::kOffSpecStart - o - 1));
  BPInfoSetSpecialEnd(rec, GetI16(b, TProgRec::kOffSpecEnd - o - 1));
  rec.modeFlags = GetU16(b, TProgRec::kOffModeFlags - o - 1);
  rec.age = GetU8(b, TProgRec::kOffAge - o - 1);
  rec.threshold = GetU8(b, TProgRec::kOffThreshold - o - 1);
  rec.trials = GetI16(b, TProgRec::kOffTrials - o - 1);
  rec.monError = GetU8(b, TProgRec::kOffMonError - o - 1);
}

// The intervals go out from the mirrors, not from the row words, at the offsets ReadHeaderFields
// uses.
void WriteHeaderFields(const TProgRec& rec, std::span<uint8_t> b) {
  constexpr size_t o = kHeaderFieldsOffset;
  rec.patId.WriteTo(b, TProgRec::kOffPatId - o);
  rec.patName.WriteTo(b, TProgRec::kOffPatName - o);
  PutU8(b, TProgRec::kOffDate - o, rec.startDate.day);
  PutU8(b, TProgRec::kOffDate - o + 1, rec.startDate.month);
  PutI16(b, TProgRec::kOffDate - o + 2, rec.startDate.year);
  PutI16(b, TProgRec::kOffStartTime - o, rec.startTime);
  PutU8(b, TProgRec::kOffDayIntv - o, rec.dayIntervalByte);
  PutU8(b, TProgRec::kOffNightIntv - o, rec.nightIntervalByte);
  PutU8(b, TProgRec::kOffSpecIntv - o, rec.specIntervalByte);
  PutI16(b, TProgRec::kOffDayStart - o - 1, rec.dayStart);
  PutI16(b, TProgRec::kOffDayEnd - o - 1, rec.dayEnd);
  PutI16(b, TProgRec::kOffSpecStart - o - 1, rec.specStart);
  PutI16(b, TProgRec::kOffSpecEnd - o - 1, rec.specEnd);
  PutU16(b, TProgRec::kOffModeFlags - o - 1, rec.modeFlags);
  PutU8(b, TProgRec::kOffAge - o - 1, rec.age);
  PutU8(b, TProgRec::kOffThreshold - o - 1, rec.threshold);
  PutI16(b, TProgRec::kOffTrials - o - 1, rec.trials);
  PutU8(b, TProgRec::kOffMonError - o - 1, rec.monError);
}

TProgRec DefaultExamHeader() {
  TProgRec r;
  r.rows[kRowNight] = {0, 1440, 30};
  r.rows[kRowDay] = {420, 960, 15};
  r.rows[kRowSpecial] = {600, 240, 0};
  r.rows[kRowMorning] = {360, 0, 15};
  r.patId.Assign("12345678");
  r.patName.Assign("1234567890ABCDEF");
  r.dayIntervalByte = 15;
  r.nightIntervalByte = 30;
  r.specIntervalByte = 0;
  r.morningIntervalByte = 15;
  r.dayStart = 420;
  r.dayEnd = 1380;
  r.specStart = 360;
  r.specEnd = 600;
  // Of bits 9 to 11 only bit 9 is set, so BPInfoValidModeBits accepts this default.
  r.modeFlags = 0x3301;
  return r;
}

// Counts forward from a to b: 420 to 1380 gives 960, and 1380 to 420 wraps to 1440 - 1380 + 420 =
// 480. Equal minutes give 0, not a whole day.
int16_t MinutesBetween(int a, int b) {
  if (b >= a) return static_cast<int16_t>(b - a);
  int am = static_cast<uint16_t>(a) % 1440;
  int bm = static_cast<uint16_t>(b) % 1440;
  return static_cast<int16_t>(1440 - am + bm);
}

// The sum is formed in int before the remainder: 1380 + 120 = 1500 gives 60. Unlike
// PositiveMod1440, a negative sum stays negative.
int16_t AddMinutes(int16_t a, uint16_t b) { return static_cast<int16_t>((int{a} + int{b}) % 1440); }

// Night is the exact complement of day, while the special period is tested by itself and may
// overlap either. An unknown area matches nothing.
bool BPInfoInProperInterval(const TProgRec& rec, int t, uint8_t area) {
  switch (area) {
    case kAreaAll24: return true;
    case kAreaDay: return BPInfoIsDayTime(rec, t);
    case kAreaNight: return !BPInfoIsDayTime(rec, t);
    case kAreaSpec: return BPInfoIsSpecTime(rec, t);
    default: return false;
  }
}

namespace {

// A row's interval with the mirror byte that follows it.
void SetInterval(TScheduleRow& row, uint8_t& mirror, uint16_t v) {
  row.interval = v;
  mirror = Mirror(v);
}

// The start or end word of the day or special period with its row: the row starts at the period's start
// and is as long as the period. Answers the new length.
int16_t SetPeriodStart(TScheduleRow& row, int16_t& start, int16_t end, int16_t a) {
  // The end stays, so moving the start changes the length: with the end at 1380, a start of 480
  // gives 900.
  start = a;
  row.start = a;
  row.length = static_cast<uint16_t>(MinutesBetween(a, end));
  return static_cast<int16_t>(row.length);
}
int16_t SetPeriodEnd(TScheduleRow& row, int16_t start, int16_t& end, int16_t a) {
  end = a;
  row.length = static_cast<uint16_t>(MinutesBetween(start, a));
  return static_cast<int16_t>(row.length);
}

}  // namespace

void BPInfoSetDayInterval(TProgRec& rec, uint16_t v) { SetInterval(rec.rows[kRowDay], rec.dayIntervalByte, v); }
void BPInfoSetNightInterval(TProgRec& rec, uint16_t v) { SetInterval(rec.rows[kRowNight], rec.nightIntervalByte, v); }
void BPInfoSetSpecialInterval(TProgRec& rec, uint16_t v) { SetInterval(rec.rows[kRowSpecial], rec.specIntervalByte, v); }
void BPInfoSetMorningInterval(TProgRec& rec, uint16_t v) {
  SetInterval(rec.rows[kRowMorning], rec.morningIntervalByte, v);
}

int16_t BPInfoSetActiveStart(TProgRec& rec, int16_t a) { return SetPeriodStart(rec.rows[kRowDay], rec.dayStart, rec.dayEnd, a); }
int16_t BPInfoSetActiveEnd(TProgRec& rec, int16_t a) { return SetPeriodEnd(rec.rows[kRowDay], rec.dayStart, rec.dayEnd, a); }
int16_t BPInfoSetSpecialStart(TProgRec& rec, int16_t a) {
  return SetPeriodStart(rec.rows[kRowSpecial], rec.specStart, rec.specEnd, a);
}
int16_t BPInfoSetSpecialEnd(TProgRec& rec, int16_t a) {
  return SetPeriodEnd(rec.rows[kRowSpecial], rec.specStart, rec.specEnd, a);
}

int16_t BPInfoGetMorningStart(const TProgRec& rec) { return rec.rows[kRowMorning].start; }
// Morning has no period words, so its end is derived: start 1380 and length 120 give 1500, wrapped
// to 60.
int16_t BPInfoGetMorningEnd(const TProgRec& rec) {
  return static_cast<int16_t>(PositiveMod1440(rec.rows[kRowMorning].start + rec.rows[kRowMorning].length));
}

void BPInfoSetMorningStart(TProgRec& rec, int16_t a) {
  // Must be read before the start changes, as it is computed from it: start 360 and length 120 end
  // at 480, so a new start of 400 gives length 80.
  int16_t e = BPInfoGetMorningEnd(rec);
  rec.rows[kRowMorning].start = a;
  rec.rows[kRowMorning].length = static_cast<uint16_t>(MinutesBetween(a, e));
}
void BPInfoSetMorningEnd(TProgRec& rec, int16_t a) {
  rec.rows[kRowMorning].length = static_cast<uint16_t>(MinutesBetween(rec.rows[kRowMorning].start, a));
}

void BPInfoSetRow(TProgRec& rec, int n, const TScheduleRow& row) {
  if (n < 0 || n >= kScheduleRows) return;
  rec.rows[static_cast<size_t>(n)] = row;
  // Start 1320 and length 240 give an end of 120. Night has no period words, so only its mirror
  // follows the row.
  int16_t end = static_cast<int16_t>(PositiveMod1440(row.start + row.length));
  if (n == kRowNight) {
    rec.nightIntervalByte = Mirror(row.interval);
  } else if (n == kRowDay) {
    rec.dayIntervalByte = Mirror(row.interval);
    rec.dayStart = row.start;
    rec.dayEnd = end;
  } else if (n == kRowSpecial) {
    rec.specIntervalByte = Mirror(row.interval);
    rec.specStart = row.start;
    rec.specEnd = end;
  }
}

void GetScheduleRow(const TProgRec& rec, int n, TScheduleRow& out) {
  if (n >= 0 && n < kScheduleRows) out = rec.rows[static_cast<size_t>(n)];
}

// Rows 0..2 answer with the mirror unless the row's word is above 255, which a mirror cannot hold,
// and both periods agree with their rows. Word 300 with mirror 255 gives 300, or 255 if a period
// disagrees; word 20 with mirror 30 gives 30. Later rows answer with their word, a bad number with
// 0.
uint16_t BPInfoGetRowInterval(const TProgRec& rec, int n) {
  if (n < 0 || n >= kScheduleRows) return 0;
  const TScheduleRow& row = rec.rows[static_cast<size_t>(n)];
  if (n >= 3) return row.interval;
  uint8_t mirror = n == kRowNight ? rec.nightIntervalByte : n == kRowDay ? rec.dayIntervalByte : rec.specIntervalByte;
  const TScheduleRow& day = rec.rows[kRowDay];
  const TScheduleRow& spec = rec.rows[kRowSpecial];
  // Both periods must match even when night is asked for. The remainder lies in 0..1439, so an end
  // word of 1440 never agrees.
  bool agree = rec.specStart == spec.start && rec.specEnd >= 0 &&
               rec.specEnd == PositiveMod1440(spec.start + spec.length) && rec.dayStart == day.start &&
               rec.dayEnd >= 0 && rec.dayEnd == PositiveMod1440(day.start + day.length);
  if (agree && row.interval != 0 && row.interval != 0xFFFF && row.interval > 255) return row.interval;
  return mirror;
}

// Both bounds are inclusive. A special period with equal start and end, or a later row of length
// 0, passes whatever its interval. The test for n above 15 must stay first, as it guards the
// index.
bool BPInfoRowIntervalInRange(const TProgRec& rec, int n, uint16_t low, uint16_t high) {
  if (n > 15) return true;
  if (n == kRowSpecial && rec.specStart == rec.specEnd) return true;
  if (n >= 3 && rec.rows[static_cast<size_t>(n)].length == 0) return true;
  uint16_t v = BPInfoGetRowInterval(rec, n);
  return low <= v && v <= high;
}

// Day and night are checked in every case, the special row on request; morning and additional rows
// are not looked at.
bool BPInfoIntervalsInRange(const TProgRec& rec, uint16_t minInterval, uint16_t maxInterval, bool isSpecInterv) {
  if (!BPInfoRowIntervalInRange(rec, kRowDay, minInterval, maxInterval)) return false;
  if (!BPInfoRowIntervalInRange(rec, kRowNight, minInterval, maxInterval)) return false;
  if (isSpecInterv && !BPInfoRowIntervalInRange(rec, kRowSpecial, minInterval, maxInterval)) return false;
  return true;
}

bool BPInfoValidInitTime(const TProgRec& rec) {
  if (gSetupRuleWord == 0) return true;
  // Both values are shifted so that the day begins at 0: for a day of 1320..360 the length is 480,
  // and a start at 60 becomes 180.
  int len = (rec.dayEnd - rec.dayStart + 1440) % 1440;
  int x = (rec.startTime - rec.dayStart + 1440) % 1440;
  // The second test still refuses that start, since 1320 is above 60.
  return TimeInPeriod(x, 0, len) && rec.dayStart <= rec.startTime;
}

// Bits 9, 10 and 11 exclude each other, but none need be set: 0x0600 sets two and fails.
bool BPInfoValidModeBits(const TProgRec& rec) {
  int n = 0;
  for (int k : {9, 10, 11}) n += (rec.modeFlags >> k) & 1;
  return n <= 1;
}

uint16_t SetupRuleWord() { return gSetupRuleWord; }
void GetBPSettingsWord(uint16_t* p) {
  if (p) *p = gSetupRuleWord;
}
void SetBPSettingsWord(const uint16_t* p) {
  if (p) gSetupRuleWord = *p;
}

int16_t ReadingTime(const TReadingRow& row) { return row.time; }

// The answer is the table index, compared in upper case: AE gives 2. An unknown code gives 3, the
// same as ME.
uint8_t ReadingEditState(const TReadingRow& row) {
  std::string code = row.editCode.Text();
  for (char& c : code) c = UpCaseCyr(c);
  for (uint8_t i = 0; i < kEditStatusCount; ++i)
    if (code == kEditStatusCodes[i]) return i;
  return kEsManualEdit;
}

// Gives the smallest all-ones mask that covers n: for 5, m stops at 8 and the result is 7. For 0
// the loop does not run and the result is 1.
uint16_t CoverMask(uint32_t n) {
  // With 32 bits, m would overflow to 0 for a large n and the loop would not end.
  uint64_t m = 1;
  while (m <= n) m *= 2;
  return static_cast<uint16_t>(m > 1 ? m - 1 : m);
}

uint8_t DevStatusClass(uint8_t code) {
  switch (code) {
    case 0: return 1;
    case 8: return 4;
    case 254: return 3;
    case 255: return 2;
    default: return 0;
  }
}

}  // namespace sfygox
