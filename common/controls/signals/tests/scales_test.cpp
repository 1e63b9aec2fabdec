// The arithmetic of the signal displays: time windows, value steps, label positions and texts, which
// marks a view shows, the curve's axes and step selection, and the decimation step.
#include "controls/signals/signal_scales.h"
#include "util/rounding.h"

#include <sfygox/sfygox_enums.h>

#include <gtest/gtest.h>
#include <vector>

namespace pulvo {
namespace {

// The labels a chart would ask for one after another, from the axis minimum until one passes the maximum.
template <typename Next>
std::vector<double> Labels(double min, double max, Next next) {
  std::vector<double> labels;
  double v = min;
  for (int i = 0; i < 100; ++i) {
    const double n = next(v);
    if (n > max) break;
    labels.push_back(n);
    v = n;
  }
  return labels;
}

TEST(SignalScales, TheTimeWindowOfARecordIs22StepsOfTheFirstEntryThatHoldsIt) {
  struct Case {
    double min, max, expected;
    const char* why;
  };
  const Case cases[] = {
      {0, 30, 33, "a 30 s record: 30 / 22 = 1.36, the step 1.5 gives 33 s"},
      {0, 33, 33, "exactly 22 steps of 1.5 s"},
      {0, 44, 44, "exactly 22 steps of 2 s, despite the rounding of the division"},
      {0, 200, 110, "longer than 22 steps of 5 s: at most 110 s"},
      {0, 0, 0.22, "a single sample: the narrowest window"},
      {3.7, 47.7, 47.7, "a window that does not start at 0 keeps its 44 s"},
  };
  for (const Case& c : cases) EXPECT_NEAR(TimeWindowMax(c.min, c.max), c.expected, 1e-9) << c.why;
}

TEST(SignalScales, ValueStepsFindTheNarrowestRangeOfTheirKind) {
  struct Case {
    int32_t kind;
    double span;
    int position;
    const char* why;
  };
  const Case cases[] = {
      {skPressure, 120, 10, "120 mmHg first fits 10 x 20"},
      {skPressure, 100, 9, "exactly 10 x 10"},
      {skPressure, 10000, 11, "wider than every range: the last position"},
      {skEcg, 0.9, 6, "ECG: 4 x 0.5 is the first to hold 0.9"},
      {skTones, 0.004, 1, "tones: 4 x 0.001 holds 0.004"},
      {skOther, 5, 0, "a panel without a kind of its own has no value steps"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueStepPosition(c.kind, c.span), c.position) << c.why;
}

TEST(SignalScales, TheGridStepIsTheFirstEntryWhose4Point5FoldHoldsTheSpan) {
  EXPECT_DOUBLE_EQ(GridStep(skEcg, 0.9), 0.2);   // 0.9 is at most 4.5 x 0.2
  EXPECT_DOUBLE_EQ(GridStep(skEcg, 0.91), 0.5);
  EXPECT_DOUBLE_EQ(GridStep(skTones, 0.004), 0.001);
  EXPECT_DOUBLE_EQ(GridStep(skEcg, 500), 20);    // wider than the table: its last entry
}

TEST(SignalScales, SignalAxisLabelsReadToHundredthsAndNegativeValuesStayEmpty) {
  struct Case {
    const char* proposed;
    const char* expected;
  };
  const Case cases[] = {
      {"-0.5", ""}, {"12.5", "12.50"}, {"1.999", "2.00"}, {"", ""},     {"s", ""},
      {"40", "40.00"}, {"1,5", "1.50"}, {"0", "0.00"},    {"1e2", "100.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(SignalAxisLabelText(QString::fromLatin1(c.proposed)), c.expected) << c.proposed;
}

TEST(SignalScales, TimeLabelsStandAtMultiplesOfTheStepAboveTheMinimum) {
  // 44 s: a 15th is 2.93, the step 4; the first multiple of 4 above 0 is 4.
  const std::vector<double> labels = Labels(0, 44, [](double v) { return NextTimeLabel(0, 44, v); });
  ASSERT_EQ(labels.size(), 10u);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_NEAR(labels[i], 4.0 * (i + 1), 1e-9);
  // A window from 12.3 to 13.2 s: a 15th is 0.06, the step 0.1; labels from 12.4.
  const std::vector<double> fine = Labels(12.3, 13.2, [](double v) { return NextTimeLabel(12.3, 13.2, v); });
  ASSERT_FALSE(fine.empty());
  EXPECT_NEAR(fine.front(), 12.4, 1e-9);
  EXPECT_NEAR(fine[1] - fine[0], 0.1, 1e-9);
}

TEST(SignalScales, PressureLabelsTakeWiderStepsOnShortAxes) {
  struct Case {
    int axisPixels;
    double first, step;
    const char* why;
  };
  const Case cases[] = {
      {288, 50, 10, "tall: 120 / 15 = 8, the step 10"},
      {170, 50, 10, "below 16 text heights of 11: 120 / 12 = 10, still 10"},
      {100, 60, 20, "below 13 text heights: 120 / 8 = 15, the step 20"},
  };
  for (const Case& c : cases) {
    const std::vector<double> labels =
        Labels(40, 160, [&](double v) { return NextPressureLabel(40, 160, v, c.axisPixels, 11); });
    ASSERT_GE(labels.size(), 2u) << c.why;
    EXPECT_NEAR(labels[0], c.first + 0.001, 1e-9) << c.why;
    EXPECT_NEAR(labels[1] - labels[0], c.step, 1e-9) << c.why;
  }
}

TEST(SignalScales, ReadOutsUseFixedNotationAfterRoundingToTheirPrecision) {
  EXPECT_EQ(FixedText(12.3456, 5, 2), "12.35");
  EXPECT_EQ(FixedText(1234.567, 5, 2), "1234.60");  // five significant digits
  EXPECT_EQ(FixedText(0, 5, 2), "0.00");
  EXPECT_EQ(FixedText(-3.5, 5, 2), "-3.50");
  EXPECT_EQ(GridStepText(0.2), "0.20");
  EXPECT_EQ(GridStepText(20), "20.00");
  EXPECT_EQ(GridStepText(0.001), "0.001");  // "0.00" would read as zero
}

TEST(SignalScales, MarksAppearByTheRoundedVisibleSpan) {
  struct Case {
    int32_t signal;
    int mark;
    double span;
    bool drawn;
    const char* why;
  };
  const Case cases[] = {
      {skPressure, mtPeakMax, 5, true, "at 5 s all eleven kinds"},
      {skPressure, mtIncisura, 5, true, "at 5 s all eleven kinds"},
      {skPressure, mtPeakEnd, 5, false, "a kind the pressure panel does not take"},
      {skPressure, mtPeakMax, 6, false, "from 6 s only the step and rise kinds"},
      {skPressure, mtStepStart, 6, true, "from 6 s only the step and rise kinds"},
      {skPressure, mtInstRaiseMax, 50, true, "up to 50 s"},
      {skPressure, mtStepStart, 51, false, "none above 50 s"},
      {skEcg, mtStepStart, 5, false, "other panels draw no marks"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkKindDrawn(c.signal, c.mark, c.span), c.drawn) << c.why;
  EXPECT_TRUE(MarkSignsDrawn(29));
  EXPECT_FALSE(MarkSignsDrawn(30));
  // The span is rounded with the suite's one rule, halves to the even neighbour. Called through its address
  // as an unoptimised build calls it: a second function of that name in the signal units (one returning a
  // double) took these calls over and answered garbage.
  int64_t (*round)(double) = &RoundHalfEven;
  EXPECT_EQ(round(50.5), 50);
  EXPECT_EQ(round(5.5), 6);
  EXPECT_EQ(round(2.5), 2);
}

TEST(SignalScales, ACurveFrom180To40GetsItsPressureAxisAndLabels) {
  const TAxisRange range = CurvePressureRange(-180, -40);
  EXPECT_NEAR(range.Min, -187, 1e-9);
  EXPECT_NEAR(range.Max, -33, 1e-9);
  std::vector<QString> texts;
  double v = range.Min;
  for (int i = 0; i < 20; ++i) {
    bool stop = false;
    v = NextCurveLabel(TCurveAxis::Bottom, range.Min, range.Max, v, stop);
    if (stop) break;
    texts.push_back(CurveAxisLabelText(TCurveAxis::Bottom, FormatAxisValue(v, 2)));
  }
  const std::vector<QString> expected = {"180.00", "160.00", "140.00", "120.00", "100.00", "80.00", "60.00", "40.00"};
  EXPECT_EQ(texts, expected);
}

TEST(SignalScales, CurveLabelsShowPressuresWithoutSignAndAmplitudesFromZero) {
  EXPECT_EQ(CurveAxisLabelText(TCurveAxis::Bottom, "-120"), "120.00");
  EXPECT_EQ(CurveAxisLabelText(TCurveAxis::Bottom, "5"), "");
  EXPECT_EQ(CurveAxisLabelText(TCurveAxis::Left, "-0.05"), "");
  EXPECT_EQ(CurveAxisLabelText(TCurveAxis::Left, "0.25"), "0.25");
  // Amplitudes up to 2.5: the axis from -0.075; a 15th of its span is 0.18, the step 0.25, first 0.25.
  const TAxisRange amplitude = CurveAmplitudeRange(2.5);
  bool stop = false;
  const double first = NextCurveLabel(TCurveAxis::Left, amplitude.Min, amplitude.Max, amplitude.Min, stop);
  EXPECT_NEAR(first, 0.251, 1e-9);
  EXPECT_NEAR(NextCurveLabel(TCurveAxis::Left, amplitude.Min, amplitude.Max, first, stop), 0.501, 1e-9);
  EXPECT_FALSE(stop);
}

TEST(SignalScales, AClickOnTheCurveSelectsTheNearerStep) {
  const std::vector<double> xs = {-180, -170, -160};
  struct Case {
    double x;
    int step;
    const char* why;
  };
  const Case cases[] = {
      {-185, 1, "left of the first point"},  {-180, 1, "on the first point"},
      {-150, 3, "right of the last point"},  {-160, 3, "on the last point"},
      {-175, 1, "half way: the earlier one"}, {-174, 2, "nearer the second"},
      {-166, 2, "nearer the second"},         {-164, 3, "nearer the third"},
  };
  for (const Case& c : cases) EXPECT_EQ(CurveStepAt(xs, c.x), c.step) << c.why;
}

TEST(SignalScales, SamplesPerPixel) {
  struct Case {
    int width, n, step;
  };
  const Case cases[] = {{500, 1000, 1}, {500, 1001, 2}, {500, 300, 1}, {500, 1500, 2}, {0, 1000, 1}, {500, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(SamplesPerPixel(c.width, c.n), c.step) << c.n << " on " << c.width;
}

}  // namespace
}  // namespace pulvo
