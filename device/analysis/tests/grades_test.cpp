// Every grade agrees with its number: the values graded take only the readings the evaluation includes,
// each value (a day's too) is judged by itself, a cell's limits stay in order whatever is set, a value equal
// to a limit lies in the zone above it in every precision, and a whole number is never negative zero.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/calc_param_table.h"
#include "analysis/exam_eval_state.h"
#include "analysis/exam_evaluation.h"
#include "analysis/rounding.h"
#include "exam_builder.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"

namespace sfygox {
namespace {

using testing::TExamBuilder;

// ---- the graded values take the included readings only ----

// A reading the evaluation leaves out, put between the readings of the record below.
struct LeftOut {
  int sys;
  const char* code;  // the edit code it is given; empty for one the cutoffs reject
  const char* why;
};

// The record of oracle/artefact_record.py: 48 readings every 30 minutes from 08:00, DIA following SYS,
// the augmentation index following the heart rate, and optionally one reading left out at minute 790.
std::unique_ptr<TExamData> ArtefactRecord(const LeftOut* extra) {
  TExamBuilder b;
  struct Ext {
    int aix, rwtt;
  };
  std::vector<Ext> ext;
  for (int k = 0; k < 48; ++k) {
    const int t = 480 + 30 * k;
    if (extra != nullptr && t == 810) {
      b.Reading(790, extra->sys, 80, 70, -1, 0, extra->code);
      ext.push_back({90, 300});  // far from the others, so that taking it part would show
    }
    const int sys = 112 + (37 * k) % 29;
    const int dia = 66 + (13 * (sys - 112)) / 20 + (11 * k) % 5 - 2;
    const int hr = 58 + (7 * k) % 31;
    b.Reading(t, sys, dia, hr);
    ext.push_back({40 - hr / 2 + k % 3, 150 + (5 * k) % 17});
  }
  auto exam = b.Build();
  exam->extParams = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->rowCount));
  exam->extParams->CreateSlot(2);
  exam->extParams->CreateSlot(4);
  for (int i = 1; i <= exam->rowCount; ++i) {
    exam->extParams->SetValue(2, exam->Row(i).number, static_cast<int16_t>(ext[i - 1].rwtt));
    exam->extParams->SetValue(4, exam->Row(i).number, static_cast<int16_t>(ext[i - 1].aix));
  }
  Evaluate(*exam);
  return exam;
}

float Real(const TExamData& exam, TParamId p, TValue v, TTimeArea a) {
  float real = 0;
  int16_t integer = 0;
  ParamTable(exam, 0, p).GetRaw(v, a, integer, real);
  return real;
}

TEST(GradesTest, AasiAndNormalisedValuesTakeOnlyTheIncludedReadings) {
  const auto clean = ArtefactRecord(nullptr);
  ASSERT_TRUE(IsEvaluated(*clean));
  // numpy (oracle/artefact_record.py): 1 - slope of DIA on SYS over the 48 readings.
  EXPECT_NEAR(Real(*clean, piAASI, viALL, taALL24), 0.3389879240943061, 1e-6);
  ASSERT_TRUE(ParamValueValid(*clean, piMean_75, viAIx, taDAY));
  ASSERT_TRUE(ParamValueValid(*clean, piMean100_60, viRWTT, taDAY));

  const LeftOut cases[] = {
      {265, "", "SYS 265 rejected by the cutoff (AASI over all readings 0.864, High)"},
      {180, "ME", "excluded by the operator (over all readings 0.592)"},
      {180, "FT", "an exercise stress-test reading"},
      {180, "PT", "a drug stress-test reading"},
  };
  for (const LeftOut& c : cases) {
    const auto exam = ArtefactRecord(&c);
    ASSERT_TRUE(IsEvaluated(*exam)) << c.why;
    ASSERT_EQ(exam->rowCount, 49) << c.why;
    EXPECT_EQ(exam->validCount, 48) << c.why;
    EXPECT_NEAR(Real(*exam, piAASI, viALL, taALL24), 0.3389879240943061, 1e-6) << c.why;
    EXPECT_EQ(ParamGradeText(*exam, piAASI, viALL, taALL24, 0, true, true), "Norm (<0.70)") << c.why;
    for (TTimeArea a : {TTimeArea{taALL24}, TTimeArea{taDAY}, TTimeArea{taNight}}) {
      for (auto [p, v] : {std::pair{piMean_75, viAIx}, std::pair{piVar_75, viAIx},
                          std::pair{piMean100_60, viRWTT}, std::pair{piVar100_60, viRWTT}}) {
        ASSERT_EQ(ParamValueValid(*exam, p, v, a), ParamValueValid(*clean, p, v, a)) << c.why << " " << p;
        EXPECT_FLOAT_EQ(Real(*exam, p, v, a), Real(*clean, p, v, a)) << c.why << " " << p << " area " << a;
      }
    }
  }
}

