// TExchDialogForm: the main program's wizard for the two everyday monitor operations: reading a monitor's
// memory into a data file of the archive ("Download the monitor data", exchange mode 1) and programming a
// monitor for a new monitoring ("Programming the monitor", mode 2). The main window creates it once and
// shows it for each operation; each showing makes its own TMonitorExch, guides the user step by step
// with Next and Back, shows the monitor's state and programming, and leaves the result (success and the
// data file) for the main window. When the program works for a medical information system, the wizard
// takes the patient from that system and checks it.
#pragma once

#include "exchange/monitor_exch.h"

#include <QDialog>
#include <QPointer>
#include <QSpinBox>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;

namespace pulvo {

class TGDTFileInfo;

// A whole-number edit with limits that are checked when the user leaves it (minimum and maximum both 0:
// no limits). The edit itself takes any whole number, so that a value out of range can be reported.
class TLimitSpinEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TLimitSpinEdit(QWidget* parent = nullptr);
  int MinValue() const { return FMinValue; }
  int MaxValue() const { return FMaxValue; }
  void SetLimits(int minValue, int maxValue);
  bool HasLimits() const { return FMinValue != 0 || FMaxValue != 0; }

 private:
  int FMinValue = 0;
  int FMaxValue = 0;
};

// The text of a monitor's emergency lock state ("<UNKNOWN>" for a state without one). A monitor of the
// newest generation up to version 2.1.5 reports no lock text.
QString LockStateText(int lockState, const QString& monType);

// The identifier edit keeps letters A to Z, a to z and digits, at most five.
QString FilterTestId(const QString& text);

class TExchDialogForm : public QDialog {
  Q_OBJECT
 public:
  // library: the device library (MonitorLib() when null).
  explicit TExchDialogForm(QWidget* parent = nullptr, TMonitorLibrary* library = nullptr);
  ~TExchDialogForm() override;

  uint8_t ExchangeMode() const { return FExchangeMode; }
  void SetExchangeMode(uint8_t mode);
  int Step() const { return FStep; }
  bool ExchangeResult() const { return FExchangeResult; }
  QString FilePath() const;
  void SetFilePath(const QString& folder) { FFilePath = folder; }
  // The data file of a read: while the wizard is shown the file for the monitor's identifier in the
  // archive folder (or the information system's file), afterwards the file written.
  QString FileName() const;
  QString GetFileName() const { return FileName(); }
  bool CloseFlag() const { return FCloseFlag; }
  void SetCloseFlag(bool flag) { FCloseFlag = flag; }
  void SetOnWritingFileOpened(std::function<void()> handler) { FOnWritingFileOpened = std::move(handler); }
  void SetOnGetNewID(TOnGetNewID handler) { FOnGetNewID = std::move(handler); }
  TOnNormalizeRev OnNormalizeRev, OnNormalizeMonVersion;
  TAddBPInfo AddSpecIntervals;
  void SetInitGDTInfo(TGDTFileInfo* request) { FInitGDTInfo = request; }
  TGDTFileInfo* InitGDTInfo() const { return FInitGDTInfo; }
  TInterfacePortFilter DevFilter{};
  // The connection dialog (ExecuteInterfaceList); tests put their own in place.
  std::function<bool(const TInterfacePortFilter&, TPortDeviceType&, int16_t&)> ChooseInterface;
  // The append-mode question; the program's TSelectAppendModeForm unless a test puts its own in place.
  std::function<uint8_t(const QString& fileName)> AskAppendMode;
  // The sysfs root the FTDI latency advice reads (tests point it at a folder of their own).
  QString SysfsRoot = QStringLiteral("/sys");
  // The timing of the component made by each showing (tests shorten it).
  std::function<void(TMonitorExch&)> PrepareMonitor;

  // The component of the current showing (null while the wizard is not shown).
  TMonitorExch* Monitor() const { return FMonitor; }

  void BeginMess();
  int ShowModal();
  // Escape and the window's close button act as Cancel.
  void reject() override;
  void Next();
  void Prev();
  void Cancel();
  void ShowMess(const QString& text, const QColor& color);
  void ShowWait(const QString& text);
  void ShowError(const QString& text);
  void ShowBPInfoState(const QString& caption, const QColor& color, bool showProgress, int stage);
  void EditBPInfo();
  void SetMonitorData();
  bool DoValidDate();
  void DoSetup();
  void OpenUSB();

