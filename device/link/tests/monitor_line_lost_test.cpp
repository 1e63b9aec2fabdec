// A monitor line that goes away under a running operation - the USB serial adapter pulled (its port hangs
// up and its device name vanishes), the FTDI adapter or the USB HID device unplugged - ends the operation
// at once, whatever answer it was waiting for, with what a cut cable is: the cable or the device is not
// connected (COM 28, FTDI 53, HID 58). The wait it ends burns no processor: the CPU time the process spends
// from the pull to the end stays small, where a wait that spins on the dead line would spend it all.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>

#include "monitor_fixture.h"
#include "sim_protocol.h"
#include "sim_recording.h"
#include "transport/ftdi_binding.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "transport/tests/fake_bt.h"
#include "transport/tests/fake_ftdi.h"
#include "transport/tests/fake_hid.h"
#include "transport/bt_binding.h"
#include "hid_gadget.h"
#include "wire.h"

namespace sfygox {
namespace {

using testing_support::FakeBt;
using testing_support::FakeFtdi;
using testing_support::FakeHid;
namespace table = monitorsim::table;

// Far more than a wait on a line that is gone may cost, far less than one that spins on it for seconds.
constexpr double kCpuBoundSeconds = 0.5;

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Waits until the simulated monitor has heard the command at least once more than before.
bool HeardAgain(const std::atomic<int>& count, int before) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (count.load() <= before) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

enum class Medium { kCom, kFtdi, kHid };

class MonitorLineLost : public MonitorFixture {
 protected:
  void TearDown() override {
    UnbindHIDLib();
    gadget_.reset();
    MonitorFixture::TearDown();
    SetFtdiDriverForTests(nullptr);
    SetHidDriverForTests(nullptr);
  }

  // A table-driven monitor (model 4) holding a short recording, behind the medium, selected.
  monitorsim::MonitorModel& Start(Medium medium) {
    monitorsim::MonitorModel& m =
        StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(1, 4, 2), {.model = 4}));
    medium_ = medium;
    switch (medium) {
      case Medium::kCom:
        EXPECT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF);
        break;
      case Medium::kFtdi: {
        SetFtdiDriverForTests(&ftdi_);
        FakeFtdi::Adapter cable;
        cable.wiredTo = sim_->DevicePath();
        ftdi_.adapters = {cable};
        // The adapter's UART sets the monitor's line as the library sets the adapter.
        ftdi_.lineChanged = [&wire = sim_->wire()](const FakeFtdi::Line& l) {
          wire.SetCableLine(monitorsim::LineSettings{static_cast<int>(l.baud), l.wordLength, 'N', l.stopBits == 2 ? 2 : 1});
        };
        EXPECT_EQ(SetInterfaceAndPort(pdt_FTDI, 0), 0xFFFF) << int{GetCurrentWizardState()};
        break;
      }
      case Medium::kHid:
        SetHidDriverForTests(&hid_);
        gadget_ = std::make_unique<monitorsim::HidGadget>(*sim_);
        hid_.devices = {FakeHid::Monitor("/dev/hidraw1", "Pulvo Tessam", "T0042", gadget_.get())};
        EXPECT_EQ(InitHIDLib(), SFX_TRUE);
        EXPECT_EQ(SetInterfaceAndPort(pdt_HID, -1), 0xFFFF) << int{GetCurrentWizardState()};
        break;
    }
    return m;
  }

  uint8_t OpenSelected() {
    if (!BeginOpenMonitor()) return GetCurrentWizardState();
    return Wait();
  }

  // The line goes away: the USB serial adapter with its port, the FTDI adapter, the HID device.
  void Pull() {
    switch (medium_) {
      case Medium::kCom: sim_->HangUp(); break;
      case Medium::kFtdi: ftdi_.Unplug(0); break;
      case Medium::kHid: hid_.Unplug(0); break;
    }
  }

  // Pulls the line under the running operation and waits for its end (a wait that does not end within
  // 20 s fails and is broken off); answers the final state and the CPU seconds from the pull to the end.
  std::pair<uint8_t, double> PullAndWait() {
    const double before = CpuSeconds(RUSAGE_SELF);
    Pull();
    const uint8_t state = Wait(std::chrono::seconds(20));
    return {state, CpuSeconds(RUSAGE_SELF) - before};
  }

  Medium medium_ = Medium::kCom;
  FakeFtdi ftdi_;
  FakeHid hid_;
  std::unique_ptr<monitorsim::HidGadget> gadget_;
};

