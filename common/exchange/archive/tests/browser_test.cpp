// The archive browser over a folder of sample files, with the real device library and its archive index.
#include "archive_fixture.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/archive_list_model.h"
#include "exchange/archive/cd_manager_form.h"
#include "exchange/archive/pack_form.h"
#include "records/lib_records.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo::test {
namespace {

class BrowserTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    TArcSortState::Shared() = TArcSortState();
    Browser = std::make_unique<TSelectFileFromArcForm>();
    Browser->IndexFolder = Path("index");
    QDir().mkpath(Path("index"));
    Browser->RunForm = [this](QDialog* form) {
      Shown << form->objectName();
      if (OnForm) OnForm(form);
      return int(QDialog::Accepted);
    };
  }
  // The rows as listed: code column, name column.
  QStringList Codes() const {
    QStringList codes;
    for (int i = 0; i < Browser->RowCount(); ++i) codes << Browser->RowText(i, acCode);
    return codes;
  }
  // The first row of the code; -1 when none.
  int RowOfCode(const QString& code) const { return static_cast<int>(Codes().indexOf(code)); }
  QString Text(const QString& code, int column) const {
    const int row = RowOfCode(code);
    return row >= 0 ? Browser->RowText(row, column) : QStringLiteral("(no row %1)").arg(code);
  }
  void Select(const QString& code) {
    const int row = RowOfCode(code);
    ASSERT_GE(row, 0) << code.toStdString();
    Browser->SelectRowAt(row);
  }

  std::unique_ptr<TSelectFileFromArcForm> Browser;
  QStringList Shown;
  std::function<void(QDialog*)> OnForm;
};

TEST_F(BrowserTest, DamagedFilesAreShownAsSuchWithTheirReasonAndListingChangesNoFile) {
  const QStringList samples = AddSamples();
  const QString spoiled = AddSampleAs(QStringLiteral("WCM00004.kvf"), QStringLiteral("SPOILED.kvf"));
  {
    QFile f(spoiled);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("NOT A KVF FILE..");
  }
  const QString empty = Archive + QStringLiteral("EMPTY.kvf");
  WriteFile(empty, {});
  const QString held = AddSampleAs(QStringLiteral("WCM00004.kvf"), QStringLiteral("HELD.kvf"));
  const int holder = ::open(QFile::encodeName(held).constData(), O_RDWR);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0) << "another program writes it";

  QMap<QString, FileState> before;
  for (const QString& f : samples + QStringList{spoiled, empty, held}) before[f] = StateOf(f);

  Browser->FormShow();
  EXPECT_EQ(Browser->RowCount(), 8);
  struct Case {
    const char* code;
    const char* name;
    const char* why;
  } cases[] = {
      {"SPOILED", "? (File damaged)", "not the KVF layout"},
      {"EMPTY", "? (File damaged)", "an empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString code = QString::fromLatin1(c.code);
    ASSERT_GE(RowOfCode(code), 0);
    EXPECT_EQ(Text(code, acName), QString::fromLatin1(c.name));
    EXPECT_EQ(Text(code, acDate), "?") << "no date is guessed";
    EXPECT_EQ(Text(code, acReadings), "?");
    Boxes.Boxes.clear();
    Select(QString::fromLatin1(c.code));
    Browser->SelectFile();
    EXPECT_NE(Browser->result(), QDialog::Accepted) << "a damaged file is not opened";
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
    EXPECT_TRUE(Boxes.Boxes[0].Text.startsWith(QStringLiteral("File reading error: "))) << Boxes.Boxes[0].Text.toStdString();
    Boxes.Boxes.clear();
    Browser->ExportFile();
    EXPECT_EQ(Boxes.Texts().size(), 1) << "nor exported";
  }
  EXPECT_EQ(Text(QStringLiteral("WCM00004"), acName), "Moreau");
  EXPECT_EQ(Codes().count(QStringLiteral("WCM00004")), 2) << "a file another program holds is read all the same";
  EXPECT_EQ(Text(QStringLiteral("DIP00001"), acName), "Lindqvist");
  EXPECT_EQ(Text(QStringLiteral("DIP00001"), acReadings).toInt() > 0, true);
  ::close(holder);
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_TRUE(StateOf(it.key()) == it.value()) << it.key().toStdString() << " was changed by listing";
}

