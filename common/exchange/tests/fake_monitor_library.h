// A device library of the tests' own behind TMonitorLibrary: each long operation "runs" for a few polls of
// InProgress and then ends in the state the test chose; the records, interfaces and online answers are
// the test's. Every call is noted. Calls may come from the search thread, so everything is locked.
#pragma once

#include "exchange/monitor_exch.h"
#include "exchange/monitor_library.h"
#include "records/lib_records.h"
#include "util/codepage.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace pulvo::test {

// A long operation as the fake runs it.
struct FakeOperation {
  uint8_t State = 0;      // the state it ends in
  // With 2 the first two polls answer true and the third ends the operation and answers false.
  int Polls = 2;          // InProgress answers true this many times
  bool Refused = false;   // the start answers false, leaving State
  bool UntilBreak = false;  // runs until SetUserBreak, then ends in 21
  bool UntilReleased = false;  // runs, whatever breaks come, until the test calls Release, then ends in State
  // Entry 0 shows from the first poll on, entry 1 from the second. When the list is shorter than
  // Polls, the last value stays.
  std::vector<uint8_t> Percents;  // GetPercentDone while it runs, one per poll
};

// An operation that ends in the state after some polls, and one whose start is refused with the state.
inline FakeOperation Ends(uint8_t state, int polls = 2) {
  FakeOperation op;
  op.State = state;
  op.Polls = polls;
  return op;
}
inline FakeOperation Refuses(uint8_t state) {
  // Polls is left at its default because a refused start never becomes a running operation.
  FakeOperation op;
  op.State = state;
  op.Refused = true;
  return op;
}

// A clock that moves only when the component sleeps.
struct FakeClock {
  int64_t Now = 0;
  int Processed = 0;
  // The returned functions hold a pointer to this clock, so it must outlive whatever was given the
  // timing. Sleeping 250 moves Now by 250 at once, which lets minutes of waiting pass in no real
  // time.
  TExchTiming Timing() {
    return {[this] { return Now; }, [this](int ms) { Now += ms; }, [this] { ++Processed; }};
  }
};

// Copies the texts and numbers of one programming record into another (not the intervals' pointer).
inline void CopyBPInfo(const SfxBPInfoLib& from, SfxBPInfoLib& to) {
  // The texts go first, into the buffers the target already points to. After the assignment of the
  // whole record below, those pointers would be lost.
  LibStrPCopy(to._MonType, from._MonType);
  LibStrPCopy(to._MonTypeShrt, from._MonTypeShrt);
  LibStrPCopy(to._MonVersion, from._MonVersion);
  LibStrPCopy(to._EmergencyVer, from._EmergencyVer);
  LibStrPCopy(to._PatID, from._PatID);
  LibStrPCopy(to._PatName, from._PatName);
  TAddBPInfo* add = to._AddBPInfoP;
  // Keeps the target's own buffer pointers over the assignment, which would otherwise leave both
  // records sharing the source's buffers.
  char* texts[] = {to._MonType, to._MonTypeShrt, to._MonVersion, to._EmergencyVer, to._PatID, to._PatName};
  to = from;
  to._MonType = texts[0];
  to._MonTypeShrt = texts[1];
  to._MonVersion = texts[2];
  to._EmergencyVer = texts[3];
  to._PatID = texts[4];
  to._PatName = texts[5];
  // The target keeps its own additional record, whose contents are not copied here.
  // SetupMonitorCheckingID therefore copies them separately.
  to._AddBPInfoP = add;
}

