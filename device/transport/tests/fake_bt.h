// A Bluetooth transport library for the tests: radios, a discovery that runs for a few polls and finds the
// monitors named, and a serial channel wired to a serial device (a simulated monitor's pseudo-terminal),
// with the calls it received counted. The serial settings it is given reach the far end through a hook, as
// the monitor's radio module would set its UART.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "transport/bt_driver.h"

namespace sfygox::testing_support {

class FakeBt : public BtDriver {
 public:
  struct Line {
    uint32_t baud = 0;
    uint8_t byteSize = 0, parity = 0, stopBits = 0;
  };

  int32_t radios = 1;
  std::vector<std::string> monitors;  // found by a discovery
  std::string wiredTo;                // the serial device behind every monitor
  int failConnects = 0;               // connects that fail before one succeeds
  int discoveryPolls = 3;
  std::function<void(const Line&)> lineChanged;
  std::function<void()> dropped;  // the monitor's radio sees the link go
  Line line;
  int inits = 0, deinits = 0, connects = 0, disconnects = 0, discoveries = 0, terminations = 0;
  int32_t selected = -1;

  ~FakeBt() override { Drop(); }

  void InitLib() override { ++inits; }
  void DeInitLib() override { ++deinits; }
  int32_t GetRadios() override { return radios; }
  int32_t GetCurrentRadioNumber() override { return radio_; }
  void SetCurrentRadioNumber(int32_t index) override { radio_ = index; }
  bool StartDiscoveryProcess(uint8_t) override {
    ++discoveries;
    polls_ = discoveryPolls;
    found_.clear();
    return true;
  }
  bool IsDiscoveryProcess() override {
    if (polls_ > 0 && --polls_ == 0) found_ = monitors;
    return polls_ > 0;
  }
  bool TerminateDiscoveryProcess() override {
    ++terminations;
    polls_ = 0;
    return true;
  }
  int32_t GetBPDevicesCount() override { return static_cast<int32_t>(found_.size()); }
  std::string GetBPDeviceName(int32_t index) override {
    return index >= 0 && static_cast<std::size_t>(index) < found_.size() ? found_[static_cast<std::size_t>(index)] : "";
  }
  int32_t GetBTLastError() override { return 0; }
  void SetCurrentDeviceNumber(int32_t index) override { selected = index; }
  bool Connect() override {
    ++connects;
    if (failConnects > 0) {
      --failConnects;
      return false;
    }
    if (selected < 0 || static_cast<std::size_t>(selected) >= found_.size() || wiredTo.empty()) return false;
    Drop();
    fd_ = ::open(wiredTo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
    return true;
  }
  void Disconnect() override {
    ++disconnects;
    Drop();
    if (dropped) dropped();
  }
  bool IsConnect() override { return fd_ >= 0; }
  int32_t Read(uint8_t* buffer, int32_t count) override {
    if (fd_ < 0 || count <= 0) return 0;
    const ssize_t n = ::read(fd_, buffer, static_cast<std::size_t>(count));
    return n > 0 ? static_cast<int32_t>(n) : 0;
  }
  int32_t Write(const uint8_t* buffer, int32_t count) override {
    if (fd_ < 0) return 0;
    int32_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, buffer + done, static_cast<std::size_t>(count - done));
      if (n > 0) {
        done += static_cast<int32_t>(n);
      } else if (n < 0 && errno != EAGAIN) {
        break;
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 1);
      }
    }
    return done;
  }
  int32_t InQueCount() override {
    int n = 0;
    return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
  }
  void ComSetBaudRate(uint32_t rate) override { Set([rate](Line& l) { l.baud = rate; }); }
  void ComSetByteSize(uint8_t size) override { Set([size](Line& l) { l.byteSize = size; }); }
  void ComSetParity(uint8_t parity) override { Set([parity](Line& l) { l.parity = parity; }); }
  void ComSetStopBits(uint8_t stop) override { Set([stop](Line& l) { l.stopBits = stop; }); }

  // Drops the channel without the library's knowledge (the monitor walked out of range).
  void Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // A discovery has already found the monitors.
  void Discovered() { found_ = monitors; }

 private:
  void Set(const std::function<void(Line&)>& change) {
    change(line);
    if (lineChanged) lineChanged(line);
  }
  int32_t radio_ = -1;
  int polls_ = 0;
  std::vector<std::string> found_;
  int fd_ = -1;
};

}  // namespace sfygox::testing_support