TEST_F(BrowserTest, SortKeysBehaveAsClicked) {
  AddSamples();
  Browser->FormShow();
  EXPECT_EQ(Codes(), (QStringList{"DIP00001", "DIP00005", "NDP00002", "NPK00003", "WCM00004"}))
      << "a fresh folder sorts by code ascending";

  // The samples' start dates, from the files themselves.
  QMap<QString, qint64> start;
  for (int i = 0; i < Browser->RowCount(); ++i) {
    Browser->SelectRowAt(i);
    start[Browser->CurrentPatientInfoItem()->FCode] = Browser->CurrentPatientInfoItem()->StartSeconds();
  }
  auto byStart = [&](bool ascending) {
    QStringList codes = start.keys();
    std::stable_sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) {
      return ascending ? start[a] < start[b] : start[a] > start[b];
    });
    return codes;
  };
  Browser->HeaderClick(acDate);
  EXPECT_EQ(Codes(), byStart(true)) << "Date: ascending";
  Browser->HeaderClick(acDate);
  EXPECT_EQ(Codes(), byStart(false)) << "Date again: descending";
  Browser->HeaderClick(acCode);
  EXPECT_EQ(Codes(), (QStringList{"DIP00001", "DIP00005", "NDP00002", "NPK00003", "WCM00004"}));
  EXPECT_EQ(TArcSortState::Shared().Keys()[2], (TArcSortKey{acDate, false})) << "date in code's former place";

  // The sort outlives the browser, and a refresh of the same folder keeps it and the selection.
  Browser->HeaderClick(acCode);
  Select(QStringLiteral("NPK00003"));
  Browser->FormShow();
  EXPECT_EQ(Codes().first(), "WCM00004") << "code descending kept";
  ASSERT_NE(Browser->CurrentPatientInfoItem(), nullptr);
  EXPECT_EQ(Browser->CurrentPatientInfoItem()->FCode, "NPK00003");
}

TEST_F(BrowserTest, DeleteGoesToTheTrashAndMovesTheSelectionUp) {
  const QStringList samples = AddSamples();
  Browser->FormShow();
  Select(QStringLiteral("WCM00004"));  // the last row
  Boxes.Answers = {IDYES};
  Browser->DeleteFile();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "Are you sure you want to delete the file?: WCM00004.kvf?");
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_FALSE(QFile::exists(Archive + "WCM00004.kvf"));
  ASSERT_FALSE(Browser->LastTrashPath.isEmpty());
  EXPECT_TRUE(QFile::exists(Browser->LastTrashPath)) << "kept in the trash, not removed";
  EXPECT_EQ(StateOf(Browser->LastTrashPath).Hash, StateOf(Sample("WCM00004.kvf")).Hash);
  EXPECT_TRUE(Browser->LastTrashPath.startsWith(Path("data"))) << "the user's trash";
  EXPECT_EQ(Codes().size(), 4);
  ASSERT_NE(Browser->CurrentPatientInfoItem(), nullptr);
  EXPECT_EQ(Browser->CurrentPatientInfoItem()->FCode, "NPK00003") << "the row above";

  // No: nothing happens. The file open in the main window is refused.
  Boxes.Boxes.clear();
  Boxes.Answers = {IDNO};
  Browser->DeleteFile();
  EXPECT_TRUE(QFile::exists(Archive + "NPK00003.kvf"));
  Boxes.Boxes.clear();
  Browser->LastOpenedFile = Archive + "NPK00003.kvf";
  Browser->DeleteFile();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Warning");
  EXPECT_EQ(Boxes.Boxes[0].Text,
            "File \"NPK00003.kvf\" is open.\nThis operation cannot be applied to an open file.");
  EXPECT_TRUE(QFile::exists(Archive + "NPK00003.kvf"));
  Boxes.Boxes.clear();
  Browser->SelectFile();
  EXPECT_EQ(Boxes.Texts(), QStringList{"File \"NPK00003.kvf\" is open."});
}

TEST_F(BrowserTest, SideFilesMarkTheirRowsAndNewFilesAreMarked) {
  AddSamples();
  WriteFile(Archive + "DIP00005.arv", "[Version]\nMajor=2\n");
  Browser->NewFileTest = [](const QString& name) { return name == "NDP00002.kvf"; };
  Browser->FormShow();
  EXPECT_EQ(Text("DIP00005", acArv), " X ");
  EXPECT_EQ(Text("DIP00001", acArv), "");
  EXPECT_EQ(Text("NDP00002", acNew), " X ");
  Browser->UnCheckNew(QStringLiteral("/elsewhere/ndp00002.KVF"));
  EXPECT_EQ(Text("NDP00002", acNew), "") << "name compared without regard to case or folder";

  TSelectFileFromArcForm vascular;
  vascular.IndexFolder = Path("index");
  vascular.OnlyArvFiles = true;
  vascular.FormShow();
  ASSERT_EQ(vascular.RowCount(), 1);
  EXPECT_EQ(vascular.RowText(0, acCode), "DIP00005");
}

