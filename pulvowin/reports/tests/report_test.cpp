// The report form and its first pages on generated records: the order of the pages, the copies of the
// statistics pages, the texts of the overview, interpretation and comparison pages, preview and printing,
// and the silent PDF of the first two pages.
#include "exam/exam_parser.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "report_fixture.h"
#include "reports/exam_report_template.h"
#include "reports/report_form.h"
#include "reports/report_minutes.h"
#include "reports/report_setup_form.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>

namespace pulvo::test {
namespace {

using report::TMemoObject;
using report::TPreparedReport;

// Each row feeds the same minutes to both functions, because they part only beyond one day: the
// clock text keeps the time of day, while the duration text keeps the whole length.
TEST(ReportMinutes, SplitAndPrintMinutesOfTheDayAndDurations) {
  struct Case {
    int16_t minutes;
    const char* clock;
    const char* duration;
    const char* why;
  };
  // Worked through: 2000 - 1440 = 560 minutes, which is 9:20 on the clock and 24 + 9 = 33:20 as a
  // duration. For -30, 1440 - 30 = 1410 minutes gives 23:30 in both. Exactly 1440 stays 24:00 in
  // both and does not wrap to 00:00.
  const Case cases[] = {
      {0, "00:00", "00:00", "zero is day 0"},
      {1440, "24:00", "24:00", "a whole day is day 1, hour 24"},
      {-30, "23:30", "23:30", "a negative time counts from the end of the day"},
      {2000, "09:20", "33:20", "the second day's hours add 24"},
      {1530, "01:30", "25:30", "one day and an hour and a half"},
      {545, "09:05", "09:05", "two digits each"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MinutesToClockText(c.minutes), QLatin1String(c.clock)) << c.why;
    EXPECT_EQ(DurationToText(c.minutes), QLatin1String(c.duration)) << c.why;
  }
  // At the boundary the split reports day 1 together with hour 24, not hour 0. A duration computed
  // plainly as Day * 24 + Hour would therefore give 48:00 here, while the table above expects
  // 24:00.
  const TDayHourMinute split = SplitMinutes(1440);
  EXPECT_EQ(split.Day, 1);
  EXPECT_EQ(split.Hour, 24);
  EXPECT_EQ(split.Minute, 0);
}

// The helpers let a test compare the sequence of the whole report as one string, even where a
// page's real content does not matter.
class ReportFormTest : public PrintingReportTest {
 protected:
  // The template names with each run of copies of one page (days, rows, pairs) as one name, and the
  // number of copies of each page.
  static QString PageOrder(const QStringList& names, QHash<QString, int>* copies = nullptr) {
    QStringList order;
    for (const QString& name : names) {
      // Only neighbouring equal names merge: Page3 Page3 Page18 becomes "Page3 Page18", but a page
      // that came back after another one would be listed twice, so a broken run of copies shows up
      // in the comparison.
      if (order.isEmpty() || order.back() != name) order << name;
      // Counts add up over the whole list, not per run, and go on top of what the caller's hash
      // already holds, so pass an empty one.
      if (copies) ++(*copies)[name];
    }
    return order.join(QLatin1Char(' '));
  }

