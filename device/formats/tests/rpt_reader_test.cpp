// The three kinds of ".RPT" files: the version test, and each reader's results on the formats' edge cases.
#include <gtest/gtest.h>

#include "formats/export_driver.h"
#include "formats/rpt_reader.h"
#include "formats/tests/formats_fixture.h"
#include "util/dates.h"

namespace sfygox {
namespace {

using namespace testing;

// A copy of a text with line n (from 1) replaced, or removed when the replacement is null.
std::string WithLine(const std::string& text, std::size_t n, const char* replacement) {
  // Lines are counted from 1 as in the readers' layouts, so n lands on index n - 1; it must lie
  // between 1 and the number of lines, because neither branch checks it.
  auto lines = CrLfLines(text);
  // Null and "" are different edits: erasing moves every later line up by one, while an empty
  // string blanks the line and leaves the numbering of the rest alone.
  if (replacement == nullptr)
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n - 1));
  else
    lines[n - 1] = replacement;
  return CrLfText(lines);
}

TEST(RptVersion, ToldByTheFirstLines) {
  std::string own = CrLfText({"A", "B", "<Pulvo. Nimbrel Ltd 1999>", "x"});
  std::vector<std::string> dated(51, "");
  dated[17] = "25.03.07";
  dated[50] = "  12";
  struct Case {
    std::string text;
    uint8_t version, code;
    const char* why;
  };
  const Case cases[] = {
      {own, 3, 0, "the own table's signature"},
      {CrLfText({"A", "B", "Nimbrel 1993", "x"}), 2, 0, "the older layout's header"},
      {CrLfText({"A", "B", "<Pulvo. Nimbrel Ltd 1999>"}), 0, 27, "three lines are too few"},
      {CrLfText(dated) + "1,2\r\n", 1, 0, "a dated report"},
      {CrLfText(dated), 0, 27, "a dated report needs a line after its header"},
      {WithLine(CrLfText(dated) + "x\r\n", 18, "25.03.2007"), 0, 27, "a date line of 10 characters"},
      {WithLine(CrLfText(dated) + "x\r\n", 18, "2a.03.07"), 0, 27, "a letter in the date"},
      {WithLine(CrLfText(dated) + "x\r\n", 51, "123456"), 0, 27, "a count of six characters"},
      {WithLine(CrLfText(dated) + "x\r\n", 51, ""), 0, 27, "no count"},
      {"", 0, 27, "an empty file"},
      {std::string("A\nB\nNimbrel 1993\nx"), 2, 0, "LF line ends"},
  };
  for (const Case& c : cases) {
    // No case expects 99, so the version test must write the code itself, also when it succeeds
    // with 0.
    uint8_t code = 99;
    EXPECT_EQ(RptVersionOfText(c.text, code), c.version) << c.why;
    EXPECT_EQ(code, c.code) << c.why;
  }
  // Reading by path adds two codes to the 27 of an unknown text: 31 for a path that does not exist
  // and 32 for one that does but is a directory. The version is 0 for both.
  uint8_t code = 0;
  EXPECT_EQ(ReadRptFileVersion("/nonexistent/file.RPT", code), 0);
  EXPECT_EQ(code, 31) << "no such file";
  EXPECT_EQ(ReadRptFileVersion("/", code), 0);
  EXPECT_EQ(code, 32) << "there, but not a file that can be read";
}

TEST(RptVersion3, HandWrittenTable) {
  const TReadOutcome r = ReadRptText(FixtureText("own_table.RPT"), "X");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevSchiller) << "BR102Plus in the older reason field";
  const TExamData& x = *r.exam;
  EXPECT_EQ(x.header.specStart, 720);
  EXPECT_EQ(x.patient.Get(TPatField::KachSna), "poor");
  ASSERT_EQ(x.RowCount(), 4);
  EXPECT_EQ(x.Row(2).editCode.Text(), "ME");
  EXPECT_EQ(x.Row(2).comment.Text(), "moved");
  EXPECT_EQ(x.Row(4).error, eiLOWSIG);
  EXPECT_EQ(x.testPairs[4], (std::array<int16_t, 4>{120, 80, 118, 79}));
  EXPECT_EQ(x.testCorrEnabled, 1);
}

