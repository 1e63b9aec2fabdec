// The real device library behind TExamLibrary: each call is one export of SfygoX.
#include "exam_library.h"

#include "settings/library_settings.h"
#include "util/codepage.h"

#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// Whatever differs from SFX_FALSE counts as success, so the test does not depend on one particular
// true value.
bool Ok(bool16 result) { return result != SFX_FALSE; }

// Most methods carry the name of the export they call, so the leading :: is essential: without it
// the name would be found in the class first, and GetCurrentWizardState, for one, would call
// itself without end. Results of type bool16 go through Ok, while counts, indexes and handles are
// passed on as they come.
class TSfygoxLibrary final : public TExamLibrary {
 public:
  uint8_t GetCurrentWizardState() override { return ::GetCurrentWizardState(); }

  // The converted path is a temporary that lasts until the call returns, so its pointer is good
  // for this one call. The handle is returned unchecked; the screenshot program takes 0 or less as
  // a failed open and then asks GetCurrentWizardState for the status.
  int32_t OpenKVFFile(const QString& path) override { return ::OpenKVFFile(ToLibPath(path).c_str()); }
  bool FreeKVFFile(int32_t h) override { return Ok(::FreeKVFFile(h)); }
  bool UpdateKVFFile(int32_t h) override { return Ok(::UpdateKVFFile(h)); }
  bool KVFDataChanged(int32_t h) override { return Ok(::KVFDataChanged(h)); }
  bool EvaluateExam(int32_t h) override { return Ok(::EvaluateExam(h)); }
  bool ExamEvaluated(int32_t h) override { return Ok(::ExamEvaluated(h)); }
  bool CalcExtParams(int32_t h) override { return Ok(::CalcExtParams(h)); }
  bool ExtParamsCalculated(int32_t h) override { return Ok(::ExtParamsCalculated(h)); }
  int GetTimeSeqValidedMeasIdx(int32_t h) override { return ::GetTimeSeqValidedMeasIdx(h); }

  // The records are taken by reference and handed on by address, so the export works directly on
  // the caller's record and does not receive a null pointer from here.
  bool GetPatData(int32_t h, TPatDataLib& data) override { return Ok(::GetPatData(h, &data)); }
  bool SetPatData(int32_t h, TPatDataLib& data) override { return Ok(::SetPatData(h, &data)); }
  bool GetMeasInfo(int32_t h, TBPInfoLib& info) override { return Ok(::GetMeasInfo(h, &info)); }
  bool GetFullPatientName(int32_t h, TFullPatientNameLib& name) override {
    return Ok(::GetFullPatientName(h, &name));
  }
  int GetMeasCount(int32_t h) override { return ::GetMeasCount(h); }
  bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) override { return Ok(::GetMeasRec(h, idx, &rec)); }
  void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h) override {
    // The namespace must be written out: this calls the free function of the same name, where the
    // bare name would find this method again. No result comes back, so a caller learns nothing
    // here about success.
    pulvo::WriteAnalyseSettingsToFile(settings, h);
  }
  int GetAortaLen(int32_t h) override { return ::GetAortaLen(h); }

  int GetRptFileVersion(const QString& path) override { return ::GetRptFileVersion(ToLibPath(path).c_str()); }
  bool ImportData(TImportRec& request) override { return Ok(::ImportData(&request)); }

  bool InitBTLib() override { return Ok(::InitBTLib()); }
  bool InitHIDLib() override { return Ok(::InitHIDLib()); }
  void CloseBTLib() override { ::CloseBTLib(); }
  void CloseHIDLib() override { ::CloseHIDLib(); }
};

}  // namespace

// ---- The examination window's calls: SfygoX itself unless a test library overrides them --------------

int32_t TExamLibrary::OpenKVFFileReadOnly(const QString& path) { return ::OpenKVFFileReadOnly(ToLibPath(path).c_str()); }

// On failure the caller's text keeps its old value, because it is assigned only after the export
// has succeeded. The buffer starts filled with zeros and is read up to the first zero byte, so its
// unused rest does not end up in the string.
bool TExamLibrary::GetResumeData(int32_t h, QString& text) {
  std::string buffer(4096, '\0');
  if (!Ok(::GetResumeData(h, buffer.data()))) return false;
  text = FromLibText(buffer.c_str());
  return true;
}
// Free text goes through ToLibText, file names through ToLibPath; keep the two apart when adding a
// call.
bool TExamLibrary::SetResumeData(int32_t h, const QString& text) {
  return Ok(::SetResumeData(h, ToLibText(text).c_str()));
}
bool TExamLibrary::SetFullPatientName(int32_t h, TFullPatientNameLib& name) {
  return Ok(::SetFullPatientName(h, &name));
}
bool TExamLibrary::SetPatientAge(int32_t h, int age) { return Ok(::SetPatientAge(h, age)); }
bool TExamLibrary::SetAortaLen(int32_t h, int length) { return Ok(::SetAortaLen(h, length)); }
QString TExamLibrary::GetMonVersion(int32_t h, const QString& language) {
  return FromLibText(::GetMonVersion(h, ToLibText(language).c_str()));
}
bool TExamLibrary::ValidBPInitTime(TBPInfoLib& info) { return Ok(::ValidBPInitTime(&info)); }
int TExamLibrary::GetDayCount(int32_t h) { return ::GetDayCount(h); }

