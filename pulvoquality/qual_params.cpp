/*
 * Builds a reading's six entries: first the translated names, then the values, matched to them by
 * position.
 */
#include "qual_params.h"

#include "util/translate.h"

namespace pulvo {

TQualParamsAndSignals TQualParamsAndSignals::CreateEmpty() {
  TQualParamsAndSignals p;
  const char* names[kCount] = {"SYS", "DIA", "MBP", "HR", "SYS_A", "DIA_A"};
  for (int i = 0; i < kCount; ++i) p.FQualParams[static_cast<size_t>(i)].Name = TranslateText(names[i]);
  return p;
}

TQualParamsAndSignals TQualParamsAndSignals::CreateForOnline(const SfxMeasRecLib& rec) {
  TQualParamsAndSignals p = CreateEmpty();
  // The order must match the names in CreateEmpty, and HasAuscultatoryValues expects the
  // auscultatory pair at 4 and 5.
  const int32_t values[kCount] = {rec._SYS, rec._DIA, rec._MBP, rec._HRT, rec._SYS_A, rec._DIA_A};
  for (int i = 0; i < kCount; ++i) p.FQualParams[static_cast<size_t>(i)].Value = values[i];
  p.FQualParamsValid = true;
  return p;
}

}  // namespace pulvo