  // A page of the template for each page not built yet, holding only its name, so that the order of
  // the whole report shows.
  static void AddStandInPages(TReportForm& form) {
    for (const char* name : kStoredPageOrder) {
      // Pages the form has already built keep their real objects; a second page of the same name
      // would disturb the order being tested.
      if (form.Template().FindPage(QLatin1String(name))) continue;
      AddMemo(form.Template().AddPage(QLatin1String(name))->Objects, QLatin1String(name), QRectF(0, 0, 200, 20));
    }
    SortPagesToStoredOrder(form.Template());
  }
};

TEST_F(ReportFormTest, AFullReportKeepsItsPageOrderWhateverOrderTheFlagsWereSetIn) {
  TReportForm form;
  AddStandInPages(form);
  form.FileHandle = Open("full48.kvf");
  // Chained assignments run from right to left, so the flags are set 11 to 16, then 5 to 10, then
  // 1 to 4. The expected sequence follows none of this.
  form.IsPrint16 = form.IsPrint15 = form.IsPrint14 = form.IsPrint13 = form.IsPrint12 = form.IsPrint11 = true;
  form.IsPrint10 = form.IsPrint9 = form.IsPrint8 = form.IsPrint7 = form.IsPrint6 = form.IsPrint5 = true;
  form.IsPrint4 = form.IsPrint3 = form.IsPrint2 = form.IsPrint1 = true;
  // Without a chosen pair Page10 would drop out of the expected list, as the next test shows.
  form.SetCorrXY(viSYS, viDIA, true);
  form.SetP3Count(3);
  form.SetP4Count(3);
  QHash<QString, int> copies;
  // The flag numbers are not the page names: flag 16, for example, prints Page18, which stands
  // here right after the statistics copies of Page3.
  EXPECT_EQ(PageOrder(PrintedPages(form), &copies),
            QStringLiteral("Page1 Page2 Page3 Page18 Page4 Page5 Page6 Page12 Page7 Page8 "
                           "Page9 Page11 Page13 Page10 Page16 Page17 Page19"));
  // The joined order hides repeated pages, so the three copies asked for are checked by count.
  EXPECT_EQ(copies.value(QStringLiteral("Page3")), 3);
  EXPECT_EQ(copies.value(QStringLiteral("Page4")), 3);
}

TEST_F(ReportFormTest, TheRegressionsPageNeedsAPairInTheOrderOfTheCorrelationValues) {
  struct Case {
    int x, y;
    bool page;
  };
  // A pair of -1 stands for never calling SetCorrXY. The same two values count as a pair only with
  // the earlier one first: viSYS with viDIA prints the page, viDIA with viSYS does not.
  const Case cases[] = {{-1, -1, false}, {viDIA, viSYS, false}, {viSYS, viDIA, true}, {viAct, viSEVR, true}};
  const int32_t h = Open("oneday.kvf");
  for (const Case& c : cases) {
    // A new form for each case keeps a pair accepted earlier from carrying over; only the open
    // record is shared.
    TReportForm form;
    AddStandInPages(form);
    form.FileHandle = h;
    form.IsPrint10 = true;
    if (c.x >= 0) form.SetCorrXY(c.x, c.y, true);
    EXPECT_EQ(PrintedPages(form).contains(QStringLiteral("Page10")), c.page) << c.x << "," << c.y;
  }
}

TEST_F(ReportFormTest, ASimpleReportPutsTheTableAfterItsOverviewAndTheAnalysisPagesLast) {
  TReportForm form;
  AddStandInPages(form);
  form.FileHandle = Open("oneday.kvf");
  form.SetReportType(rtSimple);
  form.IsPrint7 = form.IsPrint6 = form.IsPrint5 = form.IsPrint4 = form.IsPrint3 = form.IsPrint2 = form.IsPrint1 = true;
  form.SetP3Count(1);
  // Against the full report, Page14 leads, Page7 comes directly after it, and Page11 with Page13
  // moves from before Page16 to behind Page19.
  EXPECT_EQ(PageOrder(PrintedPages(form)), QStringLiteral("Page14 Page7 Page15 Page16 Page17 Page19 Page11 Page13"));
  // The same form again: nothing moves twice.
  EXPECT_EQ(PageOrder(PrintedPages(form)), QStringLiteral("Page14 Page7 Page15 Page16 Page17 Page19 Page11 Page13"));
}

TEST_F(ReportFormTest, StatisticsCopiesCoverTheWholeRecordAndEachDay) {
  const int32_t h = Open("full48.kvf");
  // The expected number of readings is asked from the library, so the titles follow the record and
  // not a fixed figure. Day 0 means the whole record, 1 and 2 its days; the real value is rounded
  // to a whole number for the title.
  const auto readings = [h](int day, int area) {
    TCalcParamValue v;
    GetCalcParamValueByDay(h, day, piNrecTA, viALL, area, 0, &v);
    return QString::number(qRound(v._ParamRValue));
  };
  struct Case {
    int count, first;
    QStringList titles;  // the first title of each copy
  };
  // Copy i covers day first + i. Three copies from 0 give the whole record, day 1 and day 2; two
  // copies from 1 give day 1 and day 2 without the whole record.
  const Case cases[] = {
      {3, 0,
       {QStringLiteral("24/48 hours results. Number of readings: ") + readings(0, 0),
        QStringLiteral("Day 1 24/48 hours results. Number of readings: ") + readings(1, 0),
        QStringLiteral("Day 2 24/48 hours results. Number of readings: ") + readings(2, 0)}},
      {2, 1,
       {QStringLiteral("Day 1 24/48 hours results. Number of readings: ") + readings(1, 0),
        QStringLiteral("Day 2 24/48 hours results. Number of readings: ") + readings(2, 0)}},
  };
  for (const Case& c : cases) {
    TReportForm form;
    form.FileHandle = h;
    form.IsPrint3 = true;
    form.SetP3Count(static_cast<uint8_t>(c.count));
    form.SetP3BeginDayNumber(static_cast<uint8_t>(c.first));
    PrintedPages(form);
    // This must stop the test on a mismatch, since the loop below indexes both the pages and the
    // titles up to the count.
    ASSERT_EQ(Printed.PageCount(), c.count);
    for (int i = 0; i < c.count; ++i) {
      // Object names repeat on every copy, so the lookup is rebuilt for each page; one hash for
      // all would keep only the last copy's texts.
      QHash<QString, QString> memo;
      for (const auto& item : Printed.Pages[i].Items) memo.insert(item.Name, item.Text);
      const QStringList texts = Printed.PageTexts(i);
      EXPECT_TRUE(texts.contains(c.titles[i])) << c.titles[i].toStdString() << " on copy " << i;
      // In the second case the first copy is already day 1, so the position alone does not tell;
      // no copy there counts as the whole record.
      const bool whole = c.first == 0 && i == 0;
      // The pressure-load lines belong to the whole record's copy only.
      EXPECT_EQ(memo.value(QStringLiteral("Pg3Tb1SystolicBP")).startsWith(QStringLiteral("Number of readings SYS > ")), whole)
          << "copy " << i;
      // Comparing with the flag checks both directions: the percentage must be there for the whole
      // record and absent for a day. A missing object reads as an empty text and so counts as
      // absent.
      EXPECT_EQ(memo.value(QStringLiteral("Pg3Tb1SystolicBP1")).contains(QStringLiteral("%)")), whole) << "copy " << i;
      // The whole record's AASI and median on every copy.
      EXPECT_TRUE(memo.value(QStringLiteral("Pg3Tb1AASI")).startsWith(QStringLiteral("AASI="))) << "copy " << i;
      EXPECT_TRUE(memo.value(QStringLiteral("Pg3Tb1Median")).contains(QRegularExpression(QStringLiteral("^Median BP\\(SYS/DIA\\):\\d+/\\d+$"))))
          << memo.value(QStringLiteral("Pg3Tb1Median")).toStdString();
      EXPECT_FALSE(memo.value(QStringLiteral("Pg3Tb1R2C2")).isEmpty()) << "the statistics table is filled";
    }
  }
}

TEST_F(ReportFormTest, TheOverviewAndInterpretationPagesShowTheRecord) {
  const int32_t h = Open("full48.kvf");
  TFullPatientNameLib full;
  std::strcpy(full._FamilyName, "Halvorsen");
  std::strcpy(full._FirstName, "Erik");
  // With an empty middle name the overview is expected to read "Halvorsen Erik", and the running
  // header to carry a single initial, "Halvorsen E.".
  std::strcpy(full._MiddleName, "");
  ASSERT_TRUE(SetFullPatientName(h, &full));
  QStringList lines;
  // The number followed by a colon makes each line unique: "Finding 1:" does not occur inside
  // "Finding 10:" to "Finding 19:", so the later count of exactly one per line is reliable.
  for (int i = 1; i <= 60; ++i) lines << QStringLiteral("Finding %1: blood pressure within the day and night limits.").arg(i);
  ASSERT_TRUE(SetResumeData(h, ToLibText(lines.join(QStringLiteral("\r\n"))).c_str()));
  std::array<TParamParsedValue, 8> parsed;
  parsed[parAge].ParsedValue = QStringLiteral("55");
  parsed[parSex].ParsedValue = QStringLiteral("Male");

  TReportForm form;
  form.FileHandle = h;
  // The form gets a pointer to the array, which therefore has to outlive the printing.
  form.ParsedValues = &parsed;
  form.IsPrint1 = form.IsPrint2 = true;
  // Only the first two names are compared, because the long conclusion adds further pages after
  // them.
  ASSERT_EQ(PrintedPages(form).mid(0, 2), (QStringList{QStringLiteral("Page1"), QStringLiteral("Page2")}));
  const QStringList pages = PageTexts(Printed);
  ASSERT_GE(pages.size(), 3) << "sixty lines of conclusion continue on another page";
  const QString overview = pages[0];
  for (const QString& expected : {QStringLiteral("24 hour blood pressure monitoring results"), QStringLiteral("Patient name: "),
                                  QStringLiteral("Halvorsen Erik"), QStringLiteral("Code: "), QStringLiteral("DIP00005"),
                                  QStringLiteral("55"), QStringLiteral("Male"), QStringLiteral("City Clinic No. 3"),
                                  QStringLiteral("Dr. Novak"), QStringLiteral("Expected readings: "),
                                  QStringLiteral("Daytime ("), QStringLiteral("Nighttime ("),
                                  QStringLiteral("Degree of nocturnal fall SYS: "), QStringLiteral("\"___\" ____________ 20       year")})
    EXPECT_TRUE(overview.contains(expected)) << expected.toStdString() << " missing from\n" << overview.toStdString();
  // Outside a Russian location neither the test correction line nor the masked hypertension lines.
  EXPECT_FALSE(overview.contains(QStringLiteral("Test correction")));
  // The search goes by object name, so a memo printed with an empty text would fail as well.
  for (const auto& item : Printed.Pages[0].Items) EXPECT_NE(item.Name, QStringLiteral("Pg1Memo1"));
  // The total time: last row minus the start.
  TBPInfoLib info;
  GetMeasInfo(h, &info);
  // Rows count from 1, so the count is also the number of the last row. The duration form is used
  // because a record longer than a day has to show hours above 24.
  const QString total = DurationToText(static_cast<int16_t>(GetMeasTime(h, GetMeasCount(h)) - info._TimeInit));
  EXPECT_TRUE(overview.contains(QStringLiteral("Total monitoring time: \n") + total) ||
              overview.contains(total))
      << total.toStdString();

  // Every line of the conclusion is printed once, the continuation under its own running header.
  const QString interpretation = pages.mid(1).join(QLatin1Char('\n'));
  for (const QString& line : lines) EXPECT_EQ(interpretation.count(line), 1) << line.toStdString();
  // The loop starts at 1 because page 0 is the overview, which is not expected to open with the
  // running header.
  for (int i = 1; i < pages.size(); ++i)
    EXPECT_TRUE(pages[i].startsWith(QStringLiteral("Halvorsen E.      Code: DIP00005\nTest start: "))) << pages[i].left(80).toStdString();
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Reasons for test: ")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Therapy:\nNone")));
}

