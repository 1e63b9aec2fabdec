// Where the older monitors keep their readings: the model-0 word directory, the banked entry directory of
// models 2 to 5, and the decoding of entries into reading rows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kvf/exam_data.h"
#include "link/memory_directory.h"

namespace sfygox {
namespace {

// Lays the words low byte first and leaves the bytes after them at 0xFF, the erased state. So {8}
// gives 08 00 FF FF and so on: one position and then nothing, which the cases below expect to be
// read as damaged. The caller must not pass more than kWordDirectorySize / 2 words.
std::array<uint8_t, kWordDirectorySize> Words(std::initializer_list<uint16_t> w) {
  std::array<uint8_t, kWordDirectorySize> b;
  b.fill(0xFF);
  std::size_t i = 0;
  for (uint16_t v : w) {
    b[i++] = static_cast<uint8_t>(v);
    b[i++] = static_cast<uint8_t>(v >> 8);
  }
  return b;
}

TEST(MemoryDirectory, WordDirectoryOfModelZero) {
  struct Wave {
    int32_t start, length;
  };
  // Each word is a position in units of 2 to the k bytes, and two neighbouring words bound one
  // reading's record: with k = 5, 200 and 300 give the start 200 * 32 = 6400 and the length 100 *
  // 32 = 3200. Two words make one reading, four make three, and a reading whose record is dropped
  // is still counted.
  struct Case {
    std::initializer_list<uint16_t> words;
    uint8_t k;
    bool programmed;
    int16_t count;
    bool damaged;
    std::map<int, Wave> waves;
    const char* why;
  };
  const Case cases[] = {
      {{8, 20}, 5, true, 1, false, {}, "one reading whose raw record would lie below 4096: dropped"},
      {{8, 20}, 9, true, 1, false, {{1, {4096, 12 * 512}}}, "the same words in units of 512 bytes"},
      {{8}, 5, true, 0, true, {}, "a first word and nothing after it: no readings, damaged"},
      {{}, 5, true, 0, false, {}, "an empty directory"},
      {{200, 300, 300, 420}, 5, true, 3, false, {{1, {6400, 3200}}, {3, {9600, 3840}}},
       "a reading without a raw record keeps its end"},
      {{200, 300}, 5, false, 1, true, {{1, {6400, 3200}}}, "readings without a programming block: damaged"},
      {{200, 100}, 5, true, 1, false, {}, "a record that ends before it begins is dropped"},
  };
  for (const Case& c : cases) {
    TWaveTable waves;
    const TDirectoryRead read = ReadWordDirectory(Words(c.words), c.k, c.programmed, waves);
    EXPECT_EQ(read.count, c.count) << c.why;
    EXPECT_EQ(read.damaged, c.damaged) << c.why;
    // Looks one number past the longest case, which has three readings, so that an entry too many
    // in the table shows as well.
    for (int n = 1; n <= 4; ++n) {
      const auto it = c.waves.find(n);
      EXPECT_EQ(waves.Has(n), it != c.waves.end()) << c.why << " reading " << n;
      if (it == c.waves.end()) continue;
      EXPECT_EQ(waves.Start(n), it->second.start) << c.why;
      EXPECT_EQ(waves.Length(n), it->second.length) << c.why;
    }
  }
}

// Two neighbouring days share a bank of 8192 bytes, numbered day / 2, and the directory area
// begins at 4608. In the last case 15 * 8192 + 32735 = 155615 lies past 131072, so model 3 goes on
// at 24543 + 4608 = 29151, while model 2 answers 160223.
TEST(MemoryDirectory, DirectoryAddressesOfTheBanks) {
  struct Case {
    uint8_t model, bankDay;
    uint32_t i, address;
    const char* why;
  };
  const Case cases[] = {
      {3, 5, 0, 2 * 8192 + 4608, "bank day 5 is bank 2"},
      {3, 4, 7, 2 * 8192 + 4608 + 7, "bank day 4 shares bank 2"},
      {2, 31, 32735, 15 * 8192 + 4608 + 32735, "model 2 runs past the banked area without wrapping"},
      {3, 31, 32735, (15 * 8192 + 32735) % 131072 + 4608, "model 3 wraps inside it"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryAddress(c.model, c.bankDay, c.i), c.address) << c.why;
  // The two days that share a bank differ in the form of their entries: stored plain on the even
  // day, inverted on the odd one.
  EXPECT_FALSE(DirectoryInverted(4));
  EXPECT_TRUE(DirectoryInverted(5));
}

// An entry with its end position; the rest as given.
std::array<uint8_t, kEntrySize> Entry(uint16_t end, uint8_t fill = 0x11) {
  std::array<uint8_t, kEntrySize> e;
  e.fill(fill);
  e[8] = static_cast<uint8_t>(end);
  e[9] = static_cast<uint8_t>(end >> 8);
  return e;
}

TEST(MemoryDirectory, EntryDirectoryOnEvenAndOddDays) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted);
    // Stored form: entries, then erased memory. Read back: inverted entries are inverted again.
    std::vector<uint8_t> stored;
    // End positions count in units of 32 bytes, so this is the position of the first raw byte.
    // Entry 1 has no entry before it and must start here; its end 100 units on gives 100 * 32 =
    // 3200 bytes.
    const uint16_t virtualEnd = static_cast<uint16_t>(kEntryRawStart / 32);
    for (const auto& e : {Entry(virtualEnd + 100), Entry(virtualEnd + 100), Entry(virtualEnd + 250)})
      stored.insert(stored.end(), e.begin(), e.end());
    stored.resize(10 * kEntrySize, 0xFF);
    if (inverted)
      for (std::size_t i = 0; i < 3 * kEntrySize; ++i) stored[i] = static_cast<uint8_t>(~stored[i]);
    // The scan gets bytes that are already turned back, so the erased tail reads 0xFF on even days
    // but 0x00 on odd ones. It needs the flag to see where the entries stop: seven of the ten
    // slots are empty here.
    std::vector<uint8_t> read(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) read[i] = inverted ? static_cast<uint8_t>(~stored[i]) : stored[i];
    TWaveTable waves;
    EXPECT_EQ(ScanEntryDirectory(read, 10, 5, waves, inverted), 3);
    EXPECT_TRUE(waves.Has(1));
    EXPECT_EQ(waves.Start(1), kEntryRawStart);
    EXPECT_EQ(waves.Length(1), 100 * 32);
    EXPECT_FALSE(waves.Has(2)) << "the same end as the entry before: no raw record";
    // Record 3 starts where entry 1 ended, because entry 2 has the same end, and runs from + 100
    // to + 250: 150 * 32 = 4800 bytes.
    EXPECT_EQ(waves.Start(3), kEntryRawStart + 100 * 32);
    EXPECT_EQ(waves.Length(3), 150 * 32);
  }
}

