// Why the archive index holds no details of a file: the file is looked at read-only, without changing it
// (no lock kept, no attribute touched), far enough to tell a missing file, one that cannot be read or is
// held by another program, one of another version and one that is damaged. Callers list such a file as
// damaged and name the reason instead of guessing its patient and date.
#pragma once

#include <cstdint>
#include <string>

namespace sfygox {

// The reasons, as the status byte names them.
inline constexpr uint8_t kArcReadOk = 0;
inline constexpr uint8_t kArcReadDamaged = 16;      // not the KVF layout, or its exam fails the checks
inline constexpr uint8_t kArcReadBadVersion = 27;   // a KVF file of another version
inline constexpr uint8_t kArcReadMissing = 31;      // no file under the name the index keeps
inline constexpr uint8_t kArcReadError = 32;        // cannot be opened or read, or another program holds it

// The reason the details of the file at path could not be read (never kArcReadOk).
uint8_t ArcFileReadState(const std::string& path);

}  // namespace sfygox
