// The ".AWP" reader of the three monitor kinds and the INI-text reader under it.
#include <gtest/gtest.h>

#include "analysis/exam_eval_state.h"
#include "formats/awp_reader.h"
#include "formats/import_job.h"
#include "formats/ini_text.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;

// Runs ReadAwpText, the import job above it and TIniText below it on known input and compares the
// results with fixed values. The fixture oscar.AWP serves where a whole file is needed. The other
// AWP texts are put together here: Hex writes bytes as digit pairs, Config sets such pairs into a
// monitor's configuration string, and Awp adds the signature and section lines without which the
// reader refuses the text. The INI cases stand apart from this and use literal text or small files
// in a temporary folder.
std::string Hex(std::initializer_list<int> bytes) {
  std::string s;
  // Room for two digits and the closing NUL, so a value must lie in 0 to 255; 256 would be cut
  // from "100" to "10".
  char b[3];
  for (int v : bytes) {
    // The digits must be upper case, because the reader takes a lower-case one as 0 (see
    // ReadingStrings).
    std::snprintf(b, sizeof b, "%02X", v);
    s += b;
  }
  return s;
}

// A configuration string with the given bytes at their positions (from 1).
std::string Config(std::initializer_list<std::pair<int, int>> bytes) {
  // 160 characters reach past the highest place used below, the pair at 141 and 142. Places that a
  // case does not set read as 0.
  std::string s(160, '0');
  // {123, 6} puts "06" at indices 122 and 123. Two characters replace two, so the places behind
  // them do not move.
  for (auto [pos, v] : bytes) s.replace(static_cast<std::size_t>(pos - 1), 2, Hex({v}));
  return s;
}

std::string Awp(const std::string& testKeys) {
  // The keys land under [TEST 1] behind a valid signature, so a refused text can be blamed on the
  // keys alone.
  return "[ACCUWIN PRO]\r\nSignature=Format 1\r\n[PATIENT DATA]\r\nName=Doe\r\n[TEST 1]\r\n" + testKeys;
}

TEST(Awp, OscarFile) {
  const TReadOutcome r = ReadAwpText(FixtureText("oscar.AWP"), "OSCAR01X");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevOscar) << "Oscar wins over the Accutracker configuration";
  const TExamData& x = *r.exam;
  // Minutes from midnight: 450 is 07:30 and 1320 is 22:00.
  EXPECT_EQ(x.header.dayStart, 450);
  EXPECT_EQ(x.header.dayEnd, 1320);
  EXPECT_EQ(x.header.dayIntervalByte, 15);
  EXPECT_EQ(x.header.nightIntervalByte, 30);
  EXPECT_EQ(x.header.patName.Text(), "Smith Joan");
  EXPECT_EQ(x.header.patId.Text(), "OSCAR01X");
  // LibDate holds the day first, so this is 7 March.
  EXPECT_EQ(x.header.startDate, (LibDate{7, 3, 2015})) << "month first";
  EXPECT_EQ(x.header.startTime, 485);
  EXPECT_EQ(x.header.trials, 3) << "Count = 3 [readings]";
  ASSERT_EQ(x.RowCount(), 3);
  EXPECT_EQ(std::tie(x.Row(1).sys, x.Row(1).dia, x.Row(1).hr, x.Row(1).mbp),
            std::make_tuple(int16_t{132}, int16_t{84}, int16_t{70}, int16_t{100}));
  EXPECT_EQ(x.Row(1).time, 1420);
  // The clock shows 00:20, which is earlier than the 23:40 (1420) before it, so the time becomes
  // 20 + 1440 = 1460. The third reading keeps the extra day: 1805 is 06:05.
  EXPECT_EQ(x.Row(2).time, 1460) << "moved by a day to follow the reading before";
  EXPECT_EQ(x.Row(3).time, 1805);
  EXPECT_EQ(x.Row(3).error, eiOK);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndH), 140);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viDIA, taDAY, bndH), 90);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taNight, bndH), 125);
  TExamData fresh;
  // Compared with a new exam rather than a number, so the check holds whatever the default limit
  // is.
  EXPECT_EQ(x.GetParamBound(piAvgMean, viDIA, taNight, bndH), fresh.GetParamBound(piAvgMean, viDIA, taNight, bndH))
      << "a threshold of 0 sets nothing";
  EXPECT_FALSE(x.IsChanged());
}

TEST(Awp, AThresholdBelowTheNormalLimitKeepsTheCellInOrder) {
  std::string text = FixtureText("oscar.AWP");
  const std::string from = "AwakeSysThresh=140";
  // If the fixture lost this key, find would give npos and replace would throw, so the test cannot
  // pass on unchanged text.
  text.replace(text.find(from), from.size(), "AwakeSysThresh=125");
  const TReadOutcome r = ReadAwpText(text, "X");
  ASSERT_EQ(r.code, 0);
  TExamData& x = *r.exam;
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndH), 125);
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndN), 125) << "the normal limit of 135 follows";
  EXPECT_EQ(x.GetParamBound(piAvgMean, viSYS, taDAY, bndLL), 100);
  EXPECT_FALSE(x.IsChanged());
  // 127 lies between the lowered limit of 125 and the default of 135. With the normal limit left
  // at 135 the cell would match both grades.
  ParamTable(x, 0, piAvgMean).SetValue(viSYS, taDAY, 127);
  EXPECT_EQ(ParamGradeText(x, piAvgMean, viSYS, taDAY, 0, true, true), "High (>=125)")
      << "not Norm (100 ... 135)";
}

