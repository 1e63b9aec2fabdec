// Single steps of the evaluation on small exams: smoothing, loads, the conditions of the cosinor, the
// morning parameters and the profile values, the correlation and the hourly values on request.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/exam_circadian.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/exam_profile.h"
#include "analysis/probability.h"
#include "analysis/reading_values.h"
#include "exam_builder.h"
#include "kvf/ext_param_table.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// Readings every `step` minutes over [from, to), the systolic value by a function of the minute.
template <typename F>
void Readings(TExamBuilder& b, int from, int to, int step, F sys) {
  // The end minute is left out, so two calls that share a boundary do not produce two readings at
  // the same time.
  for (int t = from; t < to; t += step) b.Reading(t, sys(t), 80, 70);
}

TEST(EvaluationStepsTest, CloseReadingsAreSmoothedInTheTimeOrderedLists) {
  TExamBuilder b;
  b.Reading(600, 120, 80).Reading(601, 130, 80).Reading(603, 140, 80);
  auto exam = b.Build();
  Evaluate(*exam);
  const auto& sys = EvalState(*exam).lists[viSYS];
  // The lists are indexed from 1. Their smoothed 129 differs from the plain mean (120 + 130 + 140)
  // / 3 = 130, which lets the last check tell which of the two sources the statistics used.
  EXPECT_EQ(sys[1], 129);
  EXPECT_EQ(sys[2], 129);
  EXPECT_EQ(sys[3], 129);
  EXPECT_EQ(ParamValue(*exam, piAvgMean, viSYS, taALL24), 130) << "the period statistics use the readings";
}

TEST(EvaluationStepsTest, ConstantExcessLoadThroughTheEvaluation) {
  TExamBuilder b;
  b.Start(420);
  Readings(b, 420, 1380, 20, [](int) { return 150; });
  // Holds the curve up to the edge of the day. From 1379 to 1382 it falls by 25, so at 1380 it is
  // still about 141.7, above the limit of 140. With 1360 as the last day reading it would drop
  // below 140 after about 9 minutes, and the share of time would no longer be the whole day.
  b.Reading(1379, 150, 80);
  // Readings closer than 3 minutes would be averaged; the night starts 3 minutes after the last day reading.
  Readings(b, 1382, 1860, 30, [](int) { return 125; });
  auto exam = b.Build();
  Evaluate(*exam);
  EXPECT_EQ(ParamValue(*exam, piHyperTI, viSYS, taDAY), 100);
  // 150 lies 10 above the limit of 140. Held over the 16 hours of the day, this gives the area of
  // 10 x 16 = 160 checked next.
  EXPECT_EQ(ParamValue(*exam, piHyperAIN, viSYS, taDAY), 10);
  EXPECT_EQ(ParamValue(*exam, piHyperAI, viSYS, taDAY), 160);
  // 2 / 450 is about 0.4 %, which rounds to 0.
  EXPECT_EQ(ParamValue(*exam, piHyperTI, viSYS, taNight), 0) << "2 of 450 minutes, on the way down";
  EXPECT_EQ(ParamValue(*exam, piHyperMI, viSYS, taDAY), 100);
  EXPECT_EQ(ParamValue(*exam, piHypoTI, viSYS, taDAY), 0);
  EXPECT_EQ(ParamGradeText(*exam, piHyperTI, viSYS, taDAY, 0, true, true), "High (>=30%)");
}

