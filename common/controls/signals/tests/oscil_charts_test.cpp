// The oscillometric curve, the deflation-step charts and the chart's label placement, on generated
// records with and without a mark list.
#include "controls/signals/oscil_charts.h"
#include "controls/signals/signal_scales.h"
#include "signal_test_support.h"

#include <QImage>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::OpenRecord;
using test::SamplePath;

// The step values of a raw record read straight from the library's mark list, as a second reading.
struct StepValues {
  // Parallel vectors: index i holds the values of step i + 1.
  std::vector<float> pressure, amplitude;
};
// The number of amplitude marks is taken as the number of steps, and each step gives its first
// mark of either kind. The process handle is opened and freed here, so a caller needs only the
// file handle.
StepValues ReadSteps(int32_t fh, int row) {
  StepValues v;
  const int32_t p = ::OpenMeasProcess(fh, row);
  const int n = ::CountEdMarks(p, mtStepAmpl);
  for (int step = 1; step <= n; ++step) {
    for (int kind : {mtStepPress, mtStepAmpl}) {
      // Zeroed for each mark, so a value can't carry over from the previous one.
      SfxEdMarkRecord rec{};
      ::GetEdMark(p, ::GetEdMarkIndexOnStep(p, kind, 1, step), &rec);
      float value = 0;
      // The value is a float in the first four payload bytes; copying the bytes avoids reading
      // them through a wrongly typed pointer.
      std::memcpy(&value, rec.Payload, 4);
      (kind == mtStepPress ? v.pressure : v.amplitude).push_back(value);
    }
  }
  ::FreeMeasProcess(p);
  return v;
}

// Charts owns the six small charts; Steps and Derivs only point into it, at 0 to 2 and 3 to 5.
// Steps[i] and Derivs[i] therefore belong to the same step.
class OscilChartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    for (auto& chart : Charts) {
      chart = std::make_unique<TPlotChart>();
      chart->resize(300, 200);
    }
    Curve.resize(600, 300);
    PrepareOscilCurveChart(&Curve);
    for (int i = 0; i < 3; ++i) {
      PrepareStepChart(Charts[i].get());
      PrepareStepChart(Charts[i + 3].get());
      Steps[i] = Charts[i].get();
      Derivs[i] = Charts[i + 3].get();
    }
  }

  // Members are initialised in the order of their declaration, before SetUp runs, so this has to
  // stay above Curve.
  bool AppReady = (App(), true);  // the chart below needs the application object
  TPlotChart Curve;
  std::unique_ptr<TPlotChart> Charts[6];
  TChartMass Steps{}, Derivs{};
};

TEST_F(OscilChartsTest, TheCurveHasOnePointPerStepAgainstTheNegativePressure) {
  OpenRecord record(SamplePath("NDP00002.kvf"));
  const int row = record.FindReadingWithMarks();
  ASSERT_GT(row, 0);
  const StepValues steps = ReadSteps(record.Handle(), row);
  const int n = static_cast<int>(steps.pressure.size());
  ASSERT_GT(n, 3);
  int step = 1;
  FillOscilCurveChart(record.Handle(), &Curve, row, step);
  EXPECT_EQ(Curve.Title, "Oscil. curve Points: " + QString::number(n));
  ASSERT_EQ(Curve.Series[0].Count(), n);
  float largest = 0;
  for (int i = 0; i < n; ++i) {
    // Pressures are plotted negated: a fall from 180 to 40 runs from -180 up to -40.
    EXPECT_FLOAT_EQ(Curve.Series[0].Points[i].x(), -steps.pressure[i]);
    EXPECT_FLOAT_EQ(Curve.Series[0].Points[i].y(), steps.amplitude[i]);
    largest = std::max(largest, steps.amplitude[i]);
  }
  // Deflation: the pressures fall, so the curve reads from left to right.
  EXPECT_LT(Curve.Series[0].Points.front().x(), Curve.Series[0].Points.back().x());
  // The axis gets a margin of 5 % of the pressure span at each end. From 180 down to 40 the span
  // is 140 and the margin 7, which gives -187 to -33.
  const double first = -steps.pressure.front(), last = -steps.pressure.back();
  EXPECT_NEAR(Curve.BottomAxis().Minimum, first - 0.05 * (last - first), 1e-4);
  EXPECT_NEAR(Curve.BottomAxis().Maximum, last + 0.05 * (last - first), 1e-4);
  // The amplitude axis starts from zero, not from the smallest amplitude, with 3 % of the largest
  // added below and above: a largest value of 4 gives -0.12 to 4.12.
  EXPECT_NEAR(Curve.LeftAxis().Minimum, -0.03 * largest, 1e-4);
  EXPECT_NEAR(Curve.LeftAxis().Maximum, 1.03 * largest, 1e-4);
  // The pressure labels are the pressures without their sign.
  for (const auto& [value, text] : Curve.AxisLabels(TPlotAxisId::Bottom)) {
    EXPECT_LT(value, 0);
    EXPECT_EQ(text, QString::number(-value, 'f', 2));
  }
}

