// The readings table of the report (Page7) on generated records: which columns print, the page's
// orientation, the verification block, event and error rows, comments on a line of their own, and the
// values that must never print empty.
#include "records/value_presence.h"
#include "report_fixture.h"
#include "reports/report_form.h"
#include "settings/bp_config.h"

#include <QPageLayout>
#include <QRegularExpression>

namespace pulvo::test {
namespace {

using report::TPreparedItem;
using report::TPreparedPage;

// Prints the readings table alone and reads it back from the prepared items, so that tests can
// speak of rows and columns where the report has only placed rectangles with names and texts.
// TablePages() prints a record and returns its pages, Headers() puts the column titles in order
// from left to right, and Rows() assigns cells to a title by their left edge. Tests that need a
// special state of the record, such as computed pulse-wave values or an applied correction, set up
// the form themselves and read Printed directly.
class TablePageTest : public PrintingReportTest {
 protected:
  // The Page7 pages of a report of the readings table alone.
  std::vector<TPreparedPage> TablePages(const char* record, bool viewBad, bool simple = false) {
    TReportForm form;
    form.FileHandle = Open(record);
    // The same table hangs on a different switch in each report type: IsPrint2 in the simple one,
    // IsPrint6 when no type is set.
    if (simple) {
      form.SetReportType(rtSimple);
      form.IsPrint2 = true;
    } else {
      form.IsPrint6 = true;
    }
    form.ViewBadMeas = viewBad;
    const QStringList names = PrintedPages(form);
    EXPECT_FALSE(names.isEmpty()) << record;
    for (const QString& name : names) EXPECT_EQ(name, QStringLiteral("Page7"));
    // The pages are returned as a copy, so those of one record stay usable after the next print
    // refills Printed.
    return Printed.Pages;
  }

  // The texts of the visible column headers of a page, left to right.
  static QStringList Headers(const TPreparedPage& page) {
    // These are pointers into the page's items, valid while the page lives; the titles are copied
    // out before returning.
    std::vector<const TPreparedItem*> cells;
    // Pg7CellHead0 is the title over the group of pressure columns and not a column itself, so it
    // is left out.
    for (const TPreparedItem& item : page.Items)
      if (item.Name.startsWith(QStringLiteral("Pg7CellHead")) && item.Name != QStringLiteral("Pg7CellHead0"))
        cells.push_back(&item);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->Rect.left() < b->Rect.left(); });
    QStringList texts;
    for (const TPreparedItem* cell : cells) texts << cell->Text;
    return texts;
  }

  // Returns the first item of that name, or null if there is none. The pointer leads into the page
  // passed in, so that page must outlive its use.
  static const TPreparedItem* Find(const TPreparedPage& page, const QString& name) {
    for (const TPreparedItem& item : page.Items)
      if (item.Name == name) return &item;
    return nullptr;
  }

  // The rows of the pages: for each data row, the texts of its cells by column header.
  static std::vector<QHash<QString, QString>> Rows(const std::vector<TPreparedPage>& pages) {
    std::vector<QHash<QString, QString>> rows;
    for (const TPreparedPage& page : pages) {
      const QStringList headers = Headers(page);
      // The left edges are chosen and sorted just as in Headers(), so edge j belongs to title j. A
      // change to the filter in one place has to be made in the other.
      std::vector<double> lefts;
      for (const TPreparedItem& item : page.Items)
        if (item.Name.startsWith(QStringLiteral("Pg7CellHead")) && item.Name != QStringLiteral("Pg7CellHead0"))
          lefts.push_back(item.Rect.left());
      std::sort(lefts.begin(), lefts.end());
      // Starts anew for each page: items before the page's first Pg7Cell1, such as repeated
      // headers, are skipped until a row has begun and cannot end up in the last row of the page
      // before.
      double rowTop = -1;
      for (const TPreparedItem& item : page.Items) {
        if (item.Name == QStringLiteral("Pg7Cell1")) {
          rows.emplace_back();
          rowTop = item.Rect.top();
        }
        if (rows.empty() || rowTop < 0) continue;
        // A message is kept under a key of its own. It starts at the same left edge as the SYS
        // column, so without the name check below it would be taken for a SYS value.
        if (item.Name == QStringLiteral("Pg7CellMsg")) rows.back().insert(QStringLiteral("message"), item.Text);
        if (!item.Name.startsWith(QStringLiteral("Pg7Cell")) || item.Name.startsWith(QStringLiteral("Pg7CellHead"))) continue;
        // Cells are matched to titles by position and not by their number, so the result holds
        // when a record adds or drops columns. The 0.01 allows for rounding in the coordinates.
        for (std::size_t j = 0; j < lefts.size(); ++j)
          if (qAbs(lefts[j] - item.Rect.left()) < 0.01 && item.Name != QStringLiteral("Pg7CellMsg"))
            rows.back().insert(headers[static_cast<int>(j)], item.Text);
      }
    }
    return rows;
  }
};

