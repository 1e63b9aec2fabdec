// Saving a record that comes from a file: offsets read from the file never steer a write, a damaged file is
// repaired only by a save that keeps its old state beside it, and nothing the record holds is dropped on the
// way (mark lists, raw records, extended values).
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/calc_ext_params.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/file_replace.h"
#include "kvf/fuzz/kvf_exercise.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"
#include "kvf_test_util.h"
#include "process/ed_mark_list.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TScratchDir;
using testing::WriteFileBytes;

// Runs generated records through open, change, save and reopen, mostly after patching chosen
// bytes. The record's bytes go to a scratch folder, OpenRecord yields the file object with its
// exam, and Save swaps in the file object that the save returns. The results are then judged from
// the bytes on disk and from a second open. File objects are dropped before their path is
// rewritten or reopened, so that the check sees what is on disk and not what an object still holds
// in memory.
constexpr size_t kIndexAt = 15 + kInfoChunkSize + 8;  // the wave index
// The index has 1024 entries of 13 bytes, 13312 in all. An entry starts with its state byte and
// ends with the 4-byte mark offset at +9.
constexpr size_t kDirAt = kIndexAt + 13312;           // the chunk directory

// A short record with every chunk, as the sample generator writes it (every eighth raw record with its
// mark list).
std::vector<uint8_t> Record(int hours) {
  // The folder goes when this function returns; the bytes are read before that, so the result does
  // not depend on it.
  TScratchDir dir;
  EXPECT_EQ(pulvo::samplegen::WriteSample(testing::ShortProfile(hours), dir.File("f.kvf")), kvfOk);
  return ReadFileBytes(dir.File("f.kvf"));
}

const std::vector<uint8_t>& Fixture() {
  // Generated once and shared by the tests, so a test that patches bytes has to work on a copy.
  static const std::vector<uint8_t> bytes = Record(1);
  return bytes;
}

// The exam stays null when the open fails, so a test that asserts on the exam has covered the file
// too.
struct TOpened {
  std::unique_ptr<TKVFFile> file;
  std::unique_ptr<TExamData> exam;
};

TOpened OpenRecord(const std::string& path) {
  uint8_t code = 0xFF;
  TOpened o;
  o.file = OpenKVFFileObject(path, code);
  if (o.file) o.exam = o.file->ReadExam();
  return o;
}

// The readings whose raw records load.
std::vector<int> LoadableWaves(TKVFFile& f, const TExamData& exam) {
  // Collects reading numbers, not row indexes, because numbers are what the wave index is looked
  // up by. Comparing this list before and after a save shows whether a raw record was lost.
  std::vector<int> n;
  for (int i = 1; i <= exam.RowCount(); ++i)
    if (f.WaveStored(exam.Row(i).number) && f.LoadWave(exam.Row(i).number)) n.push_back(exam.Row(i).number);
  return n;
}

// Saves the open record the way UpdateKVFFile does; the new object takes the old one's place.
uint8_t Save(TOpened& o) {
  uint8_t code = 0xFF;
  // A failed save returns null and the old file object stays in place, so the caller still has an
  // open record beside the error code.
  if (auto saved = SaveKVFFile(*o.file, *o.exam, code)) o.file = std::move(saved);
  return code;
}