TEST_F(ReportFormTest, ARecordWithoutReadingsPrintsItsOverviewWithInvalidMarks) {
  TReportForm form;
  form.FileHandle = Open("empty.kvf");
  form.IsPrint1 = true;
  PrintedPages(form);
  ASSERT_EQ(Printed.PageCount(), 1);
  QHash<QString, QString> value;
  const auto& items = Printed.Pages[0].Items;
  // Each printed text is stored under the text before it, which pairs a label with its value.
  // Writing the bound as i + 1 < size() also holds for an empty page, where size() - 1 would wrap
  // around in the unsigned type.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) value.insert(items[i].Text, items[i + 1].Text);
  // A missing duration is a real zero and prints as 00:00, whereas averages and falls without
  // readings have no value and print the mark.
  EXPECT_EQ(value.value(QStringLiteral("Total monitoring time: ")), QStringLiteral("00:00"));
  EXPECT_EQ(value.value(QStringLiteral("Average pulse pressure: ")), QStringLiteral(" ---"));
  EXPECT_EQ(value.value(QStringLiteral("Degree of nocturnal fall SYS: ")), QStringLiteral(" ---"));
  EXPECT_EQ(value.value(QStringLiteral("Degree of nocturnal fall DIA: ")), QStringLiteral(" ---"));
}

