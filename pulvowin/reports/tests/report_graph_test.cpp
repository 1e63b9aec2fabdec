// The graph pages of the report on generated records: one copy per day of the 24-hour graphs, the
// pressure load page and the cosinor page.
#include "report_fixture.h"
#include "reports/report_form.h"
#include "reports/report_graph_pages.h"

#include <QRegularExpression>

namespace pulvo::test {
namespace {

using report::TPreparedItem;

// Prints selected graph, load, cosinor and full-report pages to the recorded printer and checks
// what lands in the prepared report. A test opens a copy of a generated record, sets the IsPrint
// flags of a form and calls PrintedPages, directly or through DayTitles. That call replaces the
// shared Printed report, so every check on its items and texts belongs to the latest print. The
// last test also turns Printed into a PDF and reads it back with outside tools.
class GraphPagesTest : public PrintingReportTest {
 protected:
  // The titles of the day pages of a record: Page5, Page6 or Page12.
  QStringList DayTitles(const char* record, int flag) {
    TReportForm form;
    // Each call opens its own copy of the record, so a test may ask for the same record again
    // while an earlier copy is still open.
    form.FileHandle = Open(record);
    (flag == 5 ? form.IsPrint5 : flag == 8 ? form.IsPrint8 : form.IsPrint12) = true;
    PrintedPages(form);
    QStringList titles;
    for (const auto& page : Printed.Pages) {
      QString title;
      // The title is recognised by its underlined font; if a page has several underlined items the
      // last one wins. A page without one still adds an empty string, so the list length equals
      // the page count.
      for (const TPreparedItem& item : page.Items)
        if (item.Font.Underline) title = item.Text;
      titles << title;
    }
    return titles;
  }
};

TEST_F(GraphPagesTest, EachWholeDayHasAPageAndAShortTailNone) {
  struct Case {
    const char* record;
    int pages;
    const char* why;
  };
  // The two span records bracket the limit for a tail: 1540 - 1440 = 100 minutes gives no page of
  // its own, while 1640 - 1440 = 200 minutes does.
  const Case cases[] = {
      {"span1540.kvf", 1, "1 day and 100 minutes: the tail belongs to the first day's page"},
      {"span1640.kvf", 2, "1 day and 200 minutes: the second day has a page"},
      {"full48.kvf", 2, "two days"},
      {"rows2.kvf", 1, "a record of a quarter of an hour"},
  };
  for (const Case& c : cases) {
    // The count is checked twice, once as computed for the record and once as pages really
    // printed, so the two cannot drift apart unnoticed.
    EXPECT_EQ(TReportGraphPages::DayPageCount(Open(c.record)), c.pages) << c.why;
    const QStringList titles = DayTitles(c.record, 5);
    // This must be fatal, because the loop below indexes titles by day and would run past the end
    // of a shorter list.
    ASSERT_EQ(titles.size(), c.pages) << c.why;
    for (int d = 1; d <= c.pages; ++d)
      EXPECT_EQ(titles[d - 1], QStringLiteral("24 hour graphs of BP, HR and activity, Day %1").arg(d)) << c.why;
  }
  // The rows of this record are written with pressures and heart rate only, and the stiffness
  // graphs are still expected to split into the same two days.
  const QStringList stiffness = DayTitles("span1640.kvf", 8);
  EXPECT_EQ(stiffness, (QStringList{QStringLiteral("24 hour graph of arterial stiffness parameters, Day 1"),
                                    QStringLiteral("24 hour graph of arterial stiffness parameters, Day 2")}));
  const QStringList aortic = DayTitles("full48.kvf", 12);
  ASSERT_EQ(aortic.size(), 2);
  EXPECT_EQ(aortic[1], QStringLiteral("24 hour graph of central aortic pressure., Day 2"));
}

TEST_F(GraphPagesTest, ARecordWithoutRowsPrintsOneDayPageWithAnEmptyTitle) {
  const QStringList titles = DayTitles("empty.kvf", 5);
  // One empty entry means exactly one page was printed; an empty list, meaning no page at all,
  // would fail.
  EXPECT_EQ(titles, QStringList{QString()});
  for (const TPreparedItem& item : Printed.Pages.front().Items) EXPECT_NE(item.kind, TPreparedItem::Kind::Picture);
}

TEST_F(GraphPagesTest, TheLoadPageHoldsTheHypertensionAndHypotensionTables) {
  TReportForm form;
  form.FileHandle = Open("oneday.kvf");
  form.IsPrint7 = true;
  // Flag numbers and template numbers differ: IsPrint7 yields Page8. The assertion also guarantees
  // that front() below has a page to return.
  ASSERT_EQ(PrintedPages(form), QStringList{QStringLiteral("Page8")});
  QHash<QString, QString> memo;
  for (const TPreparedItem& item : Printed.Pages.front().Items) memo.insert(item.Name, item.Text);
  const QStringList texts = Printed.PageTexts(0);
  EXPECT_TRUE(texts.contains(QStringLiteral("Pressure load (hypertension episodes)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Hypotension load")));
  // value() gives an empty string for an unknown name, so this fails both when the cell is missing
  // and when it has no text.
  EXPECT_FALSE(memo.value(QStringLiteral("Pg8Tb1R1C2")).isEmpty()) << "the header row of the first table";
  EXPECT_FALSE(memo.value(QStringLiteral("Pg8Tb2R2C1")).isEmpty()) << "a row of the second table";
  EXPECT_FALSE(memo.value(QStringLiteral("Pg8Tb1R2C1")).startsWith(QLatin1Char(' '))) << "trimmed";
}

TEST_F(GraphPagesTest, TheCosinorPageNamesTheKindsOfItsTableAndHoldsTheMorningTrend) {
  TReportForm form;
  form.FileHandle = Open("oneday.kvf");
  form.IsPrint9 = true;
  ASSERT_EQ(PrintedPages(form), QStringList{QStringLiteral("Page9")});
  QHash<QString, QString> memo;
  // Items are looked up by name, and a repeated name would keep only its last text.
  for (const TPreparedItem& item : Printed.Pages.front().Items) memo.insert(item.Name, item.Text);
  EXPECT_EQ(memo.value(QStringLiteral("Pg9Tb1R3C1")), QStringLiteral("SYS"));
  EXPECT_EQ(memo.value(QStringLiteral("Pg9Tb1R4C1")), QStringLiteral("DIA"));
  EXPECT_EQ(memo.value(QStringLiteral("Pg9Tb1R5C1")), QStringLiteral("MBP"));
  const QStringList texts = Printed.PageTexts(0);
  EXPECT_TRUE(texts.contains(QStringLiteral("Chronobiological analysis (cosinor method)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Morning trend (6:00 - 12:00)")));
  EXPECT_TRUE(memo.value(QStringLiteral("Pg9Tb2R2C1")).startsWith(QStringLiteral("Morning Surge Kario")))
      << memo.value(QStringLiteral("Pg9Tb2R2C1")).toStdString();
}

TEST_F(GraphPagesTest, TheWholeFullReportBecomesAPdfWithEveryPageAndItsCharts) {
  TReportForm form;
  form.FileHandle = Open("dip24.kvf");
  form.IsPrint1 = form.IsPrint2 = form.IsPrint3 = form.IsPrint4 = form.IsPrint5 = form.IsPrint6 = true;
  form.IsPrint7 = form.IsPrint8 = form.IsPrint9 = form.IsPrint10 = form.IsPrint11 = form.IsPrint12 = true;
  form.IsPrint13 = form.IsPrint14 = form.IsPrint15 = form.IsPrint16 = true;
  form.ViewBadMeas = true;
  form.SetCorrXY(viSYS, viDIA, true);
  // A count of one keeps these pages to a single copy each, instead of further copies for the
  // days.
  form.SetP3Count(1);
  form.SetP4Count(1);
  PrintedPages(form);
  // Every chart picture of the graph, load, cosinor and regressions pages is drawn.
  QStringList drawn;
  // The pointer is tested before it is used, and a picture whose size is 500 or less does not
  // count as drawn.
  for (const auto& page : Printed.Pages)
    for (const TPreparedItem& item : page.Items)
      if (item.kind == TPreparedItem::Kind::Picture && item.Picture && item.Picture->size() > 500) drawn << item.Name;
  for (const char* picture : {"Picture1", "Picture2", "Pg5Pict1", "Pg5Pict2", "Pg5Pict5", "Pg6Pict2", "Pg6Pict5",
                              "Pg12Pict1", "Pg12Pict5", "Pg8Pict1", "Pg8Pict2", "Pg9Pict1", "Pg10Pict1", "Pg10Pict3"})
    EXPECT_TRUE(drawn.contains(QLatin1String(picture))) << picture;
  EXPECT_FALSE(drawn.contains(QStringLiteral("Pg6Pict6"))) << "the sixth stiffness picture stays empty";
  const QString pdf = PdfOf(Printed, QStringLiteral("full-report.pdf"));
  // The line break after the number makes the match exact: a count of 2 is not satisfied by
  // "Pages: 24". RunTool returns an empty string when the tool cannot start or finish, so that
  // fails here as well.
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(
      QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(Printed.PageCount()))));
  // The dash sends the extracted text to standard output, which is what RunTool captures.
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const char* expected :
       {"24 hour blood pressure monitoring results", "24 hour graphs of BP, HR and activity, Day 1",
        "24 hour graph of arterial stiffness parameters, Day 1", "24 hour graph of central aortic pressure., Day 1",
        "ABPM Data", "Pressure load (hypertension episodes)", "Hypotension load",
        "Chronobiological analysis (cosinor method)", "Morning trend (6:00 - 12:00)", "Arterial stiffness analysis",
        "Central aortic pressure analysis", "Regressions. Page 1.", "Hourly average", "Histogram (procents)",
        "Histogram (absolute)", "Comparative estimation of monitoring results", "R =", "Systolic BP"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

}  // namespace
}  // namespace pulvo::test
