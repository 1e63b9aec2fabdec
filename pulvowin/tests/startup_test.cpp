// Start-up order, the refusal of the guest account, and the shut-down.
#include "program_fixture.h"

#include "exampages/charts_setup_form.h"
#include "preparation/exam_wizard.h"
#include "examination/edit_meas_form.h"
#include "report/report_preview_form.h"
#include "preparation/test_meas_form.h"
#include "exchange/archive/cd_manager_form.h"
#include "exchange/archive/archive_browser.h"
#include "settings/ini_file.h"
#include "examination/exam_form.h"
#include "settings/settings_batch.h"
#include "ui/bp_intervals_form.h"
#include "util/folders.h"
#include "util/modules.h"
#include "util/translate.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace pulvo::test {
namespace {

class StartupTest : public SettingsSandbox {
 protected:
  FakeLibrary Lib;
  MessageRecorder Boxes;

  // Services that note their calls among the start-up's own steps.
  static TStartupServices NotingServices(bool guest) {
    TStartupServices services = TStartupServices::Default();
    auto note = [](const char* name, std::function<void()> real) {
      return [name, real] {
        FSteps << QString::fromLatin1(name);
        real();
      };
    };
    services.IsGuestUser = [guest] {
      FSteps << QStringLiteral("IsGuestUser");
      return guest;
    };
    services.LoadLanguageSettings = note("load language", services.LoadLanguageSettings);
    services.LoadAllSettings = note("load all", services.LoadAllSettings);
    services.SaveAllSettings = note("save all", services.SaveAllSettings);
    services.SaveInterfaceSettings = note("save interface", services.SaveInterfaceSettings);
    services.CatalogueFolder = QStringLiteral(PULVO_TEST_CATALOGUES);
    return services;
  }

  // Puts a value into pulvo.ini, as an earlier run would have left it.
  static void PutSetting(const QString& section, const QString& key, const QString& value) {
    auto ini = IniFile::Open(SettingsFileName());
    ASSERT_TRUE(ini);
    ini->Write(section, key, value);
    ASSERT_TRUE(ini->Flush());
  }

  // Every file below the sandbox.
  QStringList SandboxFiles() const {
    QStringList files;
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }

