/*
 * Holds one calculated parameter as a compact row of cells, one for each value kind and time area
 * the parameter supports, and judges the values against zone limits. The layout with its default
 * limits is built once and shared by the tables of a parameter; a table gets its own limits when
 * one is first edited. Judging takes the limits from one table and the values from another of the
 * same parameter: JudgedList finds the limits, JudgedValue the number and ZoneOf the zone, which
 * BoundExceeded and BoundText then report.
 */
#include "analysis/calc_param_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "analysis/kind_texts.h"
#include "analysis/rounding.h"
#include "util/dates.h"
#include "util/numbers.h"
#include "util/text.h"

namespace sfygox {
namespace {

// The width may pad the number with leading blanks, which the trimming takes off again.
std::string Formatted(double x, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, x);
  return TrimBlanks(buf);
}

void CutTo40(std::string& s) {
  if (s.size() > 40) s.resize(40);
}

}  // namespace

namespace {

// Numbers the supported cells consecutively and gives the rest -1. With two kinds and three areas,
// the first kind gets 0 to 2 and the second 3 to 5.
TTableLayout MakeLayout(TParamId p) {
  const TCalcParamDef& def = CalcParamEntry(p);
  TTableLayout layout;
  int cell = 0;
  for (int v = 0; v < kValueKindCount; ++v)
    for (int a = 0; a < kTimeAreaCount; ++a)
      layout.cells[v][a] = static_cast<int8_t>(HasValue(def.values, v) && HasArea(def.areas, a) ? cell++ : -1);
  layout.cellCount = cell;
  if (!def.bounds.empty()) {
    // One entry more than there are cells: the limits of cell c run from boundStart[c] up to, but
    // not including, boundStart[c + 1]. Cells with 3 and 0 limits give 0, 3, 3.
    layout.boundStart.assign(static_cast<std::size_t>(cell) + 1, 0);
    for (int v = 0; v < kValueKindCount; ++v) {
      for (int a = 0; a < kTimeAreaCount; ++a) {
        const int c = layout.cells[v][a];
        if (c < 0) continue;
        for (const TBoundDef& b : DefaultCellBounds(p, static_cast<TValue>(v), static_cast<TTimeArea>(a)))
          layout.bounds.push_back({b.limit, b.zone, b.word});
        // The end of one cell is the start of the next, which holds only because this loop visits
        // the cells in the order in which they were numbered.
        layout.boundStart[static_cast<std::size_t>(c) + 1] = static_cast<uint16_t>(layout.bounds.size());
      }
    }
  }
  return layout;
}

}  // namespace

const TTableLayout& TableLayout(TParamId p) {
  // Built on the first call and not changed afterwards, so the layout pointers kept by the tables
  // stay valid.
  static const std::vector<TTableLayout> layouts = [] {
    std::vector<TTableLayout> all;
    for (int q = 0; q < kParamCount; ++q) all.push_back(MakeLayout(static_cast<TParamId>(q)));
    return all;
  }();
  return layouts[p < kParamCount ? p : 0];
}

TCalcParamTable::TCalcParamTable(TParamId p, const TReadingValueSource* exam)
    : param_(p), exam_(exam), layout_(&TableLayout(p)) {
  // Only one of the two stores is filled, and later methods take an empty reals_ as the sign of
  // integer storage.
  if (Def().valueType == kTypeSingle) {
    reals_.assign(static_cast<std::size_t>(layout_->cellCount), 0.0f);
    if (Def().percent) percents_.assign(static_cast<std::size_t>(layout_->cellCount), 0.0);
  } else {
    ints_.assign(static_cast<std::size_t>(layout_->cellCount), 0);
  }
}

// The result is a view, not a copy. One taken before the first edit of a limit goes on showing the
// shared defaults.
TCalcParamTable::BoundList TCalcParamTable::CellBounds(int cell) const {
  if (layout_->boundStart.empty() || cell < 0) return {};
  const std::vector<TBoundEntry>& all = ownBounds_.empty() ? layout_->bounds : ownBounds_;
  const std::size_t from = layout_->boundStart[static_cast<std::size_t>(cell)];
  const std::size_t to = layout_->boundStart[static_cast<std::size_t>(cell) + 1];
  return BoundList(all).subspan(from, to - from);
}

std::span<TBoundEntry> TCalcParamTable::EditableCellBounds(int cell) {
  if (layout_->boundStart.empty() || cell < 0) return {};
  // The first edit copies the limits of every cell, not just this one, so the offsets in the
  // shared layout fit the copy as well.
  if (ownBounds_.empty()) ownBounds_ = layout_->bounds;
  const std::size_t from = layout_->boundStart[static_cast<std::size_t>(cell)];
  const std::size_t to = layout_->boundStart[static_cast<std::size_t>(cell) + 1];
  return std::span<TBoundEntry>(ownBounds_).subspan(from, to - from);
}

int TCalcParamTable::CellIndex(TValue v, TTimeArea a) const {
  // Value kinds are the major order, time areas the minor, over the members of the parameter's sets.
  if (v >= kValueKindCount || a >= kTimeAreaCount) return -1;
  return layout_->cells[v][a];
}

