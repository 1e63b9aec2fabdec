// The Bluetooth layer: the binding of the transport library (the system's support, a radio, a module given
// by a caller, the reference count), the two objects over it, and the port object's Bluetooth kind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "fake_bt.h"
#include "link/protocol.h"
#include "link/timing.h"
#include "transport/bluez_driver.h"
#include "transport/bt_binding.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

using testing_support::FakeBt;

// Runs the Bluetooth binding, the two objects over it and the port object against FakeBt, so that
// no radio is needed. A test sets the fake driver and the support answer, calls InitBTObjects,
// works through BTDevices, BTLink or CurrentPort, and ends with DoneBTObjects. The driver, the
// support answer and the pauses are shared by the whole process: SetUp saves the pauses and cuts
// two of them to 5 ms, and TearDown puts everything back for the next test.
class BtLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ActiveLinkPauses();
    ActiveLinkPauses().btDisconnectMs = 5;
    ActiveLinkPauses().btRetryMs = 5;
    fake_.monitors = {"PULVO 00000042"};
  }
  void TearDown() override {
    // The port is closed while its driver is still set. The driver pointer is cleared next,
    // because fake_ is destroyed with the fixture and the pointer would outlive it.
    CloseCurrentPort();
    SetBtSupportForTests(std::nullopt);
    SetBtDriverForTests(nullptr);
    ActiveLinkPauses() = saved_;
  }
  FakeBt fake_;
  LinkPauses saved_;
};

TEST_F(BtLayer, WithoutAnAdapterBluetoothIsUnavailable) {
  // This machine: the system library over the kernel's Bluetooth support, and no radio in it.
  const bool radio = SystemHasBluetooth() && [] {
    // Load may yield no driver, so the pointer is tested before the radios are counted. With a
    // radio present the whole test is skipped, the table below included.
    auto driver = BluezBtDriver::Load();
    return driver && driver->GetRadios() > 0;
  }();
  if (radio) GTEST_SKIP() << "this machine has a Bluetooth adapter";
  EXPECT_EQ(InitBTObjects(), 1) << "the status word: not usable";
  EXPECT_EQ(BTUnavailable(), 1);
  EXPECT_FALSE(BTLibBound());
  ASSERT_NE(BTDevices(), nullptr);
  EXPECT_FALSE(BTDevices()->Enabled());
  EXPECT_EQ(BTDevices()->GetBPDevicesCount(), -1);
  EXPECT_EQ(BTDevices()->GetLastError(), 12);
  EXPECT_FALSE(BTLink()->Connect());
  DoneBTObjects();

  struct Case {
    bool support;
    int32_t radios;
    int inits, deinits;
    const char* why;
  } cases[] = {
      {false, 1, 0, 0, "no Bluetooth support: the library is not even loaded"},
      {true, 0, 1, 1, "no radio: initialised, asked, and released again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new fake for each case starts its counters at zero. It lives only for one pass, hence the
    // driver is reset to null at the end of the loop body.
    FakeBt fake;
    fake.radios = c.radios;
    SetBtDriverForTests(&fake);
    SetBtSupportForTests(c.support);
    EXPECT_EQ(InitBTObjects(), 1);
    EXPECT_EQ(BTReferenceCount(), 0);
    EXPECT_EQ(BTDevices()->GetBPDevicesCount(), -1) << "without calling the library";
    DoneBTObjects();
    // The table holds the counts of one attempt. A failed bind leaves no reference behind, so the
    // second object tries afresh: with no radio that makes 1 * 2 = 2 initialisations and 2
    // releases.
    EXPECT_EQ(fake.inits, c.inits * 2) << "each object tried once";
    EXPECT_EQ(fake.deinits, c.deinits * 2);
    SetBtDriverForTests(nullptr);
  }
}

TEST_F(BtLayer, ReferencesAndAModuleGivenByACaller) {
  SetBtDriverForTests(&fake_);
  SetBtSupportForTests(true);
  EXPECT_EQ(InitBTObjects(), 0);
  EXPECT_EQ(BTReferenceCount(), 2) << "each object binds once";
  EXPECT_EQ(fake_.inits, 1);
  DoneBTObjects();
  EXPECT_EQ(BTReferenceCount(), 0);
  EXPECT_EQ(fake_.deinits, 1) << "de-initialised exactly once";
  EXPECT_EQ(BTUnavailable(), 1);

  FakeBt given;
  // The second bind names no module and takes another reference to the one already bound, so two
  // unbinds are needed before the local fake goes out of scope.
  ASSERT_TRUE(BindBTLib(&given));
  EXPECT_TRUE(BindBTLib());
  UnbindBTLib();
  UnbindBTLib();
  EXPECT_EQ(given.inits + given.deinits, 0) << "a caller's module is neither initialised nor de-initialised";
}

TEST_F(BtLayer, AConnectDropsWhatAnEarlierConnectionLeftAndADisconnectPauses) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname returns a buffer that a later call may overwrite; the assignment copies the path at
  // once.
  fake_.wiredTo = ptsname(master);
  // Fills the fake's list of found monitors without polling a discovery. Its Connect refuses an
  // index outside that list.
  fake_.Discovered();
  SetBtDriverForTests(&fake_);
  SetBtSupportForTests(true);
  ASSERT_EQ(InitBTObjects(), 0);
  TPulvoBT& link = *BTLink();
  link.SelectDevice(0);
  ASSERT_TRUE(link.Connect());
  ASSERT_EQ(::write(master, "stale", 5), 5);
  // The terminal hands written bytes over on a work queue of its own: wait until they are there.
  for (int i = 0; i < 30000 && link.InQueCount() == 0; ++i) ::usleep(1000);
  // Bytes must really be waiting here, otherwise the zero after the second Connect would prove
  // nothing.
  ASSERT_GT(link.InQueCount(), 0);
  ASSERT_TRUE(link.Connect());
  EXPECT_EQ(link.InQueCount(), 0) << "bytes of the earlier connection are not delivered";

  // Raised from the fixture's 5 ms so that the pause stands out clearly from the cost of the call
  // itself.
  ActiveLinkPauses().btDisconnectMs = 50;
  const auto before = std::chrono::steady_clock::now();
  link.Disconnect();
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  EXPECT_EQ(saved_.btDisconnectMs, 1000u) << "the monitors' own pause";
  DoneBTObjects();
  ::close(master);
}

