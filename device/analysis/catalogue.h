// The catalogue of the 43 calculated parameters of an evaluated exam: for each its names, class, time
// areas, value kinds, value type, percent flag, unit rule and default bounds, and the queries on it that
// need no exam. The catalogue is constant data and may be read from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <sfygox/sfygox_enums.h>
#include "analysis/text_pair.h"

namespace sfygox {

inline constexpr int kParamCount = 43;
inline constexpr int kValueKindCount = 28;
inline constexpr int kTimeAreaCount = 4;

// Value types of a parameter's cells.
inline constexpr uint8_t kTypeInt16 = 2;     // a 16-bit integer
inline constexpr uint8_t kTypeReadingRef = 5;  // the row index of a reading; the value is that reading's value
inline constexpr uint8_t kTypeSingle = 7;    // a single-precision real

// The upper limit of the last zone of every bound list.
inline constexpr float kBoundSentinel = 1.7e38f;

enum class TUnitRule : uint8_t { None, ByValueKind, Hour, MmHgPerHour, MmHgPerMinSquared };

// One bound of a cell: the exclusive upper end of the zone it names.
struct TBoundDef {
  TValue value;
  TTimeArea area;
  float limit;
  TBndIdx zone;
  const TextPair* word;  // the zone's own word, or null for the default word of the zone
};

struct TCalcParamDef {
  TTimeArSet areas;
  TValueSet values;
  uint8_t valueType;
  TPrmClass paramClass;
  TextPair name;
  const char* key;
  bool percent;
  TUnitRule unit;
  std::span<const TBoundDef> bounds;  // cell by cell, each cell ascending and ending with the sentinel
};

constexpr TValueSet ValueBit(int v) { return TValueSet{1} << v; }
constexpr TTimeArSet AreaBit(int a) { return static_cast<TTimeArSet>(1u << a); }
constexpr bool HasValue(TValueSet set, int v) { return v >= 0 && v < 32 && (set >> v) & 1u; }
constexpr bool HasArea(TTimeArSet set, int a) { return a >= 0 && a < 8 && (set >> a) & 1u; }

const TCalcParamDef& CalcParamEntry(TParamId p);

TTimeArSet CalcParamPeriodSet(TParamId p);
TValueSet CalcParamIdSet(TParamId p);
TPrmClass CalcParamClass(TParamId p);
const char* CalcParamName(TParamId p, int language);
// The parameter is computed for some time area besides the whole recording.
bool CalcParamHasPeriods(TParamId p);
// The cells hold reading indexes.
bool CalcParamIsReadingRef(TParamId p);
// "%" for percent parameters, else the unit rule's text for the value kind (empty for none).
std::string CalcParamUnit(TParamId p, TValue v, int language);
// The zones (bits 1 to 4) of the default bounds of a cell; empty for a cell the parameter does not have.
TBndIdxSet CalcParamBoundSet(TParamId p, TValue v, TTimeArea a);
bool CalcParamHasBound(TParamId p, TValue v, TTimeArea a, TBndIdx k);
// "Bnd_" key "_" value key "_" area key "_" bound key, cut to 32 characters; empty without such a bound.
std::string CalcParamBoundInfo(TParamId p, TValue v, TTimeArea a, TBndIdx k);

// The default bounds of one cell, in ascending order and ending with the sentinel; empty when none.
std::span<const TBoundDef> DefaultCellBounds(TParamId p, TValue v, TTimeArea a);

}  // namespace sfygox
