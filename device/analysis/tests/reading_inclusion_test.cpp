// Which readings take part in the evaluation: wrong values, the automatic edit statuses, doublets and
// the success counts.
#include "analysis/reading_inclusion.h"

#include <gtest/gtest.h>

#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "exam_builder.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// Bit k stands for value kind k, so the order of the kinds does not matter and a repeated kind
// changes nothing.
TValueSet Set(std::initializer_list<int> kinds) {
  TValueSet s = 0;
  for (int k : kinds) s |= 1u << k;
  return s;
}

// Limits are inclusive, and one wrong input can spoil the values that depend on it. Each non-empty
// set expected here also holds viALL, so that bit alone tells that something in the reading is
// wrong.
TEST(WrongValuesTest, Cases) {
  struct Case {
    int sys, dia, mbp, hr;
    TValueSet expected;
    const char* why;
  } cases[] = {
      {120, 80, 93, 70, 0, "a sound reading"},
      {120, 80, 0, 70, Set({viALL, viDIA, viMBP}), "no mean: absent, and DIA lies above the mean of 0"},
      {260, 120, 140, 70, 0, "SYS equal to the upper cutoff is not wrong"},
      {261, 120, 140, 70, Set({viALL, viSYS}), "SYS above it is"},
      {260, 80, 140, 70, Set({viALL, viPP}), "PP 180 above its cutoff of 150"},
      {120, 80, 30, 70, Set({viALL, viDIA, viMBP}), "a mean of 30 has no cutoff, only DIA above it is wrong"},
      {120, 60, 100, 70, 0, "a mean of 100 within the order"},
      {120, 80, 93, 0, Set({viALL, viHRT, viDP}), "no heart rate: no double product either"},
      {90, 100, 95, 70, Set({viALL, viSYS, viDIA, viMBP, viPP}), "DIA above SYS, mean above SYS, PP negative"},
  };
  for (const Case& c : cases) {
    TExamBuilder b;
    // The builder takes the heart rate before the mean pressure, the reverse of the order in the
    // case table.
    b.Reading(600, c.sys, c.dia, c.hr, c.mbp);
    auto exam = b.Build();
    EXPECT_EQ(GetMeasValidityMask(*exam, 1), c.expected) << c.why;
  }
}

// Some statuses last and others are worked out anew on each pass: AE disappears once the values
// are in range, while ME stays whatever they are. Only the doublet mark depends on the mask.
TEST(InclusionPassTest, StatusesOfOneRow) {
  struct Case {
    const char* code;
    uint8_t error;
    int sys;
    uint8_t mask;
    const char* expected;
    const char* why;
  } cases[] = {
      {"", 0, 120, 0, "", "a sound reading stays included"},
      {"", 0, 300, 0, "AE", "a wrong value rejects it"},
      {"AE", 0, 120, 0, "", "a rejection is recomputed"},
      {"ft", 0, 120, 0, "FT", "a kept status is written in its canonical form"},
      {"XY", 0, 120, 0, "ME", "an unknown code counts as the operator's"},
      {"ME", 0, 300, 0, "ME", "the operator's exclusion stays"},
      {"", 7, 0, 0, "EE", "a monitor error"},
      {"EE", 0, 120, 0, "ME", "a device error whose code was reset stays excluded, as the operator's"},
      {"DB", 0, 120, 0, "DB", "mask 0 keeps the doublet mark"},
      {"DB", 0, 120, 128, "", "mask 128 recomputes it like an included reading"},
  };
  for (const Case& c : cases) {
    // Each case gets its own exam, so no status carries over from the case before.
    TExamBuilder b;
    b.Reading(600, c.sys, 80, 70, -1, c.error, c.code);
    auto exam = b.Build();
    UpdateReadingInclusion(*exam, 1, c.mask);
    EXPECT_EQ(exam->Row(1).editCode.Text(), c.expected) << c.why;
  }
}

TEST(InclusionPassTest, EventsAndAdaptationPeriod) {
  TExamBuilder b;
  b.Reading(600, 120, 80).Event(630).Reading(659, 120, 80).Reading(660, 120, 80);
  auto exam = b.Build();
  // The period is in hours from the first row, and its end is exclusive: 659 - 600 = 59 minutes is
  // still inside, 660 - 600 = 60 is not. The event at 630 lies inside too, but its own status
  // takes precedence.
  exam->adaptPeriod = 1;
  for (int i = 1; i <= 4; ++i) UpdateReadingInclusion(*exam, i, 0);
  EXPECT_EQ(exam->Row(1).editCode.Text(), "AP");
  EXPECT_EQ(exam->Row(2).editCode.Text(), "EV");
  EXPECT_EQ(exam->Row(3).editCode.Text(), "AP") << "59 minutes after row 1";
  EXPECT_EQ(exam->Row(4).editCode.Text(), "") << "60 minutes after row 1";
}

// Two clean readings 2 minutes apart, the second a repetition of the first.
std::unique_ptr<TExamData> RepeatedPair(int sys1, int sys2, uint8_t mode) {
  TExamBuilder b;
  // These four equal readings of 120/80 become rows 1 to 4 and give the pair in rows 5 and 6 a
  // known reference.
  for (int i = 0; i < 4; ++i) b.Reading(500 + 30 * i, 120, 80);
  b.Reading(640, sys1, 80);
  b.Reading(642, sys2, 80);
  // The cause belongs to the reading added last, so it has to be set right after the second one;
  // it is what makes the two a pair.
  b.Ext().cause = mcRepeat;
  auto exam = b.Build();
  exam->dubletProc = mode;
  return exam;
}

