// The classic link of the older monitors (model bytes 0 and 2): the 'A' wake-up, 4-byte requests whose
// echo the monitor classifies, the synchronisation handshake, the information block, and frames
// [0xCC 0xCC cmd cmd payload CRC-32] with 2048-byte reply blocks. Every function answers a link result
// (1 done, 3/4 refused, 7 no valid answer or no link, 8 user break) and never raises.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/state.h"
#include "link/protocol.h"

namespace sfygox {

// The frame buffer: a 16-bit field, the reply-valid byte, the frame from byte 4 on (header, payload,
// CRC), and room for a 2052-byte reply written over the payload from byte 8.
class TFrameBuffer {
 public:
  static constexpr std::size_t kFieldOffset = 0;
  static constexpr std::size_t kReplyValidOffset = 2;
  static constexpr std::size_t kHeaderOffset = 4;
  static constexpr std::size_t kPayloadOffset = 8;
  static constexpr std::size_t kSize = kPayloadOffset + classic::kReplyBlockSize + classic::kCrc32Size;

  std::span<uint8_t> Bytes() { return bytes_; }
  std::span<uint8_t> Payload() { return std::span(bytes_).subspan(kPayloadOffset); }
  std::span<const uint8_t> ReplyBlock() const {
    return std::span<const uint8_t>(bytes_).subspan(kPayloadOffset, classic::kReplyBlockSize);
  }
  int16_t Field() const;
  void SetField(int16_t v);
  bool ReplyValid() const { return bytes_[kReplyValidOffset] != 0; }
  void SetReplyValid(bool v) { bytes_[kReplyValidOffset] = v ? 1 : 0; }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

// Echo class 0..7 of an echo against its request (both read as 4 bytes in wire order).
uint8_t EchoClass(const std::array<uint8_t, 4>& echo, const std::array<uint8_t, 4>& request);

// Sends [command, command, value low, value high] and classifies the echo; 7 no or short echo, 8 break.
uint8_t LinkRequest(uint8_t command, uint16_t value, uint32_t timeoutMs, TProgress* progress = nullptr);
uint8_t LinkCommand(uint8_t command, uint32_t timeoutMs = 0, TProgress* progress = nullptr);

uint8_t LinkConnect();
uint8_t LinkSyncSequence();
void LinkClose();

uint8_t ReadSignatureBlock(std::span<uint8_t, classic::kSignatureSize> out);
uint8_t LongCommand(TProgress* progress);
// Sends the frame of command with the first n payload bytes of the buffer; see TFrameBuffer.
uint8_t LinkFramedCommand(TFrameBuffer& buffer, uint8_t command, std::size_t n, uint32_t replyTimeMs);
uint8_t ReadBlockByKind(int kind, TFrameBuffer& buffer);

}  // namespace sfygox
