// What the parameter catalogue and the analysis tables ask of the device library: the catalogue of the
// calculated parameters, their values, and the rows of an open exam with their values and periods.
// Every such call goes through this one interface, so that a test can put a library of its own with
// exact values in place of the real one (TBPParamManager takes it at construction); the real library
// is SfygoxAnalysisLibrary().
//
// The calls keep the library's meaning: a refused call answers false (or the library's failure value)
// and leaves the record as it was.
#pragma once

#include "records/lib_records.h"
#include "settings/settings_records.h"

#include <cstdint>

namespace pulvo {

class TAnalysisLibrary {
 public:
  virtual ~TAnalysisLibrary() = default;

  // ---- Catalogue and calculated values ----
  virtual bool GetCalcParamInfo(int param, int kind, int area, TCalcParamInfo& info) = 0;
  virtual bool GetCalcParamValueByDay(int32_t h, int day, int param, int kind, int area, int16_t flag,
                                      TCalcParamValue& value) = 0;
  // Bound 1..4 of a parameter as the exam holds it; -1 when refused.
  virtual int GetParamBoundValue(int32_t h, int param, int kind, int area, int bound) = 0;
  virtual bool EvaluateExam(int32_t h) = 0;
  virtual bool ExtParamsCalculated(int32_t h) = 0;
  virtual bool CalcExtParams(int32_t h) = 0;

  // ---- Header and rows ----
  virtual bool GetMeasInfo(int32_t h, TBPInfoLib& info) = 0;
  virtual int GetMeasCount(int32_t h) = 0;
  // Row kind: 1 reading, 2 event, 3 skipped; 0 when refused.
  virtual int GetMeasType(int32_t h, int idx) = 0;
  virtual bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) = 0;
  virtual bool IsValueValid(int32_t h, int idx, int kind) = 0;
  virtual bool IsValueInFile(int32_t h, int kind) = 0;
  // The reading's value after the corrections in force; -1 when refused.
  virtual double GetCorrectedMeasValueR(int32_t h, int idx, int kind) = 0;
  virtual bool isDayTime(int32_t h, int idx) = 0;
  virtual bool isSpecTime(int32_t h, int idx) = 0;
  virtual bool InProperInterval(int32_t h, int idx, int area) = 0;

  // The analysis settings stored in the exam, laid over the given record (ReadAnalyseSettingsFromFile).
  virtual void ReadAnalyseSettings(int32_t h, TAnalyseSettings& settings) = 0;
};

// A reading that the tables and the median count: a reading row (type 1) with an empty edit status code
// and no device error.
bool IsIncludedReading(const SfxMeasRecLib& rec);
// The row lies in a time area as the median and the counted load take it: 0 every row, 1 the day
// period, 2 outside the day period, 3 the special period; any other area none.
bool InTimeArea(TAnalysisLibrary& library, int32_t h, int idx, int area);

// The device library SfygoX behind the interface: each call is one export (the settings read is the
// settings unit's own routine over the exports).
TAnalysisLibrary& SfygoxAnalysisLibrary();

}  // namespace pulvo
