// "BP measurement" (TWaitChangeForm): takes one blood-pressure reading with a connected monitor while the
// user watches a status line and may cancel. The dialog runs one of two flows through its own monitor-
// exchange component: the vascular program's, which programs the monitor for a new patient when asked,
// triggers one online reading and reads the monitor's memory into the exam's work file; and the quality
// check's, which triggers one online reading and fetches its result. Everything runs on the user-interface
// thread; every wait keeps the window alive so that Cancel stays responsive.
#pragma once

#include "exchange/monitor_exch.h"
#include "records/lib_records.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace pulvo {

class TWaitChangeForm;
// A flow: the dialog's work, true when it succeeded.
using TRunMonitorExch = std::function<bool(TWaitChangeForm& form)>;

// The device-library operations the flows call beside the component; tests put their own in place.
struct TWaitChangeServices {
  std::function<bool()> StopMonitoring;
  std::function<bool()> CanRunOnline;
  std::function<bool(const QString& folder)> SetCachePath;
  std::function<bool(bool on)> SetCloseMonitorAfterSaveKVFFile;
  std::function<bool(bool on)> SetCloseMonitorAfterInit;
  std::function<bool()> BPMeasCycleInProgress;
  std::function<bool()> StopMeasCycle;
  // The interface dialog (ExecuteInterfaceList): true with the chosen kind and port.
  std::function<bool(const TInterfacePortFilter& filter, TPortDeviceType& kind, int16_t& port)> ChooseInterface;
  // Asked before an online start that clears the monitor's memory; true goes on.
  std::function<bool()> ConfirmMemoryClear;
  // The next free exam identifier of the archive (OnGetNewID of the component).
  std::function<QString()> NewExamId;
  // The real ones.
  static TWaitChangeServices Default();
};

class TWaitChangeForm : public QDialog {
  Q_OBJECT
 public:
  // library: the device library of the component (MonitorLib() when null).
  explicit TWaitChangeForm(QWidget* parent = nullptr, TMonitorLibrary* library = nullptr);
  ~TWaitChangeForm() override;

  // Starts the flow from a 10 ms timer and shows the dialog modally; the dialog's result.
  int Execute();
  // The flow's run: the cursor, the buttons and the status line around the flow.
  void RunChange();
  void ShowInfoState(const QString& caption, const QColor& color, bool showProgress);

  // The flows.
  bool RunArvMonitorExch();
  bool RunQltMonitorExch();
  // Programs the monitor for the patient of the record.
  bool InitMonitor(TBPInfoLib& record);
  // Opens the monitor on the selected interface in an exchange mode.
  bool OpenMonitor(uint8_t exchangeMode);
  // Waits until the selected interface is in the library's list again with at least needCount interfaces.
  bool WaitPort(int maxTime, int needCount);

  TMonitorExch& MonitorExch() { return *FMonitorExch; }
  bool MeasResult() const { return FMeasResult; }
  bool IsUserBreak() const { return FIsUserBreak; }
  bool NeedToClose() const { return FNeedToClose; }

  // ---- Set by the caller before a run ----
  TPortDeviceType CurrentPortDeviceType = pdt_None;
  int CurrentPortNumber = 0;
  TMeasReason MeasReason = mrUnconditional;
  TRunMonitorExch OnRunMonitorExch;
  // The quality check's single mode: the online start initialises the monitor (clearing its memory).
  bool SingleMode = false;
  QString FKVFFileName;
  TBPInfoLib* FBPInfoLib = nullptr;
  bool FReInit = false;

  // ---- Pauses of the flows (milliseconds) ----
  int ClosePause = 3000;       // after closing a monitor before programming it
  int ProgrammingPause = 1000; // after programming before opening it again
  int PortWait = 20000;        // for the port to come back
  int PortPoll = 500;
  int VascularReadingPause = 500;
  int QualityReadingPause = 1000;

  TWaitChangeServices Services = TWaitChangeServices::Default();

  QLabel* InfoL;
  QProgressBar* ProgressBar;
  QPushButton *CancelBtn, *CloseBtn;
  QTimer* Timer1;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CancelBtnClick();
  void Pause(int ms);
  void ShowState(uint8_t state, const QColor& color);
  void ConnectComponent();

  TMonitorLibrary& FLib;
  std::unique_ptr<TMonitorExch> FMonitorExch;
  bool FMeasResult = false;
  bool FIsUserBreak = true;
  bool FNeedToClose = false;
};

// The saved interface filter without the memory card: a measurement needs a monitor on a line.
TInterfacePortFilter MeasurementFilter();

// The one dialog of the program, made on first use.
TWaitChangeForm& TheWaitChangeForm();
// Runs a flow in the program's dialog (made when it does not exist yet): with a programming record the
// monitor is programmed first. True when the flow succeeded.
bool ExecuteWaitChangeForm(const QString& fileName, TBPInfoLib* bpInfo, const TRunMonitorExch& flow);
void FreeWaitChangeForm();

}  // namespace pulvo
