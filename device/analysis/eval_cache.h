// What the evaluation reads many times over, found once: the corrected value of each value kind for every
// row of an exam with its validity, the time areas of each row, and the time areas of a run of minutes.
// The period statistics read every kind of every included reading, the regressions read the same kinds
// again for each time area, and the loads judge every minute of the first day; each of these asked the
// exam afresh before, for the same answers.
//
// A cache holds what the exam was when it was made: it lives only while nothing changes the exam's rows,
// analysis settings, extended values or test correction (as within one evaluation, after the correction
// is computed).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <sfygox/sfygox_enums.h>
#include "analysis/catalogue.h"
#include "analysis/loads.h"
#include "analysis/reading_values.h"
#include "kvf/exam_data.h"
#include "kvf/prog_rec.h"

namespace sfygox {

// The areas of a moment of the recording: taALL24, taDAY or taNight, and taSpec in the special period
// (what BPInfoInProperInterval answers for each area).
inline TAreaMask AreasOfMinute(const TProgRec& header, int minute) {
  TAreaMask m = AreaMaskBit(taALL24);
  m |= BPInfoIsDayTime(header, minute) ? AreaMaskBit(taDAY) : AreaMaskBit(taNight);
  if (BPInfoIsSpecTime(header, minute)) m |= AreaMaskBit(taSpec);
  return m;
}

class TEvalCache {
 public:
  explicit TEvalCache(const TExamData& exam);
  TEvalCache(const TEvalCache&) = delete;
  TEvalCache& operator=(const TEvalCache&) = delete;

  const TExamData& Exam() const { return exam_; }

  // IsValueValid and GetCorrectedValue of kind v for row 1 .. the row count (a kind beyond the catalogue's
  // is never valid); the value of a row without a valid value is not asked for.
  bool Valid(int v, int row) const { return v >= 0 && v < kValueKindCount && Column(v)[row].valid; }
  float Value(int v, int row) const { return Column(v)[row].value; }
  // The cells of kind v (0 .. 27) by row, for a loop over many rows.
  const TValueCell* Column(int v) const {
    const TValueCell* c = columns_[static_cast<std::size_t>(v)];
    return c != nullptr ? c : MakeColumn(v);
  }
  // IsValueInFile.
  bool InFile(int v) const { return IsValueInFile(exam_, context_, v); }

  // The areas of row 1 .. the row count, by the row's time.
  TAreaMask Areas(int row) const { return areas_[static_cast<std::size_t>(row)]; }
  // Whether the row's time lies in the area (false for an area beyond taSpec).
  bool InArea(int row, int area) const {
    return area >= taALL24 && area <= taSpec && (Areas(row) & AreaMaskBit(static_cast<TTimeArea>(area))) != 0;
  }

  // The areas of every minute from `first` to `last`; made once and kept while later calls ask for no
  // minute outside it.
  const TMinuteAreas& Minutes(int first, int last) const;

 private:
  const TValueCell* MakeColumn(int v) const;

  const TExamData& exam_;
  const TValueContext context_;
  std::vector<TAreaMask> areas_;  // by row; index 0 unused
  std::unique_ptr<TValueCell[]> cells_;  // room for all columns one after another, each rows + 1 long
  mutable std::array<const TValueCell*, kValueKindCount> columns_{};
  mutable TMinuteAreas minutes_;
};

}  // namespace sfygox
