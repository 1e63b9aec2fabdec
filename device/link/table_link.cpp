#include "link/table_link.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/crc.h"
#include "link/link_io.h"
#include "link/operation.h"
#include "link/timing.h"
#include "link/worker.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

using namespace tabled;
namespace lr = link_result;

uint32_t Extra(TPortDevice& port) { return static_cast<uint32_t>(std::max<int32_t>(port.ExtraTimeout(), 0)); }

enum class Attempt { kDone, kRefused, kFailed, kBreak };

// The waits of an exchange also end as soon as the port reports itself not connected.
constexpr WaitRules kUntilLost{.endWhenDisconnected = true};

// A reply with a wrong CRC is accepted in two cases, both for the 512-byte memory read of entry 3 only: an
// erased memory page (its bytes give the CRC of erased memory while its CRC bytes read 0xFF 0xFF), and a
// block that arrives the same way twice: when a later attempt brings bytes whose computed CRC equals the one
// computed for the last failed attempt, the monitor has sent what its memory holds twice over (its stored
// CRC is what is wrong), and asking again would only bring the same block.
bool IsErasedPage(int index, uint16_t computed, uint16_t received) {
  return index == kMemoryReadEntry && computed == kErasedPageCrc && received == 0xFFFF;
}
bool IsRepeatedBlock(int index, uint16_t computed, const std::optional<uint16_t>& lastFailed) {
  return index == kMemoryReadEntry && lastFailed && *lastFailed == computed;
}

}  // namespace

uint8_t LinkConnectTabled(bool closeOnFailure) {
  SetWorkerStartedFlag();
  ReopenPortAfterBlock();
  LinkFlags& link = Link();
  link.linkUp = false;
  TPortDevice& port = CurrentPort();
  CloseLostPort(port);
  if (port.PortState() == kPortOpen && port.BaudIndex() != kBaudIndex115200) CloseCurrentPort();
  if (port.PortState() != kPortOpen) ReopenCurrentPort(kBaudIndex115200);
  if (port.PortState() != kPortOpen) return lr::kNoLink;

  const CommandEntry& connect = kCommands[kConnectEntry];
  const uint32_t wait = static_cast<uint32_t>(connect.timeoutMs) + Extra(port);
  for (int n = 0; n < kConnectSends; ++n) {
    port.Purge();
    port.WriteByte(n % 2 == 0 ? connect.codeLow : connect.codeHigh);
    uint8_t answer = 0;
    const ByteWait w = WaitByte(port, wait, answer);
    if (w == ByteWait::kBreak) {
      CloseCurrentPort();
      return lr::kUserBreak;
    }
    if (w == ByteWait::kLost) break;  // no monitor hears a line that is gone
    if (w != ByteWait::kByte || answer == 0 || answer == 2 || answer == 4 || answer == 8) continue;
    if (answer == kStatusDone) {
      link.linkUp = true;
      link.tableDriven = true;
      DelayUs(2000);
      return lr::kDone;
    }
    break;  // any other byte: no table-driven monitor here
  }
  if (closeOnFailure) CloseCurrentPort();
  return lr::kNoLink;
}

