// The owner-drawn grid: keys, mouse, scrolling by whole rows, the visible-row bound, merged runs,
// hidden columns, the clipboard copy and the selection's colour as painted.
#include "controls/bp_grid.h"
#include "controls/text_grid_view.h"

#include "qt_app.h"

#include <QClipboard>
#include <QScrollBar>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pulvo {
namespace {

using testing::App;

// Rows of 18 pixels sharing their frame line: the header spans y 0..17, row r (from 1) starts at 17 r.
constexpr int kRowStep = 17;
// Columns share their frame line too: 55 pixels wide, 54 apart, so column c starts at 54 c.
constexpr int kColStep = 54;

// A grid without frame, so that its client area starts at the widget's corner; painted twice (the first
// paint sets the scroll range, which may bring the scroll bar).
struct PaintedGrid {
  explicit PaintedGrid(int rows, int height = 100, int cols = 5) {
    grid.SetBorderStyle(bsNone);
    grid.SetRowCount(rows);
    grid.SetColCount(cols);
    // Five columns take 5 x 54 + 1 = 271 pixels, which leaves room for a vertical scroll bar
    // within the 300.
    grid.resize(300, height);
    Paint();
    Paint();
  }
  // grab paints a widget without showing it. Tests that look at colours or cell rectangles call
  // this after their last change, since both are those of the latest paint.
  QImage Paint() { return grid.grab().toImage(); }
  // The centre of a body cell as painted with the grid scrolled to its top.
  static QPoint Centre(int col, int row) { return {col * kColStep + 27, row * kRowStep + 9}; }

  QApplication& app = App();  // before the grid
  TBPGrid grid;
};

TEST(GridTest, StartsWithFiveColumnsNineRowsAndRowOneSelected) {
  App();
  TBPGrid grid;
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.SelectedRow(), 1);
  EXPECT_EQ(grid.DefaultRowHeight(), 18);
  EXPECT_EQ(grid.DefaultColWidth(), 55);
  EXPECT_EQ(grid.size(), QSize(300, 100));
  EXPECT_EQ(grid.Color(), QColor(Qt::white));
  // -1 means that the column has no width of its own, as opposed to the default of 55.
  EXPECT_EQ(grid.ColWidths(2), -1);
  // Counts of zero or less are ignored, and the grid keeps its 5 columns and 9 rows.
  grid.SetColCount(0);
  grid.SetRowCount(-3);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 9);
  grid.SetCells(4, 8, "x");
  // Column first, then row: columns 0 to 4 and rows 0 to 8 exist. Cell texts throw outside that
  // range, while CellVisible and CellFont answer false and null.
  EXPECT_THROW(grid.SetCells(5, 0, "y"), std::out_of_range);
  EXPECT_THROW(grid.Cells(0, 9), std::out_of_range);
  EXPECT_FALSE(grid.CellVisible(7, 0)) << "a missing cell reads as not visible";
  EXPECT_EQ(grid.CellFont(7, 0), nullptr);
  // Row 8, holding the "x" from above, is dropped and then made anew.
  grid.SetRowCount(3);
  grid.SetRowCount(9);
  EXPECT_EQ(grid.Cells(4, 8), "") << "removed rows come back empty";
}

TEST(GridTest, SelectionBeforeTheFirstPaintIsStoredWithoutAnEvent) {
  App();
  TBPGrid grid;
  grid.SetRowCount(40);
  QSignalSpy changed(&grid, &TBPGridCtrl::RowChanged);
  // No paint has taken place yet. The row is kept for later, but RowChanged stays silent.
  grid.SetSelectedRow(30);
  EXPECT_EQ(grid.SelectedRow(), 30);
  EXPECT_EQ(changed.count(), 0);
  // With 40 rows the last index is 39, so 40 is the first value outside. A bad index leaves the
  // selection alone; it is not clamped to the nearest row.
  grid.SetSelectedRow(40);
  EXPECT_EQ(grid.SelectedRow(), 30) << "beyond the last row: ignored";
  grid.SetSelectedRow(-1);
  EXPECT_EQ(grid.SelectedRow(), 30) << "above the first row: ignored";
}

