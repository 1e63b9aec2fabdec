// The one way a file the user keeps is written (a saved or packed KVF file, an imported or downloaded
// record, the kept copy of a damaged file): the new content goes into a work file beside the target, which
// gets the old file's mode, owner and extended attributes, is synced, renamed over the target in one step,
// and then the folder is synced. A crash, a kill or a full disk at any point leaves under the target's name
// either the old file (or none) or the whole new one, never a mix.
//
// The work file is never opened through a symbolic link and never reuses a name that exists: it is created
// anew, exclusively, under the target's name with the extension ".tmp" (KVFTempName), or under that name
// with a unique ending when something else holds it. The work file of an interrupted write is removed by
// the next open of the target and by the next write (RemoveStaleTempFile); it is told from one being
// written by its lock (every writer holds its work file's lock), and nothing at that name is followed.
//
// A target that is a symbolic link stands for the file it names: that file is replaced, in its own folder,
// and the link stays. A file with more than one name (hard links) is refused: a rename would give the new
// content to one name only, so the save fails and the file stays as it is under every name.
#pragma once

#include <sys/stat.h>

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
  // Looks at the target (following a link to the file it names) and chooses the work file's name, after
  // removing a stale work file of the target.
  explicit TFileReplacement(const std::string& target);
  // Removes the work file unless it took the target's place (and unless another writer holds it).
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // 0 when the target may be replaced; 32 when it may not (more than one name, or not a regular file).
  uint8_t Refusal() const { return refusal_; }
  // The file replaced: the target, or the file its symbolic link names.
  const std::string& Target() const { return target_; }
  // The work file's path. It is final once CreateWorkFile has answered.
  const std::string& TempPath() const { return temp_; }

  // Creates the work file (exclusively, never through a link) and answers its stream, open for reading and
  // writing, empty and locked. A stream whose status is an error when that failed.
  std::unique_ptr<TKVFStream> CreateWorkFile();

  // Gives the work file the old target's attributes, syncs it, renames it to the target and syncs the
  // folder. 0 when all was done; 33 when the target exists and mode is KeepOld; 32 for any failure (and
  // for a refused target). Replaced() tells whether the target has been replaced: it can be so although
  // the answer is 32, when only the folder sync failed.
  uint8_t Commit(TReplace mode = TReplace::Overwrite);
  bool Replaced() const { return replaced_; }

 private:
  std::string target_;
  std::string temp_;
  bool existed_ = false;  // the target existed when the replacement began
  struct stat old_ {};    // and its status then
  uint8_t refusal_ = 0;
  bool replaced_ = false;
};

// The work file's first choice of name for a target: the target's folder and KVFTempName (the target
// itself never).
std::string TempFileOf(const std::string& target);

// Removes the work file of a target (that of the file a link names) when it is a regular file with one
// name that nobody is writing; nothing at that name is followed.
void RemoveStaleTempFile(const std::string& target);

// Copies every byte of the stream into the work stream (through the write path); it is answered at 0.
// False when the copy failed.
bool CopyIntoStream(TKVFStream& from, TKVFStream& to);

// Creates (or empties) a file, never through a link, and copies every byte of the stream into it through
// the write path. The new file's stream is answered open and locked, positioned at 0; null when the copy
// failed (the partly written file is then left for the caller's TFileReplacement to remove).
std::unique_ptr<TKVFStream> CopyIntoNewFile(TKVFStream& from, const std::string& path);

// Syncs the folder of a path (after a rename into it): false when that failed.
bool SyncFolderOf(const std::string& path);

}  // namespace sfygox
