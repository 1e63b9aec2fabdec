// A library of the tests' own behind TAnalysisLibrary: a catalogue, values, bounds and rows that a test
// sets to exactly what it needs (a stiffness index of 0.4567, a reading row that is a heart-rate peak),
// and counters of the evaluation calls. Its catalogue classes are those the library documents; names and
// units are made up ("P<id>").
#pragma once

#include "exam/analysis_library.h"
#include "records/lib_strings.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pulvo::testing {

// Answers come from the public containers, which a test fills or changes before it calls the code
// under test. The file handle is ignored throughout, so a test may pass any number, such as 1.
class TFakeAnalysisLibrary final : public TAnalysisLibrary {
 public:
  // kinds and areas are bit sets in which bit n stands for kind or area n.
  struct Param {
    int paramClass = 0;
    TValueSet kinds = 0;
    TTimeArSet areas = 0;
    std::string name, dim;
  };
  // An entry with valid = false is not the same as a missing entry: the lookup succeeds and
  // delivers a value marked invalid, whereas a missing key makes the lookup itself return false.
  struct Value {
    bool valid = true;
    float value = 0;
    int16_t xval = 0;
    std::string time, conclusion, bound;
  };
  struct Row {
    int type = 1;  // 1 reading, 2 event
    int time = 0;
    std::map<int, double> values;  // by value kind; a kind missing is not valid
    std::string edit;
    uint8_t error = 0;
    bool day = true;
    bool spec = false;
  };
  using Key = std::tuple<int, int, int, int>;  // parameter, kind, area, day

