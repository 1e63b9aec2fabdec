// Monitors over Bluetooth: the tests' Bluetooth library connects its serial channel to the simulated
// monitor's line. The link runs with the waits of a Bluetooth port: 400 ms more for every answer, the
// first exchange of a worker reopening the port, only the table-driven connect.
#include "link/interface_list.h"
#include "monitor_fixture.h"
#include "sim_recording.h"
#include "transport/bt_binding.h"
#include "transport/tests/fake_bt.h"

namespace sfygox {
namespace {

using testing_support::FakeBt;

// The fake driver's serial channel leads to the simulated monitor, and StartInRange joins the two.
// The library holds a plain pointer to fake_, a member of the fixture, so TearDown must take it
// back before the member is destroyed.
class MonitorBt : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    ActiveLinkPauses().btDisconnectMs = 5;
    ActiveLinkPauses().btRetryMs = 5;
    SetBtDriverForTests(&fake_);
    SetBtSupportForTests(true);
  }
  void TearDown() override {
    MonitorFixture::TearDown();
    // Runs while the fake driver is still installed, so that whatever the library closes here goes
    // to the fake; the driver pointer is cleared last.
    DoneBTObjects();
    SetBtSupportForTests(std::nullopt);
    SetBtDriverForTests(nullptr);
  }

  // A simulated monitor of the model, found by the last discovery as "PULVO 00000042", with the program's
  // Bluetooth start done.
  monitorsim::MonitorModel& StartInRange(uint8_t model) {
    monitorsim::MonitorModel& m =
        StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(3, model, 2), {.model = model}));
    fake_.wiredTo = sim_->DevicePath();
    fake_.monitors = {"PULVO 00000042"};
    fake_.Discovered();
    monitorsim::Wire& wire = sim_->wire();
    // Both callbacks refer to objects of the running simulator, so the fake must not call them
    // once sim_ is stopped. The first tells the monitor that its connection is gone; the second
    // carries new line settings over to the wire, with no parity and any stop bit value but 2
    // taken as 1.
    fake_.dropped = [&m] { m.LoseConnection(); };
    fake_.lineChanged = [&wire](const FakeBt::Line& l) {
      wire.SetCableLine(monitorsim::LineSettings{static_cast<int>(l.baud), l.byteSize, 'N', l.stopBits == 2 ? 2 : 1});
    };
    EXPECT_EQ(InitBTLib(), 0) << "the status word: usable";
    return m;
  }

  FakeBt fake_;
};

TEST_F(MonitorBt, ATableDrivenMonitorIsFoundAndDownloadedOverBluetooth) {
  monitorsim::MonitorModel& m = StartInRange(4);
  SetLoadMode(1);
  // Here -1 asks for any monitor. 0xFFFF means accepted; a refusal answers 0 and leaves its reason
  // in the wizard state.
  ASSERT_EQ(SetInterfaceAndPort(pdt_BT, -1), 0xFFFF) << int{GetCurrentWizardState()};
  EXPECT_EQ(Options().vendalInterface, 3) << "the newest generation's Bluetooth interface";
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  EXPECT_EQ(fake_.discoveries, 1) << "the monitors answer after a fresh discovery";
  EXPECT_EQ(fake_.selected, 0);
  EXPECT_EQ(CurrentPort().Kind(), PortKind::pdt_BT);
  EXPECT_EQ(CurrentPort().ExtraTimeout(), 400);
  EXPECT_EQ(m.stats().wakeUps, 0) << "never the classic wake-up on Bluetooth";
  // Taken after the open, so that the later comparison counts the connections of the save alone.
  const int connects = fake_.connects;

  const std::string path = dir_ + "bt.kvf";
  ASSERT_EQ(Save(path), SFX_DATA_SAVED);
  EXPECT_GT(fake_.connects, connects) << "the save worker's first exchange reopened the port";
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetMeasCount(h), static_cast<int16_t>(image_.readings.size()));
  FreeKVFFile(h);
  EXPECT_EQ(fake_.line.baud, 115200u);
  EXPECT_EQ(m.stats().lineRefusals, 0);

  // A listed Bluetooth interface is always remembered with the monitor met there.
  TInterfacePortFilter filter{1u << pdt_BT, 0x1F};
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  TDevInterfaceLib entry{};
  ASSERT_TRUE(GetDevInterfaceByIndex(0, &entry));
  EXPECT_STREQ(entry.Path, "Bluetooth");
  EXPECT_STREQ(entry.MonitorSerialNumber, "00000042") << "the name without the product word";
  // 0x1E is the filter's 0x1F without its lowest bit: before the first open four generations
  // remain possible. Once a monitor has been met there, the same entry narrows to a single bit.
  EXPECT_EQ(entry.PossiblePlatformSet, 0x1Eu);
  ASSERT_EQ(SetInterfaceAndPort(pdt_BT, entry.PortNum), 0xFFFF);
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  TInterfaceList& list = InterfaceList();
  ASSERT_EQ(list.Stored().Count(), 1u);
  // The signature joins product word and number with an underscore where the discovered name has a
  // blank.
  EXPECT_EQ(list.Stored().Item(0).Signature, "PULVO_00000042");
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  ASSERT_TRUE(GetDevInterfaceByIndex(0, &entry));
  EXPECT_EQ(entry.PossiblePlatformSet, 1u << eplidTessam) << "the generation met there";
}