TEST(EvaluationStepsTest, PulseWaveLoadsAfterAnEarlyStop) {
  // Started at 02:00, outside the day period: the evaluation stops before it makes the time-ordered lists,
  // and the pulse-wave loads (as computed after the extended values) take the readings' own times.
  TExamBuilder b;
  b.Start(120);
  Readings(b, 120, 120 + 1440, 30, [](int) { return 125; });
  auto exam = b.Build();
  // Direct writes are fine here because nothing has been evaluated yet. The velocity needs both
  // the aorta length and the values in slot 2.
  exam->aortaLen = 50;
  exam->extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->rowCount));
  exam->extParams->CreateSlot(2);
  // Values are stored under the number of the reading, not under its position in the loop.
  for (int i = 1; i <= exam->rowCount; ++i) exam->extParams->SetValue(2, exam->Row(i).number, 100);
  Evaluate(*exam);
  // The case is pointless if the evaluation went through, since the time-ordered lists would then
  // exist.
  ASSERT_FALSE(IsEvaluated(*exam));
  // Called directly, and it has to work without anything the stopped evaluation would have
  // prepared.
  CalcPwvLoads(*exam);
  EXPECT_TRUE(exam->extLoadsDone);
  // A velocity of 50 x 2.58 x 10 / 100 = 12.9 m/s all day, above the limit of 10.
  EXPECT_EQ(ParamValue(*exam, piHyperTI, viPWVao, taALL24), 100);
  EXPECT_EQ(ParamValue(*exam, piPTIN, viPWVao, taALL24), 0);
  EXPECT_EQ(ParamValue(*exam, piHyperMI, viPWVao, taALL24), 100);
  EXPECT_EQ(ParamValue(*exam, piHyperAIN, viPWVao, taALL24), 3) << "2.9 above the limit, rounded";
  EXPECT_FALSE(ParamValueValid(*exam, piHyperTI, viPWVao, taDAY)) << "only the whole recording outside the day";
}

TEST(EvaluationStepsTest, NoLoadWithFewerThanThreeReadingsInTheFirstDay) {
  TExamBuilder b;
  // The first day runs from 480 to 1920 and holds just these two readings. The seven from 2000 on
  // belong to the second day and do not make up for them, although all the systolic values are
  // above 140.
  b.Reading(480, 150, 95).Reading(500, 150, 95);
  Readings(b, 2000, 2200, 30, [](int) { return 150; });
  auto exam = b.Build();
  Evaluate(*exam);
  // Too few readings for a load do not stop the evaluation; the load cells simply stay invalid.
  ASSERT_TRUE(IsEvaluated(*exam));
  for (int a = 0; a < kTimeAreaCount; ++a) {
    EXPECT_FALSE(ParamValueValid(*exam, piHyperTI, viSYS, a));
    EXPECT_FALSE(ParamValueValid(*exam, piHypoMI, viDIA, a));
  }
}

TEST(EvaluationStepsTest, CosinorNeedsTwentyTwoHours) {
  // One minute below the limit of 22 x 60 = 1320 and exactly on it.
  for (int span : {1319, 1320}) {
    TExamBuilder b;
    // A 24-hour swing of 10 and a 12-hour swing of 5 around 120/80.
    auto add = [&b](int t) {
      const double x = 2 * std::numbers::pi * t / 1440;
      b.Reading(t, static_cast<int>(120 + 10 * std::cos(x - 2.5) + 5 * std::cos(2 * x)),
                static_cast<int>(80 + 6 * std::cos(x - 2.5) + 3 * std::cos(2 * x)));
    };
    // The loop stops short of the end and the next line adds the reading exactly there. Both spans
    // get 45 readings, the last but one at 1770, so the length alone decides the outcome.
    for (int t = 480; t < 480 + span; t += 30) add(t);
    add(480 + span);
    auto exam = b.Build();
    Evaluate(*exam);
    // Confirms that the recording has the intended length before the limit is judged by it.
    ASSERT_EQ(exam->Row(exam->rowCount).time - exam->Row(1).time, span);
    for (TValue v : {TValue{viSYS}, TValue{viDIA}, TValue{viMBP}}) {
      EXPECT_EQ(ParamValueValid(*exam, piMesor, v, taALL24), span >= 1320) << span;
      EXPECT_EQ(ParamValueValid(*exam, piAmpl12, v, taALL24), span >= 1320) << span;
      EXPECT_EQ(ParamValueValid(*exam, piVar3, v, taALL24), span >= 1320) << span;
    }
  }
}

