#include "kvf/kvf_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kvf/kvf_file.h"
#include "kvf/write_steps.h"

namespace sfygox {

bool IsRegisteredStreamType(uint32_t number) {
  switch (number) {
    case kStreamExamData:
    case kStreamMeasProcess:
    case kStreamEdMarkList:
    case kStreamExtParams:
    case kStreamResumeText: return true;
    default: return false;
  }
}

TKVFStream::TKVFStream() = default;
TKVFStream::TKVFStream(std::vector<uint8_t> bytes) : mem_(std::move(bytes)) {}

TKVFStream::~TKVFStream() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor also drops its lock
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The path still names the open file (a rename over the path gives it another file).
bool PathNames(const std::string& path, int fd, bool followLinks) {
  struct stat byPath {}, byFd {};
  const int r = followLinks ? ::stat(path.c_str(), &byPath) : ::lstat(path.c_str(), &byPath);
  return r == 0 && ::fstat(fd, &byFd) == 0 && SameFile(byPath, byFd);
}

// Gives the owner write permission on a locked file that lacks it; the mode it had then, or -1 when
// nothing was changed.
int ClearReadOnlyOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (st.st_mode & S_IWUSR) != 0) return -1;
  return ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace

std::unique_ptr<TKVFStream> TKVFStream::OpenFile(const std::string& path, TStreamOpen mode) {
  auto s = std::make_unique<TKVFStream>();
  s->dead_ = true;
  auto fail = [&](int error, int fd = -1) {
    if (fd >= 0) ::close(fd);
    s->errno_ = error;
    s->status_ = kStreamOpenError;
    return std::move(s);
  };
  if (mode == TStreamOpen::Create && !WriteStepAllowed()) return fail(errno);
  int flags = O_CLOEXEC;
  switch (mode) {
    case TStreamOpen::Create: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
    case TStreamOpen::ReadWrite: flags |= O_RDWR; break;
    case TStreamOpen::ReadOnly: flags |= O_RDONLY; break;
  }
  // The file is ours while it is open: a writer shares it with nobody, readers share it with
  // readers. The lock is taken before a created file is emptied, so a file in use is never cut.
  const int lock = mode == TStreamOpen::ReadOnly ? LOCK_SH : LOCK_EX;
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = ::open(path.c_str(), flags, 0666);
    bool grantWrite = false;
    mode_t grantedFrom = 0;
    if (fd < 0 && errno == EACCES && mode == TStreamOpen::ReadWrite) {
      // Perhaps the read-only attribute: the file is locked first, through a descriptor for reading, and only
      // then given write permission, so that a file someone else holds keeps its attributes.
      const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (probe < 0) return fail(EACCES);
      struct stat st {};
      if (::flock(probe, LOCK_EX | LOCK_NB) != 0) return fail(errno, probe);
      if (::fstat(probe, &st) != 0 || (st.st_mode & S_IWUSR) != 0 || ::fchmod(probe, (st.st_mode & 07777) | S_IWUSR) != 0)
        return fail(EACCES, probe);
      fd = ::open(path.c_str(), flags);
      const int openError = errno;
      ::close(probe);  // its lock goes; the descriptor for writing takes it below
      if (fd < 0) {
        ::chmod(path.c_str(), st.st_mode & 07777);
        return fail(openError);
      }
      grantWrite = true;
      grantedFrom = st.st_mode & 07777;
      if (::flock(fd, lock | LOCK_NB) != 0) {
        const int e = errno;
        ::fchmod(fd, st.st_mode & 07777);  // refused after all: the attribute as it was
        return fail(e, fd);
      }
    } else if (fd < 0) {
      return fail(errno);
    } else if (::flock(fd, lock | LOCK_NB) != 0) {
      return fail(errno, fd);
    }
    // The file renamed over the path while it was being opened is the one to open.
    if (!PathNames(path, fd, mode != TStreamOpen::Create)) {
      if (grantWrite) ::fchmod(fd, grantedFrom);
      ::close(fd);
      continue;
    }
    // A file that opened for writing all the same (a group's permission, the administrator) loses its
    // read-only attribute as well, where the owner may change it.
    int cleared = grantWrite ? static_cast<int>(grantedFrom) : -1;
    if (mode == TStreamOpen::ReadWrite && !grantWrite) cleared = ClearReadOnlyOf(fd);
    if (mode == TStreamOpen::Create && ::ftruncate(fd, 0) != 0) return fail(errno, fd);
    s->fd_ = fd;
    s->dead_ = false;
    s->clearedMode_ = cleared;
    return s;
  }
  return fail(EAGAIN);
}

void TKVFStream::UndoClearedReadOnly() {
  if (fd_ >= 0 && clearedMode_ >= 0) ::fchmod(fd_, static_cast<mode_t>(clearedMode_));
  clearedMode_ = -1;
}

std::unique_ptr<TKVFStream> TKVFStream::Adopt(int fd) {
  auto s = std::make_unique<TKVFStream>();
  s->fd_ = fd;
  s->dead_ = fd < 0;
  if (fd < 0) s->status_ = kStreamOpenError;
  return s;
}

bool TKVFStream::FileStatus(struct stat& st) const { return fd_ >= 0 && ::fstat(fd_, &st) == 0; }

