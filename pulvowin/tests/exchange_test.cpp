// The exchange wizard over a monitor library of the test's own: a read and a programming from the first
// message to the end, what each page shows, the checks of the programming page, the information systems'
// patients, and the GDT folder link with the real device library reading the requests and writing the
// answers.
#include "exch_dialog_form.h"
#include "exchange/interface_list_form.h"
#include "select_append_mode_form.h"
#include "ui/bp_intervals_form.h"
#include "ui/modal_driver.h"
#include "exchange/tests/fake_monitor_library.h"
#include "frame_fixture.h"
#include "ftdi_latency.h"
#include "gdt_io.h"
#include "program_fixture.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"
#include "util/codepage.h"
#include "util/library_texts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sfygox/sfygox.h>

namespace pulvo::test {
namespace {

// The shade the tests expect for a user's abort, the warning that data will be deleted and a
// threshold that is too low. It is compared as an exact colour, so a change of the wizard's red
// must be made here too.
const QColor kDarkRed(186, 0, 0);

// Labels paint their text in the WindowText role, input fields in the Text role. The threshold
// checks therefore pass QPalette::Text, since the default role would not show a field's own text
// colour.
QColor TextColour(const QWidget* w, QPalette::ColorRole role = QPalette::WindowText) { return w->palette().color(role); }

// ---- GDT request files as a practice system writes them: "LLLFFFF<content>" lines ------------------------

QByteArray GdtLine(const char* field, const QByteArray& content) {
  // The length counts the whole line, its own three digits and the line end included. Field 3000
  // with "123" gives 3 + 4 + 3 + 2 = 12, written as "0123000123" and the line end.
  const int length = 3 + 4 + static_cast<int>(content.size()) + 2;
  return QByteArray::number(length).rightJustified(3, '0') + field + content + "\r\n";
}

// The first field, 8000, tells the kind of request: the tests use 6301 for a patient to be
// programmed and 6302 for an examination to be answered. Fields 8315 and 8316 name receiver and
// sender, which the answer must swap. The birth date is day, month, year without separators, so
// the default is 24 March 1961.
QByteArray GdtRequest(const char* setType, const QByteArray& number, const QByteArray& birth = "24031961") {
  return GdtLine("8000", setType) + GdtLine("8315", "PULVO") + GdtLine("8316", "MEDXPRAX") + GdtLine("9218", "02.10") +
         GdtLine("3000", number) + GdtLine("3101", "Mustermann") + GdtLine("3102", "Erika") + GdtLine("3103", birth) +
         GdtLine("3110", "2");
}

// The fields of a GDT file read back line by line, checking each line's length.
std::map<QString, QString> GdtFields(const QString& path) {
  // The map keeps one value for a field, so a field that occurs twice in the file leaves its last
  // content.
  std::map<QString, QString> fields;
  QFile file(path);
  // An unreadable file gives an empty map. A later at() then throws and fails the test, while
  // operator[] gives an empty string that fails the comparison.
  if (!file.open(QIODevice::ReadOnly)) return fields;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    // Splitting at the line feed leaves the carriage return on the line. It is taken off here, and
    // the length check below adds both bytes again.
    const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
    // Seven bytes hold the length and the field number. The empty piece after the last line end
    // falls out here, and so would a truncated line.
    if (line.size() < 7) continue;
    // The line has lost its two end bytes, which the stated length includes: "0123000123" has 10
    // bytes, and 10 + 2 is the 12 it begins with.
    EXPECT_EQ(line.left(3).toInt(), line.size() + 2) << line.toStdString();
    fields[QString::fromLatin1(line.mid(3, 4))] = QString::fromLatin1(line.mid(7));
  }
  return fields;
}

// A record of the archive made from a sample by the library's writer: its file name and patient name.
void ArchiveRecord(const QString& folder, const char* sample, const QString& name, const char* patientName) {
  // The folder is joined to the name without a separator, so the caller must pass it with its
  // closing slash. The ASSERTs below leave only this helper when they fail; the calling test goes
  // on.
  const QString path = folder + name;
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_TEST_SAMPLES "/") + QLatin1String(sample), path));
  // QFile::copy takes over the permissions of the source. A sample from a read-only source tree
  // would give a copy that the library could not write the patient name to.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
  ASSERT_GT(h, 0);
  // The name is set on the open record first and the update follows, while the handle is still
  // valid. EXPECT does not return on failure, so the handle is freed in either case.
  EXPECT_EQ(SetPatientName(h, patientName), SFX_TRUE);
  EXPECT_EQ(UpdateKVFFile(h), SFX_TRUE);
  FreeKVFFile(h);
}

// ---- The wizard -------------------------------------------------------------------------------------

class WizardTest : public SettingsSandbox {
 protected:
  // The base sandbox comes first because the folders are made inside it. The wizard's two
  // questions, the connection and the existing file, are replaced by hooks that answer from the
  // fixture's fields, so a test sets a field instead of driving a dialog.
  void SetUp() override {
    SettingsSandbox::SetUp();
    Archive = MakeFolder(QStringLiteral("program/KVF"));
    // The data directory is moved into the sandbox, so that the file of a result read for an
    // information system lands there and not in the data of the user who runs the tests.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    Form = std::make_unique<TExchDialogForm>(nullptr, &Lib);
    Form->SetFilePath(Archive);
    // The hook reads ChosenKind, ChosenPort and Choose when it is called, so a test may change
    // them after SetUp. Returning false stands for a user who cancels the connection dialog.
    Form->ChooseInterface = [this](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
      kind = ChosenKind;
      port = ChosenPort;
      return Choose;
    };
    // A fixed identifier makes the file names and the programmed records predictable: a new file
    // must be called Y3F05.kvf.
    Form->SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F05"); });
    // Each question is noted with the file it is about. An empty list at the end of a test proves
    // that the wizard did not ask at all.
    Form->AskAppendMode = [this](const QString& file) {
      Asked << file;
      return AppendAnswer;
    };
  }
  // The wizard goes first, while the library and the sandbox it works with still exist. The two
  // integration objects are held program-wide, so one left behind would give the next test's
  // wizard a patient.
  void TearDown() override {
    Form.reset();
    Forms().Micard.reset();
    Forms().BPConnect.reset();
    qunsetenv("XDG_DATA_HOME");
    SettingsSandbox::TearDown();
  }
  // The mode is set before BeginMess because the first message depends on it. Several tests call
  // this again on the same form, which must then begin anew from the first page.
  void Start(uint8_t mode) {
    Form->SetExchangeMode(mode);
    Form->BeginMess();
    Form->show();
  }
  // Opens the monitor and, for programming, goes on to the programming page.
  void ToProgrammingPage() {
    // Two steps are needed: the first Next opens the monitor and shows what it holds, the second
    // moves on to the page with the patient's fields. A failed ASSERT leaves this helper only, so
    // the caller would still run on.
    Start(emProgramming);
    Form->Next();
    Form->Next();
    ASSERT_EQ(Form->Pages->currentWidget(), Form->ProgPage);
  }
  QString Caption() const { return Form->CaptionLabel->text(); }
  QString Message() const { return Form->MessageLabel->text(); }

  // Declared before Form, so that it is destroyed after it: the wizard holds a pointer to this
  // library.
  FakeMonitorLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TExchDialogForm> Form;
  QString Archive;
  TPortDeviceType ChosenKind = pdt_COM;
  int16_t ChosenPort = 3;
  bool Choose = true;
  uint8_t AppendAnswer = amRewrite;
  QStringList Asked;
};