TEST(RptVersion3, ExtraColumnsAreReadAndDropped) {
  TTempFolder dir;
  auto exam = SampleExam();
  // The own table with one more column between the heart rate and the time.
  std::vector<std::string> lines = {"Ivanov I.I.", "AB12", "<Pulvo. Nimbrel Ltd 1999>",
                                    std::to_string(16 + 12 * 256 + 2026 * 65536), "2334", "2", "420", "1380", "0",
                                    "0", "<<<Text Data>>>"};
  for (int i = 0; i < 20; ++i) lines.push_back("");
  lines.push_back("<<<BPM Data>>>");
  lines.push_back("2");
  lines.push_back("1");
  lines.push_back("N,SYS,MBP,DIA,HRT,Extra,TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment");
  // The length of 32 is given because the row holds a NUL byte right before "ok"; built from the
  // bare literal, the string would end at that byte and lose the comment.
  lines.push_back(std::string("1,128,98,84,71,555,9,35,12,0,\0ok", 32));
  // An event row has fewer fields than a reading: it starts with 0 in place of a number, and its
  // second field, 3, is the flag checked below.
  lines.push_back("0,3,10,0,0,meal");
  lines.push_back("<<<Test Measurements>>>");
  lines.push_back("4");
  lines.push_back("FALSE");
  for (int i = 0; i < 3; ++i) lines.push_back(" 120  80 118  79   0   0   0   0");
  const TReadOutcome r = ReadRptVersion3(CrLfText(lines));
  ASSERT_EQ(r.code, 0);
  const TExamData& x = *r.exam;
  // The header's fifth line packs the start as hour * 256 + minute: 2334 is 9 * 256 + 30, so the
  // exam starts at minute 570.
  EXPECT_EQ(x.header.startTime, 9 * 60 + 30);
  // The time is 9 * 60 + 35 = 575, taken from the columns after the extra one; the seconds are
  // kept in a field of their own.
  EXPECT_EQ(x.Row(1).time, 575) << "the extra value is not taken for the time";
  EXPECT_EQ(x.Row(1).seconds, 12);
  EXPECT_EQ(x.Row(1).comment.Text(), "ok");
  EXPECT_EQ(x.Row(2).kind, kRowEvent);
  EXPECT_EQ(x.Row(2).flag, 3);
  EXPECT_EQ(x.Row(2).comment.Text(), "meal");
  EXPECT_EQ(x.ExtRow(2).noExtData, 1);
  // The two pairs of a line change places when stored: "120 80 118 79" becomes 118, 79, 120, 80.
  EXPECT_EQ(x.testPairs[1], (std::array<int16_t, 4>{118, 79, 120, 80}));

  lines[33] = "0";  // the count no longer matches the header's extra column
  EXPECT_EQ(ReadRptVersion3(CrLfText(lines)).code, 16);
}

TEST(RptVersion3, BrokenTables) {
  TTempFolder dir;
  auto exam = SampleExam();
  ASSERT_EQ(WriteExamFile(*exam, dir.File("AB12.kvf")), 0);
  TExportRequest req(dir.File("AB12.kvf"), dir.Path(), 1);
  ASSERT_EQ(DoExportData(&req.rec), 0);
  const std::string good = ReadAll(dir.File("AB12.RPT"));
  const auto lines = CrLfLines(good);
  std::vector<std::string> noTest(lines.begin(), lines.begin() + 41);
  std::vector<std::string> twoRows = lines;
  twoRows[32] = "7";
  // The first 35 lines run up to and including the column names; the generated rows then take the
  // place of the sample's own, and a short test section closes the text.
  std::string many = CrLfText(std::vector<std::string>(lines.begin(), lines.begin() + 35));
  for (int i = 0; i < 1030; ++i) many += "1,120,90,80,70,8,0,0,0,\r\n";
  many += "<<<Test Measurements>>>\r\n4\r\nFALSE\r\n\r\n\r\n\r\n";
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {CrLfText(noTest), "no test section"},
      {CrLfText(twoRows), "the row count differs from the rows"},
      {WithLine(good, 4, "sixteen"), "a date line without a number"},
      {WithLine(good, 33, "many"), "a row count line without a number"},
      {many, "more rows than an exam holds"},
  };
  // The undamaged export must read with code 0 first; otherwise a 16 in the loop would say nothing
  // about the damage.
  EXPECT_EQ(ReadRptVersion3(good).code, 0);
  for (const Case& c : cases) EXPECT_EQ(ReadRptVersion3(c.text).code, 16) << c.why;
  // Code 16 does not mean that the exam is gone: callers of this reader can get an error together
  // with the rows read before it.
  const TReadOutcome r = ReadRptVersion3(CrLfText(noTest));
  ASSERT_TRUE(r.exam) << "the exam keeps what was read";
  EXPECT_EQ(r.exam->RowCount(), 6);
  // The trials count readings only, so they are 5 where the row count, which includes the other
  // kind of row, is 6.
  EXPECT_EQ(r.exam->header.trials, 5) << "the readings among the rows";
}

