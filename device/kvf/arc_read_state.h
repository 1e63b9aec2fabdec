// Why the archive index holds no details of a file: the reasons the index gives a caller instead of
// guessing the patient and date of a file it could not read. The file is only looked at, read-only.
#pragma once

#include <cstdint>

namespace sfygox {

// The reasons, as the status byte names them.
inline constexpr uint8_t kArcReadOk = 0;
inline constexpr uint8_t kArcReadDamaged = 16;      // not the KVF layout, or its exam fails the checks
inline constexpr uint8_t kArcReadBadVersion = 27;   // a KVF file of another version
inline constexpr uint8_t kArcReadMissing = 31;      // no file under the name the index keeps
inline constexpr uint8_t kArcReadError = 32;        // cannot be opened or read

// The reason for an open file whose details did not read: another version when its head says so,
// a read error when even the head cannot be read, else damaged.
uint8_t ArcUnreadableState(int fd);
// The reason for a file that did not open (errno of the open).
uint8_t ArcUnopenedState(int openErrno);

}  // namespace sfygox
