// The vascular values and their classes: medians, repeatability, AIx75 and its classes, the pulse-pressure,
// pulse-wave velocity, ABI and BAI classes, the plausibility of the ankle reading, the vascular age and the
// correlation of two kinds.
#include "vascular/value_results.h"
#include "vascular/vascular_classes.h"
#include "vascular_files.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// A kind's results from (reading number, value) pairs, as the exam collects them.
TValueResult Results(TValue kind, std::initializer_list<std::pair<int, float>> values, int invalid = 0) {
  TValueResult r(kind, vmArm, vsUnknown);
  r.SetIsValueInFile(true);
  int index = 0;
  // The index follows the order of the list and is independent of the reading number, so tests can
  // leave gaps between numbers.
  for (const auto& [number, value] : values) r.AddValid({number, index++, value});
  // Invalid readings are only counted; they have neither a number nor a value.
  for (int i = 0; i < invalid; ++i) r.AddInvalid();
  // Has to come after all values are added, because the middle readings are chosen from those
  // present.
  r.SelectMiddle();
  return r;
}

TEST(VascularMedian, MiddleReadingsAndMedian) {
  struct Case {
    std::initializer_list<std::pair<int, float>> values;
    // Reading numbers of the two middle readings, not their values; with an odd count both are the
    // same.
    int low, high;
    float median;
    const char* why;
  } cases[] = {
      {{{4, 131}}, 4, 4, 131, "one reading is both middles"},
      {{{2, 140}, {5, 120}}, 2, 5, 130, "two readings keep their reading order, no sorting"},
      {{{1, 130}, {2, 118}, {3, 125}}, 3, 3, 125, "three: the middle one"},
      {{{1, 118}, {2, 130}, {3, 125}, {4, 140}}, 3, 2, 127.5f, "four: the mean of the 2nd and 3rd smallest"},
      {{{1, 120}, {2, 120}, {3, 120}, {4, 110}}, 1, 2, 120, "equal values keep their reading order"},
  };
  for (const Case& c : cases) {
    TValueResult r = Results(viSYS, c.values);
    // Works on the middle readings already selected. For 118, 130, 125 and 140 these are 125 of
    // reading 3 and 130 of reading 2, which gives 127.5.
    r.TakeMedian();
    EXPECT_EQ(r.GetMeasResults(0).Number, c.low) << c.why;
    EXPECT_EQ(r.GetMeasResults(1).Number, c.high) << c.why;
    EXPECT_FLOAT_EQ(r.Result(), c.median) << c.why;
  }
  TValueResult r = Results(viSYS, {{1, 120}});
  // There are just two middle readings, so 0 and 1 are the only valid indexes for reading and for
  // writing.
  EXPECT_THROW(r.GetMeasResults(2), std::out_of_range);
  EXPECT_THROW(r.SetMeasResults(-1, {}), std::out_of_range);
}

TEST(VascularRepeatability, OneKind) {
  struct Case {
    TValue kind;
    std::initializer_list<std::pair<int, float>> values;
    bool repeatable;
    const char* why;
  } cases[] = {
      {viSYS, {{1, 120}, {2, 138}}, true, "18 of 129 is 13.95 %"},
      {viSYS, {{1, 120}, {2, 142}}, false, "22 of 131 is 16.8 %"},
      {viSYS, {{1, 120}}, false, "a single reading"},
      {viSYS, {{1, 100}, {2, 160}, {3, 200}}, true, "three readings always"},
      {viAIx, {{1, 5}, {2, -5}}, false, "different signs"},
      {viAIx, {{1, 0}, {2, 0}}, false, "zero has no sign"},
  };
  // Two readings are compared by their difference as a share of their mean, with a limit of 15 %:
  // 18 / 129 passes, 22 / 131 does not. This differs from the change column of the measurement
  // table, which divides by the earlier value. For viAIx the signs must agree as well; 5 and -5
  // have a mean of 0, which could not serve as a divisor.
  for (const Case& c : cases) EXPECT_EQ(KindRepeatable(Results(c.kind, c.values)), c.repeatable) << c.why;
}

