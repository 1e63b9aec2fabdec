// The simple report's statistics page (Page15) and the hourly average and histogram pages (Page16,
// Page17, Page19) on generated records.
#include "report_fixture.h"
#include "exam/analysis_tables.h"
#include "reports/report_form.h"
#include "reports/report_hourly_pages.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "util/translate.h"

#include <QRegularExpression>
#include <cmath>

namespace pulvo::test {
namespace {

using report::TPreparedItem;
using report::TPreparedPage;

// Prints selected pages of the report and compares them with figures known for the sample records.
// PrintStatistics() fills the fixture's Printed with Page15, and Lines() turns the loose cells of
// that page back into a table addressed by line and cell number; they belong together in that
// order, since Lines() reads whatever was printed last. The shares within the limits are checked
// on the counting function itself, without a print, and some tests go on to the text of the
// exported PDF.
class SimplePagesTest : public PrintingReportTest {
 protected:
  // Prints the simple report's statistics page of a record; its data set count afterwards.
  int PrintStatistics(const char* record) {
    TReportForm form;
    form.FileHandle = Open(record);
    form.SetReportType(rtSimple);
    form.IsPrint3 = true;
    // A fatal ASSERT needs a void function, so this helper only records a failure and still
    // returns the count.
    EXPECT_EQ(PrintedPages(form), QStringList{QStringLiteral("Page15")}) << record;
    return form.frxUserDataSet2->Count;
  }

