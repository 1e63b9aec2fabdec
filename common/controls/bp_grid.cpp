/*
 * Keeps a table of cells by column, paints it into the scroll area's viewport and turns keys,
 * clicks and scroll bar moves into a selected row. Setters only store a value and ask for a
 * repaint; the geometry is worked out in DrawCells, which records each drawn cell's rectangle and
 * the bounds FRight and FBottom. Scrolling, paging and hit testing then rely on what the last
 * paint recorded, so they depend on a paint having taken place. FReScrollRangeFlag asks the next
 * paint to recompute the scroll bar ranges, and FSettingScroll marks scroll bar changes made by
 * the grid itself, which must not be read back as user scrolling.
 */
#include "controls/bp_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <stdexcept>
#include <string>

namespace pulvo {

namespace {

const QColor kSelectionColor(0x7D, 0xBC, 0xF0);
const QColor kFramePen(0xC0, 0xBC, 0xB6);
const QColor kButtonShadow(0x80, 0x80, 0x80);
const QColor kButtonFace(0xF0, 0xF0, 0xF0);

// A rectangle from its four edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

TBPGridCtrl::TBPGridCtrl(QWidget* parent) : QAbstractScrollArea(parent), FFixedColsColor(kButtonFace) {
  resize(300, 100);
  setFocusPolicy(Qt::StrongFocus);
  SetBorderStyle(bsSingle);
  SetScrollBars(ssVertical);
  viewport()->setAutoFillBackground(false);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TBPGridCtrl::OnVerticalAction);

