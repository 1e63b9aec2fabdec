/*
 * Turns a record's steps and peaks into a mark list and finds marks in it by kind and ordinal.
 * Building appends in a fixed order: step marks, peak marks, smoothed amplitudes computed from the
 * step marks already in the list, and last the property mark with the analysis stamp. The lookups
 * scan from the front and answer 1-based positions, with 0 for not found.
 */
#include "process/mark_building.h"

#include <algorithm>
#include <array>
#include <vector>


namespace sfygox {
namespace {

// Each mask is the smallest run of one bits that covers its maximum: 4800 needs 13 bits, and 32
// needs six because 31 is the most that five can hold.
constexpr int kPositionMask = 8191;  // CoverMask(4800)
constexpr int kStepMask = 63;        // CoverMask(32)
constexpr uint8_t kStepArray = 1;

// Weights of the five-point smoothing of the step amplitudes.
constexpr std::array<double, 5> kSmoothing{0.006363, 0.19641, 0.5, 0.19641, 0.006363};

TEdMark IndexMark(uint8_t step, uint8_t kind, int index, int ordinal) {
  TEdMark m = TEdMark::Make(step, kStepArray, kind);
  m.SetSampleIndex(static_cast<int16_t>(index), static_cast<int16_t>(ordinal));
  return m;
}

TEdMark ValueMark(uint8_t step, uint8_t kind, float value) {
  TEdMark m = TEdMark::Make(step, kStepArray, kind);
  m.SetValue(value);
  return m;
}

void AddSmoothedAmplitudes(TEdMarkList& list) {
  std::vector<float> a;
  std::vector<uint8_t> steps;
  for (uint16_t i = 0; i < list.count; ++i) {
    if (list.marks[i].Kind() == mtStepAmpl) {
      a.push_back(list.marks[i].Value());
      steps.push_back(list.marks[i].Step());
    }
  }
  const int n = static_cast<int>(a.size());
  // With fewer than three amplitudes no averaged marks are added.
  if (n < 3) return;
  // p[k + 2] holds a[k] for k = -1 .. n + 2 (1-based amplitudes padded at both ends).
  std::vector<double> p(static_cast<size_t>(n) + 5);
  for (int k = 1; k <= n; ++k) p[static_cast<size_t>(k + 1)] = a[static_cast<size_t>(k - 1)];
  // The ends fade out at half and a quarter of the outermost amplitude, so the five-point window
  // never leaves the array. For n = 3 the amplitudes sit in p[2..4] and the padding in p[0], p[1],
  // p[5] and p[6].
  p[0] = 0.25 * a.front();
  p[1] = 0.5 * a.front();
  p[static_cast<size_t>(n + 2)] = 0.5 * a.back();
  p[static_cast<size_t>(n + 3)] = 0.25 * a.back();
  // The weights sum to 0.905546, not 1, so each result is divided by the sum. Three amplitudes of
  // 10 give about 9.93 for the middle one, because the padding of 5 on both sides pulls it down
  // slightly.
  const double w = kSmoothing[0] + kSmoothing[1] + kSmoothing[2] + kSmoothing[3] + kSmoothing[4];
  auto at = [&](int k) { return p[static_cast<size_t>(k + 1)]; };
  // Runs from the last step to the first, so the averaged marks stand in descending step order.
  for (int k = n; k >= 1; --k) {
    const double v = kSmoothing[0] * at(k + 2) + kSmoothing[1] * at(k + 1) + kSmoothing[2] * at(k) +
                     kSmoothing[3] * at(k - 1) + kSmoothing[4] * at(k - 2);
    list.AddMark(ValueMark(steps[static_cast<size_t>(k - 1)], mtAvgStepAmpl, static_cast<float>(v / w)));
  }
}

}  // namespace

void BuildMarks(TEdMarkList& list, const TMeasProcess& record, const TProcessBlock& steps) {
  list.evaluated = 0;
  // Every slot is cleared, not just the used ones, because storing writes unused slots as well.
  list.marks.fill(TEdMark{});
  list.count = 0;

  // Without any array the scale is 0, and pressures and amplitudes then come out as 0.
  const float scale = record.NumOfArrays() >= 1 ? record.ArrayScale(kStepArray) : 0.0f;
  const int stepCount = std::min<int>(steps.stepCount, kMaxSteps);
  for (int k = 1; k <= stepCount; ++k) {
    const TProcessStep& st = steps.steps[static_cast<size_t>(k - 1)];
    const auto step = static_cast<uint8_t>(k);
    // A step of zero amplitude gets only its two limits. Having no amplitude mark, it is left out
    // of the smoothing and of the per-step lookups.
    if (st.ampl == 0) {
      list.AddMark(IndexMark(step, mtEmptStepStart, st.start, 0));
      list.AddMark(IndexMark(step, mtEmptStepFinish, st.finish, 0));
    } else {
      list.AddMark(IndexMark(step, mtStepStart, st.start, 0));
      list.AddMark(IndexMark(step, mtStepFinish, st.finish, 0));
      list.AddMark(ValueMark(step, mtStepPress, static_cast<float>(st.press * static_cast<double>(scale))));
      list.AddMark(ValueMark(step, mtStepAmpl, static_cast<float>(st.ampl * static_cast<double>(scale))));
    }
  }

  const int peakCount = std::clamp<int>(steps.peakCount, 0, kMaxPeaks);
  for (int i = 1; i <= peakCount; ++i) {
    const int16_t peak = steps.peaks[static_cast<size_t>(i - 1)];
    // Stays 0 for a peak outside all steps. Limits are inclusive and the last match wins: with
    // steps 100 to 200 and 200 to 300, a peak at 200 belongs to step 2.
    uint8_t owner = 0;
    for (int k = 1; k <= stepCount; ++k) {
      const TProcessStep& st = steps.steps[static_cast<size_t>(k - 1)];
      if (st.start <= peak && peak <= st.finish) owner = static_cast<uint8_t>(k);
    }
    list.AddMark(IndexMark(owner, mtInstRaiseMax, peak, i));
  }

  AddSmoothedAmplitudes(list);

  TEdMark property = TEdMark::Make(0, 0, mtProperty);
  property.SetStamp(AnalysisVersionStamp());
  list.AddMark(property);
}

std::unique_ptr<TEdMarkList> CreateMarksFromProcess(TMeasProcess& record) {
  const TProcessBlock steps = record.CleanStepCopy();
  if (steps.stepCount == 0 && steps.peakCount <= 0) return nullptr;
  auto list = std::make_unique<TEdMarkList>();
  // The list keeps a plain pointer, so the record must outlive any later rebuild.
  list->process = &record;
  list->slotCount = kMarkSlots;
  BuildMarks(*list, record, steps);
  return list;
}

void RebuildMarks(TEdMarkList& list) {
  // A list loaded from a stream has no record attached and is left as it is.
  if (list.process == nullptr) return;
  BuildMarks(list, *list.process, list.process->CleanStepCopy());
}

uint16_t MarkPos(const TEdMarkList& list, uint8_t kind, int n) {
  // Ordinals wrap at 8192, so 8193 finds the first mark; 0 finds none, as counting starts at 1.
  n &= kPositionMask;
  int seen = 0;
  for (uint16_t i = 0; i < list.count && i < kMarkSlots; ++i) {
    if (list.marks[i].Kind() == kind && ++seen == n) return static_cast<uint16_t>(i + 1);
  }
  return 0;
}

uint8_t MarkStep(const TEdMarkList& list, uint8_t kind, int n) {
  const uint16_t pos = MarkPos(list, kind, n);
  return pos == 0 ? 0 : list.marks[pos - 1].Step();
}

uint16_t MarkPosOnStep(const TEdMarkList& list, uint8_t kind, int s, int n) {
  s &= kStepMask;
  n &= kPositionMask;
  // Here s counts the steps that have an amplitude mark, not step numbers: if step 2 of three is
  // empty, s = 2 selects step 3.
  const uint8_t st = MarkStep(list, mtStepAmpl, s);
  if (st == 0) return 0;
  int seen = 0;
  for (uint16_t i = 0; i < list.count && i < kMarkSlots; ++i) {
    const TEdMark& m = list.marks[i];
    if (m.Kind() == kind && m.Step() == st && ++seen == n) return static_cast<uint16_t>(i + 1);
  }
  return 0;
}

uint16_t CountMarksOnStep(const TEdMarkList& list, uint8_t kind, int s) {
  // Unlike CountMarks of the list, this kind is no wildcard here and counts nothing.
  if (kind == mtIndefined) return 0;
  s &= kStepMask;
  const uint8_t st = MarkStep(list, mtStepAmpl, s);
  if (st == 0) return 0;
  uint16_t count = 0;
  for (uint16_t i = 0; i < list.count && i < kMarkSlots; ++i) {
    if (list.marks[i].Kind() == kind && list.marks[i].Step() == st) ++count;
  }
  return count;
}

}  // namespace sfygox
