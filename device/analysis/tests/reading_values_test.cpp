// The values of a reading: basic values, the test correction, activity and position data, the extended
// pulse-wave values, and the derived properties of a reading.
#include "analysis/reading_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>
#include <unistd.h>

#include "analysis/catalogue.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/exam_settings.h"
#include "exam_builder.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

TEST(ReadingValuesTest, AColumnOfValuesAnswersAsTheRowsOneByOne) {
  // The evaluation reads the values of a kind for all rows at once; each cell must be what the row-by-row
  // questions answer, for every kind, on records with extended rows, extended values, battery data, test
  // pairs and failed readings, beyond the last row and for a kind outside the catalogue.
  namespace fs = std::filesystem;
  // The process id gives test processes that run at the same time a directory each, so none
  // removes the samples of another.
  const fs::path dir = fs::temp_directory_path() / ("pulvo_columns_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The profile is a copy, because the inner loop changes testPairs. Both runs write to the same
  // path, so the second sample replaces the first.
  for (pulvo::samplegen::TProfile p : pulvo::samplegen::ArchiveProfiles()) {
    for (const bool corrected : {false, true}) {
      SCOPED_TRACE(p.fileName + (corrected ? " with test pairs" : ""));
      p.testPairs = corrected;
      const std::string path = (dir / p.fileName).string();
      ASSERT_EQ(pulvo::samplegen::WriteSample(p, path), 0);
      uint8_t code = 0;
      auto file = OpenKVFFileObject(path, code);
      ASSERT_NE(file, nullptr);
      auto exam = file->ReadExam();
      ASSERT_NE(exam, nullptr);
      Evaluate(*exam);
      const TValueContext ctx(*exam);
      // The upper bound is included, so the last pass asks for the first number that is no kind.
      for (int kind = 0; kind <= kValueKindCount; ++kind) {
        // Readings count from row 1, so the three extra cells make room for index 0 and for
        // indexes beyond the last row.
        std::vector<TValueCell> cells(static_cast<std::size_t>(exam->rowCount) + 3);
        ValueColumn(*exam, ctx, kind, cells);
        for (int row = 0; row < static_cast<int>(cells.size()); ++row) {
          const bool valid = IsValueValid(*exam, ctx, kind, row);
          ASSERT_EQ(cells[static_cast<std::size_t>(row)].valid, valid) << "kind " << kind << " row " << row;
          // For an invalid cell only the flag is compared; what the column leaves in its value is
          // not fixed here.
          if (valid) {
            ASSERT_EQ(cells[static_cast<std::size_t>(row)].value, GetCorrectedValue(*exam, ctx, kind, row))
                << "kind " << kind << " row " << row;
          }
        }
      }
    }
  }
  fs::remove_all(dir);
}

TEST(ReadingValuesTest, BasicValuesAndDoubleProduct) {
  TExamBuilder b;
  // The builder numbers the rows from 1 in the order of the calls, which puts the failed reading
  // in row 3 and the event in row 4.
  b.Reading(600, 140, 80, 75).Reading(610, 141, 80, 75).Failed(620).Event(630);
  auto exam = b.Build();
  // The double product is systolic pressure times pulse over 100: 140 x 75 / 100 = 105 in row 1,
  // 141 x 75 / 100 = 105.75 in row 2.
  EXPECT_EQ(GetReadingValue(*exam, viDP, 1), 105);
  EXPECT_EQ(GetReadingValue(*exam, viDP, 2), 106) << "105.75 rounds up";
  EXPECT_EQ(GetReadingValue(*exam, viPP, 1), 60);
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 1), 140);
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 3), 0) << "a failed reading has no values";
  EXPECT_FALSE(IsValueValid(*exam, viSYS, 3));
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 4), 0) << "an event is no reading";
  EXPECT_FALSE(IsValueValid(*exam, viSYS, 4));
  // 2049 masked with 2047 leaves 1, so this reads row 1. The 2000 below passes the mask unchanged
  // and has to be caught by a comparison with the rows.
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 1 + 2048), 140) << "indexes are masked with 2047";
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 2000), 0) << "beyond the rows: no reading, no access";
  EXPECT_FALSE(IsValueValid(*exam, viSYS, 2000));
  EXPECT_EQ(GetCorrectedValue(*exam, 28, 1), 0) << "no such kind";
  EXPECT_FALSE(IsValueInFile(*exam, 28));
  EXPECT_TRUE(IsValueInFile(*exam, viDP));
  EXPECT_FALSE(IsValueInFile(*exam, viSYS_A)) << "no monitor that records auscultatory values";
}

