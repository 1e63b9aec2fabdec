// The raw reading record: its stored form, the load repairs and trimming of older recordings, the
// physical values, derivatives and interpolation, and the cleaned step-and-peak copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/codepage.h"
#include "kvf/byte_order.h"
#include "kvf/kvf_stream.h"
#include "process/ed_mark_list.h"
#include "process/meas_process.h"
#include "process/mon_info.h"

namespace sfygox {
namespace {

// Shorthand for one descriptor in MakeRecord. The last two fields default to 0, so most tests
// write only type, source and coefficient, and only tests of the pressure start or the zero offset
// go further.
struct TArraySpec {
  uint8_t type;
  uint8_t source;
  int16_t coef;
  uint8_t start = 0;
  int16_t zero = 0;
};

// A record with the given arrays and frames; sample s of every array holds fill(a, s).
std::unique_ptr<TMeasProcess> MakeRecord(uint8_t formatCode, const std::vector<TArraySpec>& arrays, int frames,
                        int64_t (*fill)(int a, int s) = nullptr) {
  // The record is filled field by field without Load, so none of the load repairs or trimming has
  // touched it. Tests reach those through RoundTrip. With no fill function every sample stays 0.
  auto holder = std::make_unique<TMeasProcess>();
  TMeasProcess& p = *holder;
  p.readingNumber = 7;
  p.header = TRecHeader{formatCode, 6000, 100, static_cast<uint8_t>(arrays.size())};
  int bpf = 0;
  for (size_t i = 0; i < arrays.size(); ++i) {
    const TArraySpec& s = arrays[i];
    p.desc[i] = TArrayDesc{s.type, s.source, s.coef, s.start, 0, s.zero};
    size_t size = ElementSize(s.type);
    // A frame is one sample of every array, so its size is the sum of the element sizes: a uint16
    // and an int16 array give 4, and 100 frames give totalDataBytes 400.
    bpf += static_cast<int>(size);
    p.data[i].assign(static_cast<size_t>(frames) * size, 0);
    for (int k = 0; k < frames && fill; ++k) {
      // fill receives the array number counted from 1, as the accessors such as SampleR count it,
      // while desc and data are indexed from 0.
      int64_t v = fill(static_cast<int>(i) + 1, k);
      if (s.type == kElemF32) {
        PutF32(p.data[i], static_cast<size_t>(k) * 4, static_cast<float>(v));
      } else {
        // Samples are stored low byte first. Shifting a negative value keeps its two's complement,
        // so -4 in an int16 array becomes FC FF and reads back as -4.
        for (size_t j = 0; j < size; ++j) p.data[i][static_cast<size_t>(k) * size + j] = static_cast<uint8_t>(v >> (8 * j));
      }
    }
  }
  p.bytesPerFrame = static_cast<uint8_t>(bpf);
  p.totalDataBytes = frames * bpf;
  p.samplesPerArray = static_cast<uint16_t>(frames);
  return holder;
}

// Stores the record and loads it again from a second stream over the same bytes, so the result has
// passed all of Load's checks and repairs. It is null when Load refuses the bytes, so callers
// assert on it before use. bytesOut receives the stored form before loading.
std::unique_ptr<TMeasProcess> RoundTrip(const TMeasProcess& p, std::vector<uint8_t>* bytesOut = nullptr) {
  TKVFStream out;
  p.Store(out);
  if (bytesOut) *bytesOut = out.Memory();
  TKVFStream in(out.Memory());
  return TMeasProcess::Load(in);
}

TEST(MeasProcessStoredForm, FieldsAndArraysRoundTrip) {
  auto pHolder = MakeRecord(6, {{kElemU16, kSourcePressure, 300}, {kElemI16, kSourceECG, 5}}, 100,
                              [](int a, int s) -> int64_t { return a * 1000 + s; });
    TMeasProcess& p = *pHolder;
  p.block.stepCount = 2;
  p.block.steps[0] = {10, 40, 30000, 200};
  p.block.steps[1] = {50, 80, 28000, 400};
  p.block.peakCount = 3;
  p.block.peaks[0] = 20, p.block.peaks[1] = 35, p.block.peaks[2] = 60;
  p.desc[7].reserved = 9;  // unused descriptors and reserved bytes are kept as they are
  std::vector<uint8_t> bytes;
  auto back = RoundTrip(p, &bytes);
  ASSERT_TRUE(back);
  // Two arrays of 2-byte samples make 4 bytes for each of the 100 frames, behind a fixed part
  // whose size does not depend on the number of arrays, steps or peaks.
  EXPECT_EQ(bytes.size(), TMeasProcess::kFixedStoredSize + 100 * 4);
  EXPECT_EQ(GetI16(bytes, 0), 7);
  // The reading number takes 2 bytes and the block starts with 32 step slots of 8 bytes, used or
  // not, so the step count is at 2 + 256.
  EXPECT_EQ(GetU8(bytes, 2 + 256), 2);                       // step count
  EXPECT_EQ(GetU8(bytes, 2 + TProcessBlock::kSize + 5), 2);  // array count
  // The fixed part ends with the 32-bit data size, directly before the first sample.
  EXPECT_EQ(GetI32(bytes, TMeasProcess::kFixedStoredSize - 4), 400);
  EXPECT_EQ(GetU16(bytes, TMeasProcess::kFixedStoredSize), 1000);      // array 1 sample 0
  // The arrays are stored whole, one after the other: array 1 takes 100 * 2 = 200 bytes.
  // AppendByte, in contrast, receives its bytes frame by frame.
  EXPECT_EQ(GetU16(bytes, TMeasProcess::kFixedStoredSize + 200), 2000);  // array 2 follows array 1
  EXPECT_EQ(back->block, p.block);
  EXPECT_EQ(back->desc, p.desc);
  EXPECT_EQ(back->data[0], p.data[0]);
  EXPECT_EQ(back->data[1], p.data[1]);
  EXPECT_EQ(back->NumOfSamples(), 100);
}

// Integers are divided by the full scale of their type and multiplied by the coefficient: 65535 /
// 65535 * 300 = 300. In the uint8 case coefficient and full scale are both 255, so the factor is 1
// and 100 with offset 10 gives 110. The unused type gives 0 even with an offset of 7.
TEST(MeasProcessScaling, PhysicalValues) {
  struct Case {
    TArraySpec spec;
    int64_t raw;
    float value;
    const char* why;
  } cases[] = {
      {{kElemU16, kSourcePressure, 300}, 65535, 300.0f, "uint16 full scale"},
      {{kElemU16, kSourcePressure, 300}, 0, 0.0f, "uint16 zero"},
      {{kElemI8, kSourceTones, 127}, -127, -127.0f, "int8 negative full scale"},
      {{kElemI16, kSourceECG, 5}, 32767, 5.0f, "int16 full scale"},
      {{kElemU8, kSourceTones, 255, 0, 10}, 100, 110.0f, "uint8 with a zero offset"},
      {{kElemI32, kSourceECG, 2}, 2147483647, 2.0f, "int32 full scale"},
      {{kElemF32, kSourceECG, 1}, 3, 3.0f, "floats read as stored"},
      {{kElemUnused, kSourceECG, 100, 0, 7}, 1234, 0.0f, "type 5 reads as 0"},
  };
  for (const Case& c : cases) {
    // MakeRecord takes a plain function pointer, which cannot capture the raw value of the case.
    // The record is therefore built with zeros and filled below, with the same value in every
    // sample.
    auto pHolder = MakeRecord(6, {c.spec}, 4, nullptr);
    TMeasProcess& p = *pHolder;
    for (int s = 0; s < 4; ++s) {
      size_t size = ElementSize(c.spec.type);
      if (c.spec.type == kElemF32) {
        PutF32(p.data[0], static_cast<size_t>(s) * 4, static_cast<float>(c.raw));
      } else {
        for (size_t j = 0; j < size; ++j) p.data[0][static_cast<size_t>(s) * size + j] = static_cast<uint8_t>(c.raw >> (8 * j));
      }
    }
    EXPECT_FLOAT_EQ(p.SampleR(1, 1), c.value) << c.why;
  }
}

// Load replaces coefficients that are too large for their source. For int16 ECG the limit lies
// between 319 and 320; for int8 tones 320 still passes and 400 becomes 100. A pressure coefficient
// of 400 is kept.
TEST(MeasProcessLoad, CoefficientRepairs) {
  struct Case {
    TArraySpec spec;
    int16_t coef;
  } cases[] = {
      {{kElemI16, kSourceECG, 320}, 30},
      {{kElemI16, kSourceECG, 319}, 319},
      {{kElemI8, kSourceTones, 400}, 100},
      {{kElemI8, kSourceTones, 320}, 320},
      {{kElemU16, kSourcePressure, 400}, 400},
  };
  for (const Case& c : cases) {
    // The array under test is the second one, behind an ordinary pressure array, hence
    // ArrayCoef(2) below.
    auto back = RoundTrip(*MakeRecord(6, {{kElemU16, kSourcePressure, 300}, c.spec}, 10));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ArrayCoef(2), c.coef) << c.spec.coef;
  }
}

// Codes 0 to 2 lose 32 samples at the end: 1000 - 32 = 968, and with a second array the pressure
// start of 4 brings it to 964. A last step past the end of 600 samples gives 600 - 32 + 1 = 569,
// unless the last usable peak lies later; then the results equal that peak + 2, so 580 gives 582
// and 590 gives 592. A step ending at 500 with a peak at 800 leaves 501 samples, indexes 0 to 500.
TEST(MeasProcessLoad, Trimming) {
  struct Case {
    const char* why;
    uint8_t formatCode;
    int arrays;  // 1: pressure only; 2: pressure and ECG
    int frames;
    std::vector<TProcessStep> steps;
    std::vector<int16_t> peaks;
    int samples;
    uint8_t pressureStart;
  } cases[] = {
      {"group A without steps, two arrays: 32 trimmed, then the pressure start of 4", 0, 2, 1000, {}, {}, 964, 4},
      {"group A without steps, one array keeps start 0", 1, 1, 1000, {}, {}, 968, 0},
      {"group A, samples well after the last step", 2, 1, 1000, {{100, 500, 1, 1}}, {200, 450}, 968, 0},
      {"group A, a last peak beyond the steps ends the samples after them", 0, 1, 1000, {{100, 500, 1, 1}},
       {100, 800}, 501, 0},
      {"group A, last step reaching the end, an early last peak", 0, 1, 600, {{100, 650, 1, 1}}, {300}, 569, 0},
      {"group A, last step reaching the end, a late last peak", 0, 1, 600, {{100, 650, 1, 1}}, {580}, 582, 0},
      {"group A, a last peak below the one before it is passed over", 0, 1, 600, {{100, 650, 1, 1}}, {590, 100}, 592,
       0},
      {"group B trims one sample; a last step ending there ends one before", 3, 1, 1000, {{100, 999, 1, 1}}, {}, 999, 0},
      {"other codes are left alone", 6, 2, 1000, {}, {}, 1000, 0},
  };
  for (const Case& c : cases) {
    std::vector<TArraySpec> specs = {{kElemU16, kSourcePressure, 300}};
    if (c.arrays == 2) specs.push_back({kElemI16, kSourceECG, 5});
    auto pHolder = MakeRecord(c.formatCode, specs, c.frames);
    TMeasProcess& p = *pHolder;
    // The block has fixed slots and separate counts, so both have to be set; slots beyond the
    // count stay as MakeRecord left them.
    p.block.stepCount = static_cast<uint8_t>(c.steps.size());
    for (size_t k = 0; k < c.steps.size(); ++k) p.block.steps[k] = c.steps[k];
    p.block.peakCount = static_cast<int16_t>(c.peaks.size());
    for (size_t k = 0; k < c.peaks.size(); ++k) p.block.peaks[k] = c.peaks[k];
    auto back = RoundTrip(p);
    ASSERT_TRUE(back) << c.why;
    EXPECT_EQ(back->NumOfSamples(), c.samples) << c.why;
    EXPECT_EQ(back->desc[0].start, c.pressureStart) << c.why;
    // Trimming lowers only the number of samples, so ArrayByteSize must not be used to work out
    // how many samples are valid.
    EXPECT_EQ(back->ArrayByteSize(1), c.frames * 2) << c.why << ": the data keep their untrimmed size";
    // Of 1000 samples 999 remain, so the last valid index is 998 and a step that ended at 999 has
    // to move with it.
    if (c.formatCode == 3) {
      EXPECT_EQ(back->block.steps[0].finish, 998) << c.why;
    }
  }
}

TEST(MeasProcessLoad, RefusesDamage) {
  // The patched offsets follow from the block layout: 256 bytes of steps, 1 byte of step count and
  // 512 two-byte peaks put the peak count at 1281; another 2 + 1024 bytes put the notch count at
  // 2307. The limits are 32 steps, 512 peaks and 512 notches, and each case goes just past one of
  // them or makes a count negative, cuts the bytes or falsifies a size.
  struct Case {
    const char* why;
    void (*patch)(std::vector<uint8_t>&);
  } cases[] = {
      {"capacity above 0xFFF8", [](std::vector<uint8_t>& b) { PutU16(b, 2 + TProcessBlock::kSize + 1, 0xFFF9); }},
      {"no arrays", [](std::vector<uint8_t>& b) { b[2 + TProcessBlock::kSize + 5] = 0; }},
      {"nine arrays", [](std::vector<uint8_t>& b) { b[2 + TProcessBlock::kSize + 5] = 9; }},
      {"33 steps", [](std::vector<uint8_t>& b) { b[2 + 256] = 33; }},
      {"513 peaks", [](std::vector<uint8_t>& b) { PutI16(b, 2 + 1281, 513); }},
      {"a negative peak count", [](std::vector<uint8_t>& b) { PutI16(b, 2 + 1281, -1); }},
      {"513 notches", [](std::vector<uint8_t>& b) { PutI16(b, 2 + 2307, 513); }},
      {"a negative data size", [](std::vector<uint8_t>& b) { PutI32(b, TMeasProcess::kFixedStoredSize - 4, -2); }},
      {"a data size beyond the stored bytes",
       [](std::vector<uint8_t>& b) { PutI32(b, TMeasProcess::kFixedStoredSize - 4, 0x7FFFFFF0); }},
      {"truncated data", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"truncated block", [](std::vector<uint8_t>& b) { b.resize(1000); }},
  };
  auto pHolder = MakeRecord(6, {{kElemU16, kSourcePressure, 300}}, 100);
    TMeasProcess& p = *pHolder;
  TKVFStream out;
  p.Store(out);
  for (const Case& c : cases) {
    // Each case patches its own copy, so one kind of damage cannot hide another.
    auto b = out.Memory();
    c.patch(b);
    TKVFStream in(b);
    EXPECT_FALSE(TMeasProcess::Load(in)) << c.why;
    // A refused record also leaves the stream in its failed state. TEdMarkList::Load behaves
    // differently and clears the error.
    EXPECT_FALSE(in.Ok()) << c.why;
  }
}

TEST(MeasProcessLoad, MoreFramesThanTheCapacityKeepsEverySample) {
  auto pHolder = MakeRecord(6, {{kElemU16, kSourcePressure, 300}}, 100);
  TKVFStream out;
  pHolder->Store(out);
  auto b = out.Memory();
  PutU16(b, 2 + TProcessBlock::kSize + 1, 99);  // capacity below the 100 stored frames
  TKVFStream in(b);
  auto back = TMeasProcess::Load(in);
  ASSERT_TRUE(back) << "a recording with more frames than its capacity is read, not refused";
  EXPECT_EQ(back->samplesPerArray, pHolder->samplesPerArray);
  // The record is accepted although it breaks its own capacity, so code that relies on the
  // capacity has to ask SamplesFit first.
  EXPECT_FALSE(back->SamplesFit());
  for (int i = 0; i < back->samplesPerArray; ++i) ASSERT_EQ(back->SampleR(1, i), pHolder->SampleR(1, i)) << i;
}

TEST(MeasProcessAccess, MaxMinAndChannels) {
  // Coefficient 32767 on an int16 array makes the scale 1, so the physical values equal the raw
  // numbers in the list.
  auto pHolder = MakeRecord(6, {{kElemI16, kSourceECG, 32767}, {kElemU16, kSourcePressure, 300}, {kElemI16, kSourceECG, 32767}},
                              8, [](int, int s) -> int64_t { static const int v[] = {3, 9, 1, 9, -4, 2, -4, 0}; return v[s]; });
    TMeasProcess& p = *pHolder;
  EXPECT_FLOAT_EQ(p.MaxR(1, 0, 7), 9.0f);
  EXPECT_FLOAT_EQ(p.MinR(1, 0, 7), -4.0f);
  // A reversed range is not swapped and not empty: the result is the sample at the first index,
  // here 2.
  EXPECT_FLOAT_EQ(p.MaxR(1, 5, 2), p.SampleR(1, 5));  // to < from
  EXPECT_EQ(p.CountArraysOfSource(kSourceECG), 2);
  // The result is an array number counted from 1. The ECG arrays are 1 and 3, so ECG channel 2 is
  // array 3, and 0 means there is no such channel.
  EXPECT_EQ(p.ChannelArray(kSourceECG, 2), 3);
  EXPECT_EQ(p.ChannelArray(kSourceECG, 3), 0);
  EXPECT_EQ(p.ChannelArray(kSourcePressure, 1), 2);
  EXPECT_FLOAT_EQ(p.SampleTime(50), 0.5f);
  EXPECT_EQ(p.PhysicalUnit(2), "mmHg");
  EXPECT_EQ(p.PhysicalUnit(1), "mV");
  // The text language is shared by the whole program. It is set back to 0 below, or later tests
  // would get Russian texts.
  SetTextLanguage(1);
  EXPECT_EQ(p.PhysicalUnit(1), "\xEC\xC2");
  SetTextLanguage(0);
}

TEST(MeasProcessAccess, DerivativeAndInterpolation) {
  // A ramp of 10 per sample with unit scale: the derivative is 10 x the sample rate.
  auto rampHolder = MakeRecord(6, {{kElemU16, kSourcePressure, -1}}, 20, [](int, int s) -> int64_t { return 10 * s; });
    TMeasProcess& ramp = *rampHolder;
  ramp.desc[0].coef = static_cast<int16_t>(-1);
  // Steps of 65536 on an int32 array with coefficient 32767 come to about 1 unit per sample (65536
  // * 32767 / 2147483647), large enough to compare as floats.
  auto pHolder = MakeRecord(6, {{kElemI32, kSourcePressure, 32767}}, 20, [](int, int s) -> int64_t { return s * 65536; });
    TMeasProcess& p = *pHolder;
  // The method is a shared setting, and the indexes below hold for method 1 only, so the test
  // stops here if another one is active.
  ASSERT_EQ(DiffMethod(), 1);
  EXPECT_FLOAT_EQ(p.Deriv1(1, 2), 0.0f);  // method 1 needs three samples on each side
  const float slope = p.SampleR(1, 1) - p.SampleR(1, 0);
  // The slope is per sample and the record runs at 100 samples per second, so the derivative per
  // second is 100 times as large.
  EXPECT_NEAR(p.Deriv1(1, 3), slope * 100, 1e-3);
  // Of samples 0 to 19 only 18 and 19 follow index 17, one too few, so the result is 0. Index 16
  // is the last with three samples after it. A returned 0 can thus mean a missing neighbour as
  // well as a flat signal.
  EXPECT_FLOAT_EQ(p.Deriv1(1, 17), 0.0f);
  EXPECT_NE(p.Deriv1(1, 16), 0.0f);

  // The samples follow s * s, so a value between two of them shows whether the interpolation is
  // curved: halfway between 4 and 9 a straight line would give 6.5, the parabola gives 2.5 * 2.5 =
  // 6.25.
  auto qHolder = MakeRecord(6, {{kElemI32, kSourcePressure, 32767}}, 10, [](int, int s) -> int64_t {
    return static_cast<int64_t>(s) * s * 65536;
  });
    TMeasProcess& q = *qHolder;
  const float unit = q.SampleR(1, 1);
  // With factor 2 the position counts half samples: 4 is sample 2, and 5 lies between samples 2
  // and 3. For 10 samples the limit is 2 * 10 - 2 = 18, so position 18, which falls on the last
  // sample, already gives 0.
  ASSERT_EQ(InterpolationFactor(), 2);
  EXPECT_FLOAT_EQ(q.FuncValue(1, 4, 0), q.SampleR(1, 2));
  EXPECT_NEAR(q.FuncValue(1, 5, 0), 6.25f * unit, 1e-3);  // the parabola's midpoint between 2 and 3
  EXPECT_FLOAT_EQ(q.FuncValue(1, 18, 0), 0.0f);          // p >= 2n - 2
  EXPECT_FALSE(SetInterpolationFactor(3));
  // With factor 1 the position is the sample index itself, so position 5 now reads sample 5.
  ASSERT_TRUE(SetInterpolationFactor(1));
  EXPECT_FLOAT_EQ(q.FuncValue(1, 5, 0), q.SampleR(1, 5));
  // The factor is shared by all records, so the value asserted above is put back for later tests.
  SetInterpolationFactor(2);
  EXPECT_FALSE(SetDiffMethodValue(3));
}

TEST(MeasProcessCleanCopy, Cases) {
  auto pHolder = MakeRecord(6, {{kElemU16, kSourcePressure, 300, 4}}, 200);
    TMeasProcess& p = *pHolder;
  // The data still hold 200 frames. Only the sample count drops to 150, which makes 149 the last
  // valid index for the steps and peaks below.
  p.samplesPerArray = 150;
  p.block.stepCount = 4;
  p.block.steps[0] = {10, 5, 900, 1};     // finish below start: removed
  p.block.steps[1] = {20, 40, 500, 0};    // empty step: its pressure becomes 0
  p.block.steps[2] = {50, 400, 800, 3};   // finish beyond the samples: cut to 149
  p.block.steps[3] = {160, 170, 700, 2};  // start beyond the samples: removed
  p.block.peakCount = 4;
  p.block.peaks[0] = 30, p.block.peaks[1] = 30, p.block.peaks[2] = 50, p.block.peaks[3] = 149;
  // Four things show in the result: bad steps are dropped or cut, repeated peaks are merged, every
  // position moves back by 4, and the steps are sorted. Step 50 to 400 is first cut to 149 and
  // then becomes 46 to 145. The step whose pressure was set to 0 sorts last, although it started
  // first.
  TProcessBlock c = p.CleanStepCopy();
  ASSERT_EQ(c.stepCount, 2);
  // Sorted by pressure, highest first; positions after the pressure start of 4 are moved back.
  EXPECT_EQ(c.steps[0], (TProcessStep{46, 145, 800, 3}));
  EXPECT_EQ(c.steps[1], (TProcessStep{16, 36, 0, 0}));
  // Slots freed by removed steps are cleared, so no old step remains behind the count.
  EXPECT_EQ(c.steps[2], TProcessStep{});
  ASSERT_EQ(c.peakCount, 3);
  EXPECT_EQ(c.peaks[0], 26);
  EXPECT_EQ(c.peaks[1], 46);
  EXPECT_EQ(c.peaks[2], 145);
  EXPECT_EQ(c.peaks[3], 0);
  EXPECT_EQ(p.block.stepCount, 4);  // the record itself is untouched
}

// Whether a peak before the first step counts depends on the format code. The step starts at 30
// and the peaks are at 10, 25 and 60: code 6 keeps all three, code 0 two, codes 4 and 10 one. Only
// the number is checked, not which peaks remain.
TEST(MeasProcessCleanCopy, PeakPositionTestsByFormat) {
  struct Case {
    uint8_t formatCode;
    int kept;
  } cases[] = {{0, 2}, {4, 1}, {10, 1}, {6, 3}};
  for (const Case& c : cases) {
    auto pHolder = MakeRecord(c.formatCode, {{kElemU16, kSourcePressure, 300}}, 200);
    TMeasProcess& p = *pHolder;
    p.desc[0].start = 0;
    p.block.stepCount = 1;
    p.block.steps[0] = {30, 100, 1, 1};
    p.block.peakCount = 3;
    p.block.peaks[0] = 10, p.block.peaks[1] = 25, p.block.peaks[2] = 60;
    // The braces turn the code into an int; a uint8_t would be printed as a character.
    EXPECT_EQ(p.CleanStepCopy().peakCount, c.kept) << int{c.formatCode};
  }
}

TEST(MeasProcessBuild, AppendByteFillsArraysFrameByFrame) {
  TMonInfo info{};
  TRecHeader{6, 100, 50, 3}.WriteTo(std::span<uint8_t>(info).subspan(kMonInfoRecHeader, 6));
  // The descriptors lie in the info block 8 bytes apart, from offset 93. Their element sizes 2, 1
  // and 2 give the frame of 5 bytes, and 100 frames of it give the capacity of 500.
  TArrayDesc{kElemU16, kSourcePressure, 300, 0, 0, 0}.WriteTo(std::span<uint8_t>(info).subspan(93, 8));
  TArrayDesc{kElemI8, kSourceTones, 100, 0, 0, 0}.WriteTo(std::span<uint8_t>(info).subspan(101, 8));
  TArrayDesc{kElemU16, kSourceECG, 5, 0, 0, 0}.WriteTo(std::span<uint8_t>(info).subspan(109, 8));
  auto p = TMeasProcess::BuildReadingInfo(info, 2048 + 9);
  ASSERT_TRUE(p);
  // The 2048 in the number passed in is not part of the reading number; only 9 remains.
  EXPECT_EQ(p->readingNumber, 9);
  EXPECT_EQ(p->bytesPerFrame, 5);
  EXPECT_EQ(p->CapacityBytes(), 500);
  // Ten bytes are two full frames: bytes 1 to 5 go to sample 0 of the three arrays and bytes 6 to
  // 10 to sample 1.
  for (uint8_t b = 1; b <= 10; ++b) p->AppendByte(b);
  EXPECT_EQ(p->totalDataBytes, 10);
  EXPECT_EQ(p->data[0][0], 1);  // array 1 low
  EXPECT_EQ(p->data[0][1], 2);  // array 1 high
  EXPECT_EQ(p->data[1][0], 3);  // array 2
  EXPECT_EQ(p->data[2][0], 4);  // array 3 low
  EXPECT_EQ(p->data[2][1], 5);  // array 3 high
  EXPECT_EQ(p->data[0][2], 6);  // the second frame
  EXPECT_EQ(p->data[2][3], 10);
  // Bytes beyond the capacity overwrite nothing.
  p->SetTotalSamples(500);
  p->AppendByte(0xAA);
  // The total goes on counting past the capacity, so it can be larger than the number of bytes
  // actually held.
  EXPECT_EQ(p->totalDataBytes, 501);
  TRecHeader{6, 100, 50, 0}.WriteTo(std::span<uint8_t>(info).subspan(kMonInfoRecHeader, 6));
  EXPECT_FALSE(TMeasProcess::BuildReadingInfo(info, 1));
}

TEST(EdMarkList, StoredForm) {
  TEdMarkList l;
  TEdMark m = TEdMark::Make(2, 1, mtStepStart);
  m.SetSampleIndex(120, 0);
  l.AddMark(m);
  TEdMark prop = TEdMark::Make(0, 0, mtProperty);
  prop.SetStamp(AnalysisVersionStamp());
  // GetPttMark takes its channel from this raw byte and its stamp from SetStamp, both out of the
  // property mark.
  prop.raw[7] = 2;
  l.AddMark(prop);
  l.evaluated = 1;
  TKVFStream out;
  l.Store(out);
  EXPECT_EQ(out.Memory().size(), l.StoredSize());
  // A 2-byte slot count, all 4800 slots of 11 bytes, a 2-byte mark count and the evaluated byte
  // make 52805 bytes, however few marks are in use.
  EXPECT_EQ(out.Memory().size(), 2u + 4800 * 11 + 3);
  TKVFStream in(out.Memory());
  auto back = TEdMarkList::Load(in);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count, 2);
  EXPECT_EQ(back->evaluated, 1);
  EXPECT_EQ(back->marks[0].SampleIndex(), 120);
  EXPECT_EQ(back->CountMarks(mtStepStart), 1);
  // mtIndefined acts as a wildcard and counts marks of every type, here the step start and the
  // property mark.
  EXPECT_EQ(back->CountMarks(mtIndefined), 2);
  uint8_t channel;
  int32_t stamp;
  ASSERT_TRUE(back->GetPttMark(channel, stamp));
  EXPECT_EQ(channel, 2);
  EXPECT_EQ(stamp, AnalysisVersionStamp());

