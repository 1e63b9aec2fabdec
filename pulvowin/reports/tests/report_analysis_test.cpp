// The analysis pages of the report on generated records: the arterial stiffness analysis (Page11) with
// its blocks per period, and the central aortic pressure analysis (Page13).
#include "report_fixture.h"
#include "reports/report_form.h"

#include <QRegularExpression>

namespace pulvo::test {
namespace {

using report::TPreparedItem;

// Prints the two analysis pages of generated records and checks the prepared items, the names and
// texts that reach the paper, instead of drawn pixels. StiffnessBlocks opens a record, prints it
// through PrintedPages and returns the block titles; the tests then read Printed, which holds the
// pages of the latest print, so a second print replaces what the first one left. Expected figures
// that depend on the record are asked from the calculation functions. The last test follows the
// pages into a PDF and reads that back with command line tools.
class AnalysisPagesTest : public PrintingReportTest {
 protected:
  // The stiffness pages of a record; the title memo of each block.
  QStringList StiffnessBlocks(const char* record, bool extended) {
    TReportForm form;
    form.FileHandle = Open(record);
    form.IsPrint11 = true;
    form.IsPrint11_Extended = extended;
    // The call in the loop header does the printing, so Printed is filled from here on. A print
    // without pages would pass this loop unnoticed; the callers catch that by asserting the number
    // of titles.
    for (const QString& name : PrintedPages(form)) EXPECT_EQ(name, QStringLiteral("Page11"));
    QStringList titles;
    for (const auto& page : Printed.Pages)
      for (const TPreparedItem& item : page.Items)
        if (item.Name == QStringLiteral("pg11MRT")) titles << item.Text;
    return titles;
  }
};

TEST_F(AnalysisPagesTest, TheStiffnessBlockOfTheWholeRecordListsThePulseWaveValuesAndTheSummary) {
  const QStringList titles = StiffnessBlocks("dip24.kvf", false);
  // An assertion that stops the test, because titles[0] is read next.
  ASSERT_EQ(titles.size(), 1);
  EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Arterial stiffness analysis\n24/48 hours results. Number of readings: ")))
      << titles[0].toStdString();
  ASSERT_EQ(Printed.PageCount(), 1);
  const QStringList texts = Printed.PageTexts(0);
  for (const char* expected : {"Value", "Min.", "Mean", "Max.", "Variability", "Augmentation Index (AIx), %",
                               "Reflected Wave Transit Time (RWTT), ms", "Ambulatory Arterial Stiffness Index (AASI)"})
    EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
  int summaryLines = 0;
  // Each comparison adds 0 or 1, so the sum is the number of summary lines on the page: four here,
  // three in the test with two readings.
  for (const TPreparedItem& item : Printed.Pages[0].Items) summaryLines += item.Name == QStringLiteral("pg11MVS1");
  EXPECT_EQ(summaryLines, 4);
}

TEST_F(AnalysisPagesTest, ExtendedAnalysisGivesEachPeriodWithReadingsAPageOfItsOwn) {
  struct Case {
    const char* record;
    QStringList periods;  // the second lines of the block titles, as they start
    const char* why;
  };
  const Case cases[] = {
      {"dip24.kvf", {"24/48 hours results", "Daytime (", "Nighttime (", "Special period ("}, "every period has readings"},
      {"rows30.kvf", {"24/48 hours results", "Daytime ("}, "08:00 to 15:15 without a special period: no night"},
  };
  for (const Case& c : cases) {
    const QStringList titles = StiffnessBlocks(c.record, true);
    // Stops on a different count, since the loop below uses one index for both lists.
    ASSERT_EQ(titles.size(), c.periods.size()) << c.why;
    // The section from field 1 on drops the first line: "Arterial stiffness analysis\nDaytime
    // (..." leaves "Daytime (...", and just its start is compared because the rest depends on the
    // record.
    for (int i = 0; i < titles.size(); ++i)
      EXPECT_TRUE(titles[i].section(QLatin1Char('\n'), 1).startsWith(c.periods[i])) << titles[i].toStdString();
    // Each block starts a page: its title is on a page of its own.
    for (int i = 0; i < Printed.PageCount(); ++i) {
      // Zero is allowed as well as one: a long block may run on to a page that carries no title.
      int blocks = 0;
      for (const TPreparedItem& item : Printed.Pages[i].Items) blocks += item.Name == QStringLiteral("pg11MRT");
      EXPECT_LE(blocks, 1) << c.why << ", page " << i + 1;
    }
    EXPECT_GE(Printed.PageCount(), c.periods.size()) << c.why;
  }
}

TEST_F(AnalysisPagesTest, WithOneOrTwoReadingsOneBlockNamesTheNumberOfReadings) {
  // Extended analysis is asked for on purpose: with so few readings it must make no difference to
  // the number of blocks.
  const QStringList titles = StiffnessBlocks("rows2.kvf", true);
  ASSERT_EQ(titles.size(), 1) << "no further periods even with the extended analysis";
  EXPECT_EQ(titles[0], QStringLiteral("Arterial stiffness analysis\nNumber of readings: 2"));
  int summaryLines = 0;
  for (const TPreparedItem& item : Printed.Pages[0].Items) summaryLines += item.Name == QStringLiteral("pg11MVS1");
  EXPECT_EQ(summaryLines, 3) << "the fourth summary line is left out";
}

TEST_F(AnalysisPagesTest, TheCentralPressurePagesHoldFourTablesAndTheAorticNocturnalFall) {
  struct Case {
    const char* record;
    bool fallValid;
  };
  for (const Case& c : {Case{"dip24.kvf", true}, Case{"oneday.kvf", false}}) {
    // The handle is kept because the expected fall is later computed from the same record.
    const int32_t h = Open(c.record);
    TReportForm form;
    form.FileHandle = h;
    form.IsPrint13 = true;
    ASSERT_EQ(PrintedPages(form), (QStringList{QStringLiteral("Page13"), QStringLiteral("Page13")})) << c.record;
    // Joined into one string so that contains finds part of a text; on the list it would need a
    // whole item, and the period titles go on with figures after the bracket.
    const QString first = Printed.PageTexts(0).join(QLatin1Char('\n'));
    const QString second = Printed.PageTexts(1).join(QLatin1Char('\n'));
    EXPECT_TRUE(first.contains(QStringLiteral("Central aortic pressure analysis")));
    EXPECT_TRUE(second.contains(QStringLiteral("Central aortic pressure analysis")));
    EXPECT_TRUE(first.contains(QStringLiteral("24/48 hours results. Number of readings: ")));
    EXPECT_TRUE(first.contains(QStringLiteral("Special period (")));
    EXPECT_TRUE(second.contains(QStringLiteral("Daytime (")));
    EXPECT_TRUE(second.contains(QStringLiteral("Nighttime (")));
    QHash<QString, QString> value;
    for (const TPreparedItem& item : Printed.Pages[0].Items) value.insert(item.Name, item.Text);
    const QStringList texts = Printed.PageTexts(0);
    const int label = texts.indexOf(QStringLiteral("Degree of nocturnal fall SYSao: "));
    ASSERT_GE(label, 0) << c.record;
    // The figure is the item prepared directly after its label. If nothing followed, value() would
    // give an empty string and the comparison would fail without reading past the end.
    const QString fall = texts.value(label + 1);
    TCalcParamValue v;
    GetCalcParamValue(h, piCNC, viSYSao, taALL24, 0, &v);
    // Confirms that the record really is the case it stands for before the branch is chosen. A
    // valid fall of 12.6 is expected as "13%", an invalid one as " ---".
    ASSERT_EQ(v._ParamValid != 0, c.fallValid) << c.record;
    if (c.fallValid)
      EXPECT_EQ(fall, QString::number(qRound(v._ParamRValue)) + QStringLiteral("%")) << c.record;
    else
      EXPECT_EQ(fall, QStringLiteral(" ---")) << c.record;
    EXPECT_EQ(value.value(QStringLiteral("Pg13Tb1R1C2")), QStringLiteral("Min."));
  }
}

TEST_F(AnalysisPagesTest, TheStiffnessAndCentralPressurePagesOfTheSimpleReportComeLastInThePdf) {
  TReportForm form;
  form.FileHandle = Open("dip24.kvf");
  form.SetReportType(rtSimple);
  // The numbers of these flags are not page numbers: 6, 7 and 3 together give Page15, Page11 and
  // two sheets of Page13.
  form.IsPrint6 = form.IsPrint7 = form.IsPrint3 = true;
  EXPECT_EQ(PrintedPages(form),
            (QStringList{QStringLiteral("Page15"), QStringLiteral("Page11"), QStringLiteral("Page13"), QStringLiteral("Page13")}));
  const QString pdf = PdfOf(Printed, QStringLiteral("analysis.pdf"));
  // The line end in the pattern makes the count exact, so 4 matches but 40 does not; the spaces
  // are left open because pdfinfo pads its columns.
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+4\n"))));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const char* expected : {"Arterial stiffness analysis", "Central aortic pressure analysis", "SYSao, mmHg", "Subendocardial Viability Ratio (SEVR), %",
                               "Degree of nocturnal fall SYSao:"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

}  // namespace
}  // namespace pulvo::test