  static inline QStringList FSteps;
};

TEST_F(StartupTest, RunsItsStepsInOrderAndCreatesTheFormsInTheirOrder) {
  FSteps.clear();
  auto startup = std::make_unique<TStartup>(NotingServices(false));
  ASSERT_TRUE(startup->Start());

  // The services' calls, in the order the start-up made them.
  EXPECT_EQ(FSteps, (QStringList{"load language", "IsGuestUser", "load all", "save all", "save interface"}));

  const QStringList expected = {
      "splash", "translation", "language en", "InitBTLib", "InitHIDLib", "LoadAllSettings", "SaveAllSettings",
      "SaveInterfaceSettings", "application", "TBPParamManager",
      "create TMainForm", "create TTestMeasForm", "create TForm2", "create TFrmEditExamParam",
      "create TReportPreviewForm", "create TCDManagerForm", "create TFrxForm", "create TConclusionEditor",
      "create TFileOpenWaitForm", "create TFrmExport", "create TFrmPack", "create TProgressForm",
      "create TReportSetupForm", "create TOptionsForm", "create TEditAnaliseForm", "create TEditEventForm",
      "create TEditMeasForm", "create TSelectFileFromArcForm", "create TSelectAppendModeForm",
      "create TFrmSpecInterv", "create TSignalsSelectForm", "create TExamWizard", "create TChartsSetupForm",
      "create TChartsSetupForm", "create THL7ReportExportForm", "create TBPConnectMonitorForm",
      "create TWaitDlgForm", "splash closed", "TMainForm.Init"};
  EXPECT_EQ(startup->Steps(), expected);
  EXPECT_EQ(Lib.Calls.mid(0, 2), (QStringList{"InitBTLib", "InitHIDLib"}));

  // Every setting was written back at once: the settings file exists with keys of every group.
  EXPECT_TRUE(QFile::exists(SettingsFileName()));
  EXPECT_NE(Forms().BPConnect, nullptr);
  EXPECT_NE(Forms().HL7, nullptr);
  EXPECT_NE(Forms().Micard, nullptr);
  EXPECT_EQ(Forms().ChartsSetupForm->TypeSetupForm(), tsfCharts);
  EXPECT_EQ(Forms().TableSetupForm->TypeSetupForm(), tsfTable);
  // The schedule periods editor made at the start is the one the monitor exchange shows.
  ASSERT_FALSE(Forms().FrmSpecInterv.isNull());
  EXPECT_EQ(Forms().FrmSpecInterv.data(), SpecIntervalsEditor());
  EXPECT_TRUE(Boxes.Boxes.empty());

  // The dialogs most sessions never open made only their windows: their widgets come with the first show.
  const struct {
    const char* form;
    bool built;
  } deferred[] = {
      {"TSelectFileFromArcForm", Forms().SelectFileFromArcForm->ContentsBuilt()},
      {"TCDManagerForm", Forms().CDManagerForm->ContentsBuilt()},
      {"TFrmSpecInterv", Forms().FrmSpecInterv->ContentsBuilt()},
      {"TTestMeasForm", Forms().TestMeasForm->ContentsBuilt()},
      {"TReportPreviewForm", Forms().ReportPreviewForm->ContentsBuilt()},
      {"TEditMeasForm", Forms().EditMeasForm->ContentsBuilt()},
      {"TExamWizard", Forms().ExamWizard->ContentsBuilt()},
  };
  for (const auto& d : deferred) EXPECT_FALSE(d.built) << d.form << " made its widgets at the start";
}

TEST_F(StartupTest, LanguageSavedInTheSettingsIsApplied) {
  PutSetting(QStringLiteral("SYSTEM"), QStringLiteral("Language"), QStringLiteral("ru"));
  auto startup = std::make_unique<TStartup>(NotingServices(false));
  ASSERT_TRUE(startup->Start());
  EXPECT_TRUE(startup->Steps().contains(QStringLiteral("language ru")));
  EXPECT_EQ(TranslateText("Error"), QStringLiteral("Ошибка"));
  // The translated menu titles have their own mnemonics, one letter each.
  EXPECT_EQ(Forms().MainForm->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
  const QStringList letters = MenuMnemonics(Forms().MainForm);
  EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size()) << letters.join(u',').toStdString();
  EXPECT_FALSE(letters.contains(QString()));
  UseLanguage(QStringLiteral("en"));
}

TEST_F(StartupTest, RefusesTheGuestAccountBeforeAnySettingIsWritten) {
  FSteps.clear();
  auto startup = std::make_unique<TStartup>(NotingServices(true));
  EXPECT_FALSE(startup->Start());

  EXPECT_EQ(FSteps, (QStringList{"load language", "IsGuestUser"}));
  EXPECT_EQ(startup->Steps().last(), QStringLiteral("guest refused"));
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("pulvowin_startup_test Cannot be run under the \"Guest\" user account!"));
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
  EXPECT_TRUE(SandboxFiles().isEmpty()) << SandboxFiles().join(u' ').toStdString();
  EXPECT_TRUE(Forms().MainForm.isNull());
}

// The file's identity on disk: an atomic write gives it a new one.
ino_t Inode(const QString& file) {
  struct stat st {};
  return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(StartupTest, TheStartWritesEachSettingsFileOnceAndAnUnchangedOneNotAtAll) {
  // A first start: nothing reaches the disk before the start's settings are all written back.
  TStartupServices services = NotingServices(false);
  bool writtenBeforeTheEnd = true;
  const auto saveInterface = services.SaveInterfaceSettings;
  services.SaveInterfaceSettings = [&] {
    saveInterface();
    writtenBeforeTheEnd = QFile::exists(SettingsFileName()) || QFile::exists(UserStore().fileName());
  };
  auto startup = std::make_unique<TStartup>(services);
  ASSERT_TRUE(startup->Start());
  EXPECT_FALSE(writtenBeforeTheEnd);
  const QStringList files = {SettingsFileName(), UserStore().fileName(), MachineStore().fileName()};
  std::vector<ino_t> inodes;
  for (const QString& file : files) {
    inodes.push_back(Inode(file));
    EXPECT_NE(inodes.back(), 0u) << file.toStdString() << " written at the end of the start";
  }
  startup.reset();

  // The next start on the same day finds every key as it would write it: no file is replaced.
  startup = std::make_unique<TStartup>(NotingServices(false));
  ASSERT_TRUE(startup->Start());
  for (size_t i = 0; i < inodes.size(); ++i) EXPECT_EQ(Inode(files[i]), inodes[i]) << files[i].toStdString();
  EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(StartupTest, AProgramFolderThatDoesNotExistYetIsCreated) {
  const QString fresh = Path("fresh account/.local/share/pulvo");
  ASSERT_TRUE(qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(fresh)));
  auto startup = std::make_unique<TStartup>(NotingServices(false));
  ASSERT_TRUE(startup->Start());
  EXPECT_TRUE(QFileInfo(fresh).isDir());
  auto ini = IniFile::Open(fresh + QStringLiteral("/pulvo.ini"));
  ASSERT_TRUE(ini);
  EXPECT_TRUE(ini->Read(QStringLiteral("ARCHIVE"), QStringLiteral("ArcPath"))) << "every setting was written back";
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'\n').toStdString();
}

