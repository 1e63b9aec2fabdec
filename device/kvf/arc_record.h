// One file entry of the archive index and its 87-byte record in the index file "index6.kvx": a length byte
// (86) and 86 characters holding the file name, the patient and the recording details, texts in code page
// 866 padded with blanks, numbers as raw bytes or upper-case hexadecimal digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sfygox {

inline constexpr size_t kArcRecordSize = 87;
inline constexpr size_t kArcFileNameWidth = 12;
inline constexpr size_t kArcPatNameWidth = 40;
inline constexpr size_t kArcPatIdWidth = 8;

struct TArcFileEntry {
  std::string patId;     // at most 8 characters
  std::string patName;   // at most 40 characters
  uint8_t day = 1;       // start date, initially 01.01.1800
  uint8_t month = 1;
  int16_t year = 1800;
  std::string fileName;  // as handed to callers, at most 12 characters
  int16_t readings = 0;
  uint8_t waves = 0;
  uint8_t ecg = 0;
  std::string dirName;   // the name found by the folder scan, at most 12 characters
  int32_t fileTime = 0;  // modification time, packed DOS date and time
  uint8_t age = 0;
  uint8_t monType = 0;   // byte 0 of the file's monitor information block
  int32_t measTime = 0;  // seconds after midnight of the first reading
  bool unchanged = false;  // the index file's record at this entry's position holds this entry
  // 0 when the details were read (or taken from the index file); else why the file could not be read
  // (arc_read_state.h). Not stored in the index file.
  uint8_t readState = 0;
  // The name as the folder holds it, of any length (dirName keeps only its first 12 bytes). Not stored in
  // the index file.
  std::string fullName;
  // What tells a file whose name is longer than the index file keeps from its earlier state in memory: its
  // record in the index file cannot name it. Not stored in the index file.
  struct TStamp {
    int64_t mtimeNs = 0;
    int64_t size = -1;
    uint64_t inode = 0;
    bool operator==(const TStamp&) const = default;
  } stamp;
};

using TArcRecord = std::array<uint8_t, kArcRecordSize>;

TArcRecord WriteArcRecord(const TArcFileEntry& e);

// The fields of a record; false when one of its hexadecimal fields holds a character that is not a digit.
// A year or number of readings of 0x7FFF or more reads as 0; text fields lose their blanks and tabs at
// both ends.
struct TArcRecordFields {
  std::string fileName;
  TArcFileEntry entry;  // every field but dirName and unchanged
};
bool ReadArcRecord(std::span<const uint8_t, kArcRecordSize> rec, TArcRecordFields& out);
// The file name of a record (characters 1-12) without blanks and tabs at both ends.
std::string ArcRecordFileName(std::span<const uint8_t, kArcRecordSize> rec);

// The packed DOS date and time of a moment given in seconds since 1970 (local time); moments before 1980
// count as 1 January 1980.
int32_t DosFileTime(int64_t unixSeconds);
// The date part of a packed DOS time.
void DosDate(int32_t fileTime, uint8_t& day, uint8_t& month, int16_t& year);

}  // namespace sfygox
