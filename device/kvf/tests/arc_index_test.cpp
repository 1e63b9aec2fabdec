// The archive index reads each file with a few positioned reads of its own, read-only and without a lock.
// Every file, whole or damaged, must be listed exactly as opening it and loading its exam lists it, and
// listing must leave every file as it was.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>

#include <random>

#include "analysis/exam_settings.h"
#include "kvf/byte_order.h"
#include "kvf/fuzz/arc_details_check.h"
#include "kvf_test_util.h"

namespace sfygox {
namespace {

using namespace pulvo::samplegen;
using testing::ReadFileBytes;
using testing::TScratchDir;

// Where a file of this library's writer keeps its exam, and in it the header and the rows.
constexpr size_t kExamAt = 13645;
// The exam starts with its 4-byte object number and 2 more bytes; the header's first byte is the
// length of the patient identifier.
constexpr size_t kExamHeaderAt = kExamAt + 6;
// The 50 is the size of the header fields, so the first row is at 13645 + 669 = 14314.
constexpr size_t kRowsAt = kExamAt + 4 + 2 + 50 + 613;
constexpr size_t kCapacityAt = 73 + 15;

struct TFolders {
  TScratchDir listed, index, other;
};

// The folders are static so that hundreds of damaged inputs share one set instead of making three
// new folders for each.
TArcCheck Check(const std::vector<uint8_t>& bytes) {
  static TFolders folders;
  return CheckArcDetails(bytes, folders.listed.Path(), folders.index.Path(), folders.other.Path());
}

// Serves failure messages and also the comparison in the many-files test, so a field left out here
// is not compared there.
std::string Describe(const TArcFileEntry& e) {
  return e.patId + " | " + e.patName + " | " + std::to_string(e.day) + "." + std::to_string(e.month) + "." +
         std::to_string(e.year) + " readings " + std::to_string(e.readings) + " waves " + std::to_string(e.waves) +
         " ecg " + std::to_string(e.ecg) + " age " + std::to_string(e.age) + " type " + std::to_string(e.monType) +
         " time " + std::to_string(e.measTime);
}

// Uses EXPECT rather than ASSERT, so one disagreement does not stop the remaining cases of a loop;
// why tells which case it was.
void ExpectAgrees(const std::vector<uint8_t>& bytes, const std::string& why) {
  const TArcCheck c = Check(bytes);
  EXPECT_TRUE(c.agree) << why << "\n listed:   " << Describe(c.listed) << "\n expected: " << Describe(c.expected);
  EXPECT_TRUE(c.untouched) << why << ": the listed file changed";
}

std::vector<uint8_t> Written(TExamData& exam, TModel model) {
  TScratchDir dir;
  const std::string path = dir.File("written.kvf");
  auto f = TKVFFile::Init(path, MonitorInfo(model), TKVFMode::Create);
  EXPECT_EQ(f->Code(), kvfOk);
  EXPECT_EQ(f->WriteExam(exam), kvfOk);
  // The file object is destroyed before the bytes are read back, so that the result is what a
  // closed file holds.
  f.reset();
  return ReadFileBytes(path);
}

std::vector<uint8_t> Sample(TProfile p) {
  TScratchDir dir;
  const std::string path = dir.File("sample.kvf");
  EXPECT_EQ(WriteSample(p, path), kvfOk);
  return ReadFileBytes(path);
}

// A day without raw records, with extended rows, extended values and a conclusion.
const std::vector<uint8_t>& Day() {
  // Built once and shared by several tests. It is handed out as const, so each test patches a
  // copy.
  static const std::vector<uint8_t> bytes = [] {
    TProfile p = ArchiveProfiles()[0];
    p.model = TModel::NoRawRecords;
    p.extendedRows = p.extParams = p.conclusion = true;
    return Sample(p);
  }();
  return bytes;
}

// Checks undamaged files first, including the day that later tests damage: a disagreement here
// would make their results hard to read.
TEST(ArcIndexDetails, RecordsOfTheGeneratorAreListedAsTheirOpenShowsThem) {
  std::vector<TProfile> profiles = ArchiveProfiles();
  for (TProfile& p : profiles) p.hours = std::min(p.hours, 2);  // raw records make long records large
  for (const TProfile& p : profiles) ExpectAgrees(Sample(p), "profile " + p.fileName);
  ExpectAgrees(Day(), "a day without raw records");
}

// These edits go through the exam object and the writer, so the files are well formed and only
// their content is unusual. The damage tests patch bytes instead.
TEST(ArcIndexDetails, NamesRowsAndNumbersThatChangeWhatIsListed) {
  struct TCase {
    const char* why;
    void (*edit)(TExamData&);
  };
  const TCase cases[] = {
      {"a surname longer than the header holds, with first name and patronymic",
       [](TExamData& e) { SetFullPatientName(e, "KONSTANTINOPOLSKAYA", "ANNA", "PETROVNA"); }},
      {"no reading numbered 1: the first reading gives the time",
       [](TExamData& e) {
         // 2000 & 2047 is still 2000, so the changed row cannot pass for number 1 under the mask
         // either.
         for (int i = 1; i <= e.RowCount(); ++i)
           if (e.Row(i).number == 1) e.Row(i).number = 2000;
       }},
      {"only events: the start time gives the time",
       [](TExamData& e) {
         for (int i = 1; i <= e.RowCount(); ++i) e.Row(i).kind = kRowEvent;
       }},
      {"a number 1 that two rows carry, the later one after number 2049 (2049 & 2047 is 1)",
       [](TExamData& e) {
         // The first row numbered 1 stays, so two rows compete for the measuring time.
         if (e.RowCount() >= 5) e.Row(5).number = 2049;
       }},
      {"times that wrap past minute 9599: the rows from the first one that runs back are dropped",
       [](TExamData& e) {
         // The times climb to 9620, past 9599, and the fourth row then falls back to 30, which is
         // where the dropping starts.
         const int n = std::min<int>(e.RowCount(), 6);
         const int16_t times[] = {9500, 9580, 9620, 30, 60, 90};
         for (int i = 1; i <= n; ++i) e.Row(i).time = times[i - 1];
       }},
      {"kinds beyond the known ones count as skipped rows",
       [](TExamData& e) {
         // Rows 1, 4, 7 and so on change and the others keep their kind, so known and unknown
         // kinds are mixed.
         for (int i = 1; i <= e.RowCount(); i += 3) e.Row(i).kind = 7;
       }},
      {"an empty patient identifier: the placeholder, with the rest of what the file gives",
       [](TExamData& e) { e.header.patId.Assign("  "); }},
      {"no rows at all", [](TExamData& e) { e.rowCount = 0; }},
      {"the reading numbered 1 a minute before the start day",
       [](TExamData& e) {
         // Minute -1 is the last minute of the day before the start day, so the date is at stake
         // as well as the time.
         for (int i = 1; i <= e.RowCount(); ++i)
           if (e.Row(i).number == 1) e.Row(i).time = -1;
       }},
  };
  TProfile p = ArchiveProfiles()[0];
  p.model = TModel::NoRawRecords;
  for (const TCase& c : cases) {
    // The edit changes the exam in place, so each case needs a newly built one.
    auto exam = BuildExam(p);
    c.edit(*exam);
    ExpectAgrees(Written(*exam, TModel::NoRawRecords), c.why);
  }
}

TEST(ArcIndexDetails, DamagedStructureIsListedAsTheOpenListsIt) {
  const std::vector<uint8_t>& day = Day();
  int32_t settingsAt = 0, extDirAt = 0;
  {
    // The positions of the settings and the extension directory are taken from the opened file
    // rather than written down as constants. The block closes the file before the patching starts.
    TScratchDir dir;
    testing::WriteFileBytes(dir.File("d.kvf"), day);
    auto file = TKVFFile::Init(dir.File("d.kvf"), {}, TKVFMode::Open);
    settingsAt = file->ChunkDir().examSettings;
    extDirAt = file->ChunkDir().extDir;
  }
  // The patches below count from these positions; with 0 they would hit the start of the file
  // instead.
  ASSERT_GT(settingsAt, 0);
  ASSERT_GT(extDirAt, 0);

  struct TPatch {
    const char* why;
    size_t at;
    std::vector<uint8_t> bytes;
    // Because 0 means no second patch, a second patch cannot be placed at the file's first byte.
    size_t at2 = 0;  // a second patch, when not 0
    std::vector<uint8_t> bytes2 = {};
  };
  // Encodes through the library's own PutI32, so a patch has the byte order the file is read with.
  const auto i32 = [](int32_t v) {
    std::vector<uint8_t> b(4);
    PutI32(std::span(b), 0, v);
    return b;
  };
  // The ETBL data starts at 312 with a wave index of 1024 entries of 13 bytes, 13312 in all, and
  // the directory follows at 13624. Two-byte values are given low byte first: {0x01, 0x08} is 2049
  // and {0xBC, 0x02} is 700.
  const std::vector<TPatch> patches = {
      {"magic", 0, {'X'}},
      {"version 1", 9, {1, 0}},
      {"INFO tag", 16, {'X'}},
      {"capacity word above 1024", kCapacityAt, {0x01, 0x08}},
      {"capacity word 512 with a 1024 index: the ETBL length no longer fits", kCapacityAt, {0x00, 0x02}},
      {"capacity word 700: no wave index, and the ETBL length no longer fits", kCapacityAt, {0xBC, 0x02}},
      {"capacity word 2048 with an ETBL length that fits no wave index", kCapacityAt, {0x00, 0x08}, 308, i32(21)},
      {"capacity word 700 with an ETBL length that fits no wave index", kCapacityAt, {0xBC, 0x02}, 308, i32(21)},
      {"ETBL tag", 305, {'X'}},
      {"ETBL length", 308, {0x16}},
      {"extension directory beyond the end", 312 + 13312 + 13, i32(0x7FFFFF00)},
      {"extension directory right behind the directory", 312 + 13312 + 13, i32(312 + 13312 + 17)},
      {"extension directory negative", 312 + 13312 + 13, i32(-5)},
      {"settings chunk beyond the end", 312 + 13312 + 9, i32(0x7FFFFF00)},
      {"settings chunk where no settings are", 312 + 13312 + 9, i32(20)},
      {"settings chunk negative", 312 + 13312 + 9, i32(-1)},
      {"settings tag", static_cast<size_t>(settingsAt) + 3, {'x'}},
      {"information sub-block name", static_cast<size_t>(settingsAt) + 528 + 2, {'x'}},
      {"information text length above 150", static_cast<size_t>(settingsAt) + 528 + 12, i32(100000)},
      {"information text length 3", static_cast<size_t>(settingsAt) + 528 + 12, i32(3)},
      {"exam object number", kExamAt, i32(5002)},
      {"stored row count negative", kExamHeaderAt + 48, {0xFF, 0xFF}},
      {"stored row count above the capacity", kExamHeaderAt + 48, {0x01, 0x04}},
      {"stored row count at the capacity", kExamHeaderAt + 48, {0x00, 0x04}},
      {"first row's kind 9", kRowsAt + 31, {9}},
      {"raw signals recorded while no raw record is stored", 73 + 13, {1}},
  };
  for (const TPatch& p : patches) {
    // Each patch is applied to a fresh copy and overwrites in place, so damage does not add up and
    // the file length stays the same.
    std::vector<uint8_t> b = day;
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(p.at));
    if (p.at2 != 0) std::copy(p.bytes2.begin(), p.bytes2.end(), b.begin() + static_cast<std::ptrdiff_t>(p.at2));
    ExpectAgrees(b, p.why);
  }

