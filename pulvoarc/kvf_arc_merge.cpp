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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo {

namespace {

constexpr qint64 kBlockSize = 1024;
constexpr int kPatientIdWidth = 8;
constexpr int kRunningNumberWidth = 5;
// How often a merged record takes another identifier when the one it was given is taken meanwhile.
constexpr int kNameAttempts = 8;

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

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Gives the file its final name unless that name exists (false with errno EEXIST): a record that appeared
// meanwhile is not overwritten.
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

// The recording's digest from the file as the device library reads it; empty with the library's state
// when it does not open or read.
QByteArray ReadIdentity(const QString& path, uint8_t& state) {
  OpenRecord record(path, OpenRecord::kReadOnly);
  state = GetCurrentWizardState();
  if (record.h() <= 0) return {};
  TBPInfoLib info;
  TArcPatInfo details;
  if (GetMeasInfo(record.h(), &info) == SFX_FALSE || GetPatInfoFromKVFFile(record.h(), &details) == SFX_FALSE) {
    state = SFX_FILE_READ_ERROR;
    return {};
  }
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
    if (GetMeasRec(record.h(), idx, &rec) == SFX_FALSE) {
      state = SFX_FILE_READ_ERROR;
      return {};
    }
    for (const int64_t value : {int64_t{rec._MeasNum}, int64_t{rec._Time}, int64_t{rec._SECU}, int64_t{rec._ERR},
                                int64_t{rec._SYS}, int64_t{rec._MBP}, int64_t{rec._DIA}, int64_t{rec._HRT},
                                int64_t{rec._SYS_A}, int64_t{rec._DIA_A}})
      add(value);
    hash.addData(QByteArrayView(";"));
  }
  return hash.result();
}

}  // namespace

QByteArray RecordingIdentity(const QString& path, QString& failure) {
  failure.clear();
  uint8_t state = 0;
  QByteArray identity = ReadIdentity(path, state);
  if (!identity.isEmpty()) return identity;
  // Refused to read (32): another program holds the file, whose content is read from a copy all the same.
  if (state == SFX_FILE_READ_ERROR) {
    QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("record.kvf"));
    QString copyFailure;
    if (copyFolder.isValid() && CopyKVFFile(path, copy, copyFailure)) {
      identity = ReadIdentity(copy, state);
      if (!identity.isEmpty()) return identity;
    }
  }
  failure = ArcReadStateText(state != 0 ? state : uint8_t{SFX_FILE_READ_ERROR});
  return {};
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

// ---- One merge at a time -------------------------------------------------------------------------------------

QString TArchiveMergeLock::FileName() { return QStringLiteral(".pulvoarc-merge.lock"); }

TArchiveMergeLock::TArchiveMergeLock(const QString& folder)
    : FPath(QFile::encodeName(IncludeBackslash(folder) + FileName())) {
  constexpr int kAttempts = 8;
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd = ::open(FPath.constData(), O_RDWR | O_CREAT | kFlags, 0666);
    const int openError = errno;
    // Left by a merge of another user, whose file this user may not write: a lock needs no write access.
    if (fd < 0 && openError == EACCES) fd = ::open(FPath.constData(), O_RDONLY | kFlags);
    if (fd < 0) {
      FFailure = SystemText(openError);
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int lockError = errno;
      ::close(fd);
      if (lockError == EWOULDBLOCK)
        FBusy = true;
      else
        FFailure = SystemText(lockError);
      return;
    }
    // The merge that held the file may have removed it meanwhile: a lock on a removed file keeps nobody
    // out, so the file the name gives now is locked instead.
    struct stat byFd {}, byName {};
    if (::fstat(fd, &byFd) == 0 && ::lstat(FPath.constData(), &byName) == 0 && byFd.st_dev == byName.st_dev &&
        byFd.st_ino == byName.st_ino) {
      if (S_ISREG(byFd.st_mode)) {
        FFd = fd;
        return;
      }
      ::close(fd);
      FFailure = SystemText(EEXIST);
      return;
    }
    ::close(fd);
  }
  FFailure = SystemText(EAGAIN);
}

