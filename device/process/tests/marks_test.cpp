// Edit marks built from a raw record, their lookups, the evaluation through the outside analysis library
// (the tests' stand-in) and the analysis version stamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "kvf/exam_data.h"
#include "process/ed_mark_list.h"
#include "process/mark_building.h"
#include "process/mark_evaluation.h"
#include "process/meas_process.h"
#include "process/ptt_library.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 1000;
constexpr int kRate = 100;
constexpr int16_t kReading = 5;

// A raw record with a one-byte pressure array of scale 1 (its raw values are its physical values), an ECG
// array, the given steps and peaks, and a pressure curve that rises and falls around every 60th sample.
std::unique_ptr<TMeasProcess> MakeRecord(std::vector<TProcessStep> steps, std::vector<int16_t> peaks) {
  auto p = std::make_unique<TMeasProcess>();
  p->readingNumber = kReading;
  p->header.capacity = kSamples;
  p->header.sampleRate = kRate;
  p->header.arrayCount = 2;
  p->desc[0] = {kElemU8, kSourcePressure, 255, 0, 0, 0};
  p->desc[1] = {kElemI8, kSourceECG, 127, 0, 0, 0};
  p->data[0].resize(kSamples);
  p->data[1].resize(kSamples);
  for (int s = 0; s < kSamples; ++s) {
    p->data[0][static_cast<size_t>(s)] = static_cast<uint8_t>(150 - s / 10 + (s % 60 < 30 ? s % 60 : 60 - s % 60));
    p->data[1][static_cast<size_t>(s)] = static_cast<uint8_t>(s % 60 == 30 ? 100 : 0);
  }
  p->samplesPerArray = kSamples;
  p->bytesPerFrame = 2;
  p->totalDataBytes = 2 * kSamples;
  p->block.stepCount = static_cast<uint8_t>(steps.size());
  for (size_t k = 0; k < steps.size(); ++k) p->block.steps[k] = steps[k];
  p->block.peakCount = static_cast<int16_t>(peaks.size());
  for (size_t i = 0; i < peaks.size(); ++i) p->block.peaks[i] = peaks[i];
  return p;
}

std::vector<uint8_t> Kinds(const TEdMarkList& l) {
  std::vector<uint8_t> k;
  for (uint16_t i = 0; i < l.count; ++i) k.push_back(l.marks[i].Kind());
  return k;
}

// Steps from high pressure to low, as the cleaned copy orders them.
TProcessStep Step(uint16_t start, uint16_t finish, uint16_t press, uint16_t ampl) { return {start, finish, press, ampl}; }

class PttFolder : public ::testing::Test {
 protected:
  // The folder of the tests' stand-in.
  void UseStandIn() { ResetPttLibraryForTests(PULVO_PTT_STANDIN_DIR); }
  // A folder without the library.
  void UseEmptyFolder() {
    empty_ = fs::temp_directory_path() / ("pulvo_noptt_" + std::to_string(::getpid()));
    fs::create_directories(empty_);
    ResetPttLibraryForTests(empty_.string());
  }
  void TearDown() override {
    std::error_code ec;
    if (!empty_.empty()) fs::remove_all(empty_, ec);
    ResetPttLibraryForTests("");
  }
  fs::path empty_;
};

TEST(MarkBuilding, EmptyStepsGiveEmptyStepMarksAndTheProperty) {
  auto p = MakeRecord({Step(100, 200, 160, 0), Step(300, 400, 140, 0)}, {});
  auto list = CreateMarksFromProcess(*p);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Kinds(*list), (std::vector<uint8_t>{mtEmptStepStart, mtEmptStepFinish, mtEmptStepStart, mtEmptStepFinish,
                                                mtProperty}));
  EXPECT_EQ(list->marks[0].SampleIndex(), 100);
  EXPECT_EQ(list->marks[1].SampleIndex(), 200);
  EXPECT_EQ(list->marks[2].Step(), 2);
  EXPECT_EQ(list->slotCount, kMarkSlots);
  EXPECT_EQ(list->process, p.get());

  auto nothing = MakeRecord({}, {});
  EXPECT_EQ(CreateMarksFromProcess(*nothing), nullptr) << "neither steps nor peaks: no list";
}

