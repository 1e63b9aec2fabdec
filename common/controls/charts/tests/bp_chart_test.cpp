// Our own chart: points kept in time order, stairs and bars as drawn, computed labels, pixels, shading.
#include "controls/charts/bp_chart.h"

#include "chart_test_support.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QXYSeries>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using Points = std::vector<QPointF>;

// A chart of the given size over the axes, shown, so that it has laid its plot out.
void ShowOver(TBPChart& chart, QSize size, double maxX, double maxY) {
  chart.resize(size);
  chart.Bottom().SetMinMax(0, maxX);
  chart.Left().SetMinMax(0, maxY);
  chart.show();
  // Lets the pending show and resize events run, so that a caller can read the plot rectangle and
  // map pixels straight away.
  QApplication::processEvents();
}

TEST(BPChart, SeriesKeepTimeOrderUnlessTheyMapRows) {
  testing::App();
  TBPChart chart;
  TChartSeries& line = chart.AddSeries(TSeriesStyle::Line);
  line.Add(600, 1);
  line.Add(540, 2);
  line.Add(600, 3);
  // Added last but sorted to index 1, so the colour has to move with its point; a point added
  // without one reads as the series colour.
  line.Add(570, 4, Qt::red);
  EXPECT_EQ(line.Points(), (Points{{540, 2}, {570, 4}, {600, 1}, {600, 3}})) << "equal times keep their order";
  EXPECT_EQ(line.PointColor(1), QColor(Qt::red));
  EXPECT_EQ(line.PointColor(0), line.Color());
  TChartSeries& control = chart.AddSeries(TSeriesStyle::Points);
  // Without ordering, 600 stays ahead of 540, so a point's index remains the position at which it
  // was added.
  control.SetOrdered(false);
  control.Add(600, -1);
  control.Add(540, -1);
  EXPECT_EQ(control.Points(), (Points{{600, -1}, {540, -1}}));
  EXPECT_EQ(chart.SeriesCount(), 2);
  EXPECT_THROW(chart.Series(2), std::out_of_range);
}

TEST(BPChart, StairsAndBarsAreDrawnAsDoubledPointsAndOutlines) {
  testing::App();
  TBPChart chart;
  TChartSeries& stairs = chart.AddSeries(TSeriesStyle::Stairs);
  stairs.SetPoints({{0, 125}, {420, 140}, {1380, 125}});
  // Each change of value needs two points at the same time, first the old value and then the new
  // one: three points become 1 + 2 * 2 = 5.
  EXPECT_EQ(stairs.DrawnPoints(), (Points{{0, 125}, {420, 125}, {420, 140}, {1380, 140}, {1380, 125}}));
  TChartSeries& bars = chart.AddSeries(TSeriesStyle::Bars);
  bars.SetBarHalfWidth(2);
  bars.Add(600, 12);
  // The outline runs up, across and down around 600, two minutes to either side, and is not closed
  // along the base.
  EXPECT_EQ(bars.DrawnPoints(), (Points{{598, 0}, {598, 12}, {602, 12}, {602, 0}}));
  chart.Commit();
  auto* drawn = qobject_cast<QXYSeries*>(stairs.QtSeries());
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->count(), 5) << "the chart draws the doubled points";
}

TEST(BPChart, AxesKeepTheirMinimumBelowTheMaximumAndLabelClockTimes) {
  testing::App();
  TBPChart chart;
  TChartAxis& bottom = chart.Bottom();
  bottom.SetLabels(TAxisLabels::Time);
  // The range of a two-day record that starts at 08:00: 480 - 30 to 480 + 2880 + 30.
  bottom.SetMinMax(450, 3390);
  EXPECT_EQ(bottom.Minimum(), 450);
  bottom.SetMinimum(4000);
  EXPECT_EQ(bottom.Maximum(), 4000) << "the maximum follows a minimum set above it";
  bottom.SetMinMax(450, 3390);
  // Two days: every four hours, and the same clock times on both days are separate labels.
  const QStringList texts = bottom.LabelTexts();
  // Noon falls at 720 and again at 2160.
  EXPECT_EQ(texts.count(QStringLiteral("12:00")), 2);
  auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).front());
  ASSERT_NE(axis, nullptr);
  // QCategoryAxis refuses a label it already has, so the counts agree only if the repeated clock
  // times reach it as distinct texts.
  EXPECT_EQ(axis->count(), texts.size()) << "every label reached the axis";
  EXPECT_EQ(axis->min(), 450);
  EXPECT_EQ(axis->max(), 3390);
  bottom.SetLabelsVisible(false);
  EXPECT_FALSE(axis->labelsVisible());
}

