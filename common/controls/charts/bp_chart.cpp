/*
 * Keeps a chart's points, look and axis ranges in its own objects and hands them to Qt Charts.
 * Points, colours of single points, visibility and legend entries wait behind a dirty flag until
 * Commit pushes them, while look, titles and axis ranges go to Qt as soon as they are set. Each
 * series is attached to the one bottom and one left axis made in the constructor. The limits kept
 * by those axes, with Qt's plot rectangle, give the conversion between values and pixels that the
 * night shading and mouse clicks use. A resize drops plot edges that were set to align several
 * charts.
 */
#include "controls/charts/bp_chart.h"

#include "controls/charts/chart_lines.h"
#include "controls/charts/chart_scales.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pulvo {
namespace {

// The shading of the night behind the plot.
const QColor kNightShade(226, 232, 244);

// A cross or diagonal cross drawn as a marker picture.
QImage CrossMarker(TMarkerShape shape, const QColor& color, qreal size) {
  // The size is cut to whole pixels and never falls below 5. With side 7 the last pixel is e = 6,
  // so a cross meets at 3, the middle of the picture.
  const int side = std::max(5, static_cast<int>(size));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.6));
  const qreal e = side - 1;
  if (shape == TMarkerShape::Cross) {
    p.drawLine(QPointF(e / 2, 0), QPointF(e / 2, e));
    p.drawLine(QPointF(0, e / 2), QPointF(e, e / 2));
  } else {
    p.drawLine(QPointF(0, 0), QPointF(e, e));
    p.drawLine(QPointF(0, e), QPointF(e, 0));
  }
  return image;
}

bool IsFilled(TSeriesStyle style) {
  // These are the styles whose FSeries is a QAreaSeries with FLine as its upper line. The
  // constructor and ApplyLook both branch on this test, and the cast in ApplyLook relies on their
  // agreeing.
  return style == TSeriesStyle::Area || style == TSeriesStyle::StairArea || style == TSeriesStyle::Bars;
}

}  // namespace

// ---- Series --------------------------------------------------------------------------------------------

TChartSeries::TChartSeries(TBPChart& chart, TSeriesStyle style) : FChart(chart), FStyle(style) {
  // For points and lines FLine and FSeries are one object; for filled styles FSeries is the area
  // and FLine only its upper edge. Points always go to FLine, while name, visibility and axes
  // belong to FSeries.
  if (style == TSeriesStyle::Points) {
    FLine = new QScatterSeries;
    FSeries = FLine;
  } else if (IsFilled(style)) {
    auto* upper = new QLineSeries;
    // Bars stand on zero; the other areas reach down to the bottom of the plot.
    auto* lower = style == TSeriesStyle::Bars ? new QLineSeries : nullptr;
    auto* area = new QAreaSeries(upper, lower);
    // As children of the area, both lines go when RemoveAllSeries deletes it.
    upper->setParent(area);
    if (lower != nullptr) lower->setParent(area);
    FLine = upper;
    FSeries = area;
  } else {
    FLine = new QLineSeries;
    FSeries = FLine;
  }
  ApplyLook();
}

// Only marks the series; Qt keeps showing the old state until Commit calls Push.
void TChartSeries::Changed() { FDirty = true; }

void TChartSeries::Clear() {
  FPoints.clear();
  FColors.clear();
  Changed();
}

void TChartSeries::Add(double x, double y) {
  // Readings that arrive in order are simply appended. Otherwise upper_bound finds the place after
  // the points with the same x: adding 20 to 10, 20, 20, 30 inserts at index 3. The search needs
  // sorted points, so ordering must be chosen before points are added.
  if (!FOrdered || FPoints.empty() || FPoints.back().x() <= x) {
    FPoints.emplace_back(x, y);
    FColors.emplace_back();
  } else {
    const auto at = std::upper_bound(FPoints.begin(), FPoints.end(), x,
                                     [](double v, const QPointF& p) { return v < p.x(); });
    const auto index = at - FPoints.begin();
    FPoints.insert(at, QPointF(x, y));
    // FColors runs parallel to FPoints, so an insertion in one needs the same insertion in the
    // other, or later points would take their neighbours' colours.
    FColors.insert(FColors.begin() + index, std::nullopt);
  }
  Changed();
}

