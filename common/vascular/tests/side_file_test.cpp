// The side file of a vascular exam: both versions round-trip, the defaults of missing keys, damaged
// entries, other sections kept, and a failed write that leaves the old file.
#include "sandbox.h"
#include "vascular/arv_meas.h"
#include "vascular/arv_side_file.h"
#include "vascular_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Writes side files into a temporary folder and compares both directions: the exact bytes that
// writing produces, and the version, entries and damage count that reading returns. Reading has
// three outcomes that callers must tell apart: a good file, a file that is read with some entries
// left out, and a file refused as a whole. Version 1 holds at most one arm and one ankle reading
// in its own section, version 2 a counted list, and both are read into the same list of entries.
// Each test gets a new folder, so no file is left over from another test.
class SideFileTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(SideFileTest, VersionTwoIsWrittenAsItsLayoutAndReadBack) {
  TArvSideFileContent content;
  content.Version = {2, 0};
  // Each entry is reading number, mode and side; the three entries together use both modes and all
  // three sides.
  content.Entries = {{3, vmArm, vsUnknown}, {5, vmLeg, vsRight}, {7, vmArm, vsLeft}};
  const QString file = Path("ARV0001.arv");
  ASSERT_TRUE(WriteArvSideFile(file, content));
  // The bytes fix the stored codes: arm 0 and ankle 1, side unknown 0, right 1 and left 2.
  // Renumbering the enumerations would change the meaning of files already written. The key suffix
  // counts entries from 0 and is not the reading number.
  EXPECT_EQ(testing::VascularSandbox::ReadAll(file),
            QByteArray("[Version]\nMajor=2\nMinor=0\n[MEASURES]\nMeasCount=3\n"
                       "MeasNum0=3\nMeasMode0=0\nSide0=0\nMeasNum1=5\nMeasMode1=1\nSide1=1\n"
                       "MeasNum2=7\nMeasMode2=0\nSide2=2\n"));
  TArvSideFile read;
  ASSERT_TRUE(ReadArvSideFile(file, read));
  EXPECT_EQ(read.Version, (TArvFileVersion{2, 0}));
  EXPECT_EQ(read.Entries, content.Entries);
}

TEST_F(SideFileTest, VersionOneKeepsOneArmAndOneAnkleReading) {
  TArvSideFileContent content;
  content.Version = {1, 0};
  // For version 1 the two readings are given in these fields instead of the entry list.
  content.ArmMeasNum = 4;
  content.LegMeasNum = 9;
  const QString file = Path("old.arv");
  ASSERT_TRUE(WriteArvSideFile(file, content));
  EXPECT_EQ(testing::VascularSandbox::ReadAll(file),
            QByteArray("[Version]\nMajor=1\nMinor=0\n[MEASURE]\nFArmMeasNum=4\nFLegMeasNum=9\n"));
  TArvSideFile read;
  ASSERT_TRUE(ReadArvSideFile(file, read));
  EXPECT_EQ(read.Version, (TArvFileVersion{1, 0}));
  // The old layout stores no side, so both entries come back with an unknown one, the arm reading
  // first.
  EXPECT_EQ(read.Entries, (std::vector<TArvSideEntry>{{4, vmArm, vsUnknown}, {9, vmLeg, vsUnknown}}));
}

TEST_F(SideFileTest, TextsAreReadWithTheirDefaults) {
  struct Case {
    const char* text;
    TArvFileVersion version;
    std::vector<TArvSideEntry> entries;
    // Counts entries that were left out although the file as a whole was accepted; a missing key
    // is filled with its default and is not counted.
    int damaged;
    const char* why;
  } cases[] = {
      {"[MEASURE]\nFArmMeasNum=3\nFLegMeasNum=5\n", {1, 0}, {{3, vmArm}, {5, vmLeg}}, 0, "no Version section: version 1"},
      {"[MEASURE]\nFArmMeasNum=-1\nFLegMeasNum=6\n", {1, 0}, {{6, vmLeg}}, 0, "-1 means no arm reading"},
      {"[version]\r\nMAJOR=2\r\n[measures]\r\nmeascount=1\r\nmeasnum0=8\r\nMeasMode0=1\r\nside0=2\r\n", {2, 0},
       {{8, vmLeg, vsLeft}}, 0, "names in any case, CRLF lines"},
      {"[Version]\nMajor=2\nMinor=7\n[MEASURES]\nMeasCount=2\nMeasNum0=4\n", {2, 7}, {{4}, {-1}}, 0,
       "missing keys take their defaults"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=4\nMeasMode0=5\nMeasNum1=6\nSide1=3\n", {2, 0}, {}, 2,
       "a mode or side the exam does not know is left out"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=4\nMeasMode0= 1 \nMeasNum1=x4\n", {2, 0}, {{4, vmLeg}}, 1,
       "a number with blanks around it is read; a value that is no number is a damaged entry"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=1\nMeasNum0=99999999999999999999\n", {2, 0}, {}, 1,
       "a reading number that overflows is a damaged entry"},
      {"[Version]\nMajor=2\nMinor=x\n[MEASURES]\nMeasCount=0\n", {2, 0}, {}, 0,
       "the minor version is never interpreted"},
      {"[Version]\nMajor=3\n[MEASURES]\nMeasCount=1\nMeasNum0=4\n[MEASURE]\nFArmMeasNum=2\n", {3, 0}, {}, 0,
       "an unknown version lists nothing"},
  };
  for (const Case& c : cases) {
    const QString file = Path("case.arv");
    // The same file is overwritten for each case, which works because WriteAll truncates it first.
    testing::VascularSandbox::WriteAll(file, c.text);
    TArvSideFile read;
    // Reading succeeds for all these texts, even where each entry is damaged or the version is
    // unknown.
    ASSERT_TRUE(ReadArvSideFile(file, read)) << c.why;
    EXPECT_EQ(read.Version, c.version) << c.why;
    // With MeasCount=2 and only MeasNum0=4, the second entry is still listed, with reading number
    // -1, the arm and an unknown side. Dropping such an entry is left to the measurement list.
    EXPECT_EQ(read.Entries, c.entries) << c.why;
    EXPECT_EQ(read.DamagedEntries, c.damaged) << c.why;
  }
}

