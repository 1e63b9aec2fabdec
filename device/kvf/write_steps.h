// The steps of the library's one write path that change a file on disk: creating a file, writing, cutting
// and syncing it, and renaming it into place. Each asks WriteStepAllowed() first.
//
// Tests arm the count to make one chosen step fail as a full disk does (ENOSPC), or to end the process at
// that step as a kill would; nothing else arms it, and unarmed it costs one relaxed atomic read.
#pragma once

#include <cstdint>

namespace sfygox {

enum class TWriteFault : uint8_t {
  Fail,  // the step fails with ENOSPC and changes nothing
  Exit,  // the process ends at once (_exit with kWriteStepExitCode), before the step
};
inline constexpr int kWriteStepExitCode = 86;

// Counts the steps from now on; step number `step` (from 1) meets the fault.
void ArmWriteFault(long step, TWriteFault fault);
void DisarmWriteFault();
// Steps taken since the last ArmWriteFault (also while disarmed after it); 0 before any.
long WriteStepsTaken();

// Called by the write path before each step: false when the step must fail (errno is then ENOSPC).
bool WriteStepAllowed();

}  // namespace sfygox
