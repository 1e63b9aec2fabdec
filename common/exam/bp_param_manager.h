// The parameter catalogue of a program (TBPParamManager): the one access point to the 43 calculated
// parameters (TParamId) that the device library computes for an open exam. It answers, through the
// library's catalogue, the name, class, unit, value kinds and time areas of each parameter; keeps their
// display order (grouped by class, the spread values of the cosinor left out by default); fetches one
// value of a parameter into a plain record; and turns such a value into an integer, a variant or a text,
// the difference of two values, and the median of a value kind over the readings of a time area.
//
// A program has exactly one: BPParamManager(), made by the start-up (CreateBPParamManager) before the
// first form and freed at the end (FreeBPParamManager). Nothing is cached: every question goes to the
// library afresh. User-interface thread only.
//
// Rounding: the default rule is halves to the even neighbour (RoundHalfEven); the mean of the two middle
// values of a median goes half away from zero. The only real-valued parameter, piAASI, is held as an
// integer scaled by ScaleCoeff (1000) and shown with three decimals.
#pragma once

#include "exam/analysis_library.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <sfygox/sfygox_enums.h>
#include <vector>

namespace pulvo {

// A set of TParamId: bit n for the parameter n (43 parameters fit a 64-bit mask).
using TParamIDSet = uint64_t;
constexpr TParamIDSet ParamIDSetOf(std::initializer_list<TParamId> ids) {
  TParamIDSet set = 0;
  for (TParamId id : ids) set |= TParamIDSet{1} << id;
  return set;
}
constexpr bool InParamIDSet(TParamIDSet set, int id) { return id >= 0 && id < 64 && ((set >> id) & 1u) != 0; }
using TParamIDArr = std::vector<TParamId>;

// One value of a parameter (GetParameterValues).
struct TBPParamValues {
  TParamId ParamID = 0;
  TValue Value = 0;
  TTimeArea TimeArea = 0;
  int16_t ParamXVal = 0;  // the library's integer value; for piHighest and piLowest the reading's row
  bool IsParamValid = false;
  double ParamValue = 0;   // the library's single-precision value, widened
  QString ParamDimension;  // unit, translated
  QString ParamSTime;      // "hh:mm": the reading's time, or an acrophase
  QString ParamConclusion; // the library's conclusion word, translated
  QString ParamBoundary;   // the library's bound text, as it comes
};

// The change from one value to another (GetParamDiff).
struct TParamDiff {
  QString Diff;       // " +6", "  0 ", " -0.05"
  QString DiffPrcnt;  // " +5%", "  0 %"
  QString DiffQual;   // " Increasing", " No changes", " Decreasing"; empty when a value is invalid
};

class TBPParamManager {
 public:
  // The real device library unless a test hands another one (which must outlive the catalogue).
  explicit TBPParamManager(TAnalysisLibrary& library = SfygoxAnalysisLibrary());
  ~TBPParamManager();
  TBPParamManager(const TBPParamManager&) = delete;
  TBPParamManager& operator=(const TBPParamManager&) = delete;

  static constexpr TParamIDSet kDefaultIgnoredParams = ParamIDSetOf({piAmpl24S, piAcro24S, piAmpl12S, piAcro12S});
  static constexpr int32_t kDefaultInvalidInt = -1000;
  static constexpr const char* kDefaultInvalidStr = " --- ";

  // ---- Order and markers ----
  // Ignored set, invalid integer and invalid text to their defaults (the order is not rebuilt).
  void SetDefaults();
  // The display order: for each class 0..5, the parameters 0..42 of that class not ignored.
  void SortParamIDSet();
  void SetIgnoredParams(TParamIDSet params);
  const TParamIDArr& GetParamIDArr() const { return FParamIDArr; }
  TParamIDSet IgnoredParams() const { return FIgnoredParams; }
  int32_t InvalidInt() const { return FInvalidInt; }
  const QString& InvalidStr() const { return FInvalidStr; }
  void SetInvalidInt(int32_t value) { FInvalidInt = value; }
  void SetInvalidStr(const QString& text) { FInvalidStr = text; }
  static constexpr int ScaleCoeff() { return 1000; }