TEST(EvaluationStepsTest, MorningRiseNeedsReadingsNearTheWindowStart) {
  // Minutes after midnight of the second day: 04:10 and 04:50.
  for (int early : {250, 290}) {
    TExamBuilder b;
    // The last of these readings is at 03:00, too early to count for the start of the morning
    // window.
    Readings(b, 480, 1440 + 200, 60, [](int) { return 120; });
    b.Reading(1440 + early, 110, 70);
    // Rises by 3 every half hour, from 100 at 05:00 through 130 at 10:00 to 139 at 11:30.
    Readings(b, 1440 + 300, 1440 + 700, 30, [](int t) { return 100 + (t - 1740) / 10; });
    auto exam = b.Build();
    Evaluate(*exam);
    // The first reading of the window must come before minute 289. 250 does; 290 does not, and the
    // readings from 05:00 on are later still, so the rise has no value although they show one.
    const bool found = early < 239 + 50;
    EXPECT_EQ(ParamValueValid(*exam, piKab1, viSYS, taALL24), found) << early;
    EXPECT_EQ(ParamValueValid(*exam, piKab1, viDIA, taALL24), found) << early;
    // 139 was measured at 11:30, after the end of the window for the rise, and is found in both
    // cases.
    EXPECT_EQ(ParamValue(*exam, piUtrMax, viSYS, taALL24), 139) << "the peak window has its own readings";
    if (found) {
      // Highest 130 at 10:00 (the window ends before 10:01), lowest 100 at 05:00: 30 over 5 hours.
      EXPECT_EQ(ParamValue(*exam, piKab1, viSYS, taALL24), 30);
      EXPECT_EQ(ParamValue(*exam, piKab2, viSYS, taALL24), 6);
    }
  }
}

TEST(EvaluationStepsTest, CorrelationOverTheReadingsOfAnArea) {
  TExamBuilder b;
  // The pairs lie exactly on diastolic = 0.5 x systolic + 10, so R and the coefficients are known
  // in advance. The night pair 160/90 lies on the same line, which is why the count, not the
  // slope, shows whether it was left out.
  b.Reading(600, 100, 60).Reading(700, 120, 70, 70, -1, 0, "ME").Reading(800, 140, 80).Failed(900);
  b.Reading(1400, 160, 90);
  auto exam = b.Build();
  TCorrelation r;
  // Works from the rows of an exam that was not evaluated.
  ASSERT_TRUE(CalcCorrXY(*exam, viSYS, viDIA, r, taDAY));
  EXPECT_EQ(r.Count, 3) << "the excluded reading takes part; the failed one and the night one do not";
  EXPECT_NEAR(r.R, 1, 1e-12);
  EXPECT_NEAR(r.a1, 0.5, 1e-12);
  EXPECT_NEAR(r.b1, 10, 1e-9);
  // The second pair of coefficients is the reverse line, systolic = 2 x diastolic - 20.
  EXPECT_NEAR(r.a2, 2, 1e-12);
  EXPECT_NEAR(r.b2, -20, 1e-9);
  EXPECT_FALSE(CalcCorrXY(*exam, viSYS, viDIA, r, taNight)) << "one pair";
  // The result is filled in even when the call returns false, so the return value decides whether
  // R and the slopes may be used.
  EXPECT_EQ(r.Count, 1);
  EXPECT_EQ(r.Mx, 160);
}

TEST(EvaluationStepsTest, StiffnessIndexIsOneMinusTheSlope) {
  TExamBuilder b;
  Readings(b, 480, 480 + 1440, 60, [](int t) { return 110 + (t / 60) % 5 * 10; });
  auto exam = b.Build();
  // Replaces the constant 80 by a line with slope 3 / 5. The systolic values are multiples of 10,
  // so the integer division loses nothing: 110 gives 64 and 150 gives 88. The index is then 1 -
  // 0.6 = 0.4.
  for (int i = 1; i <= exam->rowCount; ++i) exam->Row(i).dia = static_cast<int16_t>(exam->Row(i).sys * 3 / 5 - 2);
  Evaluate(*exam);
  EXPECT_NEAR(ParamTable(*exam, 0, piAASI).GetValue(viALL, taALL24), 0.4, 1e-6);
  EXPECT_EQ(ParamGradeText(*exam, piAASI, viALL, taALL24, 0, true, true), "Norm (<0.70)");
}

