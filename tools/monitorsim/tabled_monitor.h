// A monitor of the table-driven link (model bytes 3 to 5) at 115200 baud: it wakes on the connect code
// 0x0D 0x00 and answers 1; then every command of its 21-entry table gets a status byte (1 done, 2 refused,
// 3 a request that came broken) and, when the entry has one, its reply with a CRC-16. Memory quarters of
// erased pages read back with CRC bytes 0xFF 0xFF, as erased memory does. It measures on command (a
// measurement refuses the text block while it runs and leaves a new reading in the directory), clears its
// memory, and takes a programming block, after which it restarts and must be connected again.
#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "monitor_model.h"

namespace monitorsim {

class TabledMonitor : public MonitorModel {
 public:
  explicit TabledMonitor(uint8_t modelByte = 3) : MonitorModel(modelByte) {}
  void Serve(Wire& wire) override;
  bool AcceptsBaud(int baud) const override;

  // How long the monitor stays deaf after taking a programming block (default 300 ms).
  void SetRestartMs(int ms) { restartMs_ = ms; }

 private:
  void Connect(Wire& wire);
  void Command(Wire& wire, int index, uint64_t firstByteNs);
  // What the monitor does with a command whose payload came whole; answers the status byte.
  uint8_t Carry(int index, std::span<const uint8_t> payload);
  std::vector<uint8_t> Reply(int index, std::span<const uint8_t> payload) const;

  bool connected_ = false;
  int restartMs_ = 300;
  int varyingDamage_ = 0;  // replies damaged by kCorruptDataVarying so far
  std::chrono::steady_clock::time_point deafUntil_{};
};

}  // namespace monitorsim
