// The raw record of a reading through the exports: opening, samples, ranges, steps, peaks, marks, the mark
// evaluation and the supra-systolic waveforms.
#include <cmath>
#include <cstring>
#include <vector>

#include "caller.h"

namespace {

using namespace caller;

// Gives each test its own copy of a sample file, opened, with the raw record of its first row that
// has a wave. The handles start at 0 because GoogleTest runs TearDown even after a failed
// assertion in SetUp, and the release calls must then not get uninitialised values.
class ExportProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = OpenKVFFile(dir_.Copy(kSamples / kWithEcgAndTones).c_str());
    ASSERT_GT(h_, 0);
    row_ = FirstRowWithWave(h_);
    ASSERT_GT(row_, 0);
    p_ = OpenMeasProcess(h_, row_);
    ASSERT_GT(p_, 0);
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  }
  // The raw record was opened through the file's handle, so it is released first and the file
  // last.
  void TearDown() override {
    FreeMeasProcess(p_);
    FreeKVFFile(h_);
  }
  TempDir dir_;
  int32_t h_ = 0, row_ = 0, p_ = 0;
};

TEST_F(ExportProcess, OpeningRefusals) {
  int32_t event = 0;
  for (int32_t i = 1; i <= GetMeasCount(h_) && event == 0; ++i)
    if (GetMeasType(h_, i) == 2) event = i;
  ASSERT_GT(event, 0);
  // An open raw record has a handle above 0; a refusal gives -1 and the status tells the reason:
  // this row has no raw record, while row 0 below is no row at all.
  EXPECT_EQ(OpenMeasProcess(h_, event), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_RAW_RECORD);
  EXPECT_EQ(OpenMeasProcess(h_, 0), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_READING_NUMBER);
  OpenFile plain(dir_.Copy(kSamples / kReadingsOnly));
  EXPECT_EQ(OpenMeasProcess(plain.h(), 1), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NO_RAW_RECORD);
  const int32_t second = OpenMeasProcess(h_, row_);
  EXPECT_GT(second, p_) << "the same raw record can be open twice";
  EXPECT_EQ(FreeMeasProcess(second), SFX_TRUE);
}

