// What Setup and PulvoUninst share: the install record, desktop entries, the check for running programs
// and the places of the two scopes.
#include "install/desktop_entry.h"
#include "install/install_record.h"
#include "install/registrations.h"
#include "install_sandbox.h"
#include "../../common/util/tests/read_only_folder.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>

#include <chrono>

namespace pulvo {
namespace {

class InstallRecordTest : public InstallSandbox {};

TEST_F(InstallRecordTest, ListsWhatTheFolderHoldsButTheArchiveAndTheExports) {
  const QString prog = Path("prog");
  for (const char* file : {"a.txt", ".hidden", "KVF/DIP00001.kvf", "EXPORT/report.pdf", "kvf/lower.kvf",
                           "LOCALE/ru/LC_MESSAGES/Pulvo.mo", "LOCALE/ru/KVF/deep.kvf", "DICOM/EXPORT/x",
                           "Kvf/mixed.kvf"})
    ASSERT_TRUE(WriteFile(prog + u'/' + QLatin1String(file), "x"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr"), prog + QStringLiteral("/linked")));

  ASSERT_TRUE(WriteInstallLog(prog));
  const QByteArray bytes = ReadFile(prog + QStringLiteral("/install.log"));
  ASSERT_TRUE(bytes.endsWith("\r\n")) << "the last line ends with CR LF too";
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  lines.removeLast();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();

  const QString p = prog + u'/';
  QStringList expected;
  for (const char* entry : {"a.txt", ".hidden", "kvf", "kvf/lower.kvf", "Kvf", "Kvf/mixed.kvf", "LOCALE", "LOCALE/ru",
                            "LOCALE/ru/LC_MESSAGES", "LOCALE/ru/LC_MESSAGES/Pulvo.mo", "DICOM", "linked"})
    expected << p + QLatin1String(entry);
  QStringList sortedLines = lines;
  sortedLines.sort();
  expected.sort();
  EXPECT_EQ(sortedLines, expected) << "KVF and EXPORT go with what is below them, at any depth and only in that case; "
                                      "a link is listed, not followed; the record does not list itself";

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
  QStringList listed = ToolOutput(QStringLiteral("ls"), {QStringLiteral("-U"), QStringLiteral("-A"), prog}).split(u'\n', Qt::SkipEmptyParts);
  listed.removeAll(QStringLiteral("KVF"));
  listed.removeAll(QStringLiteral("EXPORT"));
  listed.removeAll(QStringLiteral("install.log"));
  EXPECT_EQ(top, listed);

  EXPECT_EQ(ReadInstallLog(prog), lines);
  ASSERT_TRUE(WriteInstallLog(prog));
  EXPECT_TRUE(ReadInstallLog(prog)->contains(p + QStringLiteral("install.log")))
      << "an update's record lists the record that was there";
  EXPECT_FALSE(ReadInstallLog(Path("nowhere")));
}

class DesktopEntryTest : public InstallSandbox {};

TEST_F(DesktopEntryTest, StartsAnyProgramPathAndReadsItBack) {
  ASSERT_TRUE(QDir().mkpath(Path("entries")));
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
    entry.arguments = {QStringLiteral("%f")};
    entry.icon = QStringLiteral("/opt/pulvo/pulvo.svg");
    entry.mimeTypes = {QStringLiteral("application/x-pulvo-kvf")};
    entry.categories = {QStringLiteral("Science"), QStringLiteral("MedicalSoftware")};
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
  EXPECT_EQ((ToolOutput(QStringLiteral("desktop-file-validate"), {file}, &code), code), 0);
  EXPECT_EQ(DesktopEntryTarget(file), readme.target) << "a link to a document names it by its URL";

  ASSERT_TRUE(RenameDesktopEntry(file, Path("entries/Read me.desktop"), QStringLiteral("Read me")));
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(ReadFile(Path("entries/Read me.desktop")).contains("\nName=Read me\n"));
  EXPECT_FALSE(DesktopEntryTarget(Path("entries/missing.desktop")));
}

// Setup and the uninstaller ask one question of one list: does a program of this installation run? Any
// program the installation holds counts (PulvoArc and ArvGenerator among them), wherever it was started
// from and by whom, and only those of its program folder: a program of the same name of another
// installation does not. One whose program file cannot be told (another user's, started by its bare name,
// for anyone but root) may be the installation's: it is not taken as absent.
TEST(RunningPrograms, AProgramOfTheInstallationBlocksSetupAndTheUninstallerAlike) {
  const pid_t self = 100;
  // A process of the installation /opt/pulvo, unless another folder is given.
  const auto run = [](pid_t pid, const char* name, const char* folder = "/opt/pulvo/") {
    return TRunningProcess{pid, QString::fromLatin1(name), 1, QString::fromLatin1(folder) + QLatin1String(name),
                           QStringLiteral("clinician")};
  };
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
      {{TRunningProcess{5, QStringLiteral("pulvowin"), 1, QString(), QStringLiteral("ann")}}, 5,
       "another user's program, whose file cannot be told"},
      {{TRunningProcess{5, QString(), 1, QString(), QStringLiteral("ann")}}, 5, "a process nothing of which can be read"},
      {{TRunningProcess{5, QStringLiteral("bash"), 1, QString(), QStringLiteral("ann")}}, 0,
       "another user's program of another name"},
      {{TRunningProcess{5, QStringLiteral("pulvowin"), 1, QString(), QStringLiteral("ann")}, run(6, "pulvoarc")}, 6,
       "a program known to run comes before one that may"},
  };
  for (const auto& c : cases) {
    const std::optional<TRunningProcess> running = PulvoProgramRunning(c.processes, QStringLiteral("/opt/pulvo/"), self);
    EXPECT_EQ(running ? running->pid : 0, c.blocking) << c.why;
  }

  // The refusal names the program, its process and who runs it, and says where it cannot tell.
  UseLanguage(QStringLiteral("en"));
  EXPECT_EQ(RunningProgramMessage(run(4711, "pulvoarc")),
            QStringLiteral("Exit all Pulvo applications.\nStill running: /opt/pulvo/pulvoarc (process 4711, user clinician)."));
  EXPECT_EQ(RunningProgramMessage(TRunningProcess{4711, QStringLiteral("pulvoarc"), 1, QString(), QStringLiteral("ann")}),
            QStringLiteral("Exit all Pulvo applications.\nStill running: pulvoarc (process 4711, user ann), whose program "
                           "file cannot be read: it may be a program of this installation."));
  EXPECT_EQ(RunningProgramMessage(TRunningProcess{4711, QString(), 1, QString(), QStringLiteral("ann")}),
            QStringLiteral("Exit all Pulvo applications.\nProcess 4711 of user ann cannot be read: it may be a program of "
                           "this installation."));
}

class RunningProgramTest : public InstallSandbox {};

// The snapshot over a process table made by the test (a folder per process, as /proc has it): a process
// whose program link cannot be read is named by its command line, and one of which nothing can be read
// for lack of rights is still listed.
TEST_F(RunningProgramTest, AProcessWhoseProgramLinkCannotBeReadIsJudgedByItsCommandLine) {
  const QString prog = Path("prog");
  ASSERT_TRUE(WriteFile(prog + QStringLiteral("/pulvoarc"), "program"));
  ASSERT_TRUE(QDir().mkpath(Path("bin")));
  ASSERT_TRUE(QFile::link(prog + QStringLiteral("/pulvoarc"), Path("bin/pulvoarc")));
  struct Process {
    const char* pid;
    const char* exe;          // the program link's target below the sandbox; none when null
    QByteArray commandLine;   // none when empty
    const char* cwd;          // the working folder link's target below the sandbox; none when null
    const char* comm;
    char state;
    bool listed;
    QString file;             // as the snapshot tells it
    QString program;
    const char* why;
  };
  const Process cases[] = {
      {"101", "prog/pulvoarc", {}, nullptr, "pulvoarc", 'S', true, prog + QStringLiteral("/pulvoarc"), "pulvoarc",
       "the program link, as for one's own process"},
      {"102", nullptr, (prog + QStringLiteral("/pulvoarc")).toUtf8() + QByteArray("\0-x\0", 4), nullptr, "pulvoarc", 'S', true,
       prog + QStringLiteral("/pulvoarc"), "pulvoarc", "another user's, started by its path"},
      {"103", nullptr, QByteArray("./pulvoarc\0", 11), "prog", "pulvoarc", 'S', true, prog + QStringLiteral("/pulvoarc"),
       "pulvoarc", "started in its folder: the working folder resolves it"},
      {"104", nullptr, QByteArray("./pulvoarc\0", 11), nullptr, "pulvoarc", 'S', true, QString(), "pulvoarc",
       "a working folder that cannot be read either: its name only"},
      {"105", nullptr, QByteArray("pulvoarc\0", 9), nullptr, "pulvoarc", 'R', true, QString(), "pulvoarc",
       "started by its bare name along a search path"},
      {"106", nullptr, Path("bin/pulvoarc").toUtf8() + QByteArray("\0", 1), nullptr, "pulvoarc", 'S', true,
       prog + QStringLiteral("/pulvoarc"), "pulvoarc", "started through a launcher link: the link is followed"},
      {"107", nullptr, {}, nullptr, "pulvoarc", 'Z', false, QString(), QString(), "a zombie has ended"},
      {"108", nullptr, {}, nullptr, nullptr, 'S', false, QString(), QString(), "a process that ended while it was read"},
  };
  const QString table = Path("proc");
  for (const Process& c : cases) {
    const QString folder = table + u'/' + QLatin1String(c.pid);
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.exe) {
      ASSERT_TRUE(QFile::link(Path(c.exe), folder + QStringLiteral("/exe")));
    }
    if (c.cwd) {
      ASSERT_TRUE(QFile::link(Path(c.cwd), folder + QStringLiteral("/cwd")));
    }
    if (!c.commandLine.isEmpty()) {
      ASSERT_TRUE(WriteFile(folder + QStringLiteral("/cmdline"), c.commandLine));
    }
    if (c.comm) {
      ASSERT_TRUE(WriteFile(folder + QStringLiteral("/comm"), QByteArray(c.comm) + '\n'));
      ASSERT_TRUE(WriteFile(folder + QStringLiteral("/stat"),
                            QByteArray(c.pid) + " (" + c.comm + ") " + c.state + " 1 " + c.pid + " 0"));
    }
  }
  // One whose folder the rights close, as another user's under a /proc that hides them.
  const QString hidden = table + QStringLiteral("/109");
  ASSERT_TRUE(QDir().mkpath(hidden));
  ASSERT_TRUE(WriteFile(hidden + QStringLiteral("/comm"), "pulvoarc\n"));
  ::chmod(QFile::encodeName(hidden).constData(), 0);
  QList<TRunningProcess> snapshot;
  {
    LoweredFileRights rights;
    snapshot = RunningProcessesIn(table);
  }
  ::chmod(QFile::encodeName(hidden).constData(), 0755);

  const auto find = [&snapshot](pid_t pid) -> const TRunningProcess* {
    for (const TRunningProcess& p : snapshot)
      if (p.pid == pid) return &p;
    return nullptr;
  };
  for (const Process& c : cases) {
    SCOPED_TRACE(c.why);
    const TRunningProcess* p = find(QByteArray(c.pid).toInt());
    ASSERT_EQ(p != nullptr, c.listed);
    if (!p) continue;
    EXPECT_EQ(p->file, c.file);
    EXPECT_EQ(p->program, c.program);
    EXPECT_EQ(p->parent, 1);
    EXPECT_FALSE(p->user.isEmpty());
  }
  const TRunningProcess* closed = find(109);
  ASSERT_TRUE(closed) << "nothing of it can be read, but it runs";
  EXPECT_TRUE(closed->program.isEmpty());
  EXPECT_TRUE(closed->file.isEmpty());

  // Each process alone before the check of the installation "prog": the one whose program is told to lie
  // elsewhere lets it go, one that cannot be told stops it.
  const struct {
    pid_t pid;
    const char* folder;
    bool stops;
  } checks[] = {{101, "prog", true}, {102, "prog", true}, {102, "bin", false}, {103, "prog", true}, {104, "bin", true},
                {105, "bin", true}, {106, "prog", true}, {106, "bin", false}, {109, "bin", true}};
  for (const auto& check : checks) {
    const TRunningProcess* p = find(check.pid);
    ASSERT_TRUE(p);
    EXPECT_EQ(PulvoProgramRunning({*p}, Path(check.folder)).has_value(), check.stops) << check.pid << " " << check.folder;
  }
}

// The snapshot as an ordinary user takes it, of a program of the installation that another user runs:
// its program link is closed to him, its command line is not. Root plays both: the program runs as the
// user nobody, and the test's thread sets aside root's powers to look into other users' processes and past
// permissions.
TEST_F(RunningProgramTest, AnotherUsersProgramOfTheInstallationStopsTheCheck) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a program as another user needs root";
  const QString prog = Path("prog");
  ASSERT_TRUE(QDir().mkpath(prog));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), prog + QStringLiteral("/pulvoarc")));
  // The user nobody reaches the program through the sandbox's folders.
  for (const QString& folder : {dir_.path(), prog}) ::chmod(QFile::encodeName(folder).constData(), 0755);
  const struct {
    const char* program;  // as it is started, from the program folder as working folder
    const char* why;
    bool told;            // its file is told by the command line
  } cases[] = {{nullptr, "started by its path", true}, {"./pulvoarc", "started in its folder by a relative path", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QProcess other;
    other.setWorkingDirectory(prog);
    other.setChildProcessModifier([] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(127);
    });
    other.start(c.program ? QString::fromLatin1(c.program) : prog + QStringLiteral("/pulvoarc"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    // Seen with root's powers first: the program runs (its exec is done) under nobody.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (OwnProcesses().isEmpty() || OwnProcesses().first().program != QLatin1String("pulvoarc")) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program did not start";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QList<TRunningProcess> own;
    {
      LoweredFileRights ordinary(1u << CAP_SYS_PTRACE);
      ASSERT_TRUE(ordinary.Bound());
      own = OwnProcesses();
    }
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].pid, other.processId());
    EXPECT_EQ(own[0].program, QStringLiteral("pulvoarc"));
    EXPECT_EQ(own[0].file, c.told ? prog + QStringLiteral("/pulvoarc") : QString());
    const std::optional<TRunningProcess> running = PulvoProgramRunning(own, prog);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->pid, other.processId());
    EXPECT_TRUE(RunningProgramMessage(*running).contains(QStringLiteral("user nobody")))
        << RunningProgramMessage(*running).toStdString();
    EXPECT_EQ(PulvoProgramRunning(own, Path("elsewhere")).has_value(), !c.told)
        << "only a program that cannot be told may be another installation's";
    other.kill();
    other.waitForFinished();
  }
}