  // The widgets tests and the main window look at.
  QStackedWidget* Pages = nullptr;
  QWidget* MessagePage = nullptr;
  QWidget* StatePage = nullptr;
  QWidget* ProgPage = nullptr;
  QLabel* MessageLabel = nullptr;
  QLabel* StateMonitorCaption = nullptr;
  QLabel* ProgMonitorCaption = nullptr;
  QLabel* CaptionLabel = nullptr;
  QProgressBar* Gauge = nullptr;
  // State page values and headings.
  QLabel *vTestID, *vPatName, *vAge, *vDate, *vTime, *vNTrial, *vLock, *vSound, *vIndication, *vLongAnalyse,
      *vPrognose, *vChild, *vOrto, *vAuscult, *vVerif, *vProtected;
  QLabel *hAge, *hLock, *hLongAnalyse, *hPrognose, *hChild, *hOrto, *hAuscult, *hVerif, *hProtected;
  QLabel *hWarning, *lWarn1, *lWarn2, *lWarn3;
  // Programming page.
  QLineEdit* IdEdit = nullptr;
  QLineEdit* NameEdit = nullptr;
  QSpinBox* AgeEdit = nullptr;
  QLabel* hProgAge = nullptr;
  QDateEdit* DateEdit = nullptr;
  QTimeEdit* TimeEdit = nullptr;
  TLimitSpinEdit* DayEdit = nullptr;
  TLimitSpinEdit* NightEdit = nullptr;
  TLimitSpinEdit* SpecEdit = nullptr;
  TLimitSpinEdit* ThresholdEdit = nullptr;
  QTimeEdit* DayFromEdit = nullptr;
  QTimeEdit* DayToEdit = nullptr;
  QTimeEdit* SpecFromEdit = nullptr;
  QTimeEdit* SpecToEdit = nullptr;
  QLabel *hSpecInterval, *hSpecFrom, *hSpecTo, *hThreshold;
  QPushButton* AddSpecButton = nullptr;
  QCheckBox *CBSound, *CBIndication, *CBOrto, *CBAuscult, *CBVerif, *CBProtected;
  QFrame* ModePanel = nullptr;
  QRadioButton* RBLongAnalyse = nullptr;
  QRadioButton* RBMeasure = nullptr;
  QLabel* hDeflation = nullptr;
  QComboBox* DeflationBox = nullptr;
  // Bottom row.
  QCheckBox* CB_AutoSearch = nullptr;
  QPushButton* BackBtn = nullptr;
  QPushButton* NextBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* DiaryBtn = nullptr;
  QCheckBox* CB_ABPM_Wizard = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMessagePage();
  void BuildStatePage();
  void BuildProgPage();
  void FormShow();
  void FormClose();
  void BindMonitorEvents();
  // The connection choice of step 1 without the USB search; the state it ends with.
  bool ChooseConnection(uint8_t& state);
  void LatencyAdvice(int comPort);
  void AfterOpen(uint8_t ws);
  void AfterDataSave(uint8_t ws);
  void AfterSetupMonitor(uint8_t ws);
  void OnAppend(const QString& fileName, uint8_t& mode);
  bool ReadForInformationSystem() const;
  bool ProgramForInformationSystem() const;
  bool HasInformationSystemTask() const;
  // Closes once the component's call now running has returned.
  void CloseSoon();
  bool CheckLimits(TLimitSpinEdit* edit);
  void UpdateThresholdColour();
  void EditAddSpecIntervals();
  void ShowDiary();

  TMonitorLibrary& FLibrary;
  QPointer<TMonitorExch> FMonitor;
  uint8_t FExchangeMode = emReading;
  int FStep = 0;
  bool FExchangeResult = false;
  bool FMonitorStateDefined = false;
  QString FFilePath;
  QString FFileName;
  bool FCloseFlag = false;
  std::function<void()> FOnWritingFileOpened;
  TOnGetNewID FOnGetNewID;
  TGDTFileInfo* FInitGDTInfo = nullptr;
  bool FBusyCursor = false;
  bool FClosing = false;
};

}  // namespace pulvo