// ---- a day's value is judged by itself ----

std::unique_ptr<TExamData> TwoDays() {
  auto exam = testing::TwoDaysAroundTheDiaLimit();
  Evaluate(*exam);
  return exam;
}

TEST(GradesTest, EachDayIsGradedByItsOwnValue) {
  const auto exam = TwoDays();
  ASSERT_TRUE(IsEvaluated(*exam));
  ASSERT_EQ(GetDayCount(*exam), 2);
  struct Case {
    int day;
    float mean;
    TBndIdx zone;
    const char* text;
  } cases[] = {
      {0, 84.9f, bndN, "Norm (60 ... 85)"},
      {1, 84.6f, bndN, "Norm (60 ... 85)"},
      {2, 85.2f, bndH, "Possibly high (85 ... 90)"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ParamValueByDay(*exam, c.day, piAvgMean, viDIA, taDAY), c.mean, 1e-4) << c.day;
    EXPECT_EQ(ParamGradeByDay(*exam, c.day, piAvgMean, viDIA, taDAY), c.zone) << c.day;
    EXPECT_EQ(ParamGradeTextByDay(*exam, c.day, piAvgMean, viDIA, taDAY, 0, true, true), c.text) << c.day;
  }
  // The bounds set on the exam hold for its days.
  exam->SetParamBound(piAvgMean, viDIA, taDAY, bndN, 86);
  Evaluate(*exam);
  EXPECT_EQ(ParamGradeTextByDay(*exam, 2, piAvgMean, viDIA, taDAY, 0, true, true), "Norm (60 ... 86)");
  EXPECT_EQ(ParamGradeByDay(*exam, 2, piAvgMean, viSYS, taNight), bndUndef) << "no night on day 2";
}

// ---- the limits of a cell stay in order ----

TEST(GradesTest, ALimitSetPastItsNeighboursTakesThemAlong) {
  struct Case {
    TParamId p;
    TValue v;
    TTimeArea a;
    TBndIdx bound;
    int16_t value;
    int16_t ll, l, n, h;  // the limits after, in whole units (-1: the cell has no such bound)
    float x;              // a value to judge
    const char* text;
    const char* why;
  } cases[] = {
      {piAvgMean, viSYS, taDAY, bndH, 125, 100, -1, 125, 125, 127, "High (>=125)",
       "a high limit of 125 lowers the normal limit of 135"},
      {piAvgMean, viSYS, taDAY, bndH, 125, 100, -1, 125, 125, 124, "Norm (100 ... 125)", "below the high limit"},
      {piAvgMean, viSYS, taDAY, bndH, 90, 90, -1, 90, 90, 95, "High (>=90)", "below the low limit too"},
      {piAvgMean, viSYS, taDAY, bndLL, 138, 138, -1, 138, 140, 139, "Possibly high (138 ... 140)",
       "a low limit above the normal one raises it"},
      {piAvgMean, viSYS, taDAY, bndN, 130, 100, -1, 130, 140, 132, "Possibly high (130 ... 140)",
       "a limit between its neighbours moves nothing else"},
      {piHyperTI, viSYS, taDAY, bndH, 10, -1, -1, 10, 10, 0.12f, "High (>=10%)", "percent limits alike"},
      {piCNC, viSYS, taALL24, bndLL, 15, 15, 15, 20, -1, 0.12f, "Night-peaker (<15%)",
       "the night-peaker limit past the non-dipper limit"},
  };
  for (const Case& c : cases) {
    TCalcParamTable t(c.p, nullptr);
    t.SetBound(c.v, c.a, c.bound, c.value);
    EXPECT_EQ(t.GetBound(c.v, c.a, bndLL), c.ll) << c.why;
    EXPECT_EQ(t.GetBound(c.v, c.a, bndL), c.l) << c.why;
    EXPECT_EQ(t.GetBound(c.v, c.a, bndN), c.n) << c.why;
    EXPECT_EQ(t.GetBound(c.v, c.a, bndH), c.h) << c.why;
    t.SetValue(c.v, c.a, c.x);
    EXPECT_EQ(t.BoundText(c.v, c.a, 0, true, true), c.text) << c.why;
  }
}

