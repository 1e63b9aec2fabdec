/*
 * Checks where the program keeps its files: the program folder, its work folders and first
 * archive, the configuration folders, and the recognition of CD and DVD drives. It also covers the
 * version text and the search of disks for another program's files. Folder choice is steered
 * through environment variables, which belong to the whole process, so the tests point them at
 * temporary folders and unset them at the end. ProgramFolderBeside does more than answer a path:
 * it also fills a new archive, so the order of its calls and of the file changes between them
 * matters.
 */
#include "util/folders.h"
#include "util/version.h"
#include "read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

#include <cstdlib>

namespace pulvo {
namespace {

TEST(Folders, IncludeBackslashAddsOneSeparator) {
  // An empty path stays empty; a separator added to it would turn "no path" into the root folder.
  EXPECT_EQ(IncludeBackslash(QString()), QString());
  EXPECT_EQ(IncludeBackslash(QStringLiteral("/")), QStringLiteral("/"));
  EXPECT_EQ(IncludeBackslash(QStringLiteral("/opt/pulvo")), QStringLiteral("/opt/pulvo/"));
  EXPECT_EQ(IncludeBackslash(QStringLiteral("/opt/pulvo/")), QStringLiteral("/opt/pulvo/"));
}

TEST(Folders, ProgramFolderIsDecidedInOnePlace) {
  QTemporaryDir dir;
  // encodeName gives the bytes the system uses for file names, which is what an environment
  // variable holds.
  ASSERT_TRUE(qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(dir.path())));
  EXPECT_EQ(ProgramFolder(), dir.path() + u'/');
  EXPECT_EQ(SettingsFileName(), dir.path() + QStringLiteral("/pulvo.ini"));

  // Without the variable, the program's own folder when it is writable (the test folder is).
  qunsetenv("PULVO_PROGRAM_DIR");
  EXPECT_EQ(ProgramFolder(), ExeDir());
  EXPECT_TRUE(ExeDir().endsWith(u'/'));
  // The test program finds itself there, which shows that the folder of the running program is
  // meant and not the current directory.
  EXPECT_TRUE(QFile::exists(ExeDir() + QStringLiteral("common_util_test")));
}

TEST(Folders, ANewProgramFolderIsMadeAndOnlyItsWorkFoldersAreMadeWhenNeeded) {
  QTemporaryDir dir;
  // Neither the folder nor its parent exists yet, and the name holds a blank.
  const QString program = dir.path() + QStringLiteral("/new account/pulvo");
  ASSERT_TRUE(qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(program)));
  EXPECT_EQ(ProgramFolder(), program + u'/');
  EXPECT_TRUE(QFileInfo(program).isDir()) << "a program folder that did not exist is made on first use";

  struct Case {
    QString path;
    bool made;
    const char* why;
  };
  const Case cases[] = {
      {program + QStringLiteral("/KVF"), true, "the default archive"},
      {program + QStringLiteral("/EXPORT/"), true, "the default export folder, with a separator"},
      {program + QStringLiteral("/TEMP"), true, "the work folder"},
      {program + QStringLiteral("/Archive"), false, "a folder the user named is not made"},
      {dir.path() + QStringLiteral("/KVF"), false, "a KVF folder elsewhere is not the program's"},
      {QString(), false, "no path"},
  };
  // The answer tells whether the folder was made, and the disk has to agree with it. Both the name
  // and the parent count: KVF below the program folder is made, KVF beside it is not.
  for (const Case& c : cases) {
    EXPECT_EQ(MakeWorkFolderWhenMissing(c.path), c.made) << c.why;
    EXPECT_EQ(QFileInfo(c.path).isDir(), c.made) << c.why;
  }
  qunsetenv("PULVO_PROGRAM_DIR");
}

// A user's start of a program of an installation he may not write (the user's data folder below home):
// his program folder is his own data folder; answers the records of its archive.
QStringList StartAsAUser(const QString& home, const QString& installation) {
  // The variable is still set when this function returns; the calling tests unset it at their end.
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
  const QString own = home + QStringLiteral("/.local/share/pulvo/");
  {
    // The installation is locked only for this one call. The start copies samples into the user's
    // own archive, which is listed below once the lock is gone.
    ReadOnlyFolder readOnly(installation);
    EXPECT_EQ(ProgramFolderBeside(installation), own);
  }
  QStringList archive = QDir(own + QStringLiteral("KVF")).entryList(QDir::Files);
  // The order is by character code, so capital letters come first: "VAS00001.arv" stands before
  // "sampl.kvf".
  archive.sort();
  return archive;
}

