// The first checks of every export that takes a KVF or process handle, in their fixed order: the status and
// the failure result of an invalid handle, and of a missing record where that is tested first.
#include <functional>

#include "caller.h"

namespace {

using namespace caller;

// One row of a table of refused calls. The lambda binds the arguments, so a single loop can drive
// exports with quite different signatures, and the row carries both things a caller can observe,
// the result and the status. The name is used just in failure messages.
struct Check {
  const char* name;
  // Returning double lets lambdas with integer, boolean and float results share one table. The
  // failure results used here (-1, 0 and 1) convert to double exactly, so RunChecks can compare
  // them without a tolerance.
  std::function<double()> call;
  // The failure result differs between exports and cannot be assumed: GetMeasCount answers 0,
  // GetMeasTime answers -1 and GetECGChannel answers 1 for the same bad handle.
  double failure;
  uint8_t status;
};

// Runs the rows in order. EXPECT is used instead of ASSERT so that one wrong row does not hide the
// rows after it.
void RunChecks(const std::vector<Check>& checks) {
  for (const Check& c : checks) {
    // Without this reset a row could pass on the code left by the row before it, since
    // neighbouring rows mostly expect the same status.
    SetCodePage(0);  // status 0 before each call
    // The export has to be the last library call before the status is read, because the status
    // belongs to the most recent call that set it. The row's name is added since a failure in any
    // row reports this same source line.
    EXPECT_EQ(c.call(), c.failure) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.name;
  }
}

// Apart from the handle, the rows pass arguments meant to be acceptable, such as row 1, viSYS and
// records that are present. The handle is then the one thing left to refuse, and another status
// would show that an export tests something else first.
TEST(ExportChecks, InvalidKVFHandle) {
  // These records must be complete. The next test shows that GetPatData and GetFullPatientName
  // report a null inside the record before they look at the handle, so an incomplete one would
  // turn the expected SFX_BAD_KVF_HANDLE into SFX_NULL_ARGUMENT.
  BPInfo info;
  MeasRec rec;
  PatData pat;
  FullName name;
  ArcPatInfo arc;
  CalcParamValue value;
  ExtBPInfo ext;
  // The plain records are zeroed because some rows pass them as input, for example test to
  // SetTestMeas, and an export should not be handed indeterminate values.
  SfxTestMeasRecord test{};
  TCorrRecord corr{};
  // CalcHourAvg receives a bare pointer without a length, so providing enough room is the caller's
  // duty.
  float cells[25] = {};
  // GetResumeData is given no length either. The exam tests store a conclusion of 4094 characters
  // and have one of 4095 refused, so 4096 bytes hold the longest text together with its
  // terminator.
  char buffer[4096];
  SfxSignatureRecord sig{};
  // The whole table expects this one status, also for exports whose failure result could be taken
  // for a real answer. GetAortaLen can return 0 for an open exam and isDayTime returns 0 for "no",
  // so a caller has to read the status to tell a refusal apart.
  constexpr uint8_t k30 = SFX_BAD_KVF_HANDLE;
  // Successful opens give handles above 0, so 0 and -5 can never be one. The values 1001 and 7 are
  // positive but belong to no exam opened in this test, and they must be refused in the same way.
  for (int32_t h : {0, -5, 1001, 7}) {
    // The table is built anew for each handle. Its lambdas hold h and the local records by
    // reference, which is sound because RunChecks has finished with them before the loop moves on.
    // A new export that takes a KVF handle needs a row here with its own failure result.
    RunChecks({
        {"UpdateKVFFile", [&] { return UpdateKVFFile(h); }, 0, k30},
        {"KVFDataChanged", [&] { return KVFDataChanged(h); }, 0, k30},
        {"IsKVFFileRepaired", [&] { return IsKVFFileRepaired(h); }, 0, k30},
        {"GetPatInfoFromKVFFile", [&] { return GetPatInfoFromKVFFile(h, &arc.rec); }, 0, k30},
        {"GetMeasInfo", [&] { return GetMeasInfo(h, &info.rec); }, 0, k30},
        {"SetActivePeriodLimits", [&] { return SetActivePeriodLimits(h, 420, 1380); }, 0, k30},
        {"SetSpecialPeriodLimits", [&] { return SetSpecialPeriodLimits(h, 600, 700); }, 0, k30},
        {"SetMorningPeriodLimits", [&] { return SetMorningPeriodLimits(h, 360, 480); }, 0, k30},
        {"SetPatientName", [&] { return SetPatientName(h, "X"); }, 0, k30},
        {"SetFullPatientName", [&] { return SetFullPatientName(h, &name.rec); }, 0, k30},
        {"GetFullPatientName", [&] { return GetFullPatientName(h, &name.rec); }, 0, k30},
        {"SetPatientId", [&] { return SetPatientId(h, "X"); }, 0, k30},
        {"SetPatientAge", [&] { return SetPatientAge(h, 40); }, 0, k30},
        {"GetResumeData", [&] { return GetResumeData(h, buffer); }, 0, k30},
        {"SetResumeData", [&] { return SetResumeData(h, "x"); }, 0, k30},
        {"GetPatData", [&] { return GetPatData(h, &pat.rec); }, 0, k30},
        {"SetPatData", [&] { return SetPatData(h, &pat.rec); }, 0, k30},
        {"GetMeasCount", [&] { return GetMeasCount(h); }, 0, k30},
        {"GetMeasType", [&] { return GetMeasType(h, 1); }, 0, k30},
        {"isDayTime", [&] { return isDayTime(h, 1); }, 0, k30},
        {"isSpecTime", [&] { return isSpecTime(h, 1); }, 0, k30},
        {"InProperInterval", [&] { return InProperInterval(h, 1, taDAY); }, 0, k30},
        {"CalcCorrXY", [&] { return CalcCorrXY(h, viSYS, viDIA, taALL24, &corr); }, 0, k30},
        {"GetMeasRec", [&] { return GetMeasRec(h, 1, &rec.rec); }, 0, k30},
        {"SetMeasRec", [&] { return SetMeasRec(h, 1, &rec.rec); }, 0, k30},
        {"MeasNum2Idx", [&] { return MeasNum2Idx(h, 1); }, 0, k30},
        {"GetCorrectedMeasValueR", [&] { return GetCorrectedMeasValueR(h, 1, viSYS); }, -1, k30},
        {"GetCorrectedMeasValue", [&] { return GetCorrectedMeasValue(h, 1, viSYS); }, -1, k30},
        {"IsValueValid", [&] { return IsValueValid(h, 1, viSYS); }, 0, k30},
        {"IsValueInFile", [&] { return IsValueInFile(h, viSYS); }, 0, k30},
        {"GetValueMinR", [&] { return GetValueMinR(h, viSYS); }, 0, k30},
        {"GetValueMin", [&] { return GetValueMin(h, viSYS); }, 0, k30},
        {"GetValueMaxR", [&] { return GetValueMaxR(h, viSYS); }, 0, k30},
        {"GetValueMax", [&] { return GetValueMax(h, viSYS); }, 0, k30},
        {"IsMeasCauseInFile", [&] { return IsMeasCauseInFile(h); }, 0, k30},
        {"GetBodyPosition", [&] { return GetBodyPosition(h, 1); }, -1, k30},
        {"IsMAPdataValid", [&] { return IsMAPdataValid(h, 1); }, 0, k30},
        {"IsMAPdataInFile", [&] { return IsMAPdataInFile(h); }, 0, k30},
        {"GetMeasTime", [&] { return GetMeasTime(h, 1); }, -1, k30},
        {"WaveExist", [&] { return WaveExist(h, 1); }, 0, k30},
        {"EditMeasure", [&] { return EditMeasure(h, 1, "ME", "x"); }, 0, k30},
        {"isDataOn", [&] { return isDataOn(h, 600); }, -1, k30},
        {"AddEvent", [&] { return AddEvent(h, 600, 3, "x"); }, 0, k30},
        {"EditEvent", [&] { return EditEvent(h, 1, 3, "x"); }, 0, k30},
        {"DeleteEvent", [&] { return DeleteEvent(h, 1); }, 0, k30},
        {"GetTestMeas", [&] { return GetTestMeas(h, 1, &test); }, 0, k30},
        {"SetTestMeas", [&] { return SetTestMeas(h, 1, &test); }, 0, k30},
        {"GetStepCorr", [&] { return GetStepCorr(h); }, 0, k30},
        {"SetStepCorr", [&] { return SetStepCorr(h, 4); }, 0, k30},
        {"SetAortaLen", [&] { return SetAortaLen(h, 50); }, 0, k30},
        {"GetAortaLen", [&] { return GetAortaLen(h); }, 0, k30},
        {"SetTestMeasCorrEnable", [&] { return SetTestMeasCorrEnable(h, SFX_TRUE); }, 0, k30},
        {"GetTestMeasCorrEnable", [&] { return GetTestMeasCorrEnable(h); }, 0, k30},
        {"GetTestCorrExist", [&] { return GetTestCorrExist(h); }, 0, k30},
        {"GetTestCorrValid", [&] { return GetTestCorrValid(h); }, 0, k30},
        {"GetTestMeasCorrected", [&] { return GetTestMeasCorrected(h); }, 0, k30},
        {"CalcTestMeas", [&] { return CalcTestMeas(h); }, 0, k30},
        {"GetTestMeasAdd", [&] { return GetTestMeasAdd(h, viSYS); }, 0, k30},
        {"GetTimeSeqValidedMeasIdx", [&] { return GetTimeSeqValidedMeasIdx(h); }, -1, k30},
        {"EvaluateExam", [&] { return EvaluateExam(h); }, 0, k30},
        {"ExamEvaluated", [&] { return ExamEvaluated(h); }, 0, k30},
        {"GetDayCount", [&] { return GetDayCount(h); }, 0, k30},
        {"GetCalcParamValue", [&] { return GetCalcParamValue(h, piAvgMean, viSYS, taDAY, 0, &value.rec); }, 0, k30},
        {"GetCalcParamValueByDay", [&] { return GetCalcParamValueByDay(h, 1, piAvgMean, viSYS, taDAY, 0, &value.rec); },
         0, k30},
        {"IsHourAvgValid", [&] { return IsHourAvgValid(h); }, 0, k30},
        {"GetHourAvg", [&] { return GetHourAvg(h, viSYS, 1); }, -1, k30},
        {"CalcHourAvg", [&] { return CalcHourAvg(h, viSYS, cells); }, 0, k30},
        {"GetCos24", [&] { return GetCos24(h, viSYS, 3.0f); }, -1, k30},
        {"GetCos12_24", [&] { return GetCos12_24(h, viSYS, 3.0f); }, -1, k30},
        {"SetParamBoundValue", [&] { return SetParamBoundValue(h, piAvgMean, viSYS, taDAY, bndH, 140); }, 0, k30},
        {"GetParamBoundValue", [&] { return GetParamBoundValue(h, piAvgMean, viSYS, taDAY, bndH); }, -1, k30},
        {"SetCutoff", [&] { return SetCutoff(h, viSYS, 1, 60); }, 0, k30},
        {"GetCutoff", [&] { return GetCutoff(h, viSYS, 1); }, -1, k30},
        {"SetDubletProc", [&] { return SetDubletProc(h, 1); }, 0, k30},
        {"GetDubletProc", [&] { return GetDubletProc(h); }, 0, k30},
        {"SetAdaptPeriod", [&] { return SetAdaptPeriod(h, 1); }, 0, k30},
        {"GetAdaptPeriod", [&] { return GetAdaptPeriod(h); }, 0, k30},
        {"CalcExtParams", [&] { return CalcExtParams(h); }, 0, k30},
        {"ExtParamsCalculated", [&] { return ExtParamsCalculated(h); }, 0, k30},
        {"SetECGChannel", [&] { return SetECGChannel(h, 1); }, 0, k30},
        {"GetECGChannel", [&] { return GetECGChannel(h); }, 1, k30},
        {"OpenMeasProcess", [&] { return OpenMeasProcess(h, 1); }, -1, k30},
        {"GetExtBPInfoFromKVF", [&] { return GetExtBPInfoFromKVF(h, &ext.rec); }, 0, k30},
        {"ReadSignatureFromKVF", [&] { return ReadSignatureFromKVF(h, &sig); }, 0, k30},
    });
  }
}

// Each call in the first table that takes a handle has two faults at once, handle 0 and a missing
// argument, so the status tells which is tested first. The second table adds a third level:
// CalcCorrXY gets handle 0, kind 28 and a null record, and SFX_BAD_PARAMETER shows that the range
// wins. Likewise GetCalcParamInfo with a null record reports the null for piAvgMean but the range
// for 43.
TEST(ExportChecks, MissingRecordsTestedBeforeTheHandle) {
  PatData pat;
  // The record itself is present and just one of its pointers is null. That is enough for both
  // GetPatData and SetPatData to treat the argument as missing.
  pat.rec._Sex = nullptr;
  FullName name;
  // The same rule holds for names: a null middle name is refused even though the record is there.
  // An empty text is the way to say that there is none.
  name.rec._MiddleName = nullptr;
  constexpr uint8_t k42 = SFX_NULL_ARGUMENT;
  // An export belongs in this table if its null test comes before its handle test; otherwise
  // handle 0 would give SFX_BAD_KVF_HANDLE. Rows without a handle, such as PackKVFFile and
  // ImportData, simply pin down the status for a null argument.
  RunChecks({
      {"GetPatInfoFromKVFFile", [] { return GetPatInfoFromKVFFile(0, nullptr); }, 0, k42},
      {"SetPatientName", [] { return SetPatientName(0, nullptr); }, 0, k42},
      {"SetPatientId", [] { return SetPatientId(0, nullptr); }, 0, k42},
      {"SetFullPatientName", [&] { return SetFullPatientName(0, &name.rec); }, 0, k42},
      {"GetFullPatientName", [&] { return GetFullPatientName(0, &name.rec); }, 0, k42},
      {"GetPatData", [&] { return GetPatData(0, &pat.rec); }, 0, k42},
      {"SetPatData", [&] { return SetPatData(0, &pat.rec); }, 0, k42},
      {"EditMeasure", [] { return EditMeasure(0, 1, nullptr, "x"); }, 0, k42},
      {"AddEvent", [] { return AddEvent(0, 600, 3, nullptr); }, 0, k42},
      {"EditEvent", [] { return EditEvent(0, 1, 3, nullptr); }, 0, k42},
      {"PackKVFFile", [] { return PackKVFFile(nullptr); }, 0, k42},
      {"GetEditStatusDef", [] { return GetEditStatusDef(1, nullptr); }, 0, k42},
      {"GetCalcParamInfo", [] { return GetCalcParamInfo(piAvgMean, viSYS, taDAY, nullptr); }, 0, k42},
      {"GetParamBoundInfo", [] { return GetParamBoundInfo(piAvgMean, viSYS, taDAY, bndH, nullptr); }, 0, k42},
      {"GetPatInfoFromArc", [] { return GetPatInfoFromArc(0, 0, nullptr); }, 0, k42},
      {"ExportData", [] { return ExportData(nullptr); }, 0, k42},
      {"ExportDataToGDT", [] { return ExportDataToGDT(nullptr, "a.gdt", nullptr, nullptr); }, 0, k42},
      {"ExportDataToChronosFit", [] { return ExportDataToChronosFit(nullptr, nullptr); }, 0, k42},
      {"ImportData", [] { return ImportData(nullptr); }, 0, k42},
  });
  // Ranges of the catalogue exports come first.
  RunChecks({
      {"GetCalcParamInfo", [] { return GetCalcParamInfo(43, viSYS, taDAY, nullptr); }, 0, SFX_BAD_PARAMETER},
      {"GetParamBoundInfo", [] { return GetParamBoundInfo(piAvgMean, viSYS, taDAY, 5, nullptr); }, 0, SFX_BAD_PARAMETER},
      {"GetEditStatusDef", [] { return GetEditStatusDef(8, nullptr); }, 0, SFX_BAD_PARAMETER},
      {"CalcCorrXY", [] { return CalcCorrXY(0, 28, viSYS, taALL24, nullptr); }, 0, SFX_BAD_PARAMETER},
  });
}

// Process handles come from OpenMeasProcess and have a status of their own, so a caller can tell a
// bad process from a bad exam. OpenMeasProcess itself takes an exam handle and is therefore
// checked in the first test.
TEST(ExportChecks, InvalidProcessHandle) {
  // The two GetSupraSystolic exports are given this array without a length, whereas
  // GetPhysicalUnit is told the size of unit.
  float points[8];
  char unit[8];
  SfxStepRecord step{};
  SfxEdMarkRecord mark{};
  constexpr uint8_t k38 = SFX_BAD_PROCESS_HANDLE;
  // As with exam handles, two values that are not positive and two positive ones are tried. This
  // test opens no process, so none of the four can name one of its own.
  for (int32_t p : {0, -1, 30001, 5}) {
    // GetSampleTime is the one row that fails with -1; the others answer 0. FreeMeasProcess is
    // listed too: releasing a process that does not exist is reported and not silently accepted.
    RunChecks({
        {"EvaluateProcessMarkEdit", [&] { return EvaluateProcessMarkEdit(p); }, 0, k38},
        {"FreeMeasProcess", [&] { return FreeMeasProcess(p); }, 0, k38},
        {"GetNumOfArrays", [&] { return GetNumOfArrays(p); }, 0, k38},
        {"GetNumOfSamples", [&] { return GetNumOfSamples(p); }, 0, k38},
        {"GetSampleRate", [&] { return GetSampleRate(p); }, 0, k38},
        {"GetSignalSource", [&] { return GetSignalSource(p, 1); }, 0, k38},
        {"GetSampleTime", [&] { return GetSampleTime(p, 0); }, -1, k38},
        {"GetSampleR", [&] { return GetSampleR(p, 1, 0); }, 0, k38},
        {"GetSampleI", [&] { return GetSampleI(p, 1, 0); }, 0, k38},
        {"GetSupraSystolic_Arm", [&] { return GetSupraSystolic_Arm(p, points); }, 0, k38},
        {"GetSupraSystolic_Aorta", [&] { return GetSupraSystolic_Aorta(p, points); }, 0, k38},
        {"GetFuncValue", [&] { return GetFuncValue(p, 1, 0, 0); }, 0, k38},
        {"GetDeriv1", [&] { return GetDeriv1(p, 1, 0); }, 0, k38},
        {"GetHighestValue", [&] { return GetHighestValue(p, 1); }, 0, k38},
        {"GetMaxR", [&] { return GetMaxR(p, 1, 0, 1); }, 0, k38},
        {"GetMinR", [&] { return GetMinR(p, 1, 0, 1); }, 0, k38},
        {"GetNumOfSrcArrays", [&] { return GetNumOfSrcArrays(p, 1); }, 0, k38},
        {"GetChannelArray", [&] { return GetChannelArray(p, 1, 1); }, 0, k38},
        {"GetPhysicalUnit", [&] { return GetPhysicalUnit(p, 1, unit, sizeof unit); }, 0, k38},
        {"GetNumOfSteps", [&] { return GetNumOfSteps(p); }, 0, k38},
        {"GetStepData", [&] { return GetStepData(p, 1, &step); }, 0, k38},
        {"GetNumOfPeaks", [&] { return GetNumOfPeaks(p); }, 0, k38},
        {"GetPeakIdx", [&] { return GetPeakIdx(p, 0); }, 0, k38},
        {"CountEdMarks", [&] { return CountEdMarks(p, 0); }, 0, k38},
        {"GetEdMarkIndex", [&] { return GetEdMarkIndex(p, mtStepStart, 1); }, 0, k38},
        {"GetEdStepIndex", [&] { return GetEdStepIndex(p, mtStepStart, 1); }, 0, k38},
        {"GetEdMarkIndexOnStep", [&] { return GetEdMarkIndexOnStep(p, mtStepStart, 1, 1); }, 0, k38},
        {"CountEdMarksOnStep", [&] { return CountEdMarksOnStep(p, mtStepStart, 1); }, 0, k38},
        {"GetEdMark", [&] { return GetEdMark(p, 1, &mark); }, 0, k38},
    });
  }
}

}  // namespace
