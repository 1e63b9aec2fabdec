#include "kvf/file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "kvf/kvf_file.h"
#include "kvf/kvf_stream.h"
#include "kvf/write_steps.h"
#include "util/file_attributes.h"

namespace sfygox {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes a work file nobody writes: a regular file with one name, not a link (nothing is followed), whose
// lock can be had, still under that name once locked.
void RemoveIfStale(const std::string& temp) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {}, now {};
  // Its writer holds the lock while it writes; a file nobody locks was left by a write that never ended.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(temp.c_str(), &now) == 0 && SameFile(st, now))
    ::unlink(temp.c_str());
  ::close(fd);
}

bool SyncDescriptor(int fd) { return WriteStepAllowed() && ::fsync(fd) == 0; }

// Renames without replacing: the kernel's no-replace rename, or where the file system lacks it a hard
// link (which also fails on an existing name) and the removal of the old name.
int RenameKeepingOld(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

std::string TempFileOf(const std::string& target) {
  std::string temp = FolderOf(target) + KVFTempName(target);
  // A target that is itself named like its temporary file gets a temporary file of its own.
  if (temp == target) temp += ".tmp";
  return temp;
}

void RemoveStaleTempFile(const std::string& target) { RemoveIfStale(TempFileOf(ResolvedPath(target))); }

TFileReplacement::TFileReplacement(const std::string& target) : target_(ResolvedPath(target)) {
  // A link that names nothing is no file to take attributes from (a rename replaces the link itself).
  existed_ = ::lstat(target_.c_str(), &old_) == 0 && !S_ISLNK(old_.st_mode);
  // Only a regular file is replaced, and only one with a single name: the others would keep the old content.
  if (existed_ && (!S_ISREG(old_.st_mode) || old_.st_nlink > 1)) refusal_ = kvfStreamError;
  temp_ = TempFileOf(target_);
  RemoveIfStale(temp_);
  struct stat st {};
  if (::lstat(temp_.c_str(), &st) == 0 || errno != ENOENT) temp_ = UniqueName(temp_);
}

TFileReplacement::~TFileReplacement() {
  if (!replaced_) RemoveIfStale(temp_);
}

std::unique_ptr<TKVFStream> TFileReplacement::CreateWorkFile() {
  if (!WriteStepAllowed()) return TKVFStream::Adopt(-1);
  // While it is written the work file is its writer's alone: a new file replacing an old one stays
  // private until it takes the old one's attributes; a new record gets what any new file gets.
  const mode_t mode = existed_ ? 0600 : 0666;
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno != EEXIST) return TKVFStream::Adopt(-1);
      temp_ = UniqueName(TempFileOf(target_));
      continue;
    }
    // Between its creation and its lock another writer may take the new file for a stale one: then it
    // is no longer ours under that name, and another name is chosen.
    struct stat mine {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(temp_.c_str(), &named) == 0 &&
        SameFile(mine, named))
      return TKVFStream::Adopt(fd);
    ::close(fd);
    temp_ = UniqueName(TempFileOf(target_));
  }
  return TKVFStream::Adopt(-1);
}

uint8_t TFileReplacement::Commit(TReplace mode) {
  if (refusal_ != 0) return refusal_;
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return kvfStreamError;
  struct stat now {};
  bool ready = true;
  if (existed_) {
    // A name the target gained meanwhile refuses the replacement as well.
    ready = ::lstat(target_.c_str(), &now) != 0 || now.st_nlink <= 1;
    // The new file is the old one again as far as its attributes go: owner and group where this process
    // may set them, the extended attributes (and with them the access control lists) and the mode.
    ready = ready && WriteStepAllowed() && CopyFileAttributes(target_, old_, fd);
  }
  ready = ready && SyncDescriptor(fd);
  ::close(fd);
  if (!ready || !WriteStepAllowed()) return kvfStreamError;
  if (mode == TReplace::KeepOld) {
    if (RenameKeepingOld(temp_, target_) != 0) return errno == EEXIST ? uint8_t{33} : kvfStreamError;
  } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    return kvfStreamError;
  }
  replaced_ = true;
  return SyncFolderOf(target_) ? kvfOk : kvfStreamError;
}

bool SyncFolderOf(const std::string& path) {
  if (!WriteStepAllowed()) return false;
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool CopyIntoStream(TKVFStream& from, TKVFStream& to) {
  if (!to.Ok()) return false;
  constexpr int64_t kChunk = 1 << 20;
  const int64_t size = from.Size();
  std::vector<uint8_t> buf(static_cast<std::size_t>(size < kChunk ? size : kChunk));
  const int64_t keep = from.Position();
  bool ok = from.Seek(0) && to.Seek(0);
  for (int64_t at = 0; ok && at < size; at += kChunk) {
    const auto n = static_cast<std::size_t>(size - at < kChunk ? size - at : kChunk);
    ok = from.Read(buf.data(), n) && to.Write(buf.data(), n);
  }
  if (!from.Ok()) from.ClearError();
  from.Seek(keep);
  return ok && to.Seek(0);
}

std::unique_ptr<TKVFStream> CopyIntoNewFile(TKVFStream& from, const std::string& path) {
  auto to = TKVFStream::OpenFile(path, TStreamOpen::Create);
  if (!CopyIntoStream(from, *to)) return nullptr;
  return to;
}

}  // namespace sfygox
