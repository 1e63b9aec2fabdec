// The main window of PulvoCompare: the two records of one patient (test 1 the older, test 2 the newer)
// and, once the pair is confirmed in the opening dialog, every comparison view at once: averages and
// variability, pressure load, nocturnal fall, morning rise, hourly averages with the smoothness index,
// and the free parameter comparison.
#pragma once

#include "compare_records.h"
#include "comparison.h"
#include "smoothness.h"

#include <QMainWindow>
#include <array>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace pulvo {
class TBPChart;
class TNavPanelButton;
}  // namespace pulvo

namespace pulvo::compare {

// The five views of the hourly chart.
enum THourlyView : int { hvSys = 0, hvDia, hvMbp, hvHrt, hvDiff };

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // ---- The records ----
  TCompareRecords Records;
  int32_t GetFHandler(int index) const { return Records.GetFHandler(index); }
  bool IsOpenedByArchive() const { return FIsOpenedByArchive; }
  void SetIsOpenedByArchive(bool value) { FIsOpenedByArchive = value; }
  // Frees both records (a refusal is reported); each slot is empty afterwards unless the library refused.
  void CloseFiles();
  // Opens a file into slot 1 or 2, reporting a failure; true when open.
  bool OpenSlot(int slot, const QString& path);

  // ---- The comparison ----
  // Builds every view; does nothing unless both records are open.
  void CompareExams();
  int StartLabelText = 0;
  THourlyTable Hourly;
  TSmoothnessSet Smoothness;

  // The period charts for a period (taALL24, taDAY, taNight), and the page handlers.
  void FillPeriodCharts(int area);
  void ShowStatistics(int area);
  void ShowPressureLoad(int area);
  void ShowNocturnalFall();
  void ShowMorning(bool velocity);
  void ShowHourlyView(THourlyView view);
  THourlyView HourlyViewShown() const { return FHourlyView; }
  // The parameter page: the offered parameters, a click on a list, the comparison shown.
  void FillParamPage();
  void ParamSelected();
  void ShowParamComparison();
  void AlignStatisticsControl();
  // The measurement table of test 1 or 2.
  void ShowDataTable(int fileNumber);
  // Back to the start page (the records stay open), and the whole close.
  void ShowStartPage();

  // The hourly chart drawn as a report picture of the view at the size (report units), with the print
  // styling; the chart keeps the view's data afterwards.
  std::shared_ptr<const QPicture> HourlyPicture(THourlyView view, const QSizeF& size);

  // ---- Actions ----
  QAction* ActOpen;
  QAction* ActClose;
  QAction* ActViewTest1;
  QAction* ActViewTest2;
  QAction* ActExit;
  QAction* ActReport;
  QAction* ActUserSettings;
  QAction* ActSystem;
  QAction* ActHelp;
  QAction* ActAbout;

  // ---- Widgets ----
  QStackedWidget* PageControl;
  QWidget* StartPage;
  QFrame* StartPanel;
  QWidget* ComparePage;
  QFrame* HeaderBar;
  QLabel* HeaderLabel;
  QToolButton* BackButton;
  QTabWidget* Tabs;
  TBPChart* AveragesChart;
  TBPChart* VariabilityChart;
  TBPChart* TimeIndexChart;
  TBPChart* FallChart;
  TBPChart* MorningChart;
  TBPChart* HourlyChart;
  TBPChart* ParamChart;
  QTableWidget* HourlyTable;
  QLabel* HourlyCaption[3];
  QWidget* HourlyCaptionSpacer;
  QLabel* lbSmoothnessIndex;
  std::array<QPushButton*, 5> HourlyButtons;
  QGroupBox* ParamGroup;
  QListWidget* LBParamID;
  QListWidget* LBValue;
  QListWidget* LBTimeArea;
  QLabel* LabParameterName;
  QTableWidget* SGParamsValue;
  QWidget* StatisticsPage;
  QWidget* LoadPage;
  QWidget* FallPage;
  QWidget* MorningPage;
  QWidget* HourlyPage;
  QWidget* ParamPage;

  // The opening dialog and the actions' handlers.
  void OpenExecute();
  void CloseExecute();
  void ReportExecute();
  void UserSettingsExecute();
  void HelpExecute();
  void AboutExecute();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  QWidget* BuildStartPage();
  QWidget* BuildComparePage();
  QWidget* BuildStatisticsPage();
  QWidget* BuildLoadPage();
  QWidget* BuildFallPage();
  QWidget* BuildMorningPage();
  QWidget* BuildHourlyPage();
  QWidget* BuildParamPage();
  void FillHourlyTable();
  void TabShown(int index);
  void CenterStartPanel();

  bool FIsOpenedByArchive = true;
  THourlyView FHourlyView = hvSys;
  std::vector<TParamId> FOfferedParams;
  std::vector<int> FShownKinds;
  std::vector<int> FShownPeriods;
};

}  // namespace pulvo::compare
