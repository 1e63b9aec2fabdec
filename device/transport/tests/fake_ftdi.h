// A driver of FTDI adapters for the tests: adapters of chosen types, descriptions and serial numbers, each
// optionally wired to a serial device (a simulated monitor's pseudo-terminal), with the calls it received
// recorded and single calls made to fail. Line settings reach the far end of a wired adapter through a
// hook, as a real adapter's UART would set the line.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transport/ftdi_driver.h"

namespace sfygox::testing_support {

class FakeFtdi : public FtdiDriver {
 public:
  struct Adapter {
    uint32_t type = kFtType232R;
    std::string description = "FT232R USB UART";
    std::string serial = "A1B2C3D4";
    std::string wiredTo;         // a serial device behind the adapter, or none
    bool heldElsewhere = false;  // another program has it open
  };
  // What an open adapter was told.
  struct Line {
    uint32_t baud = 0;
    uint16_t wordLength = 0;
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    uint8_t latency = 0;
    uint32_t readTimeout = 0, writeTimeout = 0;
  };

  std::vector<Adapter> adapters;
  std::set<std::string> failing;  // names of calls that fail: "flow", "baud", "data", "timeouts", "latency"
  std::function<void(const Line&)> lineChanged;
  std::map<int, Line> lines;               // by adapter index, kept after the close
  std::map<int, int> opens, latencyCalls;  // by adapter index

  // The adapter at the index is pulled out (also while another thread uses it): its queue, read and write
  // calls fail with FT_IO_ERROR from now on, as the D2XX driver's do for a removed device, and it no
  // longer opens.
  void Unplug(int index) { unplugged_ |= 1u << index; }

