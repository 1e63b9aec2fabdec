// PulvoUninst on an installation Setup made in a temporary home and machine: what it removes, what it
// keeps, when it refuses.
#include "install/install_record.h"
#include "install/machine_scope.h"
#include "install/registrations.h"
#include "install_sandbox.h"
#include "../../common/util/tests/read_only_folder.h"
#include "installation.h"
#include "record_folders.h"
#include "removal.h"
#include "settings/key_store.h"
#include "uninst_form.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pulvo {
namespace {

class UninstTest : public InstallSandbox {
 protected:
  // Installs the small medium's programs into prog/ as Setup does.
  void Install(bool machine) {
    UseMachineScope(machine);
    TInstallRequest r;
    r.setupDir = MakeMedium(ArchiveFiles({QStringLiteral("pulvoview")}));
    r.destDir = Prog();
    r.language = QStringLiteral("en");
    r.fileList = BaseFileList() << QStringLiteral("pulvoview");
    r.machine = machine;
    r.versionText = QStringLiteral("0.1.0.0 w2025-01-01");
    r.places = TInstallPlaces::ForScope(machine);
    r.processes = OwnProcesses;
    ASSERT_TRUE(QDir().mkpath(Prog()));
    ASSERT_TRUE(RunInstallation(r).ok) << boxes_.join(u'\n').toStdString();
    boxes_.clear();
  }

