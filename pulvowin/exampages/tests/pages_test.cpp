// The trends, analysis and regressions pages offscreen on records written by the library's own writer
// and on the sample archive.
#include "controls/bp_grid.h"
#include "controls/charts/bp_chart.h"
#include "controls/charts/tests/chart_test_support.h"
#include "exampages/analysis_page.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "settings/library_settings.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

using testing::ChartFixture;
using testing::OpenExam;

// ---- Trends ------------------------------------------------------------------------------------------

TEST(TrendsPage, TimeAxisOfATenHourRecordFrom0800) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  // The constructor already fills the charts, so the axes can be read without a further call or a
  // shown window.
  TTrendsPage page(exam.handle());
  // Half an hour before the first reading to an hour after the end of the one day: 1440 + 480 + 60.
  for (const auto& slot : page.BPChartArray) {
    EXPECT_EQ(slot.Chart->Bottom().Minimum(), 450);
    EXPECT_EQ(slot.Chart->Bottom().Maximum(), 1980);
    // The day period is optional; the assertion stops the test before an empty one would be
    // dereferenced.
    ASSERT_TRUE(slot.Chart->DayPeriod());
    EXPECT_EQ(*slot.Chart->DayPeriod(), std::make_pair(420, 1380)) << "the nights around 07:00-23:00 are shaded";
  }
  EXPECT_EQ(page.CursorPos(), 480) << "the cursor starts at the first reading";
  // The axis starts at 450, which is 07:30, but the first label stands at the full hour after it.
  EXPECT_EQ(page.SYSDIAChart()->Bottom().LabelTexts().front(), QStringLiteral("8:00"));
  EXPECT_EQ(page.SYSDIAChart()->Series(0).Count(), 21);
  EXPECT_EQ(page.BPChartArray[3].Chart->Title(), QStringLiteral("Heart Rate, Beats/min"));
  EXPECT_EQ(page.BPChartArray[0].Chart->Title(), QStringLiteral("Activity parameters")) << "no unit";
}

TEST(TrendsPage, ExcludedReadingsAreMarksAtTheBottomInsteadOfValues) {
  testing::App();
  OpenExam exam(ChartFixture("marks.kvf"));
  TTrendsPage page(exam.handle());
  const TBPChart& chart = *page.SYSDIAChart();
  // Six values and the three rows without one make the nine control points checked next.
  EXPECT_EQ(chart.Series(0).Count(), 6) << "the excluded and the failed reading and the event draw no values";
  EXPECT_EQ(chart.Series(3).Count(), 9) << "a control point for every row, events included";
  const TChartSeries& marks = chart.Series(4);
  ASSERT_EQ(marks.Count(), 2);
  // Marks have no value of their own to be drawn at, so they sit 5 units above the lower end of
  // the value axis, wherever that end lies for this record.
  const double bottom = chart.Left().Minimum() + 5;
  EXPECT_EQ(marks.Points()[0], QPointF(540, bottom));
  EXPECT_EQ(marks.PointColor(0), QColor(0, 0, 255)) << "the reading excluded by the operator: blue";
  EXPECT_EQ(marks.Points()[1], QPointF(570, bottom));
  EXPECT_EQ(marks.PointColor(1), QColor(128, 0, 0)) << "the device error: dark red";
  // Limits of both kinds on the SYS/DIA chart.
  for (int s = 5; s < 9; ++s) EXPECT_GT(chart.Series(s).Count(), 2) << s;
}

