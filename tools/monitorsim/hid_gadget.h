// The simulated monitor's USB HID interface: the bridge between HID reports and the monitor's serial line.
// It stands on the library's side of the simulator's pseudo-terminal, as the monitor's USB chip stands
// between the host and the monitor's UART.
//
// Reports are 64 bytes without report numbers. The first byte of a report is the number of line bytes in
// it (0 to 63), the bytes follow, the rest is zero. A host writes an output report with a leading report
// number 0 (65 bytes) or without it (64 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace monitorsim {

class MonitorSim;

class HidGadget {
 public:
  static constexpr std::size_t kReportSize = 64;

  // Opens the simulator's line and sets it to 115200 baud, 8N1 (the USB chip's UART).
  explicit HidGadget(MonitorSim& sim);
  ~HidGadget();
  HidGadget(const HidGadget&) = delete;
  HidGadget& operator=(const HidGadget&) = delete;

  // An output report from the host: its line bytes go to the monitor. Answers the report's length, -1
  // when it is malformed.
  int HostWrite(const uint8_t* report, std::size_t length);
  // An input report for the host with what the monitor sent, waiting up to timeoutMs for the first byte:
  // 64 bytes, or 0 when nothing came.
  int HostRead(uint8_t* report, std::size_t length, int timeoutMs);

  // Reports the gadget passed each way.
  int OutReports() const { return outReports_; }
  int InReports() const { return inReports_; }

 private:
  int fd_ = -1;
  int outReports_ = 0;
  int inReports_ = 0;
};

}  // namespace monitorsim
