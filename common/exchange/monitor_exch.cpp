/*
 * Runs each monitor operation in the same pattern: a library call starts it, WaitProcess polls
 * until the library is idle, and the wizard state then read is turned into a result flag and
 * handed to the closing event. Opening with OpenMonitor or OpenUSBMonitor also fills the
 * programming record and schedule bounds that the properties, validation and programming work on.
 * The exchange mode decides which states count as opened, so it has to be set before opening.
 * Online measurement has its own pair of steps, RunMeasureCycle to start and WaitMeasureCycle to
 * wait, linked by FMeasFlag.
 */
#include "exchange/monitor_exch.h"

#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace pulvo {
namespace {

// States of the library that the component tells apart.
constexpr uint8_t kStateDownloadCancelledSaved = 2;
constexpr uint8_t kStateDataSaved = 3;
constexpr uint8_t kStateUploaded = 4;
constexpr uint8_t kStateBlocked = 17;
constexpr uint8_t kStateProtectivePause = 18;
constexpr uint8_t kStateUserBreak = 21;
constexpr uint8_t kStateNotConnected = 53;

constexpr int kMaxPort = 256;
constexpr int kPollMs = 5;
constexpr int kOnlinePollMs = 250;

TBPMWizStateSet StatesOf(std::initializer_list<uint8_t> states) {
  TBPMWizStateSet set;
  for (uint8_t s : states) set.set(s);
  return set;
}

bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'@'; }

}  // namespace

TExchTiming TExchTiming::Default() {
  // The clock starts at the first call and is shared by all default timings, so its values mean
  // something only as differences.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return {[] { return static_cast<int64_t>(clock.elapsed()); }, [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); },
          [] { QCoreApplication::processEvents(QEventLoop::AllEvents); }};
}

const TAddBPInfo& DefaultAddBPInfo() {
  static const TAddBPInfo table = [] {
    TAddBPInfo t{};
    for (TIntervalInfo& i : t.AddSpecIntervals) i = {0, 600, 600};
    return t;
  }();
  return table;
}

