/*
 * Decides which readings count in the evaluation and how many succeeded. UpdateReadingInclusion
 * gives one row its edit status, asking GetMeasValidityMask when no fixed status stands.
 * CountReadings relies on those statuses when it pairs repeats and marks the worse of two by
 * DoubletDeviation. It also fills the error-free list in the evaluation state, which
 * TestPairReading walks, so it has to run first.
 */
#include "analysis/reading_inclusion.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/catalogue.h"
#include "analysis/edit_status.h"
#include "analysis/exam_eval_state.h"
#include "analysis/reading_values.h"
#include "analysis/rounding.h"

namespace sfygox {
namespace {

constexpr const char* kEventCode = "EV";

TValueSet Bit(int v) { return ValueBit(v); }

bool OutsideCutoffs(const TExamData& exam, int kind, float value) {
  // Kinds count from 1 and the cutoff arrays from 0. A value equal to a cutoff is still inside.
  return value < exam.cutoffLow[kind - 1] || value > exam.cutoffHigh[kind - 1];
}

void SetStatus(TReadingRow& row, int status) { row.editCode.Assign(EditStatusCode(status)); }

uint8_t StatusOf(const TExamData& exam, int row) { return ReadingEditState(exam.Row(row)); }

// A reading with the repeat that belongs to it, both as row indices. CountReadings may swap the
// two so that first is the one that counts.
struct TDoubletEntry {
  int first;
  std::optional<int> second;
};

}  // namespace

TValueSet GetMeasValidityMask(const TExamData& exam, int row) {
  row &= kIndexMask;
  // A row that does not exist gives the same 0 as a row with nothing wrong.
  if (!exam.HasRow(row)) return 0;
  // Each value is found once; the tests below read some of them several times.
  const TBasicValues b = GetBasicValues(exam, TValueContext(exam), row);
  const float* v = b.value;
  auto present = [&](int kind) { return b.present[kind]; };
  TValueSet set = 0;
  if (!present(viSYS) || OutsideCutoffs(exam, viSYS, v[viSYS])) set |= Bit(viSYS);
  if (!present(viMBP)) set |= Bit(viMBP);
  if (!present(viDIA) || OutsideCutoffs(exam, viDIA, v[viDIA])) set |= Bit(viDIA);
  if (!present(viHRT) || OutsideCutoffs(exam, viHRT, v[viHRT])) set |= Bit(viHRT);
  if (!present(viPP) || OutsideCutoffs(exam, viPP, v[viPP])) set |= Bit(viPP);
  if (!present(viDP)) set |= Bit(viDP);
  // The comparison cannot tell which of two values is wrong, so both are marked. With SYS 120, MBP
  // 85 and DIA 90 only the last test fires and marks DIA and MBP.
  if (v[viMBP] > v[viSYS]) set |= Bit(viSYS) | Bit(viMBP);
  if (v[viDIA] > v[viSYS]) set |= Bit(viSYS) | Bit(viDIA);
  if (v[viDIA] > v[viMBP]) set |= Bit(viDIA) | Bit(viMBP);
  if (set != 0) set |= Bit(viALL);
  return set;
}

void UpdateReadingInclusion(TExamData& exam, int row, uint8_t resetMask) {
  row &= kIndexMask;
  if (!exam.HasRow(row)) return;
  TReadingRow& r = exam.Row(row);
  if (r.kind == kRowEvent) {
    r.editCode.Assign(kEventCode);
    return;
  }
  if (r.kind != kRowReading) return;
  // A device error replaces the status the row had, and this must come before the status is read
  // back.
  if (r.error != 0) SetStatus(r, esDeviceError);
  int s = ReadingEditState(r);
  // The status number is the bit position in the mask. A reset status starts again as included and
  // so goes through the default case below.
  if ((resetMask >> s) & 1u) s = esEnabled;
  switch (s) {
    // These statuses stand until their bit in resetMask is set.
    case esFuncTest: case esPharmTest: case esDublet: case esManualEdit:
      break;
    case esDeviceError:
      // The status says device error but the row has none, so the exclusion is kept as a manual
      // one.
      if (r.error == 0) s = esManualEdit;
      break;
    default:
      if (GetMeasValidityMask(exam, row) != 0) {
        // The value tests come first, so a faulty reading inside the adaptation period is marked
        // for its values. With adaptPeriod = 2, a reading 119 after the first row is still in the
        // period and one at 120 is not.
        s = esAutoEdit;
      } else if (exam.adaptPeriod * 60 > r.time - exam.Row(1).time) {
        s = esAdaptPeriod;
      } else {
        s = esEnabled;
      }
      break;
  }
  SetStatus(r, s);
}

int32_t DoubletDeviation(const TExamData& exam, int f, int x) {
  int n = 0;
  int64_t sumSys = 0, sumDia = 0;
  // Walks back from the row before f and skips error rows, so the readings used may lie further
  // back than four rows. With fewer than four, the mean is formed from those there are.
  for (int i = f - 1; i >= 1 && n < 4; --i) {
    const TReadingRow& r = exam.Row(i);
    if (!r.IsReading() || r.error != 0) continue;
    sumSys += int64_t{r.sys} * 10000;
    sumDia += int64_t{r.dia} * 10000;
    ++n;
  }
  // Without a usable mean there is nothing to compare with, and both readings of a pair get 0.
  if (n == 0 || sumSys == 0 || sumDia == 0) return 0;
  const double meanSys = RoundHalfEven(static_cast<double>(sumSys) / n);
  const double meanDia = RoundHalfEven(static_cast<double>(sumDia) / n);
  const TReadingRow& rx = exam.Row(x);
  const double hs = RoundHalfEven(std::fabs(rx.sys * 10000.0 - meanSys) / meanSys * 10000.0);
  // The systolic and diastolic shares are added. With means of 120 and 80, a reading of 132 / 84
  // gives 1000 + 500 = 1500.
  return RoundToInt32(std::fabs(rx.dia * 10000.0 - meanDia) / meanDia * 10000.0 + hs);
}

void CountReadings(TExamData& exam) {
  SetParamValue(exam, piSuccFull, viALL, taALL24, 0);
  SetParamValue(exam, piExpected, viALL, taALL24, 0);
  SetParamValue(exam, piSuccFulN, viALL, taALL24, 0);
  TExamEvalState& state = EvalState(exam);
  state.errorFree.clear();
  if (exam.rowCount <= 0) return;

  for (int i = 1; i <= exam.rowCount; ++i)
    if (exam.Row(i).IsReading() && exam.Row(i).error == 0) state.errorFree.push_back(static_cast<int16_t>(i));

  std::vector<TDoubletEntry> entries;
  for (int i = 1; i <= exam.rowCount; ++i) {
    TReadingRow& r = exam.Row(i);
    if (!r.IsReading()) continue;
    // A doublet mark from an earlier count is taken off before the pairs are judged afresh.
    if (ReadingEditState(r) == esDublet) r.editCode.Assign("");
    // A repeat joins the entry before it only while that has no second reading. A reading in row 5
    // followed by repeats in rows 6 and 7 gives the entries {5, 6} and {7}.
    if (IsMeasCauseInFile(exam) && !entries.empty() && exam.ExtRow(i).cause == mcRepeat &&
        !entries.back().second) {
      entries.back().second = i;
    } else {
      entries.push_back({i, std::nullopt});
    }
  }

  auto clean = [&](int row) { return exam.Row(row).error == 0; };

  if (exam.dubletProc == 1) {
    for (const TDoubletEntry& e : entries) {
      if (!e.second) continue;
      const int a = e.first, b = *e.second;
      if (!clean(a) || !clean(b) || StatusOf(exam, a) != esEnabled || StatusOf(exam, b) != esEnabled) continue;
      // Both are measured against the readings before a, so a does not influence the mean that b
      // is compared with. On a tie, also when both deviations are 0, the second reading is marked.
      const int worse = DoubletDeviation(exam, a, a) > DoubletDeviation(exam, a, b) ? a : b;
      if (StatusOf(exam, worse) == esEnabled) SetStatus(exam.Row(worse), esDublet);
    }
  }

  int succeeded = 0, failed = 0;
  // A pair counts as one measurement, except that two error-free readings count twice when
  // dubletProc is 0. It fails only when both readings have errors, because a lone error-free one
  // is swapped to the front.
  for (TDoubletEntry& e : entries) {
    if (e.second) {
      const bool firstClean = clean(e.first), secondClean = clean(*e.second);
      if (firstClean && secondClean) {
        if (exam.dubletProc == 0) {
          ++succeeded;
        } else if (exam.dubletProc == 1 && StatusOf(exam, e.first) == esDublet) {
          std::swap(e.first, *e.second);
        }
      } else if (firstClean != secondClean && secondClean) {
        std::swap(e.first, *e.second);
      }
    }
    if (clean(e.first)) {
      ++succeeded;
    } else {
      ++failed;
    }
  }

  SetParamValue(exam, piSuccFull, viALL, taALL24, static_cast<float>(succeeded));
  SetParamValue(exam, piExpected, viALL, taALL24, static_cast<float>(succeeded + failed));
  const int expected = succeeded + failed;
  if (expected == 0)
    SetParamValue(exam, piSuccFulN, viALL, taALL24, 0.0f);
  else
    SetParamShare(exam, piSuccFulN, viALL, taALL24, succeeded, expected);
}

int16_t TestPairReading(const TExamData& exam, int k) {
  if (k < 1 || k > kTestPairs) return 0;
  const std::vector<int16_t>& list = EvalState(exam).errorFree;
  const int n = static_cast<int>(list.size());
  if (n == 0) return 0;
  // Positions beyond either end of the list simply do not match, so step can look two ahead
  // without checks of its own.
  auto matches = [&](int position, int pair) {
    if (position < 1 || position > n) return false;
    const TReadingRow& r = exam.Row(list[position - 1]);
    const auto& p = exam.testPairs[pair - 1];
    return r.sys == p[0] && r.dia == p[1];
  };
  // The first of the two positions next to p in the walking direction that matches the pair; p when none.
  auto step = [&](int p, int dir, int pair) {
    if (matches(p + dir, pair)) return p + dir;
    if (matches(p + 2 * dir, pair)) return p + 2 * dir;
    return p;
  };
  int p;
  int dir;
  // Pairs 1 to 3 are sought from the start of the list and the others from its end. The pairs
  // nearer to that end are matched first to move p on; one that is not found leaves p where it
  // was. For k = 5, pair 6 is tried at positions n and n - 1, then pair 5 at the two before the
  // match.
  if (k <= 3) {
    p = 0;
    dir = 1;
    for (int j = 1; j < k; ++j) p = step(p, dir, j);
  } else {
    p = n + 1;
    dir = -1;
    for (int j = kTestPairs; j > k; --j) p = step(p, dir, j);
  }
  const int found = step(p, dir, k);
  // An unchanged position means that no match was found. The result is the reading's number, not
  // its row index.
  return found == p ? 0 : exam.Row(list[found - 1]).number;
}

}  // namespace sfygox