TEST_F(BrowserTest, OpeningChoosesTheFileAndExportAndPackReachTheirForms) {
  AddSamples();
  Browser->FormShow();
  EXPECT_FALSE(Browser->ActOpen->isEnabled()) << "no row selected yet";
  EXPECT_EQ(Browser->FileName(), Archive);
  Select(QStringLiteral("DIP00005"));
  EXPECT_TRUE(Browser->ActOpen->isEnabled());
  OnForm = [this](QDialog* form) {
    if (auto* pack = qobject_cast<TFrmPack*>(form)) {
      EXPECT_EQ(pack->PackFileName, Archive + "DIP00005.kvf");
      pack->mrDone = true;
    }
  };
  Browser->ExportFile();
  Browser->PackFile();
  EXPECT_EQ(Shown, (QStringList{"FrmExport", "FrmPack"}));
  ASSERT_NE(Browser->CurrentPatientInfoItem(), nullptr) << "refreshed after packing, the row kept";
  Browser->SelectFile();
  EXPECT_EQ(Browser->result(), QDialog::Accepted);
  EXPECT_EQ(Browser->LastOpenedFile, Archive + "DIP00005.kvf");
}

// The second showing, with the record chosen the first time open: the arrows move the selection from
// that record's row, and Enter opens the row selected then.
TEST_F(BrowserTest, TheArrowsMoveTheSelectionAndEnterOpensTheSelectedRow) {
  AddSamples();
  Browser->FormShow();
  Browser->show();
  Select(QStringLiteral("DIP00001"));
  Browser->SelectFile();
  ASSERT_EQ(Browser->LastOpenedFile, Archive + "DIP00001.kvf");
  Browser->LastOpenedFile = Archive + "DIP00001.kvf";

  Browser->FormShow();
  Browser->show();
  QApplication::setActiveWindow(Browser.get());
  ASSERT_EQ(Browser->FList->currentIndex().row(), RowOfCode(QStringLiteral("DIP00001")));
  const QStringList codes = Codes();
  const int first = static_cast<int>(codes.indexOf(QStringLiteral("DIP00001")));
  ASSERT_GE(codes.size(), first + 4);
  for (int step = 1; step <= 3; ++step) {
    QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Browser->FList;
    QTest::keyClick(focus, Qt::Key_Down);
    ASSERT_NE(Browser->CurrentPatientInfoItem(), nullptr) << "step " << step;
    EXPECT_EQ(Browser->CurrentPatientInfoItem()->FFileName, codes[first + step] + ".kvf") << "step " << step;
  }
  QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Browser->FList;
  QTest::keyClick(focus, Qt::Key_Return);
  EXPECT_EQ(Browser->result(), QDialog::Accepted);
  EXPECT_EQ(Browser->LastOpenedFile, Archive + codes[first + 3] + ".kvf");
}

TEST_F(BrowserTest, ComparisonVariantHidesDeleteAndPackAndFiltersEarlierRecords) {
  AddSamples();
  AddSampleAs(QStringLiteral("DIP00001.kvf"), QStringLiteral("NEWER.kvf"));
  Browser->HideDeleteAndPack();
  Browser->FormShow();
  Select(QStringLiteral("DIP00001"));
  Boxes.Answers = {IDYES};
  Browser->DeleteFile();
  Browser->PackFile();
  EXPECT_TRUE(Boxes.Boxes.empty());
  EXPECT_TRUE(QFile::exists(Archive + "DIP00001.kvf"));
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_FALSE(Browser->DeleteButton->isVisibleTo(Browser.get()));
  EXPECT_TRUE(Browser->ExportButton->isVisibleTo(Browser.get()));

  // The newer record of Lindqvist is NEWER.kvf, started long after the samples: only the earlier record
  // of the same patient stays, not NEWER.kvf itself nor the other patients.
  TBPInfoLib newer;
  newer._DateInit = TDateLib{1, 1, 2100};
  LibStrPCopy(newer._PatName, "Lindqvist");
  Browser->PrepareArchFilter(&newer, Archive + "NEWER.kvf");
  EXPECT_TRUE(Browser->ArchFilterEnabled());
  Browser->FillList(true);
  EXPECT_EQ(Codes(), QStringList{"DIP00001"});
  Browser->SetArchFilterEnabled(false);
  Browser->FillList(true);
  EXPECT_EQ(Codes().size(), 6);
}

