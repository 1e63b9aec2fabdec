// PulvoCompare as the user meets it: its start, its settings, the opening dialog, the comparison views,
// the report, and that comparing two records changes neither of them.
#include "compare_fixture.h"
#include "compare_main_form.h"
#include "compare_settings.h"
#include "compare_start.h"
#include "files_open_form.h"
#include "report_form.h"
#include "simple_meas_table.h"

#include "controls/charts/bp_chart.h"
#include "exchange/archive/archive_browser.h"
#include "report/frx_form.h"
#include "report/pdf_export.h"
#include "report/prepared_report.h"
#include "report/report_preview_form.h"
#include "reports/report_form.h"
#include "ui/about_prog_form.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QListWidget>
#include <QToolButton>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <fcntl.h>
#include <sys/stat.h>

namespace pulvo::compare::test {
namespace {

// Gives a copy the patient identifier.
void SetId(const QString& path, const char* id) {
  const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
  // A handle above zero means the file is open. If opening fails, the ASSERT leaves this function
  // before anything is set or written through the bad handle.
  ASSERT_GT(h, 0);
  SetPatientId(h, id);
  // The identifier is set on the open handle, so the update has to come before the handle is
  // freed. Freeing it also matters to the tests that follow, because the dialog then opens a copy
  // that no earlier handle still holds.
  UpdateKVFFile(h);
  FreeKVFFile(h);
}

// Runs the whole program inside a test. SetUp() only prepares the folders; each test calls Start()
// itself, which lets one test end the program and start it a second time.
class WindowTest : public CompareTest {
 protected:
  void SetUp() override {
    CompareTest::SetUp();
    FreeBPParamManager();
    SystemOptions.ArcPath = Records;
  }
  void TearDown() override {
    // The program ends before the base fixture cleans up, so nothing of it is still running while
    // the test's surroundings are taken away.
    Startup.reset();
    // The program name is static, and a start of this program leaves it as "PulvoCompare". It is
    // put back here for whatever runs next in the same process.
    TAboutProgForm::SetProgramName(QStringLiteral("Pulvowin"));
    CompareTest::TearDown();
  }
  // Builds the start-up from the program's own services, with two replaced: the user is never a
  // guest, and the catalogues come from the test folder. Main and Dialog are fetched afresh each
  // time, so after a restart they point to the new run's forms.
  void Start() {
    TStartupServices services = CompareServices();
    services.IsGuestUser = [] { return false; };
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    Startup = std::make_unique<TStartup>(services, CompareVariant());
    ASSERT_TRUE(Startup->Start());
    // SetUp() has already set this path. Setting it again after the start keeps the archive in the
    // test's folder, whatever the start itself put there.
    SystemOptions.ArcPath = Records;
    Main = CompareForms().MainForm;
    Dialog = CompareForms().FrmFilesOpen;
    ASSERT_NE(Main, nullptr);
  }
  // Opens the newer and then the older file from any folder through the opening dialog.
  void OpenPair(const QString& older, const QString& newer) {
    // "From anyplace" makes the open buttons ask ChooseFile instead of running the archive
    // browser. Without this click the answers prepared below would not be used.
    Dialog->FromAnyplace->click();
    Dialog->ClearExamData();
    // The newer file is first in the list because ButOpen2 has to be clicked first: ButOpen1 stays
    // disabled until a newer record is open.
    QStringList answers{newer, older};
    // The lambda keeps its own copy of the list and removes one name per call. It holds exactly
    // two answers; a third click would call takeFirst() on an empty list, so a test that opens
    // more files must set its own ChooseFile.
    Dialog->ChooseFile = [answers](const QString&) mutable { return answers.takeFirst(); };
    Dialog->ButOpen2->click();
    Dialog->ButOpen1->click();
  }

