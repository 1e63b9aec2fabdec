// The FTDI medium: a TFTDI_D2XX component on the adapter at a list index, polled byte by byte or in blocks.
#pragma once

#include "transport/ftdi_port.h"
#include "transport/port_backend.h"

namespace sfygox {

class FtdiBackend : public PortBackend {
 public:
  FtdiBackend() = default;
  TFTDI_D2XX& Component() { return ftdi_; }

  void WriteByte(uint8_t b) override;
  bool ReadByte(uint8_t& b) override;
  std::size_t ReadBlock(uint8_t* out, std::size_t max) override;
  void WriteBlock(const uint8_t* data, std::size_t count) override;
  bool HasInput() override;
  void Purge() override;
  void SetDtr(bool on) override { ftdi_.SetDTRState(on); }
  void SetRts(bool on) override { ftdi_.SetRTSState(on); }
  bool IsConnected() override { return ftdi_.IsOpen(); }
  bool LineLost() override { return ftdi_.LineLost(); }
  void WaitForInput(uint32_t ms) override;

 private:
  TFTDI_D2XX ftdi_;
};

}  // namespace sfygox
