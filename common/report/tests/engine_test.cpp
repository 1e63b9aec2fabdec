// The band engine: variables answered before a band is laid out, repeated and child bands, page
// headers and footers with page numbers, stretching text that continues over pages.
#include "report/report_engine.h"

#include "test_app.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace pulvo::report {
namespace {

// Builds small report templates in code, prepares them with TReportEngine and checks the resulting
// pages by text, rectangle, font and page count. A test fills a TReportTemplate with pages, bands
// and objects, hangs callbacks such as OnGetValue on an engine made over it, calls PrepareReport
// and then reads Prepared(). The callbacks run inside PrepareReport and capture locals of the test
// by reference, often to change the template or a data set while it prints. Positions on paper
// include the page margins, so tests compare objects with each other or add the margin themselves.
QApplication& App() { return testing::TestApp(); }

// Calls App() before a test body runs, because Qt needs the application object in place before
// fonts can be measured, and the layout depends on text widths.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

// All texts of all pages, each page's texts joined by "|".
std::vector<QString> Texts(const TPreparedReport& report) {
  // A page without texts still contributes one empty string, so the length of the result equals
  // the page count and an empty page can be told from a missing one.
  std::vector<QString> pages;
  for (int i = 0; i < report.PageCount(); ++i) pages.push_back(report.PageTexts(i).join(QLatin1Char('|')));
  return pages;
}

// Label comes first in the band and its variable is answered before the band is laid out, so the
// callback can still rewrite Target and hide Hidden for the same printing.
TEST_F(EngineTest, AVariableAnsweredBeforeItsBandIsLaidOutMayChangeTheOtherObjectsOfTheBand) {
  TReportTemplate t;
  TReportPage* page = t.AddPage(QStringLiteral("Page1"));
  TReportBand* band = page->AddBand(TBandKind::ReportTitle, QStringLiteral("Title"), 40);
  // The name stands twice in one text: both places must be filled from a single answer, which the
  // list of asked names checks below.
  band->Add<TMemoObject>(QStringLiteral("Label"), QRectF(0, 0, 200, 15), QStringLiteral("[vrTrigger]: [vrTrigger]"));
  auto* target = band->Add<TMemoObject>(QStringLiteral("Target"), QRectF(0, 20, 200, 15), QStringLiteral("Target"));
  auto* hidden = band->Add<TMemoObject>(QStringLiteral("Hidden"), QRectF(300, 0, 200, 15), QStringLiteral("gone"));

  TReportEngine engine(t);
  QStringList asked;
  engine.OnGetValue = [&](const QString& name, QVariant& value) {
    asked << name;
    if (name == QLatin1String("vrTrigger")) {
      value = QStringLiteral("on");
      // Objects are looked up by name without regard to case.
      t.Find<TMemoObject>(QStringLiteral("TARGET"))->Text = QStringLiteral("written by the trigger");
      t.FindObject(QStringLiteral("hidden"))->Visible = false;
    }
  };
  ASSERT_TRUE(engine.PrepareReport());
  EXPECT_EQ(asked, QStringList{QStringLiteral("vrTrigger")}) << "a name is asked once per band";
  // Hidden would add "|gone" at the end if the change to Visible came too late for this band.
  EXPECT_EQ(Texts(*engine.Prepared()).front(), QStringLiteral("on: on|written by the trigger"));
  // The callback edits the template itself, so the change is still there after the preparation and
  // would show in a second run.
  EXPECT_EQ(target->Text, QStringLiteral("written by the trigger"));
  EXPECT_FALSE(hidden->Visible);
}

// The engine has to read Count again after a copy has printed, since the callback may raise it
// during the first one. In the first case Count starts at 1, becomes 3 while RecNo is 0, and the
// band prints Day 1, Day 2 and Day 3.
TEST_F(EngineTest, AMasterBandRepeatsForItsDataSetWhoseCountItsFirstCopyMaySet) {
  struct Case {
    int initialCount;
    // Applied in the callback, so it has no effect when the data set starts with no records: in
    // the third case the 5 is never stored, because no copy prints and nothing is asked.
    int countSetByFirstCopy;  // -1: left alone
    int copies;
    const char* why;
  };
  const Case cases[] = {
      {1, 3, 3, "the fill routine sets the real count while the first copy prints"},
      {2, -1, 2, "a count set before preparing"},
      {0, 5, 0, "a data set without records prints nothing and asks nothing"},
  };
  for (const Case& c : cases) {
    TReportTemplate t;
    TReportDataSet* days = t.AddDataSet(QStringLiteral("frxDSForP3"));
    days->Count = c.initialCount;
    TReportPage* page = t.AddPage(QStringLiteral("Page3"));
    // At 900 units two copies do not fit on one page, so each copy makes a page and the page texts
    // can be compared with the list of days one to one.
    TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData1"), 900);
    master->DataSet = days;
    master->Add<TMemoObject>(QStringLiteral("Title"), QRectF(0, 0, 300, 15), QStringLiteral("[vrDay]"));

    TReportEngine engine(t);
    engine.OnGetValue = [&](const QString& name, QVariant& value) {
      if (name != QLatin1String("vrDay")) return;
      // RecNo counts from zero, so this holds during the first copy; -1 fails the second test and
      // leaves the initial count alone.
      if (days->RecNo == 0 && c.countSetByFirstCopy >= 0) days->Count = c.countSetByFirstCopy;
      value = QStringLiteral("Day %1").arg(days->RecNo + 1);
    };
    const bool prepared = engine.PrepareReport();
    // Needs its own branch because the general check would expect an empty list here, while the
    // engine still delivers one page without texts.
    if (c.copies == 0) {
      // An empty page is still a page of the report.
      ASSERT_TRUE(prepared) << c.why;
      EXPECT_EQ(Texts(*engine.Prepared()), std::vector<QString>{QString()}) << c.why;
      continue;
    }
    ASSERT_TRUE(prepared) << c.why;
    std::vector<QString> expected;
    for (int i = 1; i <= c.copies; ++i) expected.push_back(QStringLiteral("Day %1").arg(i));
    EXPECT_EQ(Texts(*engine.Prepared()), expected) << c.why << ": each 900-unit copy fills a page";
  }
}

// Checks the order of items on a page as well as the repetition: page header first, then the table
// header, the rows, and the page footer last.
TEST_F(EngineTest, PageHeadersAndFootersRepeatOnEveryPageWithTheEnginesPageNumber) {
  TReportTemplate t;
  TReportDataSet* rows = t.AddDataSet(QStringLiteral("rows"));
  // 120 rows of 17 units take 2040 units, more than one page holds, so the page breaks the test is
  // about do occur.
  rows->Count = 120;
  TReportPage* page = t.AddPage(QStringLiteral("Page7"));
  page->AddBand(TBandKind::PageHeader, QStringLiteral("Head"), 20)
      ->Add<TMemoObject>(QStringLiteral("H"), QRectF(0, 0, 300, 15), QStringLiteral("[vrHeader]"));
  TReportBand* tableHeader = page->AddBand(TBandKind::DataHeader, QStringLiteral("TableHead"), 17);
  tableHeader->ReprintOnNewPage = true;
  tableHeader->Add<TMemoObject>(QStringLiteral("TH"), QRectF(0, 0, 300, 15), QStringLiteral("No."));
  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("Rows"), 17);
  master->DataSet = rows;
  // Ties the table header to the rows: it prints ahead of them, and with ReprintOnNewPage set it
  // comes again at the top of each page the rows continue on.
  master->Header = tableHeader;
  master->Add<TMemoObject>(QStringLiteral("Cell"), QRectF(0, 0, 300, 15), QStringLiteral("[vrRow]"));
  page->AddBand(TBandKind::PageFooter, QStringLiteral("Foot"), 20)
      ->Add<TMemoObject>(QStringLiteral("F"), QRectF(0, 0, 300, 15), QStringLiteral("Page [Page#]"));

