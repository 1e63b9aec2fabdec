// The vascular main window: the patient checks before a measurement, the exam growing measurement by
// measurement, the failed reading, saving (and not replacing another record unasked, and saying which file
// could not be written and why), the save question, opening an exam from the command line (refusing a side
// file that is damaged or of a version the program does not know), the inclusion of a measurement, the
// aorta length, and the availability of the actions.
#include "arvelo_fixture.h"
#include "../../common/util/tests/read_only_folder.h"
#include "controls/signals/plot_chart.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "vascular/arv_side_file.h"

#include "util/file_use.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pulvo {
namespace {

using testing::ArveloTest;

// Each case breaks just one of the three checks and leaves the other two fields sound, so the
// single box expected can come only from that check. A name of blanks counts as no name, an age of
// 0 makes EnterPatient empty the age field, and sex entry 0 stands for no choice.
TEST_F(ArveloTest, AMeasurementNeedsTheNameTheAgeAndTheSex) {
  struct Case {
    const char* name;
    int age;
    int sex;
    const char* message;
  } cases[] = {
      {"  ", 47, 1, "Patient name not entered"},
      {"Okafor", 0, 1, "Wrong patient age"},
      {"Okafor", 47, 0, "Select patient sex"},
  };
  for (const Case& c : cases) {
    // Boxes gathers over the whole test and has to be emptied for each case; Requests is left
    // alone, since no case may add to it.
    Boxes.clear();
    EnterPatient(QLatin1String(c.name), c.age, c.sex);
    Window->MeasureBP(vmArm);
    ASSERT_EQ(BoxTexts(), QStringList{QLatin1String(c.message)}) << c.message;
    EXPECT_EQ(Boxes.front().Caption, QStringLiteral("Error"));
    // The fixture's RunMeasurement notes a request before it looks for a download, so an empty
    // list proves that the monitor was never asked.
    EXPECT_TRUE(Requests.empty()) << "nothing else happens";
    EXPECT_TRUE(Window->Exam().NewExam());
  }
}

TEST_F(ArveloTest, TheExamGrowsMeasurementByMeasurement) {
  // Without the blanks around it the name has 24 characters, more than the 16 the monitor gets, so
  // both the trimming and the cut show in the request.
  EnterPatient(QStringLiteral("  Okonkwo-Bellamy-Ferreira  "), 47, 1);
  TArvInfo& exam = Window->Exam();
  EXPECT_TRUE(Window->ActMeasure_Arm->isEnabled());
  EXPECT_FALSE(Window->ActMeasure_Leg->isEnabled()) << "the ankle needs an arm measurement";
  // Each measurement takes the next name from the queue, and its fixture replaces the whole work
  // file. The exam must therefore carry its list over to an exchanged file.
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow2.kvf"), QStringLiteral("grow3.kvf")};

  Window->MeasureBP(vmArm);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Reason, mrUnconditional);
  EXPECT_EQ(Requests[0].PatName, QStringLiteral("Okonkwo-Bellamy-")) << "16 characters for the monitor";
  EXPECT_EQ(Requests[0].PatAge, 47);
  EXPECT_TRUE(Window->InterfaceSelected());
  EXPECT_FALSE(exam.NewExam());
  EXPECT_TRUE(exam.MustSave());
  ASSERT_EQ(exam.MeasCount(), 1);
  EXPECT_EQ(Window->lvMeasList->topLevelItemCount(), 1);
  EXPECT_EQ(Window->PageControl->currentWidget(), Window->ResultsPage);
  TFullPatientNameLib name;
  // The name is read through the exam's own open handle, so this checks the file's content and not
  // what the panel still shows.
  ASSERT_NE(GetFullPatientName(exam.KVFFileHandler(), &name), SFX_FALSE);
  EXPECT_EQ(FromLibText(name._FamilyName), QStringLiteral("Okonkwo-Bellamy-Ferreira")) << "the file keeps the whole name";
  TPatDataLib data;
  ASSERT_NE(GetPatData(exam.KVFFileHandler(), &data), SFX_FALSE);
  // SetUp gives the user's institution as "Vascular Unit", so this text can only have come with
  // the downloaded file; the setting must not overwrite it.
  EXPECT_EQ(FromLibText(data._LPU), QStringLiteral("City Clinic No. 3")) << "the file's own institution stays";
  EXPECT_EQ(Window->PatientPanel->InstitutionEdit->text(), QStringLiteral("City Clinic No. 3"));
  EXPECT_TRUE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_FALSE(Window->ActSelectInterface->isEnabled());

