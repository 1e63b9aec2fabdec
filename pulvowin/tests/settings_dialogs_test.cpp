// The user settings dialog and the system settings dialog: filling, validating, storing and cancelling.
#include "frame_fixture.h"
#include "program_fixture.h"

#include "options_form.h"
#include "examination/exam_form.h"
#include "settings/bp_ini.h"
#include "ui/system_settings_form.h"
#include "util/folders.h"
#include "util/language.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimeEdit>

namespace pulvo::test {
namespace {

// Runs the user settings form by itself, without a started program. The form is built after HL7
// and BPConnect stand in Forms() and is already shown once when a test body begins, so a test that
// changes the settings afterwards has to call FormShow again to see them in the controls.
class OptionsFormTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    Forms().HL7 = std::make_unique<THL7>();
    // Bounds the wait for a peer that accepts the connection but never replies, so the test with
    // the silent server takes a fraction of a second.
    Forms().HL7->Messager.AnswerTimeoutMs = 300;
    Forms().BPConnect = std::make_unique<TBPConnect>();
    Form = std::make_unique<TOptionsForm>();
    Form->FormShow();
  }
  void TearDown() override {
    // The reverse of SetUp: the form goes while HL7 and BPConnect still exist, and the sandbox
    // goes last.
    Form.reset();
    Forms().HL7.reset();
    Forms().BPConnect.reset();
    SettingsSandbox::TearDown();
  }
  // Import folders that exist, so that Apply can pass.
  void UseExistingImportFolders() {
    // Each edit gets a folder of its own, named after the edit. A test can then spoil a single
    // field and be sure that the refusal comes from that one.
    for (QLineEdit* edit : Form->ImportPathEdits()) edit->setText(MakeFolder(edit->objectName()));
    Form->ExportPathDE->setText(MakeFolder(QStringLiteral("export")));
  }

  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TOptionsForm> Form;
};

TEST_F(OptionsFormTest, ShowsTheSettingsAndAppliesOutOfTheBox) {
  // SetUp showed the form before this load, so the controls are filled a second time below.
  LoadAllSettings();  // a first start: nothing stored
  Form->FormShow();
  EXPECT_EQ(Form->E_DaySE->value(), UserOptions.Exam.DAY);
  EXPECT_EQ(Form->E_Day_FromDTP->time(), QTime(7, 0));
  EXPECT_TRUE(Form->E_AvfCB->isChecked());
  EXPECT_FALSE(Form->E_AvfCB->isEnabled());
  EXPECT_EQ(Form->A_iSYS_MaxSE->value(), UserOptions.Analyse.iSYS_Max);
  EXPECT_EQ(Form->Edit1->text(), QStringLiteral("2224"));
  EXPECT_FALSE(Form->Button2->isEnabled());
  // No import folder is set: the edits stay empty. The default export folder is made when shown.
  for (QLineEdit* edit : Form->ImportPathEdits()) EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  EXPECT_EQ(Form->ExportPathDE->text(), Program() + QStringLiteral("EXPORT"));
  EXPECT_TRUE(QFileInfo(Program() + QStringLiteral("EXPORT")).isDir());
  // Red text marks a folder that does not exist; the showing has just made this one, so it must
  // have another colour.
  EXPECT_NE(Form->ExportPathDE->palette().color(QPalette::Text), QColor(Qt::red));
  Form->OKBtnClick();
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'\n').toStdString();
  EXPECT_EQ(Form->result(), QDialog::Accepted);
}

