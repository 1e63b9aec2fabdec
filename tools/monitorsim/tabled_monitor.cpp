#include "tabled_monitor.h"

#include <algorithm>
#include <cstring>

#include "link/protocol.h"
#include "sim_crc.h"
#include "wire.h"

namespace monitorsim {
namespace {

namespace tb = sfygox::tabled;
constexpr int kCommandByteMs = 50;  // a command whose next byte does not come is dropped

}  // namespace

void TabledMonitor::Serve(Wire& wire) {
  int previous = -1;  // the byte before, while waiting for the connect code
  int carried = -1;  // a byte that did not complete a code: it may begin the next one
  while (!wire.Stopping()) {
    const std::optional<uint8_t> b = carried >= 0 ? std::optional<uint8_t>(static_cast<uint8_t>(carried)) : wire.Read(50);
    carried = -1;
    if (!b) {
      previous = -1;
      continue;
    }
    if (!LineUsable(wire)) continue;
    if (!connected_) {
      ++stats().connectBytes;
      if (previous == tb::kCommands[tb::kConnectEntry].codeLow && *b == tb::kCommands[tb::kConnectEntry].codeHigh) {
        previous = -1;
        Connect(wire);
      } else {
        previous = *b;
      }
      continue;
    }
    const std::optional<uint8_t> high = wire.Read(kCommandByteMs);
    if (!high) continue;
    const int index = tb::FindEntry(*b, *high);
    if (index < 0) {
      carried = *high;  // e.g. a late connect byte before a command: resynchronise on the next byte
      continue;
    }
    if (index == tb::kConnectEntry)
      Connect(wire);
    else
      Command(wire, index);
  }
}

void TabledMonitor::Connect(Wire& wire) {
  ++stats().connectPairs;
  ++stats().tableCommands[tb::kConnectEntry];
  if (TakeFault(FaultKind::kSilence, tb::kConnectEntry)) {
    connected_ = false;  // still asleep
    return;
  }
  connected_ = true;
  wire.Write(tb::kStatusDone);
}

std::vector<uint8_t> TabledMonitor::Reply(int index, std::span<const uint8_t> payload) const {
  const auto length = static_cast<std::size_t>(tb::kCommands[static_cast<std::size_t>(index)].reply);
  std::vector<uint8_t> reply(length, 0);
  switch (index) {
    case tb::kSignatureEntry: {
      const auto block = InfoBlock();
      std::copy(block.begin(), block.end(), reply.begin());
      break;
    }
    case tb::kMemoryReadEntry: {
      const std::size_t quarter = static_cast<std::size_t>(payload[0] | payload[1] << 8);
      reply = MemoryRange(quarter * tb::kMemoryQuarterSize, tb::kMemoryQuarterSize);
      break;
    }
    case tb::kText1Entry:
    case tb::kText2Entry: {
      const char* text = index == tb::kText1Entry ? "PULVO SIM MONITOR" : "FIRMWARE 3.11 SIM";
      std::memcpy(reply.data(), text, std::min(std::strlen(text), reply.size()));
      break;
    }
    case tb::kCalibrationEntry:
      for (std::size_t i = 0; i < reply.size(); i += 2) reply[i] = static_cast<uint8_t>(100 + i);
      break;
    default:
      break;
  }
  return reply;
}

void TabledMonitor::Command(Wire& wire, int index) {
  const tb::CommandEntry& entry = tb::kCommands[static_cast<std::size_t>(index)];
  ++stats().tableCommands[static_cast<std::size_t>(index)];
  std::vector<uint8_t> request;
  if (entry.payload > 0) {
    for (int i = 0; i < entry.payload + 2; ++i) {
      const std::optional<uint8_t> b = wire.Read(kCommandByteMs);
      if (!b) return;
      request.push_back(*b);
    }
  }
  if (TakeFault(FaultKind::kSilence, index)) return;
  const auto n = static_cast<std::size_t>(std::max<int16_t>(entry.payload, 0));
  const std::span<const uint8_t> payload(request.data(), n);
  if (n > 0 && Crc16(payload) != static_cast<uint16_t>(request[n] | request[n + 1] << 8)) {
    wire.Write(uint8_t{3});
    return;
  }
  if (TakeFault(FaultKind::kRefuse, index)) {
    wire.Write(tb::kStatusRefused);
    return;
  }

  std::vector<uint8_t> out{tb::kStatusDone};
  if (entry.reply > 0) {
    std::vector<uint8_t> reply = Reply(index, payload);
    uint16_t crc = Crc16(reply);
    const bool erased = std::all_of(reply.begin(), reply.end(), [](uint8_t b) { return b == 0xFF; });
    if (index == tb::kMemoryReadEntry && erased) crc = 0xFFFF;  // erased memory holds no CRC either
    if (TakeFault(FaultKind::kErasedReply, index)) {
      std::fill(reply.begin(), reply.end(), uint8_t{0xFF});
      crc = 0xFFFF;
    }
    if (TakeFault(FaultKind::kCorruptCrc, index)) crc ^= 0x0101;
    if (TakeFault(FaultKind::kCorruptData, index)) reply[reply.size() / 2] ^= 0x10;
    out.insert(out.end(), reply.begin(), reply.end());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
  }
  wire.Write(out);
  if (index == 13) connected_ = false;  // code 0x00 0x0D ends the link
}

}  // namespace monitorsim
