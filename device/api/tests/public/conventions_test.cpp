// Conventions every caller relies on: which exports leave the status of the call before them on success and
// which set it to 0, and how texts cross the interface in each code-page mode.
#include <cstring>
#include <functional>

#include "caller.h"

namespace {

using namespace caller;

// One export called in a way that must succeed, with the effect this success has on the status
// left by the call before it.
struct StatusCase {
  const char* name;
  std::function<bool()> call;  // true when the call succeeded
  // True means that the earlier status is still there after a success, so a caller of such an
  // export cannot take a non-zero status as its failure and has to go by the result.
  bool leavesStatus;
};

// Every call runs after a refused SetCodePage, which leaves status 39.
void RunStatusCases(const std::vector<StatusCase>& cases) {
  // The cases run in list order, and some rely on that because an earlier one fills the buffer
  // that a later one passes back.
  for (const StatusCase& c : cases) {
    SetCodePage(2);
    // The non-zero marker has to be in place, or "left alone" and "set to 0" would look the same.
    // ASSERT ends just this helper; the test that called it continues with its own cleanup.
    ASSERT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
    // Success is required first, since a call that failed would say nothing about what a success
    // does to the status.
    EXPECT_TRUE(c.call()) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), c.leavesStatus ? SFX_VALUE_OUT_OF_RANGE : SFX_OK) << c.name;
  }
}

// The rows need an open exam, a process and filled buffers, so the setup uses ASSERT: without them
// each later failure would be a mere consequence.
TEST(ExportStatus, LeftOrSetOnSuccess) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kPressureOnly);
  // The handle is kept as a plain number because FreeKVFFile is itself checked at the end of the
  // test.
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  // The process is opened on a row that has a wave, because the sample exports below need data to
  // succeed on.
  const int32_t row = FirstRowWithWave(h);
  ASSERT_GT(row, 0);
  const int32_t p = OpenMeasProcess(h, row);
  ASSERT_GT(p, 0);
  // GetMaxR takes sample indexes that start at 0, so the whole range ends at samples - 1.
  const int16_t samples = GetNumOfSamples(p);
  ArcPatInfo arc;
  // GetResumeData fills this buffer before SetResumeData stores it again. Exchanging those two
  // rows would pass an uninitialised text.
  char resume[4096];
  TCorrRecord corr{};
  float cells[25] = {};
  // GetBPSettings overwrites this value and SetBPSettings then writes the same one back, so the
  // setting stays what it was. The order of the two rows matters here as well.
  uint16_t rule = 0xFFFF;
  // The rows that leave the status come first, then those that set it to 0. CalcCorrXY and
  // CalcHourAvg stand before EvaluateExam, so they are also shown to succeed on an exam this test
  // has not yet evaluated.
  RunStatusCases({
      {"GetPatInfoFromKVFFile", [&] { return GetPatInfoFromKVFFile(h, &arc.rec) == SFX_TRUE; }, true},
      {"GetMonVersion", [&] { return GetMonVersion(h, "en") != nullptr; }, true},
      {"GetResumeData", [&] { return GetResumeData(h, resume) == SFX_TRUE; }, true},
      {"SetResumeData", [&] { return SetResumeData(h, resume) == SFX_TRUE; }, true},
      {"CalcCorrXY", [&] { return CalcCorrXY(h, viSYS, viDIA, taALL24, &corr) == SFX_TRUE; }, true},
      {"GetDayCount", [&] { return GetDayCount(h) > 0; }, true},
      {"CalcHourAvg", [&] { return CalcHourAvg(h, viSYS, cells) == SFX_TRUE; }, true},
      {"GetMaxR", [&] { return GetMaxR(p, 1, 0, samples - 1) > 0; }, true},
      {"SetDebugMode", [] { return SetDebugMode(0) == SFX_TRUE; }, true},
      {"SetCloseMonitorAfterInit", [] { return SetCloseMonitorAfterInit(SFX_TRUE) == SFX_TRUE; }, true},
      {"SetVendalSourseDir", [] { return SetVendalSourseDir("") == SFX_TRUE; }, true},
      {"GetMeasCount", [&] { return GetMeasCount(h) > 0; }, false},
      {"EvaluateExam", [&] { return EvaluateExam(h) == SFX_TRUE; }, false},
      {"GetNumOfSamples", [&] { return GetNumOfSamples(p) > 0; }, false},
      {"SetDiffMethod", [] { return SetDiffMethod(1) == SFX_TRUE; }, false},
      {"SetLoadMode", [] { return SetLoadMode(1) == SFX_TRUE; }, false},
      {"GetICoef", [] { return GetICoef() > 0; }, false},
      {"GetBPSettings", [&] { return GetBPSettings(&rule) == SFX_TRUE; }, false},
      {"SetBPSettings", [&] { return SetBPSettings(&rule) == SFX_TRUE; }, false},
  });
  // The process is released before the exam it was opened from.
  EXPECT_EQ(FreeMeasProcess(p), SFX_TRUE);
  // The marker is set again because FreeMeasProcess has run since the last one. FreeKVFFile is
  // checked outside the table, as it ends the handle that the rows use.
  SetCodePage(2);
  EXPECT_EQ(FreeKVFFile(h), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE) << "FreeKVFFile leaves the status";
}

