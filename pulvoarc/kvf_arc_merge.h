// The merge of a source archive of monitoring records into the main archive (TKVFArcMerge): every data
// file of the source folder is copied into the main folder with a patient identifier that begins with the
// three-letter code and that no record of the main folder carries (MergedIdentifier), under the name of
// that identifier, as every record of an archive is named, so that the records of the two archives can
// no longer be confused and the archive index lists the copy with its details (it keeps names of up to
// 12 bytes). Nothing in the main folder is overwritten or left half written: each file is copied and
// given its identifier in a hidden work folder of its own first (where whatever the device library writes
// beside it stays) and takes its own name in the main folder only when whole. A recording the main
// archive holds under the code already (RecordingIdentity: the same monitor, start and readings, whatever
// the file's name or the patient's data) is skipped, so that a merge run again adds nothing twice; every
// other one is merged, also when its file has the name of a record merged before. A record that may hold
// the recording but cannot be read is never taken as absent: the source file then fails, with the reason.
// One merge runs into a main archive at a time (TArchiveMergeLock): another one refuses at its start.
// Each file is logged, and the end of the log counts the merged, skipped and failed files. Runs on the
// calling thread; OnStep lets the window repaint after each file.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pulvo {

class TKVFArcMerge {
 public:
  // True when the text names an existing folder holding at least one data file; stored with "/".
  bool SetMainArcPath(const QString& mainArcPath);
  // The same, and the folder must differ from the main folder (both compared with "/").
  bool SetSecondArcPath(const QString& secondArcPath);
  // True for a code of exactly 3 characters.
  bool SetMergeCode(const QString& mergeCode);

  const QString& MainArcPath() const { return FMainArcPath; }
  const QString& SecondArcPath() const { return FSecondArcPath; }
  const QString& MergeCode() const { return FMergeCode; }
  bool IsAllDone() const { return FIsAllDone; }

  // The displays: the progress in percent, a log line, and a repaint after each file.
  std::function<void(int percent)> OnProgress;
  std::function<void(const QString& line)> OnLog;
  std::function<void()> OnStep;
  // Copies one file; the block copy of CopyKVFFile by default. Tests put a failing one here.
  std::function<bool(const QString& from, const QString& to, QString& failure)> CopyFile;

  // Merges every data file of the source folder, in name order, logging each, then the counts and "All
  // done!" (when no file failed). While another merge into the main archive runs, or when the main archive
  // cannot be written, nothing is merged and the log says why.
  void Merge_Start();
  int MergedCount() const { return FMerged; }
  int SkippedCount() const { return FSkipped; }
  int FailedCount() const { return FFailed; }

  // The data files (".kvf", any case) of a folder, by name.
  static QStringList DataFiles(const QString& folder);

 private:
  // The file's identifier in the source archive: as the archive index lists it; empty when the index could
  // not read the file.
  struct TSourceRecord {
    QString Id;
    QString Failure;   // why the file is not merged: it cannot be read, or cannot be compared
    QDate Day;         // the start date the index lists
    QString MergedAs;  // the record of the main archive that holds its recording already; empty when none
  };
  // A record of the main archive that may have been merged under the code before.
  struct TMergedRecord {
    QString FileName;
    QString Id;  // upper case
    QByteArray Identity;  // RecordingIdentity, read once a source record of its day asks for it
    QString Failure;      // why its recording cannot be read
    bool IdentityRead = false;
    bool Claimed = false;  // told as its copy to a source file of this run
  };
  void MergeFile(const QString& name, const TSourceRecord& source);
  bool GiveIdentifier(const QString& file, const QString& currentId, const QString& id, bool& repaired,
                      QString& failure);
  // The identifiers the records of the main folder carry, and its records that may have been merged under
  // this code before.
  void CollectUsedIdentifiers();
  // Sets MergedAs of every source file whose recording the main archive holds under the code, and Failure
  // of one whose recording, or a record that may hold it, cannot be read.
  void FindMergedBefore(const QStringList& files, QHash<QString, TSourceRecord>& sources);
  // The records of the main archive the source record's recording may be in.
  std::vector<TMergedRecord*> Candidates(const TSourceRecord& source);
  void Refuse(const QString& reason);

  QString FMainArcPath;
  QString FSecondArcPath;
  QString FMergeCode;
  bool FIsAllDone = false;
  QSet<QString> FUsedIds;  // carried or named by the records of the main archive, and given by this merge
  // The main archive's records whose identifier or name begins with the code, by start date.
  QHash<QDate, std::vector<TMergedRecord>> FMergedByDay;
  // Those the archive index could not read, whose start date is not known.
  std::vector<TMergedRecord> FUnreadMerged;
  QSet<QString> FPreferred;  // the identifiers the source records would take first
  int FMerged = 0, FSkipped = 0, FFailed = 0;
};

// Keeps every other merge out of a main archive while it lives: an advisory lock (flock) on the hidden
// file ".pulvoarc-merge.lock" of the archive, removed by its holder when done. The lock goes with the
// process that holds it, so a merge that ended without removing the file blocks nobody.
class TArchiveMergeLock {
 public:
  explicit TArchiveMergeLock(const QString& folder);
  ~TArchiveMergeLock();
  TArchiveMergeLock(const TArchiveMergeLock&) = delete;
  TArchiveMergeLock& operator=(const TArchiveMergeLock&) = delete;

  bool Held() const { return FFd >= 0; }
  // Not held because another merge holds the archive.
  bool Busy() const { return FBusy; }
  // Why it is not held otherwise (the system's text).
  const QString& Failure() const { return FFailure; }
  static QString FileName();

 private:
  QByteArray FPath;
  int FFd = -1;
  bool FBusy = false;
  QString FFailure;
};

// The identifier a merged record takes first: the code followed by the record's identifier when both fit
// the 8 characters of an identifier (the identifiers the monitors give have 5); else the code followed by
// the identifier's last 5 characters, its running number (DIP00001 and DIP00005 become ABC00001 and
// ABC00005, not both ABCDIP00). Empty when that is no identifier a file can be named by (Latin letters,
// digits, "-", "_" and "@").
QString PreferredIdentifier(const QString& code, const QString& id);
// The identifier of a merged record: the preferred one unless it is taken (upper case); else the code
// followed by the first five-digit number neither taken nor reserved (preferred by another record).
QString MergedIdentifier(const QString& code, const QString& id, const QSet<QString>& taken,
                         const QSet<QString>& reserved);

// What tells one recording from another: a digest of the monitor's model, the start date and time and
// every reading as the monitor stored it (number, time to the second, error and values), which neither a
// merge nor the programs change (a doctor edits a reading's inclusion and comment, the events and the
// patient's data, not these). A file another program holds (locked, as every program of the suite locks
// the records it has open) is read all the same, from a private copy: reading needs neither the lock nor
// the right to write, and every save replaces a record whole. Empty with the reason when the recording
// cannot be read.
QByteArray RecordingIdentity(const QString& path, QString& failure);

// Copies the source device into the target in blocks of 1 024 bytes; false with the reason when a read
// fails or a write takes fewer bytes than it was given.
bool CopyBlocks(QIODevice& from, QIODevice& to, QString& failure);
// Copies a file into a new file (never over an existing one), synced to the disk; on failure the target
// is removed again.
bool CopyKVFFile(const QString& from, const QString& to, QString& failure);
// The nearest whole percent of done of total, halves to even.
int MergePercent(int done, int total);

}  // namespace pulvo
