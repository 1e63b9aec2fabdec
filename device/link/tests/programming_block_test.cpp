// The programming block of the older monitors: what the writer puts at which offset, what the reader takes
// back for each model, and the repairs of the mask option.
#include <gtest/gtest.h>

#include "kvf/prog_rec.h"
#include "link/programming_block.h"

namespace sfygox {
namespace {

// Each field has a value whose place or rounding shows in the block: the day period 07:30 to 22:45
// and the special end 14:10 carry minutes that only some layouts keep. Schedule rows are a start,
// a length and an interval in minutes, so the night row {0, 1440, 30} spans the whole day. Tests
// copy the record and change one field, so a new value here moves the expected numbers in nearly
// all of them.
TProgRec SampleRecord() {
  TProgRec r;
  r.patId.Assign("AB-12");
  r.patName.Assign("Lindqvist");
  r.age = 46;
  r.startDate = {5, 3, 2024};
  r.startTime = 9 * 60 + 7;
  BPInfoSetRow(r, kRowNight, {0, 1440, 30});
  BPInfoSetActiveStart(r, 7 * 60 + 30);
  BPInfoSetActiveEnd(r, 22 * 60 + 45);
  BPInfoSetDayInterval(r, 15);
  BPInfoSetSpecialStart(r, 12 * 60);
  BPInfoSetSpecialEnd(r, 14 * 60 + 10);
  BPInfoSetSpecialInterval(r, 10);
  BPInfoSetRow(r, kRowMorning, {360, 240, 20});
  BPInfoSetRow(r, 4, {1000, 60, 5});
  // The flags reach the block by two ways: 0x0001 and 0x0020 make up the 0x21 of byte 50, while
  // 0x0200 is carried by the four-byte mode code at bytes 54 to 57.
  r.modeFlags = 0x0001 | 0x0020 | 0x0200;
  r.threshold = 33;
  return r;
}

TBlockContext Context() {
  TBlockContext c;
  c.bounds = kMemoryMonitorBounds;
  c.bounds.maxInterval = 720;
  // The sample's age of 46 makes the writer mark byte 53 with 0xA5, which differs from this 0x5A,
  // so reading the sample back adds none of the child marker bits 0x0018.
  c.identByte = 0x5A;
  // With 1 here the reader takes the mode class from the code in the block; with 0 it takes the
  // context's modeClass instead, as the last case of ModeWordByModelAndCapabilities shows.
  c.infoOptionByte = 1;
  return c;
}

// The pointer is dereferenced at once, so the model must be one that has a layout; the tests use
// 0, 2, 3, 4 and 5.
const TProgBlockLayout& Layout(uint8_t model) { return *ProgBlockLayoutOf(model); }

TEST(ProgrammingBlock, WriterPutsEachFieldAtItsOffset) {
  TProgRec rec = SampleRecord();
  TBlockContext ctx = Context();
  // Without this the sample's 33 would not be expected in byte 51: the round trip below, which
  // leaves the capability as the bounds have it, gets 20 back.
  ctx.bounds.Set(capUseThreshold, true);
  const TProgBlock b = EncodeProgrammingBlock(rec, Layout(3), ctx);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "AB-12");
  EXPECT_EQ(b[5], 0x00) << "the identifier is padded with zeros";
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 17), "Lindqvist");
  EXPECT_EQ(b[24], 46);
  EXPECT_EQ(b[25], 0xFF) << "unwritten bytes stay 0xFF";
  EXPECT_EQ(b[28], 5);
  EXPECT_EQ(b[29], 3);
  // The year is a 16-bit number, low byte first: 2024 is 0x07E8, so byte 30 holds 0xE8 and byte 31
  // holds 0x07.
  EXPECT_EQ(b[30] | b[31] << 8, 2024);
  // 09:07, minute units first.
  EXPECT_EQ((std::array<uint8_t, 4>{b[32], b[33], b[34], b[35]}), (std::array<uint8_t, 4>{7, 0, 9, 0}));
  // Day period 07:30 to 22:45: hours truncated, minutes at 60..63 (model 3).
  EXPECT_EQ(b[36], 7);
  EXPECT_EQ(b[37], 0);
  EXPECT_EQ(b[38], 2);
  EXPECT_EQ(b[39], 2);
  // The minutes lie apart from their hours, again units before tens: 0 and 3 give the 30 of 07:30,
  // 5 and 4 the 45 of 22:45.
  EXPECT_EQ(b[60], 0);
  EXPECT_EQ(b[61], 3);
  EXPECT_EQ(b[62], 5);
  EXPECT_EQ(b[63], 4);
  // Intervals day 15, night 30, special 10.
  EXPECT_EQ((std::array<uint8_t, 6>{b[44], b[45], b[46], b[47], b[48], b[49]}),
            (std::array<uint8_t, 6>{5, 1, 0, 3, 0, 1}));
  EXPECT_EQ(b[50], 0x21) << "mode bits 0 and 5";
  EXPECT_EQ(b[51], 33) << "the threshold of a monitor that uses one";
  EXPECT_EQ(b[52], 242);
  EXPECT_EQ(b[53], 0xA5);
  EXPECT_EQ((std::array<uint8_t, 4>{b[54], b[55], b[56], b[57]}), progblock::kFirstModeCode);
  // Bytes 58 and 59 repeat the start day of byte 28; the reader weighs these two copies against it
  // when it chooses the bank day.
  EXPECT_EQ(b[58], 5);
  EXPECT_EQ(b[59], 5);
  EXPECT_EQ(b[68], 0xFF);
}