// Follows one wizard through three presses of Next: open the monitor, save the data, close. The
// controls are checked on each page because the same buttons change their text and state on the
// way.
TEST_F(WizardTest, AReadGoesFromTheFirstMessageToTheSavedFile) {
  Start(emReading);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Download the monitor data"));
  EXPECT_EQ(Message(), QStringLiteral("Connect monitor to the PC. Turn it ON and press <Next> button"));
  EXPECT_TRUE(Form->CB_AutoSearch->isVisible());
  EXPECT_FALSE(Form->BackBtn->isEnabled());

  Form->Next();
  EXPECT_EQ(Lib.Selected, (std::vector<std::pair<int, int>>{{pdt_COM, 3}})) << "the interface the user chose";
  ASSERT_EQ(Form->Pages->currentWidget(), Form->StatePage);
  EXPECT_EQ(Caption(), QStringLiteral("Monitor contains data:"));
  EXPECT_EQ(Form->StateMonitorCaption->text(), QStringLiteral("Monitor: TS-3 v.1.02"));
  EXPECT_EQ(Form->vTestID->text(), QStringLiteral("AB12"));
  EXPECT_EQ(Form->vPatName->text(), QStringLiteral("Ivanov"));
  EXPECT_EQ(Form->vNTrial->text(), QStringLiteral("0"));
  EXPECT_FALSE(Form->CB_AutoSearch->isVisible());
  EXPECT_TRUE(Form->NextBtn->isEnabled());

  bool examClosed = false;
  // The callback runs inside the next Next. It gives the main window the chance to let go of a
  // record that may be the very file about to be overwritten.
  Form->SetOnWritingFileOpened([&] { examClosed = true; });
  Form->Next();
  EXPECT_TRUE(examClosed) << "the main window closes its exam before the file is written";
  EXPECT_EQ(Lib.SavedPath, Archive + QStringLiteral("AB12.kvf"));
  EXPECT_EQ(Caption(), QStringLiteral("Data has been saved in file \"AB12.kvf\""));
  EXPECT_EQ(Form->NextBtn->text(), QStringLiteral("Done"));
  EXPECT_FALSE(Form->CancelBtn->isEnabled());
  EXPECT_FALSE(Form->Gauge->isVisible());
  EXPECT_TRUE(Form->ExchangeResult());

  Form->Next();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Form->FileName(), Archive + QStringLiteral("AB12.kvf"));
  EXPECT_TRUE(Asked.isEmpty()) << "a new file is written without the question";
}

// Enter is the forward action of every page, wherever the focus stands: on the last page of a read it
// closes the wizard with the record saved (so that the main window opens it), never goes back.
TEST_F(WizardTest, EnterGoesForwardOnEveryPageWhereverTheFocusIs) {
  Start(emReading);
  // A focused push button with autoDefault set takes Enter for itself. With it off, the key passes
  // on to the dialog, which presses its default button, and that has to be Next.
  for (QPushButton* b : {Form->BackBtn, Form->CancelBtn, Form->DiaryBtn})
    EXPECT_FALSE(b->autoDefault()) << b->text().toStdString() << " must not take Enter when focused";
  QTest::keyClick(Form->CancelBtn, Qt::Key_Return);
  ASSERT_EQ(Form->Pages->currentWidget(), Form->StatePage) << "the first Next: the monitor is open";
  QTest::keyClick(Form->BackBtn, Qt::Key_Return);
  ASSERT_EQ(Form->NextBtn->text(), QStringLiteral("Done")) << "the second Next: the data are saved";
  EXPECT_TRUE(Form->BackBtn->isEnabled());
  // Back is enabled and has the focus here, the case in which Enter could most easily lead
  // backwards.
  Form->BackBtn->setFocus();
  QTest::keyClick(Form->BackBtn, Qt::Key_Return);
  EXPECT_FALSE(Form->isVisible()) << "Enter on the last page is Done, not Back";
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_TRUE(Form->ExchangeResult());
}

TEST_F(WizardTest, AnExistingFileAnsweredWithNewFileIsWrittenUnderTheNewIdentifier) {
  // The file only has to exist under the monitor's identifier AB12 to raise the question; its
  // content plays no part.
  WriteFile(Archive + QStringLiteral("AB12.kvf"));
  AppendAnswer = amNewFile;
  Start(emReading);
  Form->Next();
  Form->Next();
  EXPECT_EQ(Asked, QStringList{Archive + QStringLiteral("AB12.kvf")});
  EXPECT_EQ(Lib.SavedPath, Archive + QStringLiteral("Y3F05.kvf"));
  // The library is handed the new identifier together with the new path, so the saved record and
  // its file name agree.
  EXPECT_EQ(Lib.SavedId, std::optional<QString>(QStringLiteral("Y3F05")));
  EXPECT_EQ(Caption(), QStringLiteral("Data has been saved in file \"Y3F05.kvf\""));
  Form->Next();
  EXPECT_EQ(Form->FileName(), Archive + QStringLiteral("Y3F05.kvf"));
}

TEST_F(WizardTest, AMonitorsIdentifierNeverNamesAFileOutsideTheArchive) {
  // The identifier comes from the device and becomes a file name. Each dot and slash of "../../x"
  // turns into an underscore, six in all before the x, so the path has nothing left that could
  // climb out of the archive.
  LibStrPCopy(Lib.Monitor._PatID, "../../x");
  Start(emReading);
  Form->Next();
  Form->Next();
  EXPECT_EQ(Lib.SavedPath, Archive + QStringLiteral("______x.kvf"));
  EXPECT_TRUE(QFileInfo(Lib.SavedPath).absolutePath() == QDir(Archive).absolutePath());
}

TEST_F(WizardTest, ACancelledAppendQuestionAbortsTheRead) {
  WriteFile(Archive + QStringLiteral("AB12.kvf"));
  // A cancelled question must end the read before the library is asked to save. The page then
  // offers Back but not Next, because there is no result to go on from.
  AppendAnswer = amCancel;
  Start(emReading);
  Form->Next();
  Form->Next();
  EXPECT_TRUE(Lib.SavedPath.isEmpty());
  EXPECT_EQ(Message(), QStringLiteral("Operation aborted by user"));
  EXPECT_EQ(TextColour(Form->MessageLabel), kDarkRed);
  EXPECT_FALSE(Form->NextBtn->isEnabled());
  EXPECT_TRUE(Form->BackBtn->isEnabled());
}

TEST_F(WizardTest, AnExamThatCannotBeClosedClosesTheWizardInstead) {
  Start(emReading);
  Form->Next();
  // The callback sets the close flag while Next is still running. The wizard has to look at the
  // flag after the callback returns and before it writes, otherwise a file would be saved under an
  // exam that is still open.
  Form->SetOnWritingFileOpened([this] { Form->SetCloseFlag(true); });
  Form->Next();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Lib.SavedPath.isEmpty());
  EXPECT_FALSE(Form->ExchangeResult());
}

TEST_F(WizardTest, ABlockedMonitorIsShownWithItsStateAndCanBeRead) {
  // State 17 is not a success, yet the monitor counts as open: its own caption is shown, Next
  // stays enabled and the data can be saved. State 57 in the next test stops the wizard instead.
  Lib.Operations["BeginOpenMonitor"].State = 17;
  Start(emReading);
  Form->Next();
  EXPECT_EQ(Caption(), QStringLiteral("Monitor is blocked by emergency protection"));
  EXPECT_TRUE(Form->NextBtn->isEnabled());
  Form->Next();
  EXPECT_TRUE(Form->ExchangeResult());
}

