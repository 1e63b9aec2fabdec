/*
 * Fills a stack of charts from one record and ties them to the rows of a table. The slots are
 * built once; FillTrendCharts then reloads their series through the file handle, and
 * ChartsPanelResize places the visible ones whenever the panel changes size. Series 3 of the
 * SYS/DIA chart holds one point per row, and both directions rely on it: a click is turned into a
 * row by RowAtTime, and SetCurrentRow turns a row into a cursor time. FCursorPos and FQuality are
 * read by the drawing hook of each chart, so a repaint is enough to show a changed cursor.
 */
#include "exampages/trends_page.h"

#include "controls/charts/bp_chart.h"
#include "controls/charts/chart_scales.h"
#include "controls/charts/trend_charts.h"
#include "records/lib_records.h"
#include "records/meas_defs.h"
#include "ui/design.h"
#include "ui/scrolled_page.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <limits>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// The marks of readings left out of the trends, at the bottom of the SYS/DIA chart.
const QColor kDeviceErrorMark(128, 0, 0);  // dark red
const QColor kEditedMark(0, 0, 255);       // blue

// A slot whose value has no unit gets the bare translated name; otherwise the unit follows after a
// comma.
QString SlotTitle(int chartIdx) {
  const std::string_view name = ChartPanelNames[static_cast<size_t>(chartIdx)];
  QString title = TranslateText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  const char* unit = ValueUnits[ChartIdxToValue(chartIdx)];
  if (unit[0] != '\0') title += QStringLiteral(", ") + TranslateText(unit);
  return title;
}

}  // namespace

TTrendsPage::TTrendsPage(int32_t fileHandle, QWidget* parent) : QWidget(parent), FFileHandle(fileHandle) {
  setObjectName(QStringLiteral("TrendsPage"));
  // The charts scroll when the page is too low for all of them at their least height.
  ChartsPanel = new QWidget;
  ChartsPanel->setObjectName(QStringLiteral("ChartsPanel"));
  ChartsScroll = ScrollPage(this, ChartsPanel, QStringLiteral("ChartsScroll"));
  ChartsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChartsPanel->installEventFilter(this);
  // With a zero interval and single shot, several chart resizes in a row restart the same timer
  // and end in one AlignCharts call from the event loop. The timer has to exist before BuildSlots,
  // which connects the charts to it.
  FAlign = new QTimer(this);
  FAlign->setSingleShot(true);
  FAlign->setInterval(0);
  connect(FAlign, &QTimer::timeout, this, &TTrendsPage::AlignCharts);
  // The order matters: filling needs the charts, and stacking asks them for their heights, which
  // should already reflect the axes set by the fill.
  BuildSlots();
  FillTrendCharts();
  ChartsPanelResize();
}

TTrendsPage::~TTrendsPage() = default;

void TTrendsPage::BuildSlots() {
  QFont titleFont = font();
  titleFont.setPointSize(9);
  titleFont.setBold(true);
  for (int i = 0; i < kTrendSlotCount; ++i) {
    TChartSlot& slot = BPChartArray[static_cast<size_t>(i)];
    const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    slot.Panel = new QWidget(ChartsPanel);
    slot.Panel->setObjectName(i == 0   ? QStringLiteral("TrendPanel00_Activity")
                              : i == 1 ? QStringLiteral("TrendPanel01_SYSDIA")
                                       : QStringLiteral("TrendPanel") + number);
    slot.Chart = new TBPChart(slot.Panel);
    slot.Chart->setObjectName(i == 0   ? QStringLiteral("TrendChart00_Activity")
                              : i == 1 ? QStringLiteral("TrendChart01_SYSDIA")
                                       : QStringLiteral("TrendChart") + number);
    auto* layout = new QVBoxLayout(slot.Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot.Chart);
    slot.Panel->hide();
    if (i == 1)
      SetupExamBPTrendChart(*slot.Chart);
    else
      SetupValueTrendChart(*slot.Chart, i);
    slot.Chart->Tag = i;
    slot.Chart->SetTitle(SlotTitle(i));
    slot.Chart->SetTitleFont(titleFont);
    TBPChart* chart = slot.Chart;
    // The hook runs at drawing time and reads the members then, so it sees the current FQuality
    // and FCursorPos and needs no new binding after a refill.
    chart->AfterDraw = [this](QPainter& painter, const TBPChart& c) {
      DrawTrendChartDays(painter, c, FFileHandle, FQuality, FCursorPos);
    };
    connect(chart, &TBPChart::Clicked, this, [this](double x, double, Qt::MouseButton) { ChartClick(x); });
    connect(chart, &TBPChart::Resized, FAlign, qOverload<>(&QTimer::start));
  }
  // Slots 1 and 3 are the ones shown until the host chooses others through SetChartVisible.
  BPChartArray[1].Visible = true;
  BPChartArray[3].Visible = true;
  ApplyTrendsOptions(TTrendsOptions{});
}

