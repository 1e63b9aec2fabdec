// The hourly average page (Page16: hourly means of SYS, DIA and heart rate from the first reading on,
// then six pies of the share of readings within and outside the limits) and the two histogram pages
// (Page17 in percent, Page19 in numbers of readings), which both report kinds print.
#pragma once

#include "exam/text_grid.h"
#include "exampages/analysis_counts.h"
#include "settings/settings_records.h"
#include "reports/report_form.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>
#include <sfygox/sfygox_enums.h>

namespace pulvo {

// The readings the limit pies count (reading rows without device error or edit status) with their
// corrected pressures and periods.
std::vector<TPieReading> PieReadings(int32_t h);

class TReportHourlyPages final : public TReportPageModule {
 public:
  explicit TReportHourlyPages(TReportForm& form);

  static void BuildPage16(TReportForm& form);
  static void BuildPage17(TReportForm& form);
  static void BuildPage19(TReportForm& form);

  void FrxFillPage16(const QString& name, QVariant& value);
  void FrxFillPage17(const QString& name, QVariant& value);
  void FrxFillPage19(const QString& name, QVariant& value);

 private:
  void DrawLimitPies();
  // The three histograms of a page: "Pg17Pict<n>" or "Pg19Pict<n>".
  void DrawHistograms(int page, bool absolute);

  TReportForm& F;
  // The hourly means, rebuilt each time the page's title is asked and kept until the form goes.
  std::unique_ptr<TTextGrid> HourlyAverageTable;
};

}  // namespace pulvo