TEST_F(StartupTest, AnUnwritableSettingsFileIsNamedAndTheProgramStartsWithItsSettings) {
  struct Case {
    const char* folder;  // made read-only before the start
    QString file;        // the file the error names
    const char* why;
  };
  ASSERT_TRUE(QDir().mkpath(Path("user/pulvo")));
  const Case cases[] = {
      {"program", Program() + QStringLiteral("pulvo.ini"), "pulvo.ini in a read-only program folder"},
      {"user/pulvo", UserStore().fileName(), "the user's key store in a read-only configuration folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts as a first start: nothing stored but one setting.
    QFile::remove(UserStore().fileName());
    QFile::remove(SettingsFileName());
    PutSetting(QStringLiteral("SYSTEM"), QStringLiteral("LoadWave"), QStringLiteral("2"));
    Boxes.Boxes.clear();
    DropHeldSettingsDocuments();
    ResetAllSettings();
    std::unique_ptr<TStartup> startup;
    {
      ReadOnlyFolder readOnly(Path(c.folder));
      startup = std::make_unique<TStartup>(NotingServices(false));
      ASSERT_TRUE(startup->Start()) << "the program starts";
    }
    ASSERT_EQ(Boxes.Boxes.size(), 1u) << Boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
    EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONERROR);
    EXPECT_TRUE(Boxes.Boxes[0].Text.contains(c.file)) << Boxes.Boxes[0].Text.toStdString();
    EXPECT_FALSE(Forms().MainForm.isNull());
    EXPECT_EQ(SystemOptions.LoadWave, 2) << "the settings were read";
    EXPECT_TRUE(startup->Steps().contains(QStringLiteral("TMainForm.Init")));
    startup.reset();
  }
}

// An ordinary user of an installation for every user may not write the machine's settings, which the
// administrator wrote: the start reads them and shows no box (every start used to name the machine's
// store it could not write).
TEST_F(StartupTest, AUserWhoMayNotWriteTheMachinesSettingsStartsWithoutABox) {
  KeyStore machine = MachineStore();
  ASSERT_TRUE(machine.Write(QStringLiteral("SOFTWARE\\PULVO\\SYSTEM"), QStringLiteral("ComPort"), KeyValue::Integer(1)));
  for (const bool storeExists : {true, false}) {
    SCOPED_TRACE(storeExists ? "the administrator wrote the machine's settings" : "nobody wrote them yet");
    if (!storeExists) QFile::remove(machine.fileName());
    Boxes.Boxes.clear();
    DropHeldSettingsDocuments();
    ResetAllSettings();
    std::unique_ptr<TStartup> startup;
    {
      ReadOnlyFolder readOnly(Path("machine"));
      startup = std::make_unique<TStartup>(NotingServices(false));
      ASSERT_TRUE(startup->Start());
    }
    EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(Forms().MainForm.isNull());
    startup.reset();
  }
}

// ---- What the start loads ----------------------------------------------------------------------------

// The libraries of work few runs do (the office exports, the voice-note player, a monitor cable's USB
// adapter), which the program loads with its modules, and the device library with its FTDI binding, when
// the work is first asked for.
const char* const kLoadedOnFirstUse[] = {"libxlsxwriter", "libzip", "libcrypto", "libQt6Multimedia", "libpulse",
                                         "libsndfile", "libftdi1", "libusb-1.0"};

// The names of the shared libraries a text lists as paths (the process's maps, ldd's answer).
QStringList LibraryNames(const QString& listing) {
  QStringList names;
  static const QRegularExpression path(QStringLiteral("/([^/\\s]+\\.so[^/\\s]*)"));
  for (auto it = path.globalMatch(listing); it.hasNext();) {
    const QString name = it.next().captured(1);
    if (!names.contains(name)) names << name;
  }
  return names;
}

