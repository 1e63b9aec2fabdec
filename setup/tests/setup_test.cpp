// Setup: the installation from a medium into a temporary home and machine, for a user and for the
// machine, in English and Russian, fresh and as an update, with its refusals; its start-up checks and
// windows; and the installation from the medium this build made.
#include "install/desktop_entry.h"
#include "install/install_record.h"
#include "install/registrations.h"
#include "install_sandbox.h"
#include "../../common/util/tests/read_only_folder.h"
#include "installation.h"
#include "language_form.h"
#include "settings/bp_config.h"
#include "settings/ini_file.h"
#include "settings/key_store.h"
#include "setup_files.h"
#include "setup_form.h"
#include "setup_start.h"
#include "util/folders.h"
#include "util/program_files.h"
#include "util/translate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>

namespace pulvo {
namespace {

// A file that cannot be opened and a key that is missing both give nullopt. A test that expects
// nullopt therefore also reads a key that must be there, to show that the file itself exists.
std::optional<QString> IniValue(const QString& file, const char* section, const char* key) {
  auto ini = IniFile::Open(file);
  return ini ? ini->Read(QLatin1String(section), QLatin1String(key)) : std::nullopt;
}

// Fixture for installations that run without a window: Request builds what RunInstallation takes,
// and the component dialog is played by a callback steered by the flags below. The callback reads
// the flags when it is called, so a test may change them after it has built the request.
class SetupTest : public InstallSandbox {
 protected:
  // Describes a fresh installation into prog/ with the additional samples; a test alters the
  // returned request for its own case. The folder is not made here, so a test either makes it
  // first or answers the question about creating it. The places are fixed at this call from the
  // given scope: changing r.machine afterwards would not move them.
  TInstallRequest Request(const QString& setupDir, const QString& language, bool machine) {
    TInstallRequest r;
    r.setupDir = setupDir;
    r.destDir = Path("prog/");
    r.language = language;
    r.fileList = BaseFileList();
    r.machine = machine;
    r.copyAdditionalExamples = true;
    r.versionText = QStringLiteral("0.1.0.0 w2025-01-01");
    r.places = TInstallPlaces::ForScope(machine);
    // Stands in for the component dialog: it counts the call, ticks rows and returns false for
    // Cancel. It holds the fixture's pointer, so the request must not be used after the test has
    // ended.
    r.selectComponents = [this](TExtComponentArr& rows) {
      ++componentDialogs_;
      // Rows that cannot be selected stay as they came. Because of the "or", a row already marked
      // for installation keeps its mark even with tickComponents_ false; the flag can add ticks
      // but not take them away.
      for (TExtComponentRec& row : rows)
        if (row.NeedToSelect) row.NeedToInstall = row.NeedToInstall || tickComponents_;
      return !cancelComponents_;
    };
    return r;
  }

  // With no argument this is the folder with its closing slash, the same text as the request's
  // destDir, so it can be compared directly with the folder the installation reports. The name
  // passes through QLatin1String, which rules out names beyond Latin-1.
  QString Prog(const char* relative = "") const { return Path("prog/") + QLatin1String(relative); }