TEST(ReadingValuesTest, TestCorrectionOnlyWhileActive) {
  TExamBuilder b;
  // 24 hourly readings from 08:00, all 120/80, so each average equals the single value and any
  // shift in it comes from the correction alone.
  for (int t = 480; t < 480 + 1440; t += 60) b.Reading(t, 120, 80, 70);
  auto exam = b.Build();
  exam->testPairs[0] = {125, 80, 130, 85};
  exam->testPairs[1] = {124, 82, 128, 84};
  exam->extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->rowCount));
  exam->extParams->CreateSlot(6);
  // Slot 6 holds the aortic systolic value. SetValue finds the reading by its number, not by its
  // row, and the slot has to be created first.
  exam->extParams->SetValue(6, exam->Row(1).number, 118);
  Evaluate(*exam);
  const TTestCorrection& c = EvalState(*exam).correction;
  // The correction is the mean of reference minus monitor value: SYS (5 + 4) / 2 = 4.5 and DIA (5
  // + 2) / 2 = 3.5. Both round to the even 4, so rounding halves up or truncating would fail one
  // of the two checks.
  EXPECT_EQ(c.sys, 4);
  EXPECT_EQ(c.dia, 4);
  EXPECT_EQ(c.mbp, 4);
  EXPECT_EQ(c.pp, 0);
  EXPECT_TRUE(c.valid);
  EXPECT_FALSE(TestCorrActive(*exam)) << "not switched on";
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 1), 120);
  EXPECT_EQ(ParamValue(*exam, piAvgMean, viSYS, taALL24), 120);

  SetTestMeasCorrEnable(*exam, 1);
  // The averages are stored results of an evaluation, so they take on the corrected values only
  // when Evaluate runs again after the switch.
  Evaluate(*exam);
  EXPECT_TRUE(TestCorrActive(*exam));
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 1), 124);
  EXPECT_EQ(GetCorrectedValue(*exam, viDIA, 1), 84);
  EXPECT_EQ(GetCorrectedValue(*exam, viPP, 1), 40);
  EXPECT_EQ(GetReadingValue(*exam, viSYS, 1), 120) << "the stored value stays";
  EXPECT_EQ(ParamValue(*exam, piAvgMean, viSYS, taALL24), 124) << "the evaluation uses corrected values";
  EXPECT_EQ(ParamValue(*exam, piAvgMean, viDIA, taDAY), 84);
  EXPECT_TRUE(ExtParamsCalculated(*exam)) << "the switch drops the extended values only of an exam with waves";
}

TEST(ReadingValuesTest, DefaultTestPairsFromTheIncludedReadings) {
  TExamBuilder b;
  for (int i = 0; i < 8; ++i) b.Reading(480 + 60 * i, 120 + i, 80 + i);
  auto exam = b.Build();
  // A pair is monitor SYS and DIA, then reference SYS and DIA. The six pairs draw on the first
  // three and the last three readings, 120 to 122 and 125 to 127. The pair kept here still uses up
  // its place: pair 2 gets 122, not 121.
  exam->testPairs[1] = {150, 90, 152, 91};
  Evaluate(*exam);
  EXPECT_EQ(exam->testPairs[0][0], 120);
  EXPECT_EQ(exam->testPairs[0][1], 80);
  EXPECT_EQ(exam->testPairs[1][0], 150) << "a pair with a monitor value is kept";
  EXPECT_EQ(exam->testPairs[2][0], 122);
  EXPECT_EQ(exam->testPairs[3][0], 125) << "the last three included readings";
  EXPECT_EQ(exam->testPairs[5][0], 127);
  EXPECT_EQ(exam->testPairs[5][2], 0) << "reference values are not touched";
}

// A reading row with pulse-wave values in the extended-parameter table.
std::unique_ptr<TExamData> PulseWaveExam(int rwtt, int ssys, int ppao, int aorta) {
  TExamBuilder b;
  b.Reading(600, 125, 80, 70);
  auto exam = b.Build();
  exam->extParams = std::make_unique<TExtParamTable>(1);
  // Most of these slots get no value below, so a slot that exists but is empty for the reading can
  // be told from a missing table.
  for (int slot : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) exam->extParams->CreateSlot(slot);
  const int n = exam->Row(1).number;
  exam->extParams->SetValue(2, n, static_cast<int16_t>(rwtt));
  exam->extParams->SetValue(5, n, static_cast<int16_t>(ssys));
  exam->extParams->SetValue(9, n, static_cast<int16_t>(ppao));
  exam->aortaLen = static_cast<uint8_t>(aorta);
  exam->patient.Set(TPatField::Height, "170");
  return exam;
}

