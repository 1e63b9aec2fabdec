// The programming write of the older generations: a new programming block into the monitor's memory, which
// also starts a new monitoring and makes the monitor forget its readings. Models 0 and 2 write it over the
// classic link (the access frame, the memory clear, request 0x11 and the 264-byte stream, the closing
// frame), models 3 to 5 over the table-driven link (memory clear, block write, reconnection after the
// monitor's restart). Both read the block back and compare it before they report success.
#include <algorithm>
#include <array>
#include <sched.h>

#include "kvf/byte_order.h"
#include "link/classic_link.h"
#include "link/crc.h"
#include "link/firmware.h"
#include "link/link_io.h"
#include "link/monitor_models.h"
#include "link/monitor_results.h"
#include "link/table_link.h"
#include "link/timing.h"
#include "transport/port_device.h"

namespace sfygox {
namespace {

namespace lr = link_result;
using namespace monresult;

constexpr int32_t kClassicProgressTotal = 200;
constexpr int kMaxAttempts = 10;
constexpr int kMaxReadBacks = 2;
constexpr int kProgrammingRequestTries = 4;
constexpr uint32_t kFrameReplyMs = 200;
constexpr uint32_t kStreamAnswerMs = 2000;
constexpr uint8_t kProgrammingRequest = 0x11;
constexpr std::size_t kLeadIn = 4;
constexpr std::size_t kStreamSize = kLeadIn + kProgBlockSize + classic::kCrc32Size;
constexpr std::size_t kComparedBytes = 68;  // the bytes of the block that every model keeps as written

constexpr int kEntryClearMemory = 4;
constexpr int kEntryWriteBlock = 1;
constexpr uint16_t kClearWords[2] = {0, 272};
constexpr std::size_t kWriteBlockPayload = 512;
constexpr int32_t kTableProgressTotal = 100;
constexpr int32_t kClearShare = 30;
constexpr int32_t kWriteShare = 70;
constexpr int32_t kReadBackPercent = 90;
constexpr uint32_t kRestartLimitMs = 10000;
constexpr uint32_t kReopenPauseMs = 50;
constexpr std::size_t kSignatureChildByte = 11;

bool TableLinkUp() { return Link().linkUp && Link().tableDriven; }

// The classic answer classes that make a try of request 0x11 go again.
bool RetryClass(uint8_t c) { return c == classic::kEcho6666 || c == classic::kEchoAAAA || c == classic::kEcho1111; }

}  // namespace

// ---- models 0 and 2 ----

void TModel0Monitor::Setup(TProgress* progress) {
  if (progress) progress->SetTotal(kClassicProgressTotal);
  uint8_t r = lr::kNoLink;
  lastResult_ = kOk;
  TProgBlock block = EncodeProgramming();
  TPortDevice& port = CurrentPort();

  auto end = [&](uint8_t result) {
    if (progress) progress->SetDone(kClassicProgressTotal);
    switch (result) {
      case lr::kDone:
      case 2:
        lastResult_ = kOk;
        programmed_ = true;
        break;
      case lr::kRefusedAA: lastResult_ = kDamaged; break;
      case lr::kRefused:
      case 5: lastResult_ = kRefused; break;
      case lr::kUserBreak: lastResult_ = kBreak; break;
      default: lastResult_ = kComm; break;
    }
  };

  if (!Link().linkUp) {
    if (LinkConnect() == lr::kUserBreak) return end(lr::kUserBreak);
    if (!Link().linkUp) return end(lr::kNoLink);
  }

  std::array<uint8_t, kStreamSize> stream{};
  std::fill_n(stream.begin(), kLeadIn, kProgrammingRequest);
  std::copy(block.begin(), block.end(), stream.begin() + kLeadIn);
  WriteLe32(&stream[kLeadIn + kProgBlockSize], Crc32Register(block));
  const std::array<uint8_t, 4> leadIn{kProgrammingRequest, kProgrammingRequest, kProgrammingRequest, kProgrammingRequest};
  const uint32_t pause = ActiveLinkPauses().classicBytePauseUs;

  int attempts = 0, readBacks = 0;
  bool failed = true;
  while (failed && attempts < kMaxAttempts && readBacks < kMaxReadBacks) {
    ++attempts;
    failed = true;
    // One attempt; a break out of it with `failed` still set means the attempt failed.
    do {
      // The access frame admits the write.
      EmptyCache();  // the frame goes through the frame buffer, which holds the cached page
      const auto& access = ActiveFirmwareConstants().accessString;
      std::copy(access.begin(), access.end(), frame_.Payload().begin());
      uint8_t a = LinkFramedCommand(frame_, classic::kFrameAccess, access.size(), kFrameReplyMs);
      if (a == lr::kUserBreak) return end(lr::kUserBreak);
      if (a == lr::kRefused) {
        LinkClose();
      } else if (a != lr::kDone) {
        r = a;
        break;
      }

      // A monitor that holds a programming or damaged data forgets them first.
      if (programmed_ || damaged_) {
        r = LongCommand(progress);
        if (r == lr::kUserBreak) return end(r);
        if (r == lr::kRefused || r == lr::kNoLink) break;
        if (r == lr::kDone) {
          programmed_ = false;
          readingCount_ = 0;
        }
      }
      damaged_ = true;  // until the read-back matches

      uint8_t c = classic::kEchoOther;
      for (int t = 0; t < kProgrammingRequestTries; ++t) {
        c = LinkCommand(kProgrammingRequest);
        if (!RetryClass(c)) break;
      }
      if (c == classic::kEchoUserBreak) return end(lr::kUserBreak);
      if (c != classic::kEchoExact) {
        if (!RetryClass(c)) LinkClose();
        r = lr::kNoLink;
        break;
      }
      if (progress) progress->SetDone((attempts * kClassicProgressTotal + kMaxAttempts / 2) / kMaxAttempts);

      // The stream, byte by byte; the monitor may start answering before it has all of it.
      port.Purge();
      std::array<uint8_t, 4> answer{};
      std::size_t got = 0;
      bool excess = false;
      for (uint8_t b : stream) {
        SendWithPause(port, b, pause);
        uint8_t in = 0;
        if (port.ReadByte(in)) {
          if (got == answer.size()) excess = true;
          else answer[got++] = in;
        }
      }
      r = lr::kNoLink;
      if (excess) break;
      if (got == 0) {
        const ByteWait w = WaitByte(port, kStreamAnswerMs, answer[0]);
        if (w == ByteWait::kBreak) return end(lr::kUserBreak);
        if (w != ByteWait::kByte) break;
        got = 1;
      }
      const ByteWait rest = WaitBytes(port, answer.data() + got, answer.size() - got, kStreamAnswerMs);
      if (rest == ByteWait::kBreak) return end(lr::kUserBreak);
      if (rest != ByteWait::kByte) break;

      r = EchoClass(answer, leadIn);
      if (r == classic::kEcho0000) {
        prog_->modeFlags = static_cast<uint16_t>((prog_->modeFlags & ~modebits::kChildMode) | modebits::kChildMarkerAgrees);
      } else if (r == classic::kEcho6666) {
        prog_->modeFlags |= modebits::kChildMarkerAgrees;
      } else {
        if (r == classic::kEchoExact) r = lr::kNoLink;  // the lead-in came back as it was: not taken
        break;
      }

      // The end of the write.
      EmptyCache();
      r = LinkFramedCommand(frame_, classic::kFrameWriteEnd, 0, kFrameReplyMs);
      if (r == lr::kUserBreak) return end(r);
      if (r == lr::kRefused) {
        LinkClose();
      } else if (r != lr::kDone) {
        failed = false;  // the attempts end here, without a read-back
        return end(r);
      }

      // The read-back.
      ++readBacks;
      EmptyCache();
      TProgBlock back{};
      r = ReadMemBytes(static_cast<uint32_t>(ProgrammingAddress()), back);
      if (r == lr::kUserBreak) return end(r);
      if (r != lr::kDone) break;
      programmed_ = BlockProgrammed(back, false);
      if (programmed_ && std::equal(block.begin(), block.begin() + kComparedBytes, back.begin())) {
        damaged_ = false;
        failed = false;
      } else {
        r = lr::kRefused;
      }
    } while (false);

    if (failed && !Link().linkUp) {
      WaitMs(ActiveLinkPauses().rewakeMs);
      if (LinkConnect() == lr::kUserBreak) return end(lr::kUserBreak);
      if (!Link().linkUp) return end(lr::kNoLink);
    }
  }
  end(failed ? r : lr::kDone);
}

// ---- models 3 to 5 ----

void TModel3Monitor::Setup(TProgress* progress) {
  if (!TableLinkUp()) {
    const uint8_t c = LinkConnectTabled(true);
    if (c != lr::kDone) {
      lastResult_ = c == lr::kUserBreak ? kBreak : kComm;
      return;
    }
  }
  if (progress) progress->SetTotal(kTableProgressTotal);
  lastResult_ = kOk;
  TProgBlock block = EncodeProgramming();

  auto fail = [&](uint8_t answer) {
    switch (answer) {
      case lr::kDone: lastResult_ = kOk; break;
      case lr::kRefusedAA:
      case lr::kRefused: lastResult_ = kRefused; break;
      case lr::kUserBreak: lastResult_ = kBreak; break;
      default: lastResult_ = kComm; break;
    }
    if (progress) progress->SetDone(progress->Total());
  };

  // The frame buffer carries the payloads: the cached page is gone.
  EmptyCache();
  const std::span<uint8_t> buffer = frame_.Payload();
  PutU16(buffer, 0, kClearWords[0]);
  PutU16(buffer, 2, kClearWords[1]);
  uint8_t a = LinkTableCommand(kEntryClearMemory, buffer, progress, kClearShare);
  if (a != lr::kDone) return fail(a);

  programmed_ = false;
  lastResult_ = kNotProgrammed;
  std::fill_n(buffer.begin(), kWriteBlockPayload, uint8_t{0xFF});
  std::copy(block.begin(), block.end(), buffer.begin());
  a = LinkTableCommand(kEntryWriteBlock, buffer, progress, kWriteShare);
  if (a != lr::kDone) return fail(a);

  // The monitor restarts with its new programming; it is connected again when it is back.
  programmed_ = true;
  damaged_ = true;
  WaitMs(ActiveLinkPauses().programmedRestartMs);
  const uint32_t since = GetLinkTickMs();
  for (;;) {
    const uint8_t c = LinkConnectTabled(true);
    if (c == lr::kDone) break;
    if (c == lr::kUserBreak) return fail(c);
    if (GetLinkTickMs() - since > kRestartLimitMs) {
      lastResult_ = kComm;
      if (progress) progress->SetDone(progress->Total());
      return;
    }
    // A port that cannot be opened (its device away while the monitor restarts, or gone) fails the connect
    // at once: the next try waits a little rather than spinning.
    if (CurrentPort().PortState() == kPortFailed) WaitMs(kReopenPauseMs);
    else sched_yield();
  }

  if (progress) progress->SetDone(progress->Total() / 100 * kReadBackPercent);
  EmptyCache();
  TProgBlock back{};
  a = ReadMemBytes(static_cast<uint32_t>(ProgrammingAddress()), back);
  if (a != lr::kDone) return fail(a);
  programmed_ = BlockProgrammed(back, false);
  if (!programmed_ || !std::equal(block.begin(), block.begin() + kComparedBytes, back.begin())) return fail(lr::kRefused);
  damaged_ = false;

  // The monitor's own view of the child-mode marker decides the two mode bits.
  TInfoBlock signature{};
  a = ReadSignatureTabled(signature);
  if (a != lr::kDone) return fail(a);
  const uint8_t sent = block[progblock::kChildMarker], seen = signature[kSignatureChildByte];
  uint16_t mode = prog_->modeFlags;
  if (sent == progblock::kChildMarkerOn && seen == progblock::kChildMarkerOn)
    mode |= modebits::kChildMode | modebits::kChildMarkerAgrees;
  else if (sent == progblock::kChildMarkerOff && seen == progblock::kChildMarkerOff)
    mode = static_cast<uint16_t>((mode & ~modebits::kChildMode) | modebits::kChildMarkerAgrees);
  else
    mode &= static_cast<uint16_t>(~(modebits::kChildMode | modebits::kChildMarkerAgrees));
  prog_->modeFlags = mode;
  lastResult_ = kOk;
  if (progress) progress->SetDone(progress->Total());
}

}  // namespace sfygox