  Window->MeasureBP(vmArm);
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[1].Reason, mrUnconditional) << "the same site as before";
  // The fixture notes an empty name when the request carries no patient record, which is how a
  // later measurement of the same exam shows here.
  EXPECT_TRUE(Requests[1].PatName.isEmpty()) << "the monitor is programmed only for a new exam";
  ASSERT_EQ(exam.MeasCount(), 2);
  EXPECT_EQ(Window->lvMeasList->SelectedRow(), 1) << "the new row is selected";

  Window->MeasureBP(vmLeg);
  ASSERT_EQ(Requests.size(), 3u);
  // The reason depends on the site of the measurement before: arm after arm stays mrUnconditional,
  // ankle after arm asks for the reset.
  EXPECT_EQ(Requests[2].Reason, mrUnconditionalWithReset) << "the site changed";
  ASSERT_EQ(exam.MeasCount(), 3);
  // Measurements are counted from 0 here, so index 2 is the third one, just taken at the ankle.
  EXPECT_EQ(exam.Meas(2)->MeasMode(), vmLeg);
  EXPECT_FALSE(Window->ActMeasure_Arm->isEnabled()) << "an arm and an ankle measurement exist";
  EXPECT_TRUE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_TRUE(Window->ActPrint->isEnabled());
  EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(u'|').toStdString();
}

TEST_F(ArveloTest, AFailedReadingIsNotAddedAndAFailedDownloadKeepsTheExam) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  // Three outcomes in turn: a good reading, a file that arrives but whose new reading failed, and
  // a download that fails. For the empty name the stub returns false before it removes the work
  // file, so the earlier file is still there.
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow_failed.kvf"), QString()};
  Window->MeasureBP(vmArm);
  Window->MeasureBP(vmArm);
  ASSERT_EQ(Boxes.size(), 1u);
  // Only the beginning and the end of the text are compared; what stands between them is left
  // open.
  EXPECT_TRUE(Boxes[0].Text.startsWith(QStringLiteral("Unsuccessful reading!\n"))) << Boxes[0].Text.toStdString();
  EXPECT_TRUE(Boxes[0].Text.endsWith(QStringLiteral("\n\nRepeat measurement")));
  EXPECT_EQ(Window->Exam().MeasCount(), 1);
  // The third call gets the failed download. The count must stay at 1 and the handle must stay
  // usable, or the reading already taken would be lost with it.
  Window->MeasureBP(vmArm);
  EXPECT_EQ(Window->Exam().MeasCount(), 1);
  EXPECT_GT(Window->Exam().KVFFileHandler(), 0) << "the exam stays open on its work file";
  EXPECT_FALSE(Window->Exam().NewExam());
}