// A start method goes through Start, which makes the operation the running one with state 1;
// InProgress then moves it on poll by poll until End stores the final state for
// GetCurrentWizardState. A test fills the public fields before the call and reads the noted ones
// after it. At most one operation runs at a time.
class FakeMonitorLibrary : public TMonitorLibrary {
 public:
  FakeMonitorLibrary() {
    LibStrPCopy(Monitor._MonType, "Tessam");
    LibStrPCopy(Monitor._MonTypeShrt, "TS-3");
    LibStrPCopy(Monitor._MonVersion, " v.1.02");
    LibStrPCopy(Monitor._PatID, "AB12");
    LibStrPCopy(Monitor._PatName, "Ivanov");
    Monitor._DateInit = {14, 3, 2024};
    // Minutes since midnight: 9:30 is 570.
    Monitor._TimeInit = 9 * 60 + 30;
    Monitor._PatAge = 54;
    Monitor._MeasIntervActive = 15;
    Monitor._MeasIntervPassive = 30;
    Monitor._MeasIntervSpecial = 20;
    Monitor._ActivePeriodFrom = 420;
    Monitor._ActivePeriodTo = 1380;
    Monitor._SpecialPeriodFrom = 600;
    Monitor._SpecialPeriodTo = 600;
    Monitor._VrfThreshold = 45;
    Monitor._NTrial = 0;
    Monitor._LockState = 1;
    // Filled by position, so the order must follow the record's declaration. The second value,
    // 120, is what the tests expect from MaxMeasInterv.
    Bounds = {5, 120, SFX_TRUE, SFX_FALSE, SFX_FALSE, SFX_TRUE, SFX_TRUE, SFX_TRUE, SFX_TRUE, SFX_TRUE, SFX_TRUE, SFX_TRUE};
    LibStrPCopy(Standard._PatID, "");
    LibStrPCopy(Standard._PatName, "");
    Standard._DateInit = {1, 4, 2024};
    Standard._TimeInit = 8 * 60;
    Standard._MeasIntervActive = 15;
    Standard._MeasIntervPassive = 30;
    Standard._MeasIntervSpecial = 20;
    Standard._ActivePeriodFrom = 420;
    Standard._ActivePeriodTo = 1380;
    Standard._SpecialPeriodFrom = 600;
    Standard._SpecialPeriodTo = 600;
    Standard._VrfThreshold = 40;
    // Flags 3 and 10 are left alone, so a test can set them in Monitor and tell the monitor's
    // flags from the defaults.
    for (int k : {0, 8}) Standard._ModeFlags[k] = SFX_TRUE;
  }

  // ---- What the test sets -------------------------------------------------------------------------------
  std::map<QString, FakeOperation> Operations;  // by start function
  // Replaces only the end state of the open. The number of polls and the rest still come from the
  // entry in Operations.
  std::map<std::pair<int, int>, uint8_t> OpenStates;  // the open's state per interface (kind, port)
  // Selecting one of these fails with state 9 and is not added to Selected.
  std::set<std::pair<int, int>> UnselectableInterfaces;
  std::set<int> EnabledKinds = {pdt_COM, pdt_FTDI, pdt_HID};
  TBPInfoLib Monitor;
  TSheduleBndLib Bounds{};
  TBPInfoLib Standard;
  uint8_t ValidState = 0;  // what ValidBPInfo leaves
  std::vector<TDevInterfaceLib> Interfaces;
  std::deque<uint8_t> MeasStates;  // the state after each start of a measurement (0 when empty)
  // A negative value never counts down, so the measurement runs for ever.
  int MeasPolls = 0;               // BPMeasCycleInProgress answers true this many times
  int32_t ValidInfoCount = 0;
  FakeClock* Clock = nullptr;      // notes the time of each start of a measurement

  // ---- What the test reads ------------------------------------------------------------------------------
  QStringList Calls;
  std::vector<bool> AppendModes;
  QString SavedPath;
  std::optional<QString> SavedId;
  TBPInfoLib Programmed;
  std::optional<QString> ProgrammedFolder;
  std::vector<int64_t> MeasStartTimes;
  // The successful selections in order. A refused one shows in Calls alone.
  std::vector<std::pair<int, int>> Selected;
  int Breaks = 0;
  TInterfacePortFilter LastFilter{};

  // Lets an operation that runs until it is released end.
  void Release() { FReleased = true; }

  // An operation runs (without counting as a poll).
  bool Running() {
    std::lock_guard lock(FMutex);
    return FRunning.has_value();
  }

  // Empties the log as it returns it, so the next check sees only the calls made since.
  QStringList TakeCalls() {
    std::lock_guard lock(FMutex);
    QStringList calls = Calls;
    Calls.clear();
    return calls;
  }