// An installation for every user, which an ordinary user may not write: his program folder is his own
// data folder, and the first start gives him an archive with the installation's sample records.
TEST(Folders, ANewUserOfAnInstallationHeMayNotWriteFindsTheSamplesInHisArchive) {
  QTemporaryDir dir;
  const QString installation = dir.path() + QStringLiteral("/opt/pulvo/");
  ASSERT_TRUE(QDir().mkpath(installation + QStringLiteral("KVF")));
  // Three records and an index. Each file holds its own name, so none of them is empty.
  for (const char* name : {"sampl.kvf", "VAS00001.kvf", "VAS00001.arv", "index6.kvx"}) {
    QFile file(installation + QStringLiteral("KVF/") + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name);
  }
  const QString home = dir.path() + QStringLiteral("/home");
  EXPECT_EQ(StartAsAUser(home, installation), (QStringList{"VAS00001.arv", "VAS00001.kvf", "sampl.kvf"}))
      << "records only, not the index";

  // A sample the user deleted does not come back at the next start.
  ASSERT_TRUE(QFile::remove(home + QStringLiteral("/.local/share/pulvo/KVF/sampl.kvf")));
  // The archive folder made by the first start still exists, and that keeps the samples from being
  // copied again. A start that filled in single missing files would bring sampl.kvf back here.
  EXPECT_EQ(StartAsAUser(home, installation), (QStringList{"VAS00001.arv", "VAS00001.kvf"}));
  // A copy the user may write is its own program folder.
  EXPECT_EQ(ProgramFolderBeside(installation), installation);
  qunsetenv("XDG_DATA_HOME");
}

// The Debian package keeps its sample records in a folder of their own, never in an archive: an archive
// starts with copies of them at its first use, for root (who may write the installation) and for each
// user alike, and an archive that exists is never written over.
TEST(Folders, AnInstallationsSampleFolderStartsEachArchiveAtItsFirstUse) {
  QTemporaryDir dir;
  const QString installation = dir.path() + QStringLiteral("/opt/pulvo/");
  // Makes missing parent folders and replaces an existing file, so it serves both to lay out the
  // installation and to edit a record later. A short write counts as a failure.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  };
  // A missing file gives a marker instead of empty bytes, so that it cannot be mistaken for an
  // empty record.
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  };
  ASSERT_TRUE(write(installation + QStringLiteral("SAMPLES/sampl.kvf"), "PULVODATA sample"));
  ASSERT_TRUE(write(installation + QStringLiteral("SAMPLES/VAS00001.arv"), "[Version]"));

  // Root: the installation is his program folder; its archive is made with the samples.
  EXPECT_EQ(ProgramFolderBeside(installation), installation);
  EXPECT_EQ(read(installation + QStringLiteral("KVF/sampl.kvf")), "PULVODATA sample");
  EXPECT_EQ(read(installation + QStringLiteral("KVF/VAS00001.arv")), "[Version]");
  // A record he edited, and one he deleted, stay as he left them.
  ASSERT_TRUE(write(installation + QStringLiteral("KVF/sampl.kvf"), "PULVODATA sample with the doctor's note"));
  ASSERT_TRUE(QFile::remove(installation + QStringLiteral("KVF/VAS00001.arv")));
  // This record exists only in root's archive. It must not turn up in the user's archive further
  // down.
  ASSERT_TRUE(write(installation + QStringLiteral("KVF/PAT00001.kvf"), "PULVODATA root's patient"));
  EXPECT_EQ(ProgramFolderBeside(installation), installation);
  EXPECT_EQ(read(installation + QStringLiteral("KVF/sampl.kvf")), "PULVODATA sample with the doctor's note");
  EXPECT_FALSE(QFileInfo::exists(installation + QStringLiteral("KVF/VAS00001.arv")));

  // A user who may not write the installation gets the samples, not root's records.
  const QString home = dir.path() + QStringLiteral("/home");
  // VAS00001.arv was deleted from root's archive but is found here, and sampl.kvf comes without
  // root's edit: the copies are taken from SAMPLES, not from the installation's KVF.
  EXPECT_EQ(StartAsAUser(home, installation), (QStringList{"VAS00001.arv", "sampl.kvf"}));
  EXPECT_EQ(read(home + QStringLiteral("/.local/share/pulvo/KVF/sampl.kvf")), "PULVODATA sample");
  qunsetenv("XDG_DATA_HOME");
}

