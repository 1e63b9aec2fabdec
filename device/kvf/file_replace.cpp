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

namespace sfygox {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SyncPath(const std::string& path, int extraFlags) {
  if (!WriteStepAllowed()) return false;
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC | extraFlags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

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

void RemoveStaleTempFile(const std::string& target) {
  const std::string temp = TempFileOf(target);
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  // Its writer holds the lock while it writes; a file nobody locks was left by a write that never ended.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(temp.c_str());
  ::close(fd);
}

TFileReplacement::TFileReplacement(std::string target) : target_(std::move(target)), temp_(TempFileOf(target_)) {
  RemoveStaleTempFile(target_);
}

TFileReplacement::~TFileReplacement() {
  if (!replaced_) ::unlink(temp_.c_str());
}

uint8_t TFileReplacement::Commit(TReplace mode) {
  if (!SyncPath(temp_, 0)) return kvfStreamError;
  if (!WriteStepAllowed()) return kvfStreamError;
  if (mode == TReplace::KeepOld) {
    if (RenameKeepingOld(temp_, target_) != 0) return errno == EEXIST ? uint8_t{33} : kvfStreamError;
  } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    return kvfStreamError;
  }
  replaced_ = true;
  return SyncFolderOf(target_) ? kvfOk : kvfStreamError;
}

bool SyncFolderOf(const std::string& path) { return SyncPath(FolderOf(path), O_DIRECTORY); }

std::unique_ptr<TKVFStream> CopyIntoNewFile(TKVFStream& from, const std::string& path) {
  auto to = TKVFStream::OpenFile(path, TStreamOpen::Create);
  if (!to->Ok()) return nullptr;
  constexpr int64_t kChunk = 1 << 20;
  const int64_t size = from.Size();
  std::vector<uint8_t> buf(static_cast<std::size_t>(size < kChunk ? size : kChunk));
  const int64_t keep = from.Position();
  bool ok = from.Seek(0);
  for (int64_t at = 0; ok && at < size; at += kChunk) {
    const auto n = static_cast<std::size_t>(size - at < kChunk ? size - at : kChunk);
    ok = from.Read(buf.data(), n) && to->Write(buf.data(), n);
  }
  if (!from.Ok()) from.ClearError();
  from.Seek(keep);
  if (!ok || !to->Seek(0)) return nullptr;
  return to;
}

}  // namespace sfygox