// Models 0 and 2 store whole hours only, and an exact half goes to the even hour: 450 minutes are
// 7.5 and 510 minutes are 8.5, and both give 8. Truncation would fail the first case and rounding
// halves up the second. The 0xFF in bytes 60 and 61 shows that no minutes were written.
TEST(ProgrammingBlock, PeriodHoursByModel) {
  struct Case {
    uint8_t model;
    int16_t dayStart;
    uint8_t hourUnits, hourTens, minuteUnits, minuteTens;
    const char* why;
  };
  const Case cases[] = {
      {2, 7 * 60 + 30, 8, 0, 0xFF, 0xFF, "7.5 hours round to the even 8; no minutes"},
      {2, 8 * 60 + 30, 8, 0, 0xFF, 0xFF, "8.5 hours round to the even 8"},
      {0, 8 * 60 + 31, 9, 0, 0xFF, 0xFF, "past the half rounds up"},
      {3, 7 * 60 + 30, 7, 0, 0, 3, "model 3 keeps hours and minutes apart"},
  };
  for (const Case& c : cases) {
    TProgRec rec = SampleRecord();
    BPInfoSetActiveStart(rec, c.dayStart);
    const TProgBlock b = EncodeProgrammingBlock(rec, Layout(c.model), Context());
    EXPECT_EQ(b[36], c.hourUnits) << c.why;
    EXPECT_EQ(b[37], c.hourTens) << c.why;
    EXPECT_EQ(b[60], c.minuteUnits) << c.why;
    EXPECT_EQ(b[61], c.minuteTens) << c.why;
  }
}

// The child bit follows from the age and the monitor's capability together, and bytes 52 and 53
// must change with it: 142 and 0x5A for a child, 242 and 0xA5 otherwise.
TEST(ProgrammingBlock, ChildModeFromTheAge) {
  struct Case {
    uint8_t age;
    bool childCapable;
    bool childBit;
    const char* why;
  };
  const Case cases[] = {
      {14, true, true, "a child of 14 on a child-mode monitor"},
      {15, true, false, "15 is no child: the bit stays as the record had it"},
      {10, false, false, "a monitor without child mode"},
  };
  for (const Case& c : cases) {
    TProgRec rec = SampleRecord();
    rec.age = c.age;
    TBlockContext ctx = Context();
    ctx.bounds.Set(capChildMode, c.childCapable);
    const TProgBlock b = EncodeProgrammingBlock(rec, Layout(2), ctx);
    // The encoder sets the bit in the caller's record as well as in the block, so the record is
    // checked after the call. A caller that needs its record unchanged has to pass a copy.
    EXPECT_EQ((rec.modeFlags & modebits::kChildMode) != 0, c.childBit) << c.why;
    EXPECT_EQ(b[53], c.childBit ? 0x5A : 0xA5) << c.why;
    EXPECT_EQ(b[52], c.childBit ? 142 : 242) << c.why;
  }
}