  // ---- TMonitorLibrary ----------------------------------------------------------------------------------
  uint8_t GetCurrentWizardState() override { return FState; }
  // Polling is what moves an operation on: nothing ends by time alone, and a loop that stops
  // asking leaves it running. Without an operation it answers false and changes nothing.
  bool InProgress() override {
    std::lock_guard lock(FMutex);
    if (!FRunning) return false;
    if (FRunning->UntilBreak) {
      // Ends on the first poll after the break, and that same poll already answers false because
      // End has emptied FRunning.
      if (FBreak) End(21);
      return FRunning.has_value();
    }
    // A break is ignored here. It does not shorten the run and does not change the end state.
    if (FRunning->UntilReleased) {
      if (FReleased) End(FRunning->State);
      return FRunning.has_value();
    }
    if (FPolls >= FRunning->Polls) {
      // A break does not cut a counted operation short: it still uses up its polls and then ends
      // in 21 in place of its own state.
      End(FBreak ? 21 : FRunning->State);
      return false;
    }
    // Read before the counter moves, so poll 0 takes entry 0. Past the end of the list the percent
    // is left as it was.
    if (FPolls < static_cast<int>(FRunning->Percents.size())) FPercent = FRunning->Percents[static_cast<std::size_t>(FPolls)];
    ++FPolls;
    return true;
  }
  uint8_t GetPercentDone() override { return FPercent; }
  void SetUserBreak() override {
    std::lock_guard lock(FMutex);
    Note("SetUserBreak");
    ++Breaks;
    // Noted even when nothing runs, but Start clears it: a break made before a start does not
    // reach the new operation.
    FBreak = true;
  }
  void SetLocale(const QString& code) override { Note("SetLocale " + code); }

  bool BeginOpenMonitor() override {
    std::lock_guard lock(FMutex);
    // The monitor counts as closed from here until End sees a good state, so a refused or failed
    // open also ends an earlier one.
    FOpen = false;
    FakeOperation op = Op(QStringLiteral("BeginOpenMonitor"));
    // Looked up by the interface selected last, which lets one search meet a different result on
    // each candidate.
    if (auto it = OpenStates.find(FSelected); it != OpenStates.end()) op.State = it->second;
    return Start("BeginOpenMonitor", op);
  }
  // Leaves the state and a running operation as they are; it only makes UpdateCurrentDevInterface
  // refuse again.
  bool CloseCurrMonitor() override {
    std::lock_guard lock(FMutex);
    Note("CloseCurrMonitor");
    FOpen = false;
    return true;
  }
  bool GetCurrentBPInfo(SfxBPInfoLib& rec) override {
    std::lock_guard lock(FMutex);
    Note("GetCurrentBPInfo");
    CopyBPInfo(Monitor, rec);
    return true;
  }
  bool GetCurrentSheduleBND(TSheduleBndLib& rec) override {
    std::lock_guard lock(FMutex);
    Note("GetCurrentSheduleBND");
    rec = Bounds;
    return true;
  }
  void GetStandartBPInfo(SfxBPInfoLib& rec) override {
    std::lock_guard lock(FMutex);
    Note("GetStandartBPInfo");
    CopyBPInfo(Standard, rec);
  }
  int32_t GetCurrentValidInfoCount() override { return ValidInfoCount; }

  bool SetAppendMode(bool on) override {
    std::lock_guard lock(FMutex);
    Note(QStringLiteral("SetAppendMode %1").arg(on));
    AppendModes.push_back(on);
    return true;
  }
  bool SaveMonitorDataToFileWithNewPatID(const QString& path, const std::optional<QString>& newId) override {
    std::lock_guard lock(FMutex);
    // Path and identifier are kept before the start, so they are set even when the start is
    // refused. Unless the test chose otherwise, the read ends in state 3.
    SavedPath = path;
    SavedId = newId;
    return Start("Save " + path + (newId ? " " + *newId : QString()), Op(QStringLiteral("Save"), 3));
  }
  // Looks at none of its arguments: the verdict is ValidState alone, with 0 as the one that
  // passes.
  bool ValidBPInfo(const SfxBPInfoLib&, const TSheduleBndLib&, const std::optional<QString>&) override {
    std::lock_guard lock(FMutex);
    Note("ValidBPInfo");
    FState = ValidState;
    return ValidState == 0;
  }
  bool SetupMonitorCheckingID(SfxBPInfoLib& rec, const std::optional<QString>& folder) override {
    std::lock_guard lock(FMutex);
    CopyBPInfo(rec, Programmed);
    // CopyBPInfo leaves the additional record out, and the caller's may change later, so its
    // contents are copied here.
    if (rec._AddBPInfoP != nullptr) ProgrammedAdd = *rec._AddBPInfoP;
    ProgrammedFolder = folder;
    return Start("SetupMonitorCheckingID", Op(QStringLiteral("Setup"), 4));
  }
  TAddBPInfo ProgrammedAdd{};

