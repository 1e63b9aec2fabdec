// A result grid of the vascular main window: shows a result table, every cell filled with its colour and
// its text written 2 pixels right of and below the cell's corner. It takes no input and shows no selection,
// and is exactly as large as its cells. A column is as wide as the table asks, or wider where one of its
// texts (a translation, a long conclusion) needs more.
#pragma once

#include "arv_result_tables.h"

#include <QWidget>

namespace pulvo {

class TResultGrid : public QWidget {
 public:
  explicit TResultGrid(QWidget* parent = nullptr);

  void SetTable(const TResultTable& table);
  const TResultTable& Table() const { return FTable; }
  // The widths the columns are drawn with.
  const std::vector<int>& ColumnWidths() const { return FWidths; }
  // Row height and grid line width in pixels.
  static constexpr int kRowHeight = 24;
  static constexpr int kLineWidth = 1;
  // The text's distance from the cell's left and top edges (and the least room right of it).
  static constexpr int kTextInset = 2;
  // The width and height the cells need: the line width plus every column (row) and its line.
  QSize FittedSize() const;
  // The whole grid as a picture (the report prints it).
  QSize sizeHint() const override { return FittedSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TResultTable FTable;
  std::vector<int> FWidths;
};

}  // namespace pulvo