// Day readings with the augmentation index falling linearly with the heart rate, and `failed` failed
// readings to set the share of successful ones.
std::unique_ptr<TExamData> AugmentationExam(int failed, bool correlated) {
  TExamBuilder b;
  int k = 0;
  // A step of 36 minutes gives 1440 / 36 = 40 readings, the numerator of the success shares tested
  // below.
  for (int t = 480; t < 480 + 1440; t += 36, ++k) {
    const int hr = 60 + (k % 5) * 10;
    b.Reading(t, 120, 80, hr);
  }
  // Placed after the last reading, where the failures change the share of successes but not the
  // pairs.
  for (int i = 0; i < failed; ++i) b.Failed(480 + 1440 + i);
  auto exam = b.Build();
  exam->extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->rowCount));
  exam->extParams->CreateSlot(4);
  for (int i = 1; i <= exam->rowCount; ++i) {
    const TReadingRow& r = exam->Row(i);
    // The table below covers heart rates 60 to 100, so a failed row must not reach it.
    if (r.error != 0) continue;
    // Correlated: 100 - HR / 2; uncorrelated: symmetric about HR 80 (20, 30, 25, 30, 20).
    const int symmetric[] = {20, 30, 25, 30, 20};
    // Rates are multiples of 10, so half of them is exact: 60 gives 70 and 100 gives 50. In the
    // symmetric set the rise below 80 cancels the fall above it. An area need not hold whole
    // groups of five, so the test asks for a small R, not for 0.
    const int aix = correlated ? 100 - r.hr / 2 : symmetric[(r.hr - 60) / 10];
    exam->extParams->SetValue(4, r.number, static_cast<int16_t>(aix));
  }
  return exam;
}

TEST(EvaluationStepsTest, HeartRateNormalisationNeedsSeventyPercentAndACorrelation) {
  // 40 readings: 17 failed give 40 / 57 = 70 %, 18 failed 40 / 58 = 69 %.
  auto enough = AugmentationExam(17, true);
  Evaluate(*enough);
  EXPECT_EQ(ParamValue(*enough, piSuccFulN, viALL, taALL24), 70);
  ASSERT_TRUE(ParamValueValid(*enough, piMean_75, viAIx, taDAY));
  // Read from the table as a real number, since a rounded value could not show 62.5.
  EXPECT_NEAR(ParamTable(*enough, 0, piMean_75).GetValue(viAIx, taDAY), 62.5, 1e-4)
      << "100 - HR / 2 normalised to HR 75";
  // With all points on the line, nothing is left to vary once the heart rate is taken out.
  EXPECT_NEAR(ParamTable(*enough, 0, piVar_75).GetValue(viAIx, taDAY), 0, 1e-4);
  EXPECT_TRUE(ParamValueValid(*enough, piMean_75, viAIx, taALL24)) << "day >= 20 and night >= 7 pairs";

  auto tooFew = AugmentationExam(18, true);
  Evaluate(*tooFew);
  EXPECT_EQ(ParamValue(*tooFew, piSuccFulN, viALL, taALL24), 69);
  EXPECT_FALSE(ParamValueValid(*tooFew, piMean_75, viAIx, taDAY));

  // No failures, so the share of successes cannot be what blocks the normalised values.
  auto uncorrelated = AugmentationExam(0, false);
  Evaluate(*uncorrelated);
  TCorrelation r;
  ASSERT_TRUE(CalcCorrXY(*uncorrelated, viHRT, viAIx, r, taDAY));
  EXPECT_LT(std::fabs(r.R), 0.3);
  EXPECT_FALSE(ParamValueValid(*uncorrelated, piMean_75, viAIx, taDAY)) << "|R| below 0.3";
}