// The arrow keys report only through RowChanged. Home, End and the page keys move the selection
// and are passed on through KeyDown as well, and a key without a meaning here goes to KeyDown
// alone.
TEST(GridTest, KeysMoveTheSelection) {
  struct Case {
    int from;
    int key;
    int to;
    bool changed;  // RowChanged fired
    bool keyDown;  // KeyDown fired
    const char* why;
  } cases[] = {
      {1, Qt::Key_Up, 1, false, false, "the header row cannot be selected: no event"},
      {1, Qt::Key_Down, 2, true, false, "one row down"},
      {5, Qt::Key_Up, 4, true, false, "one row up"},
      {29, Qt::Key_Down, 29, false, false, "nothing below the last row"},
      {12, Qt::Key_Home, 1, true, true, "Home selects row 1, not the header"},
      {3, Qt::Key_End, 29, true, true, "End selects the last row"},
      {27, Qt::Key_PageDown, 29, true, true, "Page Down near the end stops at the last row"},
      {3, Qt::Key_PageUp, 1, true, true, "Page Up near the top stops at row 1"},
      {1, Qt::Key_PageDown, 5, true, true, "a page is Bottom - Top rows: 4 in 100 pixels"},
      {1, Qt::Key_A, 1, false, true, "another key only goes to KeyDown"},
  };
  for (const Case& c : cases) {
    // A new grid for each case, so neither selection nor scroll position carries over.
    PaintedGrid g(30);
    // Row 5 starts at 85 and the area ends at 100, which gives the 15 pixels. With row 0 on top
    // and row 4 at the bottom a page is 4 rows, so Page Down goes from 1 to 5.
    ASSERT_EQ(g.grid.BottomRow(), 4) << "rows 1 to 4 whole; row 5 shows 15 of 18 pixels (83 %): not counted";
    // The starting row is set and painted before the spies exist, so its own RowChanged is not
    // counted.
    g.grid.SetSelectedRow(c.from);
    g.Paint();
    QSignalSpy changed(&g.grid, &TBPGridCtrl::RowChanged);
    QSignalSpy keys(&g.grid, &TBPGridCtrl::KeyDown);
    QTest::keyClick(&g.grid, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(g.grid.SelectedRow(), c.to) << c.why;
    EXPECT_EQ(changed.count() > 0, c.changed) << c.why;
    EXPECT_EQ(keys.count() > 0, c.keyDown) << c.why;
    if (c.changed) {
      // Looks at the last signal, the one that tells where the selection ended.
      EXPECT_EQ(changed.last().at(0).toInt(), c.to) << c.why;
    }
  }
}

TEST(GridTest, ModifiedKeysGoStraightToKeyDown) {
  PaintedGrid g(30);
  QSignalSpy keys(&g.grid, &TBPGridCtrl::KeyDown);
  // With Shift held, Down does not move the selection; the key and its modifiers are handed to the
  // listener instead.
  QTest::keyClick(&g.grid, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(g.grid.SelectedRow(), 1);
  ASSERT_EQ(keys.count(), 2) << "the Shift key itself, then Down";
  EXPECT_EQ(keys.at(1).at(0).toInt(), int{Qt::Key_Down});
  EXPECT_TRUE(keys.at(1).at(1).value<Qt::KeyboardModifiers>() & Qt::ShiftModifier);
}

// Whether the last row counts decides both the page size and whether selecting it scrolls. Row 5
// starts at 85, so a height of 95 shows 10 of its 18 pixels and a height of 102 shows 17.
TEST(GridTest, ALastRowShowingLessThanNinetyPercentIsNotCounted) {
  struct Case {
    int height;
    int bottom;
    int topAfterSelecting;
    const char* why;
  } cases[] = {
      {5 * kRowStep + 10, 4, 1, "row 5 shows 10 of 18 pixels: not counted; selecting it scrolls one row"},
      {5 * kRowStep + 17, 5, 0, "row 5 shows 17 of 18 pixels (94 %): counted; selecting it does not scroll"},
  };
  for (const Case& c : cases) {
    PaintedGrid g(30, c.height);
    EXPECT_EQ(g.grid.BottomRow(), c.bottom) << c.why;
    g.grid.SetSelectedRow(5);
    EXPECT_EQ(g.grid.TopRow(), c.topAfterSelecting) << c.why;
  }
}

TEST(GridTest, SelectingBelowAndAboveScrollsByWholeRows) {
  PaintedGrid g(30);
  g.grid.SetSelectedRow(12);
  // The header stays in place, and TopRow is the last body row scrolled out of sight: at 8, the
  // four whole rows are 9 to 12.
  EXPECT_EQ(g.grid.TopRow(), 12 - 4) << "row 12 comes to the bottom";
  g.Paint();
  g.grid.SetSelectedRow(3);
  // Scrolling goes only as far as needed: row 3 becomes the first body row, with rows 1 and 2 out
  // of sight.
  EXPECT_EQ(g.grid.TopRow(), 2) << "row 3 comes right below the header";
  g.Paint();
  g.grid.GoTop();
  EXPECT_EQ(g.grid.TopRow(), 0);
}

TEST(GridTest, SelectionColourAndRowColoursAsPainted) {
  PaintedGrid g(10);
  g.grid.SetRowColors(3, QColor(255, 255, 0));
  // Selecting row 2 does not scroll, so Centre, which assumes the top position, still points at
  // the right cells. The cells hold no text that could cover the sampled pixel.
  g.grid.SetSelectedRow(2);
  QImage image = g.Paint();
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 2)), QColor(0x7D, 0xBC, 0xF0)) << "the selected row";
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 3)), QColor(255, 255, 0)) << "a row colour";
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 4)), QColor(Qt::white)) << "the grid's colour";
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 0)), g.grid.FixedColsColor()) << "the header";
  EXPECT_EQ(g.grid.RowColors(3), QColor(255, 255, 0));

  // The selection itself remains at row 2; only its colour is left out.
  g.grid.SetHideSelection(true);
  image = g.Paint();
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 2)), QColor(Qt::white)) << "selection hidden";
  EXPECT_TRUE(g.grid.HideSelection()) << "not focused: the stored value";
}