  TReportEngine engine(t);
  int headerAsks = 0;
  engine.OnGetValue = [&](const QString& name, QVariant& value) {
    // The counter moves with each question, so "Header 2" on the second page shows that the name
    // was asked exactly once for each page and that no answer was reused.
    if (name == QLatin1String("vrHeader")) value = QStringLiteral("Header %1").arg(++headerAsks);
    if (name == QLatin1String("vrRow")) value = QString::number(rows->RecNo + 1);
  };
  ASSERT_TRUE(engine.PrepareReport());
  const TPreparedReport& report = *engine.Prepared();
  // With a single page the checks on repeated headers would pass without testing anything, so the
  // test stops here in that case.
  ASSERT_GE(report.PageCount(), 2);
  int rowsSeen = 0;
  for (int i = 0; i < report.PageCount(); ++i) {
    const QStringList texts = report.PageTexts(i);
    EXPECT_EQ(texts.front(), QStringLiteral("Header %1").arg(i + 1)) << "asked again for every page";
    EXPECT_EQ(texts.at(1), QStringLiteral("No.")) << "the table header is printed again on page " << i + 1;
    EXPECT_EQ(texts.back(), QStringLiteral("Page %1").arg(i + 1));
    for (const TPreparedItem& item : report.Pages[i].Items) {
      if (item.Name != QLatin1String("Cell")) continue;
      // The counter runs on across pages: if page 1 ends with row 50, the first Cell on page 2
      // must read 51. A lost or doubled row at a break therefore shows at once.
      EXPECT_EQ(item.Text, QString::number(++rowsSeen)) << "rows in order, none lost or repeated";
      // The footer's top edge is the page height less the 10 mm bottom margin and the footer's own
      // 20 units; the 0.01 allows for rounding.
      EXPECT_LE(item.Rect.bottom(), report.Pages[i].Size.height() - MmToUnits(10) - 20 + 0.01)
          << "no row runs into the footer";
    }
  }
  // The loop proves the order of the rows it meets; this total catches rows missing at the end.
  EXPECT_EQ(rowsSeen, 120);
}

