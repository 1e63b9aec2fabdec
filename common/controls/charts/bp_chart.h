// The system's chart (TBPChart): a Qt chart view with what the trend and analysis charts need beyond
// it: series addressed by position whose points are kept here (sorted by time unless a series maps
// rows), stair lines drawn as doubled points, bars and filled areas on a value axis, points coloured one
// by one, axes whose labels are computed (clock times on a time axis, round numbers on a value axis),
// the night periods shaded behind the plot, and an after-draw hook that paints over the finished chart.
//
// The chart routines fill the series and set the axes, then call Commit, which hands the changes to the
// drawing; nothing is drawn from a half-filled chart. The after-draw hook runs while the chart paints:
// it only paints, so it never changes a series or an axis and never asks for another paint.
#pragma once

#include <QBrush>
#include <QChartView>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractSeries;
class QCategoryAxis;
class QXYSeries;

namespace pulvo {

enum class TSeriesStyle : uint8_t {
  Line,       // points joined by straight lines
  Stairs,     // each value holds until the next point (drawn as doubled points)
  Points,     // markers only
  Area,       // the line filled down to the axis bottom
  StairArea,  // a stair line filled down
  Bars,       // a narrow filled bar at every point, from zero up
};

enum class TMarkerShape : uint8_t { Circle, Square, Cross, DiagonalCross };

enum class TAxisLabels : uint8_t {
  Time,   // clock times at whole minutes, about fourteen
  Value,  // round numbers, about eight
  Fixed,  // the texts given at the values given (groups of bars, hours of a day)
  SignedValue,  // round numbers, about eight, below zero as above it (TLabelAxis::SignedValue)
};

class TBPChart;

// One series of a chart.
class TChartSeries {
 public:
  TSeriesStyle Style() const { return FStyle; }

  // ---- Points ----
  void Clear();
  // A point; a series that is ordered keeps its points sorted by x (a point goes after those with the
  // same x), an unordered one keeps them as added.
  void Add(double x, double y);
  // A point in a colour of its own (point series).
  void Add(double x, double y, const QColor& color);
  void SetPoints(const std::vector<QPointF>& points);
  int Count() const { return static_cast<int>(FPoints.size()); }
  double X(int i) const { return FPoints[static_cast<size_t>(i)].x(); }
  double Y(int i) const { return FPoints[static_cast<size_t>(i)].y(); }
  const std::vector<QPointF>& Points() const { return FPoints; }
  // The colour of a point: its own, else the series' colour.
  QColor PointColor(int i) const;
  std::optional<double> MinY() const;
  std::optional<double> MaxY() const;
  bool Ordered() const { return FOrdered; }
  void SetOrdered(bool ordered) { FOrdered = ordered; }

  // ---- Look ----
  // An inactive series keeps its points but is not drawn.
  bool Active() const { return FActive; }
  void SetActive(bool active);
  QString Title() const { return FTitle; }
  void SetTitle(const QString& title);
  bool ShownInLegend() const { return FInLegend; }
  void SetShownInLegend(bool shown);
  QColor Color() const { return FColor; }
  // The line (and marker) colour; an area's fill takes it too unless SetFill gave another.
  void SetColor(const QColor& color);
  void SetLine(const QColor& color, qreal width, Qt::PenStyle style = Qt::SolidLine);
  QPen Pen() const;
  void SetFill(const QColor& color);
  QColor Fill() const { return FFill.value_or(FColor); }
  void SetMarker(TMarkerShape shape, qreal size);
  TMarkerShape Marker() const { return FMarker; }
  // A line that marks its points too.
  void SetPointsVisible(bool visible);
  bool PointsVisible() const { return FPointsVisible; }
  // Half the width of a bar, in x units.
  void SetBarHalfWidth(double halfWidth) { FBarHalfWidth = halfWidth; }

  // The points as they are drawn (stairs doubled, bars as outlines).
  std::vector<QPointF> DrawnPoints() const;
  // The series that draws (an area series for the filled styles).
  QAbstractSeries* QtSeries() const { return FSeries; }

 private:
  friend class TBPChart;
  TChartSeries(TBPChart& chart, TSeriesStyle style);
  void Changed();
  void Push();
  void ApplyLook();