// The getter depends on focus while painting follows the stored value, so the two can differ. Code
// that reads the property to save or restore it has to allow for that.
TEST(GridTest, HideSelectionReadsFalseWhileFocused) {
  PaintedGrid g(10);
  g.grid.SetHideSelection(true);
  // A widget has keyboard focus only in a shown, active window, so painting through grab alone
  // would not do here.
  g.grid.show();
  g.grid.activateWindow();
  g.grid.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&g.grid));
  ASSERT_TRUE(g.grid.hasFocus());
  EXPECT_FALSE(g.grid.HideSelection());
  const QImage image = g.Paint();
  // Row 1 is selected from the start and would show the selection colour at this point.
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 1)), QColor(Qt::white)) << "the selection stays hidden";
}

// Cell 1 merges to the right and cell 2 to both sides, which joins them into one run. The text
// comes from the first cell and the background from the last, so the red set on cell 1 must not
// show.
TEST(GridTest, MergedRunShowsTheFirstCellOnTheLastCellsBackground) {
  PaintedGrid g(5);
  g.grid.SetCells(1, 1, "merged");
  g.grid.SetCellAttributes(1, 1, {caLeft, cmRight, false});
  g.grid.SetCellAttributes(2, 1, {caLeft, cmLeftRight, true});
  g.grid.SetCellColor(2, 1, QColor(0, 200, 0));
  g.grid.SetCellColor(1, 1, QColor(200, 0, 0));
  // Moves the selection off row 1, where its colour would replace the one under test.
  g.grid.SetSelectedRow(3);
  const QImage image = g.Paint();
  // This is x = 61, well inside the first cell's own 55 pixels, yet it has the second cell's
  // green.
  EXPECT_EQ(image.pixelColor(PaintedGrid::Centre(1, 1) + QPoint(-20, 0)), QColor(0, 200, 0));
  const QRect run = g.grid.Cell(1, 1).ClientRect;
  EXPECT_EQ(run, g.grid.Cell(2, 1).ClientRect) << "first and last cell share the run's rectangle";
  EXPECT_EQ(run.left(), kColStep);
  // Two columns sharing a frame line: from 54 up to 3 x 54 + 1 = 163, a width of 109.
  EXPECT_EQ(run.left() + run.width(), 3 * kColStep + 1);
  EXPECT_EQ(g.grid.CellAttributes(2, 1), (TCellAttributes{caLeft, cmLeftRight, true}));
}

