// What the chart tests share: the application object (offscreen), the records they open (a copy of a
// fixture of chart_fixtures or of the sample archive), and a look at the pixels a chart painted.
#pragma once

#include "controls/charts/bp_chart.h"
#include "controls/tests/qt_app.h"
#include "exam/tests/exam_files.h"

#include <QImage>
#include <QString>
#include <functional>

namespace pulvo::testing {

inline QString ChartFixture(const char* name) {
  return QStringLiteral(PULVO_CHART_FIXTURE_DIR "/") + QLatin1String(name);
}

// The chart painted into an image of its size.
inline QImage Painted(TBPChart& chart) {
  QImage image(chart.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  chart.QWidget::render(&image);
  return image;
}

// Whether a pixel of the column (or one beside it) between two rows passes the test.
inline bool ColumnHas(const QImage& image, double x, int top, int bottom, const std::function<bool(QColor)>& test) {
  for (int dx = -1; dx <= 1; ++dx) {
    const int col = static_cast<int>(x) + dx;
    if (col < 0 || col >= image.width()) continue;
    for (int row = std::max(0, top); row <= std::min(bottom, image.height() - 1); ++row)
      if (test(image.pixelColor(col, row))) return true;
  }
  return false;
}

}  // namespace pulvo::testing
