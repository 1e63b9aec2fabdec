// TMonitorExch: the one component through which every program drives a monitor: opening it (on the
// interface chosen by the user, or by a search over the USB interfaces), reading its memory into a data
// file, programming it for a new patient, and single online measurements.
//
// Each long library operation becomes a call that returns when the library's worker has ended. While it
// waits the component polls the library every 5 ms (every 250 ms during an online measurement) and fires
// OnProcessing each round; an owner that must stay responsive (a progress bar, a Cancel button that calls
// UserBreak) processes its pending events there. Every outcome is judged by the library's operation
// state; a device failure is never an exception. Only the caller's thread uses the component.
#pragma once

#include "exchange/monitor_library.h"
#include "records/lib_records.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <bitset>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace pulvo {

// A value that does not fit the programming record or the port range; the record keeps its old value.
class TMonitorExchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The events. WS is the library's operation state read just before the event fires.
using TMonitorEvent = std::function<void(uint8_t ws)>;
using TOnChangePercent = std::function<void(uint8_t ws, uint8_t percent)>;
// AppendMode: 0 cancel, 1 add to the file, 2 rewrite it, 3 new file with a new identifier.
using TOnAppend = std::function<void(uint8_t ws, const QString& fileName, uint8_t& appendMode)>;
using TOnGetNewID = std::function<void(QString& newId)>;
using TOnNormalizeRev = std::function<void(QString& revText)>;
using TOnProtectPauseDetect = std::function<void(int timeFromBegin, bool& userBreak)>;
using TSortDevInterfaces = std::function<void(TDevInterfacesLib& interfaces)>;

// Append modes of OnAppend.
enum TAppendMode : uint8_t { amCancel = 0, amAdd = 1, amRewrite = 2, amNewFile = 3 };
// Exchange modes.
enum TExchangeMode : uint8_t { emNone = 0, emReading = 1, emProgramming = 2 };

// The operation states of a set (a set of bytes).
using TBPMWizStateSet = std::bitset<256>;

// The clock, the sleep and the message processing of the waits; tests put their own in place.
struct TExchTiming {
  std::function<int64_t()> NowMs;
  std::function<void(int ms)> Sleep;
  std::function<void()> ProcessMessages;
  static TExchTiming Default();
};

// The file of a read into the archive folder: the identifier as a file name with ".kvf". Characters a
// patient identifier may not hold (anything but letters, digits, "-", "_" and "@") become "_", so a
// name read from a monitor can never reach outside the folder; an empty identifier gives "_". A file of
// that name in any case of letters that is already there is the one named.
QString MonitorDataFileName(const QString& folder, const QString& patientId);

class TMonitorExch : public QObject {
  Q_OBJECT
 public:
  // library: the device library (MonitorLib() when null).
  explicit TMonitorExch(QObject* owner = nullptr, TMonitorLibrary* library = nullptr);
  ~TMonitorExch() override;

  // ---- Operations -------------------------------------------------------------------------------------
  // Opens the monitor on the interface already selected in the library.
  void OpenMonitor();
  // Opens the first monitor that answers on the interfaces of the filter.
  void OpenUSBMonitor(const TInterfacePortFilter& filter);
  // Reads the open monitor into a data file; a new identifier changes the name.
  void SaveMonitorData(QString& fileName);
  // The library's default programming record, keeping the monitor type and mode flags 9 to 11, with a
  // new identifier from OnGetNewID.
  void StandartingBPInfo();
  bool ValidBPInfo();
  void SetupMonitorCheckingID();
  void UserBreak();
  bool OpenOnLine(bool safe);
  bool RunMeasureCycle(TMeasReason reason);
  bool WaitMeasureCycle(bool controlPercentDown);
  bool StopMeasureCycle();
  bool UpdateMonitor();
  bool GetBPDataOnline();
  void CloseMonitor();

  // ---- Settings of the component ----------------------------------------------------------------------
  int16_t PortNumber() const { return FPortNumber; }
  // Selects COM port 0 to 256 in the library; another value throws "Bad port number. It must be from 0
  // to MaxPort".
  void SetPortNumber(int port);
  uint8_t ExchangeMode() const { return FExchangeMode; }
  // Also sets the states that count as opened: reading {0, 17}, programming {0, 13, 14, 16}, else {0}.
  void SetExchangeMode(uint8_t mode);
  QString KVFPath() const { return FKVFPath; }
  void SetKVFPath(const QString& folder);
  bool KVFPathAssigned() const { return FKVFPathAssigned; }
  bool AutoSearchComPort() const { return FAutoSearchComPort; }
  void SetAutoSearchComPort(bool on) { FAutoSearchComPort = on; }
  int ProtectPause() const { return FProtectPause; }
  void SetProtectPause(int ms) { FProtectPause = ms; }
  int MaxMeasTime() const { return FMaxMeasTime; }
  void SetMaxMeasTime(int ms) { FMaxMeasTime = ms; }
  // The pause between two starts of a measurement while the monitor holds its protective pause.
  int ProtectRetryPause() const { return FProtectRetryPause; }
  void SetProtectRetryPause(int ms) { FProtectRetryPause = ms; }
  void SetTiming(TExchTiming timing) { FTiming = std::move(timing); }

