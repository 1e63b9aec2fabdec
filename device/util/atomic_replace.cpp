#include "util/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "util/file_attributes.h"

namespace sfygox {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HiddenBeside(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." + path : path.substr(0, slash + 1) + "." + path.substr(slash + 1);
}

bool Fail(int* error, int code) {
  if (error != nullptr) *error = code;
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates the work file beside the target: exclusively, never through a link, under a name nothing held.
int CreateWorkFile(const std::string& target, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = UniqueName(HiddenBeside(target));
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A file whose content lives under more than one name: a new file would take the place of one of them.
bool SharedByNames(const struct stat& st) { return !S_ISDIR(st.st_mode) && st.st_nlink > 1; }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, int* error) {
  const std::string target = ResolvedPath(path);
  struct stat old {};
  bool existed = false;
  if (::lstat(target.c_str(), &old) == 0) {
    // A link that names nothing has no attributes to give; the rename replaces the link itself.
    existed = !S_ISLNK(old.st_mode);
    if (existed && S_ISDIR(old.st_mode)) return Fail(error, EISDIR);
    if (existed && SharedByNames(old)) return Fail(error, EMLINK);
  } else if (errno != ENOENT) {
    // A file that cannot be looked at is not taken for an absent one.
    return Fail(error, errno);
  }

  // While it is written the work file stays private when it is to take an old file's attributes.
  std::string temp;
  const int fd = CreateWorkFile(target, existed ? 0600 : 0666, temp);
  if (fd < 0) return Fail(error, errno);
  int code = 0;
  errno = 0;
  if (!WriteAll(fd, bytes) || (existed && !CopyFileAttributes(target, old, fd)) || ::fsync(fd) != 0)
    code = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && code == 0) code = errno;
  // A name the file gained meanwhile refuses the replacement as well.
  struct stat now {};
  if (code == 0 && existed && ::lstat(target.c_str(), &now) == 0 && SharedByNames(now)) code = EMLINK;
  if (code == 0 && std::rename(temp.c_str(), target.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temp.c_str());
    return Fail(error, code);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace sfygox
