// The real device library behind TExamLibrary: each call is one export of SfygoX.
#include "exam_library.h"

#include "settings/library_settings.h"
#include "util/codepage.h"

#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

bool Ok(bool16 result) { return result != SFX_FALSE; }

class TSfygoxLibrary final : public TExamLibrary {
 public:
  uint8_t GetCurrentWizardState() override { return ::GetCurrentWizardState(); }

  int32_t OpenKVFFile(const QString& path) override { return ::OpenKVFFile(ToLibPath(path).c_str()); }
  bool FreeKVFFile(int32_t h) override { return Ok(::FreeKVFFile(h)); }
  bool UpdateKVFFile(int32_t h) override { return Ok(::UpdateKVFFile(h)); }
  bool KVFDataChanged(int32_t h) override { return Ok(::KVFDataChanged(h)); }
  bool EvaluateExam(int32_t h) override { return Ok(::EvaluateExam(h)); }
  bool ExamEvaluated(int32_t h) override { return Ok(::ExamEvaluated(h)); }
  bool CalcExtParams(int32_t h) override { return Ok(::CalcExtParams(h)); }
  bool ExtParamsCalculated(int32_t h) override { return Ok(::ExtParamsCalculated(h)); }
  int GetTimeSeqValidedMeasIdx(int32_t h) override { return ::GetTimeSeqValidedMeasIdx(h); }

  bool GetPatData(int32_t h, TPatDataLib& data) override { return Ok(::GetPatData(h, &data)); }
  bool SetPatData(int32_t h, TPatDataLib& data) override { return Ok(::SetPatData(h, &data)); }
  bool GetMeasInfo(int32_t h, TBPInfoLib& info) override { return Ok(::GetMeasInfo(h, &info)); }
  bool GetFullPatientName(int32_t h, TFullPatientNameLib& name) override {
    return Ok(::GetFullPatientName(h, &name));
  }
  int GetMeasCount(int32_t h) override { return ::GetMeasCount(h); }
  bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) override { return Ok(::GetMeasRec(h, idx, &rec)); }
  void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h) override {
    pulvo::WriteAnalyseSettingsToFile(settings, h);
  }
  int GetAortaLen(int32_t h) override { return ::GetAortaLen(h); }

  int GetRptFileVersion(const QString& path) override { return ::GetRptFileVersion(ToLibPath(path).c_str()); }
  bool ImportData(TImportRec& request) override { return Ok(::ImportData(&request)); }

  int GetArcIndex(const QString& folder, const QString& indexFolder) override {
    return ::GetArcIndex(ToLibPath(folder).c_str(), ToLibPath(indexFolder).c_str());
  }
  int GetArcFileCount(int entry) override { return ::GetArcFileCount(static_cast<int16_t>(entry)); }
  bool GetPatInfoFromArc(int entry, int file, TArcPatInfo& info) override {
    return Ok(::GetPatInfoFromArc(static_cast<int16_t>(entry), static_cast<int16_t>(file), &info));
  }

  bool InitBTLib() override { return Ok(::InitBTLib()); }
  bool InitHIDLib() override { return Ok(::InitHIDLib()); }
  void CloseBTLib() override { ::CloseBTLib(); }
  void CloseHIDLib() override { ::CloseHIDLib(); }
};

}  // namespace

TExamLibrary& SfygoxLibrary() {
  static TSfygoxLibrary library;
  return library;
}

}  // namespace pulvo
