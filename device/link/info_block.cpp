#include "link/info_block.h"

#include <algorithm>

namespace sfygox {
namespace {

// Block bytes [from, from + count) go to record bytes [to, to + count).
struct TCopyRange {
  std::size_t from;
  std::size_t to;
  std::size_t count;
};

inline constexpr std::array<TCopyRange, 14> kCopyTable{{
    {0, 1, 2},      // identification bytes (geometry, mode flags)
    {2, 3, 4},      // serial number
    {6, 7, 5},      // five bytes
    {12, 13, 1},    // model variant: raw records stored
    {13, 14, 1},    // mode byte
    {14, 15, 2},    // capacity word
    {16, 17, 3},    // three bytes
    {36, 21, 64},   // 64 bytes
    {86, 87, 6},    // model byte and the recording header
    {92, 93, 64},   // channel descriptors
    {156, 157, 2},  // words at 156 .. 166 and 170
    {158, 159, 2},
    {160, 161, 8},  // 160, 162, 164, 166
    {170, 171, 2},
}};

}  // namespace

void CopyInfoBlock(std::span<const uint8_t, kInfoBlockSize> block, TMonInfo& record, bool vesk1as2) {
  for (const TCopyRange& r : kCopyTable)
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(r.from), r.count,
                record.begin() + static_cast<std::ptrdiff_t>(r.to));
  record[inforec::kSource] = kOlderGenerationSource;
  if (vesk1as2) record[inforec::kWaves] = 1;
}

TInfoBlock InfoBlockOfRecord(const TMonInfo& record) {
  TInfoBlock block{};
  for (const TCopyRange& r : kCopyTable)
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(r.to), r.count,
                block.begin() + static_cast<std::ptrdiff_t>(r.from));
  return block;
}

}  // namespace sfygox