void TChartSeries::Add(double x, double y, const QColor& color) {
  Add(x, y);
  // The point just added is the last of those with its x.
  const auto at = std::upper_bound(FPoints.begin(), FPoints.end(), x,
                                   [](double v, const QPointF& p) { return v < p.x(); });
  // In an ordered series the step back from upper_bound lands on the new point: with 10, 20, 20,
  // 20, 30 after adding 20 it gives 4 - 1 = 3. An unordered series has it at the end, and the
  // search result is not used.
  const size_t index = FOrdered ? static_cast<size_t>(at - FPoints.begin()) - 1 : FPoints.size() - 1;
  FColors[index] = color;
}

void TChartSeries::SetPoints(const std::vector<QPointF>& points) {
  // Drops the colours of single points as well. The argument must not be the series' own Points(),
  // because it would be emptied before it is read.
  Clear();
  for (const QPointF& p : points) Add(p.x(), p.y());
}

// The index is not checked; it must lie between 0 and Count() - 1.
QColor TChartSeries::PointColor(int i) const { return FColors[static_cast<size_t>(i)].value_or(FColor); }

std::optional<double> TChartSeries::MinY() const {
  if (FPoints.empty()) return std::nullopt;
  // Points are sorted by x at most, so the whole series is searched. An inactive series still
  // answers from the points it keeps.
  return std::min_element(FPoints.begin(), FPoints.end(), [](auto& a, auto& b) { return a.y() < b.y(); })->y();
}

std::optional<double> TChartSeries::MaxY() const {
  if (FPoints.empty()) return std::nullopt;
  return std::max_element(FPoints.begin(), FPoints.end(), [](auto& a, auto& b) { return a.y() < b.y(); })->y();
}

void TChartSeries::SetActive(bool active) {
  FActive = active;
  Changed();
}

void TChartSeries::SetTitle(const QString& title) {
  FTitle = title;
  FSeries->setName(title);
}

void TChartSeries::SetShownInLegend(bool shown) {
  FInLegend = shown;
  Changed();
}

void TChartSeries::SetColor(const QColor& color) {
  FColor = color;
  ApplyLook();
}

void TChartSeries::SetLine(const QColor& color, qreal width, Qt::PenStyle style) {
  FColor = color;
  FWidth = width;
  FPenStyle = style;
  ApplyLook();
}

QPen TChartSeries::Pen() const {
  QPen pen(FColor, FWidth, FPenStyle);
  // A cosmetic pen keeps its width in pixels whatever the painter's scaling.
  pen.setCosmetic(true);
  return pen;
}

void TChartSeries::SetFill(const QColor& color) {
  FFill = color;
  ApplyLook();
}

void TChartSeries::SetMarker(TMarkerShape shape, qreal size) {
  FMarker = shape;
  FMarkerSize = size;
  ApplyLook();
}

void TChartSeries::SetPointsVisible(bool visible) {
  FPointsVisible = visible;
  ApplyLook();
}

void TChartSeries::ApplyLook() {
  // Runs at once on every change of look, without waiting for Commit, and sets all properties of
  // the style again from the fields, so the setters can be called in any order.
  if (FStyle == TSeriesStyle::Points) {
    auto* scatter = static_cast<QScatterSeries*>(FLine);
    scatter->setMarkerSize(FMarkerSize);
    scatter->setColor(FColor);
    scatter->setBorderColor(FColor);
    if (FMarker == TMarkerShape::Cross || FMarker == TMarkerShape::DiagonalCross) {
      scatter->setLightMarker(CrossMarker(FMarker, FColor, FMarkerSize));
    } else {
      // A marker picture takes precedence over the marker shape, so a null picture must clear an
      // earlier cross before a square or circle can show.
      scatter->setLightMarker(QImage());
      scatter->setMarkerShape(FMarker == TMarkerShape::Square ? QScatterSeries::MarkerShapeRectangle
                                                              : QScatterSeries::MarkerShapeCircle);
    }
  } else if (IsFilled(FStyle)) {
    auto* area = static_cast<QAreaSeries*>(FSeries);
    area->setBrush(Fill());
    // An area has no outline of its own: the lines drawn over it give the borders that matter.
    area->setPen(FStyle == TSeriesStyle::Bars ? Pen() : QPen(Qt::NoPen));
  } else {
    FLine->setPen(Pen());
    FLine->setPointsVisible(FPointsVisible);
    // Matters only when the line marks its points; the default size 7 gives marks of 3.5.
    FLine->setMarkerSize(FMarkerSize / 2);
    FLine->setBrush(FColor);
  }
}

