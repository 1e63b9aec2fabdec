/*
 * Keeps the report's charts, one per name, and turns them into vector pictures. Chart makes a
 * chart on its first request, has Lay choose its kind, colours and fonts by name, and shows it off
 * screen; later requests get the same object. The caller puts its data into the chart and then
 * calls Picture, which sizes, commits and records it. Because a chart is reused, its picture must
 * be taken before it is filled again.
 */
#include "reports/report_charts.h"

#include "controls/charts/analysis_charts.h"
#include "controls/charts/trend_charts.h"
#include "report/report_objects.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace pulvo {

namespace {

// The day pages' one-value trend charts by trend chart index.
constexpr const char* kTrendCharts[] = {
    "FR_BigActivityQRChart", "FR_BigSYSDIAQRChart", "FR_BigPPQRChart",       "FR_BigHRTQRChart",
    "FR_BigDPQRChart",       "FR_BigRWTTQRChart",   "FR_BigPWVaoQRChart",    "FR_BigAIXQRChart",
    "FR_BigdPdtQRChart",     "FR_BigAor_SYSQRChart", "FR_BigAor_AIxQRChart", "FR_BigPPAQRChart",
    "FR_BigEDQRChart",       "FR_BigSEVRQRChart"};

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ColorOf(int32_t value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

QFont ReportFont(double pixels, bool underline = false) {
  QFont font(report::ResolveFontFamily(QStringLiteral("Courier New")));
  font.setPixelSize(qRound(pixels));
  font.setUnderline(underline);
  return font;
}

}  // namespace

TReportCharts::~TReportCharts() = default;

// An index outside the table gives an empty name instead of reading past its end.
QString TReportCharts::TrendChartName(int chartIdx) {
  if (chartIdx < 0 || chartIdx >= static_cast<int>(std::size(kTrendCharts))) return QString();
  return QLatin1String(kTrendCharts[chartIdx]);
}

// The file counts only on the call that creates the chart, since the layout, including the day
// marks tied to that file, isn't done again for a chart already made.
TBPChart& TReportCharts::Chart(const QString& name, int32_t file) {
  auto& chart = FCharts[name];
  if (!chart) {
    chart = std::make_unique<TBPChart>();
    // Never on the screen, but laid out as a shown chart is.
    chart->setAttribute(Qt::WA_DontShowOnScreen);
    Lay(name, *chart, file);
    chart->show();
  }
  return *chart;
}

// The name decides everything here, so a new chart name needs a branch of its own or an entry in
// the trend chart table. The common look comes last and overrides the title, legend and axis fonts
// set by the branch.
void TReportCharts::Lay(const QString& name, TBPChart& chart, int32_t file) {
  const QColor sys = ColorOf(FColors.SYSColor), dia = ColorOf(FColors.DIAColor), mbp = ColorOf(FColors.MBPColor),
               hr = ColorOf(FColors.HRColor);
  const auto pressureColors = [&] {
    chart.Series(0).SetColor(sys);
    chart.Series(1).SetColor(dia);
    chart.Series(2).SetColor(mbp);
  };
  // The day numbers and the SYS-to-DIA bars over the blood-pressure charts.
  const auto markDays = [&chart, file] {
    // The file is copied into the handler, which runs at each drawing, long after this function
    // has returned.
    chart.AfterDraw = [file](QPainter& painter, const TBPChart& drawn) { DrawBigTrendChartDays(painter, drawn, file); };
  };
  if (name == QLatin1String("FR_SYSDIAQRChart")) {
    SetupReportBPTrendChart(chart);
    chart.SetTitle(TranslateText("BP monitoring data"));
    pressureColors();
    markDays();
  } else if (name == QLatin1String("FR_HRTQRChart")) {
    SetupValueTrendChart(chart, 3);
    chart.Series(0).SetColor(hr);
  } else if (name == QLatin1String("FR_BigSYSDIAQRChart")) {
    SetupDayBPTrendChart(chart);
    chart.SetTitle(TranslateText("SYS, DIA and MBP"));
    pressureColors();
    markDays();
  } else if (name == QLatin1String("FR_SYSQRChart") || name == QLatin1String("FR_DIAQRChart")) {
    SetupLoadChart(chart);
    const QColor color = name == QLatin1String("FR_SYSQRChart") ? sys : dia;
    // The pressure's colour goes to series 0, 2 and 4 only; the others keep what the setup gave
    // them.
    for (int series : {0, 2, 4}) chart.Series(series).SetColor(color);
  } else if (name == QLatin1String("FR_HronQRChart")) {
    SetupCosinorChart(chart);
    const QColor colors[] = {sys, dia, mbp, sys, dia, mbp, sys, dia, mbp};
    // The three pressure colours repeat in each group of three series; the limit guards against a
    // chart with fewer than nine.
    for (int series = 0; series < std::min(9, chart.SeriesCount()); ++series) chart.Series(series).SetColor(colors[series]);
  } else if (name == QLatin1String("FR_CorrChart")) {
    SetupCorrelationChart(chart, true);
    chart.SetTitle(QString());
    if (chart.SeriesCount() > 2) chart.Series(2).SetColor(QColor(0, 0, 255));
  } else {
    const auto* found = std::find_if(std::begin(kTrendCharts), std::end(kTrendCharts),
                                     [&](const char* n) { return name == QLatin1String(n); });
    // For a name not in the table this is the table's length, 14. Such a chart is set up like
    // index 3, but the test below doesn't give it the heart rate colour.
    const int index = static_cast<int>(found - std::begin(kTrendCharts));
    SetupValueTrendChart(chart, found == std::end(kTrendCharts) ? 3 : index);
    if (index == 3) chart.Series(0).SetColor(hr);
  }
  // The report's look: white, titles underlined, the legend only on the activity and cosinor charts.
  chart.setBackgroundBrush(Qt::white);
  chart.SetTitleFont(ReportFont(13, true));
  chart.SetLegendVisible(name == QLatin1String("FR_BigActivityQRChart") || name == QLatin1String("FR_HronQRChart"));
  chart.SetLegendFont(ReportFont(10));
  for (TChartAxis* axis : {&chart.Bottom(), &chart.Left()}) {
    axis->SetLabelsFont(ReportFont(10));
    axis->SetTitleFont(ReportFont(11));
  }
}

// The order is fixed: the new size and the committed data must both be in place before the layout
// runs, and the layout must be finished before the chart is drawn.
std::shared_ptr<const QPicture> TReportCharts::Picture(TBPChart& chart, const QSizeF& size) {
  // At least one pixel each way, so a tiny or zero size still gives a drawable widget.
  const QSize pixels(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
  chart.resize(pixels);
  chart.Commit();
  // The chart lays its plot out for the new size and its new axes before it is drawn (only the chart's
  // own layout requests: other waiting events keep their turn).
  QCoreApplication::sendPostedEvents(chart.chart(), QEvent::LayoutRequest);
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  // Names QWidget's own render, which draws the widget with its children; the empty region stands
  // for the whole widget, and the window background is left out.
  chart.QWidget::render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  // The bounds are set after the painter has ended and equal the widget's pixel size, so the empty
  // borders of the chart stay part of the picture.
  picture->setBoundingRect(QRect(QPoint(0, 0), pixels));
  return picture;
}

}  // namespace pulvo
