// The import of new files: the automatic import over the four import folders with its logs and summary,
// one file with its work copy, and the lists the import keeps.
#include "program_fixture.h"

#include "new_files_import.h"
#include "util/exam_id.h"
#include "util/folders.h"

#include <QFileInfo>

namespace pulvo::test {
namespace {

// The fake library's import: a file whose content starts with "good" becomes a new data file "N<n>.KVF"
// in the target folder; any other file is refused with status 27.
class ImportTest : public SettingsSandbox {
 protected:
  // The base SetUp goes first because it makes the temporary folder that MakeFolder builds on.
  // ArcPath ends in "/", and the tests rely on that when they append a bare name such as "N1.KVF".
  void SetUp() override {
    SettingsSandbox::SetUp();
    SystemOptions.ArcPath = MakeFolder(QStringLiteral("program/KVF"));
    // The path and the rule are noted before the content is looked at, so Imported and RulesSeen
    // stay in step and hold refused files too.
    Lib.Importer = [this](const QString& file, TImportRec& request) {
      Imported << file;
      RulesSeen.push_back(request.ImportIDRule);
      QFile source(file);
      if (!source.open(QIODevice::ReadOnly) || !source.readAll().startsWith("good")) return false;
      // The counter steps past the check for "good", so a refused file uses up no number: a.rpt,
      // b.xla and c.bpr become N1, N2 and N3 although broken.rpt is tried as well.
      const QString target = FromLibPath(request.TargetDir) + QStringLiteral("N%1.KVF").arg(++FCount);
      WriteFile(target);
      // The file on disk is not enough: FakeLibrary opens a path only if Files has it and
      // otherwise fails with 31.
      Lib.Files[target] = FakeExam{};
      LibStrPCopy(request.NewName, ToLibPath(target));
      ++request.CurrentExamCount;
      return true;
    };
  }

  // The four import folders with their files; each name's content says whether it imports.
  void MakeImportFolders(const std::map<QString, std::vector<std::pair<QString, bool>>>& files) {
    // All four folders are made even when the caller names just one, since a missing import folder
    // ends the whole import. A type without an entry keeps an empty folder.
    for (const char* type : {"rpt", "xla", "awp", "bpr"}) {
      const QString folder = MakeFolder(QStringLiteral("import/") + QLatin1String(type));
      auto it = files.find(QLatin1String(type));
      if (it == files.end()) continue;
      for (const auto& [name, good] : it->second) WriteFile(folder + name, good ? "good" : "bad");
    }
    // These paths carry no trailing "/", unlike what MakeFolder returns.
    ImpExOptions.ImportPathRPT = Path(QStringLiteral("import/rpt"));
    ImpExOptions.ImportPathXLA = Path(QStringLiteral("import/xla"));
    ImpExOptions.ImportPathAWP = Path(QStringLiteral("import/awp"));
    ImpExOptions.ImportPathBPR = Path(QStringLiteral("import/bpr"));
  }
  // The type is both the folder and part of the name: "rpt" gives import/rpt/arch_rpt.log.
  QString Log(const char* type) const {
    return Path(QStringLiteral("import/")) + QLatin1String(type) + QStringLiteral("/arch_") + QLatin1String(type) +
           QStringLiteral(".log");
  }
  // The import keeps its settings in the store: what the next LoadAllSettings will read.
  void SaveImportSettings() { SaveArchiveSettings(); }

