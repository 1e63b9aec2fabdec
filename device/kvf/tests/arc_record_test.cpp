/*
 * Writes one sample entry as a fixed-size archive record, compares it with a hand-built byte
 * image, reads it back, and reads it again after single bytes are spoiled. The reader's success
 * and its fields are checked apart, because some unusable values become 0 while the record as a
 * whole still passes. The last test covers packed DOS file times, which need no record.
 */
#include "kvf/arc_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace sfygox {
namespace {

TArcFileEntry SampleEntry() {
  TArcFileEntry e;
  e.fileName = "ab12.kvf";
  e.patName = "Ivanov I.I.";
  e.patId = "AB12";
  e.day = 15;
  e.month = 3;
  e.year = 2024;
  e.readings = 0x0123;
  e.waves = 1;
  e.ecg = 0;
  e.fileTime = 0x5863A2B4;
  e.age = 47;
  e.monType = 2;
  e.measTime = 36000;
  return e;
}

TEST(ArcRecord, WriterPutsEachFieldAtItsOffset) {
  const TArcRecord r = WriteArcRecord(SampleEntry());
  std::string expected;
  // The first byte is 86, the number of bytes that follow it in the 87-byte record.
  expected += static_cast<char>(86);
  expected += "AB12.KVF    ";                                   // 1-12, upper-cased, blank-padded
  expected += "Ivanov I.I." + std::string(29, ' ');             // 13-52
  expected += "AB12    ";                                       // 53-60
  // The explicit length 8 keeps the final zero byte, where a plain C string would end. Two-byte
  // values go low byte first: 2024 = 0x07E8 becomes E8 07.
  expected += std::string("\x0F\x03\xE8\x07\x23\x01\x01\x00", 8);  // day, month, year, readings, flags
  expected += "5863A2B4";                                       // 69-76
  expected += std::string("\x2F\x02", 2);                       // age, monitor type
  expected += "00008CA0";                                       // 79-86: 36000 seconds
  ASSERT_EQ(expected.size(), kArcRecordSize);
  EXPECT_EQ(std::string(r.begin(), r.end()), expected);
}

TEST(ArcRecord, ReaderTakesTheFieldsBack) {
  const TArcRecord r = WriteArcRecord(SampleEntry());
  TArcRecordFields f;
  ASSERT_TRUE(ReadArcRecord(r, f));
  EXPECT_EQ(f.fileName, "AB12.KVF");
  EXPECT_EQ(f.entry.patName, "Ivanov I.I.");
  EXPECT_EQ(f.entry.patId, "AB12");
  EXPECT_EQ(f.entry.year, 2024);
  EXPECT_EQ(f.entry.readings, 0x0123);
  EXPECT_EQ(f.entry.fileTime, 0x5863A2B4);
  EXPECT_EQ(f.entry.measTime, 36000);
  EXPECT_EQ(f.entry.age, 47);
}

TEST(ArcRecord, DamagedFields) {
  TArcRecord r = WriteArcRecord(SampleEntry());
  r[63] = 0xFF;  // year 0x7FFF and above read as 0
  r[64] = 0x7F;
  r[65] = 0x00;
  r[66] = 0x80;
  // With the byte before it this makes 0x8000, a reading count that must come back as 0.
  r[1] = '\t';
  TArcRecordFields f;
  ASSERT_TRUE(ReadArcRecord(r, f));
  EXPECT_EQ(f.entry.year, 0);
  EXPECT_EQ(f.entry.readings, 0);
  EXPECT_EQ(f.fileName, "B12.KVF") << "tabs count as blanks at the ends";

  TArcRecord bad = WriteArcRecord(SampleEntry());
  // The field becomes 0X008CA0, so a parser that allows a 0x prefix would still get 36000 and miss
  // the damage.
  bad[80] = 'X';  // the measuring time is not a hexadecimal number
  EXPECT_FALSE(ReadArcRecord(bad, f));
  EXPECT_EQ(f.entry.measTime, 0);
  TArcRecord badTime = WriteArcRecord(SampleEntry());
  badTime[70] = ' ';
  EXPECT_FALSE(ReadArcRecord(badTime, f));
}

TEST(ArcRecord, DosFileTimes) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 15;
  tm.tm_hour = 10;
  tm.tm_min = 21;
  tm.tm_sec = 41;
  // mktime takes these fields as local time, and -1 lets it work out daylight saving itself.
  tm.tm_isdst = -1;
  const int32_t t = DosFileTime(std::mktime(&tm));
  // Date word (2024 - 1980) << 9 | 3 << 5 | 15, time word 10 << 11 | 21 << 5 | 41 / 2.
  EXPECT_EQ(static_cast<uint32_t>(t), (44u << 9 | 3u << 5 | 15u) << 16 | (10u << 11 | 21u << 5 | 20u));
  uint8_t d, m;
  int16_t y;
  DosDate(t, d, m, y);
  EXPECT_EQ(d, 15);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(y, 2024);
  DosDate(DosFileTime(0), d, m, y);
  EXPECT_EQ(y, 1980) << "times before 1980 count as its first day";
}

}  // namespace
}  // namespace sfygox
