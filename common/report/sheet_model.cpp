/*
 * Turns the loose items of each prepared page into a grid. BuildSheet goes over the items twice:
 * first to collect the edges that make columns and rows, then to place each item by looking its
 * corner up among them. Both passes must filter through Printable alike, or an item could be
 * placed without having given an edge.
 */
#include "report/sheet_model.h"

#include "report/html_export.h"

#include <algorithm>
#include <map>

namespace pulvo::report {

namespace {

// Edges closer than this fall together.
constexpr double kSnap = 3;

// Keeps a value only when it lies more than kSnap past the last kept edge: 10, 12, 50 gives 10 and
// 50.
std::vector<double> Edges(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::vector<double> edges;
  for (double v : values)
    if (edges.empty() || v - edges.back() > kSnap) edges.push_back(v);
  return edges;
}

// The last edge at most kSnap beyond v, or 0 when there is none; the edges must be ascending.
int EdgeIndex(const std::vector<double>& edges, double v) {
  int index = 0;
  for (int i = 0; i < static_cast<int>(edges.size()); ++i)
    if (edges[i] <= v + kSnap) index = i;
  return index;
}

bool Printable(const TPreparedItem& item) {
  if (item.kind == TPreparedItem::Kind::Picture) return item.Picture != nullptr;
  return (item.kind == TPreparedItem::Kind::Text || item.kind == TPreparedItem::Kind::Rich) &&
         !item.Text.trimmed().isEmpty();
}

TSheet BuildSheet(const TPreparedPage& page, int number) {
  TSheet sheet;
  sheet.Name = QStringLiteral("Page %1").arg(number);
  std::vector<double> lefts;
  std::vector<double> tops;
  double bottom = 0;
  for (const TPreparedItem& item : page.Items) {
    if (!Printable(item)) continue;
    lefts.push_back(item.Rect.left());
    tops.push_back(item.Rect.top());
    bottom = std::max(bottom, item.Rect.bottom());
  }
  if (lefts.empty()) return sheet;
  const std::vector<double> columns = Edges(lefts);
  const std::vector<double> rows = Edges(tops);
  for (std::size_t i = 0; i < columns.size(); ++i)
    sheet.ColumnWidths.push_back((i + 1 < columns.size() ? columns[i + 1] : page.Size.width() - page.Margins.right()) - columns[i]);
  for (std::size_t i = 0; i < rows.size(); ++i)
    sheet.RowHeights.push_back(std::max(1.0, (i + 1 < rows.size() ? rows[i + 1] : bottom) - rows[i]));

  std::map<std::pair<int, int>, TSheetCell> cells;
  for (const TPreparedItem& item : page.Items) {
    if (!Printable(item)) continue;
    const int row = EdgeIndex(rows, item.Rect.top());
    const int col = EdgeIndex(columns, item.Rect.left());
    if (item.kind == TPreparedItem::Kind::Picture) {
      sheet.Pictures.push_back({row, col, PictureToPng(*item.Picture, item.Rect.size(), 1), item.Rect.size()});
      continue;
    }
    // With the tolerance inside EdgeIndex, an item has to reach kSnap past an edge to cover that
    // column: with edges 0 and 100, a right side of 103 spans two columns, 102 only one.
    const int last = std::max(col, EdgeIndex(columns, item.Rect.right() - 2 * kSnap));
    TSheetCell& cell = cells[{row, col}];
    // Printable lets no blank text through, so text here means that an earlier item took the cell;
    // its span, font and alignment stay.
    if (!cell.Text.isEmpty()) {
      cell.Text += QLatin1Char(' ') + item.Text.trimmed();
      continue;
    }
    cell.Row = row;
    cell.Col = col;
    cell.ColSpan = last - col + 1;
    cell.Text = item.Text;
    cell.Bold = item.kind == TPreparedItem::Kind::Rich ? item.Bold : item.Font.Bold;
    cell.Align = item.HAlign;
    cell.Size = item.Font.Size;
  }
  // A span stops before the next filled cell of its row.
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    auto next = std::next(it);
    // A cell in column 0 spanning 3 is cut to 2 by a neighbour in column 2.
    if (next != cells.end() && next->first.first == it->first.first)
      it->second.ColSpan = std::min(it->second.ColSpan, next->first.second - it->first.second);
    sheet.Cells.push_back(it->second);
  }
  return sheet;
}

}  // namespace

std::vector<TSheet> BuildSheets(const TPreparedReport& report) {
  std::vector<TSheet> sheets;
  for (int i = 0; i < report.PageCount(); ++i) sheets.push_back(BuildSheet(report.Pages[i], i + 1));
  return sheets;
}

}  // namespace pulvo::report
