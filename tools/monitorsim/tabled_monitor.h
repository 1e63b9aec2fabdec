// A monitor of the table-driven link (model bytes 3 to 5) at 115200 baud: it wakes on the connect code
// 0x0D 0x00 and answers 1; then every command of the 21-entry table gets a status byte (1 done, 2
// refused, 3 bad request CRC) and, when the entry has one, its reply with a CRC-16. Memory quarters of
// erased pages read back with CRC bytes 0xFF 0xFF, as erased memory does.
#pragma once

#include <span>
#include <vector>

#include "monitor_model.h"

namespace monitorsim {

class TabledMonitor : public MonitorModel {
 public:
  explicit TabledMonitor(uint8_t modelByte = 3) : MonitorModel(modelByte) {}
  void Serve(Wire& wire) override;
  bool AcceptsBaud(int baud) const override { return baud == 115200; }

 private:
  void Connect(Wire& wire);
  void Command(Wire& wire, int index);
  std::vector<uint8_t> Reply(int index, std::span<const uint8_t> payload) const;

  bool connected_ = false;
};

}  // namespace monitorsim
