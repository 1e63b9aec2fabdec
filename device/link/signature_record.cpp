#include "link/signature_record.h"

#include <algorithm>
#include <array>

#include "kvf/byte_order.h"

namespace sfygox {
namespace {

enum class Field : uint8_t {
  kByte,       // one byte as it is
  kFlag16,     // a 16-bit boolean: -1 when the block byte is not 0
  kWord,       // a 16-bit word
  kBytes,      // a run of bytes as they are
};

struct Entry {
  Field kind;
  uint16_t blockAt;
  uint8_t count;  // bytes of a run, or repeats of a word
};

// The leading fields in record order; the channel kinds and the words from 156 on follow them.
constexpr std::array<Entry, 14> kLeadingFields{{
    {Field::kByte, 0, 1},
    {Field::kByte, 1, 1},     // kept only when it is 0x10
    {Field::kBytes, 2, 4},    // serial number
    {Field::kFlag16, 12, 1},
    {Field::kByte, 13, 1},
    {Field::kWord, 14, 1},
    {Field::kFlag16, 16, 1},
    {Field::kWord, 20, 6},    // six words at 20..30
    {Field::kBytes, 32, 4},   // a 32-bit value
    {Field::kBytes, 36, 48},  // text
    {Field::kByte, 84, 1},
    {Field::kByte, 85, 1},
    {Field::kByte, 86, 1},    // model byte
    {Field::kByte, 91, 1},    // channel count
}};

constexpr uint8_t kIdentKept = 0x10;
constexpr std::size_t kChannels = 8;
constexpr std::array<uint8_t, 3> kModelsWithWord168{4, 5, 10};

}  // namespace

void FillSignatureRecord(std::span<const uint8_t> b, SfxSignatureRecord& rec) {
  std::array<uint8_t, SFX_SIGNATURE_SIZE> out{};
  std::size_t at = 0;
  auto put16 = [&](uint16_t v) {
    PutU16(out, at, v);
    at += 2;
  };
  for (const Entry& e : kLeadingFields) {
    switch (e.kind) {
      case Field::kByte:
        out[at++] = e.blockAt == 1 && b[1] != kIdentKept ? uint8_t{0} : b[e.blockAt];
        break;
      case Field::kFlag16:
        put16(b[e.blockAt] != 0 ? 0xFFFF : 0);
        break;
      case Field::kWord:
        for (uint8_t k = 0; k < e.count; ++k) put16(GetU16(b, e.blockAt + 2u * k));
        break;
      case Field::kBytes:
        std::copy_n(b.begin() + e.blockAt, e.count, out.begin() + static_cast<std::ptrdiff_t>(at));
        at += e.count;
        break;
    }
  }
  // The channel kinds, counted from 1: the kind byte of channel i's description, plus 1.
  for (std::size_t i = 1; i <= kChannels; ++i) out[at++] = static_cast<uint8_t>(b[85 + 8 * i] + 1);
  put16(GetU16(b, 156) != 0 ? 0xFFFF : 0);
  put16(GetU16(b, 158));
  put16(GetU16(b, 160));
  for (std::size_t w : {162u, 164u, 166u}) put16(GetU16(b, w) != 0 ? 0xFFFF : 0);
  const bool word168 = std::find(kModelsWithWord168.begin(), kModelsWithWord168.end(), b[86]) != kModelsWithWord168.end();
  put16(word168 ? GetU16(b, 168) : 0);
  put16(GetU16(b, 170));
  std::copy(out.begin(), out.end(), rec.Bytes);
}

}  // namespace sfygox
