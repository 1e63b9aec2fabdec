// One monitoring record in memory (TExamData): the recording header, the patient details, the rows of
// readings and events with their extended data, the test block, the analysis settings and the
// conclusion text; its stored form (object 5001) with the repairs made at load; and the edits that
// add, insert and delete rows and check the time order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "kvf/byte_order.h"
#include "kvf/exam_rows.h"
#include "kvf/prog_rec.h"

namespace sfygox {

class TKVFFile;
class TKVFStream;
class TExtParamTable;
class TResumeText;

// The evaluation's part of an exam: value tables of the 43 calculated parameters, per-day tables,
// time-ordered lists, hourly averages ... The analysis part defines it and creates it through
// TExamData::CreateEvalState; the exam only keeps it (the shared pointer carries its own deleter).
struct TExamEvalState;

inline constexpr int kExamRows = 1024;        // rows in memory, numbered 1..1024
inline constexpr int kTestPairs = 6;
inline constexpr int kMaxDays = 8;
inline constexpr size_t kAddInfoSize = 150;  // the additional information text, stored whole
inline constexpr uint16_t kIndexMask = 2047;  // CoverMask(1024): reading numbers and row indexes

// Validity cutoffs are kept for SYS, DIA, MBP, PP and HR (value kinds 1..5), in that order.
inline constexpr int kCutoffKinds = 5;

// Answers of SlotAtTime.
inline constexpr uint8_t kSlotBeforeStart = 0;
inline constexpr uint8_t kSlotFree = 1;
inline constexpr uint8_t kSlotReading = 2;
inline constexpr uint8_t kSlotReadingWithComment = 3;
inline constexpr uint8_t kSlotEvent = 4;
inline constexpr uint8_t kSlotEventWithComment = 5;

class TExamData {
 public:
  // TExamData.Init: a new, empty exam with the default header and settings.
  explicit TExamData(bool rawBits = false);
  ~TExamData();  // TExamData.Done
  TExamData(const TExamData&) = delete;
  TExamData& operator=(const TExamData&) = delete;

  // Stored form (object 5001, after its registration number). Load answers null when the header,
  // patient block or rows cannot be read; the rows are repaired as they are loaded.
  static std::unique_ptr<TExamData> Load(TKVFStream& s);
  void Store(TKVFStream& s);
  // Bytes of the stored form for a wave capacity: 46795 for 1024, 23755 for 512.
  static constexpr size_t StoredSize(uint16_t capacity) {
    return 2 + kHeaderFieldsSize + TPatientBlock::kSize + size_t{capacity} * TReadingRow::kSize + 48 + 2;
  }

  void AttachFile(TKVFFile* file);
  TKVFFile* File() const { return file; }

  void MarkChanged() { changed = true; }
  void ClearChanged() { changed = false; }
  bool IsChanged() const { return changed; }

  // Rows 1..RowCount(); Row(i) is valid for 1 <= i <= kExamRows.
  int16_t RowCount() const { return rowCount; }
  TReadingRow& Row(int i) { return rows[static_cast<size_t>(i - 1)]; }
  const TReadingRow& Row(int i) const { return rows[static_cast<size_t>(i - 1)]; }
  TExtRow& ExtRow(int i) { return extRows[static_cast<size_t>(i - 1)]; }
  const TExtRow& ExtRow(int i) const { return extRows[static_cast<size_t>(i - 1)]; }
  bool HasRow(int i) const { return i >= 1 && i <= rowCount; }

  // Edits of rows.
  uint8_t SlotAtTime(int time) const;
  // Adds an event row, or comments the row already at its time. False when the table is full or no
  // place is found (times not ascending).
  bool AddEvent(const TReadingRow& r);
  bool DeleteRow(int index);
  // Insert at a position (cut to the new row count). False when the table is full.
  bool InsertRow(const TReadingRow& row, const TExtRow& ext, int position);
  bool InsertMeasRec(const TReadingRow& row, int position);

  // Lookups and checks.
  int16_t MeasNum2Idx(int number) const;
  bool CheckTimeOrder(int16_t& index);
  bool StartInActivePeriod();
  int16_t BuildValidList();
  int16_t DayEndIdx(int d) const;
  int16_t DayOfTime(int t) const;  // first day whose start <= t <= end; 0 when none

  // Settings that change what the evaluation reads are the analysis part's; these are kept as stored.
  // Evaluation seam (defined by the analysis part).
  void CreateEvalState();       // the 43 whole-exam catalogue tables and the per-day tables
  void InvalidateEvaluation();  // clears the evaluated and hour-average flags and the tables' valid bits
  void SplitIntoDays();         // day limits from the earliest to the latest reading
  int16_t GetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound) const;
  void SetParamBound(uint8_t param, uint8_t kind, uint8_t area, uint8_t bound, int16_t value);