TEST(VascularRepeatability, Collection) {
  struct Case {
    std::initializer_list<std::pair<int, float>> sys, aix;
    // Adds invalid readings to SYS alone, so that the two kinds no longer describe the same set of
    // readings.
    int sysInvalid;
    bool repeatable;
    const char* why;
  } cases[] = {
      {{{1, 120}, {2, 138}}, {{1, 5}, {2, -5}}, 0, true, "the collection test ignores AIx"},
      {{{1, 120}, {2, 142}}, {{1, 5}, {2, 6}}, 0, false, "SYS differs by more than 15 %"},
      {{{1, 120}, {2, 138}}, {{1, 5}, {3, 6}}, 0, false, "the kinds come from other readings"},
      {{{1, 120}, {2, 138}}, {{1, 5}, {2, 6}}, 1, false, "an invalid reading in one kind only"},
      {{{1, 120}, {2, 200}, {3, 90}}, {{1, 5}}, 0, true, "three valid readings of the first kind"},
  };
  for (const Case& c : cases) {
    // The mask decides which kinds the collection holds; both must be in it, since their items are
    // looked up and replaced next.
    TValueResultCollection col(vmArm, vsUnknown, ArvValueBit(viSYS) | ArvValueBit(viAIx));
    *col.ItemByValue(viSYS) = Results(viSYS, c.sys, c.sysInvalid);
    *col.ItemByValue(viAIx) = Results(viAIx, c.aix);
    // Has to follow the replacement of the items, as it draws its conclusion from what they hold
    // at that moment.
    col.Conclude();
    // A collection that is not repeatable still counts as calculated; the two answers are
    // independent.
    EXPECT_TRUE(col.Calculated());
    EXPECT_EQ(col.QuantumSatis(), c.repeatable) << c.why;
  }
}

TEST(VascularAIx75, PairsAndMean) {
  // HR valid for readings 3 and 5, AIx for 5 and 7: one pair, of reading 5.
  const TValueResult hr = Results(viHRT, {{3, 80}, {5, 85}});
  const TValueResult aix = Results(viAIx, {{5, 12}, {7, 20}});
  std::vector<float> l1, l2;
  // Pairs are formed by reading number, not by position: both lists have two values, but only
  // reading 5 is in both. The two output lists are filled in step, so equal positions belong
  // together.
  ASSERT_EQ(PairResults(&hr, &aix, l1, l2), 1);
  EXPECT_EQ(l1, std::vector<float>{85});
  EXPECT_EQ(l2, std::vector<float>{12});
  float mean = 0;
  ASSERT_TRUE(MeanAIx75(l1, l2, mean));
  // Each AIx is brought to a heart rate of 75 before averaging: 85 is 10 above it, so 12 becomes
  // 12 + 5.6 = 17.6.
  EXPECT_FLOAT_EQ(mean, 12 + 0.56f * 10);
  EXPECT_FALSE(MeanAIx75({}, {}, mean)) << "no pairs, no value";
  // A missing kind gives zero pairs instead of an error.
  EXPECT_EQ(PairResults(&hr, nullptr, l1, l2), 0);
}

TEST(VascularAIx75, Classes) {
  struct Case {
    float aix75;
    const char* conclusion;
    const char* boundary;
  } cases[] = {
      {-30.5f, "Optimal", " (<-30)"},        {-30, "Norm", " (-30 ... -10)"}, {-10.1f, "Norm", " (-30 ... -10)"},
      {-10, "High", " (-10 ... 10)"},        {9.9f, "High", " (-10 ... 10)"}, {10, "Pathology", " (>=10)"},
      {55, "Pathology", " (>=10)"},
  };
  for (const Case& c : cases) {
    // The lower bound belongs to its class and the upper one to the next: -30 is already Norm, -10
    // already High and 10 already Pathology.
    const TBoundClass k = ClassOfValue(c.aix75, DefaultAIx75Bounds());
    EXPECT_EQ(k.Conclusion, QLatin1String(c.conclusion)) << c.aix75;
    EXPECT_EQ(k.Boundary, QLatin1String(c.boundary)) << c.aix75;
  }
  // Larger numbers get fewer decimals: two for 0.5 and -1, one for 12.34.
  EXPECT_EQ(BoundNumberText(0.5), QStringLiteral("0.50"));
  EXPECT_EQ(BoundNumberText(-1), QStringLiteral("-1.00"));
  EXPECT_EQ(BoundNumberText(12.34), QStringLiteral("12.3"));
}