TEST_F(WizardTest, AFailedOpenShowsItsStateAndBackStartsAgain) {
  Lib.Operations["BeginOpenMonitor"].State = 57;
  Start(emReading);
  Form->Next();
  EXPECT_EQ(Message(), QStringLiteral("Error of data structure"));
  EXPECT_FALSE(Form->NextBtn->isEnabled());
  ASSERT_EQ(Boxes.Boxes.size(), 1u) << "a broken structure also gets its box";
  EXPECT_TRUE(Boxes.Boxes[0].Text.startsWith(QStringLiteral("The structure of monitoring results is broken.\n")));
  // Back must restore the first page in full, with the search box, the message and an enabled
  // Next. Otherwise a user could not try again after correcting the connection.
  Form->Prev();
  EXPECT_EQ(Form->Step(), 0);
  EXPECT_TRUE(Form->CB_AutoSearch->isVisible());
  EXPECT_EQ(Message(), QStringLiteral("Connect monitor to the PC. Turn it ON and press <Next> button"));
  EXPECT_TRUE(Form->NextBtn->isEnabled());
  // With the fault taken away, the same wizard object opens the monitor. This shows that no trace
  // of the failed attempt keeps it from going on.
  Lib.Operations["BeginOpenMonitor"].State = 0;
  Form->Next();
  EXPECT_EQ(Form->Pages->currentWidget(), Form->StatePage);
}

TEST_F(WizardTest, ACancelledConnectionChoiceShowsTheUsersAbort) {
  Choose = false;
  Start(emReading);
  Form->Next();
  EXPECT_EQ(Message(), QStringLiteral("Operation aborted by user"));
  EXPECT_TRUE(Lib.Selected.empty());
}

TEST_F(WizardTest, CancelDuringTheReadBreaksItOff) {
  // The save now runs until it is broken off, so the test ends only if Cancel really reaches the
  // library.
  Lib.Operations["Save"].UntilBreak = true;
  Start(emReading);
  Form->Next();
  // The timer is started beforehand because the next call returns only when the operation is over.
  // The click arrives during it, which also requires the wizard to keep handling events while it
  // waits.
  QTimer::singleShot(50, Form->CancelBtn, &QPushButton::click);
  Form->Next();
  EXPECT_EQ(Lib.Breaks, 1);
  EXPECT_EQ(Message(), QStringLiteral("Operation aborted by user"));
  EXPECT_FALSE(Form->ExchangeResult());
  EXPECT_TRUE(Form->isVisible()) << "a cancel during an operation does not close the wizard";
}

TEST_F(WizardTest, TheUsbSearchTriesOnlyFtdiAndHid) {
  // COM port 3 is both present and the answer the choice hook would give. That FTDI port 0 is
  // selected below proves that the search went by its own filter and did not ask for a connection.
  Lib.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_COM, 3, 0x1E), FakeMonitorLibrary::Interface(1, pdt_FTDI, 0, 0x0E)};
  Start(emReading);
  Form->CB_AutoSearch->setChecked(true);
  Form->Next();
  // The filter is a bit set with one bit for each port kind, so exactly these two bits may be on.
  EXPECT_EQ(Lib.LastFilter.PossiblePortDeviceType, (1u << pdt_FTDI) | (1u << pdt_HID));
  EXPECT_EQ(Lib.Selected, (std::vector<std::pair<int, int>>{{pdt_FTDI, 0}}));
  EXPECT_EQ(Form->Pages->currentWidget(), Form->StatePage);
  Form->reject();
  // The settings in memory are reset and loaded again, so the check below sees what was stored and
  // not what the wizard left in the variable.
  ResetAllSettings();
  LoadAllSettings();
  EXPECT_TRUE(SystemOptions.AutoSearchUSB) << "the choice is kept for the next time";
}

TEST_F(WizardTest, WithoutAnyInterfaceTheWizardSaysSoAtOnce) {
  // The check comes from BeginMess, before any Next. With neither Next nor Back enabled, the page
  // has only its message to show.
  Lib.EnabledKinds.clear();
  Start(emReading);
  EXPECT_EQ(Message(), QStringLiteral("There are no available COM-ports or the communication cable is not connected to USB port."));
  EXPECT_FALSE(Form->NextBtn->isEnabled());
  EXPECT_FALSE(Form->BackBtn->isEnabled());
}

TEST_F(WizardTest, TheDataPreparationChoiceBelongsToTheRussianInterfaceOnly) {
  // The stored choice starts as true and the box is cleared in both rounds. English must leave it
  // true; Russian must store the false. English has to run first, because the Russian round
  // changes the stored value and the next round would no longer find true.
  SystemOptions.ABPM_Wizard = true;
  SaveSystemSettings();
  for (const char* language : {"en", "ru"}) {
    const bool russian = QByteArray(language) == "ru";
    LanguageCode = QString::fromLatin1(language);
    Form->CB_ABPM_Wizard->setChecked(false);
    Start(emReading);
    Form->Next();
    Form->Next();
    EXPECT_EQ(Form->CB_ABPM_Wizard->isVisible(), russian) << language;
    // This third Next is Done. The settings are read back after it, when the wizard has closed and
    // had its chance to store the choice.
    Form->Next();
    ResetAllSettings();
    LoadAllSettings();
    EXPECT_EQ(SystemOptions.ABPM_Wizard, !russian)
        << language << ": only the Russian interface writes the choice";
  }
  // The language is program-wide, and the other tests compare English texts.
  LanguageCode = QStringLiteral("en");
}

// Where a dialog the wizard opens stands: the wizard's child, kept on top as the wizard is, so that the
// window manager shows it above the wizard (transient for it); the shared dialogs go back to being
// windows of their own afterwards.
struct DialogPlace {
  // Stays false if the dialog did not appear, which keeps a missing dialog apart from one without
  // a parent.
  bool Seen = false;
  QWidget* Parent = nullptr;
  QWindow* Transient = nullptr;
  bool OnTop = false;
};