TEST_F(SideFileTest, ADamagedFileIsRefusedWithNothingRead) {
  struct Case {
    QByteArray text;
    // True when the whole file must be refused; this is the opposite of the expected return value.
    bool damaged;
    const char* why;
  } cases[] = {
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2000000000\nMeasNum0=1\n", true, "more entries than a data file has rows"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=1025\n", true, "one entry more than a data file has rows"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=-1\n", true, "a negative count"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=99999999999999999999\nMeasNum0=1\n", true,
       "a count that overflows a whole number"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=two\nMeasNum0=1\nMeasNum1=2\n", true, "a count that is no number"},
      {"[Version]\nMajor=99999999999999999999\n[MEASURES]\nMeasCount=1\nMeasNum0=1\n", true,
       "a version that overflows"},
      {"[MEASURE]\nFArmMeasNum=99999999999999999999\nFLegMeasNum=2\n", true, "an old exam's reading that overflows"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=3\nMeasNum0=4\n", true, "more entries than the section has keys"},
      {QByteArray("[Version]\nMajor=2\0\x01\x02", 15), true, "control characters"},
      {"just some words\n[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=1\n", true, "a line of no settings text"},
      {"", true, "an empty file"},
      {"[Notes]\nBy=hand\n", true, "none of the three sections"},
      {QByteArray(kArvMaxFileSize + 1, ' '), true, "larger than any side file"},
      {"; written by hand\n\n[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=1\n", false,
       "comments, blank lines, and a count the keys allow"},
  };
  // The largest list a data file allows, every entry written, is read whole.
  QByteArray largest = "[Version]\nMajor=2\n[MEASURES]\nMeasCount=1024\n";
  // Writes one number key per entry and leaves mode and side to their defaults. The numbers run
  // from 1 to 1024, because reading number 0 names no reading.
  for (int i = 0; i < 1024; ++i) largest += QStringLiteral("MeasNum%1=%2\n").arg(i).arg(i + 1).toLatin1();
  testing::VascularSandbox::WriteAll(Path("largest.arv"), largest);
  TArvSideFile whole;
  ASSERT_TRUE(ReadArvSideFile(Path("largest.arv"), whole));
  // 1024 is the last count accepted; the case with 1025 is refused.
  EXPECT_EQ(whole.Entries.size(), 1024u);
  for (const Case& c : cases) {
    const QString file = Path("damaged.arv");
    testing::VascularSandbox::WriteAll(file, c.text);
    TArvSideFile read;
    QString error;
    // Starts as false, so the last case also shows that a good file does not set it.
    bool damaged = false;
    // The count is checked against the number of keys in the section: MeasCount=3 beside one
    // MeasNum0 makes two keys and is refused, while a count of 2 with the same two keys is
    // accepted.
    EXPECT_EQ(ReadArvSideFile(file, read, &error, &damaged), !c.damaged) << c.why;
    EXPECT_EQ(damaged, c.damaged) << c.why;
    if (c.damaged) {
      // Nothing is handed out from a refused file, not even entries that could be read, such as
      // MeasNum0=4 under a count of 3.
      EXPECT_TRUE(read.Entries.empty()) << c.why;
    }
  }
  // A file of garbage is written anew, without its garbage.
  const QString file = Path("rewritten.arv");
  testing::VascularSandbox::WriteAll(file, "Dear colleague,\nsee the attachment.\n");
  TArvSideFileContent content;
  // The version is not set here, and the file below shows that new content defaults to version
  // 2.0.
  content.Entries = {{2, vmArm, vsUnknown}};
  ASSERT_TRUE(WriteArvSideFile(file, content));
  EXPECT_EQ(testing::VascularSandbox::ReadAll(file),
            QByteArray("[Version]\nMajor=2\nMinor=0\n[MEASURES]\nMeasCount=1\nMeasNum0=2\nMeasMode0=0\nSide0=0\n"));
}

TEST_F(SideFileTest, AMissingFileIsAnEmptyVersionOneExam) {
  TArvSideFile read;
  // A file that does not exist is no error, unlike an existing empty one, which is refused as
  // damaged.
  ASSERT_TRUE(ReadArvSideFile(Path("none.arv"), read));
  EXPECT_EQ(read.Version, (TArvFileVersion{1, 0}));
  EXPECT_TRUE(read.Entries.empty());
}

TEST_F(SideFileTest, TheListSkipsEntriesWithoutReadingAndKeepsTheLaterOfTwo) {
  testing::VascularSandbox::WriteAll(Path("list.arv"),
                                     "[Version]\nMajor=2\n[MEASURES]\nMeasCount=4\nMeasNum0=9\n"
                                     "MeasNum1=0\nMeasNum2=3\nMeasMode2=0\nMeasNum3=9\nMeasMode3=1\n");
  TArvMeasList list;
  // The list is given the name of the data file and finds list.arv beside it; list.kvf itself does
  // not exist in this test.
  ASSERT_TRUE(list.LoadList(Path("list.kvf")));
  ASSERT_EQ(list.Count(), 2) << "reading 0 names none; the second 9 replaces the first";
  EXPECT_EQ(list.GetItem(0)->MeasNum(), 3);
  // The file lists 9, 0, 3 and 9. Of the two entries for reading 9 the later one stays, which its
  // ankle mode proves, since the first has the default arm mode.
  EXPECT_EQ(list.GetItem(1)->MeasNum(), 9);
  EXPECT_EQ(list.GetItem(1)->MeasMode(), vmLeg);
}

TEST_F(SideFileTest, WritingKeepsOtherSectionsAndReplacesTheMeasurements) {
  const QString file = Path("kept.arv");
  testing::VascularSandbox::WriteAll(file,
                                     "[Notes]\nBy=hand\n\n[MEASURE]\nFArmMeasNum=1\n[Version]\nMajor=1\nMinor=0\n"
                                     "[MEASURES]\nMeasCount=9\n");
  TArvSideFileContent content;
  content.Entries = {{2, vmArm, vsUnknown}};
  ASSERT_TRUE(WriteArvSideFile(file, content));
  // The foreign section keeps its text and its blank line, and the new sections follow it. The
  // version 1 section goes as well, although the new content is version 2, so the file never holds
  // both layouts; the stale count of 9 is gone too.
  EXPECT_EQ(testing::VascularSandbox::ReadAll(file),
            QByteArray("[Notes]\nBy=hand\n\n[Version]\nMajor=2\nMinor=0\n[MEASURES]\nMeasCount=1\n"
                       "MeasNum0=2\nMeasMode0=0\nSide0=0\n"));
}

TEST_F(SideFileTest, AFailedWriteLeavesTheOldFile) {
  const QString folder = Path("locked");
  // A subfolder is locked rather than the temporary folder itself.
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("/exam.arv");
  testing::VascularSandbox::WriteAll(file, "[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=4\n");
  TArvSideFileContent content;
  content.Entries = {{2, vmArm}};
  QString error;
  {
    // The inner block ends the life of the lock right after the write, before the old file is read
    // again and the temporary folder is cleaned up.
    ReadOnlyFolder locked(folder);
    EXPECT_FALSE(WriteArvSideFile(file, content, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  // Comparing all bytes shows that the old file was neither truncated nor partly overwritten.
  EXPECT_EQ(testing::VascularSandbox::ReadAll(file), QByteArray("[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=4\n"));
}

TEST(SideFileNames, ExtensionsAreReplaced) {
  EXPECT_EQ(ArvSideFileName(QStringLiteral("/a/KVF/ABC.kvf")), QStringLiteral("/a/KVF/ABC.arv"));
  EXPECT_EQ(ArvDataFileName(QStringLiteral("/a/KVF/ABC.arv")), QStringLiteral("/a/KVF/ABC.kvf"));
  // The dot in the folder name b.c is not taken for the start of an extension; a name without one
  // gets it appended.
  EXPECT_EQ(ArvDataFileName(QStringLiteral("/a/b.c/ABC")), QStringLiteral("/a/b.c/ABC.kvf"));
}

}  // namespace
}  // namespace pulvo