// Puts the printed pieces together again and compares them with the source, so a line dropped,
// doubled or cut at a page break makes the strings differ. The markup characters in each line must
// come through as plain text.
TEST_F(EngineTest, StretchingRichTextContinuesOverPagesWithoutLosingALine) {
  QStringList paragraphs;
  for (int i = 1; i <= 150; ++i) paragraphs << QStringLiteral("Line %1 of the conclusion <with> & marks").arg(i);
  const QString conclusion = paragraphs.join(QLatin1Char('\n'));

  TReportTemplate t;
  TReportPage* page = t.AddPage(QStringLiteral("Page2"));
  page->AddBand(TBandKind::PageHeader, QStringLiteral("PgH2"), 100)
      ->Add<TMemoObject>(QStringLiteral("Lab"), QRectF(0, 0, 300, 15), QStringLiteral("Interpretation:"));
  TReportBand* body = page->AddBand(TBandKind::ReportSummary, QStringLiteral("Ch2_1"), 20);
  // Three settings work together: Stretch on the object lets the text grow past its 20 units,
  // Stretched lets the band grow with it, and AllowSplit lets the band continue on the next page.
  body->Stretched = true;
  body->AllowSplit = true;
  auto* rich = body->Add<TRichObject>(QStringLiteral("Rich1"), QRectF(0, 0, 718.1, 20), QStringLiteral("[vrInterpretation]"));
  rich->Stretch = true;
  page->AddBand(TBandKind::PageFooter, QStringLiteral("PgF2"), 30)
      ->Add<TMemoObject>(QStringLiteral("F"), QRectF(0, 0, 300, 15), QStringLiteral("[Page#]"));

  TReportEngine engine(t);
  engine.OnGetValue = [&](const QString& name, QVariant& value) {
    if (name == QLatin1String("vrInterpretation")) value = conclusion;
  };
  ASSERT_TRUE(engine.PrepareReport());
  const TPreparedReport& report = *engine.Prepared();
  ASSERT_GE(report.PageCount(), 3) << "150 lines of 13-unit text need three pages";
  QStringList printed;
  // Taken from the first page but valid for the others, since all of them come from the same
  // template page; 30 is the footer's height.
  const double footerTop = report.Pages[0].Size.height() - MmToUnits(10) - 30;
  for (const TPreparedPage& p : report.Pages) {
    for (const TPreparedItem& item : p.Items) {
      if (item.Name != QLatin1String("Rich1")) continue;
      // Each page holds its own piece of the text under the same object name, so collecting the
      // pieces in page order and joining them with line breaks gives the whole text back.
      printed << item.Text;
      EXPECT_LE(item.Rect.bottom(), footerTop + 0.01) << "the text stops above the footer";
    }
  }
  EXPECT_EQ(printed.join(QLatin1Char('\n')), conclusion);
}

