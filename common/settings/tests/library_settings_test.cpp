/*
 * Checks how stored settings are corrected, converted and handed to the measuring library, and how
 * analysis settings travel into an exam file and back. System options and exam settings go one
 * way, from a settings record through a correcting function into library state, which the tests
 * read back with the library's getters and its last status. Analysis settings make a round trip,
 * once through an in-memory fake and once through a real sample file, with the same expectation
 * helpers serving both. The library's state and the exam counters are global, so a test sets what
 * it depends on before it applies anything, and the status has to be read before another library
 * call replaces it.
 */
#include "sample_exam.h"
#include "sandbox.h"
#include "settings/library_settings.h"
#include "records/lib_records.h"
#include "util/dates.h"
#include "util/exam_id.h"

#include <functional>
#include <map>
#include <tuple>

namespace pulvo {
namespace {

class SystemOptionsTest : public SettingsSandbox {};

TEST_F(SystemOptionsTest, AreCorrectedAndTurnedIntoOptionValues) {
  struct Case {
    // `change` spoils one field of an otherwise valid record; `check` then sees both the corrected
    // record and the values meant for the library, because the two can differ. A UseICoef of 300
    // stays 300 in the record but is passed on as 1.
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
    // A folder is filled in so that the empty-folder rule applies only to the case that clears it.
    options.ArcPath = QStringLiteral("/archive");
    c.change(options);
    // The record is passed by reference and corrected in place, while the return value carries the
    // options in the library's form. A COMPort of 300 is therefore looked for in `options`, and a
    // loadMode in `values`.
    const DeviceOptionValues values = CorrectSystemOptions(options);
    EXPECT_TRUE(c.check(options, values)) << c.why;
  }

  // An untouched record shows what the library receives when nothing was configured.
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
    // The stored counts are signed and the running counters unsigned, so -2 has to be cut to 0
    // before conversion; otherwise it would turn into 65534.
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
    // The result goes into the globals `ExamCounter` and `ExamErrorNumber`, and each case
    // overwrites both. Only the exam count depends on the date: with yesterday's date a count of 7
    // becomes 0, while the error number 3 goes on.
    SetExamCounters(exam, today);
    EXPECT_EQ(ExamCounter, c.counter) << c.why;
    EXPECT_EQ(ExamErrorNumber, c.errorNumber) << c.why;
  }
}

TEST(DefaultProgramming, TakesTheSchedulerSettings) {
  TExamSettings exam;  // the defaults: sound, auscultation, orthostatic trigger, protection on; AuroVerif 1
  // A default record whose every value shows whether it was changed.
  TBPInfoLib info;
  // The morning interval and the flags get a marker value, so a field that the call leaves alone
  // can be told from one it sets.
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
  // Elements 3 to 7 and 9 to 11 must keep the marker; the others are set from the settings.
  // Element 14 works the other way round from its setting: AuroVerif 1 gives false.
  const bool16 expected[16] = {T, F, F, 5, 5, 5, 5, 5, F, 5, 5, 5, T, T, F, T};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(info._ModeFlags[k], expected[k]) << "mode flag " << k;

  // The same record is filled again, with settings that turn elements 0, 8 and 14 to the opposite
  // of the first result, so each check proves a new write. An IND of 2 must arrive as plain true,
  // not as 2.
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
    // A bound is filed under its full identity, so writing the same one twice keeps the last value
    // and does not raise the count that a test checks.
    for (const CutoffWrite& c : w.cutoffs) cutoffs_[{c.kind, c.bound}] = static_cast<int16_t>(c.value);
    for (const BoundWrite& b : w.bounds) bounds_[{b.param, b.kind, b.area, b.bound}] = static_cast<int16_t>(b.value);
    // The order of these six values is the order in which `TakeAnalyseFileReadings` receives them
    // through `Read`; swapping two here would break the round trip.
    periods_ = {w.activeFrom, w.activeTo, w.specialFrom, w.specialTo, w.morningFrom, w.morningTo};
    testCorr_ = w.testCorrEnable != 0;
    dublet_ = w.dubletProc;
    adapt_ = w.adaptPeriod;
  }
  AnalyseFileReadings Read() const {
    AnalyseFileReadings r;
    // Readings are matched by position: entry i belongs to `kAnalyseCutoffs[i]`. An entry that was
    // never written keeps its initial state, which stands for "the file gave nothing".
    for (size_t i = 0; i < r.cutoffs.size(); ++i) {
      const auto it = cutoffs_.find({kAnalyseCutoffs[i].kind, kAnalyseCutoffs[i].bound});
      if (it != cutoffs_.end()) r.cutoffs[i] = it->second;
    }
    // Only the first `kFileBoundCount` entries of the catalogue are looked up, so the bounds kept
    // in files have to stand at its beginning.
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
  // `at` throws for a bound that was never written, so a missing write fails the test instead of
  // reading as 0.
  int16_t Bound(TParamId p, TValue k, TTimeArea a, uint8_t b) const { return bounds_.at({p, k, a, b}); }

  std::map<std::pair<int, int>, int16_t> cutoffs_;
  std::map<std::tuple<int, int, int, int>, int16_t> bounds_;
  std::array<int16_t, 6> periods_{};
  bool testCorr_ = false;
  uint8_t dublet_ = 0;
  int16_t adapt_ = 0;
};

// Analysis settings that differ from the defaults and from what the sample file holds.
TAnalyseSettings ChangedAnalyseSettings() {
  TAnalyseSettings s;
  // The cut-offs limit which readings count, while the HBnd values further down are the limits
  // that become file bounds. Values differ between day, night and special period, so a mix-up of
  // periods shows in the comparison.
  s.iSYS_Min = 75, s.iSYS_Max = 250, s.iDIA_Min = 25, s.iDIA_Max = 140;
  s.iPP_Min = 15, s.iPP_Max = 140, s.iHRT_Min = 35, s.iHRT_Max = 170;
  s.HBnd_iSYS_Max_Day = 140, s.HBnd_iSYS_Max_Night = 127, s.HBnd_iSYS_Max_Spec = 138;
  s.HBnd_iDIA_Max_Day = 92, s.HBnd_iDIA_Max_Night = 77, s.HBnd_iDIA_Max_Spec = 88;
  s.HBnd_iSYS_Min_Day = 98, s.HBnd_iSYS_Min_Night = 83, s.HBnd_iSYS_Min_Spec = 97;
  s.HBnd_iDIA_Min_Day = 58, s.HBnd_iDIA_Min_Night = 46, s.HBnd_iDIA_Min_Spec = 57;
  s.DAY_From = 360, s.DAY_To = 1320, s.SPEC_From = 720, s.SPEC_To = 840, s.MORN_From = 300, s.MORN_To = 420;
  // Zeros are deliberate here: a switch that is off has to travel as a value and must not be
  // mistaken for one that was not given.
  s.TestCorrEnable = 0;
  s.DubletProc = 0;
  s.AdaptPeriod = 2;
  return s;
}

// Marks settings that never go into a file (step correction, variability, pulse-pressure and morning
// limits) with values of their own, so that a read that overwrote them shows.
void SetProgramOwnSettings(TAnalyseSettings& s) {
  // These four stand for the groups that stay in the program; the round-trip check sets them on
  // both sides of its comparison.
  s.StepCorr = 9;
  s.HBnd_AvgStd_iSYS_DAY = 33;
  s.HBnd_iPP_Max = 61;
  s.HBnd_MornRaise_iDIA = 44;
}

// What a file's bounds must hold after ChangedAnalyseSettings was written: each hypertension limit as
// bound H and, 5 mmHg lower, as bound N; each hypotension limit as bound LL.
void ExpectWrittenBounds(const std::function<int16_t(TParamId, TValue, TTimeArea, uint8_t)>& bound) {
  // Three samples cover the three kinds of bound. The daytime systolic limit of 140 gives H = 140
  // and N = 140 - 5 = 135, and the night diastolic lower limit of 46 gives LL = 46.
  EXPECT_EQ(bound(piAvgMean, viSYS, taDAY, bndH), 140);
  EXPECT_EQ(bound(piAvgMean, viSYS, taDAY, bndN), 135) << "bound N lies 5 mmHg below the limit";
  EXPECT_EQ(bound(piAvgMean, viDIA, taNight, bndLL), 46);
}

// Reads the file's values into a record with marked program-own settings: exactly the written values
// must come back, and the marks must stay.
void ExpectReadBack(const TAnalyseSettings& written, const std::function<void(TAnalyseSettings&)>& read) {
  TAnalyseSettings got;
  // The marks must be in place before the read, or an overwritten field could not be noticed.
  SetProgramOwnSettings(got);
  read(got);
  TAnalyseSettings expected = written;
  // `written` holds defaults in the marked fields, so the marks are put over the copy last. A read
  // that changed StepCorr from 9 would then make the records unequal.
  SetProgramOwnSettings(expected);
  EXPECT_EQ(got, expected) << "the file's values come back; the program's own limits stay untouched";
}

TEST(AnalyseSettingsFile, WrittenAndReadBackAreEqual) {
  const TAnalyseSettings written = ChangedAnalyseSettings();
  FakeExamFile file;
  file.Apply(MakeAnalyseFileWrites(written));
  // The lambda gives the fake the same shape as the library's getter, which lets the real-file
  // test use the same expectations.
  ExpectWrittenBounds([&](TParamId p, TValue k, TTimeArea a, uint8_t b) { return file.Bound(p, k, a, b); });
  // Six upper limits (systolic and diastolic, each for day, night and special period) give two
  // bounds apiece and six lower limits give one: 6 * 2 + 6 = 18.
  EXPECT_EQ(file.bounds_.size(), 18u) << "the variability, load and morning limits stay in the program";
  ExpectReadBack(written, [&](TAnalyseSettings& s) { TakeAnalyseFileReadings(file.Read(), s); });
}

TEST(AnalyseSettingsFile, ReadingKeepsWhatTheFileDidNotGive) {
  TAnalyseSettings settings;
  AnalyseFileReadings readings;  // every call failed
  // Of 0x81 only the low seven bits count, so 0x81 & 0x7F = 1 is expected.
  readings.dubletProc = 0x81;
  readings.testCorrEnable = false;
  TakeAnalyseFileReadings(readings, settings);
  // Both records start from the defaults, so any difference beyond the two fields set below means
  // that a reading which was not given has been taken over.
  TAnalyseSettings expected;
  expected.DubletProc = 1;  // the top bit is cleared
  expected.TestCorrEnable = 0;
  EXPECT_EQ(settings, expected);
}

// The library has a getter for the sample-function variant only; the dump level, the last option
// handed over, shows through the status its setter leaves.
TEST_F(SystemOptionsTest, AreHandedToTheLibrary) {
  // The order of the cases matters: the second expects variant 2 because the first left it in the
  // library, where the refused 0 does not replace it.
  struct Case {
    int16_t useICoef;
    int16_t dumpLevel;
    int32_t libraryICoef;
    uint8_t status;
    const char* why;
  } cases[] = {
      {2, 1, 2, SFX_OK, "variant 2 reaches the library"},
      {0, 1, 2, SFX_OK, "variant 0 is refused by the library, which keeps the previous one"},
      {300, 1, 1, SFX_OK, "a variant outside 0..255 is handed over as 1"},
      {2, 4, 2, SFX_OK, "the highest dump level"},
      {1, 5, 1, SFX_WRONG_PROGRAMMING, "the library refuses dump level 5, and it is handed over last"},
  };
  for (const Case& c : cases) {
    TSystemOptionsRec options;
    options.UseICoef = c.useICoef;
    options.DumpLevel = c.dumpLevel;
    ApplySystemSettings(options);
    // The status is compared first, while it still belongs to the dump level's setter. In the last
    // case it reports a refusal, yet variant 1 has arrived, since it was handed over earlier.
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.why;
    EXPECT_EQ(GetICoef(), c.libraryICoef) << c.why;
  }
}

class ExamSettingsTest : public SettingsSandbox {};

TEST_F(ExamSettingsTest, BecomeTheLibrarysDefaultProgramming) {
  // A library default whose morning interval and untouched mode flags show whether they are kept.
  TBPInfoLib seed;
  // The seed starts as the library's own record, so the values not changed below are handed back
  // as they were.
  GetStandartBPInfo(&seed);
  seed._MeasIntervMorning = 25;
  // The two flags that must be kept get opposite values: code that set both or cleared both would
  // fail on one of them.
  seed._ModeFlags[5] = SFX_TRUE;
  seed._ModeFlags[9] = SFX_FALSE;
  SetStandartBPInfo(&seed);

  // This is a reference to the global options. `ApplyExamSettings` takes no arguments and works on
  // the globals, so everything has to be assigned before the call.
  TExamSettings& e = UserOptions.Exam;
  e.DAY = 10, e.NIGHT = 45, e.SPEC = 25;
  e.DAY_From = 480, e.DAY_To = 1320, e.SPEC_From = 720, e.SPEC_To = 840, e.MORN_From = 300, e.MORN_To = 420;
  e.SND = 0, e.IND = 1, e.ORTO = 0, e.AUSC = 1, e.AVF = 0, e.PMDD = 0;
  // With today's date the stored count of 7 must continue; any other date would start it at 0.
  e.LastDateStr = DateLibToStr(TodayDateLib());
  e.ExamCount = 7;
  SystemOptions.UseICoef = 2;
  ApplyExamSettings();

  EXPECT_EQ(GetICoef(), 2) << "the system options are handed over too";
  EXPECT_EQ(ExamCounter, 7) << "today's count goes on";
  TBPInfoLib got;
  GetStandartBPInfo(&got);
  // This status belongs to the getter just above; if that failed, the fields checked below would
  // mean nothing.
  ASSERT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(got._MeasIntervActive, 10);
  EXPECT_EQ(got._MeasIntervPassive, 45);
  EXPECT_EQ(got._MeasIntervSpecial, 25);
  EXPECT_EQ(got._MeasIntervMorning, 25) << "the morning interval keeps the library's value";
  EXPECT_EQ(got._ActivePeriodFrom, 480);
  EXPECT_EQ(got._ActivePeriodTo, 1320);
  EXPECT_EQ(got._SpecialPeriodFrom, 720);
  EXPECT_EQ(got._SpecialPeriodTo, 840);
  EXPECT_EQ(got._MorningPeriodFrom, 300);
  EXPECT_EQ(got._MorningPeriodTo, 420);
  const bool16 T = SFX_TRUE, F = SFX_FALSE;
  struct Flag {
    // The table names single elements rather than the whole array, because the rest come from the
    // library's own default record.
    int element;
    bool16 value;
    const char* why;
  } flags[] = {
      {0, F, "sound off"},       {1, F, "never set"},          {2, F, "PROG is 0"},
      {5, T, "kept"},            {8, T, "indication on"},      {9, F, "kept"},
      {12, F, "orthostatic off"}, {13, T, "auscultation on"},  {14, T, "AuroVerif 0 sets it"},
      {15, F, "protection off"},
  };
  for (const Flag& f : flags) EXPECT_EQ(got._ModeFlags[f.element], f.value) << "mode flag " << f.element << ": " << f.why;
}

TEST_F(ExamSettingsTest, StoredSchedulerReachesTheLibraryOnLoad) {
  PutIni(QStringLiteral("SCHEDULER"), QStringLiteral("MeasIntervActive"), QStringLiteral("12"));
  PutIni(QStringLiteral("SCHEDULER"), QStringLiteral("AuroVerif"), QStringLiteral("1"));
  PutIni(QStringLiteral("ARCHIVE"), QStringLiteral("LastDate"), QStringLiteral("01.01.2001"));
  PutIni(QStringLiteral("ARCHIVE"), QStringLiteral("ExamCount"), QStringLiteral("9"));
  // Loading alone must bring the values to the library: nothing is applied explicitly before the
  // record is read.
  LoadAllSettings();
  TBPInfoLib got;
  GetStandartBPInfo(&got);
  EXPECT_EQ(got._MeasIntervActive, 12);
  EXPECT_EQ(got._ModeFlags[14], SFX_FALSE) << "AuroVerif 1 clears element 14";
  EXPECT_EQ(ExamCounter, 0) << "the stored count is of another day";
}

TEST(AnalyseSettingsFile, GoIntoAnExamFileAndComeBack) {
  SampleExam exam("DIP00001.kvf");
  ASSERT_TRUE(exam.ok());
  const TAnalyseSettings written = ChangedAnalyseSettings();
  TAnalyseSettings before;
  // The sample's own values are read first, because a write that did nothing would go unnoticed if
  // they already equalled the new ones.
  ReadAnalyseSettingsFromFile(exam.handle(), before);
  ASSERT_NE(before, written) << "the sample must hold other values, or the test shows nothing";

  WriteAnalyseSettingsToFile(written, exam.handle());
  // The bounds are asked for while the file is still open from the write; the check after
  // reopening then shows that they were stored and not merely held by the handle.
  ExpectWrittenBounds([&](TParamId p, TValue k, TTimeArea a, uint8_t b) {
    return GetParamBoundValue(exam.handle(), p, k, a, b);
  });
  exam.WriteAndReopen();
  // The handle is fetched inside the lambda, after the reopening, so a handle from before it is
  // not used.
  ExpectReadBack(written, [&](TAnalyseSettings& s) { ReadAnalyseSettingsFromFile(exam.handle(), s); });
}

TEST(AnalyseSettingsFile, NothingIsTakenFromAFileThatIsNotOpen) {
  // The record starts with values other than the defaults, so a read that reset it would show just
  // as one that took the library's answers.
  TAnalyseSettings settings = ChangedAnalyseSettings();
  const TAnalyseSettings unchanged = settings;
  ReadAnalyseSettingsFromFile(999, settings);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE);
  EXPECT_EQ(settings, unchanged) << "the library's stand-in answers (-1, 0) are not taken for values";
}

TEST(AnalyseBoundKeys, AreTheNamesOfTheLibrarysCatalogue) {
  // The keys under which the limits are stored must equal the library's names one for one; a
  // renamed or misplaced catalogue entry fails here.
  for (const AnalyseBound& b : kAnalyseBounds)
    EXPECT_EQ(GetParamBoundName(b.param, b.kind, b.area, b.bound), QLatin1String(b.key));
  EXPECT_EQ(GetParamBoundName(piAvgMean, viSYS, taDAY, bndL), QString()) << "a bound the catalogue does not define";
  EXPECT_EQ(GetParamBoundName(piAvgMean, viSYS, taDAY, 5), QString()) << "no bound 5";
}

}  // namespace
}  // namespace pulvo