TEST(ExtendedValuesTest, Cases) {
  struct Case {
    int rwtt, ssys, ppao, aorta;
    int kind;
    double expected;
    bool valid;
    const char* why;
  } cases[] = {
      {100, 30, 30, 50, viSsys, 30, true, "slot 5"},
      {100, 30, 30, 50, viSdia, 70, true, "100 - Ssys"},
      {100, 30, 30, 50, viPWVao, 12.9, true, "50 x 2.58 x 10 / 100"},
      {100, 30, 30, 19, viPWVao, 0, false, "aorta length below 20"},
      {100, 30, 30, 101, viPWVao, 0, false, "aorta length above 100"},
      {100, 30, 30, 50, viPPA, 150, true, "PP 45 over PPao 30"},
      {100, 30, 0, 50, viPPA, 0, true, "PPao 0 gives 0"},
      {100, 30, 30, 50, viIE, 100.0 / 170, true, "RWTT over height"},
      {100, 30, 30, 50, viCAVIao, 12.9 * 12.9 * std::log(125.0 / 80) / (45 * 130.0) * 2000, true,
       "stiffness from PWV and the pressures"},
      {100, 30, 30, 50, vidPdt, 0, false, "a slot without a value for the reading"},
  };
  // Value and validity are checked apart because 0 is ambiguous: a PPao of 0 gives a valid 0,
  // while an aorta length of 19 or 101, one step outside the range 20 to 100, gives an invalid
  // one.
  for (const Case& c : cases) {
    auto exam = PulseWaveExam(c.rwtt, c.ssys, c.ppao, c.aorta);
    EXPECT_NEAR(GetCorrectedValue(*exam, c.kind, 1), c.expected, 1e-4) << c.why;
    EXPECT_EQ(IsValueValid(*exam, c.kind, 1), c.valid) << c.why;
  }
  auto exam = PulseWaveExam(100, 30, 30, 19);
  EXPECT_FALSE(IsValueInFile(*exam, viPWVao)) << "aorta length out of range";
  EXPECT_TRUE(IsValueInFile(*exam, viIE)) << "the aorta length is not tested for IE";
  EXPECT_TRUE(IsValueInFile(*exam, viSEVR));
  EXPECT_FALSE(IsValueInFile(*exam, 3 + 25)) << "beyond the kinds";
  exam->extParams.reset();
  for (int kind = vidPdt; kind <= viIE; ++kind) {
    EXPECT_EQ(GetCorrectedValue(*exam, kind, 1), 0) << kind;
    EXPECT_FALSE(IsValueValid(*exam, kind, 1)) << kind;
    EXPECT_FALSE(IsValueInFile(*exam, kind)) << kind;
  }
}

TEST(ExtendedValuesTest, EqualPressuresGiveNoStiffnessValue) {
  auto exam = PulseWaveExam(100, 30, 30, 50);
  // With SYS equal to DIA the logarithm of their ratio is 0 as well, so the plain formula would
  // compute 0 / 0 and return NaN.
  exam->Row(1).dia = exam->Row(1).sys;
  EXPECT_EQ(GetCorrectedValue(*exam, viCAVIao, 1), 0) << "no division by a pulse pressure of 0";
}

TEST(ExtendedValuesTest, PulseWaveVelocityIsNotTestCorrected) {
  auto exam = PulseWaveExam(100, 30, 30, 50);
  exam->extParams->SetValue(6, exam->Row(1).number, 120);
  exam->testCorrEnabled = 1;
  // The correction is set by hand as SYS 5, DIA 3, MBP 4 and PP 2, without a call of Evaluate,
  // which would compute it from the test pairs. SYS becomes 125 + 5 = 130 and PP 45 + 2 = 47.
  EvalState(*exam).correction = {5, 3, 4, 2, true, true};
  EXPECT_EQ(GetCorrectedValue(*exam, viSYS, 1), 130);
  EXPECT_EQ(GetCorrectedValue(*exam, viSYSao, 1), 120) << "aortic values are not corrected";
  EXPECT_NEAR(GetCorrectedValue(*exam, viPPA, 1), 47.0 / 30 * 100, 1e-4) << "PP plus its correction";
}