// Records PulvoArc merged under names longer than the 12 bytes the index file keeps (two of them beginning
// with the same 12 bytes) are listed with their own patient, date and readings, and open under their names.
TEST_F(BrowserTest, RecordsWithLongNamesAreListedWithTheirDetails) {
  AddSampleAs(QStringLiteral("DIP00001.kvf"), QStringLiteral("ABCLINDQVIST0001.kvf"));
  AddSampleAs(QStringLiteral("WCM00004.kvf"), QStringLiteral("ABCLINDQVIST0002.kvf"));
  AddSampleAs(QStringLiteral("NDP00002.kvf"), QStringLiteral("ABCDIP00002.kvf"));
  struct Case {
    const char* code;
    const char* file;
    const char* name;
  } cases[] = {
      {"DIP00001", "ABCLINDQVIST0001.kvf", "Lindqvist"},
      {"WCM00004", "ABCLINDQVIST0002.kvf", "Moreau"},
      {"NDP00002", "ABCDIP00002.kvf", nullptr},
  };
  for (const char* when : {"index built", "index file read back"}) {
    SCOPED_TRACE(when);
    Browser->FormShow();
    ASSERT_EQ(Browser->RowCount(), 3);
    for (const Case& c : cases) {
      const QString code = QString::fromLatin1(c.code);
      ASSERT_GE(RowOfCode(code), 0) << c.file;
      if (c.name != nullptr) {
        EXPECT_EQ(Text(code, acName), QString::fromLatin1(c.name));
      }
      EXPECT_NE(Text(code, acDate), "?");
      EXPECT_GT(Text(code, acReadings).toInt(), 0);
      Select(code);
      EXPECT_EQ(Browser->FileName(), Archive + QString::fromLatin1(c.file));
      EXPECT_FALSE(Browser->CurrentPatientInfoItem()->Unusable());
    }
  }
  Boxes.Boxes.clear();
  Select(QStringLiteral("WCM00004"));
  Browser->SelectFile();
  EXPECT_EQ(Browser->result(), QDialog::Accepted);
  EXPECT_EQ(Browser->LastOpenedFile, Archive + "ABCLINDQVIST0002.kvf");
  EXPECT_TRUE(Boxes.Boxes.empty());
}

// An archive of more than 32767 records (hard links of the samples, in the test's own folder) is listed
// whole; the 16-bit count of the library came back negative and the list empty.
TEST_F(BrowserTest, AnArchiveOfMoreThan32767RecordsIsListedWhole) {
  constexpr int kRecords = 40000;
  AddLinkedRecords(AddSamples(), kRecords);
  Browser->FormShow();
  ASSERT_EQ(Browser->RowCount(), kRecords);
  EXPECT_EQ(Codes().count(QStringLiteral("DIP00005")), kRecords / 5);
  Browser->SelectRow(QStringLiteral("R0039999.kvf"));
  ASSERT_NE(Browser->CurrentPatientInfoItem(), nullptr) << "the last file is listed";
  EXPECT_FALSE(Browser->CurrentPatientInfoItem()->Unusable());
}