// Four boxes show who moves. Notes grows, Below lies under it and is pushed down, Beside has the
// same top as Below but stands further right and stays, and Fixed has the same long text but does
// not grow.
TEST_F(EngineTest, AStretchingMemoPushesTheObjectsBelowItAndItsBandAndTheChildBandFollows) {
  TReportTemplate t;
  TReportPage* page = t.AddPage(QStringLiteral("Page1"));
  TReportBand* band = page->AddBand(TBandKind::ReportTitle, QStringLiteral("Title"), 40);
  band->Stretched = true;
  auto* notes = band->Add<TMemoObject>(QStringLiteral("Notes"), QRectF(0, 0, 100, 15), QStringLiteral("[vrNotes]"));
  notes->Stretch = true;
  band->Add<TMemoObject>(QStringLiteral("Below"), QRectF(0, 20, 100, 15), QStringLiteral("below"));
  band->Add<TMemoObject>(QStringLiteral("Beside"), QRectF(200, 20, 100, 15), QStringLiteral("beside"));
  band->Add<TMemoObject>(QStringLiteral("Fixed"), QRectF(400, 0, 100, 15), QStringLiteral("[vrNotes]"));
  TReportBand* child = page->AddBand(TBandKind::Child, QStringLiteral("Child"), 15);
  child->Add<TMemoObject>(QStringLiteral("InChild"), QRectF(0, 0, 100, 15), QStringLiteral("child"));
  // Makes the child print directly after this band, so its position reveals the height the band
  // ended up with.
  band->Child = child;

  TReportEngine engine(t);
  // Any name gets the same long text, so Notes and Fixed differ in the Stretch flag and not in
  // what they hold.
  engine.OnGetValue = [](const QString&, QVariant& value) {
    value = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
  };
  ASSERT_TRUE(engine.PrepareReport());
  QHash<QString, QRectF> rects;
  for (const TPreparedItem& item : engine.Prepared()->Pages.front().Items) {
    rects.insert(item.Name, item.Rect);
    if (item.Name == QLatin1String("Fixed")) {
      // Lines is what the box shows and Text is what it was given: a 15-unit box shows one line
      // here, yet Text still ends with the last word.
      EXPECT_EQ(item.Lines.size(), 1u) << "a box that does not grow shows the lines that start inside it";
      EXPECT_TRUE(item.Text.endsWith(QStringLiteral("twelve"))) << "the exports keep the whole text";
    }
  }
  // The growth beyond the designed 15 units. If Notes ended up 78 high, grown would be 63 and
  // Below would start 83 under the top of Notes instead of 20.
  const double grown = rects[QStringLiteral("Notes")].height() - 15;
  EXPECT_GT(grown, 20) << "the words wrap into several lines";
  // Measured from the top of Notes, which leaves the page margin out of the comparison.
  EXPECT_NEAR(rects[QStringLiteral("Below")].top() - rects[QStringLiteral("Notes")].top(), 20 + grown, 0.01);
  EXPECT_NEAR(rects[QStringLiteral("Beside")].top() - rects[QStringLiteral("Notes")].top(), 20, 0.01)
      << "an object beside the stretching one stays";
  // In the design Below ends at 35 in a band 40 high. The 5 units under it must survive the
  // growth, so the child starts 5 below it.
  EXPECT_NEAR(rects[QStringLiteral("InChild")].top(), rects[QStringLiteral("Below")].bottom() + 5, 0.01)
      << "the child band starts below the grown band";
}