TEST_F(TablePageTest, ColumnsFollowTheRecordAndTheOptionsAndChooseTheOrientation) {
  struct Case {
    const char* record;
    bool viewBad;
    QStringList headers;  // empty: only the count is checked
    int atLeast;
    QPageLayout::Orientation orientation;
    const char* why;
  };
  const QStringList minimal = {"No.", "Time", "SYS", "MBP", "DIA", "PP", "HR", "DP", "Comment"};
  // The second case differs from the first in one flag and gains Q and EX: 9 columns become 11,
  // still on a portrait page. The third checks only a minimum of 17 columns and the landscape
  // page.
  const Case cases[] = {
      {"rows30.kvf", false, minimal, 9, QPageLayout::Portrait, "no motion data, causes or pulse-wave values"},
      {"rows30.kvf", true, {"No.", "Time", "SYS", "MBP", "DIA", "PP", "HR", "DP", "Q", "EX", "Comment"}, 11,
       QPageLayout::Portrait, "excluded readings listed: their quality and edit code too"},
      {"dip24.kvf", true, {}, 17, QPageLayout::Landscape, "causes, motion, pulse-wave values and the excluded readings"},
  };
  for (const Case& c : cases) {
    const std::vector<TPreparedPage> pages = TablePages(c.record, c.viewBad);
    ASSERT_FALSE(pages.empty()) << c.why;
    const QStringList headers = Headers(pages.front());
    if (!c.headers.isEmpty()) {
      EXPECT_EQ(headers, c.headers) << c.why;
    }
    EXPECT_GE(headers.size(), c.atLeast) << c.why;
    for (const TPreparedPage& page : pages) EXPECT_EQ(page.Layout.orientation(), c.orientation) << c.why;
    // The headers print again on every page.
    for (const TPreparedPage& page : pages) EXPECT_EQ(Headers(page), headers) << c.why;
  }
}

TEST_F(TablePageTest, PulseWaveColumnsDoNotDependOnAnotherPageHavingComputedTheValues) {
  // full48 stores raw records but no pulse-wave values: they are computed for the report.
  const int32_t h = Open("full48.kvf");
  // The record must start without computed values; otherwise the test could not show that the
  // report computes them.
  ASSERT_EQ(ExtParamsCalculated(h), SFX_FALSE);
  TReportForm form;
  form.FileHandle = h;
  form.IsPrint6 = true;
  PrintedPages(form);
  ASSERT_FALSE(Printed.Pages.empty());
  const QStringList first = Headers(Printed.Pages.front());
  // The report worked the values out before it chose its columns: a pulse-wave column is printed exactly
  // when the record holds a valid value of its kind (a column of empty cells is not).
  ASSERT_NE(ExtParamsCalculated(h), SFX_FALSE);
  ASSERT_NE(IsValueInFile(h, viRWTT), SFX_FALSE);
  for (const auto& [kind, title] : {std::pair{viRWTT, "RWTT"}, {viAIx, "AIx"}, {vidPdt, "dPdt"}, {viPWVao, "PWVao"}})
    EXPECT_EQ(first.contains(QLatin1String(title)), HoldsValidValues(h, kind)) << title << ": "
                                                                             << first.join(QLatin1Char(' ')).toStdString();
  // This report finds the values already computed by the first one, so equal columns show that the
  // choice does not depend on when they were computed.
  TReportForm again;
  again.FileHandle = h;
  again.IsPrint6 = true;
  PrintedPages(again);
  EXPECT_EQ(Headers(Printed.Pages.front()), first) << "the second report has the same columns";
}