std::vector<QPointF> TChartSeries::DrawnPoints() const {
  std::vector<QPointF> drawn;
  switch (FStyle) {
    case TSeriesStyle::Stairs:
    case TSeriesStyle::StairArea:
      for (size_t i = 0; i < FPoints.size(); ++i) {
        // The extra point carries the previous value to the new x before the step: (0, 5) and (10,
        // 8) become (0, 5), (10, 5), (10, 8). So n points are drawn as 2n - 1.
        if (i > 0) drawn.emplace_back(FPoints[i].x(), FPoints[i - 1].y());
        drawn.push_back(FPoints[i]);
      }
      break;
    case TSeriesStyle::Bars:
      for (const QPointF& p : FPoints) {
        // A bar at x 60 with value 5 and half width 2 runs (58, 0), (58, 5), (62, 5), (62, 0).
        // Starting and ending on zero leaves nothing to fill between separate bars.
        drawn.emplace_back(p.x() - FBarHalfWidth, 0);
        drawn.emplace_back(p.x() - FBarHalfWidth, p.y());
        drawn.emplace_back(p.x() + FBarHalfWidth, p.y());
        drawn.emplace_back(p.x() + FBarHalfWidth, 0);
      }
      break;
    default: drawn = FPoints;
  }
  return drawn;
}

void TChartSeries::Push() {
  if (!FDirty) return;
  FDirty = false;
  const std::vector<QPointF> drawn = DrawnPoints();
  FLine->replace(QList<QPointF>(drawn.begin(), drawn.end()));
  if (FStyle == TSeriesStyle::Bars) {
    // The lower line gets the same x values as the upper one, all at zero, so the fill closes on
    // zero even where the axis starts below it.
    QList<QPointF> zero;
    for (const QPointF& p : drawn) zero.append(QPointF(p.x(), 0));
    static_cast<QAreaSeries*>(FSeries)->lowerSeries()->replace(zero);
  }
  if (FStyle == TSeriesStyle::Points) {
    // Qt keeps these colours by point index, so old ones must go first or they would stick to
    // whichever points now have those numbers. The indices match FColors because this style draws
    // FPoints unchanged.
    FLine->clearPointsConfiguration(QXYSeries::PointConfiguration::Color);
    for (size_t i = 0; i < FColors.size(); ++i)
      if (FColors[i]) FLine->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color, *FColors[i]);
  }
  // The series' visibility is set before its legend markers, since the legend changes the markers
  // itself when a series is shown or hidden.
  FSeries->setVisible(FActive);
  if (FChart.chart() != nullptr)
    for (QLegendMarker* marker : FChart.chart()->legend()->markers(FSeries)) marker->setVisible(FInLegend && FActive);
}

// ---- Axes ----------------------------------------------------------------------------------------------

void TChartAxis::SetMinMax(double min, double max) {
  FMin = min;
  // Limits of 200 and 100 give an axis from 200 to 200.
  FMax = max < min ? min : max;
  Relabel();
}

void TChartAxis::SetMinimum(double min) {
  FMin = min;
  // On an axis from 0 to 100, a minimum of 150 moves the maximum to 150 too.
  if (FMax < FMin) FMax = FMin;
  Relabel();
}

void TChartAxis::SetMaximum(double max) {
  FMax = max;
  if (FMin > FMax) FMin = FMax;
  Relabel();
}

void TChartAxis::SetLabels(TAxisLabels labels) {
  FLabels = labels;
  Relabel();
}