// The surname "Иванов" in the caller's code page 1251 and in the file's code page 866 (the published tables of
// both code pages).
constexpr const char* kIvanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";
// Both constants spell the same six letters; the first is C8 in 1251 and 88 in 866. A hex escape
// takes in all hex digits that follow it, so a plain digit or a letter from a to f must not come
// directly after one.
constexpr const char* kIvanov866 = "\x88\xA2\xA0\xAD\xAE\xA2";

// The name is written once with mapping on and read in both modes, then written with OEM text on
// and read in both modes. Together the four reads show that the conversion happens at the
// interface and that the file keeps 866 bytes throughout.
TEST(ExportTexts, MappedOrPassedByOEMMode) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kReadingsOnly));
  ASSERT_GT(f.h(), 0);
  FullName name;

  // Mapping on: 1251 in, 1251 out, and the file holds the 866 bytes of the same letters.
  ASSERT_EQ(SetPatientName(f.h(), kIvanov1251), SFX_TRUE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), kIvanov1251);
  // The mode belongs to the library and not to a handle: it acts at once on an exam that is
  // already open, and it has to be switched off again for the tests that follow.
  EnableOEMCharSet(SFX_TRUE);
  // Nothing was written since the last read, so the different bytes come from the mode alone.
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), kIvanov866) << "with OEM text on the stored bytes come out unchanged";

  // OEM text on: bytes pass unchanged both ways.
  ASSERT_EQ(SetPatientName(f.h(), "\x80\xB0\xF0\xFF"), SFX_TRUE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  // These bytes are no text in the caller's code page, so an accidental mapping in either
  // direction would show.
  EXPECT_STREQ(name.family.data(), "\x80\xB0\xF0\xFF");
  EnableOEMCharSet(SFX_FALSE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  // The same four stored bytes are now converted one by one: 80 becomes C0, F0 becomes A8 and FF
  // becomes AF, while B0 happens to stay B0.
  EXPECT_STREQ(name.family.data(), "\xC0\xB0\xA8\xAF") << "and mapped out once OEM text is off again";
}

// The library's own Russian texts reach the caller in its code page in both modes: Windows-1251 normally,
// DOS 866 with OEM text on (the bytes of the published code pages, as Python's codecs give them).
TEST(ExportTexts, LibraryTextsInTheCallersCodePage) {
  // One expected text in both encodings, with a label for the failure message. Keeping the pair
  // together lets a single check serve both modes.
  struct Text {
    const char* what;
    const char* cp1251;
    const char* cp866;
  };
  const Text name{"parameter name", "\xD1\xF0\xE5\xE4\xED\xE5\xE5", "\x91\xE0\xA5\xA4\xAD\xA5\xA5"};  // Среднее
  const Text unit{"unit", "\xEC\xEC \xF0\xF2.\xF1\xF2.", "\xAC\xAC \xE0\xE2.\xE1\xE2."};                // мм рт.ст.
  const Text kindShort{"value kind", "\xD1\xC0\xC4", "\x91\x80\x84"};                                    // САД
  const Text area{"time area", "\xC4\xED\xE5\xE2\xED\xFB\xE5 \xF7\xE0\xF1\xFB",
                  "\x84\xAD\xA5\xA2\xAD\xEB\xA5 \xE7\xA0\xE1\xEB"};  // Дневные часы
  // The long text is split into adjacent literals, which the compiler joins into one string for
  // each encoding.
  const Text status{"edit status",
                    "\xC8\xF1\xEA\xEB\xFE\xF7\xE5\xED\xEE \xE8\xE7 \xE0\xED\xE0\xEB\xE8\xE7\xE0: "
                    "\xF0\xF3\xF7\xED\xE0\xFF \xE2\xFB\xE1\xF0\xE0\xEA\xEE\xE2\xEA\xE0",
                    "\x88\xE1\xAA\xAB\xEE\xE7\xA5\xAD\xAE \xA8\xA7 \xA0\xAD\xA0\xAB\xA8\xA7\xA0: "
                    "\xE0\xE3\xE7\xAD\xA0\xEF \xA2\xEB\xA1\xE0\xA0\xAA\xAE\xA2\xAA\xA0"};  // ... ручная выбраковка
  const Text model{"model", "\xCF\xF3\xEB\xFC\xE2\xEE\xCB\xE8\xF0\xE0",
                   "\x8F\xE3\xAB\xEC\xA2\xAE\x8B\xA8\xE0\xA0"};  // ПульвоЛира
  // The zone words of an average by zone: пониженное, возм. пониженное, норма, возм. повышенное, повышенное.
  const Text zones[] = {
      {"", "", ""},
      {"zone", "\xEF\xEE\xED\xE8\xE6\xE5\xED\xED\xEE\xE5", "\xAF\xAE\xAD\xA8\xA6\xA5\xAD\xAD\xAE\xA5"},
      {"zone", "\xE2\xEE\xE7\xEC. \xEF\xEE\xED\xE8\xE6\xE5\xED\xED\xEE\xE5",
       "\xA2\xAE\xA7\xAC. \xAF\xAE\xAD\xA8\xA6\xA5\xAD\xAD\xAE\xA5"},
      {"zone", "\xED\xEE\xF0\xEC\xE0", "\xAD\xAE\xE0\xAC\xA0"},
      {"zone", "\xE2\xEE\xE7\xEC. \xEF\xEE\xE2\xFB\xF8\xE5\xED\xED\xEE\xE5",
       "\xA2\xAE\xA7\xAC. \xAF\xAE\xA2\xEB\xE8\xA5\xAD\xAD\xAE\xA5"},
      {"zone", "\xEF\xEE\xE2\xFB\xF8\xE5\xED\xED\xEE\xE5", "\xAF\xAE\xA2\xEB\xE8\xA5\xAD\xAD\xAE\xA5"},
  };

  // Declared before the two files so that it is destroyed after them.
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureOnly));
  // The second file is needed for its model name; the other texts come from the first exam or from
  // the library's catalogue.
  OpenFile vendal(dir.Copy(kFixtures / "vendal2.kvf"));
  ASSERT_GT(f.h(), 0);
  ASSERT_GT(vendal.h(), 0);
  // The average and its zone are asked for below and must be valid, so the exam is evaluated
  // first.
  ASSERT_EQ(EvaluateExam(f.h()), SFX_TRUE);
  const int32_t p = OpenMeasProcess(f.h(), FirstRowWithWave(f.h()));
  ASSERT_GT(p, 0);
  // Like the OEM mode, this setting is not tied to a handle, so it is put back to 0 at the end.
  SetCodePage(1);
  // Both passes use the same open handles, so the texts have to be converted at each call and not
  // once when the file is opened.
  for (bool oem : {false, true}) {
    EnableOEMCharSet(oem ? SFX_TRUE : SFX_FALSE);
    auto expect = [oem](const Text& t, const char* got) {
      EXPECT_STREQ(got, oem ? t.cp866 : t.cp1251) << t.what << (oem ? " with OEM text" : "");
    };
    // The records are declared inside the loop so that text from the first pass cannot satisfy the
    // second.
    CalcParamInfo info;
    ASSERT_EQ(GetCalcParamInfo(piAvgMean, viSYS, taDAY, &info.rec), SFX_TRUE);
    expect(name, info.name.data());
    expect(unit, info.dim.data());
    expect(kindShort, info.valShort.data());
    expect(area, info.areaName.data());
    EditStatusDef def;
    ASSERT_EQ(GetEditStatusDef(3, &def.rec), SFX_TRUE);
    expect(status, def.description.data());
    BPInfo bp;
    ASSERT_EQ(GetMeasInfo(vendal.h(), &bp.rec), SFX_TRUE);
    expect(model, bp.monTypeShrt.data());
    // The result of GetPhysicalUnit is not looked at. The buffer starts out cleared, so a call
    // that wrote nothing fails the text comparison.
    Buf<32> physical{};
    GetPhysicalUnit(p, 1, physical.data(), static_cast<int32_t>(physical.size()));
    expect(unit, physical.data());
    CalcParamValue value;
    ASSERT_EQ(GetCalcParamValue(f.h(), piAvgMean, viSYS, taDAY, 1, &value.rec), SFX_TRUE);
    // The zone index and the grade text are used only once the value is known to be valid.
    ASSERT_EQ(value.rec._ParamValid, SFX_TRUE);
    ASSERT_GE(value.rec._BndIdx, bndLL);
    ASSERT_LE(value.rec._BndIdx, bndHH);
    // The index is used directly because the blank first entry of zones takes up position 0. The
    // two range assertions have to stay above this line, since an index beyond the array would be
    // undefined behaviour.
    const Text& zone = zones[static_cast<size_t>(value.rec._BndIdx)];
    const std::string word = oem ? zone.cp866 : zone.cp1251;
    // The zone word is followed by details that depend on the exam, so just the word and " (" are
    // compared. For the five-letter word of the normal zone that is the first 7 bytes. Including
    // the bracket makes sure the word ends there.
    EXPECT_EQ(std::string(value.grade.data()).substr(0, word.size() + 2), word + " (") << "the zone word";
  }
  EnableOEMCharSet(SFX_FALSE);
  SetCodePage(0);
  FreeMeasProcess(p);
}

