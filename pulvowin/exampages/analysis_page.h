// "Analysis", the page of the examination window that shows the evaluation of the record: statistics by
// period, highest and lowest values, pressure loads with their charts, the cosinor analysis, the morning
// trend, the pulse-wave and central aortic pressure statistics, hourly averages, the share of values
// within the limits and histograms. The tables come from the analysis and pulse-wave table routines,
// the charts from the chart routines; the page itself only counts the readings of the limit pies and of
// the histograms.
//
// The page knows the record by its file handle only; the examination window refills it after a change
// (FillAnalysisPages).
#pragma once

#include "exampages/analysis_counts.h"
#include "exam/text_grid.h"
#include "settings/settings_records.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <map>

class QChartView;
class QComboBox;
class QKeyEvent;
class QLabel;
class QScrollArea;
class QTabWidget;

namespace pulvo {

class TBPChart;
class TBPGrid;

class TAnalysisPage : public QWidget {
  Q_OBJECT
 public:
  explicit TAnalysisPage(int32_t fileHandle, QWidget* parent = nullptr);
  ~TAnalysisPage() override;

  int32_t FileHandle() const { return FFileHandle; }

  // Fills every sheet (evaluating the record first when it changed) and hides the sheets the record
  // has nothing for.
  void FillAnalysisPages();
  void FillLoadPieCharts();
  void FillHistogramCharts();
  void ApplyTrendsOptions(const TTrendsOptions& options);

  // A sheet's tab is shown.
  bool SheetShown(QWidget* sheet) const;
  // The scroll area of a sheet with charts; none for a sheet that does not scroll.
  QScrollArea* SheetScroll(QWidget* sheet) const;
  // The table shown in a grid, by the grid's name ("Table11" ...).
  const TTextGrid& TableOf(const QString& name) const;
  TBPGrid* Grid(const QString& name) const;

  QTabWidget* AnalysisPage = nullptr;
  QWidget* TabSheet1 = nullptr;   // "Summary table"
  QWidget* TabSheet11 = nullptr;  // "Basic statistics"
  QWidget* TabSheet5 = nullptr;   // "Minimum and maximum values"
  QWidget* TabSheet2 = nullptr;   // "Pressure load"
  QWidget* TabSheet9 = nullptr;   // "Cosinor analysis"
  QWidget* TabSheet3 = nullptr;   // "Morning trend"
  QWidget* TabSheet8 = nullptr;   // "Arterial stiffness analysis"
  QWidget* TabSheet17 = nullptr;  // "Central aortic pressure analysis"
  QWidget* TabSheet4 = nullptr;   // "Hourly average"
  QWidget* TabSheet24 = nullptr;  // "Histogram"

  QLabel* Label1_1 = nullptr;
  QLabel* Label1_2 = nullptr;
  QLabel* Label1_3 = nullptr;
  QLabel* Label1_4 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* LArHyp = nullptr;
  QLabel* LArHypZak = nullptr;
  std::array<QLabel*, 8> Label2{};  // Label2_1 .. Label2_8
  std::array<QLabel*, 8> Label3{};
  std::array<QLabel*, 4> Label4{};
  std::array<QLabel*, 4> Label5{};
  QLabel* lAO2 = nullptr;
  QLabel* lAO3 = nullptr;

  TBPChart* SYSLoadChart = nullptr;
  TBPChart* DIALoadChart = nullptr;
  TBPChart* HRTLoadChart = nullptr;
  QWidget* GraphPanel2 = nullptr;
  TBPChart* CosinChart = nullptr;
  // SYS day, SYS night, SYS total, DIA day, DIA night, DIA total.
  std::array<QChartView*, 6> LimitCharts{};
  std::array<QLabel*, 6> LimitTitles{};
  QComboBox* ComboBox1 = nullptr;
  TBPChart* HistogramChartSYS = nullptr;
  TBPChart* HistogramChartDIA = nullptr;
  TBPChart* HistogramChartHRT = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* AddSheet(const char* name, const char* caption);
  TBPGrid* MakeGrid(QWidget* parent, const QString& name);
  void Show(const QString& name, const TTextGrid& table, bool headerless = false);
  void FitTablesPanel(QWidget* panel);
  void FitLoadCharts();
  // Each chart keeps a readable plot: its sheet scrolls rather than squeeze it.
  void KeepChartsReadable();
  void FillSummary();
  void FillLoadTexts(const std::array<QLabel*, 8>& labels, TTimeArea first, TTimeArea second);
  void FillHistogram(TBPChart& chart, TValue kind, THistogramPeriod period, const TAnalyseSettings& settings);

  int32_t FFileHandle;
  std::map<QString, TBPGrid*> FGrids;
  std::map<QString, TTextGrid> FTables;
  std::map<QWidget*, int> FPanelInset;  // tables panels and the inset of their grids
};

}  // namespace pulvo