TEST(ActivityValuesTest, PositionDataAndBattery) {
  TExamBuilder b;
  b.Reading(600, 120, 80);
  // Ext gives the extended row of the reading added last, so its fields are filled in before the
  // next call of Reading.
  TExtRow& e = b.Ext();
  e.optionCase = 1;
  e.anglesBefore[0] = 7, e.anglesBefore[1] = 7, e.anglesBefore[2] = 13, e.anglesBefore[3] = 13;
  e.mapBeforeActivity = 30;
  e.posChangesBefore = 3;
  e.mapBeforeTsr1 = 90;
  e.vbat = 2950;
  b.Reading(630, 120, 80);
  b.Ext().optionCase = -1;
  auto exam = b.Build();
  EXPECT_FLOAT_EQ(GetCorrectedValue(*exam, viAct, 1), 1.5f);
  EXPECT_FLOAT_EQ(GetCorrectedValue(*exam, viNmv, 1), 2.0f) << "3 x 60 / 90";
  EXPECT_FLOAT_EQ(GetCorrectedValue(*exam, viVbat, 1), 2.95f);
  EXPECT_TRUE(IsValueValid(*exam, viAct, 1));
  EXPECT_TRUE(IsValueValid(*exam, viVbat, 1));
  EXPECT_FALSE(IsValueValid(*exam, viAct, 2)) << "no usable sensor data";
  EXPECT_TRUE(IsValueInFile(*exam, viAct));
  EXPECT_TRUE(IsValueInFile(*exam, viVbat));
  EXPECT_EQ(GetBodyPosition(*exam, 1), 1);
  EXPECT_EQ(GetBodyPosition(*exam, 2), 12) << "option case -1";
}

TEST(ReadingPropertiesTest, MeasurementQuality) {
  // The ratio x is (SYS - MBP) / (MBP - DIA); a mean of 85 gives 35 / 5 = 7. A mean equal to DIA
  // would divide by 0 and counts as a wrong ratio. The fifth case meets two conditions at once and
  // so fixes their order.
  struct Case {
    int sys, dia, mbp;
    uint8_t error;
    const char* code;
    bool moved;
    TMeasQuality expected;
    const char* why;
  } cases[] = {
      {120, 80, 90, 0, "", false, mq_Reliable, "x = (120 - 90) / (90 - 80) = 3"},
      {120, 80, 85, 0, "", false, mq_WrongSDRatio, "x = 7"},
      {120, 80, 80, 0, "", false, mq_WrongSDRatio, "mean equal to diastolic"},
      {0, 0, 0, 7, "EE", false, mq_Error, "monitor error"},
      {120, 80, 90, 0, "AE", true, mq_OutOfBounds, "rejected and moved: the rejection comes first"},
      {120, 80, 90, 0, "", true, mq_Motions, "moved during the reading"},
  };
  for (const Case& c : cases) {
    TExamBuilder b;
    b.Reading(600, c.sys, c.dia, 70, c.mbp, c.error, c.code);
    TExtRow& e = b.Ext();
    e.optionCase = 0;
    if (c.moved) e.anglesAfter[0] = 3, e.anglesAfter[2] = 3, e.mapAfterTsr2 = 10, e.posChangesAfter = 2;
    auto exam = b.Build();
    EXPECT_EQ(GetMeasQuality(*exam, 1), c.expected) << c.why;
  }
  TExamBuilder b;
  b.Event(600);
  auto exam = b.Build();
  EXPECT_EQ(GetMeasQuality(*exam, 1), mq_NonMeas);
}

TEST(ReadingPropertiesTest, SmallestAndLargestValues) {
  TExamBuilder b;
  // The smallest value sits in the reading with an edit code, and the failed reading in row 3 must
  // not bring in a 0 as the minimum.
  b.Reading(600, 130, 80).Reading(630, 118, 75, 70, -1, 0, "ME").Failed(660).Reading(690, 142, 90);
  auto exam = b.Build();
  float v = 0;
  ASSERT_TRUE(GetValueMin(*exam, viSYS, v));
  EXPECT_EQ(v, 118) << "any edit status counts";
  ASSERT_TRUE(GetValueMax(*exam, viSYS, v));
  EXPECT_EQ(v, 142);
  // Without any valid value the functions return false, yet still write to v: the start value of
  // the search, which lies at the far end of the range.
  EXPECT_FALSE(GetValueMin(*exam, viRWTT, v));
  EXPECT_EQ(v, 32767);
  EXPECT_FALSE(GetValueMax(*exam, viRWTT, v));
  EXPECT_EQ(v, -32767);
}

TEST(ReadingPropertiesTest, PatientHeight) {
  struct Case {
    const char* text;
    // A leading blank is accepted and a sign is kept, but one letter voids the whole text: "1a0"
    // gives 0, not 1.
    int height;
  } cases[] = {{"170", 170}, {" 82", 82}, {"1a0", 0}, {"", 0}, {"-5", -5}};
  for (const Case& c : cases) {
    TExamBuilder b;
    auto exam = b.Build();
    exam->patient.Set(TPatField::Height, c.text);
    EXPECT_EQ(PatientHeight(*exam), c.height) << c.text;
  }
}

}  // namespace
}  // namespace sfygox
