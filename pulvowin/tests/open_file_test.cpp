// The open-file worker: the examination window and the caption of a file that opens, the messages of
// one that does not, the checks after opening, and the MIS link's request to show a file.
#include "program_fixture.h"
#include "../../common/util/tests/read_only_folder.h"

#include "open_file_thread.h"
#include "controls/bp_grid.h"
#include "examination/exam_form.h"
#include "examination/readings_table.h"
#include "examination/patient_page.h"
#include "controls/bp_spin_edit.h"
#include "preparation/edit_analise_form.h"
#include "exampages/analysis_page.h"
#include "exampages/charts_setup_form.h"
#include "exampages/regressions_page.h"
#include "exampages/trends_page.h"
#include "controls/charts/bp_chart.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "exchange/archive/export_form.h"
#include "util/file_use.h"
#include "util/folders.h"
#include "integrations/bpconnect.h"
#include "integrations/json_utils.h"

#include <QAction>
#include <QFileInfo>
#include <QJsonObject>
#include <QTableWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "util/dates.h"
#include "util/library_texts.h"
#include "util/translate.h"

namespace pulvo::test {
namespace {

class OpenFileTest : public ProgramTest {
 protected:
  // A copy of a sample of the archive in the test's archive folder, opened through the real library; empty
  // without the sample archive.
  QString CopySample(const char* name) {
    const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
    if (!samples.exists(QLatin1String(name))) return QString();
    // The switch comes after the check for the sample, so a missing sample returns empty and
    // leaves the library as it was. Callers assert on the empty name before they open anything.
    SetExamLib(nullptr);  // the real device library
    const QString copy = Archive + QLatin1String(name);
    EXPECT_TRUE(QFile::copy(samples.filePath(QLatin1String(name)), copy));
    // QFile::copy carries the permissions of its source over to the copy. A sample kept
    // write-protected would give a copy that opens for reading only, and the saving tests need one
    // they can write.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }
};

TEST_F(OpenFileTest, ASampleOpensThroughTheWorkerIntoTheExaminationWindow) {
  const QString file = AddExam(QStringLiteral("Y3F01.KVF"));
  // The spy has to exist before the worker starts, or a completion that comes early would be
  // missed. This test starts the worker itself instead of calling OpenAndWait, because it looks at
  // the window between start and completion.
  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  ASSERT_TRUE(Main->StartOpenFileThread(file, false));
  // The window stays disabled until the worker's completion handler has run.
  EXPECT_FALSE(Main->isEnabled());
  ASSERT_TRUE(Completed(done));
  EXPECT_TRUE(Main->isEnabled());

  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr);
  EXPECT_EQ(exam->FFileName, file);
  EXPECT_EQ(exam->MainPageControl->currentWidget(), exam->PatDataSheet);
  EXPECT_EQ(exam->Readings->ExamResults->RowCount(), 4) << "the header row and three readings";
  // The grid has only four rows, so 7 is the column and 1 the row: the first reading, just below
  // the header in row 0.
  EXPECT_EQ(exam->Readings->ExamResults->Cells(7, 1), QStringLiteral("132"));
  // The start is the first reading's day and time, the day in the short date form of the interface language.
  EXPECT_EQ(Main->CaptionText(), QStringLiteral("Ivanova Anna Petrovna      Code: Y3F01      Test start: ") +
                                     ShortDateText(QDate(2024, 3, 15)) +
                                     QStringLiteral(" (09:30)            "));
  EXPECT_TRUE(Main->CaptionPanel->isVisibleTo(Main));
  EXPECT_FALSE(Main->MenuPanel->isVisibleTo(Main));
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  // OpenPaths lists the files whose handles are still held, so the record stays open in the
  // library as long as its window shows it.
  EXPECT_EQ(Lib.OpenPaths(), QStringList{file});
}

TEST_F(OpenFileTest, FailedOpensGiveTheirMessages) {
  struct Case {
    uint8_t state;
    bool held;  // another program holds the file for writing, as the suite's programs hold an open record
    QString message;
  };
  // State 32 stands here twice on purpose: the same answer of the library gives a different
  // message depending on whether another program holds the file at that moment. State 31 has no
  // wording of its own and falls back to the library's translated result text.
  const Case cases[] = {
      {16, false, QStringLiteral("File damaged!")},
      {27, false, QStringLiteral("File damaged!")},
      {32, true, QStringLiteral("File reading error! File might be used by other software.")},
      {32, false, QStringLiteral("File reading error")},
      {31, false, TranslateText(DeviceResultText(31))},
  };
  for (const Case& c : cases) {
    // The "H" keeps the two cases of state 32 apart: F32H.KVF is held, F32.KVF is not. With one
    // name they would share a file and its entry in OpenFailures.
    const QString file = AddExam(QStringLiteral("F%1%2.KVF").arg(c.state).arg(c.held ? "H" : ""));
    Lib.OpenFailures[file] = c.state;
    Boxes.Boxes.clear();
    // A flock lock belongs to the open file description, not to the process. This descriptor
    // therefore conflicts with one the program opens itself, and the test needs no second process
    // to play the other program.
    const int holder = c.held ? ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC) : -1;
    if (c.held) {
      // LOCK_NB makes a lock that cannot be had fail the test at once instead of blocking it.
      ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    const bool opened = OpenAndWait(file);
    // Closing the descriptor also drops the lock. It is done before the result is asserted,
    // because a failing ASSERT leaves the function and would keep the file held.
    if (holder >= 0) ::close(holder);
    ASSERT_TRUE(opened);
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << int(c.state);
    EXPECT_EQ(Boxes.Boxes[0].Text, c.message + u'\n' + file) << int(c.state) << ": the message names the file";
    EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
    EXPECT_EQ(Main->ExamForm(), nullptr);
    EXPECT_TRUE(Main->isEnabled());
  }
}

TEST_F(OpenFileTest, ARecordTheUserMayNotWriteOpensForReadingOnly) {
  FakeExam exam;
  // With its extended values not yet calculated, the record makes the program compute them on
  // opening and gives it something to store. Only so does the empty Lib.Updated below prove that
  // nothing was written.
  exam.ExtCalculated = false;
  const QString file = AddExam(QStringLiteral("RO.KVF"), exam);
  Lib.OpenFailures[file] = 32;  // the open for writing is refused, as for any file the user may not write
  {
    // The guard lives for the opening only. The refused save further down therefore has to come
    // from what the window remembers about how the record was opened.
    UnwritableFile unwritable(file);
    ASSERT_TRUE(OpenAndWait(file));
  }
  TExamForm* form = Main->ExamForm();
  ASSERT_NE(form, nullptr) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(form->ReadOnly());
  EXPECT_TRUE(Lib.Calls.contains(QStringLiteral("OpenKVFFileReadOnly ") + file));
  EXPECT_EQ(form->NoticeText(), ReadOnlyFileNotice()) << "the calculated values stay in memory, unannounced";
  EXPECT_TRUE(Lib.Updated.empty()) << "nothing is written into a record opened for reading only";
  // Marking the window as modified gives SaveExam a reason to write, so the refusal is really
  // reached. The mark is taken back before HasChanges is asked, which leaves only the computed
  // values that could count as a change.
  form->SetModified(true);
  EXPECT_FALSE(form->SaveExam());
  EXPECT_EQ(Boxes.Texts(), QStringList{ReadOnlyFileNotice() + u'\n' + QDir::toNativeSeparators(file)});
  EXPECT_TRUE(Lib.Updated.empty());
  form->SetModified(false);
  EXPECT_FALSE(form->HasChanges()) << "what the library computed for it is no change to ask about";
  // "Save as" exports it without trying to write it first.
  Boxes.Boxes.clear();
  // Without the export form "Save as" runs up to the point where that window would open and the
  // test does not stop in a dialog. The pointer is put back straight afterwards, as other code
  // reaches the form through Forms().
  const QPointer<TFrmExport> exporter = Forms().FrmExport;
  Forms().FrmExport = nullptr;
  Main->FileSaveasExecute();
  Forms().FrmExport = exporter;
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_TRUE(Lib.Updated.empty());
}

TEST_F(OpenFileTest, PulseWaveValuesThatCannotBeStoredDoNotKeepARecordFromOpening) {
  FakeExam exam;
  exam.ExtCalculated = false;
  // Unlike the record opened for reading only, this one opens normally and fails only when the
  // values are stored. ReadOnly therefore stays false, and the reason, the text of result 19, goes
  // into the notice line of the window instead of a message box.
  exam.Writable = false;  // a full disk, a folder that takes no file
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("FULL.KVF"), exam)));
  TExamForm* form = Main->ExamForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_FALSE(form->ReadOnly());
  EXPECT_EQ(form->NoticeText(), QStringLiteral("The calculated pulse-wave values could not be stored in the file: ") +
                                    TranslateText(DeviceResultText(19)));
  EXPECT_TRUE(form->NoticeLabel->isVisibleTo(form));
}

