#include "transport/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "transport/uucp_lock.h"

namespace sfygox {
namespace {

constexpr std::array<speed_t, 12> kSpeeds{B110,  B150,  B300,   B600,   B1200,  B2400,
                                          B4800, B9600, B19200, B38400, B57600, B115200};
constexpr std::array<int64_t, 12> kBauds{110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A pseudo-terminal or a port without modem lines refuses these ioctls; that is no failure of the port.
bool IsMissingLine(int err) { return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EIO; }

// A transfer error that says the line is gone rather than busy: the terminal was hung up (its far end
// closed) or its device was removed.
bool IsGoneLine(int err) { return err == EIO || err == ENODEV || err == ENXIO; }

}  // namespace

void RaiseCommError(const std::string& message, int32_t code) {
  throw ECommError(message + " (Error: " + std::to_string(code) + ") ", code);
}

TComm::TComm() = default;
TComm::~TComm() { Close(); }

void TComm::RequireClosed() const {
  if (Enabled()) RaiseCommError(kErrPortOpen, -1);
}

void TComm::SetDeviceName(const std::string& name) {
  if (name == deviceName_) return;
  RequireClosed();
  deviceName_ = name;
}
void TComm::SetReadBufSize(int32_t size) {
  if (size == readBufSize_) return;
  RequireClosed();
  readBufSize_ = size;
}
void TComm::SetWriteBufSize(int32_t size) {
  if (size == writeBufSize_) return;
  RequireClosed();
  writeBufSize_ = size;
}
void TComm::SetMonitorEvents(uint16_t events) {
  if (events == monitorEvents_) return;
  RequireClosed();
  monitorEvents_ = events;
}

#define SFX_LINE_SETTER(Name, Type, field) \
  void TComm::Set##Name(Type value) {      \
    if (value == field) return;            \
    field = value;                         \
    UpdateDCB();                           \
  }
SFX_LINE_SETTER(BaudRate, TBaudRate, baudRate_)
SFX_LINE_SETTER(Parity, TParity, parity_)
SFX_LINE_SETTER(Stopbits, TStopbits, stopbits_)
SFX_LINE_SETTER(Databits, TDatabits, databits_)
SFX_LINE_SETTER(FlowControl, TFlowControl, flowControl_)
SFX_LINE_SETTER(Options, uint8_t, options_)
#undef SFX_LINE_SETTER

void TComm::SetEventChars(const TCommEventChars& chars) {
  if (chars == eventChars_) return;
  eventChars_ = chars;
  UpdateDCB();
}

void TComm::Open() {
  if (Enabled()) RaiseCommError(kErrPortOpen, -1);
  // A terminal program that holds the port says so by its lock file; its bytes are not ours to read.
  if (UucpLockHeld(deviceName_)) RaiseCommError(kErrAccess, EBUSY);
  const int fd = ::open(deviceName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseCommError(kErrAccess, errno);
  // No sharing: keep other openers out (TIOCEXCL) and refuse a port that another program holds.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    RaiseCommError(kErrAccess, err);
  }
  if (::ioctl(fd, TIOCEXCL) != 0 && !IsMissingLine(errno)) {
    const int err = errno;
    ::close(fd);
    RaiseCommError(kErrAccess, err);
  }
  bool held = false;
  lockPath_ = TakeUucpLock(deviceName_, held);
  if (held) {
    ::close(fd);
    RaiseCommError(kErrAccess, EBUSY);
  }
  fd_ = fd;
  lineLost_ = false;
  savedValid_ = ::tcgetattr(fd, &savedTermios_) == 0;
  // A failure below leaves the device open; Close or destruction releases it.
  UpdateCommTimeouts();
  UpdateDCB();
  // The driver's buffer sizes are fixed on this system; the requested sizes are kept as settings only.
}

void TComm::Close() {
  if (!Enabled()) return;
  if (savedValid_) {
    // What was written goes out at the settings it was written for - as long as the line needs for it, and
    // never longer than a write may take - then the port gets back the settings it had.
    const int32_t queued = OutQueCount();
    if (queued > 0) {
      const int64_t lineMs = int64_t{queued} * 11 * 1000 / kBauds[static_cast<std::size_t>(baudRate_)] + 100;
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<int64_t>(lineMs, std::max(writeTimeout_, 0)));
      while (OutQueCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        timespec ts{0, 1000000L};
        nanosleep(&ts, nullptr);
      }
    }
    ::tcsetattr(fd_, TCSANOW, &savedTermios_);
    savedValid_ = false;
  }
  // The lock goes while the port is still ours: once the descriptor is closed, the device (a pseudo-
  // terminal's number above all) may be handed to another opener at once, who must not meet our lock.
  ReleaseUucpLock(lockPath_);
  lockPath_.clear();
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);  // the result of the close is ignored
  fd_ = -1;
  lineLost_ = false;
}

