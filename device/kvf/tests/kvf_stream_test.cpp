// Small reads of a file stream come from a block read ahead: what the stream writes, and the end of the
// file, must show through it at once.
#include <gtest/gtest.h>

#include "kvf/byte_order.h"
#include "kvf/kvf_stream.h"
#include "kvf_test_util.h"

namespace sfygox {
namespace {

using testing::TScratchDir;

TEST(KVFStreamReads, SmallReadsSeeWhatWasWrittenAndWhereTheFileEnds) {
  TScratchDir dir;
  auto s = TKVFStream::OpenFile(dir.File("s.kvf"), TStreamOpen::Create);
  ASSERT_TRUE(s->Ok());
  // The file's bytes as they should read; every change below is made to both.
  std::vector<uint8_t> model(5000);
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(s->Write(model.data(), model.size()));

  struct TCase {
    const char* why;
    int64_t at;  // of the word read before and after the change
    void (*change)(TKVFStream&, std::vector<uint8_t>&);
  };
  const TCase cases[] = {
      {"a word as written", 100, [](TKVFStream&, std::vector<uint8_t>&) {}},
      {"a word written over after it was read", 100,
       [](TKVFStream& st, std::vector<uint8_t>& m) {
         st.Seek(100);
         st.WriteU32(0xA1B2C3D4);
         PutU32(std::span(m), 100, 0xA1B2C3D4);
       }},
      {"a word of which half is written over", 104,
       [](TKVFStream& st, std::vector<uint8_t>& m) {
         st.Seek(102);
         st.WriteU32(0x55667788);
         PutU32(std::span(m), 102, 0x55667788);
       }},
      {"a word past a cut", 3000,
       [](TKVFStream& st, std::vector<uint8_t>& m) {
         st.Truncate(3002);
         m.resize(3002);
       }},
      {"a word at the end after the file grows again", 3000,
       [](TKVFStream& st, std::vector<uint8_t>& m) {
         st.Seek(3002);
         st.WriteU16(0x99AA);
         m.resize(3004);
         PutU16(std::span(m), 3002, 0x99AA);
       }},
  };
  for (const TCase& c : cases) {
    s->Seek(c.at);
    s->ReadU32();  // brings the place into the block read ahead, when the file holds it
    s->ClearError();
    c.change(*s, model);
    ASSERT_TRUE(s->Ok()) << c.why;
    s->Seek(c.at);
    const uint32_t v = s->ReadU32();
    const bool held = static_cast<size_t>(c.at) + 4 <= model.size();
    EXPECT_EQ(s->Ok(), held) << c.why;
    if (held) {
      EXPECT_EQ(v, GetU32(std::span<const uint8_t>(model), static_cast<size_t>(c.at))) << c.why;
    }
    s->ClearError();
  }
}

}  // namespace
}  // namespace sfygox