TEST(TrendsPage, AClickSelectsTheNearestReadingTheEarlierOnATie) {
  testing::App();
  OpenExam exam(ChartFixture("marks.kvf"));
  TTrendsPage page(exam.handle());
  page.SetTimeSeqValidedMeasIdx(0);
  page.resize(800, 600);
  // The page must be shown and laid out before a time is turned into a pixel, as the plot area has
  // its final size only then.
  page.show();
  QApplication::processEvents();
  // The spy is attached after the set-up, so it counts only the selection made by the click.
  QSignalSpy selected(&page, &TTrendsPage::RowSelected);
  TBPChart& chart = *page.SYSDIAChart();
  // Rows at 480 and 510: a click at 495 lies exactly between them.
  const QPointF at(chart.XPixel(495), chart.PlotRect().center().y());
  QMouseEvent press(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The event goes to the viewport, the widget that receives the mouse in a scrolling view.
  // sendEvent delivers it before returning, so the signal can be counted on the next line.
  QApplication::sendEvent(chart.viewport(), &press);
  ASSERT_EQ(selected.count(), 1);
  const int row = selected.front().front().toInt();
  // Rows count from 1 here: the reading at 480 is row 1 and the one at 510 is row 2.
  EXPECT_EQ(row, 1) << "the earlier of two equally near readings";
  // 525 is 5 minutes from 520 and 510 is 10 away, so the event row wins over the reading.
  EXPECT_EQ(page.RowAtTime(520), 3) << "the event row at 525 is an entry too";
  // A time after the last entry gives the last row.
  EXPECT_EQ(page.RowAtTime(2000), 9);
  // The table's selection moves the cursor to the row's time.
  page.SetCurrentRow(6);
  EXPECT_EQ(page.CursorPos(), 600);
}

TEST(TrendsPage, TwoChartsInA600PixelPanel) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  TTrendsPage page(exam.handle());
  // Every slot is set, not just the two wanted, so the result does not depend on which charts are
  // visible by default.
  for (int i = 0; i < kTrendSlotCount; ++i) page.SetChartVisible(i, i <= 1);
  page.resize(700, 600);
  page.show();
  QApplication::processEvents();
  // The rectangles below hold only for this height, so the test stops here if the panel comes out
  // differently.
  ASSERT_EQ(page.ChartsPanel->height(), 600);
  // The width is the 700 of the page less one pixel at each side; the heights split 600 into one
  // third and two thirds.
  EXPECT_EQ(page.BPChartArray[0].Panel->geometry(), QRect(1, 1, 698, 200));
  EXPECT_EQ(page.BPChartArray[1].Panel->geometry(), QRect(1, 201, 698, 400));
  EXPECT_FALSE(page.BPChartArray[3].Panel->isVisible());
  // Only the lowest chart shows its clock times once the option is off.
  page.SetAllTimeLineVisible(false);
  // The charts are laid out again after the option changes, before the labels are read.
  page.ChartsPanelResize();
  EXPECT_FALSE(page.BPChartArray[0].Chart->Bottom().LabelsVisible());
  EXPECT_TRUE(page.BPChartArray[1].Chart->Bottom().LabelsVisible());
}

TEST(TrendsPage, TheSysDiaTitleSaysWhenTheValuesAreCorrected) {
  testing::App();
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));  // with verification readings
  const int32_t h = exam.handle();
  // Correction is switched off and the values recalculated first, so the page starts uncorrected
  // whatever state the sample is opened in. Each later switch needs the same recalculation.
  SetTestMeasCorrEnable(h, SFX_FALSE);
  CalcTestMeas(h);
  TTrendsPage page(h);
  EXPECT_EQ(page.SYSDIAChart()->Title(), QStringLiteral("SYS, DIA and MBP, mmHg"));
  SetTestMeasCorrEnable(h, SFX_TRUE);
  CalcTestMeas(h);
  // The page is not rebuilt, so the charts have to be filled again for the title to follow the new
  // state.
  page.FillTrendCharts();
  EXPECT_EQ(page.SYSDIAChart()->Title(), GetTestMeasCorrected(h) != SFX_FALSE
                                             ? QStringLiteral("SYS, DIA and MBP, mmHg (Correction has been completed)")
                                             : QStringLiteral("SYS, DIA and MBP, mmHg"));
  // The title check above accepts either state; this line makes sure that the corrected one was
  // really tested.
  EXPECT_NE(GetTestMeasCorrected(h), SFX_FALSE) << "the sample's pairs make a valid correction";
}

// ---- Analysis ----------------------------------------------------------------------------------------

