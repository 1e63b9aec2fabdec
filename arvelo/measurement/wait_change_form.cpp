/*
 * Takes one blood-pressure measurement behind a modal dialog. ExecuteWaitChangeForm stores the
 * flow and its inputs in the program's single dialog, Execute starts a timer, and RunChange then
 * calls the flow from inside the modal loop. The flows drive the exchange component, whose
 * callbacks write the status line and progress bar, and they process events as they go so that
 * Cancel can act in mid-flow. FIsUserBreak ties this together: false when a run starts, true after
 * Cancel or once the run ends, and closeEvent refuses to close while it is false. FNeedToClose
 * closes the dialog even without a result.
 */
#include "wait_change_form.h"

#include "exchange/interface_list_form.h"
#include "exchange/interface_order.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/exam_id.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

const QColor kProgressColor(0, 0, 255);
const QColor kErrorColor(255, 0, 0);
// RunChange shows this state instead of the library's own when the user cancelled.
constexpr uint8_t kStateUserBreak = 21;
constexpr uint8_t kStateSaved = 3;

bool IsTrue(bool16 v) { return v != SFX_FALSE; }

QString Searching() {
  return TranslateText("Searching for monitor...") + u' ' + TranslateText("To stop press <CANCEL>");
}

TWaitChangeForm* gForm = nullptr;

}  // namespace

TInterfacePortFilter MeasurementFilter() {
  TInterfacePortFilter filter{};
  // Clears only the pdt_MC bit, so the other kinds allowed in the settings stay selectable.
  filter.PossiblePortDeviceType = static_cast<uint32_t>(SystemOptions.PossiblePortDeviceType) & ~PortKindBit(pdt_MC);
  filter.PossibleDevicePlatforms = kAllGenerations;
  return filter;
}

TWaitChangeServices TWaitChangeServices::Default() {
  TWaitChangeServices s;
  s.StopMonitoring = [] { return IsTrue(::StopMonitoring()); };
  s.CanRunOnline = [] { return IsTrue(::CanRunOnline()); };
  // The encoded name is a temporary that lives until the end of this statement, so its pointer is
  // valid only during the call.
  s.SetCachePath = [](const QString& folder) { return IsTrue(::SetCachePath(QFile::encodeName(folder).constData(), SFX_FALSE)); };
  s.SetCloseMonitorAfterSaveKVFFile = [](bool on) { return IsTrue(::SetCloseMonitorAfterSaveKVFFile(on ? SFX_TRUE : SFX_FALSE)); };
  s.SetCloseMonitorAfterInit = [](bool on) { return IsTrue(::SetCloseMonitorAfterInit(on ? SFX_TRUE : SFX_FALSE)); };
  s.BPMeasCycleInProgress = [] { return IsTrue(::BPMeasCycleInProgress()); };
  s.StopMeasCycle = [] { return IsTrue(::StopMeasCycle()); };
  s.ChooseInterface = [](const TInterfacePortFilter& filter, TPortDeviceType& kind, int16_t& port) {
    return ExecuteInterfaceList(filter, kind, port);
  };
  s.ConfirmMemoryClear = [] {
    return ShowMessageBox(TranslateText("The measurement clears the memory of the monitor. Its readings are lost "
                                        "unless they were read before. Continue?"),
                          TranslateText("Warning"), MB_YESNO | MB_ICONWARNING) == IDYES;
  };
  s.NewExamId = [] {
    // The settings are loaded before ArcPath is used and the archive settings saved after the
    // identifier is formed; keep this order.
    LoadAllSettings();
    const QString id = NewExamFileId(SystemOptions.ArcPath);
    SaveArchiveSettings();
    return id;
  };
  return s;
}

// The component receives the address of FLib, so the dialog and the component work on the same
// library object. FLib must therefore stay declared before FMonitorExch.
TWaitChangeForm::TWaitChangeForm(QWidget* parent, TMonitorLibrary* library)
    : QDialog(parent), FLib(library != nullptr ? *library : MonitorLib()),
      FMonitorExch(std::make_unique<TMonitorExch>(nullptr, &FLib)) {
  setObjectName(QStringLiteral("WaitChangeForm"));
  setWindowTitle(TranslateText("BP measurement"));
  InfoL = new QLabel(this);
  InfoL->setAlignment(Qt::AlignCenter);
  InfoL->setWordWrap(true);
  InfoL->setMinimumSize(360, 60);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->hide();
  CancelBtn = new QPushButton(TranslateText("Cancel"), this);
  CloseBtn = new QPushButton(TranslateText("Close"), this);
  CancelBtn->setEnabled(false);
  connect(CancelBtn, &QPushButton::clicked, this, &TWaitChangeForm::CancelBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    // Sets the flag that closeEvent tests, so closing is not refused.
    FIsUserBreak = true;
    done(QDialog::Rejected);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(InfoL);
  layout->addWidget(ProgressBar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(CloseBtn);
  layout->addLayout(buttons);
  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] {
    // Lets the freshly shown dialog handle its pending events, painting among them, before the
    // flow takes over the thread.
    QCoreApplication::processEvents();
    RunChange();
  });
  CurrentPortDeviceType = static_cast<TPortDeviceType>(SystemOptions.DefaultInterface);
  CurrentPortNumber = SystemOptions.COMPort;
  ConnectComponent();
}

