// The archive merge: its folders and code, the merge of sample files with its progress, log and
// identifiers, what it refuses, and the wizard around it.
#include "arc_merge_wizard.h"
#include "kvf_arc_merge.h"

#include "exchange/archive/archive_files.h"
#include "records/lib_records.h"
#include "settings/tests/sandbox.h"
#include "ui/tests/message_recorder.h"
#include "util/codepage.h"
#include "../../common/util/tests/read_only_folder.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <sfygox/sfygox.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace pulvo::test {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "pulvoarc_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QString Sample(const QString& name) { return QStringLiteral(PULVO_SAMPLE_DIR "/") + name; }

QByteArray Hash(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The patient identifier stored in a data file.
QString StoredId(const QString& path) {
  const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
  if (h <= 0) return QStringLiteral("<cannot open>");
  TBPInfoLib info;
  GetMeasInfo(h, &info);
  FreeKVFFile(h);
  return FromLibText(info._PatID);
}

// Gives a data file another patient identifier.
void SetStoredId(const QString& path, const char* id) {
  const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(SetPatientId(h, id), SFX_TRUE);
  EXPECT_EQ(UpdateKVFFile(h), SFX_TRUE);
  FreeKVFFile(h);
}

// A record another program holds open for writing, as a viewer holds the record it shows, while the object
// lives: a child process opens it and keeps it until the object lets it go.
class HeldByAnotherProgram {
 public:
  explicit HeldByAnotherProgram(const QString& path) {
    int opened[2], release[2];
    if (::pipe(opened) != 0 || ::pipe(release) != 0) return;
    const std::string file = ToLibPath(path);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(opened[0]);
      ::close(release[1]);
      const char answer = OpenKVFFile(file.c_str()) > 0 ? 'h' : '-';
      (void)!::write(opened[1], &answer, 1);
      char c;
      (void)!::read(release[0], &c, 1);  // the parent's word, or its end closed
      ::_exit(0);
    }
    ::close(opened[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 0;
    held_ = pid_ > 0 && ::read(opened[0], &answer, 1) == 1 && answer == 'h';
    ::close(opened[0]);
  }
  ~HeldByAnotherProgram() {
    // A word rather than the end closed: a holder started later holds a copy of this end too.
    if (release_ >= 0) {
      (void)!::write(release_, "x", 1);
      ::close(release_);
    }
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;
  bool Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

class ArcMergeTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    SettingsSandbox::SetUp();
    Main = Folder("main");
    Source = Folder("source");
  }
  QString Folder(const char* name) {
    QDir().mkpath(Path(name));
    return Path(name) + u'/';
  }
  QString Put(const QString& sample, const QString& folder, const QString& as = {}) {
    const QString path = folder + (as.isEmpty() ? sample : as);
    EXPECT_TRUE(QFile::copy(Sample(sample), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  // A merge ready to run, with what it shows.
  TKVFArcMerge Ready(const QString& code = QStringLiteral("ABC")) {
    TKVFArcMerge merge;
    EXPECT_TRUE(merge.SetMainArcPath(Main));
    EXPECT_TRUE(merge.SetSecondArcPath(Source));
    EXPECT_TRUE(merge.SetMergeCode(code));
    merge.OnProgress = [this](int percent) { Progress << percent; };
    merge.OnLog = [this](const QString& line) { Log << line; };
    return merge;
  }
  // Runs a merge ready to run, with a log of its own.
  TKVFArcMerge Run() {
    Log.clear();
    TKVFArcMerge merge = Ready();
    merge.Merge_Start();
    return merge;
  }
  QStringList MainFiles() const { return QDir(Main).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  QString Main, Source;
  QList<int> Progress;
  QStringList Log;
  MessageRecorder Boxes;
};

TEST_F(ArcMergeTest, FoldersAndCodeAreCheckedBeforeAnythingIsMerged) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  const QString empty = Folder("empty");
  QFile(empty + "note.txt").open(QIODevice::WriteOnly);
  TKVFArcMerge merge;
  struct Case {
    QString path;
    bool main, source;
    const char* why;
  } cases[] = {
      {QString(), false, false, "no folder given"},
      {Path("missing"), false, false, "no such folder"},
      {empty, false, false, "no data files in it"},
      {Source, true, true, "a folder with a data file"},
  };
  ASSERT_TRUE(merge.SetMainArcPath(Path("main")));
  EXPECT_EQ(merge.MainArcPath(), Main) << "stored with its delimiter";
  for (const Case& c : cases) {
    TKVFArcMerge m;
    EXPECT_EQ(m.SetMainArcPath(c.path), c.main) << c.why;
    ASSERT_TRUE(m.SetMainArcPath(Main));
    EXPECT_EQ(m.SetSecondArcPath(c.path), c.source) << c.why;
  }
  EXPECT_FALSE(merge.SetSecondArcPath(Main)) << "typed with its delimiter, the main folder itself";
  EXPECT_FALSE(merge.SetSecondArcPath(Path("main"))) << "and without it";
  EXPECT_FALSE(merge.SetSecondArcPath(Path("source/../main"))) << "and under another spelling";
  for (const auto& [code, ok] : {std::pair{"ABC", true}, {"AB", false}, {"ABCD", false}, {"", false}})
    EXPECT_EQ(merge.SetMergeCode(QString::fromLatin1(code)), ok) << code;
}

// The rows the archive index lists of the main archive: file name, identifier, read state.
QStringList Listed(const QString& folder, const QString& indexFolder) {
  QList<TPatientInfoItem> rows;
  EXPECT_TRUE(ReadArchiveRows(folder, indexFolder, false, {}, rows));
  QStringList listed;
  for (const TPatientInfoItem& row : rows)
    listed << row.FFileName + u' ' + row.FCode + (row.FReadState != 0 || row.FCorrupted ? QStringLiteral(" damaged") : QString());
  return listed;
}

TEST_F(ArcMergeTest, ThreeFilesAreMergedWithProgressAndNewIdentifiers) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  for (const char* name : {"DIP00001.kvf", "NDP00002.kvf", "NPK00003.kvf"}) Put(QString::fromLatin1(name), Source);
  // A record of the main archive holds the name a merged record would take: it keeps it, and the merged
  // record takes a number no record prefers.
  const QString existing = Put(QStringLiteral("DIP00005.kvf"), Main, QStringLiteral("ABC00002.kvf"));
  const QByteArray existingBefore = Hash(existing);
  QMap<QString, QByteArray> sourceBefore;
  for (const QString& f : TKVFArcMerge::DataFiles(Source)) sourceBefore[f] = Hash(Source + f);

  TKVFArcMerge merge = Ready();
  merge.Merge_Start();
  EXPECT_EQ(Progress, (QList<int>{33, 67, 100}));
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (DIP00001.kvf) merged", "ABC00004.kvf (NDP00002.kvf) merged",
                              "ABC00003.kvf (NPK00003.kvf) merged", "", "", "Merged: 3, skipped: 0, failed: 0.",
                              "All done!"}));
  EXPECT_TRUE(merge.IsAllDone());
  EXPECT_EQ(StoredId(Main + "ABC00001.kvf"), "ABC00001") << "ABC + the running number of DIP00001";
  EXPECT_EQ(StoredId(Main + "ABC00003.kvf"), "ABC00003");
  EXPECT_EQ(Hash(existing), existingBefore) << "the existing target is untouched";
  EXPECT_EQ(StoredId(existing), "DIP00005");
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00001.kvf", "ABC00002.kvf", "ABC00003.kvf", "ABC00004.kvf", "WCM00004.kvf"}))
      << "no work file left behind";
  for (auto it = sourceBefore.begin(); it != sourceBefore.end(); ++it)
    EXPECT_EQ(Hash(Source + it.key()), it.value()) << "the source archive is never changed";
  // The archive index lists every merged record with its details, under its name.
  EXPECT_EQ(Listed(Main, Folder("index")), (QStringList{"ABC00001.kvf ABC00001", "ABC00002.kvf DIP00005",
                                                        "ABC00003.kvf ABC00003", "ABC00004.kvf ABC00004",
                                                        "WCM00004.kvf WCM00004"}));
}

// Records whose identifiers share their first characters (DIP00001, DIP00005), or are the same, get
// identifiers of their own, each the name of its file; merged again, every record is skipped, also when
// the source has gained a record meanwhile, and a record an earlier version merged under the code and its
// own name.
TEST_F(ArcMergeTest, MergedIdentifiersDoNotCollideAndNothingIsMergedTwice) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  Put(QStringLiteral("DIP00005.kvf"), Source);
  Put(QStringLiteral("DIP00001.kvf"), Source, QStringLiteral("COPY.kvf"));
  Put(QStringLiteral("NDP00002.kvf"), Source);
  TKVFArcMerge merge = Ready();
  merge.Merge_Start();
  EXPECT_EQ(Log.mid(0, 4), (QStringList{"ABC00001.kvf (COPY.kvf) merged", "ABC00003.kvf (DIP00001.kvf) merged",
                                        "ABC00005.kvf (DIP00005.kvf) merged", "ABC00002.kvf (NDP00002.kvf) merged"}))
      << "the same identifier twice: the next number no other record prefers";
  EXPECT_EQ(merge.MergedCount(), 4);
  const QStringList listed = Listed(Main, Folder("index"));
  EXPECT_EQ(listed, (QStringList{"ABC00001.kvf ABC00001", "ABC00002.kvf ABC00002", "ABC00003.kvf ABC00003",
                                 "ABC00005.kvf ABC00005", "WCM00004.kvf WCM00004"}));

  Log.clear();
  TKVFArcMerge again = Ready();
  again.Merge_Start();
  EXPECT_EQ(again.SkippedCount(), 4);
  EXPECT_EQ(again.MergedCount(), 0);
  EXPECT_EQ(Log.mid(0, 4), (QStringList{"ABC00001.kvf (COPY.kvf) already exists", "ABC00003.kvf (DIP00001.kvf) already exists",
                                        "ABC00005.kvf (DIP00005.kvf) already exists",
                                        "ABC00002.kvf (NDP00002.kvf) already exists"}))
      << "each copy of one recording names the record it was merged into";
  EXPECT_EQ(Log.mid(4), (QStringList{"", "", "Merged: 0, skipped: 4, failed: 0.", "All done!"}));
  EXPECT_EQ(Listed(Main, Folder("index")), listed) << "nothing merged twice";

  // A record an earlier version merged as the code and its own name.
  Log.clear();
  const QString earlier = Put(QStringLiteral("NPK00003.kvf"), Main, QStringLiteral("ABCNPK00003.kvf"));
  Put(QStringLiteral("NPK00003.kvf"), Source);
  TKVFArcMerge third = Ready();
  third.Merge_Start();
  EXPECT_EQ(third.SkippedCount(), 5);
  EXPECT_TRUE(Log.contains(QStringLiteral("ABCNPK00003.kvf already exists"))) << Log.join(u'|').toStdString();

  // A record that comes first in the source now and prefers a number given before: the others are not
  // merged again under new numbers (each recording merged under the code is known by its patient, start
  // and readings), and it takes a number no record carries or prefers.
  Log.clear();
  QFile::remove(earlier);
  SetStoredId(Put(QStringLiteral("WCM00004.kvf"), Source, QStringLiteral("AAAA.kvf")), "XYZ00001");
  TKVFArcMerge fourth = Ready();
  fourth.Merge_Start();
  EXPECT_EQ(fourth.MergedCount(), 2) << Log.join(u'|').toStdString();
  EXPECT_EQ(fourth.SkippedCount(), 4);
  EXPECT_EQ(Log[0], "ABC00004.kvf (AAAA.kvf) merged");
  EXPECT_TRUE(Log.contains(QStringLiteral("ABC00006.kvf (NPK00003.kvf) merged"))) << Log.join(u'|').toStdString();
  EXPECT_EQ(MainFiles().size(), 7) << "nothing twice";
}