  // ---- Catalogue ----
  // The library's answers; a refused question gives the empty record's fields (empty sets, class 0,
  // empty texts).
  TValueSet GetValueSet(TParamId param);
  TTimeArSet GetTimeArSet(TParamId param);
  bool InParamValueSet(int kind, TParamId param);     // kinds from 32 on: false
  bool InParamTimeArSet(int area, TParamId param);    // areas above 7: false
  TPrmClass GetParamIDClass(TParamId param);
  static QString GetParamIDClassName(int paramClass);  // translated; "Unknown" outside 0..5
  QString GetParamIDName(TParamId param);             // translated
  QString GetParameterDimension(TParamId param, int kind);  // translated
  static QString GetValueName(int kind);              // "Common" for 0, else the short name; translated
  static QString GetTimeAreaName(int area);           // "24 hour", "Day", "Night", "Special"; translated
  static bool InParamsFloat(TParamId param) { return param == piAASI; }

  // ---- Values ----
  // One value for a day (0 the whole recording). Computes the extended values first when the exam has
  // none (the file is not written) and lets the library evaluate the exam when it changed.
  void GetParameterValues(int32_t h, TParamId param, TValue kind, TTimeArea area, int day, TBPParamValues& out);
  TBPParamValues GetParameterValues(int32_t h, TParamId param, TValue kind, TTimeArea area, int day = 0);

  int32_t ValueToInt(const TBPParamValues& v) const { return ValueToInt(v, FInvalidInt); }
  int32_t ValueToInt(const TBPParamValues& v, int32_t defaultValue) const;
  // An integer (qlonglong) for kinds without decimals, a real rounded to the kind's decimals, for
  // piAASI a real with three decimals; the default when invalid (the invalid integer when none given).
  QVariant ValueToVariant(const TBPParamValues& v) const { return ValueToVariant(v, QVariant(FInvalidInt)); }
  QVariant ValueToVariant(const TBPParamValues& v, const QVariant& defaultValue) const;
  QString ValueToStr(const TBPParamValues& v) const { return ValueToStr(v, FInvalidStr); }
  QString ValueToStr(const TBPParamValues& v, const QString& defaultText) const;
  static double DescaleValueToFloat(int32_t value) { return static_cast<double>(value) / ScaleCoeff(); }

  // The median of a value kind over the included readings of a time area (0 all, 1 day, 2 night,
  // 3 special); 0 when there is none.
  int32_t CalcMedianValue(int32_t h, TValue kind, int area);
  // The change from the first value to the second.
  TParamDiff GetParamDiff(const TBPParamValues& first, const TBPParamValues& second, TParamId param) const;

  TAnalysisLibrary& Library() const { return FLibrary; }

 private:
  TAnalysisLibrary& FLibrary;
  int32_t FInvalidInt = kDefaultInvalidInt;
  QString FInvalidStr;
  TParamIDSet FIgnoredParams = kDefaultIgnoredParams;
  TParamIDArr FParamIDArr;
};

// The program's one catalogue. Made by CreateBPParamManager; a program (or tool) that asks before
// making one gets one over the real library, made then.
TBPParamManager& BPParamManager();
// Makes the program's catalogue (replacing any earlier one) over the given library.
void CreateBPParamManager(TAnalysisLibrary& library = SfygoxAnalysisLibrary());
void FreeBPParamManager();

// Decimals of a value kind as the readings carry them (0 for a kind outside the table).
int ValueKindDecimals(int kind);
// A real in the shortest general form with the program's decimal separator: 0.457, 0.45, 6, -0.05.
QString ShortestRealText(double value);

}  // namespace pulvo