TArchiveMergeLock::~TArchiveMergeLock() {
  if (FFd < 0) return;
  // Removed while locked: a merge that opens it meanwhile finds it removed once it holds it, and tries again.
  ::unlink(FPath.constData());
  ::close(FFd);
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
  FUnreadMerged.clear();
  QList<TPatientInfoItem> rows;
  ReadArchiveRows(FMainArcPath, ProgramFolder(), false, {}, rows);
  const QString code = FMergeCode.toUpper();
  for (const TPatientInfoItem& row : rows) {
    // The names of the data files count as identifiers too (a record is named by its identifier), also
    // of a file the index could not read, which carries no identifier it knows of.
    const QString base = QFileInfo(row.FFileName).completeBaseName().toUpper();
    FUsedIds.insert(base);
    TMergedRecord merged;
    merged.FileName = row.FFileName;
    if (row.FReadState != 0) {
      // Named by the code, it may hold any recording of the source (its day is not known either); one that
      // vanished while the folder was listed holds none.
      if (base.startsWith(code) && row.FReadState != SFX_FILE_NOT_FOUND) {
        merged.Failure = ArcReadStateText(row.FReadState);
        merged.IdentityRead = true;
        FUnreadMerged.push_back(std::move(merged));
      }
      continue;
    }
    merged.Id = NormalId(row.FCode);
    FUsedIds.insert(merged.Id);
    // Merged under the code: its identifier begins with the code, or its name does (earlier versions named
    // a merged record by the code and its own name, and left its identifier when that could not be set).
    if (merged.Id.startsWith(code) || base.startsWith(code)) FMergedByDay[row.FDate].push_back(std::move(merged));
  }
}

std::vector<TKVFArcMerge::TMergedRecord*> TKVFArcMerge::Candidates(const TSourceRecord& source) {
  std::vector<TMergedRecord*> candidates;
  const auto day = FMergedByDay.find(source.Day);
  if (day != FMergedByDay.end())
    for (TMergedRecord& merged : *day) candidates.push_back(&merged);
  for (TMergedRecord& merged : FUnreadMerged) candidates.push_back(&merged);
  return candidates;
}