  struct Case {
    const char* why;
    void (*patch)(std::vector<uint8_t>&);
  } cases[] = {
      {"a list stored with count 0", [](std::vector<uint8_t>& b) { PutU16(b, 2 + 4800 * 11, 0); }},
      {"a count above 4800", [](std::vector<uint8_t>& b) { PutU16(b, 2 + 4800 * 11, 4801); }},
      {"a slot count above 4800", [](std::vector<uint8_t>& b) { PutU16(b, 0, 4801); }},
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(300); }},
  };
  // Besides damaged lists, a list that holds no marks is refused too, so a null result does not
  // prove damage.
  for (const Case& c : cases) {
    auto b = out.Memory();
    c.patch(b);
    TKVFStream s(b);
    EXPECT_FALSE(TEdMarkList::Load(s)) << c.why;
    EXPECT_TRUE(s.Ok()) << c.why << ": the stream error is cleared";
  }
}

TEST(EdMarkList, AnalysisVersionStampIsTheCrcOfTheRevisionLines) {
  // ~zlib.crc32(b"$Revision: 0 $$Revision: 0 $") computed with Python.
  EXPECT_EQ(AnalysisVersionStamp(), 1580157162);
}

TEST(MonInfoTests, Classes) {
  // Builds an info block from its family, its raw-record flag and its channel kinds, of which 0 is
  // pressure, 1 ECG and 2 tones.
  auto block = [](uint8_t family, uint8_t waves, std::vector<uint8_t> sources) {
    TMonInfo b{};
    b[kMiFamily] = family;
    b[kMiHasWaves] = waves;
    b[kMiChannelCount] = static_cast<uint8_t>(sources.size());
    for (size_t f = 1; f <= sources.size(); ++f) b[ChannelKindOffset(static_cast<int>(f))] = sources[f - 1];
    return b;
  };
  struct Case {
    TMonInfo b;
    bool ausc;
    uint8_t typeClass;
    const char* why;
  } cases[] = {
      {block(2, 1, {0, 2}), true, 2, "pressure and tones"},
      {block(2, 1, {0, 1}), false, 4, "pressure and ECG"},
      {block(2, 0, {0, 2}), true, 1, "no raw records"},
      {block(2, 1, {0}), false, 2, "one channel"},
      {block(2, 1, {0, 1, 2}), true, 3, "three channels"},
      {block(1, 1, {0, 2}), false, 4, "another family"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonHasAuscValues(c.b), c.ausc) << c.why;
    EXPECT_EQ(GetMonTypeClass(c.b), c.typeClass) << c.why;
  }
  TMonInfo k{};
  // This block has family 0 and no tone channel, so the result rests on model code 8 together with
  // the value 2 in byte 118. Clearing that byte further down turns it to false.
  k[kMiModelCode] = 8;
  k[kMiChannelCount] = 2;
  k[102 + 16] = 2;
  EXPECT_TRUE(MonHasAuscValues(k));
  // A family-2 block without a tone channel still gets the device-kind test.
  k[kMiFamily] = 2;
  k[ChannelKindOffset(1)] = 0;
  k[ChannelKindOffset(2)] = 1;
  EXPECT_TRUE(MonHasAuscValues(k)) << "family 2, kind 8, no tones";
  k[102 + 16] = 0;
  EXPECT_FALSE(MonHasAuscValues(k)) << "family 2, kind 8, no tones, byte 118 not 2";
  EXPECT_TRUE(MonHasChannelKind(block(2, 1, {0, 1}), kChannelKindECG));
}

// Bit 0x10 gives class 3 and outranks 0x08, as 0x18 with option 1 shows. Bit 0x08 alone gives
// class 2 with option 1 and class 3 without it. Bit 0x20 changes nothing against no flags.
TEST(MonInfoTests, ModeClass) {
  struct Case {
    uint8_t flags, option, cls;
  } cases[] = {{0, 0, 1}, {0x20, 0, 1}, {0x18, 1, 3}, {0x10, 0, 3}, {0x08, 1, 2}, {0x08, 0, 3}, {0x01, 0, 0}};
  for (const Case& c : cases) {
    TMonInfo b{};
    b[kMiModeFlags] = c.flags;
    b[kMiOptionByte] = c.option;
    EXPECT_EQ(GetMonModeClass(b), c.cls) << int{c.flags};
  }
}

}  // namespace
}  // namespace sfygox