  // ---- State ------------------------------------------------------------------------------------------
  uint8_t OpenedState() const { return FOpenedState; }
  bool NormalOpenedState() const { return FNormalOpenStates.test(FOpenedState); }
  bool MonitorOpened() const { return FMonitorOpened; }
  bool MonitorDataSaved() const { return FMonitorDataSaved; }
  bool MonitorSetuped() const { return FMonitorSetuped; }
  uint8_t CurrentWizardState() const { return FLib.GetCurrentWizardState(); }
  bool ActiveProcess() const { return FLib.InProgress(); }
  // Some interface kind (none, COM, FTDI, Bluetooth, memory card, HID) is usable.
  bool COMPortsArePresent() const;

  // ---- The programming record -------------------------------------------------------------------------
  QString MonType() const;
  QString MonTypeShrt() const;
  QString MonVersion() const;
  QString EmergencyVer() const;
  // A monitor of the newest generation.
  bool IsVendal() const { return MonType().contains(QStringLiteral("Vendal")); }
  QString PatID() const;
  void SetPatID(const QString& id);  // more than 8 characters throw "PatID string is too long"
  QString PatName() const;
  void SetPatName(const QString& name);  // more than 16 throw "PatName string is too long"
  uint8_t PatAge() const { return static_cast<uint8_t>(FBPInfoLib._PatAge); }
  void SetPatAge(uint8_t age) { FBPInfoLib._PatAge = age; }
  // Invalid when the record's date and minutes form no valid date and time; writing drops seconds.
  QDateTime DateTimeInit() const;
  void SetDateTimeInit(const QDateTime& value);
  uint16_t MeasIntervActive() const { return FBPInfoLib._MeasIntervActive; }
  uint16_t MeasIntervPassive() const { return FBPInfoLib._MeasIntervPassive; }
  uint16_t MeasIntervSpecial() const { return FBPInfoLib._MeasIntervSpecial; }
  uint16_t MeasIntervMorning() const { return FBPInfoLib._MeasIntervMorning; }
  void SetMeasIntervActive(uint16_t v) { FBPInfoLib._MeasIntervActive = v; }
  void SetMeasIntervPassive(uint16_t v) { FBPInfoLib._MeasIntervPassive = v; }
  void SetMeasIntervSpecial(uint16_t v) { FBPInfoLib._MeasIntervSpecial = v; }
  void SetMeasIntervMorning(uint16_t v) { FBPInfoLib._MeasIntervMorning = v; }
  QTime ActivePeriodFrom() const { return TimeOf(FBPInfoLib._ActivePeriodFrom); }
  QTime ActivePeriodTo() const { return TimeOf(FBPInfoLib._ActivePeriodTo); }
  QTime SpecialPeriodFrom() const { return TimeOf(FBPInfoLib._SpecialPeriodFrom); }
  QTime SpecialPeriodTo() const { return TimeOf(FBPInfoLib._SpecialPeriodTo); }
  QTime MorningPeriodFrom() const { return TimeOf(FBPInfoLib._MorningPeriodFrom); }
  QTime MorningPeriodTo() const { return TimeOf(FBPInfoLib._MorningPeriodTo); }
  void SetActivePeriodFrom(const QTime& t) { FBPInfoLib._ActivePeriodFrom = MinutesOf(t); }
  void SetActivePeriodTo(const QTime& t) { FBPInfoLib._ActivePeriodTo = MinutesOf(t); }
  void SetSpecialPeriodFrom(const QTime& t) { FBPInfoLib._SpecialPeriodFrom = MinutesOf(t); }
  void SetSpecialPeriodTo(const QTime& t) { FBPInfoLib._SpecialPeriodTo = MinutesOf(t); }
  void SetMorningPeriodFrom(const QTime& t) { FBPInfoLib._MorningPeriodFrom = MinutesOf(t); }
  void SetMorningPeriodTo(const QTime& t) { FBPInfoLib._MorningPeriodTo = MinutesOf(t); }
  // 20 for a monitor without a threshold.
  int16_t VrfThreshold() const { return UseThreshold() ? FBPInfoLib._VrfThreshold : 20; }
  void SetVrfThreshold(int16_t v) { FBPInfoLib._VrfThreshold = v; }
  int16_t NTrial() const { return FBPInfoLib._NTrial; }
  int16_t LockState() const { return FBPInfoLib._LockState; }
  void SetLockState(int16_t v) { FBPInfoLib._LockState = v; }
  bool MonError() const { return FBPInfoLib._MonError != 0; }
  const TAddBPInfo& AddBPInfo() const { return FAddBPInfo; }
  void SetAddBPInfo(const TAddBPInfo& intervals);
  // The record as the library reads and writes it.
  const TBPInfoLib& BPInfoLib() const { return FBPInfoLib; }