  // The printed lines of Page15: for each line top, the texts of its cells by cell number.
  std::map<int, std::map<int, QString>> Lines() const {
    std::map<int, std::map<int, QString>> lines;
    double first = -1;
    for (const TPreparedItem& item : Printed.Pages.front().Items) {
      if (!item.Name.startsWith(QStringLiteral("Pg15Cell"))) continue;
      if (first < 0) first = item.Rect.top();
      const int line = static_cast<int>(std::lround((item.Rect.top() - first) / 17.0));
      // The number follows the 8 characters of Pg15Cell, so Pg15Cell3 is cell 3. A cell that was
      // not printed gets no entry, which lets the tests ask for hidden cells with count().
      lines[line][item.Name.mid(8).toInt()] = item.Text;
    }
    return lines;
  }
};

TEST_F(SimplePagesTest, TheStatisticsTableHas37LinesWithTheValuesInTheirCells) {
  EXPECT_EQ(PrintStatistics("oneday.kvf"), 37);
  const auto lines = Lines();
  // at() throws on a missing key, so the line's presence is asserted first.
  ASSERT_EQ(lines.count(0), 1u);
  EXPECT_EQ(lines.at(0).at(1), QStringLiteral("Basic statistics"));
  ASSERT_EQ(lines.count(36), 1u) << "the last line stands 36 lines below the first";
  EXPECT_TRUE(lines.at(36).at(1).startsWith(QStringLiteral("Morning Surge Kario SYS")));
  EXPECT_EQ(lines.rbegin()->first, 36);
  // Line by line, what the first cell names.
  const std::pair<int, const char*> firsts[] = {
      {2, "Day measurements"}, {3, "Night measurements"}, {4, "Spec measurements"}, {6, "Average SYS mmHg"},
      {8, "Max SYS mmHg"}, {9, "Min SYS mmHg"}, {11, "Max DIA mmHg"}, {12, "Min DIA mmHg"}, {14, "Average PP mmHg"},
      {16, "Variability SYS"}, {18, "Degree of nocturnal fall SYS"}, {20, "Pressure load (hypertension episodes)"},
      {23, "SYS limits mmHg"}, {25, "Time index SYS"}, {26, "Readings index SYS"}, {27, "Area under curve SYS"},
      {29, "DIA limits mmHg"}, {32, "Time index DIA"}, {33, "Readings index DIA"}, {34, "Area under curve DIA"}};
  for (const auto& [line, text] : firsts) {
    ASSERT_EQ(lines.count(line), 1u) << text;
    EXPECT_EQ(lines.at(line).at(1), QLatin1String(text)) << line;
  }
  // The extremes carry their time and the heart rate of their reading.
  EXPECT_TRUE(lines.at(8).at(3).contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")))) << lines.at(8).at(3).toStdString();
  EXPECT_TRUE(lines.at(8).at(4).contains(QRegularExpression(QStringLiteral("^\\d+$"))));
  // The wide cells of line 6 and the regular ones of line 7.
  EXPECT_EQ(lines.at(6).at(3), QStringLiteral("Average DIA"));
  EXPECT_EQ(lines.at(6).count(4), 0u) << "cell 4 is hidden under the wide cell 3";
  EXPECT_EQ(lines.at(7).at(3), QStringLiteral("Time"));
  EXPECT_EQ(lines.at(7).at(4), QStringLiteral("Heart Rate"));
  EXPECT_EQ(lines.at(22).at(2), QStringLiteral("Total"));
  EXPECT_EQ(lines.at(22).at(5), QStringLiteral("Special"));
  // The day limits of SYS come from the record's bounds.
  const int32_t h = Open("oneday.kvf");
  EXPECT_EQ(lines.at(23).at(3), QString::number(GetParamBoundValue(h, piAvgMean, viSYS, taDAY, 4)));
  for (const TPreparedItem& item : Printed.Pages.front().Items) {
    if (item.Name == QStringLiteral("Pg15Cell3") && item.Text == QStringLiteral("Time")) {
      EXPECT_NEAR(item.Rect.width(), 106.71, 0.01) << "every line starts from the default widths";
    }
    if (item.Name == QStringLiteral("Pg15Cell3") && item.Text == QStringLiteral("Average DIA")) {
      EXPECT_NEAR(item.Rect.width(), 213, 0.01);
    }
  }
}

TEST_F(SimplePagesTest, ARecordWithoutValidReadingsShowsInvalidMarksNeverTheRawNumber) {
  EXPECT_EQ(PrintStatistics("failed.kvf"), 37);
  const auto lines = Lines();
  for (int line : {2, 3, 4}) EXPECT_EQ(lines.at(line).at(2), QStringLiteral("0")) << line;
  EXPECT_EQ(lines.at(6).at(2).trimmed(), QStringLiteral("---")) << "the average SYS is not valid";
  EXPECT_EQ(lines.at(6).at(5).trimmed(), QStringLiteral("---")) << "the average DIA is not valid";
  for (const auto& [line, cells] : lines)
    for (const auto& [cell, text] : cells) {
      EXPECT_FALSE(text.contains(QStringLiteral("-1000"))) << line << "/" << cell << ": " << text.toStdString();
      // Only a -1 standing alone is caught: asking for a blank or the end of the text around it
      // lets a value such as -12 pass.
      EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)-1(\\s|$)"))))
          << line << "/" << cell << ": " << text.toStdString();
    }
  // An invalid extreme has neither time nor heart rate.
  EXPECT_EQ(lines.at(8).count(3), 0u);
  EXPECT_EQ(lines.at(8).count(4), 0u);
}

TEST_F(SimplePagesTest, InItalianTheHeartRateHeadingIsFixed) {
  UseLanguage(QStringLiteral("it"));
  PrintStatistics("oneday.kvf");
  // The printed texts are already fixed in Printed, so English can be restored before the check;
  // the other tests here compare English texts.
  UseLanguage(QStringLiteral("en"));
  EXPECT_EQ(Lines().at(7).at(4), QStringLiteral("Freq. Card."));
}

TEST_F(SimplePagesTest, LimitSharesJudgeEachReadingByItsOwnPeriodsLimits) {
  // evening.kvf: day 130/80, 140/90 (exactly at the day limits), 150/95; night 130/70, 120/80, 130/70.
  const int32_t h = Open("evening.kvf");
  // The options are copied, so reading the record's settings over them leaves UserOptions as it
  // was.
  TAnalyseSettings settings = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(h, settings);
  // The case table holds only for these limits, so a sample with different ones stops the test
  // here.
  ASSERT_EQ(settings.HBnd_iSYS_Max_Day, 140);
  ASSERT_EQ(settings.HBnd_iSYS_Max_Night, 125);
  ASSERT_EQ(settings.HBnd_iDIA_Max_Day, 90);
  ASSERT_EQ(settings.HBnd_iDIA_Max_Night, 75);
  struct Case {
    TValue kind;
    TPiePeriod period;
    int taken, inside;
    const char* why;
  };
  // Counted by hand: SYS by day 130, 140, 150 against 140 gives 2, by night 130, 120, 130 against
  // 125 gives 1, together 3; the day limit for all six would give 5. DIA by day 80, 90, 95 against
  // 90 gives 2, by night 70, 80, 70 against 75 gives 2, together 4.
  const Case cases[] = {
      {viSYS, TPiePeriod::Day, 3, 2, "a value exactly at the limit is inside"},
      {viSYS, TPiePeriod::Night, 3, 1, "130 lies above the night limit"},
      {viSYS, TPiePeriod::Total, 6, 3, "night readings of the total by the night limits (not 5 of 6)"},
      {viDIA, TPiePeriod::Day, 3, 2, "90 at the limit inside, 95 outside"},
      {viDIA, TPiePeriod::Night, 3, 2, "80 lies above the night limit"},
      {viDIA, TPiePeriod::Total, 6, 4, "night readings of the total by the night limits (not 5 of 6)"},
  };
  const std::vector<TPieReading> readings = PieReadings(h);
  ASSERT_EQ(readings.size(), 6u);
  for (const Case& c : cases) {
    const TPieCount count = CountWithinLimits(readings, c.kind, c.period, settings);
    EXPECT_EQ(count.Counted, c.taken) << c.why;
    EXPECT_EQ(count.Within, c.inside) << c.why;
  }
}

TEST_F(SimplePagesTest, TheHourlyPageListsTheHourlyMeansAndCaptionsOnlyThePiesWithReadings) {
  const int32_t h = Open("rows30.kvf");  // 08:00 to 15:15: no night reading
  TReportForm form;
  form.FileHandle = h;
  form.IsPrint14 = true;
  ASSERT_EQ(PrintedPages(form).first(), QStringLiteral("Page16"));
  const TTextGrid expected = MakeHourlyMeansTable(h);
  // Row 0 of the table holds the headings, so it is not counted as data.
  EXPECT_EQ(form.frxUserDataSet3->Count, expected.RowCount() - 1) << "one row per hour";
  QStringList rows, heads, captions;
  int pies = 0;
  for (const TPreparedPage& page : Printed.Pages)
    for (const TPreparedItem& item : page.Items) {
      // Cell 1 opens a row and the cells after it are joined to the latest row with a bar, the
      // same form as the expected rows below. This relies on cell 1 coming before the other cells
      // of its row.
      if (item.Name == QStringLiteral("Pg16Cell1")) rows << item.Text;
      if (item.Name.startsWith(QStringLiteral("Pg16Cell")) && item.Name != QStringLiteral("Pg16Cell1")) rows.back() += QLatin1Char('|') + item.Text;
      if (item.Name.startsWith(QStringLiteral("lim_"))) captions << item.Text;
      if (item.Name.startsWith(QStringLiteral("pg16Pict"))) ++pies;
    }
  QStringList want;
  for (int r = 1; r < expected.RowCount(); ++r) want << expected.RowTexts(r).join(QLatin1Char('|'));
  EXPECT_EQ(rows, want);
  EXPECT_EQ(rows.first(), QStringLiteral("1 - 2h|122|80|68|4"))
      << "08:00 to 08:45: means 121.5, 79.5, 67.5 to the even neighbour";
  EXPECT_EQ(captions, (QStringList{QStringLiteral("SYS (day)"), QStringLiteral("SYS (total)"), QStringLiteral("DIA (day)"),
                                   QStringLiteral("DIA (total)")}))
      << "the night pies stay empty without night readings";
  // SYS and DIA have a day and a total pie each; the night pies would bring the number to six.
  EXPECT_EQ(pies, 4);
  const QStringList texts = Printed.PageTexts(0);
  for (const char* expectedText : {"Hourly average", "Hours", "Measurements", "Values above the limit"})
    EXPECT_TRUE(texts.contains(QLatin1String(expectedText))) << expectedText;
  const QString pdfText = RunTool(QStringLiteral("pdftotext"), {PdfOf(Printed, QStringLiteral("hourly.pdf")), QStringLiteral("-")});
  EXPECT_TRUE(pdfText.contains(QStringLiteral("SYS (total)")));
}

TEST_F(SimplePagesTest, TheHistogramPagesCarryTheirTitlesAndThreePicturesEachInThePdf) {
  TReportForm form;
  form.FileHandle = Open("oneday.kvf");
  form.IsPrint15 = true;
  // One switch prints both histogram pages, and the fatal check guards the indexing of the two
  // pages below.
  ASSERT_EQ(PrintedPages(form), (QStringList{QStringLiteral("Page17"), QStringLiteral("Page19")}));
  for (int i = 0; i < 2; ++i) {
    int pictures = 0;
    for (const TPreparedItem& item : Printed.Pages[i].Items)
      if (item.kind == TPreparedItem::Kind::Picture) ++pictures;
    EXPECT_EQ(pictures, 3) << "SYS, DIA and heart rate";
  }
  const QString pdf = PdfOf(Printed, QStringLiteral("histograms.pdf"));
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\n"))));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const char* expected : {"Histogram (procents)", "Histogram (absolute)", "% Systolic BP", "Diastolic BP", "Heart Rate"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

TEST_F(SimplePagesTest, TheSimpleStatisticsPdfHasItsHeadingsAndNoRawNumbers) {
  PrintStatistics("oneday.kvf");
  int charts = 0;
  // The pointer is tested before the byte size of the recorded drawing is read; a picture with
  // hardly any drawing in it does not count as a chart.
  for (const TPreparedItem& item : Printed.Pages.front().Items)
    if (item.Name.startsWith(QStringLiteral("Pg15Pict")) && item.Picture && item.Picture->size() > 500) ++charts;
  EXPECT_EQ(charts, 2) << "the SYS and DIA load charts";
  // From here on Printed holds the record without valid readings, so the PDF is made from that
  // page and not from the one whose charts were counted above.
  PrintStatistics("failed.kvf");
  const QString text = RunTool(QStringLiteral("pdftotext"), {PdfOf(Printed, QStringLiteral("simple-stat.pdf")), QStringLiteral("-")});
  for (const char* expected : {"Basic statistics", "Pressure load (hypertension episodes)", "SYS limits mmHg", "Total"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  EXPECT_FALSE(text.contains(QStringLiteral("-1000")));
}

}  // namespace
}  // namespace pulvo::test
