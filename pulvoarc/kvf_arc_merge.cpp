#include "kvf_arc_merge.h"

#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  const int16_t entry = GetArcIndex(ToLibPath(FMainArcPath).c_str(), ToLibPath(ProgramFolder()).c_str());
  if (entry < 0) return;
  for (int i = 0; i < GetArcFileCount(entry); ++i) {
    TArcPatInfo info;
    uint8_t state = 0;
    if (GetPatInfoFromArc(entry, static_cast<int16_t>(i), &info) == SFX_FALSE) continue;
    // A file the index could not read carries no identifier it knows of.
    if (GetArcFileState(entry, static_cast<int16_t>(i), &state) != SFX_FALSE && state != 0) continue;
    FUsedIds.insert(FromLibText(info._PatID).trimmed().toUpper());
  }
}

void TKVFArcMerge::Merge_Start() {
  if (!CopyFile) CopyFile = CopyKVFFile;
  FIsAllDone = false;
  CollectUsedIdentifiers();
  const QStringList files = DataFiles(FSecondArcPath);
  const int n = static_cast<int>(files.size());
  for (int k = 1; k <= n; ++k) {
    MergeFile(files[k - 1]);
    if (OnProgress) OnProgress(MergePercent(k, n));
    if (OnStep) OnStep();
  }
  FIsAllDone = true;
  if (OnLog) {
    OnLog(QString());
    OnLog(QString());
    OnLog(TranslateText("All done!"));
  }
}

void TKVFArcMerge::MergeFile(const QString& name) {
  const QString logName = FMergeCode + name;
  const QString target = FMainArcPath + logName;
  const auto log = [this, &logName](const QString& text) {
    if (OnLog) OnLog(logName + u' ' + text);
  };
  const auto failed = [&log](const QString& reason) {
    log(TranslateText("merging file error") + u'!' + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')'));
  };
  if (QFileInfo::exists(target)) {
    log(TranslateText("already exists"));
    return;
  }
  // Hidden and without the data files' extension: no program lists it while it is made.
  const QString work = FMainArcPath + u'.' + logName + QStringLiteral(".merging");
  try {
    QString failure;
    if (!CopyFile(FSecondArcPath + name, work, failure)) {
      QFile::remove(work);
      failed(failure);
      return;
    }
    if (!GiveIdentifier(work, failure)) {
      QFile::remove(work);
      failed(failure);
      return;
    }
    if (!RenameNoReplace(work, target)) {
      QFile::remove(work);
      if (QFileInfo::exists(target))
        log(TranslateText("already exists"));
      else
        failed(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    log(TranslateText("merged"));
  } catch (const std::exception& e) {
    QFile::remove(work);
    failed(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QFile::remove(work);
    failed(TranslateText("State was not detected"));
  }
}

bool TKVFArcMerge::GiveIdentifier(const QString& file, QString& failure) {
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
  const QString id = (FMergeCode + FromLibText(info._PatID).trimmed()).left(kPatientIdWidth);
  // Two records of one identifier would be taken for one patient's: the second is refused.
  if (FUsedIds.contains(id.toUpper())) {
    failure = TranslateText("the patient identifier") + QStringLiteral(" \"") + id + QStringLiteral("\" ") +
              TranslateText("is already used in the main archive");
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
  FUsedIds.insert(id.toUpper());
  return true;
}

}  // namespace pulvo
