// The default programming record and its checks, the monitor operations without a monitor, and the library
// options, through the exports.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>

#include "caller.h"

namespace {

using namespace caller;

// Limits for the record checks: measuring intervals from 5 to 120, and with storeAge the patient's
// age counts too. Fields not set here stay 0.
TSheduleBndLib Bounds(bool storeAge) {
  TSheduleBndLib b{};
  b._MinMeasInterv = 5;
  b._MaxMeasInterv = 120;
  b._IsSpecInterv = SFX_TRUE;
  b._StoreAge = storeAge ? SFX_TRUE : SFX_FALSE;
  return b;
}

// One record runs through the whole test. Each fault is undone, or made irrelevant by other
// bounds, before the next one is planted, so the order of the blocks matters: a field left wrong
// could give its own status in a later check.
TEST(ExportProgramming, DefaultRecordAndItsChecks) {
  BPInfo info;
  std::strcpy(info.monType.data(), "stale");
  info.rec._LockState = 9;
  GetStandartBPInfo(&info.rec);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_STREQ(info.monType.data(), "") << "the monitor texts are emptied";
  EXPECT_EQ(info.rec._LockState, 0);
  EXPECT_STREQ(info.patId.data(), "");
  // Times are minutes from midnight: 420 is 7:00 and 1380 is 23:00. The special period starts and
  // ends at 600, so it has no length.
  EXPECT_EQ(info.rec._ActivePeriodFrom, 420);
  EXPECT_EQ(info.rec._ActivePeriodTo, 1380);
  EXPECT_EQ(info.rec._MeasIntervActive, 15);
  EXPECT_EQ(info.rec._MeasIntervPassive, 30);
  EXPECT_EQ(info.rec._MeasIntervSpecial, 20);
  EXPECT_EQ(info.rec._SpecialPeriodFrom, 600);
  EXPECT_EQ(info.rec._SpecialPeriodTo, 600);
  EXPECT_EQ(info.rec._PatAge, 40);
  // Flag n is bit n of the word: 0x3301 has bits 0 and 8 set and bit 1 clear.
  EXPECT_EQ(info.rec._ModeFlags[0], SFX_TRUE) << "mode word 0x3301";
  EXPECT_EQ(info.rec._ModeFlags[8], SFX_TRUE);
  EXPECT_EQ(info.rec._ModeFlags[1], SFX_FALSE);
  EXPECT_GE(info.rec._DateInit._Year, 2024) << "today's date";

  // Start times: inside the day period, and at night.
  info.rec._TimeInit = 600;
  EXPECT_EQ(ValidBPInitTime(&info.rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // 60 is 1:00, outside the active period from 7:00 to 23:00, which makes it a night start; 600 is
  // 10:00 and passes.
  info.rec._TimeInit = 60;
  EXPECT_EQ(ValidBPInitTime(&info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NIGHT_PROGRAMMING_REFUSED);
  info.rec._TimeInit = 600;

  const TSheduleBndLib bounds = Bounds(true);
  // The third argument is the directory searched for a file of the same identifier; null leaves
  // that search out.
  EXPECT_EQ(ValidBPInfo(&info.rec, &bounds, nullptr), SFX_FALSE) << "the default has no identifier";
  EXPECT_EQ(GetCurrentWizardState(), SFX_WRONG_PATIENT_ID);
  std::strcpy(info.patId.data(), "NEW01");
  EXPECT_EQ(ValidBPInfo(&info.rec, &bounds, nullptr), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  TempDir archive;
  archive.Copy(kSamples / kReadingsOnly, "NEW01.kvf");
  EXPECT_EQ(ValidBPInfo(&info.rec, &bounds, archive.Path().c_str()), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_DUPLICATE_ID);
  // The age stays at 2 from here on; the later checks pass noAge, for which it does not count. The
  // archive is left out again, since NEW01 is still taken there.
  info.rec._PatAge = 2;
  EXPECT_EQ(ValidBPInfo(&info.rec, &bounds, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_WRONG_PATIENT_AGE);
  const TSheduleBndLib noAge = Bounds(false);
  EXPECT_EQ(ValidBPInfo(&info.rec, &noAge, nullptr), SFX_TRUE) << "the age counts only where it is stored";
  info.rec._MeasIntervActive = 200;
  EXPECT_EQ(ValidBPInfo(&info.rec, &noAge, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_WRONG_PROGRAMMING);
  info.rec._MeasIntervActive = 15;
  info.rec._ModeFlags[9] = info.rec._ModeFlags[11] = SFX_TRUE;
  EXPECT_EQ(ValidBPInfo(&info.rec, &noAge, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_WRONG_PROGRAMMING);

  info.rec._ModeFlags[9] = info.rec._ModeFlags[11] = SFX_FALSE;
  // Only the record and the bounds must be given: the check writes none of the monitor texts.
  info.rec._MonType = info.rec._EmergencyVer = nullptr;
  EXPECT_EQ(ValidBPInfo(&info.rec, &noAge, nullptr), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(ValidBPInfo(nullptr, &noAge, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(ValidBPInfo(&info.rec, nullptr, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(ValidBPInitTime(nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

TEST(ExportProgramming, SetStandartBPInfoReplacesTheDefault) {
  BPInfo info;
  GetStandartBPInfo(&info.rec);
  // The default record is library state that outlasts this test, so a copy is taken before the
  // change and set again below.
  const BPInfo original = info;
  std::strcpy(info.patId.data(), "DEF01");
  info.rec._MeasIntervActive = 20;
  info.rec._PatAge = 55;
  // The values are the interval, the start and the end: every 10 minutes from 12:00 to 13:00.
  // Using slot 2 also shows that the place in the array is kept.
  info.add.AddSpecIntervals[2] = {10, 720, 780};
  info.rec._AddBPInfoP = &info.add;
  SetStandartBPInfo(&info.rec);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  BPInfo back;
  // The additional intervals travel through a separate block that the caller owns; it is attached
  // before the call so that there is a place to write them. A fresh record makes sure the values
  // read are not those left in info.
  back.rec._AddBPInfoP = &back.add;
  GetStandartBPInfo(&back.rec);
  EXPECT_STREQ(back.patId.data(), "DEF01");
  EXPECT_EQ(back.rec._MeasIntervActive, 20);
  EXPECT_EQ(back.rec._PatAge, 55);
  EXPECT_EQ(back.add.AddSpecIntervals[2].PeriodFrom, 720);
  EXPECT_EQ(back.add.AddSpecIntervals[2].PeriodTo, 780);
  EXPECT_EQ(back.add.AddSpecIntervals[2].MeasInterval, 10);

  BPInfo restore = original;
  restore.rec._AddBPInfoP = &restore.add;
  SetStandartBPInfo(&restore.rec);

  info.rec._MonVersion = nullptr;
  SetStandartBPInfo(&info.rec);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  GetStandartBPInfo(nullptr);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

TEST(ExportMonitor, OperationsWithoutAMonitorAnswer44) {
  // The arguments are real records, so the missing monitor is the one reason left for a refusal.
  // The lambdas in the table hold references to them, valid because the calls run inside this
  // function.
  BPInfo info;
  MeasRec rec;
  TSheduleBndLib bounds{};
  ExtBPInfo ext;
  SfxCalibrationRecord cal{};
  SfxSignatureRecord sig{};
  struct Case {
    const char* name;
    std::function<bool16()> call;
  };
  const Case cases[] = {
      {"BeginUpdateMonitor", [] { return BeginUpdateMonitor(); }},
      {"GetCurrentBPInfo", [&] { return GetCurrentBPInfo(&info.rec); }},
      {"GetCurrentSheduleBND", [&] { return GetCurrentSheduleBND(&bounds); }},
      {"SaveMonitorDataToFile", [] { return SaveMonitorDataToFile("/tmp/x.kvf"); }},
      {"SaveMonitorDataToFileWithNewPatID", [] { return SaveMonitorDataToFileWithNewPatID("/tmp/x.kvf", "A1"); }},
      {"SetupMonitorCheckingID", [&] { return SetupMonitorCheckingID(&info.rec, "/tmp"); }},
      {"SetupMonitor", [&] { return SetupMonitor(&info.rec); }},
      {"RunBPMeasCycle", [] { return RunBPMeasCycle(); }},
      {"RunReasonBPMeasCycle", [] { return RunReasonBPMeasCycle(mrConditional); }},
      {"BPMeasCycleInProgress", [] { return BPMeasCycleInProgress(); }},
      {"StopMeasCycle", [] { return StopMeasCycle(); }},
      {"StopMonitoring", [] { return StopMonitoring(); }},
      {"CanRunOnline", [] { return CanRunOnline(); }},
      {"ReadBPDataOnline", [] { return ReadBPDataOnline(); }},
      {"GetExtBPInfo", [&] { return GetExtBPInfo(&ext.rec); }},
      {"CalibrateMAP", [&] { return CalibrateMAP(&cal); }},
      {"ReadSignature", [&] { return ReadSignature(&sig); }},
      {"RunClockTest", [] { return RunClockTest(); }},
      {"UpdateCurrentDevInterface", [] {
         TDevInterfaceLib d{};
         return UpdateCurrentDevInterface(&d);
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), SFX_FALSE) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), SFX_NO_MONITOR) << c.name;
  }
  // This export returns a process handle, not a truth value, so its refusal is -1 and it stands
  // outside the table.
  EXPECT_EQ(OpenCurrentMeasProcess(), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_MONITOR);

  // Operations that need no monitor answer as the library without one does.
  SetCodePage(0);
  EXPECT_EQ(CloseCurrMonitor(), SFX_TRUE) << "closing when none is open succeeds";
  // Having no reading yet is an ordinary answer, so false comes without an error status. The null
  // record below is refused with a status even though no reading is waiting.
  EXPECT_EQ(GetLastBPData(&rec.rec), SFX_FALSE) << "no online reading is waiting";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "and the status is left";
  EXPECT_EQ(IsOnlineDataReady(), SFX_FALSE);
  EXPECT_EQ(InProgress(), SFX_FALSE);
  EXPECT_EQ(GetPercentDone(), 0);
  SetUserBreak();
  EXPECT_EQ(GetCurrentValidInfoCount(), 0);
  EXPECT_EQ(GetLastBPData(nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(ImportVendalDataToKVF("/tmp", "/tmp/x.kvf"), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_SDK_NOT_BOUND);
}

TEST(ExportMonitor, PortListsReportWhatTheDiscoveryFinds) {
  // A serial port of this test's own as COM200: a pseudo-terminal that nothing else holds.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. grantpt and
  // unlockpt have to succeed before the other side can be opened.
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string path = ptsname(master);
  // A setting has the form number=path, for example 200=/dev/pts/3. It is passed through the
  // environment, so it has to be in place before the discovery calls.
  setenv("SFYGOX_COM_PORTS", ("200=" + path).c_str(), 1);

  // Two bytes per port, state then kind, with port n at 2 * (n - 1): COM200 uses bytes 398 and
  // 399, and 512 bytes reach up to COM256.
  uint8_t states[512];
  const int32_t freePorts = FillComPortSpecificationArr(states, 1);
  EXPECT_GE(freePorts, 1);
  EXPECT_EQ(states[2 * 199], 0) << "COM200 present and free";
  EXPECT_EQ(states[2 * 199 + 1], 4) << "a port the settings name";
  EXPECT_EQ(states[2 * 254], 2) << "COM255 absent";

  TInterfaceInfo request{};
  request.PortDeviceType = pdt_COM;
  const int16_t count = PrepareSfygoPortList(&request);
  EXPECT_EQ(GetSfygoPortCount(&request), count);
  ASSERT_GE(count, 1);
  std::array<char, SFX_PORTINFO_NAME_SIZE> name{};
  SfxPortInfoLib port{};
  port.Name = name.data();
  bool listed = false;
  for (int16_t i = 0; i < count; ++i) {
    // The low 16 bits carry the truth value, 0xFFFF for success and 0 for failure; the mask drops
    // the rest.
    ASSERT_EQ(GetPortInfoLib(pdt_COM, i, &port) & 0xFFFF, 0xFFFF);
    if (port.PortNum != 200) continue;
    listed = true;
    EXPECT_EQ(port.Index, 200);
    // State packs two bytes: the low one is the state 0, the high one the kind 4, together 1024.
    // They are the same values as bytes 398 and 399 of the array above.
    EXPECT_EQ(port.State, 0 | 4 << 8) << "free, and of the kind the settings give";
    EXPECT_STREQ(name.data(), "COM200");
  }
  EXPECT_TRUE(listed);
  EXPECT_EQ(GetPortInfoLib(pdt_COM, count, &port) & 0xFFFF, 0) << "one past the end";
  EXPECT_EQ(GetPortInfoLib(pdt_COM, 0, nullptr) & 0xFFFF, 0);
  EXPECT_EQ(FreeSfygoPortList(pdt_COM), pdt_COM);
  EXPECT_EQ(GetPortInfoLib(pdt_COM, 0, &port) & 0xFFFF, 0) << "freed";

  // The device interfaces of COM ports: COM200 among them, with a handle of its own.
  TInterfacePortFilter filter{1u << pdt_COM, 0x1E};
  // The first filter field has one bit per kind of port; the second is the platform set, which
  // comes back in PossiblePlatformSet below.
  ASSERT_GE(BuildDevInterfaceList(&filter), 1);
  bool found = false;
  for (int16_t i = 0; i < GetDevInterfacesCount(); ++i) {
    TDevInterfaceLib dev{};
    ASSERT_TRUE(GetDevInterfaceByIndex(i, &dev));
    if (dev.PortNum != 200) continue;
    found = true;
    EXPECT_STREQ(dev.Path, "COM200");
    EXPECT_EQ(dev.PortDeviceType, pdt_COM);
    EXPECT_EQ(dev.PossiblePlatformSet, 0x1Eu);
    TDevInterfaceLib again{};
    ASSERT_TRUE(GetDevInterfaceByHandle(dev.Handle, &again));
    EXPECT_EQ(again.PortNum, 200);
  }
  EXPECT_TRUE(found);
  // The variable belongs to the whole process, so it is removed before other tests look for ports.
  // Closing the master ends the pseudo-terminal.
  unsetenv("SFYGOX_COM_PORTS");
  close(master);

  // No FTDI adapter is attached here.
  request.PortDeviceType = pdt_FTDI;
  EXPECT_EQ(PrepareSfygoPortList(&request), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_USB_NOT_CONNECTED);
  request.PortDeviceType = 7;
  // Both refusals give 0, so the status has to tell a kind without an adapter from a kind that
  // does not exist.
  EXPECT_EQ(PrepareSfygoPortList(&request), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_INVALID_INTERFACE_KIND);
}

TEST(ExportMonitor, PortsAndInterfacesWithoutTransports) {
  EXPECT_EQ(StartSearchDevices(pdt_COM), 0xFFFF) << "only Bluetooth is searched";
  // The search worker starts, and ends at once: without a Bluetooth library no discovery can start.
  EXPECT_EQ(StartSearchDevices(pdt_BT), 0xFFFF);
  while (InProgress()) usleep(1000);
  // The status is that of the search only once InProgress has turned false, so the wait comes
  // first.
  EXPECT_EQ(GetCurrentWizardState(), SFX_COMMUNICATION_ERROR);
  EXPECT_EQ(IsInterfaceEnable(pdt_HID), 0);
  struct Case {
    int kind;
    uint8_t status;
  };
  // COM ports always pass (any port of the kind); the other media have no transport here.
  EXPECT_EQ(SetInterfaceAndPort(pdt_COM, -1) & 0xFFFF, 0xFFFF);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  for (const Case& c : {Case{pdt_FTDI, SFX_USB_NOT_CONNECTED},
                        Case{pdt_BT, SFX_BLUETOOTH_NOT_FOUND}, Case{pdt_MC, SFX_FILE_READ_ERROR},
                        Case{pdt_HID, SFX_HID_NOT_CONNECTED}, Case{6, SFX_INVALID_INTERFACE_KIND}}) {
    EXPECT_EQ(SetInterfaceAndPort(c.kind, -1) & 0xFFFF, 0) << c.kind;
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.kind;
  }
  TInterfacePortFilter filter{};
  // An empty filter selects no kind, so the list is empty whatever other tests built before, and
  // lookups by index or handle find nothing.
  EXPECT_EQ(BuildDevInterfaceList(&filter), 0);
  EXPECT_EQ(GetDevInterfacesCount(), 0);
  TDevInterfaceLib dev{};
  EXPECT_EQ(GetDevInterfaceByIndex(0, &dev), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_INTERFACE_NOT_FOUND);
  EXPECT_EQ(GetDevInterfaceByHandle(1, &dev), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_INTERFACE_NOT_FOUND);
  EXPECT_EQ(SetCachePath("/tmp", SFX_TRUE), SFX_FALSE);
  EXPECT_EQ(InitBTLib(), 1) << "the Bluetooth status word: not usable without a radio";
  EXPECT_EQ(CloseBTLib(), 0);
  // The HID library binds wherever hidapi is installed.
  void* hidapi = dlopen("libhidapi-hidraw.so.0", RTLD_NOW | RTLD_LOCAL);
  // The result depends on the machine, so the test loads the library itself first and expects what
  // that attempt showed. The dlclose below gives back just the test's own reference.
  EXPECT_EQ(InitHIDLib(), hidapi != nullptr ? SFX_TRUE : SFX_FALSE);
  if (hidapi != nullptr) dlclose(hidapi);
  EXPECT_EQ(CloseHIDLib(), 0);
  EXPECT_EQ(DetectWinNT(), 0xFFFF);
}

TEST(ExportOptions, RangesAndStatuses) {
  // One option with a value that is accepted and one that is refused. statusLeft marks a setter
  // whose success does not reset the status.
  struct Case {
    const char* name;
    bool16 (*set)(int32_t);
    int32_t good, bad;
    uint8_t badStatus;
    bool statusLeft;
  };
  const Case cases[] = {
      {"SetLoadMode", SetLoadMode, 2, 3, SFX_WRONG_PROGRAMMING, false},
      {"SetDumpLevel", SetDumpLevel, 4, 5, SFX_WRONG_PROGRAMMING, false},
      {"UseMonType", UseMonType, 2, 3, SFX_MONITOR_NOT_FOUND, false},
      {"SetDiffMethod", SetDiffMethod, 2, 3, SFX_VALUE_OUT_OF_RANGE, false},
      {"SetDebugMode", SetDebugMode, 1, 2, SFX_VALUE_OUT_OF_RANGE, true},
      {"SetMaxBaudRate", SetMaxBaudRate, 9, 12, SFX_COMMUNICATION_ERROR, false},
      {"SetICoef", SetICoef, 1, 3, SFX_BAD_PARAMETER, false},
  };
  for (const Case& c : cases) {
    // The refused value goes first, so that there is an error status for the accepted one to
    // clear. SetDebugMode leaves it: after 1 is accepted, the status is still
    // SFX_VALUE_OUT_OF_RANGE from 2.
    EXPECT_EQ(c.set(c.bad), SFX_FALSE) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), c.badStatus) << c.name;
    EXPECT_EQ(c.set(c.good), SFX_TRUE) << c.name;
    EXPECT_EQ(GetCurrentWizardState(), c.statusLeft ? c.badStatus : uint8_t{SFX_OK}) << c.name;
  }
  // Together with the table this tests both edges: 8 and 12 are refused, 9 and 11 accepted.
  EXPECT_EQ(SetMaxBaudRate(8), SFX_FALSE);
  EXPECT_EQ(SetMaxBaudRate(11), SFX_TRUE);
  // 1 + 256 is 257, which modulo 256 is mode 1 and so passes, although the smaller 3 was refused
  // above.
  EXPECT_EQ(SetLoadMode(1 + 256), SFX_TRUE) << "byte arguments count modulo 256";
  EXPECT_EQ(GetICoef(), 1);
  EXPECT_EQ(SetICoef(2), SFX_TRUE);
  EXPECT_EQ(SetDiffMethod(1), SFX_TRUE);

  for (bool16 (*setSwitch)(bool16) : {SetAppendMode, SetIgnoreLock, SetForceClinMode, SetIgnoreAVRFault,
                                      SetMaskUnusedBits, SetVesk1as2, SetCloseMonitorAfterSaveKVFFile,
                                      SetCloseMonitorAfterInit}) {
    EXPECT_EQ(setSwitch(SFX_TRUE), SFX_TRUE);
  }
  EXPECT_EQ(SetAppendMode(SFX_FALSE), SFX_TRUE);
  EXPECT_EQ(SetUserOptions(0x101), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(SetIProtocolVersions(6), 6);
  EXPECT_EQ(SetVendalInterface(-1), SFX_FALSE) << "a negative code stores 0";
  EXPECT_EQ(SetVendalInterface(2), SFX_TRUE);
  EXPECT_EQ(SetVendalSourseDir("/media/card"), SFX_TRUE);
  SetLocale("ru");
  SetLocale(nullptr);

  uint16_t word = 0;
  EXPECT_EQ(GetBPSettings(&word), SFX_TRUE);
  EXPECT_EQ(word, 0xFFFF) << "the start-time check is on after loading";
  const uint16_t off = 0;
  // word keeps the value read above, so the rule can be switched on again at the end; the test of
  // the default record counts on a start at 1:00 being refused.
  EXPECT_EQ(SetBPSettings(&off), SFX_TRUE);
  BPInfo info;
  GetStandartBPInfo(&info.rec);
  info.rec._TimeInit = 60;
  EXPECT_EQ(ValidBPInitTime(&info.rec), SFX_TRUE) << "with the rule word 0 any start time is allowed";
  EXPECT_EQ(SetBPSettings(&word), SFX_TRUE);
  EXPECT_EQ(GetBPSettings(nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(SetBPSettings(nullptr), SFX_FALSE);
}

}  // namespace