void TKVFArcMerge::FindMergedBefore(const QStringList& files, QHash<QString, TSourceRecord>& sources) {
  // The records of the main archive that hold each source file's recording. Only the records of a source
  // record's start day (and those whose day is not known) are looked at, and each is opened once. A record
  // that may hold the recording but cannot be read is never taken for one that does not: the source file
  // fails, naming it, unless another record holds the recording.
  QHash<QString, std::vector<TMergedRecord*>> holders;
  for (const QString& name : files) {
    const auto source = sources.find(name);
    if (source == sources.end() || source->Id.isEmpty() || !source->Failure.isEmpty()) continue;
    const std::vector<TMergedRecord*> candidates = Candidates(*source);
    if (candidates.empty()) continue;
    QString failure;
    const QByteArray identity = RecordingIdentity(FSecondArcPath + name, failure);
    if (OnStep) OnStep();
    if (identity.isEmpty()) {
      source->Failure = TranslateText("the record cannot be read") + QStringLiteral(": ") + failure;
      continue;
    }
    const TMergedRecord* unread = nullptr;
    for (TMergedRecord* merged : candidates) {
      if (!merged->IdentityRead) {
        merged->Identity = RecordingIdentity(FMainArcPath + merged->FileName, merged->Failure);
        merged->IdentityRead = true;
      }
      if (merged->Identity.isEmpty()) {
        if (unread == nullptr) unread = merged;
      } else if (merged->Identity == identity) {
        holders[name].push_back(merged);
      }
    }
    if (unread != nullptr && !holders.contains(name))
      source->Failure = TranslateText("it may have been merged before as %1, which cannot be read: %2")
                            .arg(unread->FileName, unread->Failure);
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
  // Two merges at once would give different recordings one identifier, and each would take the other's
  // records for its own: the main archive is kept for this merge until it ends.
  const TArchiveMergeLock lock(FMainArcPath);
  if (!lock.Held()) {
    Refuse(lock.Busy() ? TranslateText("Another merge into the main archive is running: nothing was merged. Run this "
                                       "merge again when the other one has ended.")
                       : TranslateText("The main archive cannot be written (%1): nothing was merged.").arg(lock.Failure()));
    return;
  }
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

void TKVFArcMerge::Refuse(const QString& reason) {
  // The run has ended all the same: leaving the wizard asks nothing.
  FIsAllDone = true;
  if (OnLog) OnLog(reason);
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
  if (source.Id.isEmpty() || !source.Failure.isEmpty()) {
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
  QString id = MergedIdentifier(FMergeCode, source.Id, FUsedIds, FPreferred);
  FUsedIds.insert(id.toUpper());
  QString targetName = id + QStringLiteral(".kvf");
  logName = targetName + QStringLiteral(" (") + name + u')';
  // The copy is made in a hidden folder of its own, and whatever the library writes beside it while it
  // takes its identifier (the kept state of a damaged record, the work file of a save) stays there and
  // goes with the folder: the main archive gains the finished record and nothing else.
  QTemporaryDir workFolder(FMainArcPath + QStringLiteral(".pulvoarc-XXXXXX"));
  if (!workFolder.isValid()) {
    failed(TranslateText("the copy cannot be created") + QStringLiteral(": ") + workFolder.errorString());
    return;
  }
  const QString work = workFolder.filePath(targetName);
  try {
    QString failure;
    bool repaired = false;
    if (!CopyFile(FSecondArcPath + name, work, failure) ||
        !GiveIdentifier(work, source.Id, id, repaired, failure)) {
      failed(failure);
      return;
    }
    // A record another program has given the name meanwhile is kept: the merged one takes the next free
    // identifier.
    for (int attempt = 1; !RenameNoReplace(work, FMainArcPath + targetName); ++attempt) {
      const int error = errno;
      if (error != EEXIST || attempt == kNameAttempts) {
        failed(SystemText(error));
        return;
      }
      const QString next = MergedIdentifier(FMergeCode, source.Id, FUsedIds, FPreferred);
      FUsedIds.insert(next.toUpper());
      bool again = false;
      if (next.isEmpty() || !GiveIdentifier(work, id, next, again, failure)) {
        failed(failure);
        return;
      }
      id = next;
      targetName = id + QStringLiteral(".kvf");
      logName = targetName + QStringLiteral(" (") + name + u')';
    }
    ++FMerged;
    log(repaired ? TranslateText("merged") + QStringLiteral(" (") +
                       TranslateText("the record was damaged: the merged copy is repaired, the source file is left "
                                     "as it was") +
                       u')'
                 : TranslateText("merged"));
  } catch (const std::exception& e) {
    failed(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    failed(TranslateText("State was not detected"));
  }
}

bool TKVFArcMerge::GiveIdentifier(const QString& file, const QString& currentId, const QString& id, bool& repaired,
                                  QString& failure) {
  OpenRecord record(file);
  if (record.h() <= 0) {
    failure = TranslateText("the record cannot be opened");
    return false;
  }
  // Its marks failed their checks: the save that gives the identifier writes the record repaired.
  repaired = IsKVFFileRepaired(record.h()) != SFX_FALSE;
  TBPInfoLib info;
  if (GetMeasInfo(record.h(), &info) == SFX_FALSE) {
    failure = TranslateText("the record's header cannot be read");
    return false;
  }
  // The identifier was chosen for the record the source archive listed: a file changed since is not the
  // one it was chosen for.
  if (NormalId(FromLibText(info._PatID)) != NormalId(currentId)) {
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