TEST_F(ArveloTest, SavingCopiesTheExamIntoTheArchiveAndAsksBeforeReplacingAnotherRecord) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow2.kvf")};
  Window->MeasureBP(vmArm);
  // A foreign record takes the very name under which this exam is going to be saved, which forces
  // the question about replacing it.
  const QString other = CopyTo("four.kvf", Archive(), QStringLiteral("ARV0001.kvf"));
  // The file object lives only inside the lambda, so the foreign record is closed again before the
  // save tries to replace it.
  const QByteArray before = [&] {
    QFile f(other);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  Answers = {IDNO};
  Window->ActFileSave->trigger();
  ASSERT_EQ(Boxes.size(), 1u) << "only the question, no saving error";
  EXPECT_EQ(Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);
  EXPECT_TRUE(Boxes[0].Text.contains(other));
  // Refusing the replacement is no save: the exam still counts as changed, and the record in the
  // archive must be the same byte for byte.
  EXPECT_TRUE(Window->Exam().MustSave());
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  Answers = {IDYES};
  Window->ActFileSave->trigger();
  EXPECT_FALSE(Window->Exam().MustSave());
  EXPECT_FALSE(Window->ActFileSave->isEnabled());
  TArvSideFile side;
  ASSERT_TRUE(ReadArvSideFile(Archive() + QStringLiteral("ARV0001.arv"), side));
  // One entry is expected: reading number 1 of the data file, taken at the arm.
  EXPECT_EQ(side.Entries, (std::vector<TArvSideEntry>{{1, vmArm}}));

  Boxes.clear();
  // The second measurement makes the exam changed again. ARV0001.kvf exists now as it did before,
  // but this time it is the exam's own save, so no question may come.
  Window->MeasureBP(vmArm);
  Window->ActFileSave->trigger();
  EXPECT_TRUE(Boxes.empty()) << "the exam's own earlier save is replaced unasked";
  ASSERT_TRUE(ReadArvSideFile(Archive() + QStringLiteral("ARV0001.arv"), side));
  EXPECT_EQ(side.Entries.size(), 2u);
}

TEST_F(ArveloTest, AMissingArchiveFolderIsNamed) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf")};
  Window->MeasureBP(vmArm);
  // SetUp makes no such folder. The path is changed only after the measurement, so the save is the
  // first step to meet it.
  SystemOptions.ArcPath = Path("gone");
  Window->ActFileSave->trigger();
  ASSERT_EQ(BoxTexts(), QStringList{QStringLiteral("Archive path does not exist")});
  EXPECT_TRUE(Window->Exam().MustSave());
}

TEST_F(ArveloTest, TheSaveQuestionCanKeepOrDropTheExam) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf")};
  Window->MeasureBP(vmArm);
  // Each box takes one answer from the front of the queue, so one answer is set for each call that
  // is to ask.
  Answers = {IDCANCEL};
  Boxes.clear();
  // False tells the caller that the exam stays, so nothing may be cleared on the way to this
  // answer.
  EXPECT_FALSE(Window->SetNewExamState());
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Data has been changed! Save?")});
  EXPECT_EQ(Window->Exam().MeasCount(), 1) << "cancel keeps the exam";
  EXPECT_TRUE(Window->Exam().MustSave());
  Answers = {IDNO};
  // No means drop without saving: the call succeeds, and the measurements, the work file and the
  // patient's name all go.
  EXPECT_TRUE(Window->SetNewExamState());
  EXPECT_TRUE(Window->Exam().NewExam());
  EXPECT_EQ(Window->Exam().MeasCount(), 0);
  EXPECT_FALSE(QFile::exists(Window->Exam().WorkKVFFileName())) << "a new exam drops the work file";
  EXPECT_TRUE(Window->PatientPanel->FamilyName().isEmpty());
}

TEST_F(ArveloTest, AnExamNamedOnTheCommandLineOpensWithItsResults) {
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  // ArchivedExam answers the side file's path, but the data file is passed here: an exam can be
  // opened by the name of its .kvf. SetUp has already called FormShow once with an empty list, so
  // this is a second call on the same window.
  Window->FormShow({ArvDataFileName(side)});
  TArvInfo& exam = Window->Exam();
  ASSERT_FALSE(exam.NewExam()) << BoxTexts().join(u'|').toStdString();
  EXPECT_FALSE(exam.MonitorMode());
  // Three arm and two ankle readings are listed in the side file, which makes five.
  EXPECT_EQ(exam.MeasCount(), 5);
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Arvelo Office - ARV0001.arv"));
  EXPECT_FALSE(Window->ActMeasure_Arm->isEnabled()) << "no measurements on a loaded exam";
  EXPECT_FALSE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_EQ(Window->PatientPanel->Age(), 47);
  EXPECT_EQ(Window->PatientPanel->SexEdit->currentIndex(), 1);
  QTabWidget* pages = Window->ResultPages->Pages;
  // Tab visibility is kept by index and not by page, hence the indexOf. Arm and ankle readings
  // together give all four result pages something to show.
  for (QWidget* page : {Window->ResultPages->StiffnessPage, Window->ResultPages->CentralPage,
                        Window->ResultPages->ABIPage, Window->ResultPages->AgePage})
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(page))) << pages->tabText(pages->indexOf(page)).toStdString();
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Window->ResultPages->EmptyPage)));
  EXPECT_EQ(pages->currentWidget(), Window->ResultPages->StiffnessPage);

  Boxes.clear();
  // The folder exists but the file does not. The .arv name is asked for, yet the box names the
  // .kvf beside it, because the data file is what could not be opened.
  Window->FormShow({Path("other/none.arv")});
  EXPECT_EQ(BoxTexts(), QStringList{TranslateText(DeviceResultText(31)) + u'\n' + Path("other/none.kvf")})
      << "the data file is named with what kept it from opening";
}

