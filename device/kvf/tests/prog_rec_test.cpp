// The programming record: its byte layout and the schedule arithmetic, as tables of cases.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kvf/exam_rows.h"
#include "core/codepage.h"
#include "kvf/prog_rec.h"
#include "kvf/prog_rec_boundary.h"

namespace sfygox {
namespace {

// Checks TProgRec and its helpers mostly as tables of cases: the record's byte layout, the setters
// that keep schedule rows, interval bytes and period words in step, the minute arithmetic round
// midnight, and the conversion from and to the callers' structure. A typical test fills a record
// through the BPInfo setters, then compares plain fields or the answer of a query. Where a field
// is assigned directly, the setters are bypassed on purpose. The settings word lives outside the
// record, so the test that changes it has to put it back.
TEST(ProgRecLayout, WritesEveryFieldAtItsOffset) {
  TProgRec r;
  r.rows[0] = {0, 1440, 30};
  // A row takes 6 bytes: signed start, unsigned length, interval, low byte first. Row 15 thus
  // begins at 15 * 6 = 90, where -5 gives FB FF, 65535 gives FF FF and 300 (0x012C) gives 2C 01.
  r.rows[15] = {-5, 65535, 300};
  r.patId.Assign("ID123");
  r.patName.Assign("NAME");
  r.startDate = {12, 5, 2017};
  r.startTime = 600;
  r.dayIntervalByte = 15;
  r.nightIntervalByte = 30;
  r.specIntervalByte = 10;
  r.morningIntervalByte = 20;
  r.dayStart = 420;
  r.dayEnd = 1380;
  r.specStart = 720;
  r.specEnd = 840;
  r.modeFlags = 0x3301;
  r.age = 54;
  r.threshold = 7;
  r.trials = 81;
  r.monError = 1;
  std::array<uint8_t, TProgRec::kSize> b{};
  r.WriteTo(b);
  struct Field {
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Field fields[] = {
      {0, {0, 0, 0xA0, 0x05, 30, 0}},         {90, {0xFB, 0xFF, 0xFF, 0xFF, 0x2C, 0x01}},
      {96, {5, 'I', 'D', '1', '2', '3'}},    {105, {4, 'N', 'A', 'M', 'E'}},
      {122, {12, 5, 0xE1, 0x07}},            {126, {0x58, 0x02}},
      {128, {15, 30, 10, 20}},               {132, {0xA4, 0x01, 0x64, 0x05, 0xD0, 0x02, 0x48, 0x03}},
      {140, {0x01, 0x33, 54, 7, 81, 0, 1}},
  };
  // Just the listed bytes are compared. The middle rows and the unused tails of the two
  // length-prefixed texts are left to the round trip below.
  for (const Field& f : fields)
    for (size_t i = 0; i < f.bytes.size(); ++i) EXPECT_EQ(b[f.offset + i], f.bytes[i]) << "offset " << f.offset + i;
  TProgRec back;
  back.ReadFrom(b);
  EXPECT_EQ(back, r);
}

// The 50 bytes leave out record offsets 0 to 95, where the rows lie, so reading them back has to
// rebuild the rows from the interval bytes and period words. Index 0 is offset 96; the skipped
// offset 131 moves everything after it down by one more, which puts offset 132 at index 35.
TEST(ProgRecHeaderFields, FiftyBytesRebuildTheScheduleRows) {
  TProgRec r = DefaultExamHeader();
  BPInfoSetDayInterval(r, 20);
  BPInfoSetActiveStart(r, 360);
  BPInfoSetActiveEnd(r, 1320);
  BPInfoSetSpecialStart(r, 780);
  BPInfoSetSpecialEnd(r, 900);
  std::array<uint8_t, kHeaderFieldsSize> b{};
  WriteHeaderFields(r, b);
  EXPECT_EQ(b[32], 20);           // day interval mirror, record offset 128
  EXPECT_EQ(b[35], 360 & 0xFF);   // day start, record offset 132 (131 is not in the 50 bytes)
  TProgRec back;
  ReadHeaderFields(back, b);
  // The length comes from the period words: 1320 - 360 = 960. The special row is rebuilt the same
  // way, 900 - 780 = 120, with interval 0 because none was set.
  EXPECT_EQ(back.rows[kRowDay], (TScheduleRow{360, 960, 20}));
  EXPECT_EQ(back.rows[kRowSpecial], (TScheduleRow{780, 120, 0}));
  EXPECT_EQ(back.rows[kRowNight].interval, 30);
  EXPECT_EQ(back.patName.Text(), "1234567890ABCDEF");
}

// A day is added when b is below a: 1380 to 60 gives 60 + 1440 - 1380 = 120. Equal ends give 0 and
// not a whole day, which is what keeps an empty period empty.
TEST(MinutesBetween, Cases) {
  struct Case {
    int a, b, expected;
  } cases[] = {
      {600, 600, 0},    // an empty period
      {0, 1440, 1440},  // no modulo when b >= a
      {1380, 60, 120},  // across midnight
      {420, 1380, 960},
  };
  for (const Case& c : cases) EXPECT_EQ(MinutesBetween(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// The sum is reduced with a remainder that keeps its sign: 1500 becomes 60, but -70 stays -70. A
// caller with a negative argument can't count on a result of 0 to 1439.
TEST(AddMinutes, KeepsTheSignOfANegativeSum) {
  EXPECT_EQ(AddMinutes(1400, 100), 60);
  EXPECT_EQ(AddMinutes(-100, 30), -70);
}

// t counts minutes from midnight of the first day, not from startTime: 1900 is 1900 - 1440 = 460,
// or 07:40 of day 2. A day period whose start is above its end runs through midnight, so 1320 to
// 360 contains 01:00.
TEST(BPInfoIsDayTime, Cases) {
  struct Case {
    int dayStart, dayEnd, startTime, t;
    bool day;
    const char* why;
  } cases[] = {
      {420, 1380, 600, 1400, false, "23:20 of day 1"},
      {420, 1380, 600, 1500, false, "01:00 of day 2"},
      {420, 1380, 600, 1900, true, "07:40 of day 2"},
      {420, 1380, 600, 2100, true, "11:00 of day 2"},
      {420, 1380, 600, 700, true, "11:40 of day 1"},
      {1320, 360, 1400, 1500, true, "wrapped day period: 01:00"},
      {1320, 360, 1400, 1900, false, "wrapped day period: 07:40 is night"},
  };
  for (const Case& c : cases) {
    TProgRec r;
    BPInfoSetActiveStart(r, static_cast<int16_t>(c.dayStart));
    BPInfoSetActiveEnd(r, static_cast<int16_t>(c.dayEnd));
    r.startTime = static_cast<int16_t>(c.startTime);
    EXPECT_EQ(BPInfoIsDayTime(r, c.t), c.day) << c.why;
    // Night has no period of its own here; it is whatever the day period leaves over.
    EXPECT_EQ(BPInfoInProperInterval(r, c.t, kAreaNight), !c.day) << c.why;
    EXPECT_TRUE(BPInfoInProperInterval(r, c.t, kAreaAll24));
  }
}

// The period includes its start and excludes its end: 600 to 720 holds 600 but not 720. With both
// at 600 nothing is inside. A time of the next day, 600 + 1440, is judged by its minute of the
// day.
TEST(BPInfoIsSpecTime, EmptyPeriodContainsNothing) {
  TProgRec r;
  BPInfoSetSpecialStart(r, 600);
  BPInfoSetSpecialEnd(r, 600);
  EXPECT_FALSE(BPInfoIsSpecTime(r, 600));
  BPInfoSetSpecialEnd(r, 720);
  EXPECT_TRUE(BPInfoIsSpecTime(r, 600 + 1440));
  EXPECT_FALSE(BPInfoIsSpecTime(r, 720));
}

// The interval byte stops at 255, so 300 fits in the row alone. The row's interval is used while
// the row's start and length match the period words; otherwise the byte answers.
TEST(BPInfoGetRowInterval, LongIntervalsSurviveOnlyWhileRowsAgree) {
  TProgRec r = DefaultExamHeader();
  BPInfoSetSpecialStart(r, 600);
  BPInfoSetSpecialEnd(r, 840);
  BPInfoSetDayInterval(r, 300);
  EXPECT_EQ(BPInfoGetRowInterval(r, kRowDay), 300);
  EXPECT_EQ(r.dayIntervalByte, 255);
  r.dayStart = 400;  // changed without the setter
  // The row still starts at the old minute, so it no longer agrees with dayStart and the capped
  // 255 comes back instead of 300.
  EXPECT_EQ(BPInfoGetRowInterval(r, kRowDay), 255);
  EXPECT_EQ(BPInfoGetRowInterval(r, 16), 0);
  EXPECT_EQ(BPInfoGetRowInterval(r, -1), 0);
}

// Setting one of these rows also writes the matching period words and interval byte. The end is
// start plus length, taken round midnight: 1380 + 120 = 1500 becomes 60.
TEST(BPInfoSetRow, RowsZeroToTwoFollowThePeriodWords) {
  TProgRec r;
  BPInfoSetRow(r, kRowDay, {400, 1000, 20});
  EXPECT_EQ(r.dayStart, 400);
  EXPECT_EQ(r.dayEnd, 1400);
  EXPECT_EQ(r.dayIntervalByte, 20);
  BPInfoSetRow(r, kRowSpecial, {1380, 120, 300});
  EXPECT_EQ(r.specEnd, 60);
  EXPECT_EQ(r.specIntervalByte, 255);
  // Index 16 is one past the last row; the copy shows that such a call changes nothing at all.
  TProgRec before = r;
  BPInfoSetRow(r, 16, {1, 2, 3});
  EXPECT_EQ(r, before);
}

// The row holds a start and a length, so moving the start must also change the length. With the
// end at 480 and the start at 300 the length has to be 180; keeping the old length would shift the
// end.
TEST(MorningPeriod, StartKeepsTheEnd) {
  TProgRec r = DefaultExamHeader();
  BPInfoSetMorningEnd(r, 480);
  EXPECT_EQ(BPInfoGetMorningEnd(r), 480);
  BPInfoSetMorningStart(r, 300);
  EXPECT_EQ(BPInfoGetMorningStart(r), 300);
  EXPECT_EQ(BPInfoGetMorningEnd(r), 480);
}

// With rule 0 a start time outside the day period, such as 60, is accepted. With a nonzero rule it
// must lie in the day period, end excluded: 1379 passes and 1380 does not.
TEST(BPInfoValidInitTime, Cases) {
  struct Case {
    uint16_t rule;
    int startTime;
    bool valid;
  } cases[] = {{0, 60, true}, {0xFFFF, 60, false}, {0xFFFF, 420, true}, {0xFFFF, 1379, true}, {1, 1380, false}};
  uint16_t saved;
  // The word is shared by whatever runs in this process, so it is kept here and restored after the
  // loop.
  GetBPSettingsWord(&saved);
  for (const Case& c : cases) {
    TProgRec r;
    BPInfoSetActiveStart(r, 420);
    BPInfoSetActiveEnd(r, 1380);
    r.startTime = static_cast<int16_t>(c.startTime);
    SetBPSettingsWord(&c.rule);
    EXPECT_EQ(BPInfoValidInitTime(r), c.valid) << c.rule << " " << c.startTime;
  }
  SetBPSettingsWord(&saved);
  SetBPSettingsWord(nullptr);  // does nothing
  EXPECT_EQ(SetupRuleWord(), saved);
}

// Bits 9 and 11 together are refused. Bit 10 passes beside bits 0, 12 and 13, which the check does
// not count.
TEST(BPInfoValidModeBits, AtMostOneOfNineToEleven) {
  TProgRec r;
  r.modeFlags = (1 << 9) | (1 << 11);
  EXPECT_FALSE(BPInfoValidModeBits(r));
  r.modeFlags = (1 << 10) | 0x3001;
  EXPECT_TRUE(BPInfoValidModeBits(r));
}

// An interval is judged where the row has a length: 999 passes in an empty special period, and so
// does an index past the last row.
TEST(BPInfoRowIntervalInRange, Cases) {
  TProgRec r = DefaultExamHeader();
  BPInfoSetSpecialStart(r, 600);
  BPInfoSetSpecialEnd(r, 600);
  BPInfoSetSpecialInterval(r, 999);
  EXPECT_TRUE(BPInfoRowIntervalInRange(r, kRowSpecial, 5, 90));  // empty special period
  EXPECT_TRUE(BPInfoRowIntervalInRange(r, 5, 5, 90));            // unused row of length 0
  EXPECT_TRUE(BPInfoRowIntervalInRange(r, 16, 5, 90));
  EXPECT_TRUE(BPInfoRowIntervalInRange(r, kRowDay, 5, 90));
  // The default night interval is 30, above the limit of 20.
  EXPECT_FALSE(BPInfoRowIntervalInRange(r, kRowNight, 5, 20));
  EXPECT_FALSE(BPInfoIntervalsInRange(r, 5, 20, false));
  EXPECT_TRUE(BPInfoIntervalsInRange(r, 5, 30, true));
}

// The answer is the smallest run of low one bits that is not below n, and at least 1. So 1023 fits
// in 1023, while 1024 needs one bit more and gives 2047.
TEST(CoverMask, Cases) {
  struct Case {
    uint32_t n;
    uint16_t mask;
  } cases[] = {{0, 1}, {1, 1}, {2, 3}, {32, 63}, {1023, 1023}, {1024, 2047}, {4800, 8191}};
  for (const Case& c : cases) EXPECT_EQ(CoverMask(c.n), c.mask) << c.n;
}

// An unknown code such as XX gets state 3, the same as ME; an empty code gets 0.
TEST(ReadingEditState, CodesAreComparedInUpperCase) {
  struct Case {
    const char* code;
    uint8_t state;
  } cases[] = {{"", 0}, {"EE", 1}, {"ae", 2}, {"Me", 3}, {"AP", 4}, {"FT", 5}, {"PT", 6}, {"db", 7}, {"XX", 3}};
  for (const Case& c : cases) {
    TReadingRow row;
    row.editCode.Assign(c.code);
    EXPECT_EQ(ReadingEditState(row), c.state) << c.code;
  }
}

TEST(ProgRecBoundary, CallersRecordIsCopiedThroughTheSetters) {
  char id[SFX_BPINFO_PATID_SIZE] = "PAT\xC0\xC1";  // Cyrillic letters in the callers' code page
  char name[32] = "Smith-Jones-Baker";  // longer than the record holds
  TAddBPInfo add{};
  add.AddSpecIntervals[0] = TIntervalInfo{20, 1380, 60};  // every 20 minutes from 23:00 to 01:00
  add.AddSpecIntervals[11] = TIntervalInfo{5, 600, 610};
  SfxBPInfoLib in{};
  in._PatID = id;
  in._PatName = name;
  in._DateInit = TDateLib{3, 11, 2024};
  in._TimeInit = 565;
  in._PatAge = 0x134;  // the low byte is kept
  in._MeasIntervActive = 300;
  in._MeasIntervPassive = 30;
  in._MeasIntervSpecial = 10;
  in._MeasIntervMorning = 15;
  in._ActivePeriodFrom = 420, in._ActivePeriodTo = 1380;
  in._SpecialPeriodFrom = 720, in._SpecialPeriodTo = 840;
  in._MorningPeriodFrom = 360, in._MorningPeriodTo = 540;
  // Any nonzero flag sets its bit, so -1 and 1 count alike.
  in._ModeFlags[0] = -1, in._ModeFlags[13] = 1;
  in._VrfThreshold = 9;
  in._NTrial = 77;
  in._MonError = 4;
  in._AddBPInfoP = &add;
  TProgRec rec;
  BPInfoToProgRec(in, rec);
  EXPECT_EQ(rec.patId.Text(), "PAT\x80\x81");  // mapped into the file's code page 866
  // The 17 characters are cut to the 16 that the record holds.
  EXPECT_EQ(rec.patName.Text(), "Smith-Jones-Bake");
  EXPECT_EQ(rec.rows[kRowNight], (TScheduleRow{0, 1440, 30}));
  EXPECT_EQ(rec.rows[kRowDay], (TScheduleRow{420, 960, 300}));
  EXPECT_EQ(rec.dayIntervalByte, 255);
  EXPECT_EQ(rec.rows[kRowSpecial], (TScheduleRow{720, 120, 10}));
  EXPECT_EQ(rec.rows[kRowMorning], (TScheduleRow{360, 180, 15}));
  // Extra interval i goes to row i + 4, and its end becomes a length: 1380 to 60 is 120 minutes.
  EXPECT_EQ(rec.rows[4], (TScheduleRow{1380, 120, 20}));
  EXPECT_EQ(rec.rows[15], (TScheduleRow{600, 10, 5}));
  EXPECT_EQ(rec.modeFlags, (1u << 0) | (1u << 13));
  EXPECT_EQ(rec.age, 0x34);
  EXPECT_EQ(rec.trials, 77);
  EXPECT_EQ(rec.monError, 1);

  char idOut[SFX_BPINFO_PATID_SIZE] = {};
  char nameOut[SFX_BPINFO_PATNAME_SIZE] = {};
  TAddBPInfo addOut{};
  SfxBPInfoLib out{};
  // The structure points at memory of its caller, so both text buffers and the extra block are
  // attached before the conversion fills them.
  out._PatID = idOut;
  out._PatName = nameOut;
  out._AddBPInfoP = &addOut;
  ProgRecToBPInfo(rec, out);
  EXPECT_STREQ(idOut, "PAT\xC0\xC1");
  EXPECT_STREQ(nameOut, "Smith-Jones-Bake");
  EXPECT_EQ(out._MeasIntervActive, 300);  // the rows agree with the period words
  EXPECT_EQ(out._MorningPeriodTo, 540);
  EXPECT_EQ(addOut.AddSpecIntervals[0].PeriodFrom, 1380);
  EXPECT_EQ(addOut.AddSpecIntervals[0].PeriodTo, 60);
  EXPECT_EQ(addOut.AddSpecIntervals[0].MeasInterval, 20);
  // A set flag comes back as -1 even though it went in as 1. The monitor error does likewise: 4 is
  // stored as 1 and returned as -1.
  EXPECT_EQ(out._ModeFlags[13], -1);
  EXPECT_EQ(out._ModeFlags[1], 0);
  EXPECT_EQ(out._MonError, -1);
  EXPECT_EQ(out._PatAge, 0x34);
}

// The classes follow no numeric order, and a code without one, such as 7, gives 0.
TEST(DevStatusClass, Cases) {
  EXPECT_EQ(DevStatusClass(0), 1);
  EXPECT_EQ(DevStatusClass(8), 4);
  EXPECT_EQ(DevStatusClass(254), 3);
  EXPECT_EQ(DevStatusClass(255), 2);
  EXPECT_EQ(DevStatusClass(7), 0);
}

}  // namespace
}  // namespace sfygox