  // A file laid out without a wave index, as a capacity word other than 512 or 1024 has it: read when the
  // word is at most 1024, refused above.
  for (const uint16_t capacity : {uint16_t{700}, uint16_t{2048}}) {
    // Cuts out the 13312 index bytes, so the directory now begins at 312 and the exam at 13645 -
    // 13312 = 333.
    std::vector<uint8_t> b(day.begin(), day.begin() + 312);
    b.insert(b.end(), day.begin() + 312 + 13312, day.end());
    PutU16(std::span(b), kCapacityAt, capacity);
    // 21 is what remains between 312 and the exam at 333.
    PutU32(std::span(b), 308, 21);
    for (size_t field : {size_t{312 + 1}, size_t{312 + 5}, size_t{312 + 9}, size_t{312 + 13}}) {
      const int32_t at = GetI32(std::span<const uint8_t>(b), field);
      // The directory holds absolute file positions, so each one moves down by the bytes removed.
      // Values of 0 or less are no positions and stay.
      if (at > 0) PutI32(std::span(b), field, at - 13312);
    }
    ExpectAgrees(b, "no wave index, capacity word " + std::to_string(capacity));
    // Agreement alone would also hold if both ways refused the file, so the placeholder name is
    // checked too: expected for 2048, not for 700.
    EXPECT_EQ(Check(b).listed.patName == "??????. ?. ?.", capacity > 1024);
  }