// Each case spoils one field, or one minimum and maximum pair, and expects a single message box:
// its first line is the general message, the lines after it name the field and the offending
// value. The refusal also brings the page with that field to the front and leaves the dialog
// unaccepted.
TEST_F(OptionsFormTest, ApplyRefusesNamesTheFieldAndShowsItsPage) {
  struct Case {
    std::function<void()> prepare;
    const char* message;
    const char* page;   // the page in front afterwards
    QString field;      // what the message names
  };
  const QString base = dir_.path() + u'/';
  // One character over the limit of 240. The name is padded to fit the sandbox's path: a base of
  // 30 characters is followed by 211 times "x".
  const QString longFolder = base + QString(241 - base.size(), u'x');
  // The folder has to exist, or the refusal could come from the check for existence instead of the
  // one for length.
  ASSERT_TRUE(QDir().mkpath(longFolder));
  // Guards the padding: a base longer than 241 characters would leave nothing to pad, and the
  // length would be wrong.
  ASSERT_EQ(longFolder.size(), 241);
  const QString missing = Path(QStringLiteral("missing"));
  const Case cases[] = {
      {[this, missing] { Form->ImpPathDE3->setText(missing); }, "Import path does not exist!", "TabImpSettings",
       QStringLiteral("*.xla (Schiller BR-102): ") + missing},
      {[this, missing] { UseExistingImportFolders(); Form->ExportPathDE->setText(missing); },
       "Export path does not exist!", "TabExpSettings", QStringLiteral("Export path: ") + missing},
      {[this, longFolder] { UseExistingImportFolders(); Form->ImpPathDE4->setText(longFolder); },
       "Import path should not exceed 240 characters!", "TabImpSettings", QStringLiteral("*.awp")},
      {[this, longFolder] { UseExistingImportFolders(); Form->ExportPathDE->setText(longFolder); },
       "Export path should not exceed 240 characters!", "TabExpSettings", QStringLiteral("Export path")},
      {[this] { Form->A_iSYS_MinSE->setValue(200); Form->A_iSYS_MaxSE->setValue(150); },
       "The minimum is above the maximum!", "TabAnalyseSettings",
       QStringLiteral("Cutoff threshold, Systolic BP: 200 > 150")},
      {[this] { Form->A_iHRT_MinSE->setValue(120); Form->A_iHRT_MaxSE->setValue(60); },
       "The minimum is above the maximum!", "TabAnalyseSettings",
       QStringLiteral("Cutoff threshold, Heart Rate: 120 > 60")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Refills the pages from the settings, so the bad entry of the case before is gone.
    Form->FormShow();
    // The last two cases expect the same page. Without going back to the first one, the final case
    // could pass on the page its predecessor left in front.
    Form->PageControl->setCurrentIndex(0);
    c.prepare();
    // Cleared after the preparation, so the count below covers the click on OK alone.
    Boxes.Boxes.clear();
    Form->OKBtnClick();
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    // Section 0 to 0 is the text before the first line break; section 1 onwards, in the next
    // check, is everything after it.
    EXPECT_EQ(Boxes.Boxes[0].Text.section(u'\n', 0, 0), QLatin1String(c.message));
    EXPECT_TRUE(Boxes.Boxes[0].Text.section(u'\n', 1).contains(c.field)) << Boxes.Boxes[0].Text.toStdString();
    EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
    EXPECT_EQ(Form->PageControl->currentWidget()->objectName(), QLatin1String(c.page));
    EXPECT_NE(Form->result(), QDialog::Accepted);
  }
}

TEST_F(OptionsFormTest, ClearedImportFoldersPassAndApplyStoresTheHl7Page) {
  // A missing folder is put in first so that clearing really changes the text. An empty import
  // path counts as "not used" and is not checked for existence.
  for (QLineEdit* edit : Form->ImportPathEdits()) edit->setText(Path(QStringLiteral("missing")));
  for (QLineEdit* edit : Form->ImportPathEdits()) edit->clear();
  Form->HL7RemoteHost->setText(QStringLiteral("hl7.example"));
  // Does not fit 16 bits. On this page such a text is stored as port 0, while on the BPConnect
  // page a text that is no port keeps the port it had.
  Form->HL7RemotePort->setText(QStringLiteral("70000"));
  Form->OKBtnClick();
  EXPECT_TRUE(Boxes.Boxes.empty());
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_EQ(HL7Settings.HL7RemoteHost, QStringLiteral("hl7.example"));
  EXPECT_EQ(HL7Settings.HL7RemotePort, 0) << "a port above 65535 is stored as 0";
}

// Calls SaveOptions directly, without the checks of OKBtnClick. Besides plain copies it covers the
// values that change on the way: times become minutes, a long text is cut, and two flags get a
// fixed value whatever they were.
TEST_F(OptionsFormTest, SaveOptionsStoresEveryPageAndSavesIt) {
  UseExistingImportFolders();
  Form->E_DaySE->setValue(20);
  Form->E_Spec_FromDTP->setTime(QTime(13, 15));
  Form->E_SndCB->setChecked(false);
  Form->E_AuscCB->setChecked(true);
  Form->A_iSYS_MinSE->setValue(75);
  Form->A_DubletProcCB->setCurrentIndex(0);
  // Lets all 70 letters into the edit, so that the cut to 62 checked below is made by the storing
  // and not by the edit.
  Form->LPUE->setMaxLength(100);
  Form->LPUE->setText(QString(70, u'L'));
  Form->KeepOldIDCB->setCurrentIndex(2);
  Form->HL7RemotePort->setText(QStringLiteral("2575"));
  Form->Edit1->setText(QStringLiteral("letters"));
  Form->Edit3->setText(QStringLiteral("3000"));
  // Set to 1 beforehand so that the 0 expected after the save can be told from a value nobody
  // touched.
  UserOptions.Exam.LONG = 1;
  Form->SaveOptions();

  EXPECT_EQ(UserOptions.Exam.DAY, 20);
  // Times of day are kept as minutes since midnight: 13:15 gives 795.
  EXPECT_EQ(UserOptions.Exam.SPEC_From, 13 * 60 + 15);
  EXPECT_EQ(UserOptions.Exam.SND, 0);
  EXPECT_EQ(UserOptions.Exam.AUSC, 1);
  EXPECT_EQ(UserOptions.Exam.AVF, 1) << "always on";
  EXPECT_EQ(UserOptions.Exam.LONG, 0);
  EXPECT_EQ(UserOptions.Analyse.iSYS_Min, 75);
  EXPECT_EQ(UserOptions.Analyse.DubletProc, 0);
  EXPECT_EQ(UserInfo.LPU.size(), 62);
  EXPECT_EQ(ImpExOptions.ImportIDRule, 2);
  EXPECT_EQ(ImpExOptions.ImportPathAWP, Form->ImpPathDE4->text());
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
  EXPECT_EQ(BPConnectSettings.BPServerPort, 2224) << "a port text of letters leaves the port";
  EXPECT_EQ(BPConnectSettings.PServerPort, 3000);

  // Saved: a fresh load gives the same values.
  ResetAllSettings();
  // The reset just before cleared the values in memory, so those checked from here on come from
  // the settings file.
  LoadAllSettings();
  EXPECT_EQ(UserOptions.Exam.DAY, 20);
  EXPECT_EQ(UserOptions.Exam.AVF, 1);
  EXPECT_EQ(UserOptions.Analyse.iSYS_Min, 75);
  EXPECT_EQ(HL7Settings.HL7RemotePort, 2575);
  EXPECT_EQ(ImpExOptions.ImportIDRule, 2);
}

TEST_F(OptionsFormTest, CancelStoresNothing) {
  const int16_t day = UserOptions.Exam.DAY;
  Form->E_DaySE->setValue(day + 5);
  Form->HL7RemoteHost->setText(QStringLiteral("changed.example"));
  Form->CancelBtn->click();
  EXPECT_EQ(Form->result(), QDialog::Rejected);
  EXPECT_EQ(UserOptions.Exam.DAY, day);
  EXPECT_TRUE(HL7Settings.HL7RemoteHost.isEmpty());
  Form->FormShow();
  EXPECT_EQ(Form->E_DaySE->value(), day) << "each showing refills the pages";
}

// A value outside the range is neither refused nor ignored but moved to the nearer end: 9 becomes
// the maximum 4, and 1 becomes the minimum 3.
TEST_F(OptionsFormTest, SpinEditsTakeTheNearestLimit) {
  Form->A_AdaptPeriodSE->setValue(9);
  EXPECT_EQ(Form->A_AdaptPeriodSE->value(), 4);
  Form->E_NightSE->setValue(1);
  EXPECT_EQ(Form->E_NightSE->value(), 3);
}

TEST_F(OptionsFormTest, TheBPConnectBoxSwitchesTheLinkAtOnce) {
  // The click acts on the live BPConnect object right away, before any Apply, and enables Button2
  // along with it.
  Form->CheckBox1->click();
  EXPECT_TRUE(Form->Button2->isEnabled());
  EXPECT_TRUE(Forms().BPConnect->Enabled);
  Form->CheckBox1->click();
  EXPECT_FALSE(Forms().BPConnect->Enabled);
  Form->CancelBtn->click();
  EXPECT_FALSE(Forms().BPConnect->Enabled) << "cancelling does not undo the switch";
}

// Only ssOK gets the information icon. ssBadAnswer is flagged as an error although its text says
// that the connection succeeded, and the last three statuses share one text.
TEST(Hl7Test, EachSendStatusGivesItsMessage) {
  App();
  struct Case {
    TSendStatus status;
    const char* text;
    unsigned flags;
  };
  const Case cases[] = {
      {ssOK, "Successfully connected", MB_ICONINFORMATION},
      {ssServerRejectedError, "The server rejected the test message", MB_ICONERROR},
      {ssBadAnswer, "Successfully connected, but unknown response", MB_ICONERROR},
      {ssConnError, "Server not found!", MB_ICONERROR},
      {ssBadMessage, "Server not found!", MB_ICONERROR},
      {ssUnknown, "Server not found!", MB_ICONERROR},
  };
  for (const Case& c : cases) {
    const TTestOutcome outcome = Hl7TestOutcome(c.status);
    EXPECT_EQ(outcome.Text, QLatin1String(c.text)) << int(c.status);
    EXPECT_EQ(outcome.Flags, c.flags) << int(c.status);
  }
  // The reason is trimmed and put after a colon; without one, as in the table above, the text ends
  // with no colon.
  EXPECT_EQ(Hl7TestOutcome(ssServerRejectedError, QStringLiteral(" no such application ")).Text,
            QStringLiteral("The server rejected the test message: no such application"))
      << "the peer's reason follows";
}

TEST_F(OptionsFormTest, TheHl7TestReportsAServerThatDoesNotAnswer) {
  QTcpServer silent;
  // Without a port number the system picks a free one. The listening socket is enough for the
  // connection to succeed, but nobody reads the message or answers it, so the test ends when the
  // answer timeout runs out.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  Form->HL7RemoteHost->setText(QStringLiteral("127.0.0.1"));
  Form->HL7RemotePort->setText(QString::number(silent.serverPort()));
  Form->Button1->click();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("Successfully connected, but unknown response"));

  // Read before closing, because a closed server reports port 0.
  const quint16 port = silent.serverPort();
  silent.close();
  Form->HL7RemotePort->setText(QString::number(port));
  Form->Button1->click();
  // The box of the first attempt is still in the list, so the new one is the last.
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Server not found!"));
}

