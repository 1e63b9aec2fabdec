/*
 * A grid of check boxes for choosing pairs out of a list, with captions on the left and on top.
 * FCols holds the entries column by column, and only cells whose row is greater than their column
 * stand for a pair. Boxes stay hidden until the grid is first shown; from then on FParentWindowIs
 * is set, and a change of size lays the grid out and disables the diagonal again. Layout decides
 * which boxes are hidden and where the others go, and paintEvent draws the captions to match those
 * positions.
 */
#include "controls/bp_check_box_grid.h"

#include <QCheckBox>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace pulvo {

namespace {
constexpr int kBoxWidth = 16;
}

TBPCBGrid::TBPCBGrid(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::NoFrame);
  resize(300, 100);
  setFocusPolicy(Qt::NoFocus);
  FCols.assign(1, Column{});
  FCols[0].push_back(NewEntry());
}

TBPCBGrid::~TBPCBGrid() = default;  // the boxes are children of the grid

TBPCBGrid::Entry TBPCBGrid::NewEntry() {
  Entry entry;
  entry.box = new QCheckBox(this);
  entry.box->setText(QString());
  entry.box->setFixedWidth(kBoxWidth);
  entry.box->setFocusPolicy(Qt::NoFocus);
  entry.box->hide();
  connect(entry.box, &QCheckBox::clicked, this, &TBPCBGrid::CheckBoxClick);
  // Before the first show nothing is placed; showEvent does that for all entries at once.
  if (FParentWindowIs) Place(entry);
  return entry;
}

// A box goes onto the grid; its caller then lays the grid out and disables the diagonal again.
void TBPCBGrid::Place(Entry& entry) {
  entry.box->setText(QString());
  entry.box->setFixedWidth(kBoxWidth);
  entry.box->show();
}

void TBPCBGrid::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Later shows change nothing, so states set in the meantime with the Disable methods are kept.
  if (FParentWindowIs) return;
  // Set before Layout, which makes boxes visible only when this flag is true.
  FParentWindowIs = true;
  for (Column& column : FCols)
    for (Entry& entry : column) Place(entry);
  Layout();
  DisableDiag();
}

void TBPCBGrid::SetColCount(int count) {
  // At least one column always remains, which matters because column 0 also stores the row
  // captions.
  if (count < 1 || count == ColCount()) return;
  while (ColCount() > count) {
    // Deleting a child widget removes it from its parent, so the grid's destructor does not delete
    // it a second time.
    for (Entry& entry : FCols.back()) delete entry.box;
    FCols.pop_back();
  }
  while (ColCount() < count) {
    Column column;
    for (int r = 0; r < FRowCount; ++r) column.push_back(NewEntry());
    FCols.push_back(std::move(column));
  }
  if (FParentWindowIs) {
    Layout();
    // New boxes start enabled, so those on or above the diagonal have to be disabled after
    // growing.
    DisableDiag();
    update();
  }
}

void TBPCBGrid::SetRowCount(int count) {
  if (count < 1 || count == FRowCount) return;
  for (Column& column : FCols) {
    while (static_cast<int>(column.size()) > count) {
      delete column.back().box;
      column.pop_back();
    }
    while (static_cast<int>(column.size()) < count) column.push_back(NewEntry());
  }
  FRowCount = count;
  if (FParentWindowIs) {
    Layout();
    DisableDiag();
    update();
  }
}

TBPCBGrid::Entry& TBPCBGrid::At(int col, int row) {
  // Callers rely on this check: the column and row are converted to unsigned indexes below without
  // a further test.
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount)
    throw std::out_of_range("check box (" + std::to_string(col) + ", " + std::to_string(row) + ") outside " +
                            std::to_string(ColCount()) + " x " + std::to_string(FRowCount));
  return FCols[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

const TBPCBGrid::Entry& TBPCBGrid::At(int col, int row) const { return const_cast<TBPCBGrid*>(this)->At(col, row); }

bool TBPCBGrid::Cells(int col, int row) const { return At(col, row).box->isChecked(); }

void TBPCBGrid::SetCells(int col, int row, bool checked) {
  QCheckBox* box = At(col, row).box;
  // A disabled box keeps its state, so a value given for a cell on or above the diagonal is
  // dropped once the grid has been shown.
  if (box->isEnabled()) box->setChecked(checked);
}

QCheckBox* TBPCBGrid::CheckBox(int col, int row) const { return At(col, row).box; }

QString TBPCBGrid::RowCaption(int row) const { return At(0, row).caption; }

void TBPCBGrid::SetRowCaption(int row, const QString& caption) {
  // Row captions live in the entries of column 0 and column captions in those of row 0, whether or
  // not these boxes are shown.
  At(0, row).caption = caption;
  const int width = fontMetrics().horizontalAdvance(caption);
  // The width kept is the largest so far and does not shrink when a caption gets shorter.
  if (width > FRowCaptionsWidth) {
    FRowCaptionsWidth = width;
    Layout();
  }
  if (FParentWindowIs) update();
}

QString TBPCBGrid::ColCaption(int col) const { return At(col, 0).caption; }

void TBPCBGrid::SetColCaption(int col, const QString& caption) {
  At(col, 0).caption = caption;
  const int half = fontMetrics().horizontalAdvance(caption) / 2;
  if (half > FColCaptionsWidth2) {
    FColCaptionsWidth2 = half;
    Layout();
  }
  if (FParentWindowIs) update();
}

void TBPCBGrid::SelectAll() {
  for (Column& column : FCols)
    for (Entry& entry : column)
      if (entry.box->isEnabled()) entry.box->setChecked(true);
}

void TBPCBGrid::UnSelectAll() {
  for (Column& column : FCols)
    for (Entry& entry : column)
      if (entry.box->isEnabled()) entry.box->setChecked(false);
}

// Covers the cells with row <= column, not just the diagonal: in a 3 x 3 grid (0,0), (1,0), (1,1)
// and all of column 2. What stays usable is (0,1), (0,2) and (1,2), each pair once.
void TBPCBGrid::DisableDiag() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r <= c && r < FRowCount; ++r) {
      QCheckBox* box = FCols[static_cast<size_t>(c)][static_cast<size_t>(r)].box;
      box->setEnabled(false);
      box->setChecked(false);
    }
}

