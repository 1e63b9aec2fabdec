#include "sandbox.h"
#include "settings/library_settings.h"
#include "records/lib_records.h"
#include "util/exam_id.h"

#include <map>
#include <tuple>

namespace pulvo {
namespace {

class SystemOptionsTest : public SettingsSandbox {};

TEST_F(SystemOptionsTest, AreCorrectedAndTurnedIntoOptionValues) {
  struct Case {
    std::function<void(TSystemOptionsRec&)> change;
    std::function<bool(const TSystemOptionsRec&, const DeviceOptionValues&)> check;
    const char* why;
  } cases[] = {
      {[](auto& o) { o.ArcPath.clear(); }, [this](auto& o, auto&) { return o.ArcPath == Program(); },
       "an empty archive folder becomes the program folder"},
      {[](auto& o) { o.COMPort = 300; }, [](auto& o, auto&) { return o.COMPort == 0; }, "COM port above 256"},
      {[](auto& o) { o.COMPort = -1; }, [](auto& o, auto&) { return o.COMPort == 0; }, "negative COM port"},
      {[](auto& o) { o.COMPort = 256; }, [](auto& o, auto&) { return o.COMPort == 256; }, "256 is kept"},
      {[](auto& o) { o.LoadWave = 5; }, [](auto& o, auto& v) { return o.LoadWave == 1 && v.loadMode == 1; },
       "raw-record mode outside 0..2 is corrected and passed as 1"},
      {[](auto& o) { o.LoadWave = 2; }, [](auto&, auto& v) { return v.loadMode == 2; }, "mode 2 passes"},
      {[](auto& o) { o.UseICoef = 300; }, [](auto& o, auto& v) { return v.iCoef == 1 && o.UseICoef == 300; },
       "the variant is taken as 1 but the setting kept"},
      {[](auto& o) { o.DiffMethod = 3; }, [](auto&, auto& v) { return v.diffMethod == 1; }, "method above 2"},
      {[](auto& o) { o.DiffMethod = 2; }, [](auto&, auto& v) { return v.diffMethod == 2; }, "method 2 passes"},
      {[](auto& o) { o.DumpLevel = 4; }, [](auto&, auto& v) { return v.dumpLevel == 4; }, "dump level"},
  };
  for (const Case& c : cases) {
    TSystemOptionsRec options;
    options.ArcPath = QStringLiteral("/archive");
    c.change(options);
    const DeviceOptionValues values = CorrectSystemOptions(options);
    EXPECT_TRUE(c.check(options, values)) << c.why;
  }

  TSystemOptionsRec defaults;
  const DeviceOptionValues v = CorrectSystemOptions(defaults);
  EXPECT_EQ(v.monType, 2);
  EXPECT_EQ(v.ignoreLock, SFX_TRUE);
  EXPECT_EQ(v.forceClinMode, SFX_TRUE);
  EXPECT_EQ(v.ignoreAVRFault, SFX_FALSE);
  EXPECT_EQ(v.maskUnusedBits, SFX_TRUE);
  EXPECT_EQ(v.vesk1as2, SFX_FALSE);
}

TEST(ExamCounters, StartAgainOnANewDay) {
  constexpr TDateLib today{14, 6, 2024};
  struct Case {
    const char* lastDate;
    int16_t count;
    int16_t errors;
    uint16_t counter;
    uint16_t errorNumber;
    const char* why;
  } cases[] = {
      {"13.06.2024", 7, 3, 0, 3, "yesterday's count starts again"},
      {"14.06.2024", 7, 3, 7, 3, "today's count goes on"},
      {"14.06.2024", -2, -1, 0, 0, "negative stored counts count as 0"},
      {"14.06.2025", 7, 0, 0, 0, "another year"},
      {"300.06.2024", 7, 0, 0, 0, "a date that does not parse is not today"},
  };
  for (const Case& c : cases) {
    TExamSettings exam;
    exam.LastDateStr = QLatin1String(c.lastDate);
    exam.ExamCount = c.count;
    exam.ErrorNumber = c.errors;
    SetExamCounters(exam, today);
    EXPECT_EQ(ExamCounter, c.counter) << c.why;
    EXPECT_EQ(ExamErrorNumber, c.errorNumber) << c.why;
  }
}

TEST(DefaultProgramming, TakesTheSchedulerSettings) {
  TExamSettings exam;  // the defaults: sound, auscultation, orthostatic trigger, protection on; AuroVerif 1
  // A default record whose every value shows whether it was changed.
  TBPInfoLib info;
  info._MeasIntervMorning = 5;
  for (bool16& flag : info._ModeFlags) flag = 5;
  FillDefaultProgramming(exam, info);
  EXPECT_EQ(info._MeasIntervActive, 15);
  EXPECT_EQ(info._MeasIntervPassive, 30);
  EXPECT_EQ(info._MeasIntervSpecial, 20);
  EXPECT_EQ(info._MeasIntervMorning, 5) << "the morning interval keeps the default record's value";
  EXPECT_EQ(info._ActivePeriodFrom, 420);
  EXPECT_EQ(info._MorningPeriodTo, 360);
  const bool16 T = SFX_TRUE, F = SFX_FALSE;
  const bool16 expected[16] = {T, F, F, 5, 5, 5, 5, 5, F, 5, 5, 5, T, T, F, T};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(info._ModeFlags[k], expected[k]) << "mode flag " << k;

  exam.AVF = 0;
  exam.SND = 0;
  exam.IND = 2;
  exam.DAY = -4;
  FillDefaultProgramming(exam, info);
  EXPECT_EQ(info._ModeFlags[14], T) << "AuroVerif 0 sets element 14";
  EXPECT_EQ(info._ModeFlags[0], F);
  EXPECT_EQ(info._ModeFlags[8], T);
  EXPECT_EQ(info._MeasIntervActive, 0) << "a negative interval counts as 0";
}

// An exam file's analysis values as the library keeps them: cut-offs, catalogue bounds, periods and
// the switches; only what was set can be read back.
class FakeExamFile {
 public:
  void Apply(const AnalyseFileWrites& w) {
    for (const CutoffWrite& c : w.cutoffs) cutoffs_[{c.kind, c.bound}] = static_cast<int16_t>(c.value);
    for (const BoundWrite& b : w.bounds) bounds_[{b.param, b.kind, b.area, b.bound}] = static_cast<int16_t>(b.value);
    periods_ = {w.activeFrom, w.activeTo, w.specialFrom, w.specialTo, w.morningFrom, w.morningTo};
    testCorr_ = w.testCorrEnable != 0;
    dublet_ = w.dubletProc;
    adapt_ = w.adaptPeriod;
  }
  AnalyseFileReadings Read() const {
    AnalyseFileReadings r;
    for (size_t i = 0; i < r.cutoffs.size(); ++i) {
      const auto it = cutoffs_.find({kAnalyseCutoffs[i].kind, kAnalyseCutoffs[i].bound});
      if (it != cutoffs_.end()) r.cutoffs[i] = it->second;
    }
    for (int i = 0; i < kFileBoundCount; ++i) {
      const AnalyseBound& b = kAnalyseBounds[i];
      const auto it = bounds_.find({b.param, b.kind, b.area, b.bound});
      if (it != bounds_.end()) r.limits[i] = it->second;
    }
    r.periods = periods_;
    r.testCorrEnable = testCorr_;
    r.dubletProc = dublet_;
    r.adaptPeriod = adapt_;
    return r;
  }
  int16_t Bound(TParamId p, TValue k, TTimeArea a, uint8_t b) const { return bounds_.at({p, k, a, b}); }