  QString Prog(const char* relative = "") const { return Path("prog/") + QLatin1String(relative); }
};

TEST_F(UninstTest, RemovesWhatTheRecordListsAndKeepsTheArchive) {
  Install(false);
  ASSERT_TRUE(WriteFile(Prog("my notes.txt"), "the user's own file"));
  ASSERT_TRUE(WriteFile(Prog("KVF/PAT00001.kvf"), "PULVODATA a patient"));
  ASSERT_TRUE(WriteFile(Prog("Templates/mine.rtf"), "{\\rtf1 own}"));
  ASSERT_TRUE(WriteFile(Prog("EXPORT/newfiles.log"), "x"));
  ASSERT_TRUE(WriteFile(Prog("EXPORT/kvfattr.ARCH"), "x"));

  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  ASSERT_TRUE(form.BtnNext->isEnabled()) << boxes_.join(u'\n').toStdString();
  EXPECT_FALSE(form.CBAdapterRule->isEnabled()) << "a user's installation has no rule to remove";
  form.BtnNextClick();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  EXPECT_EQ(form.BtnCancel->text(), QStringLiteral("Done"));
  EXPECT_EQ(form.Line3->text(), QStringLiteral("Press \"Done\" to exit.")) << "the text names the button as it reads";
  EXPECT_TRUE(form.Line2->text().endsWith(Path("prog"))) << "a user's installation: his records are in its folder";

  for (const char* gone : {"pulvowin", "pulvoview", "libsfygox.so", "readme_enu.txt", "pulvo.ini", "Pulvo_UG_En.pdf",
                           "install.log", "EXPORT/newfiles.log", "EXPORT/kvfattr.ARCH", "DICOM/dcm_shema.xml", "DICOM"})
    EXPECT_FALSE(QFileInfo::exists(Prog(gone))) << gone << ": the installation brought it";
  for (const char* kept : {"my notes.txt", "KVF/PAT00001.kvf", "KVF/sampl.kvf", "Templates/mine.rtf", "pulvouninst",
                           "LOCALE/ru/LC_MESSAGES/Pulvo.mo"})
    EXPECT_TRUE(QFileInfo::exists(Prog(kept))) << kept << ": the record does not list it, or it goes last";
  EXPECT_TRUE(QFileInfo(Prog("EXPORT")).isDir()) << "the export folder itself stays";
  EXPECT_FALSE(form.ExpDir) << "it held bookkeeping files only";

  const TInstallPlaces places = TInstallPlaces::ForScope(false);
  EXPECT_FALSE(QFileInfo(places.binDir + QStringLiteral("pulvowin")).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(places.menuFolderDir)) << "the menu folder goes with its entries";
  EXPECT_FALSE(QFileInfo::exists(places.menusMergedDir + QStringLiteral("pulvo.menu")));
  EXPECT_FALSE(QFileInfo::exists(Path("home/Desktop/Pulvowin.desktop")));
  EXPECT_FALSE(QFileInfo::exists(UninstallEntryFile(places)));
  EXPECT_FALSE(KeyStore::ForScope(KeyScope::CurrentUser).KeyExists(QStringLiteral("Software\\PULVO")));
  EXPECT_FALSE(QFileInfo::exists(places.mimeDir + QStringLiteral("packages/pulvo-kvf.xml"))) << "the file type goes";
  EXPECT_FALSE(QFileInfo::exists(places.iconsDir + QStringLiteral("scalable/mimetypes/application-x-pulvo-kvf.svg")));
  EXPECT_FALSE(ReadFile(places.configDir + QStringLiteral("mimeapps.list")).contains("pulvo"))
      << "no default program names a deleted entry";
  EXPECT_FALSE(QFileInfo::exists(places.binDir)) << "the launcher folder the installation made, empty again";

  form.close();
  EXPECT_FALSE(QFileInfo::exists(Prog("pulvouninst"))) << "the uninstaller goes when its window closes";
  EXPECT_FALSE(QFileInfo::exists(Prog("LOCALE"))) << "the catalogues the record lists go, with their empty folders";
  EXPECT_TRUE(QFileInfo::exists(Prog("KVF/PAT00001.kvf")));
  EXPECT_TRUE(QFileInfo::exists(Prog("Templates/mine.rtf"))) << "the user's own template keeps its folder";
  for (const QString& folder : {places.mimeDir, places.applicationsDir, places.menusMergedDir})
    EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << ": made by the installation, nothing else in it";
}

// An installation into a folder of its own that the user never touched: its removal leaves the home as
// the installation found it.
TEST_F(UninstTest, LeavesNothingOfAnInstallationTheUserDidNotAddTo) {
  Install(false);
  ASSERT_TRUE(QFile::remove(Prog("KVF/sampl.kvf")));  // an archive the user emptied
  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.BtnNextClick();
  form.close();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  QStringList left;
  QDirIterator it(Path("home"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) left << it.next();
  // His list of default programs held the suite's alone and goes; his settings store held only what the
  // installation wrote and goes with its folder.
  left.removeAll(Path("home/.config"));
  EXPECT_EQ(left, QStringList{Path("home/Desktop")}) << "the desktop folder was there before";
  // The archive and the export folder stay, as the user's: empty here.
  EXPECT_EQ(QDir(Prog()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("EXPORT"), QStringLiteral("KVF")}));
  for (const char* folder : {"EXPORT", "KVF"})
    EXPECT_TRUE(QDir(Prog(folder)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << folder;
}

// The machine's store and the administrator's own store (where Setup's start keeps the scope it found)
// go with the settings they held, with no lock file beside them, and so do their folders.
TEST_F(UninstTest, ARemovalForTheMachineLeavesNoStoreBehind) {
  UseMachineScope(true);
  ASSERT_TRUE(SetUseLocalMachine().machine) << "Setup's start: the probe of the machine's store";
  Install(true);
  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.CBAdapterRule->setChecked(false);
  form.BtnNextClick();
  form.close();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  for (const char* folder : {"system/etc/pulvo", "home/.config/pulvo"})
    EXPECT_FALSE(QFileInfo::exists(Path(folder))) << folder << " holds nothing any more, a lock file neither";
}

TEST_F(UninstTest, EmptiesTheExportFolderOnlyWhenItHoldsBookkeeping) {
  const QStringList record{Path("prog/EXPORT/listed.txt")};
  const struct {
    QStringList files;
    bool emptied;
    const char* why;
  } cases[] = {
      {{}, true, "an empty folder"},
      {{"newfiles.log", "KVFAttr.arch"}, true, "the import's bookkeeping"},
      {{"NEWFILES.LOG", "listed.txt"}, true, "any case, and what the record lists"},
      {{"newfiles.log", "PAT00001_report.pdf"}, false, "an exported report"},
      {{"sub/newfiles.log"}, false, "a folder is no bookkeeping file"},
  };
  for (const auto& c : cases) {
    QDir(Path("prog/EXPORT")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Path("prog/EXPORT")));
    for (const QString& file : c.files) ASSERT_TRUE(WriteFile(Path("prog/EXPORT/") + file, "x"));
    EXPECT_EQ(ExportHoldsOnlyBookkeeping(Path("prog/EXPORT"), record), c.emptied) << c.why;
  }
}

TEST_F(UninstTest, RefusesWithoutRecordAndWhileAProgramRuns) {
  Install(false);
  // Programs of the suite that are not this installation's (another installation's, of any user) do not
  // hinder the removal.
  for (const char* program : {"pulvoview", "pulvoarc", "pulvouninst"}) {
    RunningProgram elsewhere(Path("elsewhere"), QLatin1String(program));
    boxes_.clear();
    TFrmMain form(Path("prog"), OwnProcesses);
    EXPECT_FALSE(form.Terminated) << program;
    EXPECT_TRUE(form.BtnNext->isEnabled()) << program;
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  }
  // Any program of this installation does, PulvoArc and a second uninstaller among them; the box, in the
  // uninstaller's caption, names it.
  for (const char* program : {"pulvoarc", "pulvouninst"}) {
    QFile::remove(Prog(program));  // the program started in its place
    RunningProgram running(Path("prog"), QLatin1String(program));
    boxes_.clear();
    boxFlags_.clear();
    TFrmMain form(Path("prog"), OwnProcesses);
    EXPECT_TRUE(form.Terminated) << program;
    EXPECT_FALSE(form.BtnNext->isEnabled()) << program;
    EXPECT_TRUE(SaidSomething(QStringLiteral("Pulvo Uninstall: Exit all Pulvo applications.\nStill running: ") +
                              Prog(program) + QStringLiteral(" (process %1, ").arg(running.pid())))
        << boxes_.join(u'\n').toStdString();
    EXPECT_EQ(boxFlags_, QList<unsigned>{MB_ICONERROR}) << "a refusal, with the error icon as Setup's";
  }
  EXPECT_TRUE(QFileInfo::exists(Prog("pulvowin"))) << "nothing removed";
  ASSERT_TRUE(QFile::remove(Prog("install.log")));
  boxes_.clear();
  TFrmMain form(Path("prog"), OwnProcesses);
  EXPECT_FALSE(form.BtnNext->isEnabled());
  EXPECT_TRUE(SaidSomething(QStringLiteral("Missing file: ") + Path("prog/install.log")));
  form.close();
  EXPECT_TRUE(QFileInfo::exists(Prog("pulvowin"))) << "closing without removing changes nothing";
}

// Every box of the uninstaller carries its caption in the installation's language, not the program's
// English name.
TEST_F(UninstTest, ItsBoxesAreCaptionedInItsLanguage) {
  Install(false);
  // A desktop launcher whose target cannot be read: removing the shortcuts reports a failed step.
  ASSERT_TRUE(WriteFile(Path("home/Desktop/broken.desktop"), "[Desktop Entry]\nType=Application\nName=Broken\n"));
  UseLanguage(QStringLiteral("ru"));
  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.BtnNextClick();
  UseLanguage(QStringLiteral("en"));
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("Удаление Pulvo: DelLinks ER")});
}