void TChartAxis::SetLabelsVisible(bool visible) {
  FLabelsVisible = visible;
  FAxis->setLabelsVisible(visible);
}

void TChartAxis::SetFixedLabels(std::vector<std::pair<double, QString>> labels) {
  // The values must rise from one label to the next, because Relabel appends them in this order
  // and QCategoryAxis ignores a label that does not lie above the one before.
  FFixed = std::move(labels);
  FLabels = TAxisLabels::Fixed;
  Relabel();
}

std::vector<double> TChartAxis::LabelValues() const {
  if (FLabels == TAxisLabels::Fixed) {
    std::vector<double> values;
    for (const auto& [value, text] : FFixed)
      if (value >= FMin && value <= FMax) values.push_back(value);
    return values;
  }
  const TLabelAxis axis = FLabels == TAxisLabels::Time          ? TLabelAxis::Time
                          : FLabels == TAxisLabels::SignedValue ? TLabelAxis::SignedValue
                                                                : TLabelAxis::Value;
  return AxisLabelValues(FMin, FMax, axis);
}

QStringList TChartAxis::LabelTexts() const {
  QStringList texts;
  // Uses the same range test as LabelValues, limits included, since Relabel pairs texts and values
  // by index.
  if (FLabels == TAxisLabels::Fixed) {
    for (const auto& [value, text] : FFixed)
      if (value >= FMin && value <= FMax) texts << text;
    return texts;
  }
  for (double v : LabelValues())
    texts << (FLabels == TAxisLabels::Time ? TimeAxisLabel(v) : QString::number(static_cast<qint64>(std::llround(v))));
  return texts;
}

QString TChartAxis::Title() const { return FAxis->titleText(); }
void TChartAxis::SetTitle(const QString& title) { FAxis->setTitleText(title); }
void TChartAxis::SetTitleFont(const QFont& font) { FAxis->setTitleFont(font); }
void TChartAxis::SetLabelsFont(const QFont& font) { FAxis->setLabelsFont(font); }

void TChartAxis::Relabel() {
  // The loop runs over a copy of the labels, so removing them does not disturb it. All must go
  // first, as the axis refuses a text it already has.
  for (const QString& label : FAxis->categoriesLabels()) FAxis->remove(label);
  // The axis keeps its labels as keys, so a clock time that comes again on a later day carries
  // invisible zero-width spaces to stay a key of its own.
  const QStringList texts = LabelTexts();
  const std::vector<double> values = LabelValues();
  FAxis->setStartValue(FMin);
  QStringList used;
  for (size_t i = 0; i < values.size(); ++i) {
    QString text = texts[static_cast<qsizetype>(i)];
    while (used.contains(text)) text += QChar(0x200B);
    used << text;
    FAxis->append(text, values[i]);
  }
  // Qt needs a range with some width, so equal limits are spread slightly for Qt only. FMin and
  // FMax stay equal, and XPixel and YPixel then answer with the plot's edge.
  FAxis->setRange(FMin, FMax == FMin ? FMin + 1e-9 : FMax);
}

// ---- Chart ---------------------------------------------------------------------------------------------

namespace {

// The chart a TBPChart shows: no background of its own (the view paints it with the night shading),
// narrow margins, no legend.
QChart* NewChart() {
  auto* chart = new QChart;
  chart->setBackgroundVisible(false);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(2, 2, 6, 2));
  chart->legend()->setVisible(false);
  return chart;
}

}  // namespace

// The view is built with its chart: a chart given later by setChart would leave the view's own first
// chart to nobody (the view deletes only the chart it holds when it goes).
TBPChart::TBPChart(QWidget* parent) : QChartView(NewChart(), parent) {
  QChart* chart = this->chart();
  setRenderHint(QPainter::Antialiasing);
  // The shading and the after-draw hook paint across the chart's items, so repainting only the
  // items that changed would not be enough.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setRubberBand(QChartView::NoRubberBand);

  auto make = [chart](Qt::Alignment align) {
    auto* axis = new QCategoryAxis;
    // By default a category label stands in the middle of its interval; here it must stand at its
    // value.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLinePen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    // A short chart must still show its numbers whole, not cut to "...".
    axis->setTruncateLabels(false);
    chart->addAxis(axis, align);
    return axis;
  };
  FBottom.reset(new TChartAxis(make(Qt::AlignBottom)));
  FLeft.reset(new TChartAxis(make(Qt::AlignLeft)));
  FBottom->Relabel();
  FLeft->Relabel();
}

