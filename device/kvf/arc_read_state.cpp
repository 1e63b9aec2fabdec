/*
 * Turns a failed open or a failed reading of details into a status byte, judging by errno or by
 * the first bytes of the file.
 */
#include "kvf/arc_read_state.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "kvf/byte_order.h"
#include "kvf/kvf_file.h"

namespace sfygox {

uint8_t ArcUnreadableState(int fd) {
  uint8_t head[kFileHeadSize] = {};
  ssize_t got = 0;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return kArcReadError;
  // Nine magic bytes and the two-byte version at offset 9 need 11 bytes; a shorter head counts as
  // damaged.
  if (static_cast<size_t>(got) >= 11 && std::memcmp(head, kKVFMagic, 9) == 0 &&
      GetU16(std::span<const uint8_t>(head, sizeof head), 9) != kKVFVersion)
    return kArcReadBadVersion;
  return kArcReadDamaged;
}

uint8_t ArcUnopenedState(int openErrno) {
  return openErrno == ENOENT || openErrno == ENOTDIR ? kArcReadMissing : kArcReadError;
}

}  // namespace sfygox