  std::unique_ptr<TStartup> Startup;
  // Both pointers are only borrowed from CompareForms() and are valid for the current run. After
  // Startup.reset() they must not be used until Start() has set them again.
  TMainForm* Main = nullptr;
  TFrmFilesOpen* Dialog = nullptr;
};

TEST_F(WindowTest, StartsWithItsOwnFormsAndNoTransports) {
  Start();
  const QStringList steps = Startup->Steps();
  EXPECT_FALSE(steps.contains(QStringLiteral("InitBTLib")));
  EXPECT_FALSE(steps.contains(QStringLiteral("TMainForm.Init")));
  // The filter keeps the "create " steps in the order they were logged, so the comparison below
  // fixes the order of creation as well as the set of forms. A new form must be added at its right
  // place in the list.
  const QStringList forms = steps.filter(QStringLiteral("create "));
  EXPECT_EQ(forms, (QStringList{"create TMainForm", "create TFrmSimpleMeasTable", "create TAboutProgForm",
                                "create TFrxForm", "create TFrmReport", "create TFrmFilesOpen", "create TFrmPack",
                                "create TFrmExport", "create TReportPreviewForm"}));
  EXPECT_EQ(QCoreApplication::applicationName(), "PulvoCompare");
  EXPECT_EQ(TAboutProgForm::ProgramName(), "PulvoCompare");
  EXPECT_EQ(Main->windowTitle(), "PulvoCompare - ABPM tests comparison");
  // A first start: both report pages and the archive browser are chosen.
  EXPECT_TRUE(PulvoCompareSettings().Graph);
  EXPECT_TRUE(PulvoCompareSettings().ParDynamic);
  EXPECT_TRUE(PulvoCompareSettings().OpenMethod);
  // No record is open yet. The action becomes available once both slots hold a record.
  EXPECT_FALSE(Main->ActReport->isEnabled());
}

TEST_F(WindowTest, TheOpenMethodAndTheDialogFolderOutliveTheProgram) {
  Start();
  const QString newer = Copy(Fixture("newer12.kvf"));
  Dialog->show();
  EXPECT_TRUE(Dialog->FromArchive->isChecked());
  Dialog->FromAnyplace->click();
  EXPECT_FALSE(Main->IsOpenedByArchive());
  // The marker tells a ChooseFile that was never called from one that was called with an empty
  // folder, which is what the first start expects.
  QString asked = QStringLiteral("<none>");
  Dialog->ChooseFile = [&](const QString& folder) {
    asked = folder;
    return newer;
  };
  Dialog->ButOpen2->click();
  EXPECT_EQ(asked, "") << "a first start: no folder yet";
  Dialog->hide();
  Main->close();
  Startup.reset();

  // The settings in memory go back to their defaults between the two runs. Whatever the second run
  // shows must therefore have been stored by the first and read again, not simply left over in the
  // same process.
  PulvoCompareSettings() = TPulvoCompareRec();
  Start();
  EXPECT_FALSE(PulvoCompareSettings().OpenMethod) << "\"From anyplace\" is kept";
  EXPECT_EQ(PulvoCompareSettings().OpenDialog, Records);
  Dialog->show();
  EXPECT_TRUE(Dialog->FromAnyplace->isChecked());
  // An empty answer stands for a cancelled file dialog. The second run only needs to learn which
  // folder was offered, so no record is opened.
  Dialog->ChooseFile = [&](const QString& folder) {
    asked = folder;
    return QString();
  };
  Dialog->ButOpen2->click();
  EXPECT_EQ(asked, Records) << "the next file dialog starts in the last folder";
  Dialog->hide();
}

TEST_F(WindowTest, ThePairIsCheckedComparedAndNeitherRecordIsWritten) {
  Start();
  // Records without their pulse-wave values: opening computes them, but only in memory.
  const QString older = Copy(Sample("NPK00003.kvf"), QStringLiteral("OLD.kvf"));
  const QString newer = Copy(Sample("DIP00005.kvf"), QStringLiteral("NEW.kvf"));
  // The older record is kept read-only by its owner; that stays so too.
  QFile::setPermissions(older, QFileDevice::ReadOwner);
  // Hashes and time are taken after the permissions are set but before the dialog opens anything,
  // so a write during opening, comparing or closing would show up at the end.
  const QByteArray olderBefore = Hash(older), newerBefore = Hash(newer);
  const QDateTime olderTime = QFileInfo(older).lastModified();

  Dialog->show();
  EXPECT_EQ(Dialog->StatusLine->text(),
            "Open two ABPM test files of the selected patient according to chronological sequence.");
  EXPECT_FALSE(Dialog->ButOpen1->isEnabled()) << "the newer file comes first";
  OpenPair(older, newer);
  EXPECT_TRUE(Dialog->ButCompare->isEnabled());
  // The older file's button is enabled only between the two openings: it is off while slot 2 is
  // empty, on once the newer record is in, and off again when slot 1 is filled.
  EXPECT_FALSE(Dialog->ButOpen1->isEnabled());
  EXPECT_TRUE(Main->ActReport->isEnabled());
  // The warning does not block the user: the comparison is enabled just above although the
  // patients may differ.
  EXPECT_EQ(Dialog->StatusLine->text(), "Warning! \nThese files might belong to different patients.");
  // Values is indexed by slot minus one, so row 0 is test 1, the older record, and row 1 is test
  // 2. Column 0 holds the file name and column 2 the date with the time in brackets.
  EXPECT_EQ(Dialog->Values[0][0]->text(), "OLD.kvf");
  EXPECT_EQ(Dialog->Values[1][0]->text(), "NEW.kvf");
  EXPECT_TRUE(QRegularExpression(QStringLiteral(" \\(\\d\\d:\\d\\d\\)$")).match(Dialog->Values[1][2]->text()).hasMatch())
      << "the date and the first reading's time: " << Dialog->Values[1][2]->text().toStdString();

  Dialog->ButCompare->click();
  EXPECT_TRUE(Main->Tabs->isTabVisible(0));
  EXPECT_EQ(Main->HeaderLabel->text(), "OLD.kvf  ||  NEW.kvf");
  // isVisibleTo() asks whether the bar would show if Main were shown, so the check does not depend
  // on the main window being on the screen.
  EXPECT_TRUE(Main->HeaderBar->isVisibleTo(Main));
  EXPECT_FALSE(Main->lbSmoothnessIndex->text().isEmpty());
  // The first row's hour depends on where the records start, so the expected text is derived from
  // the window's start label instead of being a fixed hour.
  EXPECT_EQ(Main->HourlyTable->item(0, 0)->text(), HourCellText(RowHourNumber(Main->StartLabelText, 1)));
  EXPECT_GT(Main->AveragesChart->Series(0).Count(), 0) << "test 1's averages";
  EXPECT_EQ(Main->AveragesChart->Title(), "Average (24 hour)");

  // Night on the pressure-load page, then the statistics tab: 24 hours again.
  Main->Tabs->setCurrentWidget(Main->LoadPage);
  Main->ShowPressureLoad(taNight);
  EXPECT_EQ(Main->TimeIndexChart->Title(), "Time index (Night)");
  Main->Tabs->setCurrentWidget(Main->StatisticsPage);
  EXPECT_EQ(Main->AveragesChart->Title(), "Average (24 hour)");
  Main->Tabs->setCurrentWidget(Main->ParamPage);
  EXPECT_GT(Main->LBParamID->count(), 0);
  EXPECT_FALSE(Main->LabParameterName->text().isEmpty());

  Main->CloseExecute();
  // A slot's handle has three states in these tests: above zero for an open record, 0 for an empty
  // slot, and -1 after a failed open.
  EXPECT_EQ(Main->GetFHandler(1), 0);
  EXPECT_EQ(Main->GetFHandler(2), 0);
  EXPECT_EQ(Hash(older), olderBefore) << "comparing writes nothing into test 1";
  EXPECT_EQ(Hash(newer), newerBefore) << "nor into test 2";
  EXPECT_EQ(QFileInfo(older).lastModified(), olderTime) << "not even rewritten with the same bytes";
  // The mask leaves only the owner's write bit, and an empty Permissions() means that the bit is
  // still off. The other bits are not compared.
  EXPECT_EQ(QFile::permissions(older) & QFileDevice::WriteOwner, QFileDevice::Permissions());
  // The folder is listed by name, hence NEW before OLD. The exact list would also reveal a backup
  // or temporary file left beside the records, though not a hidden one, since only QDir::Files is
  // asked for.
  EXPECT_EQ(QDir(Records).entryList(QDir::Files), (QStringList{"NEW.kvf", "OLD.kvf"})) << "nothing beside them";
  Dialog->hide();
}

TEST_F(WindowTest, AFailedOpenLeavesNothingOfThePreviousRecord) {
  Start();
  const QString older = Copy(Fixture("older.kvf"), QStringLiteral("A.kvf"));
  const QString newer = Copy(Fixture("newer12.kvf"), QStringLiteral("B.kvf"));
  const QString damaged = Records + QStringLiteral("DAMAGED.kvf");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 equal bytes make a file that exists and can be read but holds no record, so the failure
    // comes from its content and not from a missing file.
    f.write(QByteArray(4096, '\x5a'));
  }
  Dialog->show();
  Dialog->FromAnyplace->click();
  // The slot is the one that receives the damaged file. For 2, the damaged file replaces a sound
  // record already in that slot; for 1, it goes into the empty older slot while slot 2 keeps its
  // record.
  struct Case {
    int slot;
    const char* why;
  } cases[] = {{2, "the newer record opened again, from a damaged file"},
               {1, "the older record, from a damaged file, beside a sound newer one"}};
  for (const Case& c : cases) {
    Dialog->ClearExamData();
    QStringList answers{newer, damaged};
    Dialog->ChooseFile = [answers](const QString&) mutable { return answers.takeFirst(); };
    Dialog->ButOpen2->click();
    ASSERT_GT(Main->GetFHandler(2), 0) << c.why;
    // Boxes are cleared after the sound opening, so the count of one below belongs to the damaged
    // file alone.
    Boxes.Boxes.clear();
    (c.slot == 2 ? Dialog->ButOpen2 : Dialog->ButOpen1)->click();
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << c.why;
    EXPECT_TRUE(Boxes.Boxes[0].Text.endsWith(damaged)) << c.why << ": the message names the file";
    EXPECT_EQ(Main->GetFHandler(c.slot), -1) << c.why;
    for (QLabel* label : Dialog->Values[c.slot - 1]) EXPECT_TRUE(label->text().isEmpty()) << c.why;
    EXPECT_FALSE((c.slot == 1 ? Dialog->ButView1 : Dialog->ButView2)->isEnabled()) << c.why;
    EXPECT_FALSE((c.slot == 1 ? Main->ActViewTest1 : Main->ActViewTest2)->isEnabled()) << c.why;
    EXPECT_FALSE(Dialog->ButCompare->isEnabled()) << c.why;
    EXPECT_FALSE(Main->ActReport->isEnabled()) << c.why;
    // With slot 1 damaged, the newer record is still open and the user may try another older file.
    // With slot 2 damaged, there is no newer record left, so the button must be off again.
    EXPECT_EQ(Dialog->ButOpen1->isEnabled(), c.slot == 1) << c.why << ": the older file needs the newer one";
    if (c.slot == 1) {
      EXPECT_EQ(Dialog->Values[1][0]->text(), "B.kvf") << "the newer record stays";
    }
  }
  // Opened again soundly, the pair compares.
  Dialog->ClearExamData();
  OpenPair(older, newer);
  EXPECT_TRUE(Dialog->ButCompare->isEnabled());
  EXPECT_EQ(Dialog->Values[0][0]->text(), "A.kvf");
  Dialog->hide();
}

TEST_F(WindowTest, AxesThatReachBelowZeroAreLabelledThere) {
  Start();
  Dialog->show();
  OpenPair(Copy(Fixture("older.kvf"), QStringLiteral("A.kvf")), Copy(Fixture("newer12.kvf"), QStringLiteral("B.kvf")));
  Dialog->ButCompare->click();
  Dialog->hide();
  struct Case {
    TBPChart* chart;
    // The lowest label need not be the end of the axis: one from -50 to 100 starts its labels at
    // -40, and one from -100 to 200 at -60.
    double lowest;
    const char* why;
  } cases[] = {
      {Main->FallChart, -40, "nocturnal fall, -50 to 100"},
      {Main->MorningChart, -60, "morning rise, -100 to 200"},
  };
  for (const Case& c : cases) {
    const std::vector<double> labels = c.chart->Left().LabelValues();
    // This has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(labels.empty()) << c.why;
    EXPECT_DOUBLE_EQ(labels.front(), c.lowest) << c.why;
  }
  Main->ShowHourlyView(hvDiff);
  EXPECT_EQ(Main->HourlyChart->Left().LabelTexts(), (QStringList{"-80", "-40", "0", "40", "80"})) << "the difference";
}

TEST_F(WindowTest, AFileOpenInEitherSlotIsNotOpenedAgain) {
  Start();
  const QString newer = Copy(Fixture("newer12.kvf"));
  Dialog->show();
  Dialog->FromAnyplace->click();
  Dialog->ChooseFile = [&](const QString&) { return newer; };
  Dialog->ButOpen2->click();
  Boxes.Boxes.clear();
  // The whole path is put in capitals and then the folder is put back as it was, so only the file
  // name changes: "newer12.kvf" becomes "NEWER12.KVF". The open file must be recognised even when
  // its name differs in case, and the message shows the name as it was chosen this time.
  Dialog->ChooseFile = [&](const QString&) { return newer.toUpper().replace(Records.toUpper(), Records); };
  Dialog->ButOpen1->click();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Warning");
  EXPECT_EQ(Boxes.Boxes[0].Text, "File \"" + Records + "NEWER12.KVF\" is open.\nThis operation cannot be applied to an open file.");
  // The refused file leaves the slot at 0, as if nothing had been tried, and not at -1 as a
  // damaged file does.
  EXPECT_EQ(Main->GetFHandler(1), 0);
  Dialog->hide();
}

TEST_F(WindowTest, TheOlderRecordFromTheArchiveIsAnEarlierOneOfThePatient) {
  Start();
  Copy(Fixture("newer12.kvf"), QStringLiteral("B.kvf"));
  Copy(Fixture("older.kvf"), QStringLiteral("A.kvf"));
  // A folder that changed a while ago (a change within the last moments is not trusted to be seen).
  const timespec past[2] = {{1700000000, 0}, {1700000000, 0}};
  // Copying files into the folder changes its modification time, so the time is set back only
  // after both copies are made. Doing it earlier would leave the folder looking freshly changed,
  // and the single read expected at the end would no longer hold.
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Records).constData(), past, 0), 0);
  Dialog->show();
  ASSERT_TRUE(Dialog->FromArchive->isChecked());
  QStringList listed;
  // Stands in for the modal run of the browser: it fills the list through FormShow(), notes the
  // rows, and picks B.kvf if it is there. It returns 1 for a choice and 2 for none, so an empty
  // list ends like a cancelled browser.
  Dialog->RunArchiveBrowser = [&](TSelectFileFromArcForm* browser) {
    browser->FormShow();
    // Cleared on each run, so the empty list expected the second time comes from that run. If the
    // browser were not run at all, the two names of the first run would still be here.
    listed.clear();
    for (int i = 0; i < browser->RowCount(); ++i) listed << browser->RowText(i, acCode);
    return browser->SelectRow(listed.isEmpty() ? QString() : QStringLiteral("B.kvf")) ? 1 : 2;
  };
  Dialog->ButOpen2->click();
  EXPECT_EQ(listed.size(), 2) << "no filter for the newer record";
  ASSERT_GT(Main->GetFHandler(2), 0);
  EXPECT_TRUE(Dialog->ArchiveBrowser()->ArchFilterEnabled());
  EXPECT_FALSE(Dialog->ArchiveBrowser()->DeleteButton->isVisibleTo(Dialog->ArchiveBrowser()));
  // Both fixtures start on the same day: the filter keeps none of them for the older record.
  Dialog->ButOpen1->click();
  EXPECT_TRUE(listed.isEmpty());
  EXPECT_EQ(Main->GetFHandler(1), 0);
  EXPECT_EQ(Dialog->ArchiveBrowser()->ArchiveReads(), 1) << "the unchanged archive is read once, listed twice";
  Dialog->hide();
}