TEST_F(TablePageTest, ExcludedReadingsAreLeftOutUnlessAskedForEventsStay) {
  // rows30: 30 valid readings and 2 with the operator's exclusion.
  EXPECT_EQ(Rows(TablePages("rows30.kvf", false)).size(), 30u);
  const auto all = Rows(TablePages("rows30.kvf", true));
  ASSERT_EQ(all.size(), 32u);
  // Rows count from 0 here, so index 29 is the last valid reading and 30 the first excluded one.
  EXPECT_EQ(all[30].value(QStringLiteral("EX")), QStringLiteral("ME"));
  EXPECT_EQ(all[29].value(QStringLiteral("EX")), QString());
  // A valid reading's values: rows30's first reading is 120/78 at 08:00, HR 66.
  EXPECT_EQ(all[0].value(QStringLiteral("No.")), QStringLiteral("1"));
  EXPECT_EQ(all[0].value(QStringLiteral("Time")), QStringLiteral("08:00"));
  EXPECT_EQ(all[0].value(QStringLiteral("SYS")), QStringLiteral("120"));
  EXPECT_EQ(all[0].value(QStringLiteral("DIA")), QStringLiteral("78"));
  EXPECT_EQ(all[0].value(QStringLiteral("HR")), QStringLiteral("66"));
  // The pulse pressure is the difference of the two pressures: 120 - 78 = 42.
  EXPECT_EQ(all[0].value(QStringLiteral("PP")), QStringLiteral("42"));
}

TEST_F(TablePageTest, AnEventRowNamesItsTypeAcrossTheFivePressureCells) {
  const std::vector<TPreparedPage> pages = TablePages("dip24.kvf", true);
  ASSERT_FALSE(pages.empty());
  const TPreparedItem* sysHeader = nullptr;
  for (const TPreparedItem& item : pages.front().Items)
    if (item.Name.startsWith(QStringLiteral("Pg7CellHead")) && item.Text == QStringLiteral("SYS")) sysHeader = &item;
  ASSERT_NE(sysHeader, nullptr);
  QStringList messages;
  for (const TPreparedPage& page : pages)
    for (const TPreparedItem& item : page.Items) {
      if (item.Name != QStringLiteral("Pg7CellMsg")) continue;
      messages << item.Text;
      EXPECT_NEAR(item.Rect.left(), sysHeader->Rect.left(), 0.01) << item.Text.toStdString();
      EXPECT_NEAR(item.Rect.width(), 5 * sysHeader->Rect.width(), 0.01) << item.Text.toStdString();
    }
  for (const char* event : {" <From patient`s history>", " <Button pushed>"})
    EXPECT_TRUE(messages.contains(QLatin1String(event))) << event << " in " << messages.join(QLatin1Char('|')).toStdString();
  // A failed reading names its error over the same cells.
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& m) {
    // The pattern asks for a blank, a code without blanks, a colon, a blank and some text. The two
    // event names above have no colon and do not match.
    return m.contains(QRegularExpression(QStringLiteral("^ \\S+: \\S")));
  })) << messages.join(QLatin1Char('|')).toStdString();
  // The "Pressure" group spans the printed pressure columns, the auscultatory ones among them.
  const TPreparedItem* group = Find(pages.front(), QStringLiteral("Pg7CellHead0"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Text, QStringLiteral("Pressure"));
  EXPECT_NEAR(group->Rect.left(), sysHeader->Rect.left(), 0.01);
  const QStringList headers = Headers(pages.front());
  int pressure = 0;
  // Each title found adds 1. With all six present the group is 6 columns wide, while a message
  // covers 5, so the two widths are checked separately.
  for (const char* column : {"SYS", "SYS_A", "MBP", "DIA", "DIA_A", "PP"}) pressure += headers.contains(QLatin1String(column));
  EXPECT_EQ(pressure, 6) << headers.join(QLatin1Char(' ')).toStdString();
  EXPECT_NEAR(group->Rect.width(), pressure * sysHeader->Rect.width(), 0.01);

  // An event has no quality: its Q cell stays empty, while a failed reading keeps its "#".
  int events = 0, failed = 0;
  for (const auto& row : Rows(pages)) {
    const QString message = row.value(QStringLiteral("message"));
    if (message.startsWith(QStringLiteral(" <"))) {
      ++events;
      // value() returns an empty string for a missing key too, so the row passes whether its Q
      // cell is empty or not printed.
      EXPECT_EQ(row.value(QStringLiteral("Q")), QString()) << message.toStdString();
    } else if (!message.isEmpty()) {
      ++failed;
      EXPECT_EQ(row.value(QStringLiteral("Q")), QStringLiteral("#")) << message.toStdString();
    }
  }
  EXPECT_GT(events, 1);
  EXPECT_GT(failed, 0);
}

