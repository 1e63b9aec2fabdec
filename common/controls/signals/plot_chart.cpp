/*
 * Turns axis limits and series points into a painted chart, and mouse input into new limits. The
 * limits of the two axes are the shared state: painting, the value-to-pixel conversions, zooming
 * and wheel scrolling all work from them. The plot area depends in turn on the limits, because the
 * room at the left is measured from the label texts they produce. A repaint therefore settles the
 * limits first, then takes the plot area, and then draws axes, series and the owner's additions in
 * that order. Zooming keeps one set of earlier limits to return to.
 */
#include "controls/signals/plot_chart.h"

#include "controls/signals/signal_scales.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

constexpr int kMaxLabels = 400;  // a label callback that never passes the maximum stops here
// Pixels a drag may wander in either direction before it counts as a zoom or an undo; up to this
// it is still a click.
constexpr int kDragThreshold = 4;

// Keeps the conversions from dividing by zero when an axis has equal or reversed limits.
double SafeSpan(double span) { return span > 0 ? span : 1; }

// A round label distance near span / count: 1, 2 or 5 times a power of ten.
double NiceStep(double span, int count) {
  // For span 10 and count 4, raw is 2.5 and power 1, so 1 and 2 are too small and the step is 5.
  // Rounding up means the labels never sit closer than asked.
  if (span <= 0 || count <= 0) return 1;
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  // Reached only if rounding in the logarithm leaves raw just above ten times power.
  return 10 * power;
}

}  // namespace