std::unique_ptr<TExamData> ProbabilityExam(int age, int adapt, int nightReadings) {
  TExamBuilder b;
  b.Age(age);
  Readings(b, 480, 1380, 60, [](int t) { return 128 + (t / 60) % 3; });
  // Eight readings reach from 23:20 to 06:20, still inside the night; five end at 03:20.
  for (int i = 0; i < nightReadings; ++i) b.Reading(1400 + 60 * i, 112, 70);
  auto exam = b.Build();
  // Must be set before Evaluate, which reads it as a condition.
  exam->adaptPeriod = static_cast<int16_t>(adapt);
  Evaluate(*exam);
  return exam;
}

TEST(EvaluationStepsTest, ProbabilityOfHypertensionAndItsConditions) {
  auto exam = ProbabilityExam(50, 0, 8);
  ASSERT_TRUE(ParamValueValid(*exam, piProbAH, viALL, taALL24));
  // The expected input is rebuilt from the evaluated exam: age, day and night means, the first
  // valid reading after correction, and the spread of the night systolic values.
  const TProbAHInput in{50, ParamValue(*exam, piAvgMean, viSYS, taDAY), ParamValue(*exam, piAvgMean, viSYS, taNight),
                        ParamValue(*exam, piAvgMean, viDIA, taNight),
                        GetCorrectedValue(*exam, viSYS, exam->validList[1]),
                        ParamValue(*exam, piAvgStd, viSYS, taNight)};
  float real = 0;
  int16_t integer = 0;
  // Takes the stored real number, because a rounded one would hide small differences from the
  // formula.
  ParamTable(*exam, 0, piProbAH).GetRaw(viALL, taALL24, integer, real);
  EXPECT_FLOAT_EQ(real, ProbabilityOfHypertension(in));
  // Each of these exams breaks one condition of the passing one with age 50, no adaptation and 8
  // night readings. The exact minimum for the night is not pinned: 8 are enough and 5 are not.
  EXPECT_FALSE(ParamValueValid(*ProbabilityExam(17, 0, 8), piProbAH, viALL, taALL24)) << "age 17";
  EXPECT_FALSE(ParamValueValid(*ProbabilityExam(50, 1, 8), piProbAH, viALL, taALL24)) << "adaptation period";
  EXPECT_FALSE(ParamValueValid(*ProbabilityExam(50, 0, 5), piProbAH, viALL, taALL24)) << "5 night readings";
}

TEST(EvaluationStepsTest, HourlyValuesOnRequest) {
  TExamBuilder b;
  b.Reading(480, 120, 80);
  // Ext() gives the extra values of the row added last, so it has to follow its reading directly.
  b.Ext().mapBeforeActivity = 40;
  b.Failed(540);
  TExtRow& e = b.Ext();
  e.mapBeforeActivity = 80;
  b.Reading(600, 124, 80);
  b.Ext().mapBeforeActivity = 40;
  auto exam = b.Build();
  THourTable cells{};
  // The call does not start an evaluation itself; it returns false until Evaluate has run.
  EXPECT_FALSE(CalcHourAvg(*exam, viSYS, cells)) << "not evaluated yet";
  Evaluate(*exam);
  ASSERT_TRUE(CalcHourAvg(*exam, viSYS, cells));
  // Cells are indexed by the hour of the day: minute 480 falls in cell 8 and 600 in cell 10.
  EXPECT_FLOAT_EQ(cells[8], 120);
  EXPECT_FLOAT_EQ(cells[10], 124);
  ASSERT_TRUE(CalcHourAvg(*exam, viAct, cells));
  EXPECT_FLOAT_EQ(cells[9], 4.0f) << "the failed reading's activity counts for activity";
  EXPECT_FALSE(CalcHourAvg(*exam, viDIA_A, cells)) << "no value above 0";
}

}  // namespace
}  // namespace sfygox
