// The open checks every stored mark list from what its chunk holds before and after its marks, without
// reading the marks. It must find exactly the lists that reading each list whole finds unsound: one that
// does not read (tag, object number, slot count, count, a chunk cut short) or whose chunk overlaps another.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "kvf/byte_order.h"
#include "kvf/kvf_file.h"
#include "kvf/kvf_stream.h"
#include "kvf_test_util.h"
#include "process/ed_mark_list.h"

namespace sfygox {
namespace {

using testing::ReadFileBytes;
using testing::TScratchDir;
using testing::WriteFileBytes;

constexpr size_t kIndexAt = 312;
constexpr int64_t kListChunk = 12 + 2 + 4800 * 11 + 3;

// A short record with raw records and their mark lists.
const std::vector<uint8_t>& Marked() {
  static const std::vector<uint8_t> bytes = [] {
    TScratchDir dir;
    pulvo::samplegen::TProfile p = testing::ShortProfile(8);  // every eighth reading has marks
    EXPECT_EQ(pulvo::samplegen::WriteSample(p, dir.File("marked.kvf")), kvfOk);
    return ReadFileBytes(dir.File("marked.kvf"));
  }();
  return bytes;
}

TWaveEntry EntryOf(const std::vector<uint8_t>& b, int n) {
  TWaveEntry e;
  const size_t at = kIndexAt + static_cast<size_t>(n - 1) * kWaveEntrySize;
  e.ReadFrom(std::span<const uint8_t>(b).subspan(at, kWaveEntrySize));
  return e;
}

// The entries that hold a mark list.
std::vector<int> MarkedEntries(const std::vector<uint8_t>& b) {
  std::vector<int> marked;
  for (int n = 1; n <= 1024; ++n)
    if (EntryOf(b, n).state == 2) marked.push_back(n);
  return marked;
}

// The entries whose lists are unsound when each list is read whole, as the reader reads it.
std::set<int> UnsoundByReadingWhole(const std::string& path) {
  auto f = TKVFFile::Init(path, {}, TKVFMode::Open);
  std::set<int> unsound;
  if (f->Code() != kvfOk || !f->HasWaves()) return unsound;
  TKVFStream& s = f->Stream();
  const int last = std::clamp<int>(f->HeaderInfo().trials, 0, static_cast<int>(f->WaveTableSize() / kWaveEntrySize));
  std::vector<std::tuple<int64_t, int64_t, int>> chunks;
  for (int n = 1; n <= last; ++n) {
    const TWaveEntry& e = f->WaveEntry(n);
    if (e.state != 2) continue;
    std::unique_ptr<TEdMarkList> list;
    if (e.markOffset > 0 && s.Seek(e.markOffset) && s.ReadTag(kTagMark) && s.Skip(4) &&
        s.ReadU32() == kStreamEdMarkList && s.Ok())
      list = TEdMarkList::Load(s);
    if (!list || !s.Ok() || list->SlotCount() != kMarkSlots) {
      s.ClearError();
      unsound.insert(n);
      continue;
    }
    chunks.emplace_back(e.markOffset, s.Position() - e.markOffset, n);
  }
  std::sort(chunks.begin(), chunks.end());
  for (size_t i = 1; i < chunks.size(); ++i) {
    if (std::get<0>(chunks[i - 1]) + std::get<1>(chunks[i - 1]) > std::get<0>(chunks[i])) {
      unsound.insert(std::get<2>(chunks[i - 1]));
      unsound.insert(std::get<2>(chunks[i]));
    }
  }
  return unsound;
}

// The entries whose marks the open set aside for the repair.
std::set<int> UnsoundAtOpen(const std::string& path, const std::vector<uint8_t>& bytes, bool& pending) {
  std::set<int> unsound;
  pending = false;
  uint8_t code = 0;
  auto f = OpenKVFFileObject(path, code);
  if (!f) return unsound;
  pending = f->RepairPending();
  const int entries = static_cast<int>(f->WaveTableSize() / kWaveEntrySize);
  for (int n = 1; n <= entries; ++n)
    if (EntryOf(bytes, n).state == 2 && f->WaveEntry(n).state != 2) unsound.insert(n);
  return unsound;
}

void ExpectSameVerdict(const std::vector<uint8_t>& bytes, const std::string& why) {
  TScratchDir dir;
  WriteFileBytes(dir.File("whole.kvf"), bytes);
  WriteFileBytes(dir.File("open.kvf"), bytes);
  const std::set<int> expected = UnsoundByReadingWhole(dir.File("whole.kvf"));
  bool pending = false;
  const std::set<int> found = UnsoundAtOpen(dir.File("open.kvf"), bytes, pending);
  EXPECT_EQ(found, expected) << why;
  EXPECT_EQ(pending, !expected.empty()) << why;
  EXPECT_EQ(ReadFileBytes(dir.File("open.kvf")), bytes) << why << ": the open wrote into the file";
}

TEST(MarkChecks, TheFixtureHoldsSoundMarkLists) {
  const std::vector<uint8_t>& b = Marked();
  ASSERT_GE(MarkedEntries(b).size(), 3u);
  ExpectSameVerdict(b, "as written");
}

TEST(MarkChecks, EveryFieldTheReaderChecksIsChecked) {
  const std::vector<uint8_t>& base = Marked();
  const std::vector<int> marked = MarkedEntries(base);
  ASSERT_GE(marked.size(), 3u);
  const int n = marked[1];
  const int64_t at = EntryOf(base, n).markOffset;
  const size_t entryAt = kIndexAt + static_cast<size_t>(n - 1) * kWaveEntrySize;
  struct TCase {
    const char* why;
    int64_t where;  // offset in the file
    std::vector<uint8_t> bytes;
  };
  auto u16 = [](uint16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  auto i32 = [](int32_t v) {
    std::vector<uint8_t> b(4);
    PutI32(std::span(b), 0, v);
    return b;
  };
  const int64_t countAt = at + kListChunk - 3;
  const TCase cases[] = {
      {"tag", at, {'K'}},
      {"length field (not read)", at + 4, {0xFF, 0xFF}},
      {"object number 5002", at + 8, i32(5002)},
      {"slot count 4799", at + 12, u16(4799)},
      {"slot count 4801", at + 12, u16(4801)},
      {"slot count 0", at + 12, u16(0)},
      {"a mark's bytes (not checked)", at + 14 + 11 * 7, {0xAB, 0xCD}},
      {"count 0", countAt, u16(0)},
      {"count 4801", countAt, u16(4801)},
      {"count 4800", countAt, u16(4800)},
      {"count 1", countAt, u16(1)},
      {"evaluated flag 9 (not checked)", countAt + 2, {9}},
      {"offset 0", static_cast<int64_t>(entryAt) + 9, i32(0)},
      {"offset negative", static_cast<int64_t>(entryAt) + 9, i32(-40)},
      {"offset past the end", static_cast<int64_t>(entryAt) + 9, i32(0x7FFFFF00)},
      {"offset inside the next list", static_cast<int64_t>(entryAt) + 9,
       i32(static_cast<int32_t>(EntryOf(base, marked[2]).markOffset + 100))},
      {"offset one byte after the list before", static_cast<int64_t>(entryAt) + 9,
       i32(static_cast<int32_t>(EntryOf(base, marked[0]).markOffset + kListChunk - 1))},
      {"the same offset as the list before", static_cast<int64_t>(entryAt) + 9,
       i32(EntryOf(base, marked[0]).markOffset)},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> b = base;
    std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + c.where);
    ExpectSameVerdict(b, c.why);
  }
  // The last list cut short by its last byte, and by the body.
  int64_t lastAt = 0;
  for (int m : marked) lastAt = std::max<int64_t>(lastAt, EntryOf(base, m).markOffset);
  for (const int64_t cut : {lastAt + kListChunk - 1, lastAt + kListChunk - 3, lastAt + 5000, lastAt + 13}) {
    if (cut >= static_cast<int64_t>(base.size())) continue;
    ExpectSameVerdict(std::vector<uint8_t>(base.begin(), base.begin() + cut), "cut at " + std::to_string(cut));
  }
}

TEST(MarkChecks, ListsThatShareAByteOverlap) {
  // Two readable lists placed at the end of the file, back to back and then one byte closer: the second
  // one's tag takes the first one's evaluated flag, which no reader checks, so only the overlap tells.
  const std::vector<uint8_t>& base = Marked();
  const std::vector<int> marked = MarkedEntries(base);
  ASSERT_GE(marked.size(), 2u);
  const int64_t from = EntryOf(base, marked[0]).markOffset;
  const std::vector<uint8_t> chunk(base.begin() + from, base.begin() + from + kListChunk);
  for (const int64_t gap : {int64_t{0}, int64_t{-1}}) {
    std::vector<uint8_t> b = base;
    const auto first = static_cast<int32_t>(b.size());
    const auto second = static_cast<int32_t>(first + kListChunk + gap);
    b.resize(static_cast<size_t>(second + kListChunk));
    std::copy(chunk.begin(), chunk.end(), b.begin() + first);
    std::copy(chunk.begin(), chunk.end(), b.begin() + second);
    PutI32(std::span(b), kIndexAt + static_cast<size_t>(marked[0] - 1) * kWaveEntrySize + 9, first);
    PutI32(std::span(b), kIndexAt + static_cast<size_t>(marked[1] - 1) * kWaveEntrySize + 9, second);
    ExpectSameVerdict(b, gap == 0 ? "back to back" : "one byte shared");
    TScratchDir dir;
    WriteFileBytes(dir.File("x.kvf"), b);
    EXPECT_EQ(UnsoundByReadingWhole(dir.File("x.kvf")).count(marked[0]), gap == 0 ? 0u : 1u);
  }
}

TEST(MarkChecks, RandomDamageToTheListsIsJudgedAlike) {
  const std::vector<uint8_t>& base = Marked();
  std::vector<int64_t> lists;
  for (int n : MarkedEntries(base)) lists.push_back(EntryOf(base, n).markOffset);
  ASSERT_FALSE(lists.empty());
  std::mt19937 rng(4800);
  for (int k = 0; k < 120; ++k) {
    std::vector<uint8_t> b = base;
    const int64_t at = lists[rng() % lists.size()];
    // The parts of a chunk that decide: its first 14 bytes and its last 3.
    const int64_t places[] = {at + static_cast<int64_t>(rng() % 14),
                              at + kListChunk - 1 - static_cast<int64_t>(rng() % 3)};
    b[static_cast<size_t>(places[rng() % 2])] = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : rng());
    if (k % 4 == 0) {
      // An index entry's mark offset moved a little.
      const int n = 1 + static_cast<int>(rng() % 1024);
      const size_t entryAt = kIndexAt + static_cast<size_t>(n - 1) * kWaveEntrySize;
      const int32_t moved = GetI32(std::span<const uint8_t>(b), entryAt + 9) + static_cast<int32_t>(rng() % 64) - 32;
      if (b[entryAt] == 2) PutI32(std::span(b), entryAt + 9, moved);
    }
    ExpectSameVerdict(b, "damage " + std::to_string(k));
  }
}

}  // namespace
}  // namespace sfygox
