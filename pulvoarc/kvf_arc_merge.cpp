#include "kvf_arc_merge.h"

#include "exchange/archive/archive_files.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sfygox/sfygox.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace pulvo {

namespace {

constexpr qint64 kBlockSize = 1024;
constexpr int kPatientIdWidth = 8;
constexpr int kRunningNumberWidth = 5;

// An identifier as the archive compares them: without blanks, in upper case.
QString NormalId(const QString& id) { return id.simplified().remove(u' ').toUpper(); }

// What tells a recording from another as the archive index lists it: the patient, the start and the
// number of readings (the identifier is what a merge changes).
QString RecordingKey(const TPatientInfoItem& row) {
  return row.FName_ + u'|' + QString::number(row.FDate.toJulianDay()) + u'|' + QString::number(row.FMeasTime) + u'|' +
         QString::number(row.FMeasNumber);
}

// Latin letters, digits, "-", "_" and "@": what an identifier may hold, and a file name can.
bool NameableId(const QString& id) {
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_@-]{1,8}$"));
  return valid.match(id).hasMatch();
}

bool FolderWithDataFiles(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder).isDir() && !TKVFArcMerge::DataFiles(folder).isEmpty();
}

// Gives the file its final name unless that name exists: a record that appeared meanwhile is not
// overwritten.
bool RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a hard link fails on an existing name just the same.
  if (::link(a.constData(), b.constData()) != 0) return false;
  ::unlink(a.constData());
  return true;
}

// The open file handle of the library for the length of a step.
class OpenRecord {
 public:
  explicit OpenRecord(const QString& path) : h_(OpenKVFFile(ToLibPath(path).c_str())) {}
  ~OpenRecord() {
    if (h_ > 0) FreeKVFFile(h_);
  }
  OpenRecord(const OpenRecord&) = delete;
  OpenRecord& operator=(const OpenRecord&) = delete;
  int32_t h() const { return h_; }
  // Frees the handle now; false when the library refuses.
  bool Free() {
    const bool freed = FreeKVFFile(h_) != SFX_FALSE;
    h_ = 0;
    return freed;
  }

 private:
  int32_t h_;
};

}  // namespace

QString PreferredIdentifier(const QString& code, const QString& id) {
  const QString normal = NormalId(id);
  if (normal.isEmpty()) return {};
  const QString preferred =
      code.size() + normal.size() <= kPatientIdWidth ? code + normal : code + normal.right(kRunningNumberWidth);
  return NameableId(preferred) ? preferred : QString();
}

QString MergedIdentifier(const QString& code, const QString& id, const QSet<QString>& taken,
                         const QSet<QString>& reserved) {
  const QString preferred = PreferredIdentifier(code, id);
  if (!preferred.isEmpty() && !taken.contains(preferred.toUpper())) return preferred;
  for (int n = 1; n < 100000; ++n) {
    const QString numbered = code + QString::number(n).rightJustified(kRunningNumberWidth, u'0');
    if (!taken.contains(numbered.toUpper()) && !reserved.contains(numbered.toUpper())) return numbered;
  }
  return {};
}

int MergePercent(int done, int total) {
  if (total <= 0) return 100;
  return static_cast<int>(DivRoundHalfEven(int64_t{done} * 100, total));
}

bool CopyBlocks(QIODevice& from, QIODevice& to, QString& failure) {
  char block[kBlockSize];
  for (;;) {
    const qint64 got = from.read(block, kBlockSize);
    if (got < 0) {
      failure = TranslateText("the source file cannot be read");
      return false;
    }
    if (got == 0) return true;
    const qint64 put = to.write(block, got);
    if (put != got) {
      failure = TranslateText("the copy was cut short");
      return false;
    }
  }
}

bool CopyKVFFile(const QString& from, const QString& to, QString& failure) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    failure = TranslateText("the source file cannot be opened");
    return false;
  }
  QFile target(to);
  if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    failure = TranslateText("the copy cannot be created");
    return false;
  }
  bool copied = CopyBlocks(source, target, failure);
  if (copied && (!target.flush() || ::fsync(target.handle()) != 0)) {
    failure = TranslateText("the copy cannot be written to the disk");
    copied = false;
  }
  if (copied && target.size() != source.size()) {
    failure = TranslateText("the copy was cut short");
    copied = false;
  }
  target.close();
  if (!copied) QFile::remove(to);
  return copied;
}

