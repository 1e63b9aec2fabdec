/*
 * Converts a file entry to its fixed-size index record and back, and packs file times into the DOS
 * form the record stores. Writer and reader share one table of offsets, so a field moved there
 * moves for both. Text is cut and padded on writing and trimmed on reading, so blanks at either
 * end of a name do not survive the round trip.
 */
#include "kvf/arc_record.h"

#include <ctime>

#include "kvf/byte_order.h"
#include "util/text.h"

namespace sfygox {
namespace {

// Offsets of the fields (the length byte is at 0, character n at offset n).
constexpr size_t kOffName = 1, kOffPatName = 13, kOffPatId = 53, kOffDay = 61, kOffMonth = 62, kOffYear = 63,
                 kOffReadings = 65, kOffWaves = 67, kOffEcg = 68, kOffFileTime = 69, kOffAge = 77, kOffMonType = 78,
                 kOffMeasTime = 79;
constexpr uint16_t kNumberLimit = 0x7FFF;

void PutPadded(TArcRecord& r, size_t off, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) r[off + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// Writes exactly eight digits, filling from the right because the lowest four bits come off first:
// 0x1F becomes "0000001F".
void PutHex(TArcRecord& r, size_t off, uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) {
    r[off + static_cast<size_t>(i)] = static_cast<uint8_t>(kDigits[v & 0xF]);
    v >>= 4;
  }
}

std::string Trimmed(std::span<const uint8_t> rec, size_t off, size_t width) {
  size_t b = off, e = off + width;
  auto blank = [](uint8_t c) { return c == ' ' || c == '\t'; };
  while (b < e && blank(rec[b])) ++b;
  while (e > b && blank(rec[e - 1])) --e;
  return std::string(reinterpret_cast<const char*>(rec.data() + b), e - b);
}

// The first digit is the highest. On false, v holds only the digits gathered so far, so the caller
// must discard it.
bool GetHex(std::span<const uint8_t> rec, size_t off, uint32_t& v) {
  v = 0;
  for (size_t i = 0; i < 8; ++i) {
    const uint8_t c = rec[off + i];
    uint32_t d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = (v << 4) | d;
  }
  return true;
}

}  // namespace

TArcRecord WriteArcRecord(const TArcFileEntry& e) {
  TArcRecord r{};
  r[0] = kArcRecordSize - 1;
  PutPadded(r, kOffName, kArcFileNameWidth, UpperCaseCyr(e.fileName).substr(0, kArcFileNameWidth));
  PutPadded(r, kOffPatName, kArcPatNameWidth, e.patName.substr(0, kArcPatNameWidth));
  PutPadded(r, kOffPatId, kArcPatIdWidth, e.patId.substr(0, kArcPatIdWidth));
  r[kOffDay] = e.day;
  r[kOffMonth] = e.month;
  PutI16(r, kOffYear, e.year);
  PutI16(r, kOffReadings, e.readings);
  r[kOffWaves] = e.waves;
  r[kOffEcg] = e.ecg;
  PutHex(r, kOffFileTime, static_cast<uint32_t>(e.fileTime));
  r[kOffAge] = e.age;
  r[kOffMonType] = e.monType;
  PutHex(r, kOffMeasTime, static_cast<uint32_t>(e.measTime));
  return r;
}

std::string ArcRecordFileName(std::span<const uint8_t, kArcRecordSize> rec) {
  return Trimmed(rec, kOffName, kArcFileNameWidth);
}

bool ReadArcRecord(std::span<const uint8_t, kArcRecordSize> rec, TArcRecordFields& out) {
  out.fileName = ArcRecordFileName(rec);
  TArcFileEntry& e = out.entry;
  e.fileName = out.fileName;
  e.patName = Trimmed(rec, kOffPatName, kArcPatNameWidth);
  e.patId = Trimmed(rec, kOffPatId, kArcPatIdWidth);
  e.day = rec[kOffDay];
  e.month = rec[kOffMonth];
  const uint16_t year = GetU16(rec, kOffYear);
  // Compared while still unsigned, so negative values are caught too: a year of -1 is stored as
  // 0xFFFF and reads back as 0.
  e.year = year >= kNumberLimit ? 0 : static_cast<int16_t>(year);
  const uint16_t readings = GetU16(rec, kOffReadings);
  e.readings = readings >= kNumberLimit ? 0 : static_cast<int16_t>(readings);
  e.waves = rec[kOffWaves];
  e.ecg = rec[kOffEcg];
  e.age = rec[kOffAge];
  e.monType = rec[kOffMonType];
  uint32_t fileTime = 0, measTime = 0;
  // Both fields are parsed before the results are combined, so a bad one zeroes only itself and
  // the rest of the entry is filled even when false is returned.
  const bool timeOk = GetHex(rec, kOffFileTime, fileTime);
  const bool measOk = GetHex(rec, kOffMeasTime, measTime);
  e.fileTime = timeOk ? static_cast<int32_t>(fileTime) : 0;
  e.measTime = measOk ? static_cast<int32_t>(measTime) : 0;
  return timeOk && measOk;
}

int32_t DosFileTime(int64_t unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) return (1 << 5 | 1) << 16;  // 1 January 1980
  // Seven bits of years since 1980, four of month, five of day; the time below has five of hour,
  // six of minute, five of two-second steps. 15 March 2024 13:45:30 gives 0x586F and 0x6DAF,
  // together 0x586F6DAF.
  const uint32_t date = static_cast<uint32_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  const uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return static_cast<int32_t>(date << 16 | time);
}

void DosDate(int32_t fileTime, uint8_t& day, uint8_t& month, int16_t& year) {
  // The unsigned cast keeps the sign out of the shift: from 2044 on the year sets the top bit and
  // the packed value is negative.
  const uint32_t date = static_cast<uint32_t>(fileTime) >> 16;
  day = static_cast<uint8_t>(date & 0x1F);
  month = static_cast<uint8_t>((date >> 5) & 0x0F);
  year = static_cast<int16_t>(1980 + (date >> 9));
}

}  // namespace sfygox
