// The vascular exam generator: a version-2 side file for a sample record, the readings it lists (rows, not
// reading numbers, so that the vascular program reads the same readings back), its refusals (a missing
// file, an existing side file, nothing loaded), the question before it replaces a side file, a failed
// write reported as such, and the rows' display.
#include "arv_generator_form.h"
#include "records/lib_records.h"
#include "sandbox.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "vascular/arv_info.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pulvo {
namespace {

// QApplication keeps references to argc and argv, so they are static and live as long as it does.
// One application serves all the tests of the process and is not deleted.
QApplication& App() {
  static int argc = 1;
  static char name[] = "arvgenerator_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Gives each test a new window, a temporary folder for its files, and a message box handler that
// records texts and captions instead of waiting for a user.
class ArvGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application must exist before the first widget is created.
    App();
    Window = std::make_unique<TfrArvGeneratorMain>();
    previous_ = SetMessageBoxHandler([this](QWidget*, const QString& text, const QString& caption, unsigned flags) {
      Texts << text;
      Captions << caption;
      // The mask drops the icon bits and keeps the kind of buttons: MB_YESNO | MB_ICONQUESTION is
      // not MB_OK, so the test's Answer is returned, while a plain error or information box gets
      // IDOK.
      return (flags & 0x0F) == MB_OK ? IDOK : Answer;
    });
  }
  // The handler captures this fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { SetMessageBoxHandler(previous_); }

  QString Copy(const QString& source, const QString& name) {
    const QString target = dir_.filePath(name);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    // QFile::copy carries the source's permissions over. Without the owner's write permission a
    // copy of a write-protected sample would load as read only and change the group title.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
  }
  static QString Fixture(const char* name) { return QStringLiteral(PULVO_VASCULAR_FIXTURE_DIR "/") + QLatin1String(name); }
  // A file that cannot be opened gives an empty array, the same as an empty file.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<TfrArvGeneratorMain> Window;
  QStringList Texts, Captions;
  // Questions are declined unless a test sets IDYES.
  int Answer = IDNO;
  QTemporaryDir dir_;

 private:
  MessageBoxHandler previous_;
};

TEST_F(ArvGeneratorTest, ASampleRecordBecomesAVersionTwoExam) {
  const QString kvf = Copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), QStringLiteral("DIP00001.kvf"));
  ASSERT_TRUE(Window->LoadKVF(kvf));
  const TArvRecordArr& rows = Window->ArvRecordArr();
  // An ASSERT, because the test goes on to index the first two rows.
  ASSERT_GT(rows.size(), 20u);
  EXPECT_EQ(Window->lvKVF->topLevelItemCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(Window->FileGroup->title(), QStringLiteral("File \"") + kvf + u'"');
  Window->ToggleRow(1);
  Window->GenerateArvExecute();
  // Exactly one text also shows that no question was asked, as the record had no side file yet.
  ASSERT_EQ(Texts, QStringList{QStringLiteral("File \"") + ArvSideFileName(kvf) + QStringLiteral("\" generated")});
  EXPECT_EQ(Captions, QStringList{QStringLiteral("Generate...")});

  TArvSideFile side;
  ASSERT_TRUE(ReadArvSideFile(ArvSideFileName(kvf), side));
  EXPECT_EQ(side.Version, (TArvFileVersion{2, 0}));
  ASSERT_EQ(side.Entries.size(), rows.size()) << "every good reading, included or not";
  EXPECT_EQ(side.Entries[1].MeasMode, vmLeg);
  EXPECT_EQ(side.Entries[0].MeasMode, vmArm);
  // The entries must keep the order of the rows, since they are compared index by index.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(side.Entries[i].MeasNum, rows[i].MeasNum);
}