TEST(Awp, MonitorKindsAndTheirErrors) {
  // Two leading characters and six pairs make 14 characters. Ten zeros more put the next pair at
  // place 25, the Oscar 2 error code; six more put it at place 21, the Accutracker status byte.
  const std::string reading = "00" + Hex({120, 80, 70, 93, 8, 0});
  struct Case {
    std::string keys;
    uint8_t device;
    int16_t dayStart, dayEnd;
    uint8_t dayInterval;
    TErrIdx error;
    const char* why;
  };
  // Day hours are hour and minute pairs: 6 and 45 give 6 x 60 + 45 = 405, 21 and 15 give 1275.
  // 0x41 has bits 0 and 6 set, 0x60 bits 5 and 6, so these cases fix which bit wins. Code 86 is
  // eiCANCEL here but eiCANCEL + 6 in ErrIdxByCode, so the two code tables cannot stand in for
  // each other.
  const Case cases[] = {
      {"OscarIIConfig=" + Config({{123, 6}, {125, 45}, {119, 21}, {121, 15}}) + "\r\nCount=1\r\n1=" + reading +
           std::string(10, '0') + Hex({86}),
       kDevOscar2, 405, 1275, 0, eiCANCEL, "Oscar 2: its schedule places, the error code at 25"},
      {"OscarIIConfig=" + Config({{123, 1}}) + "\r\nOscar2Config=" + Config({{123, 9}}) + "\r\nCount=1\r\n1=" +
           reading + std::string(10, '0') + Hex({200}),
       kDevOscar2, 540, 0, 0, eiHDWFAIL5, "the Oscar2Config value wins; an unknown code"},
      {"AccuConfig=" + Config({{135, 8}, {137, 20}, {139, 23}, {141, 60}}) + "\r\nCount=1\r\n1=" + reading +
           std::string(6, '0') + Hex({0x41}),
       kDevAccutracker, 480, 1380, 20, eiCANCEL, "Accutracker: bit 0 before bit 6"},
      {"AccuConfig=" + Config({}) + "\r\nCount=1\r\n1=" + reading + std::string(6, '0') + Hex({0x60}),
       kDevAccutracker, 0, 0, 0, eiMOVEMENTS, "bit 5 before bit 6"},
      {"AccuConfig=" + Config({}) + "\r\nCount=1\r\n1=" + reading + std::string(6, '0') + Hex({0}),
       kDevAccutracker, 0, 0, 0, eiOK, "no status bit"},
      {"AccuConfig=1\r\nCount=1\r\n1=" + reading, kDevAccutracker, 0, 0, 0, eiOK,
       "strings shorter than the places read count 0"},
  };
  for (const Case& c : cases) {
    const TReadOutcome r = ReadAwpText(Awp(c.keys), "X");
    // Must stop the test on failure, since the lines below dereference the exam.
    ASSERT_EQ(r.code, 0) << c.why;
    EXPECT_EQ(r.device, c.device) << c.why;
    EXPECT_EQ(r.exam->header.dayStart, c.dayStart) << c.why;
    EXPECT_EQ(r.exam->header.dayEnd, c.dayEnd) << c.why;
    EXPECT_EQ(r.exam->header.dayIntervalByte, c.dayInterval) << c.why;
    EXPECT_EQ(r.exam->Row(1).error, c.error) << c.why;
    EXPECT_EQ(r.exam->Row(1).sys, 120) << c.why;
  }
}

TEST(Awp, ReadingStrings) {
  const TReadOutcome r = ReadAwpText(Awp("OscarConfig=1\r\nCount=2\r\n1=008c8C\r\n"), "X");
  ASSERT_EQ(r.code, 0);
  // The first two characters are skipped, "8c" is the systolic and "8C" the diastolic value.
  EXPECT_EQ(r.exam->Row(1).sys, 0x80) << "lower-case hexadecimal digits read as 0";
  EXPECT_EQ(r.exam->Row(1).dia, 0x8C);
  // Count decides the number of rows, not the keys present.
  EXPECT_EQ(r.exam->Row(2).sys, 0) << "a missing reading key: a reading of zero values";
  EXPECT_EQ(r.exam->RowCount(), 2);
}