// The result is an optional, so a valid port 0 stays distinct from a text that is no port. Blanks
// around the number are accepted; a number with letters behind it is refused as a whole.
TEST(PortText, IsAWholeNumberFrom0To65535) {
  EXPECT_EQ(PortFromText(QStringLiteral("0")), std::optional<uint16_t>(0));
  EXPECT_EQ(PortFromText(QStringLiteral(" 65535 ")), std::optional<uint16_t>(65535));
  // The first value beyond 16 bits must be refused, not wrapped round to 0.
  EXPECT_FALSE(PortFromText(QStringLiteral("65536")));
  EXPECT_FALSE(PortFromText(QStringLiteral("-1")));
  EXPECT_FALSE(PortFromText(QStringLiteral("12ab")));
  EXPECT_FALSE(PortFromText(QString()));
}

// ---- The system settings dialog -----------------------------------------------------------------

class SystemSettingsTest : public SettingsSandbox {
 protected:
  // Unlike the fixture above, this one leaves the form unfilled: a test sets the options first and
  // then calls Show.
  void SetUp() override {
    SettingsSandbox::SetUp();
    // The folder must exist, since OK refuses a missing archive.
    SystemOptions.ArcPath = MakeFolder(QStringLiteral("archive"));
    LanguageCode = QStringLiteral("en");
    Form = std::make_unique<TSystemSettingsForm>();
  }
  // The mode has to be set before the filling, which decides by it what the controls show and
  // which of them are enabled.
  void Show(TShowMode mode) {
    Form->FShowMode = mode;
    Form->FillControls();
  }