// What comes back is not always what went in: models 0 and 2 lose the minutes of the periods, and
// models below 4 carry only the intervals of the day, night and special rows. The expected values
// spell out these losses.
TEST(ProgrammingBlock, EachModelReadsBackWhatItWrote) {
  for (uint8_t model : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(int{model});
    TProgRec rec = SampleRecord();
    const TProgBlock b = EncodeProgrammingBlock(rec, Layout(model), Context());
    TProgRec back;
    const TBlockRead read = DecodeProgrammingBlock(b, Layout(model), Context(), 255, back);
    EXPECT_TRUE(read.programmed);
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(back.patId.Text(), "AB-12");
    EXPECT_EQ(back.patName.Text(), "Lindqvist");
    EXPECT_EQ(back.age, 46);
    EXPECT_EQ(back.startDate, (LibDate{5, 3, 2024}));
    EXPECT_EQ(back.startTime, 9 * 60 + 7);
    EXPECT_EQ(BPInfoGetRowInterval(back, kRowDay), 15);
    EXPECT_EQ(BPInfoGetRowInterval(back, kRowNight), 30);
    EXPECT_EQ(BPInfoGetRowInterval(back, kRowSpecial), 10);
    const bool minutes = model >= 3;
    // Whole-hour models round each limit by itself: 07:30 becomes 8, 22:45 is 22.75 hours and
    // becomes 23, and 14:10 is about 14.17 and becomes 14.
    EXPECT_EQ(back.dayStart, minutes ? 7 * 60 + 30 : 8 * 60);
    EXPECT_EQ(back.dayEnd, minutes ? 22 * 60 + 45 : 23 * 60);
    EXPECT_EQ(back.specEnd, minutes ? 14 * 60 + 10 : 14 * 60);
    if (model >= 4) {
      EXPECT_EQ(back.rows[kRowMorning], (TScheduleRow{360, 240, 20})) << "rows travel whole";
      EXPECT_EQ(back.rows[4], (TScheduleRow{1000, 60, 5}));
    } else {
      EXPECT_EQ(back.rows[kRowMorning], (TScheduleRow{360, 0, 15})) << "the default morning row";
      EXPECT_EQ(back.rows[4], (TScheduleRow{}));
    }
    // The 255 is the bank day handed to the reader; model 0 gives it back unchanged, while the
    // other models replace it with the start day 5.
    EXPECT_EQ(read.bankDay, model == 0 ? 255 : 5) << "the start day chooses the bank of models 2 to 5";
    EXPECT_EQ(back.threshold, model == 0 ? 0 : 20) << "model 0 does not read the threshold back";
    EXPECT_EQ(back.modeFlags, 0x0001 | 0x0020 | 0x0200);
  }
}

TEST(ProgrammingBlock, AnErasedBlockIsNotProgrammedAndChangesNothing) {
  TProgBlock b;
  b.fill(0xFF);
  // The record is filled beforehand, so that a single field written by the reader before it
  // notices the erased block would break the comparison.
  TProgRec rec = SampleRecord();
  const TProgRec before = rec;
  const TBlockRead read = DecodeProgrammingBlock(b, Layout(3), Context(), 255, rec);
  EXPECT_FALSE(read.programmed);
  EXPECT_EQ(rec, before);
}

TEST(ProgrammingBlock, ModelsFourAndFiveTakeTheDayPeriodFromTheRows) {
  TProgRec rec = SampleRecord();
  TProgBlock b = EncodeProgrammingBlock(rec, Layout(4), Context());
  // Only the units digits are changed, so a reader that used the digit pairs would find the hours
  // 3 and 21 and fail both checks.
  b[36] = 3;  // other hours in the digit pairs
  b[38] = 1;
  TProgRec back;
  DecodeProgrammingBlock(b, Layout(4), Context(), 255, back);
  EXPECT_EQ(back.dayStart, 7 * 60 + 30);
  EXPECT_EQ(back.dayEnd, 22 * 60 + 45);
}

TEST(ProgrammingBlock, MaskRepairsOutOfRangeValues) {
  TProgRec rec = SampleRecord();
  TProgBlock b = EncodeProgrammingBlock(rec, Layout(2), Context());
  b[34] = 2;     // start time hour units
  b[35] = 0x0F;  // hour tens: masked to 3, so 32 hours, which is no hour: 0
  // The bits above the field's width are dropped, not clamped: 0x25 loses 0x20 and leaves day 5,
  // 0x13 loses 0x10 and leaves month 3. The date is therefore the sample's own again and agrees
  // with the day copies in bytes 58 and 59.
  b[28] = 0x25;  // day 37 masked to 5
  b[29] = 0x13;  // month masked to 3
  TBlockContext ctx = Context();
  ctx.maskUnusedBits = true;
  TProgRec back;
  const TBlockRead read = DecodeProgrammingBlock(b, Layout(2), ctx, 255, back);
  EXPECT_EQ(back.startTime, 7) << "hours 32 become 0, minutes stay";
  EXPECT_EQ(back.startDate, (LibDate{5, 3, 2024}));
  EXPECT_EQ(read.bankDay, 5);
  // The same bytes are now read as they stand: tens 15 and units 2 make 152 hours.
  ctx.maskUnusedBits = false;
  DecodeProgrammingBlock(b, Layout(2), ctx, 255, back);
  EXPECT_EQ(back.startTime, 152 * 60 + 7) << "unmasked values pass unchecked";
}