// A caller that hands a null record, buffer or text gets a failure or nothing written, never a crash.
TEST(ExportNulls, NullArgumentsAreRefusedOrIgnored) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureOnly));
  ASSERT_GT(f.h(), 0);
  const int32_t h = f.h();
  const int32_t p = OpenMeasProcess(h, FirstRowWithWave(h));
  ASSERT_GT(p, 0);
  BPInfo info;
  // Unlike the tables of refused handles, these rows compare no status directly. Where the status
  // is the only sign of a refusal, as for GetStandartBPInfo, the lambda turns it into 0 or 1.
  struct NullCase {
    const char* name;
    std::function<double()> call;
    double failure;
  };
  // Rows that end in "return 0.0" ask only that the call returns. Others turn their answer into 0
  // for the expected outcome: GetMonVersion must still give a text for a null language,
  // DecodeGDTInfoFile must return something other than 0, and only the low 16 bits of
  // GetPortInfoLib have to be 0. The handles are real, so it is the null that gets tested.
  const std::vector<NullCase> cases = {
      {"GetResumeData", [&] { GetResumeData(h, nullptr); return 0.0; }, 0},
      {"GetPhysicalUnit", [&] { GetPhysicalUnit(p, 1, nullptr, 8); return 0.0; }, 0},
      {"GetSupraSystolic_Arm", [&] { GetSupraSystolic_Arm(p, nullptr); return 0.0; }, 0},
      {"GetMonVersion", [&] { return GetMonVersion(h, nullptr) == nullptr ? 1.0 : 0.0; }, 0},
      {"SetLocale", [] { SetLocale(nullptr); return 0.0; }, 0},
      {"GetArcIndex", [&] { GetArcIndex(nullptr, nullptr); return 0.0; }, 0},
      {"GetRptFileVersion", [] { GetRptFileVersion(nullptr); return 0.0; }, 0},
      {"GetStepData", [&] { return GetStepData(p, 1, nullptr); }, 0},
      {"GetEdMark", [&] { return GetEdMark(p, 1, nullptr); }, 0},
      {"GetTestMeas", [&] { return GetTestMeas(h, 1, nullptr); }, 0},
      {"SetTestMeas", [&] { return SetTestMeas(h, 1, nullptr); }, 0},
      {"CalcCorrXY", [&] { return CalcCorrXY(h, viSYS, viDIA, taALL24, nullptr); }, 0},
      {"CalcHourAvg", [&] { return CalcHourAvg(h, viSYS, nullptr); }, 0},
      {"GetMeasRec", [&] { return GetMeasRec(h, 1, nullptr); }, 0},
      {"SetMeasRec", [&] { return SetMeasRec(h, 1, nullptr); }, 0},
      {"GetCalcParamValue", [&] { return GetCalcParamValue(h, piAvgMean, viSYS, taDAY, 0, nullptr); }, 0},
      {"GetExtBPInfoFromKVF", [&] { return GetExtBPInfoFromKVF(h, nullptr); }, 0},
      {"GetStandartBPInfo", [] { GetStandartBPInfo(nullptr); return GetCurrentWizardState() == SFX_NULL_ARGUMENT ? 0.0 : 1.0; }, 0},
      {"SetStandartBPInfo", [] { SetStandartBPInfo(nullptr); return GetCurrentWizardState() == SFX_NULL_ARGUMENT ? 0.0 : 1.0; }, 0},
      {"ValidBPInitTime", [] { return ValidBPInitTime(nullptr); }, 0},
      {"ValidBPInfo", [&] { return ValidBPInfo(&info.rec, nullptr, nullptr); }, 0},
      {"GetCurrentBPInfo", [] { return GetCurrentBPInfo(nullptr); }, 0},
      {"GetCurrentSheduleBND", [] { return GetCurrentSheduleBND(nullptr); }, 0},
      {"SaveMonitorDataToFile", [] { return SaveMonitorDataToFile(nullptr); }, 0},
      {"SetupMonitor", [] { return SetupMonitor(nullptr); }, 0},
      {"GetLastBPData", [] { return GetLastBPData(nullptr); }, 0},
      {"GetExtBPInfo", [] { return GetExtBPInfo(nullptr); }, 0},
      {"CalibrateMAP", [] { return CalibrateMAP(nullptr); }, 0},
      {"ReadSignature", [] { return ReadSignature(nullptr); }, 0},
      {"FillComPortSpecificationArr", [] { return FillComPortSpecificationArr(nullptr, 1); }, 0},
      {"PrepareSfygoPortList", [] { return PrepareSfygoPortList(nullptr); }, 0},
      {"GetSfygoPortCount", [] { return GetSfygoPortCount(nullptr) < 1 ? 0.0 : 1.0; }, 0},
      {"GetPortInfoLib", [] { return GetPortInfoLib(1, 0, nullptr) & 0xFFFF; }, 0},
      {"SetVendalSourseDir", [] { SetVendalSourseDir(nullptr); return 0.0; }, 0},
      {"SetCachePath", [] { return SetCachePath(nullptr, SFX_TRUE); }, 0},
      {"BuildDevInterfaceList", [] { BuildDevInterfaceList(nullptr); return 0.0; }, 0},
      {"GetDevInterfaceByIndex", [] { return GetDevInterfaceByIndex(0, nullptr); }, 0},
      {"GetDevInterfaceByHandle", [] { return GetDevInterfaceByHandle(0, nullptr); }, 0},
      {"UpdateCurrentDevInterface", [] { return UpdateCurrentDevInterface(nullptr); }, 0},
      {"GetBPSettings", [] { return GetBPSettings(nullptr); }, 0},
      {"SetBPSettings", [] { return SetBPSettings(nullptr); }, 0},
      {"DecodeGDTInfoFile", [] { return DecodeGDTInfoFile(nullptr, nullptr, nullptr) == 0 ? 1.0 : 0.0; }, 0},
      {"ExportDataToChronosFit", [] { return ExportDataToChronosFit(nullptr, nullptr); }, 0},
      {"ImportVendalDataToKVF", [] { return ImportVendalDataToKVF(nullptr, nullptr); }, 0},
  };
  for (const NullCase& c : cases) EXPECT_EQ(c.call(), c.failure) << c.name;
  // The rows hold p by reference and call exports on it, so the process is released after the last
  // of them.
  FreeMeasProcess(p);
}