TEST_F(ArveloTest, ADamagedSideFileIsRefusedAndNamed) {
  // exam.kvf: rows 1 to 5 are blood-pressure readings.
  struct Case {
    // A byte array and not a plain C string, because one case contains zero bytes and would end at
    // the first of them; that case gives its length.
    QByteArray text;
    const char* why;
  } cases[] = {
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2000000000\nMeasNum0=1\n", "a count no data file can hold"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=-3\n", "a negative count"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=99999999999999999999\nMeasNum0=1\n", "a count that overflows"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=1\nMeasNum1=99999999999999999999\n",
       "a reading number that overflows"},
      {QByteArray("PK\x03\x04\x14\0\0\0\x08\0garbage\xff\xfe", 20), "binary garbage"},
      {"Dear colleague,\nthe exam is attached.\n", "a text that is no settings text"},
      {"", "an empty file"},
      {"[Notes]\nBy=hand\n", "none of the side file's sections"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=1\nMeasNum1=9\n", "a reading the data file lacks"},
      {"[Version]\nMajor=2\n[MEASURES]\nMeasCount=1\nMeasNum0=2\nMeasMode0=7\n", "a mode no exam knows"},
      {"[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=0\n", "reading 0 of an old exam"},
  };
  // The data file made here stays sound for the whole loop and only the side file is overwritten,
  // so each refusal is owed to the side file's text.
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  for (const Case& c : cases) {
    QFile f(side);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.text);
    // Closing writes the buffered text to disk; FormShow would otherwise read a file that may
    // still be empty.
    f.close();
    Boxes.clear();
    Window->FormShow({ArvDataFileName(side)});
    // The data file was passed, but the box must name the side file, since that is the damaged
    // one.
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("File damaged!\n") + side}) << c.why;
    // One bad entry refuses the whole exam: with readings 1 and 9 listed, reading 1 is sound but
    // must not be shown alone.
    EXPECT_TRUE(Window->Exam().NewExam()) << c.why << ": nothing of it is shown";
    // -1 means that no data file is held open, so a refused exam also lets go of the data file it
    // may have opened first.
    EXPECT_EQ(Window->Exam().KVFFileHandler(), -1) << c.why;
    EXPECT_EQ(Window->lvMeasList->topLevelItemCount(), 0) << c.why;
  }
  // The same exam with a sound side file opens.
  ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  Boxes.clear();
  // Opening the same path again also shows that the refusals before it left nothing behind that
  // would block a good exam.
  Window->FormShow({ArvDataFileName(side)});
  EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(u'|').toStdString();
  EXPECT_EQ(Window->Exam().MeasCount(), 5);
}

