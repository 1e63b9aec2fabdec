// The values of one reading as the quality check shows them: SYS, DIA, MBP, HR and the auscultatory SYS_A
// and DIA_A, each with its name.
#pragma once

#include "records/lib_records.h"

#include <QString>
#include <array>
#include <cstdint>

namespace pulvo {

struct TQualParam {
  QString Name;
  int32_t Value = 0;
};

class TQualParamsAndSignals {
 public:
  static constexpr int kCount = 6;

  // The names, no values.
  static TQualParamsAndSignals CreateEmpty();
  // The names and the six values of an online reading.
  static TQualParamsAndSignals CreateForOnline(const SfxMeasRecLib& rec);

  // Entry 1..6 (a copy).
  TQualParam GetQualParam(int param) const { return FQualParams[static_cast<size_t>(param - 1)]; }
  bool Valid() const { return FQualParamsValid; }
  int32_t KVFFileHandler() const { return FKVFFileHandler; }
  // The values show the auscultatory pair (SYS_A or DIA_A is not 0).
  bool HasAuscultatoryValues() const { return FQualParams[4].Value != 0 || FQualParams[5].Value != 0; }

 private:
  std::array<TQualParam, kCount> FQualParams;
  bool FQualParamsValid = false;
  int32_t FKVFFileHandler = 0;
};

}  // namespace pulvo