  // One column of one cell, then the default size with row 1 selected.
  FCols.assign(1, {});
  // The count setters work on a grid that already has a cell, because column width and row height
  // are read from row 0 and column 0. SetColCount then adds four one-cell columns and SetRowCount
  // brings all five to nine cells.
  FCols[0].emplace_back(GridFont(), FColor);
  FRowCount = 1;
  SetColCount(5);
  SetRowCount(9);
  SetSelectedRow(1);
}

TBPGridCtrl::~TBPGridCtrl() = default;

// ---- Size and look ------------------------------------------------------------------------------------

void TBPGridCtrl::SetColCount(int count) {
  if (count < 1 || count == ColCount()) return;
  while (ColCount() > count) FCols.pop_back();
  // A new column gets FRowCount cells at once, so every column keeps the same length and any
  // column below ColCount can be indexed with any row below FRowCount.
  while (ColCount() < count) {
    std::vector<TCellParam> column;
    column.reserve(static_cast<size_t>(FRowCount));
    for (int r = 0; r < FRowCount; ++r) column.emplace_back(GridFont(), FColor);
    FCols.push_back(std::move(column));
  }
  FReScrollRangeFlag = true;
  Changed();
}

void TBPGridCtrl::SetRowCount(int count) {
  if (count < 1 || count == FRowCount) return;
  for (auto& column : FCols) {
    if (count < FRowCount) {
      // TCellParam has no default constructor, so the column cannot simply be resized: surplus
      // cells are erased and new ones are built from the current grid font and colour.
      column.erase(column.begin() + count, column.end());
    } else {
      for (int r = FRowCount; r < count; ++r) column.emplace_back(GridFont(), FColor);
    }
  }
  FRowCount = count;
  FReScrollRangeFlag = true;
  Changed();
}

void TBPGridCtrl::SetDefaultRowHeight(int height) {
  FDefaultRowHeight = height;
  Changed();
}

void TBPGridCtrl::SetDefaultColWidth(int width) {
  FDefaultColWidth = width;
  Changed();
}

void TBPGridCtrl::SetScrollBars(TScrollStyle style) {
  FScrollBars = style;
  const bool vertical = style == ssVertical || style == ssBoth;
  const bool horizontal = style == ssHorizontal || style == ssBoth;
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // The ranges are left to the next paint, since they depend on how many rows and columns fit.
  FReScrollRangeFlag = true;
  Changed();
}

void TBPGridCtrl::SetBorderStyle(TBorderStyle style) {
  FBorderStyle = style;
  setFrameStyle(style == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
  Changed();
}

void TBPGridCtrl::SetFixedCols(bool fixed) {
  FFixedCols = fixed;
  Changed();
}

void TBPGridCtrl::SetFixedRows(bool fixed) {
  FFixedRows = fixed;
  Changed();
}

void TBPGridCtrl::SetColor(const QColor& color) {
  // Existing cells keep their own Color; this one fills the area behind the cells and goes into
  // cells created later.
  FColor = color;
  Changed();
}

void TBPGridCtrl::UpdateCellsFont() {
  const TControlFont font = GridFont();
  for (auto& column : FCols)
    for (TCellParam& cell : column) cell.Font = font;
  Changed();
}

// ---- Selection and scrolling --------------------------------------------------------------------------

void TBPGridCtrl::SetSelectedRow(int row) {
  // Beyond the last row, or above the first (a lower bound the grid keeps in every mode): ignored.
  if (row > FRowCount - 1 || row < 0) return;
  // The row is stored before any scrolling. Until the first paint FBottom is 0, so every accepted
  // row enters the next branch and returns there with nothing but FSelectedRow changed.
  FSelectedRow = row;
  if (row >= FBottom) {
    if (!FParentWindowIs) return;
    // Scrolls down just far enough: with FTop 0 and FBottom 8, row 9 gives position 9 - 8 = 1,
    // while row 8 gives 0 and the view stays put. The last row goes to the bar's maximum instead.
    ScrollVerticallyTo(row >= FRowCount - 1 ? verticalScrollBar()->maximum() : row - (FBottom - FTop));
  }
  // When the header is always shown, the first body row is FTop + 1, so row FTop itself is covered
  // and has to be scrolled to. With FTop 5, choosing row 5 gives position 4, which makes row 5 the
  // first body row.
  if (row < FTop + (FAlwaysShowFixedRow ? 1 : 0)) {
    if (!FParentWindowIs) return;
    int position = row;
    if (FAlwaysShowFixedRow && FTop != 0) position -= 1;
    if (FTop == 1 && FFixedCols) position = 0;
    ScrollVerticallyTo(position);
  }
  // Pressing Up on row 1 ends here: the view has scrolled to the top, the selection goes back to
  // row 1 and RowChanged is not emitted.
  if (FFixedCols && row == 0 && FRowCount > 1) {
    FSelectedRow = 1;
    return;
  }
  if (FParentWindowIs) viewport()->update();
  // There is no comparison with the previous row, so choosing the selected row again also emits
  // the signal.
  emit RowChanged(row);
}

bool TBPGridCtrl::HideSelection() const { return hasFocus() ? false : FHideSelection; }

void TBPGridCtrl::GoTop() { ScrollVerticallyTo(0); }

void TBPGridCtrl::ScrollVerticallyTo(int position) {
  FTop = std::max(position, 0);
  // While the flag is set, scrollContentsBy ignores the change that setValue triggers, so FTop
  // keeps the position computed here.
  FSettingScroll = true;
  verticalScrollBar()->setValue(FTop);
  FSettingScroll = false;
  Changed();
}

void TBPGridCtrl::scrollContentsBy(int, int) {
  // The scroll bars hold whole rows and columns: their values are the first shown row and column.
  if (FSettingScroll) return;
  FTop = verticalScrollBar()->value();
  FLeft = horizontalScrollBar()->value();
  Changed();
}

void TBPGridCtrl::OnVerticalAction(int action) {
  // A page step of the scroll bar moves the selection as the page keys do.
  if (action != QAbstractSlider::SliderPageStepAdd && action != QAbstractSlider::SliderPageStepSub) return;
  // Qt emits actionTriggered after moving the slider position but before that position becomes the
  // value. Putting the current value back cancels the bar's own page step, leaving the scrolling
  // to the selection change below.
  verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
  if (action == QAbstractSlider::SliderPageStepAdd) PageDown();
  else PageUp();
}

// The step is one row more than FBottom - FTop, and the result stops at row 1, so paging up does
// not reach the header. With FTop 10, FBottom 18 and row 15 selected, it selects 15 - 8 - 1 = 6.
void TBPGridCtrl::PageUp() { SetSelectedRow(std::max(FSelectedRow - (FBottom - FTop) - 1, 1)); }

void TBPGridCtrl::PageDown() { SetSelectedRow(std::min(FSelectedRow + (FBottom - FTop), FRowCount - 1)); }

// ---- Painting -----------------------------------------------------------------------------------------

void TBPGridCtrl::SetLockCanvas(bool lock) {
  // The lock is a plain flag and does not nest: after two BeginUpdate calls a single EndUpdate
  // unlocks. Unlocking repaints in any case, because updates requested meanwhile were dropped.
  FLockCanvas = lock;
  if (!lock) viewport()->update();
}

void TBPGridCtrl::SetImageList(const QList<QPixmap>* images) {
  // Only the pointer is kept, so the list must outlive its use here or be replaced by null first.
  FImageList = images;
  Changed();
}

void TBPGridCtrl::Changed() {
  if (!FLockCanvas) viewport()->update();
}

int TBPGridCtrl::ColumnWidth(int col) const {
  // Reading row 0 needs no check, because the count setters refuse anything below 1. Zero and
  // negative widths mean the default width.
  const int w = FCols[static_cast<size_t>(col)][0].Width;
  return w > 0 ? w : FDefaultColWidth;
}

int TBPGridCtrl::RowHeight(int row) const {
  const int h = FCols[0][static_cast<size_t>(row)].Height;
  return h > 0 ? h : FDefaultRowHeight;
}

void TBPGridCtrl::paintEvent(QPaintEvent*) {
  if (FLockCanvas) return;
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), FColor);
  DrawCells(p);
  // Set only after DrawCells, when FBottom and the cell rectangles hold real values that
  // SetSelectedRow can scroll by. A paint skipped by the lock does not count.
  FParentWindowIs = true;
}

void TBPGridCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new size changes how many rows and columns fit, so the ranges are stale until the next
  // paint.
  FReScrollRangeFlag = true;
  viewport()->update();
}

void TBPGridCtrl::DrawHeaderCell(QPainter& p, TCellParam& cell, const QRect& rect) {
  p.fillRect(rect, FFixedColsColor);
  p.setPen(Qt::white);
  p.drawRect(rect.adjusted(0, 0, -1, -1));
  // QRect::right() is one less than left plus width, so the exclusive edges are computed by hand.
  // For a cell from 0 to 55 the black line is at x = 53 and the white one at 54, where the next
  // header cell starts.
  const int left = rect.left(), top = rect.top(), right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
  p.setPen(Qt::black);
  p.drawLine(left, bottom - 2, right - 1, bottom - 2);
  p.drawLine(right - 2, bottom - 2, right - 2, top);
  DrawContent(p, cell, rect, true, false);
}

void TBPGridCtrl::DrawContent(QPainter& p, TCellParam& cell, const QRect& rect, bool header, bool selected) {
  const int L = rect.left(), T = rect.top(), R = rect.left() + rect.width(), B = rect.top() + rect.height();
  int shift = 0;
  if (cell.CellControl == cctButton) {
    // Painting is what releases a button: once FButtonUp is true, the next draw of each button
    // cell resets its state, so the release handler need not find the pressed cell.
    if (FButtonUp) cell.ControlState = 0;
    p.setPen(kButtonShadow);
    if (cell.ControlState == 0) {
      p.fillRect(Edges(L + 2, T + 2, R - 1, B - 2), kButtonFace);
      p.drawLine(L + 2, B - 3, R - 2, B - 3);
      p.drawLine(R - 2, T + 2, R - 2, B - 3);
    } else {
      p.fillRect(Edges(L + 1, T + 1, R - 2, B - 2), kButtonFace);
      p.drawLine(L + 1, T + 1, R - 3, T + 1);
      p.drawLine(L + 1, T + 1, L + 1, B - 3);
      // The text of a pressed button moves one pixel left and up.
      shift = -1;
    }
  }
  // A picture takes precedence over an image index, and either one suppresses the text.
  if (!cell.Text.isEmpty() && cell.Picture.isNull() && cell.ImageIndex < 0) {
    p.setFont(cell.Font.Font);
    const QFontMetrics metrics(cell.Font.Font);
    const int w = metrics.horizontalAdvance(cell.Text), h = metrics.height();
    const TCellAlignment horizontal = header ? caCenter : cell.CellAlignment;
    const TCellAlignment vertical = header ? caCenter : cell.VertCellAlignment;
    // For a cell from 0 to 55 and a text 20 wide, left alignment gives x = 4, right gives 55 - 20
    // - 4 = 31 and centre gives 27 - 10 = 17.
    int x = horizontal == caLeft ? L + 4 : horizontal == caRight ? R - w - 4 : L + (R - L) / 2 - w / 2;
    int y = vertical == caLeft ? T + 1 : vertical == caRight ? B - h - 1 : T + (B - T) / 2 - h / 2;
    p.save();
    // The clip keeps a long text off the frame and the neighbouring cell; save and restore confine
    // it to this text.
    p.setClipRect(Edges(L + 2, T + 2, R - 2, B - 2));
    // A button keeps its grey face in a selected row, so its text keeps the cell's own colour
    // there.
    p.setPen(selected && cell.CellControl != cctButton ? QColor(Qt::white) : cell.Font.Color);
    // drawText takes the baseline, not the top edge, hence the added ascent.
    p.drawText(x + shift, y + shift + metrics.ascent(), cell.Text);
    p.restore();
  }
  if (!cell.Picture.isNull()) {
    QPixmap picture = cell.Picture;
    if (selected) {
      // The inversion works on a copy, so cell.Picture stays as it was set. RGB888 has no alpha
      // channel, which makes the inverted picture opaque.
      QImage inverted = picture.toImage().convertToFormat(QImage::Format_RGB888);
      inverted.invertPixels();
      picture = QPixmap::fromImage(inverted);
    }
    if (cell.StretchPict) {
      const QMargins& c = cell.ClipPict;
      // Left and top insets are subtracted too, so a negative value moves those edges inward. The
      // default margins turn a cell of 0..55 by 0..18 into 1..54 by 1..17, inside the frame.
      p.drawPixmap(Edges(L - c.left(), T - c.top(), R - c.right(), B - c.bottom()), picture);
    } else {
      p.drawPixmap(L + 1, T + 1, picture);
    }
  } else if (cell.ImageIndex >= 0 && FImageList != nullptr && cell.ImageIndex < FImageList->size()) {
    p.drawPixmap(L + 1, T + 1, FImageList->at(cell.ImageIndex));
  }
}