TEST(MarkBuilding, StepsPeaksAndSmoothedAmplitudes) {
  // Three non-empty steps: three smoothed amplitudes, added from the last step to the first.
  auto p = MakeRecord({Step(100, 199, 160, 10), Step(200, 299, 140, 20), Step(300, 399, 120, 30)}, {150, 250, 450});
  auto list = CreateMarksFromProcess(*p);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CountMarks(mtStepStart), 3);
  EXPECT_EQ(list->CountMarks(mtStepPress), 3);
  EXPECT_EQ(list->CountMarks(mtInstRaiseMax), 3);
  EXPECT_EQ(list->CountMarks(mtAvgStepAmpl), 3);
  EXPECT_EQ(list->marks[2].Value(), 160.0f) << "pressure times the scale of array 1";
  EXPECT_EQ(list->marks[3].Value(), 10.0f);

  // Peaks: ordinal from 1, the step that holds the peak (none for 450).
  const TEdMark& peak1 = list->marks[MarkPos(*list, mtInstRaiseMax, 1) - 1];
  EXPECT_EQ(peak1.SampleIndex(), 150);
  EXPECT_EQ(peak1.Ordinal(), 1);
  EXPECT_EQ(peak1.Step(), 1);
  EXPECT_EQ(MarkStep(*list, mtInstRaiseMax, 3), 0);

  // The smoothing of a = 10, 20, 30 with the padded ends 2.5, 5 | 15, 7.5; computed independently:
  // w = (0.006363, 0.19641, 0.5, 0.19641, 0.006363), value_k = sum w_j a_(k+2-j) / sum w.
  const double w[5] = {0.006363, 0.19641, 0.5, 0.19641, 0.006363};
  const double a[7] = {2.5, 5, 10, 20, 30, 15, 7.5};  // a[-1] .. a[5]
  const double sum = w[0] + w[1] + w[2] + w[3] + w[4];
  for (int k = 3; k >= 1; --k) {
    const double v = (w[0] * a[k + 3] + w[1] * a[k + 2] + w[2] * a[k + 1] + w[3] * a[k] + w[4] * a[k - 1]) / sum;
    const TEdMark& m = list->marks[MarkPos(*list, mtAvgStepAmpl, 4 - k) - 1];
    EXPECT_EQ(m.Step(), k) << "from the last step to the first";
    EXPECT_NEAR(m.Value(), v, 1e-4);
  }
  EXPECT_EQ(list->marks[list->count - 1].Kind(), mtProperty);

  auto two = MakeRecord({Step(100, 199, 160, 10), Step(200, 299, 140, 20)}, {});
  EXPECT_EQ(CreateMarksFromProcess(*two)->CountMarks(mtAvgStepAmpl), 0) << "two steps are not smoothed";
}

TEST(MarkLookups, PositionsByKindAndByNonEmptyStep) {
  // The second step is empty: step 2 of the lookups on a step is the third step. (The cleaned copy of a
  // record moves empty steps to the end; a stored list keeps them where they were.)
  auto p = MakeRecord({Step(100, 199, 160, 10), Step(200, 299, 140, 0), Step(300, 399, 120, 30)}, {150, 350, 360});
  auto list = std::make_unique<TEdMarkList>();
  list->process = p.get();
  BuildMarks(*list, *p, p->block);
  const uint16_t pos = MarkPosOnStep(*list, mtInstRaiseMax, 2, 1);
  ASSERT_NE(pos, 0);
  EXPECT_EQ(list->marks[pos - 1].SampleIndex(), 350);
  EXPECT_EQ(CountMarksOnStep(*list, mtInstRaiseMax, 2), 2);
  EXPECT_EQ(CountMarksOnStep(*list, mtInstRaiseMax, 1), 1);
  EXPECT_EQ(CountMarksOnStep(*list, mtIndefined, 1), 0);
  EXPECT_EQ(CountMarksOnStep(*list, mtInstRaiseMax, 3), 0) << "only two non-empty steps";
  EXPECT_EQ(MarkPosOnStep(*list, mtInstRaiseMax, 2 + 64, 1), pos) << "the step number is taken modulo 64";
  EXPECT_EQ(MarkPos(*list, mtInstRaiseMax, 1 + 8192), MarkPos(*list, mtInstRaiseMax, 1)) << "n modulo 8192";
  EXPECT_EQ(MarkPos(*list, mtInstRaiseMax, 4), 0);
  EXPECT_EQ(MarkPos(*list, mtInstRaiseMax, 0), 0);
}

TEST(ExtendedValues, RoundedEntriesAndTheViabilityRatio) {
  TPttResults r;
  struct Case {
    int block, entry;
    float value;
    int slot;
    int16_t expected;
    const char* why;
  };
  const Case cases[] = {
      {2, 12, 40.0f, 12, 150, "(100 - 40) / 40 x 100"},
      {2, 12, 0.4f, 12, 0, "a value rounding to 0 gives 0"},
      {1, 9, 812.5f, 1, 812, "halves to the even neighbour"},
      {1, 7, 121.5f, 2, 122, "halves to the even neighbour"},
      {2, 9, -3.4f, 10, -3, "negative values round too"},
  };
  for (const auto& c : cases) {
    r.SetEntryValue(c.block, c.entry, c.value);
    r.SetEntryValid(c.block, c.entry, true);
    EXPECT_TRUE(ExtValueValid(r, c.slot));
    EXPECT_EQ(ExtValue(r, c.slot), c.expected) << c.why;
  }
  r.SetEntryValid(1, 8, false);
  r.SetEntryValue(1, 8, 33.0f);
  EXPECT_FALSE(ExtValueValid(r, 4));
  EXPECT_EQ(ExtValue(r, 4), 0) << "an entry without its flag reads 0";
  EXPECT_FALSE(ExtValueValid(r, 3)) << "slot 3 is never made";
}