  FtStatus CreateDeviceInfoList(uint32_t& count) override {
    count = static_cast<uint32_t>(adapters.size());
    return kFtOk;
  }
  FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& list) override {
    list.clear();
    for (const Adapter& a : adapters) {
      FtDeviceInfo info;
      info.type = a.type;
      info.id = 0x04036001;
      std::strncpy(info.description.data(), a.description.c_str(), info.description.size() - 1);
      std::strncpy(info.serial.data(), a.serial.c_str(), info.serial.size() - 1);
      list.push_back(info);
    }
    return kFtOk;
  }
  FtStatus Open(int index, FtHandle& handle) override {
    if (index < 0 || static_cast<std::size_t>(index) >= adapters.size()) return kFtDeviceNotFound;
    if ((unplugged_.load() >> index & 1u) != 0) return kFtDeviceNotFound;
    const Adapter& a = adapters[static_cast<std::size_t>(index)];
    if (a.heldElsewhere || fds_.count(index) != 0) return kFtDeviceNotOpened;
    int fd = -1;
    if (!a.wiredTo.empty()) {
      fd = ::open(a.wiredTo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return kFtDeviceNotOpened;
      termios t{};
      tcgetattr(fd, &t);
      cfmakeraw(&t);
      tcsetattr(fd, TCSANOW, &t);
    }
    fds_[index] = fd;
    ++opens[index];
    lines[index] = Line{};
    handle = static_cast<FtHandle>(index + 1);
    return kFtOk;
  }
  FtStatus Close(FtHandle h) override {
    const int index = static_cast<int>(h) - 1;
    auto it = fds_.find(index);
    if (it == fds_.end()) return kFtInvalidHandle;
    if (it->second >= 0) ::close(it->second);
    fds_.erase(it);
    return kFtOk;
  }
  FtStatus SetFlowControlNone(FtHandle h, uint8_t, uint8_t) override { return Call(h, "flow", [](Line&) {}); }
  FtStatus SetBaudRate(FtHandle h, uint32_t bps) override {
    return Call(h, "baud", [&](Line& l) {
      l.baud = bps;
      const int fd = fds_[static_cast<int>(h) - 1];
      if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfsetspeed(&t, SpeedOf(bps));
        tcsetattr(fd, TCSANOW, &t);
      }
    });
  }
  FtStatus SetDataCharacteristics(FtHandle h, uint16_t wordLength, uint8_t stopBits, uint8_t parity) override {
    return Call(h, "data", [&](Line& l) {
      l.wordLength = wordLength;
      l.stopBits = stopBits;
      l.parity = parity;
      if (lineChanged) lineChanged(l);
    });
  }
  FtStatus SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) override {
    return Call(h, "timeouts", [&](Line& l) {
      l.readTimeout = readMs;
      l.writeTimeout = writeMs;
    });
  }
  FtStatus SetLatencyTimer(FtHandle h, uint8_t ms) override {
    ++latencyCalls[static_cast<int>(h) - 1];
    return Call(h, "latency", [&](Line& l) { l.latency = ms; });
  }
  FtStatus GetQueueStatus(FtHandle h, uint32_t& rx) override {
    rx = 0;
    const int fd = Fd(h);
    if (fd == -2) return kFtInvalidHandle;
    if (Unplugged(h)) return kFtIoError;
    int n = 0;
    if (fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0) rx = static_cast<uint32_t>(n);
    return kFtOk;
  }
  FtStatus GetStatus(FtHandle h, uint32_t& rx, uint32_t& tx, uint32_t& events) override {
    tx = 0;
    events = 0;
    return GetQueueStatus(h, rx);
  }
  FtStatus Read(FtHandle h, uint8_t* buffer, uint32_t count, uint32_t& got) override {
    got = 0;
    const int fd = Fd(h);
    if (fd == -2) return kFtInvalidHandle;
    if (Unplugged(h)) return kFtIoError;
    if (fd < 0) return kFtOk;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lines[static_cast<int>(h) - 1].readTimeout);
    while (got < count) {
      const ssize_t n = ::read(fd, buffer + got, count - got);
      if (n > 0) {
        got += static_cast<uint32_t>(n);
        continue;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 1);
    }
    return kFtOk;
  }
  FtStatus Write(FtHandle h, const uint8_t* buffer, uint32_t count, uint32_t& written) override {
    written = 0;
    const int fd = Fd(h);
    if (fd == -2) return kFtInvalidHandle;
    if (Unplugged(h)) return kFtIoError;
    if (fd < 0) {
      written = count;
      return kFtOk;
    }
    while (written < count) {
      const ssize_t n = ::write(fd, buffer + written, count - written);
      if (n > 0) written += static_cast<uint32_t>(n);
      else if (n < 0 && errno != EAGAIN) return kFtIoError;
    }
    return kFtOk;
  }
  FtStatus SetDtr(FtHandle h, bool) override { return Fd(h) == -2 ? kFtInvalidHandle : kFtOk; }
  FtStatus SetRts(FtHandle h, bool) override { return Fd(h) == -2 ? kFtInvalidHandle : kFtOk; }

  bool IsOpen(int index) const { return fds_.count(index) != 0; }

 private:
  bool Unplugged(FtHandle h) const { return (unplugged_.load() >> (static_cast<int>(h) - 1) & 1u) != 0; }

  // The file behind an open handle: -1 an adapter wired to nothing, -2 no such open adapter.
  int Fd(FtHandle h) const {
    const auto it = fds_.find(static_cast<int>(h) - 1);
    return it == fds_.end() ? -2 : it->second;
  }
  FtStatus Call(FtHandle h, const std::string& name, const std::function<void(Line&)>& apply) {
    if (Fd(h) == -2) return kFtInvalidHandle;
    if (failing.count(name) != 0) return kFtIoError;
    apply(lines[static_cast<int>(h) - 1]);
    return kFtOk;
  }
  static speed_t SpeedOf(uint32_t bps) {
    switch (bps) {
      case 38400: return B38400;
      case 57600: return B57600;
      case 115200: return B115200;
      case 230400: return B230400;
      default: return B9600;
    }
  }

  std::map<int, int> fds_;
  std::atomic<uint32_t> unplugged_{0};  // bit n: adapter n was pulled out
};

}  // namespace sfygox::testing_support
