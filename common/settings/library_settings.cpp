/*
 * Translates the settings records into the argument values of the device library's exports, makes
 * the calls, and for exam files also brings values back. Corrections and conversions happen in
 * functions that make no library call, such as CorrectSystemOptions and MakeAnalyseFileWrites;
 * ApplySystemSettings, ApplyExamSettings and WriteAnalyseSettingsToFile then pass the results on.
 * Reading runs the other way: ReadAnalyseFileReadings gathers optional values and
 * TakeAnalyseFileReadings copies those present into the record. Both directions walk the tables
 * kAnalyseCutoffs and kAnalyseBounds, whose member pointers tie a library bound to its record
 * field, so reordering a table affects writing and reading together.
 */
#include "settings/library_settings.h"

#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "util/codepage.h"
#include "util/exam_id.h"
#include "util/folders.h"

#include <sfygox/sfygox.h>

namespace pulvo {

namespace {

bool16 LibBool(bool b) { return b ? SFX_TRUE : SFX_FALSE; }

// The value a getter of the library answered, or nothing when the call failed: the getters answer a
// stand-in value (-1, 0) on failure, and only the status tells it from a real one.
template <typename T>
std::optional<T> IfDone(T value) {
  // The getter is called as the argument, so it has finished when the status is read here. No
  // other library call may come between the two, or the status could belong to that call.
  return GetCurrentWizardState() == SFX_OK ? std::optional<T>(value) : std::nullopt;
}

}  // namespace

DeviceOptionValues CorrectSystemOptions(TSystemOptionsRec& o) {
  // These three corrections change the caller's record itself, so the rest of the program sees
  // them too: a COMPort of 300 is 0 from here on.
  if (o.ArcPath.isEmpty()) o.ArcPath = ProgramFolder();
  if (o.COMPort < 0 || o.COMPort > 256) o.COMPort = 0;
  if (o.LoadWave < 0 || o.LoadWave > 2) o.LoadWave = 1;

  DeviceOptionValues v;
  v.monType = 2;
  // LoadWave is already within 0 to 2 here, so the narrowing loses nothing.
  v.loadMode = static_cast<uint8_t>(o.LoadWave);
  v.ignoreLock = LibBool(o.IgnoreLock);
  v.forceClinMode = LibBool(o.ForceClinMode);
  v.ignoreAVRFault = LibBool(o.IgnoreAVRFault);
  v.maskUnusedBits = LibBool(o.MaskUnusedBits);
  v.vesk1as2 = LibBool(o.Vesk1as2);
  // Unlike the corrections above, this fallback and the next touch only the value for the library:
  // a UseICoef of 300 gives iCoef 1, while the record keeps 300.
  v.iCoef = o.UseICoef >= 0 && o.UseICoef <= 255 ? static_cast<uint8_t>(o.UseICoef) : 1;
  v.diffMethod = o.DiffMethod >= 0 && o.DiffMethod <= 2 ? static_cast<uint8_t>(o.DiffMethod) : 1;
  // The library takes the level as a byte and refuses one above 4 itself.
  v.dumpLevel = static_cast<uint8_t>(o.DumpLevel);
  return v;
}

void ApplySystemSettings(TSystemOptionsRec& options) {
  const DeviceOptionValues v = CorrectSystemOptions(options);
  // The results are not looked at: while a monitor operation runs the library refuses its option setters
  // (busy), and a refused option keeps its previous value.
  UseMonType(v.monType);
  SetLoadMode(v.loadMode);
  SetIgnoreLock(v.ignoreLock);
  SetForceClinMode(v.forceClinMode);
  SetIgnoreAVRFault(v.ignoreAVRFault);
  SetMaskUnusedBits(v.maskUnusedBits);
  SetVesk1as2(v.vesk1as2);
  SetICoef(v.iCoef);
  SetDiffMethod(v.diffMethod);
  SetDumpLevel(v.dumpLevel);
}

void SetExamCounters(const TExamSettings& exam, const TDateLib& today) {
  ExamCounter = static_cast<uint16_t>(exam.ExamCount < 0 ? 0 : exam.ExamCount);
  TDateLib last{};
  // The dates are compared only when the stored text could be read; a text that cannot be read
  // counts as another day, and the count starts again at 0.
  if (!StrToDateLib(last, exam.LastDateStr, true, today) || !SameDateLib(last, today)) ExamCounter = 0;
  // The error number does not depend on the date: it carries over to a new day.
  ExamErrorNumber = static_cast<uint16_t>(exam.ErrorNumber < 0 ? 0 : exam.ErrorNumber);
}

std::array<ModeFlagValue, 8> DefaultModeFlags(const TExamSettings& exam) {
  // The switches are tested with > 0, so a negative stored value counts as off. Element 14 is
  // inverted: AVF 0 sets it, and the default AVF 1 clears it.
  return {{
      {0, LibBool(exam.SND > 0)},   // sound
      {1, SFX_FALSE},               // never set from the settings
      {2, LibBool(exam.PROG > 0)},  // always 0 after loading
      {8, LibBool(exam.IND > 0)},   // pressure values shown on the monitor
      {12, LibBool(exam.ORTO > 0)},  // orthostatic trigger
      {13, LibBool(exam.AUSC > 0)},  // additional auscultatory method
      {14, LibBool(exam.AVF == 0)},  // start in verification mode is off when set
      {15, LibBool(exam.PMDD > 0)},  // advanced features off
  }};
}

void FillDefaultProgramming(const TExamSettings& exam, SfxBPInfoLib& info) {
  // A negative interval is outside what the library's unsigned fields take: it counts as 0.
  auto interval = [](int16_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v); };
  info._MeasIntervActive = interval(exam.DAY);
  info._MeasIntervPassive = interval(exam.NIGHT);
  info._MeasIntervSpecial = interval(exam.SPEC);
  // The limits are copied as they stand, in minutes after midnight: the defaults 420 and 1380 mean
  // 07:00 to 23:00.
  info._ActivePeriodFrom = exam.DAY_From;
  info._ActivePeriodTo = exam.DAY_To;
  info._SpecialPeriodFrom = exam.SPEC_From;
  info._SpecialPeriodTo = exam.SPEC_To;
  info._MorningPeriodFrom = exam.MORN_From;
  info._MorningPeriodTo = exam.MORN_To;
  for (const ModeFlagValue& flag : DefaultModeFlags(exam)) info._ModeFlags[flag.element] = flag.value;
}

