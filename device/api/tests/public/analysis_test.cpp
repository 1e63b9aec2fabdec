// The catalogue, calculated values, hourly averages, cosinor curves, bounds, cutoffs and the extended values,
// through the exports.
#include <cmath>
#include <cstring>

#include "caller.h"

namespace {

using namespace caller;

// Checks the analysis exports against sample records, from catalogue look-ups to calculated
// values. The fixture opens a sample and evaluates it before each of its tests, because the
// averages, values and grades they read come from that evaluation; a bound or cutoff set in one
// test therefore acts on that test's own handle. The catalogue tests need no record and call the
// exports directly. The extended values' test opens its own two samples, one with raw records and
// one without.
class ExportAnalysis : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs and passes on whatever
  // OpenKVFFile returned.
  void SetUp() override {
    h_ = OpenKVFFile(dir_.Copy(kSamples / kWithEcgAndTones).c_str());
    ASSERT_GT(h_, 0);
    ASSERT_EQ(EvaluateExam(h_), SFX_TRUE);
  }
  // Runs before the fixture's members are destroyed, so the handle is given back while dir_ still
  // exists.
  void TearDown() override { FreeKVFFile(h_); }
  TempDir dir_;
  int32_t h_ = 0;
};

TEST(ExportCatalogue, ParameterInfo) {
  CalcParamInfo info;
  // The patterns are set before the call so that bytes the export clears can be told from bytes it
  // leaves: 0x55 must come back as 0, 0xAA and 0xBB unchanged.
  std::memset(info.rec.Reserved3, 0xAA, sizeof info.rec.Reserved3);
  std::memset(info.rec.Reserved4, 0xBB, sizeof info.rec.Reserved4);
  info.rec.Reserved1[0] = 0x55;
  ASSERT_EQ(GetCalcParamInfo(piAvgMean, viSYS, taDAY, &info.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_STRNE(info.name.data(), "");
  EXPECT_STREQ(info.dim.data(), "mmHg");
  EXPECT_STREQ(info.valShort.data(), "SYS");
  EXPECT_TRUE(SFX_SET_HAS(info.rec._ValueSet, viSYS));
  EXPECT_TRUE(SFX_SET_HAS(info.rec._TimeArSet, taDAY));
  EXPECT_EQ(info.rec._TimeDependent, SFX_TRUE);
  EXPECT_EQ(info.rec._ParamClass, pc_Stat);
  EXPECT_EQ(info.rec.Reserved1[0], 0) << "the reserved bytes after the class are cleared";
  EXPECT_EQ(info.rec.Reserved3[0], 0xAA) << "those after the sets are left";
  EXPECT_EQ(info.rec.Reserved4[2], 0xBB);

  // The same buffers are used again, so the unit still holds "mmHg" from the first call; an empty
  // string shows that the export wrote it anew.
  ASSERT_EQ(GetCalcParamInfo(piAvgMean, viAct, taDAY, &info.rec), SFX_TRUE);
  if (!SFX_SET_HAS(info.rec._ValueSet, viAct)) {
    EXPECT_STREQ(info.dim.data(), "") << "no unit outside the value set";
  }
  ASSERT_EQ(GetCalcParamInfo(piHighest, viSYS, taALL24, &info.rec), SFX_TRUE);
  EXPECT_EQ(info.rec._Indexed, SFX_TRUE) << "the highest reading refers to a reading";

  // Each triple moves one argument away from zero, so a refusal can be put down to that argument.
  for (auto [p, k, a] : {std::tuple{43, 0, 0}, std::tuple{0, 28, 0}, std::tuple{0, 0, 4}}) {
    EXPECT_EQ(GetCalcParamInfo(p, k, a, &info.rec), SFX_FALSE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  }
}

TEST(ExportCatalogue, BoundNames) {
  Buf<SFX_BOUNDINFO_BOUNDNAME_SIZE> name{};
  SfxParamBoundInfo b{name.data(), SFX_FALSE};
  ASSERT_EQ(GetParamBoundInfo(piAvgMean, viSYS, taDAY, bndH, &b), SFX_TRUE);
  EXPECT_STREQ(name.data(), "Bnd_AvgMean_SYS_DAY_H");
  EXPECT_EQ(b._Defined, SFX_TRUE);
  // The name buffer still holds the previous bound's name, so the empty string below shows that it
  // was cleared. The call succeeds and only _Defined tells that there is no bound, while bound
  // index 0 further down is refused outright.
  ASSERT_EQ(GetParamBoundInfo(piSuccFull, viALL, taALL24, bndH, &b), SFX_TRUE);
  EXPECT_EQ(b._Defined, SFX_FALSE);
  EXPECT_STREQ(name.data(), "");
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "an undefined bound is no failure";
  EXPECT_EQ(GetParamBoundInfo(piAvgMean, viSYS, taDAY, 0, &b), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
}

TEST_F(ExportAnalysis, ValuesPerExamAndPerDay) {
  CalcParamValue whole;
  ASSERT_EQ(GetCalcParamValue(h_, piAvgMean, viSYS, taDAY, 1, &whole.rec), SFX_TRUE);
  ASSERT_EQ(whole.rec._ParamValid, SFX_TRUE);
  EXPECT_GT(whole.rec._ParamRValue, 80.0f);
  EXPECT_STRNE(whole.time.data(), "");
  EXPECT_NE(std::string(whole.grade.data()).find('('), std::string::npos) << "with the range";
  CalcParamValue noRange;
  GetCalcParamValue(h_, piAvgMean, viSYS, taDAY, 0, &noRange.rec);
  EXPECT_EQ(std::string(noRange.grade.data()).find('('), std::string::npos) << "without the range";
  EXPECT_NE(whole.rec._BndIdx, bndUndef);

  const int days = GetDayCount(h_);
  EXPECT_GE(days, 1);
  // Day 0 and the first day past the end both fall back to the whole exam. The 9 does so only
  // while the sample has fewer than nine days.
  for (int day : {0, 9, days + 1}) {
    CalcParamValue v;
    ASSERT_EQ(GetCalcParamValueByDay(h_, day, piAvgMean, viSYS, taDAY, 1, &v.rec), SFX_TRUE) << day;
    EXPECT_EQ(v.rec._ParamRValue, whole.rec._ParamRValue) << "day " << day << " answers for the whole exam";
    EXPECT_STREQ(v.grade.data(), whole.grade.data());
  }
  CalcParamValue day1;
  ASSERT_EQ(GetCalcParamValueByDay(h_, 1, piNrecTA, viALL, taALL24, 0, &day1.rec), SFX_TRUE);
  CalcParamValue all;
  GetCalcParamValue(h_, piNrecTA, viALL, taALL24, 0, &all.rec);
  // Equality is allowed because a record of one day has the same number for the day as for the
  // whole exam.
  EXPECT_LE(day1.rec._ParamRValue, all.rec._ParamRValue);

  CalcParamValue bad;
  EXPECT_EQ(GetCalcParamValue(h_, 43, viSYS, taDAY, 0, &bad.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  // The range flag is 0 in both calls below, yet the bound's buffer is still required.
  bad.rec._ParamSBnd = nullptr;
  EXPECT_EQ(GetCalcParamValue(h_, piAvgMean, viSYS, taDAY, 0, &bad.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(GetCalcParamValueByDay(h_, 1, piAvgMean, viSYS, taDAY, 0, &bad.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

TEST_F(ExportAnalysis, HourlyAveragesAndCosinor) {
  ASSERT_EQ(IsHourAvgValid(h_), SFX_TRUE);
  float cells[25];
  // A value no average should have marks the cells that are not written. The array has 25 cells so
  // that the hour, 1 to 24, is the index itself.
  std::fill(std::begin(cells), std::end(cells), -7.0f);
  ASSERT_EQ(CalcHourAvg(h_, viSYS, cells), SFX_TRUE);
  EXPECT_EQ(cells[0], -7.0f) << "cell 0 is not written";
  for (int hour = 1; hour <= 24; ++hour) {
    EXPECT_EQ(GetHourAvg(h_, viSYS, static_cast<int16_t>(hour)), cells[hour]) << hour;
  }
  EXPECT_EQ(GetHourAvg(h_, viSYS, 25), -1.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetHourAvg(h_, viDP + 1, 1), -1.0f);
  // A null array is reported here as a bad parameter, not with the null argument code that the
  // parameter values use.
  EXPECT_EQ(CalcHourAvg(h_, viSYS, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  const float c24 = GetCos24(h_, viSYS, 14.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_GT(c24, 80.0f);
  EXPECT_LT(c24, 200.0f);
  const float c12 = GetCos12_24(h_, viSYS, 14.0f);
  // The state must be read before any other export is called. The sample may give no curve of this
  // kind, and then the value is not checked.
  if (GetCurrentWizardState() == SFX_OK) {
    EXPECT_TRUE(std::isfinite(c12));
  }
  EXPECT_EQ(GetCos24(h_, 28, 1.0f), -1.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetCos24(h_, viAct, 1.0f), -1.0f) << "no cosinor fit of the activity";
}

TEST_F(ExportAnalysis, BoundsCutoffsAndSettings) {
  const int16_t bound = GetParamBoundValue(h_, piAvgMean, viSYS, taDAY, bndH);
  EXPECT_GT(bound, 0);
  // The new bound is taken from the one just read, so the test does not depend on the default
  // limits.
  ASSERT_EQ(SetParamBoundValue(h_, piAvgMean, viSYS, taDAY, bndH, bound + 5), SFX_TRUE);
  EXPECT_EQ(GetParamBoundValue(h_, piAvgMean, viSYS, taDAY, bndH), bound + 5);
  EXPECT_EQ(SetParamBoundValue(h_, piSuccFull, viALL, taALL24, bndH, 5), SFX_FALSE) << "no such bound";
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetParamBoundValue(h_, piSuccFull, viALL, taALL24, bndH), -1);

  ASSERT_EQ(SetCutoff(h_, viSYS, 1, 65), SFX_TRUE);
  EXPECT_EQ(GetCutoff(h_, viSYS, 1), 65);
  ASSERT_EQ(SetCutoff(h_, viHRT, 5, 190), SFX_TRUE);
  EXPECT_EQ(GetCutoff(h_, viHRT, 5), 190);
  // SetUp left the exam evaluated, so the cleared flag can only come from the setters called
  // above.
  EXPECT_EQ(ExamEvaluated(h_), SFX_FALSE) << "a new cutoff clears the evaluation";
  EXPECT_EQ(SetCutoff(h_, viDP, 1, 1), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetCutoff(h_, viSYS, 2), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  ASSERT_EQ(SetDubletProc(h_, 0), SFX_TRUE);
  EXPECT_EQ(GetDubletProc(h_), 0);
  EXPECT_EQ(SetDubletProc(h_, 2), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  ASSERT_EQ(SetAdaptPeriod(h_, 2), SFX_TRUE);
  EXPECT_EQ(GetAdaptPeriod(h_), 2);
}

TEST(ExportExtendedValues, CalculatedThroughTheOutsideLibrary) {
  TempDir dir;
  OpenFile f(dir.Copy(kSamples / kPressureAndEcg));
  ASSERT_GT(f.h(), 0);
  ASSERT_EQ(CalcExtParams(f.h()), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  ASSERT_EQ(ExtParamsCalculated(f.h()), SFX_TRUE);
  EXPECT_EQ(GetPttLoadResult(), 0);
  EXPECT_EQ(IsValueInFile(f.h(), vidPdt), SFX_TRUE);
  EXPECT_EQ(IsValueInFile(f.h(), viSEVR), SFX_TRUE);

  // The stand-in answers dP/dt = 10 x SYS, SYSao = SYS - 10 and a viability ratio of 150.
  int checked = 0;
  for (int32_t i = 1; i <= GetMeasCount(f.h()); ++i) {
    // Only readings of type 1 with a waveform and a valid result are compared; the others are
    // passed over without failing.
    if (GetMeasType(f.h(), i) != 1 || !WaveExist(f.h(), i) || !IsValueValid(f.h(), i, vidPdt)) continue;
    const int16_t sys = GetCorrectedMeasValue(f.h(), i, viSYS);
    EXPECT_EQ(GetCorrectedMeasValue(f.h(), i, vidPdt), 10 * sys);
    EXPECT_EQ(GetCorrectedMeasValue(f.h(), i, viSYSao), sys - 10);
    EXPECT_EQ(GetCorrectedMeasValue(f.h(), i, viSEVR), 150);
    EXPECT_EQ(GetCorrectedMeasValue(f.h(), i, viSdia), 70) << "100 - Ssys";
    ++checked;
  }
  // Without this the test would pass even if the loop had skipped every reading.
  EXPECT_GT(checked, 10);

  // A changed ECG channel drops the table.
  const uint8_t channel = GetECGChannel(f.h());
  EXPECT_EQ(SetECGChannel(f.h(), channel), SFX_FALSE) << "unchanged";
  // The choice always differs from the current channel: 1 becomes 2, and any other becomes 1. The
  // table was present before, so its absence afterwards comes from this change.
  EXPECT_EQ(SetECGChannel(f.h(), channel == 1 ? 2 : 1), SFX_TRUE);
  EXPECT_EQ(GetECGChannel(f.h()), channel == 1 ? 2 : 1);
  EXPECT_EQ(ExtParamsCalculated(f.h()), SFX_FALSE);

  OpenFile plain(dir.Copy(kSamples / kReadingsOnly));
  // Success does not mean that there are values: a caller has to ask ExtParamsCalculated as well.
  ASSERT_EQ(CalcExtParams(plain.h()), SFX_TRUE);
  EXPECT_EQ(ExtParamsCalculated(plain.h()), SFX_FALSE) << "nothing without raw records";
  EXPECT_EQ(IsValueValid(plain.h(), 1, vidPdt), SFX_FALSE);
}

}  // namespace