struct Case {
  Medium medium;
  uint8_t lostState;
  const char* why;
};
constexpr Case kMedia[] = {
    {Medium::kCom, SFX_NO_COM_PORT, "the USB serial adapter pulled: its port hangs up and vanishes"},
    {Medium::kFtdi, SFX_USB_NOT_CONNECTED, "the FTDI adapter pulled out"},
    {Medium::kHid, SFX_HID_NOT_CONNECTED, "the USB HID device unplugged"},
};

// The clearing of the memory may take the monitor 200 s to answer; a line that goes away meanwhile ends
// the programming now.
TEST_F(MonitorLineLost, ProgrammingEndsWhileTheMonitorClearsItsMemory) {
  for (const Case& c : kMedia) {
    SCOPED_TRACE(c.why);
    monitorsim::MonitorModel& m = Start(c.medium);
    ASSERT_EQ(OpenSelected(), SFX_OK);
    BPInfoBuffers info;
    ASSERT_TRUE(GetCurrentBPInfo(&info.rec));
    std::snprintf(info.rec._PatID, SFX_BPINFO_PATID_SIZE, "%s", "LOST01");
    info.rec._DateInit = {15, 5, 2024};
    info.rec._TimeInit = 600;
    m.AddFault({monitorsim::FaultKind::kSilence, table::kClearMemory, 100});
    const int cleared = m.stats().tableCommands[table::kClearMemory].load();
    ASSERT_TRUE(SetupMonitorCheckingID(&info.rec, dir_.c_str())) << int{GetCurrentWizardState()};
    ASSERT_TRUE(HeardAgain(m.stats().tableCommands[table::kClearMemory], cleared)) << "the clearing was asked for";
    const auto [state, cpu] = PullAndWait();
    EXPECT_EQ(state, c.lostState);
    EXPECT_LT(cpu, kCpuBoundSeconds) << "the wait on the dead line slept";
    EXPECT_FALSE(GetCurrentBPInfo(&info.rec)) << "the monitor is closed";
    TearDown();
    SetUp();
  }
}

// Over the COM port the open and the download end alike, each while it waits for an answer.
TEST_F(MonitorLineLost, TheOpenAndTheDownloadEndAsTheirCableIsGone) {
  struct Step {
    const char* why;
    bool openFirst;
    int silentEntry;  // the command the monitor leaves unanswered
    std::function<bool(const std::string& dir)> begin;
  } steps[] = {
      {"the open, waiting for the information block", false, table::kInfoBlock,
       [](const std::string&) { return BeginOpenMonitor() != SFX_FALSE; }},
      {"the download, waiting for a block of the raw records", true, table::kReadQuarter,
       [](const std::string& dir) {
         SetLoadMode(1);
         return SaveMonitorDataToFile((dir + "lost.kvf").c_str()) != SFX_FALSE;
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    monitorsim::MonitorModel& m = Start(Medium::kCom);
    if (s.openFirst) {
      ASSERT_EQ(OpenSelected(), SFX_OK);
    }
    m.AddFault({monitorsim::FaultKind::kSilence, s.silentEntry, 1000});
    const int before = m.stats().tableCommands[s.silentEntry].load();
    ASSERT_TRUE(s.begin(dir_)) << int{GetCurrentWizardState()};
    ASSERT_TRUE(HeardAgain(m.stats().tableCommands[s.silentEntry], before)) << "the monitor was asked";
    const auto [state, cpu] = PullAndWait();
    EXPECT_EQ(state, SFX_NO_COM_PORT);
    EXPECT_LT(cpu, kCpuBoundSeconds) << "the wait on the dead line slept";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "lost.kvf")) << "no record is made of a broken download";
    TearDown();
    SetUp();
  }
}