TEST(Folders, ConfigurationFoldersFollowTheEnvironment) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  qputenv("PULVO_MACHINE_CONFIG_DIR", QFile::encodeName(dir.path() + QStringLiteral("/machine")));
  EXPECT_EQ(UserConfigFolder(), dir.path() + QStringLiteral("/pulvo/"));
  EXPECT_EQ(MachineConfigFolder(), dir.path() + QStringLiteral("/machine/"));
  // A relative path in this variable is not followed; the answer falls back to .config in the home
  // folder. Only the end of the path is checked, as the home folder differs between machines.
  qputenv("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_TRUE(UserConfigFolder().endsWith(QStringLiteral("/.config/pulvo/")));
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("PULVO_MACHINE_CONFIG_DIR");
  EXPECT_EQ(MachineConfigFolder(), QStringLiteral("/etc/pulvo/"));
}

TEST(Folders, DisksAreNotCdDrives) {
  // No path at all counts as no CD drive.
  EXPECT_TRUE(IsNotCDDrive(QString()));
  QTemporaryDir dir;
  EXPECT_TRUE(IsNotCDDrive(dir.path()));
  EXPECT_TRUE(IsNotCDDrive(dir.path() + QStringLiteral("/not/yet/there"))) << "judged by the nearest folder";
}

// A mount counts as CD or DVD by its device and type, or because a real device is mounted
// read-only. The proc entry is read-only too, but its device is no path below /dev, so it does not
// count.
TEST(Folders, RemovableMediaAreRecognisedByTheirMounts) {
  struct Case {
    TMountEntry mount;
    bool cdDvd;
    const char* why;
  } cases[] = {
      {{"/dev/sr0", "/media/cdrom/", "iso9660", true}, true, "a CD"},
      {{"/dev/sr0", "/media/dvd/", "udf", false}, true, "a DVD, even mounted for writing"},
      {{"/dev/sdb1", "/media/stick/", "vfat", true}, true, "a medium mounted read-only"},
      {{"/dev/sda1", "/", "ext4", false}, false, "a disk"},
      {{"proc", "/proc/", "proc", true}, false, "no device: a system file system"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCdDvdMount(c.mount), c.cdDvd) << c.why;
  // On a machine without such a drive the list may be empty and the loop checks nothing; the
  // made-up mounts above carry the test.
  for (const QString& point : CdDvdMountPoints()) EXPECT_TRUE(point.endsWith(u'/'));
  EXPECT_FALSE(MountedFileSystems().isEmpty()) << "this machine's own mounts, read from /proc, whose files have no size";
  const QStringList roots = DiskRoots();
  EXPECT_FALSE(roots.isEmpty()) << "the disks searched for another program's files";
  for (const QString& root : roots) EXPECT_TRUE(root.endsWith(u'/')) << root.toStdString();

  QTemporaryDir dir;
  EXPECT_TRUE(IsVolumeReadable(dir.path()));
  // A mount point that has vanished and an empty path both count as not readable.
  EXPECT_FALSE(IsVolumeReadable(dir.path() + QStringLiteral("/taken-out")));
  EXPECT_FALSE(IsVolumeReadable(QString()));
}

TEST(Version, TextHoldsVersionAndBuildDate) {
  const QString text = ProgramVersionText();
  // The text is cut to 26 characters. " w" and the date take 12 of them, so a version of up to 14
  // characters leaves the date whole; a longer one would cut the end of the date.
  EXPECT_LE(text.size(), 26);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(ProgramFileVersion()).hasMatch());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(BuildDateStr()).hasMatch());
  EXPECT_EQ(text, (ProgramFileVersion() + QStringLiteral(" w") + BuildDateStr()).left(26));
}