TEST(MemoryDirectory, CapacityLeavesTheLastEntryUnread) {
  std::vector<uint8_t> entries;
  // The ends rise by ten units (4250, 4260, 4270, 4280), so all four entries look used and the
  // answer of three must come from the capacity.
  for (int i = 0; i < 4; ++i) {
    const auto e = Entry(static_cast<uint16_t>(4240 + 10 * (i + 1)));
    entries.insert(entries.end(), e.begin(), e.end());
  }
  TWaveTable waves;
  EXPECT_EQ(ScanEntryDirectory(entries, 4, 5, waves, false), 3);
}

// The two top bits of byte 0 choose the kind: 00 planned, 10 and 11 repeated, 01 an event. With
// the third argument true, byte 12 refines planned readings and events, and 32 is added for the
// AfterRst causes: 2 is orto, 34 = 2 + 32 is orto after it. Several cause bits at once, as in 7 =
// 1 + 2 + 4, give mcUnknown.
TEST(MemoryDirectory, CauseOfAnEntry) {
  struct Case {
    uint8_t byte0, byte12;
    bool fromByte12;
    TMeasCause cause;
  };
  const Case cases[] = {
      {0x00, 0x00, false, mcPlanned},        {0x80, 0x00, false, mcRepeat},
      {0xC0, 0x08, true, mcRepeat},          {0x40, 0x00, false, mcEventButton},
      {0x00, 0x20, true, mcPlannedAfterRst}, {0x00, 0x20, false, mcPlanned},
      {0x40, 1, true, mcEventExternal},      {0x40, 16, true, mcEventExternal},
      {0x40, 2, true, mcEventOrto},          {0x40, 4, true, mcEventBtnVerif},
      {0x40, 8, true, mcEventButton},        {0x40, 33, true, mcEventExternalAfterRst},
      {0x40, 48, true, mcEventExternalAfterRst}, {0x40, 34, true, mcEventOrtoAfterRst},
      {0x40, 36, true, mcEventBtnVerifAfterRst}, {0x40, 40, true, mcEventButtonAfterRst},
      {0x40, 64, true, mcEventExternalResetAdaptive}, {0x40, 96, true, mcEventExternalResetAdaptiveAfterRst},
      {0x40, 7, true, mcUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CauseOfEntry(c.byte0, c.byte12, c.fromByte12), c.cause) << int{c.byte0} << " " << int{c.byte12};
}

TEST(MemoryDirectory, ModelZeroEntriesBecomeReadingRows) {
  std::array<uint8_t, kMemPageSize> page{};
  // 30 hours 15 minutes 42 seconds after the start day's midnight; 130/95/78, pulse 66.
  const uint8_t first[8] = {42, 0x15, 0x30, 130 - 48, 95 - 48, 78, 66, 0};
  // A code the error table does not hold; seconds, minutes and hours beyond their range.
  const uint8_t second[8] = {63, 0x7A, 0xA5, 0, 0, 0, 0, 57};
  std::copy(first, first + 8, page.begin());
  std::copy(second, second + 8, page.begin() + 8);
  TReadingDecode rules;
  rules.maskUnusedBits = true;
  TExamData exam;
  DecodeWordReadings(page, 2, rules, exam);
  ASSERT_EQ(exam.rowCount, 2);
  const TReadingRow& a = exam.Row(1);
  EXPECT_EQ(a.number, 1);
  // Hours and minutes hold one decimal digit in each half byte: 0x30 and 0x15 are 30 and 15. The
  // same rule makes the second reading's 0x7A into 7 * 10 + 10 = 80 before the cut to 59.
  EXPECT_EQ(a.time, 30 * 60 + 15);
  EXPECT_EQ(a.seconds, 42);
  EXPECT_EQ(a.sys, 130);
  EXPECT_EQ(a.mbp, 95);
  EXPECT_EQ(a.dia, 78);
  EXPECT_EQ(a.hr, 66);
  EXPECT_EQ(a.error, eiOK);
  const TReadingRow& b = exam.Row(2);
  EXPECT_EQ(b.comment.Text(), "E57");
  EXPECT_EQ(b.error, eiUNKNOWN);
  EXPECT_EQ(b.seconds, 59);
  EXPECT_EQ(b.time, 99 * 60 + 59) << "masked: minutes 80 and hours 105 are cut to 59 and 99";
}

TEST(MemoryDirectory, EntryValuesWithTheirHighBitsAndExtendedValues) {
  auto e = Entry(4300, 0x00);
  e[0] = 0x40 | 12;  // an event: cause from byte 12
  e[1] = 0x05;
  e[2] = 0x47;
  e[3] = 300 - 256;  // systolic 300 with model 5's offset 0
  e[4] = 262 - 256;
  e[5] = 1;          // diastolic 257
  e[6] = 2;          // heart rate 258
  e[7] = 0;
  e[10] = 0x10;  // battery 10000: none
  e[11] = 0x27;
  e[12] = 2;
  // Two bits for each of the four values, here 01 four times, each adding 256: 44 + 256 = 300 and
  // 6 + 256 = 262. As the pairs are alike, the test does not show which pair belongs to which
  // value.
  e[13] = 0b01010101;
  e[14] = 61;
  e[16] = 0x72;  // X 2, Y 7
  e[19] = 0xFF;
  e[25] = 0;
  e[28] = 120;
  e[29] = 70;
  const std::vector<uint8_t> entries(e.begin(), e.end());
  const std::vector<uint8_t> high{e[13]};
  TReadingDecode rules;
  rules.sysOffset = 0;
  rules.meanOffset = 0;
  rules.extendedValues = true;
  rules.causeFromByte12 = true;
  rules.auscultation = true;
  TExamData exam;
  DecodeEntryReadings(entries, high, 1, rules, exam);
  const TReadingRow& r = exam.Row(1);
  EXPECT_EQ(r.time, 47 * 60 + 5);
  EXPECT_EQ(r.seconds, 12);
  EXPECT_EQ(r.sys, 300);
  EXPECT_EQ(r.mbp, 262);
  EXPECT_EQ(r.dia, 257);
  EXPECT_EQ(r.hr, 258);
  const TExtRow& x = exam.ExtRow(1);
  EXPECT_TRUE(exam.extRowsPresent);
  EXPECT_EQ(x.cause, mcEventOrto);
  EXPECT_EQ(x.vbat, -1);
  EXPECT_EQ(x.mapBeforeTsr1, 122);
  EXPECT_EQ(x.anglesBefore[0], 2);
  EXPECT_EQ(x.anglesBefore[1], 7);
  EXPECT_EQ(x.tempBefore, -1);
  EXPECT_EQ(x.sysA, 168) << "auscultatory systolic with the third offset 48";
  EXPECT_EQ(x.diaA, 70);

  rules.auscultation = false;
  TExamData plain;
  DecodeEntryReadings(entries, {}, 1, rules, plain);
  EXPECT_EQ(plain.Row(1).sys, 44) << "without the high bits";
  EXPECT_EQ(plain.ExtRow(1).sysA, 0) << "no auscultation programmed";
}

}  // namespace
}  // namespace sfygox