int TExamLibrary::GetMeasType(int32_t h, int idx) { return ::GetMeasType(h, idx); }
int TExamLibrary::GetMeasTime(int32_t h, int idx) { return ::GetMeasTime(h, idx); }
bool TExamLibrary::WaveExist(int32_t h, int idx) { return Ok(::WaveExist(h, idx)); }
// The export takes the minutes as a 16-bit number, so they must not exceed 32767, which is 22
// days, 18 hours and 7 minutes. The answer stays an int and is not reduced to yes or no.
int TExamLibrary::isDataOn(int32_t h, int minutes) { return ::isDataOn(h, static_cast<int16_t>(minutes)); }
// The same 16-bit limit on the minutes holds here as in isDataOn.
bool TExamLibrary::AddEvent(int32_t h, int minutes, int type, const QString& comment) {
  return Ok(::AddEvent(h, static_cast<int16_t>(minutes), type, ToLibText(comment).c_str()));
}
bool TExamLibrary::DeleteEvent(int32_t h, int idx) { return Ok(::DeleteEvent(h, idx)); }
bool TExamLibrary::EditMeasure(int32_t h, int idx, const QString& editCode, const QString& comment) {
  return Ok(::EditMeasure(h, idx, ToLibText(editCode).c_str(), ToLibText(comment).c_str()));
}
bool TExamLibrary::EditEvent(int32_t h, int idx, int type, const QString& comment) {
  return Ok(::EditEvent(h, idx, type, ToLibText(comment).c_str()));
}
bool TExamLibrary::GetEditStatusDef(int status, TEditStatusDef& def) { return Ok(::GetEditStatusDef(status, &def)); }

bool TExamLibrary::IsValueInFile(int32_t h, TValue kind) { return Ok(::IsValueInFile(h, kind)); }
bool TExamLibrary::IsValueValid(int32_t h, int idx, TValue kind) { return Ok(::IsValueValid(h, idx, kind)); }
// The number comes back with no sign of whether it is usable; that is a separate question, put to
// IsValueValid with the same handle, index and kind.
float TExamLibrary::GetCorrectedMeasValueR(int32_t h, int idx, TValue kind) {
  return ::GetCorrectedMeasValueR(h, idx, kind);
}
bool TExamLibrary::IsMeasCauseInFile(int32_t h) { return Ok(::IsMeasCauseInFile(h)); }
bool TExamLibrary::IsMAPdataInFile(int32_t h) { return Ok(::IsMAPdataInFile(h)); }
bool TExamLibrary::IsMAPdataValid(int32_t h, int idx) { return Ok(::IsMAPdataValid(h, idx)); }
int TExamLibrary::GetBodyPosition(int32_t h, int idx) { return ::GetBodyPosition(h, idx); }
bool TExamLibrary::isDayTime(int32_t h, int idx) { return Ok(::isDayTime(h, idx)); }
bool TExamLibrary::GetCalcParamValue(int32_t h, TParamId param, TValue kind, TTimeArea area,
                                     TCalcParamValue& value) {
  // The fifth argument is fixed at 0, so callers of this method cannot choose it. The bool tells
  // whether the call succeeded, and the result itself is delivered in value.
  return Ok(::GetCalcParamValue(h, param, kind, area, 0, &value));
}

bool TExamLibrary::GetTestMeasCorrected(int32_t h) { return Ok(::GetTestMeasCorrected(h)); }
bool TExamLibrary::GetTestMeasCorrEnable(int32_t h) { return Ok(::GetTestMeasCorrEnable(h)); }
bool TExamLibrary::GetTestCorrValid(int32_t h) { return Ok(::GetTestCorrValid(h)); }
int TExamLibrary::GetTestMeasAdd(int32_t h, int index) { return ::GetTestMeasAdd(h, index); }
int TExamLibrary::GetAdaptPeriod(int32_t h) { return ::GetAdaptPeriod(h); }

// This gives a second kind of handle, for one reading of the file. The sample and step calls below
// take it in place of the file handle, and the caller gives it back with FreeMeasProcess.
int32_t TExamLibrary::OpenMeasProcess(int32_t h, int idx) { return ::OpenMeasProcess(h, idx); }
bool TExamLibrary::FreeMeasProcess(int32_t process) { return Ok(::FreeMeasProcess(process)); }
int TExamLibrary::GetChannelArray(int32_t process, int source, int n) { return ::GetChannelArray(process, source, n); }
int TExamLibrary::GetNumOfSamples(int32_t process) { return ::GetNumOfSamples(process); }
float TExamLibrary::GetSampleR(int32_t process, int channel, int sample) {
  return ::GetSampleR(process, channel, sample);
}
float TExamLibrary::GetMinR(int32_t process, int channel, int from, int to) {
  return ::GetMinR(process, channel, from, to);
}
float TExamLibrary::GetMaxR(int32_t process, int channel, int from, int to) {
  return ::GetMaxR(process, channel, from, to);
}
int TExamLibrary::GetNumOfSteps(int32_t process) { return ::GetNumOfSteps(process); }
bool TExamLibrary::GetStepData(int32_t process, int step, SfxStepRecord& step_record) {
  return Ok(::GetStepData(process, step, &step_record));
}

// Unlike ExportDataToGDT, this returns the library's int unchanged, so callers must not read it as
// a plain true or false. Both records are passed by address.
int TExamLibrary::DecodeGDTInfoFile(const QString& path, TDataTransferTitleLib& title, TGDTPatDataLib& patient) {
  return ::DecodeGDTInfoFile(ToLibPath(path).c_str(), &title, &patient);
}
bool TExamLibrary::ExportDataToGDT(TExportRec& request, const QString& answerName, TDataTransferTitleLib& title,
                                   TGDTPatDataLib& patient) {
  // The answer name is converted as a path, not as text.
  return Ok(::ExportDataToGDT(&request, ToLibPath(answerName).c_str(), &title, &patient));
}

TExamLibrary& SfygoxLibrary() {
  // The object is made on the first call and lives until the program ends. Each call returns the
  // same one, so callers must not delete it.
  static TSfygoxLibrary library;
  return library;
}

}  // namespace pulvo