void TTrendsPage::FillTrendCharts() {
  const int32_t fh = FFileHandle;
  if (ExamEvaluated(fh) == SFX_FALSE) EvaluateExam(fh);
  TBPChart& sysdia = *SYSDIAChart();

  // Value axis of the SYS/DIA chart around the lowest DIA and the highest SYS.
  int low = static_cast<int>(RoundHalfEven(GetValueMinR(fh, viDIA)));
  // A minimum or maximum of 0 is treated as having no value, so the axis falls back to 1 at the
  // bottom and 180 at the top.
  if (low == 0) low = 1;
  int high = static_cast<int>(RoundHalfEven(GetValueMaxR(fh, viSYS)));
  if (high == 0) high = 180;
  sysdia.Left().SetMinMax(GetAxisLowerStep(1, low), GetAxisUpperStep(1, high));

  // Series 0 to 2 take SYS, DIA and MBP, 3 the control points and 4 the marks of left-out
  // readings. All are emptied first, because a refill would otherwise append to the old points.
  for (int s = 0; s < 5; ++s) sysdia.Series(s).Clear();
  for (int i = 0; i < kTrendSlotCount; ++i) {
    if (i == 1) continue;
    TBPChart& chart = *BPChartArray[static_cast<size_t>(i)].Chart;
    for (int s = 0; s < chart.SeriesCount(); ++s) chart.Series(s).Clear();
  }
  if (ExtParamsCalculated(fh) == SFX_FALSE) CalcExtParams(fh);

  TBPChart& activity = *BPChartArray[0].Chart;
  const int count = GetMeasCount(fh);
  // One entry more than there are rows, so that the row number is the index; a negative count
  // still leaves entry 0. Rows that are skipped below keep mq_NonMeas.
  FQuality.assign(static_cast<size_t>(std::max(count, 0) + 1), mq_NonMeas);
  const double markLevel = sysdia.Left().Minimum() + 5;
  for (int row = 1; row <= count; ++row) {
    // Every row gets its control point, so that a point's position is its row.
    sysdia.Series(3).Add(GetMeasTime(fh, row), -1);
    TMeasRecLib rec;
    // A row that cannot be read or has another record type leaves only its control point, which
    // keeps the later points at their row positions.
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || rec._MeasRecType != 1) continue;
    const double t = rec._Time;
    FQuality[static_cast<size_t>(row)] = rec._Quality;
    // Slots 0's values are added before the error test, so a reading that failed or was edited
    // still contributes them.
    if (IsValueValid(fh, row, viAct) != SFX_FALSE) activity.Series(0).Add(t, GetCorrectedMeasValueR(fh, row, viAct));
    if (IsValueValid(fh, row, viNmv) != SFX_FALSE) activity.Series(1).Add(t, GetCorrectedMeasValueR(fh, row, viNmv));
    if (rec._ERR != eiOK) {
      sysdia.Series(4).Add(t, markLevel, kDeviceErrorMark);
    } else if (rec._EditStatus[0] != '\0') {
      sysdia.Series(4).Add(t, markLevel, kEditedMark);
    } else {
      sysdia.Series(0).Add(t, GetCorrectedMeasValueR(fh, row, viSYS));
      sysdia.Series(1).Add(t, GetCorrectedMeasValueR(fh, row, viDIA));
      sysdia.Series(2).Add(t, GetCorrectedMeasValueR(fh, row, viMBP));
      // Slots 2 and up each draw one value kind, taken only where that value is valid for the row;
      // one reading may therefore appear on some charts and be absent on others.
      for (int i = 2; i < kTrendSlotCount; ++i) {
        const TValue kind = ChartIdxToValue(i);
        if (IsValueValid(fh, row, kind) != SFX_FALSE)
          BPChartArray[static_cast<size_t>(i)].Chart->Series(0).Add(t, GetCorrectedMeasValueR(fh, row, kind));
      }
    }
  }
  FillTrendLimitLines(fh, sysdia, GetExamDays(fh, true));
  // The SYS/DIA title says when the values come corrected by the verification readings.
  QString title = SlotTitle(1);
  if (GetTestMeasCorrected(fh) != SFX_FALSE)
    title += QStringLiteral(" (") + TranslateText("Correction has been completed") + u')';
  sysdia.SetTitle(title);
  for (int i = 0; i < kTrendSlotCount; ++i)
    if (i != 1) SetValueAxisRange(fh, BPChartArray[static_cast<size_t>(i)].Chart->Left(), i);
  // Only the first fill sets the axes. A later one keeps the time range and the cursor where the
  // user has them.
  if (!FTimeAxesSet) SetTimeAxes();
  for (TChartSlot& slot : BPChartArray) slot.Chart->Commit();
}