TEST_F(WindowTest, TheReportHasItsPagesVariablesAndExportName) {
  Start();
  const QString older = Copy(Fixture("older.kvf"), QStringLiteral("A.kvf"));
  const QString newer = Copy(Fixture("newer12.kvf"), QStringLiteral("B.kvf"));
  // The identifiers are written before the dialog opens the copies. They later appear in the
  // report's header and form the export name, the older one first: A001_CMP_B002.
  SetId(older, "A001");
  SetId(newer, "B002");
  Dialog->show();
  OpenPair(older, newer);
  Dialog->ButCompare->click();

  TFrmReport* report = CompareForms().FrmReport;
  report->CBGraph->setChecked(false);
  report->CBDynamics->setChecked(false);
  // Each ticked box adds one page, so none gives "Nothing to print!" with both buttons off, and
  // two give two pages.
  report->UpdatePageCount();
  EXPECT_EQ(report->StatusBar->currentMessage(), "  Nothing to print!");
  EXPECT_FALSE(report->PrintButton->isEnabled());
  EXPECT_FALSE(report->PreviewButton->isEnabled());
  report->CBGraph->setChecked(true);
  report->CBDynamics->setChecked(true);
  report->UpdatePageCount();
  EXPECT_EQ(report->StatusBar->currentMessage(), "  Number of pages: 2");

  EXPECT_EQ(report->ReportGetValue(QStringLiteral("SISys")), "Smoothness index: 3.55");
  EXPECT_EQ(report->ReportGetValue(QStringLiteral("SIHrt")), "Smoothness index: 1.2");
  EXPECT_TRUE(report->ReportGetValue(QStringLiteral("LOGO")).startsWith(QStringLiteral("PulvoCompare ")));
  EXPECT_TRUE(report->ReportGetValue(QStringLiteral("PatLogo")).contains(QStringLiteral("ABPM \"B002\"")));
  EXPECT_TRUE(report->ReportGetValue(QStringLiteral("Par1")).startsWith(QStringLiteral("Statistics: ")));
  EXPECT_TRUE(report->ReportGetValue(QStringLiteral("Diff1")).contains(QStringLiteral(" Decreasing")))
      << "day SYS falls from the older to the newer record: " << report->ReportGetValue("Diff1").toStdString();
  EXPECT_TRUE(report->ReportGetValue(QStringLiteral("Dyn21")).contains(QStringLiteral(" --> ")));

  // Preview: the export is offered as A001_CMP_B002 in the export folder; the boxes are kept.
  QTimer::singleShot(0, [] {
    if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
  });
  report->PreviewClick();
  EXPECT_EQ(CompareForms().FrxForm->FileNameForExport(), "A001_CMP_B002");
  const auto prepared = report->Engine().Prepared();
  ASSERT_EQ(prepared->PageCount(), 2);
  EXPECT_NE(Main->HourlyChart->Title().indexOf(QStringLiteral("BP delta graph")), -1)
      << "the hourly chart keeps the view drawn last";

  // Without a printer only the export is possible: a warning, and the dialog closes.
  const auto printers = TReportForm::PrinterNames();
  TReportForm::PrinterNames() = [] { return QStringList(); };
  Boxes.Boxes.clear();
  report->PrintClick();
  TReportForm::PrinterNames() = printers;
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "Print error! There is no printer installed! Only export of reports is available.");
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Warning");

  // The PDF of the report, read back by pdftotext.
  const QString pdf = Path("report.pdf");
  {
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is a local of this block, so it is closed and fully written before pdftotext reads
    // it.
    ASSERT_TRUE(report::WritePdf(*prepared, file, false, QStringLiteral("A001_CMP_B002"), QStringLiteral("PulvoCompare")));
  }
  QProcess text;
  // The option -layout keeps texts that stand side by side on one printed line, which the patterns
  // below rely on, and "-" sends the text to standard output. The test needs pdftotext on the
  // machine: without it waitForFinished() returns false and the test fails.
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(10000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"Smoothness index: 3.55", "Smoothness index: 2.93", "Daytime", "Nighttime", "24 hour",
                               "Comparative estimation results of", "\"A001\"", "Test 1"})
    EXPECT_TRUE(printed.contains(QString::fromLatin1(expected))) << expected;
  // Each index says whose it is, as the window does.
  for (const char* expected : {"SYS +Smoothness index: 3\\.55", "DIA +Smoothness index: 2\\.93", "HR +Smoothness index: 1\\.2"})
    EXPECT_TRUE(printed.contains(QRegularExpression(QString::fromLatin1(expected)))) << expected << "\n"
                                                                                     << printed.toStdString();
  Dialog->hide();
}

