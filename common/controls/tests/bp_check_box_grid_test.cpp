// The check-box grid: the usable boxes below the diagonal, checking and counting, and the layout that
// captions widen.
#include "controls/bp_check_box_grid.h"

#include "qt_app.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pulvo {
namespace {

using testing::App;

// A square grid of n columns and rows, already shown, because isVisible is false for every box of
// a window that is not.
struct ShownGrid {
  explicit ShownGrid(int n) {
    grid.SetColCount(n);
    grid.SetRowCount(n);
    grid.show();
  }
  int ShownBoxes() const {
    int shown = 0;
    for (int c = 0; c < grid.ColCount(); ++c)
      for (int r = 0; r < grid.RowCount(); ++r) shown += grid.CheckBox(c, r)->isVisible() ? 1 : 0;
    return shown;
  }
  // Goes over all boxes, the undisplayed ones of row 0 and the last column included; these add
  // nothing, as no box there lies below the diagonal.
  int EnabledBoxes() const {
    int enabled = 0;
    for (int c = 0; c < grid.ColCount(); ++c)
      for (int r = 0; r < grid.RowCount(); ++r) enabled += grid.CheckBox(c, r)->isEnabled() ? 1 : 0;
    return enabled;
  }

  // Declared before the grid, since members are built in this order and a widget needs the
  // application object.
  QApplication& app = App();
  TBPCheckBoxGrid grid;
};

TEST(CheckBoxGridTest, NineteenValueKindsGiveOneHundredSeventyOnePairs) {
  ShownGrid g(19);
  EXPECT_EQ(g.ShownBoxes(), 18 * 18) << "row 0 and column 18 are not shown";
  // Usable boxes have a row greater than their column: 19 x 18 / 2 = 171.
  EXPECT_EQ(g.EnabledBoxes(), 171);
  for (int c = 0; c < 19; ++c) EXPECT_FALSE(g.grid.CheckBox(c, 0)->isVisible()) << c;
  for (int r = 0; r < 19; ++r) EXPECT_FALSE(g.grid.CheckBox(18, r)->isVisible()) << r;
  g.grid.SelectAll();
  EXPECT_EQ(g.grid.CheckedCount(), 171);
  g.grid.UnSelectAll();
  EXPECT_EQ(g.grid.CheckedCount(), 0);
}

TEST(CheckBoxGridTest, OnlyBoxesBelowTheDiagonalCanBeChecked) {
  ShownGrid g(19);
  // The column comes first, then the row.
  g.grid.SetCells(3, 2, true);
  EXPECT_FALSE(g.grid.Cells(3, 2)) << "row 2 above column 3: disabled";
  g.grid.SetCells(2, 3, true);
  EXPECT_TRUE(g.grid.Cells(2, 3));
  EXPECT_EQ(g.grid.CheckedCount(), 1);
  // The box at column 2, row 3 lies directly below the diagonal and is among those this disables.
  // Its check mark survives, so enabling brings the count back to 1.
  g.grid.DisableMainDiag();
  EXPECT_EQ(g.grid.CheckedCount(), 0) << "a disabled box does not count";
  EXPECT_TRUE(g.grid.Cells(2, 3)) << "disabling keeps the checked state";
  g.grid.EnableMainDiag();
  EXPECT_EQ(g.grid.CheckedCount(), 1);
  g.grid.DisableCol(2);
  EXPECT_EQ(g.grid.CheckedCount(), 0);
  // Valid indexes run from 0 to 18, so 19 is the first one outside.
  EXPECT_THROW(g.grid.SetCells(19, 0, true), std::out_of_range);
  EXPECT_THROW(g.grid.Cells(0, 19), std::out_of_range);
}

TEST(CheckBoxGridTest, ClickingABoxIsReported) {
  ShownGrid g(4);
  QSignalSpy clicks(&g.grid, &TBPCBGrid::CheckBoxClick);
  QCheckBox* box = g.grid.CheckBox(1, 3);
  // Aims 4 pixels from the left edge, at the indicator, not at the middle of the box.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_TRUE(g.grid.Cells(1, 3));
}

TEST(CheckBoxGridTest, CaptionsWidenTheLayout) {
  ShownGrid g(5);
  // Without captions, columns are 30 pixels apart and rows 18.
  const int step0 = g.grid.CheckBox(1, 2)->x() - g.grid.CheckBox(0, 2)->x();
  EXPECT_EQ(step0, 30);
  const int x0 = g.grid.CheckBox(0, 2)->x();
  EXPECT_EQ(x0, 15) << "half a column step from the left";
  EXPECT_EQ(g.grid.CheckBox(0, 2)->y(), 18 + 18) << "row 2 is the second shown row";

  g.grid.SetRowCaption(3, "Systolic BP");
  // The left margin grows by the full width of the widest row caption, so the shorter "DP" later
  // changes nothing.
  const int rowWidth = g.grid.fontMetrics().horizontalAdvance("Systolic BP");
  EXPECT_EQ(g.grid.CheckBox(0, 2)->x(), x0 + rowWidth);
  EXPECT_EQ(g.grid.CheckBox(2, 4)->x(), x0 + rowWidth + 2 * step0) << "every column moves right";
  g.grid.SetRowCaption(2, "DP");
  EXPECT_EQ(g.grid.CheckBox(0, 2)->x(), x0 + rowWidth) << "a narrower caption moves nothing";

  g.grid.SetColCaption(1, "PWVao");
  // A column caption adds half its width to the step of every column, not just its own.
  const int half = g.grid.fontMetrics().horizontalAdvance("PWVao") / 2;
  EXPECT_EQ(g.grid.CheckBox(1, 2)->x() - g.grid.CheckBox(0, 2)->x(), step0 + half);
  EXPECT_EQ(g.grid.RowCaption(3), "Systolic BP");
  EXPECT_EQ(g.grid.ColCaption(1), "PWVao");
  // Four columns and four rows are shown out of five: the height is 18 + 72 + 20 = 110.
  EXPECT_EQ(g.grid.width(), x0 + rowWidth + 4 * (step0 + half) + 5);
  EXPECT_EQ(g.grid.height(), 18 + 4 * 18 + 20);
}

TEST(CheckBoxGridTest, BoxesAddedAfterShowingArePlacedAtOnce) {
  ShownGrid g(3);
  g.grid.SetColCount(6);
  g.grid.SetRowCount(6);
  // 6 x 6 boxes show 5 x 5 = 25, of which 6 x 5 / 2 = 15 are usable.
  EXPECT_EQ(g.ShownBoxes(), 25);
  EXPECT_EQ(g.EnabledBoxes(), 15);
  // Rows 0 to 3 remain, so asking for row 5 has to throw.
  g.grid.SetRowCount(4);
  EXPECT_EQ(g.grid.RowCount(), 4);
  EXPECT_THROW(g.grid.CheckBox(0, 5), std::out_of_range) << "lowering the count removes the boxes";
}

}  // namespace
}  // namespace pulvo
