// The stored form of the extended-value table: areas by the file's wave capacity, present slots only,
// unmodified slots skipped so that what lies there stays.
#include <gtest/gtest.h>

#include "kvf/byte_order.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_stream.h"
#include "kvf/resume_text.h"

namespace sfygox {
namespace {

constexpr size_t kAreasAt = 2 + 12 * 9;

TEST(ExtParamTable, StoredFormByCapacity) {
  for (uint16_t cap : {uint16_t{512}, uint16_t{1024}}) {
    TExtParamTable t(3);
    t.CreateSlot(2);
    t.SetValue(2, 1, 140);
    t.SetValue(2, 3, -20);
    t.SetValue(2, 3, -21);  // a second value for a cell does not count it twice
    TKVFStream s;
    s.SetMemoryCapacity(cap);
    t.Store(s, true);
    const auto& b = s.Memory();
    ASSERT_EQ(b.size(), TExtParamTable::StoredSize(cap));
    EXPECT_EQ(GetU16(b, 0), 3);
    EXPECT_EQ(b[2 + 9], 1);  // slot 2 present
    const size_t area2 = kAreasAt + 5 * size_t{cap};
    EXPECT_EQ(GetI32(b, area2), 140);
    EXPECT_EQ(GetI32(b, area2 + 8), -21);
    EXPECT_EQ(b[area2 + 4 * cap + 0], 1);
    EXPECT_EQ(b[area2 + 4 * cap + 1], 0);
    TKVFStream in(b);
    in.SetMemoryCapacity(cap);
    auto back = TExtParamTable::Load(in);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cellCount, 3);
    EXPECT_TRUE(back->HasParam(2));
    EXPECT_FALSE(back->HasParam(1));
    EXPECT_EQ(back->slots[2].presentCount, 2);
    int16_t v = 0;
    back->GetValue(2, 3, v);
    EXPECT_EQ(v, -21);
    EXPECT_EQ(back->IsPresent(2, 2), 0);
    EXPECT_EQ(back->slots[2].modified, 0);
    EXPECT_EQ(in.Position(), static_cast<int64_t>(b.size()));
  }
}

TEST(ExtParamTable, OnlyModifiedSlotsAreRewritten) {
  TExtParamTable t(2);
  t.CreateSlot(1);
  t.CreateSlot(5);
  t.SetValue(1, 1, 11);
  t.SetValue(5, 2, 55);
  TKVFStream s;
  t.Store(s, true);
  TKVFStream in(s.Memory());
  auto back = TExtParamTable::Load(in);
  ASSERT_TRUE(back);
  // Mark the file's copy of slot 1 so a rewrite of it would show.
  auto bytes = s.Memory();
  PutI32(bytes, kAreasAt, 999);
  TKVFStream again(bytes);
  back->SetValue(5, 2, 56);
  back->Store(again);
  EXPECT_EQ(GetI32(again.Memory(), kAreasAt), 999);                    // slot 1 untouched
  EXPECT_EQ(GetI32(again.Memory(), kAreasAt + 4 * 5 * 1024 + 4), 56);  // slot 5 rewritten
}

TEST(ExtParamTable, RefusesMoreCellsThanTheCapacity) {
  TExtParamTable t(600);
  t.CreateSlot(3);
  TKVFStream s;
  t.Store(s, true);
  TKVFStream in(s.Memory());
  in.SetMemoryCapacity(512);
  EXPECT_FALSE(TExtParamTable::Load(in));
  TKVFStream ok(s.Memory());
  EXPECT_TRUE(TExtParamTable::Load(ok));
}

TEST(ExtParamTable, CellsOutsideTheTableAreIgnored) {
  TExtParamTable t(4);
  t.CreateSlot(4);
  t.SetValue(4, 0, 1);
  t.SetValue(4, 1025, 1);
  t.SetValue(13, 1, 1);
  t.SetValue(3, 1, 1);  // slot 3 never created
  EXPECT_EQ(t.slots[4].presentCount, 0);
  EXPECT_EQ(t.IsPresent(4, 1025), 0);
  EXPECT_FALSE(t.HasParam(0));
  EXPECT_FALSE(t.HasParam(13));
}

TEST(ResumeText, StoredForm) {
  TResumeText r;
  r.SetText(std::string(5000, 'a'));
  EXPECT_EQ(r.Text().size(), 4096u);
  r.SetText("Conclusion");
  TKVFStream s;
  r.Store(s);
  ASSERT_EQ(s.Memory().size(), TResumeText::kStoredSize);
  EXPECT_EQ(GetU16(s.Memory(), 0), 10);
  TKVFStream in(s.Memory());
  auto back = TResumeText::Load(in);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text(), "Conclusion");
  EXPECT_EQ(in.Position(), 12);  // exactly the stored length is read
  auto b = s.Memory();
  PutU16(b, 0, 4097);
  TKVFStream bad(b);
  EXPECT_FALSE(TResumeText::Load(bad));
}

}  // namespace
}  // namespace sfygox
