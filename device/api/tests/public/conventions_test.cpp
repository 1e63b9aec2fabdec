// Conventions every caller relies on: which exports leave the status of the call before them on success and
// which set it to 0, and how texts cross the interface in each code-page mode.
#include <cstring>
#include <functional>

#include "caller.h"

namespace {

using namespace caller;

struct StatusCase {
  const char* name;
  std::function<bool()> call;  // true when the call succeeded
  bool leavesStatus;
};

// Every call runs after a refused SetCodePage, which leaves status 39.
void RunStatusCases(const std::vector<StatusCase>& cases) {
  for (const StatusCase& c : cases) {
    SetCodePage(2);
    ASSERT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
    EXPECT_TRUE(c.call()) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), c.leavesStatus ? SFX_VALUE_OUT_OF_RANGE : SFX_OK) << c.name;
  }
}

TEST(ExportStatus, LeftOrSetOnSuccess) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kPressureOnly);
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  const int32_t row = FirstRowWithWave(h);
  ASSERT_GT(row, 0);
  const int32_t p = OpenMeasProcess(h, row);
  ASSERT_GT(p, 0);
  const int16_t samples = GetNumOfSamples(p);
  ArcPatInfo arc;
  char resume[4096];
  TCorrRecord corr{};
  float cells[25] = {};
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
  });
  EXPECT_EQ(FreeMeasProcess(p), SFX_TRUE);
  SetCodePage(2);
  EXPECT_EQ(FreeKVFFile(h), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE) << "FreeKVFFile leaves the status";
}

// The surname "Иванов" in the caller's code page 1251 and in the file's code page 866 (the published tables of
// both code pages).
constexpr const char* kIvanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";
constexpr const char* kIvanov866 = "\x88\xA2\xA0\xAD\xAE\xA2";

TEST(ExportTexts, MappedOrPassedByOEMMode) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kReadingsOnly));
  ASSERT_GT(f.h(), 0);
  FullName name;

  // Mapping on: 1251 in, 1251 out, and the file holds the 866 bytes of the same letters.
  ASSERT_EQ(SetPatientName(f.h(), kIvanov1251), SFX_TRUE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), kIvanov1251);
  EnableOEMCharSet(SFX_TRUE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), kIvanov866) << "with OEM text on the stored bytes come out unchanged";

  // OEM text on: bytes pass unchanged both ways.
  ASSERT_EQ(SetPatientName(f.h(), "\x80\xB0\xF0\xFF"), SFX_TRUE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), "\x80\xB0\xF0\xFF");
  EnableOEMCharSet(SFX_FALSE);
  ASSERT_EQ(GetFullPatientName(f.h(), &name.rec), SFX_TRUE);
  EXPECT_STREQ(name.family.data(), "\xC0\xB0\xA8\xAF") << "and mapped out once OEM text is off again";
}

}  // namespace