// Sets the flag without touching the number, so a cell that was never written counts as valid with
// 0.
void TCalcParamTable::MarkValid(TValue v, TTimeArea a) {
  const int cell = CellIndex(v, a);
  if (cell >= 0) valid_.set(cell);
}

bool TCalcParamTable::IsValid(TValue v, TTimeArea a) const {
  const int cell = CellIndex(v, a);
  return cell >= 0 && valid_.test(cell);
}

// A missing cell and a stored 0 look alike here; IsValid tells them apart.
void TCalcParamTable::GetRaw(TValue v, TTimeArea a, int16_t& integer, float& real) const {
  integer = 0;
  real = 0.0f;
  const int cell = CellIndex(v, a);
  if (cell < 0) return;
  if (reals_.empty()) {
    integer = ints_[cell];
  } else {
    real = reals_[cell];
  }
}

void TCalcParamTable::SetValue(TValue v, TTimeArea a, float x) {
  const int cell = CellIndex(v, a);
  if (cell < 0) return;
  if (reals_.empty()) {
    ints_[cell] = RoundToInt16(x);
  } else {
    reals_[cell] = x;
    // A percent parameter is given as a fraction: 0.25 is kept as 0.25 and as 25 percent. The
    // widening to double comes before the multiplication.
    if (!percents_.empty()) percents_[cell] = static_cast<double>(x) * 100.0;
  }
  valid_.set(cell);
}

// The whole must not be 0. A part of 1 in 8 stores 0.125 and exactly 12.5 percent, which rounding
// half to even later shows as 12.
void TCalcParamTable::SetShare(TValue v, TTimeArea a, double part, double whole) {
  const int cell = CellIndex(v, a);
  if (cell < 0 || reals_.empty()) return;
  reals_[cell] = static_cast<float>(part / whole);
  // 100 x part / whole is exact wherever it is a whole or a half percent; part / whole x 100 may not be.
  if (!percents_.empty()) percents_[cell] = part * 100.0 / whole;
  valid_.set(cell);
}

int16_t TCalcParamTable::GetCellDefined(TValue v, TTimeArea a) const {
  const int cell = CellIndex(v, a);
  if (cell < 0 || Def().valueType != kTypeReadingRef) return 0;
  return ints_[cell];
}

float TCalcParamTable::GetValue(TValue v, TTimeArea a) const {
  const int cell = CellIndex(v, a);
  if (cell < 0) return 0.0f;
  switch (Def().valueType) {
    case kTypeInt16:
      return ints_[cell];
    case kTypeReadingRef:
      // The cell holds a reading's row, and the value is fetched at each call, so the exam must
      // outlive the table and later corrections show through.
      return exam_ != nullptr ? exam_->CorrectedValue(v, ints_[cell]) : 0.0f;
    default: {
      if (Def().percent) return static_cast<float>(RoundHalfEven(percents_[cell]));
      return reals_[cell];
    }
  }
}

std::string TCalcParamTable::GetValueText(TValue v, TTimeArea a) const {
  const int cell = CellIndex(v, a);
  if (cell < 0) return "";
  switch (Def().valueType) {
    case kTypeReadingRef:
      // The remainder drops whole days: row minute 1500 becomes minute 60 of the day.
      return exam_ != nullptr ? MinutesToHHMM(exam_->RowMinute(ints_[cell]) % 1440) : "";
    case kTypeSingle:
      return HoursToHMM(reals_[cell]);
    default:
      return "";
  }
}

const TBoundEntry* TCalcParamTable::FindBound(TValue v, TTimeArea a, TBndIdx k) const {
  if (k == bndUndef) return nullptr;
  for (const TBoundEntry& e : CellBounds(CellIndex(v, a)))
    if (e.zone == k) return &e;
  return nullptr;
}

int16_t TCalcParamTable::GetBound(TValue v, TTimeArea a, TBndIdx k) const {
  const TBoundEntry* e = FindBound(v, a, k);
  // -1 stands for a zone the cell does not have. Percent limits are answered in whole percent, the
  // unit SetBound takes.
  if (e == nullptr) return -1;
  const double limit = Def().percent ? static_cast<double>(e->limit) * 100.0 : e->limit;
  return RoundToInt16(limit);
}

void TCalcParamTable::SetBound(TValue v, TTimeArea a, TBndIdx k, int16_t value) {
  // The sentinel is never changed; callers name only the bounds LL to H.
  if (k == bndHH) return;
  const int cell = CellIndex(v, a);
  // Checked before the editable list is requested, so an unknown zone causes no copy and the
  // search below is sure to find its entry.
  if (FindBound(v, a, k) == nullptr) return;
  const std::span<TBoundEntry> list = EditableCellBounds(cell);
  const auto named = std::find_if(list.begin(), list.end(), [k](const TBoundEntry& e) { return e.zone == k; });
  const float limit = Def().percent ? static_cast<float>(value / 100.0) : static_cast<float>(value);
  named->limit = limit;
  // Neighbours are moved along to keep the limits ascending, as ZoneOf needs. With 10, 20, 30
  // before the sentinel, setting the second to 35 gives 10, 35, 35, and setting it to 5 gives 5,
  // 5, 30.
  for (auto e = list.begin(); e != named; ++e) e->limit = std::min(e->limit, limit);
  // The last entry is the sentinel, which stays above every limit.
  for (auto e = std::next(named); e != list.end() && std::next(e) != list.end(); ++e)
    e->limit = std::max(e->limit, limit);
}

