// Damaged and hostile files: truncated, bit-flipped, or with counts and offsets beyond what the file
// holds. Each must give a status (or be repaired where the format repairs), never a crash; the
// sanitizer build runs these too.
#include <gtest/gtest.h>

#include <random>

#include "kvf/byte_order.h"
#include "kvf/fuzz/kvf_exercise.h"
#include "kvf_test_util.h"

namespace sfygox {
namespace {

using namespace pulvo::samplegen;
using testing::ReadFileBytes;
using testing::TScratchDir;
using testing::WriteFileBytes;

// The index holds 13-byte entries: state at +0, offset at +1, size at +5, mark offset at +9. Its
// 1024 entries take 13312 bytes, so the chunk directory follows at 312 + 13312 = 13624. The cuts,
// regions and cases below rely on these numbers.
constexpr size_t kEtblAt = 304, kIndexAt = 312;

// A small record with every chunk: raw records, marks, extended rows, a conclusion, extended values.
std::vector<uint8_t> Fixture(const TScratchDir& dir, TKVFFile** layout = nullptr) {
  static std::vector<uint8_t> bytes;
  // The sample is generated on the first call only, in that caller's directory. Later calls return
  // copies of the cached bytes, so one test's damage cannot reach the next.
  if (bytes.empty()) {
    TProfile p = ArchiveProfiles()[0];
    p.hours = 1;
    const std::string path = dir.File("fixture.kvf");
    EXPECT_EQ(WriteSample(p, path), kvfOk);
    bytes = ReadFileBytes(path);
  }
  (void)layout;
  return bytes;
}

struct TLayout {
  int32_t exam, revInfo, extParams, settings, extDir, measuresExt, resume, wave1, mark1;
};

// Expects an undamaged file, since the status after opening is not looked at. The tests therefore
// write the whole fixture to their path, call this, and only then overwrite the path with damaged
// bytes.
TLayout LayoutOf(const std::string& path) {
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  TLayout l{};
  l.exam = static_cast<int32_t>(f->ExamPosition());
  l.revInfo = f->ChunkDir().revInfo;
  l.extParams = f->ChunkDir().extParams;
  l.settings = f->ChunkDir().examSettings;
  l.extDir = f->ChunkDir().extDir;
  l.measuresExt = f->ExtDir().slots[kExtSlotMeasuresExt];
  l.resume = f->ExtDir().slots[kExtSlotResume];
  l.wave1 = f->WaveEntry(1).waveOffset;
  l.mark1 = f->WaveEntry(1).markOffset;
  return l;
}

// Guards the other tests: if the sample writer left out one of these chunks, damage aimed at it
// would land elsewhere and the tests could still pass.
TEST(DamagedFiles, TheFixtureItselfIsWhole) {
  TScratchDir dir;
  auto bytes = Fixture(dir);
  const std::string path = dir.File("whole.kvf");
  WriteFileBytes(path, bytes);
  TLayout l = LayoutOf(path);
  EXPECT_GT(l.revInfo, 0);
  EXPECT_GT(l.extParams, 0);
  EXPECT_GT(l.measuresExt, 0);
  EXPECT_GT(l.resume, 0);
  EXPECT_GT(l.mark1, 0);
  EXPECT_TRUE(ExerciseKVFFile(path));
}

TEST(DamagedFiles, TruncatedAnywhere) {
  TScratchDir dir;
  auto bytes = Fixture(dir);
  const std::string path = dir.File("cut.kvf");
  WriteFileBytes(path, bytes);
  TLayout l = LayoutOf(path);
  // The fixed cuts fall in the head and around the index; 13645 is the first byte after the
  // 21-byte chunk directory (13624 + 21).
  std::vector<size_t> cuts = {0, 1, 9, 11, 15, 20, 100, 300, kEtblAt + 4, 5000, 13645, 13650};
  for (int32_t at : {l.exam, l.revInfo, l.extParams, l.settings, l.extDir, l.measuresExt, l.resume, l.wave1, l.mark1})
    for (int d : {-1, 0, 3, 8, 40, 3000}) cuts.push_back(static_cast<size_t>(at + d));
  // A fixed seed gives the same 40 cuts on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) cuts.push_back(rng() % bytes.size());
  for (size_t cut : cuts) {
    // Positions near the end may run past the file, and an offset of 0 with -1 added wraps to the
    // largest size_t; both are skipped here.
    if (cut > bytes.size()) continue;
    std::vector<uint8_t> b(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    WriteFileBytes(path, b);
    EXPECT_TRUE(ExerciseKVFFile(path)) << "cut at " << cut;
  }
}

TEST(DamagedFiles, BitFlips) {
  TScratchDir dir;
  auto bytes = Fixture(dir);
  const std::string path = dir.File("flip.kvf");
  WriteFileBytes(path, bytes);
  TLayout l = LayoutOf(path);
  std::mt19937 rng(11);
  // Flips land in the structure more often than in sample data.
  std::vector<std::pair<size_t, size_t>> regions = {
      {0, 15 + 289 + 8}, {kIndexAt, kIndexAt + 13 * 8}, {kIndexAt + 13312, kIndexAt + 13312 + 21},
      {static_cast<size_t>(l.exam), static_cast<size_t>(l.exam) + 800}, {static_cast<size_t>(l.extDir), static_cast<size_t>(l.extDir) + 65},
      {static_cast<size_t>(l.settings), static_cast<size_t>(l.settings) + 100}, {static_cast<size_t>(l.wave1), static_cast<size_t>(l.wave1) + 2400},
      {static_cast<size_t>(l.mark1), static_cast<size_t>(l.mark1) + 20}, {static_cast<size_t>(l.extParams), static_cast<size_t>(l.extParams) + 140},
      {0, bytes.size()}};
  for (int i = 0; i < 240; ++i) {
    auto b = bytes;
    // The ten regions are taken in turn, 24 cases each, so case 37 flips bits in region 7, counted
    // from 0.
    const auto& r = regions[static_cast<size_t>(i) % regions.size()];
    int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) {
      size_t at = r.first + rng() % (r.second - r.first);
      // XOR turns one bit over, so two flips that hit the same bit cancel each other.
      b[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
    }
    WriteFileBytes(path, b);
    EXPECT_TRUE(ExerciseKVFFile(path)) << "case " << i;
  }
}

TEST(DamagedFiles, OversizedCountsAndOffsets) {
  TScratchDir dir;
  auto bytes = Fixture(dir);
  const std::string path = dir.File("count.kvf");
  WriteFileBytes(path, bytes);
  const TLayout l = LayoutOf(path);
  const size_t e = static_cast<size_t>(l.exam) + 4;  // the exam object's payload
  const size_t w = static_cast<size_t>(l.wave1) + 12;  // the first raw record's payload
  const size_t hdr = w + 2 + TProcessBlock::kSize;
  // Each case overwrites one field with a value the file cannot back. In the extension directory
  // slot n lies at 1 + 4 * n, so slot 15 takes bytes 61 to 64, the end of the 65-byte table.
  struct Case {
    const char* why;
    size_t at;
    int width;  // 2 or 4 bytes, -1 for one byte
    // Cut to the field's width when written: 65535 in two bytes stores FF FF, and -1 in four bytes
    // stores the length 0xFFFFFFFF.
    int64_t value;
  } cases[] = {
      {"exam row count 32767", e + 2 + 47, 2, 32767},
      {"exam row count -5", e + 2 + 47, 2, -5},
      {"INFO reading count 32767", 23 + 47, 2, 32767},
      {"wave entry offset beyond the file", kIndexAt + 1, 4, 0x7FFFFF00},
      {"wave entry offset negative", kIndexAt + 1, 4, -1000},
      {"wave entry offset inside the head", kIndexAt + 1, 4, 20},
      {"wave entry size beyond the file", kIndexAt + 5, 4, 0x7FFFFFFF},
      {"wave entry size negative", kIndexAt + 5, 4, -1},
      {"wave entry state 7", kIndexAt, -1, 7},
      {"mark offset beyond the file", kIndexAt + 9, 4, 0x7FFFFFF0},
      {"mark offset negative", kIndexAt + 9, 4, -7},
      {"revision offset beyond the file", kIndexAt + 13312 + 1, 4, 0x7FFFFFF0},
      {"extended-parameter offset beyond the file", kIndexAt + 13312 + 5, 4, 0x7FFFFFF0},
      {"settings offset negative", kIndexAt + 13312 + 9, 4, -100},
      {"extension directory beyond the file", kIndexAt + 13312 + 13, 4, 0x7FFFFFF0},
      {"extension directory negative", kIndexAt + 13312 + 13, 4, -65},
      {"MEASURESEXT slot beyond the file", static_cast<size_t>(l.extDir) + 1 + 4 * 14, 4, 0x7FFFFFF0},
      {"RESUME slot negative", static_cast<size_t>(l.extDir) + 1 + 4 * 15, 4, -9},
      {"RESUME slot beyond the file", static_cast<size_t>(l.extDir) + 1 + 4 * 15, 4, 0x7FFFFFF0},
      {"conclusion length 65535", static_cast<size_t>(l.resume) + 14, 2, 65535},
      {"EXTEXAMINFO length 0xFFFFFFFF", static_cast<size_t>(l.settings) + 16 + 74 + 438 + 12, 4, -1},
      {"step count 255", w + 2 + 256, -1, 255},
      {"peak count 32767", w + 2 + 1281, 2, 32767},
      {"notch count -1", w + 2 + 2307, 2, -1},
      {"record capacity 65535", hdr + 1, 2, 65535},
      {"record arrays 200", hdr + 5, -1, 200},
      {"record data size 2^31-1", hdr + 6 + 64, 4, 0x7FFFFFFF},
      {"record data size negative", hdr + 6 + 64, 4, -4},
      {"record element type 99", hdr + 6, -1, 99},
      {"mark slot count 65535", static_cast<size_t>(l.mark1) + 12, 2, 65535},
      {"extended cells 65535", static_cast<size_t>(l.extParams) + 13, 2, 65535},
      {"extended cells 1024 in a table of fewer", static_cast<size_t>(l.extParams) + 13, 2, 1024},
      {"object registration number unknown", static_cast<size_t>(l.exam), 4, 4242},
      {"raw record registered as an exam", static_cast<size_t>(l.wave1) + 8, 4, 5001},
  };
  for (const Case& c : cases) {
    auto b = bytes;
    // Leaves room for the widest write, four bytes, so a changed layout stops the test instead of
    // writing past the vector.
    ASSERT_LT(c.at + 4, b.size()) << c.why;
    if (c.width == -1) b[c.at] = static_cast<uint8_t>(c.value);
    if (c.width == 2) PutI16(b, c.at, static_cast<int16_t>(c.value));
    if (c.width == 4) PutI32(b, c.at, static_cast<int32_t>(c.value));
    WriteFileBytes(path, b);
    EXPECT_TRUE(ExerciseKVFFile(path)) << c.why;
  }
}

TEST(DamagedFiles, RefusedRawRecordGivesAStatus) {
  TScratchDir dir;
  auto bytes = Fixture(dir);
  const std::string path = dir.File("wave.kvf");
  const TLayout l = [&] {
    WriteFileBytes(path, bytes);
    return LayoutOf(path);
  }();
  auto b = bytes;
  b[static_cast<size_t>(l.wave1) + 12 + 2 + 256] = 200;  // the first record names 200 steps
  WriteFileBytes(path, b);
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  // Opening succeeds although the first record is bad: the step count is refused when LoadWave
  // reads the record, and the stream error appears there.
  ASSERT_EQ(f->Code(), kvfOk);
  EXPECT_FALSE(f->LoadWave(1));
  EXPECT_EQ(f->Code(), kvfStreamError);
  b = bytes;
  PutI32(b, kIndexAt + 5, 0x7FFFFFFF);  // entry 1 reaches past the end of the file
  // Lets go of the first file object before its file is replaced underneath it.
  f.reset();
  WriteFileBytes(path, b);
  f = TKVFFile::Init(path, {}, TKVFMode::Open);
  EXPECT_FALSE(f->LoadWave(1));
  EXPECT_EQ(f->Code(), kvfNotKVF);
}

}  // namespace
}  // namespace sfygox