TEST_F(OpenFileTest, AnEmptyOrCutShortFileIsDamagedAndNamed) {
  const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
  QFile sample(samples.filePath(QStringLiteral("NDP00002.kvf")));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly)) << "the build writes the sample archive";
  // The sample must be longer than 20000 bytes, otherwise the head would be the whole record and
  // not one cut short.
  const QByteArray head = sample.read(20000);
  SetExamLib(nullptr);  // the real device library
  // The size goes into the file name, so the empty file becomes Cut0.kvf and the head
  // Cut20000.kvf. Both are judged by the real library, since the damage is in the bytes
  // themselves.
  for (const QByteArray& content : {QByteArray(), head}) {
    const QString file = Archive + QStringLiteral("Cut%1.kvf").arg(content.size());
    WriteFile(file, content);
    Boxes.Boxes.clear();
    ASSERT_TRUE(OpenAndWait(file));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("File damaged!\n") + file) << content.size() << " bytes";
    EXPECT_EQ(Main->ExamForm(), nullptr);
  }
}

TEST_F(OpenFileTest, AFileThatFailsTheChecksAfterOpeningGivesItsHandleBack) {
  struct Case {
    const char* why;
    // Each function spoils one thing in an otherwise good exam, so a failure points to the one
    // check that let it through. The library opens all three files without complaint; it is the
    // program's own reading afterwards that rejects them.
    std::function<void(FakeExam&)> damage;
  };
  const Case cases[] = {
      {"no patient data", [](FakeExam& e) { e.PatDataOk = false; }},
      {"no programming record", [](FakeExam& e) { e.MeasInfoOk = false; }},
      {"an impossible start date", [](FakeExam& e) { e.Start = TDateLib{31, 2, 2024}; }},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakeExam exam;
    c.damage(exam);
    const QString file = AddExam(QStringLiteral("D%1.KVF").arg(n++), exam);
    Boxes.Boxes.clear();
    ASSERT_TRUE(OpenAndWait(file)) << c.why;
    // Here the message stands alone. A file the library itself refuses is named on a second line,
    // as in FailedOpensGiveTheirMessages.
    EXPECT_EQ(Boxes.Texts(), QStringList{"File reading error"}) << c.why;
    EXPECT_EQ(Main->ExamForm(), nullptr) << c.why;
    EXPECT_TRUE(Lib.OpenPaths().isEmpty()) << c.why << ": the handle was not freed";
  }
}