  // Its constructor registers it as the library in use, so it is in place before SetUp runs and
  // stays until the fixture is destroyed.
  FakeLibrary Lib;
  MessageRecorder Boxes;
  QStringList Imported;
  std::vector<TImportIDRule> RulesSeen;
  TNameList NewFiles;
  int FCount = 0;
};

// Covers a whole run and then a repeat. notes.txt has good content but must be passed over for its
// extension, while d.BPR must be picked up despite its capitals.
TEST_F(ImportTest, TheAutomaticImportWritesItsLogsAndTheListOfNewFiles) {
  MakeImportFolders({
      {"rpt", {{"a.rpt", true}, {"broken.rpt", false}, {"notes.txt", true}}},
      {"xla", {{"b.xla", true}}},
      {"awp", {}},
      {"bpr", {{"c.bpr", true}, {"d.BPR", false}}},
  });
  SaveImportSettings();
  ImportAllNewFiles(NewFiles, {});

  // An imported name is logged as found on disk, a failed one in capitals with the marker behind
  // it. The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(Lines(Log("rpt")), (QStringList{"a.rpt", "BROKEN.RPT### - BAD File (No Import!)"}));
  EXPECT_EQ(Lines(Log("xla")), QStringList{"b.xla"});
  // A folder with no files still gets its log, which stays empty.
  EXPECT_TRUE(QFile::exists(Log("awp")));
  EXPECT_TRUE(Lines(Log("awp")).isEmpty());
  EXPECT_EQ(Lines(Log("bpr")), (QStringList{"c.bpr", "D.BPR### - BAD File (No Import!)"}));
  EXPECT_EQ(Lines(SystemOptions.ArcPath + "newfiles.log"), (QStringList{"N1.KVF", "N2.KVF", "N3.KVF"}));
  EXPECT_EQ(NewFiles.Items(), (QStringList{"N1.KVF", "N2.KVF", "N3.KVF"}));

  // Every new file got the user's institution and the analysis settings with its own periods.
  ASSERT_TRUE(Lib.Files[SystemOptions.ArcPath + "N1.KVF"].Analyse.has_value());
  // The periods come from FakeLibrary::GetMeasInfo, in minutes after midnight: 420 is 7:00 and 360
  // is 6:00.
  EXPECT_EQ(Lib.Files[SystemOptions.ArcPath + "N1.KVF"].Analyse->DAY_From, 420);
  EXPECT_EQ(Lib.Files[SystemOptions.ArcPath + "N1.KVF"].Analyse->MORN_To, 360);
  EXPECT_TRUE(Lib.OpenPaths().isEmpty());

  // An assertion that stops the test, because the checks below index the first box.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(Boxes.Boxes[0].Flags, MB_ICONWARNING);
  // Five files were tried, two of them refused, which leaves 3; notes.txt counts in neither
  // figure. The failed names appear without the log's marker.
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("Import finished with some errors.\n"
                                                "Files imported successfully: 3\n"
                                                "Files with errors: 2\n\n"
                                                "Files which might include errors:\n"
                                                "BROKEN.RPT\nD.BPR"));
  // The exam counter the library stepped went back into the settings.
  EXPECT_EQ(ExamCounter, 3);

