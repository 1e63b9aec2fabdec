/*
 * Records vector pictures with a QPainter on a QPicture, so the report can scale them without
 * loss. Each drawing function works in the coordinates of the requested size, ends its painter and
 * then fixes the picture's bounds to that size. The histogram takes its axis steps from NiceStep
 * and its number texts from AxisNumber. The logo is drawn once and shared, while the other
 * pictures are made anew on each call.
 */
#include "reports/report_chart_pictures.h"

#include "report/report_objects.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace pulvo {

namespace {

// Sets the bounds to the full requested size; the automatic bounds would follow the drawn shapes
// and lose the margins. Callers end their painter first, so the recording is complete.
std::shared_ptr<const QPicture> Finish(std::shared_ptr<QPicture> picture, const QSizeF& size) {
  picture->setBoundingRect(QRect(0, 0, qRound(size.width()), qRound(size.height())));
  return picture;
}

// Sizes are in pixels, which here are the picture's units, so the text doesn't depend on the
// screen's resolution; fractions are rounded.
QFont ChartFont(double pixels) {
  QFont font(report::ResolveFontFamily(QStringLiteral("Courier New")));
  font.setPixelSize(qRound(pixels));
  return font;
}

// A number as an axis label: whole numbers without decimals, others with as few as they need.
QString AxisNumber(double value) {
  // The tolerance catches sums that miss a whole number by a rounding error, such as 0.2 added
  // five times. Other values use the locale's decimal sign.
  if (std::fabs(value - std::round(value)) < 1e-9) return QString::number(static_cast<long long>(std::round(value)));
  return QLocale().toString(value, 'g', 6);
}

}  // namespace

double NiceStep(double range, int labels) {
  // The negated test also catches a range that is not a number; the fallback of 1 keeps the
  // callers' axis loops moving forward.
  if (!(range > 0) || labels < 1) return 1;
  // A range of 250 with 6 labels gives 41.7 a step and a power of 10; the first factor that
  // reaches it is 5, so the step is 50.
  const double raw = range / labels;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (raw <= factor * power) return factor * power;
  return 10 * power;
}

std::shared_ptr<const QPicture> PiePicture(const QSizeF& size, const std::vector<TPieSlice>& slices) {
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  painter.setRenderHint(QPainter::Antialiasing);
  // Leaves a margin of 6 on both sides of the shorter dimension.
  const double side = std::min(size.width(), size.height()) - 12;
  const QRectF circle((size.width() - side) / 2, (size.height() - side) / 2, side, side);
  double total = 0;
  // Negative values count as nothing, here and in the spans, so the spans still add up to the full
  // circle.
  for (const TPieSlice& slice : slices) total += std::max(0.0, slice.Value);
  painter.setPen(QPen(Qt::black, 0.6));
  // Without a positive total there is nothing to divide by, and the picture stays empty at its
  // full size.
  if (total > 0) {
    // Qt counts angles in 1/16 degree, counter-clockwise from three o'clock.
    double start = 90 * 16;
    for (const TPieSlice& slice : slices) {
      // The sign makes the slices run clockwise: a quarter of the total gives -1440 sixteenths,
      // which is 90 degrees.
      const double span = -360.0 * 16 * std::max(0.0, slice.Value) / total;
      painter.setBrush(slice.Color);
      // A slice that takes the whole circle is drawn as an ellipse, because a pie would add a line
      // from the centre to the rim.
      if (std::fabs(span) >= 360.0 * 16 - 0.5)
        painter.drawEllipse(circle);
      else if (span != 0)
        painter.drawPie(circle, qRound(start), qRound(span));
      // The start is kept unrounded and rounded only for drawing, so rounding errors don't build
      // up from slice to slice.
      start += span;
    }
  }
  painter.end();
  return Finish(picture, size);
}