TEST_F(ReportFormTest, TheSimpleOverviewShowsTheAveragesOrTheInvalidMarkNeverARawNumber) {
  struct Case {
    const char* record;
    const char* total;  // a pattern of the total average line
    bool pictures;
  };
  // The patterns are anchored at both ends, so a number left beside the marks, or a mark beside a
  // number, fails the match.
  const Case cases[] = {
      {"oneday.kvf", "^Total \\d+/\\d+$", true},
      // A record without a valid reading: both means are invalid and say so.
      {"failed.kvf", "^Total  --- / --- $", true},
  };
  for (const Case& c : cases) {
    TReportForm form;
    form.FileHandle = Open(c.record);
    form.SetReportType(rtSimple);
    form.IsPrint1 = true;
    // With the simple type, flag 1 yields Page14 and not Page1.
    ASSERT_EQ(PrintedPages(form), QStringList{QStringLiteral("Page14")}) << c.record;
    QStringList totals;
    int pictures = 0;
    for (const auto& item : Printed.Pages[0].Items) {
      // A line on the total monitoring time begins with the same word and would otherwise be
      // counted as a second average.
      if (item.Text.startsWith(QStringLiteral("Total ")) && !item.Text.startsWith(QStringLiteral("Total monitoring"))) totals << item.Text;
      if (item.Name.startsWith(QStringLiteral("pg14pic"))) ++pictures;
    }
    ASSERT_EQ(totals.size(), 1) << c.record;
    EXPECT_TRUE(totals[0].contains(QRegularExpression(QLatin1String(c.total)))) << totals[0].toStdString();
    // Both pictures are expected even for the record without a valid reading.
    EXPECT_EQ(pictures, 2) << "the two trend pictures";
    const QString page = PageTexts(Printed).front();
    for (const char* expected : {"Average BP:", "Day ", "Night ", "HR ", "Therapy:", "Interpretation:", "Signature:", "Doctor: "})
      EXPECT_TRUE(page.contains(QLatin1String(expected))) << c.record << ": " << expected;
  }
}