TEST(AnalysisPage, SheetsOfThePulseWaveOnlyForRecordsThatHaveIt) {
  testing::App();
  {
    OpenExam exam(ChartFixture("no_valid.kvf"));
    // The page is declared after the record, so at the end of each block it is destroyed first,
    // while its handle is still open.
    TAnalysisPage page(exam.handle());
    EXPECT_FALSE(page.SheetShown(page.TabSheet8)) << "no analysed readings";
    EXPECT_FALSE(page.SheetShown(page.TabSheet17));
    EXPECT_TRUE(page.SheetShown(page.TabSheet1));
    EXPECT_TRUE(page.SheetShown(page.TabSheet24));
  }
  {
    OpenExam exam(ChartFixture("marks.kvf"));
    TAnalysisPage page(exam.handle());
    EXPECT_TRUE(page.SheetShown(page.TabSheet8)) << "analysed readings";
    EXPECT_FALSE(page.SheetShown(page.TabSheet17)) << "but no aortic values";
  }
  {
    OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
    TAnalysisPage page(exam.handle());
    EXPECT_TRUE(page.SheetShown(page.TabSheet8)) << "analysed readings";
    // The expectation comes from the record itself, so sheet and library must agree whichever way
    // the answer goes.
    EXPECT_EQ(page.SheetShown(page.TabSheet17), IsValueInFile(exam.handle(), viSYSao) != SFX_FALSE)
        << "the central pressures with aortic values only";
    EXPECT_GT(page.TableOf(QStringLiteral("Table73")).RowCount(), 5);
  }
}

// The label column of the arterial stiffness and central aortic pressure tables is as wide as its
// longest label ("AIxao, %, Set to HR=75 Beats/min" was cut at 200 pixels).
TEST(AnalysisPage, PulseWaveTableLabelsAreNotCut) {
  testing::App();
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  TAnalysisPage page(exam.handle());
  page.resize(1200, 800);
  page.show();
  QApplication::processEvents();
  int checked = 0;
  for (QWidget* sheet : {page.TabSheet8, page.TabSheet17}) {
    // A sheet hidden for this record is left out; the count at the end shows that enough labels
    // were still measured.
    if (!page.SheetShown(sheet)) continue;
    page.AnalysisPage->setCurrentWidget(sheet);
    for (auto* tabs : sheet->findChildren<QTabWidget*>()) {
      for (int t = 0; t < tabs->count(); ++t) {
        // Only the current tab's grids are visible, and hidden ones are skipped below. Each tab is
        // therefore brought to the front and its events are processed before measuring.
        tabs->setCurrentIndex(t);
        QApplication::processEvents();
        for (TBPGrid* grid : tabs->widget(t)->findChildren<TBPGrid*>()) {
          if (!grid->isVisible() || grid->ColCount() < 2) continue;
          for (int r = 0; r < grid->RowCount(); ++r) {
            const QString label = grid->Cells(0, r);
            if (label.isEmpty()) continue;
            ++checked;
            // A cell may have its own font, for instance a bolder and wider one; null means that
            // the grid's font applies. Measuring with the wrong font would give the wrong width.
            const TControlFont* font = grid->CellFont(0, r);
            const int needed = QFontMetrics(font != nullptr ? font->Font : grid->font()).horizontalAdvance(label);
            // Four pixels of the column are kept free, so a label that fits only edge to edge
            // counts as cut.
            EXPECT_LE(needed, grid->ColWidths(0) - 4) << grid->objectName().toStdString() << ": " << label.toStdString();
          }
        }
      }
    }
  }
  // Without a minimum the test would also pass if the loops skipped everything and measured no
  // label.
  EXPECT_GT(checked, 20);
}

TEST(AnalysisPage, TablesAndTextsOfTheSheets) {
  testing::App();
  OpenExam exam(ChartFixture("pies.kvf"));
  TAnalysisPage page(exam.handle());
  // The day summary: mean SYS first (label, value with unit, conclusion).
  const TTextGrid& day = page.TableOf(QStringLiteral("Table11"));
  // The number of rows is asserted first because the checks below read fixed cells. Cells are
  // addressed by column, then row.
  ASSERT_EQ(day.RowCount(), 6);
  EXPECT_TRUE(day.Text(0, 0).contains(QStringLiteral("SYS")));
  EXPECT_TRUE(day.Text(1, 0).endsWith(QStringLiteral(" mmHg"))) << day.Text(1, 0).toStdString();
  // The grid has a header row that the text table lacks, so row 0 of the text appears in row 1 of
  // the grid.
  EXPECT_EQ(page.Grid(QStringLiteral("Table11"))->Cells(1, 1), day.Text(1, 0)) << "shown below an empty header";
  // The counted loads of the day: 3 of the 8 day readings above the limit.
  EXPECT_EQ(page.Label2[1]->text(), QStringLiteral("3 (38%)"));
  // The hourly table: one row per hour group, its header first.
  const TTextGrid& hourly = page.TableOf(QStringLiteral("Table85"));
  EXPECT_EQ(hourly.Text(0, 0), QStringLiteral("Hours"));
  EXPECT_GT(hourly.RowCount(), 5);
  // The load charts and the cosinor chart are filled.
  EXPECT_EQ(page.SYSLoadChart->Series(0).Count(), 10);
  EXPECT_EQ(page.HRTLoadChart->Series(0).Count(), 10);
  EXPECT_EQ(page.CosinChart->Title(), QStringLiteral("Cosinor analysis"));
}

