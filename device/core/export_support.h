// What every export shim shares: setting the status with the result, and finding the objects behind a
// KVF or process handle.
#pragma once

#include <cstdint>

#include "core/handles.h"
#include "core/state.h"

namespace sfygox {

// The status of a failed check and the export's failure result.
template <typename T>
T Fail(uint8_t status, T result) {
  SetWizardState(status);
  return result;
}

// Status 0 and the result.
template <typename T>
T Done(T result) {
  SetWizardState(0);
  return result;
}

// The exam and file of a valid KVF handle, the record of a valid process handle; null otherwise.
inline TExamData* ExamOf(int32_t h) { return IsValidKVFHandle(h) ? KVFHandles()[h].exam : nullptr; }
inline TKVFFile* FileOf(int32_t h) { return IsValidKVFHandle(h) ? KVFHandles()[h].file : nullptr; }
inline ProcessEntry* ProcessOf(int32_t p) { return IsValidProcessHandle(p) ? &ProcessHandles()[p] : nullptr; }

}  // namespace sfygox