TEST_F(ReportFormTest, TheDayComparisonNamesBothDaysWithTheirStartTimes) {
  TReportForm form;
  form.FileHandle = Open("full48.kvf");
  form.IsPrint16 = true;
  PrintedPages(form);
  ASSERT_EQ(TemplateNames(Printed), QStringList{QStringLiteral("Page18")});
  const QString page = PageTexts(Printed).front();
  // The start time is written without leading zeros, so five past nine reads 9:5 here and not
  // 09:05. The text before it within the parentheses is left open.
  EXPECT_TRUE(page.contains(QRegularExpression(
      QStringLiteral("Comparative estimation of monitoring results - Day 1 \\([^)]+ 9:5\\) and Day 2 \\([^)]+ 9:5\\)"))))
      << page.toStdString();
  for (const char* expected : {"Daytime", "Nighttime", "24 hour", "Parameter", "Dynamics", "Difference",
                               "Degree of nocturnal fall SYS", "Average PP", "mmHg / ", "Physician: Dr. Novak"})
    EXPECT_TRUE(page.contains(QLatin1String(expected))) << expected;
}

TEST_F(ReportFormTest, ThePreviewShowsThePreparedReport) {
  // Declared before the preview and the form, the module is destroyed after both, which hold
  // pointers to it.
  TFrxForm module;
  TReportPreviewForm preview(&module);
  TReportForm form;
  form.FileHandle = Open("oneday.kvf");
  form.IsPrint1 = true;
  form.IsPreview = true;
  form.PreviewForm = &preview;
  form.ExportModule = &module;
  // The accept is queued before the preview opens and runs once the dialog's event loop turns.
  // Without it the modal preview would wait for a user and the test would never end.
  QTimer::singleShot(0, &preview, &QDialog::accept);
  form.PrintOrPreview();
  EXPECT_EQ(preview.Preview->PageCount(), 1);
  EXPECT_EQ(module.FileNameForExport(), QStringLiteral("NDP00002")) << "the export names the record's patient ID";
}