TEST_F(UninstTest, RemovesTheMachinesRuleWhenAskedAndTellsTheNextInstallation) {
  Install(true);
  const QString rule = Path("system/udev/70-pulvo-monitors.rules");
  ASSERT_TRUE(QFileInfo::exists(rule));
  const TInstallPlaces machine = TInstallPlaces::ForScope(true);
  {
    TFrmMain form(Path("prog"), OwnProcesses);
    form.UninstallerFile = Prog("pulvouninst");
    ASSERT_TRUE(form.CBAdapterRule->isEnabled());
    form.CBAdapterRule->setChecked(false);
    form.BtnNextClick();
  }
  EXPECT_TRUE(QFileInfo::exists(rule)) << "cleared: the rule stays";
  EXPECT_FALSE(KeyStore::ForScope(KeyScope::LocalMachine).KeyExists(QStringLiteral("Software\\PULVOUNINST")));
  EXPECT_FALSE(QFileInfo(Path("system/bin/pulvoview")).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(machine.menuFolderDir));
  EXPECT_FALSE(KeyStore::ForScope(KeyScope::LocalMachine).KeyExists(QStringLiteral("Software\\PULVO")));

  Install(true);
  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.Accounts = [] { return QList<TUserAccount>{}; };
  ASSERT_TRUE(form.CBAdapterRule->isChecked()) << "ticked at first";
  form.BtnNextClick();
  // No user has used the installation yet: the last message says where each user's records would be.
  EXPECT_EQ(form.Line2->text(),
            QStringLiteral("All \"Archive\" KVF-files (ABPM test files) and exported files you can find in folder:\n") +
                Path("prog") +
                QStringLiteral("\nEach user's own KVF-files and exported files are in the folder ~/.local/share/pulvo of his "
                               "home folder."));
  EXPECT_TRUE(form.UserFolders->isHidden());
  EXPECT_FALSE(QFileInfo::exists(rule));
  EXPECT_EQ(KeyStore::ForScope(KeyScope::LocalMachine).Read(QStringLiteral("Software\\PULVOUNINST"), QStringLiteral("FTDIUNINST")),
            KeyValue::Integer(1));
}