TEST_F(PttFolder, LoadCodes) {
  UseEmptyFolder();
  EXPECT_EQ(GetPttLoadCode(), kPttNotTried);
  EXPECT_EQ(LoadPttLibrary(), kPttAbsent);
  EXPECT_EQ(LoadPttLibrary(), kPttAbsent) << "final for the run";

  std::ofstream(empty_ / "libptt.so") << "not a shared library";
  ResetPttLibraryForTests(empty_.string());
  EXPECT_EQ(LoadPttLibrary(), kPttFailed);

  UseStandIn();
  EXPECT_EQ(LoadPttLibrary(), kPttLoaded);
  EXPECT_TRUE(PttLoaded());
}

TEST_F(PttFolder, AnalysisVersionStamp) {
  // Expected values from an independent CRC-32: Python's zlib.crc32 of the revision lines (and of the
  // stand-in's revision text after them), with its final inversion undone.
  UseEmptyFolder();
  EXPECT_EQ(AnalysisVersionStamp(), 0x5E2F48EA);
  UseStandIn();
  EXPECT_EQ(AnalysisVersionStamp(), 0x5158E3BB);
}

// An exam whose row 1 is the reading of the test records.
std::unique_ptr<TExamData> ExamWithReading(uint8_t error = 0) {
  auto exam = std::make_unique<TExamData>();
  exam->rowCount = 1;
  TReadingRow& r = exam->Row(1);
  r.number = kReading;
  r.time = 600;
  r.kind = kRowReading;
  r.sys = 130;
  r.mbp = 100;
  r.dia = 80;
  r.hr = 60;
  r.error = error;
  exam->ecgChannel = 1;
  return exam;
}

TEST_F(PttFolder, EvaluationAddsCyclesWaveformsAndValues) {
  UseStandIn();
  auto p = MakeRecord({Step(100, 399, 160, 10), Step(400, 699, 140, 20), Step(700, 999, 120, 30)},
                      {150, 210, 270, 330});
  p->marks = CreateMarksFromProcess(*p);
  auto exam = ExamWithReading();
  TPttResults r;
  EvalMarks(*p->marks, *exam, r);
  const TEdMarkList& l = *p->marks;
  EXPECT_EQ(l.evaluated, 1);
  EXPECT_EQ(l.CountMarks(mtPeakMax), 4);
  EXPECT_EQ(l.CountMarks(mtPeakRaiseMax), 4);
  EXPECT_EQ(l.CountMarks(mtIncisura), 4);
  EXPECT_EQ(l.CountMarks(mtPeakMax2), 4);
  uint8_t channel = 0;
  int32_t stamp = 0;
  ASSERT_TRUE(l.GetPttMark(channel, stamp));
  EXPECT_EQ(channel, 1) << "the property mark carries the exam's ECG channel";
  EXPECT_EQ(stamp, AnalysisVersionStamp());

  // The cycle of the second peak (210): the steepest rise at 208 with the slope of the pressure there.
  const TEdMark& rise = l.marks[MarkPos(l, mtPeakRaiseMax, 2) - 1];
  EXPECT_EQ(rise.SampleIndex(), 208);
  EXPECT_EQ(rise.Ordinal(), 2);
  EXPECT_EQ(rise.Step(), 1);
  EXPECT_EQ(rise.Array(), 1);
  const double slope = kRate * 0.5 * (p->SampleR(1, 209) - p->SampleR(1, 207));
  EXPECT_FLOAT_EQ(rise.CycleValue(), static_cast<float>(slope));
  EXPECT_FLOAT_EQ(l.marks[MarkPos(l, mtPeakMax, 2) - 1].CycleValue(), p->SampleR(1, 210));

  // One cycle's worth of points: 60 / HR x rate.
  EXPECT_EQ(r.points, 100);
  EXPECT_FLOAT_EQ(r.armWave[10], p->SampleR(1, 10));
  EXPECT_FLOAT_EQ(r.aortaWave[10], 0.9f * p->SampleR(1, 10));
  EXPECT_EQ(ExtValue(r, 1), 1300) << "the stand-in's dP/dt is 10 x SYS";
  EXPECT_EQ(ExtValue(r, 6), 120) << "SYSao = SYS - 10";
  EXPECT_EQ(ExtValue(r, 11), 310) << "310.5 rounds to the even neighbour";
  EXPECT_EQ(ExtValue(r, 12), 150);
}

TEST_F(PttFolder, NothingIsEvaluatedWithoutTheLibraryOrForAFailedReading) {
  auto p = MakeRecord({Step(100, 399, 160, 10)}, {150, 210});
  p->marks = CreateMarksFromProcess(*p);
  const uint16_t before = p->marks->count;
  TPttResults r;

  UseEmptyFolder();
  EvalMarks(*p->marks, *ExamWithReading(), r);
  EXPECT_EQ(p->marks->evaluated, 0);
  EXPECT_EQ(p->marks->count, before);

  UseStandIn();
  EvalMarks(*p->marks, *ExamWithReading(7), r);
  EXPECT_EQ(p->marks->evaluated, 0) << "a reading with a device error is not evaluated";
  p->readingNumber = 0;
  EvalMarks(*p->marks, *ExamWithReading(), r);
  EXPECT_EQ(p->marks->evaluated, 0) << "nor a record without a reading number";
}

}  // namespace
}  // namespace sfygox