// Two source archives each hold a P1.kvf of another patient and recording: the second is merged under
// the next free identifier, not taken for the first; merged again, each is known by its recording, also
// after the doctor has changed the patient's name and added an event to the merged record.
TEST_F(ArcMergeTest, AnotherRecordingUnderANameMergedBeforeIsMerged) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  const QString first = Source;
  SetStoredId(Put(QStringLiteral("DIP00001.kvf"), first, QStringLiteral("P1.kvf")), "P1");
  const QString second = Folder("second");
  SetStoredId(Put(QStringLiteral("NDP00002.kvf"), second, QStringLiteral("P1.kvf")), "P1");

  TKVFArcMerge one = Ready();
  one.Merge_Start();
  ASSERT_EQ(Log.value(0), "ABCP1.kvf (P1.kvf) merged");
  const QByteArray firstMerged = Hash(Main + "ABCP1.kvf");

  Log.clear();
  Source = second;
  TKVFArcMerge two = Ready();
  two.Merge_Start();
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (P1.kvf) merged", "", "", "Merged: 1, skipped: 0, failed: 0.", "All done!"}));
  EXPECT_EQ(StoredId(Main + "ABC00001.kvf"), "ABC00001");
  EXPECT_EQ(Hash(Main + "ABCP1.kvf"), firstMerged) << "the record merged first is untouched";

  // The doctor works on the first merged record: another name, an event.
  {
    const int32_t h = OpenKVFFile(ToLibPath(Main + "ABCP1.kvf").c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(SetPatientName(h, "Renamed"), SFX_TRUE);
    EXPECT_EQ(AddEvent(h, static_cast<int16_t>(GetMeasTime(h, 1) + 1), 3, "note"), SFX_TRUE);
    EXPECT_EQ(UpdateKVFFile(h), SFX_TRUE);
    FreeKVFFile(h);
  }
  for (const auto& [folder, line] : {std::pair{first, "ABCP1.kvf already exists"},
                                     std::pair{second, "ABC00001.kvf (P1.kvf) already exists"}}) {
    Log.clear();
    Source = folder;
    TKVFArcMerge again = Ready();
    again.Merge_Start();
    EXPECT_EQ(Log, (QStringList{line, "", "", "Merged: 0, skipped: 1, failed: 0.", "All done!"})) << line;
  }
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00001.kvf", "ABCP1.kvf", "WCM00004.kvf"})) << "nothing merged twice";
}

