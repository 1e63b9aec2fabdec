// A small chart of our own for the signal displays: a bottom (time) and a left (value) axis with
// settable limits, labels placed and worded by the owner's callbacks, line series, a title, rectangle
// zoom with undo, value-to-pixel conversions both ways, and an after-draw callback in which the owner
// paints on the chart with the axes already drawn. The signal panels draw their thousands of samples
// themselves in that callback; the oscillometric and pulse-wave charts use the series.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace pulvo {

enum class TPlotAxisId { Bottom, Left };

struct TPlotAxis {
  TPlotAxisId Id = TPlotAxisId::Bottom;
  double Minimum = 0;
  double Maximum = 1;
  bool Automatic = false;      // the chart fits the limits to its series before it draws
  bool Visible = true;
  bool LabelsVisible = true;
  int Decimals = 2;            // decimals of the proposed label text, trailing zeros dropped
  double DesiredIncrement = 0; // label distance when no label callback places them (0: automatic)
  int LabelSize = 0;           // least room of the labels across the axis, pixels
  int FixedLabelRoom = 0;      // > 0: exactly this room, so that charts stacked above one another align
  bool GridVisible = true;
  QColor GridColor = QColor(192, 192, 192);
  int TickLength = 6;
  int MinorTickLength = 3;
  int MinorTickCount = 4;
  QFont LabelFont;
  double Span() const { return Maximum - Minimum; }
};

// One line series; its points are drawn in order.
struct TPlotSeries {
  QString Title;
  QVector<QPointF> Points;
  QPen Pen = QPen(Qt::black, 1);
  bool ShowPointers = false;  // a small circle on every point
  int PointerRadius = 3;
  QColor PointerColor = Qt::white;
  void Clear() { Points.clear(); }
  void Add(double x, double y) { Points.append(QPointF(x, y)); }
  int Count() const { return static_cast<int>(Points.size()); }
};

class TPlotChart : public QWidget {
 public:
  explicit TPlotChart(QWidget* parent = nullptr);

  TPlotAxis& BottomAxis() { return FBottom; }
  TPlotAxis& LeftAxis() { return FLeft; }
  const TPlotAxis& BottomAxis() const { return FBottom; }
  const TPlotAxis& LeftAxis() const { return FLeft; }
  TPlotAxis& Axis(TPlotAxisId id) { return id == TPlotAxisId::Bottom ? FBottom : FLeft; }

  // Title above the plot: its text, the colour of its box and the font.
  QString Title;
  QColor TitleColor = Qt::transparent;
  QFont TitleFont;
  Qt::Alignment TitleAlignment = Qt::AlignHCenter;
  // Drawn in the middle of the plot area while no series has a point: why the chart is empty.
  QString EmptyText;
  // True when no series has a point.
  bool IsEmpty() const;
  // Background of the widget and of the plot area.
  QColor BackColor = Qt::white;
  QColor BackWallColor = Qt::white;
  // Pixels between the widget's edge and the axes' labels.
  QMargins ChartMargins = QMargins(4, 4, 8, 2);
  // A drag with the left button zooms into the dragged rectangle; a drag up and to the left undoes it.
  bool ZoomAllowed = false;

  std::vector<TPlotSeries> Series;
  TPlotSeries& AddSeries(const QString& title);

  // The plot area in widget pixels (inside the axes).
  QRect ChartRect() const;
  // Length of an axis in pixels; the left axis's does not depend on its labels, so that a label
  // callback may ask for it.
  int AxisPixels(TPlotAxisId axis) const;
  // Position on an axis and back: pixel columns for the bottom axis, rows for the left axis.
  double XToPixel(double x) const;
  double YToPixel(double y) const;
  double PixelToX(double px) const;
  double PixelToY(double py) const;
  double ValueToPixel(TPlotAxisId axis, double value) const;

  // Owner callbacks, as the chart events of the displays.
  // Runs before anything is drawn, so that the owner can still fit the axes to what it will draw.
  std::function<void()> OnBeforeDraw;
  // Paints on the chart after the axes, the series and the title.
  std::function<void(QPainter&)> OnAfterDraw;
  // The text of a label at value, given the text the chart proposes.
  std::function<QString(const TPlotAxis& axis, double value, const QString& proposed)> OnGetAxisLabel;
  // The label after value (the axis minimum for the first one); set stop to end the labels.
  std::function<double(const TPlotAxis& axis, double value, bool& stop)> OnGetNextAxisLabel;
  // A zoom into a rectangle was done, or undone.
  std::function<void()> OnZoom;
  std::function<void()> OnUndoZoom;
  // The chart wants to scroll an axis (the mouse wheel) to this range; false refuses.
  std::function<bool(TPlotAxisId axis, double newMin, double newMax)> OnAllowScroll;
  // Mouse events, with the position in widget pixels.
  std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp, OnDblClick;
  // A press and release without a zoom drag, at the release position.
  std::function<void(QPointF at)> OnClick;

  // Zooms both axes into the rectangle (widget pixels) and raises OnZoom; the axes' limits before the
  // first zoom are kept for UndoZoom.
  void ZoomRect(const QRectF& rect);
  // Back to the limits before the first zoom, then OnUndoZoom.
  void UndoZoom();

  // The labels the axis shows now: value and text, in order.
  std::vector<std::pair<double, QString>> AxisLabels(TPlotAxisId axis) const;
  // Height of the label font.
  int LabelTextHeight(TPlotAxisId axis) const;
  // Fits the automatic axes to the points of the series.
  void FitAutomaticAxes();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int LeftLabelRoom() const;
  int BottomLabelRoom() const;
  int TitleHeight() const;
  std::vector<double> LabelValues(const TPlotAxis& axis) const;
  QString LabelText(const TPlotAxis& axis, double value) const;
  void DrawAxes(QPainter& p, const QRect& r) const;
  void DrawSeries(QPainter& p, const QRect& r) const;

  TPlotAxis FBottom;
  TPlotAxis FLeft;
  struct TScales {
    double MinX, MaxX, MinY, MaxY;
  };
  std::optional<TScales> FSavedScales;
  // The plot area of the last layout and what it was computed from.
  struct TLayoutKey {
    QSize Size;
    double LeftMin, LeftMax;
    bool LeftShown, BottomShown;
    int LabelSize;
    int FixedRoom;
    QString Title;
    bool operator==(const TLayoutKey&) const = default;
  };
  mutable std::optional<std::pair<TLayoutKey, QRect>> FLayout;
  std::optional<QPoint> FDragStart;
  QPoint FDragNow;
  bool FPressedInside = false;
};

}  // namespace pulvo