TEST(RptVersion2, OlderLayoutOfAnotherMonitor) {
  const TReadOutcome r = ReadRptVersion2(FixtureText("old_layout.RPT"));
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevTonoport) << "empty date and time, periods from the patient fields in hours, no test";
  const TExamData& x = *r.exam;
  EXPECT_EQ(x.header.patName.Text(), "Meier Hans");
  EXPECT_EQ(x.header.patId.Text(), "TP17");
  LibDate today;
  GetToday(today);
  EXPECT_EQ(x.header.startDate, (LibDate{today.day, today.month, today.year})) << "no date: today";
  // The hours of the patient fields are turned into minutes after midnight: 7 becomes 420 and 22
  // becomes 1320.
  EXPECT_EQ(x.header.dayStart, 7 * 60);
  EXPECT_EQ(x.header.dayEnd, 22 * 60);
  EXPECT_EQ(x.patient.Get(TPatField::RukaIMang), "") << "the field held the period";
  EXPECT_EQ(x.patient.Get(TPatField::preComment), "first visit");
  ASSERT_EQ(x.RowCount(), 2);
  // A value out of range does not fail the file: the row stays, the value becomes 0 and the row's
  // error tells why.
  EXPECT_EQ(x.Row(1).sys, 0) << "301 is no systolic value";
  EXPECT_EQ(x.Row(1).error, eiSYSABS);
  EXPECT_EQ(x.Row(1).time, 485);
  EXPECT_EQ(x.Row(2).sys, 128);
  EXPECT_EQ(x.Row(2).editCode.Text(), "ME");
  EXPECT_EQ(x.Row(2).comment.Text(), "arm moved");
  // With no start time in the file the start is derived from the first row, 485 - 1 = 484; the
  // dated report further down takes the first reading's time itself.
  EXPECT_EQ(x.header.startTime, 484) << "one minute before the first reading";

  const std::string withDate = WithLine(FixtureText("old_layout.RPT"), 4, std::to_string(5 + 6 * 256 + 2003 * 65536).c_str());
  const TReadOutcome d = ReadRptVersion2(withDate);
  EXPECT_EQ(d.exam->header.startDate, (LibDate{5, 6, 2003}));
  EXPECT_EQ(d.device, kDevOldReport) << "a date line: the plain older layout";
  EXPECT_EQ(ReadRptVersion2(WithLine(FixtureText("old_layout.RPT"), 6, "3")).code, 16) << "three readings announced";
}

TEST(RptVersion2, TestSectionAndPeriodsAfterTheRows) {
  std::string text = FixtureText("old_layout.RPT");
  // The appended section holds the step, the correction switch, three lines of pairs of which two
  // are blank, and the day's start and end. These periods are already in minutes, unlike the hours
  // in the patient fields, and the section makes the text a plain older report.
  text += "<<<Test Measurements>>>\r\n5\r\nTRUE\r\n 130  85 128  84   0   0   0   0\r\n\r\n\r\n480\r\n1320\r\n";
  const TReadOutcome r = ReadRptVersion2(text);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevOldReport);
  EXPECT_EQ(r.exam->header.dayStart, 480);
  EXPECT_EQ(r.exam->header.dayEnd, 1320);
  EXPECT_EQ(r.exam->stepCorr, 5);
  EXPECT_EQ(r.exam->testCorrEnabled, 1);
  EXPECT_EQ(r.exam->testPairs[0], (std::array<int16_t, 4>{128, 84, 130, 85}));
}