// An exception from a callback must not leave PrepareReport: it becomes a false result, its text
// becomes LastError, the pages already begun are dropped and OnEndDoc is not called. Prepared()
// can still be used afterwards and holds no pages.
TEST_F(EngineTest, AFailingFillRoutineFailsThePreparationAndLeavesNoPages) {
  TReportTemplate t;
  t.AddPage(QStringLiteral("Page1"))
      ->AddBand(TBandKind::ReportTitle, QStringLiteral("T"), 20)
      ->Add<TMemoObject>(QStringLiteral("M"), QRectF(0, 0, 100, 15), QStringLiteral("[vrBroken]"));
  TReportEngine engine(t);
  bool ended = false;
  engine.OnEndDoc = [&] { ended = true; };
  engine.OnGetValue = [](const QString&, QVariant&) { throw std::runtime_error("no record"); };
  EXPECT_FALSE(engine.PrepareReport());
  EXPECT_EQ(engine.Prepared()->PageCount(), 0);
  EXPECT_EQ(engine.LastError(), QStringLiteral("no record"));
  EXPECT_FALSE(ended);

  // The second failure has another cause, so the throwing callback is removed as well; otherwise a
  // false result could still come from the exception.
  t.Pages.front()->Visible = false;
  engine.OnGetValue = nullptr;
  EXPECT_FALSE(engine.PrepareReport()) << "a report without a visible page has nothing to print";
}