TPlotChart::TPlotChart(QWidget* parent) : QWidget(parent) {
  FBottom.Id = TPlotAxisId::Bottom;
  FLeft.Id = TPlotAxisId::Left;
  // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The reference points into the Series vector; adding another series may move the elements and
// leave it dangling.
TPlotSeries& TPlotChart::AddSeries(const QString& title) {
  Series.emplace_back();
  Series.back().Title = title;
  return Series.back();
}

int TPlotChart::TitleHeight() const {
  if (Title.isEmpty()) return 0;
  return QFontMetrics(TitleFont).height() + 4;
}

int TPlotChart::BottomLabelRoom() const {
  if (!FBottom.Visible) return 0;
  return FBottom.TickLength + (FBottom.LabelsVisible ? QFontMetrics(FBottom.LabelFont).height() + 1 : 0);
}

int TPlotChart::LeftLabelRoom() const {
  if (!FLeft.Visible) return 0;
  int room = FLeft.TickLength + 1;
  // A fixed room skips measuring the texts, so the plot's left edge does not shift with the label
  // values.
  if (FLeft.FixedLabelRoom > 0) return room + FLeft.FixedLabelRoom + 2;
  if (FLeft.LabelsVisible) {
    const QFontMetrics metrics(FLeft.LabelFont);
    // LabelSize is a lower bound: a wider text still gets the room it needs.
    int widest = FLeft.LabelSize;
    for (double value : LabelValues(FLeft)) widest = std::max(widest, metrics.horizontalAdvance(LabelText(FLeft, value)));
    room += widest + 2;
  }
  return room;
}

QRect TPlotChart::ChartRect() const {
  const TLayoutKey key{size(),
                       FLeft.Minimum,
                       FLeft.Maximum,
                       FLeft.Visible && FLeft.LabelsVisible,
                       FBottom.Visible && FBottom.LabelsVisible,
                       FLeft.LabelSize,
                       FLeft.FixedLabelRoom,
                       Title};
  // Every conversion asks for the plot area, and measuring the left labels runs the owner's
  // callbacks, so the last result is reused while its key is unchanged.
  if (FLayout && FLayout->first == key) return FLayout->second;
  const int top = ChartMargins.top() + TitleHeight();
  const int bottom = height() - ChartMargins.bottom() - BottomLabelRoom();
  const int left = ChartMargins.left() + LeftLabelRoom();
  const int right = width() - ChartMargins.right();
  // QRect's corners are inclusive, hence the minus one: left 40 and right 392 give a width of 352.
  // The maximum keeps at least one pixel in a widget too small for its margins.
  const QRect r(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
  FLayout = std::make_pair(key, r);
  return r;
}

int TPlotChart::AxisPixels(TPlotAxisId axis) const {
  if (axis == TPlotAxisId::Bottom) return ChartRect().width();
  // Computed without ChartRect, which measures the left labels and so calls the label callback; a
  // callback asking for this length would otherwise recurse without end. The result equals the
  // height ChartRect gives.
  const int top = ChartMargins.top() + TitleHeight();
  const int bottom = height() - ChartMargins.bottom() - BottomLabelRoom();
  return std::max(1, bottom - top);
}

double TPlotChart::XToPixel(double x) const {
  const QRect r = ChartRect();
  return r.left() + (x - FBottom.Minimum) * r.width() / SafeSpan(FBottom.Span());
}

double TPlotChart::YToPixel(double y) const {
  const QRect r = ChartRect();
  // Pixel rows grow downwards, so the minimum lies at the bottom edge. With top 20, height 200 and
  // limits 0 to 100, the value 25 lands on row 220 - 50 = 170, and PixelToY turns 170 back into
  // 25.
  return r.top() + r.height() - (y - FLeft.Minimum) * r.height() / SafeSpan(FLeft.Span());
}

double TPlotChart::PixelToX(double px) const {
  const QRect r = ChartRect();
  return FBottom.Minimum + (px - r.left()) * SafeSpan(FBottom.Span()) / std::max(1, r.width());
}

double TPlotChart::PixelToY(double py) const {
  const QRect r = ChartRect();
  return FLeft.Minimum + (r.top() + r.height() - py) * SafeSpan(FLeft.Span()) / std::max(1, r.height());
}

double TPlotChart::ValueToPixel(TPlotAxisId axis, double value) const {
  return axis == TPlotAxisId::Bottom ? XToPixel(value) : YToPixel(value);
}

int TPlotChart::LabelTextHeight(TPlotAxisId axis) const {
  return QFontMetrics(axis == TPlotAxisId::Bottom ? FBottom.LabelFont : FLeft.LabelFont).height();
}

std::vector<double> TPlotChart::LabelValues(const TPlotAxis& axis) const {
  std::vector<double> values;
  // Equal, reversed or NaN limits give no labels.
  if (!(axis.Maximum > axis.Minimum)) return values;
  if (OnGetNextAxisLabel) {
    double value = axis.Minimum;
    for (int i = 0; i < kMaxLabels; ++i) {
      bool stop = false;
      const double next = OnGetNextAxisLabel(axis, value, stop);
      // Each label must be strictly greater than the one before, the first strictly greater than
      // the minimum; returning the same value ends the labels. The negated comparisons also end
      // them on NaN.
      if (stop || !(next <= axis.Maximum) || !(next > value)) break;
      if (next >= axis.Minimum) values.push_back(next);
      value = next;
    }
    return values;
  }
  // The label count is estimated from the widget's size, not from ChartRect, which itself needs
  // these labels. A width of 640 leaves 600 pixels, or 10 labels at 60 pixels each; a span of 7
  // then gives a step of 1.
  const int pixels = axis.Id == TPlotAxisId::Bottom ? std::max(1, width() - 40) : std::max(1, height() - 20);
  const int room = axis.Id == TPlotAxisId::Bottom ? 60 : 2 * QFontMetrics(axis.LabelFont).height();
  double step = NiceStep(axis.Span(), std::max(1, pixels / room));
  // The desired increment can only widen the spacing, so labels do not crowd on a small chart.
  if (axis.DesiredIncrement > 0) step = std::max(step, axis.DesiredIncrement);
  // The tolerances keep labels at the limits despite rounding: with step 1, a minimum of
  // 2.0000000001 still gets the label 2.
  for (double v = std::ceil(axis.Minimum / step - 1e-9) * step; v <= axis.Maximum + step * 1e-9; v += step) {
    // Repeated addition can leave a tiny remainder where zero is meant; it is replaced by an exact
    // zero.
    values.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    if (static_cast<int>(values.size()) >= kMaxLabels) break;
  }
  return values;
}

QString TPlotChart::LabelText(const TPlotAxis& axis, double value) const {
  const QString proposed = FormatAxisValue(value, axis.Decimals);
  return OnGetAxisLabel ? OnGetAxisLabel(axis, value, proposed) : proposed;
}

std::vector<std::pair<double, QString>> TPlotChart::AxisLabels(TPlotAxisId id) const {
  const TPlotAxis& axis = id == TPlotAxisId::Bottom ? FBottom : FLeft;
  std::vector<std::pair<double, QString>> labels;
  for (double value : LabelValues(axis)) labels.emplace_back(value, LabelText(axis, value));
  return labels;
}

void TPlotChart::DrawAxes(QPainter& p, const QRect& r) const {
  const double right = r.left() + r.width();
  const double bottom = r.top() + r.height();
  for (const TPlotAxis* axis : {&FLeft, &FBottom}) {
    if (!axis->Visible) continue;
    const bool horizontal = axis->Id == TPlotAxisId::Bottom;
    const std::vector<double> values = LabelValues(*axis);
    const QFontMetrics metrics(axis->LabelFont);
    p.setFont(axis->LabelFont);
    auto position = [&](double v) { return horizontal ? XToPixel(v) : YToPixel(v); };
    // Grid and ticks at the labels, minor ticks between them.
    for (size_t i = 0; i < values.size(); ++i) {
      const double at = position(values[i]);
      if (axis->GridVisible) {
        p.setPen(QPen(axis->GridColor, 1, Qt::DotLine));
        if (horizontal) p.drawLine(QPointF(at, r.top()), QPointF(at, bottom));
        else p.drawLine(QPointF(r.left(), at), QPointF(right, at));
      }
      p.setPen(QPen(Qt::black, 1));
      if (horizontal) p.drawLine(QPointF(at, bottom), QPointF(at, bottom + axis->TickLength));
      else p.drawLine(QPointF(r.left() - axis->TickLength, at), QPointF(r.left(), at));
      if (i + 1 < values.size() && axis->MinorTickCount > 0) {
        const double next = position(values[i + 1]);
        for (int k = 1; k <= axis->MinorTickCount; ++k) {
          // Minor ticks divide the distance between two labels evenly: labels at 100 and 150 with
          // four ticks put them at 110, 120, 130 and 140. None are drawn outside the first and
          // last label.
          const double m = at + (next - at) * k / (axis->MinorTickCount + 1);
          if (horizontal) p.drawLine(QPointF(m, bottom), QPointF(m, bottom + axis->MinorTickLength));
          else p.drawLine(QPointF(r.left() - axis->MinorTickLength, m), QPointF(r.left(), m));
        }
      }
      if (!axis->LabelsVisible) continue;
      const QString text = LabelText(*axis, values[i]);
      // An empty text from the callback drops the wording but keeps the grid line and tick.
      if (text.isEmpty()) continue;
      const int w = metrics.horizontalAdvance(text);
      if (horizontal) {
        p.drawText(QPointF(at - w / 2.0, bottom + axis->TickLength + metrics.ascent()), text);
      } else {
        p.drawText(QPointF(r.left() - axis->TickLength - 2 - w, at + (metrics.ascent() - metrics.descent()) / 2.0), text);
      }
    }
  }
  p.setPen(QPen(Qt::black, 1));
  if (FLeft.Visible) p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), bottom));
  if (FBottom.Visible) p.drawLine(QPointF(r.left(), bottom), QPointF(right, bottom));
}

