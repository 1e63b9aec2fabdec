// The free parameter comparison: which calculated parameters of the catalogue are offered for the two
// records, the value kinds and periods of a parameter, and the two values side by side with their
// difference, percent change, direction word and the two bars of the chart.
#pragma once

#include "exam/bp_param_manager.h"

#include <QString>
#include <array>
#include <vector>

namespace pulvo::compare {

// The offered parameters in display order: none whose value kinds are in neither record, and the
// probability of hypertension only where the location is Russian-speaking. Sets the catalogue's ignored
// parameters.
TParamIDArr OfferedParams(TBPParamManager& catalogue, int32_t h1, int32_t h2, bool russianLocation);
// A list item of a parameter: class name, ": ", name.
QString ParamItemText(TBPParamManager& catalogue, TParamId param);
// The value kinds of the parameter present in test 1 or test 2, in their order.
std::vector<int> PresentKinds(TBPParamManager& catalogue, TParamId param, int32_t h1, int32_t h2);
// The periods 0..3 of the parameter.
std::vector<int> ParamPeriods(TBPParamManager& catalogue, TParamId param);

// One bar of the chart: its height and its label.
struct TParamBar {
  double Height = 0;
  QString Text;
};
TParamBar ParamBar(const TBPParamValues& values);
// The chart's value range.
std::pair<double, double> ParamChartRange(TParamId param, double value1, double value2, const QString& unit);

// The comparison of one parameter, kind and period: the grid's two rows (four cells each), the unit and
// the two bars.
struct TParamComparison {
  std::array<QString, 4> Row1;
  std::array<QString, 4> Row2;
  QString Unit;
  TParamBar Bar1, Bar2;
  std::pair<double, double> Range;
  TParamDiff Diff;
};
TParamComparison CompareParam(TBPParamManager& catalogue, int32_t h1, int32_t h2, TParamId param, int kind, int area);

}  // namespace pulvo::compare
