#include "kvf_arc_merge.h"

#include "exchange/archive/archive_files.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sfygox/sfygox.h>

#include <algorithm>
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
  enum Mode { kWrite, kReadOnly };
  explicit OpenRecord(const QString& path, Mode mode = kWrite)
      : h_(mode == kReadOnly ? OpenKVFFileReadOnly(ToLibPath(path).c_str()) : OpenKVFFile(ToLibPath(path).c_str())) {}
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

QByteArray RecordingIdentity(const QString& path) {
  OpenRecord record(path, OpenRecord::kReadOnly);
  if (record.h() <= 0) return {};
  TBPInfoLib info;
  TArcPatInfo details;
  if (GetMeasInfo(record.h(), &info) == SFX_FALSE || GetPatInfoFromKVFFile(record.h(), &details) == SFX_FALSE) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const auto add = [&hash](int64_t value) {
    const QByteArray number = QByteArray::number(static_cast<qlonglong>(value)) + ',';
    hash.addData(number);
  };
  add(details._MonType);
  add(info._DateInit._Year);
  add(info._DateInit._Month);
  add(info._DateInit._Day);
  add(info._TimeInit);
  const int rows = GetMeasCount(record.h());
  TMeasRecLib rec;
  for (int idx = 1; idx <= rows; ++idx) {
    // Readings only: the events are the doctor's, who may add, change and delete them.
    if (GetMeasType(record.h(), idx) != 1) continue;
    if (GetMeasRec(record.h(), idx, &rec) == SFX_FALSE) return {};
    for (const int64_t value : {int64_t{rec._MeasNum}, int64_t{rec._Time}, int64_t{rec._SECU}, int64_t{rec._ERR},
                                int64_t{rec._SYS}, int64_t{rec._MBP}, int64_t{rec._DIA}, int64_t{rec._HRT},
                                int64_t{rec._SYS_A}, int64_t{rec._DIA_A}})
      add(value);
    hash.addData(QByteArrayView(";"));
  }
  return hash.result();
}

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
  FMergedByDay.clear();
  QList<TPatientInfoItem> rows;
  ReadArchiveRows(FMainArcPath, ProgramFolder(), false, {}, rows);
  const QString code = FMergeCode.toUpper();
  for (const TPatientInfoItem& row : rows) {
    // The names of the data files count as identifiers too (a record is named by its identifier), also
    // of a file the index could not read, which carries no identifier it knows of.
    const QString base = QFileInfo(row.FFileName).completeBaseName().toUpper();
    FUsedIds.insert(base);
    if (row.FReadState != 0) continue;
    const QString id = NormalId(row.FCode);
    FUsedIds.insert(id);
    // Merged under the code: its identifier begins with the code, or its name does (earlier versions named
    // a merged record by the code and its own name, and left its identifier when that could not be set).
    if (id.startsWith(code) || base.startsWith(code)) FMergedByDay[row.FDate].push_back({row.FFileName, id});
  }
}

void TKVFArcMerge::FindMergedBefore(const QStringList& files, QHash<QString, TSourceRecord>& sources) {
  // The records of the main archive that hold each source file's recording. Only the records of a source
  // record's start day are opened, and each once.
  QHash<QString, std::vector<TMergedRecord*>> holders;
  for (const QString& name : files) {
    const auto source = sources.constFind(name);
    if (source == sources.cend() || source->Id.isEmpty()) continue;
    const auto day = FMergedByDay.find(source->Day);
    if (day == FMergedByDay.end()) continue;
    const QByteArray identity = RecordingIdentity(FSecondArcPath + name);
    if (OnStep) OnStep();
    if (identity.isEmpty()) continue;
    for (TMergedRecord& merged : *day) {
      if (!merged.IdentityRead) {
        merged.Identity = RecordingIdentity(FMainArcPath + merged.FileName);
        merged.IdentityRead = true;
      }
      if (merged.Identity == identity) holders[name].push_back(&merged);
    }
  }
  // Where a source holds a recording twice, each of its files was merged into a copy of its own: a file is
  // told the copy it made where that shows (named by the code and the file's own name, as earlier versions
  // named it, else by the identifier the file takes first), the others take the copies left in name order.
  const auto claim = [&sources](const QString& name, TMergedRecord* merged) {
    merged->Claimed = true;
    sources[name].MergedAs = merged->FileName;
  };
  for (const QString& name : files) {
    const auto found = holders.constFind(name);
    if (found == holders.cend()) continue;
    const QString ownName = FMergeCode + name;
    const QString preferred = PreferredIdentifier(FMergeCode, sources[name].Id).toUpper();
    const auto own = std::find_if(found->begin(), found->end(), [&](const TMergedRecord* m) {
      return !m->Claimed && m->FileName.compare(ownName, Qt::CaseInsensitive) == 0;
    });
    const auto taken = std::find_if(found->begin(), found->end(), [&](const TMergedRecord* m) {
      return !m->Claimed && !preferred.isEmpty() && m->Id == preferred;
    });
    if (own != found->end())
      claim(name, *own);
    else if (taken != found->end())
      claim(name, *taken);
  }
  for (const QString& name : files) {
    const auto found = holders.constFind(name);
    if (found == holders.cend() || !sources[name].MergedAs.isEmpty()) continue;
    const auto left = std::find_if(found->begin(), found->end(), [](const TMergedRecord* m) { return !m->Claimed; });
    // More files of the recording than copies of it: the recording is in the main archive all the same.
    if (left != found->end())
      claim(name, *left);
    else
      sources[name].MergedAs = found->front()->FileName;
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
      source.Day = row.FDate;
      // A record that must take another number does not take the one another record prefers.
      FPreferred.insert(PreferredIdentifier(FMergeCode, source.Id).toUpper());
    }
  }
  const QStringList files = DataFiles(FSecondArcPath);
  FindMergedBefore(files, sources);
  TSourceRecord unread;
  unread.Failure = TranslateText("the record cannot be read");
  const int n = static_cast<int>(files.size());
  for (int k = 1; k <= n; ++k) {
    const auto found = sources.constFind(files[k - 1]);
    MergeFile(files[k - 1], found != sources.cend() ? *found : unread);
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
  // Merged before: the main archive holds the recording under the code (a merge run again, also of a
  // source archive whose records have come and gone meanwhile). Whatever the names, another recording is
  // merged, also one whose name a record merged before took.
  if (!source.MergedAs.isEmpty()) {
    // Named by the code and the file's own name: the line as earlier versions of the tool wrote it.
    skipped(source.MergedAs.compare(FMergeCode + name, Qt::CaseInsensitive) == 0
                ? source.MergedAs
                : source.MergedAs + QStringLiteral(" (") + name + u')');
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