// Needs no record, as the labels follow from the axis limits alone. Between -187 and -33 lie the
// multiples of 20 from -180 to -40, eight in all; -200 and -20 fall outside.
TEST_F(OscilChartsTest, ThePressureAxisOfACurveFrom180To40IsLabelledEvery20) {
  Curve.BottomAxis().Minimum = -187;
  Curve.BottomAxis().Maximum = -33;
  QStringList texts;
  for (const auto& [value, text] : Curve.AxisLabels(TPlotAxisId::Bottom)) texts << text;
  EXPECT_EQ(texts, QStringList({"180.00", "160.00", "140.00", "120.00", "100.00", "80.00", "60.00", "40.00"}));
}

TEST_F(OscilChartsTest, ARecordWithoutMarksShowsTheCurveAsNotAvailable) {
  // Every raw record with steps has its marks (built when it is read): a reading without a raw record is
  // one without marks.
  OpenRecord record(SamplePath("NDP00002.kvf"));
  int row = 1;
  // Rows count from 1. The bound is tested first, so the library is never asked about a row past
  // the last one; if no row matches, the loop ends at count + 1 and the assertion below stops the
  // test.
  while (row <= ::GetMeasCount(record.Handle()) &&
         (::GetMeasType(record.Handle(), row) != 1 || ::WaveExist(record.Handle(), row) != SFX_FALSE))
    ++row;
  ASSERT_LE(row, ::GetMeasCount(record.Handle()));
  int step = 4;
  ShowOscilCurveStep(record.Handle(), &Curve, Steps, step, row, Derivs);
  EXPECT_EQ(Curve.Title, "Oscil. curve is not available.");
  EXPECT_EQ(Curve.Series[0].Count(), 0);
  // There are no points to fit the axes to, so fixed limits are expected.
  EXPECT_DOUBLE_EQ(Curve.BottomAxis().Minimum, -185);
  EXPECT_DOUBLE_EQ(Curve.BottomAxis().Maximum, -75);
  EXPECT_DOUBLE_EQ(Curve.LeftAxis().Minimum, -0.04);
  EXPECT_DOUBLE_EQ(Curve.LeftAxis().Maximum, 4.04);
  for (TPlotChart* chart : Steps) EXPECT_EQ(chart->Series[0].Count(), 0);
  for (TPlotChart* chart : Derivs) EXPECT_EQ(chart->Series[0].Count(), 0);
}

TEST_F(OscilChartsTest, AStepBeyondTheCurveIsClampedAndItsMissingNeighbourStaysEmpty) {
  OpenRecord record(SamplePath("NDP00002.kvf"));
  const int row = record.FindReadingWithMarks();
  const int n = static_cast<int>(ReadSteps(record.Handle(), row).pressure.size());
  // The step is passed as a variable because the call writes the clamped value back: n + 3 becomes
  // n.
  int step = n + 3;
  ShowOscilCurveStep(record.Handle(), &Curve, Steps, step, row, Derivs);
  EXPECT_EQ(step, n);
  // The three charts show the step before, the current step and the step after, in this order.
  EXPECT_GT(Steps[0]->Series[0].Count(), 0) << "step " << n - 1;
  EXPECT_GT(Steps[1]->Series[0].Count(), 0) << "step " << n;
  EXPECT_EQ(Steps[2]->Series[0].Count(), 0) << "step " << n + 1 << " does not exist";
  EXPECT_EQ(Derivs[2]->Series[0].Count(), 0);

  // The same charts are used again: Steps[0] still holds the points of step n - 1, so the call
  // must empty it and not just skip the missing step.
  step = 1;
  ShowOscilCurveStep(record.Handle(), &Curve, Steps, step, row, Derivs);
  EXPECT_EQ(Steps[0]->Series[0].Count(), 0) << "step 0 does not exist";
  EXPECT_GT(Steps[1]->Series[0].Count(), 0);
  EXPECT_GT(Steps[2]->Series[0].Count(), 0);
}