TBPChart::~TBPChart() = default;

TChartSeries& TBPChart::AddSeries(TSeriesStyle style, const QString& title) {
  // Each series is held by pointer, so the returned reference stays valid when more are added,
  // until RemoveAllSeries.
  FSeries.emplace_back(new TChartSeries(*this, style));
  TChartSeries& series = *FSeries.back();
  Attach(series.FSeries);
  series.SetTitle(title);
  return series;
}

void TBPChart::RemoveAllSeries() {
  for (auto& series : FSeries) {
    // removeSeries hands ownership back from the chart, so the Qt series must be deleted here.
    chart()->removeSeries(series->FSeries);
    delete series->FSeries;
  }
  FSeries.clear();
}

void TBPChart::Attach(QAbstractSeries* series) {
  // The chart takes ownership, and the series must be in the chart before an axis can be attached
  // to it.
  chart()->addSeries(series);
  series->attachAxis(FBottom->FAxis);
  series->attachAxis(FLeft->FAxis);
}

TChartSeries& TBPChart::Series(int index) {
  if (index < 0 || index >= SeriesCount()) throw std::out_of_range("series index");
  return *FSeries[static_cast<size_t>(index)];
}

const TChartSeries& TBPChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount()) throw std::out_of_range("series index");
  return *FSeries[static_cast<size_t>(index)];
}

QString TBPChart::Title() const { return chart()->title(); }
void TBPChart::SetTitle(const QString& title) { chart()->setTitle(title); }
void TBPChart::SetTitleFont(const QFont& font) { chart()->setTitleFont(font); }
void TBPChart::SetLegendVisible(bool visible) { chart()->legend()->setVisible(visible); }
void TBPChart::SetLegendFont(const QFont& font) { chart()->legend()->setFont(font); }

void TBPChart::Commit() {
  // Unchanged series return at once from Push. Axes need no step here because their setters have
  // already relabelled them.
  for (auto& series : FSeries) series->Push();
  viewport()->update();
}

void TBPChart::SetDayPeriod(std::optional<std::pair<int, int>> period) {
  FDayPeriod = period;
  viewport()->update();
}

QRectF TBPChart::PlotRect() const { return chart()->plotArea(); }

int TBPChart::HeightForPlot(int plotHeight) const {
  // The chart's least size is what it needs around an empty plot; the axes' lines and the rounding of
  // the layout take a few pixels more.
  constexpr int kLayoutSlack = 4;
  const qreal around = chart()->effectiveSizeHint(Qt::MinimumSize).height();
  // A least height of 61.3 with a plot of 80 gives 62 + 4 + 80 = 146.
  return static_cast<int>(std::ceil(around)) + kLayoutSlack + plotHeight;
}

void TBPChart::AlignPlotAreas(const std::vector<TBPChart*>& charts) {
  // Each chart's own layout first; then the widest left margin and the widest right margin for all.
  double left = 0, rightMargin = 0;
  std::vector<QRectF> own;
  for (TBPChart* c : charts) {
    c->FAlignedPlot = false;
    // An empty rectangle returns the plot to automatic layout, and activating the layout works it
    // out now, so the margins read below are not those of an earlier alignment.
    c->chart()->setPlotArea(QRectF());
    if (c->chart()->layout() != nullptr) c->chart()->layout()->activate();
    const QRectF plot = c->chart()->plotArea();
    own.push_back(plot);
    left = std::max(left, plot.left());
    rightMargin = std::max(rightMargin, c->chart()->size().width() - plot.right());
  }
  // A single chart has nothing to align with and keeps the automatic layout just restored.
  if (charts.size() < 2) return;
  for (size_t i = 0; i < charts.size(); ++i) {
    // With charts 600 wide, left edges at 40 and 55 and right margins of 10 and 20, every plot
    // runs from 55 for 600 - 20 - 55 = 525 pixels. Equal columns need charts of equal width and
    // equal bottom ranges; top and height stay each chart's own.
    const double width = charts[i]->chart()->size().width() - rightMargin - left;
    if (width <= 10) continue;
    charts[i]->chart()->setPlotArea(QRectF(left, own[i].top(), width, own[i].height()));
    // The axes and series take the new plot now, so that what is painted over them matches.
    if (QGraphicsLayout* layout = charts[i]->chart()->layout()) {
      layout->invalidate();
      layout->activate();
    }
    charts[i]->FAlignedPlot = true;
    charts[i]->viewport()->update();
  }
}