TEST(GradesTest, LimitsOfAnOlderFileComeBackInOrder) {
  // A file written while a high limit could lie below the normal one: high 125, normal 135, low 100.
  TExamData written;
  std::array<uint8_t, kExamSettingsSize> rec{};
  BuildExamSettings(written, rec);
  const std::size_t sysDay = 23;  // SYS day: H, N, LL
  rec[sysDay] = 125, rec[sysDay + 1] = 0;
  TExamData read;
  ApplyExamSettings(read, rec);
  EXPECT_EQ(read.GetParamBound(piAvgMean, viSYS, taDAY, bndH), 125) << "the high limit is kept";
  EXPECT_EQ(read.GetParamBound(piAvgMean, viSYS, taDAY, bndN), 125);
  EXPECT_EQ(read.GetParamBound(piAvgMean, viSYS, taDAY, bndLL), 100);

  // Limits written in order come back as written, wherever they lie against the defaults.
  written.SetParamBound(piAvgMean, viDIA, taNight, bndH, 40);
  written.SetParamBound(piAvgMean, viDIA, taNight, bndN, 35);
  written.SetParamBound(piAvgMean, viDIA, taNight, bndLL, 30);
  written.SetParamBound(piAvgMean, viSYS, taSpec, bndLL, 150);
  written.SetParamBound(piAvgMean, viSYS, taSpec, bndN, 160);
  written.SetParamBound(piAvgMean, viSYS, taSpec, bndH, 170);
  BuildExamSettings(written, rec);
  TExamData again;
  ApplyExamSettings(again, rec);
  for (TValue v : {TValue{viSYS}, TValue{viDIA}})
    for (TTimeArea a : {TTimeArea{taDAY}, TTimeArea{taNight}, TTimeArea{taSpec}})
      for (TBndIdx k : {TBndIdx{bndLL}, TBndIdx{bndN}, TBndIdx{bndH}})
        EXPECT_EQ(again.GetParamBound(piAvgMean, v, a, k), written.GetParamBound(piAvgMean, v, a, k))
            << int{v} << " " << int{a} << " " << int{k};
}

// ---- a value equal to a limit lies in the zone above ----

