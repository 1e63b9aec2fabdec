// What Setup and PulvoUninst share: the install record, desktop entries, the check for running programs
// and the places of the two scopes.
#include "install/desktop_entry.h"
#include "install/install_record.h"
#include "install_sandbox.h"


namespace pulvo {
namespace {

class InstallRecordTest : public InstallSandbox {};

// Builds a tree with names on both sides of each exclusion, then checks the record in steps: line
// endings, the set of entries, parents before children, the order of the top folder, and reading
// it back.
TEST_F(InstallRecordTest, ListsWhatTheFolderHoldsButTheArchiveAndTheExports) {
  const QString prog = Path("prog");
  // KVF and EXPORT appear at the top and deeper down. DICOM holds nothing but EXPORT, so it must
  // be listed as a folder without contents. The spellings kvf and Kvf must stay in the record,
  // which takes a file system that tells upper from lower case.
  for (const char* file : {"a.txt", ".hidden", "KVF/DIP00001.kvf", "EXPORT/report.pdf", "kvf/lower.kvf",
                           "LOCALE/ru/LC_MESSAGES/Pulvo.mo", "LOCALE/ru/KVF/deep.kvf", "DICOM/EXPORT/x",
                           "Kvf/mixed.kvf"})
    ASSERT_TRUE(WriteFile(prog + u'/' + QLatin1String(file), "x"));
  // If the link were followed, the contents of /usr would turn up in the record and the comparison
  // below would fail.
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr"), prog + QStringLiteral("/linked")));

  ASSERT_TRUE(WriteInstallLog(prog));
  const QByteArray bytes = ReadFile(prog + QStringLiteral("/install.log"));
  ASSERT_TRUE(bytes.endsWith("\r\n")) << "the last line ends with CR LF too";
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  // The text ends with CR LF, so the split leaves one empty string at the end. What then still
  // holds a CR or LF on its own had a different line ending.
  lines.removeLast();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();

  const QString p = prog + u'/';
  QStringList expected;
  for (const char* entry : {"a.txt", ".hidden", "kvf", "kvf/lower.kvf", "Kvf", "Kvf/mixed.kvf", "LOCALE", "LOCALE/ru",
                            "LOCALE/ru/LC_MESSAGES", "LOCALE/ru/LC_MESSAGES/Pulvo.mo", "DICOM", "linked"})
    expected << p + QLatin1String(entry);
  // Only copies are sorted, because siblings come in file system order; lines keeps the written
  // order for the checks that follow.
  QStringList sortedLines = lines;
  sortedLines.sort();
  expected.sort();
  EXPECT_EQ(sortedLines, expected) << "KVF and EXPORT go with what is below them, at any depth and only in that case; "
                                      "a link is listed, not followed; the record does not list itself";

  // For example, LOCALE/ru must stand after LOCALE and before LOCALE/ru/LC_MESSAGES. For a parent
  // that is not listed indexOf gives -1, which passes here, so it is the comparison above that
  // covers missing folders.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString parent = QFileInfo(lines[i]).path();
    if (parent != prog) {
      EXPECT_LT(lines.indexOf(parent), i) << "a folder comes before its contents: " << lines[i].toStdString();
    }
  }
  // The entries of a folder follow in the order the file system lists them, as "ls -U" shows it.
  QStringList top;
  for (const QString& line : lines)
    if (QFileInfo(line).path() == prog) top << QFileInfo(line).fileName();
  // -U keeps the directory order and -A adds .hidden without "." and "..". The three names removed
  // next are on the disk but not in the record; removeAll compares case, so kvf and Kvf stay.
  QStringList listed = ToolOutput(QStringLiteral("ls"), {QStringLiteral("-U"), QStringLiteral("-A"), prog}).split(u'\n', Qt::SkipEmptyParts);
  listed.removeAll(QStringLiteral("KVF"));
  listed.removeAll(QStringLiteral("EXPORT"));
  listed.removeAll(QStringLiteral("install.log"));
  EXPECT_EQ(top, listed);