TEST(Awp, UnsupportedFiles) {
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"[ACCUWIN PRO]\r\nSignature=Format 2\r\n[TEST 1]\r\nOscarConfig=1\r\n", "another signature"},
      {"[TEST 1]\r\nOscarConfig=1\r\n", "no signature"},
      {Awp("Count=1\r\n"), "no configuration of a known monitor"},
  };
  for (const Case& c : cases) {
    const TReadOutcome r = ReadAwpText(c.text, "X");
    EXPECT_EQ(r.code, 27) << c.why;
    // A refused file leaves no exam at all, not a partly filled one.
    EXPECT_FALSE(r.exam) << c.why;
  }
  // 2000 is an ordinary 16-bit number, so it is the exam's capacity that refuses it. The counts
  // below also leave the number ranges: 40000 is above 32767, and 99999999999 does not fit 32
  // bits.
  EXPECT_EQ(ReadAwpText(Awp("OscarConfig=1\r\nCount=2000\r\n"), "X").code, 16) << "more than an exam holds";
  // A count no exam can hold is refused, not read as an empty record.
  for (const char* count : {"40000", "99999999999", "-5", "40000 [readings]"})
    EXPECT_EQ(ReadAwpText(Awp(std::string("OscarConfig=1\r\nCount=") + count + "\r\n"), "X").code, 16) << count;
}

TEST(Awp, ImportedThroughItsJob) {
  TTempFolder dir;
  fs::copy_file(std::string(FORMATS_TEST_DATA) + "/oscar.AWP", dir.File("JS0307.awp"));
  fs::create_directory(dir.File("arc"));
  TImportRequest req(dir.File("JS0307.awp"), dir.File("arc"), irKeepOldId);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  // With irKeepOldId the identifier is the source file's name without its extension.
  EXPECT_STREQ(req.id, "JS0307");
  uint8_t code = 0;
  auto f = OpenKVFFileObject(req.newName, code);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->MonInfo()[0], kDevOscar);
  EXPECT_EQ(ReadAll(dir.File("JS0307.awp")), FixtureText("oscar.AWP")) << "the source is not written back";
}

TEST(IniText, Lookups) {
  const std::string text =
      "Orphan=before every section\r\n"
      "[ACCUWIN PRO]\r\n"
      "   Signature = Format 1   \r\n"
      "; Quoted=commented out\r\n"
      "Quoted = \"  padded  \"\r\n"
      "Empty=\r\n"
      "\tTabbed=kept\r\n"
      "[OTHER]\r\n"
      "Late=x\r\n"
      "[accuwin pro]\r\n"
      "Late=second section of the name\r\n"
      "Long=" + std::string(300, 'z') + "\r\n";
  auto ini = TIniText::FromText(text);
  struct Case {
    const char* key;
    const char* section;
    const char* value;
    const char* why;
  };
  const Case cases[] = {
      {"signature", "accuwin pro", "Format 1", "case and blanks around key and value do not matter"},
      {"SIGNATURE", "[ACCUWIN PRO]", "Format 1", "a section given with its brackets"},
      {"Quoted", "ACCUWIN PRO", "  padded  ", "one pair of quotes is taken off"},
      {"Empty", "ACCUWIN PRO", "default", "nothing after the equals sign: the default"},
      {"Missing", "ACCUWIN PRO", "default", "a missing key: the default"},
      {"Late", "ACCUWIN PRO", "default", "only the first section of a name is searched"},
      {"Orphan", "ACCUWIN PRO", "default", "a key before every section is never found"},
      {"Tabbed", "ACCUWIN PRO", "default", "tabs stay part of the line"},
      {"Late", "other", "x", "another section"},
  };
  // ReadString takes the key before the section, the order of the table's columns.
  for (const Case& c : cases) EXPECT_EQ(ini->ReadString(c.key, c.section, "default"), c.value) << c.why;
  // The limit counts the whole line: "Long=" and 300 letters are 305 characters, so at most 250 of
  // the value remain.
  EXPECT_EQ(ini->Lines().back().size(), 255u) << "a line of 300 characters keeps 255";
  EXPECT_EQ(ini->Lines().size(), 11u) << "the comment line is not kept";
}

TEST(IniText, FilesNewAndOld) {
  TTempFolder dir;
  // Without the create flag a missing file gives no object; with it, below, an empty one marked as
  // new.
  EXPECT_FALSE(TIniText::Init(dir.File("missing.ini"), false, false));
  {
    auto ini = TIniText::Init(dir.File("new.ini"), true, false);
    ASSERT_TRUE(ini);
    EXPECT_TRUE(ini->IsNew());
    // The file is written when the object is released, so the inner block must end before the
    // check for it.
    ini->SetAutoSave(true);
  }
  EXPECT_TRUE(fs::exists(dir.File("new.ini"))) << "a new file is saved when it is released";
  WriteAll(dir.File("old.ini"), "[A]\nKey=1\n\n;note\n");
  {
    auto ini = TIniText::Init(dir.File("old.ini"), false, false);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadValue("key", "a"), "1") << "LF line ends";
    EXPECT_TRUE(ini->Save());
  }
  // Saving rewrites the file from the kept lines, so comments in it are lost for good and LF
  // becomes CR LF.
  EXPECT_EQ(ReadAll(dir.File("old.ini")), "[A]\r\nKey=1\r\n") << "blank and comment lines are not kept";
  auto skipped = TIniText::Init(dir.File("old.ini"), false, true);
  EXPECT_TRUE(skipped->Lines().empty());
  // The third argument leaves the file unread. Writing the empty line list would wipe old.ini, so
  // Save has to answer false.
  EXPECT_FALSE(skipped->Save());
}

}  // namespace
}  // namespace sfygox
