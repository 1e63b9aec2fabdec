// The transport port object over the simulator's pseudo-terminal: port states, reads that never wait,
// a missing and a busy device, bad line settings, and the availability questions.
#include "transport/port_device.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "classic_monitor.h"
#include "link/protocol.h"
#include "link/timing.h"
#include "link/worker.h"
#include "monitor_sim.h"
#include "test_lock_folder.h"
#include "transport/com_ports.h"
#include "transport/serial_port.h"

namespace sfygox {
namespace {

// Runs the transport port object against a simulated monitor on a pseudo-terminal. The fixture
// maps this port number to the simulator's device path, so the tests choose the port by number;
// they open it through the current interface or by calling Init on the current port. That port,
// the port map and the link pauses are shared state, which the fixture puts back after each test.
constexpr int kSimPort = 200;

// How often this thread gave up the processor to wait: a call that waits (sleeps, blocks in poll or in a
// read) adds to it whatever the machine's load; one that never waits adds nothing.
long VoluntarySwitches() {
  // Counts the calling thread only, so the simulator's own waiting does not disturb the figure.
  // Being preempted is counted in another field, which is why machine load does not matter.
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

class PortDeviceTest : public ::testing::Test {
 protected:
  // The pauses are saved before the wake pause is set to 0, which spares each open that delay.
  void SetUp() override {
    saved_ = ActiveLinkPauses();
    ActiveLinkPauses().portWakeMs = 0;
    SetComPortOverride(kSimPort, sim.DevicePath());
    sim.Start();
  }
  // The port is closed while the simulator still runs, and the override goes only after that.
  // Restoring the pauses keeps the 0 from reaching later tests.
  void TearDown() override {
    CloseCurrentPort();
    ClearComPortOverrides();
    ActiveLinkPauses() = saved_;
    sim.Stop();
  }
  monitorsim::MonitorSim sim{std::make_unique<monitorsim::ClassicMonitor>()};
  LinkPauses saved_;
};

TEST_F(PortDeviceTest, OpensThePseudoTerminalAndTalks) {
  SetCurrentInterface(PortKind::pdt_COM, kSimPort);
  ReopenCurrentPort(kBaudIndex57600);
  TPortDevice& port = CurrentPort();
  ASSERT_EQ(port.PortState(), kPortOpen) << port.LastError();
  EXPECT_EQ(port.BaudIndex(), kBaudIndex57600);
  EXPECT_TRUE(port.IsConnected());

  uint8_t b = 0;
  // Taken directly before the two calls, so that nothing else in this thread can add a switch.
  const long switches = VoluntarySwitches();
  EXPECT_FALSE(port.ReadByte(b));
  EXPECT_FALSE(port.HasInput());
  EXPECT_EQ(VoluntarySwitches(), switches) << "a read never waits: the thread never gave up the processor";

  port.WriteByte('A');  // the simulated monitor wakes up
  // Waits at most 60 times 500 ms and ends as soon as a byte is there, as the answer comes from
  // the simulator in its own time.
  for (int i = 0; i < 60 && !port.HasInput(); ++i) port.WaitForInput(500);
  ASSERT_TRUE(port.ReadByte(b));
  EXPECT_EQ(b, 'A');

  CloseCurrentPort();
  EXPECT_EQ(port.PortState(), kPortClosed);
}

TEST_F(PortDeviceTest, FailedOpensLeaveStateTwoAndTheirReason) {
  // Stays open through the whole table, so each attempt on the simulator's port meets a device in
  // use.
  TComm holder;  // another program holds the simulator's port
  holder.SetDeviceName(sim.DevicePath());
  holder.Open();
  // Port 201 has a device path that leads nowhere, whereas 250 has no override at all.
  SetComPortOverride(201, "/nonexistent/ttyPULVO");

  struct Case {
    int port;
    int parity;
    std::string errorEnd;
    const char* why;
  } cases[] = {
      {0, 0, "", "port 0 does not exist"},
      {250, 0, "", "a port number with no device"},
      {201, 0, "(Error: " + std::to_string(ENOENT) + ") ", "device node missing"},
      {kSimPort, 0, "(Error: " + std::to_string(EBUSY) + ") ", "device in use"},
      {kSimPort, 2, "Error updating DataControlBlock (Error: -1) ", "parity code 2 is no parity"},
  };
  TPortDevice& port = CurrentPort();
  for (const auto& c : cases) {
    // The last case uses the held port too, yet must report the line settings and not EBUSY: a bad
    // parity code is refused before the busy device matters.
    port.Init(PortKind::pdt_COM, c.port, kBaudIndex57600, c.parity, 8, 1);
    EXPECT_EQ(port.PortState(), kPortFailed) << c.why;
    EXPECT_FALSE(port.IsConnected()) << c.why;
    const std::string& err = port.LastError();
    // The length is compared first, because the subtraction would wrap around for a shorter text
    // and compare would throw. Only the end of the message is fixed.
    EXPECT_TRUE(err.size() >= c.errorEnd.size() && err.compare(err.size() - c.errorEnd.size(), c.errorEnd.size(), c.errorEnd) == 0)
        << c.why << ": " << err;
    port.Done();
  }
  EXPECT_EQ(ProbeComPort(kSimPort, nullptr), kProbeInUse);
  holder.Close();
  EXPECT_EQ(ProbeComPort(kSimPort, nullptr), kProbeFree);
}

TEST_F(PortDeviceTest, KindsWithoutAPortOpenNothing) {
  TPortDevice& port = CurrentPort();
  // This kind ends as closed, not failed: having no port to open is no error for it.
  port.Init(PortKind::pdt_MC, 0, kBaudIndex115200, 0, 8, 1);
  EXPECT_EQ(port.PortState(), kPortClosed);
  port.Init(PortKind::pdt_BT, 0, kBaudIndex115200, 0, 8, 1);
  EXPECT_EQ(port.PortState(), kPortFailed) << "no Bluetooth medium in this build";
  // The extra timeout belongs to the kind and is set even though the open failed.
  EXPECT_EQ(port.ExtraTimeout(), 400);
  port.Done();
}

TEST_F(PortDeviceTest, AvailabilityQuestions) {
  ASSERT_TRUE(InterfaceKindHasDevice(PortKind::pdt_COM)) << "the simulator's port is present and free";
  EXPECT_TRUE(InterfaceKindAvailable(PortKind::pdt_COM));
  EXPECT_TRUE(InterfacePortValid(PortKind::pdt_COM, kSimPort));
  // 0 and 257 are refused as COM port numbers, while the pdt_MC kind accepts even 12345, having no
  // port to check.
  EXPECT_FALSE(InterfacePortValid(PortKind::pdt_COM, 0));
  EXPECT_FALSE(InterfacePortValid(PortKind::pdt_COM, 257));
  EXPECT_TRUE(InterfacePortValid(PortKind::pdt_MC, 12345));
  EXPECT_FALSE(InterfaceKindAvailable(static_cast<PortKind>(6)));
  EXPECT_TRUE(IsAnyInterface(-1));
  EXPECT_FALSE(IsAnyInterface(0));
}

TEST_F(PortDeviceTest, ReopenAfterBlockOnAComPortOnlyClearsTheFlag) {
  SetCurrentInterface(PortKind::pdt_COM, kSimPort);
  ReopenCurrentPort(kBaudIndex57600);
  ASSERT_EQ(CurrentPort().PortState(), kPortOpen);
  // Set by hand in place of a worker's run. The reopen must use the flag up, so that taking it
  // afterwards gives false, and leave the port open at the same rate.
  SetWorkerStartedFlag();
  ReopenPortAfterBlock();
  EXPECT_FALSE(TakeWorkerStartedFlag());
  EXPECT_EQ(CurrentPort().PortState(), kPortOpen);
  EXPECT_EQ(CurrentPort().BaudIndex(), kBaudIndex57600);
}

}  // namespace
}  // namespace sfygox
