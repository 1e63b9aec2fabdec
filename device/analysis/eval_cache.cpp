#include "analysis/eval_cache.h"

namespace sfygox {

TAreaMask AreasOfMinute(const TProgRec& header, int minute) {
  TAreaMask m = AreaMaskBit(taALL24);
  m |= BPInfoIsDayTime(header, minute) ? AreaMaskBit(taDAY) : AreaMaskBit(taNight);
  if (BPInfoIsSpecTime(header, minute)) m |= AreaMaskBit(taSpec);
  return m;
}

TEvalCache::TEvalCache(const TExamData& exam) : exam_(exam), context_(exam) {
  const int rows = exam.rowCount > 0 ? exam.rowCount : 0;
  areas_.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (int i = 1; i <= rows; ++i) areas_[static_cast<std::size_t>(i)] = AreasOfMinute(exam.header, exam.Row(i).time);
  // Room for every column at once, so that a column once made never moves; filled as each is made.
  cells_ = std::make_unique_for_overwrite<TCell[]>(areas_.size() * kValueKindCount);
}

const TEvalCache::TCell* TEvalCache::MakeColumn(int v) const {
  TCell* column = cells_.get() + areas_.size() * static_cast<std::size_t>(v);
  column[0] = {0.0f, false};
  const int rows = static_cast<int>(areas_.size()) - 1;
  for (int i = 1; i <= rows; ++i) {
    const bool valid = IsValueValid(exam_, context_, v, i);
    column[i] = {valid ? GetCorrectedValue(exam_, context_, v, i) : 0.0f, valid};
  }
  columns_[static_cast<std::size_t>(v)] = column;
  return column;
}

const TMinuteAreas& TEvalCache::Minutes(int first, int last) const {
  if (!minutes_.Covers(first, last))
    minutes_ = MinuteAreas(first, last, [this](int minute) { return AreasOfMinute(exam_.header, minute); });
  return minutes_;
}

}  // namespace sfygox
