/*
 * Builds one exam in memory, empty or from its stored bytes, writes it back, and edits and queries
 * its rows. Load takes the header, patient block, rows and test block in the order Store writes
 * them, then trims and repairs the rows. A row and its extended row share one 1-based index, so
 * inserting or deleting moves both and then invalidates the evaluation. BuildValidList has to run
 * again after such edits, because DayEndIdx works on the list it leaves behind.
 */
#include "kvf/exam_data.h"

#include <algorithm>
#include <vector>

#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/kvf_stream.h"
#include "kvf/resume_text.h"

namespace sfygox {
namespace {

constexpr size_t kTestBlockSize = kTestPairs * 4 * 2;  // 48

// Rows a file can hold: its wave capacity, or the whole table for an exam without a file.
int RowLimit(const TKVFFile* f) { return f ? std::min<int>(f->Capacity(), kExamRows) : kExamRows; }

}  // namespace

TExamData::TExamData(bool rawBitsFlag) {
  header = DefaultExamHeader();
  patient.Clear();
  addInfo.Assign("|||");
  ResetExtRows();
  SetDefaultSettings();
  rawBits = rawBitsFlag ? 1 : 0;
  CreateEvalState();
}

// Defined here because the owning pointers to TExtParamTable and TResumeText need the complete
// types to delete them, and the header only forward-declares both.
TExamData::~TExamData() = default;

void TExamData::ResetExtRows() {
  extRows.fill(TExtRow{});
  extRowsPresent = false;
}

// AttachFile sets ecgChannel to 0 for a file without ECG, so the defaults must go in first;
// calling this later would put it back to 1. rawBits is left alone.
void TExamData::SetDefaultSettings() {
  testCorrEnabled = 0;
  aortaLen = 0;
  cutoffLow = kDefaultCutoffLow;
  cutoffHigh = kDefaultCutoffHigh;
  dubletProc = 1;
  ecgChannel = 1;
  adaptPeriod = 0;
}

std::unique_ptr<TExamData> TExamData::Load(TKVFStream& s) {
  auto e = std::make_unique<TExamData>(false);
  // A loaded header holds only what the file gives; the morning fields come with the settings chunk.
  e->header = TProgRec{};
  e->addInfo.Clear();
  e->timeOrderResult = -1;

  e->formatWord = s.ReadU16();
  if (!s.Ok()) return nullptr;

  uint8_t head[kHeaderFieldsSize];
  if (!s.Read(head, sizeof head)) return nullptr;
  ReadHeaderFields(e->header, head);

  if (!s.Read(e->patient.raw.data(), TPatientBlock::kSize)) return nullptr;
  // The older reason is copied only into an empty Reason2, so a newer text is not overwritten. The
  // old field keeps its bytes, and Store writes them out again.
  if (e->patient.Get(TPatField::OldReason).size() > 0 && e->patient.Get(TPatField::Reason2).empty())
    e->patient.Set(TPatField::Reason2, e->patient.Get(TPatField::OldReason));

  // The new exam's rows are empty and its extended rows hold their defaults: the rows read below fill
  // the first `capacity` of them, and the settings chunks fill the extended rows later.
  const uint16_t capacity = s.WaveCapacity();
  {
    std::vector<uint8_t> buf(size_t{capacity} * TReadingRow::kSize);
    if (!s.Read(buf.data(), buf.size())) return nullptr;
    for (size_t i = 0; i < capacity; ++i)
      e->rows[i].ReadFrom(std::span<const uint8_t>(buf).subspan(i * TReadingRow::kSize, TReadingRow::kSize));
  }

  uint8_t test[kTestBlockSize + 2];
  if (s.Read(test, sizeof test)) {
    for (size_t k = 0; k < kTestPairs; ++k)
      for (size_t j = 0; j < 4; ++j) e->testPairs[k][j] = GetI16(test, (k * 4 + j) * 2);
    e->stepCorr = GetI16(test, kTestBlockSize);
  } else {
    // An unreadable test block does not fail the load: defaults take its place and the stream's
    // error is cleared.
    for (auto& p : e->testPairs) p.fill(0);
    e->stepCorr = 4;
    s.ClearError();
  }

  // The stored row count must name rows the file holds: a larger or negative count is damage.
  const int stored = e->header.trials;
  if (stored < 0 || stored > capacity) return nullptr;
  // The stored field counts rows of every kind, but in memory it counts readings, so it restarts
  // at zero and the loop below recounts.
  e->header.trials = 0;

  // With a wrap interval of 30, a row at minute 9570 gives 9600, above 9599, so a wrap is possible
  // from then on; a following row at minute 10 then ends the table before itself.
  e->rowCount = static_cast<int16_t>(
      KeptRowCount(RowWrapInterval(e->header), stored, [&](int i) { return int{e->Row(i).time}; }));
  for (int i = 1; i <= e->rowCount; ++i) {
    TReadingRow& r = e->Row(i);
    if (r.kind == kRowReading) {
      ++e->header.trials;
      // Code 50 becomes the comment "E50" and error 43: the code stays in range and the text keeps
      // the original number, replacing any comment the row had.
      if (r.error >= kErrorCodeCount) {
        r.comment.Assign("E" + std::to_string(r.error));
        r.error = kErrorCodeCount - 1;
      }
      if (!r.comment.LengthValid()) r.comment.Assign("");
      if (!r.editCode.LengthValid()) r.editCode.Assign("");
    } else if (r.kind == kRowEvent) {
      if (!r.comment.LengthValid()) r.comment.Assign("");
    } else {
      r.kind = kRowSkipped;
    }
  }
  // Rows after the kept ones are not part of the exam.
  for (int i = e->rowCount + 1; i <= stored; ++i) e->Row(i) = TReadingRow{};

  e->SetDefaultSettings();
  // The catalogue tables made with the exam above are still as new: nothing read touches them.
  e->SplitIntoDays();
  e->changed = false;
  return e;
}

void TExamData::Store(TKVFStream& s) {
  const uint16_t capacity = s.WaveCapacity();
  s.WriteU16(formatWord);
  uint8_t head[kHeaderFieldsSize] = {};
  // The copy carries the row count into the file, because Load needs events and skipped rows
  // counted too, while header.trials must go on counting readings.
  TProgRec h = header;
  h.trials = rowCount;
  WriteHeaderFields(h, head);
  s.Write(head, sizeof head);
  s.Write(patient.raw.data(), TPatientBlock::kSize);
  std::vector<uint8_t> buf(size_t{capacity} * TReadingRow::kSize);
  for (size_t i = 0; i < capacity && i < kExamRows; ++i)
    rows[i].WriteTo(std::span<uint8_t>(buf).subspan(i * TReadingRow::kSize, TReadingRow::kSize));
  s.Write(buf.data(), buf.size());
  uint8_t test[kTestBlockSize + 2] = {};
  for (size_t k = 0; k < kTestPairs; ++k)
    for (size_t j = 0; j < 4; ++j) PutI16(test, (k * 4 + j) * 2, testPairs[k][j]);
  PutI16(test, kTestBlockSize, stepCorr);
  s.Write(test, sizeof test);
  if (s.Ok()) changed = false;
}

// The flags are derived from the rows, so these must be loaded first. A null file detaches the
// exam and leaves ecgChannel as it was.
void TExamData::AttachFile(TKVFFile* f) {
  file = f;
  hasWaves = false;
  hasECG = false;
  if (!f) return;
  if (f->HasWaves()) {
    for (int i = 1; i <= rowCount && !hasWaves; ++i)
      if (Row(i).IsReading() && f->WaveStored(Row(i).number)) hasWaves = true;
  }
  if (hasWaves) hasECG = MonHasChannelKind(f->MonInfo(), kChannelKindECG);
  if (!hasECG) ecgChannel = 0;
}

// ---- edits ----

uint8_t TExamData::SlotAtTime(int time) const {
  if (time <= header.startTime) return kSlotBeforeStart;
  for (int i = 1; i <= rowCount; ++i) {
    const TReadingRow& r = Row(i);
    // A skipped row does not occupy its minute: the search goes on, and the slot is free if no
    // reading or event has that time.
    if (r.time != time) continue;
    bool commented = r.comment.Length() > 0;
    if (r.kind == kRowReading) return commented ? kSlotReadingWithComment : kSlotReading;
    if (r.kind == kRowEvent) return commented ? kSlotEventWithComment : kSlotEvent;
  }
  return kSlotFree;
}

void TExamData::MakeRoomAt(int index) {
  // Rows index..rowCount move up by one; the extended row left at index keeps its bytes.
  for (int j = rowCount; j >= index; --j) {
    // Copying from the last row down moves each row before it is overwritten. Callers check the
    // row limit first.
    Row(j + 1) = Row(j);
    ExtRow(j + 1) = ExtRow(j);
  }
  ++rowCount;
}

bool TExamData::AddEvent(const TReadingRow& r) {
  const int t = r.time;
  const int start = header.startTime;
  int after = -1;  // insert after this row (0: at the front)
  if (rowCount == 0 || (t > start && (Row(1).time < start || Row(1).time > t))) {
    after = 0;
  } else {
    for (int i = 1; i <= rowCount; ++i) {
      // An occupied minute gets only the new comment, which also works when the table is full.
      if (Row(i).time == t) {
        Row(i).comment.Assign(r.comment.Text());
        MarkChanged();
        return true;
      }
      // With rows at 630 and 660, an event at 645 goes after the first. A drop in time after row i
      // also counts as a gap, so an event later than row i fits there.
      if (t > Row(i).time && (i == rowCount || Row(i + 1).time > t || Row(i + 1).time < Row(i).time)) {
        after = i;
        break;
      }
    }
  }
  if (after < 0) return false;                    // no place: the times are not ascending
  if (rowCount >= RowLimit(file)) return false;  // the table is full

  MakeRoomAt(after + 1);
  const int at = after + 1;
  Row(at) = r;
  ExtRow(at).noExtData = 1;
  if (r.flag == kEventPowerOn - 1 && at < rowCount) {
    int s = r.sys;  // the event's duration
    int next = Row(at + 1).time;
    if (next <= t) {
      int interval = BPInfoGetRowInterval(header, BPInfoIsDayTime(header, t) ? kRowDay : kRowNight);
      // Places the next row half an interval after the event's end. For t = 700, duration 5, next
      // = 10 and interval 30, s is 5 + 690 + 15 = 710, and the next row moves to 720. Later rows
      // shift equally and keep their spacing.
      s += (t - next) + interval / 2;
    }
    if (s != 0)
      for (int j = at + 1; j <= rowCount; ++j) Row(j).time = static_cast<int16_t>(Row(j).time + s);
  }
  InvalidateEvaluation();
  MarkChanged();
  return true;
}

bool TExamData::InsertRow(const TReadingRow& row, const TExtRow& ext, int position) {
  if (rowCount >= RowLimit(file)) return false;
  // With 10 rows, position 0 inserts at the front and position 99 appends as row 11.
  int pos = std::clamp(position, 1, rowCount + 1);
  MakeRoomAt(pos);
  Row(pos) = row;
  ExtRow(pos) = ext;
  if (ext.noExtData == 0) extRowsPresent = true;
  InvalidateEvaluation();
  MarkChanged();
  return true;
}

bool TExamData::InsertMeasRec(const TReadingRow& row, int position) {
  // An extended row of 29 zero bytes that says it carries no data.
  TExtRow ext;
  const uint8_t zeros[TExtRow::kSize] = {};
  ext.ReadFrom(zeros);
  ext.noExtData = 1;
  return InsertRow(row, ext, position);
}

bool TExamData::DeleteRow(int index) {
  // The mask maps 2049 to 1, while -1 becomes 2047, which the range check rejects.
  index &= kIndexMask;
  if (rowCount == 0 || index < 1 || index > rowCount) return false;
  for (int j = index; j < rowCount; ++j) {
    Row(j) = Row(j + 1);
    ExtRow(j) = ExtRow(j + 1);
  }
  Row(rowCount) = TReadingRow{};
  --rowCount;
  InvalidateEvaluation();
  MarkChanged();
  return true;
}

// The search runs backwards, so the later of two rows with the same number wins. Row kind is not
// checked, so number 0 can find an event.
int16_t TExamData::MeasNum2Idx(int number) const {
  return LastRowOfNumber(number, rowCount, [&](int i) { return int{Row(i).number}; });
}

// 959 is minute 9599 modulo 1440, so this picks the interval in force where times wrap. The day
// period takes precedence over the special one, and night is the fallback.
int RowWrapInterval(const TProgRec& h) {
  if (h.dayStart <= 959 && h.dayEnd > 959) return BPInfoGetRowInterval(h, kRowDay);
  if (h.specStart != h.specEnd && h.specStart <= 959 && h.specEnd > 959) return BPInfoGetRowInterval(h, kRowSpecial);
  return BPInfoGetRowInterval(h, kRowNight);
}

bool TExamData::CheckTimeOrder(int16_t& index) {
  index = 0;
  timeOrderResult = 0;
  // One second before the start, so a reading exactly at the start passes. From there times must
  // rise strictly: two readings in the same second fail.
  int prev = header.startTime * 60 - 1;
  for (int i = 1; i <= rowCount; ++i) {
    const TReadingRow& r = Row(i);
    if (!r.IsReading()) continue;
    int t = r.time * 60 + r.seconds;
    if (t <= prev) {
      index = static_cast<int16_t>(i);
      timeOrderResult = static_cast<int16_t>(i);
      return false;
    }
    prev = t;
  }
  return true;
}

// Both ends are inclusive. A period from 1320 to 360 crosses midnight, so starts at 1400 and 100
// are both inside; equal limits mean the whole day.
bool TExamData::StartInActivePeriod() {
  const int a = header.dayStart, b = header.dayEnd, s = header.startTime;
  bool in;
  if (a < b)
    in = a <= s && s <= b;
  else if (a > b)
    in = a <= s || s <= b;
  else
    in = true;
  startInDayPeriod = in;
  return in;
}

int16_t TExamData::DayOfTime(int t) const {
  for (int d = 1; d <= dayCount && d <= kMaxDays; ++d)
    if (dayStartMin[static_cast<size_t>(d)] <= t && t <= dayEndMin[static_cast<size_t>(d)])
      return static_cast<int16_t>(d);
  return 0;
}

int16_t TExamData::BuildValidList() {
  for (int d = 1; d <= dayCount && d <= kMaxDays; ++d) dayCounters[static_cast<size_t>(d)].fill(0);
  int n = 0;
  for (int i = 1; i <= rowCount; ++i) {
    const TReadingRow& r = Row(i);
    // Any edit code excludes a reading. One outside all days still enters the list but adds to no
    // day counter, so the counters may sum to less than validCount.
    if (!r.IsReading() || r.editCode.Length() != 0) continue;
    validList[static_cast<size_t>(++n)] = static_cast<int16_t>(i);
    int d = DayOfTime(r.time);
    if (d > 0) ++dayCounters[static_cast<size_t>(d)][0];
  }
  validCount = static_cast<int16_t>(n);
  return validCount;
}

int16_t TExamData::DayEndIdx(int d) const {
  const int n = validCount;
  if (n == 0) return 0;
  auto timeAt = [this](int pos) { return int{Row(validList[static_cast<size_t>(pos)]).time}; };
  // Returns a position in validList, not a row index, and relies on ascending times. For times
  // 600, 1300, 2100 and 3000 with d = 1, the limit is 2040 and the answer is 2. A reading exactly
  // at the limit is included.
  const int limit = d * 1440 + timeAt(1);
  if (timeAt(n) < limit) return static_cast<int16_t>(n);
  int pos = n;
  while (pos > 1 && timeAt(pos) > limit) --pos;
  return static_cast<int16_t>(pos);
}

}  // namespace sfygox