TEST_F(RunningProgramTest, FindsAProgramThatRunsUnderItsFileName) {
  EXPECT_FALSE(PulvoProgramRunning(OwnProcesses(), Path("bin")));
  RunningProgram pulvowin(Path("bin"), QStringLiteral("pulvowin"));
  const QList<TRunningProcess> own = OwnProcesses();
  ASSERT_EQ(own.size(), 1) << "the snapshot names the program by its file and knows its parent";
  EXPECT_EQ(own[0].pid, pulvowin.pid());
  EXPECT_EQ(own[0].file, Path("bin/pulvowin"));
  EXPECT_FALSE(own[0].user.isEmpty()) << "the account that runs it";
  EXPECT_TRUE(PulvoProgramRunning(own, Path("bin")));
  EXPECT_TRUE(PulvoProgramRunning(own, Path("bin/../bin/"))) << "the same folder, otherwise written";
  EXPECT_FALSE(PulvoProgramRunning(own, Path("other"))) << "another installation's folder";
}

class FileTypesTest : public InstallSandbox {};

// The removal takes the suite's defaults out of the user's list of default programs; a list that held
// nothing else goes rather than stay with its headers alone, a link to one stays a link.
TEST_F(FileTypesTest, AListOfDefaultProgramsLeftWithItsHeadersAloneGoes) {
  const TInstallPlaces places = TInstallPlaces::ForScope(false);
  const QString list = places.configDir + QStringLiteral("mimeapps.list");
  const QByteArray ours = "application/x-pulvo-kvf=pulvo-pulvoview.desktop\n";
  const struct {
    QByteArray before;
    std::optional<QByteArray> after;  // none: removed
    const char* why;
  } cases[] = {
      {"[Default Applications]\n" + ours, std::nullopt, "the suite's default alone"},
      {"[Default Applications]\n" + ours + "\n[Added Associations]\napplication/x-pulvo-arv=pulvo-arvelo.desktop;\n",
       std::nullopt, "the suite's entries in two groups"},
      {"[Default Applications]\ntext/plain=gedit.desktop\n" + ours, QByteArray("[Default Applications]\ntext/plain=gedit.desktop\n"),
       "the user's own default stays"},
      {"# kept by hand\n[Default Applications]\n" + ours, QByteArray("# kept by hand\n[Default Applications]\n"),
       "a comment is the user's"},
      {"[Default Applications]\n", QByteArray("[Default Applications]\n"), "a list the suite never wrote is not touched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(WriteFile(list, c.before));
    EXPECT_TRUE(DeleteFileTypes(places));
    EXPECT_EQ(QFileInfo::exists(list), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(ReadFile(list), *c.after);
    }
  }

  // A list kept elsewhere and linked: written through, the link stays.
  const QString kept = Path("dotfiles/mimeapps.list");
  ASSERT_TRUE(WriteFile(kept, "[Default Applications]\n" + ours));
  QFile::remove(list);
  ASSERT_TRUE(QFile::link(kept, list));
  EXPECT_TRUE(DeleteFileTypes(places));
  EXPECT_TRUE(QFileInfo(list).isSymLink());
  EXPECT_EQ(ReadFile(kept), QByteArray("[Default Applications]\n"));
}

class PlacesTest : public InstallSandbox {};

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
  EXPECT_EQ(machine.binDir, Path("system/bin/")) << "the bin folder beside the first data folder's parent";
  EXPECT_EQ(machine.applicationsDir, Path("system/share/applications/"));
  EXPECT_EQ(machine.menusMergedDir, Path("system/xdg/menus/applications-merged/"));
  EXPECT_EQ(machine.defaultProgramDir, QStringLiteral("/opt/pulvo/"));
  EXPECT_EQ(machine.udevRulesDir, Path("system/udev/"));

  qunsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(TInstallPlaces::ForScope(true).binDir, QStringLiteral("/usr/local/bin/")) << "the freedesktop.org default";
}

}  // namespace
}  // namespace pulvo
