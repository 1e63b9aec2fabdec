/*
 * Checks how patient names are formatted, how patient IDs are cleaned and validated, and whether
 * an ID is still free in a folder.
 */
#include "gdt/patient_ids.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace sfygox {
namespace {

// A folder of this test's own (two runs of the suite at once must not share one).
std::filesystem::path UniqueFolder(const char* stem) {
  // mkdtemp overwrites the six X's in place, so the template must be a writable string ending in
  // them.
  std::string t = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("no scratch folder: mkdtemp failed");
  return t;
}

TEST(PatientNames, FormatPatInfoWrittenForms) {
  struct Case {
    const char* in;
    int width;
    const char* out;
  };
  // The width cuts the finished text: 16 leaves "Ivanov Ivan Ivan" of "Ivanov Ivan Ivanovich".
  // With -1 nothing is cut, yet the fourth word is dropped. The apostrophe and digit cases come
  // back unchanged, even beyond their width.
  const Case cases[] = {
      {"ivanov i i", 40, "Ivanov I.I."},
      {"  smith,  anna ", 40, "Smith Anna"},
      {"a b c", 40, "A.B.C."},
      {"IVANOV IVAN IVANOVICH", 16, "Ivanov Ivan Ivan"},
      {"ivanov i i", 5, "Ivano"},
      {"o'brien", 3, "o'brien"},
      {" room 12 ", 4, " room 12 "},
      {"petrov ivan sergeevich extra", -1, "Petrov Ivan Sergeevich"},
      {"\x8F\x85\x92\x90\x8E\x82", 40, "\x8F\xA5\xE2\xE0\xAE\xA2"},  // code page 866 capitals: one word, capitalised
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPatInfo(c.in, c.width), c.out) << c.in;
}

TEST(PatientIds, TrimShortTextAndValidity) {
  EXPECT_EQ(TrimShortText(" ab 12\tc "), "AB12C");
  // The control byte is dropped; A0, a small Cyrillic letter in code page 866, becomes its
  // capital, 80.
  EXPECT_EQ(TrimShortText("\x01x\xA0"), "X\x80");
  EXPECT_FALSE(IsValidPatientId(""));
  EXPECT_TRUE(IsValidPatientId("AB-1_"));
  EXPECT_TRUE(IsValidPatientId("AB-1_@"));
  EXPECT_FALSE(IsValidPatientId("AB 1"));
  EXPECT_FALSE(IsValidPatientId("../x"));
}

TEST(PatientIds, FreeInFolderIgnoresCase) {
  const auto dir = UniqueFolder("pulvo_patient_ids");
  std::ofstream(dir / "AB12.kvf") << "x";
  EXPECT_FALSE(PatientIdIsFree("AB12", dir.string()));
  EXPECT_FALSE(PatientIdIsFree("ab12", dir.string()));
  EXPECT_TRUE(PatientIdIsFree("AB13", dir.string()));
  EXPECT_TRUE(PatientIdIsFree("AB12", (dir / "missing").string()));
  // A failed EXPECT does not end the test, so this cleanup still runs.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sfygox