// Against a reference of 120/80, a SYS of 130 is off by 10 / 120, or 833 ten-thousandths, and 121
// by only 83, so the mark goes to 130 wherever it stands in the pair.
TEST(DoubletTest, TheWorseReadingOfAPairIsMarked) {
  struct Case {
    int sys1, sys2;
    uint8_t mode;
    const char* first;
    const char* second;
    int succeeded, expected;
    const char* why;
  } cases[] = {
      {120, 120, 1, "", "DB", 5, 5, "equal deviations mark the second reading; the pair counts once"},
      {130, 121, 1, "DB", "", 5, 5, "the first deviates more"},
      {121, 130, 1, "", "DB", 5, 5, "the second deviates more"},
      {120, 120, 0, "", "", 6, 6, "mode 0: both readings count"},
  };
  for (const Case& c : cases) {
    auto exam = RepeatedPair(c.sys1, c.sys2, c.mode);
    // No separate inclusion pass is needed first: this call sets the doublet marks as well as the
    // counts.
    CountReadings(*exam);
    EXPECT_EQ(exam->Row(5).editCode.Text(), c.first) << c.why;
    EXPECT_EQ(exam->Row(6).editCode.Text(), c.second) << c.why;
    EXPECT_EQ(ParamValue(*exam, piSuccFull, viALL, taALL24), c.succeeded) << c.why;
    // A marked reading leaves the expected count along with the succeeded one, so a repetition
    // does not lower the success rate.
    EXPECT_EQ(ParamValue(*exam, piExpected, viALL, taALL24), c.expected) << c.why;
  }
}

TEST(DoubletTest, DeviationFromTheFourReadingsBefore) {
  TExamBuilder b;
  // The rows are numbered from 1 in the order added, the failed one included, so the reading at
  // 560 is row 7. Row 1 is the fifth usable reading back and must not enter the means.
  b.Reading(500, 100, 60).Failed(510).Reading(520, 120, 80).Reading(530, 140, 100).Reading(540, 140, 80);
  b.Reading(550, 110, 90);
  b.Reading(560, 132, 81);
  auto exam = b.Build();
  // Reference of row 7: rows 6, 5, 4, 3 (the failed row 2 is skipped): SYS mean 127.5, DIA mean 87.5.
  // |132 - 127.5| / 127.5 = 0.0352941 -> 353; |81 - 87.5| / 87.5 = 0.0742857 -> 743 + 353 = 1096.
  EXPECT_EQ(DoubletDeviation(*exam, 7, 7), 1096);
  EXPECT_EQ(DoubletDeviation(*exam, 1, 7), 0) << "no reading before row 1";
}

// A failure that was repeated is dropped from the expected count, so the rate is 2 of 2, or 100 %.
// Counting it would give 2 of 3, about 67 %.
TEST(DoubletTest, AFailedFirstReadingGivesWayToItsRepetition) {
  TExamBuilder b;
  b.Reading(500, 120, 80).Failed(530);
  b.Reading(532, 121, 80);
  b.Ext().cause = mcRepeat;
  auto exam = b.Build();
  CountReadings(*exam);
  EXPECT_EQ(ParamValue(*exam, piSuccFull, viALL, taALL24), 2);
  EXPECT_EQ(ParamValue(*exam, piExpected, viALL, taALL24), 2) << "the repeated failure is not counted";
  EXPECT_EQ(ParamValue(*exam, piSuccFulN, viALL, taALL24), 100);
  EXPECT_EQ(EvalState(*exam).errorFree.size(), 2u);
}

// With nothing expected, the percentage would be 0 / 0. All three values are set to a valid 0
// instead of being left undefined.
TEST(CountReadingsTest, NoRows) {
  TExamBuilder b;
  auto exam = b.Build();
  CountReadings(*exam);
  for (TParamId p : {piSuccFull, piExpected, piSuccFulN}) {
    EXPECT_TRUE(ParamValueValid(*exam, p, viALL, taALL24));
    EXPECT_EQ(ParamValue(*exam, p, viALL, taALL24), 0);
  }
}

TEST(TestPairReadingTest, FindsThePairsAmongTheErrorFreeReadings) {
  TExamBuilder b;
  b.Reading(500, 125, 80).Reading(510, 124, 82).Failed(520).Reading(530, 130, 85);
  // Six readings of 120/80 fill rows 5 to 10, so the last two readings become rows 11 and 12.
  for (int i = 0; i < 6; ++i) b.Reading(600 + 30 * i, 120, 80);
  b.Reading(900, 131, 79).Reading(910, 132, 78);
  auto exam = b.Build();
  exam->testPairs[0] = {125, 80, 130, 85};
  // The first two numbers are enough for a match: 124/82 is row 2, although no reading of 128/84
  // exists.
  exam->testPairs[1] = {124, 82, 128, 84};
  exam->testPairs[2] = {999, 80, 0, 0};
  exam->testPairs[4] = {131, 79, 0, 0};
  exam->testPairs[5] = {132, 78, 0, 0};
  // This has to run before the lookups, because it collects the error-free readings they search.
  CountReadings(*exam);
  // Pairs are counted from 1 here but from 0 in testPairs, so pair 1 is testPairs[0]. The answer
  // is the row's own number, not its place among the error-free readings: the failed row 3 shifts
  // the two apart.
  EXPECT_EQ(TestPairReading(*exam, 1), exam->Row(1).number);
  EXPECT_EQ(TestPairReading(*exam, 2), exam->Row(2).number);
  EXPECT_EQ(TestPairReading(*exam, 3), 0) << "no such reading";
  EXPECT_EQ(TestPairReading(*exam, 6), exam->Row(12).number);
  EXPECT_EQ(TestPairReading(*exam, 5), exam->Row(11).number);
  // A pair number for which nothing was set gives 0, the same answer as a pair without a matching
  // reading.
  EXPECT_EQ(TestPairReading(*exam, 7), 0);
}

}  // namespace
}  // namespace sfygox
