// The library's two handle tables: open KVF files (handles 1..1000) and open raw records of one reading
// (process handles 1..30000). Entry 0 of each is never given out.
//
// Both tables are used from the caller's thread only and are not locked: calls that open or free handles
// must not run at the same time as each other or as calls on the same handle.
//
// The tables live in static storage and are trivially destructible on purpose: the end routine frees their
// objects when the library is unloaded, which at process exit happens after the C++ static destructors ran.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sfygox {

class TKVFFile;
class TExamData;
class TMeasProcess;
struct TProcessBlock;
struct TPttResults;

// One open KVF file: the file object and the exam read from it, owned together, and the path it was opened
// with. Open exactly when the file is not null.
struct KVFEntry {
  static constexpr std::size_t kPathWidth = 255;

  TKVFFile* file;
  TExamData* exam;
  std::array<char, kPathWidth + 1> path;  // zero-terminated

  bool IsOpen() const { return file != nullptr; }
  std::string_view Path() const { return path.data(); }
  void SetPath(std::string_view p);  // cut to kPathWidth characters
  void Clear();                      // no objects, empty path (does not dispose anything)
  void Dispose();                    // disposes the exam, then the file, then clears the entry
};

// A raw record's KVF handle as an entry stores it: one up, so that a zero-filled entry holds -1 ("from no
// file"), the value a cleared entry holds. Reads and assignments take the handle itself.
class StoredKvfHandle {
 public:
  StoredKvfHandle& operator=(int32_t h) {
    plusOne_ = h + 1;
    return *this;
  }
  operator int32_t() const { return plusOne_ - 1; }

 private:
  int32_t plusOne_;
};

// One open raw record: the KVF handle it came from (-1 when it came from the connected monitor or when that
// file was freed), the record, the cleaned copy of its step block that the step and peak exports read, and
// what the last evaluation of its marks handed back (null before one). Open exactly when the process is not
// null.
struct ProcessEntry {
  StoredKvfHandle kvfHandle;
  TMeasProcess* process;
  TProcessBlock* steps;
  TPttResults* ptt;

  bool IsOpen() const { return process != nullptr; }
  void Clear();    // KVF handle -1, no objects (does not dispose anything)
  void Dispose();  // disposes the process, the step copy and the results, then clears the entry
};

// A table of entries 0..Capacity with its count of open entries and its highest handle in use (0 when none).
// Entry needs IsOpen(), Clear() and Dispose(), and a zero-filled entry must equal a cleared one: a zero-filled
// table (static storage) is a reset table, and Reset clears only the entries that may have been written since,
// so that neither the library's start nor a reset writes the whole table (the process table is about 1 MB).
template <typename Entry, int32_t Capacity>
class HandleTable {
 public:
  static constexpr int32_t kCapacity = Capacity;

  void Reset() {
    for (int32_t h = 0; h <= touched_; ++h) entries_[h].Clear();
    count_ = 0;
    highest_ = 0;
  }

  bool IsValid(int32_t h) const { return h >= 1 && h <= Capacity && entries_[h].IsOpen(); }

  // The first handle above the highest in use or whose entry is not open, so the lowest free one is reused;
  // -1 when all are open. Nothing is taken: the opener fills the entry and calls Opened.
  int32_t Alloc() const {
    for (int32_t i = 1; i <= Capacity; ++i) {
      if (i > highest_ || !entries_[i].IsOpen()) return i;
    }
    return -1;
  }

  // An entry was filled: count it and raise the highest handle when needed.
  void Opened(int32_t h) {
    if (h > highest_) highest_ = h;
    if (h > touched_) touched_ = h;
    ++count_;
  }

  // Disposes an open entry's objects, clears it, lowers the highest handle to the next open entry below it
  // when it was the highest, and uncounts it. The handle must be valid.
  void Free(int32_t h) {
    entries_[h].Dispose();
    if (h == highest_) {
      do {
        --highest_;
      } while (highest_ > 0 && !entries_[highest_].IsOpen());
    }
    --count_;
  }

  Entry& operator[](int32_t h) {
    if (h > touched_) touched_ = h;
    return entries_[h];
  }
  const Entry& operator[](int32_t h) const { return entries_[h]; }
  int32_t Count() const { return count_; }
  int32_t Highest() const { return highest_; }

 private:
  std::array<Entry, Capacity + 1> entries_{};
  int32_t count_ = 0;
  int32_t highest_ = 0;
  int32_t touched_ = 0;  // no entry above it was handed out for writing since the table was zero-filled
};

using KVFHandleTable = HandleTable<KVFEntry, 1000>;
using ProcessHandleTable = HandleTable<ProcessEntry, 30000>;

// The library's tables.
KVFHandleTable& KVFHandles();
ProcessHandleTable& ProcessHandles();

// Start values: every entry empty, both counters 0.
void ResetKVFHandleTable();
void ResetProcessHandleTable();

bool IsValidKVFHandle(int32_t h);
int32_t AllocKVFHandle();  // -1 when all 1000 are open
bool IsValidProcessHandle(int32_t p);
int32_t AllocProcessHandle();  // -1 when all 30000 are open

// Processes opened from a file keep working when the file is freed; they only forget where they came from.
template <typename Table>
void DetachProcessesFrom(Table& processes, int32_t kvfHandle) {
  for (int32_t i = 0; i <= processes.Highest(); ++i) {
    if (processes[i].kvfHandle == kvfHandle) processes[i].kvfHandle = -1;
  }
}

// Back ends of FreeKVFFile and FreeMeasProcess: false for an invalid handle (the caller sets the status).
bool DoFreeKVFFile(int32_t h);
bool DoFreeMeasProcess(int32_t p);

// Frees every open KVF handle, then every open process handle (library end).
void FreeAllHandles();

}  // namespace sfygox
