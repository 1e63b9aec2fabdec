// When an exam is evaluated, when it stops early, and what clears the evaluation.
#include <gtest/gtest.h>

#include <functional>

#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/exam_settings.h"
#include "exam_builder.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// A day of readings every 30 minutes from the start, a failed one among them.
TExamBuilder DayOfReadings(int start = 480) {
  // The day period is 07:00 to 23:00 in minutes from midnight. A start inside it lets the
  // evaluation run through; the default 480 is 08:00.
  TExamBuilder b;
  b.Start(start).Day(420, 1380);
  // 48 slots, the last at start + 1410. The third one fails, which leaves 47 successful readings
  // of 48. Minutes keep counting past midnight, so 01:00 of the next day is 1500.
  for (int t = start; t < start + 1440; t += 30) {
    if (t == start + 60) {
      b.Failed(t);
    } else {
      b.Reading(t, 120 + (t / 30) % 7, 80 + (t / 30) % 5, 70);
    }
  }
  return b;
}

// Every cell of the whole exam's tables but the three success counts.
bool AnyOtherCellValid(const TExamData& exam) {
  for (int p = 0; p < kParamCount; ++p) {
    // These three are set before the evaluation can stop early, so they say nothing about how far
    // it got.
    if (p == piSuccFull || p == piExpected || p == piSuccFulN) continue;
    for (int v = 0; v < kValueKindCount; ++v)
      for (int a = 0; a < kTimeAreaCount; ++a)
        if (ParamValueValid(exam, p, v, a)) return true;
  }
  return false;
}

TEST(EvaluationLifecycleTest, EvaluatesOnceUntilSomethingChanges) {
  auto exam = DayOfReadings().Build();
  Evaluate(*exam);
  ASSERT_TRUE(IsEvaluated(*exam));
  const float mean = ParamValue(*exam, piAvgMean, viSYS, taALL24);
  // The row is written directly, without a setter that would clear the evaluation. The first
  // reading was 122, so 200 moves a plain mean of 47 readings by 78 / 47, about 1.7, which is
  // enough to show even after rounding.
  exam->Row(1).sys = 200;  // behind the evaluation's back: a second call must not recompute
  Evaluate(*exam);
  EXPECT_EQ(ParamValue(*exam, piAvgMean, viSYS, taALL24), mean);
  // Code that writes to a row directly has to make this call itself, or the old results stay in
  // force.
  exam->InvalidateEvaluation();
  EXPECT_FALSE(IsEvaluated(*exam));
  EXPECT_FALSE(ParamValueValid(*exam, piAvgMean, viSYS, taALL24)) << "invalidation empties the valid bits";
  EXPECT_FALSE(IsHourAvgValid(*exam));
  Evaluate(*exam);
  EXPECT_NE(ParamValue(*exam, piAvgMean, viSYS, taALL24), mean);
}

// 120 lies before the day start of 420, so startInDayPeriod is false and the evaluation ends after
// the success counts. The caller learns of it through IsEvaluated, as Evaluate reports nothing
// here.
TEST(EvaluationLifecycleTest, ARecordingStartedAtNightStopsEarly) {
  auto exam = DayOfReadings(120).Build();  // started 02:00, day period 07:00-23:00
  Evaluate(*exam);
  EXPECT_FALSE(IsEvaluated(*exam));
  EXPECT_FALSE(exam->startInDayPeriod);
  EXPECT_EQ(ParamValue(*exam, piSuccFull, viALL, taALL24), 47);
  EXPECT_EQ(ParamValue(*exam, piExpected, viALL, taALL24), 48);
  EXPECT_TRUE(ParamValueValid(*exam, piSuccFulN, viALL, taALL24));
  EXPECT_FALSE(AnyOtherCellValid(*exam));
  Evaluate(*exam);
  EXPECT_FALSE(IsEvaluated(*exam)) << "every call repeats the first steps and stops again";
  // Still 47 after two calls, not 94: the list is rebuilt, not appended to.
  EXPECT_EQ(exam->validCount, 47) << "the valid-reading list is built before the stop";
}