// Typing an identifier in a large archive selects its record. The keys typed within the keyboard
// interval make one identifier by the times they were typed, also when the program gets to them later
// (here each key is handled after more than the interval, as behind a long first search), and the search
// formats no row's date on its way through the archive.
TEST_F(BrowserTest, TypingAnIdentifierInALargeArchiveSelectsItsRecord) {
  constexpr int kRecords = 40000;
  AddLinkedRecords(AddSamples(), kRecords);
  AddSampleWithId(QStringLiteral("WCM00004.kvf"), QStringLiteral("P40000.kvf"), "P0040000");
  AddSampleWithId(QStringLiteral("WCM00004.kvf"), QStringLiteral("P45678.kvf"), "P0045678");
  Browser->FormShow();
  ASSERT_EQ(Browser->RowCount(), kRecords + 2);
  Browser->SelectRowAt(0);
  const int interval = QApplication::keyboardInputInterval();
  ASSERT_GT(interval, 0);
  ulong typedAt = 1000000;
  auto type = [&](const QString& keys, ulong pause) {
    for (const QChar c : keys) {
      QKeyEvent key(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
      key.setTimestamp(typedAt);
      typedAt += pause;
      QApplication::sendEvent(Browser->FList, &key);
      QThread::msleep(static_cast<unsigned long>(interval) + 20);  // a busy program
    }
  };
  auto selectedCode = [&] {
    const TPatientInfoItem* item = Browser->CurrentPatientInfoItem();
    return item != nullptr ? item->FCode.toStdString() : std::string("(none)");
  };

  type(QStringLiteral("P0045678"), 50);
  EXPECT_EQ(selectedCode(), "P0045678");
  EXPECT_LT(Browser->FModel->FormattedRows(), 1000) << "the rows' texts are made for the rows shown, not for a search";

  // A pause longer than the interval starts a new search; a key typed again steps to the next record.
  typedAt += static_cast<ulong>(interval) + 1;
  type(QStringLiteral("w"), 50);
  EXPECT_EQ(selectedCode(), "WCM00004");
  typedAt += static_cast<ulong>(interval) + 1;
  type(QStringLiteral("pp"), 50);
  EXPECT_EQ(selectedCode(), "P0045678") << "p, then the next record that starts with p";
}

// Shown modally, the window is on the screen, saying that it reads the archive, before the archive is
// read; it answers again between the library's reading of the index and the making of the rows, which
// follow.
TEST_F(BrowserTest, TheWindowIsShownBeforeTheArchiveIsRead) {
  AddSamples();
  struct Seen {
    bool visible = false, saying = false, answeredBetween = false;
    int readsWhenShown = -1, rows = -1;
  } seen;
  QTimer poll;
  QTimer::singleShot(0, [&] {
    seen.visible = Browser->isVisible();
    seen.saying = Browser->FillLabel->isVisible();
    seen.readsWhenShown = Browser->ArchiveReads();
    // Asked for nothing, the window lists the archive in its own time.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (Browser->ArchiveReads() == 1 && Browser->FillLabel->isVisible()) seen.answeredBetween = true;
      if (Browser->FillLabel->isVisible()) return;
      poll.stop();
      seen.rows = Browser->RowCount();
      Browser->reject();
    });
    poll.start(0);
  });
  QTimer::singleShot(10000, Browser.get(), [&] { Browser->reject(); });  // never listed: the test fails, not hangs
  EXPECT_EQ(Browser->ShowModal(), 2);
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.saying) << "\"Reading the archive...\"";
  EXPECT_EQ(seen.readsWhenShown, 0) << "nothing read before the window was shown";
  EXPECT_TRUE(seen.answeredBetween);
  EXPECT_EQ(seen.rows, 5);
  EXPECT_EQ(Browser->ArchiveReads(), 1);
}

// Closed before it listed the archive (Esc at once), the browser reads nothing, then or later.
TEST_F(BrowserTest, ClosedAtOnceItReadsNothing) {
  AddSamples();
  QTimer::singleShot(0, [this] { Browser->reject(); });
  EXPECT_EQ(Browser->ShowModal(), 2);
  EXPECT_EQ(Browser->CurrentPatientInfoItem(), nullptr);
  EXPECT_EQ(Browser->ArchiveReads(), 0);
}

// The comparison program's browser keeps what it read while the archive folder does not change: opened
// again, filtered or not, it lists the same rows without reading the archive; a new or removed file reads
// it again.
TEST_F(BrowserTest, KeptRowsAreListedAgainWhileTheFolderIsUnchanged) {
  AddSamples();
  AddSampleAs(QStringLiteral("DIP00001.kvf"), QStringLiteral("NEWER.kvf"));
  Browser->KeepRowsWhileFolderUnchanged = true;
  const auto settle = [this] {
    // As a folder that changed a while ago: a change within the last ticks of the clock is not trusted.
    const timespec past[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Archive).constData(), past, 0), 0);
  };
  settle();
  Browser->FormShow();
  EXPECT_EQ(Browser->ArchiveReads(), 1);
  EXPECT_EQ(Codes().size(), 6);
  Browser->FormShow();
  EXPECT_EQ(Browser->ArchiveReads(), 1) << "kept";
  EXPECT_EQ(Codes().size(), 6);

  TBPInfoLib newer;
  newer._DateInit = TDateLib{1, 1, 2100};
  LibStrPCopy(newer._PatName, "Lindqvist");
  Browser->PrepareArchFilter(&newer, Archive + "NEWER.kvf");
  Browser->FormShow();
  EXPECT_EQ(Codes(), QStringList{"DIP00001"}) << "the filter applies to the kept rows";
  EXPECT_EQ(Browser->ArchiveReads(), 1);
  Browser->SetArchFilterEnabled(false);

  QFile::remove(Archive + "NDP00002.kvf");
  Browser->FormShow();
  EXPECT_EQ(Browser->ArchiveReads(), 2) << "a file was removed";
  EXPECT_EQ(Codes().size(), 5);
  Browser->FormShow();
  EXPECT_EQ(Browser->ArchiveReads(), 3) << "the folder changed a moment ago: not trusted yet";
  settle();
  Browser->FormShow();
  Browser->FormShow();
  EXPECT_EQ(Browser->ArchiveReads(), 4);

  TSelectFileFromArcForm each;  // the other programs' browser reads the archive on every showing
  each.IndexFolder = Path("index");
  each.FormShow();
  each.FormShow();
  EXPECT_EQ(each.ArchiveReads(), 2);
}