// Takes the true chunk positions from an undamaged record, then points one stored offset at a time
// into the head, another chunk or far past the end. Each damaged file must still open, save a new
// conclusion and lose no raw record.
TEST(SaveChecksOffsets, NoOffsetReadFromTheFileSteersAWrite) {
  TScratchDir dir;
  const std::string path = dir.File("offsets.kvf");
  WriteFileBytes(path, Fixture());
  TOpened whole = OpenRecord(path);
  ASSERT_TRUE(whole.exam);
  const int32_t exam = static_cast<int32_t>(whole.file->ExamPosition());
  const int32_t extDir = whole.file->ChunkDir().extDir;
  const int32_t settings = whole.file->ChunkDir().examSettings;
  const int32_t resume = whole.file->ExtDir().slots[kExtSlotResume];
  const int32_t wave1 = whole.file->WaveEntry(1).waveOffset;
  // The extension directory has one byte in front of its 4-byte slots, so slot k lies at extDir +
  // 1 + 4 * k; slot 2, for example, at extDir + 9.
  const size_t extSlot14 = static_cast<size_t>(extDir) + 1 + 4 * kExtSlotMeasuresExt;
  const size_t extSlot15 = static_cast<size_t>(extDir) + 1 + 4 * kExtSlotResume;
  // Cases below aim at the conclusion and patch the offset of the extended values; if the fixture
  // lacked either chunk, they would test nothing.
  ASSERT_GT(resume, 0);
  ASSERT_GT(whole.file->ChunkDir().extParams, 0);
  // The positions are plain numbers by now. The object is let go because the loop rewrites its
  // file.
  whole = {};
  // In the chunk directory the offset of the extended values is at +5, that of the settings at +9
  // and that of the extension directory at +13.
  struct Case {
    const char* why;
    size_t at;
    int32_t value;
  } cases[] = {
      {"settings at offset 1, inside the magic", kDirAt + 9, 1},
      {"settings at 0x7FFFFFFF, 2 GB beyond the end", kDirAt + 9, 0x7FFFFFFF},
      {"settings inside the exam object", kDirAt + 9, exam + 100},
      {"settings over the conclusion", kDirAt + 9, resume},
      {"extended values at offset 1", kDirAt + 5, 1},
      {"extended values beyond the end", kDirAt + 5, 0x7FFFFFF0},
      {"extended values over a raw record", kDirAt + 5, wave1},
      {"extension directory at offset 5", kDirAt + 13, 5},
      {"extension directory inside the exam object", kDirAt + 13, exam + 64},
      {"extended rows at offset 20", extSlot14, 20},
      {"extended rows beyond the end", extSlot14, 0x7FFFFFF0},
      {"conclusion inside the wave index", extSlot15, static_cast<int32_t>(kIndexAt + 13)},
      {"conclusion over the settings", extSlot15, settings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> b = Fixture();
    PutI32(b, c.at, c.value);
    WriteFileBytes(path, b);
    TOpened o = OpenRecord(path);
    ASSERT_TRUE(o.exam) << "the file opens normally";
    // Taken from the damaged file before the save, so the comparison later shows what the save
    // itself did.
    const std::vector<int> waves = LoadableWaves(*o.file, *o.exam);
    // A changed conclusion gives the save something to write while one of the offsets it has read
    // is wrong.
    o.exam->resume->SetText("Saved after the check");
    o.exam->MarkChanged();
    ASSERT_EQ(Save(o), kvfOk);
    o = {};

    const std::vector<uint8_t> after = ReadFileBytes(path);
    // The cases with offsets 1, 5 and 20 point into these 23 bytes, so a write that followed one
    // of them would show here.
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + 23, after.begin())) << "the head is untouched";
    // The save may append chunks, hence the allowance. A write at 0x7FFFFFFF would stretch the
    // file to about 2 GB.
    EXPECT_LT(after.size(), b.size() + 200000) << "nothing is written far beyond the end";
    TOpened back = OpenRecord(path);
    ASSERT_TRUE(back.exam) << "the saved file opens";
    EXPECT_EQ(back.exam->resume->Text(), "Saved after the check");
    EXPECT_EQ(LoadableWaves(*back.file, *back.exam), waves) << "every raw record is still there";
    back = {};
    EXPECT_TRUE(ExerciseKVFFile(path));
  }
}