TEST(EvaluationLifecycleTest, ReadingsInTheSameSecondStopEarly) {
  TExamBuilder b = DayOfReadings();
  // The regular readings end at 1890, so this pair at 1920 comes last, equal in both minute and
  // second. The start at 08:00 is inside the day period, which leaves the time order as the reason
  // for the stop.
  b.Reading(480 + 1440, 120, 80, 70, -1, 0, "", 10).Reading(480 + 1440, 121, 80, 70, -1, 0, "", 10);
  auto exam = b.Build();
  Evaluate(*exam);
  EXPECT_FALSE(IsEvaluated(*exam));
  // 48 + 2 rows: the result is 50, which is also the position of the second reading of the pair.
  EXPECT_EQ(exam->timeOrderResult, exam->rowCount);
  EXPECT_TRUE(ParamValueValid(*exam, piSuccFull, viALL, taALL24));
  EXPECT_FALSE(AnyOtherCellValid(*exam));
}

TEST(EvaluationLifecycleTest, AllReadingsExcluded) {
  TExamBuilder b;
  // The edit code "ME" excludes a reading from the statistics but does not make it a failed one.
  for (int t = 480; t < 480 + 1440; t += 30) b.Reading(t, 120, 80, 70, -1, 0, "ME");
  auto exam = b.Build();
  Evaluate(*exam);
  // An exam without a usable reading is not an early stop; the evaluation runs to its end and
  // counts as done.
  EXPECT_TRUE(IsEvaluated(*exam));
  for (int a = 0; a < kTimeAreaCount; ++a) {
    // A count of 0 is a valid result, while a mean of no readings has no value. Callers must
    // therefore test the valid bit of a mean and not compare its value with 0.
    EXPECT_TRUE(ParamValueValid(*exam, piNrecTA, viALL, a));
    EXPECT_EQ(ParamValue(*exam, piNrecTA, viALL, a), 0);
    EXPECT_FALSE(ParamValueValid(*exam, piAvgMean, viSYS, a));
    EXPECT_FALSE(ParamValueValid(*exam, piHyperTI, viSYS, a));
  }
  EXPECT_FALSE(IsHourAvgValid(*exam));
  EXPECT_EQ(ParamValue(*exam, piSuccFull, viALL, taALL24), 48) << "excluded readings were still successful";
}