uint8_t TableExchange(int index, std::span<uint8_t> buffer, TProgress* progress, int attemptsOverride,
                      int reconnections, int32_t share) {
  if (index < 0 || index >= static_cast<int>(kCommands.size()) || buffer.size() < BufferNeed(index))
    return lr::kNoValidAnswer;
  const CommandEntry& entry = kCommands[static_cast<std::size_t>(index)];
  const int32_t progressStart = progress ? progress->Done() : 0;
  const int32_t progressSpan = share - progressStart;

  ReopenPortAfterBlock();
  TPortDevice& port = CurrentPort();

  const auto n = static_cast<std::size_t>(entry.payload);
  const auto replyLength = static_cast<std::size_t>(entry.reply);
  std::array<uint8_t, 514 + 2> sent{};
  if (n > 0) {
    WriteLe16(&buffer[n], Crc16(buffer.first(n)));
    std::copy_n(buffer.begin(), n + 2, sent.begin());  // a reply may overwrite the buffer
  }
  const int attempts = attemptsOverride > 0 ? attemptsOverride : entry.attempts;
  const uint32_t pause = ActiveLinkPauses().tableBytePauseUs;

  uint8_t result = lr::kNoValidAnswer;
  std::optional<uint16_t> lastFailedCrc;  // computed CRC of the last reply that failed its CRC
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const uint32_t firstExtra = (attempt == 1 && port.Kind() == PortKind::pdt_BT) ? kBluetoothFirstAttemptExtraMs : 0;
    port.Purge();
    if (n > 0) std::copy_n(sent.begin(), n + 2, buffer.begin());
    if (pause == 0) {
      // Without byte pauses the command goes out in one write, so that no scheduling delay between
      // single-byte writes spaces the bytes out as if they were paced.
      std::array<uint8_t, 2 + 514 + 2> whole{entry.codeLow, entry.codeHigh};
      const std::size_t length = n > 0 ? n + 2 : 0;
      std::copy_n(sent.begin(), length, whole.begin() + 2);
      port.WriteBlock(whole.data(), 2 + length);
    } else {
      SendWithPause(port, entry.codeLow, pause);
      SendWithPause(port, entry.codeHigh, pause);
      for (std::size_t i = 0; n > 0 && i < n + 2; ++i) {
        DelayUs(pause);
        port.WriteByte(buffer[i]);
      }
    }

    Attempt outcome = Attempt::kFailed;
    uint8_t status = 0;
    const uint32_t statusWait = firstExtra + static_cast<uint32_t>(entry.timeoutMs) + Extra(port);
    const ByteWait w = WaitByte(port, statusWait, status, kUntilLost);
    if (w == ByteWait::kBreak) {
      result = lr::kUserBreak;
      break;
    }
    if (w != ByteWait::kByte) status = 0;
    if (progress && entry.attempts > 0) progress->SetDone(progressStart + attempt * (progressSpan / entry.attempts));

    if (status == kStatusDone) {
      if (replyLength == 0) {
        outcome = Attempt::kDone;
      } else {
        std::array<uint8_t, 2> crcBytes{};
        ByteWait r = WaitBytes(port, buffer.data(), replyLength, static_cast<uint32_t>(entry.timeoutMs) + Extra(port), kUntilLost);
        if (r == ByteWait::kByte) r = WaitBytes(port, crcBytes.data(), 2, kCrcByteTimeoutMs + Extra(port), kUntilLost);
        if (r == ByteWait::kBreak) {
          outcome = Attempt::kBreak;
        } else if (r == ByteWait::kByte) {
          const uint16_t computed = Crc16(buffer.first(replyLength));
          const uint16_t received = ReadLe16(crcBytes.data());
          if (computed == received || IsErasedPage(index, computed, received) ||
              IsRepeatedBlock(index, computed, lastFailedCrc))
            outcome = Attempt::kDone;
          else
            lastFailedCrc = computed;
        }
      }
    } else if (status == kStatusRefused) {
      outcome = Attempt::kRefused;
    }

    if (outcome == Attempt::kDone) {
      result = lr::kDone;
      break;
    }
    if (outcome == Attempt::kRefused) {
      result = lr::kRefused;
      break;
    }
    if (outcome == Attempt::kBreak || TakeLinkBreak()) {
      result = lr::kUserBreak;
      break;
    }
    if (reconnections > 0) {
      WaitMs(ActiveLinkPauses().tableReconnectMs);
      const bool closeOnFailure = !(index == kText1Entry && port.Kind() == PortKind::pdt_HID);
      const uint32_t start = GetLinkTickMs();
      uint8_t c = lr::kNoLink;
      for (int i = 0; i < reconnections && c == lr::kNoLink; ++i) {
        c = LinkConnectTabled(closeOnFailure);
        if (GetLinkTickMs() - start > Extra(port) + 1000) break;
      }
      if (c == lr::kUserBreak) {
        result = lr::kUserBreak;
        break;
      }
      if (c != lr::kDone) {
        result = lr::kNoValidAnswer;
        break;
      }
    }
  }
  if (progress) progress->SetDone(share * (progress->Total() / 100));
  return result;
}

uint8_t LinkTableCommand(int index, std::span<uint8_t> buffer, TProgress* progress, int32_t share) {
  return TableExchange(index, buffer, progress, 0, 1, share);
}

uint8_t RunTableCommandByKind(int kind, std::span<uint8_t> buffer) {
  int index = -1;
  switch (kind) {
    case 0: index = kConnectEntry; break;
    case 1: index = kText1Entry; break;
    case 2: index = kText2Entry; break;
    default: index = kind - 2; break;
  }
  if (index < 0) return lr::kNoValidAnswer;
  return LinkTableCommand(index, buffer, nullptr, 0);
}

namespace {
template <std::size_t N>
uint8_t ReadTableBlock(int index, std::span<uint8_t, N> out) {
  if (!Link().linkUp) {
    const uint8_t c = LinkConnectTabled(true);
    if (c != lr::kDone) return c;
  }
  std::array<uint8_t, N> reply{};
  const uint8_t r = LinkTableCommand(index, reply, nullptr, 0);
  if (r == lr::kDone) std::copy(reply.begin(), reply.end(), out.begin());
  return r;
}
}  // namespace

uint8_t ReadSignatureTabled(std::span<uint8_t, 226> out) { return ReadTableBlock(kSignatureEntry, out); }
uint8_t ReadCalibrationTable(std::span<uint8_t, 16> out) { return ReadTableBlock(kCalibrationEntry, out); }

}  // namespace sfygox
