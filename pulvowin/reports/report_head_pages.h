// The pages that open a report and what every page's header and footer carry: the overview of the
// full report (Page1), the interpretation (Page2) and the overview of the simple report (Page14),
// with their fill routines FrxFillHead, FrxFillFoot, FrxFillPage1, FrxFillPage2 and FrxFillPage14.
#pragma once

#include "reports/report_form.h"

#include <QString>
#include <QVariant>

namespace pulvo {

class TReportHeadPages final : public TReportPageModule {
 public:
  explicit TReportHeadPages(TReportForm& form);

  static void BuildPage1(TReportForm& form);
  static void BuildPage2(TReportForm& form);
  static void BuildPage14(TReportForm& form);

  void FrxFillHead(const QString& name, QVariant& value);
  void FrxFillFoot(const QString& name, QVariant& value);
  void FrxFillPage1(const QString& name, QVariant& value);
  void FrxFillPage2(const QString& name, QVariant& value);
  void FrxFillPage14(const QString& name, QVariant& value);

 private:
  // The variables Page1 and Page14 share.
  bool FillOverview(const QString& name, QVariant& value);
  QString ParsedValue(int param) const;
  void FillDayNightTable(int table, int area);
  QString Therapy();
  QString AverageBP(const char* label, int area);

  TReportForm& F;
};

// The date line to write on: "___" ____________ 20       year.
QString DateLineText();

}  // namespace pulvo