TEST(GridTest, HiddenColumnsAreNeitherDrawnNorCopiedAndARunEndingThereStaysWhole) {
  PaintedGrid g(4);
  // The flag of the header cell, row 0, hides the whole column.
  g.grid.SetCellVisible(2, 0, false);
  g.grid.SetCellVisible(4, 0, false);
  g.grid.SetCellAttributes(1, 1, {caLeft, cmRight, false});
  // Column 3 also merges to the right, but column 4 is hidden, so the run has to end at column 3.
  g.grid.SetCellAttributes(3, 1, {caLeft, cmLeftRight, false});
  g.Paint();
  const QRect run = g.grid.Cell(1, 1).ClientRect;
  EXPECT_EQ(run.left(), kColStep);
  // The run skips column 2 and is as wide as two columns, 109 pixels, not three.
  EXPECT_EQ(run.left() + run.width(), 3 * kColStep + 1) << "columns 1 and 3 side by side, column 2 hidden";
  EXPECT_EQ(g.grid.Cell(0, 2).ClientRect.width(), 55);
  // Later columns close the gap: column 3 starts at 108 instead of 162.
  EXPECT_EQ(g.grid.Cell(3, 2).ClientRect.left(), 2 * kColStep) << "column 3 drawn where column 2 would be";
}

TEST(GridTest, ClipboardTextOfFlaggedRowsAndShownColumns) {
  struct Case {
    std::vector<int> copiedRows;
    const char* text;
    const char* why;
  } cases[] = {
      {{1}, "a\tb\tc\t\n", "three shown cells, a TAB after each, then a line feed"},
      {{}, "", "no row flagged"},
      {{0, 1}, "H0\tH1\tH3\t\na\tb\tc\t\n", "the header row takes part like any other"},
  };
  // These grids are never painted, so the copied text depends on cell contents and flags alone.
  for (const Case& c : cases) {
    App();
    TBPGrid grid;
    grid.SetRowCount(3);
    const char* header[] = {"H0", "H1", "H2", "H3", "H4"};
    const char* row1[] = {"a", "b", "hidden", "c", "hidden too"};
    for (int col = 0; col < 5; ++col) {
      grid.SetCells(col, 0, header[col]);
      grid.SetCells(col, 1, row1[col]);
      grid.SetCells(col, 2, "other");
    }
    grid.SetCellVisible(2, 0, false);
    grid.SetCellVisible(4, 0, false);
    // The flag in column 0 decides for the whole row. Every row is set explicitly, so the result
    // does not rest on the flag's default.
    for (int r = 0; r < 3; ++r)
      grid.SetCellClipboardVisible(0, r, std::find(c.copiedRows.begin(), c.copiedRows.end(), r) != c.copiedRows.end());
    EXPECT_EQ(grid.ClipboardText(), c.text) << c.why;
    // The copy must put the same text on the clipboard as ClipboardText gives, here even when it
    // is empty.
    grid.CopyRowsToClipBoard();
    EXPECT_EQ(QApplication::clipboard()->text(), c.text) << c.why;
  }
}

TEST(GridTest, MouseSelectsReportsDoubleClicksAndButtonCells) {
  PaintedGrid g(10);
  QSignalSpy changed(&g.grid, &TBPGridCtrl::RowChanged);
  // Mouse events go to the viewport, the child widget that receives them in a scroll area; key
  // events above go to the grid.
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, PaintedGrid::Centre(2, 3));
  EXPECT_EQ(g.grid.SelectedRow(), 3);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 3);

  QSignalSpy doubles(&g.grid, &TBPGridCtrl::DblClick);
  QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, PaintedGrid::Centre(2, 4));
  ASSERT_EQ(doubles.count(), 1);
  // Column 2 has its centre at 2 x 54 + 27 = 135, so a listener needing the cell has to work it
  // out from the position.
  EXPECT_EQ(doubles.at(0).at(0).toInt(), PaintedGrid::Centre(2, 4).x()) << "client pixels, not cell indexes";
  QTest::mouseDClick(g.grid.viewport(), Qt::LeftButton, {}, PaintedGrid::Centre(1, 0));
  EXPECT_EQ(doubles.count(), 1) << "not over the header row";

  // Only the top of row 5 is in sight, but its centre at y = 94 still lies within the 100 pixels.
  // Selecting row 4 has not scrolled, so the position holds.
  g.grid.SetCellControl(3, 5, cctButton);
  g.Paint();
  QSignalSpy buttons(&g.grid, &TBPGridCtrl::CellButtonClick);
  const int selected = g.grid.SelectedRow();
  // Press and release are sent apart so that the pressed state, 1, can be read in between.
  QTest::mousePress(g.grid.viewport(), Qt::LeftButton, {}, PaintedGrid::Centre(3, 5));
  EXPECT_EQ(g.grid.Cell(3, 5).ControlState, 1);
  QTest::mouseRelease(g.grid.viewport(), Qt::LeftButton, {}, PaintedGrid::Centre(3, 5));
  // One press and release gives one event, carrying the column and then the row.
  ASSERT_EQ(buttons.count(), 1);
  EXPECT_EQ(buttons.at(0).at(0).toInt(), 3);
  EXPECT_EQ(buttons.at(0).at(1).toInt(), 5);
  EXPECT_EQ(g.grid.SelectedRow(), selected) << "a button cell does not select its row";
}