// This has to be called while the dialog is open, because the shared dialogs lose their parent and
// their flags again when they close. A widget has no window handle before its native window
// exists, so that case gives a null transient parent.
DialogPlace PlaceOf(QWidget* dialog) {
  return {true, dialog->parentWidget(), dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr,
          dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
}

TEST_F(WizardTest, EveryDialogTheWizardOpensShowsAboveIt) {
  // The wizard as the program makes it: the real connection dialog and the program's append question.
  SetMonitorLib(&Lib);
  // One interface is enough: the driver below waits for a row in the list and takes the first one.
  Lib.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_FTDI, 3, 0x0E)};
  SystemOptions.CurrentInterfaceFormView = fvExtended;
  SaveSystemSettings();
  Forms().SelectAppendModeForm = new TSelectAppendModeForm;
  // The existing file brings up the append question, the second of the two dialogs to be observed.
  WriteFile(Archive + QStringLiteral("AB12.kvf"));
  // A wizard of its own is used because the fixture's Form has both questions replaced by hooks.
  // Here they are left alone, so the real dialogs open.
  TExchDialogForm wizard(nullptr, &Lib);
  wizard.SetFilePath(Archive);
  wizard.SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F05"); });
  ASSERT_TRUE(wizard.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  wizard.SetExchangeMode(emReading);
  wizard.BeginMess();
  wizard.show();

  DialogPlace connection, question;
  // The driver works while Next is blocked in a modal dialog. Returning false asks for another
  // round; true, after the second dialog, ends the driving.
  ModalDriver driver([&](ModalDriver& d) {
    if (TfrInterfaceList* list = InterfaceListDialog(); list != nullptr && list->isVisible()) {
      // A click before the search is over, or with no row to select, would not give the wizard an
      // interface.
      if (list->SearchRunning() || list->ListView->count() < 1) return false;
      connection = PlaceOf(list);
      list->ListView->setCurrentRow(0);
      d.Click(list->OkButton);
      return false;
    }
    if (TSelectAppendModeForm* form = Forms().SelectAppendModeForm; form != nullptr && form->isVisible()) {
      question = PlaceOf(form);
      d.Click(form->RewriteButton);
      return true;
    }
    return false;
  });
  wizard.Next();
  ASSERT_EQ(wizard.Pages->currentWidget(), wizard.StatePage) << wizard.MessageLabel->text().toStdString();
  wizard.Next();
  EXPECT_EQ(Lib.SavedPath, Archive + QStringLiteral("AB12.kvf")) << "the answer Rewrite came back";

  for (const auto& [name, place] : {std::pair{"Monitor connection settings", connection}, {"File already exists", question}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(place.Seen);
    EXPECT_EQ(place.Parent, &wizard);
    EXPECT_EQ(place.Transient, wizard.windowHandle());
    EXPECT_TRUE(place.OnTop) << "the wizard stays on top, so must its dialog";
  }
  // A Qt parent deletes its children. The shared dialog has to be given back before the wizard on
  // this stack goes, or the program would be left with a destroyed dialog.
  EXPECT_EQ(InterfaceListDialog()->parentWidget(), nullptr) << "the shared dialog outlives the wizard";
  EXPECT_FALSE(InterfaceListDialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Forms().SelectAppendModeForm->parentWidget(), nullptr);
  // The wizard is closed first, then the shared dialogs go, and the library pointer is cleared
  // last. Lib belongs to the fixture and dies with it, so the program must not keep pointing to
  // it.
  wizard.reject();
  delete Forms().SelectAppendModeForm.data();
  FreeInterfaceListDialog();
  SetMonitorLib(nullptr);
}

TEST_F(WizardTest, TheScheduleEditorAndTheErrorBoxesBelongToTheWizard) {
  ToProgrammingPage();
  DialogPlace editor;
  // The editor is modal, so its place can only be taken from inside the driver. Rejecting it lets
  // the click below return.
  ModalDriver driver([&](ModalDriver&) {
    TfrBPIntervals* dialog = SpecIntervalsEditor();
    if (dialog == nullptr || !dialog->isVisible()) return false;
    editor = PlaceOf(dialog);
    dialog->reject();
    return true;
  });
  Form->AddSpecButton->click();
  ASSERT_TRUE(editor.Seen);
  EXPECT_EQ(editor.Parent, Form.get());
  EXPECT_TRUE(editor.OnTop);
  EXPECT_EQ(SpecIntervalsEditor()->parentWidget(), nullptr);

  // 250 lies above the limit of 120, so the next step is refused with a message box, whose owner
  // is then checked.
  Form->DayEdit->setValue(250);
  Boxes.Boxes.clear();
  Form->Next();
  ASSERT_FALSE(Boxes.Boxes.empty());
  for (const ShownBox& box : Boxes.Boxes) EXPECT_EQ(box.Owner, Form.get()) << box.Text.toStdString();
}

// ---- Programming ------------------------------------------------------------------------------------

TEST_F(WizardTest, AProgrammingGoesFromTheMonitorToItsNewPatient) {
  // A monitor that already holds measurements makes programming destructive, so the caption must
  // ask before they are deleted.
  Lib.Monitor._NTrial = 12;
  Start(emProgramming);
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Programming the monitor"));
  Form->Next();
  EXPECT_EQ(Caption(), QStringLiteral("Monitor contains data: Data will be deleted. Continue?"));
  EXPECT_EQ(TextColour(Form->CaptionLabel), kDarkRed);

  Form->Next();
  ASSERT_EQ(Form->Pages->currentWidget(), Form->ProgPage);
  EXPECT_EQ(Form->IdEdit->text(), QStringLiteral("Y3F05")) << "a new identifier";
  EXPECT_EQ(Form->DateEdit->date(), QDate(2024, 4, 1)) << "the library's default record";
  // The limits come from the opened monitor's bounds. The test on refused intervals relies on the
  // same 5 and 120.
  EXPECT_EQ(Form->DayEdit->MinValue(), 5);
  EXPECT_EQ(Form->DayEdit->MaxValue(), 120);
  EXPECT_EQ(Form->focusWidget(), Form->NameEdit);
  EXPECT_FALSE(Form->CBVerif->isEnabled());
  EXPECT_TRUE(Form->CBVerif->isChecked());
  EXPECT_FALSE(Form->CBProtected->isEnabled()) << "only the newest generation";

  Form->NameEdit->setText(QStringLiteral("Petrova"));
  // An age of 10 is below the limit of 15, so child mode must be switched on without a control of
  // its own being touched.
  Form->AgeEdit->setValue(10);
  Form->DayEdit->setValue(20);
  Form->TimeEdit->setTime(QTime(10, 15));
  Form->Next();
  EXPECT_EQ(FromLibText(Lib.Programmed._PatName), QStringLiteral("Petrova"));
  EXPECT_EQ(FromLibText(Lib.Programmed._PatID), QStringLiteral("Y3F05"));
  EXPECT_EQ(Lib.Programmed._PatAge, 10);
  EXPECT_EQ(Lib.Programmed._MeasIntervActive, 20);
  // The start time is programmed as minutes since midnight: 10:15 becomes 615.
  EXPECT_EQ(Lib.Programmed._TimeInit, 10 * 60 + 15);
  EXPECT_EQ(Lib.Programmed._LockState, 1);
  EXPECT_NE(Lib.Programmed._ModeFlags[3], 0) << "a patient under 15 is programmed in child mode";
  // The flag has the reverse sense of the check box: a ticked verification leaves it at 0.
  EXPECT_EQ(Lib.Programmed._ModeFlags[14], 0) << "verification on: the flag that disables it is off";
  EXPECT_EQ(Lib.ProgrammedFolder, std::optional<QString>(Archive)) << "an identifier of the archive is refused";
  EXPECT_EQ(Caption(), QStringLiteral("Monitor uploaded"));
  EXPECT_TRUE(Form->DiaryBtn->isVisible());
  EXPECT_EQ(Form->NextBtn->text(), QStringLiteral("Done"));
  EXPECT_TRUE(Form->ExchangeResult());
  Form->Next();
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(WizardTest, AFailedProgrammingShowsItsStateInRed) {
  // Only the setup operation refuses, so opening the monitor and reaching the page still work and
  // the failure comes from the programming itself.
  Lib.Operations["Setup"] = Refuses(23);
  ToProgrammingPage();
  Form->Next();
  EXPECT_EQ(Message(), QStringLiteral("Duplicate ID"));
  EXPECT_FALSE(Form->ExchangeResult());
}

TEST_F(WizardTest, ARefusedRecordPutsTheFocusOnTheFieldToMend) {
  struct Case {
    uint8_t state;
    const char* why;
  };
  const Case cases[] = {
      {20, "initiating at night: the time"},
      {22, "a wrong identifier"},
      {24, "a wrong age"},
      {25, "wrong programming parameters: the day interval"},
  };
  // All cases run on one page. A refusal must leave the wizard on step 2 with the fields as they
  // were, or the second case would not start from the same place.
  ToProgrammingPage();
  const std::map<uint8_t, QWidget*> expected = {
      {20, Form->TimeEdit}, {22, Form->IdEdit}, {24, Form->AgeEdit}, {25, Form->DayEdit}};
  for (const Case& c : cases) {
    Boxes.Boxes.clear();
    // The record is checked before it is sent. Each state maps to the one field that can mend it,
    // so the user need not search for it.
    Lib.ValidState = c.state;
    Form->Next();
    EXPECT_EQ(Form->Step(), 2) << c.why;
    EXPECT_EQ(Form->Pages->currentWidget(), Form->ProgPage) << c.why;
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << c.why;
    EXPECT_EQ(Boxes.Boxes[0].Text, DeviceResultText(c.state)) << c.why;
    EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Form->focusWidget(), expected.at(c.state)) << c.why;
  }
  // The fake library keeps the record it was given to program. An empty identifier shows that no
  // refused record got that far.
  EXPECT_TRUE(Lib.Programmed._PatID[0] == '\0') << "nothing was programmed";
}

TEST_F(WizardTest, IntervalsOutsideTheMonitorsLimitsAreRefused) {
  ToProgrammingPage();
  struct Case {
    // A pointer to member names the field, so that the cases can be written down before they are
    // tied to the form.
    TLimitSpinEdit* TExchDialogForm::*edit;
    QString text;
    QString message;
  };
  // One value below the lower limit, one above the upper limit and one empty field. The empty one
  // gets a message without limits, because there is no number to compare.
  const Case cases[] = {
      {&TExchDialogForm::DayEdit, QStringLiteral("2"), QStringLiteral("The value must be an integer between 5 and 120.")},
      {&TExchDialogForm::NightEdit, QStringLiteral("121"), QStringLiteral("The value must be an integer between 5 and 120.")},
      {&TExchDialogForm::ThresholdEdit, QStringLiteral(""), QStringLiteral("The value must be an integer.")},
  };
  for (const Case& c : cases) {
    Boxes.Boxes.clear();
    TLimitSpinEdit* edit = (*Form).*(c.edit);
    const int old = edit->value();
    // The text goes into the inner line edit, as if typed. The empty case must stay with this,
    // since setValue could only put a number there.
    edit->findChild<QLineEdit*>()->setText(c.text);
    if (!c.text.isEmpty()) edit->setValue(c.text.toInt());
    Form->Next();
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << c.message.toStdString();
    EXPECT_EQ(Boxes.Boxes[0].Text, c.message);
    EXPECT_EQ(Form->focusWidget(), edit);
    EXPECT_EQ(Form->Step(), 2);
    // The old value is put back so that the next case is refused for its own field and not for
    // this one.
    edit->setValue(old);
  }
}

TEST_F(WizardTest, TheIdentifierKeepsFiveLettersAndDigitsAndTheLowThresholdIsRed) {
  ToProgrammingPage();
  // Signs are dropped before the cut to five: "ab-cdefg" becomes "abcdefg" and then "abcde", so
  // the hyphen does not use up a place. Letters outside the Latin alphabet are dropped too.
  const std::pair<QString, QString> ids[] = {{"A-1 b", "A1b"}, {"ab-cdefg", "abcde"}, {"Ж12", "12"}};
  for (const auto& [typed, kept] : ids) {
    Form->IdEdit->setText(typed);
    EXPECT_EQ(Form->IdEdit->text(), kept) << typed.toStdString();
  }
  // The pair stands at the edge: 39 is red and 40 is not, so the warning begins strictly below 40.
  Form->ThresholdEdit->setValue(39);
  EXPECT_EQ(TextColour(Form->ThresholdEdit, QPalette::Text), kDarkRed);
  Form->ThresholdEdit->setValue(40);
  EXPECT_NE(TextColour(Form->ThresholdEdit, QPalette::Text), kDarkRed);
}

TEST(LockStateText, EachStateAndTheNewestGenerationsFirstVersions) {
  struct Case {
    int state;
    const char* monType;
    const char* text;
  };
  // State 2 has no text for the Vendal versions up to 2.1.5. The version is compared part by part:
  // 1.9.200 is older than 2.1.5 although 200 is greater than 5, and blanks around it do not
  // matter. A version that cannot be read, as 2.x, gets the normal text. States 0 and 12 lie
  // outside the known ones.
  const Case cases[] = {
      {1, "Tessam", ""},
      {2, "Tessam", "Time exceeded 2 min"},
      {6, "Tessam", "Protective pause < 30 sec"},
      {11, "Tessam", "Could not adjust the offset in the guard channel offset below the allowable"},
      {12, "Tessam", "<UNKNOWN>"},
      {0, "Tessam", "<UNKNOWN>"},
      {2, "Vendal-2.1.5", ""},
      {2, "Vendal- 1.9.200 ", ""},
      {2, "Vendal-2.1.6", "Time exceeded 2 min"},
      {2, "Vendal-2.x", "Time exceeded 2 min"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LockStateText(c.state, QString::fromLatin1(c.monType)), QString::fromLatin1(c.text))
        << c.state << " " << c.monType;
}

TEST_F(WizardTest, AnEmergencyLockIsExplainedBeforeProgramming) {
  struct Case {
    int16_t lock;
    bool autoReset;
    const char* heading;
    const char* second;
    bool valueShown;
  };
  // The second line depends on whether the monitor resets its lock by itself. State 3 has its own
  // heading and no second line even with that reset. State 12 has no text of its own, so its value
  // is hidden and not shown as unknown.
  const Case cases[] = {
      {2, true, "Warning", "If you continue programming the monitor, the protection will reset.", true},
      {2, false, "Warning", "Reset the monitor protection according to the instructions in the Operations Manual.", true},
      {3, true, "Attention!", "", true},
      {12, true, "Warning", "If you continue programming the monitor, the protection will reset.", false},
  };
  for (const Case& c : cases) {
    // The lock and the bounds are read when the monitor is opened, so both are set before Start.
    // Each round closes the wizard to begin afresh.
    Lib.Monitor._LockState = c.lock;
    Lib.Bounds._LockAutoReset = c.autoReset ? SFX_TRUE : SFX_FALSE;
    Start(emProgramming);
    Form->Next();
    EXPECT_EQ(Form->hWarning->text(), QString::fromLatin1(c.heading)) << c.lock;
    EXPECT_TRUE(Form->lWarn1->isVisible());
    EXPECT_EQ(Form->lWarn2->text(), QString::fromLatin1(c.second)) << c.lock;
    EXPECT_EQ(Form->vLock->isVisible(), c.valueShown) << c.lock;
    Form->reject();
  }
  Lib.Monitor._LockState = 2;
  Start(emReading);
  Form->Next();
  EXPECT_FALSE(Form->hWarning->isVisible()) << "a read does not warn of the lock";
  Form->reject();

  // The lock of state 2 is still set, so the heading seen here must come from the broken results:
  // in a read they are worth a warning while the lock is not.
  Lib.ValidInfoCount = 1;
  Start(emReading);
  Form->Next();
  EXPECT_TRUE(Form->hWarning->isVisible()) << "broken monitoring results are named before a read";
  EXPECT_TRUE(Form->hWarning->text().startsWith(QStringLiteral("The structure of monitoring results is broken.")));
}

TEST_F(WizardTest, TheLatencyAdviceNamesTheFtdiPortWhoseTimerIsSlow) {
  // The port number is mapped by ranges: 3 is the third serial port, ttyS2, as those names count
  // from 0; 67 falls into the USB adapters and 161 begins the ACM devices. A number beyond the
  // ranges gives an empty name.
  EXPECT_EQ(ComPortTtyName(3), QStringLiteral("ttyS2"));
  EXPECT_EQ(ComPortTtyName(67), QStringLiteral("ttyUSB2"));
  EXPECT_EQ(ComPortTtyName(161), QStringLiteral("ttyACM0"));
  EXPECT_EQ(ComPortTtyName(257), QString());
  // A small copy of the system's device tree is built in the sandbox, so the test needs no
  // adapter. Port 67 is looked up as ttyUSB2, hence the folder name.
  const QString sysfs = MakeFolder(QStringLiteral("sys/class/tty/ttyUSB2/device"));
  Form->SysfsRoot = Path("sys");
  ChosenPort = 67;
  // 16 ms is slow and brings the advice; 1 ms is the value the advice asks for, so it stays
  // silent. The line end is part of the file, as the kernel writes it, and must not disturb the
  // reading.
  for (const char* latency : {"16\n", "1\n"}) {
    WriteFile(sysfs + QStringLiteral("latency_timer"), latency);
    Boxes.Boxes.clear();
    Start(emReading);
    Form->Next();
    if (QByteArray(latency) == "1\n") {
      EXPECT_TRUE(Boxes.Boxes.empty());
    } else {
      ASSERT_EQ(Boxes.Boxes.size(), 1u);
      EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("For stable operation of the device via COM port is recommended to "
                                                    "set the parameter in the Device Manager COM port # 67: Latency "
                                                    "Timer = 1. More in the \"User Guide\""));
      EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Warning"));
      EXPECT_EQ(Boxes.Boxes[0].Owner, Form.get()) << "the advice shows above the wizard";
    }
    Form->reject();
  }
  EXPECT_EQ(FtdiLatencyTimer(68, Path("sys")), std::nullopt) << "no adapter behind the port";
}

// ---- Information systems ----------------------------------------------------------------------------

TEST_F(WizardTest, AResultReadForTheIntegrationLibraryChecksThePatient) {
  Forms().Micard = std::make_unique<TMicard>();
  Forms().Micard->Task = mtResult;
  // The monitor holds another patient, so the opened data must be refused before they can be saved
  // as this patient's result.
  Forms().Micard->PatNumber = QStringLiteral("999");
  Start(emReading);
  Form->Next();
  ASSERT_EQ(Boxes.Texts(), QStringList{"Incorrect data"});
  // The wizard does not close inside Next. The closing waits in the event queue, so the queue has
  // to run before the window is looked at.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form->isVisible()) << "another patient's monitor closes the wizard";

  Boxes.Boxes.clear();
  // The same monitor contents that were refused for 999 pass for this number. The device and its
  // start time are then handed to the integration object.
  Forms().Micard->PatNumber = QStringLiteral("cito");
  Start(emReading);
  Form->Next();
  EXPECT_TRUE(Boxes.Boxes.empty());
  EXPECT_EQ(Forms().Micard->DeviceID, QStringLiteral("TS-3 v.1.02"));
  EXPECT_EQ(Forms().Micard->DateTimeInit, QDateTime(QDate(2024, 3, 14), QTime(9, 30)));
  Form->Next();
  // The archive folder was set in SetUp but is not used: the integration picks the file up from
  // its own place.
  EXPECT_EQ(Lib.SavedPath, TMicard::TempKvfFile()) << "a result read goes to the link's own file";
  EXPECT_TRUE(Lib.SavedPath.startsWith(Path("data")));
}

TEST_F(WizardTest, AProgrammingForAnInformationSystemCarriesItsPatient) {
  Forms().Micard = std::make_unique<TMicard>();
  Forms().Micard->Task = mtExam;
  // Twenty digits, more than the monitor's name field takes. The first sixteen are programmed.
  Forms().Micard->PatNumber = QStringLiteral("12345678901234567890");
  Forms().Micard->PatFamilyName = QStringLiteral("Petrov");
  Forms().Micard->PatPersonalName = QStringLiteral("Ivan");
  Forms().Micard->PatPatronymicName = QStringLiteral("Sergeevich");
  Forms().Micard->PatAge = 61;
  ToProgrammingPage();
  // The page shows a short readable name, while the number goes into the monitor. A later result
  // can thus be matched by number, and the user still sees whom the monitor is for.
  EXPECT_EQ(Form->NameEdit->text(), QStringLiteral("Petrov I. S."));
  EXPECT_EQ(Form->AgeEdit->value(), 61);
  Form->Next();
  EXPECT_EQ(FromLibText(Lib.Programmed._PatName), QStringLiteral("1234567890123456")) << "the number, cut to 16";
  EXPECT_EQ(Form->vPatName->text(), QStringLiteral("Petrov Ivan Sergeevich"));
}

// ---- GDT ----------------------------------------------------------------------------------------------

class GdtTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    Folder = MakeFolder(QStringLiteral("program/GDT"));
    GDTSettings.GDTPath = Folder;
    // The list is one object for the whole process and remembers files between updates. It is
    // cleared before and after each test, so requests of another sandbox do not show up.
    TGDTFileInfoList::Instance().Clear();
  }
  void TearDown() override {
    TGDTFileInfoList::Instance().Clear();
    SettingsSandbox::TearDown();
  }
  // Setting the time needs an open file. The tests give explicit times because files written one
  // after another may share a time stamp, and their order would then be chance.
  static void Touch(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  QString Folder;
};