  // Runs on through all installations of one test and is not reset between them, so a later check
  // compares with a value taken before the run.
  int componentDialogs_ = 0;
  bool tickComponents_ = true;
  // Makes the callback report Cancel after it has already ticked the rows, as when a user ticks
  // components and then closes the dialog.
  bool cancelComponents_ = false;
};

// One fresh installation is checked from several sides: the files, the settings file and its copy
// in the key store, the installation record, and what the desktop's own tools make of the
// registrations.
TEST_F(SetupTest, InstallsForTheUserWithSettingsRecordAndRegistrations) {
  const QString setup = MakeMedium(ArchiveFiles());
  answers_ = {IDYES};  // create the folder
  const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
  ASSERT_TRUE(outcome.ok) << boxes_.join(u'\n').toStdString();
  EXPECT_EQ(componentDialogs_, 0) << "nothing to choose when the archive holds no optional component";

  for (const char* file : {"pulvowin", "pulvouninst", "libsfygox.so", "readme_enu.txt", "pulvo.svg", "Pulvo_UG_En.pdf",
                           "Pulvo_UG_Ru.pdf", "LOCALE/ru/LC_MESSAGES/Pulvo.mo", "DICOM/dcm_shema.xml",
                           "KVF/EXTRA001.kvf"})
    EXPECT_TRUE(QFileInfo::exists(Prog(file))) << file;
  EXPECT_TRUE(QFileInfo(Prog("pulvowin")).isExecutable()) << "programs keep their permission bits";
  EXPECT_TRUE(QFileInfo(Prog("EXPORT")).isDir());
  EXPECT_TRUE(QFileInfo(Prog("Templates")).isDir());
  EXPECT_EQ(ReadFile(Prog("KVF/sampl.kvf")), "PULVODATA english sample") << "English: the English sample is sampl.kvf";
  EXPECT_FALSE(QFileInfo::exists(Prog("KVF/sampl_en.kvf")));
  EXPECT_FALSE(QFileInfo::exists(Prog("KVF/EXTRA002.kvf"))) << "the Russian additional samples are not taken";
  EXPECT_FALSE(QFileInfo::exists(Prog("sampl.kvf"))) << "samples go into the archive only";

  const QString ini = Prog("pulvo.ini");
  EXPECT_EQ(IniValue(ini, "SYSTEM", "Language"), QStringLiteral("en"));
  EXPECT_EQ(IniValue(ini, "SYSTEM", "ComPort"), QStringLiteral("1"));
  EXPECT_EQ(IniValue(ini, "ARCHIVE", "ArcPath"), Prog("KVF/"));
  const KeyStore user = KeyStore::ForScope(KeyScope::CurrentUser);
  EXPECT_EQ(user.Read(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("Edition")), KeyValue::Text(QStringLiteral("Orin")));
  EXPECT_EQ(user.Read(QStringLiteral("SOFTWARE\\PULVO\\SYSTEM"), QStringLiteral("Language")),
            KeyValue::Text(QStringLiteral("en")))
      << "the settings file is mirrored into the user's store";
  EXPECT_EQ(user.Read(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("UseLOCAL_MACHINE")), std::nullopt)
      << "the start-up keeps that flag, not the installation";

  // The record: everything but itself, KVF and EXPORT, each line ending with CR LF.
  const QByteArray record = ReadFile(Prog("install.log"));
  // The line end is part of the searched text, so the path must end there: a longer path that
  // merely begins with the program's name would not pass.
  EXPECT_TRUE(record.contains((Prog("pulvowin") + QStringLiteral("\r\n")).toUtf8()));
  EXPECT_TRUE(record.contains((Prog("pulvo.ini") + QStringLiteral("\r\n")).toUtf8()));
  EXPECT_TRUE(record.contains((Prog("LOCALE/ru/LC_MESSAGES/Pulvo.mo") + QStringLiteral("\r\n")).toUtf8()));
  // The search is for the folder, with its slash and in capitals. A single record path such as
  // prog/KVF/sampl.kvf would make it fail, while lower-case "kvf" in a name does not.
  EXPECT_FALSE(record.contains("/KVF")) << record.toStdString();
  EXPECT_FALSE(record.contains("/EXPORT"));
  EXPECT_FALSE(record.contains("install.log"));

  // The desktop: launcher link, menu folder, desktop launchers, uninstall entry, file type and its default.
  const TInstallPlaces places = TInstallPlaces::ForScope(false);
  EXPECT_EQ(QFileInfo(places.binDir + QStringLiteral("pulvowin")).symLinkTarget(), Prog("pulvowin"));
  QString found;
  // What comes back is the folder with its closing slash and not the program's path: for a program
  // at prog/pulvowin the result is prog/.
  EXPECT_TRUE(ReadAppPath(places, QStringLiteral("pulvowin"), found));
  EXPECT_EQ(found, Prog());
  for (const QString& entry : {places.menuFolderDir + QStringLiteral("pulvowin.desktop"),
                               places.menuFolderDir + QStringLiteral("readme.desktop"), Path("home/Desktop/Pulvowin.desktop"),
                               UninstallEntryFile(places)}) {
    // Starts at -1 so that a validator that could not be run, and so left the code untouched, does
    // not pass for success.
    int code = -1;
    ToolOutput(QStringLiteral("desktop-file-validate"), {entry}, &code);
    EXPECT_EQ(code, 0) << entry.toStdString() << " is a valid desktop entry";
  }
  EXPECT_TRUE(QFileInfo(Path("home/Desktop/Pulvowin.desktop")).isExecutable()) << "desktops start executable launchers";
  EXPECT_FALSE(QFileInfo(places.menuFolderDir + QStringLiteral("pulvowin.desktop")).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(places.menusMergedDir + QStringLiteral("pulvo.menu")));
  EXPECT_TRUE(QFileInfo::exists(places.desktopDirectoriesDir + QStringLiteral("pulvo.directory")));
  EXPECT_FALSE(QFileInfo::exists(places.menuFolderDir + QStringLiteral("pulvoview.desktop"))) << "no entry without its program";
  EXPECT_FALSE(QFileInfo(places.binDir + QStringLiteral("pulvoview")).isSymLink()) << "no launcher link without its program";

  const QString type = QStringLiteral("application/x-pulvo-kvf");
  // The question goes to xdg-mime instead of to a file, so the check covers the whole look-up a
  // file manager would make and does not depend on which list holds the answer.
  EXPECT_EQ(ToolOutput(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type}),
            QStringLiteral("pulvo-pulvowin.desktop"))
      << "without the viewer Pulvowin's entry opens monitoring records";
  // globs2 is generated from the packages folder, in lines such as
  // "50:application/x-pulvo-kvf:*.kvf". Finding the type there shows that the database was rebuilt
  // after the package file was written; the package file alone would not make desktops know the
  // type.
  EXPECT_TRUE(ReadFile(places.mimeDir + QStringLiteral("globs2")).contains("application/x-pulvo-kvf:*.kvf"))
      << "update-mime-database took the type in";
  EXPECT_TRUE(ReadFile(places.mimeDir + QStringLiteral("application/x-pulvo-kvf.xml")).contains("Pulvo Monitoring Data"));
  EXPECT_TRUE(QFileInfo::exists(places.iconsDir + QStringLiteral("scalable/mimetypes/application-x-pulvo-kvf.svg")));
  EXPECT_FALSE(QFileInfo::exists(places.mimeDir + QStringLiteral("packages/pulvo-arv.xml"))) << "no Arvelo, no arv type";

