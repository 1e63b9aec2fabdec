/*
 * Moves line bytes between 64-byte reports and the simulator's terminal over one non-blocking
 * descriptor, held from constructor to destructor. HostWrite strips the count byte and pushes the
 * bytes out until the terminal has taken them all. HostRead packs what a single read yields into a
 * report, so the report boundaries of one side do not reach the other.
 */
#include "hid_gadget.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "monitor_sim.h"

namespace monitorsim {
namespace {

constexpr std::size_t kPayload = HidGadget::kReportSize - 1;

}  // namespace

HidGadget::HidGadget(MonitorSim& sim) {
  fd_ = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("monitorsim: the HID bridge cannot open the line");
  termios t{};
  tcgetattr(fd_, &t);
  // Without raw mode the terminal would echo bytes and act on values such as 0x03 or 0x0D.
  cfmakeraw(&t);
  cfsetspeed(&t, B115200);
  tcsetattr(fd_, TCSANOW, &t);
  sim.wire().SetCableLine(LineSettings{115200, 8, 'N', 1});
}

HidGadget::~HidGadget() {
  if (fd_ >= 0) ::close(fd_);
}

int HidGadget::HostWrite(const uint8_t* report, std::size_t length) {
  // A leading report number 0 comes before the report itself.
  if (length == kReportSize + 1) {
    if (report[0] != 0) return -1;
    ++report;
    --length;
  }
  // A count above 63 would make the write run past the report; a count of 0 passes and sends
  // nothing.
  if (length != kReportSize || report[0] > kPayload) return -1;
  std::size_t done = 0;
  const std::size_t count = report[0];
  while (done < count) {
    const ssize_t n = ::write(fd_, report + 1 + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return -1;
    } else {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 5);
    }
  }
  ++outReports_;
  return static_cast<int>(kReportSize + 1);
}

int HidGadget::HostRead(uint8_t* report, std::size_t length, int timeoutMs) {
  if (length < kReportSize) return -1;
  pollfd p{fd_, POLLIN, 0};
  // A negative timeout would let poll wait without end, so it is taken as 0.
  if (::poll(&p, 1, std::max(timeoutMs, 0)) <= 0 || (p.revents & POLLIN) == 0) return 0;
  uint8_t bytes[kPayload];
  const ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n <= 0) return 0;
  std::memset(report, 0, kReportSize);
  report[0] = static_cast<uint8_t>(n);
  std::memcpy(report + 1, bytes, static_cast<std::size_t>(n));
  ++inReports_;
  return static_cast<int>(kReportSize);
}

}  // namespace monitorsim