TEST_F(BtLayer, ThePortObjectConnectsWithinThreeSecondsAndSetsTheLine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  fake_.wiredTo = ptsname(master);
  // Two monitors make 1 the last valid index and 2 the first invalid one. Connecting to 1 also
  // shows that the index is passed on, since a default of 0 would be noticed.
  fake_.monitors = {"PULVO 1", "PULVO 2"};
  fake_.Discovered();
  fake_.failConnects = 2;
  SetBtDriverForTests(&fake_);
  SetBtSupportForTests(true);
  ASSERT_EQ(InitBTObjects(), 0);
  EXPECT_TRUE(InterfaceKindAvailable(PortKind::pdt_BT));
  EXPECT_TRUE(InterfacePortValid(PortKind::pdt_BT, 1));
  EXPECT_FALSE(InterfacePortValid(PortKind::pdt_BT, 2)) << "beyond the last discovery";
  EXPECT_FALSE(InterfacePortValid(PortKind::pdt_BT, -1));

  TPortDevice& port = CurrentPort();
  port.Init(PortKind::pdt_BT, 1, kBaudIndex115200, 0, 8, 1);
  EXPECT_EQ(port.PortState(), kPortOpen);
  EXPECT_EQ(fake_.connects, 3) << "two refused tries, then the link";
  EXPECT_EQ(fake_.selected, 1);
  EXPECT_EQ(port.ExtraTimeout(), 400);
  EXPECT_EQ(fake_.line.baud, 115200u);
  EXPECT_EQ(fake_.line.byteSize, 8);
  EXPECT_EQ(fake_.line.parity, 0);
  EXPECT_EQ(fake_.line.stopBits, 0);
  EXPECT_TRUE(port.IsConnected());
  // Closes the fake's channel without a Disconnect call, so the port can learn of the loss only by
  // asking the driver.
  fake_.Drop();
  EXPECT_FALSE(port.IsConnected()) << "the link dropped";
  EXPECT_EQ(port.PortState(), kPortOpen) << "while the port still counts as open";
  port.Done();

  // A monitor that never takes the connection: the port gives up after about three seconds.
  fake_.failConnects = 1000000;
  const auto before = std::chrono::steady_clock::now();
  // The fake now refuses a million connects. Even at one try every 5 ms, three seconds hold only
  // about 600, so time ends the attempt and not a success.
  port.Init(PortKind::pdt_BT, 0, kBaudIndex115200, 0, 8, 1);
  EXPECT_EQ(port.PortState(), kPortFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3000));
  port.Done();
  DoneBTObjects();
  ::close(master);
}

}  // namespace
}  // namespace sfygox
