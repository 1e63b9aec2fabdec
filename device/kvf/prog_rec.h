// The programming record of a monitor or an exam (147 bytes): the measuring schedule, the start of
// the monitoring, the patient's identifier and name and a few settings; and the time arithmetic on
// minutes of the day that tells day, night and special period apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kvf/byte_order.h"
#include "util/dates.h"

namespace sfygox {

struct TReadingRow;

// One schedule row (6 bytes): start minute, length in minutes (1440 the whole day), interval.
struct TScheduleRow {
  int16_t start = 0;
  uint16_t length = 0;
  uint16_t interval = 0;
  bool operator==(const TScheduleRow&) const = default;
};

// Schedule row numbers.
inline constexpr int kRowNight = 0;
inline constexpr int kRowDay = 1;
inline constexpr int kRowSpecial = 2;
inline constexpr int kRowMorning = 3;
inline constexpr int kScheduleRows = 16;  // rows 4..15: the twelve additional special intervals

// Time areas of the evaluation (TTimeArea): the whole record, day, night, special period.
inline constexpr uint8_t kAreaAll24 = 0;
inline constexpr uint8_t kAreaDay = 1;
inline constexpr uint8_t kAreaNight = 2;
inline constexpr uint8_t kAreaSpec = 3;

struct TProgRec {
  static constexpr size_t kSize = 147;
  // Offsets of the fields inside the 147-byte record.
  static constexpr size_t kOffPatId = 96, kOffPatName = 105, kOffDate = 122, kOffStartTime = 126,
                          kOffDayIntv = 128, kOffNightIntv = 129, kOffSpecIntv = 130, kOffMornIntv = 131,
                          kOffDayStart = 132, kOffDayEnd = 134, kOffSpecStart = 136, kOffSpecEnd = 138,
                          kOffModeFlags = 140, kOffAge = 142, kOffThreshold = 143, kOffTrials = 144,
                          kOffMonError = 146;

  std::array<TScheduleRow, kScheduleRows> rows{};
  TShortString<8> patId;       // code page 866
  TShortString<16> patName;    // code page 866
  LibDate startDate;           // day byte, month byte, int16 year
  int16_t startTime = 0;       // minute of the day at which the monitor was started
  uint8_t dayIntervalByte = 0;      // mirrors of the intervals of rows 1, 0, 2, 3: min(interval, 255)
  uint8_t nightIntervalByte = 0;
  uint8_t specIntervalByte = 0;
  uint8_t morningIntervalByte = 0;
  int16_t dayStart = 0;        // day (active) period
  int16_t dayEnd = 0;
  int16_t specStart = 0;       // special period
  int16_t specEnd = 0;
  uint16_t modeFlags = 0;      // bit k is mode flag k
  uint8_t age = 0;
  uint8_t threshold = 0;       // verification threshold
  int16_t trials = 0;          // number of trials; in an exam header the number of readings
  uint8_t monError = 0;

  void ReadFrom(std::span<const uint8_t> b);  // 147 bytes
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TProgRec&) const = default;
};

// The recording-header part of the record kept in a KVF file's INFO chunk and in the exam object:
// the fields at offsets 96..146, 50 bytes.
inline constexpr size_t kHeaderFieldsSize = 50;
inline constexpr size_t kHeaderFieldsOffset = 96;
// Reads the 50 bytes; the schedule rows are rebuilt from the interval and period fields through the
// setters (day, night, special interval; day start, day end; special start, special end).
void ReadHeaderFields(TProgRec& rec, std::span<const uint8_t> b);
void WriteHeaderFields(const TProgRec& rec, std::span<uint8_t> b);

// The built-in default header of a new exam.
TProgRec DefaultExamHeader();

// Time arithmetic on minutes.
int16_t MinutesBetween(int a, int b);
int16_t AddMinutes(int16_t a, uint16_t b);
// The minute of the day of a minute of the recording (also for a minute before midnight of the start day).
inline int PositiveMod1440(int v) {
  const int r = v % 1440;
  return r < 0 ? r + 1440 : r;
}
// The period tests below are asked for every reading and every minute of a day of an evaluation: inline.
inline int16_t BPInfoDayIndex(const TProgRec& rec, int t) {
  return static_cast<int16_t>((t - rec.startTime) / 1440 + 1);
}
inline int BPInfoDayStartAbs(const TProgRec& rec, int d) { return rec.dayStart + d * 1440; }
inline int BPInfoDayEndAbs(const TProgRec& rec, int d) {
  int e = rec.dayEnd;
  if (rec.dayStart > rec.dayEnd || (rec.dayStart < rec.startTime && rec.dayEnd < rec.startTime)) e += 1440;
  return (d - 1) * 1440 + e;
}

