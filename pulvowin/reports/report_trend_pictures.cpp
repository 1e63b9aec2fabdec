/*
 * Draws the trends of one record as vector pictures: the readings that count become points of
 * minute and value, plotted over a common time axis. BPTrendPicture and HRTrendPicture fetch the
 * record info, build the axis with TimeAxis and collect their lines from Series and LimitLine.
 * TrendPicture then fits the value axis to the points and lets TTrendPainter draw the night
 * shading, the frame and the lines in that order, so that later layers lie over earlier ones.
 * Minutes count from a midnight: dividing by 1440 gives the day, the remainder the clock time.
 */
#include "reports/report_trend_pictures.h"

#include "records/lib_records.h"
#include "report/report_objects.h"
#include "util/translate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <sfygox/sfygox.h>
#include <vector>

namespace pulvo {

namespace {

// A reading the trends draw: a reading row without a device error and without an edit status.
bool Counted(int32_t h, int idx, TMeasRecLib& rec) {
  // The type is checked first, so the record is not fetched for other rows. On success rec holds
  // the row, and Series takes the time from it.
  if (GetMeasType(h, idx) != 1 || !GetMeasRec(h, idx, &rec)) return false;
  return rec._ERR == 0 && (rec._EditStatus == nullptr || rec._EditStatus[0] == '\0');
}

// Red sits in the lowest byte and blue in the third, the reverse of QRgb: 0x0080FF gives red 255,
// green 128, blue 0.
QColor ColorOf(int32_t value) { return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff); }

struct TPoint {
  double Minute;
  double Value;
};

struct TAxis {
  double MinX = 0, MaxX = 1440;
  double MinY = 0, MaxY = 200;
};

TAxis TimeAxis(int32_t h, const TBPInfoLib& info) {
  TAxis axis;
  const int days = GetExamDays(h, false);
  // The minutes of the last, partial day. From 1 to 150 they are added to the whole days before;
  // otherwise the axis runs over full days. With a start at 600, 2 days and a duration of 1540,
  // rest is 100 and MaxX is 600 + 1440 + 100 + 30 = 2170, not 3510.
  const int rest = GetExamDuration(h, false) % 1440;
  axis.MinX = info._TimeInit - 30;
  axis.MaxX = rest > 150 || rest < 1 ? info._TimeInit + days * 1440 + 30 : info._TimeInit + (days - 1) * 1440 + rest + 30;
  return axis;
}

// Steps of the value axis: the range widened to whole steps.
void ValueRange(TAxis& axis, double low, double high, double step) {
  // Without points TrendPicture passes low 1e9 and high -1e9. The range then becomes 0 to five
  // steps, and the lines below add one more at the top: 0 to 120 for a step of 20.
  if (low > high) {
    low = 0;
    high = step * 5;
  }
  // A bound that already lies on a step moves one step further, which keeps the curve off the
  // frame. With step 20, 65 to 150 gives 60 to 160, and 60 to 140 gives 40 to 160. Equal bounds
  // therefore still span a range, which Map needs for its division.
  axis.MinY = std::floor(low / step) * step - (std::fmod(low, step) == 0 ? step : 0);
  axis.MaxY = std::ceil(high / step) * step + (std::fmod(high, step) == 0 ? step : 0);
  if (axis.MinY < 0) axis.MinY = 0;
}

class TTrendPainter {
 public:
  TTrendPainter(QPainter& painter, const QSizeF& size, const TAxis& axis, bool withTitle)
      : FPainter(painter), FAxis(axis) {
    // Leaves 44 units at the left for the value labels, 10 at the right, 24 below for the hours,
    // and above it 22 with a title or 8 without.
    FPlot = QRectF(44, withTitle ? 22 : 8, size.width() - 54, size.height() - (withTitle ? 22 : 8) - 24);
    FFont.setFamily(report::ResolveFontFamily(QStringLiteral("Courier New")));
    FFont.setPixelSize(10);
  }
  QPointF Map(double minute, double value) const {
    // Values grow upwards while the painter's y grows downwards, hence the subtraction from the
    // bottom. Points beyond the axis map outside the plot, so callers that may pass such points
    // clip to it.
    return {FPlot.left() + (minute - FAxis.MinX) / (FAxis.MaxX - FAxis.MinX) * FPlot.width(),
            FPlot.bottom() - (value - FAxis.MinY) / (FAxis.MaxY - FAxis.MinY) * FPlot.height()};
  }
  void Title(const QString& title, const QSizeF& size) {
    QFont font = FFont;
    font.setPixelSize(13);
    font.setUnderline(true);
    FPainter.setFont(font);
    FPainter.setPen(Qt::black);
    FPainter.drawText(QRectF(0, 2, size.width(), 18), Qt::AlignHCenter | Qt::AlignTop, title);
  }
  // The night periods shaded: outside the day period of each day.
  void Nights(int dayFrom, int dayTo) {
    FPainter.save();
    FPainter.setClipRect(FPlot);
    // Starts a day early, since a night that began the evening before can reach into the axis.
    const int firstDay = static_cast<int>(std::floor(FAxis.MinX / 1440)) - 1;
    const int lastDay = static_cast<int>(std::ceil(FAxis.MaxX / 1440)) + 1;
    for (int d = firstDay; d <= lastDay; ++d) {
      const double nightStart = d * 1440.0 + dayTo;
      // A day period that ends after midnight leaves its night within one day. From 420 to 1320
      // the night runs from 1320 to 1860; from 600 to 60 it runs from 60 to 600.
      const double nightEnd = (dayTo >= dayFrom ? (d + 1) * 1440.0 : d * 1440.0) + dayFrom;
      const QRectF band(Map(nightStart, FAxis.MaxY), Map(nightEnd, FAxis.MinY));
      FPainter.fillRect(band.normalized(), QColor(232, 236, 244));
    }
    FPainter.restore();
  }
  void Frame(const QString& unit, double yStep) {
    FPainter.setFont(FFont);
    FPainter.setPen(QPen(Qt::black, 0.8));
    FPainter.drawRect(FPlot);
    const QFontMetricsF metrics(FFont);
    // The small allowance keeps the topmost grid line if the repeated addition of yStep overshoots
    // MaxY slightly.
    for (double v = FAxis.MinY; v <= FAxis.MaxY + 0.01; v += yStep) {
      const QPointF p = Map(FAxis.MinX, v);
      FPainter.setPen(QPen(QColor(200, 200, 200), 0.5, Qt::DotLine));
      FPainter.drawLine(p, QPointF(FPlot.right(), p.y()));
      FPainter.setPen(Qt::black);
      FPainter.drawText(QRectF(0, p.y() - 7, FPlot.left() - 4, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    // Clock hours every two hours (every four on a longer recording).
    const double span = FAxis.MaxX - FAxis.MinX;
    const int every = span > 2000 ? 240 : 120;
    // The first tick is the first multiple of the interval within the axis, so labels fall on even
    // clock hours: MinX 570 gives ceil(4.75) * 120 = 600, labelled 10:00.
    for (int t = static_cast<int>(std::ceil(FAxis.MinX / every)) * every; t <= FAxis.MaxX; t += every) {
      const QPointF p = Map(t, FAxis.MinY);
      FPainter.setPen(QPen(Qt::black, 0.8));
      FPainter.drawLine(p, p + QPointF(0, 3));
      // The second modulo brings negative minutes into 0 to 23; minute 1560 gives 26 % 24 = 2.
      const int hour = ((t / 60) % 24 + 24) % 24;
      const QString label = QStringLiteral("%1:00").arg(hour);
      FPainter.drawText(QRectF(p.x() - 20, p.y() + 3, 40, 12), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    FPainter.save();
    FPainter.translate(8, FPlot.center().y());
    FPainter.rotate(-90);
    FPainter.drawText(QRectF(-60, -6, 120, 12), Qt::AlignCenter, unit);
    FPainter.restore();
  }
  void Line(const std::vector<TPoint>& points, const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine,
            bool stairs = false, bool marks = false) {
    if (points.empty()) return;
    FPainter.save();
    // Limit lines start and end a day beyond the axis, so they must be cut at the frame.
    FPainter.setClipRect(FPlot);
    QPainterPath path(Map(points.front().Minute, points.front().Value));
    for (std::size_t i = 1; i < points.size(); ++i) {
      // A stair keeps the previous value up to the new minute and then jumps, instead of sloping
      // between the two.
      if (stairs) path.lineTo(Map(points[i].Minute, points[i - 1].Value));
      path.lineTo(Map(points[i].Minute, points[i].Value));
    }
    FPainter.setPen(QPen(color, width, style));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawPath(path);
    if (marks) {
      // A series of one point has no segment to draw and shows through its mark alone.
      FPainter.setBrush(color);
      FPainter.setPen(Qt::NoPen);
      for (const TPoint& p : points) FPainter.drawEllipse(Map(p.Minute, p.Value), 1.6, 1.6);
    }
    FPainter.restore();
  }

 private:
  QPainter& FPainter;
  TAxis FAxis;
  QRectF FPlot;
  QFont FFont;
};

std::vector<TPoint> Series(int32_t h, int kind) {
  std::vector<TPoint> points;
  TMeasRecLib rec;
  const int count = GetMeasCount(h);
  for (int i = 1; i <= count; ++i) {
    if (!Counted(h, i, rec)) continue;
    const float value = GetCorrectedMeasValueR(h, i, kind);
    // A reading without a positive value of this kind is left out, and the line joins its
    // neighbours directly.
    if (value <= 0) continue;
    points.push_back({static_cast<double>(rec._Time), value});
  }
  return points;
}

// The day/night stair line of a limit over the axis.
std::vector<TPoint> LimitLine(int32_t h, const TBPInfoLib& info, const TAxis& axis, int kind) {
  const int dayValue = GetParamBoundValue(h, piAvgMean, kind, taDAY, 4);
  const int nightValue = GetParamBoundValue(h, piAvgMean, kind, taNight, 4);
  std::vector<TPoint> points;
  // Both limits must be set; otherwise the empty result makes Line draw nothing.
  if (dayValue <= 0 || nightValue <= 0) return points;
  points.push_back({axis.MinX - 1440, static_cast<double>(nightValue)});
  const int from = info._ActivePeriodFrom;
  // An end before the start belongs to the next day: from 600 to 60 becomes 600 to 1500, so the
  // day limit holds until 1:00.
  const int to = info._ActivePeriodTo + (info._ActivePeriodTo < info._ActivePeriodFrom ? 1440 : 0);
  for (int d = static_cast<int>(std::floor(axis.MinX / 1440)) - 1; d <= axis.MaxX / 1440 + 1; ++d) {
    points.push_back({d * 1440.0 + from, static_cast<double>(dayValue)});
    points.push_back({d * 1440.0 + to, static_cast<double>(nightValue)});
  }
  points.push_back({axis.MaxX + 1440, static_cast<double>(nightValue)});
  return points;
}

std::shared_ptr<QPicture> Finish(QPicture* picture, const QSizeF& size) {
  // Fixes the bounds to the requested size instead of the extent of what was drawn. The returned
  // pointer takes ownership of the picture.
  picture->setBoundingRect(QRect(0, 0, qRound(size.width()), qRound(size.height())));
  return std::shared_ptr<QPicture>(picture);
}

}  // namespace

namespace {

// One line of a trend picture.
struct TTrendLine {
  std::vector<TPoint> Points;
  QColor Color;
  double Width;
  bool Limit;  // a dotted stair line of a limit, else the values with their points
};

// A trend picture: the lines over the record's time axis with the night shaded, the value axis in
// steps of step from the lowest to the highest point of all lines.
std::shared_ptr<const QPicture> TrendPicture(const TBPInfoLib& info, const TAxis& timeAxis, const QSizeF& size,
                                             const QString& title, const QString& unit, double step,
                                             const std::vector<TTrendLine>& lines) {
  TAxis axis = timeAxis;
  // Limit lines count towards the range as well, so they stay visible when the readings lie far
  // from them.
  double low = 1e9, high = -1e9;
  for (const TTrendLine& line : lines)
    for (const TPoint& p : line.Points) {
      low = std::min(low, p.Value);
      high = std::max(high, p.Value);
    }
  ValueRange(axis, low, high, step);

  auto* picture = new QPicture;
  QPainter painter(picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  TTrendPainter chart(painter, size, axis, !title.isEmpty());
  if (!title.isEmpty()) chart.Title(title, size);
  chart.Nights(info._ActivePeriodFrom, info._ActivePeriodTo);
  chart.Frame(unit, step);
  for (const TTrendLine& line : lines)
    chart.Line(line.Points, line.Color, line.Width, line.Limit ? Qt::DotLine : Qt::SolidLine, line.Limit, !line.Limit);
  // Recording has to end before the picture is handed out.
  painter.end();
  return Finish(picture, size);
}

}  // namespace

std::shared_ptr<const QPicture> BPTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors,
                                               const QString& title) {
  TBPInfoLib info;
  GetMeasInfo(h, &info);
  const TAxis axis = TimeAxis(h, info);
  // Later lines are painted over earlier ones: the limits lie at the bottom, SYS on top.
  return TrendPicture(info, axis, size, title, TranslateText("mmHg"), 20,
                      {{LimitLine(h, info, axis, viSYS), Qt::black, 1, true},
                       {LimitLine(h, info, axis, viDIA), Qt::black, 1, true},
                       {Series(h, viMBP), ColorOf(colors.MBPColor), 1.5, false},
                       {Series(h, viDIA), ColorOf(colors.DIAColor), 2, false},
                       {Series(h, viSYS), ColorOf(colors.SYSColor), 2, false}});
}

std::shared_ptr<const QPicture> HRTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors) {
  TBPInfoLib info;
  GetMeasInfo(h, &info);
  return TrendPicture(info, TimeAxis(h, info), size, QString(), TranslateText("Beats/min"), 10,
                      {{Series(h, viHRT), ColorOf(colors.HRColor), 2, false}});
}

}  // namespace pulvo