  // Fills ids 0 to 42 with predictable texts, so parameter 37 is "P37" with unit "u37". The array
  // size and the loop limit must change together.
  TFakeAnalysisLibrary() {
    // Classes by parameter, in the order of TParamId.
    static constexpr int kClasses[43] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 0, 4, 4, 4,
                                         4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 4};
    for (int id = 0; id < 43; ++id)
      catalogue[id] = Param{kClasses[id], ~TValueSet{0}, 0x0F, "P" + std::to_string(id), "u" + std::to_string(id)};
  }

  std::map<int, Param> catalogue;
  std::map<Key, Value> values;
  // Shares its key type with values, but the fourth number is a bound here and not a day, so the
  // compiler cannot catch a mix-up.
  std::map<Key, int> bounds;  // parameter, kind, area, bound
  std::vector<Row> rows;
  TAnalyseSettings settings;
  TValueSet kindsInFile = ~TValueSet{0};
  bool extCalculated = false;
  int evaluations = 0, extCalculations = 0;

  // Replaces an earlier entry with the same key, which lets a test override what its fixture has
  // set.
  void SetValue(int param, int kind, int area, Value v, int day = 0) { values[{param, kind, area, day}] = std::move(v); }

  bool GetCalcParamInfo(int param, int kind, int, TCalcParamInfo& info) override {
    auto it = catalogue.find(param);
    if (it == catalogue.end()) return false;
    info._ParamClass = static_cast<TPrmClass>(it->second.paramClass);
    info._ValueSet = it->second.kinds;
    info._TimeArSet = it->second.areas;
    Put(info._ParamName, it->second.name, SFX_CALCINFO_PARAMNAME_SIZE);
    // A kind other than 0 is appended to the unit, so parameter 4 with kind 14 gives "u4/14" and
    // the expected text shows which kind was asked for.
    Put(info._ParamDim, kind == 0 ? it->second.dim : it->second.dim + "/" + std::to_string(kind),
        SFX_CALCINFO_PARAMDIM_SIZE);
    return true;
  }
  bool GetCalcParamValueByDay(int32_t, int day, int param, int kind, int area, int16_t,
                              TCalcParamValue& out) override {
    // The day is the second argument of the call but the last part of the key.
    auto it = values.find({param, kind, area, day});
    if (it == values.end()) return false;
    const Value& v = it->second;
    out._ParamValid = v.valid ? -1 : 0;
    out._ParamRValue = v.value;
    out._ParamXVal = v.xval;
    Put(out._ParamSTime, v.time, SFX_CALCVALUE_PARAMSTIME_SIZE);
    Put(out._ParamSZak, v.conclusion, SFX_CALCVALUE_PARAMSZAK_SIZE);
    Put(out._ParamSBnd, v.bound, SFX_CALCVALUE_PARAMSBND_SIZE);
    return true;
  }
  int GetParamBoundValue(int32_t, int param, int kind, int area, int bound) override {
    auto it = bounds.find({param, kind, area, bound});
    return it == bounds.end() ? -1 : it->second;
  }
  // The comma operator counts the call and then yields true.
  bool EvaluateExam(int32_t) override { return ++evaluations, true; }
  bool ExtParamsCalculated(int32_t) override { return extCalculated; }
  // Also sets extCalculated, so ExtParamsCalculated answers true from then on.
  bool CalcExtParams(int32_t) override { return ++extCalculations, extCalculated = true; }

  bool GetMeasInfo(int32_t, TBPInfoLib& info) override {
    info._DateInit = TDateLib{5, 3, 2024};
    info._TimeInit = 470;
    return true;
  }
  int GetMeasCount(int32_t) override { return static_cast<int>(rows.size()); }
  int GetMeasType(int32_t, int idx) override { return Has(idx) ? RowAt(idx).type : 0; }
  bool GetMeasRec(int32_t, int idx, TMeasRecLib& rec) override {
    if (!Has(idx)) return false;
    const Row& r = RowAt(idx);
    rec._MeasRecType = static_cast<int16_t>(r.type);
    // The row's time is narrowed to 16 bits, so it must stay within 32767.
    rec._Time = static_cast<int16_t>(r.time);
    rec._ERR = r.error;
    Put(rec._EditStatus, r.edit, SFX_MEASREC_EDITSTATUS_SIZE);
    return true;
  }
  // Only readings can be valid: a value put into an event row is ignored here, although
  // GetCorrectedMeasValueR would still return it.
  bool IsValueValid(int32_t, int idx, int kind) override {
    return Has(idx) && RowAt(idx).type == 1 && RowAt(idx).values.count(kind) != 0;
  }
  // The range is tested before the shift, since shifting by a negative or too large count is
  // undefined.
  bool IsValueInFile(int32_t, int kind) override { return kind >= 0 && kind < 32 && ((kindsInFile >> kind) & 1u); }
  double GetCorrectedMeasValueR(int32_t, int idx, int kind) override {
    if (!Has(idx)) return -1;
    auto it = RowAt(idx).values.find(kind);
    return it == RowAt(idx).values.end() ? -1 : it->second;
  }
  bool isDayTime(int32_t, int idx) override { return Has(idx) && RowAt(idx).day; }
  bool isSpecTime(int32_t, int idx) override { return Has(idx) && RowAt(idx).spec; }
  // Area 2 is simply the rows that are not day. Area 3 is independent of both, so a special row
  // also lies in area 1 or 2.
  bool InProperInterval(int32_t, int idx, int area) override {
    if (!Has(idx)) return false;
    switch (area) {
      case 0: return true;
      case 1: return RowAt(idx).day;
      case 2: return !RowAt(idx).day;
      case 3: return RowAt(idx).spec;
      default: return false;
    }
  }
  void ReadAnalyseSettings(int32_t, TAnalyseSettings& s) override { s = settings; }

 private:
  bool Has(int idx) const { return idx >= 1 && idx <= static_cast<int>(rows.size()); }
  // Indexes count from 1. Callers must ask Has first, because index 0 would wrap round to a huge
  // position.
  const Row& RowAt(int idx) const { return rows[static_cast<size_t>(idx - 1)]; }
  // strncpy writes no terminator when the text fills the buffer, hence the explicit last byte.
  // size is the whole buffer, and longer texts are cut to size - 1 characters.
  static void Put(char* buffer, const std::string& text, size_t size) {
    std::strncpy(buffer, text.c_str(), size - 1);
    buffer[size - 1] = '\0';
  }
};

}  // namespace pulvo::testing
