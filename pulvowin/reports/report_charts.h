// The hidden charts the report draws its pictures from. Each is laid out for its page as the report's
// template has it (series, title and legend, the trend colours of the settings), made when first asked
// for and kept off the screen; the chart routines fill it and it is drawn into a picture object as a
// vector picture of exactly the object's size.
#pragma once

#include "controls/charts/bp_chart.h"
#include "settings/settings_records.h"

#include <QPicture>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>

namespace pulvo {

class TReportCharts {
 public:
  // The colours are read when a chart is made.
  explicit TReportCharts(const TTrendsOptions& colors) : FColors(colors) {}
  ~TReportCharts();
  TReportCharts(const TReportCharts&) = delete;
  TReportCharts& operator=(const TReportCharts&) = delete;

  // A chart by its template name: FR_SYSDIAQRChart, FR_HRTQRChart, FR_BigSYSDIAQRChart,
  // FR_BigActivityQRChart and the other one-value trend charts of the day pages, FR_SYSQRChart,
  // FR_DIAQRChart, FR_HronQRChart, FR_CorrChart. File is the record the charts' after-draw painting
  // marks the days of.
  TBPChart& Chart(const QString& name, int32_t file);

  // The chart drawn at the size, in units of 1/96 inch (a unit is a pixel of the chart).
  static std::shared_ptr<const QPicture> Picture(TBPChart& chart, const QSizeF& size);

  // The name of the one-value trend chart of a trend chart index 0..13 (FR_BigPPQRChart ...).
  static QString TrendChartName(int chartIdx);

 private:
  void Lay(const QString& name, TBPChart& chart, int32_t file);

  const TTrendsOptions& FColors;
  std::map<QString, std::unique_ptr<TBPChart>> FCharts;
};

}  // namespace pulvo
