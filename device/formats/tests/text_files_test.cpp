// The text files under every reader and writer: lines, integer lines, whole-file reads that refuse what is
// no plain file, and numbers written with a decimal point.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "formats/text_lines.h"
#include "formats/text_writer.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;

TEST(TextLines, LineEndsAndTheEndOfTheFile) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool endAfterSecond;
    const char* why;
  };
  // The fourth text needs its length of 6 because of the NUL byte. Of its two CRs the first
  // belongs to the line, which leaves four characters.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}, true, "CR LF"},
      {"a\nb", {"a", "b"}, true, "LF, and a last line without an end"},
      {"a\r\nb\r\nc", {"a", "b", "c"}, false, "a third line follows"},
      {std::string("a\0b\r\r\n", 6), {std::string("a\0b\r", 4)}, true, "NUL bytes stay; only the CR before LF goes"},
      {"\n\n", {"", ""}, true, "empty lines"},
  };
  for (const Case& c : cases) {
    TLineReader r(c.text);
    std::vector<std::string> got;
    std::string line;
    bool endAfterSecond = false;
    while (r.Next(line)) {
      got.push_back(line);
      // The end is asked right after the second line, before another Next, so a closing line end
      // must not promise an empty third line.
      if (got.size() == 2) endAfterSecond = r.AtEnd();
    }
    EXPECT_EQ(got, c.lines) << c.why;
    if (c.lines.size() >= 2) {
      EXPECT_EQ(endAfterSecond, c.endAfterSecond) << c.why;
    }
  }
}

TEST(TextLines, IntegerLines) {
  struct Case {
    const char* line;
    bool ok;
    int32_t value;
  };
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit. A number one past the 32-bit range is refused, not wrapped. The smallest value is
  // written as a subtraction because 2147483648 does not fit an int literal.
  const Case cases[] = {
      {"42", true, 42},           {"  -7 rest", true, -7},      {"\t+3", true, 3},
      {"", false, 0},             {"x1", false, 0},             {"-", false, 0},
      {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(ReadIntegerLine(c.line, v), c.ok) << c.line;
    // What the variable holds after a refusal is not part of the contract.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
}

TEST(TextLines, WholeFilesOnly) {
  TTempFolder dir;
  WriteAll(dir.File("f.txt"), "abc");
  fs::create_directory(dir.File("d"));
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::string text;
  EXPECT_EQ(ReadWholeFile(dir.File("f.txt"), text), TFileRead::Ok);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(ReadWholeFile(dir.File("none"), text), TFileRead::Missing);
  EXPECT_EQ(ReadWholeFile(dir.File("d"), text), TFileRead::Unreadable);
  EXPECT_EQ(ReadWholeFile(dir.File("pipe"), text), TFileRead::Unreadable) << "a FIFO neither blocks nor is read";
  // The limit is in bytes: three are more than 2. The text read earlier must be gone after a
  // refusal, so callers cannot mistake it for this file's.
  EXPECT_EQ(ReadWholeFile(dir.File("f.txt"), text, 2), TFileRead::TooLarge);
  EXPECT_EQ(text, "");
  TTextWriter w;
  // A plain blocking open of a FIFO for writing waits until a reader comes, which would hang the
  // test here.
  EXPECT_FALSE(w.Open(dir.File("pipe"), TCreateMode::Replace)) << "no reader: the writer does not wait";
  EXPECT_FALSE(w.Open(dir.File("f.txt"), TCreateMode::Exclusive)) << "an existing file is not replaced";
  // The same writer must still be usable after two failed opens.
  ASSERT_TRUE(w.Open(dir.File("new.txt"), TCreateMode::Exclusive));
  w.Line("x");
  w.Line();
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(ReadAll(dir.File("new.txt")), "x\r\n\r\n");
}

TEST(TextLines, NumbersWithADecimalPoint) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  // The width is a minimum and never cuts: 120.0 takes six characters at width 3. -1.005 is stored
  // slightly nearer to zero and gives -1.00, while 0.125 is an exact tie and goes to the even
  // digit, 0.12.
  const Case cases[] = {
      {8.5, 0, 2, "8.50"},   {26.25, 0, 2, "26.25"}, {3.14159, 4, 2, "3.14"}, {3.5, 6, 2, "  3.50"},
      {-1.005, 0, 2, "-1.00"}, {120.0, 3, 2, "120.00"}, {0.125, 0, 2, "0.12"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixedText(c.value, c.width, c.decimals), c.text) << c.value;
  EXPECT_EQ(RightAligned(86, 4), "  86");
  EXPECT_EQ(RightAligned(-1000, 4), "-1000");
}

}  // namespace
}  // namespace sfygox