TEST_F(TablePageTest, ARealValueOfMinusOnePrintsAndAValueTheReadingLacksPrintsEmpty) {
  const auto rows = Rows(TablePages("aixneg.kvf", true));
  ASSERT_FALSE(rows.empty());
  // Asserted first because value() would turn a missing column into an empty string and hide the
  // real cause.
  ASSERT_TRUE(rows.front().contains(QStringLiteral("AIx"))) << rows.front().keys().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(rows.front().value(QStringLiteral("AIx")), QStringLiteral("-1")) << "an augmentation index of -1 %";
  // A failed reading has no values at all, not "-1".
  const auto failed = Rows(TablePages("failed.kvf", true));
  ASSERT_EQ(failed.size(), 5u);
  for (const auto& row : failed) {
    for (const char* column : {"SYS", "MBP", "DIA", "PP", "HR", "DP"})
      EXPECT_EQ(row.value(QLatin1String(column)), QString()) << column;
    EXPECT_EQ(row.value(QStringLiteral("Q")), QStringLiteral("#"));
    EXPECT_FALSE(row.value(QStringLiteral("message")).isEmpty());
  }
}

TEST_F(TablePageTest, OnANarrowPageCommentsTakeASecondLineOfTheirRow) {
  // Causes, motion data and the excluded readings' quality and edit code: 15 columns, a portrait page,
  // too narrow for the comments.
  const std::vector<TPreparedPage> pages = TablePages("motion24.kvf", true);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front().Layout.orientation(), QPageLayout::Portrait) << Headers(pages.front()).join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(Headers(pages.front()).contains(QStringLiteral("Comment"))) << "the comment column has no header";
  int withComment = 0;
  for (const TPreparedPage& page : pages) {
    for (std::size_t i = 0; i < page.Items.size(); ++i) {
      const TPreparedItem& item = page.Items[i];
      if (item.Name != QStringLiteral("Pg7Cell2")) continue;  // the time cell starts a row
      double rowTop = item.Rect.top();
      const TPreparedItem* comment = nullptr;
      // The search stops at the next Pg7Cell1, which opens the following row, so a comment found
      // here belongs to this row. For the last row it stops at the end of the page.
      for (std::size_t k = i + 1; k < page.Items.size() && page.Items[k].Name != QStringLiteral("Pg7Cell1"); ++k)
        if (page.Items[k].Text.startsWith(QStringLiteral("Comment: "))) comment = &page.Items[k];
      if (comment) {
        ++withComment;
        // A line is 17 units high, so a row with a comment takes 2 * 17 = 34 and the comment
        // begins 17 below the row's top.
        EXPECT_NEAR(item.Rect.height(), 34, 0.01) << "No. and Time span both lines";
        EXPECT_NEAR(comment->Rect.top(), rowTop + 17, 0.01) << "the comment on the second line";
        EXPECT_NEAR(comment->Rect.left(), item.Rect.right(), 0.01) << "right after the time";
      } else {
        EXPECT_NEAR(item.Rect.height(), 17, 0.01) << "a row without comment keeps one line";
      }
    }
  }
  EXPECT_GT(withComment, 0) << "the sample carries comments";
}