TEST_F(ReportFormTest, PrintingWithoutAPrinterOrWhenItFailsSaysSo) {
  TReportForm form;
  form.FileHandle = Open("oneday.kvf");
  form.IsPrint1 = true;
  TReportForm::PrinterNames() = [] { return QStringList(); };
  PrintedPages(form);
  EXPECT_EQ(Printed.PageCount(), 0) << "nothing is printed";
  // A printer is listed again so that the second run gets past the first check and reaches the
  // failing print itself.
  TReportForm::PrinterNames() = [] { return QStringList{QStringLiteral("Test printer")}; };
  PrintSucceeds = false;
  PrintedPages(form);
  // The messages of both runs are compared as one list, so an extra box or a changed order fails
  // too.
  EXPECT_EQ(Boxes.Texts(), (QStringList{QStringLiteral("Print error! There is no printer installed! Only export of reports is available."),
                                        QStringLiteral("Print error! The printer is not available!")}));
}

// ---- The silent PDF --------------------------------------------------------------------------------------

class SilentPdfTest : public ReportTest {};

TEST_F(SilentPdfTest, ExportReportToPDFWritesTheOverviewAndInterpretationAsPdfAWithoutAWindow) {
  const int32_t h = Open("full48.kvf");
  ASSERT_TRUE(SetResumeData(h, "Normal circadian profile; no therapy change needed."));
  // Saved boxes of other pages do not matter.
  UserOptions.Report.Contents.fill(true);
  // With every box ticked and stored, an export that followed the saved choice would include the
  // statistics pages; the page count and the text check below would then fail.
  SaveReportSettings();
  TFrxForm module;
  TReportSetupForm setup;
  setup.ExportModule = &module;
  const QString file = Path("program/TEMP/PULVO/deeper/tmp.pdf");
  // The target folder must be missing at the start, so that success proves the export creates the
  // whole path itself.
  ASSERT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
  ASSERT_TRUE(setup.ExportReportToPDF(h, file));
  for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();

  const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
  // PDF sizes are in points of 1/72 inch, so A4 at 210 x 297 mm comes to 595 x 842.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\n")))) << info.toStdString();
  const QString meta = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file});
  // The pattern skips whatever stands between the name and the digit, so it matches whether the
  // metadata writes the part as an element or as an attribute.
  EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("pdfaid:part[^0-9]*1")))) << meta.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  for (const char* expected : {"24 hour blood pressure monitoring results", "Halvorsen",
                               "Normal circadian profile; no therapy change needed."})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
  EXPECT_FALSE(text.contains(QStringLiteral("24/48 hours results"))) << "no statistics page";
  EXPECT_TRUE(Boxes.Texts().isEmpty());

  // The filter goes back to its interactive settings.
  EXPECT_TRUE(module.ExportPDF->ShowDialog);
  EXPECT_TRUE(module.ExportPDF->OverwritePrompt);
  EXPECT_TRUE(module.ExportPDF->OpenAfterExport);
  EXPECT_FALSE(module.ExportPDF->PdfA);
  EXPECT_TRUE(module.ExportPDF->FileName.isEmpty());
}

TEST_F(SilentPdfTest, AFileThatCannotBeWrittenIsAFailureNotASuccess) {
  const int32_t h = Open("oneday.kvf");
  TFrxForm module;
  TReportSetupForm setup;
  setup.ExportModule = &module;
  const QString taken = Path("program/taken.pdf");
  // A folder occupying the file's name makes the write fail whatever rights the account running
  // the test has.
  ASSERT_TRUE(QDir().mkpath(taken));
  EXPECT_FALSE(setup.ExportReportToPDF(h, taken));
  // A handle that belongs to no open record must give the same plain failure.
  EXPECT_FALSE(setup.ExportReportToPDF(-1, Path("program/none.pdf")));
  EXPECT_TRUE(Boxes.Texts().isEmpty()) << "a silent export shows nothing";
}

}  // namespace
}  // namespace pulvo::test
