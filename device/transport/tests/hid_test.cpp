// The USB HID layer: the binding of hidapi (all its entry points or nothing), the monitors among the HID
// devices with their stable handles and descriptions, the report framing, and the TUSBHID device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fnmatch.h>
#include <fstream>
#include <regex>

#include "fake_hid.h"
#include "transport/hid_binding.h"
#include "transport/hid_library.h"
#include "transport/usb_hid.h"

namespace sfygox {
namespace {

using testing_support::FakeHid;

// Entry points that count the library's initialisations.
int g_inits = 0;
// Returning 0 is hidapi's sign of success, so the binding goes on after counting the call.
int FakeInit() {
  ++g_inits;
  return 0;
}
int FakeExit() { return 0; }

TEST(HidBinding, HidapiBindsWithAllItsEntryPointsOrNotAtAll) {
  // The system's hidapi (a listed package of this project).
  ASSERT_TRUE(BindHIDLib()) << "libhidapi-hidraw binds";
  EXPECT_TRUE(HIDLibLoaded());
  // Binding the same module again is accepted, while another pointer is refused as long as this
  // one is bound. Only the address of the variable below matters.
  void* module = HIDLibModule();
  EXPECT_NE(module, nullptr);
  EXPECT_TRUE(BindHIDLib(module)) << "the module already bound";
  static int other = 0;
  EXPECT_FALSE(BindHIDLib(&other)) << "another module";
  HID_UpdateDevices();
  // This asks the machine's real devices, so no particular number can be expected.
  EXPECT_GE(HID_GetDeviceCount(), 0);
  // One unbind is enough after two successful binds: unlike the FTDI binding, this one does not
  // count references.
  UnbindHIDLib();
  EXPECT_FALSE(HIDLibLoaded());

  // The address given for the entry points this test does not expect to be called. Binding does
  // call hid_init, so that name needs a real function.
  static int anything = 0;
  const std::vector<std::string_view>& names = HidRequiredNames();
  ASSERT_EQ(names.size(), 8u);
  struct Case {
    std::string_view missing;
    bool binds;
  } cases[] = {{"", true}, {names.front(), false}, {names.back(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    g_inits = 0;
    // The lookup refers to the loop's case by reference, so it must not be used after its round;
    // the next round or the reset after the loop replaces it.
    SetHidSymbolLookupForTests([&c](const char* name) -> void* {
      if (c.missing == name) return nullptr;
      if (std::strcmp(name, "hid_init") == 0) return reinterpret_cast<void*>(&FakeInit);
      if (std::strcmp(name, "hid_exit") == 0) return reinterpret_cast<void*>(&FakeExit);
      return &anything;
    });
    EXPECT_EQ(BindHIDLib(), c.binds);
    EXPECT_EQ(HIDLibLoaded(), c.binds) << "nothing stays bound";
    EXPECT_EQ(BindHIDLib(), c.binds) << "a second bind";
    // Two binds with all names there make one hid_init call. With a name missing, the library must
    // not be initialised at all.
    EXPECT_EQ(g_inits, c.binds ? 1 : 0) << "the library is initialised once";
    UnbindHIDLib();
  }
  SetHidSymbolLookupForTests({});
  // Without a binding these questions must answer by themselves: no devices, no description, and
  // -1 for an unknown handle.
  EXPECT_EQ(HID_GetDeviceCount(), 0) << "unbound: no devices";
  THidDescription d{};
  EXPECT_FALSE(HID_GetDescription(0, d));
  EXPECT_EQ(HID_GetDeviceIndex(1), -1);
}

// Puts two monitors with a keyboard between them behind the HID layer. The layer counts monitors
// only, so its index 1 is devices[2] of the fake.
class HidLayer : public ::testing::Test {
 protected:
  // The fake has to be in place before the bind, which would otherwise take the system's hidapi.
  // The device list is filled only by HID_UpdateDevices, so tests that change the devices call it
  // again.
  void SetUp() override {
    SetHidDriverForTests(&fake_);
    fake_.devices = {FakeHid::Monitor("/dev/hidraw3", "Pulvo Kestra HID", "K0001"),
                     {{"/dev/hidraw0", 0x046D, 0xC31C, "", "Logitech", "USB Keyboard"}, nullptr, true},
                     FakeHid::Monitor("/dev/hidraw5", "Pulvo Vendal HID", "V0002")};
    ASSERT_TRUE(BindHIDLib());
    HID_UpdateDevices();
  }
  void TearDown() override {
    // Unbinding comes first, while the fake is still there to receive the closing calls.
    UnbindHIDLib();
    SetHidDriverForTests(nullptr);
  }
  FakeHid fake_;
};

TEST_F(HidLayer, OnlyMonitorsAreListedAndKeepTheirHandles) {
  EXPECT_EQ(fake_.inits, 1);
  ASSERT_EQ(HID_GetDeviceCount(), 2) << "the keyboard is no monitor";
  THidDescription d;
  // Filling with 0xFF makes the zero at byte 23 meaningful: the layer must have written it. The
  // product text has 16 characters, so that byte is the last of its 24-byte field.
  d.fill(0xFF);
  ASSERT_TRUE(HID_GetDescription(1, d));
  EXPECT_EQ(HidDescriptionText(d, 0), "Pulvo Vendal HID");
  EXPECT_EQ(HidDescriptionText(d, 1), "V0002");
  EXPECT_EQ(HidDescriptionText(d, 2), "Pulvo Medical");
  EXPECT_EQ(d[23], 0) << "each text ends within its 24 bytes";
  EXPECT_EQ(HID_GetDeviceName(0), "Pulvo Kestra HID");
  const int16_t kestra = HID_GetDeviceHandle(0), vendal = HID_GetDeviceHandle(1);
  EXPECT_NE(kestra, vendal);

  // The order of the system's list changes and a device goes: the handles stay with their devices.
  std::swap(fake_.devices[0], fake_.devices[2]);
  // The swap moved the Kestra monitor to the end, so this removes it. The Vendal monitor goes from
  // index 1 to 0 and must keep its handle.
  fake_.devices.pop_back();
  HID_UpdateDevices();
  ASSERT_EQ(HID_GetDeviceCount(), 1);
  EXPECT_EQ(HID_GetDeviceHandle(0), vendal);
  EXPECT_EQ(HID_GetDeviceIndex(vendal), 0);
  EXPECT_EQ(HID_GetDeviceIndex(kestra), -1) << "a device that is gone";
  EXPECT_TRUE(HID_GetDescriptionByHandle(vendal, d));
  EXPECT_FALSE(HID_GetDescriptionByHandle(kestra, d));
}

// The udev rule that lets the user at the machine open the monitors' HID devices grants exactly the devices
// the library takes for monitors: both come from one list of names. The rule's patterns are matched as
// udev matches them (fnmatch), each on the manufacturer or product text it names.
TEST_F(HidLayer, TheUdevRuleGrantsTheDevicesTheLibraryTakesForMonitors) {
  std::ifstream rule(PULVO_ADAPTER_RULE);
  ASSERT_TRUE(rule) << PULVO_ADAPTER_RULE;
  const std::regex hidLine(R"re(SUBSYSTEM=="hidraw", ATTRS\{(manufacturer|product)\}=="([^"]*)")re");
  std::vector<std::pair<std::string, std::string>> patterns;  // attribute, pattern
  for (std::string line; std::getline(rule, line);) {
    std::smatch m;
    if (line.rfind("SUBSYSTEM==\"hidraw\"", 0) == 0) {
      // A hidraw line the pattern cannot read stops the test, so no grant in the rule is passed
      // over silently.
      ASSERT_TRUE(std::regex_search(line, m, hidLine)) << "a HID line of another form: " << line;
      patterns.emplace_back(m[1], m[2]);
    }
  }
  ASSERT_FALSE(patterns.empty());
  const auto granted = [&](const std::string& manufacturer, const std::string& product) {
    // The lines are alternatives: one match grants the device. With flags 0, fnmatch is
    // case-sensitive and must cover the whole text, so "mini-pulvo" needs a pattern that allows
    // something in front.
    return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) {
      const std::string& text = p.first == "manufacturer" ? manufacturer : product;
      return fnmatch(p.second.c_str(), text.c_str(), 0) == 0;
    });
  };
  const struct {
    const char* manufacturer;
    const char* product;
    const char* why;
  } cases[] = {
      {"Pulvo Medical", "ABPM monitor", "the maker's name"},
      {"ACME", "PULVO HID", "the product's name in capitals"},
      {"acme", "mini-pulvo", "in small letters, inside a word"},
      {"Kestra Devices", "Vendal HID", "monitor generations are no monitor names"},
      {"Logitech", "USB Keyboard", "another device"},
      {"", "", "a device without texts"},
  };
  for (const auto& c : cases) {
    // The case's device is the only one, so a count of 1 or 0 is the library's verdict on it.
    fake_.devices = {{{"/dev/hidraw7", 0x1234, 0x5678, "S1", c.manufacturer, c.product}, nullptr, true}};
    HID_UpdateDevices();
    const bool monitor = HID_GetDeviceCount() == 1;
    EXPECT_EQ(granted(c.manufacturer, c.product), monitor)
        << c.why << ": the library " << (monitor ? "takes" : "does not take") << " \"" << c.manufacturer << "\" / \""
        << c.product << "\" for a monitor";
  }
}

TEST_F(HidLayer, BytesTravelInReportsWithTheirCount) {
  const int16_t h = HID_GetDeviceHandle(0);
  TUSBHID hid;
  hid.SetHandle(h);
  const uint8_t data[3] = {1, 2, 3};
  EXPECT_EQ(hid.Write(data, 3), 0) << "not open: nothing reaches the library";
  EXPECT_EQ(fake_.writes, 0);
  ASSERT_TRUE(hid.Open());

  std::vector<uint8_t> block(100);
  // Each byte equals its position, so the first data byte of a report tells where its part of the
  // block began.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  // A report carries up to 63 data bytes after its count, so 100 bytes go out as 63 and 37, the
  // second starting with value 63.
  EXPECT_EQ(hid.Write(block.data(), 100), 100);
  ASSERT_EQ(fake_.written.size(), 2u);
  struct Case {
    std::size_t report;
    uint8_t count, first;
  } cases[] = {{0, 63, 0}, {1, 37, 63}};
  for (const Case& c : cases) {
    const std::vector<uint8_t>& r = fake_.written[c.report];
    ASSERT_EQ(r.size(), 65u) << "report number and 64 bytes";
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], c.count);
    EXPECT_EQ(r[2], c.first);
    // Unused space must be zero: 26 bytes after the 37 of the second report, and none after the
    // first, which is full.
    EXPECT_TRUE(std::all_of(r.begin() + 2 + c.count, r.end(), [](uint8_t b) { return b == 0; }));
  }

  // Input reports come without the leading report number, so the count is at byte 0 and the data
  // starts at byte 1, one place earlier than in the written reports.
  auto input = [](std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> r(64, 0);
    r[0] = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), r.begin() + 1);
    return r;
  };
  std::vector<uint8_t> overlong(64, 7);  // a count beyond the report: only what the report holds
  overlong[0] = 200;
  fake_.pending["/dev/hidraw3"] = {input({9, 8}), input({}), input({7}), overlong};
  // The reports add 2, 0, 1 and 63 bytes. The empty one must not end the collecting, and the count
  // of 200 is cut to the 63 bytes that follow it.
  EXPECT_EQ(hid.InBuffCount(), 3 + 63);
  uint8_t got[4] = {};
  // The read crosses report borders: 9 and 8 from the first, 7 from the third and one 7 from the
  // overlong one. The other 62 bytes are what ClearBuffer drops.
  EXPECT_EQ(hid.Read(got, 4), 4);
  EXPECT_EQ(got[0], 9);
  EXPECT_EQ(got[2], 7);
  EXPECT_EQ(got[3], 7);
  hid.ClearBuffer();
  EXPECT_EQ(hid.InBuffCount(), 0);

  // The same handle keeps the device open; another handle closes it.
  hid.SetHandle(h);
  EXPECT_TRUE(hid.Opened());
  hid.SetHandle(HID_GetDeviceHandle(1));
  EXPECT_FALSE(hid.Opened());
  EXPECT_EQ(hid.Read(got, 1), 0);
  // This is the monitor whose handle was just set, since the keyboard takes no index in the layer.
  fake_.devices[2].openable = false;
  EXPECT_FALSE(hid.Open());
}

}  // namespace
}  // namespace sfygox