  // A user's installation can only tell about the access rule, so the text must appear and the
  // rule file must not. The machine's installation is checked for the reverse.
  EXPECT_TRUE(SaidSomething(QStringLiteral("needs access to the monitor's USB adapter")))
      << "a user's installation tells what the monitors' adapters need";
  EXPECT_FALSE(QFileInfo::exists(Path("system/udev/70-pulvo-monitors.rules")));
}

TEST_F(SetupTest, InstallsForTheMachineInRussian) {
  // Comes before Request, which works out the places for its scope at the moment it is called.
  UseMachineScope(true);
  const QString setup = MakeMedium(ArchiveFiles({QStringLiteral("pulvoview")}));
  // The viewer has to be in both places: the archive supplies the file and the request's list asks
  // for it. The first test has it in neither and expects no viewer entry.
  QStringList files = BaseFileList() << QStringLiteral("pulvoview");
  TInstallRequest request = Request(setup, QStringLiteral("ru"), true);
  request.fileList = files;
  // The folder is made beforehand, so no question about creating it arises and the test sets no
  // answer.
  ASSERT_TRUE(QDir().mkpath(Prog()));
  const TInstallOutcome outcome = RunInstallation(request);
  ASSERT_TRUE(outcome.ok) << boxes_.join(u'\n').toStdString();

  EXPECT_EQ(ReadFile(Prog("KVF/sampl.kvf")), "PULVODATA russian sample") << "Russian: the Russian sample stays";
  EXPECT_FALSE(QFileInfo::exists(Prog("KVF/sampl_en.kvf")));
  EXPECT_TRUE(QFileInfo::exists(Prog("KVF/EXTRA002.kvf"))) << "Russian additional samples";
  EXPECT_TRUE(QFileInfo::exists(Prog("Templates/norm.rtf"))) << "Russian conclusion templates";
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "SYSTEM", "Language"), QStringLiteral("ru"));
  const KeyStore machine = KeyStore::ForScope(KeyScope::LocalMachine);
  EXPECT_EQ(machine.Read(QStringLiteral("SOFTWARE\\PULVO\\SYSTEM"), QStringLiteral("Language")),
            KeyValue::Text(QStringLiteral("ru")))
      << "the common sections go under the machine";
  EXPECT_EQ(machine.Read(QStringLiteral("SOFTWARE\\PULVO"), QStringLiteral("Edition")), KeyValue::Text(QStringLiteral("Orin")));

  // Compared byte for byte with the copy on the medium, so a rule that was cut short or rewritten
  // on the way would be noticed.
  EXPECT_EQ(ReadFile(Path("system/udev/70-pulvo-monitors.rules")), ReadFile(Path("medium/UTILS/udev/70-pulvo-monitors.rules")))
      << "the machine gets the adapters' rule";
  EXPECT_FALSE(SaidSomething(QStringLiteral("USB adapter")));

  const TInstallPlaces places = TInstallPlaces::ForScope(true);
  EXPECT_EQ(QFileInfo(Path("system/bin/pulvoview")).symLinkTarget(), Prog("pulvoview"));
  const QByteArray viewer = ReadFile(places.menuFolderDir + QStringLiteral("pulvoview.desktop"));
  EXPECT_TRUE(viewer.contains("MimeType=application/x-pulvo-kvf;")) << viewer.toStdString();
  // The text begins with the quote that closes the program's path and ends with the line. It
  // proves that %f stands outside the quotes and comes last; the desktop entry format does not
  // allow such a field code inside a quoted argument.
  EXPECT_TRUE(viewer.contains("\" %f\n")) << "the viewer takes the record to open";
  EXPECT_TRUE(viewer.contains("Name=")) << viewer.toStdString();
  EXPECT_FALSE(ReadFile(places.menuFolderDir + QStringLiteral("pulvowin.desktop")).contains("MimeType"))
      << "one program opens a type by default";
  // The machine's default comes from the entries' cache; xdg-mime reads it for every user.
  EXPECT_TRUE(ReadFile(places.applicationsDir + QStringLiteral("mimeinfo.cache")).contains("application/x-pulvo-kvf=pulvo-pulvoview.desktop"));
  EXPECT_EQ(ToolOutput(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-pulvo-kvf")}),
            QStringLiteral("pulvo-pulvoview.desktop"));
  // update-mime-database gathers the content rules of the packages in this file. With such a rule
  // a record is recognised by its opening bytes even when its name does not end in .kvf.
  EXPECT_TRUE(ReadFile(places.mimeDir + QStringLiteral("magic")).contains("PULVODATA")) << "known by its first bytes too";
}

// Each user of an installation for every user starts his archive with copies of the samples, never of the
// records root keeps in the program folder's own archive.
TEST_F(SetupTest, ANewUserOfTheMachinesInstallationGetsTheSamplesAndNotRootsRecords) {
  // Root's installation comes first, then root's own changes in the archive, and only then the
  // switch to another user. The order matters because the samples for her must come from the set
  // laid aside at installation, not from the archive as it stands now.
  UseMachineScope(true);
  ASSERT_TRUE(QDir().mkpath(Prog()));
  ASSERT_TRUE(RunInstallation(Request(MakeMedium(ArchiveFiles()), QStringLiteral("ru"), true)).ok)
      << boxes_.join(u'\n').toStdString();
  EXPECT_EQ(ReadFile(Prog("SAMPLES/sampl.kvf")), "PULVODATA russian sample");
  ASSERT_TRUE(WriteFile(Prog("KVF/ROOT0001.kvf"), "PULVODATA root's patient"));
  // The same file name now has different contents in KVF and in SAMPLES. Whichever text turns up
  // in the new user's archive tells which folder it was copied from.
  ASSERT_TRUE(WriteFile(Prog("KVF/sampl.kvf"), "PULVODATA the sample with root's note"));

  Put("XDG_DATA_HOME", Path("anna/.local/share"));
  // Held to the end of the test. While it lives the program folder refuses writing, as it does for
  // an ordinary user, and this is what sends the next call to a folder of her own.
  ReadOnlyFolder program(Prog());
  // The call does more than return a path: the samples read below from the returned folder must
  // have been put there by it, as nothing else in the test fills that folder.
  const QString own = ProgramFolderBeside(Prog());
  EXPECT_EQ(own, Path("anna/.local/share/pulvo/"));
  EXPECT_EQ(ReadFile(own + QStringLiteral("KVF/sampl.kvf")), "PULVODATA russian sample");
  EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("KVF/EXTRA002.kvf"))) << "the additional samples too";
  EXPECT_FALSE(QFileInfo::exists(own + QStringLiteral("KVF/ROOT0001.kvf"))) << "root's record is not hers";
}