// The users of an installation for every user keep their records where their settings say: in their own
// program folders, or in a folder one chose. The last message names the folders each user's settings
// name, read before the removal takes the installation's settings, and that a user may have chosen others.
TEST_F(UninstTest, TheLastMessageNamesTheFoldersTheUsersSettingsName) {
  Install(true);
  const auto programFolder = [this](const char* user) {
    return Path(QStringLiteral("users/%1/.local/share/pulvo").arg(QLatin1String(user)));
  };
  ASSERT_TRUE(QDir().mkpath(programFolder("anna")));
  ASSERT_TRUE(WriteFile(programFolder("doctor") + QStringLiteral("/pulvo.ini"),
                        "[ARCHIVE]\nArcPath=" + Path("users/doctor/records").toUtf8() + "\n"));
  static QList<TUserAccount> accounts;
  accounts = {{QStringLiteral("anna"), Path("users/anna"), 60001},
              {QStringLiteral("carl"), Path("users/carl"), 60002},  // has never used the programs
              {QStringLiteral("doctor"), Path("users/doctor"), 60003},
              {QStringLiteral("daemon"), QStringLiteral("/nonexistent"), 60004}};
  ASSERT_TRUE(QDir().mkpath(Path("users/carl")));

  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.CBAdapterRule->setChecked(false);
  form.Accounts = [] { return accounts; };
  form.BtnNextClick();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(u'\n').toStdString();
  EXPECT_EQ(form.Line2->text(),
            QStringLiteral("All \"Archive\" KVF-files (ABPM test files) and exported files you can find in folder:\n") +
                Path("prog") +
                QStringLiteral("\nEach user's own KVF-files and exported files are in the folders his settings name; he "
                               "may have chosen others as well:"));
  EXPECT_FALSE(form.UserFolders->isHidden());
  EXPECT_EQ(form.UserFolders->toPlainText(),
            QStringLiteral("anna: ") + programFolder("anna") + QStringLiteral("/KVF, ") + programFolder("anna") +
                QStringLiteral("/EXPORT\ndoctor: ") + Path("users/doctor/records") + QStringLiteral(", ") +
                programFolder("doctor") + QStringLiteral("/EXPORT"));
  form.close();
}

