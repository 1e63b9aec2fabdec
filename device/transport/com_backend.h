// The COM port medium: a TComm on the device that the COM port map gives for the port number.
#pragma once

#include <memory>
#include <string>

#include "transport/port_backend.h"
#include "transport/serial_port.h"

namespace sfygox {

class ComBackend : public PortBackend {
 public:
  // Opens the device; raises ECommError as TComm does.
  ComBackend(const std::string& devicePath, TBaudRate rate, TParity parity, TDatabits databits, TStopbits stopbits);

  void WriteByte(uint8_t b) override;
  bool ReadByte(uint8_t& b) override;
  std::size_t ReadBlock(uint8_t* out, std::size_t max) override;
  void WriteBlock(const uint8_t* data, std::size_t count) override;
  bool HasInput() override;
  void Purge() override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool IsConnected() override { return comm_.Enabled(); }
  bool LineLost() override { return comm_.LineLost(); }
  void WaitForInput(uint32_t ms) override { comm_.WaitForInput(ms); }

 private:
  TComm comm_;
};

}  // namespace sfygox