TEST_F(BrowserTest, TheCdDvdArchiveIsShownWhileItsFolderIsThere) {
  AddSamples({QStringLiteral("DIP00001.kvf")});
  const QString disc = Path("disc") + u'/';
  QDir().mkpath(disc);
  AddSamples({QStringLiteral("NDP00002.kvf"), QStringLiteral("NPK00003.kvf")}, disc);
  SystemOptions.AltArcPath = disc;
  SystemOptions.AltArcPath_On = true;
  Browser->FormShow();
  EXPECT_EQ(Codes(), (QStringList{"NDP00002", "NPK00003"}));
  EXPECT_TRUE(Browser->windowTitle().endsWith(QStringLiteral(" - CD/DVD")));
  EXPECT_EQ(Browser->SwitchButton->text(), "Switch to Main Archive folder");
  EXPECT_TRUE(Browser->AltArcPanel->isVisibleTo(Browser.get()));
  Browser->SwitchArchive();
  EXPECT_FALSE(SystemOptions.AltArcPath_On);
  EXPECT_EQ(Codes(), QStringList{"DIP00001"});
  EXPECT_EQ(Browser->SwitchButton->text(), "Switch to CD/DVD Archive folder");

  // The disc is taken out: the manager switches the archive off and the browser shows the main one.
  SystemOptions.AltArcPath_On = true;
  QDir(disc).removeRecursively();
  TCDManagerForm manager;
  manager.VerifyAltArcPath();
  EXPECT_TRUE(SystemOptions.AltArcPath.isEmpty());
  EXPECT_FALSE(SystemOptions.AltArcPath_On);
  Browser->FormShow();
  EXPECT_EQ(Codes(), QStringList{"DIP00001"});
  EXPECT_FALSE(Browser->AltArcPanel->isVisibleTo(Browser.get()));
}

TEST_F(BrowserTest, CdDvdManagerRefusesAFolderWithoutDataFiles) {
  const QString disc = Path("disc") + u'/';
  QDir().mkpath(disc);
  WriteFile(disc + "readme.txt", "x");
  TCDManagerForm manager;
  // The user types into the dialog's widgets, which are made when it is shown.
  manager.EnsureContents();
  manager.PathEdit->setEditText(disc);
  manager.ApplyButtonClick();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Selected folder does not contain kvf files"});
  EXPECT_NE(manager.result(), QDialog::Accepted) << "the dialog stays open";
  manager.Arvelo = true;
  WriteFile(disc + "A.KVF", "x");
  Boxes.Boxes.clear();
  manager.ApplyButtonClick();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Selected folder does not contain arv files"});
  WriteFile(disc + "A.Arv", "x");
  manager.ApplyButtonClick();
  EXPECT_EQ(manager.result(), QDialog::Accepted);
  manager.StoreFolder();
  EXPECT_EQ(SystemOptions.AltArcPath, disc);
  EXPECT_TRUE(SystemOptions.AltArcPath_On);

  manager.setResult(0);
  manager.ResetButtonClick();
  EXPECT_EQ(manager.result(), QDialog::Accepted);
  manager.StoreFolder();
  EXPECT_TRUE(SystemOptions.AltArcPath.isEmpty());
  EXPECT_FALSE(SystemOptions.AltArcPath_On) << "reset switches the CD/DVD archive off";
}

}  // namespace
}  // namespace pulvo::test
