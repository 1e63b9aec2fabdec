// "Arvelo Office" (TarvFrmMain), the vascular program's only main window. The user enters the patient's
// data, takes arm and ankle measurements with the monitor (each through the measurement dialog), sees the
// measurement table and the result pages, saves the exam into the archive folder, reopens archived exams
// and prints the report. The window owns one exam record for its whole life.
#pragma once

#include "arv_meas_list_view.h"
#include "records/lib_records.h"
#include "vascular/arv_info.h"
#include "vascular/meas_list_content.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace pulvo {

class TArvPatientPanel;
class TArvResultPages;
class TPlotChart;
class TarvFrmReport;

// What a measurement needs: the work file the monitor's memory is read into, a programming record when
// the monitor is to be programmed for a new patient first, the reason of the online reading and the
// interface.
struct TArvMeasurementRequest {
  QString WorkFile;
  TBPInfoLib* Record = nullptr;
  TMeasReason Reason = mrUnconditional;
  TPortDeviceType PortType = pdt_None;
  int Port = 0;
};

class TarvFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TarvFrmMain(QWidget* parent = nullptr);
  ~TarvFrmMain() override;

  // ---- Workflow ----
  // Starts a new exam, then opens the exam named by the first argument when there is one.
  void FormShow(const QStringList& arguments);
  // A new exam, after the save question; false when that was cancelled.
  bool SetNewExamState();
  // The save question when there are unsaved changes; false when the user cancelled or the save failed.
  bool ConfirmSaveExam();
  // Writes the patient data into the data file and saves the exam (errors are shown).
  TArvSaveResult SaveExam();
  // Opens an exam by its data or side file; false when it could not be read (cancelled: no new exam).
  bool OpenExam(const QString& name, bool* cancelled = nullptr);
  // The error box of an exam that did not open: the file and the reason.
  void ShowOpenFailure();
  void CloseExam();
  // One measurement at the arm or at the ankle.
  void MeasureBP(TArvMeasMode mode);
  // The interface dialog; true when an interface was chosen and taken by the library.
  bool SelectInterface();
  // The report: the dialog, then the data collected and printed or previewed.
  void ReportExecute();
  bool BuildReport(bool preview);
  void ArchiveExecute();
  void SaveExecute();
  // Refreshes the table, the advice texts and the result pages.
  void UpdateResultViews(TArvMeasMode mode, bool afterMeasurement);
  void ShowReliabilityCharts();
  // Includes or excludes the measurement of a row.
  void SetMeasIncluded(int row, bool included);
  void UpdateActions();
  void AortaButtonClick();

  TArvInfo& Exam() { return FVI; }
  const TContentView& ContentView() const { return FContentView; }
  const TMeasListContent& MeasListContent() const { return *FMeasListContent; }
  TArvMeasMode LastMeasMode() const { return FLastMeasMode; }
  bool InterfaceSelected() const { return FInterfaceSelected; }

  // ---- What the window asks of others (tests put their own here) ----
  // Takes one reading with the monitor into the work file (the measurement dialog).
  std::function<bool(const TArvMeasurementRequest&)> RunMeasurement;
  // The interface dialog: true with the chosen kind and port.
  std::function<bool(TPortDeviceType& kind, int16_t& port)> ChooseInterface;
  // Hands the chosen interface to the device library (SetInterfaceAndPort); true when it took it.
  std::function<bool(TPortDeviceType kind, int port)> ApplyInterface;
  // The archive browser: the chosen exam's file, empty when none was chosen.
  std::function<QString()> ChooseArchiveExam;
  // The one-parameter dialog: the length confirmed (0 for none), or no answer when cancelled.
  std::function<std::optional<int>(std::optional<int> current)> AskAortaLength;
  // The CD/DVD manager with its vascular flag, and the user settings (export folder and the user's data);
  // each action is hidden without its dialog.
  std::function<void()> OpenCDManager;
  std::function<void()> OpenUserSettings;
  // The report dialog (owned by the window).
  TarvFrmReport* ReportForm = nullptr;

  // ---- Actions and controls ----
  QAction *ActNewFile, *ActArchive, *CDManager, *ActFileSave, *ActExit, *ActMeasure_Arm, *ActMeasure_Leg, *ActPrint,
      *ActPreview, *ActSelectInterface, *ActExamSettings, *ActOverallSettings, *ActHelp, *ActAboutProg, *actInvertMeas;
  QTabWidget* PageControl;
  QWidget *PatientPage, *ResultsPage;
  TArvPatientPanel* PatientPanel;
  TArvMeasListView* lvMeasList;
  QGroupBox *MeasTableGroup, *ReliabilityGroup;
  TPlotChart *CurveChart, *PressureChart;
  TArvResultPages* ResultPages;
  QLabel *lbArmQuantumSatis_, *lbLegQuantumSatis_;
  QLabel *AlgorithmCaption, *PatientDataCaption;
  QWidget *TopPanel, *BottomPanel;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildMenus();
  QWidget* BuildTopPanel();
  QWidget* BuildBottomPanel();
  void ClearPatientData();
  bool LoadPatientData(int32_t h);
  // The defaults of a freshly measured data file: institution, physician and the analysis settings.
  bool PatientDataIntoKVF(const QString& file);
  void PatientDataChanged();
  void ShowDeviceState();
  void LayoutReliabilityGroup();
  // Adds the reading just taken (the data file's last row) as a measurement, when it is a good reading.
  void TakeNewReading(TArvMeasMode mode);

  TArvInfo FVI;
  std::unique_ptr<TMeasListContent> FMeasListContent;
  TContentView FContentView;
  bool FInterfaceSelected = false;
  TPortDeviceType FCurrentPortDeviceType = pdt_None;
  int FCurrentPortNumber = 0;
  TArvMeasMode FLastMeasMode = vmArm;
  QScrollArea* FScroll = nullptr;
};

}  // namespace pulvo