void TBPGridCtrl::DrawCells(QPainter& p) {
  const int clientRight = viewport()->width(), clientBottom = viewport()->height();
  const int lastCol = ColCount() - 1;
  // Both bounds are rebuilt on every paint: FRight is counted along the first body row and FBottom
  // is set after the row loop.
  FRight = 0;
  FBottom = 0;
  int y = 0;

  // Header row.
  if (FAlwaysShowFixedRow || FTop == 0) {
    const int h = RowHeight(0);
    int x = 0;
    for (int c = FLeft; c <= lastCol; ++c) {
      TCellParam& cell = FCols[static_cast<size_t>(c)][0];
      if (!cell.IsVisible) continue;
      const QRect rect = Edges(x, y, x + ColumnWidth(c), y + h);
      cell.ClientRect = rect;
      DrawHeaderCell(p, cell, rect);
      x += ColumnWidth(c) - 1;  // neighbours share their frame line
      if (x > clientRight) break;
    }
    y += h - 1;
  }

  // Body rows.
  const int firstRow = FirstBodyRow();
  const bool selectionShown = !FHideSelection;
  int stoppedAt = -1, lastTop = y;
  bool anyRow = false;
  for (int r = firstRow; r < FRowCount; ++r) {
    const int top = y, bottom = y + RowHeight(r);
    const bool selected = r == FSelectedRow && selectionShown;
    if (r == firstRow) FRight = FLeft;
    int x = 0;              // left edge of the next shown column
    int runLeft = 0;        // left edge of the pending merged run
    TCellParam* pending = nullptr;
    // Closes a merged run or draws a single cell. The background comes from the cell that ends the
    // run, the content from the cell that began it, and both get the whole rectangle for hit
    // testing. Pending is cleared so the next cell starts afresh.
    auto draw = [&](TCellParam& cell, int left, int right) {
      const QRect rect = Edges(left, top, right, bottom);
      p.fillRect(rect, selected ? kSelectionColor : cell.Color);
      p.setPen(kFramePen);
      p.drawRect(rect.adjusted(0, 0, -1, -1));
      cell.ClientRect = rect;
      TCellParam& shown = pending != nullptr ? *pending : cell;
      if (pending != nullptr) pending->ClientRect = rect;
      DrawContent(p, shown, rect, false, selected);
      pending = nullptr;
    };
    for (int c = FLeft; c <= lastCol; ++c) {
      // Hidden columns are counted as well, so FRight is a column index one past the last column
      // reached, not a number of visible columns.
      if (r == firstRow) ++FRight;
      TCellParam& cell = FCols[static_cast<size_t>(c)][static_cast<size_t>(r)];
      // A column's visibility is read from its header cell, whichever row is being drawn. A hidden
      // column takes no width, and a pending run carries on across it.
      if (!FCols[static_cast<size_t>(c)][0].IsVisible) {
        // A run that reaches a hidden last column is drawn up to where it got.
        if (c == lastCol && pending != nullptr) draw(cell, runLeft, x + 1);
        continue;
      }
      const int w = ColumnWidth(c);
      int next = c + 1;
      while (next <= lastCol && !FCols[static_cast<size_t>(next)][0].IsVisible) ++next;
      const int runStart = pending != nullptr ? runLeft : x;
      // A cell joins the next shown one only if it merges right and that one merges left. With
      // cmRight, cmLeftRight, cmNone and widths of 55, the first cell becomes pending, the second
      // closes the run at 0..109 because the third does not merge left, and the third is drawn at
      // 108..163.
      if (cell.Merge.Right && c != lastCol && runStart < clientRight &&
          (next > lastCol || FCols[static_cast<size_t>(next)][static_cast<size_t>(r)].Merge.Left)) {
        if (pending == nullptr) {
          pending = &cell;
          runLeft = x;
        }
        const QRect own = Edges(x, top, x + w, bottom);
        x += w - 1;
        pending->ClientRect = Edges(runLeft, top, x + 1, bottom);
        // A cell inside a run keeps its own rectangle; the run's first cell gets the full one when
        // the run is drawn.
        cell.ClientRect = own;
        continue;
      }
      draw(cell, runStart, x + w);
      x += w - 1;
      if (x > clientRight) break;
    }
    anyRow = true;
    lastTop = top;
    // Rows overlap by one pixel so that they share a frame line, as columns do.
    y = bottom - 1;
    if (y > clientBottom) {
      stoppedAt = r;
      break;
    }
  }

  // Visible rows: a last row showing less than 90 % of a default row does not count.
  FBottom = stoppedAt >= 0 ? stoppedAt : FRowCount;
  // With FTop 0, 18-pixel rows and a viewport 98 high, row 5 starts at 85 and shows 13 pixels,
  // about 72 %, so FBottom becomes 4.
  if (anyRow && stoppedAt >= 0 && (clientBottom - lastTop) * 100.0 / FDefaultRowHeight < 90) --FBottom;
  // Must come after both bounds are final, since the ranges are computed from them.
  if (FReScrollRangeFlag) UpdateScrollRanges();
}