// One recording twice in the source, under other names and identifiers: each file is merged, and merged
// again each is told the record it went to.
TEST_F(ArcMergeTest, EachCopyOfARecordingNamesItsOwnTarget) {
  Put(QStringLiteral("DIP00001.kvf"), Main);
  SetStoredId(Put(QStringLiteral("WCM00004.kvf"), Source, QStringLiteral("P1.kvf")), "P1");
  Put(QStringLiteral("WCM00004.kvf"), Source);
  TKVFArcMerge merge = Ready();
  merge.Merge_Start();
  EXPECT_EQ(Log.mid(0, 2), (QStringList{"ABCP1.kvf (P1.kvf) merged", "ABC00004.kvf (WCM00004.kvf) merged"}));
  Log.clear();
  TKVFArcMerge again = Ready();
  again.Merge_Start();
  EXPECT_EQ(Log, (QStringList{"ABCP1.kvf already exists", "ABC00004.kvf (WCM00004.kvf) already exists", "", "",
                              "Merged: 0, skipped: 2, failed: 0.", "All done!"}));
}

// A record another program holds (the merged record open in a viewer, or the source file) is compared all
// the same: merged again, its recording is skipped, never copied a second time.
TEST_F(ArcMergeTest, ARecordingAnotherProgramHoldsIsNotMergedAgain) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source, QStringLiteral("P1.kvf"));
  Run();
  ASSERT_EQ(Log.value(0), "ABC00001.kvf (P1.kvf) merged");
  const QStringList files = MainFiles();
  struct Case {
    QStringList held;
    const char* why;
  } cases[] = {
      {{Main + "ABC00001.kvf"}, "the merged record, open in a viewer"},
      {{Source + "P1.kvf"}, "the source file"},
      {{Main + "ABC00001.kvf", Source + "P1.kvf"}, "both"},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<HeldByAnotherProgram>> holders;
    for (const QString& file : c.held) {
      holders.push_back(std::make_unique<HeldByAnotherProgram>(file));
      ASSERT_TRUE(holders.back()->Held()) << c.why;
    }
    Run();
    EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (P1.kvf) already exists", "", "", "Merged: 0, skipped: 1, failed: 0.",
                                "All done!"}))
        << c.why;
    EXPECT_EQ(MainFiles(), files) << c.why;
  }
}