TEST_F(MonitorBt, WithoutTheTableDrivenLinkNothingIsTriedOnBluetooth) {
  monitorsim::MonitorModel& m = StartInRange(2);
  SetIProtocolVersions(2);
  struct Case {
    int32_t port;
    uint8_t state;
    const char* why;
  } cases[] = {
      {-1, SFX_COM_PORT_IN_USE, "any monitor: -1 is no index of the device list"},
      {0, SFX_MONITOR_NOT_FOUND, "the monitor listed first"},
  };
  // Both ports are accepted by the call and fail later in the worker. The two counters after the
  // loop show that the monitor saw neither a wake-up nor a connect byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(SetInterfaceAndPort(pdt_BT, c.port), 0xFFFF);
    ASSERT_TRUE(BeginOpenMonitor());
    EXPECT_EQ(Wait(), c.state);
  }
  EXPECT_EQ(m.stats().wakeUps, 0);
  EXPECT_EQ(m.stats().connectBytes, 0);
  // One monitor was discovered, so 0 is the last valid index and 1 is refused by the call itself.
  EXPECT_EQ(SetInterfaceAndPort(pdt_BT, 1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_COM_PORT_IN_USE) << "beyond the last discovery";
}

TEST_F(MonitorBt, TheSearchWorkerAndThePortList) {
  StartInRange(4);
  fake_.discoveryPolls = 5;
  EXPECT_EQ(StartSearchDevices(pdt_BT), 0xFFFF);
  EXPECT_EQ(Wait(), SFX_OK);
  EXPECT_EQ(fake_.discoveries, 1);
  EXPECT_EQ(fake_.terminations, 0);

  // So many polls that the discovery cannot end by itself before the break; if it did,
  // terminations would stay at 0.
  fake_.discoveryPolls = 1000000;
  EXPECT_EQ(StartSearchDevices(pdt_BT), 0xFFFF);
  SetUserBreak();
  EXPECT_EQ(Wait(), SFX_OK);
  EXPECT_EQ(fake_.terminations, 1) << "a break stops the discovery";

  // Back to a few polls, because the next call runs a discovery of its own and answers with its
  // result.
  fake_.discoveryPolls = 2;
  TInterfaceInfo request{};
  request.PortDeviceType = pdt_BT;
  ASSERT_EQ(PrepareSfygoPortList(&request), 1) << "a discovery first, then device 0 selected";
  char name[SFX_PORTINFO_NAME_SIZE] = {};
  SfxPortInfoLib port{};
  port.Name = name;
  ASSERT_TRUE(GetPortInfoLib(pdt_BT, 0, &port));
  EXPECT_STREQ(name, "PULVO 00000042");
  request.FDIFilter = 1;
  EXPECT_EQ(PrepareSfygoPortList(&request), 0) << "the option leaves the Bluetooth list empty";
  EXPECT_EQ(GetCurrentWizardState(), SFX_BLUETOOTH_NOT_FOUND);
}

TEST_F(MonitorBt, WithoutAnAdapterTheKindIsUnavailable) {
  fake_.radios = 0;
  EXPECT_EQ(InitBTLib(), 1);
  EXPECT_EQ(SetInterfaceAndPort(pdt_BT, -1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BLUETOOTH_NOT_FOUND);
  EXPECT_EQ(IsInterfaceEnable(pdt_BT), 0);
  // The search is still accepted without an adapter, unlike the choice of the interface above; the
  // failure shows when the worker ends.
  EXPECT_EQ(StartSearchDevices(pdt_BT), 0xFFFF);
  EXPECT_EQ(Wait(), SFX_COMMUNICATION_ERROR) << "no discovery can start";
}

}  // namespace
}  // namespace sfygox
