/*
 * Tests of the conversion between the caller's record of texts and numbers and the internal
 * programming record, and of the checks a programming record has to pass. The conversion tests
 * fill a caller record, turn it into a TProgRec, turn that back into a second caller record and
 * compare both stages, so a loss can be placed on one side. The check tests start from one good
 * record, spoil one copy per case and compare the status returned. Each test builds its own
 * records, but the round trip depends on the text options and resets them first.
 */
#include "core/bpinfo.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/codepage.h"
#include "link/programming_checks.h"
#include "link/programming_records.h"

namespace sfygox {
namespace {

// A folder of this test's own (two runs of the suite at once must not share one).
std::filesystem::path UniqueFolder(const char* stem) {
  // mkdtemp needs a name ending in six X characters and writes its replacement for them into the
  // same buffer, so t has to be a writable string and holds the real folder name afterwards.
  std::string t = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("no scratch folder: mkdtemp failed");
  return t;
}

// A caller's record with its own buffers.
struct BPInfo {
  std::array<char, SFX_BPINFO_MONTYPE_SIZE> monType{};
  std::array<char, SFX_BPINFO_MONTYPESHRT_SIZE> monTypeShrt{};
  std::array<char, SFX_BPINFO_MONVERSION_SIZE> monVersion{};
  std::array<char, SFX_BPINFO_EMERGENCYVER_SIZE> emergency{};
  std::array<char, SFX_BPINFO_PATID_SIZE> patId{};
  std::array<char, SFX_BPINFO_PATNAME_SIZE> patName{};
  TAddBPInfo add{};
  SfxBPInfoLib rec{};
  // The record points into the arrays of this very object. A copied BPInfo would still point at
  // the buffers of its source, so the tests build each one in place.
  BPInfo() {
    rec._MonType = monType.data();
    rec._MonTypeShrt = monTypeShrt.data();
    rec._MonVersion = monVersion.data();
    rec._EmergencyVer = emergency.data();
    rec._PatID = patId.data();
    rec._PatName = patName.data();
  }
};

TEST(BPInfoConversion, CheckNeedsTheRecordAndItsSixTexts) {
  BPInfo b;
  EXPECT_TRUE(CheckBPInfoLib(&b.rec));
  EXPECT_FALSE(CheckBPInfoLib(nullptr));
  // Pointers to members let one loop null each text in turn. A fresh record per pass keeps the
  // other five set, so a failure can only come from the one that is missing.
  char* SfxBPInfoLib::*const texts[] = {&SfxBPInfoLib::_MonType,      &SfxBPInfoLib::_MonTypeShrt,
                                        &SfxBPInfoLib::_MonVersion,   &SfxBPInfoLib::_EmergencyVer,
                                        &SfxBPInfoLib::_PatID,        &SfxBPInfoLib::_PatName};
  for (auto member : texts) {
    BPInfo missing;
    missing.rec.*member = nullptr;
    EXPECT_FALSE(CheckBPInfoLib(&missing.rec));
  }
}

TEST(BPInfoConversion, RoundTripKeepsEveryField) {
  ResetTextOptions();
  BPInfo in;
  std::strcpy(in.patId.data(), "AB12");
  std::strcpy(in.patName.data(), "\xCF\xE5\xF2\xF0\xEE\xE2");  // a Cyrillic name in code page 1251
  in.rec._DateInit = {15, 3, 2024};
  in.rec._TimeInit = 600;
  in.rec._MeasIntervPassive = 30;
  in.rec._MeasIntervActive = 300;  // longer than a mirror byte holds
  in.rec._MeasIntervSpecial = 10;
  in.rec._MeasIntervMorning = 5;
  in.rec._ActivePeriodFrom = 420;
  in.rec._ActivePeriodTo = 1380;
  in.rec._SpecialPeriodFrom = 720;
  in.rec._SpecialPeriodTo = 840;
  in.rec._MorningPeriodFrom = 360;
  in.rec._MorningPeriodTo = 480;
  in.rec._ModeFlags[0] = SFX_TRUE;
  in.rec._ModeFlags[13] = 7;  // any non-zero value counts as true
  // Only the low byte survives the conversion: 0x1234 becomes 0x34, and the age 0x0142 below
  // becomes 0x42. The expectations after both stages rely on this cut.
  in.rec._VrfThreshold = 0x1234;
  in.rec._PatAge = 0x0142;
  in.rec._NTrial = 77;
  in.rec._MonError = 3;
  // The values are interval, start and end. The end lies before the start, so the stored length
  // wraps over the day: 60 - 1380 + 1440 = 120 minutes, which is expected in row 4.
  in.add.AddSpecIntervals[0] = {20, 1380, 60};  // across midnight
  in.rec._AddBPInfoP = &in.add;

  TProgRec r;
  BPInfoToProgRec(in.rec, r);
  EXPECT_EQ(r.patId.Text(), "AB12");
  EXPECT_EQ(r.patName.Text(), "\x8F\xA5\xE2\xE0\xAE\xA2") << "names are stored in code page 866";
  // The night row spans all 1440 minutes of the day, although no field of the caller record gives
  // it a period.
  EXPECT_EQ(r.rows[kRowNight].start, 0);
  EXPECT_EQ(r.rows[kRowNight].length, 1440);
  EXPECT_EQ(r.rows[4].length, 120) << "from 23:00 to 01:00";
  // Flag i becomes bit i: flag 0 gives 0x0001 and flag 13 gives 0x2000, together 0x2001. The 7
  // given for flag 13 comes back as SFX_TRUE, not as 7.
  EXPECT_EQ(r.modeFlags, 0x2001);
  EXPECT_EQ(r.threshold, 0x34);
  EXPECT_EQ(r.age, 0x42);
  EXPECT_EQ(r.monError, 1);

  BPInfo out;
  // The additional intervals are written only through this pointer, so it has to be set before the
  // conversion back.
  out.rec._AddBPInfoP = &out.add;
  ProgRecToBPInfo(r, out.rec);
  EXPECT_STREQ(out.patId.data(), "AB12");
  EXPECT_STREQ(out.patName.data(), in.patName.data());
  EXPECT_EQ(out.rec._DateInit._Year, 2024);
  EXPECT_EQ(out.rec._TimeInit, 600);
  // An interval carried in a single byte would come back as 300 - 256 = 44, so this shows that the
  // full value is the one returned.
  EXPECT_EQ(out.rec._MeasIntervActive, 300);
  EXPECT_EQ(out.rec._MeasIntervPassive, 30);
  EXPECT_EQ(out.rec._MeasIntervSpecial, 10);
  EXPECT_EQ(out.rec._MeasIntervMorning, 5);
  EXPECT_EQ(out.rec._SpecialPeriodFrom, 720);
  EXPECT_EQ(out.rec._SpecialPeriodTo, 840);
  EXPECT_EQ(out.rec._MorningPeriodFrom, 360);
  EXPECT_EQ(out.rec._MorningPeriodTo, 480);
  EXPECT_EQ(out.rec._ModeFlags[0], SFX_TRUE);
  EXPECT_EQ(out.rec._ModeFlags[13], SFX_TRUE);
  EXPECT_EQ(out.rec._ModeFlags[1], SFX_FALSE);
  EXPECT_EQ(out.rec._VrfThreshold, 0x34);
  EXPECT_EQ(out.rec._PatAge, 0x42);
  EXPECT_EQ(out.rec._NTrial, 77);
  EXPECT_EQ(out.rec._MonError, SFX_TRUE);
  EXPECT_EQ(out.add.AddSpecIntervals[0].PeriodFrom, 1380);
  EXPECT_EQ(out.add.AddSpecIntervals[0].PeriodTo, 60);
  EXPECT_EQ(out.add.AddSpecIntervals[0].MeasInterval, 20);
}

TEST(BPInfoConversion, WithoutAdditionalIntervalsTheRowsStay) {
  TProgRec r = BuiltInDefaultProgRec();
  // Row 7 stands for data the caller record cannot carry without its additional part. Converting
  // into the same r again must leave it alone instead of clearing it.
  BPInfoSetRow(r, 7, {100, 50, 25});
  BPInfo in;
  ProgRecToBPInfo(r, in.rec);  // no _AddBPInfoP: nothing written there
  BPInfoToProgRec(in.rec, r);
  EXPECT_EQ(r.rows[7].start, 100);
  EXPECT_EQ(r.rows[7].interval, 25);
}

TEST(ProgrammingRecords, BuiltInDefault) {
  const TProgRec r = BuiltInDefaultProgRec();
  EXPECT_EQ(r.rows[kRowNight].interval, 30);
  EXPECT_EQ(r.rows[kRowDay].start, 420);
  // The day row and the day bounds have to agree: 420 + 960 = 1380, the dayEnd expected below.
  EXPECT_EQ(r.rows[kRowDay].length, 960);
  EXPECT_EQ(r.rows[kRowDay].interval, 15);
  EXPECT_EQ(r.rows[kRowSpecial].interval, 20);
  EXPECT_EQ(r.rows[kRowMorning].start, 360);
  EXPECT_EQ(r.dayStart, 420);
  EXPECT_EQ(r.dayEnd, 1380);
  EXPECT_EQ(r.specStart, 600);
  EXPECT_EQ(r.specEnd, 600);
  // 0x3301 has bits 0, 8, 9, 12 and 13 set. Of the flags 9 to 11 only 9 is on, which the checks
  // accept; the failing case further down adds 11.
  EXPECT_EQ(r.modeFlags, 0x3301);
  EXPECT_EQ(r.age, 40);
  EXPECT_EQ(r.patId.Text(), "");
}

TEST(ProgrammingChecks, FirstFailingCheckGivesTheStatus) {
  const auto dir = UniqueFolder("pulvo_programming_checks");
  // The file makes the identifier USED1 count as taken in this folder; FREE1 has no such file and
  // passes.
  std::ofstream(dir / "USED1.KVF") << "x";
  const std::string folder = dir.string() + "/";

  TProgRec good = BuiltInDefaultProgRec();
  good.patId.Assign("FREE1");
  good.startTime = 600;
  good.age = 50;
  // The first two numbers bound the measuring interval, so 200 fails against 120. The last flag
  // says whether the age is stored; the check after the loop turns it off.
  const ScheduleBounds bounds{5, 120, true, true};

  struct Case {
    const char* why;
    void (*change)(TProgRec&);
    bool withFolder;
    uint8_t status;
  };
  const Case cases[] = {
      {"all pass", [](TProgRec&) {}, true, 0},
      {"identifier with a blank", [](TProgRec& r) { r.patId.Assign("A B"); }, true, 22},
      {"empty identifier", [](TProgRec& r) { r.patId.Assign(""); }, false, 22},
      {"started at night", [](TProgRec& r) { r.startTime = 60; }, true, 20},
      {"two of mode flags 9-11", [](TProgRec& r) { r.modeFlags |= 0x0A00; }, true, 25},
      {"identifier used in the folder", [](TProgRec& r) { r.patId.Assign("USED1"); }, true, 23},
      {"used identifier without a folder", [](TProgRec& r) { r.patId.Assign("USED1"); }, false, 0},
      {"day interval above the bounds", [](TProgRec& r) { BPInfoSetDayInterval(r, 200); }, true, 25},
      {"age 2", [](TProgRec& r) { r.age = 2; }, true, 24},
      {"age 121", [](TProgRec& r) { r.age = 121; }, true, 24},
      {"identifier before start time", [](TProgRec& r) { r.patId.Assign("A B"), r.startTime = 60; }, true, 22},
  };
  // Each case changes a copy, so no case sees the change of another. The last case breaks two
  // rules at once and expects 22, which fixes that the identifier is judged before the start time.
  for (const auto& c : cases) {
    TProgRec r = good;
    c.change(r);
    EXPECT_EQ(CheckProgramming(r, bounds, c.withFolder ? &folder : nullptr), c.status) << c.why;
  }
  TProgRec young = good;
  young.age = 2;
  EXPECT_EQ(CheckProgramming(young, {5, 120, true, false}, nullptr), 0) << "the age counts only when stored";
  // The checks above are EXPECTs, which do not leave the test on failure, so the folder is removed
  // after failed cases too.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sfygox