TEST_F(GdtTest, RequestsAreFoundWhateverTheCaseOfTheirNames) {
  // The first four letters of the name are the sender, the last four the receiver. PLVB in any
  // case is ours; OTHR is not.
  WriteFile(Folder + QStringLiteral("medxplvb.GDT"), GdtRequest("6301", "123"));
  WriteFile(Folder + QStringLiteral("MEDXOTHR.GDT"), GdtRequest("6301", "124"));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  ASSERT_EQ(list.Count(), 1) << "another program's request is not listed";
  TGDTFileInfo* request = list.Item(0);
  // A case-sensitive file system would not find the request under a changed spelling when it is to
  // be deleted, so the name is kept as found, while the sender's code is turned to upper case.
  EXPECT_EQ(request->FileName, Folder + QStringLiteral("medxplvb.GDT")) << "the name as it is on disk";
  EXPECT_EQ(request->EDPShortName, QStringLiteral("MEDX"));
  EXPECT_EQ(request->SetType(), QStringLiteral("6301"));
  EXPECT_EQ(request->MonitorPatientName(), QStringLiteral("MEDX#123"));
}

TEST_F(GdtTest, TheLatestPatientRequestIsTakenAndAChangedFileIsReadAgain) {
  const QString older = Folder + QStringLiteral("AAAAPLVB.gdt");
  const QString newer = Folder + QStringLiteral("BBBBPLVB.gdt");
  WriteFile(older, GdtRequest("6301", "1"));
  WriteFile(newer, GdtRequest("6301", "2"));
  const QDateTime now = QDateTime::currentDateTime();
  // The file written first, and first by name, gets the later time. Only ordering by file time can
  // therefore put it last, at index 1.
  Touch(older, now.addSecs(-60));
  Touch(newer, now.addSecs(-120));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  int index = -1;
  TGDTFileInfo* latest = list.FindLastForSetType(QStringLiteral("6301"), index);
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->PatientNumber(), QStringLiteral("1")) << "the later file time wins";
  EXPECT_EQ(index, 1) << "the list is ordered oldest first";
  EXPECT_EQ(list.SetTypeCount(QStringLiteral("6301")), 2);

  WriteFile(older, GdtRequest("6301", "7"));
  // The file name is the same as before; the new time is what tells the list that its decoded copy
  // is out of date.
  Touch(older, now.addSecs(-30));
  list.Update();
  latest = list.FindLastForSetType(QStringLiteral("6301"), index);
  EXPECT_EQ(latest->PatientNumber(), QStringLiteral("7")) << "a touched request is decoded again";

  // A used request stays in the list but is passed over, so the search falls back to patient 2.
  // The count includes used requests only when the second argument asks for them.
  latest->SetUsed(true);
  EXPECT_EQ(list.FindLastForSetType(QStringLiteral("6301"), index)->PatientNumber(), QStringLiteral("2"));
  EXPECT_EQ(list.SetTypeCount(QStringLiteral("6301")), 1);
  EXPECT_EQ(list.SetTypeCount(QStringLiteral("6301"), true), 2);

  const QString other = MakeFolder(QStringLiteral("program/GDT2"));
  GDTSettings.GDTPath = other;
  list.Update();
  EXPECT_EQ(list.Count(), 0) << "another folder empties the list first";
}