TEST(EvaluationLifecycleTest, EveryInputChangeClearsTheEvaluation) {
  // Two rules are checked together: an input of the calculation clears the results when its stored
  // value changes, and setting the value already stored leaves them alone. The unchanged cases
  // rely on the starting values of this exam, such as day start 420, step correction 4, high
  // cutoff 260 and day bound 140, so a new default needs a new number here.
  struct Case {
    std::function<void(TExamData&)> change;
    bool clears;
    const char* why;
  } cases[] = {
      {[](TExamData& e) { SetActiveStart(e, 400); }, true, "day period start"},
      {[](TExamData& e) { SetActiveStart(e, 420); }, false, "the same day period start"},
      {[](TExamData& e) { SetActiveEnd(e, 1320); }, true, "day period end"},
      {[](TExamData& e) { SetSpecialStart(e, 610); }, true, "special period"},
      {[](TExamData& e) { SetSpecialEnd(e, 700); }, true, "special period end"},
      {[](TExamData& e) { SetMorningStart(e, 300); }, true, "morning period"},
      {[](TExamData& e) { SetMorningEnd(e, 500); }, true, "morning period end"},
      {[](TExamData& e) { SetReadingEditCode(e, 1, "ME"); }, true, "a reading excluded"},
      {[](TExamData& e) { SetReadingComment(e, 1, "after coffee"); }, false, "a comment"},
      {[](TExamData& e) { SetReadingFlag(e, 1, 2); }, false, "the row's last byte"},
      {[](TExamData& e) { SetPatientId(e, "A1"); }, false, "the patient identifier"},
      {[](TExamData& e) { SetFullPatientName(e, "Smith", "John", ""); }, false, "the patient name"},
      {[](TExamData& e) { SetPatientAge(e, 61); }, true, "the age"},
      {[](TExamData& e) { SetTestMeas(e, 1, {120, 80, 125, 84}); }, true, "a test pair"},
      {[](TExamData& e) { SetStepCorr(e, 5); }, true, "the step correction"},
      {[](TExamData& e) { SetStepCorr(e, 4); }, false, "the same step correction"},
      {[](TExamData& e) { SetTestMeasCorrEnable(e, 1); }, true, "the correction switch"},
      {[](TExamData& e) { SetAortaLen(e, 50); }, true, "the aorta length"},
      {[](TExamData& e) { SetAortaLen(e, 19); }, false, "19 is stored as 0, which is stored already"},
      {[](TExamData& e) { SetCutoffLow(e, viSYS, 80); }, true, "a new cutoff"},
      {[](TExamData& e) { SetCutoffHigh(e, viSYS, 260); }, false, "the stored cutoff again"},
      {[](TExamData& e) { SetDubletProc(e, 0); }, true, "the doublet mode"},
      {[](TExamData& e) { SetAdaptPeriod(e, 1); }, true, "the adaptation period"},
      {[](TExamData& e) { SetECGChannel(e, 2); }, false, "an exam without ECG ignores its channel"},
      {[](TExamData& e) { e.SetParamBound(piAvgMean, viSYS, taDAY, bndH, 145); }, true, "a bound"},
      {[](TExamData& e) { e.SetParamBound(piAvgMean, viSYS, taDAY, bndH, 140); }, false, "the same bound"},
      {[](TExamData& e) { e.SetParamBound(piAvgMean, viSYS, taALL24, bndH, 150); }, false, "no such bound"},
      {[](TExamData& e) { e.DeleteRow(2); }, true, "a row deleted"},
  };
  for (const Case& c : cases) {
    // A fresh exam for each case, so that one change cannot hide or cause the effect of the next.
    auto exam = DayOfReadings().Build();
    Evaluate(*exam);
    ASSERT_TRUE(IsEvaluated(*exam));
    // Building the exam may have set the changed flag; clearing it makes the later check depend on
    // the setter alone.
    exam->ClearChanged();
    c.change(*exam);
    EXPECT_EQ(IsEvaluated(*exam), !c.clears) << c.why;
    // The evaluated flag and the valid bits must go together, or a reader could pick up a mean
    // that belongs to the old input.
    EXPECT_EQ(ParamValueValid(*exam, piAvgMean, viSYS, taALL24), !c.clears) << c.why;
    // Changes that keep the evaluation are not checked for the changed flag, so the test leaves
    // open whether a comment or a name sets it.
    if (c.clears) {
      EXPECT_TRUE(exam->IsChanged()) << c.why;
    }
  }
}

TEST(EvaluationLifecycleTest, ADayKeepsNothingOfAnEarlierEvaluation) {
  auto exam = DayOfReadings().Build();
  Evaluate(*exam);
  ASSERT_TRUE(ParamValueValidByDay(*exam, 1, piAvgMean, viSYS, taNight));
  // Excludes the readings from 23:00 to the end at 07:30, which takes in the whole night and two
  // readings after it. Each setter call clears the evaluation, so the next Evaluate does compute
  // again.
  for (int i = 1; i <= exam->rowCount; ++i)
    if (exam->Row(i).time >= 1380) SetReadingEditCode(*exam, i, "ME");
  Evaluate(*exam);
  // The night count must be a fresh 0 and the night mean must lose its valid bit. A day table that
  // was merely overwritten where new values exist would still show the earlier mean.
  EXPECT_EQ(ParamValueByDay(*exam, 1, piNrecTA, viALL, taNight), 0);
  EXPECT_FALSE(ParamValueValidByDay(*exam, 1, piAvgMean, viSYS, taNight)) << "not the night mean from before";
  EXPECT_FALSE(ParamValueValidByDay(*exam, 1, piCNC, viSYS, taALL24));
}