TEST_F(EngineTest, VariableNamesAndSubstitution) {
  // Names come in the order of their first appearance, a repeated one counts once, and a bracket
  // that is never closed starts no name. Page# is listed like any other name.
  EXPECT_EQ(VariableNames(QStringLiteral("[a]: [b] [a] [Page#] [not closed")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Page#")}));
  // The callback gets the name without its brackets and its answer replaces the brackets too,
  // while the text around them stays as it is.
  EXPECT_EQ(SubstituteVariables(QStringLiteral("x[a]y[b]"), [](const QString& n) { return n.toUpper(); }),
            QStringLiteral("xAyB"));
}

// Here the texts stand directly on the pages without a band, and each page carries its own name,
// so the prepared texts show the page order.
TEST_F(EngineTest, PagesPrintInTheOrderTheTemplateHoldsThemAndMayBeMoved) {
  TReportTemplate t;
  for (const char* name : {"Page7", "Page11", "Page14"})
    t.AddPage(QLatin1String(name))->Add<TMemoObject>(QStringLiteral("M"), QRectF(0, 0, 100, 15), QLatin1String(name));
  // The target index is worked out before the move: Page14 is at 2, so Page7 goes from 0 to 2 and
  // the other two move up, giving Page11, Page14, Page7.
  t.MovePage(t.FindPage(QStringLiteral("Page7")), t.PageIndex(t.FindPage(QStringLiteral("Page14"))));
  TReportEngine engine(t);
  ASSERT_TRUE(engine.PrepareReport());
  EXPECT_EQ(Texts(*engine.Prepared()),
            (std::vector<QString>{QStringLiteral("Page11"), QStringLiteral("Page14"), QStringLiteral("Page7")}));
}

// All three cells may stretch, but Value and Loose hold short texts. The difference between them
// comes from StretchToMaxHeight alone, which takes a cell down to the bottom of the tallest one in
// the row.
TEST_F(EngineTest, CellsOfAStretchedRowReachTheBottomOfItsTallestCell) {
  TReportTemplate t;
  TReportPage* page = t.AddPage(QStringLiteral("Page11"));
  TReportBand* row = page->AddBand(TBandKind::ReportTitle, QStringLiteral("Row"), 18);
  row->Stretched = true;
  auto* label = row->Add<TMemoObject>(QStringLiteral("Label"), QRectF(0, 0, 80, 18),
                                      QStringLiteral("a label long enough to take several lines in its narrow cell"));
  auto* value = row->Add<TMemoObject>(QStringLiteral("Value"), QRectF(80, 0, 60, 18), QStringLiteral("12"));
  auto* loose = row->Add<TMemoObject>(QStringLiteral("Loose"), QRectF(140, 0, 60, 18), QStringLiteral("34"));
  for (TMemoObject* cell : {label, value, loose}) {
    cell->Stretch = true;
    cell->Frame = TFrameSpec::All();
  }
  label->StretchToMaxHeight = value->StretchToMaxHeight = true;
  TReportEngine engine(t);
  ASSERT_TRUE(engine.PrepareReport());
  QHash<QString, QRectF> rect;
  for (const TPreparedItem& item : engine.Prepared()->Pages.front().Items) rect.insert(item.Name, item.Rect);
  EXPECT_GT(rect[QStringLiteral("Label")].height(), 40) << "the label grew";
  // The cells share the same top in the design, so equal bottoms mean equal heights and the frames
  // of the row close on one line.
  EXPECT_DOUBLE_EQ(rect[QStringLiteral("Value")].bottom(), rect[QStringLiteral("Label")].bottom());
  EXPECT_LT(rect[QStringLiteral("Loose")].height(), 20) << "a cell without the flag keeps its own height";
}

// With OnManualBuild set, the handler decides which bands print by calling ShowBand and NewPage.
// The engine still adds the page header and breaks the page when a band does not fit.
TEST_F(EngineTest, APageBuiltByTheProgramPrintsOnlyTheBandsItShowsWhereItStartsPages) {
  TReportTemplate t;
  TReportPage* page = t.AddPage(QStringLiteral("Page11"));
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("Head"), 20);
  header->Add<TMemoObject>(QStringLiteral("H"), QRectF(0, 0, 200, 15), QStringLiteral("head [Page#]"));
  // Master bands without data set or row count that the engine must not print by itself.
  TReportBand* title = page->AddBand(TBandKind::MasterData, QStringLiteral("Title"), 30);
  title->Add<TMemoObject>(QStringLiteral("T"), QRectF(0, 0, 200, 15), QStringLiteral("[vrTitle]"));
  TReportBand* row = page->AddBand(TBandKind::MasterData, QStringLiteral("Row"), 400);
  row->Add<TMemoObject>(QStringLiteral("R"), QRectF(0, 0, 200, 15), QStringLiteral("[vrRow]"));
  TReportEngine engine(t);
  // Counts the questions, not the calls to ShowBand. Row 3 moves to a new page and still reads
  // "row 3", so its name was not asked a second time after the break.
  int rowNumber = 0;
  QString block;
  engine.OnGetValue = [&](const QString& name, QVariant& value) {
    if (name == QLatin1String("vrTitle")) value = block;
    if (name == QLatin1String("vrRow")) value = QStringLiteral("row %1").arg(++rowNumber);
  };
  page->OnManualBuild = [&](TReportPage& p) {
    EXPECT_EQ(&p, page);
    for (const char* name : {"first", "second"}) {
      // Skipped for the first block because the page is already open then; a break here would
      // leave a first page with nothing but its header.
      if (block.size()) engine.NewPage();
      // Must be set before the title band is shown, since the callback reads it while ShowBand
      // runs.
      block = QLatin1String(name);
      engine.ShowBand(*title);
      // Three rows of 400 units: the third does not fit under the title and goes to a page of its own.
      for (int i = 0; i < 3; ++i) engine.ShowBand(*row);
    }
  };
  ASSERT_TRUE(engine.PrepareReport());
  // Header 20, title 30 and two rows of 400 make 850 units; a third row would need 1250 and does
  // not fit. The row numbers run on through both blocks, so the second one starts at row 4.
  EXPECT_EQ(Texts(*engine.Prepared()),
            (std::vector<QString>{QStringLiteral("head 1|first|row 1|row 2"), QStringLiteral("head 2|row 3"),
                                  QStringLiteral("head 3|second|row 4|row 5"), QStringLiteral("head 4|row 6")}));
  // Outside the page's building the two calls do nothing.
  engine.ShowBand(*row);
  engine.NewPage();
  EXPECT_EQ(engine.Prepared()->PageCount(), 4);
}

// The label's aligned edge stays and the opposite edge moves into its neighbour. A left-aligned
// label of 60 units at 100 that needs 75 ends at 175 instead of 160, and the value beside it then
// runs from 175 to its old right edge at 360.
TEST_F(EngineTest, ALabelFittedToItsTextTakesTheRoomItNeedsFromTheBoxesBesideIt) {
  // Label and value on one row, and a box on the next row that must not move. The label's text is
  // answered while the band is prepared, as the programs' translated labels are.
  struct Case {
    const char* text;
    THAlign align;
    bool grows;
    const char* why;
  };
  const Case cases[] = {
      {"Phone: ", THAlign::Left, false, "a text that fits keeps the box as drawn"},
      {"Телефон: ", THAlign::Left, true, "a longer translation widens the label to the right"},
      {"Время мониторирования: ", THAlign::Right, true, "a right-aligned label widens to the left"},
  };
  for (const Case& c : cases) {
    TReportTemplate t;
    TReportPage* page = t.AddPage(QStringLiteral("Page1"));
    TReportBand* band = page->AddBand(TBandKind::ReportTitle, QStringLiteral("Head"), 60);
    // The two designs mirror each other: the value stands on the side the label grows towards,
    // right of a left-aligned label and left of a right-aligned one.
    const bool right = c.align == THAlign::Right;
    const QRectF labelDesign = right ? QRectF(300, 0, 60, 19) : QRectF(100, 0, 60, 19);
    const QRectF valueDesign = right ? QRectF(100, 0, 200, 19) : QRectF(160, 0, 200, 19);
    auto* label = band->Add<TMemoObject>(QStringLiteral("Lab"), labelDesign, QStringLiteral("[vrLab]"));
    label->HAlign = c.align;
    label->FitWidthToText = true;
    band->Add<TMemoObject>(QStringLiteral("Val"), valueDesign, QStringLiteral("1234567"));
    band->Add<TMemoObject>(QStringLiteral("Below"), QRectF(0, 20, 500, 19), QStringLiteral("next row"));

    TReportEngine engine(t);
    engine.OnGetValue = [&](const QString& name, QVariant& value) {
      // The case texts are UTF-8 bytes; read as Latin-1, each Cyrillic letter would become two
      // characters and the measured width would be wrong.
      if (name == QLatin1String("vrLab")) value = QString::fromUtf8(c.text);
    };
    ASSERT_TRUE(engine.PrepareReport()) << c.why;
    std::map<QString, TPreparedItem> items;
    for (const TPreparedItem& item : engine.Prepared()->Pages.at(0).Items) items[item.Name] = item;
    const TPreparedItem& lab = items.at(QStringLiteral("Lab"));
    const TPreparedItem& val = items.at(QStringLiteral("Val"));
    const TPreparedItem& below = items.at(QStringLiteral("Below"));
    // The paper's rectangles stand inside the page margins; the box of the next row shows by how much.
    const QPointF margin = below.Rect.topLeft() - QPointF(0, 20);
    const QRectF labelOnPaper = labelDesign.translated(margin), valueOnPaper = valueDesign.translated(margin);
    // Measured with the font of the prepared item, so the check uses the same font the label is
    // printed with.
    const double textWidth = ReportTextWidth(lab.Font, lab.Text);

    EXPECT_EQ(lab.Lines.size(), 1u) << c.why << ": the label stays on one line";
    EXPECT_GE(lab.Rect.width(), textWidth + 2 * label->Padding) << c.why;
    EXPECT_EQ(lab.Rect.width() > labelDesign.width(), c.grows) << c.why;
    if (right) {
      EXPECT_DOUBLE_EQ(lab.Rect.right(), labelOnPaper.right()) << c.why << ": the aligned edge stays";
      EXPECT_DOUBLE_EQ(val.Rect.left(), valueOnPaper.left()) << c.why << ": the value keeps its far edge";
      // The small tolerance allows for rounding where the two boxes meet.
      EXPECT_LE(val.Rect.right(), lab.Rect.left() + 1e-6) << c.why << ": the value does not run under the label";
    } else {
      EXPECT_DOUBLE_EQ(lab.Rect.left(), labelOnPaper.left()) << c.why << ": the aligned edge stays";
      EXPECT_DOUBLE_EQ(val.Rect.right(), valueOnPaper.right()) << c.why << ": the value keeps its far edge";
      EXPECT_GE(val.Rect.left(), lab.Rect.right() - 1e-6) << c.why << ": the value does not run under the label";
    }
    EXPECT_EQ(val.Text, QStringLiteral("1234567")) << c.why;
    EXPECT_EQ(below.Rect.size(), QSizeF(500, 19)) << c.why << ": the next row is untouched";
  }
}

// Shrinking has a floor of 60 % of the designed size, 7.2 for the 12 used here. The last case
// reaches it: its text cannot fit in 20 units, so the font stops there and the text is cut.
TEST_F(EngineTest, ATableCellShrinksItsFontUntilItsTextFits) {
  struct Case {
    const char* text;
    bool wrap;
    double width;
    bool shrinks;
    const char* why;
  };
  const Case cases[] = {
      {"Variability", false, 100, false, "a text that fits keeps the designed font"},
      {"Вариабельность", false, 84, true, "a longer translation shrinks to the cell"},
      {"Оценка: Систолическое АД", true, 90, true, "a wrapped cell shrinks until its longest word fits"},
      {"Повышенное (>=36)", false, 20, true, "never below 60 % of the design: the text is cut instead"},
  };
  for (const Case& c : cases) {
    TReportTemplate t;
    TReportBand* band = t.AddPage(QStringLiteral("Page1"))->AddBand(TBandKind::ReportTitle, QStringLiteral("B"), 60);
    auto* cell = band->Add<TMemoObject>(QStringLiteral("Cell"), QRectF(0, 0, c.width, 40), QString::fromUtf8(c.text));
    cell->Font.Size = 12;
    cell->WordWrap = c.wrap;
    cell->ShrinkToFit = true;
    cell->Frame = TFrameSpec::All();
    TReportEngine engine(t);
    ASSERT_TRUE(engine.PrepareReport()) << c.why;
    const TPreparedItem& item = engine.Prepared()->Pages.at(0).Items.at(0);
    EXPECT_EQ(item.Font.Size < 12, c.shrinks) << c.why;
    EXPECT_GE(item.Font.Size, 12 * 0.6) << c.why;
    // Leaves out the 20-unit cell, whose text is allowed not to fit.
    if (c.width >= 84) {
      for (const TTextLine& line : item.Lines) {
        // The room for text is the cell width less the padding on both sides; for a wrapped cell
        // each line has to fit by itself.
        EXPECT_LE(ReportTextWidth(item.Font, line.Text), c.width - 2 * cell->Padding + 0.01) << c.why;
        EXPECT_FALSE(line.Text.isEmpty()) << c.why;
      }
      EXPECT_EQ(item.Text, QString::fromUtf8(c.text)) << c.why;
    }
  }
  // Columns widen to their texts; the flexible column gives the room.
  TFontSpec font;
  font.Size = 12;
  // The text width plus the padding of 1 on both sides and one spare unit, rounded up to a whole
  // unit.
  const double need = std::ceil(ReportTextWidth(font, QStringLiteral("Вариабельность")) + 2 * 1 + 1);
  // Column 0 is the flexible one and passes no texts of its own. If the third column needed 100
  // units instead of 83.1, column 0 would give up 16.9 and go from 385.5 to 368.6.
  const std::vector<double> widths =
      FitColumnWidths({385.5, 83.1, 83.1}, {{}, {QStringLiteral("Мин.")}, {QStringLiteral("Вариабельность")}}, font, 1, 0);
  EXPECT_DOUBLE_EQ(widths[1], 83.1) << "a column whose text fits keeps its width";
  EXPECT_DOUBLE_EQ(widths[2], need);
  EXPECT_DOUBLE_EQ(widths[0] + widths[1] + widths[2], 385.5 + 83.1 + 83.1) << "the table keeps its width";
}

}  // namespace
}  // namespace pulvo::report
