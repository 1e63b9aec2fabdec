/*
 * Holds the constant table of calculated parameters and answers queries on it: which cells a
 * parameter has, its name and unit, and where the default zone limits lie. Lookups by parameter id
 * go through CalcParamEntry, which picks the row. Questions about limits go on to
 * DefaultCellBounds, which cuts one cell's run out of the row's bound array; the bound set, the
 * test for one bound and its key name are each built on the one before. Rows and bound arrays are
 * constexpr, so no set-up call is needed, no state changes between calls, and the spans and
 * references handed out stay valid for the whole run.
 */
#include "analysis/catalogue.h"

#include <array>
#include <initializer_list>

#include "analysis/kind_texts.h"

namespace sfygox {
namespace {

// Folds the listed kinds into a bit set at compile time; listing a kind twice does no harm, since
// the bits are ORed.
constexpr TValueSet Values(std::initializer_list<int> kinds) {
  TValueSet s = 0;
  for (int v : kinds) s |= ValueBit(v);
  return s;
}

constexpr TTimeArSet kAll24 = AreaBit(taALL24);
// A row with this set has a separate cell for the whole recording and for each of the other three
// areas, so its bounds must be given per area: a limit for taDAY does not serve taALL24.
constexpr TTimeArSet kFourAreas = AreaBit(taALL24) | AreaBit(taDAY) | AreaBit(taNight) | AreaBit(taSpec);

// Every value kind but viALL, viSsys and viSdia.
constexpr TValueSet kStatValues = []() {
  TValueSet s = 0;
  // Relies on the enumerators running without gaps from viSYS to viIE. A kind added after viIE
  // stays out of the set until this end is moved.
  for (int v = viSYS; v <= viIE; ++v)
    if (v != viSsys && v != viSdia) s |= ValueBit(v);
  return s;
}();
// One bit, that of viALL, and not every kind: it marks parameters that have a single value per
// time area, such as a count of readings.
constexpr TValueSet kAll = Values({viALL});
constexpr TValueSet kSysDia = Values({viSYS, viDIA});
constexpr TValueSet kSysDiaMbp = Values({viSYS, viDIA, viMBP});
constexpr TValueSet kSysDiaPwv = Values({viSYS, viDIA, viPWVao});
constexpr TValueSet kPulseWaveNorm = Values({viRWTT, viPWVao});
constexpr TValueSet kHeartRateNorm = Values({viAIx, viAIxao, viED, viPPA, viSEVR});

// Short name for the bound arrays below. It closes each cell's run, so that the last zone takes
// every ordinary value from the last real limit upwards.
constexpr float S = kBoundSentinel;

// Zone words that differ from the defaults.
constexpr TextPair kNightPeaker{"Night-peaker", SFX_RU("найтпикер")};
constexpr TextPair kNonDipper{"Non-dipper", SFX_RU("нондиппер")};
constexpr TextPair kDipper{"Dipper", SFX_RU("диппер")};
constexpr TextPair kHyperDipper{"Hyper-dipper", SFX_RU("гипердиппер")};
constexpr TextPair kProbLow{"Low", SFX_RU("низкая")};
constexpr TextPair kProbHigh{"High", SFX_RU("высокая")};
constexpr TextPair kNorm{"Norm", SFX_RU("норма")};
// Has the same English text as kProbHigh but a different Russian one, so the two cannot be merged.
constexpr TextPair kHigh{"High", SFX_RU("повышенное")};
constexpr TextPair kOptimal{"Optimal", SFX_RU("оптимально")};
constexpr TextPair kPathology{"Pathology", SFX_RU("патология")};

// The entries of a cell must stand together and ascend, because the lookup returns one unbroken
// run. A limit belongs to the zone above it: for viSYS in taDAY, 99 is bndLL, 100 and 134 are
// bndN, 135 is bndH and 140 is bndHH. For viSYS and viDIA there are no taALL24 entries, so the
// average over the whole recording has no zones for them.
constexpr TBoundDef kAvgMeanBounds[] = {
    {viSYS, taDAY, 100, bndLL, nullptr},  {viSYS, taDAY, 135, bndN, nullptr},
    {viSYS, taDAY, 140, bndH, nullptr},   {viSYS, taDAY, S, bndHH, nullptr},
    {viSYS, taNight, 85, bndLL, nullptr}, {viSYS, taNight, 120, bndN, nullptr},
    {viSYS, taNight, 125, bndH, nullptr}, {viSYS, taNight, S, bndHH, nullptr},
    {viSYS, taSpec, 100, bndLL, nullptr}, {viSYS, taSpec, 135, bndN, nullptr},
    {viSYS, taSpec, 140, bndH, nullptr},  {viSYS, taSpec, S, bndHH, nullptr},
    {viDIA, taDAY, 60, bndLL, nullptr},   {viDIA, taDAY, 85, bndN, nullptr},
    {viDIA, taDAY, 90, bndH, nullptr},    {viDIA, taDAY, S, bndHH, nullptr},
    {viDIA, taNight, 48, bndLL, nullptr}, {viDIA, taNight, 70, bndN, nullptr},
    {viDIA, taNight, 75, bndH, nullptr},  {viDIA, taNight, S, bndHH, nullptr},
    {viDIA, taSpec, 60, bndLL, nullptr},  {viDIA, taSpec, 85, bndN, nullptr},
    {viDIA, taSpec, 90, bndH, nullptr},   {viDIA, taSpec, S, bndHH, nullptr},
    {viPP, taALL24, 46, bndN, nullptr},   {viPP, taALL24, 53, bndH, nullptr},
    {viPP, taALL24, S, bndHH, nullptr},
    {viPWVao, taALL24, 10, bndN, nullptr}, {viPWVao, taALL24, S, bndHH, nullptr},
    {viPWVao, taDAY, 10, bndN, nullptr},   {viPWVao, taDAY, S, bndHH, nullptr},
    {viPWVao, taNight, 10, bndN, nullptr}, {viPWVao, taNight, S, bndHH, nullptr},
    {viPWVao, taSpec, 10, bndN, nullptr},  {viPWVao, taSpec, S, bndHH, nullptr},
};

// Two zones per cell, with no step between: a day viSYS value of 14.9 is bndN and 15 is already
// bndHH. Neither taALL24 nor taSpec has limits here.
constexpr TBoundDef kAvgStdBounds[] = {
    {viSYS, taDAY, 15, bndN, nullptr},   {viSYS, taDAY, S, bndHH, nullptr},
    {viSYS, taNight, 15, bndN, nullptr}, {viSYS, taNight, S, bndHH, nullptr},
    {viDIA, taDAY, 14, bndN, nullptr},   {viDIA, taDAY, S, bndHH, nullptr},
    {viDIA, taNight, 12, bndN, nullptr}, {viDIA, taNight, S, bndHH, nullptr},
};

// The load indexes share one set of limits (fractions).
constexpr TBoundDef kLoadIndexBounds[] = {
    {viSYS, taDAY, 0.15f, bndN, nullptr},   {viSYS, taDAY, 0.3f, bndH, nullptr},
    {viSYS, taDAY, S, bndHH, nullptr},      {viSYS, taNight, 0.15f, bndN, nullptr},
    {viSYS, taNight, 0.3f, bndH, nullptr},  {viSYS, taNight, S, bndHH, nullptr},
    {viDIA, taDAY, 0.15f, bndN, nullptr},   {viDIA, taDAY, 0.3f, bndH, nullptr},
    {viDIA, taDAY, S, bndHH, nullptr},      {viDIA, taNight, 0.15f, bndN, nullptr},
    {viDIA, taNight, 0.3f, bndH, nullptr},  {viDIA, taNight, S, bndHH, nullptr},
    {viPWVao, taDAY, 10, bndN, nullptr},    {viPWVao, taDAY, S, bndHH, nullptr},
    {viPWVao, taNight, 10, bndN, nullptr},  {viPWVao, taNight, S, bndHH, nullptr},
};

// Limits are fractions, as the parameter is a percent one. The first limit of 0 puts a negative
// value in the night-peaker zone, while exactly 0 is non-dipper, 0.1 is dipper and 0.2 is
// hyper-dipper. The parameter has seven value kinds, but just these two are judged.
constexpr TBoundDef kNightFallBounds[] = {
    {viSYS, taALL24, 0, bndLL, &kNightPeaker}, {viSYS, taALL24, 0.1f, bndL, &kNonDipper},
    {viSYS, taALL24, 0.2f, bndN, &kDipper},    {viSYS, taALL24, S, bndHH, &kHyperDipper},
    {viDIA, taALL24, 0, bndLL, &kNightPeaker}, {viDIA, taALL24, 0.1f, bndL, &kNonDipper},
    {viDIA, taALL24, 0.2f, bndN, &kDipper},    {viDIA, taALL24, S, bndHH, &kHyperDipper},
};

// The cells hold integers and the limits are exclusive, so the highest viSYS value in bndN is 55
// and the highest viDIA value is 35.
constexpr TBoundDef kKab1Bounds[] = {
    {viSYS, taALL24, 56, bndN, nullptr}, {viSYS, taALL24, S, bndHH, nullptr},
    {viDIA, taALL24, 36, bndN, nullptr}, {viDIA, taALL24, S, bndHH, nullptr},
};

constexpr TBoundDef kKab2Bounds[] = {
    {viSYS, taALL24, 10, bndN, nullptr}, {viSYS, taALL24, S, bndHH, nullptr},
    {viDIA, taALL24, 6, bndN, nullptr},  {viDIA, taALL24, S, bndHH, nullptr},
};

// The lower zone is bndLL and not bndN, so this limit has to be asked for and changed under bndLL.
constexpr TBoundDef kProbAHBounds[] = {
    {viALL, taALL24, 0.53f, bndLL, &kProbLow},
    {viALL, taALL24, S, bndHH, &kProbHigh},
};

// Here bndLL carries the word for normal, so the text must come from the entry and not be inferred
// from the zone. The parameter is not a percent one: 0.7 is compared as it stands.
constexpr TBoundDef kAASIBounds[] = {
    {viALL, taALL24, 0.7f, bndLL, &kNorm},
    {viALL, taALL24, S, bndHH, &kHigh},
};

// Negative limits ascend towards zero: -31 is bndL, -30 is bndN, -10 is bndH and 10 is bndHH. The
// parameter has cells for four areas and five kinds, yet only viAIx over taALL24 has zones.
constexpr TBoundDef kMean75Bounds[] = {
    {viAIx, taALL24, -30, bndL, &kOptimal},
    {viAIx, taALL24, -10, bndN, nullptr},
    {viAIx, taALL24, 10, bndH, &kHigh},
    {viAIx, taALL24, S, bndHH, &kPathology},
};

constexpr TBoundDef kKarioBounds[] = {
    {viSYS, taALL24, 37, bndN, nullptr},
    {viSYS, taALL24, S, bndHH, nullptr},
};

using U = TUnitRule;
// Shared by the rows whose values are not judged; for them the bound queries give an empty list,
// an empty set, false or an empty string.
constexpr std::span<const TBoundDef> kNoBounds{};

// A row's position is its TParamId, so inserting or moving a row changes what every later id
// means. One row too many fails to compile, but one too few would leave an empty last row without
// an error. Display names repeat ("Time index" occurs under both pc_Hyper and pc_Hypo); the keys
// do not, and they go into the bound names.
constexpr std::array<TCalcParamDef, kParamCount> kCatalogue{{
    {kAll24, kAll, kTypeInt16, pc_Stat, {"Successful reading", SFX_RU("Успешных измерений")}, "SuccFull", false,
     U::None, kNoBounds},
    {kAll24, kAll, kTypeInt16, pc_Stat, {"Expected readings", SFX_RU("Ожидаемых измерений")}, "Expected", false,
     U::None, kNoBounds},
    {kAll24, kAll, kTypeSingle, pc_Stat, {"% successful readings", SFX_RU("% успешных измерений")}, "SuccFulN",
     true, U::None, kNoBounds},
    {kFourAreas, kAll, kTypeInt16, pc_Stat, {"Number of readings", SFX_RU("Число измерений")}, "NrecTA", false,
     U::None, kNoBounds},
    {kFourAreas, kStatValues, kTypeSingle, pc_Stat, {"Average", SFX_RU("Среднее")}, "AvgMean", false,
     U::ByValueKind, kAvgMeanBounds},
    {kFourAreas, kStatValues, kTypeSingle, pc_Stat, {"Variability", SFX_RU("Вариаб.")}, "AvgStd", false,
     U::ByValueKind, kAvgStdBounds},
    {kAll24, kSysDiaMbp, kTypeSingle, pc_Stat, {"Correct.variab.", SFX_RU("Корригир. вариабельность")}, "Var3",
     false, U::ByValueKind, kNoBounds},
    {kFourAreas, kStatValues, kTypeReadingRef, pc_Stat, {"Maximum", SFX_RU("Максимум")}, "Highest", false,
     U::ByValueKind, kNoBounds},
    {kFourAreas, kStatValues, kTypeReadingRef, pc_Stat, {"Minimum", SFX_RU("Минимум")}, "Lowest", false,
     U::ByValueKind, kNoBounds},
    {kFourAreas, kSysDiaPwv, kTypeInt16, pc_Hyper, {"Area under curve", SFX_RU("Индекс площади")}, "HyperAI",
     false, U::ByValueKind, kNoBounds},
    {kFourAreas, kSysDiaPwv, kTypeInt16, pc_Hyper, {"Norm. area under curve", SFX_RU("Нормир. инд. площади")},
     "HyperAIN", false, U::ByValueKind, kNoBounds},
    {kFourAreas, kSysDiaPwv, kTypeSingle, pc_Hyper, {"Time index", SFX_RU("Индекс времени")}, "HyperTI", true,
     U::None, kLoadIndexBounds},
    {kFourAreas, kSysDiaPwv, kTypeSingle, pc_Hyper, {"Readings index", SFX_RU("Индекс измерений")}, "HyperMI",
     true, U::None, kLoadIndexBounds},
    {kFourAreas, kSysDia, kTypeInt16, pc_Hypo, {"Area under curve", SFX_RU("Индекс площади")}, "HypoAI", false,
     U::ByValueKind, kNoBounds},
    {kFourAreas, kSysDia, kTypeInt16, pc_Hypo, {"Norm. area under curve", SFX_RU("Нормир. инд. площади")},
     "HypoAIN", false, U::ByValueKind, kNoBounds},
    {kFourAreas, kSysDia, kTypeSingle, pc_Hypo, {"Time index", SFX_RU("Индекс времени")}, "HypoTI", true,
     U::None, kNoBounds},
    {kFourAreas, kSysDia, kTypeSingle, pc_Hypo, {"Readings index", SFX_RU("Индекс измерений")}, "HypoMI", true,
     U::None, kNoBounds},
    {kAll24, Values({viSYS, viDIA, viPP, viHRT, viSYSao, viDIAao, viPPao}), kTypeSingle, pc_Prof,
     {"Degree of nocturnal fall", SFX_RU("Степень ночного снижения")}, "CNC", true, U::None, kNightFallBounds},
    {kFourAreas, kPulseWaveNorm, kTypeSingle, pc_Stat, {"Average (100-60)", SFX_RU("Среднее (100-60)")},
     "Mn100_60", false, U::ByValueKind, kNoBounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Morning index Max.", SFX_RU("Макс. значение ИУЧ")}, "MaxIUCH",
     false, U::MmHgPerMinSquared, kNoBounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Amplitude of morning raise", SFX_RU("Величина утр.подъема")},
     "Kab1", false, U::ByValueKind, kKab1Bounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Velocity of morning raise", SFX_RU("Скорость утр.подъема")},
     "Kab2", false, U::MmHgPerHour, kKab2Bounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Morning Max.", SFX_RU("Утренний максимум")}, "UtrMax", false,
     U::ByValueKind, kNoBounds},
    {kAll24, kSysDia, kTypeSingle, pc_Morn, {"Morning Max/night average", SFX_RU("Утр.макс./ноч.средн.")},
     "UtrMaxN", true, U::None, kNoBounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Trend deviation", SFX_RU("Откл. от лин. тренда")}, "Kombi1",
     false, U::ByValueKind, kNoBounds},
    {kAll24, kSysDia, kTypeSingle, pc_Morn, {"Over-regulation %", SFX_RU("Процент перерегулир.")}, "Kombi2",
     true, U::None, kNoBounds},
    {kAll24, kSysDia, kTypeInt16, pc_Morn, {"Max. velocity", SFX_RU("Макс.скор. изменения")}, "Skorost", false,
     U::MmHgPerHour, kNoBounds},
    {kAll24, kSysDiaMbp, kTypeInt16, pc_Cosin, {"MESOR", SFX_RU("Месор")}, "MESOR", false, U::ByValueKind,
     kNoBounds},
    {kAll24, kSysDiaMbp, kTypeInt16, pc_Cosin, {"24-h. amplitude", SFX_RU("24-ч. амплитуда")}, "Ampl24", false,
     U::ByValueKind, kNoBounds},
    {kAll24, kSysDiaMbp, kTypeSingle, pc_Cosin, {"24-h. acrophase", SFX_RU("24-ч. акрофаза")}, "Acro24", false,
     U::Hour, kNoBounds},
    {kAll24, kSysDiaMbp, kTypeInt16, pc_Cosin, {"12-h. amplitude", SFX_RU("12-ч. амплитуда")}, "Ampl12", false,
     U::ByValueKind, kNoBounds},
    {kAll24, kSysDiaMbp, kTypeSingle, pc_Cosin, {"12-h. acrophase", SFX_RU("12-ч. акрофаза")}, "Acro12", false,
     U::Hour, kNoBounds},
    {kAll24, kSysDiaMbp, kTypeInt16, pc_Cosin,
     {"St. dev. of 24-h. amplitude", SFX_RU("Станд. откл. 24-ч. амплитуды")}, "Ampl24S", false, U::ByValueKind,
     kNoBounds},
    {kAll24, kSysDiaMbp, kTypeSingle, pc_Cosin,
     {"St. dev. of 24-h. acrophase", SFX_RU("Станд. откл. 24-ч. акрофазы")}, "Acro24S", false, U::Hour,
     kNoBounds},
    {kAll24, kSysDiaMbp, kTypeInt16, pc_Cosin,
     {"St. dev. of 12-h. amplitude", SFX_RU("Станд. откл. 12-ч. амплитуды")}, "Ampl12S", false, U::ByValueKind,
     kNoBounds},
    {kAll24, kSysDiaMbp, kTypeSingle, pc_Cosin,
     {"St. dev. of 12-h. acrophase", SFX_RU("Станд. откл. 12-ч. акрофазы")}, "Acro12S", false, U::Hour,
     kNoBounds},
    {kAll24, kAll, kTypeSingle, pc_Stat, {"Probability of AH", SFX_RU("Вероятность АГ")}, "ProbAH", true,
     U::None, kProbAHBounds},
    {kAll24, kAll, kTypeSingle, pc_Stat, {"AASI", "AASI"}, "AASI", false, U::None, kAASIBounds},
    {kFourAreas, kPulseWaveNorm, kTypeSingle, pc_Stat, {"Variability (100-60)", SFX_RU("Вариаб.(100-60)")},
     "Vr100_60", false, U::ByValueKind, kNoBounds},
    {kFourAreas, kHeartRateNorm, kTypeSingle, pc_Stat,
     {"Average normalized to HR=75", SFX_RU("Среднее, привед. к ЧСС=75")}, "Mean_75", false, U::ByValueKind,
     kMean75Bounds},
    {kFourAreas, kHeartRateNorm, kTypeSingle, pc_Stat,
     {"Variab. normalized to HR=75", SFX_RU("Вариаб., привед. к ЧСС=75")}, "Var_75", false, U::ByValueKind,
     kNoBounds},
    {kFourAreas, Values({viPWVao}), kTypeSingle, pc_Stat, {"PTIN", "PTIN"}, "PTIN", true, U::None, kNoBounds},
    {kAll24, Values({viSYS}), kTypeInt16, pc_Morn, {"Morning Surge Kario", SFX_RU("Утренний подъем по Карио")},
     "KarioMS", false, U::ByValueKind, kKarioBounds},
}};

// Decides who gets the two mmHg rate units; other kinds get an empty unit under those rules, as a
// pressure rate would make no sense for them.
constexpr bool IsPressureKind(TValue v) { return v == viSYS || v == viDIA || v == viSYS_A || v == viDIA_A; }

constexpr TextPair kHourUnit{"Hour", SFX_RU("час")};
constexpr TextPair kMmHgPerHour{"mmHg/hour", SFX_RU("мм рт.ст./ч")};
constexpr TextPair kMmHgPerMinSquared{"(mmHg/min)^2", SFX_RU("(мм рт.ст./мин)^2")};

// Kind and area are tested separately, so a parameter's cells are the full product of its two
// sets: 2 kinds and 4 areas make 8 cells.
bool CellBelongs(const TCalcParamDef& e, TValue v, TTimeArea a) {
  return HasValue(e.values, v) && HasArea(e.areas, a);
}

}  // namespace

// An id of kParamCount or above gets row 0 instead of reading past the array. The caller cannot
// tell this from a real answer, so an id from outside must be checked beforehand.
const TCalcParamDef& CalcParamEntry(TParamId p) { return kCatalogue[p < kParamCount ? p : 0]; }

TTimeArSet CalcParamPeriodSet(TParamId p) { return CalcParamEntry(p).areas; }
TValueSet CalcParamIdSet(TParamId p) { return CalcParamEntry(p).values; }
TPrmClass CalcParamClass(TParamId p) { return CalcParamEntry(p).paramClass; }
const char* CalcParamName(TParamId p, int language) { return CalcParamEntry(p).name.In(language); }

// Clears the whole-recording bit and looks for what is left: nothing for kAll24, three bits for
// kFourAreas.
bool CalcParamHasPeriods(TParamId p) { return (CalcParamEntry(p).areas & ~AreaBit(taALL24)) != 0; }

// True for the "Highest" and "Lowest" rows. Their cells hold a row index, so the number must be
// resolved through the reading and not shown as a value.
bool CalcParamIsReadingRef(TParamId p) { return CalcParamEntry(p).valueType == kTypeReadingRef; }

std::string CalcParamUnit(TParamId p, TValue v, int language) {
  const TCalcParamDef& e = CalcParamEntry(p);
  // Must come before the unit rule: the percent rows carry U::None and would otherwise get an
  // empty unit.
  if (e.percent) return "%";
  switch (e.unit) {
    case U::None:
      return "";
    case U::ByValueKind:
      // The kind is not checked against the parameter's own set; the text depends on v alone.
      return ValueKindText(v).unit.In(language);
    case U::Hour:
      return kHourUnit.In(language);
    case U::MmHgPerHour:
      return IsPressureKind(v) ? kMmHgPerHour.In(language) : "";
    case U::MmHgPerMinSquared:
      return IsPressureKind(v) ? kMmHgPerMinSquared.In(language) : "";
  }
  // Every enumerator returns inside the switch; this line keeps the result defined for a value
  // outside them.
  return "";
}

std::span<const TBoundDef> DefaultCellBounds(TParamId p, TValue v, TTimeArea a) {
  const TCalcParamDef& e = CalcParamEntry(p);
  // Keeps a bound array from giving limits to a cell its row does not have, which matters where
  // rows share one array, as the two load indexes do. An id out of range ends up here with row 0,
  // which has no bounds.
  if (!CellBelongs(e, v, a)) return {};
  const auto all = e.bounds;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Skips to the first entry of the cell; the order of the cells within the array does not
    // matter.
    if (all[i].value != v || all[i].area != a) continue;
    std::size_t end = i;
    while (end < all.size() && all[end].value == v && all[end].area == a) ++end;
    // Returns the first run only, so entries of the same cell placed further on would be ignored.
    // For "AvgMean", viSYS and taNight, i is 4 and end is 8, giving the limits 85, 120, 125 and
    // the sentinel. The span points into the constant array and copies nothing.
    return all.subspan(i, end - i);
  }
  return {};
}

