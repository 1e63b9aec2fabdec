// The merge of a source archive of monitoring records into the main archive (TKVFArcMerge): every data
// file X.kvf of the source folder becomes CODE + X.kvf in the main folder, its patient identifier CODE +
// the old one (cut to the identifier's 8 characters), so that the records of the two archives can no
// longer be confused. Nothing in the main folder is overwritten or left half written: each file is copied
// and given its identifier under a hidden name first and takes its own name only when whole; a target
// that exists, or an identifier another record of the main folder already carries, is refused and
// logged. Runs on the calling thread; OnStep lets the window repaint after each file.
#pragma once

#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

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

  // Merges every data file of the source folder, in name order, logging each and "All done!" at the end.
  void Merge_Start();

  // The data files (".kvf", any case) of a folder, by name.
  static QStringList DataFiles(const QString& folder);

 private:
  void MergeFile(const QString& name);
  bool GiveIdentifier(const QString& file, QString& failure);
  // The identifiers the records of the main folder carry.
  void CollectUsedIdentifiers();

  QString FMainArcPath;
  QString FSecondArcPath;
  QString FMergeCode;
  bool FIsAllDone = false;
  QSet<QString> FUsedIds;
};

// Copies the source device into the target in blocks of 1 024 bytes; false with the reason when a read
// fails or a write takes fewer bytes than it was given.
bool CopyBlocks(QIODevice& from, QIODevice& to, QString& failure);
// Copies a file into a new file (never over an existing one), synced to the disk; on failure the target
// is removed again.
bool CopyKVFFile(const QString& from, const QString& to, QString& failure);
// The nearest whole percent of done of total, halves to even.
int MergePercent(int done, int total);

}  // namespace pulvo