  EXPECT_EQ(ReadInstallLog(prog), lines);
  ASSERT_TRUE(WriteInstallLog(prog));
  EXPECT_TRUE(ReadInstallLog(prog)->contains(p + QStringLiteral("install.log")))
      << "an update's record lists the record that was there";
  // A folder without a record gives no value at all, which a caller can tell from an empty list.
  EXPECT_FALSE(ReadInstallLog(Path("nowhere")));
}

class DesktopEntryTest : public InstallSandbox {};

TEST_F(DesktopEntryTest, StartsAnyProgramPathAndReadsItBack) {
  ASSERT_TRUE(QDir().mkpath(Path("entries")));
  // Each path must survive the quoting of the command line and the escaping of the file format,
  // and come back unchanged. In 100%, for instance, the sign has to be stored doubled, or it would
  // be read together with the next character as a field code.
  const struct {
    const char* program;
    const char* why;
  } cases[] = {
      {"/opt/pulvo/pulvowin", "the plain case"},
      {"/home/ann/My Pulvo/pulvoview", "a blank"},
      {"/home/ann/\"quoted\"/pulvoview", "a double quote"},
      {"/home/ann/$HOME `x` \\y/pulvoview", "the signs a shell or the format would take"},
      {"/home/ann/100%/pulvoview", "a percent sign, which starts a field code"},
      {"/home/ann/Пульво/pulvoview", "Cyrillic letters"},
  };
  for (const auto& c : cases) {
    const QString program = QString::fromUtf8(c.program);
    const QString file = Path("entries/test.desktop");
    TDesktopEntry entry;
    entry.name = QStringLiteral("KVF-File Viewer");
    entry.target = program;
    // This one must stay a field code, which the desktop replaces with the opened file, while a
    // percent sign in the target must not become one.
    entry.arguments = {QStringLiteral("%f")};
    entry.icon = QStringLiteral("/opt/pulvo/pulvo.svg");
    entry.mimeTypes = {QStringLiteral("application/x-pulvo-kvf")};
    entry.categories = {QStringLiteral("Science"), QStringLiteral("MedicalSoftware")};
    // All cases write to the same file, so each round also shows that an earlier entry is
    // replaced.
    ASSERT_TRUE(WriteDesktopEntry(file, entry, true)) << c.why;
    int code = -1;
    const QString verdict = ToolOutput(QStringLiteral("desktop-file-validate"), {file}, &code);
    EXPECT_EQ(code, 0) << c.why << ": " << verdict.toStdString();
    EXPECT_EQ(DesktopEntryTarget(file), program) << c.why;
    EXPECT_EQ(GetLinkTarget(file), QFileInfo(program).fileName()) << c.why;
    EXPECT_TRUE(QFileInfo(file).isExecutable()) << "desktops start launchers that are executable";
  }

  TDesktopEntry readme;
  readme.name = QStringLiteral("ReadMe");
  readme.target = QStringLiteral("/home/ann/My Pulvo/readme_enu.txt");
  readme.link = true;
  const QString file = Path("entries/readme.desktop");
  ASSERT_TRUE(WriteDesktopEntry(file, readme));
  int code = -1;
  // The comma operator runs the tool first and then yields the exit code it has filled in.
  EXPECT_EQ((ToolOutput(QStringLiteral("desktop-file-validate"), {file}, &code), code), 0);
  EXPECT_EQ(DesktopEntryTarget(file), readme.target) << "a link to a document names it by its URL";

  // Renaming changes two things, the file's own name and the Name key inside it. The line breaks
  // in the searched text make sure that the whole line matches.
  ASSERT_TRUE(RenameDesktopEntry(file, Path("entries/Read me.desktop"), QStringLiteral("Read me")));
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(ReadFile(Path("entries/Read me.desktop")).contains("\nName=Read me\n"));
  EXPECT_FALSE(DesktopEntryTarget(Path("entries/missing.desktop")));
}

// Setup and the uninstaller ask one question of one list: does a program of this installation run? Any
// program the installation holds counts (PulvoArc and ArvGenerator among them), wherever it was started
// from and by whom, and only those of its program folder: a program of the same name of another
// installation, or one whose file cannot be read (another user's, for anyone but root), does not.
TEST(RunningPrograms, AProgramOfTheInstallationBlocksSetupAndTheUninstallerAlike) {
  // Passed as the caller's own process id, so the table can hold both this process and a second
  // one of the same name.
  const pid_t self = 100;
  // A process of the installation /opt/pulvo, unless another folder is given.
  const auto run = [](pid_t pid, const char* name, const char* folder = "/opt/pulvo/") {
    return TRunningProcess{pid, QString::fromLatin1(name), 1, QString::fromLatin1(folder) + QLatin1String(name),
                           QStringLiteral("clinician")};
  };
  // A process blocks only if both its name and its folder fit. pulvowin2 has the right folder but
  // the wrong name, and pulvoarc below /home/ann the reverse. /opt/pulvo-old/ begins with the
  // letters of /opt/pulvo, so a comparison of bare prefixes without the closing slash would
  // wrongly take it for the same folder.
  const struct {
    QList<TRunningProcess> processes;
    pid_t blocking;  // the process named, 0 for none
    const char* why;
  } cases[] = {
      {{run(1, "bash", "/usr/bin/"), run(2, "sleep", "/usr/bin/")}, 0, "nothing of the suite"},
      {{run(3, "pulvoarc")}, 3, "the archive merge tool, whose file an update would replace under it"},
      {{run(3, "arvgenerator")}, 3, "the exam generator"},
      {{run(3, "pulvoquality")}, 3, "the quality check"},
      {{run(1, "bash", "/usr/bin/"), run(4, "PulvoWin")}, 4, "names compare without regard to case"},
      {{run(5, "pulvostat")}, 5, "a program of the family in the same folder"},
      {{run(self, "pulvouninst")}, 0, "the uninstaller's own process does not count"},
      {{run(self, "pulvouninst"), run(7, "pulvouninst")}, 7, "a second uninstaller does"},
      {{run(3, "setup", "/media/cdrom/setup/")}, 0, "Setup runs from its medium, not from the installation"},
      {{run(3, "pulvowin2")}, 0, "a name that only begins alike"},
      {{run(4, "pulvoarc", "/home/ann/.local/opt/pulvo/")}, 0, "another installation's program"},
      {{run(4, "pulvowin", "/opt/pulvo-old/")}, 0, "an older copy in another folder"},
      {{TRunningProcess{5, QStringLiteral("pulvowin"), 1, QString(), QStringLiteral("ann")}}, 0,
       "another user's program, whose file cannot be read"},
  };
  for (const auto& c : cases) {
    const std::optional<TRunningProcess> running = PulvoProgramRunning(c.processes, QStringLiteral("/opt/pulvo/"), self);
    EXPECT_EQ(running ? running->pid : 0, c.blocking) << c.why;
  }

  // The refusal names the program, its process and who runs it.
  UseLanguage(QStringLiteral("en"));
  // The expected text is English, and this test has no sandbox fixture to select the language, so
  // it does so itself just before.
  EXPECT_EQ(RunningProgramMessage(run(4711, "pulvoarc")),
            QStringLiteral("Exit all Pulvo applications.\nStill running: /opt/pulvo/pulvoarc (process 4711, user clinician)."));
}

class RunningProgramTest : public InstallSandbox {};

TEST_F(RunningProgramTest, FindsAProgramThatRunsUnderItsFileName) {
  EXPECT_FALSE(PulvoProgramRunning(OwnProcesses(), Path("bin")));
  // The guard is local to the test, so it ends the process before the fixture removes the
  // temporary folder the program runs from.
  RunningProgram pulvowin(Path("bin"), QStringLiteral("pulvowin"));
  const QList<TRunningProcess> own = OwnProcesses();
  // An assertion that stops the test, because own[0] is read next and an empty list has no such
  // element.
  ASSERT_EQ(own.size(), 1) << "the snapshot names the program by its file and knows its parent";
  EXPECT_EQ(own[0].pid, pulvowin.pid());
  EXPECT_EQ(own[0].file, Path("bin/pulvowin"));
  EXPECT_FALSE(own[0].user.isEmpty()) << "the account that runs it";
  EXPECT_TRUE(PulvoProgramRunning(own, Path("bin")));
  EXPECT_TRUE(PulvoProgramRunning(own, Path("bin/../bin/"))) << "the same folder, otherwise written";
  EXPECT_FALSE(PulvoProgramRunning(own, Path("other"))) << "another installation's folder";
}

class PlacesTest : public InstallSandbox {};

// The expected paths follow from the variables that SetUp points into the temporary folder. The
// rules folder is set there as well, yet the user's scope must leave it empty.
TEST_F(PlacesTest, PutsEachScopeWhereItsBaseFoldersSay) {
  const TInstallPlaces user = TInstallPlaces::ForScope(false);
  EXPECT_EQ(user.binDir, Path("home/.local/bin/"));
  EXPECT_EQ(user.applicationsDir, Path("home/.local/share/applications/"));
  EXPECT_EQ(user.menuFolderDir, Path("home/.local/share/applications/pulvo/"));
  EXPECT_EQ(user.menusMergedDir, Path("home/.config/menus/applications-merged/"));
  EXPECT_EQ(user.defaultProgramDir, Path("home/.local/opt/pulvo/"));
  EXPECT_EQ(user.desktopFolder, Path("home/Desktop/"));
  EXPECT_TRUE(user.udevRulesDir.isEmpty()) << "a user's installation installs no udev rule";

  const TInstallPlaces machine = TInstallPlaces::ForScope(true);
  // The first entry of XDG_DATA_DIRS is system/share; its parent is system, which gives
  // system/bin/. The second entry, /usr/share, plays no part.
  EXPECT_EQ(machine.binDir, Path("system/bin/")) << "the bin folder beside the first data folder's parent";
  EXPECT_EQ(machine.applicationsDir, Path("system/share/applications/"));
  EXPECT_EQ(machine.menusMergedDir, Path("system/xdg/menus/applications-merged/"));
  EXPECT_EQ(machine.defaultProgramDir, QStringLiteral("/opt/pulvo/"));
  EXPECT_EQ(machine.udevRulesDir, Path("system/udev/"));

  // With the variable gone, the default list starts with /usr/local/share, and the same step leads
  // to /usr/local/bin/. TearDown puts the saved value back for later tests.
  qunsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(TInstallPlaces::ForScope(true).binDir, QStringLiteral("/usr/local/bin/")) << "the freedesktop.org default";
}

}  // namespace
}  // namespace pulvo