TEST_F(ArvGeneratorTest, TheExamNamesTheRowsTheVascularProgramReadsBack) {
  const QString kvf = Copy(Fixture("with_event.kvf"), QStringLiteral("with_event.kvf"));
  ASSERT_TRUE(Window->LoadKVF(kvf));
  const TArvRecordArr& rows = Window->ArvRecordArr();
  ASSERT_EQ(rows.size(), 4u) << "the event and the failed reading are left out";
  // The numbers are rows of the data file and have gaps where readings were left out: the list's
  // positions 0 to 3 hold rows 2, 3, 5 and 6. The last time is 1510 minutes, 25 * 60 + 10, and is
  // shown without wrapping to the next day.
  struct Expected {
    int row, sys, dia;
    bool enabled;
    const char* time;
  } expected[] = {{2, 121, 80, true, "10:00"}, {3, 133, 84, true, "10:03"}, {5, 127, 82, false, "10:09"},
                  {6, 125, 81, true, "25:10"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].MeasNum, expected[i].row) << i;
    EXPECT_EQ(rows[i].SYS, expected[i].sys) << i;
    EXPECT_EQ(rows[i].DIA, expected[i].dia) << i;
    EXPECT_EQ(rows[i].Enabled, expected[i].enabled) << i;
    const QTreeWidgetItem* item = Window->lvKVF->topLevelItem(static_cast<int>(i));
    EXPECT_EQ(item->text(1), QLatin1String(expected[i].time)) << i;
    EXPECT_EQ(item->checkState(0), expected[i].enabled ? Qt::Checked : Qt::Unchecked) << i;
    EXPECT_EQ(item->text(4), QStringLiteral("Arm"));
  }
  Window->GenerateArvExecute();
  TArvInfo exam;
  // The exam is given the data file and finds the side file written beside it, so this checks the
  // generator's output through the reader's own path.
  ASSERT_TRUE(exam.Load(kvf));
  ASSERT_EQ(exam.MeasCount(), 4);
  std::vector<float> sys;
  for (int i = 0; i < exam.MeasCount(); ++i)
    sys.push_back(GetCorrectedMeasValueR(exam.KVFFileHandler(), exam.Meas(i)->MeasNum(), viSYS));
  // Had the side file held list positions instead of data file rows, these values would come from
  // other readings.
  EXPECT_EQ(sys, (std::vector<float>{121, 133, 127, 125})) << "the readings the generator showed";
}

TEST_F(ArvGeneratorTest, CheckBoxesOnlyShowAndDoubleClicksSwitchTheSite) {
  ASSERT_TRUE(Window->LoadKVF(Copy(Fixture("with_event.kvf"), QStringLiteral("e.kvf"))));
  QTreeWidgetItem* excluded = Window->lvKVF->topLevelItem(2);
  // Setting the state from code emits itemChanged just as a click does, with FFilling false, so
  // ItemChanged runs before this call returns and has already restored the box.
  excluded->setCheckState(0, Qt::Checked);
  EXPECT_EQ(excluded->checkState(0), Qt::Unchecked) << "set back to the reading's inclusion";
  EXPECT_FALSE(Window->ArvRecordArr()[2].Enabled);
  Window->ToggleRow(0);
  EXPECT_EQ(Window->lvKVF->topLevelItem(0)->text(4), QStringLiteral("Ankle"));
  Window->ToggleRow(0);
  EXPECT_EQ(Window->lvKVF->topLevelItem(0)->text(4), QStringLiteral("Arm")) << "twice is back to the arm";
  // Rows outside the list must be ignored; the test passes if these two calls do no harm.
  Window->ToggleRow(-1);
  Window->ToggleRow(99);
}

