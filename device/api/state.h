// The library's shared state values: each is guarded by a mutex of its own and is taken only
// around one read or write, so worker threads and the caller's thread can use them without a lock order.
#pragma once

#include <cstdint>

namespace sfygox {

void SetWizardState(uint8_t code);
uint8_t ReadWizardState();

}  // namespace sfygox
