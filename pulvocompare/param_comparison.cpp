/*
 * Works out what the free parameter comparison shows for two open records, given by their handles
 * h1 and h2. OfferedParams narrows the catalogue first; PresentKinds and ParamPeriods then give
 * the choices for one parameter, and CompareParam turns a choice into grid texts, bars and a chart
 * range. The only state changed directly here is the catalogue's set of ignored parameters.
 */
#include "param_comparison.h"

#include "util/rounding.h"

namespace pulvo::compare {

namespace {
constexpr int kParamCount = 43;
constexpr int kKindCount = 32;
}  // namespace

TParamIDArr OfferedParams(TBPParamManager& catalogue, int32_t h1, int32_t h2, bool russianLocation) {
  catalogue.SetDefaults();
  // Read after SetDefaults, so the exclusions below add to the default ones.
  TParamIDSet ignored = catalogue.IgnoredParams();
  TAnalysisLibrary& library = catalogue.Library();
  for (int id = 0; id < kParamCount; ++id) {
    const TValueSet kinds = catalogue.GetValueSet(static_cast<TParamId>(id));
    bool present = false;
    for (int kind = 0; kind < kKindCount && !present; ++kind)
      if (SFX_SET_HAS(kinds, kind) != 0 && (library.IsValueInFile(h1, kind) || library.IsValueInFile(h2, kind)))
        present = true;
    // The typed 1 matters: ids run up to 42, beyond the bits of a 32-bit int.
    if (!present) ignored |= TParamIDSet{1} << id;
  }
  if (!russianLocation) ignored |= TParamIDSet{1} << piProbAH;
  catalogue.SetIgnoredParams(ignored);
  catalogue.SortParamIDSet();
  return catalogue.GetParamIDArr();
}

QString ParamItemText(TBPParamManager& catalogue, TParamId param) {
  return TBPParamManager::GetParamIDClassName(catalogue.GetParamIDClass(param)) + QStringLiteral(": ") +
         catalogue.GetParamIDName(param);
}

std::vector<int> PresentKinds(TBPParamManager& catalogue, TParamId param, int32_t h1, int32_t h2) {
  std::vector<int> kinds;
  TAnalysisLibrary& library = catalogue.Library();
  const TValueSet set = catalogue.GetValueSet(param);
  for (int kind = 0; kind < kKindCount; ++kind)
    if (SFX_SET_HAS(set, kind) != 0 && (library.IsValueInFile(h1, kind) || library.IsValueInFile(h2, kind)))
      kinds.push_back(kind);
  return kinds;
}

std::vector<int> ParamPeriods(TBPParamManager& catalogue, TParamId param) {
  std::vector<int> periods;
  for (int area = 0; area <= 3; ++area)
    if (catalogue.InParamTimeArSet(area, param)) periods.push_back(area);
  return periods;
}

// An invalid value gives a bar of height 0 labelled with dashes. The height is the rounded value,
// so bar and label agree.
TParamBar ParamBar(const TBPParamValues& values) {
  if (!values.IsParamValid) return {0, QStringLiteral(" --- ")};
  const int decimals = TBPParamManager::InParamsFloat(values.ParamID) ? 3 : ValueKindDecimals(values.Value);
  const Fixed4 rounded = Fixed4::FromDouble(values.ParamValue).RoundedTo(decimals);
  return {rounded.ToDouble(), ShortestRealText(rounded.ToDouble())};
}

// Values 120 and 135 with a unit give 0 to 185; -10 and 20 give -40 to 70. Without a unit the top
// is fixed at 300.
std::pair<double, double> ParamChartRange(TParamId param, double value1, double value2, const QString& unit) {
  if (TBPParamManager::InParamsFloat(param)) return {0, 1};
  const double larger = std::max(value1, value2);
  const double smaller = std::min(value1, value2);
  return {smaller >= 0 ? 0 : smaller - 30, unit.isEmpty() ? 300 : larger + 50};
}

TParamComparison CompareParam(TBPParamManager& catalogue, int32_t h1, int32_t h2, TParamId param, int kind, int area) {
  TParamComparison c;
  const TBPParamValues v1 = catalogue.GetParameterValues(h1, param, static_cast<TValue>(kind), static_cast<TTimeArea>(area));
  const TBPParamValues v2 = catalogue.GetParameterValues(h2, param, static_cast<TValue>(kind), static_cast<TTimeArea>(area));
  c.Unit = catalogue.GetParameterDimension(param, kind);
  c.Diff = catalogue.GetParamDiff(v1, v2, param);
  const QString t1 = catalogue.ValueToStr(v1), t2 = catalogue.ValueToStr(v2);
  // The cells are test 1, test 2, difference and percent; the second row has no percent cell.
  c.Row1 = {u' ' + t1 + u' ' + c.Unit, u' ' + t2 + u' ' + c.Unit, c.Diff.Diff + u' ' + c.Unit, c.Diff.DiffPrcnt};
  c.Row2 = {u' ' + v1.ParamConclusion + v1.ParamBoundary, u' ' + v2.ParamConclusion + v2.ParamBoundary, c.Diff.DiffQual,
            QString()};
  c.Bar1 = ParamBar(v1);
  c.Bar2 = ParamBar(v2);
  // Uses the bar heights, so an invalid value enters the range as 0.
  c.Range = ParamChartRange(param, c.Bar1.Height, c.Bar2.Height, c.Unit);
  return c;
}

}  // namespace pulvo::compare