  std::map<std::pair<int, int>, int16_t> cutoffs_;
  std::map<std::tuple<int, int, int, int>, int16_t> bounds_;
  std::array<int16_t, 6> periods_{};
  bool testCorr_ = false;
  uint8_t dublet_ = 0;
  int16_t adapt_ = 0;
};

TEST(AnalyseSettingsFile, WrittenAndReadBackAreEqual) {
  TAnalyseSettings written;
  written.iSYS_Min = 75;
  written.iHRT_Max = 170;
  written.HBnd_iSYS_Max_Day = 140;
  written.HBnd_iDIA_Max_Spec = 88;
  written.HBnd_iDIA_Min_Night = 44;
  written.DAY_From = 360;
  written.MORN_To = 600;
  written.TestCorrEnable = 0;
  written.DubletProc = 0;
  written.AdaptPeriod = 2;

  FakeExamFile file;
  file.Apply(MakeAnalyseFileWrites(written));
  EXPECT_EQ(file.Bound(piAvgMean, viSYS, taDAY, bndH), 140);
  EXPECT_EQ(file.Bound(piAvgMean, viSYS, taDAY, bndN), 135) << "bound N lies 5 mmHg below the limit";
  EXPECT_EQ(file.Bound(piAvgMean, viDIA, taNight, bndLL), 44);
  EXPECT_EQ(file.bounds_.size(), 18u) << "the variability, load and morning limits stay in the program";

  TAnalyseSettings read;
  read.StepCorr = 9;
  read.HBnd_AvgStd_iSYS_DAY = 33;
  read.HBnd_iPP_Max = 61;
  TakeAnalyseFileReadings(file.Read(), read);
  TAnalyseSettings expected = written;
  expected.StepCorr = 9;
  expected.HBnd_AvgStd_iSYS_DAY = 33;
  expected.HBnd_iPP_Max = 61;
  EXPECT_EQ(read, expected) << "the file's values come back; the program's own limits stay untouched";
}

TEST(AnalyseSettingsFile, ReadingKeepsWhatTheFileDidNotGive) {
  TAnalyseSettings settings;
  AnalyseFileReadings readings;  // every call failed
  readings.dubletProc = 0x81;
  readings.testCorrEnable = false;
  TakeAnalyseFileReadings(readings, settings);
  TAnalyseSettings expected;
  expected.DubletProc = 1;  // the top bit is cleared
  expected.TestCorrEnable = 0;
  EXPECT_EQ(settings, expected);
}

}  // namespace
}  // namespace pulvo
