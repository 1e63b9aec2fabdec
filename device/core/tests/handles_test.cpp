// Handle tables: allocation takes the lowest free handle, freeing lowers the highest handle, the capacity is
// a hard limit, and freeing a file detaches the raw records opened from it.
#include "core/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sfygox {
namespace {

// An entry that is open by a flag and counts its disposals; zero-filled, it is a cleared one.
struct FakeEntry {
  bool open;
  StoredKvfHandle kvfHandle;
  int disposed;
  bool IsOpen() const { return open; }
  // Clear leaves the disposal count alone, so a test can still read it after the entry has been
  // freed.
  void Clear() {
    open = false;
    kvfHandle = -1;
  }
  void Dispose() {
    ++disposed;
    Clear();
  }
};

using SmallTable = HandleTable<FakeEntry, 5>;

// Opening takes two steps, because Alloc only names a free handle. The entry has to be marked open
// and then reported through Opened before it counts; without that, the next Alloc would give the
// same handle again.
int32_t Open(SmallTable& t) {
  const int32_t h = t.Alloc();
  if (h > 0) {
    t[h].open = true;
    t.Opened(h);
  }
  return h;
}

class SmallTableTest : public ::testing::Test {
 protected:
  // Runs before each test body, so handle numbers start again at 1 whatever an earlier test
  // opened.
  void SetUp() override { table.Reset(); }
  SmallTable table;
};

TEST_F(SmallTableTest, AllocationTakesTheLowestFreeHandle) {
  for (int32_t expect = 1; expect <= 5; ++expect) EXPECT_EQ(Open(table), expect);
  EXPECT_EQ(table.Alloc(), -1) << "all open: nothing to give";
  EXPECT_EQ(table.Count(), 5);

  table.Free(2);
  table.Free(4);
  EXPECT_EQ(Open(table), 2) << "lowest free first";
  EXPECT_EQ(Open(table), 4);
  EXPECT_EQ(table.Alloc(), -1);
}

TEST_F(SmallTableTest, FreeingTheHighestLowersItPastFreeEntries) {
  for (int i = 0; i < 4; ++i) Open(table);  // 1..4
  table.Free(2);
  table.Free(3);
  // Freeing entries below the highest does not move it, since 4 is still open.
  EXPECT_EQ(table.Highest(), 4);
  table.Free(4);
  EXPECT_EQ(table.Highest(), 1) << "2 and 3 are free, so the next open entry below 4 is 1";
  table.Free(1);
  EXPECT_EQ(table.Highest(), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(Open(table), 1) << "after the highest was freed the next open still takes the lowest";
}

TEST_F(SmallTableTest, FreeDisposesOnce) {
  const int32_t h = Open(table);
  table.Free(h);
  EXPECT_EQ(table[h].disposed, 1);
  EXPECT_FALSE(table.IsValid(h));
}

TEST_F(SmallTableTest, ValidityNeedsTheRangeAndAnOpenEntry) {
  Open(table);
  // Entry 0 is never given out, even when something marks it open.
  table[0].open = true;
  struct Case {
    int32_t h;
    bool valid;
    const char* why;
  } cases[] = {
      {1, true, "open"}, {2, false, "free"},    {0, false, "entry 0 is never a handle"},
      {-5, false, "negative"}, {6, false, "above the capacity"},
  };
  // With a capacity of 5, handle 6 is the first past the end; handle 2 is in range but was never
  // opened.
  for (const auto& c : cases) EXPECT_EQ(table.IsValid(c.h), c.valid) << c.why;
}

TEST_F(SmallTableTest, DetachForgetsOnlyTheFreedFile) {
  for (int i = 0; i < 4; ++i) Open(table);
  // The 3 and 7 are file handles, not indexes into this table. Entries 1 and 4 come from the freed
  // file 3, while entry 2 comes from file 7 and must keep its link.
  table[1].kvfHandle = 3;
  table[2].kvfHandle = 7;
  table[4].kvfHandle = 3;
  DetachProcessesFrom(table, 3);
  EXPECT_EQ(table[1].kvfHandle, -1);
  EXPECT_EQ(table[2].kvfHandle, 7);
  EXPECT_EQ(table[4].kvfHandle, -1);
  EXPECT_TRUE(table.IsValid(1)) << "the process itself stays open";
}

TEST(SmallTableReset, AZeroFilledTableIsResetAndAResetClearsEveryEntryWrittenSince) {
  auto table = std::make_unique<SmallTable>();  // value-initialised: zero-filled, as in static storage
  for (int32_t h = 0; h <= 5; ++h) {
    EXPECT_FALSE(table->IsValid(h)) << h;
    // Zeroed memory would hold 0 here, but -1 is expected, so the table has to clear an untouched
    // entry before it hands it out.
    EXPECT_EQ((*table)[h].kvfHandle, -1) << h << ": a zero-filled entry comes from no file";
  }
  EXPECT_EQ(table->Alloc(), 1);

  // Entries written through the table in several ways: opened, opened and freed, written but never opened.
  struct Case {
    int32_t handle;
    bool open;
    bool freed;
    const char* why;
  };
  const Case cases[] = {
      {1, true, false, "open at the reset"},
      {2, true, true, "opened and freed before"},
      {4, false, false, "written without being opened"},
  };
  // After this loop only entry 1 is open and the highest handle is 1. Entries 2 and 4 lie above
  // it, so a Reset that cleared only up to the highest would leave their 9 in place and fail
  // below.
  for (const Case& c : cases) {
    (*table)[c.handle].kvfHandle = 9;
    if (c.open) {
      (*table)[c.handle].open = true;
      table->Opened(c.handle);
    }
    if (c.freed) table->Free(c.handle);
  }
  table->Reset();
  EXPECT_EQ(table->Count(), 0);
  EXPECT_EQ(table->Highest(), 0);
  for (const Case& c : cases) {
    EXPECT_FALSE(table->IsValid(c.handle)) << c.why;
    EXPECT_EQ((*table)[c.handle].kvfHandle, -1) << c.why;
  }
  EXPECT_EQ(table->Alloc(), 1);
}

TEST(LibraryHandleTables, CapacitiesAndStartValues) {
  ResetKVFHandleTable();
  ResetProcessHandleTable();
  EXPECT_EQ(KVFHandleTable::kCapacity, 1000);
  EXPECT_EQ(ProcessHandleTable::kCapacity, 30000);
  EXPECT_EQ(AllocKVFHandle(), 1);
  EXPECT_EQ(AllocProcessHandle(), 1);
  EXPECT_EQ(ProcessHandles()[0].kvfHandle, -1);
  // Handles count from 1 and entry 0 stays unused, so the array needs one entry more than the
  // capacity for index 30000 to exist.
  EXPECT_EQ(ProcessHandles()[30000].kvfHandle, -1);
  // The two allocations above were never reported as opened, so they leave the count and the
  // highest handle at 0.
  EXPECT_EQ(KVFHandles().Count(), 0);
  EXPECT_EQ(ProcessHandles().Highest(), 0);
}

TEST(LibraryHandleTables, FreeingAnInvalidHandleFails) {
  ResetKVFHandleTable();
  ResetProcessHandleTable();
  // The values cover both sides of each bound: 1 and 1000 are in range but not open, while 0, -5
  // and 1001 are no handles at all.
  for (int32_t h : {0, -5, 1, 1000, 1001}) EXPECT_FALSE(DoFreeKVFFile(h)) << h;
  for (int32_t p : {0, -1, 1, 30000, 30001}) EXPECT_FALSE(DoFreeMeasProcess(p)) << p;
  FreeAllHandles();  // nothing open: nothing to do
  EXPECT_EQ(KVFHandles().Count(), 0);
}

TEST(KVFEntryPath, IsCutTo255Characters) {
  auto entry = std::make_unique<KVFEntry>();
  entry->Clear();
  entry->SetPath(std::string(300, 'a'));
  EXPECT_EQ(entry->Path(), std::string(255, 'a'));
  // A shorter path set over a longer one must leave none of the old characters behind.
  entry->SetPath("/data/kvf/a.kvf");
  EXPECT_EQ(entry->Path(), "/data/kvf/a.kvf");
}

}  // namespace
}  // namespace sfygox
