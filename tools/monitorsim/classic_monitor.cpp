#include "classic_monitor.h"

#include <algorithm>
#include <cstring>

#include "sim_crc.h"
#include "sim_protocol.h"
#include "wire.h"

namespace monitorsim {
namespace {

constexpr int kRequestByteMs = 100;  // a request whose next byte does not come is dropped
constexpr int kRunByteMs = 300;      // the same within a frame or a stream
constexpr uint8_t kAnswerNotTaken = 0x00;  // a request the monitor has no use for

bool IsKnownRequest(uint8_t command) {
  switch (command) {
    case wire::kClose:
    case wire::kSignature:
    case wire::kSync:
    case wire::kFrame:
    case wire::kClearMemory:
    case wire::kProgramming:
    case wire::kPage:
    case wire::kPageSlow:
      return true;
    default:
      return false;
  }
}

void AppendLe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

uint32_t Le32(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::array<uint8_t, 4> Answer(uint8_t command, uint8_t code) { return {command, command, code, code}; }

}  // namespace

bool ClassicMonitor::AcceptsBaud(int baud) const {
  return std::find(std::begin(kClassicBauds), std::end(kClassicBauds), baud) != std::end(kClassicBauds);
}

void ClassicMonitor::Serve(Wire& wire) {
  State state = State::kAsleep;
  while (!wire.Stopping()) {
    const std::optional<uint8_t> b = wire.Read(state == State::kClosing ? 300 : 50);
    if (!b) {
      if (state == State::kClosing) state = State::kAsleep;
      continue;
    }
    if (!LineUsable(wire)) continue;  // bytes on a line the monitor does not speak are noise
    if (state == State::kClosing) {
      // Only a second close request is still answered; anything else finds the monitor asleep.
      if (*b == wire::kClose) {
        state = Request(wire, *b, state);
        continue;
      }
      state = State::kAsleep;
    }
    if (state == State::kAsleep) {
      accessGranted_ = false;
      if (*b != wire::kWakeUp) continue;
      ++stats().wakeUps;
      if (TakeFault(FaultKind::kSilence, wire::kWakeUp)) continue;
      if (TakeFault(FaultKind::kWrongWakeUp, wire::kWakeUp)) {
        wire.Write(static_cast<uint8_t>('B'));
        continue;
      }
      wire.Write(wire::kWakeUp);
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
  bool replaced = false;  // bytes 3 and 4 carry an answer code instead of the echo
  uint8_t code = 0;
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
    // Bytes 3 and 4: the echo, or the answer code when the monitor does not take the request as it is
    // (or, for the second request 0x44, reports the memory cleared).
    if (i == 2 && r[0] == r[1]) {
      replaced = true;
      if (!IsKnownRequest(r[0]))
        code = kAnswerNotTaken;
      else if (TakeFault(FaultKind::kRefuse, r[0]))
        code = wire::kAnswerRefused;
      else if (r[0] == wire::kProgramming && !accessGranted_)
        code = wire::kAnswerRefused;  // no programming write without the access frame
      else if (r[0] == wire::kClearMemory && longPending_)
        code = wire::kAnswerDone;
      else
        replaced = false;
      if (!replaced && TakeFault(FaultKind::kBusyEcho, r[0])) busy = true;
    }
    if (busy)
      wire.Write(wire::kAnswerBusy);
    else
      wire.Write(replaced ? code : r[i]);
  }
  // A request answered with a code is not carried out - but for the second 0x44, whose code says it was.
  const bool clears = r[0] == wire::kClearMemory && code == wire::kAnswerDone;
  if (replaced && !clears) return state;
  if (silent || r[0] != r[1]) return state;
  ++stats().requests[r[0]];

  if (r[0] != wire::kSignature) signatureRequests_ = 0;
  if (r[0] != wire::kPage && r[0] != wire::kPageSlow) pendingPage_ = -1;
  if (r[0] == wire::kClearMemory) {
    if (longPending_) EraseMemory();
    longPending_ = !longPending_;
  } else {
    longPending_ = false;
  }
  switch (r[0]) {
    case wire::kClose:
      accessGranted_ = false;
      return state == State::kClosing ? State::kAsleep : State::kClosing;
    case wire::kSync:
      Sync(wire);
      break;
    case wire::kSignature:
      if (++signatureRequests_ == 2) {
        signatureRequests_ = 0;
        SendSignature(wire);
      }
      break;
    case wire::kFrame:
      Frame(wire, r[2]);
      break;
    case wire::kPage:
    case wire::kPageSlow:
      PageRequest(wire, r[0], static_cast<uint16_t>(r[2] | r[3] << 8));
      break;
    case wire::kProgramming:
      ProgrammingWrite(wire);
      break;
    default:
      break;
  }
  return State::kAwake;
}

bool ClassicMonitor::ReadRun(Wire& wire, std::size_t count, std::vector<uint8_t>& bytes, std::vector<uint64_t>& times) {
  bytes.clear();
  times.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<uint8_t> b = wire.Read(kRunByteMs);
    if (!b) return false;
    bytes.push_back(*b);
    times.push_back(wire.LastArrivalNs());
  }
  return true;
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
  const std::vector<uint8_t> data = MemoryRange(page * kPageBytes, kPageBytes);
  SendBlock(wire, command, data);
}

void ClassicMonitor::ProgrammingWrite(Wire& wire) {
  std::vector<uint8_t> stream;
  std::vector<uint64_t> times;
  if (!ReadRun(wire, wire::kProgrammingStream, stream, times)) return;
  if (!PausesKept(times, kClassicBytePauseUs)) {
    wire.Write(Answer(wire::kProgramming, wire::kAnswerRefused));  // bytes were lost on the way
    return;
  }
  if (TakeFault(FaultKind::kExactEcho, wire::kProgramming)) {
    wire.Write(Answer(wire::kProgramming, wire::kProgramming));
    return;
  }
  const std::span<const uint8_t> block(stream.data() + 4, kProgrammingBytes);
  const bool leadIn = std::all_of(stream.begin(), stream.begin() + 4, [](uint8_t v) { return v == wire::kProgramming; });
  if (!leadIn || Le32(stream, 4 + kProgrammingBytes) != Crc32Register(block)) {
    wire.Write(std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
    return;
  }
  if (TakeFault(FaultKind::kRefuse, FrameTarget(wire::kProgramming))) {
    wire.Write(Answer(wire::kProgramming, wire::kAnswerRefused));
    return;
  }
  WriteMemory(ProgrammingAddressOfModel(), block);
  ProgrammingWritten(block);
  // The child-mode marker of the block agrees with the monitor's identification: 0x66 0x66; else 0x00 0x00.
  const uint8_t answer = block[53] == InfoBlock()[11] ? wire::kAnswerBusy : wire::kAnswerDone;
  wire.Write(Answer(wire::kProgramming, answer));
}

void ClassicMonitor::Sync(Wire& wire) {
  const bool wrong = TakeFault(FaultKind::kWrongPattern, wire::kSync);
  std::vector<uint64_t> times;
  for (std::size_t i = 0; i < wire::kSyncBytes; ++i) {
    if (!wire.Read(kRunByteMs)) return;
    times.push_back(wire.LastArrivalNs());
    uint8_t answer = firmware().SyncByte(i);
    // A pattern that came too fast has lost bytes: the monitor's echo runs out of step.
    if ((wrong && i == 100) || (i + 1 == wire::kSyncBytes && !PausesKept(times, kClassicBytePauseUs))) answer ^= 0x5A;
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
  SendBlock(wire, wire::kSignature, block);
}

std::array<uint8_t, 2048> ClassicMonitor::FrameReply(uint8_t command) const {
  std::array<uint8_t, 2048> reply{};
  if (command == wire::kState) {
    reply[0] = LockByte();
  } else {
    const char* text = command == wire::kText1 ? "PULVO SIM MONITOR" : "FIRMWARE 2.07 SIM";
    std::memcpy(reply.data(), text, std::strlen(text));
  }
  return reply;
}

void ClassicMonitor::Frame(Wire& wire, uint8_t command) {
  // The whole frame comes first: header, payload, CRC-32; then the monitor echoes the header.
  const std::size_t payload = wire::FramePayload(command);
  std::vector<uint8_t> frame;
  std::vector<uint64_t> times;
  if (!ReadRun(wire, 8 + payload, frame, times)) return;
  const std::array<uint8_t, 4> header{wire::kFrame, wire::kFrame, command, command};
  const int target = FrameTarget(command);
  ++stats().frames[command];
  if (TakeFault(FaultKind::kSilence, target)) return;

  const bool headerOk = std::equal(header.begin(), header.end(), frame.begin());
  const std::span<const uint8_t> data(frame.data() + 4, payload);
  if (!headerOk || Le32(frame, 4 + payload) != Crc32Register(data) || !PausesKept(times, kClassicBytePauseUs)) {
    wire.Write(std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
    return;
  }
  if (!wire::FrameKnown(command) || TakeFault(FaultKind::kNotKnown, target)) {
    wire.Write(Answer(wire::kFrame, wire::kAnswerUnknown));
    return;
  }
  bool refused = TakeFault(FaultKind::kRefuse, target);
  if (command == wire::kAccess) {
    accessGranted_ = !refused && std::equal(data.begin(), data.end(), firmware().accessString.begin());
    refused = !accessGranted_;
  }
  if (refused) {
    wire.Write(Answer(wire::kFrame, wire::kAnswerRefused));
    return;
  }
  wire.Write(header);
  if (wire::FrameHasBlock(command)) {
    const auto reply = FrameReply(command);
    SendBlock(wire, target, reply);
  }
}

}  // namespace monitorsim