// Period tests.
inline bool BPInfoIsDayTime(const TProgRec& rec, int t) {
  const int d = BPInfoDayIndex(rec, t);
  return !TimeInPeriod(t, BPInfoDayEndAbs(rec, d), BPInfoDayStartAbs(rec, d));
}
inline bool BPInfoIsSpecTime(const TProgRec& rec, int t) {
  return TimeInPeriod(PositiveMod1440(t), rec.specStart, rec.specEnd);
}
bool BPInfoInProperInterval(const TProgRec& rec, int t, uint8_t area);

// Setters (each keeps the mirrors and the period words in step with the rows).
void BPInfoSetDayInterval(TProgRec& rec, uint16_t v);
void BPInfoSetNightInterval(TProgRec& rec, uint16_t v);
void BPInfoSetSpecialInterval(TProgRec& rec, uint16_t v);
void BPInfoSetMorningInterval(TProgRec& rec, uint16_t v);
int16_t BPInfoSetActiveStart(TProgRec& rec, int16_t a);
int16_t BPInfoSetActiveEnd(TProgRec& rec, int16_t a);
int16_t BPInfoSetSpecialStart(TProgRec& rec, int16_t a);
int16_t BPInfoSetSpecialEnd(TProgRec& rec, int16_t a);
void BPInfoSetMorningStart(TProgRec& rec, int16_t a);
void BPInfoSetMorningEnd(TProgRec& rec, int16_t a);
void BPInfoSetRow(TProgRec& rec, int n, const TScheduleRow& row);

// Getters.
inline uint8_t BPInfoGetDayIntervalByte(const TProgRec& r) { return r.dayIntervalByte; }
inline uint8_t BPInfoGetNightIntervalByte(const TProgRec& r) { return r.nightIntervalByte; }
inline uint8_t BPInfoGetSpecialIntervalByte(const TProgRec& r) { return r.specIntervalByte; }
inline uint8_t BPInfoGetMorningIntervalByte(const TProgRec& r) { return r.morningIntervalByte; }
inline int16_t BPInfoGetActiveStart(const TProgRec& r) { return r.dayStart; }
inline int16_t BPInfoGetActiveEnd(const TProgRec& r) { return r.dayEnd; }
inline int16_t BPInfoGetSpecialStart(const TProgRec& r) { return r.specStart; }
inline int16_t BPInfoGetSpecialEnd(const TProgRec& r) { return r.specEnd; }
int16_t BPInfoGetMorningStart(const TProgRec& rec);
int16_t BPInfoGetMorningEnd(const TProgRec& rec);
void GetScheduleRow(const TProgRec& rec, int n, TScheduleRow& out);
uint16_t BPInfoGetRowInterval(const TProgRec& rec, int n);

// Checks.
bool BPInfoRowIntervalInRange(const TProgRec& rec, int n, uint16_t low, uint16_t high);
// The schedule bounds of the connected monitor (from its TSheduleBndLib).
bool BPInfoIntervalsInRange(const TProgRec& rec, uint16_t minInterval, uint16_t maxInterval, bool isSpecInterv);
bool BPInfoValidInitTime(const TProgRec& rec);
bool BPInfoValidModeBits(const TProgRec& rec);

// The set-up rule word (one per library, initially 0xFFFF): 0 turns the start-time check off.
uint16_t SetupRuleWord();
void GetBPSettingsWord(uint16_t* p);
void SetBPSettingsWord(const uint16_t* p);

// Other routines of the schedule unit.
int16_t ReadingTime(const TReadingRow& row);
uint8_t ReadingEditState(const TReadingRow& row);  // TEditStatusType 0..7
uint16_t CoverMask(uint32_t n);
uint8_t DevStatusClass(uint8_t code);

// Edit statuses (TEditStatusType) and their two-letter codes.
inline constexpr uint8_t kEditStatusCount = 8;
inline constexpr const char* kEditStatusCodes[kEditStatusCount] = {"", "EE", "AE", "ME", "AP", "FT", "PT", "DB"};
inline constexpr uint8_t kEsManualEdit = 3;

}  // namespace sfygox