TEST_F(ArvGeneratorTest, RefusalsLeaveThePreviousRows) {
  const QString kvf = Copy(Fixture("with_event.kvf"), QStringLiteral("r.kvf"));
  ASSERT_TRUE(Window->LoadKVF(kvf));
  const QString other = Copy(Fixture("four.kvf"), QStringLiteral("other.kvf"));
  // The side file alone must cause the refusal, as the record beside it is a proper copy.
  QFile side(ArvSideFileName(other));
  ASSERT_TRUE(side.open(QIODevice::WriteOnly));
  side.write("[Version]\nMajor=2\n");
  side.close();
  QFile broken(dir_.filePath(QStringLiteral("broken.kvf")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a data file");
  broken.close();
  struct Case {
    QString file;
    QString text;  // empty: the library's text of its state
    const char* caption;
  } cases[] = {
      {dir_.filePath(QStringLiteral("none.kvf")), QStringLiteral("File not found."), "Error"},
      {other, QStringLiteral("File \"") + ArvSideFileName(other) + QStringLiteral("\" already exists."), "Error"},
      {broken.fileName(), QString(), "File open error"},
  };
  for (const Case& c : cases) {
    Texts.clear();
    Captions.clear();
    EXPECT_FALSE(Window->LoadKVF(c.file));
    ASSERT_EQ(Texts.size(), 1) << c.file.toStdString();
    // The broken file's text depends on the library's state, so for it just the number of boxes
    // and the caption are checked.
    if (!c.text.isEmpty()) {
      EXPECT_EQ(Texts[0], c.text);
    }
    EXPECT_EQ(Captions[0], QLatin1String(c.caption));
    EXPECT_EQ(Window->CurrentKVFFileName(), kvf) << "the record loaded before stays";
    EXPECT_EQ(Window->lvKVF->topLevelItemCount(), 4);
  }
}

TEST_F(ArvGeneratorTest, NothingIsGeneratedWithoutARecord) {
  EXPECT_FALSE(Window->actGenerateArv->isEnabled());
  // Called directly, past the disabled action, to reach the method's own check.
  Window->GenerateArvExecute();
  EXPECT_EQ(Texts, QStringList{QStringLiteral("Load a data file first.")});
  EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.arv")}).isEmpty());
}

TEST_F(ArvGeneratorTest, AnExistingSideFileIsReplacedOnlyOnYes) {
  const QString kvf = Copy(Fixture("with_event.kvf"), QStringLiteral("q.kvf"));
  ASSERT_TRUE(Window->LoadKVF(kvf));
  // Written after the load, because LoadKVF would refuse a record that already has a side file.
  QFile side(ArvSideFileName(kvf));
  ASSERT_TRUE(side.open(QIODevice::WriteOnly));
  side.write("[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=3\n");
  side.close();
  Answer = IDNO;
  Window->GenerateArvExecute();
  ASSERT_EQ(Texts, QStringList{QStringLiteral("File \"") + ArvSideFileName(kvf) + QStringLiteral("\" already exists. Continue")});
  // Declining must leave the old file's bytes as they were.
  EXPECT_EQ(Read(side.fileName()), QByteArray("[Version]\nMajor=1\n[MEASURE]\nFArmMeasNum=3\n"));
  Texts.clear();
  Answer = IDYES;
  Window->GenerateArvExecute();
  // Two boxes this time: the question, then the report that the file was generated.
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_TRUE(Texts[1].endsWith(QStringLiteral("\" generated")));
  TArvSideFile read;
  ASSERT_TRUE(ReadArvSideFile(side.fileName(), read));
  EXPECT_EQ(read.Version.Major, 2);
  EXPECT_EQ(read.Entries.size(), 4u);
}

TEST_F(ArvGeneratorTest, ARecordTheUserMayNotWriteLoadsAndOneInUseIsSaidToBe) {
  // Another program holds the record, as the suite's programs hold an open record for writing.
  const QString held = Copy(Fixture("with_event.kvf"), QStringLiteral("held.kvf"));
  const int holder = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
  // A flock lock belongs to the open file and not to the process, so this lock conflicts with
  // another open made by the same test program. LOCK_NB makes the call fail at once rather than
  // wait.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(Window->LoadKVF(held));
  ::close(holder);
  EXPECT_EQ(Texts, QStringList{QStringLiteral("File reading error! File might be used by other software.\n") + held});
  EXPECT_EQ(Captions, QStringList{QStringLiteral("File open error")});

  // A record of another user, readable but not writable: the generator only reads it.
  Texts.clear();
  const QString kvf = Copy(Fixture("with_event.kvf"), QStringLiteral("foreign.kvf"));
  const QByteArray before = Read(kvf);
  UnwritableFile unwritable(kvf);
  // The skip comes this late so that the part about a record in use is still checked for users
  // other than root.
  if (!unwritable.Foreign()) GTEST_SKIP() << "only root can give the test a file of another user";
  ASSERT_TRUE(Window->LoadKVF(kvf)) << Texts.join(u'|').toStdString();
  EXPECT_TRUE(Texts.isEmpty());
  EXPECT_GT(Window->lvKVF->topLevelItemCount(), 0);
  EXPECT_EQ(Window->FileGroup->title(), QStringLiteral("File \"") + kvf + QStringLiteral("\" (read only)"));
  // Loading must not have altered a byte of the record.
  EXPECT_EQ(Read(kvf), before);
}

TEST_F(ArvGeneratorTest, AFailedWriteIsReportedAsAFailure) {
  // A folder of its own, so that it can be made read only without touching the rest of the
  // temporary folder.
  const QString folder = dir_.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString kvf = folder + QStringLiteral("/w.kvf");
  ASSERT_TRUE(QFile::copy(Fixture("with_event.kvf"), kvf));
  QFile::setPermissions(kvf, QFile::permissions(kvf) | QFileDevice::WriteOwner);
  ASSERT_TRUE(Window->LoadKVF(kvf));
  {
    // Locked after the load and just for the write: the side file does not exist yet, and creating
    // it needs write permission on the folder.
    ReadOnlyFolder locked(folder);
    Window->GenerateArvExecute();
  }
  // A single box means that the failure was reported and no success message followed it.
  ASSERT_EQ(Texts.size(), 1);
  EXPECT_TRUE(Texts[0].startsWith(QStringLiteral("File \"") + ArvSideFileName(kvf) + QStringLiteral("\" could not be written: ")))
      << Texts[0].toStdString();
  EXPECT_FALSE(QFile::exists(ArvSideFileName(kvf)));
}

}  // namespace
}  // namespace pulvo