  FakeLibrary Lib;
  MessageRecorder Boxes;
  std::unique_ptr<TSystemSettingsForm> Form;
};

TEST_F(SystemSettingsTest, NoAtTheConfirmationShowsNothing) {
  // The answer is queued before the call, as the question is asked and answered inside it.
  Boxes.Answers = {IDNO};
  ShowSystemSettings(smStandard);
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("This could affect the system stability! Do you still want to proceed?"));
  EXPECT_EQ(Boxes.Boxes[0].Flags, 52u);
  // This is the dialog that ShowSystemSettings would have made, not the fixture's own Form; after
  // a No it was never left behind.
  EXPECT_EQ(SystemSettingsForm(), nullptr);
}

TEST_F(SystemSettingsTest, ApplyInStandardModeStoresAndSavesEverything) {
  // Just 1 ticks the box. A 2 shows as unticked, and Apply then writes what the box says, so the 2
  // ends up as 0.
  SystemOptions.AddSpecInterv = 2;
  SystemOptions.LoadWave = 2;
  Show(smStandard);
  EXPECT_FALSE(Form->CBSpecInterv->isChecked()) << "2 is not 1";
  // LoadWave is the index in this list, in both directions.
  EXPECT_EQ(Form->ProcessesBox->currentIndex(), 2);
  EXPECT_EQ(Form->CBLanguage->currentText(), QStringLiteral("English"));
  Form->ProcessesBox->setCurrentIndex(0);
  Form->CBDeflationSpeed->setChecked(true);
  const QString archive = MakeFolder(QStringLiteral("other-archive"));
  Form->ArcPathEdit->setText(archive);
  Form->OkButtonClick();
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_EQ(SystemOptions.AddSpecInterv, 0);
  EXPECT_EQ(SystemOptions.LoadWave, 0);
  EXPECT_TRUE(SystemOptions.DefationSpeedSelection);
  EXPECT_EQ(SystemOptions.ArcPath, archive);
  EXPECT_EQ(LanguageCode, QStringLiteral("en"));

  ResetAllSettings();
  LoadAllSettings();
  EXPECT_EQ(SystemOptions.ArcPath, archive);
  EXPECT_TRUE(SystemOptions.DefationSpeedSelection);
}