  bool BeginInitBPOnline() override {
    std::lock_guard lock(FMutex);
    return Start("BeginInitBPOnline", Op(QStringLiteral("BeginInitBPOnline")));
  }
  bool BeginSafeOpenOnline() override {
    std::lock_guard lock(FMutex);
    return Start("BeginSafeOpenOnline", Op(QStringLiteral("BeginSafeOpenOnline")));
  }
  bool RunReasonBPMeasCycle(int reason) override {
    std::lock_guard lock(FMutex);
    Note(QStringLiteral("RunReasonBPMeasCycle %1").arg(reason));
    // Refused starts are timed as well, which is how the tests measure the gap between two
    // attempts.
    if (Clock != nullptr) MeasStartTimes.push_back(Clock->Now);
    // With {18, 0} the first start is refused with 18 and the second is taken. Once the queue is
    // empty, further starts are taken too.
    FState = MeasStates.empty() ? 0 : MeasStates.front();
    if (!MeasStates.empty()) MeasStates.pop_front();
    return FState == 0;
  }
  bool BPMeasCycleInProgress() override {
    std::lock_guard lock(FMutex);
    // With 3 the answers are true, true, true, false. The state is not touched, so after the end
    // it is still the one the start left.
    if (MeasPolls == 0) return false;
    if (MeasPolls > 0) --MeasPolls;
    return true;
  }
  bool StopMeasCycle() override { return true; }
  bool BeginUpdateMonitor() override {
    std::lock_guard lock(FMutex);
    return Start("BeginUpdateMonitor", Op(QStringLiteral("BeginUpdateMonitor")));
  }
  bool ReadBPDataOnline() override {
    std::lock_guard lock(FMutex);
    return Start("ReadBPDataOnline", Op(QStringLiteral("ReadBPDataOnline")));
  }

  bool IsInterfaceEnable(int kind) override { return EnabledKinds.count(kind) > 0; }
  bool SetInterfaceAndPort(int kind, int port) override {
    std::lock_guard lock(FMutex);
    Note(QStringLiteral("SetInterfaceAndPort %1 %2").arg(kind).arg(port));
    if (UnselectableInterfaces.count({kind, port}) > 0) {
      // A refusal keeps the earlier selection, so a following open would still go to that
      // interface.
      FState = 9;
      return false;
    }
    FSelected = {kind, port};
    Selected.push_back(FSelected);
    FState = 0;
    return true;
  }
  int32_t BuildDevInterfaceList(const TInterfacePortFilter& filter) override {
    std::lock_guard lock(FMutex);
    Note("BuildDevInterfaceList");
    LastFilter = filter;
    FListed.clear();
    // An entry is listed when the bit numbered by its kind is set in the filter and it shares at
    // least one platform bit with it: platforms 0x0E against 0x1E share 0x0E and pass. The result
    // is a copy, so a later change to Interfaces shows only after the next build.
    for (const TDevInterfaceLib& entry : Interfaces)
      if ((filter.PossiblePortDeviceType >> entry.PortDeviceType & 1) != 0 &&
          (entry.PossiblePlatformSet & filter.PossibleDevicePlatforms & 0xFF) != 0)
        FListed.push_back(entry);
    return static_cast<int32_t>(FListed.size());
  }
  int32_t GetDevInterfacesCount() override {
    std::lock_guard lock(FMutex);
    return static_cast<int32_t>(FListed.size());
  }
  bool GetDevInterfaceByIndex(int index, TDevInterfaceLib& rec) override {
    std::lock_guard lock(FMutex);
    // Valid indexes are 0 up to the count less one, taken from the last built list. Others leave
    // state 59 and do not touch the record.
    if (index < 0 || index >= static_cast<int>(FListed.size())) {
      FState = 59;
      return false;
    }
    rec = FListed[static_cast<std::size_t>(index)];
    return true;
  }
  bool UpdateCurrentDevInterface(TDevInterfaceLib& rec) override {
    std::lock_guard lock(FMutex);
    // Needs an opened monitor; without one it leaves state 44 and the record as it was.
    if (!FOpen) {
      FState = 44;
      return false;
    }
    // Made from the selection so that different interfaces give different numbers: kind 1, port 0
    // gives 00010000.
    std::snprintf(rec.MonitorSerialNumber, sizeof rec.MonitorSerialNumber, "%04X%04X", FSelected.first, FSelected.second);
    return true;
  }
  bool StartSearchDevices(int kind) override {
    std::lock_guard lock(FMutex);
    // The log entry carries the kind, but the entry in Operations is looked up without it.
    return Start(QStringLiteral("StartSearchDevices %1").arg(kind), Op(QStringLiteral("StartSearchDevices")));
  }