// The cell index is not checked here, so callers first need a non-empty JudgedList, which proves
// the cell exists and is valid.
double TCalcParamTable::JudgedValue(TValue v, TTimeArea a) const {
  const int cell = CellIndex(v, a);
  switch (Def().valueType) {
    case kTypeInt16:
      return ints_[cell];
    case kTypeReadingRef:
      return GetValue(v, a);
    default: {
      if (Def().percent) return RoundHalfEven(percents_[cell]);
      return reals_[cell];
    }
  }
}

double TCalcParamTable::ComparedLimit(const TBoundEntry& e) const {
  const double limit = e.limit;
  // Rounding removes the float error of the stored fraction: 0.1 times 100 comes out slightly
  // above 10, and a value of exactly 10 would otherwise stay in the zone below.
  return Def().percent ? RoundHalfEven(limit * 100.0) : limit;
}

TCalcParamTable::BoundList TCalcParamTable::JudgedList(TValue v, TTimeArea a, const TCalcParamTable& values) const {
  // Cell numbers mean the same in both tables only when the parameter is the same.
  if (values.param_ != param_ || !values.IsValid(v, a)) return {};
  return CellBounds(CellIndex(v, a));
}

// Answers the first entry whose limit lies above the value, and the entry before it, whose limit
// is the zone's lower end. When no limit lies above, the zone is null and the last entry is the
// previous one.
std::pair<const TBoundEntry*, const TBoundEntry*> TCalcParamTable::ZoneOf(BoundList list, double x) const {
  const TBoundEntry* previous = nullptr;
  for (const TBoundEntry& e : list) {
    // A value that is not a number cannot be compared and falls into the first zone it meets. A value
    // equal to a limit belongs to the zone above it.
    if (std::isnan(x) || ComparedLimit(e) > x) return {&e, previous};
    previous = &e;
  }
  return {nullptr, previous};
}

TBndIdx TCalcParamTable::BoundExceeded(TValue v, TTimeArea a, const TCalcParamTable& values) const {
  const BoundList list = JudgedList(v, a, values);
  if (list.empty()) return bndUndef;
  const auto [zone, previous] = ZoneOf(list, values.JudgedValue(v, a));
  if (zone == nullptr) return bndUndef;
  return zone->zone;
}

std::string TCalcParamTable::LimitText(TValue v, TTimeArea a, const TBoundEntry* entry) const {
  if (entry == nullptr) return "";
  const BoundList list = CellBounds(CellIndex(v, a));
  // The sentinel is recognised by its address, so the entry must come from this table's current
  // list. It gets no text because it is no real limit.
  if (list.empty() || entry == &list.back()) return "";
  const double limit = entry->limit;
  if (Def().percent) return Formatted(limit * 100.0, 3, 0) + "%";
  const double magnitude = std::fabs(limit);
  // Written as a negation so that a limit that is not a number also ends here. 0.5 gives "0.50",
  // 12 gives "12" and 12.5 gives "12.5".
  if (!(magnitude > 1.0)) return Formatted(limit, 1, 2);
  if (magnitude == std::trunc(magnitude)) return Formatted(limit, 3, 0);
  return Formatted(limit, 3, 1);
}

std::string TCalcParamTable::BoundText(TValue v, TTimeArea a, const TCalcParamTable& values, int language,
                                       bool withRange, bool withWord) const {
  const BoundList list = JudgedList(v, a, values);
  if (list.empty()) return "";
  const auto [zone, previous] = ZoneOf(list, values.JudgedValue(v, a));
  std::string text;
  if (withWord && zone != nullptr) {
    // A word given for this limit goes before the general word of its zone.
    const TextPair& word = zone->word != nullptr ? *zone->word : DefaultZoneWord(zone->zone);
    text = word.In(language);
    CutTo40(text);
  }
  if (withRange) {
    text += " (";
    CutTo40(text);
    const std::string lo = LimitText(v, a, previous);
    const std::string hi = LimitText(v, a, zone);
    // The lowest zone has no lower text and the sentinel's zone no upper one. Limits 10 and 20
    // before the sentinel give "<10", "10 ... 20" and ">=20".
    if (!lo.empty() && hi.empty()) {
      text += ">=" + lo;
    } else if (!lo.empty()) {
      text += lo + " ... " + hi;
    } else if (!hi.empty()) {
      text += "<" + hi;
    }
    CutTo40(text);
    text += ")";
    CutTo40(text);
  }
  return text;
}

}  // namespace sfygox