// A record of the main archive that may have been merged under the code but cannot be read is not taken
// for absent: a recording it may hold fails with its name and reason, unless another record holds it.
TEST_F(ArcMergeTest, ARecordThatMayHoldTheRecordingButCannotBeReadFailsTheFile) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source, QStringLiteral("P1.kvf"));
  const QString damaged = Put(QStringLiteral("NDP00002.kvf"), Main, QStringLiteral("ABC00007.kvf"));
  ASSERT_TRUE(QFile::resize(damaged, 5000));
  Run();
  EXPECT_EQ(Log, (QStringList{"P1.kvf merging file error! (it may have been merged before as ABC00007.kvf, which "
                              "cannot be read: File damaged)",
                              "", "", "Merged: 0, skipped: 0, failed: 1.", "Done, but some files could not be merged!"}));
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00007.kvf", "WCM00004.kvf"}));

  // Merged meanwhile under the code into a record that can be read: found there, skipped.
  Put(QStringLiteral("DIP00001.kvf"), Main, QStringLiteral("ABC00001.kvf"));
  SetStoredId(Main + "ABC00001.kvf", "ABC00001");
  Run();
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (P1.kvf) already exists", "", "", "Merged: 0, skipped: 1, failed: 0.",
                              "All done!"}));
}

// A source record cut short opens with its repair waiting: its copy is merged repaired, the log says so,
// and nothing but the merged record reaches the main archive; merged again, it is known.
TEST_F(ArcMergeTest, ADamagedSourceRecordIsMergedRepairedAndTheLogSaysSo) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  const QString cut = Put(QStringLiteral("DIP00005.kvf"), Source, QStringLiteral("P5.kvf"));
  ASSERT_TRUE(QFile::resize(cut, 100000));
  const QByteArray cutBytes = Hash(cut);
  Run();
  EXPECT_EQ(Log, (QStringList{"ABC00005.kvf (P5.kvf) merged (the record was damaged: the merged copy is repaired, the "
                              "source file is left as it was)",
                              "", "", "Merged: 1, skipped: 0, failed: 0.", "All done!"}));
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00005.kvf", "WCM00004.kvf"})) << "no file the log does not name";
  EXPECT_EQ(Hash(cut), cutBytes);
  EXPECT_EQ(StoredId(Main + "ABC00005.kvf"), "ABC00005");
  Run();
  EXPECT_EQ(Log.value(0), "ABC00005.kvf (P5.kvf) already exists");
}

