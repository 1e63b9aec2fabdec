// The graph pages "Signals" and "Oscil. curve" beside a readings table, in a shown window: the pages
// after "Trends", the keys that act only on the shown page, the keys that reach the conclusion editor
// instead while it has the focus, the deflation steps by key and by click, and the curve page's layout.
#include "signal_pages/raw_record_pages.h"
#include "signal_test_support.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::OpenRecord;
using test::SamplePath;

// A window with a readings table, a conclusion editor's field and the graph page control.
class SignalPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    Record = std::make_unique<OpenRecord>(SamplePath("DIP00001.kvf"));
    ASSERT_TRUE(Record->IsOpen());
    Window = std::make_unique<QWidget>();
    Window->resize(1000, 600);
    auto* layout = new QHBoxLayout(Window.get());
    Table = new QTableWidget(3, 2, Window.get());
    Editor = new QPlainTextEdit(Window.get());
    Graphs = new QTabWidget(Window.get());
    Graphs->addTab(new QWidget, "Trends");
    layout->addWidget(Table);
    layout->addWidget(Editor);
    layout->addWidget(Graphs, 3);
    Pages = new TRawRecordPages(Graphs, Record->Handle());
    Pages->SetKeyTarget([this] { return FocusedEditorField(Editor); });
    QObject::connect(Graphs, &QTabWidget::currentChanged, Pages, &TRawRecordPages::PageChanged);
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    Row = Record->FindReadingWithMarks();
    ASSERT_GT(Row, 0);
    Pages->SetReading(Row, mq_Reliable);
    Table->setFocus();
  }
  void TearDown() override {
    Window.reset();
    Record.reset();
  }

  void Show(QWidget* page) {
    Graphs->setCurrentWidget(page);
    QCoreApplication::processEvents();
  }
  // The time window of the signal panels.
  double Span() const { return Pages->SignalSheet->BPSignalPanels->GetItems(0)->Chart->BottomAxis().Span(); }

  std::unique_ptr<OpenRecord> Record;
  std::unique_ptr<QWidget> Window;
  QTableWidget* Table = nullptr;
  QPlainTextEdit* Editor = nullptr;
  QTabWidget* Graphs = nullptr;
  TRawRecordPages* Pages = nullptr;
  int Row = 0;
};