TEST(VascularClasses, PulsePressureAndPulseWaveVelocity) {
  struct Case {
    double value;
    // The class function is part of the case, so one table serves both kinds.
    QString (*classText)(double);
    const char* text;
    const char* why;
  } cases[] = {
      {44.5, PPClassText, "Norm (<=45)", "44.5 rounds to 44"},
      {45.5, PPClassText, "Possibly high (46...52)", "45.5 rounds to 46"},
      {52.4, PPClassText, "Possibly high (46...52)", ""},
      {52.5, PPClassText, "Possibly high (46...52)", "52.5 rounds to 52"},
      {53, PPClassText, "High (>=53)", ""},
      {9.94, PWVClassText, "Norm (<10)", "9.9"},
      {9.96, PWVClassText, "High (>=10)", "9.96 rounds to 10.0"},
      {12.3, PWVClassText, "High (>=10)", ""},
  };
  // The value is rounded as it would be displayed, and only then classified; otherwise 45.5 would
  // fall between the classes ending at 45 and starting at 46. Halves go to the even number, so
  // 52.5 becomes 52 and stays possibly high, where rounding up would make it high.
  for (const Case& c : cases) EXPECT_EQ(c.classText(c.value), QLatin1String(c.text)) << c.value << " " << c.why;
}

TEST(VascularClasses, AnkleBrachialAndBrachialAnkleIndex) {
  // The texts use the decimal separator of the default locale, so the expected points need a fixed
  // one.
  QLocale::setDefault(QLocale::c());
  struct Case {
    double ratio;
    QString (*classText)(double);
    const char* text;
  } cases[] = {
      {0.90, ABIClassText, "Low (<0.9)"},       {0.904, ABIClassText, "Low (<0.9)"},
      {0.91, ABIClassText, "Borderline (0.9..1)"}, {1.00, ABIClassText, "Borderline (0.9..1)"},
      {1.01, ABIClassText, "Norm (1..1.4)"},    {1.40, ABIClassText, "Norm (1..1.4)"},
      {1.41, ABIClassText, "High (>1.4)"},      {0.82, BAIClassText, "Low (<0.83)"},
      {0.83, BAIClassText, "Norm (0.83..1.11)"}, {1.11, BAIClassText, "Norm (0.83..1.11)"},
      {1.12, BAIClassText, "High (>1.11)"},
  };
  // The ratio is rounded to two decimals first: 0.904 counts as 0.90 and is low. A ratio of
  // exactly 1.00 is still borderline, and 1.40 is still normal.
  for (const Case& c : cases) EXPECT_EQ(c.classText(c.ratio), QLatin1String(c.text)) << c.ratio;
  EXPECT_EQ(IndexText(150.0 / 160.0), QStringLiteral("0.94"));
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(ABIClassText(1.2), QStringLiteral("Norm (1..1,4)")) << "the locale's decimal separator";
  // 1.125 is exact in binary, so this is a true half and not a rounding error of the input.
  EXPECT_EQ(IndexText(1.125), QStringLiteral("1,12")) << "two decimals, halves to even";
  // The default locale belongs to the whole process; without this line later tests would get
  // decimal commas.
  QLocale::setDefault(QLocale::c());
}