std::shared_ptr<const QPicture> HistogramPicture(const QSizeF& size, const std::vector<QPointF>& points,
                                                 const QColor& color, const QString& leftTitle, double yMax,
                                                 double xMax) {
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  // A limit that is zero, negative or not a number would break the division in the mapping; 1
  // stands in for it.
  if (!(yMax > 0)) yMax = 1;
  if (!(xMax > 0)) xMax = 1;
  const QFont font = ChartFont(10);
  const QFontMetricsF metrics(font);
  // The margins are 58 on the left for the title and labels, 12 on the right, 10 above and 24
  // below for the bottom labels.
  const QRectF plot(58, 10, size.width() - 70, size.height() - 34);
  const auto map = [&](double x, double y) {
    return QPointF(plot.left() + x / xMax * plot.width(), plot.bottom() - y / yMax * plot.height());
  };

  // The stair-step area and its outline.
  if (!points.empty()) {
    // The outline starts and ends on the base line. Points (0, 3), (5, 7), (10, 0) give the
    // corners (0, 0), (0, 3), (5, 3), (5, 7), (10, 7) and (10, 0).
    QPainterPath outline(map(points.front().x(), 0));
    for (std::size_t i = 0; i < points.size(); ++i) {
      outline.lineTo(map(points[i].x(), points[i].y()));
      if (i + 1 < points.size()) outline.lineTo(map(points[i + 1].x(), points[i].y()));
    }
    outline.lineTo(map(points.back().x(), 0));
    outline.closeSubpath();
    painter.setPen(QPen(color.darker(150), 0.8));
    painter.setBrush(color);
    painter.drawPath(outline);
    // The value of each step above it; a mark that would cover the one before it moves up above it.
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    QRectF last;
    // The last point only closes the step before it, so it gets no mark.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const QPointF left = map(points[i].x(), points[i].y());
      const QPointF right = map(points[i + 1].x(), points[i].y());
      const QString text = AxisNumber(std::round(points[i].y() * 10) / 10);
      const double width = metrics.horizontalAdvance(text) + 4;
      QRectF mark((left.x() + right.x() - width) / 2, left.y() - metrics.height() - 2, width, metrics.height());
      if (!last.isNull() && mark.intersects(last)) mark.moveBottom(last.top() - 1);
      painter.fillRect(mark, QColor(255, 255, 225));
      painter.drawRect(mark);
      painter.drawText(mark, Qt::AlignCenter, text);
      last = mark;
    }
  }

  // Axes with their labels.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 0.8));
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.setFont(font);
  const double yStep = NiceStep(yMax, 6);
  // The small allowance keeps the topmost label when summed fractional steps end slightly above
  // the limit.
  for (double y = 0; y <= yMax + 1e-9; y += yStep) {
    const QPointF p = map(0, y);
    painter.drawLine(p, p - QPointF(3, 0));
    painter.drawText(QRectF(0, p.y() - 7, plot.left() - 5, 14), Qt::AlignRight | Qt::AlignVCenter, AxisNumber(y));
  }
  const double xStep = NiceStep(xMax, 12);
  for (double x = 0; x <= xMax + 1e-9; x += xStep) {
    const QPointF p = map(x, 0);
    painter.drawLine(p, p + QPointF(0, 3));
    painter.drawText(QRectF(p.x() - 25, p.y() + 4, 50, 14), Qt::AlignHCenter | Qt::AlignTop, AxisNumber(x));
  }
  // After the turn the text runs upwards and the plot's height becomes its length, hence the
  // rectangle centred on the origin; restoring undoes the turn.
  painter.save();
  painter.translate(10, plot.center().y());
  painter.rotate(-90);
  painter.drawText(QRectF(-plot.height() / 2, -7, plot.height(), 14), Qt::AlignCenter, leftTitle);
  painter.restore();
  painter.end();
  return Finish(picture, size);
}

std::shared_ptr<const QPicture> LogoPicture() {
  // Built on the first call and kept for the life of the program; it is shared as const, so no
  // caller can alter it for the others.
  static const std::shared_ptr<const QPicture> logo = [] {
    const QSizeF size(162.5, 22.7);
    auto picture = std::make_shared<QPicture>();
    QPainter painter(picture.get());
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressure pulse: a steep rise, the notch and the fall, three times.
    QPainterPath wave(QPointF(2, 16));
    // Each beat is 18 wide and ends where the next begins, at height 16. The beats start at 2, 20
    // and 38, and the wave ends at 56, just before the text at 60.
    for (int beat = 0; beat < 3; ++beat) {
      const double x = 2 + beat * 18;
      wave.lineTo(x + 3, 4);
      wave.quadTo(x + 6, 3, x + 8, 9);
      wave.lineTo(x + 9, 8);
      wave.quadTo(x + 12, 12, x + 18, 16);
    }
    painter.setPen(QPen(QColor(180, 30, 30), 1.6));
    painter.drawPath(wave);
    QFont font(report::ResolveFontFamily(QStringLiteral("Courier New")));
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 90));
    painter.drawText(QRectF(60, 0, size.width() - 60, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pulvo"));
    painter.end();
    picture->setBoundingRect(QRect(0, 0, qRound(size.width()), qRound(size.height())));
    return std::shared_ptr<const QPicture>(picture);
  }();
  return logo;
}

}  // namespace pulvo