TEST_F(GdtTest, AnExaminationRequestIsAnsweredAndDeleted) {
  const QString data = Path("DIP00001.kvf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_TEST_SAMPLES "/DIP00001.kvf"), data));
  const QString request = Folder + QStringLiteral("MedxPlvb.gdt");
  WriteFile(request, GdtRequest("6302", "123"));
  // The same patient number from another system. Only the sender's code tells the two requests
  // apart, so the answer must not go by the number alone.
  WriteFile(Folder + QStringLiteral("OTHRPLVB.gdt"), GdtRequest("6302", "123"));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  ASSERT_EQ(list.Count(), 2);
  // The name compared is the sender's code, a # and the number, here in lower case with blanks
  // around it, as it may come back from a record.
  EXPECT_EQ(list.ExportToGDT(data, QStringLiteral(" medx#123 ")), 1) << "names compare without case and blanks";

  // The answer's name swaps the halves of the request's name: MEDX to PLVB becomes PLVB to MEDX,
  // which is where the sender looks for it.
  const QString answer = Folder + QStringLiteral("PLVBMEDX.gdt");
  ASSERT_TRUE(QFile::exists(answer));
  const std::map<QString, QString> fields = GdtFields(answer);
  EXPECT_EQ(fields.at(QStringLiteral("8000")), QStringLiteral("6310"));
  EXPECT_EQ(fields.at(QStringLiteral("8315")), QStringLiteral("MEDXPRAX")) << "the request's sender receives";
  EXPECT_EQ(fields.at(QStringLiteral("8316")), QStringLiteral("PULVO")) << "the request's receiver sends";
  EXPECT_EQ(fields.at(QStringLiteral("3000")), QStringLiteral("123"));
  EXPECT_FALSE(QFile::exists(request)) << "a served request is deleted";
  EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("OTHRPLVB.gdt"))) << "another system's request stays";
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(GdtTest, AFailedAnswerLeavesTheRequestForLater) {
  const QString request = Folder + QStringLiteral("MEDXPLVB.gdt");
  WriteFile(request, GdtRequest("6302", "123"));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  // The request is deleted only after an answer has been written. Without the data file there is
  // none, so the request stays on disk and still counts as unused.
  EXPECT_EQ(list.ExportToGDT(Path("missing.kvf"), QStringLiteral("MEDX#123")), 0);
  EXPECT_TRUE(QFile::exists(request));
  EXPECT_EQ(list.SetTypeCount(QStringLiteral("6302")), 1) << "still unused";
}