TEST_F(SignalPagesTest, ThePagesFollowTrendsAndTheGraphKeysWrapAround) {
  ASSERT_EQ(Graphs->count(), 4);
  const char* titles[] = {"Trends", "Signals", "Oscil. curve", "Pulse wave"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Graphs->tabText(i), titles[i]);
  struct Case {
    int index;
    bool next;
    int expected;
  };
  const Case cases[] = {{0, true, 1}, {3, true, 0}, {0, false, 3}, {2, false, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.next ? NextGraphPage(c.index, 4) : PrevGraphPage(c.index, 4), c.expected) << c.index;
  EXPECT_EQ(NextGraphPage(0, 1), 0) << "a record without raw records keeps Trends";
}

TEST_F(SignalPagesTest, TheSignalKeysActOnlyWhileSignalsIsShown) {
  TSignalsPage* sheet = Pages->SignalSheet;
  Show(sheet);
  EXPECT_TRUE(sheet->IsBigSignalLoaded);
  EXPECT_EQ(sheet->BPSignalPanels->NumMeas, Row);
  EXPECT_NEAR(Span(), 44, 1e-9);
  QTest::keyClick(Table, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 33, 1e-9) << "keypad + narrows every panel";
  QTest::keyClick(Table, Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(Table, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 55, 1e-9) << "keypad - widens it";

  QStringList hints;
  QObject::connect(sheet, &TSignalsPage::HintChanged, [&] { hints << sheet->StatusHint(); });
  QTest::keyClick(Table, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(sheet->BPSignalPanels->Cond(), cHand);
  QTest::keyClick(Table, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(hints, QStringList({"Press left mouse button to move the graph",
                                "Highlight the counter points by pressing left and right mouse buttons"}));

  Show(Pages->DomeSheet);
  EXPECT_FALSE(sheet->ActionsActive());
  QTest::keyClick(Table, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 55, 1e-9) << "suspended on another page";

  Show(sheet);
  Pages->SuspendActions();
  QTest::keyClick(Table, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 55, 1e-9) << "suspended while the conclusion wizard has the keyboard";
  Pages->RestoreActions();
  QTest::keyClick(Table, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 44, 1e-9);
}

TEST_F(SignalPagesTest, KeypadDigitsTypedInTheConclusionEditorGoIntoItsTextAndLeaveTheViewAlone) {
  Show(Pages->SignalSheet);
  QTest::keyClick(Table, Qt::Key_Plus, Qt::KeypadModifier);
  ASSERT_NEAR(Span(), 33, 1e-9);
  Editor->setFocus();
  QTest::keyClick(Editor, Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(Editor->toPlainText(), "5");
  EXPECT_NEAR(Span(), 33, 1e-9) << "keypad 5 did not undo the zoom";

  // Were the key to reach the action (the editor in a window of its own), the action hands it over.
  for (QAction* action : Pages->SignalSheet->PageActions()) {
    if (action->shortcut() == QKeySequence(Qt::KeypadModifier | Qt::Key_5)) action->trigger();
    if (action->shortcut() == QKeySequence(Qt::Key_Left)) action->trigger();
  }
  EXPECT_EQ(Editor->toPlainText(), "55");
  EXPECT_EQ(Editor->textCursor().position(), 1) << "Left moved the editor's cursor";
  EXPECT_NEAR(Span(), 33, 1e-9);

  // Without the editor's focus the same keys act on the panels.
  Table->setFocus();
  QTest::keyClick(Table, Qt::Key_Minus, Qt::KeypadModifier);
  ASSERT_NEAR(Span(), 44, 1e-9);
  QTest::keyClick(Table, Qt::Key_5, Qt::KeypadModifier);
  EXPECT_NEAR(Span(), 33, 1e-9) << "keypad 5: back to the full range of the record";
  EXPECT_EQ(Editor->toPlainText(), "55");
}

TEST_F(SignalPagesTest, TheCurveStepMovesByKeyAndByClickWithinTheCurve) {
  TOscilCurvePage* curve = Pages->DomeSheet;
  Show(curve);
  const int n = curve->BigDomeChart->Series[0].Count();
  ASSERT_GT(n, 3);
  EXPECT_EQ(curve->FCurStepNum, 1);
  EXPECT_EQ(curve->ChM[0]->Series[0].Count(), 0) << "no step before the first";
  QTest::keyClick(Table, Qt::Key_Right);
  EXPECT_EQ(curve->FCurStepNum, 2);
  EXPECT_GT(curve->ChM[0]->Series[0].Count(), 0);
  QTest::keyClick(Table, Qt::Key_Left);
  QTest::keyClick(Table, Qt::Key_Left);
  EXPECT_EQ(curve->FCurStepNum, 1) << "not before the first step";

  const QVector<QPointF>& points = curve->BigDomeChart->Series[0].Points;
  struct Case {
    double x;
    int step;
    const char* why;
  };
  const Case cases[] = {
      {points.front().x() - 5, 1, "left of the first point"},
      {points.back().x() + 5, n, "right of the last point"},
      {points[2].x() + 0.1, 3, "just right of the third point"},
  };
  for (const Case& c : cases) {
    curve->SelectStepAt(c.x);
    EXPECT_EQ(curve->FCurStepNum, c.step) << c.why;
  }
  // A click on the chart selects the step under the mouse.
  TPlotChart* chart = curve->BigDomeChart;
  const QPoint at(qRound(chart->XToPixel(points[1].x())), chart->ChartRect().center().y());
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(curve->FCurStepNum, 2);

  // A new reading starts again at its first step.
  Pages->SetReading(Row, mq_Reliable);
  EXPECT_EQ(curve->FCurStepNum, 1);
}

TEST_F(SignalPagesTest, TheCurvePageLaysOutTheCurveStepsAndDerivatives) {
  TOscilCurvePage* curve = Pages->DomeSheet;
  Show(curve);
  curve->resize(600, 400);
  // 0.65 x 400 = 260 for the curve; 0.65 x 140 = 91 for the steps; the rest for the derivatives.
  EXPECT_EQ(curve->BigDomeChart->geometry(), QRect(0, 0, 600, 260));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(curve->ChM[static_cast<size_t>(i)]->geometry(), QRect(i * 200, 260, 200, 91));
    EXPECT_EQ(curve->ChD[static_cast<size_t>(i)]->geometry(), QRect(i * 200, 351, 200, 49));
  }
  EXPECT_EQ(curve->ChM[1]->BackColor, QColor(Qt::white)) << "the current step stands out";
}

}  // namespace
}  // namespace pulvo