TEST(BPChart, PixelsAndValuesMapBothWays) {
  testing::App();
  TBPChart chart;
  ShowOver(chart, QSize(600, 300), 1440, 200);
  const QRectF plot = chart.PlotRect();
  // Stops here if the plot has not been laid out, as the mappings below would mean nothing on an
  // empty rectangle.
  ASSERT_GT(plot.width(), 100);
  EXPECT_NEAR(chart.XPixel(0), plot.left(), 1e-9);
  EXPECT_NEAR(chart.XPixel(720), plot.center().x(), 1e-9);
  EXPECT_NEAR(chart.XValue(chart.XPixel(555)), 555, 1e-9);
  // Pixels count downwards, so the largest value belongs to the top edge.
  EXPECT_NEAR(chart.YPixel(200), plot.top(), 1e-9);
  EXPECT_NEAR(chart.YValue(chart.YPixel(80)), 80, 1e-9);
}

TEST(BPChart, NightsAreShadedBehindThePlot) {
  testing::App();
  TBPChart chart;
  chart.SetDayPeriod(std::make_pair(420, 1380));
  ShowOver(chart, QSize(720, 240), 2880, 100);
  const QImage image = testing::Painted(chart);
  const int y = static_cast<int>(chart.PlotRect().center().y());
  // 1560 is 02:00 of the second day, inside the night from 1380 to 1860; 700 is 11:40 of the first
  // day. No series is added, so nothing else is drawn over the two spots.
  const QColor night = image.pixelColor(static_cast<int>(chart.XPixel(1560)), y);
  const QColor day = image.pixelColor(static_cast<int>(chart.XPixel(700)), y);
  EXPECT_EQ(day, QColor(Qt::white));
  EXPECT_NE(night, QColor(Qt::white));
  EXPECT_GT(night.blue(), night.red()) << "a bluish shade";
  chart.SetDayPeriod(std::nullopt);
  // The same spot must turn white again once the period is taken away, which shows that the tint
  // came from the shading.
  EXPECT_EQ(testing::Painted(chart).pixelColor(static_cast<int>(chart.XPixel(1560)), y), QColor(Qt::white));
}

TEST(BPChart, AlignedChartsShareTheirPlotEdgesAndDrawWhereTheyMap) {
  testing::App();
  TBPChart narrow, wide;
  for (TBPChart* chart : {&narrow, &wide}) {
    chart->AddSeries(TSeriesStyle::Line).SetPoints({{0, 10}, {1440, 20}});
    chart->Commit();
  }
  // The two value ranges need labels of different width, so the left plot edges would hardly agree
  // unless they were aligned.
  ShowOver(narrow, QSize(600, 200), 1440, 9);
  ShowOver(wide, QSize(600, 200), 1440, 20000);  // longer value labels
  TBPChart::AlignPlotAreas({&narrow, &wide});
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(narrow.PlotRect().left(), wide.PlotRect().left());
  EXPECT_DOUBLE_EQ(narrow.PlotRect().right(), wide.PlotRect().right());
  for (TBPChart* chart : {&narrow, &wide}) {
    // The chart's own drawing maps a point where the painting over it does.
    auto* series = chart->Series(0).QtSeries();
    // The point (720, 5) lies inside both value ranges. Qt's own mapping is compared with the
    // chart's to within half a pixel, since shading and other painting rely on the two agreeing.
    const QPointF drawn = chart->chart()->mapToPosition(QPointF(720, 5), series);
    EXPECT_NEAR(drawn.x(), chart->XPixel(720), 0.5);
    EXPECT_NEAR(drawn.y(), chart->YPixel(5), 0.5);
  }
  // A new size lays the plot out afresh.
  wide.resize(500, 200);
  QApplication::processEvents();
  // The right edge is checked against the new width of 500, which an edge kept from the 600 pixel
  // layout could exceed.
  EXPECT_LT(wide.PlotRect().right(), 500);
}

TEST(BPChart, AClickGivesTheValuesUnderIt) {
  testing::App();
  TBPChart chart;
  ShowOver(chart, QSize(600, 300), 1440, 200);
  // Starts outside the axis range, so a signal that never arrives fails the check at the end.
  double clicked = -1;
  QObject::connect(&chart, &TBPChart::Clicked, [&](double x, double, Qt::MouseButton) { clicked = x; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(chart.XPixel(600), chart.YPixel(100)),
                    chart.mapToGlobal(QPointF(chart.XPixel(600), chart.YPixel(100))), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // A graphics view gets its mouse events through the viewport, so the press goes there. sendEvent
  // returns after delivery, so the value can be checked at once.
  QApplication::sendEvent(chart.viewport(), &press);
  EXPECT_NEAR(clicked, 600, 1e-6);
}

}  // namespace
}  // namespace pulvo
