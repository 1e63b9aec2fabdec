#include "tabled_monitor.h"

#include <algorithm>
#include <cstring>

#include "sim_crc.h"
#include "sim_protocol.h"
#include "wire.h"

namespace monitorsim {
namespace {

constexpr int kCommandByteMs = 50;  // a command whose next byte does not come is dropped

uint16_t Word(std::span<const uint8_t> b, std::size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

}  // namespace

bool TabledMonitor::AcceptsBaud(int baud) const { return baud == kTabledBaud; }

void TabledMonitor::Serve(Wire& wire) {
  int previous = -1;  // the byte heard last, while waiting for the connect code
  int carried = -1;   // a byte that did not complete a code: it may begin the next one
  uint64_t carriedNs = 0;
  while (!wire.Stopping()) {
    if (TakeConnectionLost()) {
      connected_ = false;
      previous = -1;
      carried = -1;
    }
    std::optional<uint8_t> b;
    uint64_t arrival = carriedNs;
    if (carried >= 0) {
      b = static_cast<uint8_t>(carried);
    } else {
      b = wire.Read(50);
      arrival = wire.LastArrivalNs();
    }
    carried = -1;
    // A monitor waiting for the connect code keeps the last byte it heard however long the silence after
    // it: over a Bluetooth link the two code bytes come the better part of a second apart.
    if (!b) continue;
    if (std::chrono::steady_clock::now() < deafUntil_) continue;  // restarting after a programming write
    if (!LineUsable(wire)) continue;
    const table::Command& connect = table::kCommands[table::kConnect];
    if (!connected_) {
      ++stats().connectBytes;
      if (previous == connect.first && *b == connect.second) {
        previous = -1;
        Connect(wire);
      } else {
        previous = *b;
      }
      continue;
    }
    const std::optional<uint8_t> second = wire.Read(kCommandByteMs);
    if (!second) continue;
    const int index = table::Find(*b, *second);
    if (index < 0) {
      carried = *second;  // e.g. a late connect byte before a command: resynchronise on the next byte
      carriedNs = wire.LastArrivalNs();
      continue;
    }
    if (index == table::kConnect)
      Connect(wire);
    else
      Command(wire, index, arrival);
  }
}

void TabledMonitor::Connect(Wire& wire) {
  ++stats().connectPairs;
  ++stats().tableCommands[table::kConnect];
  if (TakeFault(FaultKind::kSilence, table::kConnect)) {
    connected_ = false;  // still asleep
    return;
  }
  connected_ = true;
  wire.Write(table::kStatusDone);
}

std::vector<uint8_t> TabledMonitor::Reply(int index, std::span<const uint8_t> payload) const {
  const std::size_t length = table::kCommands[static_cast<std::size_t>(index)].reply;
  std::vector<uint8_t> reply(length, 0);
  switch (index) {
    case table::kInfoBlock: {
      const auto block = InfoBlock();
      std::copy(block.begin(), block.end(), reply.begin());
      break;
    }
    case table::kReadQuarter:
      reply = MemoryRange(static_cast<std::size_t>(Word(payload, 0)) * table::kQuarterBytes, table::kQuarterBytes);
      break;
    case table::kText1:
    case table::kText2: {
      const char* text = index == table::kText1 ? "PULVO SIM MONITOR" : "FIRMWARE 3.11 SIM";
      std::memcpy(reply.data(), text, std::min(std::strlen(text), reply.size()));
      break;
    }
    case table::kCalibration:
      for (std::size_t i = 0; i < reply.size(); i += 2) reply[i] = static_cast<uint8_t>(100 + i);
      break;
    default:
      break;
  }
  return reply;
}

uint8_t TabledMonitor::Carry(int index, std::span<const uint8_t> payload) {
  switch (index) {
    case table::kClearMemory:
      if (Word(payload, 0) != table::kClearWords[0] || Word(payload, 2) != table::kClearWords[1])
        return table::kStatusRefused;
      EraseMemory();
      return table::kStatusDone;
    case table::kWriteBlock:
      WriteMemory(ProgrammingAddressOfModel(), payload);
      ProgrammingWritten(payload.first(kProgrammingBytes));
      return table::kStatusDone;
    case table::kStartMeasurement:
      return StartMeasurement(Word(payload, 0)) ? table::kStatusDone : table::kStatusRefused;
    case table::kText1:
      return MeasurementRunning() ? table::kStatusRefused : table::kStatusDone;
    case table::kStopMeasurement:
      StopMeasurement();
      return table::kStatusDone;
    default:
      return table::kStatusDone;
  }
}

void TabledMonitor::Command(Wire& wire, int index, uint64_t firstByteNs) {
  const table::Command& entry = table::kCommands[static_cast<std::size_t>(index)];
  ++stats().tableCommands[static_cast<std::size_t>(index)];
  std::vector<uint8_t> request;
  std::vector<uint64_t> times{firstByteNs, wire.LastArrivalNs()};
  if (entry.payload > 0) {
    for (int i = 0; i < entry.payload + 2; ++i) {
      const std::optional<uint8_t> b = wire.Read(kCommandByteMs);
      if (!b) return;
      request.push_back(*b);
      times.push_back(wire.LastArrivalNs());
    }
  }
  const std::size_t n = entry.payload;
  if (TakeFault(FaultKind::kSilence, index, n >= 2 ? Word(request, 0) : kAnyWord)) return;
  if (n >= 2) stats().lastWord[static_cast<std::size_t>(index)] = Word(request, 0);
  const std::span<const uint8_t> payload(request.data(), n);
  // A request whose bytes came too close together has lost some on the way, as one with a wrong CRC has.
  if ((n > 0 && Crc16(payload) != Word(request, n)) || !PausesKept(times, kTabledBytePauseUs)) {
    wire.Write(table::kStatusBadCrc);
    return;
  }
  if (TakeFault(FaultKind::kRefuse, index)) {
    wire.Write(table::kStatusRefused);
    return;
  }
  const uint8_t status = Carry(index, payload);
  if (status != table::kStatusDone) {
    wire.Write(status);
    return;
  }

  std::vector<uint8_t> out{table::kStatusDone};
  if (entry.reply > 0) {
    std::vector<uint8_t> reply = Reply(index, payload);
    uint16_t crc = Crc16(reply);
    const bool erased = std::all_of(reply.begin(), reply.end(), [](uint8_t v) { return v == 0xFF; });
    if (index == table::kReadQuarter && erased) crc = 0xFFFF;  // erased memory holds no CRC either
    const int word = n >= 2 ? Word(request, 0) : kAnyWord;
    if (TakeFault(FaultKind::kErasedReply, index, word)) {
      std::fill(reply.begin(), reply.end(), uint8_t{0xFF});
      crc = 0xFFFF;
    }
    if (TakeFault(FaultKind::kCorruptCrc, index, word)) crc ^= 0x0101;
    if (TakeFault(FaultKind::kCorruptData, index, word)) reply[reply.size() / 2] ^= 0x10;
    if (TakeFault(FaultKind::kCorruptDataVarying, index, word)) {
      // One bit of another byte each time: no two of these replies are alike, nor has any the CRC of another.
      reply[static_cast<std::size_t>(varyingDamage_++ * 7 + 1) % reply.size()] ^= 0x10;
    }
    out.insert(out.end(), reply.begin(), reply.end());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }
  wire.Write(out);
  if (index == table::kEndLink) connected_ = false;
  if (index == table::kWriteBlock) {
    // The monitor restarts with its new programming: deaf for a moment, then asleep until connected.
    connected_ = false;
    deafUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(restartMs_);
  }
}

}  // namespace monitorsim