  // ---- Schedule bounds and capabilities of the monitor ------------------------------------------------
  uint16_t MinMeasInterv() const { return FSheduleBND._MinMeasInterv; }
  uint16_t MaxMeasInterv() const { return FSheduleBND._MaxMeasInterv; }
  bool IsSpecInterv() const { return FSheduleBND._IsSpecInterv != 0; }
  bool IsLongAnalyse() const { return FSheduleBND._IsLongAnalyse != 0; }
  bool IsPrognose() const { return FSheduleBND._IsPrognose != 0; }
  bool StoreAge() const { return FSheduleBND._StoreAge != 0; }
  bool IsChildMode() const { return FSheduleBND._IsChildMode != 0; }
  bool UseThreshold() const { return FSheduleBND._UseThreshold != 0; }
  bool IsEventOrto() const { return FSheduleBND._IsEventOrto != 0; }
  bool IsAuscult() const { return FSheduleBND._IsAuscult != 0; }
  bool LockAutoReset() const { return FSheduleBND._LockAutoReset != 0; }
  bool DisAutoVerif() const { return FSheduleBND._DisAutoVerif != 0; }

  // ---- Mode flags -------------------------------------------------------------------------------------
  bool SoundFlag() const { return Flag(0); }
  void SetSoundFlag(bool on) { SetFlag(0, on); }
  bool LongAnalyseFlag() const { return Flag(1); }
  void SetLongAnalyseFlag(bool on) { SetFlag(1, on); }
  bool PrognoseFlag() const { return Flag(2); }
  void SetPrognoseFlag(bool on) { SetFlag(2, on); }
  // Only a monitor with child mode keeps it.
  bool ChildModeFlag() const { return IsChildMode() && Flag(3); }
  void SetChildModeFlag(bool on) { SetFlag(3, IsChildMode() && on); }
  bool ConfirmAgeFlag() const { return IsChildMode() && Flag(4); }
  bool IndicationFlag() const { return Flag(8); }
  void SetIndicationFlag(bool on) { SetFlag(8, on); }
  bool EventOrtoFlag() const { return IsEventOrto() && Flag(12); }
  void SetEventOrtoFlag(bool on) { SetFlag(12, on); }
  bool AuscultFlag() const { return IsAuscult() && Flag(13); }
  void SetAuscultFlag(bool on) { SetFlag(13, on); }
  // Flag 14 holds "verification disabled".
  bool AutoVerifFlag() const { return !DisAutoVerif() || !Flag(14); }
  void SetAutoVerifFlag(bool on) { SetFlag(14, !on); }
  bool DisableAutoVerifMode() const { return Flag(14); }
  void SetDisableAutoVerifMode(bool on) { SetFlag(14, on); }
  bool DevDataProtected() const { return Flag(15); }
  void SetDevDataProtected(bool on) { SetFlag(15, on); }

  // ---- Events -----------------------------------------------------------------------------------------
  TMonitorEvent OnPortSet, OnUserBreak, BeforeOpen, AfterOpen, BeforeDataSave, AfterDataSave, BeforeSetupMonitor,
      AfterSetupMonitor, OnBeginProcess, OnEndProcess, OnProcessing;
  TOnChangePercent OnChangePercent;
  TOnAppend OnAppend;
  TOnGetNewID OnGetNewID;
  TSortDevInterfaces SortDevInterfaces;
  TOnProtectPauseDetect OnProtectPauseDetect;

 private:
  static QTime TimeOf(int16_t minutes);
  static int16_t MinutesOf(const QTime& time) { return static_cast<int16_t>(time.hour() * 60 + time.minute()); }
  bool Flag(int index) const { return FBPInfoLib._ModeFlags[index] != 0; }
  void SetFlag(int index, bool on) { FBPInfoLib._ModeFlags[index] = on ? SFX_TRUE : SFX_FALSE; }
  void Fire(const TMonitorEvent& event);
  void ClearResultFlags();
  // Polls the running operation until it ends.
  void WaitProcess(bool controlPercent);
  // The record and bounds of the opened monitor; true when both were read.
  bool ReadOpenedMonitor();
  std::optional<QString> Folder() const;
  // Waits ms milliseconds with pending messages processed.
  void PauseWithMessages(int ms);

  TMonitorLibrary& FLib;
  TExchTiming FTiming;
  bool FMeasFlag = false;
  TAddBPInfo FAddBPInfo{};
  QString FKVFPath;
  bool FKVFPathAssigned = false;
  TSheduleBndLib FSheduleBND{};
  int16_t FPortNumber = 0;
  TBPInfoLib FBPInfoLib;
  bool FMonitorOpened = false;
  bool FMonitorDataSaved = false;
  bool FMonitorSetuped = false;
  uint8_t FExchangeMode = emNone;
  TBPMWizStateSet FNormalOpenStates;
  uint8_t FOpenedState = 7;
  bool FAutoSearchComPort = true;
  int FProtectPause = 50000;
  int FMaxMeasTime = 200000;
  int FProtectRetryPause = 1000;
};

// The default additional special intervals: none (each 10:00 to 10:00 without an interval).
const TAddBPInfo& DefaultAddBPInfo();

}  // namespace pulvo