TEST_F(OpenFileTest, ABrokenTimeSequenceOpensAndNamesTheFirstReading) {
  FakeExam exam;
  exam.TimeSeqIdx = 17;
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("T.KVF"), exam)));
  EXPECT_NE(Main->ExamForm(), nullptr);
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  // The first check ties the box to the function that makes the text. The second holds a literal
  // piece of it, so a number or line break lost inside that function is noticed too.
  EXPECT_EQ(Boxes.Boxes[0].Text, TimeSequenceErrorText(17));
  EXPECT_TRUE(Boxes.Boxes[0].Text.contains(QStringLiteral("since measurement\n17. \n\n")));
}

TEST_F(OpenFileTest, RawReadingsWithoutAortaLengthWarn) {
  FakeExam exam;
  // One raw reading is enough to need the aorta length, which the default exam does not have.
  exam.Readings[1].IsWave = true;
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("W.KVF"), exam)));
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text,
            QStringLiteral("The value of the length of aorta for calculating PWVao is not specified."));
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(AnalysisDialogShown, 1) << "the warning leads to the analysis parameters, where the length is entered";

  exam.AortaLen = 50;
  Boxes.Boxes.clear();
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("W2.KVF"), exam)));
  EXPECT_TRUE(Boxes.Boxes.empty());
  // The counter runs on through the whole test, so still 1 means that the second opening, with a
  // length of 50, did not bring up the dialog.
  EXPECT_EQ(AnalysisDialogShown, 1);
}