QString MonitorDataFileName(const QString& folder, const QString& patientId) {
  QString base;
  // Characters are replaced one for one: "12/3" becomes "12_3.kvf". This also keeps *, ? and [ out
  // of the name, which entryList below would read as wildcards.
  for (QChar c : patientId) base += IsIdentifierChar(c) ? c : QChar(u'_');
  if (base.isEmpty()) base = QStringLiteral("_");
  const QString name = base + QStringLiteral(".kvf");
  const QDir dir(folder);
  // The archive was kept on file systems that do not tell cases apart: a file of the patient in another
  // case of letters is the same patient's file.
  const QStringList present = dir.entryList({name}, QDir::Files | QDir::Hidden);
  for (const QString& existing : present)
    if (existing.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(existing);
  return dir.filePath(name);
}

TMonitorExch::TMonitorExch(QObject* owner, TMonitorLibrary* library)
    : QObject(owner), FLib(library != nullptr ? *library : MonitorLib()), FTiming(TExchTiming::Default()) {
  FLib.GetStandartBPInfo(FBPInfoLib);
  SetExchangeMode(emNone);
  SetAddBPInfo(DefaultAddBPInfo());
}

// The library is held by reference, so it must outlive the component.
TMonitorExch::~TMonitorExch() { FLib.CloseCurrMonitor(); }

// ---- Properties -------------------------------------------------------------------------------------

void TMonitorExch::SetPortNumber(int port) {
  // The check comes before any change, so a rejected port leaves FPortNumber and the library's
  // selection as they were.
  if (port < 0 || port > kMaxPort) throw TMonitorExchError("Bad port number. It must be from 0 to MaxPort");
  FPortNumber = static_cast<int16_t>(port);
  FLib.SetInterfaceAndPort(pdt_COM, port);
  if (OnPortSet) OnPortSet(FLib.GetCurrentWizardState());
}

// FNormalOpenStates is what the opening methods test the final state against. CloseMonitor sets
// the mode back to emNone, so a caller that closes and opens again must set its mode anew, or
// state 17 no longer counts as opened for reading.
void TMonitorExch::SetExchangeMode(uint8_t mode) {
  FExchangeMode = mode;
  switch (mode) {
    case emReading: FNormalOpenStates = StatesOf({0, kStateBlocked}); break;
    case emProgramming: FNormalOpenStates = StatesOf({0, 13, 14, 16}); break;
    default: FNormalOpenStates = StatesOf({0}); break;
  }
}

void TMonitorExch::SetKVFPath(const QString& folder) {
  FKVFPath = folder;
  FKVFPathAssigned = true;
}

bool TMonitorExch::COMPortsArePresent() const {
  for (int kind = pdt_None; kind <= pdt_HID; ++kind)
    if (FLib.IsInterfaceEnable(kind)) return true;
  return false;
}

QString TMonitorExch::MonType() const { return FromLibText(FBPInfoLib._MonType); }
QString TMonitorExch::MonTypeShrt() const { return FromLibText(FBPInfoLib._MonTypeShrt); }
QString TMonitorExch::MonVersion() const { return FromLibText(FBPInfoLib._MonVersion); }
QString TMonitorExch::EmergencyVer() const { return FromLibText(FBPInfoLib._EmergencyVer); }
QString TMonitorExch::PatID() const { return FromLibText(FBPInfoLib._PatID); }
QString TMonitorExch::PatName() const { return FromLibText(FBPInfoLib._PatName); }

void TMonitorExch::SetPatID(const QString& id) {
  // One element of the array is kept for the terminating zero.
  if (id.size() > SFX_BPINFO_PATID_SIZE - 1) throw TMonitorExchError("PatID string is too long");
  LibStrPCopy(FBPInfoLib._PatID, ToLibText(id));
}

void TMonitorExch::SetPatName(const QString& name) {
  if (name.size() > SFX_BPINFO_PATNAME_SIZE - 1) throw TMonitorExchError("PatName string is too long");
  LibStrPCopy(FBPInfoLib._PatName, ToLibText(name));
}

QDateTime TMonitorExch::DateTimeInit() const {
  const TDateLib& d = FBPInfoLib._DateInit;
  const QDate date(d._Year, d._Month, d._Day);
  const int minutes = FBPInfoLib._TimeInit;
  // Minutes count from midnight: 1439 gives 23:59, while 1440 gives hour 24, which QTime rejects,
  // and the result is then an invalid QDateTime.
  const QTime time(minutes / 60, minutes % 60);
  if (!date.isValid() || minutes < 0 || !time.isValid()) return {};
  return QDateTime(date, time);
}

void TMonitorExch::SetDateTimeInit(const QDateTime& value) {
  const QDate date = value.date();
  FBPInfoLib._DateInit = {static_cast<uint8_t>(date.day()), static_cast<uint8_t>(date.month()),
                          static_cast<int16_t>(date.year())};
  FBPInfoLib._TimeInit = MinutesOf(value.time());
}

QTime TMonitorExch::TimeOf(int16_t minutes) {
  // Wraps a value outside the day into it: 1500 gives 60, that is 01:00. The second step is needed
  // because % keeps the sign in C++: -30 stays -30, becomes 1410 and gives 23:30.
  const int m = ((minutes % 1440) + 1440) % 1440;
  return QTime(m / 60, m % 60);
}

void TMonitorExch::SetAddBPInfo(const TAddBPInfo& intervals) {
  FAddBPInfo = intervals;
  // The record holds only a pointer, so the intervals are first copied into a member that lives as
  // long as the record does.
  FBPInfoLib._AddBPInfoP = &FAddBPInfo;
}

// ---- Waiting ----------------------------------------------------------------------------------------

void TMonitorExch::Fire(const TMonitorEvent& event) {
  // An event without a handler is skipped, and the state is then not read either.
  if (event) event(FLib.GetCurrentWizardState());
}

void TMonitorExch::WaitProcess(bool controlPercent) {
  Fire(OnBeginProcess);
  const bool report = controlPercent && OnChangePercent;
  // Starts at 0 because 0 is reported before the loop; after that only a changed percentage is
  // reported.
  uint8_t last = 0;
  if (report) {
    OnChangePercent(FLib.GetCurrentWizardState(), 0);
    Fire(OnProcessing);
  }
  while (ActiveProcess()) {
    if (report) {
      const uint8_t percent = FLib.GetPercentDone();
      if (percent != last) {
        OnChangePercent(FLib.GetCurrentWizardState(), percent);
        last = percent;
      }
    }
    Fire(OnProcessing);
    FTiming.Sleep(kPollMs);
  }
  // The worker can end between two polls, so the percentage is read and reported once more after
  // the loop, even when it has not changed.
  if (report) {
    OnChangePercent(FLib.GetCurrentWizardState(), FLib.GetPercentDone());
    Fire(OnProcessing);
  }
  Fire(OnEndProcess);
}

void TMonitorExch::PauseWithMessages(int ms) {
  const int64_t until = FTiming.NowMs() + ms;
  // Sleeps in slices of at most 10 ms so that messages are handled in between; a pause of 25 ms
  // takes slices of about 10, 10 and 5. Zero or less returns at once.
  for (int64_t now = FTiming.NowMs(); now < until; now = FTiming.NowMs()) {
    FTiming.ProcessMessages();
    FTiming.Sleep(static_cast<int>(std::min<int64_t>(10, until - now)));
  }
}

void TMonitorExch::ClearResultFlags() {
  FMonitorOpened = false;
  FMonitorDataSaved = false;
  FMonitorSetuped = false;
}

bool TMonitorExch::ReadOpenedMonitor() {
  // The bounds are read only when the record could be read.
  return FLib.GetCurrentBPInfo(FBPInfoLib) && FLib.GetCurrentSheduleBND(FSheduleBND);
}

std::optional<QString> TMonitorExch::Folder() const {
  // No folder assigned differs from an assigned empty one: the library gets no value in the first
  // case and an empty string in the second.
  if (!FKVFPathAssigned) return std::nullopt;
  return FKVFPath;
}

// ---- Opening ----------------------------------------------------------------------------------------

void TMonitorExch::OpenMonitor() {
  ClearResultFlags();
  FLib.SetLocale(LanguageCode);
  Fire(BeforeOpen);
  // When the library refuses to start there is nothing to wait for, and the state it then holds is
  // judged like any other outcome.
  if (FLib.BeginOpenMonitor()) WaitProcess(false);
  const uint8_t ws = FLib.GetCurrentWizardState();
  // A normal state alone is not enough; the record and bounds must be read too. AfterOpen can
  // therefore receive state 0 while MonitorOpened is false, so handlers should check the flag.
  FMonitorOpened = FNormalOpenStates.test(ws) && ReadOpenedMonitor();
  FOpenedState = ws;
  if (AfterOpen) AfterOpen(ws);
}

void TMonitorExch::OpenUSBMonitor(const TInterfacePortFilter& filter) {
  ClearResultFlags();
  Fire(BeforeOpen);
  FLib.BuildDevInterfaceList(filter);
  const int count = FLib.GetDevInterfacesCount();
  // This is the state AfterOpen gets when the filter yields no interface at all.
  uint8_t result = kStateNotConnected;
  if (count > 0) {
    TDevInterfacesLib interfaces;
    for (int i = 0; i < count; ++i) {
      TDevInterfaceLib entry{};
      if (FLib.GetDevInterfaceByIndex(i, entry)) interfaces.push_back(entry);
    }
    // The order of this list decides which monitor is opened when several answer; without a
    // handler the library's order is used.
    if (SortDevInterfaces) SortDevInterfaces(interfaces);
    for (const TDevInterfaceLib& entry : interfaces) {
      // The monitor of the previous round is closed before another interface is selected.
      FLib.CloseCurrMonitor();
      if (!FLib.SetInterfaceAndPort(entry.PortDeviceType, entry.PortNum)) continue;
      if (FLib.BeginOpenMonitor()) WaitProcess(false);
      const uint8_t ws = FLib.GetCurrentWizardState();
      if (FNormalOpenStates.test(ws) && ReadOpenedMonitor()) FMonitorOpened = true;
      FOpenedState = ws;
      // A user break ends the whole search, not just the attempt on this interface.
      if (FMonitorOpened || ws == kStateUserBreak) break;
    }
    result = FLib.GetCurrentWizardState();
  }
  if (AfterOpen) AfterOpen(result);
}

// ---- Reading ----------------------------------------------------------------------------------------

void TMonitorExch::SaveMonitorData(QString& fileName) {
  QString working = fileName;
  // Rewriting applies when the file does not exist yet or no OnAppend handler chooses otherwise.
  uint8_t mode = amRewrite;
  std::optional<QString> newId;
  bool cancelled = false;
  if (QFileInfo::exists(fileName)) {
    if (OnAppend) {
      OnAppend(FLib.GetCurrentWizardState(), fileName, mode);
      cancelled = mode == amCancel;
    }
    if (mode == amNewFile) {
      if (OnGetNewID) {
        QString id;
        OnGetNewID(id);
        // An identifier that is too long throws here, before the library has started anything and
        // with fileName unchanged.
        SetPatID(id);
        newId = id;
        // The new file goes into the folder of the original one, under a name made from the new
        // identifier.
        working = MonitorDataFileName(QFileInfo(fileName).absolutePath(), id);
      } else {
        ShowMessageBox(TranslateText("Do not assigned event OnGetNewID of ") + QStringLiteral("TMonitorExch"),
                       TranslateText("Error"), MB_ICONERROR);
        cancelled = true;
      }
    }
  }
  // A cancelled save fires neither BeforeDataSave nor AfterDataSave and leaves MonitorDataSaved as
  // it was.
  if (cancelled) return;
  FMonitorDataSaved = false;
  Fire(BeforeDataSave);
  // The append mode must be set before the save starts; if either call is refused, nothing is
  // waited for and the state alone tells the outcome.
  if (FLib.SetAppendMode(mode == amAdd) && FLib.SaveMonitorDataToFileWithNewPatID(working, newId)) {
    WaitProcess(true);
    if (working != fileName) fileName = working;
  }
  const uint8_t ws = FLib.GetCurrentWizardState();
  // A download that was cancelled after part of the work also counts as saved when the library
  // reports state 2.
  FMonitorDataSaved = ws == kStateDownloadCancelledSaved || ws == kStateDataSaved;
  if (AfterDataSave) AfterDataSave(ws);
}

// ---- Programming ------------------------------------------------------------------------------------

void TMonitorExch::StandartingBPInfo() {
  // The type and flags are copied first because GetStandartBPInfo writes into the same record.
  const std::string monType = FBPInfoLib._MonType;
  bool16 flags[SFX_BPINFO_MODEFLAG_COUNT];
  std::copy(std::begin(FBPInfoLib._ModeFlags), std::end(FBPInfoLib._ModeFlags), flags);
  FLib.GetStandartBPInfo(FBPInfoLib);
  LibStrPCopy(FBPInfoLib._MonType, monType);
  for (int kept : {9, 10, 11}) FBPInfoLib._ModeFlags[kept] = flags[kept];
  if (OnGetNewID) {
    QString id;
    OnGetNewID(id);
    SetPatID(id);
  }
}

// The bounds come from the last monitor opened with its record; before that they are all zero.
bool TMonitorExch::ValidBPInfo() { return FLib.ValidBPInfo(FBPInfoLib, FSheduleBND, Folder()); }

void TMonitorExch::SetupMonitorCheckingID() {
  Fire(BeforeSetupMonitor);
  FMonitorSetuped = false;
  if (FLib.SetupMonitorCheckingID(FBPInfoLib, Folder())) WaitProcess(true);
  const uint8_t ws = FLib.GetCurrentWizardState();
  FMonitorSetuped = ws == kStateUploaded;
  if (AfterSetupMonitor) AfterSetupMonitor(ws);
}

// Only requests the end and does not wait for it: a running WaitProcess goes on until the library
// is idle. Clearing FMeasFlag makes WaitMeasureCycle leave at its next round.
void TMonitorExch::UserBreak() {
  Fire(OnUserBreak);
  FMeasFlag = false;
  if (ActiveProcess()) FLib.SetUserBreak();
}

// ---- Online measurement -----------------------------------------------------------------------------

bool TMonitorExch::OpenOnLine(bool safe) {
  ClearResultFlags();
  FLib.SetLocale(LanguageCode);
  Fire(BeforeOpen);
  if (safe ? FLib.BeginSafeOpenOnline() : FLib.BeginInitBPOnline()) WaitProcess(false);
  const uint8_t ws = FLib.GetCurrentWizardState();
  // Unlike OpenMonitor, this does not read the record or the bounds, so both keep their earlier
  // contents and the state alone decides.
  FMonitorOpened = FNormalOpenStates.test(ws);
  FOpenedState = ws;
  if (AfterOpen) AfterOpen(ws);
  return FMonitorOpened;
}

bool TMonitorExch::RunMeasureCycle(TMeasReason reason) {
  if (!FMonitorOpened) {
    FMeasFlag = false;
    return false;
  }
  uint8_t ws = kStateProtectivePause;
  const int64_t start = FTiming.NowMs();
  // With a protective pause of zero or less, elapsed starts equal to it so that the loop is
  // entered exactly once; for -5, a start at 0 would fail the test 0 <= -5 and no measurement
  // would be tried.
  int64_t elapsed = FProtectPause > 0 ? 0 : FProtectPause;
  bool userBreak = false;
  while (ws == kStateProtectivePause && elapsed <= FProtectPause) {
    FLib.RunReasonBPMeasCycle(reason);
    ws = FLib.GetCurrentWizardState();
    if (FProtectPause <= 0) break;
    elapsed = FTiming.NowMs() - start;
    if (ws == kStateProtectivePause && OnProtectPauseDetect)
      OnProtectPauseDetect(static_cast<int>(elapsed), userBreak);
    FTiming.ProcessMessages();
    if (userBreak) {
      ws = kStateUserBreak;
    } else if (ws == kStateProtectivePause) {
      // The monitor refuses a start during its protective pause; asking again at once would only keep
      // the link busy, so the next start waits, with the window kept alive.
      PauseWithMessages(FProtectRetryPause);
      // Taken again so that the retry pause counts towards the limit. With the defaults of 50000
      // and 1000 ms, a start is tried about once a second until more than 50 seconds have passed;
      // the state is then still 18 and the method returns false.
      elapsed = FTiming.NowMs() - start;
    }
  }
  FMeasFlag = ws == 0;
  return FMeasFlag;
}

bool TMonitorExch::WaitMeasureCycle(bool controlPercentDown) {
  const bool report = controlPercentDown && OnChangePercent;
  if (report) {
    OnChangePercent(FLib.GetCurrentWizardState(), 0);
    Fire(OnProcessing);
  }
  const int64_t start = FTiming.NowMs();
  int last = 0;
  bool result = false;
  int64_t elapsed = 0;
  while (elapsed <= FMaxMeasTime) {
    // Asked before FMeasFlag is looked at, so a measurement that has already ended still gives its
    // result after a user break.
    if (!FLib.BPMeasCycleInProgress()) {
      result = FLib.GetCurrentWizardState() == 0;
      break;
    }
    if (!FMeasFlag) break;
    if (report && FMaxMeasTime > 0) {
      // The percentage is the share of the allowed time that has passed, not the progress of the
      // monitor: 50000 of 200000 ms gives 25. The test above keeps a zero limit out of the
      // division.
      const int percent = static_cast<int>(std::clamp<int64_t>(elapsed * 100 / FMaxMeasTime, 0, 255));
      if (percent != last) {
        OnChangePercent(FLib.GetCurrentWizardState(), static_cast<uint8_t>(percent));
        last = percent;
      }
    }
    Fire(OnProcessing);
    FTiming.ProcessMessages();
    elapsed = FTiming.NowMs() - start;
    FTiming.Sleep(kOnlinePollMs);
  }
  // Cleared on every way out, so each measurement needs a new RunMeasureCycle. When the time limit
  // ends the wait, the monitor is not told to stop; that takes StopMeasureCycle.
  FMeasFlag = false;
  return result;
}

bool TMonitorExch::StopMeasureCycle() { return FLib.StopMeasCycle(); }

bool TMonitorExch::UpdateMonitor() {
  if (FLib.BeginUpdateMonitor()) WaitProcess(false);
  return FLib.GetCurrentWizardState() == 0;
}

bool TMonitorExch::GetBPDataOnline() {
  if (FLib.ReadBPDataOnline()) WaitProcess(false);
  const uint8_t ws = FLib.GetCurrentWizardState();
  // State 17 is accepted here whatever the exchange mode, since FNormalOpenStates is not
  // consulted.
  return ws == 0 || ws == kStateBlocked;
}

void TMonitorExch::CloseMonitor() {
  FLib.CloseCurrMonitor();
  ClearResultFlags();
  SetExchangeMode(emNone);
  // The value a new component starts with; it is in none of the sets of SetExchangeMode, so
  // NormalOpenedState is false until the next opening.
  FOpenedState = 7;
}

}  // namespace pulvo
