// The FTDI layer: the binding of the driver library (all required entry points or nothing, a reference
// count), the adapter list routines, the TFTDI_D2XX component over a driver of the tests' own, and the
// port object's FTDI kind on an adapter wired to a pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "fake_ftdi.h"
#include "transport/ftdi_binding.h"
#include "transport/libftdi_driver.h"
#include "transport/ftdi_port.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

using testing_support::FakeFtdi;

// Tests the FTDI layer from the symbol binding of the driver library up to a port object that
// moves bytes. The binding tests replace the symbol lookup and watch what gets bound, the listing
// test hands the library's own driver a table of functions over an in-memory bus, and the
// fixture's tests put a fake driver in place whose adapters they describe. A replaced lookup
// outlasts the test that set it, so such a test clears it and calls InitFTD2XX before it ends.
FakeFtdi::Adapter Adapter(uint32_t type, const std::string& description, const std::string& serial = "S1") {
  FakeFtdi::Adapter a;
  a.type = type;
  a.description = description;
  a.serial = serial;
  return a;
}

// GoogleTest builds a new fixture for each test, so adapters, failing calls and counters start
// afresh. TearDown takes the driver pointer back before fake_ is destroyed; otherwise the layer
// would keep a dangling pointer.
class FtdiTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFtdiDriverForTests(&fake_); }
  void TearDown() override { SetFtdiDriverForTests(nullptr); }
  FakeFtdi fake_;
};

