// The chronobiology export: its three kinds of lines, the columns the switches choose, "NA" for values the
// evaluation refuses, and the decimal point.
#include <gtest/gtest.h>

#include "formats/export_driver.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;

TExportChronosFitOpt Switches(std::initializer_list<bool16 TExportChronosFitOpt::*> on) {
  TExportChronosFitOpt o{};
  for (auto m : on) o.*m = SFX_TRUE;
  return o;
}

std::unique_ptr<TExamData> ChronoExam() {
  TExamBuilder b;
  b.Start(480).Day(420, 1380);
  b.Reading(510, 120, 80, 70);   // 08:30
  b.Reading(540, 300, 80, 70);   // systolic value beyond the cutoff
  b.Failed(570);                 // a device error: no line
  b.Event(600);                  // an event: no line
  b.Reading(1575, 118, 76, 64);  // 02:15 of the next day
  auto exam = b.Build();
  exam->header.patId.Assign("CF01");
  exam->header.startDate = {7, 3, 2015};
  return exam;
}

TEST(ChronosFit, LinesOfTheChosenColumns) {
  TTempFolder dir;
  auto exam = ChronoExam();
  ASSERT_EQ(WriteExamFile(*exam, dir.File("CF01.kvf")), 0);
  WriteAll(dir.File("CF01.asc"), "old");
  TExportRequest req(dir.File("CF01.kvf"), dir.Path(), 7);  // the file type is not used
  const auto opt = Switches({&TExportChronosFitOpt::viSYS, &TExportChronosFitOpt::viDIA,
                             &TExportChronosFitOpt::viHRT, &TExportChronosFitOpt::viRWTT});
  ASSERT_EQ(DoExportDataToChronosFit(&req.rec, &opt), 0);
  bool crlf = false;
  const auto lines = CrLfLines(ReadAll(dir.File("CF01.asc")), &crlf);
  EXPECT_TRUE(crlf);
  const std::vector<std::string> expected = {
      "2015-3-7",
      "SBP,DBP,HR",  // no pulse-wave values in the exam: no RWTT column
      "8.50,120,80,70",
      "9.00,NA,80,70",
      "26.25,118,76,64",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ChronosFit, CorrectedValuesCarryTheTestCorrection) {
  TTempFolder dir;
  auto exam = ChronoExam();
  // Three pairs 1 above in SYS and 8 in DIA: the pulse pressure is corrected by -7.
  for (int k = 0; k < 3; ++k) exam->testPairs[static_cast<std::size_t>(k)] = {120, 80, 121, 88};
  exam->testCorrEnabled = 1;
  ASSERT_EQ(WriteExamFile(*exam, dir.File("CF01.kvf")), 0);
  TExportRequest req(dir.File("CF01.kvf"), dir.Path(), 0);
  const auto opt = Switches({&TExportChronosFitOpt::viSYS, &TExportChronosFitOpt::viPP});
  ASSERT_EQ(DoExportDataToChronosFit(&req.rec, &opt), 0);
  const auto lines = CrLfLines(ReadAll(dir.File("CF01.asc")));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "SBP,PP") << "pulse pressure after heart rate and the pressures";
  EXPECT_EQ(lines[2], "8.50,120,33.00") << "stored SYS, corrected PP";
  EXPECT_EQ(lines[3], "9.00,NA,NA") << "PP of 220 is beyond its cutoff too";
}

TEST(ChronosFit, NoSwitchesLeaveTheTimesAlone) {
  TTempFolder dir;
  auto exam = ChronoExam();
  ASSERT_EQ(WriteExamFile(*exam, dir.File("CF01.kvf")), 0);
  TExportRequest req(dir.File("CF01.kvf"), dir.Path(), 0);
  const TExportChronosFitOpt none{};
  ASSERT_EQ(DoExportDataToChronosFit(&req.rec, &none), 0);
  EXPECT_EQ(ReadAll(dir.File("CF01.asc")), "2015-3-7\r\n\r\n8.50\r\n9.00\r\n26.25\r\n");
}

TEST(ChronosFit, RequestChecks) {
  TTempFolder dir;
  const TExportChronosFitOpt none{};
  TExportRequest missing(dir.File("none.kvf"), dir.Path(), 0);
  EXPECT_EQ(DoExportDataToChronosFit(&missing.rec, &none), 19);
  TExportRequest noFolder(dir.File("none.kvf"), dir.File("nowhere"), 0);
  EXPECT_EQ(DoExportDataToChronosFit(&noFolder.rec, &none), 31);
  TExportRequest badFormat(dir.File("none.kvf"), dir.Path(), 0, 9);
  EXPECT_EQ(DoExportDataToChronosFit(&badFormat.rec, &none), 51);
  EXPECT_EQ(DoExportDataToChronosFit(nullptr, &none), 42);
  EXPECT_EQ(DoExportDataToChronosFit(&missing.rec, nullptr), 42);
}

}  // namespace
}  // namespace sfygox
