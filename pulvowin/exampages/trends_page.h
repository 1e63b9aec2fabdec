// "Trends", the graph page beside the readings table of "ABPM Data": up to fourteen trend charts of the
// record (activity, SYS/DIA/MBP, pulse pressure, heart rate and the pulse-wave values), one value kind
// each, stacked on a common time axis with the nights shaded and the day changes marked. A click on any
// chart selects the reading nearest in time; the selected row of the table is drawn as a cursor on every
// chart.
//
// The page knows the record by its file handle only. The examination window hosts it: it tells the page
// which row is selected (SetCurrentRow) and refills it after a change (FillTrendCharts); the page asks
// the window to select a row (RowSelected).
#pragma once

#include "exampages/trend_layout.h"
#include "settings/settings_records.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QScrollArea;

namespace pulvo {

class TBPChart;

class TTrendsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TTrendsPage(int32_t fileHandle, QWidget* parent = nullptr);
  ~TTrendsPage() override;

  int32_t FileHandle() const { return FFileHandle; }

  // One slot: the panel, the chart on it (its tag is the slot index) and whether it is to be shown.
  struct TChartSlot {
    QWidget* Panel = nullptr;
    TBPChart* Chart = nullptr;
    bool Visible = false;
  };
  std::array<TChartSlot, kTrendSlotCount> BPChartArray;
  QWidget* ChartsPanel = nullptr;
  QScrollArea* ChartsScroll = nullptr;
  TBPChart* SYSDIAChart() const { return BPChartArray[1].Chart; }

  // Fills every slot from the record (evaluating it first when it changed); the first fill also sets
  // the common time axis and puts the cursor at the first reading.
  void FillTrendCharts();
  // The time axis of every chart: half an hour before the first reading to an hour after the record's
  // last day (or its short tail). The cursor goes to the first reading.
  void SetTimeAxes();
  // Stacks the visible slots in the charts panel.
  void ChartsPanelResize();
  // The slot's visible flag only; the caller stacks afterwards.
  void SetChartVisible(int chartIdx, bool visible);
  bool ChartVisible(int chartIdx) const;
  // Every chart shows its clock times, or only the lowest one.
  void SetAllTimeLineVisible(bool visible);
  bool AllTimeLineVisible() const { return FAllTimeLineVisible; }
  void ApplyTrendsOptions(const TTrendsOptions& options);
  // The first row whose time breaks the ascending order, 0 when ordered, -1 not known.
  void SetTimeSeqValidedMeasIdx(int index) { FTimeSeqValidedMeasIdx = index; }
  // The selected row (1..) of the table: the cursor goes to its time.
  void SetCurrentRow(int row);
  double CursorPos() const { return FCursorPos; }
  void SetSlotTitle(int chartIdx, const QString& title);
  // The quality of every row, index = row number (entry 0 unused).
  const std::vector<int>& Quality() const { return FQuality; }
  // The row (1..) a click at time x selects, 0 when the record has no rows.
  int RowAtTime(double x) const;

 signals:
  // The table is to select this row (1..).
  void RowSelected(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildSlots();
  void ChartClick(double x);
  // The shown charts' plots over one time column, once every chart has its size.
  void AlignCharts();
  void RepaintCharts();

  int32_t FFileHandle;
  bool FAllTimeLineVisible = true;
  bool FTimeAxesSet = false;
  double FCursorPos = 0;
  int FTimeSeqValidedMeasIdx = -1;
  std::vector<int> FQuality;
  QTimer* FAlign = nullptr;
};

}  // namespace pulvo