TEST(GradesTest, AValueEqualToALimitIsInTheZoneAboveInEveryPrecision) {
  struct Case {
    TParamId p;
    TValue v;
    TTimeArea a;
    TBndIdx bound;  // the bound whose default limit the value meets
    double limit;   // that limit as a fraction
    const char* text;
  } cases[] = {
      {piCNC, viSYS, taALL24, bndL, 0.10, "Dipper (10% ... 20%)"},
      {piCNC, viDIA, taALL24, bndN, 0.20, "Hyper-dipper (>=20%)"},
      {piHyperTI, viSYS, taDAY, bndN, 0.15, "Possibly high (15% ... 30%)"},
      {piHyperTI, viDIA, taNight, bndH, 0.30, "High (>=30%)"},
      {piHyperMI, viSYS, taNight, bndN, 0.15, "Possibly high (15% ... 30%)"},
      {piHyperMI, viDIA, taDAY, bndH, 0.30, "High (>=30%)"},
  };
  for (const Case& c : cases) {
    const float single = static_cast<float>(c.limit);
    // The stored single of the value: from the double, from a computation in double (the night fall of
    // 100 against 90, 80; a time index of 45 of 300 minutes, 90 of 300), and the singles on either side.
    const double computed = c.limit == 0.10 ? (100.0 - 90.0) / 100.0
                            : c.limit == 0.20 ? (100.0 - 80.0) / 100.0
                            : c.limit == 0.15 ? 45.0 / 300.0
                                              : 90.0 / 300.0;
    const float values[] = {single, static_cast<float>(computed), std::nextafter(single, 0.0f),
                            std::nextafter(single, 1.0f)};
    const auto percent = static_cast<int16_t>(std::lround(c.limit * 100));
    for (bool setLimit : {false, true}) {
      for (float x : values) {
        TCalcParamTable t(c.p, nullptr);
        // The limit as the defaults hold it, or as a caller sets it in whole percent.
        if (setLimit) t.SetBound(c.v, c.a, c.bound, percent);
        ASSERT_EQ(t.GetBound(c.v, c.a, c.bound), percent) << c.text;
        t.SetValue(c.v, c.a, x);
        EXPECT_EQ(t.GetValue(c.v, c.a), static_cast<float>(percent)) << c.text << " value " << x;
        EXPECT_EQ(t.BoundText(c.v, c.a, 0, true, true), c.text) << c.text << " value " << x << " set " << setLimit;
      }
    }
  }
  // Real values that are not percent meet their limits exactly too.
  TCalcParamTable aasi(piAASI, nullptr);
  aasi.SetValue(viALL, taALL24, static_cast<float>(1.0 - 0.3));
  EXPECT_EQ(aasi.BoundText(viALL, taALL24, 0, true, true), "High (>=0.70)");
  TCalcParamTable mean(piAvgMean, nullptr);
  mean.SetValue(viSYS, taDAY, 135.0f);
  EXPECT_EQ(mean.BoundExceeded(viSYS, taDAY), bndH);
}

// ---- whole numbers are never negative zero ----

TEST(GradesTest, WholeNumbersAreNeverNegativeZero) {
  struct Case {
    double x;
    double rounded;
  } cases[] = {{-0.4, 0}, {-0.5, 0}, {-0.0, 0}, {-1e-300, 0}, {0.4, 0}, {-0.6, -1}, {-1.5, -2}, {2.5, 2}};
  for (const Case& c : cases) {
    const double r = RoundHalfEven(c.x);
    EXPECT_EQ(r, c.rounded) << c.x;
    EXPECT_FALSE(r == 0 && std::signbit(r)) << c.x << " gives -0";
  }
  EXPECT_FALSE(std::signbit(static_cast<double>(RoundToInt16(-0.3))));

  // A slight riser: the night mean 0.4 % above the day mean.
  TExamBuilder b;
  for (int t = 480; t < 1380; t += 60) b.Reading(t, 125, 80);
  for (int t = 1380; t < 1860; t += 60) b.Reading(t, 125 + (t == 1380 ? 4 : 0), 80);
  auto exam = b.Build();
  Evaluate(*exam);
  ASSERT_TRUE(ParamValueValid(*exam, piCNC, viSYS, taALL24));
  EXPECT_LT(Real(*exam, piCNC, viSYS, taALL24), 0.0f) << "the stored fall is negative";
  const float shown = ParamValue(*exam, piCNC, viSYS, taALL24);
  EXPECT_EQ(shown, 0.0f);
  EXPECT_FALSE(std::signbit(shown)) << "and shown as 0, not -0";
  EXPECT_EQ(ParamGradeText(*exam, piCNC, viSYS, taALL24, 0, true, true), "Non-dipper (0% ... 10%)");
}

}  // namespace
}  // namespace sfygox