// A list that could not be read back is skipped quietly: StoreMarks answers kvfOk, and both the
// index entry and the file stay as they were. Writing it would replace good marks with a list that
// the next open finds unsound.
TEST(StoredMarks, NoListTheReaderRefusesIsWritten) {
  TScratchDir dir;
  const std::string path = dir.File("marks.kvf");
  WriteFileBytes(path, Fixture());
  TOpened o = OpenRecord(path);
  ASSERT_TRUE(o.exam);
  std::unique_ptr<TMeasProcess> p = o.file->LoadWave(o.exam->Row(1).number);
  ASSERT_TRUE(p);
  // A copy and not a reference, since comparing the entry with itself would prove nothing.
  const TWaveEntry entry = o.file->WaveEntry(p->readingNumber);
  struct Case {
    const char* why;
    uint16_t count;
    uint16_t slots;
  } cases[] = {
      {"no marks at all (the analysis library absent)", 0, kMarkSlots},
      {"more marks than slots", kMarkSlots + 1, kMarkSlots},
      {"a slot count of its own", 5, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh list for each case, with its counts set directly so that they can contradict each
    // other.
    p->marks = std::make_unique<TEdMarkList>();
    p->marks->count = c.count;
    p->marks->slotCount = c.slots;
    EXPECT_EQ(o.file->StoreMarks(*p), kvfOk);
    EXPECT_EQ(o.file->WaveEntry(p->readingNumber), entry);
    EXPECT_EQ(ReadFileBytes(path), Fixture());
  }
}

// Calculates and saves twice. The first save may change the size, so the second is compared with
// the first and not with the fixture.
TEST(StoredMarks, ExtendedValuesWithoutTheAnalysisLibraryKeepTheFileWhole) {
  // The shipped set-up has no outside analysis library: its calculation finds no marks to store.
  TScratchDir dir;
  const std::string path = dir.File("ext.kvf");
  WriteFileBytes(path, Fixture());
  TOpened o = OpenRecord(path);
  ASSERT_TRUE(o.exam);
  std::vector<int> withMarks;
  for (int n = 1; n <= 1024; ++n)
    if (o.file->WaveEntry(n).state == 2) withMarks.push_back(n);
  // Without a stored list at the start, the check that marks survive would pass on nothing.
  ASSERT_FALSE(withMarks.empty());
  const std::vector<int> waves = LoadableWaves(*o.file, *o.exam);
  int64_t size = 0;
  for (int round = 0; round < 2; ++round) {
    CalcExtParams(*o.exam);
    ASSERT_EQ(Save(o), kvfOk);
    if (round == 0) size = o.file->FileSize();
  }
  EXPECT_EQ(o.file->FileSize(), size) << "calculating again does not grow the file";
  o = {};
  TOpened back = OpenRecord(path);
  ASSERT_TRUE(back.exam);
  EXPECT_FALSE(back.file->RepairPending()) << "the file passes its checks";
  // State 2 means that the entry has a mark list. A calculation that finds no marks must not take
  // the stored ones away.
  for (int n : withMarks) EXPECT_EQ(back.file->WaveEntry(n).state, 2) << "the marks it had stay: " << n;
  EXPECT_EQ(LoadableWaves(*back.file, *back.exam), waves);
}

// A raw record repeats its reading number, which must match the index entry it is loaded through.
// On a mismatch that one load fails with kvfNotKVF, the other records still load, and the pack
// leaves the bad one out.
TEST(RawRecordNumbers, ARecordUnderAnotherNumberIsRefusedAndThePackKeepsTheRest) {
  TScratchDir dir;
  const std::string path = dir.File("number.kvf");
  WriteFileBytes(path, Fixture());
  std::vector<int> waves;
  int32_t wave1 = 0;
  {
    TOpened o = OpenRecord(path);
    ASSERT_TRUE(o.exam);
    waves = LoadableWaves(*o.file, *o.exam);
    wave1 = o.file->WaveEntry(waves.front()).waveOffset;
  }
  // One record gets damaged and the second lends its number; a third makes sure that more than
  // that one is left to compare.
  ASSERT_GT(waves.size(), 2u);
  // The values are negative, zero, beyond the 1024 entries, and a number that is valid but belongs
  // to another record.
  for (int16_t stored : {int16_t{-32768}, int16_t{0}, int16_t{2000}, static_cast<int16_t>(waves[1])}) {
    SCOPED_TRACE("stored reading number " + std::to_string(stored));
    std::vector<uint8_t> b = Fixture();
    PutI16(b, static_cast<size_t>(wave1) + 12, stored);  // behind the tag, the length and the object number
    WriteFileBytes(path, b);
    {
      TOpened o = OpenRecord(path);
      ASSERT_TRUE(o.exam);
      EXPECT_FALSE(o.file->LoadWave(waves.front()));
      EXPECT_EQ(o.file->Code(), kvfNotKVF) << "a damaged raw record";
      EXPECT_TRUE(o.file->LoadWave(waves[1])) << "the others load";
    }
    ASSERT_EQ(PackKVFFileByPath(path), kvfOk);
    TOpened back = OpenRecord(path);
    ASSERT_TRUE(back.exam) << "the packed file opens";
    // The damaged record was the first, so the rest of the list is expected in its old order.
    EXPECT_EQ(LoadableWaves(*back.file, *back.exam), std::vector<int>(waves.begin() + 1, waves.end()));
  }
}

// Makes entry n's mark list overlap entry m's.
std::vector<uint8_t> OverlappingMarks(const std::vector<uint8_t>& whole, int n, int m) {
  std::vector<uint8_t> b = whole;
  // Entries are numbered from 1, so entry n begins n - 1 entry sizes into the index; its mark
  // offset is 9 bytes further.
  const size_t en = kIndexAt + static_cast<size_t>(n - 1) * kWaveEntrySize;
  const size_t em = kIndexAt + static_cast<size_t>(m - 1) * kWaveEntrySize;
  // Two entries whose lists lie on one place: neither list can be trusted.
  PutI32(b, en + 9, GetI32(b, em + 9));
  return b;
}

// Follows one damaged record through its life: the open sets the two overlapping lists aside in
// memory, the file stays byte for byte as it was until the save, and the save puts the old bytes
// beside it before the repaired file counts as whole.
TEST(DamagedFiles, OpeningNeverWritesAndTheSaveKeepsTheOldStateBeside) {
  TScratchDir dir;
  const std::string path = dir.File("REC00001.kvf");
  // Every eighth raw record has marks, so a longer record is needed for three lists: two to damage
  // and one that must come through.
  const std::vector<uint8_t> whole = Record(8);
  std::vector<int> marked;
  {
    WriteFileBytes(path, whole);
    TOpened o = OpenRecord(path);
    for (int n = 1; n <= 1024; ++n)
      if (o.file->WaveEntry(n).state == 2) marked.push_back(n);
  }
  ASSERT_GE(marked.size(), 3u);
  const std::vector<uint8_t> damaged = OverlappingMarks(whole, marked[0], marked[1]);
  WriteFileBytes(path, damaged);

  TOpened o = OpenRecord(path);
  ASSERT_TRUE(o.exam);
  // The pending flag is how the object remembers that its view and the file differ until a save
  // settles it.
  EXPECT_TRUE(o.file->RepairPending());
  EXPECT_EQ(ReadFileBytes(path), damaged) << "opening writes nothing";
  const std::vector<int> waves = LoadableWaves(*o.file, *o.exam);
  EXPECT_EQ(o.file->WaveEntry(marked[2]).state, 2) << "sound marks stay";
  EXPECT_EQ(o.file->WaveEntry(marked[0]).state, 1) << "the two lists on one place are computed again";
  EXPECT_EQ(o.file->WaveEntry(marked[1]).state, 1);
  // Noted before the save, so that the reopened file can be held against it.
  const bool hadExtValues = o.exam->extParams != nullptr;
  // Until the save the damaged file is written nowhere, not even by a mark list.
  std::unique_ptr<TMeasProcess> p = o.file->LoadWave(marked[0]);
  ASSERT_TRUE(p);
  // A count of 1 is one that the reader accepts, so it is the pending repair that keeps this list
  // out of the file, not the refusal of an unreadable one.
  p->marks->count = 1;
  EXPECT_EQ(o.file->StoreMarks(*p), kvfOk);
  EXPECT_EQ(ReadFileBytes(path), damaged);

  ASSERT_EQ(Save(o), kvfOk);
  EXPECT_EQ(ReadFileBytes(dir.File("REC00001.damaged")), damaged) << "the file as it was is kept beside";
  // Asked of the object that Save put in place, which stands for the repaired file.
  EXPECT_FALSE(o.file->RepairPending());
  o = {};
  TOpened back = OpenRecord(path);
  ASSERT_TRUE(back.exam);
  EXPECT_FALSE(back.file->RepairPending()) << "the repair is in the file";
  EXPECT_EQ(LoadableWaves(*back.file, *back.exam), waves) << "no raw record is dropped";
  EXPECT_EQ(back.exam->extParams != nullptr, hadExtValues) << "nor the extended values";
  EXPECT_EQ(back.file->WaveEntry(marked[2]).state, 2);
  back = {};

  // A later damage and save keeps the earlier copy and adds one.
  std::vector<uint8_t> again = ReadFileBytes(path);
  PutI32(again, kIndexAt + static_cast<size_t>(marked[2] - 1) * kWaveEntrySize + 9, 5);  // marks in the head
  WriteFileBytes(path, again);
  TOpened o2 = OpenRecord(path);
  ASSERT_TRUE(o2.exam);
  EXPECT_TRUE(o2.file->RepairPending());
  ASSERT_EQ(Save(o2), kvfOk);
  // The first copy keeps its name and content; the second damage goes to a name with -2, so
  // neither old state overwrites the other.
  EXPECT_EQ(ReadFileBytes(dir.File("REC00001.damaged")), damaged);
  EXPECT_EQ(ReadFileBytes(dir.File("REC00001-2.damaged")), again);
}

TEST(ExtendedValues, ReadingsNumberedBeyondTheRowCountAreStored) {
  // Readings numbered past the count of readings (a monitor's numbering with gaps) keep their values.
  TExtParamTable t(5);
  // The table is made for 5 readings, yet numbers up to 1024 are set, the last entry of the wave
  // index.
  t.CreateSlot(1);
  t.CreateSlot(6);
  t.SetValue(1, 3, 40);
  t.SetValue(6, 700, 117);
  t.SetValue(1, 1024, -12);
  TKVFStream s;
  t.Store(s, true);
  // Storing leaves the stream behind the table, so it is rewound before the load.
  ASSERT_TRUE(s.Seek(0));
  std::unique_ptr<TExtParamTable> back = TExtParamTable::Load(s);
  ASSERT_TRUE(back);
  struct Case {
    int slot, number;
    int16_t value;
  } cases[] = {{1, 3, 40}, {6, 700, 117}, {1, 1024, -12}};
  for (const Case& c : cases) {
    int16_t v = 0;
    EXPECT_EQ(back->IsPresent(c.slot, c.number), 1) << c.number;
    EXPECT_TRUE(back->GetValue(c.slot, c.number, v));
    EXPECT_EQ(v, c.value) << c.number;
  }
  // Presence is kept per slot and number: reading 3 has a value in slot 1 but none in slot 6.
  EXPECT_EQ(back->IsPresent(6, 3), 0);
}

// Opening a record clears away the temporary file of the same base name, unless a writer still has
// it open. The inner block ends both the writer and the first open, so the second open finds the
// file unused.
TEST(TempFiles, AStaleOneGoesWithTheNextOpenAndOneInUseStays) {
  TScratchDir dir;
  const std::string path = dir.File("t.kvf");
  WriteFileBytes(path, Fixture());
  const std::string temp = TempFileOf(path);
  EXPECT_EQ(temp, dir.File("t.tmp"));
  WriteFileBytes(temp, {1, 2, 3});
  {
    // A writer holds it: it is not stale.
    auto writer = TKVFStream::OpenFile(temp, TStreamOpen::ReadWrite);
    ASSERT_TRUE(writer->Ok());
    TOpened o = OpenRecord(path);
    ASSERT_TRUE(o.exam);
    // Deleting it here would pull the file away from a write that is still going on.
    EXPECT_TRUE(fs::exists(temp));
  }
  TOpened o = OpenRecord(path);
  ASSERT_TRUE(o.exam);
  EXPECT_FALSE(fs::exists(temp)) << "left by a write that never ended";
}

}  // namespace
}  // namespace sfygox