  // Sets every extended row to its default.
  void ResetExtRows();
  // The default analysis settings of a new or freshly loaded exam.
  void SetDefaultSettings();
  // The additional information text (a length-prefixed string of at most 149 characters).
  std::string AddInfoText() const { return addInfo.Text(); }

  // ---- data, in the order of the record ----
  uint16_t formatWord = 0;
  TKVFFile* file = nullptr;
  bool hasWaves = false;  // the file holds a raw record of some reading
  bool hasECG = false;    // ... and its monitor recorded an ECG channel

  TProgRec header;          // the recording header; trials (offset 144) holds the number of readings
  TPatientBlock patient;
  TShortString<kAddInfoSize - 1> addInfo;  // stored whole in the EXTEXAMINFO sub-block
  std::array<TReadingRow, kExamRows> rows{};
  std::array<TExtRow, kExamRows> extRows{};
  bool extRowsPresent = false;  // a MEASURESEXT chunk was read or rows were added with extended data

  std::unique_ptr<TExtParamTable> extParams;
  int32_t analysisStamp = 0;  // under which the extended parameters were computed
  std::unique_ptr<TResumeText> resume;

  int16_t rowCount = 0;

  // Test block: 6 pairs {monitor SYS, monitor DIA, reference SYS, reference DIA}, the step correction.
  std::array<std::array<int16_t, 4>, kTestPairs> testPairs{};
  int16_t stepCorr = 4;

  // Analysis settings.
  uint8_t testCorrEnabled = 0;
  uint8_t aortaLen = 0;
  std::array<int16_t, kCutoffKinds> cutoffLow{};
  std::array<int16_t, kCutoffKinds> cutoffHigh{};
  uint8_t dubletProc = 1;
  uint8_t ecgChannel = 1;
  int16_t adaptPeriod = 0;  // hours
  uint8_t rawBits = 0;      // only stored

  int16_t timeOrderResult = -1;  // index of the first reading out of order; -1 before the first check
  bool startInDayPeriod = true;

  // Evaluation state.
  bool evaluated = false;
  bool hourAvgValid = false;
  bool extLoadsDone = false;
  // Valid-reading list (positions 1..validCount hold row indexes) and per-day counters.
  std::array<int16_t, kExamRows + 1> validList{};
  int16_t validCount = 0;
  int16_t dayCount = 0;
  std::array<int32_t, kMaxDays + 1> dayStartMin{};  // days 1..8
  std::array<int32_t, kMaxDays + 1> dayEndMin{};
  std::array<std::array<int16_t, 4>, kMaxDays + 1> dayCounters{};
  std::shared_ptr<TExamEvalState> evalState;

  bool changed = false;

 private:
  void MakeRoomAt(int index);  // rows index.. move up by one; the row count grows
};

// Rows of a stored exam that its load keeps. Times may wrap past minute 9599 once a row's time plus the
// wrap interval exceeds it; after that, the first row whose time lies below the highest time so far ends
// the table. timeOf(i) is the time of stored row i (1-based).
int RowWrapInterval(const TProgRec& header);  // the day, special or night interval (whichever spans 959)
template <class TimeOf>
int KeptRowCount(int wrapInterval, int stored, TimeOf timeOf) {
  bool wrapPossible = false;
  int highest = 0;
  for (int i = 1; i <= stored; ++i) {
    const int t = timeOf(i);
    if (wrapPossible && t < highest) return i - 1;
    if (!wrapPossible && t + wrapInterval > 9599) wrapPossible = true;
    highest = i == 1 ? t : std::max(highest, t);
  }
  return stored;
}

// The last of rows 1..count whose reading number equals number modulo 2048; 0 when none. numberOf(i) is
// the number of row i.
template <class NumberOf>
int16_t LastRowOfNumber(int number, int count, NumberOf numberOf) {
  const int n = number & kIndexMask;
  for (int i = count; i >= 1; --i)
    if ((numberOf(i) & kIndexMask) == n) return static_cast<int16_t>(i);
  return 0;
}

// Default analysis settings.
inline constexpr std::array<int16_t, kCutoffKinds> kDefaultCutoffLow = {70, 20, 50, 20, 30};
inline constexpr std::array<int16_t, kCutoffKinds> kDefaultCutoffHigh = {260, 150, 200, 150, 180};

}  // namespace sfygox
