// The value table of one calculated parameter for one exam (or one day of it): a cell per value kind and
// time area that the catalogue gives the parameter, a validity bit per cell, and an editable copy of the
// default bounds of each cell; with the judging of a cell's value against its bounds.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/catalogue.h"

namespace sfygox {

// What a table needs of its exam: the value of a reading that a reading-index cell refers to.
class TReadingValueSource {
 public:
  // The value of kind v of the reading in row `row`, with the test correction (the corrected value).
  virtual float CorrectedValue(TValue v, int row) const = 0;
  // The time of the row, minutes after midnight of the start day.
  virtual int RowMinute(int row) const = 0;

 protected:
  ~TReadingValueSource() = default;
};

struct TBoundEntry {
  float limit;  // exclusive upper end of the zone; a fraction for percent parameters
  TBndIdx zone;
  const TextPair* word;  // null: the default word of the zone
};

// What every table of one parameter starts from: the cell of each value kind and time area, and the
// default bound lists of the cells one after another. Made once for all parameters, on first use.
struct TTableLayout {
  std::array<std::array<int8_t, kTimeAreaCount>, kValueKindCount> cells{};  // -1: no cell
  int cellCount = 0;
  std::vector<TBoundEntry> bounds;     // the lists of cells 0, 1, ...
  std::vector<uint16_t> boundStart;    // cell c's list: bounds[boundStart[c]] up to bounds[boundStart[c + 1]]
};
const TTableLayout& TableLayout(TParamId p);

class TCalcParamTable {
 public:
  TCalcParamTable(TParamId p, const TReadingValueSource* exam);

  TParamId Param() const { return param_; }
  const TCalcParamDef& Def() const { return CalcParamEntry(param_); }

  // The cell of (v, a), or -1 when v or a does not belong to the table.
  int CellIndex(TValue v, TTimeArea a) const;
  void MarkValid(TValue v, TTimeArea a);
  void ClearValid() { valid_.reset(); }
  bool IsValid(TValue v, TTimeArea a) const;

  void GetRaw(TValue v, TTimeArea a, int16_t& integer, float& real) const;
  // Integer cells take x rounded half to even; real cells take x. The cell becomes valid.
  void SetValue(TValue v, TTimeArea a, float x);
  // A real cell of a percent parameter that holds the share part / whole: the single holds it as a fraction,
  // while the whole percent it shows is rounded from 100 x part / whole in double precision, so that a share
  // that is exactly a half percent (19 of 200 minutes, 9.5 %) rounds as the rounding rule says (to 10)
  // rather than as the single just below it would.
  void SetShare(TValue v, TTimeArea a, double part, double whole);
  // The reading index of a reading-reference cell; 0 for other types.
  int16_t GetCellDefined(TValue v, TTimeArea a) const;
  // The value: the integer, the referred reading's corrected value, or the real (percent parameters in
  // whole percent).
  float GetValue(TValue v, TTimeArea a) const;
  // Reading-reference cells: the reading's time of day "hh:mm"; real cells: the value as hours "hh:mm".
  std::string GetValueText(TValue v, TTimeArea a) const;

  const TBoundEntry* FindBound(TValue v, TTimeArea a, TBndIdx k) const;
  // The limit (percent parameters in whole percent), rounded; -1 for a bound the cell does not have.
  int16_t GetBound(TValue v, TTimeArea a, TBndIdx k) const;
  // A cell's limits always ascend, or a value could be judged by a zone whose range it is not in: a limit
  // set past a neighbour takes the neighbour with it (a high limit of 125 below the normal limit of 135
  // lowers the normal limit to 125, leaving the possibly-high zone empty).
  void SetBound(TValue v, TTimeArea a, TBndIdx k, int16_t value);

  // The zone of the cell's value by the cell's bounds.
  TBndIdx BoundExceeded(TValue v, TTimeArea a) const { return BoundExceeded(v, a, *this); }
  // The zone of the value that `values` (this table, or a day's table of the same parameter) holds in the
  // cell, by this table's bounds: each value is judged by itself against the limits that were set.
  TBndIdx BoundExceeded(TValue v, TTimeArea a, const TCalcParamTable& values) const;
  std::string BoundText(TValue v, TTimeArea a, int language, bool withRange, bool withWord) const {
    return BoundText(v, a, *this, language, withRange, withWord);
  }
  std::string BoundText(TValue v, TTimeArea a, const TCalcParamTable& values, int language, bool withRange,
                        bool withWord) const;
  // The limit of one entry as text; empty for none or for the last entry of its cell.
  std::string LimitText(TValue v, TTimeArea a, const TBoundEntry* entry) const;

 private:
  using BoundList = std::span<const TBoundEntry>;

  // The cell's bound list; empty when the parameter has no default bounds. The table's own copy of all
  // lists is made when a bound is first changed; until then the lists are the layout's.
  BoundList CellBounds(int cell) const;
  std::span<TBoundEntry> EditableCellBounds(int cell);

  // The value the bounds judge, on the scale they are compared in: percent parameters in whole percent,
  // as the value is shown, others as stored.
  double JudgedValue(TValue v, TTimeArea a) const;
  // A limit on the same scale. Percent limits are compared in whole percent so that a value equal to a
  // limit meets it exactly (0.1 in double precision lies below the single 0.1f).
  double ComparedLimit(const TBoundEntry& e) const;
  // The cell's bound list when the cell has a value of `values` to judge; empty otherwise.
  BoundList JudgedList(TValue v, TTimeArea a, const TCalcParamTable& values) const;
  // The entry of the zone of x in the cell's list and the entry before it (null when none).
  std::pair<const TBoundEntry*, const TBoundEntry*> ZoneOf(BoundList list, double x) const;

  TParamId param_;
  const TReadingValueSource* exam_;
  const TTableLayout* layout_;
  std::vector<int16_t> ints_;
  std::vector<float> reals_;
  std::vector<double> percents_;  // percent parameters: the value in percent, in double precision
  std::vector<TBoundEntry> ownBounds_;  // empty while the bounds are the layout's defaults
  std::bitset<256> valid_;
};

}  // namespace sfygox