TEST(AnalysisPage, LimitPiesOfTheRecordsLimits) {
  testing::App();
  OpenExam exam(ChartFixture("pies.kvf"));
  const int32_t h = exam.handle();
  // The limits are written to the record before the page is built, because the constructor already
  // works out the pies. Bound 4 takes the upper limits and bound 1 the lower ones.
  ASSERT_NE(SetParamBoundValue(h, piAvgMean, viSYS, taDAY, 4, 140), SFX_FALSE);
  ASSERT_NE(SetParamBoundValue(h, piAvgMean, viSYS, taNight, 4, 125), SFX_FALSE);
  ASSERT_NE(SetParamBoundValue(h, piAvgMean, viSYS, taDAY, 1, 100), SFX_FALSE);
  ASSERT_NE(SetParamBoundValue(h, piAvgMean, viSYS, taNight, 1, 85), SFX_FALSE);
  TAnalysisPage page(h);
  // Returns the slice values of one pie in drawing order, the share within the limits first and
  // the share outside second.
  auto slices = [&](int chart) {
    auto* series = static_cast<QPieSeries*>(page.LimitCharts[static_cast<size_t>(chart)]->chart()->series().front());
    std::vector<int> values;
    for (QPieSlice* slice : series->slices()) values.push_back(static_cast<int>(slice->value()));
    return values;
  };
  EXPECT_EQ(slices(0), (std::vector<int>{62, 38})) << "SYS day: 3 of 8 outside";
  EXPECT_EQ(slices(1), (std::vector<int>{0, 100})) << "SYS night: 130 above the night limit 125";
  // Five of the 8 day readings and none of the 2 night readings are within, so 5 of 10. Judging
  // the night's 130 by the day limit of 140 would raise the share within.
  EXPECT_EQ(slices(2), (std::vector<int>{50, 50})) << "SYS total: the night readings by the night limit";
  EXPECT_EQ(page.LimitTitles[2]->text(), QStringLiteral("SYS (total)"));
  auto* green = static_cast<QPieSeries*>(page.LimitCharts[0]->chart()->series().front())->slices().front();
  EXPECT_EQ(green->color(), QColor(0, 255, 0));
}

TEST(AnalysisPage, HistogramsOfAPeriodAndOfAPeriodNotSet) {
  testing::App();
  OpenExam exam(ChartFixture("pies.kvf"));
  TAnalyseSettings settings;
  // The record's settings are read first and written back with only the morning changed, so the
  // other periods keep their values. This has to precede the page, which is filled on
  // construction.
  ReadAnalyseSettingsFromFile(exam.handle(), settings);
  settings.MORN_From = settings.MORN_To = 0;
  WriteAnalyseSettingsToFile(settings, exam.handle());
  TAnalysisPage page(exam.handle());
  TBPChart* charts[] = {page.HistogramChartSYS, page.HistogramChartDIA, page.HistogramChartHRT};
  for (TBPChart* chart : charts) EXPECT_GT(chart->Series(0).Count(), 0) << "all readings";
  EXPECT_EQ(page.HistogramChartSYS->Left().Title(), QStringLiteral("% Systolic BP"));
  // 2.5 times the largest class start and frequency.
  double highestX = 0, highestY = 0;
  // Both maxima are taken from the drawn points, so the axis checks hold for whatever classes the
  // record produces.
  for (const QPointF& p : page.HistogramChartSYS->Series(0).Points()) highestX = std::max(highestX, p.x()), highestY = std::max(highestY, p.y());
  EXPECT_DOUBLE_EQ(page.HistogramChartSYS->Bottom().Maximum(), 2.5 * highestX);
  EXPECT_DOUBLE_EQ(page.HistogramChartSYS->Left().Maximum(), 2.5 * highestY);
  // The period's enum value serves as the index in the box, so the entries must stand in the order
  // of the enum.
  page.ComboBox1->setCurrentIndex(hpMorning);
  page.FillHistogramCharts();
  // The charts held points a moment ago, so this also shows that old bars are removed when a
  // period yields nothing.
  for (TBPChart* chart : charts) EXPECT_EQ(chart->Series(0).Count(), 0) << "no morning period: empty";
  page.ComboBox1->setCurrentIndex(hpNight);
  page.FillHistogramCharts();
  // After the empty period a period with readings fills the chart again.
  EXPECT_GT(page.HistogramChartSYS->Series(0).Count(), 0);
}