// The copies overrule the start day only when they agree with each other against it. If the first
// copy equals the start day, the second does not matter; if all three differ, the start day 11 is
// kept and the block is reported as damaged.
TEST(ProgrammingBlock, BankDayAgainstTheStartDayCopies) {
  struct Case {
    uint8_t copy1, copy2;
    uint8_t bank;
    bool damaged;
    const char* why;
  };
  const Case cases[] = {
      {11, 11, 11, false, "the copies agree with the start day"},
      {12, 12, 12, false, "both copies say 12: the bank day follows them"},
      {12, 13, 11, true, "the copies disagree with each other and the start day"},
      {11, 13, 11, false, "the first copy agrees"},
  };
  for (const Case& c : cases) {
    TProgRec rec = SampleRecord();
    rec.startDate.day = 11;
    TProgBlock b = EncodeProgrammingBlock(rec, Layout(3), Context());
    b[58] = c.copy1;
    b[59] = c.copy2;
    TBlockContext ctx = Context();
    ctx.maskUnusedBits = true;
    TProgRec back;
    const TBlockRead read = DecodeProgrammingBlock(b, Layout(3), ctx, 255, back);
    EXPECT_EQ(read.bankDay, c.bank) << c.why;
    EXPECT_EQ(read.damaged, c.damaged) << c.why;
  }
}

// The expected word joins two independent sources: the bits of byte 50 and the mode class. In the
// third case 0xD0 has bits 4, 6 and 7 set, which give 0x7000, and class 1 adds 0x0200, together
// 0x7200.
TEST(ProgrammingBlock, ModeWordByModelAndCapabilities) {
  struct Case {
    uint8_t model;
    uint8_t modeBits;
    std::array<uint8_t, 4> code;
    uint8_t infoOption;
    uint8_t modeClass;
    bool eventOrto, auscult, disAutoVerif;
    uint16_t expected;
    const char* why;
  };
  const std::array<uint8_t, 4> none{0x00, 0x00, 0x00, 0x00};
  const Case cases[] = {
      {0, 0xD0, none, 1, 0, true, true, true, 0x4000, "model 0 never reads bits 4 and 6, always bit 7"},
      {2, 0xD0, none, 1, 0, false, false, false, 0x0200, "without the capabilities nothing of bits 4, 6, 7"},
      {3, 0xD0, none, 1, 0, true, true, true, 0x7200, "with them all three"},
      {0, 0x00, none, 1, 0, false, false, false, 0x0000, "model 0: an unknown mode code sets no class"},
      {2, 0x00, none, 1, 0, false, false, false, 0x0200, "models 2 to 5: any code but the second is class 1"},
      {2, 0x00, progblock::kSecondModeCode, 1, 0, false, false, false, 0x0400, "the second code"},
      {0, 0x00, progblock::kFirstModeCode, 1, 0, false, false, false, 0x0200, "model 0: the first code"},
      {3, 0x00, none, 0, 3, false, false, false, 0x0800, "without the option byte the monitor's class"},
  };
  for (const Case& c : cases) {
    TProgRec rec = SampleRecord();
    TProgBlock b = EncodeProgrammingBlock(rec, Layout(c.model), Context());
    // The written block serves only as a valid frame; the mode bits, the code and the child marker
    // are overwritten so that nothing of the sample's own flags reaches the result.
    b[50] = c.modeBits;
    std::copy(c.code.begin(), c.code.end(), b.begin() + 54);
    b[53] = 0xA5;
    TBlockContext ctx = Context();
    ctx.identByte = 0x11;  // no agreement of the child marker
    ctx.infoOptionByte = c.infoOption;
    ctx.modeClass = c.modeClass;
    ctx.bounds.Set(capEventOrto, c.eventOrto);
    ctx.bounds.Set(capAuscult, c.auscult);
    ctx.bounds.Set(capDisAutoVerif, c.disAutoVerif);
    TProgRec back;
    DecodeProgrammingBlock(b, Layout(c.model), ctx, 255, back);
    EXPECT_EQ(back.modeFlags, c.expected) << c.why;
  }
}

TEST(ProgrammingBlock, ChildMarkerAgainstTheIdentification) {
  struct Case {
    uint8_t marker, ident;
    uint16_t bits;
  };
  // Agreement of marker and identification gives 0x0010, and 0x0008 joins it when the agreed value
  // is 0x5A. Any disagreement gives neither bit, even with the marker at 0x5A.
  const Case cases[] = {{0x5A, 0x5A, 0x0018}, {0xA5, 0xA5, 0x0010}, {0x5A, 0xA5, 0x0000}, {0x5A, 0x01, 0x0000}};
  for (const Case& c : cases) {
    TProgRec rec = SampleRecord();
    TProgBlock b = EncodeProgrammingBlock(rec, Layout(2), Context());
    b[53] = c.marker;
    TBlockContext ctx = Context();
    ctx.identByte = c.ident;
    TProgRec back;
    DecodeProgrammingBlock(b, Layout(2), ctx, 255, back);
    EXPECT_EQ(back.modeFlags & 0x0018, c.bits) << std::hex << int{c.marker} << " " << int{c.ident};
  }
}

}  // namespace
}  // namespace sfygox