  // A listed interface.
  static TDevInterfaceLib Interface(int16_t handle, TPortDeviceType kind, int16_t port, TPlatformSet platforms,
                                    const char* path = "") {
    // Zeroed first, so the fields not set below have a known value. A path too long for its field
    // is cut and still terminated.
    TDevInterfaceLib e{};
    e.Handle = handle;
    std::snprintf(e.Path, sizeof e.Path, "%s", path);
    e.PortDeviceType = kind;
    e.PortNum = port;
    e.PossiblePlatformSet = platforms;
    return e;
  }

 private:
  void Note(const QString& call) { Calls << call; }
  // The default state applies only when the test made no entry at all. An entry for "Save" that
  // sets nothing but Polls ends in 0, not in 3.
  FakeOperation Op(const QString& name, uint8_t defaultState = 0) const {
    auto it = Operations.find(name);
    if (it != Operations.end()) return it->second;
    FakeOperation op;
    op.State = defaultState;
    return op;
  }
  // Notes the call before any refusal, so refused starts are in the log too. Expects the lock to
  // be held by the caller.
  bool Start(const QString& call, const FakeOperation& op) {
    Note(call);
    // A second start is refused with 43 and the running operation goes on undisturbed.
    if (FRunning) {
      FState = 43;
      return false;
    }
    if (op.Refused) {
      FState = op.State;
      return false;
    }
    FRunning = op;
    // Keeps the first word, so "StartSearchDevices 2" becomes "StartSearchDevices". End needs the
    // name to recognise an open.
    FOperationName = call.section(u' ', 0, 0);
    FPolls = 0;
    FPercent = 0;
    // Traces of the previous operation must go: a leftover break or release would end the new one
    // on its first poll.
    FBreak = false;
    FReleased = false;
    FState = 1;
    return true;
  }
  void End(uint8_t state) {
    FState = state;
    if (FOperationName == QLatin1String("BeginOpenMonitor"))
      FOpen = state == 0 || state == 13 || state == 14 || state == 16 || state == 17;
    FOperationName.clear();
    FRunning.reset();
    FBreak = false;
  }

  // Guards the fields without an atomic type. Start and End take no lock themselves and rely on
  // the public method that called them.
  std::recursive_mutex FMutex;
  // Atomic because GetCurrentWizardState reads it without the lock; the same goes for the percent.
  std::atomic<uint8_t> FState{0};
  std::atomic<uint8_t> FPercent{0};
  std::optional<FakeOperation> FRunning;
  QString FOperationName;
  int FPolls = 0;
  bool FBreak = false;
  // Set by Release without the lock while another thread may be polling.
  std::atomic<bool> FReleased{false};
  bool FOpen = false;
  std::pair<int, int> FSelected{1, 0};
  std::vector<TDevInterfaceLib> FListed;
};

}  // namespace pulvo::test