void ApplyExamSettings() {
  ApplySystemSettings(SystemOptions);
  SetExamCounters(UserOptions.Exam, TodayDateLib());
  TBPInfoLib info;
  // The library's record has to be fetched before it is filled, because only part of its fields is
  // set below and the whole record is handed back.
  GetStandartBPInfo(&info);
  FillDefaultProgramming(UserOptions.Exam, info);
  SetStandartBPInfo(&info);
}

AnalyseFileWrites MakeAnalyseFileWrites(const TAnalyseSettings& s) {
  AnalyseFileWrites w{};
  for (size_t i = 0; i < w.cutoffs.size(); ++i) {
    const AnalyseCutoff& c = kAnalyseCutoffs[i];
    w.cutoffs[i] = CutoffWrite{c.kind, c.bound, s.*c.field};
  }
  // n runs on through both loops: six hypertension rows give two writes each (places 0 to 11), six
  // hypotension rows one each (12 to 17), which fills the 18 places exactly.
  size_t n = 0;
  for (int i = kHypertensionBoundsFirst; i < kHypertensionBoundsFirst + 6; ++i) {
    const AnalyseBound& b = kAnalyseBounds[i];
    const int32_t limit = s.*b.field;
    w.bounds[n++] = BoundWrite{b.param, b.kind, b.area, bndH, limit};
    // A limit of 140 is thus written as bound H 140 and bound N 135.
    w.bounds[n++] = BoundWrite{b.param, b.kind, b.area, bndN, limit - 5};
  }
  for (int i = kHypotensionBoundsFirst; i < kHypotensionBoundsFirst + 6; ++i) {
    const AnalyseBound& b = kAnalyseBounds[i];
    w.bounds[n++] = BoundWrite{b.param, b.kind, b.area, bndLL, s.*b.field};
  }
  w.activeFrom = s.DAY_From;
  w.activeTo = s.DAY_To;
  w.specialFrom = s.SPEC_From;
  w.specialTo = s.SPEC_To;
  w.morningFrom = s.MORN_From;
  w.morningTo = s.MORN_To;
  // Any value but 0 counts as on here, even a negative one, unlike the mode flags' test for > 0.
  w.testCorrEnable = LibBool(s.TestCorrEnable != 0);
  w.dubletProc = static_cast<uint8_t>(s.DubletProc);
  w.adaptPeriod = s.AdaptPeriod;
  return w;
}

