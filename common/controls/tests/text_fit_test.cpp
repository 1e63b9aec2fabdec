// What the cut-text search reports: a check box's text that is drawn whole is not cut, one its box clips
// is; a column caption scrolled past the edge of a view that scrolls sideways is not cut, one a view
// without a horizontal scroll bar hides is.
#include "controls/text_fit.h"

#include "qt_app.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using testing::App;

// The last column of the box's picture (drawn wide) that holds a dark pixel: where its text ends.
int TextEnd(QCheckBox& box) {
  box.resize(200, box.sizeHint().height());
  const QImage picture = box.grab().toImage();
  int last = -1;
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y)
      if (qGray(picture.pixel(x, y)) < 100) last = x;
  return last;
}

TEST(CutTexts, ACheckBoxIsCutOnlyWhereItsTextIsClipped) {
  App();
  struct Case {
    const char* text;
    int beyondTextEnd;  // the box's width against the last column its text is drawn in
    bool cut;
  } cases[] = {
      {"A", 2, false}, {"A", -3, true}, {"Autoscale the axis", 2, false}, {"Autoscale the axis", -4, true},
  };
  for (const Case& c : cases) {
    QWidget window;
    auto* box = new QCheckBox(QString::fromLatin1(c.text), &window);
    window.resize(300, 40);
    window.show();
    const int end = TextEnd(*box);
    ASSERT_GT(end, 0) << c.text;
    box->resize(end + 1 + c.beyondTextEnd, box->height());
    EXPECT_EQ(!CutTexts(&window).isEmpty(), c.cut) << c.text << " in " << box->width() << " px, drawn to " << end;
  }
}

TEST(CutTexts, ACaptionScrolledPastTheEdgeIsCutOnlyWhereTheViewCannotScroll) {
  App();
  for (const bool scrolls : {true, false}) {
    QWidget window;
    auto* table = new QTableWidget(2, 10, &window);
    QStringList captions;
    for (int c = 0; c < 10; ++c) captions << QStringLiteral("Column %1").arg(c);
    table->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < 10; ++c) table->setColumnWidth(c, 90);
    table->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(table);
    // A width that leaves the fourth column half in view.
    window.resize(table->verticalHeader()->sizeHint().width() + 3 * 90 + 45 + 2 * table->frameWidth() +
                      layout->contentsMargins().left() + layout->contentsMargins().right(),
                  200);
    window.show();
    const QStringList cut = CutTexts(&window);
    EXPECT_EQ(cut.isEmpty(), scrolls) << (scrolls ? "scrolls: " : "does not scroll: ")
                                      << cut.join(QStringLiteral("; ")).toStdString();
  }
}

}  // namespace
}  // namespace pulvo