// ---- Folders and code ------------------------------------------------------------------------------------

QStringList TKVFArcMerge::DataFiles(const QString& folder) {
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (name.endsWith(QLatin1String(".kvf"), Qt::CaseInsensitive)) files << name;
  return files;
}

bool TKVFArcMerge::SetMainArcPath(const QString& mainArcPath) {
  if (!FolderWithDataFiles(mainArcPath)) return false;
  FMainArcPath = IncludeBackslash(mainArcPath);
  return true;
}

bool TKVFArcMerge::SetSecondArcPath(const QString& secondArcPath) {
  if (secondArcPath.isEmpty() || IncludeBackslash(secondArcPath) == FMainArcPath) return false;
  if (!FolderWithDataFiles(secondArcPath)) return false;
  // The same folder under another spelling (a link, "..") is the main folder too.
  const QString canonical = QFileInfo(secondArcPath).canonicalFilePath();
  if (!canonical.isEmpty() && canonical == QFileInfo(FMainArcPath).canonicalFilePath()) return false;
  FSecondArcPath = IncludeBackslash(secondArcPath);
  return true;
}

bool TKVFArcMerge::SetMergeCode(const QString& mergeCode) {
  if (mergeCode.size() != 3) return false;
  FMergeCode = mergeCode;
  return true;
}

// ---- The merge -----------------------------------------------------------------------------------------

void TKVFArcMerge::CollectUsedIdentifiers() {
  FUsedIds.clear();
  FMergedBefore.clear();
  QList<TPatientInfoItem> rows;
  ReadArchiveRows(FMainArcPath, ProgramFolder(), false, {}, rows);
  for (const TPatientInfoItem& row : rows) {
    // The names of the data files count as identifiers too (a record is named by its identifier), also
    // of a file the index could not read, which carries no identifier it knows of.
    FUsedIds.insert(QFileInfo(row.FFileName).completeBaseName().toUpper());
    if (row.FReadState != 0) continue;
    FUsedIds.insert(NormalId(row.FCode));
    if (NormalId(row.FCode).startsWith(FMergeCode.toUpper())) FMergedBefore.insert(RecordingKey(row), row.FFileName);
  }
}

void TKVFArcMerge::Merge_Start() {
  if (!CopyFile) CopyFile = CopyKVFFile;
  FIsAllDone = false;
  FMerged = FSkipped = FFailed = 0;
  FPreferred.clear();
  CollectUsedIdentifiers();
  // The identifiers of the source records, from its archive index (kept in a folder of its own: the
  // source may be read-only, and the programs' index file is the main archive's).
  QHash<QString, TSourceRecord> sources;
  {
    QTemporaryDir indexFolder;
    QList<TPatientInfoItem> rows;
    ReadArchiveRows(FSecondArcPath, indexFolder.path(), false, {}, rows);
    for (const TPatientInfoItem& row : rows) {
      TSourceRecord& source = sources[row.FFileName];
      if (row.FReadState != 0 || NormalId(row.FCode).isEmpty())
        source.Failure = TranslateText("the record cannot be read") +
                         (row.FReadState != 0 ? QStringLiteral(": ") + ArcReadStateText(row.FReadState) : QString());
      else
        source.Id = NormalId(row.FCode);
      source.Recording = RecordingKey(row);
      // A record that must take another number does not take the one another record prefers.
      FPreferred.insert(PreferredIdentifier(FMergeCode, source.Id).toUpper());
    }
  }
  const QStringList files = DataFiles(FSecondArcPath);
  const int n = static_cast<int>(files.size());
  for (int k = 1; k <= n; ++k) {
    const auto found = sources.constFind(files[k - 1]);
    MergeFile(files[k - 1], found != sources.cend() ? *found : TSourceRecord{{}, TranslateText("the record cannot be read")});
    if (OnProgress) OnProgress(MergePercent(k, n));
    if (OnStep) OnStep();
  }
  FIsAllDone = true;
  if (OnLog) {
    OnLog(QString());
    OnLog(QString());
    OnLog(TranslateText("Merged: %1, skipped: %2, failed: %3.").arg(FMerged).arg(FSkipped).arg(FFailed));
    OnLog(FFailed == 0 ? TranslateText("All done!") : TranslateText("Done, but some files could not be merged!"));
  }
}