TEST(VascularClasses, AnkleAmplitudes) {
  struct Case {
    double ankle, arm;
    bool measured, lowAmplitude, lowRatio;
  } cases[] = {
      {1.0, 2.0, true, false, false}, {0.5, 1.0, true, true, false}, {0.7, 2.5, true, false, true},
      {0.5, 2.0, true, true, true},   {0, 2.0, false, false, false}, {1.0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    // The amplitude is low below 0.6 and the ratio of ankle to arm below 0.3, each judged on its
    // own: 0.5 / 1.0 has only a low amplitude, 0.7 / 2.5 = 0.28 only a low ratio. If either
    // amplitude is 0, nothing was measured and both flags stay false.
    const TAnkleAmplitudeCheck k = CheckAnkleAmplitudes(c.ankle, c.arm);
    EXPECT_EQ(k.Measured, c.measured) << c.ankle << "/" << c.arm;
    EXPECT_EQ(k.LowAmplitude, c.lowAmplitude) << c.ankle << "/" << c.arm;
    EXPECT_EQ(k.LowRatio, c.lowRatio) << c.ankle << "/" << c.arm;
  }
  EXPECT_EQ(LowAmplitudeRatioText(0.28),
            QStringLiteral("The low ratio of the amplitude of pulsations on the ankle to the amplitude of pulsations on "
                           "the shoulder (0.28) indicates the presence of lesions of the vessels of the lower extremities"));
}

TEST(VascularAge, Table) {
  struct Case {
    int sys, pp, male, aix75, age, expected;
    const char* why;
  } cases[] = {
      {150, 50, 1, -15, 47, 50, "(49 + 47 x 1.08 + 47 x 1.05) / 3 = 49.7"},
      {130, 40, 0, -35, 30, 28, "130 is in the first band: (30 + 30 + 25.5) / 3 = 28.5, halves to even"},
      {131, 60, 1, 35, 65, 75, "(68 + 73.45 + 83.2) / 3 = 74.88"},
      {300, 44, 0, 0, 120, 116, "SYS above 255 counts as 255: (78 + 120 + 148.8) / 3 = 115.6"},
      {120, 40, 1, 0, 19, 0, "younger than 20"},
      {120, 40, 1, 0, 121, 0, "older than 120"},
      {120, 40, 2, 0, 50, 0, "no such sex"},
  };
  // The result is the rounded mean of three ages, one each from SYS, pulse pressure and AIx75, as
  // the sums in the cases show. 0 stands for no answer and is returned for an age outside 20 to
  // 120 or an unknown sex; 120 itself is still accepted.
  for (const Case& c : cases) EXPECT_EQ(VascularAge(c.sys, c.pp, c.male, c.aix75, c.age), c.expected) << c.why;
}

TEST(VascularCorrelation, AgreesWithTheStatisticsModule) {
  // Expected values from Python's statistics module (correlation, linear_regression, mean, stdev).
  const std::vector<float> x = {62, 70, 75, 81, 90}, y = {-12, -3.5f, 4, 9.5f, 21};
  TCorrRecord r{};
  ASSERT_TRUE(CorrelateXY(x, y, r));
  EXPECT_EQ(r.Count, 5);
  // All inputs are whole or half numbers and exact as float, so the narrow tolerance is not used
  // up by their rounding.
  EXPECT_NEAR(r.R, 0.998526816284054, 1e-9);
  EXPECT_NEAR(r.a1, 1.1785083848190645, 1e-9);
  EXPECT_NEAR(r.b1, -85.29523389232128, 1e-7);
  EXPECT_NEAR(r.a2, 0.8460319974655474, 1e-9);
  EXPECT_NEAR(r.b2, 72.38507840963092, 1e-7);
  EXPECT_NEAR(r.Mx, 75.6, 1e-9);
  // The deviation divides by the count less one: the squares sum to 453.2, and the root of 453.2 /
  // 4 is 10.644. Dividing by 5 would give 9.52.
  EXPECT_NEAR(r.Sigx, 10.644247272588137, 1e-9);
  EXPECT_NEAR(r.Sigy, 12.562842035144755, 1e-9);
  EXPECT_FALSE(CorrelateXY({70}, {5}, r)) << "one pair is not enough";
  // The record still held the first result before this call, so the 0 shows that a refused
  // calculation clears it and leaves no old value behind.
  EXPECT_EQ(r.R, 0);
}

}  // namespace
}  // namespace pulvo