TEST_F(SystemSettingsTest, TheDefaultArchiveIsMadeWhenTheDialogShowsIt) {
  // Replaces the archive folder that SetUp had made with the default one.
  LoadAllSettings();  // a first start: the archive is the program folder's KVF
  ASSERT_EQ(SystemOptions.ArcPath, Program() + QStringLiteral("KVF"));
  Show(smStandard);
  EXPECT_TRUE(QFileInfo(SystemOptions.ArcPath).isDir());
  EXPECT_NE(Form->ArcPathEdit->palette().color(QPalette::Text), QColor(Qt::red));
  Form->OkButtonClick();
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'\n').toStdString();
  EXPECT_EQ(Form->result(), QDialog::Accepted);
}

TEST_F(SystemSettingsTest, AMissingArchiveFolderKeepsTheDialogOpen) {
  Show(smSpecial);
  Form->ArcPathEdit->setText(Path(QStringLiteral("missing")));
  // The colour follows the text as it is entered, before OK is pressed. Unlike the default
  // archive, a missing folder typed here is not created.
  EXPECT_EQ(Form->ArcPathEdit->palette().color(QPalette::Text), QColor(Qt::red));
  Form->OkButtonClick();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Archive path does not exist"});
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
  EXPECT_NE(Form->result(), QDialog::Accepted);
  EXPECT_NE(SystemOptions.ArcPath, Path(QStringLiteral("missing")));
}