TEST(EvaluationLifecycleTest, DaysOfTheRecording) {
  struct Case {
    int last;
    int days;
    int lastFirst, lastEnd;
  } cases[] = {
      {420 + 1440, 1, 420, 1860},
      {420 + 1441, 2, 1860, 1861},
      {420, 1, 420, 420},
      {420 + 3 * 1440, 3, 420 + 2 * 1440, 420 + 3 * 1440},
  };
  // No readings are added, as the split works from the two minutes it is given.
  for (const Case& c : cases) {
    TExamBuilder b;
    auto exam = b.Build();
    SplitRecordingIntoDays(*exam, 420, c.last);
    // The number of days is the length divided by 1440, rounded up, and at least 1: 1440 minutes
    // make one day, 1441 make two, and 0 still make one. Days are numbered from 1, and a following
    // day starts on the minute at which the one before it ends.
    EXPECT_EQ(exam->dayCount, c.days) << c.last;
    EXPECT_EQ(exam->dayStartMin[c.days], c.lastFirst) << c.last;
    EXPECT_EQ(exam->dayEndMin[c.days], c.lastEnd) << c.last;
  }
  TExamBuilder b;
  auto exam = b.Build();
  // 30000 minutes would need 21 days.
  SplitRecordingIntoDays(*exam, 0, 30000);
  EXPECT_EQ(exam->dayCount, kMaxDays) << "never more days than slots";
}

// A loaded exam is split into days from its earliest to its latest reading, whatever rows stand around them.
TEST(EvaluationLifecycleTest, DaysOfALoadedRecordSpanItsReadings) {
  struct Case {
    bool eventFirst;
    int firstReading, lastReading;
    int days, dayStart, dayEnd;
    const char* why;
  } cases[] = {
      {false, 500, 1930, 1, 500, 1930, "1430 minutes of readings: one day"},
      {true, 500, 1930, 1, 500, 1930, "an event before the first reading does not start the first day"},
      {true, 500, 1941, 2, 1940, 1941, "1441 minutes: a second day of one minute"},
  };
  for (const Case& c : cases) {
    TExamBuilder b;
    b.Start(480);
    // From this event to 1930 there are 1450 minutes, which would make two days if events counted;
    // from the first reading there are 1430, one day.
    if (c.eventFirst) b.Event(480);
    b.Reading(c.firstReading, 120, 80).Reading(1000, 125, 82).Reading(c.lastReading, 118, 78);
    // A later event must not move the end of the last day either.
    b.Event(c.lastReading + 5);
    auto exam = b.Build();
    exam->SplitIntoDays();
    EXPECT_EQ(exam->dayCount, c.days) << c.why;
    EXPECT_EQ(exam->dayStartMin[1], c.firstReading) << c.why;
    EXPECT_EQ(exam->dayStartMin[c.days], c.dayStart) << c.why;
    EXPECT_EQ(exam->dayEndMin[c.days], c.dayEnd) << c.why;
  }
}

TEST(EvaluationLifecycleTest, BoundsOfTheWholeExam) {
  auto exam = DayOfReadings().Build();
  EXPECT_EQ(exam->GetParamBound(piAvgMean, viSYS, taDAY, bndH), 140);
  // -1 stands for a bound that does not exist, so it must not be compared with values as a limit.
  EXPECT_EQ(exam->GetParamBound(piAvgMean, viSYS, taALL24, bndH), -1);
  EXPECT_EQ(exam->GetParamBound(piHyperTI, viSYS, taDAY, bndN), 15);
  exam->SetParamBound(piHyperTI, viSYS, taDAY, bndN, 20);
  EXPECT_EQ(exam->GetParamBound(piHyperTI, viSYS, taDAY, bndN), 20);
  // Table 0 belongs to the whole exam and the tables from 1 on to its days. A bound set on the
  // exam is not passed on to them.
  EXPECT_EQ(ParamTable(*exam, 1, piHyperTI).GetBound(viSYS, taDAY, bndN), 15) << "day tables keep the defaults";
}

}  // namespace
}  // namespace sfygox