void TBPGridCtrl::UpdateScrollRanges() {
  // Narrowing a range can change the bar's value; the flag keeps scrollContentsBy from acting on
  // that in the middle of a paint.
  FSettingScroll = true;
  // With 9 rows, FTop 0 and FBottom 4 the maximum is 5. When all rows fit, FBottom equals
  // FRowCount and the maximum is 0, so the bar disappears under the as-needed policy.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    verticalScrollBar()->setRange(0, std::max(0, FRowCount - (FBottom - FTop)));
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    horizontalScrollBar()->setRange(0, std::max(0, ColCount() - (FRight - FLeft) + 3));
  verticalScrollBar()->setPageStep(std::max(1, FBottom - FTop));
  FSettingScroll = false;
  FReScrollRangeFlag = false;
}

// ---- Input --------------------------------------------------------------------------------------------

TBPGridCtrl::Hit TBPGridCtrl::HitTest(const QPoint& pos) const {
  Hit hit;
  // With the header always shown, the search starts below it, so a click on the header gives no
  // hit.
  const int firstRow = FirstBodyRow();
  if (firstRow >= FRowCount) return hit;
  auto spansX = [&](const QRect& r) { return pos.x() >= r.left() && pos.x() <= r.left() + r.width(); };
  auto spansY = [&](const QRect& r) { return pos.y() >= r.top() && pos.y() <= r.top() + r.height(); };
  // The column is looked up in the first body row alone, then the row within that column.
  for (int c = FLeft; c <= FRight && c < ColCount(); ++c) {
    if (!FCols[static_cast<size_t>(c)][0].IsVisible) continue;
    if (spansX(FCols[static_cast<size_t>(c)][static_cast<size_t>(firstRow)].ClientRect)) {
      hit.col = c;
      break;
    }
  }
  if (hit.col < 0) return hit;
  // Going one past FBottom keeps a partly shown last row clickable although it was not counted as
  // visible.
  for (int r = firstRow; r <= FBottom + 1 && r < FRowCount; ++r) {
    if (spansY(FCols[static_cast<size_t>(hit.col)][static_cast<size_t>(r)].ClientRect)) {
      hit.row = r;
      break;
    }
  }
  // A hit has both indexes or neither.
  if (hit.row < 0) hit.col = -1;
  return hit;
}

