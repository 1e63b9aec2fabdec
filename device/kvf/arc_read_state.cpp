#include "kvf/arc_read_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kvf/byte_order.h"
#include "kvf/kvf_file.h"

namespace sfygox {

uint8_t ArcFileReadState(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kArcReadMissing : kArcReadError;
  uint8_t state = kArcReadDamaged;
  // A program that writes the file holds its exclusive lock; a shared one fails then and is given back
  // at once otherwise.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    state = errno == EWOULDBLOCK ? kArcReadError : kArcReadDamaged;
  } else {
    ::flock(fd, LOCK_UN);
    uint8_t head[kFileHeadSize] = {};
    ssize_t got = 0;
    do {
      got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
      state = kArcReadError;
    else if (static_cast<size_t>(got) >= 11 && std::memcmp(head, kKVFMagic, 9) == 0 &&
             GetU16(std::span<const uint8_t>(head, sizeof head), 9) != kKVFVersion)
      state = kArcReadBadVersion;
  }
  ::close(fd);
  return state;
}

}  // namespace sfygox
