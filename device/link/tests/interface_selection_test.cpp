// The choice of the interface the next open uses (SetInterfaceAndPort) and its state table: absent and
// busy COM ports (a port another program holds, by its open or by its lock file), FTDI adapters, the kinds
// this build has no transport for, and what a selection leaves behind.
#include <fstream>

#include "link/interface_list.h"
#include "link/link_options.h"
#include "monitor_fixture.h"
#include "transport/ftdi_binding.h"
#include "transport/serial_port.h"
#include "transport/tests/fake_ftdi.h"
#include "transport/uucp_lock.h"

namespace sfygox {
namespace {

using testing_support::FakeFtdi;

// Checks which answer, wizard state and interface code a selection leaves behind, with a simulated
// monitor as the COM port and a fake driver for the FTDI adapters. A selection answers 0xFFFF or 0
// and reports the reason through the wizard state. It also clears the current interface, which a
// later open sets again from the list. The fake driver is installed before the monitor starts and
// is removed only after the base fixture has been torn down.
class InterfaceSelection : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    SetFtdiDriverForTests(&fake_);
    StartMonitor(monitorsim::MemoryImage{});
  }
  void TearDown() override {
    MonitorFixture::TearDown();
    SetFtdiDriverForTests(nullptr);
  }
  FakeFtdi fake_;
};

TEST_F(InterfaceSelection, StatesOfTheSelection) {
  // The lock file is named after the last part of the device path: a path ending in /3 gives
  // LCK..pts_3.
  const std::string lock = UucpLockFolder() + "/LCK..pts_" + sim_->DevicePath().substr(sim_->DevicePath().rfind('/') + 1);
  // Lives outside the table because one row opens the port through it and the next row releases
  // it.
  std::unique_ptr<TComm> holder;
  // The rows run in order and build on each other: the port is held, then locked by file, then
  // freed, and the adapter added in one FTDI row is still there for the next ones. Moving a row
  // changes what it tests.
  struct Case {
    int kind;
    int32_t port;
    std::function<void()> before;
    int32_t answer;
    uint8_t state;
    const char* why;
  } cases[] = {
      {pdt_COM, kPort, [] {}, 0xFFFF, SFX_OK, "a present and free port"},
      {pdt_COM, -1, [] {}, 0xFFFF, SFX_OK, "any port"},
      {pdt_COM, 250, [] {}, 0, SFX_COM_PORT_ABSENT, "a port that is not there"},
      {pdt_COM, 0, [] {}, 0, SFX_COM_PORT_ABSENT, "port 0"},
      {pdt_COM, 257, [] {}, 0, SFX_COM_PORT_ABSENT, "beyond the last port"},
      {pdt_COM, kPort,
       [&] {
         holder = std::make_unique<TComm>();
         holder->SetDeviceName(sim_->DevicePath());
         holder->Open();
       },
       0, SFX_COM_PORT_IN_USE, "a port another part of the program holds open"},
      {pdt_COM, kPort,
       [&] {
         // The open from the row before is released first, so only the lock file can make the port
         // busy. It names the parent process, which is another process than this one.
         holder.reset();
         std::ofstream(lock) << "      " << getppid() << "\n";
       },
       0, SFX_COM_PORT_IN_USE, "a port a terminal program holds by its lock file"},
      {pdt_COM, kPort, [&] { std::remove(lock.c_str()); }, 0xFFFF, SFX_OK, "free again"},
      {pdt_FTDI, -1, [] {}, 0, SFX_USB_NOT_CONNECTED, "no FTDI adapter"},
      {pdt_FTDI, -1, [&] { fake_.adapters = {FakeFtdi::Adapter{}}; }, 0xFFFF, SFX_OK, "one adapter, any"},
      {pdt_FTDI, 0, [] {}, 0xFFFF, SFX_OK, "the adapter named"},
      {pdt_FTDI, 5, [] {}, 0, SFX_COM_PORT_IN_USE, "an adapter index outside the list"},
      {pdt_BT, -1, [] {}, 0, SFX_BLUETOOTH_NOT_FOUND, "no Bluetooth"},
      {pdt_MC, 100, [] {}, 0, SFX_FILE_READ_ERROR, "no memory-card support"},
      {pdt_HID, -1, [] {}, 0, SFX_HID_NOT_CONNECTED, "no USB HID"},
      {6, -1, [] {}, 0, SFX_INVALID_INTERFACE_KIND, "no such kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    c.before();
    // Reset after the preparation, so the state read below comes from this selection and not from
    // the previous row.
    SetWizardState(SFX_OK);
    EXPECT_EQ(SetInterfaceAndPort(c.kind, c.port), c.answer);
    EXPECT_EQ(GetCurrentWizardState(), c.state);
  }
  // A state that differs from SFX_OK, so that a reset by the selection would be noticed.
  SetWizardState(SFX_DATA_SAVED);
  EXPECT_EQ(SetInterfaceAndPort(pdt_None, -1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_DATA_SAVED) << "the kind none answers false and leaves the state";
}

TEST_F(InterfaceSelection, ASelectionChoosesTheNewestGenerationsCodeAndNoCurrentInterface) {
  fake_.adapters = {FakeFtdi::Adapter{}};
  TInterfacePortFilter filter{1u << pdt_COM, 0x1F};
  // The search has to come first: without it the list has no entry for kPort whose handle could be
  // made current below.
  ASSERT_GE(BuildDevInterfaceList(&filter), 1);
  struct Case {
    int kind;
    int32_t port;
    uint8_t code;
  } cases[] = {{pdt_COM, kPort, 4}, {pdt_COM, -1, 0}, {pdt_FTDI, 0, 2}};
  for (const Case& c : cases) {
    // Makes an interface current before each selection, so that the -1 afterwards shows that the
    // selection cleared it.
    InterfaceList().SetCurrentHandle(InterfaceList().FindHandle(pdt_COM, kPort));
    ASSERT_EQ(SetInterfaceAndPort(c.kind, c.port), 0xFFFF);
    EXPECT_EQ(Options().vendalInterface, c.code) << c.kind << " " << c.port;
    EXPECT_EQ(InterfaceList().CurrentHandle(), -1);
  }
  // The open makes the listed interface of the selection current.
  ASSERT_EQ(SetInterfaceAndPort(pdt_COM, kPort), 0xFFFF);
  ASSERT_TRUE(BeginOpenMonitor());
  // The open is only begun by the call above; the current handle is checked once it has ended.
  Wait();
  EXPECT_EQ(InterfaceList().CurrentHandle(), InterfaceList().FindHandle(pdt_COM, kPort));
  // Rules out that the comparison above held merely because both sides were -1.
  EXPECT_GE(InterfaceList().CurrentHandle(), 0);
}

}  // namespace
}  // namespace sfygox