TEST_F(OpenFileTest, OpeningANewFileTakesItOffTheNewFilesList) {
  const QString file = AddExam(QStringLiteral("Y3F02.KVF"));
  WriteFile(Archive + "newfiles.log", "Y3F01.KVF\r\nY3F02.KVF\r\n");
  // The list is read from the log before the file is opened, as opening removes the name from what
  // was loaded. The check afterwards reads the log on disk: of the two names only Y3F01.KVF may
  // remain there.
  Main->LoadNewImpFilesFromLog();
  ASSERT_EQ(Main->NewFilesList().Count(), 2);
  ASSERT_TRUE(OpenAndWait(file));
  EXPECT_EQ(Lines(Archive + "newfiles.log"), QStringList{"Y3F01.KVF"});
}

TEST_F(OpenFileTest, ARefusedCloseStartsNoWorker) {
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("A.KVF"))));
  Main->ExamForm()->SetModified(true);
  // The answer is laid ready before the call, because the question about the unsaved changes is
  // asked inside StartOpenFileThread. Cancel makes it return false, with no worker created and the
  // first exam still in its window.
  Boxes.Answers = {IDCANCEL};
  EXPECT_FALSE(Main->StartOpenFileThread(AddExam(QStringLiteral("B.KVF")), false));
  EXPECT_EQ(Main->OpenFileThread(), nullptr);
  EXPECT_EQ(Main->ExamForm()->FFileName, Archive + "A.KVF");
}

TEST_F(OpenFileTest, ABundledSampleOpensWithTheDeviceLibrary) {
  const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
  // Sorting by name makes files.first() the same sample on every run. The caption check below
  // relies on that sample's code being its file name without the extension.
  const QStringList files = samples.entryList({QStringLiteral("*.kvf")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty()) << "the build writes the sample archive";
  SetExamLib(nullptr);
  ASSERT_TRUE(OpenAndWait(samples.filePath(files.first())));
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr) << Boxes.Texts().join(u'|').toStdString();
  EXPECT_GT(exam->Readings->ExamResults->RowCount(), 20);
  EXPECT_TRUE(Main->CaptionText().contains(QStringLiteral("Code: ") + QFileInfo(files.first()).completeBaseName()))
      << Main->CaptionText().toStdString();
  Main->FileCloseAct->trigger();
  EXPECT_EQ(Main->ExamForm(), nullptr);
}

TEST_F(OpenFileTest, TheAnalysisViewsJoinTheWindowAndFollowIt) {
  const QString copy = CopySample("DIP00001.kvf");
  ASSERT_FALSE(copy.isEmpty()) << "the build writes the sample archive";
  // The setting has to be in place before the record is opened, as the check of ChartVisible(0)
  // below looks at what the opening made of it.
  InterfaceSettings.ChPanelIndex[0] = true;
  ASSERT_TRUE(OpenAndWait(copy));
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr);
  // qobject_cast gives null both for a page that is missing and for one of another type, so one
  // check covers the two.
  auto* trends = qobject_cast<TTrendsPage*>(exam->HostedPage(TExamForm::epTrends));
  ASSERT_NE(trends, nullptr);
  EXPECT_NE(qobject_cast<TAnalysisPage*>(exam->HostedPage(TExamForm::epAnalysis)), nullptr);
  EXPECT_NE(qobject_cast<TRegressionsPage*>(exam->HostedPage(TExamForm::epRegressions)), nullptr);
  EXPECT_GT(trends->SYSDIAChart()->Series(0).Count(), 20);
  EXPECT_TRUE(trends->ChartVisible(0)) << "the set-up window showed the activity chart of a record with sensor data";
  // The table's row is the trends' cursor, and a click on the trends selects a row of the table.
  exam->Readings->SelectRow(5);
  EXPECT_EQ(trends->CursorPos(), GetMeasTime(exam->GetFileHandle(), 5));
  // The signal is emitted as a click on the trends would do. It has to reach the exam's current
  // reading and come back as the cursor's place: after row 7 is chosen, both stand at reading 7
  // and no longer at 5.
  emit trends->RowSelected(7);
  EXPECT_EQ(exam->FCurMeasNum, 7);
  EXPECT_EQ(trends->CursorPos(), GetMeasTime(exam->GetFileHandle(), 7));
  // Unticking a chart in the set-up window hides it at once.
  Forms().ChartsSetupForm->LoadView();
  exam->SetChartVisible(0, false);
  EXPECT_FALSE(trends->ChartVisible(0));
  Main->FileCloseAct->trigger();
}