TEST_F(ArveloTest, ASideFileOfAnUnknownVersionIsRefusedAndKeepsItsMeasurements) {
  // A newer program's exam: its side file lists two measurements in a layout this program cannot read.
  const QString kvf = CopyTo("exam.kvf", Path("other"), QStringLiteral("A5.kvf"));
  const QString side = ArvSideFileName(kvf);
  // Apart from Major=3 the text follows the layout of version 2, so the refusal can rest only on
  // the version number and not on an unreadable entry.
  const QByteArray text = "[Version]\nMajor=3\nMinor=0\n[MEASURES]\nMeasCount=2\nMeasNum0=1\nMeasNum1=4\nMeasMode1=1\n";
  {
    QFile f(side);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // A file that cannot be opened gives an empty array, which differs from the text and data
  // compared below, so a file that vanished fails the test as well.
  const auto bytes = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray data = bytes(kvf);
  // Either file of the pair may name the exam, and both ways must end in the same refusal, which
  // names the side file.
  for (const QString& name : {kvf, side}) {
    Boxes.clear();
    Window->FormShow({name});
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Unknown file version 3.0\n") + side}) << name.toStdString();
    EXPECT_TRUE(Window->Exam().NewExam()) << "nothing of it is shown";
    EXPECT_EQ(Window->Exam().KVFFileHandler(), -1);
    // This test never shows the window, so isVisible would be false whatever the page's state;
    // isVisibleTo asks whether the page would appear with its window.
    EXPECT_FALSE(Window->ResultPages->isVisibleTo(Window.get())) << "no blank result page";
    // A note and Ctrl+S: nothing is written.
    QTest::keyClicks(Window->PatientPanel->NotesEdit, QStringLiteral("seen"));
    Window->UpdateActions();
    EXPECT_FALSE(Window->ActFileSave->isEnabled());
    Window->ActFileSave->trigger();
    // Writing the two known measurements back in the old layout would lose what the newer program
    // stored, so the bytes are compared and not just the action's state.
    EXPECT_EQ(bytes(side), text) << "the side file is never rewritten";
    EXPECT_EQ(bytes(kvf), data);
  }
}

TEST_F(ArveloTest, ASaveThatCannotBeWrittenNamesTheFileAndWhyAndKeepsTheEdits) {
  // What the box says of a file in the archive folder while the user may not write there.
  const QString archive = QDir::cleanPath(Archive());
  // Builds the full text of the expected box: the file's path, its folder without the closing
  // slash that Archive() adds, and the system's own words for EACCES, taken from strerror so that
  // the test does not depend on their wording.
  const auto refused = [&](const QString& file) {
    return QStringLiteral("File saving error\nCannot write the file %1: no file can be created in its folder %2 (%3)")
        .arg(file, archive, QString::fromLocal8Bit(std::strerror(EACCES)));
  };
  // A loaded exam in a folder the user may not write (the files his): its data file takes the patient data.
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  const QString kvf = ArvDataFileName(side);
  Window->FormShow({kvf});
  ASSERT_FALSE(Window->Exam().NewExam()) << BoxTexts().join(u'|').toStdString();
  QTest::keyClicks(Window->PatientPanel->NotesEdit, QStringLiteral("seen"));
  // The field may already hold notes from the exam file, so the whole text is read back instead of
  // taking "seen" for it.
  const QString notes = Window->PatientPanel->NotesEdit->text();
  Boxes.clear();
  {
    // The folder is locked only while this object lives; the inner block ends it before the save
    // is tried again.
    ReadOnlyFolder locked(Archive());
    Window->ActFileSave->trigger();
  }
  EXPECT_EQ(BoxTexts(), QStringList{refused(kvf)});
  EXPECT_TRUE(Window->Exam().MustSave()) << "the edits stay";
  EXPECT_TRUE(Window->ActFileSave->isEnabled());
  EXPECT_EQ(Window->PatientPanel->NotesEdit->text(), notes);
  Boxes.clear();
  // The save is repeated without a new edit: what the failed attempt kept must be enough to finish
  // it.
  Window->ActFileSave->trigger();
  EXPECT_TRUE(Boxes.empty()) << "saved once the folder may be written: " << BoxTexts().join(u'|').toStdString();
  EXPECT_FALSE(Window->Exam().MustSave());

  // A measured exam whose archive folder the user may not write: the copy into the archive is named.
  Window->Exam().SetMustSave(false);
  // With the changed flag off, the window starts a new exam without the save question, which would
  // otherwise add a box and need an answer.
  ASSERT_TRUE(Window->SetNewExamState());
  // Removing the first exam frees the name ARV0001.kvf. Left there, it would bring up the question
  // about replacing a record, and the check below that no copy exists would fail.
  QFile::remove(kvf);
  QFile::remove(side);
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf")};
  Window->MeasureBP(vmArm);
  ASSERT_EQ(Window->Exam().MeasCount(), 1) << BoxTexts().join(u'|').toStdString();
  Boxes.clear();
  {
    ReadOnlyFolder locked(Archive());
    Window->ActFileSave->trigger();
  }
  EXPECT_EQ(BoxTexts(), QStringList{refused(Archive() + QStringLiteral("ARV0001.kvf"))})
      << "the copy into the archive is named";
  EXPECT_TRUE(Window->Exam().MustSave());
  EXPECT_EQ(Window->Exam().MeasCount(), 1);
  // A failed copy must leave no file behind under the archive name.
  EXPECT_FALSE(QFile::exists(Archive() + QStringLiteral("ARV0001.kvf")));
}

TEST_F(ArveloTest, AnExamTheUserMayReadButNotWriteIsRefusedAsReadOnly) {
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  const QString kvf = ArvDataFileName(side);
  const auto bytes = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The content is read before the file is made unwritable, as the reference for the last check.
  const QByteArray before = bytes(kvf);
  UnwritableFile unwritable(kvf);
  // The skip leaves the test here and is reported as skipped, not as passed.
  if (!unwritable.Foreign()) GTEST_SKIP() << "only root can give the test a file of another user";
  Boxes.clear();
  Window->FormShow({kvf});
  EXPECT_EQ(BoxTexts(), QStringList{ReadOnlyRefusalText(kvf)}) << "the file is named with the real cause";
  // The line above takes its expected text from a helper, whatever that says; the wording that
  // tells the user the cause is therefore checked by itself.
  EXPECT_TRUE(BoxTexts().join(u'|').contains(QStringLiteral("read-only")));
  EXPECT_TRUE(Window->Exam().NewExam());
  EXPECT_EQ(Window->Exam().KVFFileHandler(), -1);
  EXPECT_EQ(bytes(kvf), before);
}

TEST_F(ArveloTest, AnEventRowIsNoMeasurement) {
  const QString kvf = CopyTo("with_event.kvf", Archive(), QStringLiteral("EVT0001.kvf"));
  int event = 0, reading = 0;
  const int32_t h = OpenKVFFileReadOnly(ToLibPath(kvf).c_str());
  ASSERT_GT(h, 0);
  // Rows count from 1, and type 1 is a reading. The conditional picks the variable that receives
  // the row, so the last row of each kind remains: for reading, event, reading it gives reading 3
  // and event 2.
  for (int row = 1; row <= GetMeasCount(h); ++row) (GetMeasType(h, row) == 1 ? reading : event) = row;
  FreeKVFFile(h);
  // Rows start at 1, so a 0 left in either variable means that the kind was not found.
  ASSERT_TRUE(event > 0 && reading > 0) << "the fixture has an event row and a reading";
  const QString side = ArvSideFileName(kvf);
  QFile f(side);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Both numbers name rows that exist in the data file, so the refusal must come from the kind of
  // the second row and not from its number.
  f.write(QStringLiteral("[Version]\nMajor=2\n[MEASURES]\nMeasCount=2\nMeasNum0=%1\nMeasNum1=%2\n")
              .arg(reading)
              .arg(event)
              .toLatin1());
  f.close();
  Window->FormShow({side});
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("File damaged!\n") + side});
  EXPECT_TRUE(Window->Exam().NewExam());
}

