// The serial-port component on termios: error texts, exclusive use, and reads that never wait.
#include "transport/serial_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "classic_monitor.h"
#include "monitor_sim.h"
#include "test_lock_folder.h"

namespace sfygox {
namespace {

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ECommError& e) {
    return e.what();
  }
  return "(no error)";
}

class SerialPortTest : public ::testing::Test {
 protected:
  monitorsim::MonitorSim sim{std::make_unique<monitorsim::ClassicMonitor>()};
};

TEST_F(SerialPortTest, ErrorTextsEndWithTheCodeAndABlank) {
  TComm open;
  open.SetDeviceName(sim.DevicePath());
  open.Open();
  TComm busy;
  busy.SetDeviceName(sim.DevicePath());
  TComm closed;
  TComm missing;
  missing.SetDeviceName("/nonexistent/ttyPULVO");

  struct Case {
    std::function<void()> action;
    std::string expect;
    const char* why;
  } cases[] = {
      {[&] { closed.SetDTRState(true); }, "Port not open, unable to complete operation (Error: -1) ", "DTR on a closed port"},
      {[&] { closed.SetRTSState(false); }, "Port not open, unable to complete operation (Error: -1) ", "RTS on a closed port"},
      {[&] { open.Open(); }, "Port already assigned (open) (Error: -1) ", "second open"},
      {[&] { open.SetDeviceName("/dev/null"); }, "Port already assigned (open) (Error: -1) ", "renaming an open port"},
      {[&] { open.SetReadBufSize(8192); }, "Port already assigned (open) (Error: -1) ", "buffer size of an open port"},
      {[&] { missing.Open(); }, "Error accessing specified device (Error: " + std::to_string(ENOENT) + ") ", "absent device"},
      {[&] { busy.Open(); }, "Error accessing specified device (Error: " + std::to_string(EBUSY) + ") ", "device held by another"},
      {[&] { open.SetDatabits(TDatabits::da4); }, "Error updating DataControlBlock (Error: " + std::to_string(EINVAL) + ") ", "4-bit characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.expect) << c.why;
}

TEST_F(SerialPortTest, UnchangedPropertiesNeverRaise) {
  TComm comm;
  comm.SetDeviceName(sim.DevicePath());
  comm.Open();
  EXPECT_EQ(ErrorOf([&] { comm.SetDeviceName(sim.DevicePath()); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { comm.SetBaudRate(comm.BaudRate()); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { comm.SetBaudRate(TBaudRate::br57600); }), "(no error)");
  // A pseudo-terminal has no modem lines: switching them is no failure.
  EXPECT_EQ(ErrorOf([&] { comm.SetDTRState(true); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { comm.SetRTSState(false); }), "(no error)");
}

TEST_F(SerialPortTest, ClosedPortAnswersMinusOne) {
  TComm comm;
  uint8_t b = 0;
  EXPECT_EQ(comm.InQueCount(), -1);
  EXPECT_EQ(comm.OutQueCount(), -1);
  EXPECT_EQ(comm.Read(&b, 1), -1);
  EXPECT_EQ(comm.Write(&b, 1), -1);
  comm.Close();  // closing a closed port does nothing
  EXPECT_FALSE(comm.Enabled());
}

TEST_F(SerialPortTest, ReadReturnsAtOnceWhenNothingWaits) {
  TComm comm;
  comm.SetDeviceName(sim.DevicePath());
  comm.Open();
  uint8_t buf[16];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(comm.Read(buf, sizeof buf), 0);
  EXPECT_EQ(comm.InQueCount(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(SerialPortTest, ClosingReleasesTheDeviceForTheNextOpener) {
  TComm first;
  first.SetDeviceName(sim.DevicePath());
  first.Open();
  first.Close();
  TComm second;
  second.SetDeviceName(sim.DevicePath());
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "(no error)");
}

}  // namespace
}  // namespace sfygox
