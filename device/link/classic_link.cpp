/*
 * Talks to a monitor that echoes what it is sent: a request goes out as four bytes, and the four
 * that come back are sorted into an echo class that decides between success, refusal and another
 * try. The operations share the linkUp flag. LinkConnect sets it, LinkClose clears it after a
 * failure, and EnsureLinkForTry sees it down at the next try and wakes the monitor again.
 * Signature, long and framed commands run such tries up to kMaxTries, while a user break ends them
 * at once.
 */
#include "link/classic_link.h"

#include <algorithm>

#include "link/crc.h"
#include "link/firmware.h"
#include "link/link_io.h"
#include "link/timing.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

using namespace classic;
namespace lr = link_result;

// The echoes after which a caller closes the link and tries again. The exact echo and the 6666,
// AAAA and 1111 classes are not among them, so a caller carries on after those.
bool IsFailClass(uint8_t c) { return c == kEcho0000 || c == kEchoFFFF || c == kEchoAllFF || c == kEchoOther; }

uint32_t BytePause() { return ActiveLinkPauses().classicBytePauseUs; }

// Before a try: the link must be up. After a failed try that left it down, the monitor is woken up again
// after a pause. Answers 1, 7 or 8.
uint8_t EnsureLinkForTry(int tryNumber) {
  if (Link().linkUp) return lr::kDone;
  if (tryNumber > 1) WaitMs(ActiveLinkPauses().rewakeMs);
  const uint8_t r = LinkConnect();
  if (r == lr::kUserBreak) return lr::kUserBreak;
  return r == lr::kDone ? lr::kDone : lr::kNoLink;
}

}  // namespace

int16_t TFrameBuffer::Field() const { return static_cast<int16_t>(ReadLe16(&bytes_[kFieldOffset])); }
void TFrameBuffer::SetField(int16_t v) { WriteLe16(&bytes_[kFieldOffset], static_cast<uint16_t>(v)); }

// Apart from the exact and all-FF echoes, the first two bytes must match the request and the last
// two, equal to each other, give the verdict. For request 05 05 05 05, the echo 05 05 66 66 is
// kEcho6666, while 05 05 66 67 is kEchoOther.
uint8_t EchoClass(const std::array<uint8_t, 4>& echo, const std::array<uint8_t, 4>& request) {
  // Tested first, because a request whose own value bytes are 66 66 would otherwise have its plain
  // echo taken for kEcho6666.
  if (echo == request) return kEchoExact;
  if (echo[0] == request[0] && echo[1] == request[1] && echo[2] == echo[3]) {
    switch (echo[2]) {
      case 0x00: return kEcho0000;
      case 0x66: return kEcho6666;
      case 0xAA: return kEchoAAAA;
      case 0x11: return kEcho1111;
      case 0xFF: return kEchoFFFF;
      default: break;
    }
  }
  if (echo == std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}) return kEchoAllFF;
  return kEchoOther;
}