TEST_F(WindowTest, TheReportIsTheSameWhicheverPageItIsMadeFrom) {
  Start();
  const QString older = Copy(Fixture("older.kvf"), QStringLiteral("A.kvf"));
  const QString newer = Copy(Fixture("newer12.kvf"), QStringLiteral("B.kvf"));
  Dialog->show();
  OpenPair(older, newer);
  Dialog->ButCompare->click();
  Dialog->hide();
  // A fixed size and a shown window give the charts a real layout, so any difference between
  // renderings comes from the page chosen.
  Main->resize(1280, 900);
  Main->show();
  TFrmReport* report = CompareForms().FrmReport;
  report->CBGraph->setChecked(true);
  report->CBDynamics->setChecked(true);

  // The report's pages as they print, and each picture of page 1 drawn alone.
  struct TRendered {
    std::vector<QImage> pages;
    std::vector<std::pair<QRectF, QImage>> pictures;
  };
  // Makes the report anew on each call and draws it into images that can be compared pixel by
  // pixel. It uses EXPECT because a fatal ASSERT cannot be used in a function that returns a
  // value.
  const auto render = [&] {
    TRendered r;
    EXPECT_TRUE(report->PrepareReport());
    const auto prepared = report->Engine().Prepared();
    for (const report::TPreparedPage& page : prepared->Pages) {
      QImage image(page.Size.toSize(), QImage::Format_RGB32);
      // A new QImage has undefined content, so without the white fill two equal pages could
      // differ, and counting the pixels that are not white would mean nothing.
      image.fill(Qt::white);
      QPainter painter(&image);
      report::DrawPage(painter, page);
      r.pages.push_back(image);
    }
    for (const report::TPreparedItem& item : prepared->Pages.front().Items) {
      if (item.kind != report::TPreparedItem::Kind::Picture || !item.Picture) continue;
      // Each picture gets an image as large as the whole page, not just its own box. Anything it
      // draws beyond the box then lands on the image and can be counted instead of being cut off.
      QImage image(prepared->Pages.front().Size.toSize(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      report::DrawPictureInto(painter, *item.Picture, item.Rect);
      r.pictures.emplace_back(item.Rect, image);
    }
    return r;
  };
  Main->Tabs->setCurrentWidget(Main->HourlyPage);
  // Lets the events queued by the change of tab run first, so the report is made from the page in
  // its settled state.
  QCoreApplication::processEvents();
  const TRendered hourly = render();
  ASSERT_EQ(hourly.pages.size(), 2u);
  ASSERT_EQ(hourly.pictures.size(), 5u);
  for (const auto& [rect, image] : hourly.pictures) {
    int inside = 0, outside = 0;
    // The box is rounded outwards to whole pixels and widened by one on each side, to allow for
    // lines smoothed across the edge. A box from 10.4 to 20.2 becomes 10 to 21, then 9 to 22.
    const QRect box = rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) (box.contains(x, y) ? inside : outside) += 1;
    // The lower limit keeps the next check meaningful: an empty picture would also have nothing
    // outside its box.
    EXPECT_GT(inside, 2000) << "a chart with its lines, axes and titles";
    EXPECT_EQ(outside, 0) << "nothing of a chart reaches the objects beside it";
  }
  // The loop includes the hourly page itself, so it also shows that making the report twice from
  // the same page gives the same pixels.
  for (int tab = 0; tab < Main->Tabs->count(); ++tab) {
    Main->Tabs->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    const TRendered other = render();
    // The counts must agree before the loop below, which uses one index for both lists.
    ASSERT_EQ(other.pages.size(), hourly.pages.size());
    for (size_t p = 0; p < other.pages.size(); ++p)
      EXPECT_TRUE(other.pages[p] == hourly.pages[p])
          << "page " << p + 1 << " made from \"" << Main->Tabs->tabText(tab).toStdString() << "\" differs";
  }
  Main->hide();
}

TEST_F(WindowTest, TheMeasurementTableListsTheReadingsWithoutErrors) {
  Start();
  const int32_t h = Open(Copy(Fixture("older.kvf")));
  TFrmSimpleMeasTable* table = CompareForms().FrmSimpleMeasTable;
  table->FillMeasTable(h);
  QTableWidget* grid = table->DataTableGrid;
  ASSERT_EQ(grid->rowCount(), 24) << "one row per reading";
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "No.");
  EXPECT_EQ(grid->item(0, 0)->text(), "1");
  EXPECT_EQ(grid->item(0, 1)->text(), "8:10") << "hours without padding, two-digit minutes";
  EXPECT_EQ(grid->item(0, 2)->text(), "140");
  // The first reading is at 8:10 and this one is 16 hours later. 8 + 16 = 24 wraps round to 0, so
  // the cell reads 0:10 and not 24:10.
  EXPECT_EQ(grid->item(16, 1)->text(), "0:10") << "the next day's times from midnight again";
  EXPECT_EQ(grid->item(0, 8)->text(), "") << "no raw record";
  table->Clear();
  // Clear() does not leave the grid without rows: two remain, so a row count of zero is no test
  // for an empty table.
  EXPECT_EQ(grid->rowCount(), 2);
}

}  // namespace
}  // namespace pulvo::compare::test