// The names that begin with the prefix ("libQt6Widgets" finds libQt6Widgets.so.6 and libQt6Widgets.so.6.4.2).
QStringList Starting(const QStringList& names, const char* prefix) {
  QStringList found;
  for (const QString& name : names)
    if (name.startsWith(QLatin1String(prefix) + u'.')) found << name;
  return found;
}

QStringList Unwanted(const QStringList& libraries) {
  QStringList found;
  for (const char* unwanted : kLoadedOnFirstUse) found << Starting(libraries, unwanted);
  return found;
}

TEST_F(StartupTest, TheStartAndTheShownMainWindowMapNoneOfTheLibrariesLoadedOnFirstUse) {
  // The modules are where the program finds them: a module the start loaded would show.
  SetModuleFolder(QStringLiteral(PULVO_PROGRAM_MODULES));
  struct Restore {
    ~Restore() { SetModuleFolder(QString()); }
  } restore;
  auto startup = std::make_unique<TStartup>(NotingServices(false));
  ASSERT_TRUE(startup->Start());
  Forms().MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Forms().MainForm));
  QCoreApplication::processEvents();
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QStringList mapped = LibraryNames(QString::fromLocal8Bit(maps.readAll()));
  ASSERT_FALSE(Starting(mapped, "libQt6Widgets").isEmpty()) << mapped.join(u' ').toStdString();
  EXPECT_EQ(Unwanted(mapped).join(u' ').toStdString(), "");
}

TEST(ProgramFile, NeedsNeitherTheOfficeWritersNorQtMultimedia) {
  QProcess ldd;
  ldd.start(QStringLiteral("ldd"), {QStringLiteral(PULVO_PROGRAM_FILE)});
  ASSERT_TRUE(ldd.waitForFinished(30000));
  ASSERT_EQ(ldd.exitCode(), 0) << ldd.readAllStandardError().toStdString();
  const QStringList needed = LibraryNames(QString::fromLocal8Bit(ldd.readAllStandardOutput()));
  ASSERT_FALSE(Starting(needed, "libQt6Widgets").isEmpty()) << needed.join(u' ').toStdString();
  ASSERT_FALSE(Starting(needed, "libsfygox").isEmpty()) << "the program's own library is found";
  EXPECT_EQ(Unwanted(needed).join(u' ').toStdString(), "");
}

// ---- Shut-down --------------------------------------------------------------------------------------

class ShutdownTest : public ProgramTest {};

TEST_F(ShutdownTest, ClosingRemovesAnEmptyWorkFolderAndClosesTheTransports) {
  ASSERT_TRUE(QDir().mkpath(Program() + "TEMP"));
  EXPECT_TRUE(Main->close());
  EXPECT_FALSE(QDir(Program() + "TEMP").exists());
  EXPECT_TRUE(Lib.Calls.contains(QStringLiteral("CloseBTLib")));
  EXPECT_TRUE(Lib.Calls.contains(QStringLiteral("CloseHIDLib")));
  EXPECT_EQ(Forms().BPConnect, nullptr);
  EXPECT_EQ(Forms().HL7, nullptr);
  EXPECT_EQ(Forms().Micard, nullptr);
}

TEST_F(ShutdownTest, AWorkFolderThatStillHoldsFilesStays) {
  WriteFile(MakeFolder("program/TEMP") + "tmpfile.rpt");
  EXPECT_TRUE(Main->close());
  EXPECT_TRUE(QFile::exists(Program() + "TEMP/tmpfile.rpt"));
}

TEST_F(ShutdownTest, UnsavedChangesAskAndCancelKeepsTheProgramRunning) {
  ASSERT_TRUE(OpenAndWait(AddExam("A.KVF")));
  Main->ExamForm()->SetModified(true);
  Boxes.Answers = {IDCANCEL};
  EXPECT_FALSE(Main->close());
  ASSERT_FALSE(Boxes.Boxes.empty());
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Data has been changed! Save?"));
  EXPECT_EQ(Boxes.Boxes.back().Flags, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_NE(Main->ExamForm(), nullptr);

  // No closes without saving and frees the file's handle.
  Boxes.Answers = {IDNO};
  EXPECT_TRUE(Main->close());
  EXPECT_TRUE(Lib.OpenPaths().isEmpty());
  EXPECT_TRUE(Lib.Updated.empty());
}

}  // namespace
}  // namespace pulvo::test
