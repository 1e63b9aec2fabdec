// The exam record: its stored form, the repairs made when it is loaded, and the row edits.
#include <gtest/gtest.h>

#include <vector>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_stream.h"

namespace sfygox {
namespace {

// The mean is derived in whole numbers as (sys + 2 * dia) / 3, so 120/80 gives 280 / 3 = 93.
TReadingRow Reading(int number, int time, int sys = 120, int dia = 80, int hr = 70) {
  TReadingRow r;
  r.number = static_cast<int16_t>(number);
  r.time = static_cast<int16_t>(time);
  r.kind = kRowReading;
  r.sys = static_cast<int16_t>(sys);
  r.dia = static_cast<int16_t>(dia);
  r.mbp = static_cast<int16_t>((sys + 2 * dia) / 3);
  r.hr = static_cast<int16_t>(hr);
  return r;
}

// An event row reuses reading fields: sys carries the duration, and flag carries the type less
// one, so type 3 is stored as 2.
TReadingRow Event(int time, int type, const char* comment = "", int duration = 0) {
  TReadingRow r;
  r.time = static_cast<int16_t>(time);
  r.kind = kRowEvent;
  r.comment.Assign(comment);
  r.sys = static_cast<int16_t>(duration);
  r.flag = static_cast<uint8_t>(type - 1);
  return r;
}

// An exam whose rows are the given ones, in a day period 07:00-23:00 started at 10:00.
std::unique_ptr<TExamData> ExamWith(const std::vector<TReadingRow>& rows) {
  auto e = std::make_unique<TExamData>(false);
  e->header.startTime = 600;
  // The array counts from 0 and Row() from 1, so the first given row comes back as Row(1). Rows
  // are placed directly, not through AddEvent, so a test can put them out of time order.
  for (size_t i = 0; i < rows.size(); ++i) e->rows[i] = rows[i];
  e->rowCount = static_cast<int16_t>(rows.size());
  return e;
}

// Takes a non-const exam because Store clears its changed flag. The capacity belongs to the stream
// and sets the length of the row table, however few rows are in use.
std::vector<uint8_t> Stored(TExamData& e, uint16_t capacity = 1024) {
  TKVFStream s;
  s.SetMemoryCapacity(capacity);
  e.Store(s);
  return s.Memory();
}

// The capacity must match the one used for storing, since it tells the loader how long the row
// table is. A null result means the record was refused.
std::unique_ptr<TExamData> LoadFrom(std::vector<uint8_t> bytes, uint16_t capacity = 1024) {
  TKVFStream s(std::move(bytes));
  s.SetMemoryCapacity(capacity);
  return TExamData::Load(s);
}

// Offsets inside the stored form.
constexpr size_t kRowsAt = 2 + kHeaderFieldsSize + TPatientBlock::kSize;
// This word is header.trials, the number of readings, in memory, but holds the number of rows in
// the stored form.
constexpr size_t kCountAt = 2 + (TProgRec::kOffTrials - kHeaderFieldsOffset - 1);
size_t RowAt(int i) { return kRowsAt + static_cast<size_t>(i - 1) * TReadingRow::kSize; }

// The two sizes differ by 23040 bytes for 512 rows, or 45 bytes a row, which leaves 46795 - 1024 *
// 45 = 715 bytes that do not depend on the capacity.
TEST(ExamStoredForm, SizeFollowsTheCapacity) {
  TExamData e;
  EXPECT_EQ(Stored(e).size(), 46795u);
  EXPECT_EQ(Stored(e, 512).size(), 23755u);
  EXPECT_EQ(TExamData::StoredSize(1024), 46795u);
  EXPECT_EQ(TExamData::StoredSize(512), 23755u);
}

TEST(ExamStoredForm, RowCountGoesIntoTheHeaderWordAndReadingsAreRecounted) {
  auto e = ExamWith({Reading(1, 610), Event(615, 3, "lunch"), Reading(2, 625)});
  // A wrong count on purpose: storing puts the 3 rows in this word, and loading counts the 2
  // readings afresh, so 99 must not come back.
  e->header.trials = 99;
  auto bytes = Stored(*e);
  EXPECT_EQ(GetI16(bytes, kCountAt), 3);
  auto back = LoadFrom(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->RowCount(), 3);
  EXPECT_EQ(back->header.trials, 2);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(back->Row(i), e->Row(i));
  EXPECT_FALSE(back->IsChanged());
}

TEST(ExamStoredForm, StoreClearsTheChangedFlag) {
  TExamData e;
  e.MarkChanged();
  Stored(e);
  EXPECT_FALSE(e.IsChanged());
}

TEST(ExamLoad, RepairsRows) {
  struct Case {
    const char* why;
    std::vector<TReadingRow> rows;
    void (*patch)(std::vector<uint8_t>&);
    int rowCount;
    int readings;
    void (*check)(const TExamData&);
  };
  // In the wrap case the drop from 9620 to 30 ends the table, leaving three rows and an empty row
  // 4. The drop from 700 to 650 is kept, because no earlier time was near the wrap. A row of
  // unknown kind keeps its place but is not counted as a reading.
  const Case cases[] = {
      {"no rows", {}, nullptr, 0, 0, nullptr},
      {"an error code beyond the table becomes text",
       {Reading(1, 610)},
       [](std::vector<uint8_t>& b) { b[RowAt(1) + 40] = 57; },
       1,
       1,
       [](const TExamData& e) {
         EXPECT_EQ(e.Row(1).comment.Text(), "E57");
         EXPECT_EQ(e.Row(1).error, 43);
       }},
      {"a comment of length 26 and an edit status of length 3 are emptied",
       {Reading(1, 610)},
       [](std::vector<uint8_t>& b) {
         // The comment's length byte is at 5 and the row kind at 31, so 25 characters fit and a
         // length of 26 would reach into the kind.
         b[RowAt(1) + 5] = 26;
         b[RowAt(1) + 41] = 3;
       },
       1,
       1,
       [](const TExamData& e) {
         EXPECT_EQ(e.Row(1).comment.Length(), 0);
         EXPECT_EQ(e.Row(1).editCode.Length(), 0);
       }},
      {"an event comment of length 26 is emptied",
       {Event(610, 3, "x")},
       [](std::vector<uint8_t>& b) { b[RowAt(1) + 5] = 26; },
       1,
       0,
       [](const TExamData& e) { EXPECT_EQ(e.Row(1).comment.Length(), 0); }},
      {"an unknown row kind becomes skipped",
       {Reading(1, 610), Event(615, 3)},
       [](std::vector<uint8_t>& b) { b[RowAt(2) + 31] = 5; },
       2,
       1,
       [](const TExamData& e) { EXPECT_EQ(e.Row(2).kind, kRowSkipped); }},
      {"times that wrap past minute 9599 end the table",
       {Reading(1, 9500), Reading(2, 9580), Reading(3, 9620), Reading(4, 30), Reading(5, 60)},
       nullptr,
       3,
       3,
       [](const TExamData& e) { EXPECT_EQ(e.Row(4).number, 0); }},
      {"a time drop before any time came near the wrap is kept",
       {Reading(1, 700), Reading(2, 650)},
       nullptr,
       2,
       2,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto e = ExamWith(c.rows);
    // Minute 9599 is 6 * 1440 + 959, which is 15:59 on the clock.
    BPInfoSetDayInterval(e->header, 30);  // the day period 07:00-23:00 spans minute 959
    auto bytes = Stored(*e);
    if (c.patch) c.patch(bytes);
    auto back = LoadFrom(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->RowCount(), c.rowCount);
    EXPECT_EQ(back->header.trials, c.readings);
    if (c.check) c.check(*back);
  }
}

TEST(ExamLoad, OlderReasonFillsAnEmptyReason) {
  TExamData e;
  e.patient.Set(TPatField::OldReason, "hypertension");
  auto back = LoadFrom(Stored(e));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->patient.Get(TPatField::Reason2), "hypertension");
  // Now both reasons are set, and the older one must not replace the newer.
  e.patient.Set(TPatField::Reason2, "check-up");
  back = LoadFrom(Stored(e));
  EXPECT_EQ(back->patient.Get(TPatField::Reason2), "check-up");
}

TEST(ExamLoad, MissingTestBlockGivesDefaults) {
  TExamData e;
  e.testPairs[0] = {120, 80, 125, 82};
  e.stepCorr = 9;
  auto bytes = Stored(e);
  // A short tail is not refused: the pairs read as 0 and stepCorr falls back to its default 4
  // instead of the stored 9.
  bytes.resize(bytes.size() - 20);
  auto back = LoadFrom(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->testPairs[0][0], 0);
  EXPECT_EQ(back->stepCorr, 4);
  bytes = Stored(e);
  back = LoadFrom(bytes);
  EXPECT_EQ(back->testPairs[0], (std::array<int16_t, 4>{120, 80, 125, 82}));
  EXPECT_EQ(back->stepCorr, 9);
}

TEST(ExamLoad, RefusesDamage) {
  struct Case {
    const char* why;
    // The count cases keep the full size, so the count alone is wrong. 20000 bytes do hold row 1,
    // yet the load is refused, as the whole table has to be there.
    size_t keep;         // bytes kept
    int16_t storedRows;  // row count written into the header word
    uint16_t capacity;
  } cases[] = {
      {"truncated in the header", 30, 1, 1024},
      {"truncated in the patient block", 300, 1, 1024},
      {"truncated in the rows", 20000, 1, 1024},
      {"a row count beyond the capacity", 46795, 1025, 1024},
      {"a row count beyond a 512 capacity", 23755, 513, 512},
      {"a negative row count", 46795, -1, 1024},
  };
  for (const Case& c : cases) {
    TExamData e;
    auto bytes = Stored(e, c.capacity);
    // Written before the cut, because a record of 30 bytes no longer contains the count word.
    PutI16(bytes, kCountAt, c.storedRows);
    bytes.resize(c.keep);
    EXPECT_FALSE(LoadFrom(bytes, c.capacity)) << c.why;
  }
}

TEST(ExamLoad, Capacity512KeepsTheWholeTableInMemory) {
  auto e = ExamWith({Reading(1, 610)});
  auto back = LoadFrom(Stored(*e, 512), 512);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->RowCount(), 1);
  // Row 600 lies outside the 512 stored rows and must still be a default row, as the table in
  // memory has 1024 entries for either capacity.
  EXPECT_EQ(back->Row(600), TReadingRow{});
  EXPECT_EQ(back->rows.size(), 1024u);
}

TEST(ExamInit, Defaults) {
  TExamData e(true);
  EXPECT_EQ(e.rawBits, 1);
  EXPECT_EQ(e.header.patId.Text(), "12345678");
  EXPECT_EQ(e.header.modeFlags, 0x3301);
  EXPECT_EQ(e.header.rows[kRowMorning], (TScheduleRow{360, 0, 15}));
  EXPECT_EQ(e.AddInfoText(), "|||");
  EXPECT_EQ(e.cutoffLow, (std::array<int16_t, 5>{70, 20, 50, 20, 30}));
  EXPECT_EQ(e.cutoffHigh, (std::array<int16_t, 5>{260, 150, 200, 150, 180}));
  EXPECT_EQ(e.stepCorr, 4);
  // The value before a check has run; CheckTimeOrder puts 0 or the offending row's index here.
  EXPECT_EQ(e.timeOrderResult, -1);
  EXPECT_EQ(e.ExtRow(1).vbat, -1);
  EXPECT_EQ(e.ExtRow(1).anglesBefore[2], 15);
  EXPECT_EQ(e.ExtRow(1).optionCase, -1);
  EXPECT_EQ(e.ExtRow(1).noExtData, 0);
}

// The exam starts at minute 600, and that minute itself still counts as before the start. At 605
// there is no row, so the slot is free.
TEST(SlotAtTime, Cases) {
  TReadingRow commented = Reading(2, 620);
  commented.comment.Assign("walk");
  auto e = ExamWith({Reading(1, 610), commented, Event(630, 2), Event(640, 3, "tea")});
  struct Case {
    int time;
    uint8_t slot;
  } cases[] = {{600, kSlotBeforeStart}, {500, kSlotBeforeStart}, {605, kSlotFree}, {610, kSlotReading},
               {620, kSlotReadingWithComment}, {630, kSlotEvent}, {640, kSlotEventWithComment}};
  for (const Case& c : cases) EXPECT_EQ(e->SlotAtTime(c.time), c.slot) << c.time;
}

// Row 2 is a reading at minute 620, so the event's text goes into its comment. No row is added or
// moved, so the evaluation stays, but the exam counts as changed.
TEST(AddEvent, DiaryEntryAtAReadingOnlyCommentsIt) {
  auto e = ExamWith({Reading(1, 610), Reading(2, 620)});
  e->evaluated = true;
  ASSERT_TRUE(e->AddEvent(Event(620, 3, "stairs")));
  EXPECT_EQ(e->RowCount(), 2);
  EXPECT_EQ(e->Row(2).comment.Text(), "stairs");
  EXPECT_TRUE(e->IsChanged());
  EXPECT_TRUE(e->evaluated);
}

TEST(AddEvent, InsertsInTimeOrderAndClearsTheEvaluation) {
  auto e = ExamWith({Reading(1, 610), Reading(2, 620)});
  e->ExtRow(2).cause = 9;
  e->evaluated = true;
  ASSERT_TRUE(e->AddEvent(Event(615, 4, "pill")));
  ASSERT_EQ(e->RowCount(), 3);
  EXPECT_EQ(e->Row(2).time, 615);
  EXPECT_TRUE(e->Row(2).IsEvent());
  EXPECT_EQ(e->ExtRow(2).noExtData, 1);
  EXPECT_EQ(e->ExtRow(2).cause, 9);  // the rest of the moved row's bytes stay
  EXPECT_EQ(e->Row(3).number, 2);
  EXPECT_FALSE(e->evaluated);
  ASSERT_TRUE(e->AddEvent(Event(605, 2)));
  EXPECT_EQ(e->Row(1).time, 605);
  ASSERT_TRUE(e->AddEvent(Event(700, 2)));
  EXPECT_EQ(e->Row(e->RowCount()).time, 700);
}

// A type 1 event moves the rows after it: with a duration of 3, 620 becomes 623. In the last case
// the event at 710 lands before the row at 650, which lags by 60 minutes; adding 60 and the half
// interval 7 puts that row at 717, after the event.
TEST(AddEvent, PowerOnShiftsLaterRows) {
  struct Case {
    const char* why;
    std::vector<TReadingRow> rows;
    TReadingRow event;
    std::vector<int> times;
  } cases[] = {
      {"between readings, no duration", {Reading(1, 610), Reading(2, 620)}, Event(615, 1), {610, 615, 620}},
      {"between readings, duration 3", {Reading(1, 610), Reading(2, 620)}, Event(615, 1, "", 3), {610, 615, 623}},
      {"the next reading's time is not after it: overlap plus half the day interval",
       {Reading(1, 600 + 5), Reading(2, 700), Reading(3, 650)},
       Event(710, 1),
       {605, 700, 710, 650 + 60 + 7}},
  };
  for (const Case& c : cases) {
    auto e = ExamWith(c.rows);
    ASSERT_TRUE(e->AddEvent(c.event)) << c.why;
    std::vector<int> times;
    for (int i = 1; i <= e->RowCount(); ++i) times.push_back(e->Row(i).time);
    EXPECT_EQ(times, c.times) << c.why;
  }
}

TEST(AddEvent, RefusesAFullTable) {
  std::vector<TReadingRow> rows;
  // The readings take minutes 601 to 600 + kExamRows. An event at 2000 meets none of them and
  // needs a row of its own, while one at 601 only sets the comment of reading 1.
  for (int i = 1; i <= kExamRows; ++i) rows.push_back(Reading(i, 600 + i));
  auto e = ExamWith(rows);
  EXPECT_FALSE(e->AddEvent(Event(2000, 3, "late")));
  EXPECT_FALSE(e->InsertRow(Reading(5000, 3000), TExtRow{}, 1));
  EXPECT_FALSE(e->InsertMeasRec(Reading(5000, 3000), 1));
  EXPECT_EQ(e->RowCount(), kExamRows);
  EXPECT_TRUE(e->AddEvent(Event(601, 3, "x")));  // commenting needs no room
}

TEST(InsertRow, PositionIsCutToTheNewRowCount) {
  auto e = ExamWith({Reading(1, 610)});
  // With one row in the table, the last place for a new one is 2, so 50 is cut to 2.
  ASSERT_TRUE(e->InsertMeasRec(Reading(2, 620), 50));
  EXPECT_EQ(e->Row(2).number, 2);
  EXPECT_EQ(e->ExtRow(2).noExtData, 1);
  // The inserted row gets 0 here, not the -1 that a new exam starts with.
  EXPECT_EQ(e->ExtRow(2).vbat, 0);
  TExtRow ext;
  ext.noExtData = 0;
  ext.cause = 4;
  ASSERT_TRUE(e->InsertRow(Reading(3, 605), ext, 1));
  EXPECT_EQ(e->Row(1).number, 3);
  EXPECT_EQ(e->ExtRow(1).cause, 4);
  EXPECT_TRUE(e->extRowsPresent);
}

TEST(DeleteRow, MovesLaterRowsDown) {
  auto e = ExamWith({Reading(1, 610), Event(615, 3), Reading(2, 620)});
  // Set on a row that will move, since the extended rows have to move down together with the
  // readings.
  e->ExtRow(3).cause = 5;
  ASSERT_TRUE(e->DeleteRow(2));
  EXPECT_EQ(e->RowCount(), 2);
  EXPECT_EQ(e->Row(2).number, 2);
  EXPECT_EQ(e->ExtRow(2).cause, 5);
  // 2050 & 2047 is 2, so this deletes row 2 again.
  EXPECT_TRUE(e->DeleteRow(2 + 2048));  // the index is masked with 2047
  EXPECT_EQ(e->RowCount(), 1);
  EXPECT_FALSE(e->DeleteRow(5));
  EXPECT_FALSE(e->DeleteRow(0));
}

// Looks up a reading number and gives its row index, or 0 when no row has it. The number is masked
// with 2047, so 2050 finds reading 2.
TEST(MeasNum2Idx, LastMatchingRow) {
  auto e = ExamWith({Reading(1, 610), Reading(2, 620), Reading(2, 630)});
  EXPECT_EQ(e->MeasNum2Idx(2), 3);
  EXPECT_EQ(e->MeasNum2Idx(2 + 2048), 3);
  EXPECT_EQ(e->MeasNum2Idx(7), 0);
}

// Times must rise from one reading to the next, but the first may equal the start: 620 after 620
// fails at row 2, while 600 with a start at 600 passes.
TEST(CheckTimeOrder, Cases) {
  TReadingRow sameSecond = Reading(2, 620);
  struct Case {
    const char* why;
    std::vector<TReadingRow> rows;
    bool ok;
    int index;
  } cases[] = {
      {"ascending", {Reading(1, 610), Reading(2, 620)}, true, 0},
      {"two readings in the same second", {Reading(1, 620), sameSecond}, false, 2},
      {"a reading at the start time itself is after it", {Reading(1, 600)}, true, 0},
      {"a reading before the start", {Reading(1, 599)}, false, 1},
      {"events are not checked", {Reading(1, 610), Event(605, 3), Reading(2, 620)}, true, 0},
  };
  for (const Case& c : cases) {
    auto e = ExamWith(c.rows);
    // A value no case expects, so a result of 0 proves that the check wrote the index.
    int16_t index = -5;
    EXPECT_EQ(e->CheckTimeOrder(index), c.ok) << c.why;
    EXPECT_EQ(index, c.index) << c.why;
    EXPECT_EQ(e->timeOrderResult, c.index) << c.why;
  }
}

// Values are minutes of the day. A start later than the end runs over midnight: with 1320 to 360,
// both 1380 and 300 are inside and 600 is not. With equal ends, 500 and 500, minute 0 counts as
// inside.
TEST(StartInActivePeriod, Cases) {
  struct Case {
    int a, b, s;
    bool in;
  } cases[] = {{420, 1380, 600, true}, {420, 1380, 120, false}, {1320, 360, 1380, true},
               {1320, 360, 300, true},  {1320, 360, 600, false}, {500, 500, 0, true}};
  for (const Case& c : cases) {
    TExamData e;
    BPInfoSetActiveStart(e.header, static_cast<int16_t>(c.a));
    BPInfoSetActiveEnd(e.header, static_cast<int16_t>(c.b));
    e.header.startTime = static_cast<int16_t>(c.s);
    EXPECT_EQ(e.StartInActivePeriod(), c.in) << c.a << " " << c.b << " " << c.s;
    EXPECT_EQ(e.startInDayPeriod, c.in);
  }
}

TEST(ValidList, IncludedReadingsAndDayEnds) {
  TReadingRow excluded = Reading(3, 700);
  excluded.editCode.Assign("ME");
  auto e = ExamWith({Reading(1, 610), Event(615, 3), Reading(2, 620), excluded, Reading(4, 2000), Reading(5, 2100)});
  e->dayCount = 2;
  e->dayStartMin[1] = 600, e->dayEndMin[1] = 2039;
  e->dayStartMin[2] = 2040, e->dayEndMin[2] = 3479;
  // Rows 1, 3, 5 and 6 remain; the event and the reading with edit code ME drop out. The list
  // counts from 1 and holds row indexes.
  EXPECT_EQ(e->BuildValidList(), 4);
  EXPECT_EQ(e->validList[1], 1);
  EXPECT_EQ(e->validList[2], 3);
  EXPECT_EQ(e->validList[3], 5);
  EXPECT_EQ(e->dayCounters[1][0], 3);
  EXPECT_EQ(e->dayCounters[2][0], 1);
  EXPECT_EQ(e->DayEndIdx(0), 1);  // the last reading at or before the first one's time
  // The result is a place in the valid list, not a row: the reading at 2000 is the last one within
  // 2050 and stands third, though it is row 5.
  EXPECT_EQ(e->DayEndIdx(1), 3);  // up to 610 + 1440 = 2050
  EXPECT_EQ(e->DayEndIdx(2), 4);
}

}  // namespace
}  // namespace sfygox
