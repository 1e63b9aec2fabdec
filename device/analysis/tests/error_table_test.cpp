// The measurement-error table: lookups by each of its codes and the texts of an error.
#include "analysis/error_table.h"

#include <gtest/gtest.h>

namespace sfygox {
namespace {

// Own codes of the hardware rows run from 60 to 79, so row n has code 59 + n: 67 gives eiHDWFAIL8.
// Alternate codes 100 to 107 reach just the first eight of these rows, and 100 means nothing to
// the lookup by own code.
TEST(ErrorTableTest, LookupsByCode) {
  struct Case {
    TErrIdx got;
    TErrIdx expected;
    const char* why;
  } cases[] = {
      {ErrIdxByCode(0), eiOK, "own code 0"},
      {ErrIdxByCode(80), eiCANCEL, "first table code"},
      {ErrIdxByCode(60), eiHDWFAIL1, "hardware codes start at 60"},
      {ErrIdxByCode(67), eiHDWFAIL8, "and rise by one per row"},
      {ErrIdxByCode(58), eiTHINCUFF0, "cuff application"},
      {ErrIdxByCode(79), eiHDWFAIL20, "last hardware code"},
      {ErrIdxByCode(100), eiUNKNOWN, "100 is only an alternate code"},
      {ErrIdxByCode(255), eiUNKNOWN, "the unknown row itself"},
      {ErrIdxByAltCode(100), eiHDWFAIL1, "alternate codes of the first hardware rows"},
      {ErrIdxByAltCode(107), eiHDWFAIL8, "last alternate hardware code"},
      {ErrIdxByAltCode(58), eiUNKNOWN, "cuff application has no alternate code"},
      {ErrIdxByAltCode(-1), eiUNKNOWN, "the marker of no code never matches"},
      {MeasErrorIdx(93), eiLOWBAT, "monitor code"},
      {MeasErrorIdx(68), eiHDWFAIL9, "monitor code of the later hardware rows"},
      {MeasErrorIdx(57), eiUNKNOWN, "no such monitor code"},
      {ErrIdxFromFlag(0), eiOK, "flag clear"},
      {ErrIdxFromFlag(-3), eiSYSABS, "any flag set"},
      {ErrIdxFromXlaCode(51), eiBATFAIL, "instrument code"},
      {ErrIdxFromXlaCode(192), eiARTIFACT, "artefact group"},
      {ErrIdxFromXlaCode(239), eiPRS300, "pressure too high"},
      {ErrIdxFromXlaCode(199), eiSYSABS, "systolic missing"},
      {ErrIdxFromXlaCode(1), eiUNKNOWN, "anything else"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.why;
}

TEST(ErrorTableTest, Texts) {
  // No error has an empty code text, not "E0".
  EXPECT_EQ(MeasErrorCodeText(eiOK), "");
  EXPECT_EQ(MeasErrorCodeText(eiCANCEL), "E80");
  EXPECT_EQ(MeasErrorCodeText(eiHDWFAIL1), "E60");
  EXPECT_EQ(MeasErrorCodeText(eiUNKNOWN), "E255");
  EXPECT_EQ(MeasErrorDescription(eiCANCEL, 0), "E80: Cancelled");
  EXPECT_EQ(MeasErrorDescription(eiHDWFAIL1, 0), "E60: Undefined error");
  // An empty name does not mean success: eiERRROM is an error and has none in language 0.
  EXPECT_EQ(MeasErrorName(eiERRROM, 0), "");
  EXPECT_EQ(MeasErrorName(eiOK, 1), "");
  EXPECT_EQ(MeasErrorName(eiUNKNOWN, 0), "<UNKNOWN>");
  EXPECT_EQ(MeasErrorName(eiTHINCUFF1, 0), "Cuff application error");
  const std::string ru = MeasErrorName(eiCANCEL, 1);
  // Stops the test on an empty name, because the next check reads its first character.
  ASSERT_FALSE(ru.empty());
  // Plain char may be signed, and 0xCE would then compare as -50, not 206. The same capital letter
  // in UTF-8 would begin with 0xD0, so this byte tells the two encodings apart.
  EXPECT_EQ(static_cast<unsigned char>(ru[0]), 0xCE) << "Russian names in Windows-1251";
  // A new error needs its row at the position of its enumerator.
  for (int i = 0; i < kErrIdxCount; ++i) EXPECT_EQ(ErrDef(i).index, i) << "rows in enumeration order";
}

}  // namespace
}  // namespace sfygox