TEST_F(ExportProcess, SamplesAndTheirRanges) {
  const int16_t arrays = GetNumOfArrays(p_);
  const int16_t samples = GetNumOfSamples(p_);
  const int16_t rate = GetSampleRate(p_);
  ASSERT_EQ(arrays, 3);
  ASSERT_GT(samples, 100);
  ASSERT_GT(rate, 0);
  EXPECT_EQ(GetSignalSource(p_, 1), 1);
  EXPECT_EQ(GetSignalSource(p_, 2), 2);
  EXPECT_EQ(GetSignalSource(p_, 3), 3);
  // Sample n lies n / rate seconds from the start, so the sample numbered like the rate is at 1
  // second.
  EXPECT_FLOAT_EQ(GetSampleTime(p_, rate), 1.0f);

  struct Case {
    int32_t array, sample;
    uint8_t status;
  };
  // Arrays count from 1 and samples from 0. Each refused case has one wrong argument: with the 3
  // arrays here, array 4 is tested with the valid sample 0. The last case is the highest valid
  // pair. The returned values are not looked at; the status decides.
  for (const Case& c : {Case{0, 0, SFX_VALUE_OUT_OF_RANGE}, Case{arrays + 1, 0, SFX_VALUE_OUT_OF_RANGE},
                        Case{1, -1, SFX_BAD_SAMPLE_NUMBER}, Case{1, samples, SFX_BAD_SAMPLE_NUMBER},
                        Case{arrays, samples - 1, SFX_OK}}) {
    GetSampleR(p_, c.array, c.sample);
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.array << " " << c.sample;
    GetSampleI(p_, c.array, c.sample);
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.array << " " << c.sample;
    GetDeriv1(p_, c.array, c.sample);
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.array << " " << c.sample;
  }
  EXPECT_EQ(GetSampleTime(p_, samples), -1.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SAMPLE_NUMBER);
  EXPECT_EQ(GetSignalSource(p_, 0), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);

  // Physical values: the pressure's full scale, its highest and lowest samples.
  EXPECT_GT(GetHighestValue(p_, 1), 0.0f);
  EXPECT_EQ(GetHighestValue(p_, 4), 0.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  SetCodePage(0);
  const float max = GetMaxR(p_, 1, 0, samples - 1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "the status is left";
  const float min = GetMinR(p_, 1, 0, samples - 1);
  EXPECT_GE(max, min);
  for (int32_t s = 0; s < samples; s += 97) {
    EXPECT_LE(GetSampleR(p_, 1, s), max);
    EXPECT_GE(GetSampleR(p_, 1, s), min);
  }
  // The last sample of the range is included, so samples - 1 is the highest end and samples itself
  // is refused.
  EXPECT_EQ(GetMaxR(p_, 1, 0, samples), 0.0f);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SAMPLE_NUMBER);

  // Sources and their arrays.
  EXPECT_EQ(GetNumOfSrcArrays(p_, 1), 1);
  EXPECT_EQ(GetNumOfSrcArrays(p_, 2), 1);
  EXPECT_EQ(GetChannelArray(p_, 2, 1), 2);
  EXPECT_EQ(GetNumOfSrcArrays(p_, 4), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SIGNAL_SOURCE);
  EXPECT_EQ(GetChannelArray(p_, 0, 1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SIGNAL_SOURCE);

  char unit[8];
  EXPECT_EQ(GetPhysicalUnit(p_, 1, unit, sizeof unit), 4);
  EXPECT_STREQ(unit, "mmHg");
  char small[3];
  // A buffer of 3 holds two characters and the terminating zero. A result not below the buffer
  // size, here 4 against 3, tells the caller that the text was cut.
  EXPECT_EQ(GetPhysicalUnit(p_, 1, small, sizeof small), 4) << "the full length, the text cut to the buffer";
  EXPECT_STREQ(small, "mm");
  GetPhysicalUnit(p_, arrays, unit, sizeof unit);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(GetPhysicalUnit(p_, 0, unit, sizeof unit), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
}

TEST_F(ExportProcess, SampleFunctionGrid) {
  const int16_t samples = GetNumOfSamples(p_);
  // The factor is set without a process handle, so it holds for the whole library and is put back
  // to 2 at the end. Position 20 divided by 2 is sample 10.
  ASSERT_EQ(SetICoef(2), SFX_TRUE);
  EXPECT_EQ(GetICoef(), 2);
  EXPECT_FLOAT_EQ(GetFuncValue(p_, 1, 20, 0), GetSampleR(p_, 1, 10)) << "grid position 2n is sample n";
  // With factor 2 the grid ends on the last sample: for 101 samples, position 200 is accepted and
  // 201 is refused, although 201 / 2 in whole numbers would still be sample 100.
  GetFuncValue(p_, 1, (samples - 1) * 2, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  GetFuncValue(p_, 1, (samples - 1) * 2 + 1, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SAMPLE_NUMBER);
  GetFuncValue(p_, 1, 0, 2);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  GetFuncValue(p_, 9, 0, 1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  ASSERT_EQ(SetICoef(1), SFX_TRUE);
  // Position samples was inside the grid at factor 2; at factor 1 the positions are the sample
  // numbers, which end at samples - 1.
  GetFuncValue(p_, 1, samples, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SAMPLE_NUMBER) << "the grid shrinks with the factor";
  SetICoef(2);
}

TEST_F(ExportProcess, StepsAndPeaks) {
  const uint8_t steps = GetNumOfSteps(p_);
  ASSERT_GT(steps, 2);
  float previous = 1e9f;
  for (int32_t k = 1; k <= steps; ++k) {
    SfxStepRecord s{};
    ASSERT_EQ(GetStepData(p_, k, &s), SFX_TRUE);
    EXPECT_LE(s.Pressure, previous) << "from the highest pressure down";
    previous = s.Pressure;
  }
  SfxStepRecord s{};
  EXPECT_EQ(GetStepData(p_, 0, &s), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetStepData(p_, steps + 1, &s), SFX_FALSE);
  EXPECT_EQ(GetStepData(p_, 1, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  const int16_t peaks = GetNumOfPeaks(p_);
  ASSERT_GT(peaks, 1);
  // Peaks count from 0, unlike steps, so the number of peaks is the first position refused. The
  // refusal gives 0, hence the test above 0 for a real peak.
  EXPECT_GT(GetPeakIdx(p_, 0), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(GetPeakIdx(p_, peaks), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_SAMPLE_NUMBER);
}

TEST_F(ExportProcess, MarksEvaluationAndWaveforms) {
  // The waveform exports take no buffer length, so the buffer needs room for
  // SFX_SUPRA_SYSTOLIC_POINTS values.
  float wave[SFX_SUPRA_SYSTOLIC_POINTS];
  EXPECT_EQ(GetSupraSystolic_Arm(p_, wave), 0) << "no waveform before an evaluation";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  ASSERT_EQ(EvaluateProcessMarkEdit(p_), SFX_TRUE);
  // mtIndefined counts the marks of all kinds, so this number is also a valid list position, used
  // below to make the null pointer the one wrong argument.
  const int16_t all = CountEdMarks(p_, mtIndefined);
  const int16_t cycles = CountEdMarks(p_, mtPeakMax);
  EXPECT_GT(cycles, 1) << "the stand-in gives one cycle per pulse peak";
  EXPECT_EQ(CountEdMarks(p_, mtPeakRaiseMax), cycles);
  EXPECT_EQ(CountEdMarks(p_, mtProperty), 1);
  EXPECT_EQ(CountEdMarks(p_, 18), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);

  // Steps and the marks on them.
  const int16_t start = GetEdMarkIndex(p_, mtStepStart, 1);
  ASSERT_GT(start, 0);
  SfxEdMarkRecord m{};
  // A filler other than 0 shows what the call writes: Zero[0] has to become 0, and in the pressure
  // mark below the byte after the 4-byte float keeps 0xEE.
  std::memset(&m, 0xEE, sizeof m);
  ASSERT_EQ(GetEdMark(p_, start, &m), SFX_TRUE);
  EXPECT_EQ(m.Kind, mtStepStart);
  EXPECT_EQ(m.Step, GetEdStepIndex(p_, mtStepStart, 1));
  EXPECT_EQ(m.Zero[0], 0);
  int16_t index = 0;
  // The payload is raw bytes whose meaning depends on the mark kind: a step start holds a 2-byte
  // sample number, a step pressure a 4-byte float. Copying avoids a misaligned read.
  std::memcpy(&index, m.Payload, 2);
  SfxStepRecord first{};
  GetStepData(p_, m.Step, &first);
  EXPECT_EQ(index, first.FirstSample);

  const int16_t press = GetEdMarkIndex(p_, mtStepPress, 1);
  std::memset(&m, 0xEE, sizeof m);
  ASSERT_EQ(GetEdMark(p_, press, &m), SFX_TRUE);
  float value = 0;
  std::memcpy(&value, m.Payload, 4);
  EXPECT_FLOAT_EQ(value, first.Pressure);
  EXPECT_EQ(m.Payload[4], 0xEE) << "bytes past the value are left as they were";

  const int16_t onStep = CountEdMarksOnStep(p_, mtPeakMax, 2);
  for (int16_t n = 1; n <= onStep; ++n) {
    // The marks are numbered from 1 within step 2, but the result is a position in the whole list,
    // which is what GetEdMark takes.
    const int16_t pos = GetEdMarkIndexOnStep(p_, mtPeakMax, n, 2);
    ASSERT_GT(pos, 0);
    GetEdMark(p_, pos, &m);
    EXPECT_EQ(m.Kind, mtPeakMax);
  }
  EXPECT_EQ(GetEdMarkIndex(p_, mtStepStart, 0), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetEdMarkIndexOnStep(p_, mtPeakMax, 1, 33), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(CountEdMarksOnStep(p_, mtPeakMax, 0), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetEdMark(p_, 4801, &m), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(GetEdMark(p_, all, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  // One cycle of the pressure as the arm waveform, 0.9 of it as the aorta's.
  MeasRec r;
  GetMeasRec(h_, row_, &r.rec);
  const int16_t points = GetSupraSystolic_Arm(p_, wave);
  // One heart cycle lasts 60 / pulse seconds. A pulse of 75 at 100 samples per second would give
  // 0.8 * 100 = 80 points.
  EXPECT_EQ(points, static_cast<int16_t>(std::nearbyint(60.0 / r.rec._HRT * GetSampleRate(p_))));
  EXPECT_FLOAT_EQ(wave[5], GetSampleR(p_, 1, 5));
  std::vector<float> aorta(SFX_SUPRA_SYSTOLIC_POINTS);
  EXPECT_EQ(GetSupraSystolic_Aorta(p_, aorta.data()), points);
  EXPECT_FLOAT_EQ(aorta[5], 0.9f * GetSampleR(p_, 1, 5));
}

TEST(ExportProcessMarks, EveryRawRecordOfTheSamplesHasItsMarks) {
  // The sample archive stores a mark list for some readings only; every other raw record gets its list
  // built from its steps and peaks when it is opened, so that each one shows its steps and curve.
  for (const char* name : {"DIP00005.kvf", "NPK00003.kvf"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    OpenFile f(dir.Copy(kSamples / name));
    ASSERT_GT(f.h(), 0);
    int records = 0, withMarks = 0;
    for (int32_t i = 1; i <= GetMeasCount(f.h()); ++i) {
      if (!WaveExist(f.h(), i)) continue;
      const int32_t p = OpenMeasProcess(f.h(), i);
      ASSERT_GT(p, 0) << "row " << i;
      ++records;
      const int steps = GetNumOfSteps(p);
      const int16_t peaks = GetNumOfPeaks(p);
      if (CountEdMarks(p, mtIndefined) > 0) ++withMarks;
      if (steps > 0 || peaks > 0) {
        // A step gets either a normal or an empty start mark, so the two counts add up to the
        // steps, for example 7 and 1 for 8 steps.
        EXPECT_EQ(CountEdMarks(p, mtStepStart) + CountEdMarks(p, mtEmptStepStart), steps) << "row " << i;
        EXPECT_EQ(CountEdMarks(p, mtInstRaiseMax), peaks) << "row " << i;
        EXPECT_EQ(CountEdMarks(p, mtProperty), 1) << "row " << i;
      }
      FreeMeasProcess(p);
    }
    std::printf("%s: %d raw records, %d with marks\n", name, records, withMarks);
    // Without this floor the comparison below would also hold when no record was found, as 0
    // equals 0.
    EXPECT_GT(records, 100);
    EXPECT_EQ(withMarks, records) << "every raw record of the samples has steps and peaks";
    EXPECT_EQ(KVFDataChanged(f.h()), SFX_FALSE) << "marks built on reading change nothing in the record";
  }
}

}  // namespace