// Two kinds of refusal are told apart. When the user declines, ok is false and failed is false
// too, so Setup can return to its settings; when the archive is at fault, failed is set and cause
// carries the text to show.
TEST_F(SetupTest, RefusalsInstallNothing) {
  const QString setup = MakeMedium(ArchiveFiles());
  {
    SCOPED_TRACE("No to creating the folder");
    answers_ = {IDNO};
    const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.failed) << "back to the settings page";
    EXPECT_FALSE(QFileInfo::exists(Prog())) << "a folder the user did not agree to is not made, nothing installed";
    EXPECT_TRUE(SaidSomething(QStringLiteral("does not exist. Create it ?")));
  }
  {
    SCOPED_TRACE("no folder given");
    TInstallRequest request = Request(setup, QStringLiteral("en"), false);
    request.destDir.clear();
    EXPECT_FALSE(RunInstallation(request).ok);
    EXPECT_TRUE(SaidSomething(QStringLiteral("The installation directory is not selected")));
  }
  {
    SCOPED_TRACE("no archive");
    const TInstallOutcome outcome = RunInstallation(Request(Path("empty/"), QStringLiteral("en"), false));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.cause, QStringLiteral("Cannot find the file in archive"));
  }
  {
    SCOPED_TRACE("an archive without the programs");
    QMap<QString, TArchiveFile> files = ArchiveFiles();
    files.remove(QStringLiteral("pulvowin"));
    // Overwrites the archive on the medium shared by the blocks, so the cases that need a whole
    // archive have to run before this one. The next block starts again from ArchiveFiles() and
    // does not inherit the missing program.
    ASSERT_TRUE(WriteArchive(setup + QStringLiteral("kvinstw.kvz"), files));
    answers_ = {IDYES};
    const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.cause, QStringLiteral("Archive reading error"));
  }
  {
    SCOPED_TRACE("an entry that would leave the program folder");
    QMap<QString, TArchiveFile> files = ArchiveFiles();
    files[QStringLiteral("../escaped")] = {"x", 0644};
    ASSERT_TRUE(WriteArchive(setup + QStringLiteral("kvinstw.kvz"), files));
    TInstallRequest request = Request(setup, QStringLiteral("en"), false);
    // The name is put into the list as well as the archive, so the refusal is tested on a file the
    // request really asks for. From prog/ the entry "../escaped" would land beside the program
    // folder, which is where the check looks.
    request.fileList << QStringLiteral("../escaped");
    EXPECT_TRUE(RunInstallation(request).failed);
    EXPECT_FALSE(QFileInfo::exists(Path("escaped")));
  }
}

TEST_F(SetupTest, OffersTheVascularProgramsWhenTheArchiveHasThem) {
  const QString setup = MakeMedium(ArchiveFiles({QStringLiteral("arvelo"), QStringLiteral("arvgenerator")}));
  {
    SCOPED_TRACE("Cancel in the component dialog");
    // Cancel ends Setup as a whole, reported by closeSetup. The block runs it twice, first with a
    // folder the installation creates and then with one that existed before, because only the
    // first may be removed.
    cancelComponents_ = true;
    answers_ = {IDYES};
    const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
    EXPECT_TRUE(outcome.closeSetup);
    EXPECT_EQ(componentDialogs_, 1);
    EXPECT_FALSE(QFileInfo::exists(Prog())) << "the folder this run made goes again";
    ASSERT_TRUE(QDir().mkpath(Prog()));
    // The outcome is not looked at; this second cancelled run is there for the folder check that
    // follows.
    RunInstallation(Request(setup, QStringLiteral("en"), false));
    EXPECT_TRUE(QFileInfo(Prog()).isDir()) << "a folder that was there stays";
  }
  cancelComponents_ = false;
  const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
  ASSERT_TRUE(outcome.ok);
  EXPECT_TRUE(QFileInfo::exists(Prog("arvelo")));
  EXPECT_TRUE(QFileInfo::exists(Prog("arvgenerator")));
  const TInstallPlaces places = TInstallPlaces::ForScope(false);
  EXPECT_EQ(ToolOutput(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-pulvo-arv")}),
            QStringLiteral("pulvo-arvelo.desktop"));
  EXPECT_TRUE(ReadFile(places.menuFolderDir + QStringLiteral("arvelo.desktop")).contains("Name=Arvelo Office"));
  EXPECT_TRUE(QFileInfo::exists(Path("home/Desktop/Arvelo Office.desktop")));

  // Taken as a starting value because the earlier runs have already raised the count. The run that
  // follows must leave it unchanged, now that both programs are in the folder.
  const int dialogs = componentDialogs_;
  ASSERT_TRUE(RunInstallation(Request(setup, QStringLiteral("en"), false)).ok);
  EXPECT_EQ(componentDialogs_, dialogs) << "installed components are not asked for again";
}

// Three installations follow one another in the same folder: a fresh one, an update over changed
// settings and records, and a fresh one again without a settings file.
TEST_F(SetupTest, UpdateKeepsTheUsersSettingsArchiveAndShortcuts) {
  const QString setup = MakeMedium(ArchiveFiles());
  answers_ = {IDYES};
  ASSERT_TRUE(RunInstallation(Request(setup, QStringLiteral("en"), false)).ok);
  {
    auto ini = IniFile::Open(Prog("pulvo.ini"));
    // Both values differ from what the first installation wrote, 1 for the port and prog/KVF/ for
    // the archive, so an update that wrote its defaults again would show. The block closes the
    // file before the update opens it.
    ini->Write(QStringLiteral("SYSTEM"), QStringLiteral("ComPort"), QStringLiteral("5"));
    ini->Write(QStringLiteral("ARCHIVE"), QStringLiteral("ArcPath"), QStringLiteral("/data/kvf/"));
    ASSERT_TRUE(ini->Flush());
  }
  ASSERT_TRUE(WriteFile(Prog("KVF/sampl.kvf"), "PULVODATA edited by the user"));
  ASSERT_TRUE(WriteFile(Prog("KVF/EXTRA001.kvf"), "PULVODATA the user's record"));
  // Plays a user who threw the launcher away; the update must not bring it back.
  ASSERT_TRUE(QFile::remove(Path("home/Desktop/Pulvowin.desktop")));

  TInstallRequest update = Request(setup, QStringLiteral("de"), false);
  update.updateInstall = true;
  ASSERT_TRUE(RunInstallation(update).ok);
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "SYSTEM", "Language"), QStringLiteral("de"));
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "SYSTEM", "ComPort"), QStringLiteral("5")) << "no ComPort on an update";
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "ARCHIVE", "ArcPath"), QStringLiteral("/data/kvf/")) << "no ArcPath on an update";
  EXPECT_EQ(ReadFile(Prog("KVF/sampl.kvf")), "PULVODATA edited by the user") << "an update keeps the sample files";
  EXPECT_EQ(ReadFile(Prog("KVF/EXTRA001.kvf")), "PULVODATA the user's record")
      << "a record of the archive is never replaced by a sample of the same name";
  EXPECT_FALSE(QFileInfo::exists(Path("home/Desktop/Pulvowin.desktop")))
      << "an update makes desktop launchers only where one was found";
  EXPECT_TRUE(ReadInstallLog(Prog())->contains(Prog("install.log"))) << "an update's record lists the old record";

  // Without this the archive path written earlier would still be in the file, and the check for a
  // missing ArcPath could not succeed. The port read afterwards shows that the file was written
  // anew, so the missing path is not just a missing file.
  QFile::remove(Prog("pulvo.ini"));
  TInstallRequest again = Request(setup, QStringLiteral("en"), false);
  again.copyStandardExample = false;
  ASSERT_TRUE(RunInstallation(again).ok);
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "ARCHIVE", "ArcPath"), std::nullopt) << "no sample, no archive path";
  EXPECT_EQ(IniValue(Prog("pulvo.ini"), "SYSTEM", "ComPort"), QStringLiteral("1"));
}