  // Cut at the places where one part ends and the next begins.
  const size_t settings = static_cast<size_t>(settingsAt);
  // Several cuts stand next to a boundary, such as 13644 and 13645 around the start of the exam. A
  // cut at 0 gives an empty file, and 5000 falls inside the wave index.
  for (size_t cut : {size_t{0}, size_t{8}, size_t{10}, size_t{18}, size_t{72}, size_t{299}, size_t{303}, size_t{311},
                     size_t{5000}, size_t{13624}, size_t{13641}, size_t{13644}, size_t{13645}, size_t{13650},
                     kRowsAt, kRowsAt + 450, kExamAt + 4 + 46795 - 1, static_cast<size_t>(extDirAt) + 64,
                     settings + 10, settings + 527, settings + 700, settings + 709, settings + 710, day.size() - 1}) {
    // A longer cut would move the end iterator past the data.
    if (cut > day.size()) continue;
    ExpectAgrees(std::vector<uint8_t>(day.begin(), day.begin() + static_cast<std::ptrdiff_t>(cut)),
                 "cut at " + std::to_string(cut));
  }
}

TEST(ArcIndexDetails, WaveIndexStatesDecideTheRawRecordFlags) {
  TProfile p = ArchiveProfiles()[0];
  p.hours = 1;
  const std::vector<uint8_t> waves = Sample(p);
  struct TCase {
    const char* why;
    uint8_t state;  // of every entry up to the 200th
  };
  for (const TCase& c : {TCase{"raw records with their marks", 2}, TCase{"raw records without marks", 1},
                         TCase{"a state that means nothing", 3}, TCase{"no raw record stored", 0}}) {
    std::vector<uint8_t> b = waves;
    // The state is the first byte of a 13-byte entry: entry 1 is at 312 and entry 200 at 312 + 199
    // * 13 = 2899. All 200 are overwritten, whether or not a record was stored there.
    for (size_t n = 1; n <= 200; ++n) b[312 + (n - 1) * 13] = c.state;
    ExpectAgrees(b, c.why);
  }
}

TEST(ArcIndexDetails, RandomDamageIsListedAsTheOpenListsIt) {
  const std::vector<uint8_t> waves = [] {
    TProfile p = ArchiveProfiles()[0];
    p.hours = 1;
    return Sample(p);
  }();
  // The fixed seed makes a failure repeatable. Both base files draw from the same sequence, so a
  // case is reached again only by running the loops from the start.
  std::mt19937 rng(20240516);
  for (const std::vector<uint8_t>* base : {&Day(), &waves}) {
    // Damage is kept to the first 64 KiB, so that the hits fall on the header, index, directory
    // and exam rather than mostly on raw records.
    const size_t span = std::min<size_t>(base->size(), 64 * 1024);
    for (int k = 0; k < 150; ++k) {
      std::vector<uint8_t> b = *base;
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int c = 0; c < changes; ++c) b[rng() % span] = static_cast<uint8_t>(rng());
      // Now and then a field of the header, the directory or the stored count takes a random value.
      if (k % 3 == 0) {
        const size_t fields[] = {kCapacityAt, 308, 312 + 13312 + 9, 312 + 13312 + 13, kExamHeaderAt + 48, 73 + 13};
        const size_t at = fields[rng() % std::size(fields)];
        // Two random bytes are written even where the field has four, so there only the low half
        // changes.
        for (size_t i = 0; i < 2; ++i) b[at + i] = static_cast<uint8_t>(rng());
      }
      // Cutting comes last, since the writes above need the full length. The new length can be 0
      // and is at least one byte shorter than before.
      if (k % 5 == 0) b.resize(rng() % b.size());
      ExpectAgrees(b, "damage " + std::to_string(k));
    }
  }
}