// An installation of the user's own: the archive he chose outside the program folder is named beside it.
TEST_F(UninstTest, TheLastMessageNamesTheArchiveTheOwnerChose) {
  Install(false);
  ASSERT_TRUE(WriteFile(Prog("pulvo.ini"), "[SYSTEM]\nLanguage=en\n[ARCHIVE]\nArcPath=" + Path("records").toUtf8() + "\n"));
  TFrmMain form(Path("prog"), OwnProcesses);
  form.UninstallerFile = Prog("pulvouninst");
  form.BtnNextClick();
  EXPECT_EQ(form.Line2->text(),
            QStringLiteral("All \"Archive\" KVF-files (ABPM test files) and exported files you can find in folder:\n") +
                Path("prog") + u'\n' + Path("records"));
  EXPECT_TRUE(form.UserFolders->isHidden());
  form.close();
}

// Each user's line, from his settings as his programs read them; one whose settings cannot be read is
// named with that, not taken as having none.
TEST_F(UninstTest, EachUsersFoldersAreReadFromHisSettings) {
  Install(true);
  const QString shared = Path("srv/KVF");
  const struct {
    const char* user;
    QByteArray ownFile;   // his pulvo.ini; none when empty
    bool unreadable;      // his settings file may not be read
    QString line;         // what the message says of him; none when empty
    const char* why;
  } cases[] = {
      {"anna", "[HL7]\nHL7RemotePort=2600\n", false,
       QStringLiteral("anna: %1/KVF, %1/EXPORT").arg(Path("users/anna/.local/share/pulvo")), "the defaults of his folder"},
      {"boris", "[EXPORT]\nExportPath=" + Path("exports/boris").toUtf8() + "\n", false,
       QStringLiteral("boris: %1/KVF, %2").arg(Path("users/boris/.local/share/pulvo"), Path("exports/boris")),
       "an export folder of his own"},
      {"eve", "[ARCHIVE]\nArcPath=/secret\n", true, QStringLiteral("eve: his settings cannot be read"),
       "settings root may not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString home = Path(QStringLiteral("users/") + QLatin1String(c.user));
    const QString own = home + QStringLiteral("/.local/share/pulvo/pulvo.ini");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/share/pulvo")));
    if (!c.ownFile.isEmpty()) {
      ASSERT_TRUE(WriteFile(own, c.ownFile));
    }
    if (c.unreadable) ::chmod(QFile::encodeName(own).constData(), 0);
    QStringList lines;
    {
      LoweredFileRights rights;
      lines = UsersRecordFolders(Prog(), {{QLatin1String(c.user), home, 60001}});
    }
    if (c.unreadable) ::chmod(QFile::encodeName(own).constData(), 0644);
    EXPECT_EQ(lines, QStringList{c.line});
  }
  // The administrator's shared archive in the machine's store is where a user who chose none keeps his.
  KeyStore machine = KeyStore::ForScope(KeyScope::LocalMachine);
  ASSERT_TRUE(machine.Write(QStringLiteral("SOFTWARE\\PULVO\\ARCHIVE"), QStringLiteral("ArcPath"), KeyValue::Text(shared)));
  ASSERT_TRUE(WriteFile(Prog("pulvo.ini"), "[SYSTEM]\nLanguage=en\n"));
  EXPECT_EQ(UsersRecordFolders(Prog(), {{QStringLiteral("anna"), Path("users/anna"), 60001}}),
            QStringList{QStringLiteral("anna: %1, %2/EXPORT").arg(shared, Path("users/anna/.local/share/pulvo"))});
}

}  // namespace
}  // namespace pulvo
