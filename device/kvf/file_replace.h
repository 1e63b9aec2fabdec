// The one way a file the user keeps is written (a saved or packed KVF file, an imported or downloaded
// record, the kept copy of a damaged file): the new content goes into a temporary file beside the target
// (KVFTempName: the target's name with the extension ".tmp"), which is synced, renamed over the target in
// one step, and then the folder is synced. A crash, a kill or a full disk at any point leaves under the
// target's name either the old file (or none) or the whole new one, never a mix. The temporary file of an
// interrupted write is removed by the next open of the target (RemoveStaleTempFile) and by the next write.
//
// A temporary file is in use while its writer holds its lock (every KVF stream that creates a file locks
// it), so a stale one is told from one being written by trying that lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sfygox {

class TKVFStream;

enum class TReplace : uint8_t {
  Overwrite,  // an existing target is replaced
  KeepOld,    // an existing target is kept and the commit answers 33 (an import never overwrites)
};

class TFileReplacement {
 public:
  // Removes a stale temporary file of the target first.
  explicit TFileReplacement(std::string target);
  // Removes the temporary file unless it took the target's place.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

  // Syncs the temporary file, renames it to the target and syncs the folder. 0 when all three were done;
  // 33 when the target exists and mode is KeepOld; 32 for any failure. Replaced() tells whether the
  // target has been replaced: it can be so although the answer is 32, when only the folder sync failed.
  uint8_t Commit(TReplace mode = TReplace::Overwrite);
  bool Replaced() const { return replaced_; }

 private:
  std::string target_;
  std::string temp_;
  bool replaced_ = false;
};

// The temporary file of a target (the target's folder and KVFTempName; the target itself never).
std::string TempFileOf(const std::string& target);

// Removes the temporary file of a target when it is a regular file that nobody is writing.
void RemoveStaleTempFile(const std::string& target);

// Creates (or empties) a file and copies every byte of the stream into it through the write path. The
// new file's stream is answered open and locked, positioned at 0; null when the copy failed (the partly
// written file is then left for the caller's TFileReplacement to remove).
std::unique_ptr<TKVFStream> CopyIntoNewFile(TKVFStream& from, const std::string& path);

// Syncs the folder of a path (after a rename into it): false when that failed.
bool SyncFolderOf(const std::string& path);

}  // namespace sfygox