// An older launcher is known by the program it starts, whatever its file name, its folder or the
// case of its letters: /old/place/PULVOWIN counts as pulvowin, so ABPM.desktop becomes
// Pulvowin.desktop. A launcher for a foreign program has to stay as it is.
TEST_F(SetupTest, GivesAnOlderInstallationsLaunchersTheirNamesAndMakesNoSecond) {
  const QString setup = MakeMedium(ArchiveFiles());
  TDesktopEntry old;
  old.name = QStringLiteral("ABPM");
  old.target = QStringLiteral("/old/place/PULVOWIN");
  ASSERT_TRUE(WriteDesktopEntry(Path("home/Desktop/ABPM.desktop"), old, true));
  old.target = QStringLiteral("/old/place/pulvocompare");
  ASSERT_TRUE(WriteDesktopEntry(Path("home/Desktop/Compare two.desktop"), old, true));
  old.target = QStringLiteral("/usr/bin/firefox");
  ASSERT_TRUE(WriteDesktopEntry(Path("home/Desktop/Browser.desktop"), old, true));
  answers_ = {IDYES};
  ASSERT_TRUE(RunInstallation(Request(setup, QStringLiteral("en"), false)).ok);

  // Three launchers go in and three must come out: two renamed, the browser's untouched, none
  // added. The list is sorted here so that the comparison does not rest on the order in which the
  // folder is read.
  QStringList desktop = QDir(Path("home/Desktop")).entryList(QDir::Files);
  desktop.sort();
  EXPECT_EQ(desktop, (QStringList{QStringLiteral("ABPM tests comparison.desktop"), QStringLiteral("Browser.desktop"),
                                  QStringLiteral("Pulvowin.desktop")}));
  // The old target is the proof of renaming: a launcher written anew would point into prog/.
  EXPECT_EQ(DesktopEntryTarget(Path("home/Desktop/Pulvowin.desktop")), QStringLiteral("/old/place/PULVOWIN"))
      << "the older launcher is renamed, not replaced by a second one";
  // The line breaks on both sides demand the whole line, so a localized name or another key that
  // ends in "Name" cannot satisfy the check.
  EXPECT_TRUE(ReadFile(Path("home/Desktop/Pulvowin.desktop")).contains("\nName=Pulvowin\n"));
}

TEST_F(SetupTest, RegistersAFileTypeWithOrWithoutItsDot) {
  const TInstallPlaces places = TInstallPlaces::ForScope(false);
  ASSERT_TRUE(RegisterFileType(places, QStringLiteral(".kvf"), QStringLiteral("Pulvo Monitoring Data"), QString(),
                               QStringLiteral("pulvo-pulvowin.desktop")));
  // Read before the second call, since both spellings write the same package file and the second
  // result is compared with the first.
  const QByteArray dotted = ReadFile(places.mimeDir + QStringLiteral("packages/pulvo-kvf.xml"));
  ASSERT_TRUE(RegisterFileType(places, QStringLiteral("kvf"), QStringLiteral("Pulvo Monitoring Data"), QString(),
                               QStringLiteral("pulvo-pulvowin.desktop")));
  EXPECT_EQ(ReadFile(places.mimeDir + QStringLiteral("packages/pulvo-kvf.xml")), dotted);
  EXPECT_TRUE(dotted.contains("<glob pattern=\"*.kvf\"/>")) << dotted.toStdString();
  // A lone dot leaves no extension once the dot is taken off, so there is no type to register and
  // the call must report failure.
  EXPECT_FALSE(RegisterFileType(places, QStringLiteral("."), QStringLiteral("x"), QString(), QStringLiteral("x.desktop")));
}