// Searches a temporary tree instead of the machine's disks. The cancel flag is global and stays
// set once raised, so each test clears it first, or a search after a cancelled one could end at
// once.
class ImportSourceSearch : public ::testing::Test {
 protected:
  void SetUp() override { ImportSearchCancelled = false; }
  void Put(const QString& relative, const QByteArray& content = QByteArray()) {
    const QString path = root_.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QString Find(const QString& ext, const ImportSearchHooks& hooks = {}) {
    // The only root handed over is the temporary folder, which keeps the result independent of
    // what else is installed.
    return FindImportSourceFolder(ext, hooks, {root_.path()});
  }
  // The search answers folders with a closing separator, so the expected paths get one too.
  QString Folder(const QString& relative) { return root_.filePath(relative) + u'/'; }

  QTemporaryDir root_;
};

TEST_F(ImportSourceSearch, FindsTheFirstFolderDepthFirst) {
  // Created first, yet not the expected hit: a comes before b by name, and a is searched to its
  // depth before b is entered.
  Put(QStringLiteral("b/data/x.BPM"));
  Put(QStringLiteral("a/deeper/y.bpm"));
  EXPECT_EQ(Find(QStringLiteral(".bpm")), Folder(QStringLiteral("a/deeper")));
  EXPECT_EQ(Find(QStringLiteral(".xla")), QString());
}

// An extension may stand for a program that is recognised by something else: .xla by BR102.EXE,
// .awp by AWPro.exe, and .bpr by a line inside the file. a/report.bpr has the right name but lacks
// that line, so the search goes on to b.
TEST_F(ImportSourceSearch, RecognisesEachProgramsFiles) {
  Put(QStringLiteral("a/report.bpr"), "<xml>\nnothing here\n");
  Put(QStringLiteral("b/report.bpr"), "<xml>\n<maker>SCHILLER</maker>\n");
  Put(QStringLiteral("c/BR102.EXE"));
  Put(QStringLiteral("d/AWPro.exe"));
  Put(QStringLiteral("e/old.rpt"));
  Put(QStringLiteral("f/new.rpt"));
  EXPECT_EQ(Find(QStringLiteral(".BPR")), Folder(QStringLiteral("b"))) << "the content decides";
  EXPECT_EQ(Find(QStringLiteral(".xla")), Folder(QStringLiteral("c")));
  EXPECT_EQ(Find(QStringLiteral(".awp")), Folder(QStringLiteral("d")));

  EXPECT_EQ(Find(QStringLiteral(".rpt")), QString()) << "the library knows no version of an empty file";
  ImportSearchHooks hooks;
  // e/old.rpt is met first but gets version 4 from this hook, so the search has to pass over it
  // and reach f/new.rpt with version 2.
  hooks.rptFileVersion = [](const QString& file) { return file.endsWith(QStringLiteral("new.rpt")) ? 2 : 4; };
  EXPECT_EQ(Find(QStringLiteral(".rpt"), hooks), Folder(QStringLiteral("f"))) << "version 4 is no hit";
}

// The Cyrillic folder name checks that the path reaches the library in a form it can open. Both
// failures answer version 0, so the library's state has to be read after each call to tell an
// unknown file from a missing one.
TEST_F(ImportSourceSearch, AsksTheLibraryForTheReportVersion) {
  Put(QStringLiteral("отчёты/old.rpt"), "not a report\r\n");
  ASSERT_TRUE(ImportSearchHooks{}.rptFileVersion) << "the library answers by default";
  EXPECT_EQ(LibraryRptFileVersion(root_.filePath(QStringLiteral("отчёты/old.rpt"))), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_UNKNOWN_FILE_VERSION) << "the library found the file by its path";
  EXPECT_EQ(LibraryRptFileVersion(root_.filePath(QStringLiteral("отчёты/missing.rpt"))), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
}

TEST_F(ImportSourceSearch, ShowsFoldersAndStopsOnCancel) {
  Put(QStringLiteral("a/1/x.txt"));
  Put(QStringLiteral("z/y.bpm"));
  QStringList shown;
  ImportSearchHooks hooks;
  hooks.showFolder = [&](const QString& folder) { shown << folder; };
  // Raises the flag from inside the running search, as a cancel button would while events are
  // handled.
  hooks.processEvents = [&] {
    if (shown.size() == 2) ImportSearchCancelled = true;
  };
  EXPECT_EQ(Find(QStringLiteral(".bpm"), hooks), QString());
  // The root and a were shown, then the search stopped: neither a/1 nor z appears, although z
  // holds a matching file.
  EXPECT_EQ(shown, (QStringList{root_.path() + u'/', Folder(QStringLiteral("a"))}));
}

}  // namespace
}  // namespace pulvo