// Two merges into one main archive: the second, started while the first runs (here from the first's
// repaint after its first file), refuses at its start and merges nothing; the first merges every record
// and names none "already exists". Alone afterwards, the second merges all of its own.
TEST_F(ArcMergeTest, ASecondMergeIntoTheArchiveRefusesWhileTheFirstRuns) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  for (const char* name : {"DIP00001.kvf", "NDP00002.kvf"}) Put(QString::fromLatin1(name), Source);
  // The second source's records would take the identifiers the first merge gives.
  const QString second = Folder("second");
  Put(QStringLiteral("DIP00005.kvf"), second);
  SetStoredId(Put(QStringLiteral("NPK00003.kvf"), second, QStringLiteral("Q2.kvf")), "XYZ00002");
  QStringList secondLog;
  int secondMerged = -1;
  TKVFArcMerge first = Ready();
  first.OnStep = [&] {
    if (secondMerged >= 0) return;
    TKVFArcMerge other;
    EXPECT_TRUE(other.SetMainArcPath(Main));
    EXPECT_TRUE(other.SetSecondArcPath(second));
    EXPECT_TRUE(other.SetMergeCode(QStringLiteral("ABC")));
    other.OnLog = [&secondLog](const QString& line) { secondLog << line; };
    other.Merge_Start();
    secondMerged = other.MergedCount() + other.SkippedCount() + other.FailedCount();
  };
  first.Merge_Start();
  EXPECT_EQ(secondMerged, 0);
  EXPECT_EQ(secondLog, QStringList{"Another merge into the main archive is running: nothing was merged. Run this merge "
                                   "again when the other one has ended."});
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (DIP00001.kvf) merged", "ABC00002.kvf (NDP00002.kvf) merged", "", "",
                              "Merged: 2, skipped: 0, failed: 0.", "All done!"}));
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00001.kvf", "ABC00002.kvf", "WCM00004.kvf"})) << "the lock goes with the merge";

  Source = second;
  Run();
  EXPECT_EQ(Log, (QStringList{"ABC00005.kvf (DIP00005.kvf) merged", "ABC00003.kvf (Q2.kvf) merged", "", "",
                              "Merged: 2, skipped: 0, failed: 0.", "All done!"}));
}

