// The USB HID medium: a TUSBHID device on the HID handle given as the port number.
#pragma once

#include "transport/port_backend.h"
#include "transport/usb_hid.h"

namespace sfygox {

class HidBackend : public PortBackend {
 public:
  TUSBHID& Device() { return hid_; }

  void WriteByte(uint8_t b) override { hid_.Write(&b, 1); }
  bool ReadByte(uint8_t& b) override { return hid_.Read(&b, 1) == 1; }
  std::size_t ReadBlock(uint8_t* out, std::size_t max) override;
  void WriteBlock(const uint8_t* data, std::size_t count) override;
  bool HasInput() override { return hid_.InBuffCount() > 0; }
  void Purge() override { hid_.ClearBuffer(); }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool IsConnected() override { return hid_.Opened(); }
  bool LineLost() override { return hid_.LineLost(); }
  void WaitForInput(uint32_t ms) override { hid_.WaitForInput(ms); }

 private:
  TUSBHID hid_;
};

}  // namespace sfygox