void TPlotChart::DrawSeries(QPainter& p, const QRect& r) const {
  p.save();
  // The axis minimum falls on the row just below the rectangle and the maximum on the column just
  // right of it; the extra pixel keeps lines there visible.
  p.setClipRect(r.adjusted(0, 0, 1, 1));
  const double sx = r.width() / SafeSpan(FBottom.Span()), sy = r.height() / SafeSpan(FLeft.Span());
  const double bottom = r.top() + r.height();
  for (const TPlotSeries& s : Series) {
    if (s.Points.isEmpty()) continue;
    QPolygonF line;
    line.reserve(s.Points.size());
    for (const QPointF& pt : s.Points)
      line << QPointF(r.left() + (pt.x() - FBottom.Minimum) * sx, bottom - (pt.y() - FLeft.Minimum) * sy);
    p.setPen(s.Pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    // Circles come after the line, so their fill covers it.
    if (s.ShowPointers) {
      p.setPen(QPen(s.Pen.color(), 1));
      p.setBrush(s.PointerColor);
      for (const QPointF& at : line) p.drawEllipse(at, s.PointerRadius, s.PointerRadius);
    }
  }
  p.restore();
}

void TPlotChart::FitAutomaticAxes() {
  for (TPlotAxis* axis : {&FBottom, &FLeft}) {
    if (!axis->Automatic) continue;
    const bool horizontal = axis->Id == TPlotAxisId::Bottom;
    double low = 0, high = 0;
    bool any = false;
    for (const TPlotSeries& s : Series) {
      for (const QPointF& pt : s.Points) {
        const double v = horizontal ? pt.x() : pt.y();
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
      }
    }
    // With no points at all the axis keeps the limits it had.
    if (!any) continue;
    // A flat series would give a zero span; a constant 5 is shown on 4 to 6.
    if (!(high > low)) {
      low -= 1;
      high += 1;
    }
    axis->Minimum = low;
    axis->Maximum = high;
  }
}

bool TPlotChart::IsEmpty() const {
  return std::all_of(Series.begin(), Series.end(), [](const TPlotSeries& s) { return s.Points.isEmpty(); });
}

void TPlotChart::paintEvent(QPaintEvent*) {
  FitAutomaticAxes();
  // Runs after the automatic fit, so the owner can override it, and before ChartRect, whose layout
  // depends on the limits.
  if (OnBeforeDraw) OnBeforeDraw();
  QPainter p(this);
  p.fillRect(rect(), BackColor);
  const QRect r = ChartRect();
  p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height()), BackWallColor);
  if (!Title.isEmpty()) {
    const QFontMetrics metrics(TitleFont);
    const int w = metrics.horizontalAdvance(Title) + 6;
    int x = (width() - w) / 2;
    if (TitleAlignment & Qt::AlignLeft) x = ChartMargins.left();
    else if (TitleAlignment & Qt::AlignRight) x = width() - ChartMargins.right() - w;
    const QRect box(x, ChartMargins.top(), w, metrics.height() + 2);
    if (TitleColor.alpha() > 0) p.fillRect(box, TitleColor);
    p.setFont(TitleFont);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, Title);
  }
  DrawAxes(p, r);
  DrawSeries(p, r);
  if (!EmptyText.isEmpty() && IsEmpty()) {
    p.setPen(Qt::darkGray);
    p.setFont(font());
    p.drawText(r.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, EmptyText);
  }
  if (OnAfterDraw) {
    // Whatever pen, clip or transform the owner sets is undone before the drag frame is drawn.
    p.save();
    OnAfterDraw(p);
    p.restore();
  }
  if (FDragStart) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(*FDragStart, FDragNow).normalized());
  }
}