TEST_F(OpenFileTest, TheAortaLengthEnteredAfterTheWarningIsKeptBySaving) {
  const QString copy = CopySample("NDP00002.kvf");
  ASSERT_FALSE(copy.isEmpty()) << "the build writes the sample archive";
  TEditAnaliseForm* analysis = Forms().EditAnaliseForm;
  // This function takes the place of the modal dialog and acts as the user who enters 55 and
  // accepts. It must be set before the opening, because the warning about the missing length
  // brings up the dialog while the file is being opened.
  analysis->ShowModal = [analysis] {
    analysis->AortaEdit->SetIsEmpty(false);
    analysis->AortaEdit->SetValue(55);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(OpenAndWait(copy));
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr);
  EXPECT_EQ(GetAortaLen(exam->GetFileHandle()), 55);
  EXPECT_EQ(exam->PatientPage->AortaEdit->text(), QStringLiteral("55")) << "the window's field follows the record";
  // The save is forced to see whether the window's own field agrees with the record. Had the field
  // kept its empty value, saving could put that back over the 55 entered in the dialog.
  exam->SetModified(true);
  ASSERT_TRUE(exam->SaveExam());
  EXPECT_EQ(GetAortaLen(exam->GetFileHandle()), 55) << "saving the window keeps the length entered";
  Main->FileCloseAct->trigger();
}

TEST_F(OpenFileTest, ASaveThatCannotBeWrittenNamesTheFileAndWhyAndKeepsTheEdits) {
  const QString copy = CopySample("DIP00001.kvf");
  ASSERT_FALSE(copy.isEmpty()) << "the build writes the sample archive";
  ASSERT_TRUE(OpenAndWait(copy));
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr);
  // The bytes are taken after the opening, so whatever the opening itself may write is already in
  // them. The comparison at the end then speaks of the failed save alone.
  const QByteArray before = [&] {
    QFile f(copy);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  exam->SetModified(true);
  Boxes.Boxes.clear();
  {
    // The folder is another user's: the record is his, but no file can be made beside it.
    ReadOnlyFolder locked(Archive);
    EXPECT_FALSE(exam->SaveExam());
  }
  // Archive ends with a slash, as the file names are simply appended to it. cleanPath takes the
  // slash off, since the message gives the folder without one.
  const QString folder = QDir::toNativeSeparators(QDir::cleanPath(Archive));
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  // Only the end of the text is compared: the file, its folder and the system's reason. The line
  // before them is left open.
  EXPECT_TRUE(Boxes.Boxes[0].Text.endsWith(
      QStringLiteral("\nCannot write the file %1: no file can be created in its folder %2 (%3)")
          .arg(QDir::toNativeSeparators(copy), folder, QString::fromLocal8Bit(std::strerror(EACCES)))))
      << Boxes.Boxes[0].Text.toStdString();
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
  EXPECT_TRUE(exam->HasChanges()) << "the edits stay";
  QFile after(copy);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before) << "the record is as it was";
  // Once the folder may be written again, the same window saves.
  Boxes.Boxes.clear();
  EXPECT_TRUE(exam->SaveExam()) << Boxes.Texts().join(u'|').toStdString();
  Main->FileCloseAct->trigger();
}