TEST(FtdiBinding, AllRequiredEntryPointsOrNothing) {
  // Stands in for every entry point that is found. Only its address counts: the binding may test
  // it for null, but nothing in this test may call through it.
  static int anything = 0;
  const std::vector<std::string_view>& required = FtdiRequiredNames();
  ASSERT_FALSE(required.empty());
  // Were the optional name among the required ones, a lookup without it would have to fail,
  // against the second case below.
  EXPECT_EQ(std::count(required.begin(), required.end(), kFtdiOptionalName), 0);
  // The missing name is captured by value, because the returned lookup is used after this lambda
  // has returned.
  auto lookupWithout = [](std::string_view missing) {
    return [missing](const char* name) -> void* { return missing == name ? nullptr : &anything; };
  };
  // The first and the last required name are the two ends of the list, so a check that skipped
  // either end would show here.
  struct Case {
    std::string_view missing;
    bool binds;
    const char* why;
  } cases[] = {
      {"", true, "every entry point there"},
      {kFtdiOptionalName, true, "the optional entry point may be missing"},
      {required.front(), false, "the first required one missing"},
      {required.back(), false, "the last required one missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetFtdiSymbolLookupForTests(lookupWithout(c.missing));
    EXPECT_EQ(LoadFTD2XX(), c.binds);
    EXPECT_EQ(FTD2XXLoaded(), c.binds) << "no partial binding stays";
    // Runs after a failed load as well, so that each case starts with no reference held.
    UnloadFTD2XX();
  }

  // A second load only counts up; the binding stays until the last reference goes.
  SetFtdiSymbolLookupForTests(lookupWithout(""));
  ASSERT_TRUE(LoadFTD2XX());
  ASSERT_TRUE(LoadFTD2XX());
  UnloadFTD2XX();
  EXPECT_TRUE(FTD2XXLoaded());
  UnloadFTD2XX();
  EXPECT_FALSE(FTD2XXLoaded());
  // With the count at zero there is no active driver, and the list questions below must answer 0
  // without calling through the dropped binding.
  EXPECT_EQ(ActiveFtdiDriver(), nullptr);
  std::vector<FtDeviceInfo> list;
  EXPECT_EQ(GetFTDeviceList(list), 0u) << "no library, no adapters";
  EXPECT_EQ(CountFTDevices(kFtMaskCables), 0u);

  SetFtdiSymbolLookupForTests({});
  InitFTD2XX();  // the library's own binding again
}

TEST(FtdiBinding, TheLibrarysStartBindsOnFirstUseAsAnInitWould) {
  static int anything = 0;
  // Counts every name looked up. Zero after the start shows that binding is put off, a rise shows
  // that a use has bound, and an unchanged count shows that the binding was kept.
  int asked = 0;
  // Without the optional version entry point, so that asking the version calls nothing.
  SetFtdiSymbolLookupForTests([&asked](const char* name) -> void* {
    ++asked;
    return name == kFtdiOptionalName ? nullptr : &anything;
  });
  struct Case {
    const char* use;
    std::function<void()> call;
  } cases[] = {
      {"the loaded question", [] { EXPECT_TRUE(FTD2XXLoaded()); }},
      {"the adapter list", [] { EXPECT_NE(ActiveFtdiDriver(), nullptr); }},
      {"the version", [] { EXPECT_EQ(FtdiLibraryVersion(), ""); }},
      {"a load of its own", [] { EXPECT_TRUE(LoadFTD2XX()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    // No unload comes between the rounds, yet each start must lead to a new lookup. The start
    // therefore drops the binding and references of the round before: two unloads after the loop
    // are enough, one for the start and one for the last case's own load.
    StartFTD2XX();
    EXPECT_EQ(asked, 0) << "the start looks nothing up";
    c.call();
    EXPECT_GT(asked, 0) << "the first use binds";
    const int bound = asked;
    EXPECT_TRUE(FTD2XXLoaded());
    EXPECT_EQ(asked, bound) << "once";
    // Back to zero, so that the next round again sees whether the start alone looks anything up.
    asked = 0;
  }
  // The start's binding holds one reference, as InitFTD2XX's does: one unload drops it (the last case's own
  // load holds a second one).
  UnloadFTD2XX();
  EXPECT_TRUE(FTD2XXLoaded());
  UnloadFTD2XX();
  EXPECT_FALSE(FTD2XXLoaded());
  StartFTD2XX();
  UnloadFTD2XX();
  EXPECT_FALSE(FTD2XXLoaded()) << "an unload first binds, then drops the start's reference";

  // A library that lacks an entry point leaves the start's binding unbound, as at once.
  SetFtdiSymbolLookupForTests([](const char* name) -> void* {
    return std::string_view(name) == FtdiRequiredNames().front() ? nullptr : &anything;
  });
  // The missing name takes effect at the first question, which then answers false, and the active
  // driver stays null.
  StartFTD2XX();
  EXPECT_FALSE(FTD2XXLoaded());
  EXPECT_EQ(ActiveFtdiDriver(), nullptr);

  SetFtdiSymbolLookupForTests({});
  InitFTD2XX();  // the library's own binding again
}

TEST(FtdiBinding, SupportedAdapterDescriptions) {
  // The given text has to be part of a supported description, not the other way round: "USB UART"
  // lies within "FT232R USB UART". A blank text would lie within any description once trimmed, so
  // it has to be refused separately.
  struct Case {
    const char* description;
    bool supported;
    const char* why;
  } cases[] = {
      {"FT232R USB UART", true, "the older generations' cable"},
      {"ft230x basic uart ", true, "case and outer blanks do not matter"},
      {"USB UART", true, "any part of a supported description"},
      {"", false, "an empty description never"},
      {"   ", false, "nor a blank one"},
      {"Dual RS232-HS", false, "another adapter"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSupportedFTAdapter(c.description), c.supported) << c.why;
}

// The USB bus as libftdi1 sees it, for the library's own driver: its look for adapters of a vendor and
// product number (0 and 0 meaning libftdi's default FTDI numbers), and the device descriptors and texts.
namespace fake_bus {

struct Device {
  uint16_t vendor, product, release;
  const char* description;
};
// Handles given out by FindAll are addresses of these elements, so the vector must not be changed
// while a driver may still hold one.
std::vector<Device> devices;
std::vector<std::pair<int, int>> looks;  // the numbers each look asked for

// The device pointer is opaque to its users, so a plain record can travel as one. Only the
// functions of this namespace may receive it, as real libusb would read it as its own structure.
libusb_device* Handle(Device& d) { return reinterpret_cast<libusb_device*>(&d); }
Device& Of(libusb_device* dev) { return *reinterpret_cast<Device*>(dev); }

ftdi_context* New() { return new ftdi_context{}; }
void Free(ftdi_context* ctx) { delete ctx; }
// Builds the linked list the caller later passes to ListFree, and returns the number of nodes in
// it. A look that finds nothing leaves a null list and returns 0.
int FindAll(ftdi_context*, ftdi_device_list** list, int vendor, int product) {
  looks.emplace_back(vendor, product);
  static const std::set<int> kLibftdiDefaults{0x6001, 0x6010, 0x6011, 0x6014, 0x6015};
  *list = nullptr;
  int n = 0;
  // Each node is put in front of the list, so walking backwards gives the list the order of the
  // devices: with A and B, B goes in first and A before it.
  for (auto d = devices.rbegin(); d != devices.rend(); ++d) {
    // On the bus of the test below, 0 and 0 would find five of the six devices, while 0x0403 and
    // 0x6001 finds just the first.
    const bool wanted = vendor == 0 && product == 0 ? d->vendor == 0x0403 && kLibftdiDefaults.count(d->product) != 0
                                                    : d->vendor == vendor && d->product == product;
    if (!wanted) continue;
    *list = new ftdi_device_list{*list, Handle(*d)};
    ++n;
  }
  return n;
}
// The exchange reads the next pointer and moves the head on before the old node is deleted, so no
// freed node is read. The caller's pointer ends up null.
void ListFree(ftdi_device_list** list) {
  while (*list != nullptr) delete std::exchange(*list, (*list)->next);
}
// The manufacturer buffer is left untouched. Both texts are cut to their buffers and terminated,
// and the serial number comes from the product number, 0x6001 giving "S6001", so the devices of
// the test bus differ in it.
int Strings(ftdi_context*, libusb_device* dev, char*, int, char* description, int size, char* serial, int serialSize) {
  std::snprintf(description, static_cast<std::size_t>(size), "%s", Of(dev).description);
  std::snprintf(serial, static_cast<std::size_t>(serialSize), "S%04X", Of(dev).product);
  return 0;
}
// Sets just these three fields; the rest of the descriptor stays as the caller left it.
int Descriptor(libusb_device* dev, libusb_device_descriptor* desc) {
  desc->idVendor = Of(dev).vendor;
  desc->idProduct = Of(dev).product;
  desc->bcdDevice = Of(dev).release;
  return 0;
}
uint8_t Bus(libusb_device*) { return 1; }
// The low byte of the product number serves as the port, 0x6015 giving 0x15, so each device of the
// test bus has a place of its own on bus 1.
uint8_t Port(libusb_device* dev) { return static_cast<uint8_t>(Of(dev).product); }

}  // namespace fake_bus

// The library lists the adapters the udev rule lets the user open, and no other: an FTDI chip of another
// product number (a dual or quad converter, an FT232H) that libftdi finds by default would be listed but
// could not be opened. Both the rule and the library's look come from one list of adapters.
TEST(FtdiDriver, ListsExactlyTheAdaptersTheUdevRuleLetsTheUserOpen) {
  std::ifstream rule(PULVO_ADAPTER_RULE);
  ASSERT_TRUE(rule) << PULVO_ADAPTER_RULE;
  // In udev, ATTR looks at the device itself and ATTRS at its parents too, hence two patterns.
  // Both take four lower-case hex digits; a line written otherwise would be missing from its set
  // and the comparisons below would fail.
  const std::regex usbLine(R"re(^SUBSYSTEM=="usb", ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})")re");
  const std::regex ttyLine(R"re(^SUBSYSTEM=="tty", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})")re");
  std::set<uint32_t> grantedUsb, grantedTty;
  for (std::string line; std::getline(rule, line);) {
    std::smatch m;
    // Vendor in the upper 16 bits, product in the lower: 0x0403 and 0x6001 become 0x04036001, the
    // form of FtDeviceInfo::id that the listed set is built from.
    if (std::regex_search(line, m, usbLine)) grantedUsb.insert(std::stoul(m[1], nullptr, 16) << 16 | std::stoul(m[2], nullptr, 16));
    if (std::regex_search(line, m, ttyLine)) grantedTty.insert(std::stoul(m[1], nullptr, 16) << 16 | std::stoul(m[2], nullptr, 16));
  }
  EXPECT_EQ(grantedUsb, grantedTty) << "each adapter's USB device and its serial port";
  EXPECT_EQ(grantedUsb, (std::set<uint32_t>{0x04036001, 0x04036015})) << "the cables' FT232R and FT230X adapters";

  fake_bus::devices = {
      {0x0403, 0x6001, 0x0600, "FT232R USB UART"},    {0x0403, 0x6010, 0x0700, "Dual RS232-HS"},
      {0x0403, 0x6011, 0x0800, "Quad RS232-HS"},      {0x0403, 0x6014, 0x0900, "Single RS232-HS"},
      {0x0403, 0x6015, 0x1000, "FT230X Basic UART"},  {0x1a86, 0x7523, 0x0264, "USB Serial"},
  };
  fake_bus::looks.clear();
  // Just the functions for listing and describing adapters are filled in, as no adapter is opened
  // here.
  LibFtdiEntryPoints e;
  e.ftdiNew = fake_bus::New;
  e.ftdiFree = fake_bus::Free;
  e.usbFindAll = fake_bus::FindAll;
  e.listFree = fake_bus::ListFree;
  e.usbGetStrings = fake_bus::Strings;
  e.getDeviceDescriptor = fake_bus::Descriptor;
  e.getBusNumber = fake_bus::Bus;
  e.getPortNumber = fake_bus::Port;
  std::set<uint32_t> listed;
  {
    LibFtdiDriver driver(e);
    uint32_t count = 0;
    // The first call builds the list and gives its length, the second fetches the entries; the
    // driver interface requires this order.
    ASSERT_EQ(driver.CreateDeviceInfoList(count), kFtOk);
    std::vector<FtDeviceInfo> list;
    ASSERT_EQ(driver.GetDeviceInfoList(list), kFtOk);
    ASSERT_EQ(list.size(), count);
    for (const FtDeviceInfo& info : list) {
      listed.insert(info.id);
      EXPECT_TRUE(FTDeviceMatchesPlatforms(info, kFtMaskCables)) << FTDeviceDescription(info);
    }
    // A driver that never looked would pass this loop, but it would also have listed nothing and
    // fail the comparison below.
    for (const auto& [vendor, product] : fake_bus::looks)
      EXPECT_FALSE(vendor == 0 && product == 0) << "no look at whatever libftdi takes for FTDI by default";
  }
  EXPECT_EQ(listed, grantedUsb);
}

TEST_F(FtdiTest, AdaptersOfTheCablesByTypeAndDescription) {
  fake_.adapters = {Adapter(kFtType232R, "FT232R USB UART"), Adapter(kFtTypeXSeries, "FT230X Basic UART"),
                    Adapter(kFtType232R, "FT232R USB UART", "S2"), Adapter(kFtType2232H, "FT232R USB UART"),
                    Adapter(kFtType232R, "Some Other Device"), Adapter(10, "FT232R USB UART")};
  std::vector<FtDeviceInfo> list;
  // The list holds all six adapters. Type and description are judged afterwards, by the match
  // against a mask.
  ASSERT_EQ(GetFTDeviceList(list), 6u);
  EXPECT_EQ(FTDeviceDescription(list[1]), "FT230X Basic UART");
  EXPECT_EQ(FTDeviceSerial(list[2]), "S2");
  // The last case sets every bit of the mask and has a supported description, so its refusal can
  // come only from the type number, 10.
  struct Case {
    std::size_t entry;
    uint16_t mask;
    bool matches;
    const char* why;
  } cases[] = {
      {0, kFtMask232R, true, "an FT232R cable"},
      {0, kFtMaskXSeries, false, "not of the FT-X mask"},
      {1, kFtMaskXSeries, true, "an FT-X cable"},
      {3, kFtMaskCables, false, "a 2232H that carries a cable's description is of neither cable type"},
      {4, kFtMask232R, false, "an FT232R of another description"},
      {5, 0xFFFF, false, "a type above 9 never matches"},
  };
  for (const Case& c : cases) EXPECT_EQ(FTDeviceMatchesPlatforms(list[c.entry], c.mask), c.matches) << c.why;
  // Entries 0 and 2 are the FT232R cables and entry 1 the FT-X one, together 3. Entry 3 drops out
  // by its type, entry 4 by its description and entry 5 by its type number.
  EXPECT_EQ(CountFTDevices(kFtMask232R), 2u);
  EXPECT_EQ(CountFTDevices(kFtMaskXSeries), 1u);
  EXPECT_EQ(CountFTDevices(kFtMaskCables), 3u);
}

TEST_F(FtdiTest, TheComponentNamesListedAdaptersAndAppliesItsSettings) {
  fake_.adapters = {Adapter(kFtType232R, "FT232R USB UART"), Adapter(kFtType232R, "FT232R USB UART", "S2")};
  TFTDI_D2XX f;
  // With two adapters the valid numbers are 0 and 1, so -1 and 2 lie just outside. Such a number
  // is not kept: it reads back as -1.
  for (const int32_t index : {-1, 2, 7}) {
    f.SetUnitNum(index);
    EXPECT_EQ(f.UnitNum(), -1) << index;
    EXPECT_FALSE(f.Open()) << "no adapter " << index;
  }
  f.SetUnitNum(1);
  EXPECT_EQ(f.UnitNum(), 1);

  // The rate handed to the driver is the baud rate times the multiplier: 38400 with 2 gives 76800.
  struct Case {
    uint32_t baud;
    uint8_t multiplier;
    uint32_t handedOver;
  } rates[] = {{38400, 1, 38400}, {38400, 2, 76800}, {115200, 1, 115200}};
  for (const Case& c : rates) {
    // The settings are plain values until Open passes them to the driver, so they are assigned
    // while the adapter is closed.
    f.BaudRate = c.baud;
    f.BaudRate115200Cf = c.multiplier;
    f.DataBits = TFT_DataBits::db8;
    f.StopBits = TFT_StopBits::sb2;
    f.Parity = TFT_Parity::Pa_mark;
    f.LatencyTimer = 1;
    ASSERT_TRUE(f.Open());
    const FakeFtdi::Line& l = fake_.lines[1];
    EXPECT_EQ(l.baud, c.handedOver);
    EXPECT_EQ(l.wordLength, 8);
    EXPECT_EQ(l.stopBits, 2);
    // Mark parity reaches the driver as code 3. The read timeout of 1000 below comes from the
    // component, as the test sets none.
    EXPECT_EQ(l.parity, 3);
    EXPECT_EQ(l.latency, 1);
    EXPECT_EQ(l.readTimeout, 1000u);
    f.Close();
    EXPECT_FALSE(fake_.IsOpen(1));
  }
}

TEST_F(FtdiTest, AnAdapterWhoseSettingsFailIsNotReportedOpen) {
  fake_.adapters = {Adapter(kFtType232R, "FT232R USB UART")};
  for (const char* call : {"flow", "baud", "data", "timeouts", "latency"}) {
    SCOPED_TRACE(call);
    // Replaces the set, so exactly one call fails in each round while the other settings still
    // succeed.
    fake_.failing = {call};
    TFTDI_D2XX f;
    f.SetUnitNum(0);
    f.BaudRate = 57600;
    EXPECT_FALSE(f.Open()) << "an adapter left at another rate or framing would garble every exchange";
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(fake_.IsOpen(0)) << "and it is closed again";
  }
}

TEST_F(FtdiTest, AllLatencyTimersGoToOneMillisecond) {
  fake_.adapters = {Adapter(kFtType232R, "FT232R USB UART", "S1"), Adapter(kFtType232R, "FT232R USB UART", "  "),
                    Adapter(kFtTypeXSeries, "FT230X Basic UART", "S3"), Adapter(kFtType232R, "FT232R USB UART", "S4")};
  // Held by another user of the adapter: the setting must not reach it, which the zero count of
  // latency calls below shows.
  fake_.adapters[3].heldElsewhere = true;
  TFTDI_D2XX::SetAllLatencyTimers();
  EXPECT_EQ(fake_.latencyCalls[0], 1);
  EXPECT_EQ(fake_.lines[0].latency, 1);
  EXPECT_EQ(fake_.opens[1], 0) << "an adapter without a serial number is left alone";
  EXPECT_EQ(fake_.latencyCalls[2], 1);
  EXPECT_EQ(fake_.latencyCalls[3], 0) << "one in use keeps its running setting";
  // Adapters opened just to set the timer have to be released, or the next user would find them
  // busy.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(fake_.IsOpen(i)) << i;

  // Without the fake, the layer falls back on the library binding, and a lookup that finds nothing
  // makes that fail.
  SetFtdiDriverForTests(nullptr);
  SetFtdiSymbolLookupForTests([](const char*) -> void* { return nullptr; });
  TFTDI_D2XX::SetAllLatencyTimers();  // no driver library: nothing happens
  TFTDI_D2XX f;
  f.SetUnitNum(0);
  EXPECT_EQ(f.UnitNum(), -1);
  SetFtdiSymbolLookupForTests({});
  InitFTD2XX();
}

TEST_F(FtdiTest, ThePortObjectOpensAnAdapterAndCarriesBytes) {
  // The master side plays the device at the end of the cable, and the fake adapter is wired to the
  // slave's path. The slave can be opened only after grantpt and unlockpt.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  fake_.adapters = {Adapter(kFtType232R, "FT232R USB UART")};
  fake_.adapters[0].wiredTo = ptsname(master);

  EXPECT_TRUE(InterfaceKindAvailable(PortKind::pdt_FTDI));
  EXPECT_TRUE(InterfaceKindHasDevice(PortKind::pdt_FTDI));
  EXPECT_TRUE(InterfacePortValid(PortKind::pdt_FTDI, 0));
  EXPECT_FALSE(InterfacePortValid(PortKind::pdt_FTDI, 1));

  TPortDevice port;
  port.Init(PortKind::pdt_FTDI, 3, 11, 0, 8, 1);
  EXPECT_EQ(port.PortState(), kPortFailed) << "no adapter 3";
  // The failed Init needs no Done before it: the same object can be set up again at once.
  port.Init(PortKind::pdt_FTDI, 0, 11, 0, 8, 1);
  ASSERT_EQ(port.PortState(), kPortOpen);
  // Baud index 11 stands for 115200.
  EXPECT_EQ(fake_.lines[0].baud, 115200u);
  EXPECT_EQ(fake_.lines[0].latency, 1);
  EXPECT_EQ(fake_.lines[0].writeTimeout, 1000u);

  // A carriage return and a zero byte are included because terminal processing or a text-style
  // write could change them or stop at them.
  const uint8_t out[] = {0x0D, 0x00, 0x41};
  port.WriteBlock(out, sizeof out);
  uint8_t got[3] = {};
  ASSERT_EQ(::read(master, got, sizeof got), 3);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 3), std::vector<uint8_t>(out, out + 3));

  const uint8_t in[] = {1, 2, 3, 4};
  ASSERT_EQ(::write(master, in, sizeof in), 4);
  // The terminal hands the bytes over on a work queue of its own: wait until they are there.
  for (int i = 0; i < 60 && !port.HasInput(); ++i) port.WaitForInput(500);
  uint8_t b = 0;
  ASSERT_TRUE(port.ReadByte(b));
  EXPECT_EQ(b, 1);
  uint8_t rest[8] = {};
  // ReadByte took the 1, so three bytes are left. The block read returns those rather than waiting
  // to fill all 8, and rest[2] is the last one sent.
  EXPECT_EQ(port.ReadBlock(rest, sizeof rest), 3u);
  EXPECT_EQ(rest[2], 4);
  EXPECT_FALSE(port.HasInput());
  // The port is shut down while the master is still open, so it does not have to close a terminal
  // that has hung up.
  port.Done();
  EXPECT_FALSE(fake_.IsOpen(0));
  ::close(master);
}

}  // namespace
}  // namespace sfygox