TEST_F(SetupTest, InstallsTheAdaptersRuleAsTheMachineAndTheUninstallerSay) {
  UseMachineScope(true);
  const QString setup = MakeMedium(ArchiveFiles());
  const QString rule = Path("system/udev/70-pulvo-monitors.rules");
  const QByteArray packaged = ReadFile(Path("medium/UTILS/udev/70-pulvo-monitors.rules"));
  // Each row gives the state before the run, the answer kept ready, and the result. The answer is
  // set even where no question is expected: in the last row it is No, so if the question were
  // asked after all, the older rule would stay and the contents check would fail as well.
  const struct {
    QByteArray installed;  // empty: none
    bool removedByUninstaller;
    int answer;
    QByteArray expected;
    bool asked;
    const char* why;
  } cases[] = {
      {"", false, IDYES, packaged, false, "none installed: installed without asking"},
      {packaged, false, IDYES, packaged, false, "the same rule: nothing to do"},
      {"# older\n", false, IDNO, "# older\n", true, "a different rule: the user keeps it"},
      {"# older\n", false, IDYES, packaged, true, "a different rule: the user updates it"},
      {"# older\n", true, IDNO, packaged, false, "after the uninstaller removed it: installed without asking"},
  };
  for (const auto& c : cases) {
    // The cases share one machine and one program folder, so the rule left by the case before is
    // taken away first. An empty "installed" then really means that there is none.
    QFile::remove(rule);
    if (!c.installed.isEmpty()) {
      ASSERT_TRUE(WriteFile(rule, c.installed));
    }
    KeyStore machine = KeyStore::ForScope(KeyScope::LocalMachine);
    if (c.removedByUninstaller)
      machine.Write(QStringLiteral("Software\\PULVOUNINST\\"), QStringLiteral("FTDIUNINST"), KeyValue::Integer(1));
    // Emptied so that a question put in an earlier case is not taken for one of this case.
    boxes_.clear();
    answers_ = {c.answer};
    ASSERT_TRUE(QDir().mkpath(Prog()));
    ASSERT_TRUE(RunInstallation(Request(setup, QStringLiteral("en"), true)).ok) << c.why;
    EXPECT_EQ(ReadFile(rule), c.expected) << c.why;
    EXPECT_EQ(SaidSomething(QStringLiteral("USB access rule was found")), c.asked) << c.why;
    // This can fail only in the case that wrote the note: with removedByUninstaller false the
    // condition is false whatever the store holds. If the note survived, a later installation
    // would again replace a differing rule without asking.
    EXPECT_FALSE(machine.KeyExists(QStringLiteral("Software\\PULVOUNINST")) && c.removedByUninstaller)
        << c.why << ": the uninstaller's note is used once";
  }
}