TEST_F(OpenFileTest, OnlyTheSampleWithoutAnAortaLengthWarnsAboutIt) {
  const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
  ASSERT_TRUE(samples.exists(QStringLiteral("NDP00002.kvf"))) << "the build writes the sample archive";
  SetExamLib(nullptr);  // the real device library
  const QString warning = QStringLiteral("The value of the length of aorta for calculating PWVao is not specified.");
  // The two samples differ in whether a length is stored, so the pair shows that the warning
  // follows the record. The exam is closed in each round, so the next opening starts with an empty
  // window.
  for (const auto& [name, warns] : {std::pair{"DIP00001.kvf", false}, std::pair{"NDP00002.kvf", true}}) {
    const QString copy = Archive + QLatin1String(name);
    ASSERT_TRUE(QFile::copy(samples.filePath(QLatin1String(name)), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Boxes.Boxes.clear();
    ASSERT_TRUE(OpenAndWait(copy));
    ASSERT_NE(Main->ExamForm(), nullptr) << name;
    EXPECT_EQ(Boxes.Texts().contains(warning), warns) << name;
    Main->FileCloseAct->trigger();
  }
}

TEST_F(OpenFileTest, CyrillicFoldersAndFilesAreListedIndexedOpenedAndSaved) {
  const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
  const QString sample = samples.filePath(QStringLiteral("DIP00001.kvf"));
  ASSERT_TRUE(QFile::exists(sample)) << "the build writes the sample archive";
  struct Case {
    QString folder;     // below the sandbox
    QString file;
    const char* why;
  };
  const Case cases[] = {
      {QStringLiteral("Архив пациентов 2024/KVF файлы"), QStringLiteral("DIP00001.kvf"),
       "a Cyrillic archive folder with a blank"},
      {QStringLiteral("archive"), QStringLiteral("Иван.kvf"), "a Cyrillic file name that fits the index"},
      {QStringLiteral("archive2"), QStringLiteral("Иванова Анна.kvf"),
       "a long Cyrillic file name: longer than the index file keeps, read under its own name"},
  };
  SetExamLib(nullptr);  // the real device library
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString folder = MakeFolder(c.folder);
    const QString path = folder + c.file;
    ASSERT_TRUE(QFile::copy(sample, path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SystemOptions.ArcPath = folder;
    Boxes.Boxes.clear();

    // Listed, with the patient from the archive index, which is written.
    QFile::remove(ProgramFolder() + QStringLiteral("index6.kvx"));
    TSelectFileFromArcForm* browser = Forms().SelectFileFromArcForm;
    browser->FormShow();
    ASSERT_EQ(browser->RowCount(), 1);
    browser->SelectRowAt(0);
    ASSERT_NE(browser->CurrentPatientInfoItem(), nullptr);
    EXPECT_EQ(browser->CurrentPatientInfoItem()->FFileName, c.file);
    EXPECT_EQ(browser->FileName(), path);
    EXPECT_FALSE(browser->CurrentPatientInfoItem()->Unusable()) << "the file opens under its own name";
    EXPECT_EQ(browser->RowText(0, acName), QStringLiteral("Lindqvist"));
    // The code stays DIP00001 even where the file has a Cyrillic name, so it is read from the
    // record and not made from the file name.
    EXPECT_EQ(browser->RowText(0, acCode), QStringLiteral("DIP00001"));
    EXPECT_NE(browser->RowText(0, acDate), QStringLiteral("?"));
    const QFileInfo index(ProgramFolder() + QStringLiteral("index6.kvx"));
    EXPECT_TRUE(index.exists());
    // The size is the same in all three rounds, although the file names differ in length: an entry
    // takes a fixed room, and a longer name does not make it grow.
    EXPECT_EQ(index.size(), 87);

    // Opened, changed and saved; opened again, the change is there.
    ASSERT_TRUE(OpenAndWait(path));
    ASSERT_NE(Main->ExamForm(), nullptr) << Boxes.Texts().join(u'|').toStdString();
    Main->ExamForm()->NumIstBolEdit->setText(QStringLiteral("H-2024/17"));
    // The field was filled by code and not by typing, so the test marks the exam as modified
    // itself. The value is then looked for in a window opened anew, which can have it only from
    // the file.
    Main->ExamForm()->SetModified(true);
    Main->FileSaveExecute();
    EXPECT_FALSE(Main->ExamForm()->IsDataModified());
    Main->FileCloseAct->trigger();
    ASSERT_TRUE(OpenAndWait(path));
    ASSERT_NE(Main->ExamForm(), nullptr);
    EXPECT_EQ(Main->ExamForm()->NumIstBolEdit->text(), QStringLiteral("H-2024/17"));
    Main->FileCloseAct->trigger();
    // The list was cleared at the start of the round, so this covers listing, both openings and
    // the save. Other boxes are allowed; only those titled "Error" fail the test.
    for (const ShownBox& box : Boxes.Boxes) EXPECT_NE(box.Caption, QStringLiteral("Error")) << box.Text.toStdString();
  }
}

TEST(VoiceNotes, TheCandidatesFollowTheFileNameWithoutItsExtension) {
  QTemporaryDir dir;
  // The folder's name ends in .kvf as well, so cutting the extension anywhere but at the end of
  // the file name would give a wrong folder.
  const QString folder = dir.filePath(QStringLiteral("notes.kvf")) + u'/';
  QDir().mkpath(folder);
  const QString file = folder + "A.KVF";
  // With no note on disk the answer still names this path, and Exists tells the difference.
  // Callers have to look at Exists before they use File.
  EXPECT_EQ(FindVoiceNote(file).File, folder + "A.snd/000000.wav");
  EXPECT_FALSE(FindVoiceNote(file).Exists);

  QDir().mkpath(folder + "A.snd");
  QFile(folder + "A.snd/000000.wav").open(QIODevice::WriteOnly);
  EXPECT_TRUE(FindVoiceNote(file).Exists);
  // The files are added from the weakest candidate to the strongest, and each new one takes over
  // although the earlier ones are still there: A.wav goes before A_1.wav, and that before
  // A.snd/000000.wav.
  QFile(folder + "A_1.wav").open(QIODevice::WriteOnly);
  EXPECT_EQ(FindVoiceNote(file).File, folder + "A_1.wav");
  QFile(folder + "A.wav").open(QIODevice::WriteOnly);
  EXPECT_EQ(FindVoiceNote(file).File, folder + "A.wav");
}

// ---- The MIS link's "view this file" -------------------------------------------------------------

class ViewCommandTest : public ProgramTest {
 protected:
  // Plays the link's request. The parameters are set first because SetCommand acts on them at
  // once: the tests find the message box, or the worker's absence, directly after this call.
  void View(const QString& file) {
    QJsonObject params;
    JsonSetStr(params, QStringLiteral("KVFFile"), file);
    Forms().BPConnect->CommParams = params;
    Forms().BPConnect->SetCommand(cmKVFView);
  }
};

TEST_F(ViewCommandTest, AFileOutsideTheArchiveIsNotOpened) {
  const QString outside = MakeFolder(QStringLiteral("elsewhere")) + "X.KVF";
  WriteFile(outside);
  Lib.Files[outside] = FakeExam{};
  // This path begins with the archive folder's own text and leaves it again through "..". A check
  // that compared only the beginnings of the names would accept it.
  const QString sneaky = Archive + "../../elsewhere/X.KVF";
  for (const QString& file : {outside, sneaky, QStringLiteral("/etc/passwd")}) {
    Boxes.Boxes.clear();
    View(file);
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << file.toStdString();
    EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Main->OpenFileThread(), nullptr);
  }
  EXPECT_TRUE(Lib.OpenPaths().isEmpty());
}

TEST_F(ViewCommandTest, ChangesOfTheOpenExamAreSavedOnlyWhenTheUserSaysSo) {
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("A.KVF"))));
  Main->ExamForm()->SetModified(true);
  const QString next = AddExam(QStringLiteral("B.KVF"));

  // Cancel drops the request: the first exam stays and nothing is stored. The exam is then still
  // modified, so the second request asks again and this time gets No.
  Boxes.Answers = {IDCANCEL};
  View(next);
  EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("Data has been changed! Save?"));
  EXPECT_EQ(Main->ExamForm()->FFileName, Archive + "A.KVF");
  EXPECT_TRUE(Lib.Updated.empty());

  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  Boxes.Answers = {IDNO};
  View(next);
  ASSERT_TRUE(Completed(done));
  EXPECT_TRUE(Lib.Updated.empty()) << "No must not save";
  EXPECT_EQ(Main->ExamForm()->FFileName, next);
}

TEST_F(ViewCommandTest, AFileOfTheLinksOwnFolderOpens) {
  // The link's folder lies outside the archive setting, yet files in it may be shown. It may not
  // exist before the link's first use, so the test makes it.
  const QString folder = TBPConnect::TempFolder();
  QDir().mkpath(folder);
  const QString file = folder + "R.KVF";
  WriteFile(file);
  Lib.Files[file] = FakeExam{};
  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  View(file);
  ASSERT_TRUE(Completed(done));
  EXPECT_NE(Main->ExamForm(), nullptr);
}

}  // namespace
}  // namespace pulvo::test