TEST_F(SystemSettingsTest, SpecialModeChangesOnlyLanguageAndArchive) {
  SystemOptions.LoadWave = 2;
  Show(smSpecial);
  EXPECT_FALSE(Form->ProcessesBox->isEnabled());
  EXPECT_FALSE(Form->CBSpecInterv->isEnabled());
  EXPECT_FALSE(Form->CBDeflationSpeed->isEnabled());
  EXPECT_TRUE(Form->CBLanguage->isEnabled());
  // A disabled list can still be changed from code. The change is made to show that OK leaves out
  // the controls this mode locks.
  Form->ProcessesBox->setCurrentIndex(0);
  Form->OkButtonClick();
  EXPECT_EQ(SystemOptions.LoadWave, 2);
}

TEST_F(SystemSettingsTest, TestModeStoresNothingFromTheDialogButStillSaves) {
  const QString archive = SystemOptions.ArcPath;
  Show(smTestKestra);
  // In this mode the edit is empty, yet OK neither complains about the path nor stores the empty
  // text as the archive.
  EXPECT_TRUE(Form->ArcPathEdit->text().isEmpty());
  EXPECT_FALSE(Form->CBLanguage->isEnabled());
  Form->OkButtonClick();
  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_EQ(SystemOptions.ArcPath, archive);
  EXPECT_TRUE(QFile::exists(SettingsFileName())) << "every setting was saved";
}

TEST_F(SystemSettingsTest, ChoosingAnotherLanguageTellsToRestart) {
  Show(smStandard);
  Form->CBLanguageSelect();
  EXPECT_TRUE(Boxes.Boxes.empty()) << "the language in use gives no notice";
  // Makes sure that there is a Russian entry to select: setCurrentText on a list that cannot be
  // edited does nothing when no item has the text.
  Form->CBLanguage->addItem(QStringLiteral("Russian"));
  Form->CBLanguage->setCurrentText(QStringLiteral("Russian"));
  Form->CBLanguageSelect();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Restart the program to apply the change of language."});
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONINFORMATION);
  EXPECT_EQ(LanguageCode, QStringLiteral("en")) << "only Apply changes the language";
  Form->OkButtonClick();
  EXPECT_EQ(LanguageCode, QStringLiteral("ru"));
}

// In a Russian interface the languages are named in Russian, as every text, and Apply stores the chosen
// language's code.
TEST_F(SystemSettingsTest, TheLanguagesAreNamedInTheInterfacesLanguage) {
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  // The destructor brings English back even when an ASSERT leaves the test early, so the tests
  // that follow see English texts.
  struct Russian {
    Russian() { UseLanguage(QStringLiteral("ru")); }
    ~Russian() { UseLanguage(QStringLiteral("en")); }
  } russian;
  // The stored code and the language of the texts are separate things, so both are set to Russian.
  LanguageCode = QStringLiteral("ru");
  Show(smStandard);
  ASSERT_GT(Form->CBLanguage->count(), 0);
  EXPECT_EQ(Form->CBLanguage->itemText(0).toStdString(), "Английский");
  for (int i = 0; i < Form->CBLanguage->count(); ++i) {
    const QString name = Form->CBLanguage->itemText(i);
    // The way from name to code and back ends at the English name. "Английский" gives "en" and
    // then "English", which differs; a name left untranslated would come back unchanged.
    EXPECT_NE(LanguageCodeToName(LanguageNameToCode(name)), name) << "an English name: " << name.toStdString();
  }
  // Found by the code kept with the item, since its text is the translated name.
  const int english = Form->CBLanguage->findData(QStringLiteral("en"));
  ASSERT_GE(english, 0);
  Form->CBLanguage->setCurrentIndex(english);
  Form->CBLanguageSelect();
  EXPECT_EQ(Boxes.Texts().size(), 1) << "another language than the one in use";
  Form->OkButtonClick();
  EXPECT_EQ(LanguageCode, QStringLiteral("en"));
}

// ---- Apply with settings files that cannot be written ---------------------------------------------------