bool TKVFStream::Read(void* dst, size_t n) {
  if (!Ok() || dead_) return false;
  auto* out = static_cast<uint8_t*>(dst);
  if (fd_ < 0) {
    if (pos_ < 0 || static_cast<uint64_t>(pos_) + n > mem_.size()) {
      status_ = kStreamReadError;
      return false;
    }
    if (n) std::memcpy(out, mem_.data() + pos_, n);
    pos_ += static_cast<int64_t>(n);
    return true;
  }
  if (n <= kSmallRead) {
    // A tag, a number or a small record: served from the bytes read ahead with the last one, so that the
    // many small fields of the file's structure cost a system call only now and then.
    const bool held = windowPos_ >= 0 && pos_ >= windowPos_ &&
                      pos_ + static_cast<int64_t>(n) <= windowPos_ + static_cast<int64_t>(window_.size());
    if (!held) {
      window_.resize(kReadAhead);
      size_t got = 0;
      if (!ReadAt(window_.data(), kReadAhead, pos_, got, true) || got < n) {
        windowPos_ = -1;
        window_.clear();
        status_ = kStreamReadError;
        return false;
      }
      window_.resize(got);
      windowPos_ = pos_;
    }
    if (n) std::memcpy(out, window_.data() + (pos_ - windowPos_), n);
    pos_ += static_cast<int64_t>(n);
    return true;
  }
  size_t got = 0;
  if (!ReadAt(out, n, pos_, got, false)) {
    status_ = kStreamReadError;
    return false;
  }
  pos_ += static_cast<int64_t>(n);
  return true;
}

bool TKVFStream::ReadAt(uint8_t* out, size_t n, int64_t at, size_t& got, bool uptoEnd) {
  got = 0;
  errno_ = 0;
  while (got < n) {
    ssize_t r = ::pread(fd_, out + got, n - got, at + static_cast<int64_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      errno_ = errno;
      return false;
    }
    if (r == 0) return uptoEnd;  // the end of the file
    got += static_cast<size_t>(r);
  }
  return true;
}

bool TKVFStream::Write(const void* src, size_t n) {
  if (!Ok() || dead_) return false;
  windowPos_ = -1;  // the bytes read ahead may be the ones written
  const auto* in = static_cast<const uint8_t*>(src);
  if (fd_ < 0) {
    size_t end = static_cast<size_t>(pos_) + n;
    if (end > mem_.size()) mem_.resize(end);
    if (n) std::memcpy(mem_.data() + pos_, in, n);
    pos_ += static_cast<int64_t>(n);
    return true;
  }
  if (!WriteStepAllowed()) {
    errno_ = errno;
    status_ = kStreamWriteError;
    return false;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd_, in + done, n - done, pos_ + static_cast<int64_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      errno_ = r < 0 ? errno : 0;
      status_ = kStreamWriteError;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  pos_ += static_cast<int64_t>(n);
  return true;
}

bool TKVFStream::WriteZeros(size_t n) {
  static constexpr uint8_t kZeros[2048] = {};
  while (n > 0) {
    size_t k = n < sizeof kZeros ? n : sizeof kZeros;
    if (!Write(kZeros, k)) return false;
    n -= k;
  }
  return true;
}

bool TKVFStream::Seek(int64_t pos) {
  if (!Ok() || dead_) return false;
  if (pos < 0) {
    status_ = kStreamSeekError;
    return false;
  }
  pos_ = pos;
  return true;
}

int64_t TKVFStream::Size() const {
  if (fd_ < 0) return dead_ ? 0 : static_cast<int64_t>(mem_.size());
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

bool TKVFStream::Truncate(int64_t size) {
  if (!Ok() || dead_) return false;
  windowPos_ = -1;
  if (fd_ < 0) {
    mem_.resize(static_cast<size_t>(size));
    return true;
  }
  if (!WriteStepAllowed() || ::ftruncate(fd_, size) != 0) {
    errno_ = errno;
    status_ = kStreamWriteError;
    return false;
  }
  return true;
}

bool TKVFStream::Sync() {
  if (fd_ < 0) return !dead_;
  if (!WriteStepAllowed() || ::fsync(fd_) != 0) {
    errno_ = errno;
    return false;
  }
  return true;
}

uint8_t TKVFStream::ReadU8() {
  uint8_t v = 0;
  return Read(&v, 1) ? v : 0;
}
uint16_t TKVFStream::ReadU16() {
  uint8_t b[2] = {};
  if (!Read(b, 2)) return 0;
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t TKVFStream::ReadU32() {
  uint8_t b[4] = {};
  if (!Read(b, 4)) return 0;
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}
void TKVFStream::WriteU16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}
void TKVFStream::WriteU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  Write(b, 4);
}

bool TKVFStream::ReadTag(std::string_view tag) {
  char buf[16] = {};
  if (tag.size() > sizeof buf || !Read(buf, tag.size())) return false;
  return std::memcmp(buf, tag.data(), tag.size()) == 0;
}

uint16_t TKVFStream::WaveCapacity() const {
  if (file_) return file_->Capacity();
  return memCapacity_;
}

}  // namespace sfygox
