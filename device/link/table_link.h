// The table-driven link of the newer monitors of the older generations (model bytes 3 to 5): every
// command is an entry of the 21-entry command table; requests and replies carry a CRC-16, and the
// monitor answers each command with a status byte (1 done, 2 refused). Results: 1 done, 4 refused,
// 6 no valid answer, 7 no link, 8 user break.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "link/protocol.h"

namespace sfygox {

uint8_t LinkConnectTabled(bool closeOnFailure);

// Runs table entry index on the buffer: its payload goes out (the buffer needs two spare bytes for the
// CRC), its reply comes back into the buffer. attemptsOverride 0 takes the entry's attempts;
// reconnections is how often a failed attempt may reconnect; share is the progress value (in percent of
// the counter's total) reached at the end.
uint8_t TableExchange(int index, std::span<uint8_t> buffer, TProgress* progress, int attemptsOverride,
                      int reconnections, int32_t share);
uint8_t LinkTableCommand(int index, std::span<uint8_t> buffer, TProgress* progress, int32_t share);
uint8_t RunTableCommandByKind(int kind, std::span<uint8_t> buffer);

uint8_t ReadSignatureTabled(std::span<uint8_t, 226> out);
uint8_t ReadCalibrationTable(std::span<uint8_t, 16> out);

}  // namespace sfygox