  // A second run over unchanged folders imports nothing, retries no failed file and shows nothing.
  Imported.clear();
  // Both records are emptied so that the checks below see the second run alone. The logs stay on
  // disk, and they hold the failed names as well as the imported ones.
  Boxes.Boxes.clear();
  ImportAllNewFiles(NewFiles, {});
  EXPECT_TRUE(Imported.isEmpty());
  EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(ImportTest, AFileGoneFromItsFolderLeavesTheLogAtTheNextImportThere) {
  MakeImportFolders({{"rpt", {{"a.rpt", true}, {"b.rpt", true}}}});
  SaveImportSettings();
  ImportAllNewFiles(NewFiles, {});
  ASSERT_EQ(Lines(Log("rpt")), (QStringList{"a.rpt", "b.rpt"}));
  QFile::remove(Path(QStringLiteral("import/rpt/a.rpt")));
  WriteFile(Path(QStringLiteral("import/rpt/c.rpt")), "good");
  ImportAllNewFiles(NewFiles, {});
  // b.rpt is carried over from the earlier log and is now in capitals; c.rpt, new in this run,
  // keeps its spelling; a.rpt is gone.
  EXPECT_EQ(Lines(Log("rpt")), (QStringList{"B.RPT", "c.rpt"}));
  // The last text is taken because the first run left a box too. The count covers this run alone:
  // c.rpt, not b.rpt.
  EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("Import finished. Files imported:1"));
}

// The rpt folder holds a good file, yet nothing may be imported: the folders have to be checked
// before the first file is handed to the library.
TEST_F(ImportTest, AMissingImportFolderEndsTheImport) {
  MakeImportFolders({{"rpt", {{"a.rpt", true}}}});
  ImpExOptions.ImportPathAWP = Path(QStringLiteral("import/none"));
  ImportAllNewFiles(NewFiles, {});
  EXPECT_EQ(Boxes.Texts(), QStringList{"Import path does not exist"});
  EXPECT_TRUE(Imported.isEmpty());

  // The AWP folder is still missing here, so the single message also fixes the order: the archive
  // path is checked first.
  SystemOptions.ArcPath = Path(QStringLiteral("no-archive"));
  Boxes.Boxes.clear();
  ImportAllNewFiles(NewFiles, {});
  EXPECT_EQ(Boxes.Texts(), QStringList{"Archive path does not exist"});
}

TEST_F(ImportTest, ProgressRunsOverTheNewFilesOfEachFolder) {
  MakeImportFolders({{"rpt", {{"a.rpt", true}, {"b.rpt", false}, {"c.rpt", true}}}});
  SaveImportSettings();
  std::vector<int> begun, steps;
  int ended = 0;
  ImportAllNewFiles(NewFiles, {[&](int n) { begun.push_back(n); }, [&](int p) { steps.push_back(p); },
                               [&] { ++ended; }});
  // One entry for four folders: the three empty ones must not begin a progress run of their own.
  EXPECT_EQ(begun, std::vector<int>{3});
  // The expected positions are 2, 2, 3 rather than 1, 2, 3, and they end at the total announced at
  // the beginning.
  EXPECT_EQ(steps, (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(ended, 1);
}

// The copy is called tmpfile, so its name no longer says anything about the exam. That is why the
// requested irUseFileName must reach the library as irCreateNew.
TEST_F(ImportTest, ACyrillicNameIsImportedFromAWorkCopyThatIsRemovedAfterwards) {
  const QString folder = MakeFolder(QStringLiteral("import/rpt"));
  const QString file = folder + QStringLiteral("Иванова.rpt");
  WriteFile(file, "good");
  TImportRec request;
  LibStrPCopy(request.FileName, ToLibPath(file));
  request.ImportIDRule = irUseFileName;
  ASSERT_TRUE(NormImportData(request));
  EXPECT_EQ(Imported, QStringList{ImportWorkFolder() + "tmpfile.rpt"});
  EXPECT_EQ(RulesSeen, std::vector<TImportIDRule>{irCreateNew});
  EXPECT_FALSE(QFile::exists(ImportWorkFolder() + "tmpfile.rpt"));
  // The work copy goes, but the user's own file has to stay where it was.
  EXPECT_TRUE(QFile::exists(file));
}

// Here the folder is the obstacle, not the name. The copy of a.rpt keeps its name, so
// irUseFileName remains usable; device.sig is handed over at its original path although the folder
// is the same.
TEST_F(ImportTest, AnAwkwardFolderIsImportedUnderTheFilesOwnNameButASigFileNeverMoves) {
  const QString folder = MakeFolder(QStringLiteral("Пациенты"));
  WriteFile(folder + "a.rpt", "good");
  WriteFile(folder + "device.sig", "good");
  for (const char* name : {"a.rpt", "device.sig"}) {
    TImportRec request;
    LibStrPCopy(request.FileName, ToLibPath(folder + QLatin1String(name)));
    request.ImportIDRule = irUseFileName;
    ASSERT_TRUE(NormImportData(request));
  }
  EXPECT_EQ(Imported, (QStringList{ImportWorkFolder() + "a.rpt", folder + "device.sig"}));
  EXPECT_EQ(RulesSeen, (std::vector<TImportIDRule>{irUseFileName, irUseFileName}));
}

TEST(ImportNames, TheCharacterSetsTheLibraryIsGivenUnchanged) {
  struct Case {
    QString text;
    bool name, folder;
  };
  // The second row separates the two checks: "/" and ":" pass in a folder but not in a name. "+"
  // and letters outside ASCII, Cyrillic or accented, fail both.
  const Case cases[] = {
      {QStringLiteral("Patient (2) - $x_1.v2"), true, true},
      {QStringLiteral("/home/user/data:1"), false, true},
      {QStringLiteral("Иванов"), false, false},
      {QStringLiteral("a+b"), false, false},
      {QStringLiteral("café"), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainImportName(c.text), c.name) << c.text.toStdString();
    EXPECT_EQ(IsPlainImportFolder(c.text), c.folder) << c.text.toStdString();
  }
}

// The first argument counts all files tried, so 15 with 12 failures reports 3 successes. The text
// stops right after the tenth name, and a run that tried nothing gives an empty text.
TEST(ImportSummary, ListsAtMostTenFailedFiles) {
  QStringList failed;
  for (int i = 1; i <= 12; ++i) failed << QStringLiteral("F%1.RPT").arg(i);
  const TImportSummary summary = ImportSummary(15, failed);
  EXPECT_TRUE(summary.Warning);
  EXPECT_TRUE(summary.Text.contains(QStringLiteral("Files imported successfully: 3\n")));
  EXPECT_TRUE(summary.Text.endsWith(QStringLiteral("\nF10.RPT")));
  EXPECT_FALSE(summary.Text.contains(QStringLiteral("F11.RPT")));
  EXPECT_TRUE(ImportSummary(0, {}).Text.isEmpty());
}

// A refused duplicate leaves the first spelling in place: "b.rpt" survives the attempt to add
// "B.RPT". Looking up and removing ignore case as well.
TEST(NameList, IsSortedIgnoresCaseAndHoldsANameOnce) {
  TNameList list;
  EXPECT_TRUE(list.Add(QStringLiteral("b.rpt")));
  EXPECT_TRUE(list.Add(QStringLiteral("A.RPT")));
  EXPECT_FALSE(list.Add(QStringLiteral("B.RPT")));
  EXPECT_EQ(list.Items(), (QStringList{"A.RPT", "b.rpt"}));
  EXPECT_TRUE(list.Contains(QStringLiteral("a.rpt")));
  EXPECT_TRUE(list.Remove(QStringLiteral("B.Rpt")));
  EXPECT_EQ(list.Count(), 1);
}

TEST(ImportScan, SettersTakeOneTrailingSeparatorAndRefuseEmptyTexts) {
  TImportScan scan;
  EXPECT_EQ(scan.ImpScanSetLogDir(QStringLiteral("/a/b/")), 0);
  EXPECT_EQ(scan.ImpScanSetLogName(QStringLiteral("arch_rpt.log")), 0);
  EXPECT_EQ(scan.LogPath(), QStringLiteral("/a/b/arch_rpt.log"));
  // An empty text is answered with -103 and leaves the earlier folder in force, as the unchanged
  // LogPath shows.
  EXPECT_EQ(scan.ImpScanSetLogDir(QString()), -103);
  EXPECT_EQ(scan.LogPath(), QStringLiteral("/a/b/arch_rpt.log"));
  // Index 3 is the last import type; 4 lies outside the range and gives an empty name.
  EXPECT_EQ(GetImpLogFileName(3), QStringLiteral("arch_bpr.log"));
  EXPECT_TRUE(GetImpLogFileName(4).isEmpty());
}

// ---- One file chosen by the user ------------------------------------------------------------------

class OneFileImportTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Folder = MakeFolder(QStringLiteral("import/rpt"));
    // Stands in for the file dialog. Chosen is read when the dialog would open, so a test can set
    // it after SetUp; an empty text means the user cancelled.
    Main->ChooseImportFile = [this](const QString&, const QString&) { return Chosen; };
    Lib.Importer = [this](const QString& file, TImportRec& request) {
      QFile source(file);
      if (!source.open(QIODevice::ReadOnly) || !source.readAll().startsWith("good")) {
        // A refusal still fills in the ID, from which the message about a file imported before
        // takes its test ID.
        LibStrPCopy(request.ID, "Y3F01");
        return false;
      }
      const QString target = FromLibPath(request.TargetDir) + QStringLiteral("N1.KVF");
      WriteFile(target);
      Lib.Files[target] = FakeExam{};
      LibStrPCopy(request.NewName, ToLibPath(target));
      return true;
    };
  }
  QString Folder;
  QString Chosen;
};

TEST_F(OneFileImportTest, AnImportedFileIsLoggedAnnouncedAndOpened) {
  Chosen = Folder + "Patient.rpt";
  WriteFile(Chosen, "good");
  // The spy has to exist before the import starts, since it records no signal emitted earlier.
  QSignalSpy done(Main, &TMainForm::OpenFileCompleted);
  Main->FileImportDataExecute();
  ASSERT_TRUE(Completed(done));
  EXPECT_EQ(Boxes.Texts().first(), QStringLiteral("Files imported successfully!"));
  // Importing a single file logs its name in capitals, whereas the automatic import keeps the
  // spelling for a new file.
  EXPECT_EQ(Lines(Folder + "arch_rpt.log"), QStringList{"PATIENT.RPT"});
  ASSERT_NE(Main->ExamForm(), nullptr);
  EXPECT_EQ(Main->ExamForm()->FFileName, Archive + "N1.KVF");
  // ImportPath is kept without the trailing "/" that Folder has, so it is added for the
  // comparison.
  EXPECT_EQ(ImpExOptions.ImportPath + u'/', Folder) << "the chosen folder is the next dialog's folder";
}

TEST_F(OneFileImportTest, AFileImportedBeforeNamesItsTestId) {
  Chosen = Folder + "Patient.rpt";
  WriteFile(Chosen, "bad");
  // Replaces the default status 27; with 33 the refusal is reported as an earlier import. Such a
  // file is neither logged nor opened.
  Lib.SetImportFailure(33);
  Main->FileImportDataExecute();
  EXPECT_EQ(Boxes.Texts(), QStringList{"File has been imported. Test ID: Y3F01"});
  EXPECT_FALSE(QFile::exists(Folder + "arch_rpt.log"));
  EXPECT_EQ(Main->ExamForm(), nullptr);
}

TEST_F(OneFileImportTest, CancellingTheDialogImportsNothing) {
  Chosen.clear();
  Main->FileImportDataExecute();
  EXPECT_TRUE(Boxes.Boxes.empty());
  // FakeLibrary notes each ImportData call before doing anything else, so its absence shows that
  // the library was not asked at all.
  EXPECT_FALSE(Lib.Calls.join(u' ').contains(QStringLiteral("ImportData")));
}

}  // namespace
}  // namespace pulvo::test
