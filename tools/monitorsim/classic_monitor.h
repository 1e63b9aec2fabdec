// A monitor of the classic link (model bytes 0 and 2): asleep until the letter 'A', then 4-byte requests
// echoed byte by byte (bytes 3 and 4 replaced by an answer code when the monitor does not take the request
// as it is), the synchronisation pattern, the information block after two requests 0x22, memory pages,
// 0xCC frames with 2048-byte reply blocks protected by the CRC-32 register, and the programming write: the
// access frame, the memory clear (two requests 0x44), request 0x11 with its 264-byte stream, and the
// closing frame 0x0E.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "monitor_model.h"

namespace monitorsim {

class ClassicMonitor : public MonitorModel {
 public:
  explicit ClassicMonitor(uint8_t modelByte = 2) : MonitorModel(modelByte) {}
  void Serve(Wire& wire) override;
  bool AcceptsBaud(int baud) const override;

 private:
  enum class State { kAsleep, kAwake, kClosing };
  // Handles one request whose first byte has arrived; answers the state that follows.
  State Request(Wire& wire, uint8_t first, State state);
  void Sync(Wire& wire);
  void SendSignature(Wire& wire);
  void Frame(Wire& wire, uint8_t command);
  void SendBlock(Wire& wire, int target, std::span<const uint8_t> data);
  std::array<uint8_t, 2048> FrameReply(uint8_t command) const;
  // A memory page request (0x33, 0xDD): the first request announces the page, the same request again
  // gets it.
  void PageRequest(Wire& wire, uint8_t command, uint16_t value);
  // The programming write stream after request 0x11: lead-in, block and CRC-32; the answer's bytes 3, 4.
  void ProgrammingWrite(Wire& wire);
  // count bytes with their arrival times; false when the line falls silent first.
  bool ReadRun(Wire& wire, std::size_t count, std::vector<uint8_t>& bytes, std::vector<uint64_t>& times);

  int signatureRequests_ = 0;
  int pendingPage_ = -1;      // command << 16 | value of an announced page, -1 none
  bool longPending_ = false;  // a first 0x44 was heard: the second one clears the memory
  bool accessGranted_ = false;  // the access frame came: a programming write is admitted
};

}  // namespace monitorsim