TEST(ArcIndexDetails, ListingLeavesEveryFileAsItWasAndReadsFilesOthersHold) {
  TScratchDir archive, index;
  const std::string path = archive.File("HELD0001.KVF");
  testing::WriteFileBytes(path, Day());
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Another program holds the file for itself.
  const int held = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // An flock lock belongs to the open file, so it also conflicts with a second open in this same
  // process. LOCK_NB makes a failure show at once instead of waiting.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  TArcFolder entry{archive.Path() + "/", index.Path() + "/", {}};
  ASSERT_TRUE(BuildArcFileList(entry));
  ASSERT_EQ(entry.files.size(), 1u);
  // A listing that needed a lock would be refused here and show the placeholder.
  EXPECT_NE(entry.files[0].patName, "??????. ?. ?.") << "read without a lock of its own";
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "listing does not make a file writable";
  ::close(held);
  ::chmod(path.c_str(), 0644);
}

TEST(ArcIndexDetails, ManyFilesAreReadTogetherAndEachKeepsItsOwnDetails) {
  // More files than are read by one thread, each with an identifier of its own.
  TScratchDir archive, index, other;
  const std::vector<uint8_t>& day = Day();
  constexpr int kFiles = 90;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    std::vector<uint8_t> b = day;
    // One letter, seven digits and the terminating zero make nine characters.
    char id[9];
    std::snprintf(id, sizeof id, "P%07d", i);
    // The identifier is stored as a length byte and then its characters, so 8 goes first and the
    // terminator is not copied.
    b[kExamHeaderAt] = 8;
    std::copy(id, id + 8, b.begin() + kExamHeaderAt + 1);
    // Files 3, 10, 17 and so on end where the rows would begin: the header is whole but no row
    // follows. They show that a failed file does not disturb its neighbours.
    if (i % 7 == 3) b.resize(kRowsAt);  // some cannot be read
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.KVF", i);
    names.push_back(name);
    testing::WriteFileBytes(archive.File(name), b);
    // The second copy is for the full open, so that it never touches the files being listed.
    testing::WriteFileBytes(other.File(name), b);
  }
  TArcFolder entry{archive.Path() + "/", index.Path() + "/", {}};
  ASSERT_TRUE(BuildArcFileList(entry));
  ASSERT_EQ(entry.files.size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) {
    const TArcFileEntry& a = entry.files[static_cast<size_t>(i)];
    // The zero-padded names sort in the order they were made, so entry i must be file i however
    // the threads finish.
    ASSERT_EQ(a.dirName, names[static_cast<size_t>(i)]);
    const TArcFileEntry b = ArcEntryByFullOpen(other.File(names[static_cast<size_t>(i)]), a.dirName, a.fileTime);
    EXPECT_EQ(Describe(a), Describe(b)) << a.dirName;
  }
  // Each file takes one fixed-size record in the index, the unreadable ones included, with nothing
  // before or after the records.
  EXPECT_EQ(ReadFileBytes(index.File(kArcIndexFileName)).size(), kFiles * kArcRecordSize);
}

}  // namespace
}  // namespace sfygox
