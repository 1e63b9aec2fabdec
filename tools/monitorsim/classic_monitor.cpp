#include "classic_monitor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/protocol.h"
#include "sim_crc.h"
#include "wire.h"

namespace monitorsim {
namespace {

namespace cl = sfygox::classic;
constexpr int kRequestByteMs = 100;  // a request whose next byte does not come is dropped
constexpr uint8_t kPageRequest1 = 0x33;
constexpr uint8_t kPageRequest2 = 0xDD;
constexpr uint8_t kProgrammingRequest = 0x11;

bool IsKnownRequest(uint8_t command) {
  switch (command) {
    case cl::kCmdClose:
    case cl::kCmdSignature:
    case cl::kCmdSync:
    case cl::kCmdFrame:
    case cl::kCmdLong:
    case kProgrammingRequest:
    case kPageRequest1:
    case kPageRequest2:
      return true;
    default:
      return false;
  }
}

// Payload length of a frame by its command byte.
std::size_t FramePayload(uint8_t command) { return command == cl::kFrameAccess ? 8 : 0; }

void AppendLe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

}  // namespace

void ClassicMonitor::Serve(Wire& wire) {
  State state = State::kAsleep;
  while (!wire.Stopping()) {
    const std::optional<uint8_t> b = wire.Read(state == State::kClosing ? 300 : 50);
    if (!b) {
      if (state == State::kClosing) state = State::kAsleep;
      continue;
    }
    if (!LineUsable(wire)) continue;  // bytes at a rate the monitor does not speak are noise
    if (state == State::kClosing) {
      // Only a second close request is still answered; anything else finds the monitor asleep.
      if (*b == cl::kCmdClose) {
        state = Request(wire, *b, state);
        continue;
      }
      state = State::kAsleep;
    }
    if (state == State::kAsleep) {
      if (*b != cl::kWakeUp) continue;
      ++stats().wakeUps;
      if (TakeFault(FaultKind::kSilence, cl::kWakeUp)) continue;
      if (TakeFault(FaultKind::kWrongWakeUp, cl::kWakeUp)) {
        wire.Write(static_cast<uint8_t>('B'));
        continue;
      }
      wire.Write(cl::kWakeUp);
      state = State::kAwake;
      signatureRequests_ = 0;
      continue;
    }
    state = Request(wire, *b, state);
  }
}

ClassicMonitor::State ClassicMonitor::Request(Wire& wire, uint8_t first, State state) {
  std::array<uint8_t, 4> r{first, 0, 0, 0};
  const bool silent = TakeFault(FaultKind::kSilence, first);
  uint8_t decided = cl::kEchoExact;
  bool busy = false;  // echoed as busy, but taken all the same
  if (!silent) wire.Write(first);
  for (std::size_t i = 1; i < 4; ++i) {
    const std::optional<uint8_t> b = wire.Read(kRequestByteMs);
    if (!b) return state;  // a broken request is dropped
    r[i] = *b;
    if (silent) continue;
    if (i == 1) {
      wire.Write(r[1]);
      continue;
    }
    // Bytes 3 and 4: the echo, or the class code when the monitor does not accept the request (or, for
    // the second request 0x44, reports the memory cleared).
    if (i == 2 && r[0] == r[1]) {
      if (!IsKnownRequest(r[0]))
        decided = cl::kEcho0000;
      else if (TakeFault(FaultKind::kRefuse, r[0]))
        decided = cl::kEchoFFFF;
      else if (r[0] == cl::kCmdLong && longPending_)
        decided = cl::kEcho0000;
      else if (TakeFault(FaultKind::kBusyEcho, r[0]))
        busy = true;
    }
    if (busy)
      wire.Write(cl::EchoClassByte(cl::kEcho6666));
    else
      wire.Write(decided == cl::kEchoExact ? r[i] : cl::EchoClassByte(decided));
    if (i == 3 && decided != cl::kEchoExact) return state;
  }
  if (silent || r[0] != r[1]) return state;
  ++stats().requests[r[0]];

  if (r[0] != cl::kCmdSignature) signatureRequests_ = 0;
  if (r[0] != kPageRequest1 && r[0] != kPageRequest2) pendingPage_ = -1;
  if (r[0] == cl::kCmdLong) {
    if (longPending_) EraseMemory();
    longPending_ = !longPending_;
  } else {
    longPending_ = false;
  }
  switch (r[0]) {
    case cl::kCmdClose:
      return state == State::kClosing ? State::kAsleep : State::kClosing;
    case cl::kCmdSync:
      Sync(wire);
      break;
    case cl::kCmdSignature:
      if (++signatureRequests_ == 2) {
        signatureRequests_ = 0;
        SendSignature(wire);
      }
      break;
    case cl::kCmdFrame:
      Frame(wire, r[2]);
      break;
    case kPageRequest1:
    case kPageRequest2:
      PageRequest(wire, r[0], static_cast<uint16_t>(r[2] | r[3] << 8));
      break;
    case kProgrammingRequest:
      ProgrammingWrite(wire);
      break;
    default:
      break;
  }
  return State::kAwake;
}

void ClassicMonitor::PageRequest(Wire& wire, uint8_t command, uint16_t value) {
  const int key = command << 16 | value;
  if (pendingPage_ != key) {
    pendingPage_ = key;
    return;
  }
  pendingPage_ = -1;
  const unsigned k = InfoBlock()[0] & 0x1F;
  const std::size_t page = k <= 11 ? static_cast<std::size_t>(value >> (11 - k)) : 0;
  const std::vector<uint8_t> data = MemoryRange(page * 2048, 2048);
  SendBlock(wire, command, data);
}

void ClassicMonitor::ProgrammingWrite(Wire& wire) {
  std::vector<uint8_t> stream;
  for (int i = 0; i < 4 + 256 + 4; ++i) {
    const std::optional<uint8_t> b = wire.Read(300);
    if (!b) return;
    stream.push_back(*b);
  }
  const std::span<const uint8_t> block(stream.data() + 4, 256);
  uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(stream[260 + static_cast<std::size_t>(i)]) << (8 * i);
  const bool leadIn = std::all_of(stream.begin(), stream.begin() + 4, [](uint8_t v) { return v == kProgrammingRequest; });
  if (!leadIn || crc != Crc32Register(block)) {
    wire.Write(std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
    return;
  }
  WriteMemory(ProgrammingAddress(), block);
  // The child-mode marker agrees with the monitor's identification: 0x66 0x66; else 0x00 0x00.
  const uint8_t answer = block[53] == InfoBlock()[11] ? 0x66 : 0x00;
  wire.Write(std::array<uint8_t, 4>{kProgrammingRequest, kProgrammingRequest, answer, answer});
}

void ClassicMonitor::Sync(Wire& wire) {
  const bool wrong = TakeFault(FaultKind::kWrongPattern, cl::kCmdSync);
  for (std::size_t i = 0; i < sfygox::kSyncPatternLength; ++i) {
    if (!wire.Read(300)) return;
    uint8_t answer = sfygox::SyncPatternByte(firmware(), i);
    if (wrong && i == 100) answer ^= 0x5A;
    wire.Write(answer);
  }
}

void ClassicMonitor::SendBlock(Wire& wire, int target, std::span<const uint8_t> data) {
  std::vector<uint8_t> out(data.begin(), data.end());
  AppendLe32(out, Crc32Register(data));
  if (TakeFault(FaultKind::kCorruptCrc, target)) out[data.size()] ^= 0x01;
  if (TakeFault(FaultKind::kCorruptData, target)) out[data.size() / 2] ^= 0x10;
  wire.Write(out);
}

void ClassicMonitor::SendSignature(Wire& wire) {
  ++stats().signatureBlocks;
  const auto block = InfoBlock();
  SendBlock(wire, cl::kCmdSignature, block);
}

std::array<uint8_t, 2048> ClassicMonitor::FrameReply(uint8_t command) const {
  std::array<uint8_t, 2048> reply{};
  if (command == cl::kFrameState) {
    reply[0] = LockByte();
  } else {
    const char* text = command == cl::kFrameText1 ? "PULVO SIM MONITOR" : "FIRMWARE 2.07 SIM";
    std::memcpy(reply.data(), text, std::strlen(text));
  }
  return reply;
}

void ClassicMonitor::Frame(Wire& wire, uint8_t command) {
  // The whole frame comes first: header, payload, CRC-32; then the monitor echoes the header.
  const std::size_t payload = FramePayload(command);
  std::vector<uint8_t> frame;
  for (std::size_t i = 0; i < 8 + payload; ++i) {
    const std::optional<uint8_t> b = wire.Read(300);
    if (!b) return;
    frame.push_back(*b);
  }
  const std::array<uint8_t, 4> header{cl::kCmdFrame, cl::kCmdFrame, command, command};
  const int target = FrameTarget(command);
  ++stats().frames[command];
  if (TakeFault(FaultKind::kSilence, target)) return;

  const bool headerOk = std::equal(header.begin(), header.end(), frame.begin());
  const std::span<const uint8_t> data(frame.data() + 4, payload);
  uint32_t sentCrc = 0;
  for (int i = 0; i < 4; ++i) sentCrc |= static_cast<uint32_t>(frame[4 + payload + static_cast<std::size_t>(i)]) << (8 * i);
  if (!headerOk || sentCrc != Crc32Register(data)) {
    wire.Write(std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
    return;
  }
  const bool known = command == cl::kFrameClockTest || cl::FrameHasReplyBlock(command) ||
                     command == cl::kFrameAccess || command == cl::kFrameWriteEnd;
  bool refused = TakeFault(FaultKind::kRefuse, target);
  if (command == cl::kFrameAccess &&
      !std::equal(data.begin(), data.end(), firmware().accessString.begin()))
    refused = true;
  if (!known) {
    wire.Write(std::array<uint8_t, 4>{cl::kCmdFrame, cl::kCmdFrame, 0xAA, 0xAA});
    return;
  }
  if (refused) {
    wire.Write(std::array<uint8_t, 4>{cl::kCmdFrame, cl::kCmdFrame, 0xFF, 0xFF});
    return;
  }
  wire.Write(header);
  if (cl::FrameHasReplyBlock(command)) {
    const auto reply = FrameReply(command);
    SendBlock(wire, target, reply);
  }
}

}  // namespace monitorsim