void TBPCBGrid::DisableCol(int col) {
  // Called for its range check alone: it throws before the unchecked index below is used.
  At(col, 0);
  for (Entry& entry : FCols[static_cast<size_t>(col)]) entry.box->setEnabled(false);
}

void TBPCBGrid::DisableRow(int row) {
  At(0, row);
  for (Column& column : FCols) column[static_cast<size_t>(row)].box->setEnabled(false);
}

// Disables the cells with row > column, the half that DisableDiag leaves usable. Their check marks
// stay but CheckedCount ignores them until EnableMainDiag.
void TBPCBGrid::DisableMainDiag() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = c + 1; r < FRowCount; ++r) FCols[static_cast<size_t>(c)][static_cast<size_t>(r)].box->setEnabled(false);
}

void TBPCBGrid::EnableMainDiag() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = c + 1; r < FRowCount; ++r) FCols[static_cast<size_t>(c)][static_cast<size_t>(r)].box->setEnabled(true);
}

int TBPCBGrid::CheckedCount() const {
  int count = 0;
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < FRowCount; ++r) {
      const QCheckBox* box = FCols[static_cast<size_t>(c)][static_cast<size_t>(r)].box;
      if (box->isChecked() && box->isEnabled()) ++count;
    }
  return count;
}

void TBPCBGrid::Layout() {
  // The last column and row 0 never show: the matrix holds each unordered pair once.
  const int last = ColCount() - 1;
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < FRowCount; ++r) {
      Entry& entry = FCols[static_cast<size_t>(c)][static_cast<size_t>(r)];
      entry.hidden = c == last || r == 0;
      entry.box->setVisible(FParentWindowIs && !entry.hidden);
    }
  const int left0 = FColWidth / 2 + FRowCaptionsWidth, top0 = FRowHeight;
  FRowCaptionsTopEdge = 0;
  int shownColumns = 0, largestRow = -1;
  for (int c = 0; c < ColCount(); ++c) {
    if (!BoxShown(c, FRowCount - 1)) continue;
    // Counts shown rows, so the boxes close up: with row 0 hidden, row 1 lands at top0.
    int j = 0;
    for (int r = 0; r < FRowCount; ++r) {
      Entry& entry = FCols[static_cast<size_t>(c)][static_cast<size_t>(r)];
      if (entry.hidden) continue;
      entry.box->move(left0 + shownColumns * ColumnStep(), top0 + j * FRowHeight);
      largestRow = std::max(largestRow, j);
      ++j;
    }
    ++shownColumns;
  }
  // With no box shown largestRow is still -1, which adds no row height.
  resize(left0 + shownColumns * ColumnStep() + 5, top0 + (largestRow + 1) * FRowHeight + 20);
}

void TBPCBGrid::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics = fontMetrics();
  // Starts one row height down, the same as top0 in Layout, and moves on for shown rows only, so
  // captions line up with their boxes.
  int y = FRowCaptionsTopEdge + FRowHeight;
  for (int r = 0; r < FRowCount; ++r) {
    if (!BoxShown(0, r)) continue;
    p.drawText(5, y + metrics.ascent(), RowCaption(r));
    y += FRowHeight;
  }
  for (int c = 0; c < ColCount(); ++c) {
    if (!BoxShown(c, FRowCount - 1)) continue;
    const QString caption = ColCaption(c);
    const int w = metrics.horizontalAdvance(caption);
    // Centres the caption about 5 pixels right of the box's left edge: a caption 40 wide starts 15
    // pixels left of the box.
    const int x = FCols[static_cast<size_t>(c)][static_cast<size_t>(FRowCount - 1)].box->x() - (w / 2 - 5);
    p.drawText(x, FRowCaptionsTopEdge + metrics.ascent(), caption);
  }
}

}  // namespace pulvo