// A measurement watched online: the next look at it after the pull tells that the cable is gone, instead
// of "still measuring" for as long as the program is willing to wait.
TEST_F(MonitorLineLost, AWatchedMeasurementEndsWhenItsCableIsGone) {
  monitorsim::MonitorModel& m = Start(Medium::kCom);
  m.SetMeasurementMs(600000);
  ASSERT_TRUE(BeginInitBPOnline());
  ASSERT_EQ(Wait(), SFX_OK);
  ASSERT_TRUE(RunReasonBPMeasCycle(mrUnconditional));
  ASSERT_TRUE(BPMeasCycleInProgress());
  ASSERT_EQ(GetCurrentWizardState(), SFX_OK) << "measuring";

  const double before = CpuSeconds(RUSAGE_SELF);
  sim_->HangUp();
  EXPECT_FALSE(BPMeasCycleInProgress());
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_COM_PORT);
  EXPECT_LT(CpuSeconds(RUSAGE_SELF) - before, kCpuBoundSeconds) << "the wait on the dead line slept";
}

// Each medium tells when its line is gone: a wait for a byte ends with the line lost, long before its
// time-out, without spinning, and the port remembers which kind of line it lost.
TEST(PortLineLost, EveryMediumEndsAWaitOnALineThatIsGone) {
  StartLibraryForTests();
  const LinkPauses saved = ActiveLinkPauses();
  ActiveLinkPauses().portWakeMs = 0;
  ActiveLinkPauses().btDisconnectMs = 5;
  ActiveLinkPauses().btRetryMs = 5;
  FakeFtdi ftdi;
  FakeHid hid;
  FakeBt bt;
  SetFtdiDriverForTests(&ftdi);
  SetHidDriverForTests(&hid);
  SetBtDriverForTests(&bt);
  SetBtSupportForTests(true);

  struct Medium {
    PortKind kind;
    const char* why;
  } media[] = {
      {PortKind::pdt_COM, "a serial port whose far end closed"},
      {PortKind::pdt_FTDI, "an FTDI adapter pulled out"},
      {PortKind::pdt_HID, "a USB HID device unplugged"},
      {PortKind::pdt_BT, "a Bluetooth link dropped"},
  };
  for (const Medium& c : media) {
    SCOPED_TRACE(c.why);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string line = ptsname(master);
    int32_t port = 0;
    std::function<void()> pull = [&] { ::close(master); };
    switch (c.kind) {
      case PortKind::pdt_COM:
        SetComPortOverride(201, line);
        port = 201;
        break;
      case PortKind::pdt_FTDI:
        ftdi.adapters = {FakeFtdi::Adapter{}};
        ftdi.adapters[0].wiredTo = line;
        pull = [&] { ftdi.Unplug(0); };
        break;
      case PortKind::pdt_HID:
        hid.devices = {FakeHid::Monitor("/dev/hidraw1", "Pulvo Tessam", "T0042")};
        ASSERT_TRUE(BindHIDLib());
        HID_UpdateDevices();
        port = HID_GetDeviceHandle(0);
        pull = [&] { hid.Unplug(0); };
        break;
      case PortKind::pdt_BT:
        bt.wiredTo = line;
        bt.monitors = {"PULVO 00000042"};
        bt.Discovered();
        ASSERT_EQ(InitBTObjects(), 0);
        pull = [&] { bt.Drop(); };
        break;
      default: break;
    }
    SetCurrentInterface(c.kind, port);
    ReopenCurrentPort(kBaudIndex115200);
    TPortDevice& p = CurrentPort();
    ASSERT_EQ(p.PortState(), kPortOpen) << p.LastError();
    p.ClearLostLine();
    EXPECT_FALSE(p.LineLost());

    pull();
    const double before = CpuSeconds(RUSAGE_THREAD);
    uint8_t b = 0;
    EXPECT_EQ(WaitByte(p, 20000, b), ByteWait::kLost);
    EXPECT_LT(CpuSeconds(RUSAGE_THREAD) - before, kCpuBoundSeconds) << "the wait slept";
    EXPECT_FALSE(p.IsConnected());
    EXPECT_EQ(p.LostLine(), c.kind);
    CloseCurrentPort();
    EXPECT_EQ(p.LostLine(), c.kind) << "still known after the close";
    if (c.kind != PortKind::pdt_COM) ::close(master);
  }
  UnbindHIDLib();
  DoneBTObjects();
  ClearComPortOverrides();
  SetBtSupportForTests(std::nullopt);
  SetBtDriverForTests(nullptr);
  SetHidDriverForTests(nullptr);
  SetFtdiDriverForTests(nullptr);
  ActiveLinkPauses() = saved;
}

}  // namespace
}  // namespace sfygox
