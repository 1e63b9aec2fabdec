// Pictures the report draws itself, as vector pictures of a given size in report units: the pie of the
// share of readings within and outside the limits, and the stair-step histogram of a value kind.
#pragma once

#include <QColor>
#include <QPicture>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace pulvo {

struct TPieSlice {
  double Value;  // the slices share the full circle in proportion to their values
  QColor Color;
};

// A pie without legend, title or labels, centred in the picture; slices clockwise from the top.
std::shared_ptr<const QPicture> PiePicture(const QSizeF& size, const std::vector<TPieSlice>& slices);

// A stair-step area of (x, y) points (each y holds until the next point's x), with the value of each
// step written above it, a left axis from 0 to yMax with its title and a bottom axis from 0 to xMax.
std::shared_ptr<const QPicture> HistogramPicture(const QSizeF& size, const std::vector<QPointF>& points,
                                                 const QColor& color, const QString& leftTitle, double yMax,
                                                 double xMax);

// The fixed logo of the analysis pages: the system's name beside a pulse wave, 162.5 x 22.7 units.
std::shared_ptr<const QPicture> LogoPicture();

// A round step for about `labels` labels over a range: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int labels);

}  // namespace pulvo