  TBPChart& FChart;
  TSeriesStyle FStyle;
  QAbstractSeries* FSeries = nullptr;  // owned by the chart
  QXYSeries* FLine = nullptr;          // the drawn points (an area's upper line)
  std::vector<QPointF> FPoints;
  std::vector<std::optional<QColor>> FColors;
  bool FOrdered = true;
  bool FActive = true;
  bool FInLegend = false;
  bool FDirty = true;
  QString FTitle;
  QColor FColor = Qt::black;
  qreal FWidth = 1;
  Qt::PenStyle FPenStyle = Qt::SolidLine;
  std::optional<QColor> FFill;
  TMarkerShape FMarker = TMarkerShape::Circle;
  qreal FMarkerSize = 7;
  bool FPointsVisible = false;
  double FBarHalfWidth = 2;
};

// One axis of a chart (bottom or left).
class TChartAxis {
 public:
  double Minimum() const { return FMin; }
  double Maximum() const { return FMax; }
  // Both limits; a minimum above the maximum is taken as both.
  void SetMinMax(double min, double max);
  // One limit; the other follows where it would leave the minimum above the maximum.
  void SetMinimum(double min);
  void SetMaximum(double max);
  TAxisLabels Labels() const { return FLabels; }
  void SetLabels(TAxisLabels labels);
  // Fixed labels: each text at its value (those outside the range are not shown).
  void SetFixedLabels(std::vector<std::pair<double, QString>> labels);
  bool LabelsVisible() const { return FLabelsVisible; }
  void SetLabelsVisible(bool visible);
  // The texts now shown along the axis, lowest value first.
  QStringList LabelTexts() const;
  std::vector<double> LabelValues() const;
  QString Title() const;
  void SetTitle(const QString& title);
  void SetTitleFont(const QFont& font);
  void SetLabelsFont(const QFont& font);

 private:
  friend class TBPChart;
  explicit TChartAxis(QCategoryAxis* axis) : FAxis(axis) {}
  void Relabel();

  QCategoryAxis* FAxis;
  double FMin = 0;
  double FMax = 1;
  TAxisLabels FLabels = TAxisLabels::Value;
  std::vector<std::pair<double, QString>> FFixed;
  bool FLabelsVisible = true;
};

// The least height of a plot that a doctor can read: the value axis keeps a few labels apart and the
// spread of the readings shows. A page whose charts would get less scrolls instead.
inline constexpr int kReadablePlotHeight = 80;

class TBPChart : public QChartView {
  Q_OBJECT
 public:
  explicit TBPChart(QWidget* parent = nullptr);
  ~TBPChart() override;

  // The chart's number as its forms give it (the trend chart index); -1 none.
  int Tag = -1;

  TChartSeries& AddSeries(TSeriesStyle style, const QString& title = QString());
  void RemoveAllSeries();
  int SeriesCount() const { return static_cast<int>(FSeries.size()); }
  // Series by position; std::out_of_range outside.
  TChartSeries& Series(int index);
  const TChartSeries& Series(int index) const;

  TChartAxis& Bottom() { return *FBottom; }
  TChartAxis& Left() { return *FLeft; }
  const TChartAxis& Bottom() const { return *FBottom; }
  const TChartAxis& Left() const { return *FLeft; }

  QString Title() const;
  void SetTitle(const QString& title);
  void SetTitleFont(const QFont& font);
  void SetLegendVisible(bool visible);
  void SetLegendFont(const QFont& font);

  // Hands every changed series and axis to the drawing and repaints.
  void Commit();

  // The day period of the record (minutes of the day): the nights around it are shaded. None: no shading.
  void SetDayPeriod(std::optional<std::pair<int, int>> period);
  std::optional<std::pair<int, int>> DayPeriod() const { return FDayPeriod; }

  // ---- Geometry ----
  QRectF PlotRect() const;
  // The height the chart needs for a plot of the given height: its title, legend, axis labels and titles
  // and margins as they now are, added to the plot.
  int HeightForPlot(int plotHeight) const;
  // Charts stacked over one time axis get the same left and right edge of their plots, so that a time
  // stands at the same pixel column on each (the widest labels decide).
  static void AlignPlotAreas(const std::vector<TBPChart*>& charts);
  // The pixel column of a bottom-axis value and the pixel row of a left-axis value.
  double XPixel(double x) const;
  double YPixel(double y) const;
  // The bottom-axis value at a pixel column.
  double XValue(double pixel) const;
  double YValue(double pixel) const;

  // Painted over the finished chart on every paint, in the view's pixels. It must only paint.
  std::function<void(QPainter&, const TBPChart&)> AfterDraw;
  // How many times the chart has painted (to check that painting asks for no further paint).
  int PaintCount() const { return FPaintCount; }

 signals:
  // A press of a mouse button on the chart, with the axis values under it.
  void Clicked(double x, double y, Qt::MouseButton button);
  // The chart took a new size (and its plot its own layout again).
  void Resized();

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TChartSeries;
  void Attach(QAbstractSeries* series);

  std::vector<std::unique_ptr<TChartSeries>> FSeries;
  std::unique_ptr<TChartAxis> FBottom;
  std::unique_ptr<TChartAxis> FLeft;
  std::optional<std::pair<int, int>> FDayPeriod;
  int FPaintCount = 0;
  bool FAlignedPlot = false;  // the plot's edges were set by AlignPlotAreas
};

}  // namespace pulvo