// The settings come in by value, so the caller's own record keeps its periods.
TAnalyseSettings WithRecordingPeriods(TAnalyseSettings settings, const SfxBPInfoLib& info) {
  settings.DAY_From = info._ActivePeriodFrom;
  settings.DAY_To = info._ActivePeriodTo;
  settings.SPEC_From = info._SpecialPeriodFrom;
  settings.SPEC_To = info._SpecialPeriodTo;
  settings.MORN_From = info._MorningPeriodFrom;
  settings.MORN_To = info._MorningPeriodTo;
  return settings;
}

void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h) {
  // A call the library refuses (bad handle, kind or bound) leaves that value of the file as it was;
  // the next one is made all the same.
  const AnalyseFileWrites w = MakeAnalyseFileWrites(settings);
  for (const CutoffWrite& c : w.cutoffs) SetCutoff(h, c.kind, c.bound, c.value);
  for (const BoundWrite& b : w.bounds) SetParamBoundValue(h, b.param, b.kind, b.area, b.bound, b.value);
  SetActivePeriodLimits(h, w.activeFrom, w.activeTo);
  SetSpecialPeriodLimits(h, w.specialFrom, w.specialTo);
  SetMorningPeriodLimits(h, w.morningFrom, w.morningTo);
  SetTestMeasCorrEnable(h, w.testCorrEnable);
  SetDubletProc(h, w.dubletProc);
  SetAdaptPeriod(h, w.adaptPeriod);
}

AnalyseFileReadings ReadAnalyseFileReadings(int32_t h) {
  AnalyseFileReadings r;
  TBPInfoLib info;
  if (GetMeasInfo(h, &info)) {
    // TakeAnalyseFileReadings unpacks these by position, so the order here and there must stay the
    // same.
    r.periods = std::array<int16_t, 6>{info._ActivePeriodFrom, info._ActivePeriodTo, info._SpecialPeriodFrom,
                                       info._SpecialPeriodTo,  info._MorningPeriodFrom, info._MorningPeriodTo};
  }
  for (size_t i = 0; i < r.cutoffs.size(); ++i)
    r.cutoffs[i] = IfDone(GetCutoff(h, kAnalyseCutoffs[i].kind, kAnalyseCutoffs[i].bound));
  for (int i = 0; i < kFileBoundCount; ++i) {
    // Each row is read with the bound it names, and limits[i] belongs to row i.
    const AnalyseBound& b = kAnalyseBounds[i];
    r.limits[i] = IfDone(GetParamBoundValue(h, b.param, b.kind, b.area, b.bound));
  }
  // The condition tests whether there is an answer, not whether it is on: a correction that is
  // switched off is stored as false, and only a failed call leaves the reading empty.
  if (const std::optional<bool16> on = IfDone(GetTestMeasCorrEnable(h))) r.testCorrEnable = *on != SFX_FALSE;
  r.dubletProc = IfDone(GetDubletProc(h));
  r.adaptPeriod = IfDone(GetAdaptPeriod(h));
  return r;
}

void ReadAnalyseSettingsFromFile(int32_t h, TAnalyseSettings& settings) {
  TakeAnalyseFileReadings(ReadAnalyseFileReadings(h), settings);
}

QString GetParamBoundName(TParamId param, TValue kind, TTimeArea area, uint8_t bound) {
  TParamBoundInfo info;
  // _Defined is looked at only once the call has succeeded.
  if (!GetParamBoundInfo(param, kind, area, bound, &info) || !info._Defined) return QString();
  return FromLibText(info._BoundName);
}

void TakeAnalyseFileReadings(const AnalyseFileReadings& r, TAnalyseSettings& s) {
  for (size_t i = 0; i < r.cutoffs.size(); ++i)
    if (r.cutoffs[i]) s.*kAnalyseCutoffs[i].field = *r.cutoffs[i];
  for (int i = 0; i < kFileBoundCount; ++i)
    if (r.limits[i]) s.*kAnalyseBounds[i].field = *r.limits[i];
  // The periods come from one call, so all six are replaced or none.
  if (r.periods) {
    const std::array<int16_t, 6>& p = *r.periods;
    s.DAY_From = p[0];
    s.DAY_To = p[1];
    s.SPEC_From = p[2];
    s.SPEC_To = p[3];
    s.MORN_From = p[4];
    s.MORN_To = p[5];
  }
  if (r.testCorrEnable) s.TestCorrEnable = *r.testCorrEnable ? 1 : 0;
  // The mask keeps the low seven bits: 0x81 becomes 1.
  if (r.dubletProc) s.DubletProc = static_cast<int16_t>(*r.dubletProc & 0x7F);
  if (r.adaptPeriod) s.AdaptPeriod = *r.adaptPeriod;
}

}  // namespace pulvo