TWaitChangeForm::~TWaitChangeForm() {
  if (gForm == this) gForm = nullptr;
}

void TWaitChangeForm::ConnectComponent() {
  TMonitorExch& m = *FMonitorExch;
  m.SetExchangeMode(emReading);
  m.SetAutoSearchComPort(true);
  m.OnChangePercent = [this](uint8_t, uint8_t percent) { ProgressBar->setValue(percent); };
  m.OnProcessing = [](uint8_t) { QCoreApplication::processEvents(); };
  // Called with the elapsed time in milliseconds. With a pause of 30000, an elapsed time of 7500
  // shows "(7)" and 25 percent. The product is formed in 64 bits so that it cannot overflow an
  // int, and a pause of zero gives 0 instead of a division by zero. A Cancel click handled by the
  // processEvents at the end reaches userBreak at the next call.
  m.OnProtectPauseDetect = [this](int timeFromBegin, bool& userBreak) {
    ShowInfoState(TranslateText("Protective pause < 30 sec") + QStringLiteral("...  (") +
                      QString::number(timeFromBegin / 1000) + u')',
                  kErrorColor, true);
    const int pause = FMonitorExch->ProtectPause();
    ProgressBar->setValue(pause > 0 ? static_cast<int>(static_cast<int64_t>(timeFromBegin) * 100 / pause) : 0);
    userBreak = FIsUserBreak;
    QCoreApplication::processEvents();
  };
  m.AfterOpen = [this](uint8_t ws) {
    if (!FMonitorExch->MonitorOpened() || !FMonitorExch->NormalOpenedState()) ShowState(ws, kErrorColor);
  };
  m.AfterSetupMonitor = [this](uint8_t ws) {
    ProgressBar->hide();
    if (FMonitorExch->MonitorSetuped())
      ShowInfoState(TranslateText("Monitor uploaded"), kProgressColor, false);
    else
      ShowState(ws, kErrorColor);
  };
  m.BeforeDataSave = [this](uint8_t) {
    ShowInfoState(TranslateText("Downloading the data..."), kProgressColor, true);
    FMeasResult = false;
  };
  m.AfterDataSave = [this](uint8_t ws) {
    if (FMonitorExch->MonitorDataSaved()) {
      // States 2 and 3 put their result text before the file name; other states show the file name
      // part alone.
      const QString saved = ws == 2 || ws == kStateSaved ? TranslateText(DeviceResultText(ws)) : QString();
      ShowInfoState(saved + TranslateText(" in file \"") + QFileInfo(FKVFFileName).fileName() + u'"', kProgressColor, false);
    } else {
      ShowState(ws, kErrorColor);
    }
    // Only state 3 counts as a result here. The value is provisional, since RunChange overwrites
    // it with what the flow returns.
    FMeasResult = ws == kStateSaved;
  };
  m.OnAppend = [this](uint8_t, const QString& fileName, uint8_t& appendMode) {
    // The condition groups as (file missing or FReInit), then the choice: an existing file is
    // appended to only when the monitor is not being programmed anew.
    appendMode = !QFileInfo::exists(fileName) || FReInit ? amRewrite : amAdd;
  };
}

int TWaitChangeForm::Execute() {
  // The timer is started before exec() but can fire only once the modal event loop runs, so the
  // flow works inside a visible dialog.
  Timer1->start();
  return exec();
}

void TWaitChangeForm::ShowInfoState(const QString& caption, const QColor& color, bool showProgress) {
  QPalette p = InfoL->palette();
  p.setColor(QPalette::WindowText, color);
  InfoL->setPalette(p);
  InfoL->setText(caption);
  ProgressBar->setVisible(showProgress);
}

void TWaitChangeForm::ShowState(uint8_t state, const QColor& color) {
  ShowInfoState(TranslateText(DeviceResultText(state)), color, false);
}