// A merge that cannot keep the main archive for itself merges nothing, and says why.
TEST_F(ArcMergeTest, AMergeThatCannotHoldTheArchiveMergesNothingAndSaysWhy) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  struct Case {
    std::function<std::shared_ptr<void>()> hold;
    QString line;
    const char* why;
  } cases[] = {
      {[this] { return std::make_shared<TArchiveMergeLock>(Main); },
       "Another merge into the main archive is running: nothing was merged. Run this merge again when the other one "
       "has ended.",
       "another merge holds it"},
      {[this] { return std::make_shared<ReadOnlyFolder>(Main); },
       "The main archive cannot be written (" + QString::fromLocal8Bit(std::strerror(EACCES)) + "): nothing was merged.",
       "no file can be made in it"},
  };
  for (const Case& c : cases) {
    Log.clear();
    TKVFArcMerge merge = Ready();
    {
      const std::shared_ptr<void> held = c.hold();
      merge.Merge_Start();
    }
    EXPECT_EQ(Log, QStringList{c.line}) << c.why;
    EXPECT_TRUE(merge.IsAllDone()) << c.why << ": the run has ended";
    EXPECT_EQ(merge.MergedCount() + merge.SkippedCount() + merge.FailedCount(), 0) << c.why;
    EXPECT_EQ(MainFiles(), QStringList{"WCM00004.kvf"}) << c.why;
  }
}

// A merge that ended without letting the archive go (its process killed) keeps no other merge out: the
// lock went with its process, and the next merge removes the file it left.
TEST_F(ArcMergeTest, AMergeThatDiedKeepsNoOtherOut) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  const pid_t died = ::fork();
  if (died == 0) {
    const TArchiveMergeLock lock(Main);
    ::_exit(lock.Held() ? 0 : 1);  // ends without removing the file
  }
  int status = -1;
  ASSERT_EQ(::waitpid(died, &status, 0), died);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFileInfo::exists(Main + TArchiveMergeLock::FileName()));
  Run();
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (DIP00001.kvf) merged", "", "", "Merged: 1, skipped: 0, failed: 0.",
                              "All done!"}));
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00001.kvf", "WCM00004.kvf"}));
}

// A record that another program gives the merged record's name while it is being merged is kept, and the
// merged record takes the next free identifier: nothing is called "already exists" that is not there.
TEST_F(ArcMergeTest, ANameTakenMeanwhileGivesTheNextFreeIdentifier) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  TKVFArcMerge merge = Ready();
  QByteArray intruder;
  merge.CopyFile = [&](const QString& from, const QString& to, QString& failure) {
    intruder = Hash(Put(QStringLiteral("NDP00002.kvf"), Main, QStringLiteral("ABC00001.kvf")));
    return CopyKVFFile(from, to, failure);
  };
  merge.Merge_Start();
  EXPECT_EQ(Log, (QStringList{"ABC00002.kvf (DIP00001.kvf) merged", "", "", "Merged: 1, skipped: 0, failed: 0.",
                              "All done!"}));
  EXPECT_EQ(Hash(Main + "ABC00001.kvf"), intruder);
  EXPECT_EQ(StoredId(Main + "ABC00002.kvf"), "ABC00002");
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00001.kvf", "ABC00002.kvf", "WCM00004.kvf"}));
}

