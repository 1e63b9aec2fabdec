// Stands in for the device library while it does not export every function the frame calls yet: the
// build takes this file instead of sfygox_library.cpp until the public header declares them all. Every
// call fails as an unloaded library would: status 55, no handle, false.
#include "exam_library.h"

#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

class TPendingLibrary final : public TExamLibrary {
 public:
  uint8_t GetCurrentWizardState() override { return FState; }

  int32_t OpenKVFFile(const QString&) override { return Fail(-1); }
  bool FreeKVFFile(int32_t h) override { return ::FreeKVFFile(h) != SFX_FALSE; }
  bool UpdateKVFFile(int32_t) override { return Fail(false); }
  bool KVFDataChanged(int32_t) override { return Fail(false); }
  bool EvaluateExam(int32_t) override { return Fail(false); }
  bool ExamEvaluated(int32_t) override { return Fail(false); }
  bool CalcExtParams(int32_t) override { return Fail(false); }
  bool ExtParamsCalculated(int32_t) override { return Fail(false); }
  int GetTimeSeqValidedMeasIdx(int32_t) override { return Fail(-1); }
  bool GetPatData(int32_t, TPatDataLib&) override { return Fail(false); }
  bool SetPatData(int32_t, TPatDataLib&) override { return Fail(false); }
  bool GetMeasInfo(int32_t, TBPInfoLib&) override { return Fail(false); }
  bool GetFullPatientName(int32_t, TFullPatientNameLib&) override { return Fail(false); }
  int GetMeasCount(int32_t) override { return Fail(0); }
  bool GetMeasRec(int32_t, int, TMeasRecLib&) override { return Fail(false); }
  bool WriteAnalyseSettingsToFile(const TAnalyseSettings&, int32_t) override { return Fail(false); }
  int GetAortaLen(int32_t) override { return Fail(0); }
  int GetRptFileVersion(const QString&) override { return Fail(0); }
  bool ImportData(TImportRec&) override { return Fail(false); }
  int GetArcIndex(const QString&, const QString&) override { return Fail(-1); }
  int GetArcFileCount(int) override { return Fail(0); }
  bool GetPatInfoFromArc(int, int, TArcPatInfo&) override { return Fail(false); }
  bool InitBTLib() override { return Fail(false); }
  bool InitHIDLib() override { return Fail(false); }
  void CloseBTLib() override {}
  void CloseHIDLib() override {}

 private:
  template <typename T>
  T Fail(T result) {
    FState = SFX_SDK_NOT_BOUND;
    return result;
  }
  uint8_t FState = SFX_OK;
};

}  // namespace

bool SfygoxLibraryComplete() { return false; }

TExamLibrary& SfygoxLibrary() {
  static TPendingLibrary library;
  return library;
}

}  // namespace pulvo