void TWaitChangeForm::Pause(int ms) {
  QElapsedTimer clock;
  clock.start();
  // Alternates event handling with short sleeps, so the window stays alive without using the
  // processor fully. With 10 ms left it sleeps 10, with 300 left it sleeps 20. The lower bound of
  // 0 matters because event handling may overrun ms, and a negative rest would become a huge
  // unsigned sleep. The wait runs its full length whatever FIsUserBreak says.
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(20, std::max<qint64>(ms - clock.elapsed(), 0))));
  }
}

void TWaitChangeForm::RunChange() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // From here closeEvent refuses to close, until Cancel or the end of the run sets the flag again.
  FIsUserBreak = false;
  FMeasResult = false;
  FNeedToClose = false;
  setResult(0);
  ShowInfoState(QString(), kProgressColor, false);
  CancelBtn->setEnabled(true);
  CloseBtn->setEnabled(false);
  QCoreApplication::processEvents();
  // A dialog without a flow counts as a failed run.
  FMeasResult = OnRunMonitorExch && OnRunMonitorExch(*this);
  QApplication::restoreOverrideCursor();
  // A flow that returned false but set FNeedToClose also ends with Accepted, so callers must read
  // MeasResult() and not the dialog code.
  if (FMeasResult || FNeedToClose) {
    FIsUserBreak = true;
    setResult(QDialog::Accepted);
    // Posted to the event loop, so the dialog is finished after this method has returned; with
    // this as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    return;
  }
  // After a failure the dialog stays open, and this text replaces the message the flow left in the
  // status line.
  const uint8_t state = FIsUserBreak ? kStateUserBreak : FLib.GetCurrentWizardState();
  ShowState(state, kErrorColor);
  CancelBtn->setEnabled(false);
  CloseBtn->setEnabled(true);
  FIsUserBreak = true;
}

void TWaitChangeForm::CancelBtnClick() {
  // Runs from the event processing inside a flow, so it only requests the stop and the flow
  // returns by itself later. The flag is set even when the component is idle, because WaitPort and
  // the quality flow test it directly.
  if (FMonitorExch->ActiveProcess()) FMonitorExch->UserBreak();
  FIsUserBreak = true;
  if (Services.BPMeasCycleInProgress && Services.BPMeasCycleInProgress() && Services.StopMeasCycle)
    Services.StopMeasCycle();
}