// Byte arguments count modulo 256; a 16-bit boolean argument is true when any of its bits is set.
TEST(ExportArguments, BytesModulo256AndBooleansByAnyBit) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureOnly));
  ASSERT_GT(f.h(), 0);
  const int32_t h = f.h();
  // 256 + 61 is 317, which leaves 61 modulo 256. The call has to succeed, so the reduction comes
  // before any test of the range.
  ASSERT_EQ(SetPatientAge(h, 256 + 61), SFX_TRUE);
  BPInfo info;
  ASSERT_EQ(GetMeasInfo(h, &info.rec), SFX_TRUE);
  EXPECT_EQ(info.rec._PatAge, 61);
  // Two full turns are dropped here: 512 + 50 is 562, and 562 modulo 256 is 50.
  ASSERT_EQ(SetAortaLen(h, 512 + 50), SFX_TRUE);
  EXPECT_EQ(GetAortaLen(h), 50);
  EditStatusDef def;
  EXPECT_EQ(GetEditStatusDef(256 + 1, &def.rec), SFX_TRUE);
  // 264 is reduced to 8, one past the last status 7. The refusal shows that the range test applies
  // to the reduced value; the call above passes because 257 becomes 1.
  EXPECT_EQ(GetEditStatusDef(256 + 8, &def.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  CalcParamInfo param;
  // All three arguments are reduced independently of each other.
  EXPECT_EQ(GetCalcParamInfo(256 + piAvgMean, 256 + viSYS, 256 + taDAY, &param.rec), SFX_TRUE);
  // Compared with the plain call instead of a fixed answer, so the check does not depend on what
  // the sample contains.
  EXPECT_EQ(IsValueInFile(h, 256 + viSYS), IsValueInFile(h, viSYS));

  // The low byte of 0x0100 is 0, so code that looked at one byte would take this for false. The
  // value read back is SFX_TRUE and not 0x0100.
  ASSERT_EQ(SetTestMeasCorrEnable(h, 0x0100), SFX_TRUE);
  EXPECT_EQ(GetTestMeasCorrEnable(h), SFX_TRUE) << "a high bit alone counts as true";
  ASSERT_EQ(SetTestMeasCorrEnable(h, SFX_FALSE), SFX_TRUE);
  EXPECT_EQ(GetTestMeasCorrEnable(h), SFX_FALSE);
  // Any non-zero value is accepted here too. The second call then leaves append mode off for later
  // tests.
  EXPECT_EQ(SetAppendMode(2), SFX_TRUE);
  EXPECT_EQ(SetAppendMode(SFX_FALSE), SFX_TRUE);
}

}  // namespace