class ApplyUnwritableTest : public ProgramTest {};

// Runs both dialogs in a whole program while a record is open with unsaved typing. A failed write
// must be reported with the file's name, leave the applied values in force in memory, and neither
// close, change nor save the record.
TEST_F(ApplyUnwritableTest, NamesTheFileKeepsTheSettingsAndNeverLosesTheOpenExam) {
  struct Case {
    const char* dialog;
    std::function<void()> apply;  // changes LoadWave or the day interval and applies
    std::function<bool()> applied;
  };
  // The check is a function, so it can be asked twice: right after the failed write for the values
  // in memory, and at the end for those read back from the file.
  const Case cases[] = {
      {"system settings",
       [] {
         TSystemSettingsForm form;
         form.FShowMode = smStandard;
         form.FillControls();
         form.ProcessesBox->setCurrentIndex(0);
         form.OkButtonClick();
       },
       [] { return SystemOptions.LoadWave == 0; }},
      {"user settings",
       [] {
         TOptionsForm* options = Forms().OptionsForm;
         options->FormShow();
         options->E_DaySE->setValue(25);
         options->OKBtnClick();
         options->SaveOptions();
       },
       [] { return UserOptions.Exam.DAY == 25; }},
  };
  ASSERT_TRUE(OpenAndWait(AddExam(QStringLiteral("A.KVF"))));
  TExamForm* exam = Main->ExamForm();
  exam->FamilyNameEdit->setText(QStringLiteral("Typed but not saved"));
  exam->SetModified(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    Boxes.Boxes.clear();
    // The write then has to create the file, which a read-only folder prevents; a file already
    // there might still be writable.
    QFile::remove(SettingsFileName());
    {
      // The folder is read-only just for the apply. It must be writable again before the next pass
      // removes the file and before the final save.
      ReadOnlyFolder readOnly(Program());
      c.apply();
    }
    ASSERT_FALSE(Boxes.Boxes.empty());
    EXPECT_TRUE(Boxes.Boxes.back().Text.contains(SettingsFileName())) << Boxes.Boxes.back().Text.toStdString();
    EXPECT_EQ(Boxes.Boxes.back().Flags, MB_ICONERROR);
    EXPECT_TRUE(c.applied()) << "the program goes on with the settings as applied";
    // Compared first and with ASSERT, because the lines below use the pointer and must not run if
    // the exam was closed.
    ASSERT_EQ(Main->ExamForm(), exam) << "the exam stays open";
    EXPECT_TRUE(exam->IsDataModified());
    EXPECT_EQ(exam->FamilyNameEdit->text(), QStringLiteral("Typed but not saved"));
    EXPECT_TRUE(Lib.Updated.empty()) << "nothing was saved without the user";
  }
  // Writable again: the next save writes what was applied.
  DropHeldSettingsDocuments();
  Boxes.Boxes.clear();
  SaveAllSettings();
  // Clears the memory between saving and loading, so the last checks prove what the file holds.
  ResetAllSettings();
  LoadAllSettings();
  EXPECT_TRUE(Boxes.Boxes.empty());
  for (const Case& c : cases) EXPECT_TRUE(c.applied()) << c.dialog;
}

TEST(PlaceFormAtCursor, AFormNearTheCornerEnds20PixelsInside) {
  struct Case {
    QPoint cursor;
    QPoint expected;
    const char* why;
  };
  // In the corner case 1000 + 200 passes the width 1024, so x becomes 1024 - 200 - 20 = 804. With
  // the offset, 710 + 100 passes the height 768, so y becomes 768 - 100 - 20 = 648.
  const QSize form(200, 100), work(1024, 768);
  const Case cases[] = {
      {{100, 100}, {100, 110}, "room enough: at the cursor plus the offsets"},
      {{1000, 700}, {804, 648}, "the lower right corner: 20 pixels inside on both axes"},
      {{-50, -50}, {-50, -40}, "left and top are not corrected"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormPlaceAtCursor(c.cursor, form, work, 0, 10), c.expected) << c.why;
}

}  // namespace
}  // namespace pulvo::test
