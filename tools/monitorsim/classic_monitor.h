// A monitor of the classic link (model bytes 0 and 2): asleep until the letter 'A', then 4-byte requests
// echoed byte by byte (bytes 3 and 4 replaced by the echo class when the monitor does not accept), the
// synchronisation pattern, the information block after two requests 0x22, and 0xCC frames with 2048-byte
// reply blocks protected by the CRC-32 register.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "monitor_model.h"

namespace monitorsim {

class ClassicMonitor : public MonitorModel {
 public:
  explicit ClassicMonitor(uint8_t modelByte = 2) : MonitorModel(modelByte) {}
  void Serve(Wire& wire) override;
  bool AcceptsBaud(int baud) const override { return baud == 57600 || baud == 38400; }

 private:
  enum class State { kAsleep, kAwake, kClosing };
  // Handles one request whose first byte has arrived; answers the state that follows.
  State Request(Wire& wire, uint8_t first, State state);
  void Sync(Wire& wire);
  void SendSignature(Wire& wire);
  void Frame(Wire& wire, uint8_t command);
  void SendBlock(Wire& wire, int target, std::span<const uint8_t> data);
  std::array<uint8_t, 2048> FrameReply(uint8_t command) const;

  int signatureRequests_ = 0;
};

}  // namespace monitorsim
