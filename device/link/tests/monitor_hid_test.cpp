// Monitors behind their USB HID interface: the tests' HID driver bridges the library's reports to the
// simulated monitor's own HID interface (its own report framing), and the table-driven link downloads the
// monitor "over HID" as over a serial line.
#include "link/interface_list.h"
#include "monitor_fixture.h"
#include "sim_recording.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "transport/tests/fake_hid.h"

namespace sfygox {
namespace {

using testing_support::FakeHid;

// Puts a fake HID driver under the library for each test. The library, the fake device and the
// gadget refer to one another by plain pointers, so the order of setup and teardown matters.
class MonitorHid : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    SetHidDriverForTests(&fake_);
  }
  // The library lets go while driver and gadget still exist. The gadget was built on *sim_, so it
  // goes before the base teardown, and the driver pointer is cleared before fake_ is destroyed
  // with the fixture.
  void TearDown() override {
    UnbindHIDLib();
    gadget_.reset();
    MonitorFixture::TearDown();
    SetHidDriverForTests(nullptr);
  }

  // A simulated monitor of the model behind a HID device, with the program's HID start done.
  monitorsim::MonitorModel& StartBehindHid(uint8_t model, int hours) {
    // The image is kept in image_ as well as handed to the simulator, so that a test can compare
    // the download with the readings that went in.
    monitorsim::MonitorModel& m =
        StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(1, model, hours), {.model = model}));
    gadget_ = std::make_unique<monitorsim::HidGadget>(*sim_);
    // The fake device only borrows the gadget; gadget_ keeps ownership and must outlive every use
    // of the device.
    fake_.devices = {FakeHid::Monitor("/dev/hidraw1", "Pulvo Tessam", "T0042", gadget_.get())};
    EXPECT_EQ(InitHIDLib(), SFX_TRUE);
    return m;
  }

  FakeHid fake_;
  std::unique_ptr<monitorsim::HidGadget> gadget_;
};

TEST_F(MonitorHid, TableDrivenMonitorsAreDownloadedOverHid) {
  struct Case {
    uint8_t model;
    int hours;
    uint8_t loadMode;
    const char* why;
  } cases[] = {
      {3, 2, 0, "model 3, the readings only"},
      {4, 3, 1, "model 4 with every raw record"},
      {5, 2, 1, "model 5 with every raw record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    monitorsim::MonitorModel& m = StartBehindHid(c.model, c.hours);
    SetLoadMode(c.loadMode);
    ASSERT_EQ(SetInterfaceAndPort(pdt_HID, -1), 0xFFFF) << int{GetCurrentWizardState()};
    ASSERT_TRUE(BeginOpenMonitor());
    ASSERT_EQ(Wait(), SFX_OK);
    EXPECT_EQ(CurrentPort().Kind(), PortKind::pdt_HID);
    const std::string path = dir_ + "hid" + std::to_string(c.model) + ".kvf";
    ASSERT_EQ(Save(path), SFX_DATA_SAVED);
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(GetMeasCount(h), static_cast<int16_t>(image_.readings.size()));
    // The first reading has a waveform only if the raw records were loaded: load mode 0 must give
    // none, load mode 1 must give one.
    EXPECT_EQ(WaveExist(h, 1) != 0, c.loadMode != 0);
    FreeKVFFile(h);
    EXPECT_GT(gadget_->OutReports(), 0);
    EXPECT_GT(gadget_->InReports(), 0) << "every answer came in reports";
    EXPECT_EQ(m.stats().lineRefusals, 0);
    // The same order as in TearDown, because the next case starts another simulator and replaces
    // the gadget.
    UnbindHIDLib();
    gadget_.reset();
    sim_->Stop();
  }
}

TEST_F(MonitorHid, TheMonitorFoundOverHidIsListedAndRemembered) {
  StartBehindHid(4, 1);
  sim_->model().SetSerialNumber(0x0BADCAFE);
  TInterfacePortFilter filter{1u << pdt_HID, 0x1F};
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  TDevInterfaceLib entry{};
  ASSERT_TRUE(GetDevInterfaceByIndex(0, &entry));
  EXPECT_STREQ(entry.Path, "USB (HID)");
  // 0x1E is binary 11110: bits 1 to 4 set, bit 0 clear.
  EXPECT_EQ(entry.PossiblePlatformSet, 0x1Eu) << "a product text that names no generation";
  ASSERT_EQ(SetInterfaceAndPort(pdt_HID, entry.PortNum), 0xFFFF);
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  TInterfaceList& list = InterfaceList();
  ASSERT_EQ(list.Stored().Count(), 1u) << "a monitor of the third generation on a HID interface";
  // Built from the USB texts with underscores for spaces, so it ends in T0042. The monitor's own
  // number, 0x0BADCAFE, is stored separately as eight hex digits with its leading zero.
  EXPECT_EQ(list.Stored().Item(0).Signature, "Pulvo_Medical_Pulvo_Tessam_T0042");
  EXPECT_EQ(list.Stored().Item(0).SerialNumber, "0BADCAFE");

  TInterfaceInfo request{};
  request.PortDeviceType = pdt_HID;
  CloseCurrMonitor();
  ASSERT_EQ(PrepareSfygoPortList(&request), 1);
  char name[SFX_PORTINFO_NAME_SIZE] = {};
  SfxPortInfoLib port{};
  port.Name = name;
  ASSERT_TRUE(GetPortInfoLib(pdt_HID, 0, &port));
  EXPECT_EQ(port.PortNum, entry.PortNum) << "the HID handle";
  EXPECT_STREQ(name, "Pulvo Tessam");
}

TEST_F(MonitorHid, WithoutTheHidLibraryTheKindIsUnavailable) {
  UnbindHIDLib();
  SetHidDriverForTests(nullptr);
  // With the fake driver gone, binding depends on this lookup, and finding no symbol makes it
  // fail.
  SetHidSymbolLookupForTests([](const char*) -> void* { return nullptr; });
  EXPECT_EQ(InitHIDLib(), SFX_FALSE);
  EXPECT_EQ(SetInterfaceAndPort(pdt_HID, -1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_HID_NOT_CONNECTED);
  EXPECT_EQ(IsInterfaceEnable(pdt_HID), 0);
  // The lookup outlives the fixture, so it is reset here for later tests.
  SetHidSymbolLookupForTests({});
}

}  // namespace
}  // namespace sfygox
