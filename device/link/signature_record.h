// The caller's signature record (ReadSignature): packed little-endian fields taken from a monitor's 226-byte
// information block, one writer over the table of its fields.
#pragma once

#include <sfygox/sfygox_monitor.h>

#include <cstdint>
#include <span>

namespace sfygox {

void FillSignatureRecord(std::span<const uint8_t> block, SfxSignatureRecord& rec);

}  // namespace sfygox