void TPlotChart::ZoomRect(const QRectF& zoom) {
  if (!(zoom.width() > 0) || !(zoom.height() > 0)) return;
  // Saved on the first zoom only, so one undo leaves several nested zooms at once.
  if (!FSavedScales) FSavedScales = TScales{FBottom.Minimum, FBottom.Maximum, FLeft.Minimum, FLeft.Maximum};
  // All four conversions read the current limits, so they must finish before any limit is
  // assigned.
  const double minX = PixelToX(zoom.left()), maxX = PixelToX(zoom.right());
  const double minY = PixelToY(zoom.bottom()), maxY = PixelToY(zoom.top());
  FBottom.Minimum = minX;
  FBottom.Maximum = maxX;
  FLeft.Minimum = minY;
  FLeft.Maximum = maxY;
  update();
  if (OnZoom) OnZoom();
}

void TPlotChart::UndoZoom() {
  if (FSavedScales) {
    FBottom.Minimum = FSavedScales->MinX;
    FBottom.Maximum = FSavedScales->MaxX;
    FLeft.Minimum = FSavedScales->MinY;
    FLeft.Maximum = FSavedScales->MaxY;
    FSavedScales.reset();
  }
  update();
  // Raised even when no zoom was saved.
  if (OnUndoZoom) OnUndoZoom();
}

void TPlotChart::mousePressEvent(QMouseEvent* event) {
  FPressedInside = true;
  if (ZoomAllowed && event->button() == Qt::LeftButton) {
    FDragStart = event->position().toPoint();
    FDragNow = *FDragStart;
  }
  if (OnMouseDown) OnMouseDown(event);
}

void TPlotChart::mouseMoveEvent(QMouseEvent* event) {
  if (FDragStart) {
    FDragNow = event->position().toPoint();
    update();
  }
  if (OnMouseMove) OnMouseMove(event);
}

void TPlotChart::mouseReleaseEvent(QMouseEvent* event) {
  bool dragged = false;
  if (FDragStart && event->button() == Qt::LeftButton) {
    const QPoint start = *FDragStart, end = event->position().toPoint();
    FDragStart.reset();
    const QPoint d = end - start;
    // Zooming needs movement both right and down, while going far enough left or up alone undoes:
    // (30, 20) zooms, (30, -10) undoes, and (30, 2) does neither and stays a click.
    if (d.x() > kDragThreshold && d.y() > kDragThreshold) {
      dragged = true;
      ZoomRect(QRectF(QPointF(start), QPointF(end)));
    } else if (d.x() < -kDragThreshold || d.y() < -kDragThreshold) {
      dragged = true;
      UndoZoom();
    }
    update();
  }
  if (OnMouseUp) OnMouseUp(event);
  // A click needs a press that began here, no zoom or undo, and a release inside the widget.
  if (FPressedInside && !dragged && rect().contains(event->position().toPoint()) && OnClick) OnClick(event->position());
  FPressedInside = false;
}

// Qt sends this in place of the second press, so FPressedInside stays false and the second release
// raises no further OnClick.
void TPlotChart::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick) OnDblClick(event);
}

void TPlotChart::wheelEvent(QWheelEvent* event) {
  // Without a scroll callback the wheel is left to the base class.
  if (!OnAllowScroll || event->angleDelta().y() == 0) {
    QWidget::wheelEvent(event);
    return;
  }
  // One event moves the axis by a tenth of its span, towards smaller values when the wheel turns
  // up: 0 to 20 becomes -2 to 18.
  const double shift = FBottom.Span() / 10 * (event->angleDelta().y() > 0 ? -1 : 1);
  const double newMin = FBottom.Minimum + shift, newMax = FBottom.Maximum + shift;
  if (OnAllowScroll(TPlotAxisId::Bottom, newMin, newMax)) {
    FBottom.Minimum = newMin;
    FBottom.Maximum = newMax;
  }
  update();
  // Accepted even if the owner refused the range, so the event does not go on to a parent widget.
  event->accept();
}

}  // namespace pulvo
