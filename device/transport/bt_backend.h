// The Bluetooth medium: the library's one serial link (TPulvoBT) to the monitor chosen from the last
// discovery.
#pragma once

#include "transport/bt_binding.h"
#include "transport/port_backend.h"

namespace sfygox {

class BtBackend : public PortBackend {
 public:
  explicit BtBackend(TPulvoBT& link) : link_(link) {}

  void WriteByte(uint8_t b) override { link_.Write(&b, 1); }
  bool ReadByte(uint8_t& b) override { return link_.InQueCount() > 0 && link_.Read(&b, 1) == 1; }
  std::size_t ReadBlock(uint8_t* out, std::size_t max) override;
  void WriteBlock(const uint8_t* data, std::size_t count) override;
  bool HasInput() override { return link_.InQueCount() > 0; }
  void Purge() override;
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool IsConnected() override { return link_.IsConnected(); }
  // A dropped radio link (the monitor out of reach, the adapter gone) carries nothing more.
  bool LineLost() override { return !link_.IsConnected(); }
  void WaitForInput(uint32_t ms) override;

 private:
  TPulvoBT& link_;
};

}  // namespace sfygox
