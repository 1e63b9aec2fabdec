/*
 * Passes the calls of the analysis interface on to the device library's exports, turning its
 * 16-bit results into bool where they mean success or truth. The adapter object holds no state of
 * its own; the handle in each call names the exam. Two rules on rows stand beside it: one looks
 * only at a record already read, the other asks through the interface and so also works with a
 * substitute library.
 */
#include "exam/analysis_library.h"

#include "settings/library_settings.h"

#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

bool Ok(bool16 result) { return result != SFX_FALSE; }

class TSfygoxAnalysisLibrary final : public TAnalysisLibrary {
 public:
  // The leading :: reaches the library's global function. Without it the member of the same name
  // is found first, and EvaluateExam(h), for one, would call itself.
  bool GetCalcParamInfo(int param, int kind, int area, TCalcParamInfo& info) override {
    return Ok(::GetCalcParamInfo(param, kind, area, &info));
  }
  bool GetCalcParamValueByDay(int32_t h, int day, int param, int kind, int area, int16_t flag,
                              TCalcParamValue& value) override {
    return Ok(::GetCalcParamValueByDay(h, day, param, kind, area, flag, &value));
  }
  int GetParamBoundValue(int32_t h, int param, int kind, int area, int bound) override {
    return ::GetParamBoundValue(h, param, kind, area, bound);
  }
  bool EvaluateExam(int32_t h) override { return Ok(::EvaluateExam(h)); }
  bool ExtParamsCalculated(int32_t h) override { return Ok(::ExtParamsCalculated(h)); }
  bool CalcExtParams(int32_t h) override { return Ok(::CalcExtParams(h)); }

  bool GetMeasInfo(int32_t h, TBPInfoLib& info) override { return Ok(::GetMeasInfo(h, &info)); }
  int GetMeasCount(int32_t h) override { return ::GetMeasCount(h); }
  int GetMeasType(int32_t h, int idx) override { return ::GetMeasType(h, idx); }
  bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) override { return Ok(::GetMeasRec(h, idx, &rec)); }
  bool IsValueValid(int32_t h, int idx, int kind) override { return Ok(::IsValueValid(h, idx, kind)); }
  bool IsValueInFile(int32_t h, int kind) override { return Ok(::IsValueInFile(h, kind)); }
  double GetCorrectedMeasValueR(int32_t h, int idx, int kind) override {
    return ::GetCorrectedMeasValueR(h, idx, kind);
  }
  bool isDayTime(int32_t h, int idx) override { return Ok(::isDayTime(h, idx)); }
  bool isSpecTime(int32_t h, int idx) override { return Ok(::isSpecTime(h, idx)); }
  bool InProperInterval(int32_t h, int idx, int area) override { return Ok(::InProperInterval(h, idx, area)); }

  void ReadAnalyseSettings(int32_t h, TAnalyseSettings& settings) override {
    ReadAnalyseSettingsFromFile(h, settings);
  }
};

}  // namespace

// The null test must come before the look at the first character; a null status excludes the
// reading, an empty one does not.
bool IsIncludedReading(const SfxMeasRecLib& rec) {
  return rec._MeasRecType == 1 && rec._EditStatus != nullptr && rec._EditStatus[0] == '\0' && rec._ERR == eiOK;
}

bool InTimeArea(TAnalysisLibrary& library, int32_t h, int idx, int area) {
  switch (area) {
    case taALL24: return true;
    // Night is the plain negation of day, so a row falls in exactly one of the two. The special
    // period is asked separately and may overlap either.
    case taDAY: return library.isDayTime(h, idx);
    case taNight: return !library.isDayTime(h, idx);
    case taSpec: return library.isSpecTime(h, idx);
    default: return false;
  }
}

// The object is built on the first call and shared by later ones; callers get a reference and do
// not own it.
TAnalysisLibrary& SfygoxAnalysisLibrary() {
  static TSfygoxAnalysisLibrary library;
  return library;
}

}  // namespace pulvo