void TWaitChangeForm::closeEvent(QCloseEvent* event) {
  // The dialog stays while a flow runs: Cancel ends the flow first.
  if (!FIsUserBreak) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

bool TWaitChangeForm::InitMonitor(TBPInfoLib& record) {
  TMonitorExch& m = *FMonitorExch;
  // Services is read when the component asks, so a replacement made after this point still counts.
  // Without NewExamId the identifier is left as it was.
  m.OnGetNewID = [this](QString& id) {
    if (Services.NewExamId) id = Services.NewExamId();
  };
  try {
    m.StandartingBPInfo();
    m.SetPatName(FromLibText(record._PatName));
    m.SetPatAge(record._PatAge);
    m.SetMeasIntervActive(record._MeasIntervActive);
    m.SetMeasIntervPassive(record._MeasIntervPassive);
    m.SetMeasIntervSpecial(record._MeasIntervSpecial);
    // Age 14 sets the child mode, age 15 does not.
    m.SetChildModeFlag(record._PatAge < 15);
    m.SetDateTimeInit(QDateTime::currentDateTime());
    m.SetSoundFlag(false);
    m.SetLockState(1);
    m.SetDisableAutoVerifMode(true);
    m.SetIndicationFlag(true);
    // The active period covers the whole day, from 00:00:00 to 23:59:59.
    m.SetActivePeriodFrom(QTime(0, 0, 0));
    m.SetActivePeriodTo(QTime(23, 59, 59));
  } catch (const TMonitorExchError&) {
    ShowInfoState(TranslateText("Invalid BPInfo"), kErrorColor, false);
    return false;
  }
  // Second check, after the setters' exceptions: nothing is uploaded unless the component accepts
  // the record as a whole.
  if (!m.ValidBPInfo()) {
    ShowInfoState(TranslateText("Invalid BPInfo"), kErrorColor, false);
    return false;
  }
  ShowInfoState(TranslateText("Uploading the monitor..."), kProgressColor, true);
  m.SetupMonitorCheckingID();
  return m.MonitorSetuped();
}

bool TWaitChangeForm::OpenMonitor(uint8_t exchangeMode) {
  // The interface has to be selected before the component opens the monitor; a refusal ends here
  // without a search.
  if (!FLib.SetInterfaceAndPort(CurrentPortDeviceType, CurrentPortNumber)) {
    ShowInfoState(TranslateText("Monitor not found"), kErrorColor, false);
    return false;
  }
  FMonitorExch->SetExchangeMode(exchangeMode);
  ShowInfoState(Searching(), kProgressColor, false);
  FMonitorExch->OpenMonitor();
  return FMonitorExch->MonitorOpened() && FMonitorExch->NormalOpenedState();
}

bool TWaitChangeForm::WaitPort(int maxTime, int needCount) {
  QElapsedTimer clock;
  clock.start();
  bool found = false;
  while (clock.elapsed() < maxTime) {
    QCoreApplication::processEvents();
    // The list is rebuilt on each round so that a port that has come back is noticed. A maxTime of
    // 0 returns false without looking.
    FLib.BuildDevInterfaceList(MeasurementFilter());
    const int count = FLib.GetDevInterfacesCount();
    for (int i = 0; i < count && !found; ++i) {
      TDevInterfaceLib entry{};
      found = FLib.GetDevInterfaceByIndex(i, entry) && entry.PortNum == CurrentPortNumber &&
              entry.PortDeviceType == CurrentPortDeviceType;
    }
    // A matching port alone is not enough: with needCount 3 and only 2 interfaces listed, found
    // falls back to false and polling goes on.
    found = found && count >= needCount;
    if (found || FIsUserBreak) break;
    Pause(PortPoll);
  }
  return found;
}

bool TWaitChangeForm::RunArvMonitorExch() {
  TMonitorExch& m = *FMonitorExch;
  if (m.MonitorOpened() && FReInit) {
    ShowInfoState(Searching(), kProgressColor, false);
    QCoreApplication::processEvents();
    m.CloseMonitor();
    Pause(ClosePause);
  }
  // Taken before the monitor is programmed and closed, as the number WaitPort later expects to see
  // again. Zero interfaces skips the steps that depend on ok.
  const int count = FLib.GetDevInterfacesCount();
  bool ok = count > 0;
  if (ok && FReInit && FBPInfoLib != nullptr) {
    ok = OpenMonitor(emProgramming);
    QCoreApplication::processEvents();
    TSheduleBndLib bounds{};
    if (FLib.GetCurrentSheduleBND(bounds)) {
      // Overwrites the intervals in the caller's record: all three get the largest interval the
      // library's bounds allow.
      FBPInfoLib->_MeasIntervActive = bounds._MaxMeasInterv;
      FBPInfoLib->_MeasIntervPassive = bounds._MaxMeasInterv;
      FBPInfoLib->_MeasIntervSpecial = bounds._MaxMeasInterv;
    }
    const bool bluetooth = CurrentPortDeviceType == pdt_BT;
    // A Bluetooth link is kept after programming; any other monitor is closed and opened again.
    if (ok && bluetooth) ok = Services.SetCloseMonitorAfterInit(false);
    ok = ok && InitMonitor(*FBPInfoLib);
    if (!bluetooth) {
      // Closes after a failed programming too. After a successful one, the block below sees a
      // closed monitor and opens it again in reading mode.
      m.CloseMonitor();
      Pause(ProgrammingPause);
    }
  }
  // Skipped when the monitor is still open, as after programming over Bluetooth.
  if (ok && !m.MonitorOpened()) {
    ok = WaitPort(PortWait, count);
    ok = ok && OpenMonitor(emReading);
  }
  if (ok) {
    ok = Services.StopMonitoring();
    if (!ok) ShowState(FLib.GetCurrentWizardState(), kErrorColor);
  }
  if (ok) {
    ShowInfoState(TranslateText("Measurement") + QStringLiteral("..."), kProgressColor, true);
    QCoreApplication::processEvents();
    ok = m.RunMeasureCycle(MeasReason);
  }
  if (ok) {
    ShowInfoState(TranslateText("Measurement") + QStringLiteral("..."), kProgressColor, true);
    ok = m.WaitMeasureCycle(true);
  }
  QCoreApplication::processEvents();
  Pause(VascularReadingPause);
  if (ok) {
    ShowInfoState(TranslateText("Downloading the data..."), kProgressColor, false);
    ok = m.UpdateMonitor();
  }
  // Has to precede the save, since it governs whether the monitor is closed after it.
  if (ok) ok = Services.SetCloseMonitorAfterSaveKVFFile(false);
  if (ok) {
    QString file = FKVFFileName;
    m.SaveMonitorData(file);
    const uint8_t state = FLib.GetCurrentWizardState();
    // Success is judged by the library's state after the save, 0 or 3, and not by FMeasResult.
    ok = state == 0 || state == kStateSaved;
    if (!ok) ShowState(state, kErrorColor);
  }
  FNeedToClose = ok;
  return ok;
}

bool TWaitChangeForm::RunQltMonitorExch() {
  TMonitorExch& m = *FMonitorExch;
  // Falls back to the program folder when the archive path is not an existing folder.
  const QString base = QFileInfo(SystemOptions.ArcPath).isDir() ? SystemOptions.ArcPath : ProgramFolder();
  const QString cache = IncludeBackslash(QDir(base).absolutePath()) + QStringLiteral("Cache/");
  if (m.MonitorOpened() && FReInit) m.CloseMonitor();
  bool ok = m.COMPortsArePresent();
  if (!m.MonitorOpened()) {
    try {
      // Negative port numbers are passed as 0.
      m.SetPortNumber(std::max(CurrentPortNumber, 0));
    } catch (const TMonitorExchError&) {
      // A saved port beyond the ports there can be: the interface dialog starts from none.
      CurrentPortNumber = 0;
    }
    TPortDeviceType kind = CurrentPortDeviceType;
    int16_t port = static_cast<int16_t>(std::max(CurrentPortNumber, 0));
    // kind and port go in as the preselection and come back as the choice; the members change only
    // when the choice is confirmed.
    ok = Services.ChooseInterface && Services.ChooseInterface(MeasurementFilter(), kind, port);
    if (ok && (kind == pdt_BT || kind == pdt_FTDI || kind == pdt_HID)) {
      ShowInfoState(TranslateText("Measurement") + QStringLiteral("...") + TranslateText("Downloading the data...") +
                        QStringLiteral("..."),
                    kProgressColor, false);
      repaint();
    }
    if (ok) {
      CurrentPortDeviceType = kind;
      CurrentPortNumber = port;
      ok = FLib.SetInterfaceAndPort(kind, port);
    } else {
      // Giving up the choice closes the dialog rather than leaving an error on display.
      FNeedToClose = true;
    }
    // A start without the safe open initialises the monitor, which clears its memory: the user says so
    // first.
    if (ok && SingleMode && Services.ConfirmMemoryClear && !Services.ConfirmMemoryClear()) {
      FNeedToClose = true;
      return false;
    }
    if (ok) {
      ShowInfoState(Searching(), kProgressColor, false);
      // The argument is the safe open, so single mode passes false. The loop below then keeps the
      // window responsive until the library is idle or the user cancels.
      ok = m.OpenOnLine(!SingleMode);
      while (ok && FLib.InProgress() && !FIsUserBreak) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (ok) Services.SetCachePath(cache);
    }
  }
  if (ok) ok = Services.CanRunOnline();
  if (ok) {
    ShowInfoState(TranslateText("Measurement") + QStringLiteral("..."), kProgressColor, true);
    ok = m.RunMeasureCycle(mrUnconditional);
  }
  if (ok) {
    ShowInfoState(TranslateText("Measurement") + QStringLiteral("..."), kProgressColor, true);
    ok = m.WaitMeasureCycle(true);
  }
  QCoreApplication::processEvents();
  Pause(QualityReadingPause);
  if (ok && !FIsUserBreak) {
    ShowInfoState(TranslateText("Downloading the data..."), kProgressColor, false);
    ok = m.GetBPDataOnline();
  }
  // A cancelled run fails even if every step had succeeded.
  return ok && !FIsUserBreak;
}

TWaitChangeForm& TheWaitChangeForm() {
  if (gForm == nullptr) gForm = new TWaitChangeForm;
  return *gForm;
}

bool ExecuteWaitChangeForm(const QString& fileName, TBPInfoLib* bpInfo, const TRunMonitorExch& flow) {
  // Creates the dialog if needed, which makes the uses of gForm below valid. bpInfo is kept as a
  // plain pointer and may be written to by the flow, so it must outlive this call.
  TheWaitChangeForm();
  gForm->OnRunMonitorExch = flow;
  gForm->FReInit = bpInfo != nullptr;
  gForm->FBPInfoLib = bpInfo;
  gForm->FKVFFileName = fileName;
  gForm->Execute();
  return gForm->MeasResult();
}

void FreeWaitChangeForm() {
  // The destructor already clears gForm, and deleting null does nothing, so repeated calls are
  // harmless.
  delete gForm;
  gForm = nullptr;
}

}  // namespace pulvo
