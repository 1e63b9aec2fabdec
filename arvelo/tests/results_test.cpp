// The result pages and the report of the vascular program: the page that says why an exam shows no result,
// the colours of repeatable, disagreeing and missing values, the vascular-age line, the ABI page and the report's ABI and BAI for a normal, a weak and
// a small ankle pulse, the report dialog, the report as a PDF with its variables filled, printing without
// a printer, and the two curves of a reading.
#include "arv_report_data.h"
#include "arv_report_form.h"
#include "arvelo_fixture.h"
#include "controls/signals/plot_chart.h"
#include "controls/signals/reading_curves.h"
#include "controls/signals/signal_scales.h"
#include "report/pdf_export.h"
#include "report/report_engine.h"
#include "report/report_preview_form.h"
#include "report/report_printing.h"
#include "result_grid.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <functional>

namespace pulvo {
namespace {

using testing::ArveloTest;

// Gives what the tool wrote to its standard output. A tool that cannot start, or has not ended
// within 60 seconds, gives an empty string; the exit code is not looked at.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000)) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

class ResultsTest : public ArveloTest {
 protected:
  // Archives the fixture with the given arm and leg readings and shows it in the window. An age
  // below 0 leaves the patient panel's age as it is. A failed ASSERT here ends only this helper,
  // and the calling test goes on.
  void Open(const char* fixture, std::initializer_list<int> arm, std::initializer_list<int> leg = {}, int age = -1) {
    Window->FormShow({ArchivedExam(fixture, arm, leg)});
    ASSERT_FALSE(Window->Exam().NewExam()) << fixture;
    if (age >= 0) {
      Window->PatientPanel->AgeEdit->SetIsEmpty(false);
      Window->PatientPanel->AgeEdit->SetValue(static_cast<float>(age));
    }
  }
  const TResultTable& Grid1() const { return Window->ResultPages->StiffnessGrid1->Table(); }
};

// The percentage is the difference over the mean of the two values: 120 and 138 give 18 / 129 =
// 13.95 %, 120 and 142 give 22 / 131 = 16.8 %. The limit between the two colours lies between
// these cases.
TEST_F(ResultsTest, CellsAreColouredByTheRepeatabilityOfTheirKind) {
  struct Case {
    const char* fixture;
    QColor sys;
    const char* why;
  } cases[] = {
      {"sys120_138.kvf", kRepeatableColor, "two readings 13.95 % apart"},
      {"sys120_142.kvf", kNotRepeatableColor, "two readings 16.8 % apart"},
      {"four.kvf", kRepeatableColor, "three or more readings"},
  };
  for (const Case& c : cases) {
    Open(c.fixture, {1, 2});
    ASSERT_EQ(Grid1().RowCount(), 14) << c.fixture;
    // Cells are addressed by column, then row: column 0 holds the names of the kinds and row 0 the
    // headings.
    EXPECT_EQ(Grid1().Text(0, 1), QStringLiteral("SYS, mmHg"));
    EXPECT_EQ(Grid1().Text(1, 0), QStringLiteral("Median value"));
    EXPECT_EQ(Grid1().Cell(1, 1).Color, c.sys) << c.why;
    EXPECT_EQ(Grid1().Text(0, 12), QStringLiteral("CAVIao")) << "a kind without a unit";
    EXPECT_EQ(Grid1().Text(1, 8), QStringLiteral("---")) << "no AIx in these readings";
    // A missing value has a colour of its own, whatever the repeatability of the other kinds.
    EXPECT_EQ(Grid1().Cell(1, 8).Color, kMissingColor);
    EXPECT_EQ(Grid1().Cell(0, 1).Color, kFixedColor);
  }
}

// The first and last cases share a fixture, so the patient's age alone turns the line from a
// refusal into a number. The 49 agrees with the mean of 47, 47 x 1.08 = 50.76 and 47 x 1.05 =
// 49.35, which is 49.04; applying both factors in turn would give 53.3.
TEST_F(ResultsTest, TheVascularAgeLine) {
  struct Case {
    const char* fixture;
    int age;
    const char* line;
  } cases[] = {
      {"aix_minus30.kvf", 19, "Assessment Vascular Age: Patient is younger than 20 years"},
      {"sys120_138.kvf", 47, "Assessment Vascular Age: Repeat measurement"},
      // A man of 47: SYS 132 and AIx75 -30 give 47 from the table; PP 48 and AIx75 the factors 1.08 and 1.05.
      {"aix_minus30.kvf", 47, "Assessment Vascular Age: 49 years"},
  };
  for (const Case& c : cases) {
    Open(c.fixture, {1}, {}, c.age);
    // Open sets the age after the exam is shown, so the line is asked for again with the new age.
    Window->ResultPages->ShowVascularAge();
    EXPECT_EQ(Window->ResultPages->VascAgeCaption(), QLatin1String(c.line)) << c.fixture << " " << c.age;
    EXPECT_EQ(Window->ResultPages->VascularAgeLabel->text(), QLatin1String(c.line));
  }
}

TEST_F(ResultsTest, AnExamWithoutResultsSaysWhyUnderATitle) {
  const QString none = QStringLiteral("The exam has no measurements.");
  const QString excluded = QStringLiteral("No results: no included measurement of the exam has valid values.");
  struct Case {
    // A function rather than a path, so that each exam is archived only when its turn comes: the
    // first two cases are both made from exam.kvf, and the second deletes its side file.
    std::function<QString()> exam;
    bool untickFirst;
    QString text;
    const char* why;
  } cases[] = {
      {[&] { return ArchivedExam("exam.kvf", {}); }, false, none, "a side file that lists no measurement"},
      {[&] {
         const QString side = ArchivedExam("exam.kvf", {});
         QFile::remove(side);
         return ArvDataFileName(side);
       },
       false, none, "a data file without a side file"},
      {[&] { return ArchivedExam("four.kvf", {1}); }, true, excluded, "its one measurement excluded"},
  };
  for (const Case& c : cases) {
    Window->FormShow({c.exam()});
    ASSERT_FALSE(Window->Exam().NewExam()) << c.why << ": " << BoxTexts().join(u'|').toStdString();
    // The exam has a single reading, so unticking the first row of the list leaves none included.
    if (c.untickFirst) Window->lvMeasList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    TArvResultPages& pages = *Window->ResultPages;
    // isVisibleTo asks whether the pages would show if the window did, so the check does not
    // depend on the window being on the screen.
    EXPECT_TRUE(pages.isVisibleTo(Window.get())) << c.why;
    EXPECT_EQ(pages.Pages->currentWidget(), pages.EmptyPage) << c.why;
    const int tab = pages.Pages->indexOf(pages.EmptyPage);
    EXPECT_TRUE(pages.Pages->isTabVisible(tab)) << c.why;
    EXPECT_EQ(pages.Pages->tabText(tab), QStringLiteral("Results")) << c.why;
    const auto* line = pages.EmptyPage->findChild<QLabel*>(QStringLiteral("NoResultsLabel"));
    ASSERT_NE(line, nullptr) << c.why << ": the page says why";
    EXPECT_EQ(line->text(), c.text) << c.why;
    EXPECT_TRUE(line->isVisibleTo(Window.get())) << c.why;
    // The same window loads the next case, so the exam is first marked as having nothing to save.
    Window->Exam().SetMustSave(false);
  }
  // Once a result shows, the page goes.
  Open("four.kvf", {1, 2});
  // isTabVisible is also false for an index of -1, so the check accepts a hidden tab as well as a
  // page taken out of the tabs.
  EXPECT_FALSE(Window->ResultPages->Pages->isTabVisible(Window->ResultPages->Pages->indexOf(Window->ResultPages->EmptyPage)));
}

// This grid is laid out the other way round from the first one: each column is a kind, with its
// name in row 0, its value in row 1 and its class in row 2.
TEST_F(ResultsTest, TheStiffnessClasses) {
  Open("aix_10.kvf", {1});
  const TResultTable& t = Window->ResultPages->StiffnessGrid2->Table();
  ASSERT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.Text(0, 0), QStringLiteral("Pulse Pressure"));
  EXPECT_EQ(t.Text(1, 0), QStringLiteral("48, mmHg"));
  EXPECT_EQ(t.Text(2, 0), QStringLiteral("Possibly high (46...52)"));
  // 50 x 2.58 = 129 cm in 140 ms is 0.921 cm/ms, and the factor 10 turns cm/ms into m/s: 9.21,
  // shown as 9.2.
  EXPECT_EQ(t.Text(1, 1), QStringLiteral("9.2, m/s")) << "50 cm x 2.58 x 10 / 140 ms";
  EXPECT_EQ(t.Text(2, 1), QStringLiteral("Norm (<10)"));
  EXPECT_EQ(t.Text(0, 2), QStringLiteral("AIx, %, Set to HR=75 Beats/min"));
  EXPECT_EQ(t.Text(1, 2), QStringLiteral("10"));
  // The value lies exactly on the limit, which belongs to the pathology class.
  EXPECT_EQ(t.Text(2, 2), QStringLiteral("Pathology (>=10)"));
  EXPECT_EQ(t.Cell(1, 0).Color, kNotRepeatableColor) << "a single reading";
}

// The ABI is the first pressure over the second, 160 / 148 = 1.081, and the BAI is the inverse,
// 148 / 160 = 0.925, shown as 0.92. A weak pulse removes both indices everywhere. A low ratio
// removes only the report's ABI: the window keeps the number beside its message, and the report
// keeps the BAI.
TEST_F(ResultsTest, AnklePulsesDecideWhatTheAbiPageAndTheReportShow) {
  struct Case {
    const char* fixture;
    const char* abi;       // the window's ABI cell
    bool windowMessage;    // the window shows a message
    const char* reportAbi; // the report's ABI value
    const char* reportBai;
    bool reportWarning;
  } cases[] = {
      {"abi_normal.kvf", "1.08  Norm (1..1.4)", false, " 1.08", " 0.92", false},
      {"abi_weak.kvf", "---", true, " -", " -", true},
      {"abi_lowratio.kvf", "1.08  Norm (1..1.4)", true, " -", " 0.92", true},
  };
  for (const Case& c : cases) {
    Open(c.fixture, {1, 2}, {3});
    const TResultTable& t = Window->ResultPages->ABIGrid->Table();
    EXPECT_EQ(t.Text(1, 1), QStringLiteral("160")) << c.fixture;
    EXPECT_EQ(t.Text(1, 2), QStringLiteral("148")) << c.fixture;
    EXPECT_EQ(t.Text(1, 3), QLatin1String(c.abi)) << c.fixture;
    EXPECT_EQ(!Window->ResultPages->ABIMessageLabel->text().isEmpty(), c.windowMessage) << c.fixture;

    // ReportTable2 sets both variables. Only the flag is compared here, not the wording of the
    // warning.
    bool warning = false;
    QString warningText;
    const TResultTable r = ReportTable2(Window->Exam(), warning, warningText);
    // The expected report values are written with a leading space, so one is put before the cell's
    // text to match.
    EXPECT_EQ(u' ' + r.Text(1, 4), QLatin1String(c.reportAbi)) << c.fixture;
    EXPECT_EQ(u' ' + r.Text(1, 3), QLatin1String(c.reportBai)) << c.fixture;
    EXPECT_EQ(warning, c.reportWarning) << c.fixture;
  }
  // The window still shows the last case of the table, abi_lowratio.kvf, so that case has to stay
  // last for this text to be the right one.
  EXPECT_TRUE(Window->ResultPages->ABIMessageLabel->text().startsWith(
      QStringLiteral("The low ratio of the amplitude of pulsations on the ankle")));
}

TEST_F(ResultsTest, TheReportDialogCountsThePages) {
  TarvFrmReport& dialog = *Window->ReportForm;
  // Execute calls this function in place of the modal loop, so the boxes are changed and the
  // status line read as if the dialog were open.
  dialog.ShowModal = [&] {
    dialog.chbCentralAorticPressure->setChecked(false);
    // SetState works out the page count and the buttons from the boxes, so it is called after each
    // change and before the status line is read.
    dialog.SetState();
    EXPECT_EQ(dialog.sbRepInfo->currentMessage(), QStringLiteral("  Number of pages: 2"));
    dialog.chbAngiologicalScreening->setChecked(false);
    dialog.chbAssessmentVascularAge->setChecked(false);
    dialog.SetState();
    EXPECT_EQ(dialog.sbRepInfo->currentMessage(), QStringLiteral("  Nothing to print!"));
    EXPECT_FALSE(dialog.btnPrint->isEnabled());
    EXPECT_FALSE(dialog.btnPreview->isEnabled());
    // One box is left on and another off, so that the second opening can tell a kept choice from a
    // reset of all boxes to one state.
    dialog.chbAssessmentVascularAge->setChecked(true);
    return static_cast<int>(QDialog::Rejected);
  };
  // The dialog is cancelled here, yet the second opening expects the choice to be kept: it does
  // not depend on the dialog being accepted.
  EXPECT_EQ(dialog.Execute(), QDialog::Rejected);
  dialog.ShowModal = [&] {
    EXPECT_FALSE(dialog.chbAngiologicalScreening->isChecked()) << "the choice was kept";
    EXPECT_TRUE(dialog.chbAssessmentVascularAge->isChecked());
    return static_cast<int>(QDialog::Rejected);
  };
  dialog.Execute();
}

TEST_F(ResultsTest, TheReportRendersToPdfWithItsVariablesFilled) {
  Open("exam.kvf", {1, 2, 3}, {4, 5});
  // The card number and the address are entered before BuildReport, which reads them into the
  // report; both are looked for in the PDF's text below.
  Window->PatientPanel->CardEdit->setText(QStringLiteral("C-7781"));
  UserInfo.AddrLine1 = QStringLiteral("12 Harbour Road");
  TarvFrmReport& dialog = *Window->ReportForm;
  dialog.PreviewForm = nullptr;
  // BuildReport returns false without a preview window, but it prepares the report first, so
  // Prepared can be exported afterwards.
  EXPECT_FALSE(Window->BuildReport(true)) << "no preview window to show it in";
  const auto prepared = dialog.Prepared();
  ASSERT_EQ(prepared->PageCount(), 3);
  const QString pdf = Path("other/report.pdf");
  report::TPdfExport filter;
  // The export must run unattended: no settings dialog, no viewer opened afterwards and no
  // progress window.
  filter.ShowDialog = false;
  filter.OpenAfterExport = false;
  filter.ShowProgress = false;
  filter.FileName = pdf;
  ASSERT_TRUE(filter.Export(*prepared)) << filter.LastError().toStdString();
  // The final "-" sends the text to standard output, where RunTool reads it. If the tool is not
  // installed the text is empty, and every expected string below fails.
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const char* expected :
       {"Results of angiological screening", "Vascular Unit", "12 Harbour Road", "Moreau", "C-7781", "ARV0001",
        "Test ID:", "SYS, mmHg (Arm)", "SYS, mmHg (Ankle)", "152", "Pulse Pressure", "Ankle-brachial index (ABI)",
        "Brachial-ankle index (BAI)", "Examination was performed with the use of measurement stability control.",
        "Central aortic pressure", "Parameter", "SYSao, mmHg", "Pulse wave", "Assessment Vascular Age", "SYS:",
        "140, mmHg", "Arvelo", "Length of aorta (cm):"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
  // A variable stands in brackets in the report until it is filled, so the check also requires
  // that no ordinary text of the report contains "[".
  EXPECT_FALSE(text.contains(QLatin1Char('['))) << "no variable is left unfilled";
}

TEST_F(ResultsTest, TheReportsLabelsFitTheirTextsInRussian) {
  // The test code (90 wide) and the arm, circumference and cuff line (270 wide) were drawn for English.
  Open("exam.kvf", {1, 2, 3}, {4, 5});
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  UseLanguage(QStringLiteral("ru"));
  TarvFrmReport& dialog = *Window->ReportForm;
  dialog.PreviewForm = nullptr;
  Window->BuildReport(true);
  // English comes back before the first ASSERT below, since a failed ASSERT leaves the test at
  // once and would pass Russian on to the tests after it.
  UseLanguage(QStringLiteral("en"));
  const auto prepared = dialog.Prepared();
  ASSERT_GE(prepared->PageCount(), 1);
  QStringList labels;
  for (const report::TPreparedItem& item : prepared->Pages[0].Items) {
    // Only texts ending in a colon count as labels; values and headings are passed over.
    if (item.kind != report::TPreparedItem::Kind::Text || !item.Text.trimmed().endsWith(u':')) continue;
    labels << item.Text;
    const double need = report::ReportTextWidth(item.Font, item.Text);
    // Left-aligned one-line labels start 2 units inside their box (its padding) and must end inside it.
    EXPECT_LE(need + 2, item.Rect.width() + 0.01)
        << "\"" << item.Text.toStdString() << "\" needs " << need << " of " << item.Rect.width();
  }
  // Makes sure the two labels in question were among those measured; with no label found, the loop
  // above would pass without checking anything.
  for (const char* label : {"Код иссл.:", "Окружность плеча"})
    EXPECT_TRUE(labels.join(u'|').contains(QString::fromUtf8(label))) << label << " among " << labels.join(u'|').toStdString();
}

TEST_F(ResultsTest, EveryTextOfTheReportStaysOnItsPageWhole) {
  // A record of the sample archive, whose monitor has a long name and firmware text, as a vascular exam of
  // its first three readings.
  const QString sample = QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf");
  ASSERT_TRUE(QFile::exists(sample)) << "the build writes the sample archive";
  const QString kvf = Archive() + QStringLiteral("DIP00001.kvf");
  ASSERT_TRUE(QFile::copy(sample, kvf));
  // QFile::copy carries the permissions over, so the copy of a read-only sample would be read-only
  // too.
  QFile::setPermissions(kvf, QFile::permissions(kvf) | QFileDevice::WriteOwner);
  QString monitor;
  {
    // The block closes the side file and frees the record before the window opens them.
    const int32_t h = OpenKVFFileReadOnly(ToLibPath(kvf).c_str());
    ASSERT_GT(h, 0);
    QFile side(ArvSideFileName(kvf));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("[Version]\nMajor=2\n[MEASURES]\nMeasCount=3\n");
    // The row number goes into the side file, while n numbers the entries and moves only on type 1
    // rows. If row 2 were another type, rows 1, 3 and 4 would become MeasNum0=1, MeasNum1=3 and
    // MeasNum2=4.
    for (int row = 1, n = 0; n < 3 && row <= GetMeasCount(h); ++row)
      if (GetMeasType(h, row) == 1) side.write(QStringLiteral("MeasNum%1=%2\n").arg(n++).arg(row).toLatin1());
    // The text is copied into a QString while the record is still open.
    monitor = QString::fromLatin1(GetMonVersion(h, "en"));
    FreeKVFFile(h);
  }
  // A shorter monitor text would fit without wrapping and prove nothing about long ones.
  ASSERT_GT(monitor.size(), 35) << monitor.toStdString();
  Window->FormShow({kvf});
  ASSERT_FALSE(Window->Exam().NewExam()) << BoxTexts().join(u'|').toStdString();
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  for (const char* language : {"en", "ru"}) {
    UseLanguage(QLatin1String(language));
    TarvFrmReport& dialog = *Window->ReportForm;
    dialog.PreviewForm = nullptr;
    Window->BuildReport(true);
    const auto prepared = dialog.Prepared();
    ASSERT_TRUE(prepared && prepared->PageCount() == 3) << language;
    bool monitorSeen = false;
    for (const report::TPreparedPage& page : prepared->Pages) {
      const double right = page.Size.width() - page.Margins.right();
      for (const report::TPreparedItem& item : page.Items) {
        if (item.kind != report::TPreparedItem::Kind::Text) continue;
        QStringList lines;
        for (const report::TTextLine& line : item.Lines) {
          lines << line.Text;
          // The end is measured from where the line was laid out, so a text running out of its box
          // is noticed even when the box itself lies within the page.
          const double end = line.Origin.x() + report::ReportTextWidth(item.Font, line.Text);
          EXPECT_LE(end, right + 0.5) << language << ": \"" << line.Text.toStdString() << "\" ends at " << end
                                      << ", the page body at " << right;
          EXPECT_LE(end, item.Rect.right() + 0.5) << language << ": \"" << line.Text.toStdString() << "\" leaves its box";
        }
        // The last word of the monitor's text finds the item that prints it, whatever label stands
        // before it in either language.
        if (!item.Text.contains(monitor.section(u' ', -1))) continue;
        monitorSeen = true;
        // Wrapping turns a space into a line break, so both sides are compared without spaces and
        // only lost characters make a difference.
        EXPECT_EQ(lines.join(u' ').simplified().remove(u' '), item.Text.simplified().remove(u' '))
            << language << ": the monitor is printed whole";
        EXPECT_LE(lines.size(), 2) << language << ": within the two lines it has, above the aorta's";
      }
    }
    // Without this, a report that left the monitor out would skip the two checks above and pass.
    EXPECT_TRUE(monitorSeen) << language;
  }
  UseLanguage(QStringLiteral("en"));
}

TEST_F(ResultsTest, ThePreviewShowsTheReportInAWindowNotShownBefore) {
  Open("exam.kvf", {1, 2, 3}, {4, 5});
  // The preview window makes its widgets only when first needed: the report must reach it all the same.
  TReportPreviewForm preview;
  Window->ReportForm->PreviewForm = &preview;
  int pages = -1;
  // The timer fires inside the modal loop that BuildReport starts. It counts the pages and closes
  // the preview, which lets BuildReport return.
  QTimer::singleShot(0, [&] {
    if (QApplication::activeModalWidget() != &preview) return;
    pages = preview.Preview->PageCount();
    preview.reject();
  });
  EXPECT_TRUE(Window->BuildReport(true));
  // The preview is a local object, so the report form must let go of it before the test ends.
  Window->ReportForm->PreviewForm = nullptr;
  // A count still at -1 means the preview was never the active modal window.
  EXPECT_EQ(pages, 3);
}

TEST_F(ResultsTest, PrintingWithoutAPrinterSaysSo) {
  Open("exam.kvf", {1, 2, 3}, {4, 5});
  // The hooks are shared by the whole program, so each is saved and put back before the results
  // are compared.
  auto names = report::PrinterNamesHook();
  report::PrinterNamesHook() = [] { return QStringList(); };
  EXPECT_FALSE(Window->BuildReport(false));
  report::PrinterNamesHook() = names;
  EXPECT_EQ(BoxTexts(),
            QStringList{QStringLiteral("Print error! There is no printer installed! Only export of reports is available.")});
  // Empties the list of message boxes, so that the last check sees only those of the second
  // attempt.
  Boxes.clear();
  Window->ReportForm->ShowModal = [] { return static_cast<int>(QDialog::Accepted); };
  report::PrinterNamesHook() = [] { return QStringList{QStringLiteral("desk")}; };
  auto print = report::PrintPreparedHook();
  // There is a printer this time, but printing to it fails: the dialog is accepted and the failure
  // is reported in two boxes, the cause first.
  report::PrintPreparedHook() = [](const report::TPreparedReport&) { return false; };
  Window->ReportExecute();
  report::PrintPreparedHook() = print;
  report::PrinterNamesHook() = names;
  EXPECT_EQ(BoxTexts(), (QStringList{QStringLiteral("Print error! The printer is not available!"),
                                     QStringLiteral("Report building failed")}));
}

// The steps agree with (samples - 1) / width in whole numbers, but at least 1: 2999 / 500 = 5,
// 3000 / 500 = 6, 299 / 500 = 0 and so 1. A width of 0 also gives 1. The axis ends at the next
// whole number, or at the value itself if whole, and never below 4.
TEST(ReadingCurves, StepsAndAxes) {
  struct Step {
    int width, samples, step;
  } steps[] = {{500, 3000, 5}, {500, 3001, 6}, {400, 2000, 4}, {0, 2000, 1}, {500, 300, 1}};
  for (const Step& s : steps) EXPECT_EQ(SamplesPerPixel(s.width, s.samples), s.step) << s.width << "/" << s.samples;
  struct Axis {
    double largest, maximum;
  } axes[] = {{3.2, 4}, {5.3, 6}, {5, 5}, {6.3, 7}, {6.0, 6}, {0, 4}};
  for (const Axis& a : axes) EXPECT_EQ(CurveAmplitudeMaximum(a.largest), a.maximum) << a.largest;
}

TEST_F(ResultsTest, TheCurvesOfAReading) {
  Open("exam.kvf", {1, 2, 3}, {4, 5});
  TPlotChart pressure, curve;
  PrepareReadingCurveCharts(&pressure, &curve);
  // The width has to be set before the curves are filled, because it decides how many samples are
  // skipped; the 500 below must match it.
  pressure.resize(500, 200);
  const int32_t h = Window->Exam().KVFFileHandler();
  FillReadingCurves(h, 1, &pressure, &curve);
  const int32_t p = OpenMeasProcess(h, 1);
  ASSERT_NE(p, -1);
  const int n = GetNumOfSamples(p);
  const int steps = GetNumOfSteps(p);
  // The range includes both ends, hence n - 1.
  const float low = GetMinR(p, GetChannelArray(p, 1, 1), 0, n - 1);
  FreeMeasProcess(p);
  const int k = SamplesPerPixel(500, n);
  // The division rounds up because sample 0 is drawn too: 10 samples with a step of 3 give samples
  // 0, 3, 6 and 9, four points.
  EXPECT_EQ(pressure.Series[0].Count(), (n + k - 1) / k) << "every " << k << "th of " << n << " samples";
  EXPECT_DOUBLE_EQ(pressure.LeftAxis().Minimum, low - 10.0);
  EXPECT_EQ(curve.Series[0].Count(), steps) << "every step with an amplitude";
  EXPECT_GE(curve.LeftAxis().Maximum, 4);
  // The charts still hold reading 1, so this also shows that a failed fill clears the old curves.
  FillReadingCurves(h, 99, &pressure, &curve);
  EXPECT_EQ(pressure.Series[0].Count(), 0) << "no such reading: empty charts";
}

}  // namespace
}  // namespace pulvo