double TBPChart::XPixel(double x) const {
  const QRectF plot = PlotRect();
  const double span = FBottom->Maximum() - FBottom->Minimum();
  if (span <= 0) return plot.left();
  // On an axis from 0 to 1440 with the plot at 50 and 720 wide, 360 falls at 50 + 0.25 * 720 =
  // 230. Values outside the axis are not clamped and land outside the plot.
  return plot.left() + (x - FBottom->Minimum()) / span * plot.width();
}

double TBPChart::YPixel(double y) const {
  const QRectF plot = PlotRect();
  const double span = FLeft->Maximum() - FLeft->Minimum();
  if (span <= 0) return plot.bottom();
  // Pixel rows grow downwards, so the value is measured up from the bottom: 120 on an axis from 0
  // to 200, with the bottom at 300 and a height of 250, gives 300 - 0.6 * 250 = 150.
  return plot.bottom() - (y - FLeft->Minimum()) / span * plot.height();
}

double TBPChart::XValue(double pixel) const {
  const QRectF plot = PlotRect();
  if (plot.width() <= 0) return FBottom->Minimum();
  // The inverse of XPixel; a pixel left of the plot gives a value below the minimum.
  return FBottom->Minimum() + (pixel - plot.left()) / plot.width() * (FBottom->Maximum() - FBottom->Minimum());
}

double TBPChart::YValue(double pixel) const {
  const QRectF plot = PlotRect();
  if (plot.height() <= 0) return FLeft->Minimum();
  return FLeft->Minimum() + (plot.bottom() - pixel) / plot.height() * (FLeft->Maximum() - FLeft->Minimum());
}

void TBPChart::drawBackground(QPainter* painter, const QRectF& rect) {
  // The chart has no background of its own, so the white and the shading painted here show through
  // behind the series.
  painter->fillRect(rect, Qt::white);
  if (!FDayPeriod) return;
  const QRectF plot = PlotRect();
  for (const auto& [from, to] : NightSpans(FDayPeriod->first, FDayPeriod->second, FBottom->Minimum(), FBottom->Maximum())) {
    const double left = XPixel(from), right = XPixel(to);
    painter->fillRect(QRectF(left, plot.top(), right - left, plot.height()), kNightShade);
  }
}

void TBPChart::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  if (!AfterDraw) return;
  // Whatever pen, clip or transform the hook sets is undone afterwards.
  painter->save();
  AfterDraw(*painter, *this);
  painter->restore();
}

void TBPChart::resizeEvent(QResizeEvent* event) {
  // Edges set for an earlier size no longer fit: the plot takes its own layout until aligned again.
  if (FAlignedPlot) {
    chart()->setPlotArea(QRectF());
    FAlignedPlot = false;
  }
  // The automatic plot is restored before the base class resizes the chart, and Resized comes
  // last, so a listener that aligns the charts again works from the new size.
  QChartView::resizeEvent(event);
  emit Resized();
}

void TBPChart::paintEvent(QPaintEvent* event) {
  ++FPaintCount;
  QChartView::paintEvent(event);
}

void TBPChart::mousePressEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // Presses outside the plot are reported too, with values beyond the axis limits.
  emit Clicked(XValue(pos.x()), YValue(pos.y()), event->button());
  QChartView::mousePressEvent(event);
}

}  // namespace pulvo
