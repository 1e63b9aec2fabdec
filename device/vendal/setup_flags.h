// The flags word of a programming record and the one-byte flags of the newest generation's setup data: one
// table, read in both directions.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sfygox {

// The flags word from the setup data.
uint16_t FlagsFromSetup(std::span<const uint8_t> setup);
// The setup bytes from the flags word; the clinical-mode byte is 2 when forced.
void FlagsToSetup(uint16_t flags, bool forceClinical, std::span<uint8_t> setup);

}  // namespace sfygox