void TBPGridCtrl::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is left out of the mask, so navigation keys on the numeric keypad work
  // like the ordinary ones. With Ctrl, Alt or Shift held, the grid reports the key and moves
  // nothing.
  const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (held != Qt::NoModifier) {
    emit KeyDown(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_PageUp: PageUp(); break;
    case Qt::Key_PageDown: PageDown(); break;
    case Qt::Key_End: SetSelectedRow(FRowCount - 1); break;
    case Qt::Key_Home: SetSelectedRow(1); break;
    // Up and Down return at once, so they neither emit KeyDown nor reach the base class. From row
    // 0, Up asks for row -1, which SetSelectedRow ignores.
    case Qt::Key_Up: SetSelectedRow(FSelectedRow - 1); return;
    case Qt::Key_Down: SetSelectedRow(FSelectedRow + 1); return;
    default: break;
  }
  // For the keys handled above, the selection has already moved by now, so a handler reads the new
  // SelectedRow.
  emit KeyDown(event->key(), Qt::NoModifier);
  // Calls QWidget's handler directly, because QAbstractScrollArea's would scroll the bars on the
  // page keys a second time.
  QWidget::keyPressEvent(event);
}

void TBPGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const Hit hit = HitTest(event->position().toPoint());
    if (hit.valid()) {
      TCellParam& cell = FCols[static_cast<size_t>(hit.col)][static_cast<size_t>(hit.row)];
      if (cell.CellControl == cctButton) {
        if (cell.ControlState == 0) cell.ControlState = 1;
        // FButtonUp being false is what tells the release handler that the press began on a button
        // cell, and FDownX and FDownY tell it which. Such a press neither takes the focus nor
        // moves the selection.
        FButtonUp = false;
        FDownX = hit.col;
        FDownY = hit.row;
        if (FParentWindowIs) viewport()->update();
      } else {
        setFocus(Qt::MouseFocusReason);
        SetSelectedRow(hit.row);
      }
    }
  }
  QAbstractScrollArea::mousePressEvent(event);
  event->accept();
}

void TBPGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // The pressed cell is reported wherever the pointer is now. The test has to come before
    // FButtonUp is set again.
    if (!FButtonUp) emit CellButtonClick(FDownX, FDownY);
    FButtonUp = true;
    if (FParentWindowIs) viewport()->update();
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
  event->accept();
}

void TBPGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // Qt delivers the second press of a double click as this event rather than as a press, so
  // double-clicking a button cell gives one CellButtonClick and one DblClick.
  if (HitTest(pos).valid()) emit DblClick(pos.x(), pos.y());
}

void TBPGridCtrl::wheelEvent(QWheelEvent* event) {
  // One row per notch, as a line scroll; the selection stays where it was.
  QScrollBar* bar = verticalScrollBar();
  // Only the sign of the delta counts. FSettingScroll is not set here, so setValue reaches
  // scrollContentsBy, which updates FTop and repaints.
  if (event->angleDelta().y() < 0) {
    if (bar->value() < bar->maximum()) bar->setValue(bar->value() + 1);
  } else if (event->angleDelta().y() > 0) {
    if (FTop > 0) bar->setValue(FTop - 1);
  }
  event->accept();
}

// ---- Cells --------------------------------------------------------------------------------------------

void TBPGridCtrl::CheckIndex(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount)
    throw std::out_of_range("grid cell (" + std::to_string(col) + ", " + std::to_string(row) + ") outside " +
                            std::to_string(ColCount()) + " x " + std::to_string(FRowCount));
}