// The archive's records are found under their whole names, however long (merged records were named by
// the code and their old name); a request that cannot be answered is told with its file, its patient and
// why, and stays for a later export.
TEST_F(GdtTest, TheArchiveIsAnsweredWhateverItsRecordsAreNamedAndEveryUnansweredRequestSaysWhy) {
  const QString archive = MakeFolder(QStringLiteral("program/KVF"));
  // The record is found by the patient name stored inside it. The file name has eleven characters
  // and holds nothing of MEDX.
  ArchiveRecord(archive, "DIP00001.kvf", QStringLiteral("ABCP0000123.kvf"), "MEDX#123");
  ArchiveRecord(archive, "NDP00002.kvf", QStringLiteral("ABCLONGNAME7.kvf"), "FAIL#7");
  WriteFile(Folder + QStringLiteral("MEDXPLVB.gdt"), GdtRequest("6302", "123"));
  WriteFile(Folder + QStringLiteral("OTHRPLVB.gdt"), GdtRequest("6302", "999"));
  WriteFile(Folder + QStringLiteral("FAILPLVB.gdt"), GdtRequest("6302", "7"));
  // FAIL's answer cannot be written: a folder holds its name.
  ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("PLVBFAIL.gdt")));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  ASSERT_EQ(list.Count(), 3);

  const TGDTExportResult result = list.ExportArchive(archive, MakeFolder(QStringLiteral("program")));
  EXPECT_EQ(result.Answered, 1);
  EXPECT_EQ(GdtFields(Folder + QStringLiteral("PLVBMEDX.gdt"))[QStringLiteral("3000")], QStringLiteral("123"));
  EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("MEDXPLVB.gdt"))) << "the served request is deleted";
  ASSERT_EQ(result.Unanswered.size(), 2) << result.Unanswered.join(u'|').toStdString();
  // Only the beginning is compared, because the reason that follows is the system's own error
  // text.
  EXPECT_TRUE(result.Unanswered[0].startsWith(QStringLiteral("FAILPLVB.gdt (FAIL#7): the answer for ABCLONGNAME7.kvf cannot be written: ")))
      << result.Unanswered[0].toStdString();
  EXPECT_EQ(result.Unanswered[1], QStringLiteral("OTHRPLVB.gdt (OTHR#999): the archive holds no record of this patient"));
  EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("FAILPLVB.gdt")) && QFile::exists(Folder + QStringLiteral("OTHRPLVB.gdt")))
      << "unanswered requests stay for a later export";
  EXPECT_EQ(list.SetTypeCount(QStringLiteral("6302")), 2);

  // The two open requests are tried again with a folder that does not exist. The reason must
  // change with the cause: an unreadable archive says nothing about whether the patient has a
  // record.
  const TGDTExportResult unreadable = list.ExportArchive(Path("missing"), MakeFolder(QStringLiteral("program")));
  EXPECT_EQ(unreadable.Answered, 0);
  ASSERT_EQ(unreadable.Unanswered.size(), 2);
  EXPECT_EQ(unreadable.Unanswered[1],
            QStringLiteral("OTHRPLVB.gdt (OTHR#999): the archive folder %1 cannot be read").arg(Path("missing")));
}

// A request that cannot be answered says the real reason: one whose lines run on without line ends (or
// with carriage returns alone) could not be read, and one without a patient number names no patient;
// neither is a patient without a record. Both stay for the practice system to send again.
TEST_F(GdtTest, ARequestThatCannotBeAnsweredSaysTheRealReason) {
  const QString archive = MakeFolder(QStringLiteral("program/KVF"));
  ArchiveRecord(archive, "DIP00001.kvf", QStringLiteral("ABCP0000123.kvf"), "MEDX#123");
  const QByteArray request = GdtRequest("6302", "123");
  const QString unreadable = QStringLiteral("MEDXPLVB.gdt: the request could not be read");
  struct Case {
    QByteArray text;
    QString unanswered;
    const char* why;
  } cases[] = {
      {QByteArray(request).replace("\r\n", ""), unreadable, "no line ends"},
      {QByteArray(request).replace("\r\n", "\r"), unreadable, "carriage returns alone"},
      {QByteArray(request).replace(GdtLine("3000", "123"), ""),
       QStringLiteral("MEDXPLVB.gdt (MEDX#): the request holds no patient number"), "no patient number"},
  };
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const QString file = Folder + QStringLiteral("MEDXPLVB.gdt");
    WriteFile(file, c.text);
    // The same file name is written again in each round, perhaps within one time stamp. Clearing
    // the list makes sure that this round's text is decoded and not the last one's.
    list.Clear();
    list.Update();
    const TGDTExportResult result = list.ExportArchive(archive, MakeFolder(QStringLiteral("program")));
    EXPECT_EQ(result.Answered, 0);
    EXPECT_EQ(result.Unanswered, QStringList{c.unanswered});
    EXPECT_TRUE(QFile::exists(file)) << "left for the practice system";
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("PLVBMEDX.gdt"))) << "nothing answered";
    QFile::remove(file);
  }
}

