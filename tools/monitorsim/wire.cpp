/*
 * Plays the device end of a serial line over a pseudo-terminal pair. What the library sends is
 * read from the master in chunks and handed out one byte at a time, and replies go back through
 * the master no faster than the chosen baud rate. Waiting is done with poll in slices of at most
 * 20 ms, so a stop request set by another thread is soon noticed. The line settings are read from
 * the slave's termios unless a cable setting, guarded by a mutex, replaces them.
 */
#include "wire.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace monitorsim {
namespace {

uint64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// The deadline is absolute, so a sleep broken by a signal resumes towards the same moment and does
// not grow longer.
void SleepUntil(uint64_t ns) {
  timespec ts{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// A speed missing from this list gives 0, which Write takes as no pacing.
int SpeedToBaud(speed_t s) {
  switch (s) {
    case B110: return 110;
    case B150: return 150;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
  }
}

}  // namespace

Wire::Wire() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("monitorsim: no pseudo-terminal");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("monitorsim: no pseudo-terminal name");
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("monitorsim: cannot open " + path_);
  termios t{};
  tcgetattr(slave_, &t);
  // Raw mode stops the terminal from echoing bytes, translating line ends or acting on control
  // characters, which would corrupt binary traffic.
  cfmakeraw(&t);
  cfsetspeed(&t, B115200);
  tcsetattr(slave_, TCSANOW, &t);
  // Read and Write do their own waiting with poll; a blocking master would hold them past the
  // time-out and past a stop request.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Wire::~Wire() {
  HangUp();
  if (slave_ >= 0) ::close(slave_);
}

void Wire::HangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

std::optional<uint8_t> Wire::Read(int timeoutMs) {
  // A negative time-out counts as 0. One read is still tried then, because the deadline is checked
  // after it.
  const uint64_t deadline = NowNs() + static_cast<uint64_t>(std::max(timeoutMs, 0)) * 1000000u;
  for (;;) {
    if (pendingPos_ < pending_.size()) return pending_[pendingPos_++];
    if (stop_) return std::nullopt;
    uint8_t buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      pending_.assign(buf, buf + n);
      pendingPos_ = 0;
      pendingNs_ = NowNs();
      continue;
    }
    const uint64_t now = NowNs();
    if (now >= deadline) return std::nullopt;
    // Rounding up matters: with 0.4 ms left the slice is 1 ms, where 0 would make the loop spin.
    const int sliceMs = static_cast<int>(std::min<uint64_t>((deadline - now) / 1000000u + 1, 20));
    pollfd p{master_, POLLIN, 0};
    // A hang-up without data makes poll return at once, so this 1 ms pause keeps the loop from
    // using a whole core.
    if (::poll(&p, 1, sliceMs) > 0 && !(p.revents & POLLIN)) SleepUntil(NowNs() + 1000000u);
  }
}

int Wire::LineBaud() const { return Line().baud; }

LineSettings Wire::Line() const {
  {
    std::lock_guard guard(lineMutex_);
    if (cableLine_) return *cableLine_;
  }
  LineSettings line;
  termios t{};
  if (tcgetattr(slave_, &t) != 0) return line;
  line.baud = SpeedToBaud(cfgetospeed(&t));
  // A pseudo-terminal keeps neither the character size nor the parity switch (it always reads CS8 without
  // PARENB); the odd, mark and space bits and the stop bits it keeps, so those are what can be told here.
  switch (t.c_cflag & CSIZE) {
    case CS5: line.dataBits = 5; break;
    case CS6: line.dataBits = 6; break;
    case CS7: line.dataBits = 7; break;
    default: line.dataBits = 8; break;
  }
  if ((t.c_cflag & PARODD) != 0)
    line.parity = (t.c_cflag & CMSPAR) != 0 ? 'M' : 'O';
  else if ((t.c_cflag & CMSPAR) != 0)
    line.parity = 'S';
  else if ((t.c_cflag & PARENB) != 0)
    line.parity = 'E';
  else
    line.parity = 'N';
  line.stopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 1;
  return line;
}

void Wire::SetCableLine(const std::optional<LineSettings>& line) {
  std::lock_guard guard(lineMutex_);
  cableLine_ = line;
}

void Wire::Write(std::span<const uint8_t> bytes) {
  // Timer slack belongs to the calling thread, hence the thread-local flag. Lowering it to 1
  // microsecond matters because a byte at 115200 baud lasts about 87 microseconds.
  thread_local bool slackLowered = false;
  if (!slackLowered) {
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    slackLowered = true;
  }
  const int pace = paceBaud_ < 0 ? LineBaud() : paceBaud_.load();
  // An idle line earns no credit: a reply starts now at the earliest. Within the reply, bytes that fell
  // due while the thread slept go out together, so the reply keeps the line's rate.
  if (nextByteNs_ < NowNs()) nextByteNs_ = NowNs();
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t count = bytes.size() - i;
    if (pace > 0) {
      // One byte is 10 bits on the line.
      const uint64_t byteNs = 10000000000ull / static_cast<uint64_t>(pace);
      uint64_t now = NowNs();
      if (nextByteNs_ > now) {
        SleepUntil(nextByteNs_);
        now = NowNs();
      }
      // At 115200 baud byteNs is 86805; waking 200000 ns after the due time gives 1 + 2 = 3 bytes
      // at once.
      count = std::min<std::size_t>(count, 1 + (now - nextByteNs_) / byteNs);
      nextByteNs_ += count * byteNs;
    }
    const ssize_t n = ::write(master_, bytes.data() + i, count);
    if (n > 0) {
      i += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      // The terminal's buffer is full or the call was interrupted: wait for the library to read,
      // then try the same bytes again.
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 20);
      if (stop_) return;
    }
  }
}

}  // namespace monitorsim
