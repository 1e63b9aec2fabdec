/*
 * Computes the areas of each row in the constructor and leaves value columns and minute areas
 * until they are first asked for. The const methods fill mutable members, so threads sharing a
 * cache need their own locking.
 */
#include "analysis/eval_cache.h"

namespace sfygox {

TEvalCache::TEvalCache(const TExamData& exam) : exam_(exam), context_(exam) {
  const int rows = exam.rowCount > 0 ? exam.rowCount : 0;
  areas_.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (int i = 1; i <= rows; ++i) areas_[static_cast<std::size_t>(i)] = AreasOfMinute(exam.header, exam.Row(i).time);
  // Room for every column at once, so that a column once made never moves; filled as each is made.
  cells_ = std::make_unique_for_overwrite<TValueCell[]>(areas_.size() * kValueKindCount);
}

const TValueCell* TEvalCache::MakeColumn(int v) const {
  // Columns are rows + 1 cells long, so with 10 rows kind 2 starts at cell 22.
  TValueCell* column = cells_.get() + areas_.size() * static_cast<std::size_t>(v);
  ValueColumn(exam_, context_, v, std::span<TValueCell>(column, areas_.size()));
  columns_[static_cast<std::size_t>(v)] = column;
  return column;
}

const TMinuteAreas& TEvalCache::Minutes(int first, int last) const {
  if (!minutes_.Covers(first, last)) {
    // Refilling changes the object that earlier callers hold by reference.
    minutes_.first = first;
    minutes_.masks.clear();
    minutes_.masks.resize(last >= first ? static_cast<std::size_t>(last - first) + 1 : 0);
    for (std::size_t i = 0; i < minutes_.masks.size(); ++i)
      minutes_.masks[i] = AreasOfMinute(exam_.header, first + static_cast<int>(i));
  }
  return minutes_;
}

}  // namespace sfygox
