// Operation control: the start of a long monitor operation on a worker thread and the fixed frame every
// worker runs (progress counter, work, final status byte, then busy falls). The caller polls InProgress,
// GetPercentDone and GetCurrentWizardState; nothing calls back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/state.h"

namespace sfygox {

// The operation's own checks after the busy test: 0 to go on, else the state to leave (the start fails).
using OperationCheck = std::function<uint8_t()>;
// The work of the worker; answers the final status byte.
using OperationWork = std::function<uint8_t(TProgress& progress)>;

// Starts an operation: busy -> state 43 and false; a failed check -> its state and false; otherwise busy
// 1, user break cleared, the state set when one is given, and the worker started (true). When no thread
// can be made, busy falls back to 0 and the state is 26 (not enough memory).
bool BeginOperation(std::optional<uint8_t> stateBeforeLaunch, const OperationCheck& check, OperationWork work);

// True when a user break (or the library's stop) was requested; consumes the user-break flag, so the
// first wait that sees a break is the one that ends on it.
bool TakeLinkBreak();

}  // namespace sfygox
