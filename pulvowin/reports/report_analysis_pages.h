// Three analysis pages of the report: the regressions (Page10: scatter charts with both regression
// lines for the chosen pairs of value kinds, three pairs a page, each for the 24 hours, the day and the
// night), the arterial stiffness analysis (Page11: the pulse-wave values of each period, built band by
// band) and the central aortic pressure analysis (Page13: four tables and the nocturnal fall of the
// aortic pressures, over two pages).
#pragma once

#include "reports/report_form.h"

#include <QString>
#include <QVariant>
#include <sfygox/sfygox_enums.h>
#include <utility>
#include <vector>

namespace pulvo {

class TReportAnalysisPages final : public TReportPageModule {
 public:
  explicit TReportAnalysisPages(TReportForm& form);

  static void BuildPage10(TReportForm& form);
  static void BuildPage11(TReportForm& form);
  static void BuildPage13(TReportForm& form);

  void FrxFillPage10(const QString& name, QVariant& value);
  void FrxFillPage11(const QString& name, QVariant& value);
  void FrxFillPage13(const QString& name, QVariant& value);
  // Builds Page11 band by band.
  void FrxDrawPage11();

  // The marked pairs of the regressions page, the earlier value kind first, in the order of the
  // correlation values.
  std::vector<std::pair<TValue, TValue>> MarkedPairs() const;
  static constexpr int kPairsPerPage = 3;

 private:
  QString CorrelationsTitle();
  // The n-th picture of a regressions page (1..9) with its five label lines: the pair (a, b) over a time
  // area (0 the 24 hours, 1 the day, 2 the night).
  void DrawPair(int n, TValue a, TValue b, int area);
  QString AorticFall(TValue kind);

  TReportForm& F;
};

}  // namespace pulvo