TEST_F(GdtTest, APatientRequestProgramsItsPatientNameAndAge) {
  WriteFile(Folder + QStringLiteral("MEDXPLVB.gdt"), GdtRequest("6301", "123", "24031961"));
  TGDTFileInfoList& list = TGDTFileInfoList::Instance();
  list.Update();
  ASSERT_EQ(list.Count(), 1);
  FakeMonitorLibrary lib;
  TExchDialogForm form(nullptr, &lib);
  form.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
    kind = pdt_COM;
    port = 1;
    return true;
  };
  // The request is given before BeginMess, so that the wizard knows its patient when the
  // programming page is filled.
  form.SetInitGDTInfo(list.Item(0));
  form.SetExchangeMode(emProgramming);
  form.BeginMess();
  form.show();
  form.Next();
  form.Next();
  EXPECT_EQ(form.NameEdit->text(), QStringLiteral("MEDX#123"));
  // Name and age are locked: an edited name would no longer match the request when the result is
  // to be sent back.
  EXPECT_FALSE(form.NameEdit->isEnabled());
  // The age is the number of days divided by 365.25, with the fraction cut off. On 24 March 2021
  // that is 21915 / 365.25 = 60; a day earlier it is just under 60 and gives 59.
  const int years = static_cast<int>(QDate(1961, 3, 24).daysTo(QDate::currentDate()) / 365.25);
  EXPECT_EQ(form.AgeEdit->value(), years);
  EXPECT_FALSE(form.AgeEdit->isEnabled());
  form.Next();
  EXPECT_EQ(FromLibText(lib.Programmed._PatName), QStringLiteral("MEDX#123"));
  EXPECT_EQ(lib.Programmed._PatAge, years);
  form.Next();
}

// The main window's "GDT Import": the request's patient is programmed through the wizard and its
// connection dialog, and the served request is deleted.
class GdtProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The program's own wizard and connection dialog take the library from this global, so the
    // fake one must be in place before the main window starts an import.
    SetMonitorLib(&Monitor);
    GDTSettings.GDTPath = MakeFolder(QStringLiteral("program/GDT"));
    TGDTFileInfoList::Instance().Clear();
  }
  void TearDown() override {
    TGDTFileInfoList::Instance().Clear();
    // The program is taken down while the fake library is still installed, and the pointer is
    // cleared after that, before Monitor itself goes.
    ProgramTest::TearDown();
    SetMonitorLib(nullptr);
  }
  FakeMonitorLibrary Monitor;
};

TEST_F(GdtProgramTest, GdtImportProgramsTheRequestsPatientAndDeletesTheRequest) {
  const QString request = GDTSettings.GDTPath + QStringLiteral("MEDXPLVB.gdt");
  WriteFile(request, GdtRequest("6301", "123"));
  Monitor.Interfaces = {FakeMonitorLibrary::Interface(0, pdt_FTDI, 4, 0x0E)};
  QStringList seen;
  // The import runs in modal dialogs from beginning to end, so this function plays the user: it
  // picks the interface and then presses Next whenever the wizard allows it.
  ModalDriver driver([&](ModalDriver& d) {
    // The connection list is looked at first because it stands over a wizard that is visible as
    // well, and Next below it cannot be pressed.
    if (TfrInterfaceList* list = InterfaceListDialog(); list != nullptr && list->isVisible()) {
      if (list->SearchRunning() || list->ListView->count() != 1) return false;
      list->ListView->setCurrentRow(0);
      seen << QStringLiteral("interface list");
      d.Click(list->OkButton);
      return false;
    }
    TExchDialogForm* wizard = Forms().ExchDialogForm;
    if (wizard == nullptr) return false;
    // A hidden wizard means two things: not yet opened, or finished. Only when something has been
    // seen is it the end.
    if (!wizard->isVisible()) return !seen.isEmpty();
    if (!wizard->NextBtn->isEnabled()) return false;
    // The name is noted before the click, because the click leaves the page.
    if (wizard->Pages->currentWidget() == wizard->ProgPage) seen << wizard->NameEdit->text();
    d.Click(wizard->NextBtn);
    return false;
  });
  EXPECT_TRUE(Main->GDTImportRequest());
  EXPECT_TRUE(seen.contains(QStringLiteral("interface list")));
  EXPECT_TRUE(seen.contains(QStringLiteral("MEDX#123")));
  EXPECT_EQ(FromLibText(Monitor.Programmed._PatName), QStringLiteral("MEDX#123"));
  EXPECT_EQ(Monitor.Selected.back(), (std::pair<int, int>{pdt_FTDI, 4}));
  EXPECT_FALSE(QFile::exists(request)) << "the served request is deleted";
  // The request was deleted after it was served, so a pointer to it left in the wizard would
  // dangle at the next programming.
  EXPECT_EQ(Forms().ExchDialogForm->InitGDTInfo(), nullptr);
}

// The main window's "GDT Export": the patient's only record has a name longer than the archive index
// keeps, and is answered; a request without a record is named in the message with why.
TEST_F(GdtProgramTest, GdtExportAnswersALongNamedRecordAndSaysWhyARequestIsNotAnswered) {
  // The name is longer than the index keeps, so a search through the index alone would miss the
  // patient's only record.
  ArchiveRecord(Archive, "DIP00001.kvf", QStringLiteral("ABCP0000123.kvf"), "MEDX#123");
  WriteFile(GDTSettings.GDTPath + QStringLiteral("MEDXPLVB.gdt"), GdtRequest("6302", "123"));
  WriteFile(GDTSettings.GDTPath + QStringLiteral("OTHRPLVB.gdt"), GdtRequest("6302", "999"));
  EXPECT_EQ(Main->GDTExportAll(), 1);
  EXPECT_TRUE(QFile::exists(GDTSettings.GDTPath + QStringLiteral("PLVBMEDX.gdt")));
  EXPECT_FALSE(QFile::exists(GDTSettings.GDTPath + QStringLiteral("MEDXPLVB.gdt")));
  // One message tells both outcomes: the number of answers and, below it, each request left over
  // with its reason. Anything left over makes the box a warning even though a file was exported.
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("1 files exported\n\nRequests not answered:\n"
                                                      "OTHRPLVB.gdt (OTHR#999): the archive holds no record of this patient")});
  EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Warning"));
}

// A request that could not be read is told by "GDT Export" although no examination request waits.
TEST_F(GdtProgramTest, GdtExportTellsARequestThatCannotBeRead) {
  // Without line ends even the kind of request is unknown, so it cannot be counted as an
  // examination. The export must still report it and not end with nothing to do.
  WriteFile(GDTSettings.GDTPath + QStringLiteral("MEDXPLVB.gdt"), QByteArray(GdtRequest("6302", "123")).replace("\r\n", ""));
  EXPECT_EQ(Main->GDTExportAll(), 0);
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("0 files exported\n\nRequests not answered:\n"
                                                      "MEDXPLVB.gdt: the request could not be read")});
  EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Warning"));
}

}  // namespace
}  // namespace pulvo::test
