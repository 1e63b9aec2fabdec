// The serial-port component on termios: error texts, exclusive use, reads that never wait, and the port's
// own line settings given back when it is closed.
#include "transport/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "classic_monitor.h"
#include "monitor_sim.h"
#include "test_lock_folder.h"

namespace sfygox {
namespace {

// Both outcomes become a string, so a test compares a raised text and a quiet return in the same
// way. Only ECommError is caught; another exception type leaves the function and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ECommError& e) {
    return e.what();
  }
  return "(no error)";
}

// GoogleTest builds a new fixture for each test, so each starts with its own simulator. The ports
// are locals of the test body and are destroyed before sim.
class SerialPortTest : public ::testing::Test {
 protected:
  monitorsim::MonitorSim sim{std::make_unique<monitorsim::ClassicMonitor>()};
};

// The port named open holds the device while the whole table runs; busy has the same path and
// therefore meets EBUSY. Misuse of a port carries the code -1, a refusal by the system its errno.
// The blank after the bracket is part of the compared text.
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
  // EXPECT lets the remaining rows run after a mismatch, and why tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.action), c.expect) << c.why;
}

TEST_F(SerialPortTest, UnchangedPropertiesNeverRaise) {
  TComm comm;
  comm.SetDeviceName(sim.DevicePath());
  comm.Open();
  EXPECT_EQ(ErrorOf([&] { comm.SetDeviceName(sim.DevicePath()); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { comm.SetBaudRate(comm.BaudRate()); }), "(no error)");
  // Unlike the name and the read buffer size, the baud rate may be set to a new value while the
  // port is open.
  EXPECT_EQ(ErrorOf([&] { comm.SetBaudRate(TBaudRate::br57600); }), "(no error)");
  // A pseudo-terminal has no modem lines: switching them is no failure.
  EXPECT_EQ(ErrorOf([&] { comm.SetDTRState(true); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { comm.SetRTSState(false); }), "(no error)");
}

// Queue counts, reads and writes report a closed port by -1, whereas switching DTR or RTS on one
// raises.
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
  // A read that waited would give up the processor (sleep or block) at least once, however loaded the
  // machine; one that returns at once never does.
  const auto switches = [] {
    // RUSAGE_THREAD limits the count to the calling thread. ru_nvcsw counts voluntary switches
    // only, so being preempted on a busy machine does not disturb the result.
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
  };
  const long before = switches();
  EXPECT_EQ(comm.Read(buf, sizeof buf), 0);
  EXPECT_EQ(comm.InQueCount(), 0);
  EXPECT_EQ(switches(), before);
}

// The first port object is still alive when the second opens, so Close itself has to release the
// device, not the destructor.
TEST_F(SerialPortTest, ClosingReleasesTheDeviceForTheNextOpener) {
  TComm first;
  first.SetDeviceName(sim.DevicePath());
  first.Open();
  first.Close();
  TComm second;
  second.SetDeviceName(sim.DevicePath());
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "(no error)");
}

// A terminal program's settings on the port: 9600 baud, 7 data bits, even parity, two stop bits, canonical
// input with echo.
termios TerminalSettings(int fd) {
  termios t{};
  EXPECT_EQ(::tcgetattr(fd, &t), 0);
  // CSIZE is a field of several bits and must be cleared before CS7 is set: CS7 merged into CS8
  // would still read as CS8. With PARODD cleared, PARENB means even parity.
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARODD)) | CS7 | PARENB | CSTOPB | CREAD;
  t.c_iflag |= ICRNL | IXON;
  t.c_oflag |= OPOST;
  t.c_lflag |= ICANON | ECHO | ISIG;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return t;
}

void ExpectSameLine(const termios& got, const termios& want) {
  EXPECT_EQ(got.c_cflag, want.c_cflag);
  EXPECT_EQ(got.c_iflag, want.c_iflag);
  EXPECT_EQ(got.c_oflag, want.c_oflag);
  EXPECT_EQ(got.c_lflag, want.c_lflag);
  EXPECT_EQ(cfgetospeed(&got), cfgetospeed(&want));
  EXPECT_EQ(got.c_cc[VMIN], want.c_cc[VMIN]);
  EXPECT_EQ(got.c_cc[VTIME], want.c_cc[VTIME]);
}

// Line settings belong to the terminal, not to a descriptor, so fd sees what TComm does to them
// through its own. It stays open for both blocks as an independent view.
TEST_F(SerialPortTest, ClosingGivesThePortBackItsOwnSettings) {
  const int fd = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const termios before = TerminalSettings(fd);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &before), 0);
  // tcsetattr succeeds if it could make even one of the changes, so the settings are read back and
  // stored, not before, is what later states are compared with.
  termios stored{};
  ASSERT_EQ(::tcgetattr(fd, &stored), 0);

  {
    SCOPED_TRACE("an open that succeeded");
    TComm comm;
    comm.SetDeviceName(sim.DevicePath());
    comm.SetBaudRate(TBaudRate::br115200);
    comm.SetFlowControl(TFlowControl::fcNone);
    comm.Open();
    termios during{};
    ASSERT_EQ(::tcgetattr(fd, &during), 0);
    // These values all differ from the terminal settings made above. Without this check, a port
    // that never touched the line would pass the comparison after Close.
    EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8)) << "the port's own settings while it is open";
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B115200));
    const uint8_t bytes[] = {0x0D, 0x00, 0x41};
    EXPECT_EQ(comm.Write(bytes, sizeof bytes), 3);
    comm.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(fd, &after), 0);
    ExpectSameLine(after, stored);
  }
  {
    SCOPED_TRACE("an open that failed while configuring the line");
    TComm comm;
    comm.SetDeviceName(sim.DevicePath());
    comm.SetDatabits(TDatabits::da4);
    // The closed port accepts da4; only Open, which applies it to the line, raises. The settings
    // must be back once Close has followed the failed open.
    EXPECT_THROW(comm.Open(), ECommError);
    comm.Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(fd, &after), 0);
    ExpectSameLine(after, stored);
  }
  ::close(fd);
}

}  // namespace
}  // namespace sfygox