TEST(GridTest, WheelScrollsOneRowAndKeepsTheSelection) {
  App();
  TBPGrid grid;
  grid.SetRowCount(30);
  grid.resize(300, 120);
  grid.grab();
  grid.grab();  // the scroll range is set by the first paint
  ASSERT_GT(grid.verticalScrollBar()->maximum(), 0);
  // Row 2 is already in sight, so this does not scroll and the wheel starts from the top.
  grid.SetSelectedRow(2);
  // An angle of 120 is one notch of a common mouse wheel; negative values scroll down.
  QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &down);
  EXPECT_EQ(grid.TopRow(), 1);
  EXPECT_EQ(grid.SelectedRow(), 2);
  QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &up);
  // The first upward notch returns to row 0, and the second must leave it there.
  QApplication::sendEvent(grid.viewport(), &up);
  EXPECT_EQ(grid.TopRow(), 0) << "nothing above the first row";
}

TEST(GridTest, PicturesAreInvertedInTheSelectedRowAndHideTheText) {
  PaintedGrid g(5);
  QPixmap red(10, 10);
  red.fill(QColor(255, 0, 0));
  g.grid.SetPictCells(1, 2, red);
  g.grid.SetPictCells(1, 3, red);
  g.grid.SetSelectedRow(2);
  const QImage withoutText = g.Paint();
  // Pictures start one pixel inside the cell, past the frame line. Five pixels further, at (60,
  // 40) for row 2, is the middle of the 10 x 10 square.
  const QPoint picture2(kColStep + 1 + 5, 2 * kRowStep + 1 + 5), picture3(kColStep + 6, 3 * kRowStep + 6);
  // Inversion takes each channel from 255: (255, 0, 0) becomes (0, 255, 255).
  EXPECT_EQ(withoutText.pixelColor(picture2), QColor(0, 255, 255)) << "inverted in the selected row";
  EXPECT_EQ(withoutText.pixelColor(picture3), QColor(255, 0, 0));
  g.grid.SetCells(1, 2, "text beside");
  // Compares the whole image, so text drawn anywhere beside the picture would fail this too.
  EXPECT_EQ(g.Paint(), withoutText) << "a cell with a picture shows no text";
}

TEST(GridTest, ShowsANeutralTextGrid) {
  App();
  TTextGrid table(3, 4);
  table.SetText(0, 0, "Value");
  table.SetText(2, 3, "last");
  table.SetColWidth(0, 400);
  // The lowest byte is red here, whereas QRgb keeps blue there; ShowTextGrid has to swap the two
  // or the cell would turn blue.
  table.CellRef(1, 2).background = 0x0000FF;  // red in the platform's byte order
  table.CellRef(1, 2).merge = TTextMerge::MergeRight;
  TBPGrid grid;
  // The grid starts at 5 by 9 and must take the table's 3 by 4. A column without a width stays at
  // -1 and a cell without a background shows the grid's colour.
  ShowTextGrid(grid, table);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(0, 0), "Value");
  EXPECT_EQ(grid.Cells(2, 3), "last");
  EXPECT_EQ(grid.ColWidths(0), 400);
  EXPECT_EQ(grid.ColWidths(1), -1);
  EXPECT_EQ(grid.CellColor(1, 2), QColor(255, 0, 0));
  EXPECT_EQ(grid.CellAttributes(1, 2).CellMerging, cmRight);
  EXPECT_EQ(grid.CellColor(0, 1), grid.Color());
}

}  // namespace
}  // namespace pulvo
