// The CSV table and the text report byte for byte, against texts written by hand from the files' layouts:
// every line in its place, CR LF after each, NUL bytes between edit codes and comments.
#include <gtest/gtest.h>

#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "formats/export_driver.h"
#include "formats/exporter.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;

// The lines of both files that the sample exam's header gives: name, identifier, signature, start date
// (16 + 12 x 256 + 2026 x 65536), start time 09:30 packed (9 x 256 + 30), five readings.
std::vector<std::string> HeadLines(const char* signature) {
  return {"Ivanov I.I.", "AB12", signature, "132779024", "2334", "5"};
}

// The patient block of the sample exam, fields of the table's lines 12 to 21.
const std::vector<std::string> kPatientFirst = {"H-77", "", "", "", "12 Long Road, Townsville", "", "46", "f", "", ""};
// ... and of its lines 23 to 29.
const std::vector<std::string> kPatientLast = {"", "Dr Baker", "", "", "", "", "poor"};

// Test block: step correction 6, correction on, pair 1 {128, 84 monitor; 132, 86 reference} and pair 5
// {120, 80 monitor; 118, 79 reference}; each line the reference first, four characters a number.
const std::vector<std::string> kTestBlock = {"<<<Test Measurements>>>", "6", "TRUE",
                                             " 132  86 128  84   0   0   0   0",
                                             "   0   0   0   0 118  79 120  80",
                                             "   0   0   0   0   0   0   0   0"};

std::string Nul(const std::string& before, const std::string& after = "") { return before + std::string(1, '\0') + after; }

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class ExactExportBytes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(WriteExamFile(*SampleExam(), dir_.File("AB12.kvf")), 0); }

  std::string Export(int16_t fileType) {
    TExportRequest req(dir_.File("AB12.kvf"), dir_.Path(), fileType);
    EXPECT_EQ(DoExportData(&req.rec), 0);
    return ReadAll(dir_.File("AB12.RPT"));
  }

  TTempFolder dir_;
};

TEST_F(ExactExportBytes, CsvTable) {
  const std::vector<std::string> expected = Joined({
      HeadLines("<Pulvo. Nimbrel Ltd 1999>"),
      {"420", "1380", "720", "840", "<<<Text Data>>>"},
      kPatientFirst,
      {""},  // no risk-factor field in the table
      kPatientLast,
      {"", "", "<<<BPM Data>>>", "6", "0", "N,SYS,MBP,DIA,HRT,TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment"},
      {
          Nul("1,128,98,84,71,9,35,12,0,"),       // 09:35:12
          Nul("2,131,101,86,74,10,0,0,0,"),       // MBP (131 + 2 x 86) div 3
          "0,2,10,10,0,walk, then rest",          // an event: its type, time and comment, no error, no NUL
          Nul("3,0,0,0,0,10,30,0,86,"),           // error 7 (eiCANCEL + 6) has the report code 86
          Nul("4,240,120,60,80,11,0,0,0,E", "cuff"),  // the edit code " E" loses its blank
          Nul("5,112,84,70,60,25,0,0,0,"),        // the next day: 25 hours
      },
      kTestBlock,
  });
  EXPECT_EQ(Export(1), CrLfText(expected));
}

TEST_F(ExactExportBytes, TextReport) {
  const std::vector<std::string> expected = Joined({
      HeadLines("Nimbrel 1993"),
      {"<<<Text Data>>>"},
      kPatientFirst,
      {""},  // the risk-factor field, empty in this exam
      kPatientLast,
      {"", "", "<<<BPM Data>>>"},
      {
          Nul("128,98,84,71,9,35,0,"),  // no reading number and no seconds
          Nul("131,101,86,74,10,0,0,"),
          Nul("0,0,0,0,10,30,86,"),     // a device error hides the values; the event is left out
          Nul("240,120,60,80,11,0,0,E", "cuff"),
          Nul("112,84,70,60,25,0,0,"),
      },
      kTestBlock,
      {"420", "1380"},
  });
  EXPECT_EQ(Export(2), CrLfText(expected));
}

// The ERR column: every device error has its report code, and the own table's reader takes each back.
TEST(ErrorReportCodes, EveryErrorAndBack) {
  struct Range {
    int firstError, lastError, firstCode;
  };
  const Range ranges[] = {
      {eiOK, eiOK, 0},             {eiCANCEL, eiCANCEL + 19, 80},      {eiCANCEL + 20, eiCANCEL + 27, 60},
      {eiTHINCUFF0, eiTHINCUFF0, 58}, {eiTHINCUFF1, eiTHINCUFF1, 59}, {eiTHINCUFF1 + 1, eiUNKNOWN - 1, 68},
      {eiUNKNOWN, eiUNKNOWN, 255},
  };
  int covered = 0;
  for (const Range& r : ranges) {
    for (int e = r.firstError; e <= r.lastError; ++e, ++covered) {
      const int code = r.firstCode + (e - r.firstError);
      EXPECT_EQ(ErrorReportCode(static_cast<uint8_t>(e)), code) << "error " << e;
      EXPECT_EQ(ErrIdxByCode(code), e) << "code " << code;
    }
  }
  EXPECT_EQ(covered, eiUNKNOWN + 1) << "the 44 errors";
  EXPECT_EQ(eiCANCEL + 27, 28) << "eiHDWFAIL8";
  EXPECT_EQ(eiTHINCUFF1 + 12, eiUNKNOWN - 1) << "eiHDWFAIL9 to eiHDWFAIL20";
  for (int code : {1, 57, 100, 254}) EXPECT_EQ(ErrIdxByCode(code), eiUNKNOWN) << "code " << code;
}

}  // namespace
}  // namespace sfygox