void TKVFArcMerge::MergeFile(const QString& name, const TSourceRecord& source) {
  QString logName = name;
  const auto log = [this, &logName](const QString& text) {
    if (OnLog) OnLog(logName + u' ' + text);
  };
  const auto failed = [this, &log](const QString& reason) {
    ++FFailed;
    log(TranslateText("merging file error") + u'!' + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')'));
  };
  const auto skipped = [this, &log, &logName](const QString& existing) {
    ++FSkipped;
    logName = existing;
    log(TranslateText("already exists"));
  };
  if (source.Id.isEmpty()) {
    failed(source.Failure);
    return;
  }
  // Merged before: the same recording under an identifier of this code, whatever its name (a merge run
  // again, also of a source archive whose records have come and gone meanwhile), or a file of the code
  // and its own name, as earlier versions of the tool named a merged record.
  if (const auto before = FMergedBefore.constFind(source.Recording); before != FMergedBefore.cend()) {
    skipped(*before + QStringLiteral(" (") + name + u')');
    return;
  }
  if (QFileInfo::exists(FMainArcPath + FMergeCode + name)) {
    skipped(FMergeCode + name);
    return;
  }
  // An identifier no record of the main archive carries nor names its file by: two records of one
  // identifier would be taken for one patient's.
  const QString id = MergedIdentifier(FMergeCode, source.Id, FUsedIds, FPreferred);
  FUsedIds.insert(id.toUpper());
  const QString targetName = id + QStringLiteral(".kvf");
  const QString target = FMainArcPath + targetName;
  logName = targetName + QStringLiteral(" (") + name + u')';
  // Hidden and without the data files' extension: no program lists it while it is made.
  const QString work = FMainArcPath + u'.' + targetName + QStringLiteral(".merging");
  try {
    QString failure;
    if (!CopyFile(FSecondArcPath + name, work, failure)) {
      QFile::remove(work);
      failed(failure);
      return;
    }
    if (!GiveIdentifier(work, source.Id, id, failure)) {
      QFile::remove(work);
      failed(failure);
      return;
    }
    if (!RenameNoReplace(work, target)) {
      QFile::remove(work);
      if (QFileInfo::exists(target))
        skipped(logName);
      else
        failed(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    ++FMerged;
    log(TranslateText("merged"));
  } catch (const std::exception& e) {
    QFile::remove(work);
    failed(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QFile::remove(work);
    failed(TranslateText("State was not detected"));
  }
}

bool TKVFArcMerge::GiveIdentifier(const QString& file, const QString& sourceId, const QString& id, QString& failure) {
  OpenRecord record(file);
  if (record.h() <= 0) {
    failure = TranslateText("the record cannot be opened");
    return false;
  }
  TBPInfoLib info;
  if (GetMeasInfo(record.h(), &info) == SFX_FALSE) {
    failure = TranslateText("the record's header cannot be read");
    return false;
  }
  // The identifier was chosen for the record the source archive listed: a file changed since is not the
  // one it was chosen for.
  if (NormalId(FromLibText(info._PatID)) != sourceId) {
    failure = TranslateText("the record changed while it was merged");
    return false;
  }
  if (SetPatientId(record.h(), ToLibText(id).c_str()) == SFX_FALSE || UpdateKVFFile(record.h()) == SFX_FALSE) {
    failure = TranslateText("the patient identifier cannot be written");
    return false;
  }
  if (!record.Free()) {
    failure = TranslateText("the record cannot be closed");
    return false;
  }
  return true;
}

}  // namespace pulvo