TEST_F(ArveloTest, EveryPatientFieldMarksTheExamChanged) {
  Window->FormShow({ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5})});
  ASSERT_FALSE(Window->Exam().NewExam());
  TArvPatientPanel& panel = *Window->PatientPanel;
  QStringList walked;
  // Runs one edit against an unchanged exam. The failing ASSERT would leave only this lambda, but
  // the field would then not be counted, and the total at the end would not match.
  const auto check = [&](QWidget* field, const std::function<void()>& edit) {
    Window->Exam().SetMustSave(false);
    Window->UpdateActions();
    ASSERT_FALSE(Window->ActFileSave->isEnabled());
    // UpdateActions is not called after the edit, so the edit itself has to bring the save action
    // back to life.
    edit();
    const QString name = field->objectName().isEmpty() ? QString::number(walked.size()) : field->objectName();
    walked << name;
    EXPECT_TRUE(Window->Exam().MustSave()) << name.toStdString() << " (" << field->metaObject()->className() << ')';
    EXPECT_TRUE(Window->ActFileSave->isEnabled()) << name.toStdString();
  };
  // Every field the user can edit, as the user edits it: typed into, a list entry chosen, a spin button.
  const QList<TBPSpinEdit*> spins = panel.findChildren<TBPSpinEdit*>();
  for (QLineEdit* edit : panel.findChildren<QLineEdit*>()) {
    // A spin edit holds a line edit of its own, which the recursive search finds too; it is left
    // to the loop over the spins, or it would be walked twice.
    const bool inSpin = std::any_of(spins.begin(), spins.end(), [edit](TBPSpinEdit* s) { return s->isAncestorOf(edit); });
    // isHidden is asked because the window is not shown here: isVisible would be false for every
    // field and the loop would test nothing.
    if (inSpin || edit->isHidden() || !edit->isEnabled() || edit->isReadOnly()) continue;
    check(edit, [edit] { QTest::keyClicks(edit, QStringLiteral("7")); });
  }
  for (QComboBox* list : panel.findChildren<QComboBox*>()) {
    if (list->isHidden() || !list->isEnabled()) continue;
    // Steps to the next entry and from the last back to the first: in a list of three, 2 becomes
    // 0.
    check(list, [list] { list->setCurrentIndex((list->currentIndex() + 1) % list->count()); });
  }
  for (TBPSpinEdit* spin : spins) {
    if (spin->isHidden() || !spin->isEnabled() || spin->ReadOnly()) continue;
    check(spin, [spin] { spin->Increment(false); });
    // The keyboard's arrows step the number as its buttons do.
    check(spin, [spin] {
      // The key has its own check, with the flag reset before it, so the button's edit just above
      // cannot make it pass.
      spin->SetFocus();
      QTest::keyClick(spin->Editor(), Qt::Key_Down);
    });
  }
  // Name, card, address, physician, doctor, department, ward, phone, notes, therapy, reasons; sex, arm,
  // cuff, sleep quality; age, height, weight, arm circumference, each with its button and its key.
  EXPECT_EQ(walked.size(), 11 + 4 + 4 * 2) << walked.join(u',').toStdString();

  // An edit of a field that did not count before is asked about, and saved.
  Window->Exam().SetMustSave(false);
  QTest::keyClicks(panel.WardEdit, QStringLiteral("9"));
  const QString ward = panel.WardEdit->text();
  // Cancel keeps both the exam and its changed flag, so the save that follows still has the ward
  // to write.
  Answers = {IDCANCEL};
  Boxes.clear();
  EXPECT_FALSE(Window->SetNewExamState()) << "the ward's edit is asked about";
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Data has been changed! Save?")});
  Window->ActFileSave->trigger();
  EXPECT_FALSE(Window->Exam().MustSave());
  // The window lets go of the file first; the ward is then read from disk through a fresh handle
  // and not from the exam in memory.
  Window->CloseExam();
  int32_t h = OpenKVFFileReadOnly(ToLibPath(ArvDataFileName(Archive() + QStringLiteral("ARV0001.kvf"))).c_str());
  ASSERT_GT(h, 0);
  TPatDataLib data;
  ASSERT_NE(GetPatData(h, &data), SFX_FALSE);
  FreeKVFFile(h);
  EXPECT_EQ(FromLibText(data._Palata), ward);
}