void TComm::UpdateCommTimeouts() {
  // A read returns at once with what the driver holds; a write has no driver time-out.
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) RaiseCommError(kErrTimeouts, errno);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) RaiseCommError(kErrTimeouts, errno);
}

void TComm::UpdateDCB() {
  if (!Enabled()) return;
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) RaiseCommError(kErrDcb, errno);

  // Binary line: no translation, no echo, no signals.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD | CLOCAL;

  const speed_t speed = kSpeeds[static_cast<std::size_t>(baudRate_)];
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);

  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
  switch (parity_) {
    case TParity::paNone: break;
    case TParity::paOdd: t.c_cflag |= PARENB | PARODD; break;
    case TParity::paEven: t.c_cflag |= PARENB; break;
    case TParity::paMark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case TParity::paSpace: t.c_cflag |= PARENB | CMSPAR; break;
  }

  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  switch (databits_) {
    case TDatabits::da4: RaiseCommError(kErrDcb, EINVAL);  // no 4-bit characters on this system
    case TDatabits::da5: t.c_cflag |= CS5; break;
    case TDatabits::da6: t.c_cflag |= CS6; break;
    case TDatabits::da7: t.c_cflag |= CS7; break;
    case TDatabits::da8: t.c_cflag |= CS8; break;
  }
  if (stopbits_ == TStopbits::sb10)
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
  else
    t.c_cflag |= CSTOPB;  // two stop bits; with 5 data bits the UART sends one and a half

  t.c_cc[VSTART] = eventChars_.XonChar;
  t.c_cc[VSTOP] = eventChars_.XoffChar;
  switch (flowControl_) {
    case TFlowControl::fcNone:
      t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
      t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
      break;
    case TFlowControl::fcCTS: t.c_cflag |= CRTSCTS; break;
    case TFlowControl::fcDTR: break;  // no DTR/DSR handshake on this system: the driver's flags stay
    case TFlowControl::fcSoftware: t.c_iflag |= IXON | IXOFF; break;
    case TFlowControl::fcDefault: break;
  }
  if (options_ & coParityCheck)
    t.c_iflag |= INPCK;
  else
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK);

  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) RaiseCommError(kErrDcb, errno);
}

int32_t TComm::Read(uint8_t* buffer, int32_t count) {
  std::lock_guard guard(lock_);
  if (!Enabled() || count < 0) return -1;
  if (count == 0) return 0;
  const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(count));
  if (n >= 0) return static_cast<int32_t>(n);
  if (errno == EAGAIN || errno == EINTR) return 0;
  NoteTransferError(errno);
  return -1;
}

void TComm::NoteTransferError(int err) {
  if (IsGoneLine(err)) lineLost_ = true;
}

int32_t TComm::Write(const uint8_t* buffer, int32_t count) {
  std::lock_guard guard(lock_);
  if (!Enabled() || count < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(writeTimeout_);
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, buffer + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int32_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      NoteTransferError(errno);
      return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;  // time-out: nothing stays pending with the driver
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  return done;
}

int32_t TComm::InQueCount() const {
  if (!Enabled()) return -1;
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0) return 0;
  return n;
}

int32_t TComm::OutQueCount() const {
  if (!Enabled()) return -1;
  int n = 0;
  if (::ioctl(fd_, TIOCOUTQ, &n) != 0) return 0;
  return n;
}

void TComm::SetModemLine(int line, bool on) {
  if (!Enabled()) RaiseCommError(kErrNotOpen, -1);
  if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && !IsMissingLine(errno))
    RaiseCommError(kErrEscape, errno);
}

void TComm::SetDTRState(bool on) { SetModemLine(TIOCM_DTR, on); }
void TComm::SetRTSState(bool on) { SetModemLine(TIOCM_RTS, on); }

void TComm::WaitForInput(uint32_t ms) {
  if (ms == 0 || lineLost_) return;
  if (!Enabled()) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    return;
  }
  pollfd p{fd_, POLLIN, 0};
  // Only POLLIN means data. A hung-up or vanished line answers every poll at once (with POLLIN beside
  // POLLHUP and POLLERR, though no byte will ever come): it is lost, and the caller's wait ends on that.
  if (::poll(&p, 1, static_cast<int>(ms)) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lineLost_ = true;
}

}  // namespace sfygox
