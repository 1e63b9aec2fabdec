/*
 * Owns the two static handle tables and the operations that span them. Most functions just forward
 * to a table; freeing a file also visits the process table, because raw records remember the
 * handle they came from.
 */
#include "core/handles.h"

#include <algorithm>

namespace sfygox {
namespace {

// Zero-filled at load, which is their reset state; the start routine resets both again all the same.
constinit KVFHandleTable g_kvfHandles;
constinit ProcessHandleTable g_processHandles;

}  // namespace

void KVFEntry::SetPath(std::string_view p) {
  const std::size_t n = std::min(p.size(), kPathWidth);
  std::copy_n(p.data(), n, path.data());
  path[n] = '\0';
}

void KVFEntry::Clear() {
  file = nullptr;
  exam = nullptr;
  path.fill('\0');
}

void ProcessEntry::Clear() {
  // Stored one up, this is 0 in memory, so a cleared entry matches a zero-filled one.
  kvfHandle = -1;
  process = nullptr;
  steps = nullptr;
  ptt = nullptr;
}

KVFHandleTable& KVFHandles() { return g_kvfHandles; }
ProcessHandleTable& ProcessHandles() { return g_processHandles; }

void ResetKVFHandleTable() { g_kvfHandles.Reset(); }
void ResetProcessHandleTable() { g_processHandles.Reset(); }

bool IsValidKVFHandle(int32_t h) { return g_kvfHandles.IsValid(h); }
int32_t AllocKVFHandle() { return g_kvfHandles.Alloc(); }
bool IsValidProcessHandle(int32_t p) { return g_processHandles.IsValid(p); }
int32_t AllocProcessHandle() { return g_processHandles.Alloc(); }

bool DoFreeKVFFile(int32_t h) {
  if (!g_kvfHandles.IsValid(h)) return false;
  g_kvfHandles.Free(h);
  // Needed because handle numbers are reused: without it, a record from the old file would seem to
  // belong to the next file opened under h.
  DetachProcessesFrom(g_processHandles, h);
  return true;
}

bool DoFreeMeasProcess(int32_t p) {
  if (!g_processHandles.IsValid(p)) return false;
  g_processHandles.Free(p);
  return true;
}

void FreeAllHandles() {
  // Numbers that are not open are simply refused, so the full range can be walked.
  for (int32_t h = 1; h <= KVFHandleTable::kCapacity; ++h) DoFreeKVFFile(h);
  for (int32_t p = 1; p <= ProcessHandleTable::kCapacity; ++p) DoFreeMeasProcess(p);
}

}  // namespace sfygox