TCellParam& TBPGridCtrl::Cell(int col, int row) {
  // The check throws before anything is touched, which lets the setters built on Cell fail without
  // a partial change. SetRowCount may move the cells in memory, so a returned reference should not
  // be kept across it.
  CheckIndex(col, row);
  return FCols[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

const TCellParam& TBPGridCtrl::Cell(int col, int row) const {
  CheckIndex(col, row);
  return FCols[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TBPGridCtrl::SetCells(int col, int row, const QString& text) {
  Cell(col, row).Text = text;
  Changed();
}

void TBPGridCtrl::SetPictCells(int col, int row, const QPixmap& picture) {
  Cell(col, row).Picture = picture;
  Changed();
}

void TBPGridCtrl::SetPictCellsIndex(int col, int row, int index) {
  Cell(col, row).ImageIndex = index;
  Changed();
}

bool TBPGridCtrl::CellVisible(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount) return false;
  // This is the cell's own flag; painting and copying consult only the one in row 0.
  return FCols[static_cast<size_t>(col)][static_cast<size_t>(row)].IsVisible;
}

void TBPGridCtrl::SetCellVisible(int col, int row, bool visible) { Cell(col, row).IsVisible = visible; }

bool TBPGridCtrl::CellClipboardVisible(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount) return false;
  return FCols[static_cast<size_t>(col)][static_cast<size_t>(row)].IsClipboardVisible;
}

void TBPGridCtrl::SetCellClipboardVisible(int col, int row, bool visible) {
  Cell(col, row).IsClipboardVisible = visible;
}

// Column 0 stands for the whole row, even where SetCellColor gave other cells a different colour.
QColor TBPGridCtrl::RowColors(int row) const { return Cell(0, FFixedCols ? row : row + 1).Color; }

void TBPGridCtrl::SetRowColors(int row, const QColor& color) {
  const int r = FFixedCols ? row : row + 1;
  // Checked once before the loop, so a bad row changes no column. With FFixedCols off and 9 rows,
  // row 8 maps to 9 and throws.
  CheckIndex(0, r);
  for (auto& column : FCols) column[static_cast<size_t>(r)].Color = color;
  Changed();
}

void TBPGridCtrl::SetCellColor(int col, int row, const QColor& color) {
  Cell(col, row).Color = color;
  Changed();
}

TControlFont* TBPGridCtrl::CellFont(int col, int row) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount) return nullptr;
  // Points into the cell itself, so the pointer must not be kept across SetRowCount.
  return &FCols[static_cast<size_t>(col)][static_cast<size_t>(row)].Font;
}

TCellAttributes TBPGridCtrl::CellAttributes(int col, int row) const {
  const TCellParam& cell = Cell(col, row);
  return {cell.CellAlignment, cell.CellMerging, cell.TextMerging};
}

void TBPGridCtrl::SetCellAttributes(int col, int row, const TCellAttributes& attributes) {
  TCellParam& cell = Cell(col, row);
  cell.CellAlignment = attributes.CellAlignment;
  cell.CellMerging = attributes.CellMerging;
  cell.TextMerging = attributes.TextMerging;
  // DrawCells looks only at these two flags: cmRight can begin a run, cmLeftRight can continue or
  // end one, and cmNone sets neither.
  cell.Merge.Left = attributes.CellMerging == cmLeftRight;
  cell.Merge.Right = attributes.CellMerging == cmRight || attributes.CellMerging == cmLeftRight;
  Changed();
}

void TBPGridCtrl::SetColWidths(int col, int width) {
  Cell(col, 0).Width = width;
  // A different width changes how many columns fit, so the horizontal range has to be recomputed.
  FReScrollRangeFlag = true;
  Changed();
}

int TBPGridCtrl::TextWidthNeeded(int col, int row) const {
  // A text is written 4 pixels inside its cell and clipped 2 pixels inside the far edge.
  const TCellParam& cell = Cell(col, row);
  return QFontMetrics(cell.Font.Font).horizontalAdvance(cell.Text) + 6;
}

void TBPGridCtrl::SetCellControl(int col, int row, TCellControlType control) {
  Cell(col, row).CellControl = control;
  Changed();
}

void TBPGridCtrl::SetRowHeight(int row, int height) {
  Cell(0, row).Height = height;
  FReScrollRangeFlag = true;
  Changed();
}

// ---- Clipboard ----------------------------------------------------------------------------------------

QString TBPGridCtrl::ClipboardText() const {
  QString text;
  // Starts at row 0, so the header texts are copied too unless that row's flag is off. A row with
  // the texts a and b becomes a, TAB, b, TAB, line feed.
  for (int r = 0; r < FRowCount; ++r) {
    if (!FCols[0][static_cast<size_t>(r)].IsClipboardVisible) continue;
    for (int c = 0; c < ColCount(); ++c) {
      if (!FCols[static_cast<size_t>(c)][0].IsVisible) continue;
      text += FCols[static_cast<size_t>(c)][static_cast<size_t>(r)].Text;
      text += QLatin1Char('\t');
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void TBPGridCtrl::CopyRowsToClipBoard() const { QApplication::clipboard()->setText(ClipboardText()); }

}  // namespace pulvo