TEST(RptVersion1, DatedReport) {
  const TReadOutcome r = ReadRptVersion1(FixtureText("dated_report.RPT"), "SOURCE");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.device, kDevSpaceLabs);
  const TExamData& x = *r.exam;
  EXPECT_EQ(x.header.patName.Text(), "Petrov Ivan");
  EXPECT_EQ(x.header.patId.Text(), "SL0042");
  EXPECT_EQ(x.header.startDate, (LibDate{25, 3, 2007}));
  EXPECT_EQ(x.patient.Get(TPatField::Address), "Townsville,Main street 5");
  EXPECT_EQ(x.patient.Get(TPatField::Age), "61");
  EXPECT_EQ(x.patient.Get(TPatField::Height), "178");
  EXPECT_EQ(x.patient.Get(TPatField::Weight), "82k");
  // The name stops after 20 characters, in the middle of a word.
  EXPECT_EQ(x.patient.Get(TPatField::Physician), "Dr Watson of the Cli");
  // Each medicine ends with "|"; the dose follows a colon and the time a comma, and both marks are
  // left out when their part is missing, as for Aspirin.
  EXPECT_EQ(x.patient.Get(TPatField::Terapiya), "Enalapril:10 mg,08:00|Aspirin|Bisoprolol:5 mg|");
  EXPECT_EQ(x.header.dayStart, 420);
  EXPECT_EQ(x.header.dayEnd, 1350);
  ASSERT_EQ(x.RowCount(), 3);
  // Times count on from the first day's midnight: 1430 is 23:50, and 00:10 on the next day is 1440
  // + 10 = 1450, so the rows keep ascending.
  EXPECT_EQ(x.Row(1).time, 1430);
  EXPECT_EQ(x.Row(2).time, 1450) << "over midnight";
  EXPECT_EQ(x.Row(3).time, 1505);
  EXPECT_EQ(x.Row(2).editCode.Text(), "ME");
  EXPECT_EQ(x.Row(2).comment.Text(), "moved");
  EXPECT_EQ(x.Row(3).error, eiSYSABS) << "no diastolic value: the systolic field is an error flag";
  EXPECT_EQ(x.Row(3).sys, 0);
  EXPECT_EQ(x.header.startTime, 1430);
}

TEST(RptVersion1, DatesAndCounts) {
  const std::string base = FixtureText("dated_report.RPT");
  struct Case {
    const char* dateLine;
    LibDate date;
  };
  // The expected dates are day, month, year. The first number is taken as the month, so "03.04.07"
  // is 4 March, unless it cannot be one, as in "25.03.07". The year 95 falls in the 1900s, 07 and
  // a single 7 in the 2000s.
  const Case cases[] = {
      {"03/25/07", {25, 3, 2007}}, {"25.03.07", {25, 3, 2007}}, {"03.04.07", {4, 3, 2007}},
      {"03.04.95", {4, 3, 1995}},  {"03.04.7", {4, 3, 2007}},
  };
  for (const Case& c : cases) {
    const TReadOutcome r = ReadRptVersion1(WithLine(base, 18, c.dateLine), "S");
    ASSERT_EQ(r.code, 0) << c.dateLine;
    EXPECT_EQ(r.exam->header.startDate, c.date) << c.dateLine;
  }
  // A date that cannot be read leaves no exam at all, whereas the wrong count below returns 16
  // with the exam, so the pointer must be tested and not just the code.
  const TReadOutcome bad = ReadRptVersion1(WithLine(base, 18, "3.4.07"), "S");
  EXPECT_EQ(bad.code, 16);
  EXPECT_FALSE(bad.exam) << "the exam is released";
  const TReadOutcome shortFile = ReadRptVersion1(WithLine(base, 51, "5"), "S");
  EXPECT_EQ(shortFile.code, 16);
  EXPECT_EQ(shortFile.exam->header.trials, 3) << "the rows read";
  // With a blank id line the source name given by the caller stands in, cut to its first eight
  // characters.
  EXPECT_EQ(ReadRptVersion1(WithLine(base, 2, ""), "LONGSOURCENAME").exam->header.patId.Text(), "LONGSOUR");
  EXPECT_EQ(ReadRptVersion1(WithLine(base, 19, "no period here"), "S").exam->patient.Get(TPatField::preComment),
            "no period here");
}

}  // namespace
}  // namespace sfygox