void TTrendsPage::SetTimeAxes() {
  FTimeAxesSet = true;
  const TBPChart& sysdia = *SYSDIAChart();
  double first = std::numeric_limits<double>::max();
  // The whole of the three series is searched for the earliest time, since rows need not be in
  // time order. If there is no point, the start time in the header is used, or 0 without a header.
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < sysdia.Series(s).Count(); ++i) first = std::min(first, sysdia.Series(s).X(i));
  TBPInfoLib info;
  const bool header = GetMeasInfo(FFileHandle, &info) != SFX_FALSE;
  if (first == std::numeric_limits<double>::max()) first = header ? info._TimeInit : 0;
  FCursorPos = first;
  const TAxisRange range = TrendPageTimeAxis(first, header ? info._TimeInit : 0, GetExamDuration(FFileHandle, true));
  for (TChartSlot& slot : BPChartArray) {
    slot.Chart->Bottom().SetMinMax(range.Min, range.Max);
    if (header) slot.Chart->SetDayPeriod(std::make_pair(int{info._ActivePeriodFrom}, int{info._ActivePeriodTo}));
    slot.Chart->Commit();
  }
}

void TTrendsPage::ChartsPanelResize() {
  std::array<bool, kTrendSlotCount> visible{};
  for (int i = 0; i < kTrendSlotCount; ++i) visible[static_cast<size_t>(i)] = BPChartArray[static_cast<size_t>(i)].Visible;
  // Which charts show their clock times does not depend on the height; what a chart needs beside its
  // plot does depend on them.
  const auto labels = StackTrendSlots(visible, ChartsPanel->width(), 0, FAllTimeLineVisible);
  int slotLeast = 0;
  for (int i = 0; i < kTrendSlotCount; ++i) {
    if (!labels[static_cast<size_t>(i)].Shown) continue;
    TBPChart& chart = *BPChartArray[static_cast<size_t>(i)].Chart;
    // The labels have to be switched before HeightForPlot is asked. The largest answer becomes the
    // least height of all slots, because they are stacked by shares and not by single needs.
    chart.Bottom().SetLabelsVisible(labels[static_cast<size_t>(i)].TimeLabels);
    slotLeast = std::max(slotLeast, chart.HeightForPlot(kReadablePlotHeight));
  }
  // Every chart keeps a plot that can be read; with too many for the page, the page scrolls.
  const int least = TrendPanelMinHeight(visible, slotLeast);
  // A new minimum can resize the panel and come back here through eventFilter; that inner call
  // finds the same value and does not set it again.
  if (ChartsPanel->minimumHeight() != least) ChartsPanel->setMinimumHeight(least);
  // The panel may not have grown yet, so the larger height is used: with 400 pixels now and a
  // least height of 602, the charts are laid out for 602.
  const auto places = StackTrendSlots(visible, ChartsPanel->width(), std::max(ChartsPanel->height(), least),
                                      FAllTimeLineVisible);
  for (int i = 0; i < kTrendSlotCount; ++i) {
    TChartSlot& slot = BPChartArray[static_cast<size_t>(i)];
    const TSlotPlace& place = places[static_cast<size_t>(i)];
    slot.Panel->setVisible(place.Shown);
    if (place.Shown) slot.Panel->setGeometry(place.Rect);
  }
  FAlign->start();
}