TEST_F(ArcMergeTest, AnIdentifierTheMainArchiveUsesIsNotGivenAgain) {
  // A record of the main archive carries the identifier the source record would take, under another name.
  Put(QStringLiteral("WCM00004.kvf"), Main);
  SetStoredId(Put(QStringLiteral("NDP00002.kvf"), Main, QStringLiteral("KEEP.kvf")), "WCMAB");
  Put(QStringLiteral("NPK00003.kvf"), Source, QStringLiteral("OTHER.kvf"));
  SetStoredId(Source + "OTHER.kvf", "AB");
  TKVFArcMerge merge = Ready(QStringLiteral("WCM"));
  merge.Merge_Start();
  EXPECT_EQ(Log, (QStringList{"WCM00001.kvf (OTHER.kvf) merged", "", "", "Merged: 1, skipped: 0, failed: 0.", "All done!"}));
  EXPECT_EQ(StoredId(Main + "WCM00001.kvf"), "WCM00001");
  EXPECT_EQ(StoredId(Main + "KEEP.kvf"), "WCMAB");
}

TEST(MergedIdentifier, CodeAndRunningNumberOrTheNextFreeNumber) {
  struct Case {
    const char* id;
    QSet<QString> taken, reserved;
    const char* merged;
    const char* why;
  } cases[] = {
      {"Y3C01", {}, {}, "ABCY3C01", "a monitor's identifier of 5 characters fits whole"},
      {"AB", {}, {}, "ABCAB", "a short one too"},
      {"DIP00001", {}, {"ABC00001"}, "ABC00001", "longer: the code and the last 5 characters, which it prefers"},
      {"DIP00005", {"ABC00001"}, {}, "ABC00005", "the running numbers tell the records apart"},
      {"dip00007", {}, {}, "ABC00007", "compared as the archive compares identifiers: upper case"},
      {"XYZ00001", {"ABC00001", "ABC00002"}, {}, "ABC00003", "taken: the first free number"},
      {"XYZ00001", {"ABC00001"}, {"ABC00002", "ABC00003"}, "ABC00004", "nor one another record prefers"},
      {"ABCDE", {"ABCABCDE"}, {}, "ABC00001", "a whole identifier taken, too"},
      {"\xD0\x98\xD0\x92\xD0\x90\xD0\x9D", {}, {}, "ABC00001", "no Latin identifier: no file could be named by it"},
      {"", {}, {}, "ABC00001", "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergedIdentifier(QStringLiteral("ABC"), QString::fromUtf8(c.id), c.taken, c.reserved),
              QString::fromLatin1(c.merged))
        << c.why;
}

TEST_F(ArcMergeTest, AFailedOrShortCopyIsAFailureAndLeavesNothingBehind) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  for (const char* name : {"DIP00001.kvf", "NDP00002.kvf", "NPK00003.kvf"}) Put(QString::fromLatin1(name), Source);
  const QString spoiled = Put(QStringLiteral("WCM00004.kvf"), Source, QStringLiteral("SPOILED.kvf"));
  {
    QFile f(spoiled);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("NOT A KVF FILE..");
  }
  TKVFArcMerge merge = Ready();
  merge.CopyFile = [](const QString& from, const QString& to, QString& failure) {
    if (from.endsWith(QLatin1String("DIP00001.kvf"))) {
      // Half the file reaches the disk, then the write stops.
      QFile in(from), out(to);
      in.open(QIODevice::ReadOnly);
      out.open(QIODevice::WriteOnly);
      out.write(in.read(in.size() / 2));
      failure = QStringLiteral("the copy was cut short");
      return false;
    }
    if (from.endsWith(QLatin1String("NDP00002.kvf"))) throw std::runtime_error("disk on fire");
    return CopyKVFFile(from, to, failure);
  };
  merge.Merge_Start();
  EXPECT_EQ(Log, (QStringList{"ABC00001.kvf (DIP00001.kvf) merging file error! (the copy was cut short)",
                              "ABC00002.kvf (NDP00002.kvf) merging file error! (disk on fire)",
                              "ABC00003.kvf (NPK00003.kvf) merged",
                              "SPOILED.kvf merging file error! (the record cannot be read: File damaged)", "", "",
                              "Merged: 1, skipped: 0, failed: 3.", "Done, but some files could not be merged!"}))
      << "the end says how many failed, not \"All done!\"";
  EXPECT_EQ(Progress, (QList<int>{25, 50, 75, 100})) << "the merge goes on after a failed file";
  EXPECT_EQ(MainFiles(), (QStringList{"ABC00003.kvf", "WCM00004.kvf"})) << "no partial target, no work file";
}

