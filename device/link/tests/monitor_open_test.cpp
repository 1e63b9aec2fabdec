// Opening simulated monitors through the exports: each model is detected and hands out its programming
// block and schedule bounds; the states of monitors that are not programmed, damaged, blocked, unknown or
// absent.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "link/monitor_open.h"
#include "monitor_fixture.h"

namespace sfygox {
namespace {

using MonitorOpen = MonitorFixture;

// A period limit as the model's block gives it back.
int16_t Limit(const monitorsim::SimProgramming& p, uint8_t model, int i) {
  if (model >= 4) {
    const monitorsim::SimRow& row = p.rows[i < 2 ? 1u : 2u];
    return static_cast<int16_t>(i % 2 == 0 ? row.start : (row.start + row.length) % 1440);
  }
  return static_cast<int16_t>(p.limitHours[static_cast<std::size_t>(i)] * 60 +
                              (model == 3 ? p.limitMinutes[static_cast<std::size_t>(i)] : 0));
}

uint16_t ModeWord(const BPInfoBuffers& b) {
  uint16_t w = 0;
  for (int k = 0; k < SFX_BPINFO_MODEFLAG_COUNT; ++k)
    if (b.rec._ModeFlags[k] != 0) w |= static_cast<uint16_t>(1u << k);
  return w;
}

std::array<bool, 10> Capabilities(const TSheduleBndLib& b) {
  return {b._IsSpecInterv != 0, b._IsLongAnalyse != 0, b._IsPrognose != 0,   b._StoreAge != 0,
          b._IsChildMode != 0,  b._UseThreshold != 0,  b._IsEventOrto != 0,  b._IsAuscult != 0,
          b._LockAutoReset != 0, b._DisAutoVerif != 0};
}

TEST_F(MonitorOpen, EachModelIsFoundAndHandsOutItsProgramming) {
  struct Case {
    uint8_t model;
    int profile;
    bool child;
    uint8_t modeCode;
    const char* modelText;
    uint16_t maxInterval;
    std::array<bool, 10> caps;
    uint16_t modeWord;
  };
  // Mode bits 0, 2, 3, 5 of byte 50 are the mode-word bits 0x0001, 0x0002, 0x0004, 0x0020.
  const Case cases[] = {
      {0, 1, false, 1, "Pulvo Vesk", 99, {1, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 0x0227},
      {2, 4, true, 2, "Pulvo Orin", 99, {1, 0, 0, 1, 1, 0, 0, 0, 1, 0}, 0x0427 | 0x0018},
      {3, 2, false, 0, "Pulvo Tamo", 99, {1, 1, 0, 1, 1, 1, 0, 0, 1, 1}, 0x0227},
      {4, 0, false, 1, "Pulvo Tamo", 720, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}, 0x0227},
      {5, 0, true, 1, "Pulvo Tamo", 720, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}, 0x0227 | 0x0018},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    recording_ = SampleRecording(Profile(c.profile, 3), c.model);
    monitorsim::SimProgramming& p = recording_.prog;
    p.child = c.child;
    p.modeCode = c.modeCode;
    p.startHour = 8;
    p.startMinute = 47;
    p.limitHours = {6, 22, 13, 15};
    p.limitMinutes = {45, 10, 30, 0};
    p.specInterval = 10;
    p.threshold = 17;
    p.rows[1] = {405, 990, 20};
    p.rows[2] = {790, 50, 10};
    image_ = monitorsim::BuildMemoryImage(recording_, {.model = c.model});
    StartMonitor(image_);

    ASSERT_EQ(Open(), SFX_OK);
    EXPECT_EQ(GetPercentDone(), 100);
    BPInfoBuffers b;
    ASSERT_TRUE(GetCurrentBPInfo(&b.rec));
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    EXPECT_STREQ(b.rec._PatID, p.patId.c_str());
    EXPECT_EQ(std::string(b.rec._PatName), StrToCaller(p.patName, true));
    EXPECT_EQ(b.rec._PatAge, p.age);
    EXPECT_EQ(b.rec._DateInit._Day, p.day);
    EXPECT_EQ(b.rec._DateInit._Month, p.month);
    EXPECT_EQ(b.rec._DateInit._Year, p.year);
    EXPECT_EQ(b.rec._TimeInit, 8 * 60 + 47);
    EXPECT_EQ(b.rec._ActivePeriodFrom, Limit(p, c.model, 0));
    EXPECT_EQ(b.rec._ActivePeriodTo, Limit(p, c.model, 1));
    EXPECT_EQ(b.rec._SpecialPeriodFrom, Limit(p, c.model, 2));
    EXPECT_EQ(b.rec._SpecialPeriodTo, Limit(p, c.model, 3));
    EXPECT_EQ(b.rec._MeasIntervActive, c.model >= 4 ? 20 : p.dayInterval);
    EXPECT_EQ(b.rec._MeasIntervPassive, c.model >= 4 ? p.rows[0].interval : p.nightInterval);
    EXPECT_EQ(b.rec._MeasIntervSpecial, c.model >= 4 ? 10 : p.specInterval);
    EXPECT_EQ(b.rec._MorningPeriodFrom, 360);
    EXPECT_EQ(b.rec._MorningPeriodTo, c.model >= 4 ? 600 : 360) << "models 0 to 3 get the empty morning row";
    EXPECT_EQ(ModeWord(b), c.modeWord);
    EXPECT_EQ(b.rec._VrfThreshold, c.model == 0 ? 0 : 17) << "model 0 keeps the record's threshold";
    EXPECT_EQ(b.rec._NTrial, static_cast<int16_t>(image_.readings.size()));
    EXPECT_EQ(b.rec._MonError, 0);
    EXPECT_EQ(b.rec._LockState, 1);
    EXPECT_STREQ(b.rec._MonTypeShrt, c.modelText);
    EXPECT_NE(std::string(b.rec._MonVersion).find("12345678"), std::string::npos) << b.rec._MonVersion;
    EXPECT_EQ(std::string(b.rec._MonType), std::string(b.rec._MonTypeShrt) + b.rec._MonVersion);

    TSheduleBndLib bounds{};
    ASSERT_TRUE(GetCurrentSheduleBND(&bounds));
    EXPECT_EQ(bounds._MinMeasInterv, 3);
    EXPECT_EQ(bounds._MaxMeasInterv, c.maxInterval);
    EXPECT_EQ(Capabilities(bounds), c.caps);
    EXPECT_EQ(bounds._IsSpecInterv, SFX_TRUE) << "a capability is a 16-bit true";

    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorOpen, StatesOfMonitorsThatCannotBeRead) {
  struct Case {
    const char* what;
    uint8_t model;
    int modelByte;  // -1: the model's own
    bool programmed;
    int bankCopies;  // -1: the start day
    uint8_t geometry;
    uint8_t lockByte;
    bool ignoreLock;
    uint8_t state;
    int16_t lockState;
  };
  const Case cases[] = {
      {"not programmed (classic)", 0, -1, false, -1, 5, 0xEE, true, SFX_MONITOR_NOT_PROGRAMMED, 1},
      {"not programmed (table-driven)", 3, -1, false, -1, 5, 0xEE, true, SFX_MONITOR_NOT_PROGRAMMED, 1},
      {"start-day copies disagree", 4, -1, true, 1, 5, 0xEE, true, SFX_DATA_DAMAGED, 1},
      {"blocked by its emergency protection", 2, -1, true, -1, 5, 0x02, true, SFX_MONITOR_BLOCKED, 4},
      {"locked, lock reported", 2, -1, true, -1, 5, 0x82, false, SFX_OK, 4},
      {"locked, lock ignored", 0, -1, true, -1, 5, 0x82, true, SFX_OK, 1},
      {"table-driven lock byte without bit 7", 3, -1, true, -1, 5, 0x02, true, SFX_OK, 0},
      {"table-driven lock byte 0x85", 5, -1, true, -1, 5, 0x85, true, SFX_OK, 6},
      {"model byte 1", 2, 1, true, -1, 5, 0xEE, true, SFX_MONITOR_NOT_FOUND, -1},
      {"model byte 6", 3, 6, true, -1, 5, 0xEE, true, SFX_MONITOR_NOT_FOUND, -1},
      {"a memory geometry past any the link can address", 3, -1, true, -1, 12, 0xEE, true, SFX_UNKNOWN_FIRMWARE, 0},
      {"a memory geometry below one", 0, -1, true, -1, 4, 0xEE, true, SFX_UNKNOWN_FIRMWARE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recording_ = SampleRecording(Profile(1, 2), c.model);
    if (c.bankCopies >= 0) {
      recording_.prog.bankDay1 = recording_.prog.day + 1;
      recording_.prog.bankDay2 = recording_.prog.day + 2;
    }
    image_ = monitorsim::BuildMemoryImage(recording_, {.model = c.model, .geometry = c.geometry,
                                                       .programmed = c.programmed});
    StartMonitor(image_, c.modelByte).SetLockByte(c.lockByte);
    SetIgnoreLock(c.ignoreLock ? SFX_TRUE : SFX_FALSE);

    EXPECT_EQ(Open(), c.state);
    BPInfoBuffers b;
    if (c.lockState < 0) {
      EXPECT_FALSE(GetCurrentBPInfo(&b.rec)) << "no monitor object";
      EXPECT_EQ(GetCurrentWizardState(), SFX_NO_MONITOR);
    } else {
      ASSERT_TRUE(GetCurrentBPInfo(&b.rec));
      EXPECT_EQ(b.rec._LockState, c.lockState);
    }
    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorOpen, NoMonitorOnThePort) {
  StartRecording(2, Profile(1, 2));
  sim_->Stop();  // the port is there, nobody answers
  EXPECT_EQ(Open(), SFX_MONITOR_NOT_FOUND);
  EXPECT_EQ(SetInterfaceAndPort(kComKind, 250), 0) << "a port that is not there";
  EXPECT_EQ(GetCurrentWizardState(), SFX_COM_PORT_ABSENT);
  EXPECT_EQ(SetInterfaceAndPort(7, -1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_INVALID_INTERFACE_KIND);
}

TEST_F(MonitorOpen, ThePortGetsBackTheSettingsItHadWhenTheLibraryIsDone) {
  // A terminal program left the port at 9600 baud, 7 data bits, even parity, two stop bits, canonical input:
  // after a download, and after an open that found nothing, the port is at those settings again.
  auto terminalSettings = [this]() {
    const int fd = ::open(sim_->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    termios t{};
    ::tcgetattr(fd, &t);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARODD)) | CS7 | PARENB | CSTOPB;
    t.c_lflag |= ICANON | ECHO;
    cfsetspeed(&t, B9600);
    ::tcsetattr(fd, TCSANOW, &t);
    termios stored{};
    ::tcgetattr(fd, &stored);
    ::close(fd);
    return stored;
  };
  auto expectSettings = [this](const termios& want) {
    const int fd = ::open(sim_->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios got{};
    ::tcgetattr(fd, &got);
    ::close(fd);
    EXPECT_EQ(got.c_cflag, want.c_cflag);
    EXPECT_EQ(got.c_lflag, want.c_lflag);
    EXPECT_EQ(got.c_iflag, want.c_iflag);
    EXPECT_EQ(cfgetospeed(&got), static_cast<speed_t>(B9600));
  };

  StartRecording(3, Profile(1, 1));
  const termios before = terminalSettings();
  ASSERT_EQ(Download(dir_ + "port.kvf"), SFX_DATA_SAVED);
  {
    SCOPED_TRACE("after a download");
    expectSettings(before);
  }
  // The monitor refuses to hand out its information block: the open fails.
  sim_->model().AddFault({monitorsim::FaultKind::kRefuse, 2, 1000});
  terminalSettings();
  EXPECT_NE(Open(), SFX_OK);
  {
    SCOPED_TRACE("after an open that failed");
    expectSettings(before);
  }
}

TEST_F(MonitorOpen, AMissingTransportIsNamedByItsStateButNotForOnlineWorkOverHid) {
  // No transport but COM is usable here: an open that finds nothing names the missing transport, except
  // that an online open never reports the USB HID device (it keeps 7).
  struct Case {
    PortKind kind;
    bool online;
    uint8_t state;
  } cases[] = {
      {PortKind::pdt_HID, false, SFX_HID_NOT_CONNECTED},
      {PortKind::pdt_HID, true, SFX_MONITOR_NOT_FOUND},
      {PortKind::pdt_BT, false, SFX_BLUETOOTH_NOT_FOUND},
      {PortKind::pdt_BT, true, SFX_BLUETOOTH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + (c.online ? " online" : ""));
    SelectedInterface() = {c.kind, -1};
    uint8_t state = 0;
    std::unique_ptr<TMonitorDevice> m = c.online ? CreateOnlineMonitorDevice(CurrentProgRec(), state, nullptr, true)
                                                 : CreateMonitorDevice(CurrentProgRec(), kOpenReading, state, nullptr);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(state, c.state);
  }
}

TEST_F(MonitorOpen, ClassicMonitorIsFoundAfterTheTableDrivenLinkWasTried) {
  StartRecording(0, Profile(1, 2));
  SetIProtocolVersions(7);
  EXPECT_EQ(Open(), SFX_OK);
  EXPECT_GT(sim_->model().stats().wakeUps.load(), 0);
  EXPECT_EQ(sim_->model().stats().connectPairs.load(), 0) << "the classic monitor ignored the table-driven connect";
}

TEST_F(MonitorOpen, TableDrivenMonitorIsFoundFirstWithBothLinks) {
  StartRecording(4, Profile(1, 2));
  SetIProtocolVersions(7);
  EXPECT_EQ(Open(), SFX_OK);
  EXPECT_EQ(sim_->model().stats().wakeUps.load(), 0) << "no classic wake-up was needed";
}

TEST_F(MonitorOpen, OpenedForProgrammingAMonitorWithDataSays14) {
  StartRecording(3, Profile(1, 2));
  ASSERT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF);
  uint8_t state = 0;
  std::unique_ptr<TMonitorDevice> m = CreateMonitorDevice(CurrentProgRec(), kOpenProgramming, state, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(state, SFX_MONITOR_HOLDS_DATA);
  EXPECT_EQ(m->OpenKind(), kOpenProgramming);
}

TEST_F(MonitorOpen, UpdateRereadsTheSameMonitorOnly) {
  StartRecording(2, Profile(1, 2));
  monitorsim::MonitorModel& monitor = sim_->model();
  ASSERT_EQ(Open(), SFX_OK);
  ASSERT_TRUE(BeginUpdateMonitor());
  EXPECT_EQ(Wait(), SFX_OK);
  monitor.SetSerialNumber(0x0BADF00D);
  ASSERT_TRUE(BeginUpdateMonitor());
  EXPECT_EQ(Wait(), SFX_MONITOR_NOT_FOUND) << "another monitor is connected";
  CloseCurrMonitor();
  EXPECT_FALSE(BeginUpdateMonitor());
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_MONITOR);
}

TEST_F(MonitorOpen, AMonitorCallIsRefusedWhileAWorkerRuns) {
  StartRecording(3, Profile(1, 2));
  ASSERT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF);
  ASSERT_TRUE(BeginOpenMonitor());
  EXPECT_FALSE(BeginOpenMonitor());
  EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY);
  EXPECT_EQ(SetInterfaceAndPort(kComKind, kPort), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY);
  EXPECT_FALSE(CloseCurrMonitor());
  EXPECT_EQ(Wait(), SFX_OK);
}

}  // namespace
}  // namespace sfygox