TEST_F(ArveloTest, UntickingARowExcludesTheMeasurementInTheFile) {
  Window->FormShow({ArchivedExam("change.kvf", {1, 2, 3})});
  TArvMeasListView& list = *Window->lvMeasList;
  const int sys = Window->MeasListContent().Columns().ValueColumnIndex(viSYS);
  // The percentage compares a reading with the one before it: 120 to 140 is +16.7%, shown as +17%,
  // and 140 to 135 is -3.6%, shown as -4%.
  EXPECT_EQ(list.DisplayText(1, sys), QStringLiteral(" 140 (+17%)"));
  EXPECT_TRUE(list.CellIsRed(1, sys));
  EXPECT_TRUE(list.CellIsRed(0, sys)) << "linked to the big change after it";
  EXPECT_EQ(list.DisplayText(2, sys), QStringLiteral(" 135 ( -4%)"));
  EXPECT_FALSE(list.CellIsRed(2, sys));

  // Setting the check state of the item is what a click on its box does, so the list has to pass
  // the change on to the exam by itself.
  list.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(Window->Exam().GetMeasEnabled(1));
  EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
  // With 140 left out, 135 is compared with 120 instead: +12.5%, shown as +12%.
  EXPECT_EQ(list.DisplayText(2, sys), QStringLiteral(" 135 (+12%)"));
  // The mean takes in only the enabled readings: (120 + 135) / 2 = 127.5.
  EXPECT_FLOAT_EQ(Window->Exam().GetCalculatedValue(vmArm, vsUnknown, viSYS).MeasValue, 127.5f);
  TMeasRecLib rec;
  // The list and the exam count from 0 and the file's readings from 1, so row 1 is reading 2. A
  // filled edit status shows that the exclusion reached the file.
  ASSERT_NE(GetMeasRec(Window->Exam().KVFFileHandler(), 2, &rec), SFX_FALSE);
  EXPECT_STRNE(rec._EditStatus, "");
  list.SelectRow(1);
  // The action's text depends on the selected row, so it is refreshed after the selection and
  // before it is read.
  Window->UpdateActions();
  EXPECT_EQ(Window->actInvertMeas->text(), QStringLiteral("Enable measurement"));
  Window->actInvertMeas->trigger();
  EXPECT_TRUE(Window->Exam().GetMeasEnabled(1));
}