TEST_F(OscilChartsTest, StepChartsShowTheSameLengthOfTimeAnElevenMmHgWindowAndTheDerivative) {
  OpenRecord record(SamplePath("NDP00002.kvf"));
  const int row = record.FindReadingWithMarks();
  int step = 3;
  ShowOscilCurveStep(record.Handle(), &Curve, Steps, step, row, Derivs);
  // The first chart's span serves as the reference for all three.
  const double length = Steps[0]->BottomAxis().Span();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Steps[i]->BottomAxis().Span(), length, 1e-9) << "position " << i;
    EXPECT_NEAR(Steps[i]->LeftAxis().Span(), 11, 1e-9);
    EXPECT_DOUBLE_EQ(Derivs[i]->LeftAxis().Minimum, -0.3);
    EXPECT_DOUBLE_EQ(Derivs[i]->LeftAxis().Maximum, 0.3);
    // The derivative has as many points as the signal, over an axis with the same start.
    EXPECT_EQ(Derivs[i]->Series[0].Count(), Steps[i]->Series[0].Count());
    EXPECT_DOUBLE_EQ(Derivs[i]->BottomAxis().Minimum, Steps[i]->BottomAxis().Minimum);
  }
  // The window ends 8 samples after the step's finish and shows its pulses below its top.
  const int32_t p = ::OpenMeasProcess(record.Handle(), row);
  SfxEdMarkRecord finish{};
  ::GetEdMark(p, ::GetEdMarkIndexOnStep(p, mtStepFinish, 1, step), &finish);
  // The sample number is a signed 16-bit value, low byte first: bytes 0x10 and 0x02 give 0x0210,
  // sample 528.
  const int finishSample = int16_t(finish.Payload[0] | finish.Payload[1] << 8);
  const int rate = ::GetSampleRate(p);
  const QPointF last = Steps[1]->Series[0].Points.back();
  // The time axis is in seconds, sample number over rate: sample 536 at 100 samples per second
  // lies at 5.36. The cast keeps the division from being cut to whole seconds.
  EXPECT_NEAR(last.x(), double(finishSample + 8) / rate, 1e-9);
  EXPECT_FLOAT_EQ(last.y(), ::GetSampleR(p, 1, finishSample + 8));
  ::FreeMeasProcess(p);
}

TEST_F(OscilChartsTest, TheDecorationsDrawTheCurrentStepAndTheInstantRiseMarks) {
  OpenRecord record(SamplePath("NDP00002.kvf"));
  const int row = record.FindReadingWithMarks();
  int step = 2;
  ShowOscilCurveStep(record.Handle(), &Curve, Steps, step, row, Derivs);
  // The handlers run during render, not here. They capture the test's locals by reference, so the
  // charts may be drawn with them only while this test runs.
  Curve.OnAfterDraw = [&](QPainter& p) { DrawOscilCurveMarks(record.Handle(), &Curve, p, row, step); };
  Steps[1]->OnAfterDraw = [&](QPainter& p) { DrawOscilStepChart(record.Handle(), Steps[1], p, row); };
  QImage curve(Curve.size(), QImage::Format_RGB32);
  Curve.render(&curve);
  const QRgb fuchsia = qRgb(255, 0, 255), maroon = qRgb(128, 0, 0);
  // Step 2 is at index 1, and its line stands at the negated pressure.
  const int x = qRound(Curve.XToPixel(-ReadSteps(record.Handle(), row).pressure[1]));
  int onLine = 0;
  // The neighbouring columns are counted too, since the line may be rounded to a pixel beside x.
  for (int dx = -1; dx <= 1; ++dx) onLine += test::CountColor(curve, QRect(x + dx, 0, 1, curve.height()), fuchsia);
  EXPECT_GT(onLine, Curve.ChartRect().height() / 2) << "the current step's line";
  QImage stepImage(Steps[1]->size(), QImage::Format_RGB32);
  Steps[1]->render(&stepImage);
  EXPECT_GT(test::CountColor(stepImage, Steps[1]->ChartRect(), maroon), 0) << "the instant-rise marks";
}

TEST_F(OscilChartsTest, SamplesPerPixelOfAChart) {
  TPlotChart chart;
  chart.resize(500, 100);
  // The limit is two samples per pixel of the chart's width: 1000 samples on 500 pixels still give
  // 1, one more gives 2. Fewer samples than pixels give 1 as well, not 0.
  EXPECT_EQ(GetSamplesPerPixel(&chart, 1000), 1);
  EXPECT_EQ(GetSamplesPerPixel(&chart, 1001), 2);
  EXPECT_EQ(GetSamplesPerPixel(&chart, 300), 1);
}

}  // namespace
}  // namespace pulvo