// Leaves out bndHH, whose limit is the sentinel and no real threshold. For "AvgMean", viSYS and
// taDAY the set holds bndLL, bndN and bndH, with bndL clear. A cell that is missing or has no
// limits gives 0.
TBndIdxSet CalcParamBoundSet(TParamId p, TValue v, TTimeArea a) {
  TBndIdxSet set = 0;
  for (const TBoundDef& b : DefaultCellBounds(p, v, a))
    if (b.zone >= bndLL && b.zone <= bndH) set |= static_cast<TBndIdxSet>(1u << b.zone);
  return set;
}

bool CalcParamHasBound(TParamId p, TValue v, TTimeArea a, TBndIdx k) {
  // Rejects the zone before it is used as a shift count, since a negative or too large count is
  // undefined behaviour. It also makes the answer false for bndHH.
  if (k < bndLL || k > bndH) return false;
  return (CalcParamBoundSet(p, v, a) >> k) & 1u;
}

std::string CalcParamBoundInfo(TParamId p, TValue v, TTimeArea a, TBndIdx k) {
  if (!CalcParamHasBound(p, v, a, k)) return "";
  // Starting from a std::string makes each + a string concatenation and not pointer arithmetic on
  // the keys.
  std::string name = std::string("Bnd_") + CalcParamEntry(p).key + "_" + ValueKindText(v).key + "_" +
                     TimeAreaText(a).key + "_" + BoundKey(k);
  // The cut falls on the end, where the bound key stands. "Bnd_AvgMean_" already uses 12 of the 32
  // characters, so lengthening a parameter key leaves less room for the parts that tell its bounds
  // apart.
  if (name.size() > 32) name.resize(32);
  return name;
}

}  // namespace sfygox