TEST_F(TablePageTest, TheVerificationBlockShowsTheSlotsOnlyWhenTheCorrectionIsApplied) {
  // dip24 has verification pairs; with the correction switched on they are printed.
  const int32_t h = Open("dip24.kvf");
  // The order matters for what is tested: the correction is switched on first, then the pairs are
  // calculated and the exam evaluated, and only then is the record asked whether it was corrected.
  SetTestMeasCorrEnable(h, SFX_TRUE);
  CalcTestMeas(h);
  EvaluateExam(h);
  const bool corrected = GetTestMeasCorrected(h) != SFX_FALSE;
  TReportForm form;
  form.FileHandle = h;
  form.IsPrint6 = true;
  PrintedPages(form);
  ASSERT_FALSE(Printed.Pages.empty());
  const QStringList texts = Printed.PageTexts(0);
  // The block is looked at only if the correction came about. The expectation after it fails the
  // test if it did not, so skipped checks cannot go unnoticed.
  if (corrected) {
    for (const char* expected : {"Verification readings", "Before monitoring", "After monitoring", "Physician", "Monitor",
                                 "Correction has been completed"})
      EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.startsWith(QStringLiteral("SYS difference: ")); }));
  }
  EXPECT_TRUE(corrected) << "the sample's pairs give a correction";

  // Without the correction: only the title line, empty outside a Russian location.
  TReportForm plain;
  plain.FileHandle = Open("rows30.kvf");
  plain.IsPrint6 = true;
  PrintedPages(plain);
  const QStringList plainTexts = Printed.PageTexts(0);
  for (const char* absent : {"Verification readings", "Before monitoring", "Physician", "Correction has been completed"})
    EXPECT_FALSE(plainTexts.contains(QLatin1String(absent))) << absent;
}

TEST_F(TablePageTest, ARecordWithoutRowsPrintsTheHeadersAndNoRow) {
  const std::vector<TPreparedPage> pages = TablePages("empty.kvf", true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(Headers(pages.front()).isEmpty());
  // Rows() starts a row only at a Pg7Cell1, so an empty result means that not even a blank data
  // row was printed.
  EXPECT_TRUE(Rows(pages).empty());
}

TEST_F(TablePageTest, ThePdfHasThePagesPaperAndTheTableText) {
  struct Case {
    const char* record;
    bool viewBad;
    const char* pageSize;  // pdfinfo's words
    const char* file;
  };
  const Case cases[] = {{"rows30.kvf", false, "595 x 842 pts (A4)", "table-portrait.pdf"},
                        {"dip24.kvf", true, "842 x 595 pts (A4)", "table-landscape.pdf"}};
  for (const Case& c : cases) {
    // Called for the print alone; the PDF is made from Printed, which now holds this case.
    TablePages(c.record, c.viewBad);
    const QString pdf = PdfOf(Printed, QLatin1String(c.file));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QLatin1String(c.pageSize))) << info.toStdString();
    // The page count goes into the pattern, and the line break behind it makes the match exact: an
    // expected 2 does not accept 20.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(Printed.PageCount()))))
        << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"ABPM Data", "Pressure", "Comment"})
      EXPECT_TRUE(text.contains(QLatin1String(expected))) << c.record << ": " << expected;
  }
}

TEST_F(TablePageTest, TheSimpleReportPrintsTheSameTableAfterItsOverview) {
  // The last argument chooses the simple report, and TablePages() also checks that no page other
  // than Page7 was printed.
  const auto rows = Rows(TablePages("rows30.kvf", false, true));
  EXPECT_EQ(rows.size(), 30u);
}

}  // namespace
}  // namespace pulvo::test