// A device that takes at most a few bytes of a write.
class ShortDevice : public QIODevice {
 public:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 len) override { return std::min<qint64>(len, 100); }
};

TEST(CopyBlocks, AShortWriteOrFailedReadStopsTheCopy) {
  QByteArray bytes(3000, 'x');
  QBuffer from(&bytes);
  from.open(QIODevice::ReadOnly);
  ShortDevice shortTarget;
  shortTarget.open(QIODevice::WriteOnly);
  QString failure;
  EXPECT_FALSE(CopyBlocks(from, shortTarget, failure));
  EXPECT_EQ(failure, "the copy was cut short");

  ShortDevice unreadable;
  unreadable.open(QIODevice::ReadOnly);
  QByteArray into;
  QBuffer target(&into);
  target.open(QIODevice::WriteOnly);
  EXPECT_FALSE(CopyBlocks(unreadable, target, failure));
  EXPECT_EQ(failure, "the source file cannot be read");

  from.seek(0);
  EXPECT_TRUE(CopyBlocks(from, target, failure));
  EXPECT_EQ(into, bytes) << "three blocks of 1024 bytes, the last one short";
}

TEST(MergePercent, NearestWholePercentHalvesToEven) {
  struct Case {
    int done, total, percent;
  } cases[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 12}, {3, 8, 38}, {1, 200, 0}, {0, 0, 100}};
  for (const Case& c : cases) EXPECT_EQ(MergePercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST_F(ArcMergeTest, TheWizardChecksEachPageAndMergesOnTheLast) {
  Put(QStringLiteral("WCM00004.kvf"), Main);
  Put(QStringLiteral("DIP00001.kvf"), Source);
  SystemOptions.ArcPath = Path("nowhere");
  TfrmMain wizard;
  EXPECT_TRUE(wizard.windowTitle().startsWith(QStringLiteral("PulvoArc   ")));
  EXPECT_EQ(wizard.JvDirectoryEditMainArc->text(), Path("nowhere")) << "the archive setting is offered";
  wizard.show();
  wizard.next();
  EXPECT_EQ(wizard.currentId(), TfrmMain::kMainPage);
  EXPECT_EQ(Boxes.Texts(), QStringList{"Wrong Archive path!"});
  wizard.JvDirectoryEditMainArc->setText(Main);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), TfrmMain::kSourcePage);

  QTest::keyClicks(wizard.EditEnterCode, QStringLiteral("a1bc9d"));
  EXPECT_EQ(wizard.EditEnterCode->text(), "ABC") << "letters only, upper case, three at most";
  wizard.EditEnterCode->setText(QStringLiteral("AB"));
  Boxes.Boxes.clear();
  wizard.next();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Wrong codename!"});
  wizard.EditEnterCode->setText(QStringLiteral("ABC"));
  wizard.JvDirectoryEditSecondArc->setText(Main);
  Boxes.Boxes.clear();
  wizard.next();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Wrong Archive path!"}) << "the source may not be the main archive";
  wizard.JvDirectoryEditSecondArc->setText(Source);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), TfrmMain::kProcessPage);
  QTRY_VERIFY_WITH_TIMEOUT(wizard.Merge()->IsAllDone(), 5000);
  EXPECT_EQ(wizard.ProgressBarMergeProcessing->value(), 100);
  EXPECT_TRUE(wizard.MemoProcessing->toPlainText().contains(QStringLiteral("ABC00001.kvf (DIP00001.kvf) merged")));
  EXPECT_TRUE(wizard.MemoProcessing->toPlainText().endsWith(QStringLiteral("All done!")));
  Boxes.Boxes.clear();
  wizard.accept();
  EXPECT_TRUE(Boxes.Boxes.empty()) << "finished without asking once the merge is done";
  EXPECT_FALSE(wizard.isVisible());
}

TEST_F(ArcMergeTest, LeavingBeforeTheMergeAsks) {
  TfrmMain wizard;
  wizard.show();
  Boxes.Answers = {IDNO};
  wizard.reject();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Are you sure you want to exit?"});
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Confirmation");
  EXPECT_TRUE(wizard.isVisible());
  Boxes.Answers = {IDYES};
  wizard.reject();
  EXPECT_FALSE(wizard.isVisible());
}

}  // namespace
}  // namespace pulvo::test