TEST_F(ArveloTest, TheAortaLengthIsTakenFromItsDialog) {
  Window->FormShow({ArchivedExam("aix_10.kvf", {1})});
  std::optional<int> shown;
  Window->AskAortaLength = [&](std::optional<int> current) {
    shown = current;
    return std::optional<int>(60);
  };
  Window->AortaButtonClick();
  // The dialog must be offered the length in force, 50, and not an empty value; the 60 it answers
  // then has to reach the exam, the panel and the changed flag.
  EXPECT_EQ(shown, std::optional<int>(50));
  EXPECT_EQ(Window->Exam().GetAortaLen(), 60);
  EXPECT_EQ(Window->PatientPanel->AortaLength(), 60);
  EXPECT_TRUE(Window->Exam().MustSave());
  // An empty optional is the dialog's cancel, which differs from any length that could be entered.
  Window->AskAortaLength = [](std::optional<int>) { return std::optional<int>(); };
  Window->AortaButtonClick();
  EXPECT_EQ(Window->Exam().GetAortaLen(), 60) << "cancel changes nothing";
}

TEST_F(ArveloTest, TheReliabilityChartsFollowTheSelectedRow) {
  Window->resize(1200, 900);
  // The window is really shown here because the checks below use isVisible, which is false for
  // anything inside a hidden window.
  Window->show();
  Window->FormShow({ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5})});
  // The charts are checked with the results page in front, since a widget on a tab that is not
  // current is not visible.
  Window->PageControl->setCurrentWidget(Window->ResultsPage);
  Window->lvMeasList->SelectRow(2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window->ReliabilityGroup->isVisible());
  // The series are indexed right below, so an empty list has to stop the test here.
  ASSERT_FALSE(Window->CurveChart->Series.empty());
  EXPECT_GT(Window->CurveChart->Series[0].Count(), 5) << "the steps of the reading";
  EXPECT_GT(Window->PressureChart->Series[0].Count(), 100);
  // Row -1 takes the selection away; without a reading to judge, the whole group must disappear.
  Window->lvMeasList->SelectRow(-1);
  EXPECT_FALSE(Window->ReliabilityGroup->isVisible());
  Window->hide();
}

}  // namespace
}  // namespace pulvo