// Sends the command twice and then the value, low byte first, and collects the echo both between
// the sent bytes and after them. The timeout applies to each missing byte, not to the echo as a
// whole, and progress is passed only to the wait for the first byte.
uint8_t LinkRequest(uint8_t command, uint16_t value, uint32_t timeoutMs, TProgress* progress) {
  TPortDevice& port = CurrentPort();
  if (port.PortState() != kPortOpen) return kEchoOther;
  // A caller may pass 0, as LinkFramedCommand does, and gets the minimum.
  timeoutMs = std::max(timeoutMs, kMinRequestTimeoutMs);
  const std::array<uint8_t, 4> request{command, command, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  std::array<uint8_t, 4> echo{};
  std::size_t got = 0;

  // Bytes left over from an earlier exchange would be counted as echo.
  port.Purge();
  for (uint8_t b : request) {
    SendWithPause(port, b, BytePause());
    uint8_t in;
    if (port.ReadByte(in)) {
      if (got == echo.size()) return kEchoOther;  // more echo than request
      echo[got++] = in;
    }
  }
  if (got == 0) {
    switch (WaitByte(port, timeoutMs, echo[0], {.progress = progress})) {
      case ByteWait::kByte: got = 1; break;
      case ByteWait::kBreak: return kEchoUserBreak;
      default: return kEchoOther;
    }
  }
  for (; got < echo.size(); ++got) {
    switch (WaitByte(port, timeoutMs, echo[got])) {
      case ByteWait::kByte: break;
      case ByteWait::kBreak: return kEchoUserBreak;
      default: return kEchoOther;
    }
  }
  return EchoClass(echo, request);
}

// Multiplying by 257 puts the command in both value bytes: 5 * 257 = 1285 = 0x0505, so four equal
// bytes go out.
uint8_t LinkCommand(uint8_t command, uint32_t timeoutMs, TProgress* progress) {
  return LinkRequest(command, static_cast<uint16_t>(command * 257), timeoutMs, progress);
}

// Looks for the monitor with up to four wake-up bytes, pausing between them but not after the
// last. The flag linkUp is cleared first and set only when the wake-up byte itself comes back; on
// the other ways out the port is left closed.
uint8_t LinkConnect() {
  LinkFlags& link = Link();
  link.linkUp = false;
  TPortDevice& port = CurrentPort();
  CloseLostPort(port);
  // A port open at another baud rate is closed so that the next line reopens it at the probe rate.
  if (port.PortState() == kPortOpen && port.BaudIndex() != link.probeBaudIndex) CloseCurrentPort();
  if (port.PortState() != kPortOpen) ReopenCurrentPort(link.probeBaudIndex);
  if (port.PortState() != kPortOpen) return lr::kNoLink;

  for (int attempt = 0; attempt < 4; ++attempt) {
    port.Purge();
    port.WriteByte(kWakeUp);
    uint8_t answer = 0;
    const ByteWait w = WaitByte(port, kByteTimeoutMs, answer);
    if (w == ByteWait::kBreak) {
      CloseCurrentPort();
      return lr::kUserBreak;
    }
    if (w == ByteWait::kLost) break;  // no monitor hears a line that is gone
    if (w == ByteWait::kByte && answer == kWakeUp) {
      link.linkUp = true;
      link.tableDriven = false;
      return lr::kDone;
    }
    if (attempt < 3) WaitMs(ActiveLinkPauses().wakeRetryMs);
  }
  CloseCurrentPort();
  return lr::kNoLink;
}

// Needs a link that is already up: it neither connects nor retries, and on a closed port it
// answers kRefused. The whole pattern is sent before its echo is read, and one differing byte
// refuses it.
uint8_t LinkSyncSequence() {
  const uint8_t c = LinkCommand(kCmdSync);
  if (c == kEchoUserBreak) return lr::kUserBreak;
  if (c != kEchoExact) return lr::kRefused;

  TPortDevice& port = CurrentPort();
  const FirmwareConstants& firmware = ActiveFirmwareConstants();
  port.Purge();
  for (std::size_t i = 0; i < kSyncPatternLength; ++i) SendWithPause(port, SyncPatternByte(firmware, i), BytePause());
  std::array<uint8_t, kSyncPatternLength> echo{};
  const ByteWait w = WaitBytes(port, echo.data(), echo.size(), kByteTimeoutMs);
  if (w == ByteWait::kBreak) return lr::kUserBreak;
  if (w != ByteWait::kByte) return lr::kRefused;
  for (std::size_t i = 0; i < kSyncPatternLength; ++i)
    if (echo[i] != SyncPatternByte(firmware, i)) return lr::kRefused;
  return lr::kDone;
}

// Sends the close command, and a second time only if the first was echoed exactly. The flag linkUp
// is cleared whatever the answers were, but the port itself is not closed here.
void LinkClose() {
  LinkFlags& link = Link();
  if (!link.linkUp) return;
  const uint8_t first = LinkCommand(kCmdClose);
  uint8_t last = first;
  if (first != kEchoExact) {
    WaitMs(ActiveLinkPauses().closePauseMs);
  } else {
    last = LinkCommand(kCmdClose);
    if (last != kEchoOther) WaitMs(ActiveLinkPauses().closePauseMs);
  }
  link.linkUp = false;
  // A break seen while closing belongs to the operation that closes: leave it for its next wait.
  if (first == kEchoUserBreak || last == kEchoUserBreak) SetUserBreakFlag(1);
}

// The block is read only after two signature requests in a row came back without a fail class. The
// result is copied to out once the CRC matches, so on failure or break out keeps its old contents.
uint8_t ReadSignatureBlock(std::span<uint8_t, kSignatureSize> out) {
  TPortDevice& port = CurrentPort();
  for (int tryNumber = 1; tryNumber <= kMaxTries; ++tryNumber) {
    const uint8_t up = EnsureLinkForTry(tryNumber);
    if (up != lr::kDone) return up;

    bool failed = false;
    for (int request = 0; request < 2 && !failed; ++request) {
      const uint8_t c = LinkCommand(kCmdSignature);
      if (c == kEchoUserBreak) return lr::kUserBreak;
      if (IsFailClass(c)) {
        LinkClose();
        failed = true;
      }
    }
    if (failed) continue;

    std::array<uint8_t, kSignatureSize + kCrc32Size> block{};
    const ByteWait w = WaitBytes(port, block.data(), block.size(), kByteTimeoutMs);
    if (w == ByteWait::kBreak) return lr::kUserBreak;
    if (w != ByteWait::kByte) {
      LinkClose();
      continue;
    }
    // A CRC mismatch leaves the link up, so the next try asks again without waking the monitor.
    if (Crc32Register(std::span(block).first(kSignatureSize)) != ReadLe32(&block[kSignatureSize])) continue;
    std::copy_n(block.begin(), kSignatureSize, out.begin());
    return lr::kDone;
  }
  return lr::kNoLink;
}

// Each try sends the command twice: the first echo only has to avoid the fail classes, the second
// carries the answer and gets the long timeout. The same class can therefore mean opposite things:
// kEcho0000 closes the link after the first request but is success after the second.
uint8_t LongCommand(TProgress* progress) {
  uint8_t last = kEchoOther;
  for (int tryNumber = 1; tryNumber <= kMaxTries; ++tryNumber) {
    const uint8_t up = EnsureLinkForTry(tryNumber);
    if (up != lr::kDone) return up;

    uint8_t c = LinkCommand(kCmdLong);
    if (c == kEchoUserBreak) return lr::kUserBreak;
    if (IsFailClass(c)) {
      LinkClose();
      last = c;
      continue;
    }
    c = LinkCommand(kCmdLong, 20000, progress);
    if (c == kEcho0000) return lr::kDone;
    if (c == kEchoFFFF) return lr::kRefused;
    if (c == kEchoUserBreak) return lr::kUserBreak;
    last = c;
    if (c == kEchoExact || c == kEchoAllFF || c == kEchoOther) {
      LinkClose();
      continue;
    }
    break;  // classes 2, 3 and 5 end the loop
  }
  // Only the break above leaves one of these three classes in last, and they count as done.
  return (last == kEcho6666 || last == kEchoAAAA || last == kEcho1111) ? lr::kDone : last;
}

// Announces the frame with a request, sends it, judges the echo of its header and, for a command
// with a reply, reads the block and checks its CRC. A length above kReplyBlockSize is cut. The CRC
// and the reply are written into the caller's buffer. ReplyValid also stays true when no try got
// as far as the reply, so it must be read together with the result.
uint8_t LinkFramedCommand(TFrameBuffer& buffer, uint8_t command, std::size_t n, uint32_t replyTimeMs) {
  n = std::min(n, kReplyBlockSize);
  const std::span<uint8_t> bytes = buffer.Bytes();
  uint8_t* payload = &bytes[TFrameBuffer::kPayloadOffset];
  WriteLe32(payload + n, Crc32Register(std::span<const uint8_t>(payload, n)));
  buffer.SetField(-1);
  buffer.SetReplyValid(true);
  const std::array<uint8_t, 4> header{kCmdFrame, kCmdFrame, command, command};
  std::copy(header.begin(), header.end(), bytes.begin() + TFrameBuffer::kHeaderOffset);
  const bool hasReply = FrameHasReplyBlock(command);
  TPortDevice& port = CurrentPort();
  // A reply block lands over the payload and its CRC: every try sends the frame from this copy, so that
  // the retry after a damaged reply is the same frame again.
  std::array<uint8_t, kReplyBlockSize + kCrc32Size> frameCopy{};
  std::copy_n(payload, n + kCrc32Size, frameCopy.begin());

  // The value the last try recorded: 1 success, 3/4 refused, 0 no frame echo, 8 break, else failure.
  uint8_t recorded = kEchoOther;
  bool failed = true;
  for (int tryNumber = 1; tryNumber <= kMaxTries && failed && recorded != kEchoUserBreak; ++tryNumber) {
    failed = false;
    const uint8_t up = EnsureLinkForTry(tryNumber);
    if (up != lr::kDone) {
      recorded = up == lr::kUserBreak ? kEchoUserBreak : kEchoOther;
      break;
    }

    const uint8_t c = LinkRequest(kCmdFrame, static_cast<uint16_t>(command * 257), 0);
    if (c == kEchoUserBreak) {
      recorded = c;
      break;
    }
    if (c == kEcho0000 || c == kEchoAllFF || c == kEchoOther) {
      LinkClose();
      recorded = c;
      failed = true;
      continue;
    }
    if (c == kEchoAAAA || c == kEchoFFFF) {
      recorded = c;
      break;
    }

    // Classes 0, 2 and 5: the frame follows. Until its echo comes, the try records the announcement's
    // class: an accepted announcement without a frame echo counts as refused, a busy one as failed.
    recorded = c;
    std::copy_n(frameCopy.begin(), n + kCrc32Size, payload);
    port.Purge();
    std::array<uint8_t, 4> echo{};
    std::size_t got = 0;
    // The frame is 4 header bytes, n payload bytes and 4 CRC bytes, so n = 0 still sends 8. At
    // most the first four bytes coming back are taken here, as the echo.
    for (std::size_t i = 0; i < n + 8; ++i) {
      SendWithPause(port, bytes[TFrameBuffer::kHeaderOffset + i], BytePause());
      if (got < echo.size() && port.ReadByte(echo[got])) ++got;
    }
    if (got == 0) {
      const ByteWait w = WaitByte(port, replyTimeMs, echo[0]);
      if (w == ByteWait::kBreak) {
        recorded = kEchoUserBreak;
        break;
      }
      if (w != ByteWait::kByte) {
        // The link stays up, so the next try announces the frame again without a wake-up.
        failed = true;
        continue;
      }
      got = 1;
    }
    const ByteWait rest = WaitBytes(port, echo.data() + got, echo.size() - got, kByteTimeoutMs);
    if (rest == ByteWait::kBreak) {
      recorded = kEchoUserBreak;
      break;
    }
    if (rest != ByteWait::kByte) {
      LinkClose();
      recorded = kEchoOther;
      failed = true;
      continue;
    }

    const uint8_t e = EchoClass(echo, header);
    if (e == kEchoAAAA || e == kEchoFFFF) {
      LinkClose();
      recorded = e;
      break;
    }
    if (e == kEchoAllFF || e == kEchoOther) {
      LinkClose();
      recorded = e;
      failed = true;
      continue;
    }
    recorded = e == kEchoExact ? uint8_t{lr::kDone} : e;  // classes 1, 2 and 5 end without a retry

    if (hasReply) {
      // From here the payload may hold part of a reply, so it counts as invalid until its CRC has
      // matched.
      buffer.SetReplyValid(false);
      const ByteWait reply = WaitBytes(port, payload, kReplyBlockSize + kCrc32Size, kByteTimeoutMs);
      if (reply == ByteWait::kBreak) {
        recorded = kEchoUserBreak;
        break;
      }
      if (reply != ByteWait::kByte) {
        LinkClose();
        recorded = kEchoOther;
        failed = true;
        continue;
      }
      if (Crc32Register(std::span<const uint8_t>(payload, kReplyBlockSize)) == ReadLe32(payload + kReplyBlockSize)) {
        buffer.SetReplyValid(true);
      } else {
        // A damaged reply is asked for again over the same link, whereas a missing one above
        // closes it first.
        recorded = kEchoOther;
        failed = true;
      }
    }
  }
  // A command with a reply leaves the link down even on success, so the next operation has to
  // connect again.
  if (hasReply) LinkClose();

  // An exact frame echo was recorded as kDone, so kEchoExact can only come from the announcement:
  // it was accepted, but no echo of the frame followed.
  switch (recorded) {
    case lr::kDone: return lr::kDone;
    case kEchoAAAA: return lr::kRefusedAA;
    case kEchoFFFF:
    case kEchoExact: return lr::kRefused;
    case kEchoUserBreak: return lr::kUserBreak;
    default: return lr::kNoLink;
  }
}

// Kinds from 3 on send command kind - 2, so kind 5 sends command 3; a negative kind answers
// kNoLink without touching the port. The length passed is 0 throughout, so nothing the caller left
// in the payload is sent.
uint8_t ReadBlockByKind(int kind, TFrameBuffer& buffer) {
  switch (kind) {
    case 0: return LinkFramedCommand(buffer, kCmdClose, 0, 0);
    case 1: return LinkFramedCommand(buffer, kFrameText1, 0, 2000);
    case 2: return LinkFramedCommand(buffer, kFrameText2, 0, 10000);
    default:
      if (kind < 3) return lr::kNoLink;
      return LinkFramedCommand(buffer, static_cast<uint8_t>(kind - 2), 0, static_cast<uint32_t>(kind));
  }
}

}  // namespace sfygox
