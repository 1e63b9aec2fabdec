/*
 * Translates between the flags word and the setup bytes in both directions. Both functions walk
 * the same two tables, so a new flag needs just one row. The setup span must reach past the
 * highest byte index used, as nothing checks its length.
 */
#include "vendal/setup_flags.h"

#include "vendal/vdl_api.h"

namespace sfygox {
namespace {

struct TFlagByte {
  std::size_t byte;
  uint16_t flag;
  bool inverted;  // the flag is set when the byte is 0
};
constexpr std::array<TFlagByte, 9> kFlagBytes{{
    {5, 0x0001, false},
    {7, 0x0002, false},
    {4, 0x0008, true},
    {9, 0x0020, false},
    {6, 0x0100, false},
    {8, 0x1000, false},
    {10, 0x2000, false},
    {19, 0x4000, true},
    {20, 0x8000, false},
}};

// The clinical-mode byte and its flag.
struct TModeByte {
  uint8_t value;
  uint16_t flag;
};
constexpr std::array<TModeByte, 3> kModes{{{2, 0x0200}, {1, 0x0400}, {0, 0x0800}}};

}  // namespace

// For an inverted row a byte of 0 sets the flag: byte 4 at 0 gives 0x0008. A mode byte above 2
// sets no mode flag.
uint16_t FlagsFromSetup(std::span<const uint8_t> setup) {
  uint16_t flags = 0;
  for (const TFlagByte& f : kFlagBytes)
    if ((setup[f.byte] != 0) != f.inverted) flags |= f.flag;
  for (const TModeByte& m : kModes)
    if (setup[vdl::kSuClinicalMode] == m.value) flags |= m.flag;
  return flags;
}

void FlagsToSetup(uint16_t flags, bool forceClinical, std::span<uint8_t> setup) {
  for (const TFlagByte& f : kFlagBytes) setup[f.byte] = ((flags & f.flag) != 0) != f.inverted ? 1 : 0;
  if (forceClinical) {
    setup[vdl::kSuClinicalMode] = 2;
    return;
  }
  // The first matching row wins, so 0x0600 gives mode 2. With no mode flag the byte keeps its
  // value.
  for (const TModeByte& m : kModes)
    if ((flags & m.flag) != 0) {
      setup[vdl::kSuClinicalMode] = m.value;
      return;
    }
}

}  // namespace sfygox