void TTrendsPage::AlignCharts() {
  // isVisible is false for every slot while the page itself is hidden, and charts too small to
  // hold a plot are left out so that they do not distort the common column.
  std::vector<TBPChart*> shown;
  for (const TChartSlot& slot : BPChartArray)
    if (slot.Panel->isVisible() && slot.Chart->width() > 50 && slot.Chart->height() > 20) shown.push_back(slot.Chart);
  TBPChart::AlignPlotAreas(shown);
}

void TTrendsPage::SetChartVisible(int chartIdx, bool visible) {
  if (chartIdx >= 0 && chartIdx < kTrendSlotCount) BPChartArray[static_cast<size_t>(chartIdx)].Visible = visible;
}

bool TTrendsPage::ChartVisible(int chartIdx) const {
  return chartIdx >= 0 && chartIdx < kTrendSlotCount && BPChartArray[static_cast<size_t>(chartIdx)].Visible;
}

void TTrendsPage::SetAllTimeLineVisible(bool visible) { FAllTimeLineVisible = visible; }

void TTrendsPage::ApplyTrendsOptions(const TTrendsOptions& options) {
  TBPChart& sysdia = *SYSDIAChart();
  sysdia.Series(0).SetColor(ColorFromStored(options.SYSColor));
  sysdia.Series(1).SetColor(ColorFromStored(options.DIAColor));
  sysdia.Series(2).SetColor(ColorFromStored(options.MBPColor));
  TChartSeries& hr = BPChartArray[3].Chart->Series(0);
  hr.SetColor(ColorFromStored(options.HRColor));
  hr.SetPointsVisible(true);
  RepaintCharts();
}

void TTrendsPage::SetCurrentRow(int row) {
  const TChartSeries& control = SYSDIAChart()->Series(3);
  // Row numbers start at 1 and points at 0, so row 5 takes point 4. A row outside the record
  // leaves the cursor where it is.
  if (row < 1 || row > control.Count()) return;
  FCursorPos = control.X(row - 1);
  RepaintCharts();
}

void TTrendsPage::SetSlotTitle(int chartIdx, const QString& title) {
  if (chartIdx >= 0 && chartIdx < kTrendSlotCount) BPChartArray[static_cast<size_t>(chartIdx)].Chart->SetTitle(title);
}

int TTrendsPage::RowAtTime(double x) const {
  const TChartSeries& control = SYSDIAChart()->Series(3);
  std::vector<double> times;
  times.reserve(static_cast<size_t>(control.Count()));
  for (int i = 0; i < control.Count(); ++i) times.push_back(control.X(i));
  // Only an index of 0 means the times are known to be ordered; -1 and a found break both lead to
  // the full scan. NearestEntry's -1 becomes row 0, and entry 4 becomes row 5.
  const int entry = NearestEntry(times, static_cast<double>(RoundHalfEven(x)), FTimeSeqValidedMeasIdx == 0);
  return entry + 1;
}

void TTrendsPage::ChartClick(double x) {
  const int row = RowAtTime(x);
  // The cursor is not moved here. It follows when the host selects the row and calls
  // SetCurrentRow.
  if (row > 0) emit RowSelected(row);
}

void TTrendsPage::RepaintCharts() {
  for (TChartSlot& slot : BPChartArray) slot.Chart->viewport()->update();
}

bool TTrendsPage::eventFilter(QObject* watched, QEvent* event) {
  // The resize is only observed; the event still goes on to the panel.
  if (watched == ChartsPanel && event->type() == QEvent::Resize) ChartsPanelResize();
  return QWidget::eventFilter(watched, event);
}

}  // namespace pulvo