// An installation for every user: its users may write neither its folder nor the machine's store and
// keep their settings in program folders of their own. What Setup chose for the machine (the language,
// the port, the archive with the samples) is what their programs start with, a user's own change stays
// his, and the language of an update reaches whoever did not choose his own.
TEST_F(SetupTest, WhatSetupChoseForTheMachineReachesEveryUser) {
  // The machine is installed in Russian, two users start the programs, one of them picks English,
  // and an update then sets German. The second user never chooses, so he shows what reaches a user
  // who left the language alone.
  UseMachineScope(true);
  const QString setup = MakeMedium(ArchiveFiles());
  ASSERT_TRUE(QDir().mkpath(Prog()));
  ASSERT_TRUE(RunInstallation(Request(setup, QStringLiteral("ru"), true)).ok) << boxes_.join(u'\n').toStdString();

  // Its destructor also runs when an ASSERT leaves the test early, so the two program folder
  // variables do not reach the tests that follow in the same process.
  struct UserEnvironment {
    ~UserEnvironment() {
      qunsetenv("PULVO_PROGRAM_DIR");
      qunsetenv("PULVO_MACHINE_PROGRAM_DIR");
    }
  } restored;
  const QString home = Path("home");
  const auto become = [this](const QString& home) {
    Put("HOME", home);
    Put("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    Put("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  };
  // A program's start as the user: the language, every setting read and written back.
  const auto start = [&](const char* user, const std::function<void()>& change = {}) {
    become(Path(user));
    Put("PULVO_PROGRAM_DIR", Path(user) + QStringLiteral("/.local/share/pulvo"));
    Put("PULVO_MACHINE_PROGRAM_DIR", Prog());
    // One process plays the starts of several users, so what it holds in memory has to go first.
    // Otherwise the second user would see the first one's settings and the check would say nothing
    // about the files.
    DropHeldSettingsDocuments();
    ResetAllSettings();
    // Both locks end with this call. They make a start that tries to write to the machine's
    // folders fail as it would for an ordinary user, and they are gone again when the update has
    // to write there.
    ReadOnlyFolder program(Prog());
    ReadOnlyFolder machine(Path("system/etc/pulvo"));
    LoadLanguageSettings();
    LoadAllSettings();
    // Saving straight after loading is the risky moment: a value that came from the machine could
    // be stored as the user's own and would then hide later changes of the machine's. The check of
    // the user's pulvo.ini below looks for exactly this.
    SaveAllSettings();
    SaveInterfaceSettings();
    // The change comes after the plain start has been saved, and a second save stores it, as when
    // a user alters a setting while the program runs.
    if (change) {
      change();
      SaveAllSettings();
    }
  };
  for (const char* user : {"anna", "boris"}) {
    SCOPED_TRACE(user);
    start(user);
    EXPECT_EQ(LanguageCode, QStringLiteral("ru"));
    EXPECT_EQ(SystemOptions.COMPort, 1);
    // Setup's archive lies in the machine's program folder, which this user cannot write. He must
    // get the KVF folder below his own program folder instead, so the expected path differs from
    // user to user.
    EXPECT_EQ(SystemOptions.ArcPath, Path(user) + QStringLiteral("/.local/share/pulvo/KVF/"))
        << "the archive of his own program folder, where his copy of the samples is";
    EXPECT_FALSE(IniValue(Path(user) + QStringLiteral("/.local/share/pulvo/pulvo.ini"), "SYSTEM", "Language"))
        << "the machine's language is not copied into his settings";
  }
  start("anna", [] { LanguageCode = QStringLiteral("en"); });

  // The update, in German.
  become(home);
  qunsetenv("PULVO_PROGRAM_DIR");
  qunsetenv("PULVO_MACHINE_PROGRAM_DIR");
  TInstallRequest update = Request(setup, QStringLiteral("de"), true);
  update.updateInstall = true;
  ASSERT_TRUE(RunInstallation(update).ok) << boxes_.join(u'\n').toStdString();
  // He has saved all his settings once under Russian, yet no language was stored for him, so the
  // machine's new choice must come through.
  start("boris");
  EXPECT_EQ(LanguageCode, QStringLiteral("de"));
  EXPECT_EQ(SystemOptions.COMPort, 1);
  start("anna");
  EXPECT_EQ(LanguageCode, QStringLiteral("en")) << "her own choice";
}

// ---- Start-up and windows --------------------------------------------------------------------------

class SetupStartTest : public SetupTest {};

TEST_F(SetupStartTest, LanguageWindowListsEnglishAndTheMediumsLanguages) {
  {
    // No medium was made at this path, so Russian is asked for but not on offer; the window has to
    // fall back to the one language it lists.
    TFrmSettings window(Path("bare/"), QStringLiteral("ru"));
    EXPECT_EQ(window.CBLanguage->count(), 1) << "without LOCALE only English";
    EXPECT_EQ(window.Language(), QStringLiteral("en"));
  }
  const QString setup = MakeMedium(ArchiveFiles());
  TFrmSettings window(setup, QStringLiteral("ru"));
  ASSERT_EQ(window.CBLanguage->count(), 2);
  EXPECT_EQ(window.CBLanguage->itemText(0), QStringLiteral("English"));
  EXPECT_EQ(window.Language(), QStringLiteral("ru")) << "the location's language is preselected";
  QString chosen;
  // The window hands over the language's code and not the name it displays, and the same click
  // also switches the language of the running process.
  window.Next = [&](const QString& language) { chosen = language; };
  window.NextClick();
  EXPECT_EQ(chosen, QStringLiteral("ru"));
  EXPECT_EQ(CurrentLanguage(), QStringLiteral("ru"));
  // The current language belongs to the process and outlives the window, so it is put back before
  // another test compares English texts.
  UseLanguage(QStringLiteral("en"));
}

TEST_F(SetupStartTest, ALanguageArgumentOpensTheInstallationAndARunningProgramRefuses) {
  const QString setup = MakeMedium(ArchiveFiles());
  {
    // Each block uses a start object of its own and closes the window it opened before that object
    // goes out of scope.
    TSetupStart start(setup, OwnProcesses);
    ASSERT_TRUE(start.Start({QStringLiteral("ru")}));
    EXPECT_EQ(start.LanguageWindow(), nullptr) << "the language window is skipped";
    ASSERT_NE(start.InstallWindow(), nullptr);
    EXPECT_EQ(CurrentLanguage(), QStringLiteral("ru"));
    EXPECT_EQ(start.InstallWindow()->Pages->currentWidget(), start.InstallWindow()->SettingsPage);
    EXPECT_EQ(KeyStore::ForScope(KeyScope::CurrentUser).Read(QStringLiteral("Software\\PULVO"), QStringLiteral("UseLOCAL_MACHINE")),
              KeyValue::Integer(0))
        << "the machine's store cannot be written: settings under the user";
    start.InstallWindow()->close();
  }
  {
    TSetupStart start(setup, OwnProcesses);
    ASSERT_TRUE(start.Start({}));
    ASSERT_NE(start.LanguageWindow(), nullptr);
    EXPECT_EQ(start.InstallWindow(), nullptr);
    start.LanguageWindow()->close();
  }
  {
    // Another installation's program (another user's, the package's) does not hinder this one.
    RunningProgram elsewhere(Path("other"), QStringLiteral("pulvowin"));
    TSetupStart start(setup, OwnProcesses);
    EXPECT_TRUE(start.Start({QStringLiteral("en")}));
    EXPECT_FALSE(SaidSomething(QStringLiteral("Exit all Pulvo applications.")));
    ASSERT_NE(start.InstallWindow(), nullptr);
    start.InstallWindow()->close();
  }
  // Any program of the installation Setup would change (the user's own folder) does, PulvoArc and the
  // uninstaller among them, and the refusal names it.
  for (const char* program : {"pulvoarc", "pulvouninst"}) {
    // This is the folder Setup proposes to a user who has nothing installed yet, as the last test
    // checks, so a program running there belongs to the installation Setup would change. The
    // pretended program lives until the end of the loop's turn.
    RunningProgram running(Path("home/.local/opt/pulvo"), QLatin1String(program));
    boxes_.clear();
    TSetupStart start(setup, OwnProcesses);
    EXPECT_FALSE(start.Start({QStringLiteral("en")})) << program;
    // The expected text names the program's full path and its process number, for instance
    // "pulvoarc (process 4711, ". It stops at the comma, so whatever the message says after that
    // is left open.
    EXPECT_TRUE(SaidSomething(QStringLiteral("Exit all Pulvo applications.\nStill running: ") +
                              Path("home/.local/opt/pulvo/") + QLatin1String(program) +
                              QStringLiteral(" (process %1, ").arg(running.pid())))
        << boxes_.join(u'\n').toStdString();
  }
  UseLanguage(QStringLiteral("en"));
}

// The desktop launchers go into the desktop folder the XDG user folders name (~/Desktop by default); a
// desktop never used yet has no folder, which the installation makes. One it cannot make is named.
TEST_F(SetupTest, DesktopIconsGoIntoTheXdgDesktopFolderMadeWhenMissing) {
  const QString setup = MakeMedium(ArchiveFiles());
  // Takes away the desktop folder already present in the test's home, so that the first case
  // really begins without one.
  ASSERT_TRUE(QDir(Path("home/Desktop")).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(Prog()));
  struct Case {
    const char* desktopDir;  // XDG_DESKTOP_DIR of user-dirs.dirs; none: the default
    const char* folder;      // where the launchers land
    const char* why;
  } cases[] = {
      {nullptr, "home/Desktop", "no desktop folder yet: ~/Desktop is made"},
      {"$HOME/Рабочий стол", "home/Рабочий стол", "the folder the user's desktop names, in any alphabet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    boxes_.clear();
    // The case without a setting does not remove user-dirs.dirs, so it has to stand before the one
    // that writes the file. The file keeps $HOME as it is, and the installation must replace it
    // with the home folder.
    if (c.desktopDir) {
      ASSERT_TRUE(WriteFile(Path("home/.config/user-dirs.dirs"),
                            QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(QString::fromUtf8(c.desktopDir)).toUtf8()));
    }
    const TInstallOutcome outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
    ASSERT_TRUE(outcome.ok) << boxes_.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path(QString::fromUtf8(c.folder)) + QStringLiteral("/Pulvowin.desktop")));
    // The beginning of the reason in the message about missing icons; the last part of this test
    // expects the full message.
    EXPECT_FALSE(SaidSomething(QStringLiteral("desktop:"))) << boxes_.join(u'\n').toStdString();
  }

  // A desktop folder that cannot be made: the installation goes on and says why there are no icons.
  ASSERT_TRUE(QDir().mkpath(Path("home/locked")));
  ASSERT_TRUE(WriteFile(Path("home/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/locked/Desktop\"\n"));
  boxes_.clear();
  // Declared outside the block so that the folder is writable again before the results are checked
  // and the test's folders are cleared away.
  TInstallOutcome outcome;
  {
    ReadOnlyFolder readOnly(Path("home/locked"));
    outcome = RunInstallation(Request(setup, QStringLiteral("en"), false));
  }
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(SaidSomething(QStringLiteral("The icons cannot be added to the desktop: The folder ") +
                            Path("home/locked/Desktop/") + QStringLiteral(" cannot be created.")))
      << boxes_.join(u'\n').toStdString();
}

// ---- The medium this build made ----------------------------------------------------------------------

class BuiltMediumTest : public SetupTest {};

// Drives the installation window itself, with the medium made by the build in place of the small
// one the other tests put together. It therefore shows whether the real archive holds every file
// that the lists in the code name.
TEST_F(BuiltMediumTest, SetupInstallsTheBuildsProgramsThatRunFromTheProgramFolder) {
  const QString setup = QStringLiteral(PULVO_MEDIUM_DIR "/setup/");
  TSetupContext context;
  context.setupDir = setup;
  context.fileList = ProgramFileList();
  TForm1 form(context);
  EXPECT_EQ(form.Pages->currentWidget(), form.SettingsPage);
  EXPECT_EQ(form.FolderEdit->text(), Path("home/.local/opt/pulvo/")) << "a user's program folder is proposed";
  form.FolderEdit->setText(Prog());
  // Chooses every component on offer and clears the mark of any row that cannot be selected,
  // unlike the fixture's callback, which leaves such rows alone.
  form.SelectComponents = [](TExtComponentArr& rows) {
    for (TExtComponentRec& row : rows) row.NeedToInstall = row.NeedToSelect;
    return true;
  };
  form.Button2Click();
  // Asserted, not merely expected: the checks below read the installed files and would only add
  // noise if the installation had stopped on another page.
  ASSERT_EQ(form.Pages->currentWidget(), form.SuccessPage) << boxes_.join(u'\n').toStdString();
  EXPECT_TRUE(form.Success);
  EXPECT_EQ(form.Button3->text(), QStringLiteral("Exit"));
  EXPECT_TRUE(form.Button2->isHidden());

  for (const QString& file : ProgramFileList()) EXPECT_TRUE(QFileInfo::exists(Prog() + file)) << file.toStdString();
  // Every file the programs open from their folder came with them (the diary texts among them).
  for (const QString& file : ProgramFolderFiles())
    EXPECT_TRUE(QFileInfo::exists(Prog() + file)) << file.toStdString() << " is opened from the program folder";
  EXPECT_TRUE(QFileInfo::exists(Prog("KVF/sampl.kvf")));
  EXPECT_TRUE(QFileInfo::exists(Prog("Pulvo_UG_En.pdf")));
  // The programs find the library beside them, wherever the folder is.
  const QString libraries = ToolOutput(QStringLiteral("ldd"), {Prog("pulvowin")});
  EXPECT_TRUE(libraries.contains(QStringLiteral("libsfygox.so => ") + Prog("libsfygox.so"))) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains(QStringLiteral("not found"))) << libraries.toStdString();
  // The viewer need not be part of a build, so the expected default follows from what was
  // installed: with the viewer it opens the records, without it Pulvowin does.
  EXPECT_EQ(ToolOutput(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-pulvo-kvf")}),
            QFileInfo::exists(Prog("pulvoview")) ? QStringLiteral("pulvo-pulvoview.desktop") : QStringLiteral("pulvo-pulvowin.desktop"));

  // A second window with the same context must notice the installation just made and open on its
  // update page. It is created only now because the first check of the page, before installing,
  // expects the settings page.
  TForm1 again(context);
  EXPECT_TRUE(again.UpdateInstall) << "the installation is found through its launcher link";
  EXPECT_EQ(again.Pages->currentWidget(), again.UpdatePage);
  EXPECT_EQ(again.Button2->text(), QStringLiteral("Update"));
  // Only the end is compared, since the version in front of the edition changes from build to
  // build.
  EXPECT_TRUE(again.UpdateVersionLabel->text().endsWith(QStringLiteral("Edition: Orin")));
}

}  // namespace
}  // namespace pulvo