// ---- Regressions -------------------------------------------------------------------------------------

TEST(RegressionsPage, StartsWithSysOnDiaForTheWholeRecordAndOffersWhatTheRecordHolds) {
  testing::App();
  OpenExam exam(ChartFixture("regression.kvf"));
  TRegressionsPage page(exam.handle());
  EXPECT_EQ(page.CorrBottomValue(), viSYS);
  EXPECT_EQ(page.CorrLeftValue(), viDIA);
  EXPECT_EQ(page.CorrInterv(), taALL24);
  EXPECT_TRUE(page.IntervCorrBtn[0]->isChecked());
  EXPECT_EQ(page.XCorrLabel->text(), QStringLiteral("SYS"));
  EXPECT_EQ(page.CountLabel->text(), QStringLiteral("12"));
  // Shown with four decimals: 0.997963 rounds to 0.9980.
  EXPECT_EQ(page.CorrLabel->text(), QStringLiteral("0.9980")) << "numpy: R 0.997963";
  // The first equation gives the Y value from the X value, with slope and intercept to two
  // decimals.
  EXPECT_EQ(page.Line1Label->text(), QStringLiteral("DIA = 0.60*SYS + 3.30"));
  // The menus: "SYS, Systolic BP" ...; activity is not in this record, in neither menu.
  const QList<QAction*> x = page.pms[0]->actions(), y = page.pms[1]->actions();
  // The menu positions are the 0 to 18 that CorrMI takes; the size is asserted before single
  // entries are read by index.
  ASSERT_EQ(x.size(), 19);
  EXPECT_EQ(x[2]->text(), QStringLiteral("SYS, Systolic BP"));
  EXPECT_TRUE(x[2]->isChecked());
  EXPECT_TRUE(y[4]->isChecked()) << "DIA on Y";
  EXPECT_FALSE(x[0]->isEnabled());
  EXPECT_FALSE(y[0]->isEnabled());
  EXPECT_TRUE(x[8]->isEnabled()) << "HR";
}

TEST(RegressionsPage, ChoosingValuesAndPeriods) {
  testing::App();
  OpenExam exam(ChartFixture("regression.kvf"));
  TRegressionsPage page(exam.handle());
  // Axis 1 is Y and position 2 is SYS, the same position as in the menu test above. Choosing one
  // kind on both axes is allowed.
  page.CorrMI(1, 2);  // SYS on Y as well
  EXPECT_EQ(page.CorrLeftValue(), viSYS);
  EXPECT_EQ(page.CorrLabel->text(), QStringLiteral("1.0000")) << "a kind against itself";
  EXPECT_EQ(page.YCorrLabel->text(), QStringLiteral("SYS"));
  page.SelectInterval(3);  // night: no reading
  EXPECT_EQ(page.CorrInterv(), taNight);
  // Buttons count from 1 but their array from 0, so button 3 is element 2.
  EXPECT_TRUE(page.IntervCorrBtn[2]->isChecked());
  EXPECT_EQ(page.CountLabel->text(), QStringLiteral("0"));
  // Fewer than two pairs: the library's figures of an invalid correlation, all 0.
  EXPECT_EQ(page.CorrLabel->text(), QStringLiteral("0.0000"));
  // The equation keeps the names of the chosen kinds and shows zeros, instead of keeping the
  // figures of the period before.
  EXPECT_EQ(page.Line1Label->text(), QStringLiteral("SYS = 0.00*SYS + 0.00"));
  EXPECT_EQ(page.CorrChart->Series(0).Count(), 0);
  page.SelectInterval(2);
  // All 12 readings lie in the day, so the full count returns and the empty period leaves nothing
  // behind.
  EXPECT_EQ(page.CountLabel->text(), QStringLiteral("12"));
}

}  // namespace
}  // namespace pulvo
