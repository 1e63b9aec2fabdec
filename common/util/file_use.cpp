#include "util/file_use.h"

#include "util/library_texts.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo {
namespace {

// A descriptor closed when it goes.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : FFd(fd) {}
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }

 private:
  int FFd;
};

constexpr int kProbeFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

QString SystemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The errno of creating a file in the folder; 0 when one could be made (it is removed again).
int FolderRefusal(const QString& folder) {
  QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.pulvo-probe.XXXXXX"));
  // mkostemp creates the file exclusively: it neither follows nor reuses anything already at the name.
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.constData());
  return 0;
}

}  // namespace

TFileUse ProbeFileUse(const QString& path) {
  TFileUse use;
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (name.isEmpty() || ::stat(name.constData(), &st) != 0) return use;
  use.Exists = true;
  // Only a plain file is a data file; anything else is neither read nor written here.
  if (!S_ISREG(st.st_mode)) return use;
  const TDescriptor reader(::open(name.constData(), O_RDONLY | kProbeFlags));
  use.Readable = reader.Valid();
  if (use.Readable) {
    // An exclusive lock is refused while anybody else holds the file, to read or to write.
    if (::flock(reader.Get(), LOCK_EX | LOCK_NB) == 0)
      ::flock(reader.Get(), LOCK_UN);
    else
      use.Held = errno == EWOULDBLOCK;
  }
  // Opened to write without creating or cutting anything: the permissions, the medium and the
  // process's rights all answer at once, as they will for the real open.
  const TDescriptor writer(::open(name.constData(), O_WRONLY | kProbeFlags));
  use.Writable = writer.Valid();
  return use;
}

bool RefusedAsReadOnly(const QString& path, uint8_t state) {
  // 32: the file could not be opened for reading and writing.
  return state == 32 && ProbeFileUse(path).ReadOnly();
}

QString ReadOnlyRefusalText(const QString& path) {
  return TranslateText("This file cannot be written: it is read-only. Copy it where it may be written, or ask for "
                       "the right to write it.") +
         u'\n' + QDir::toNativeSeparators(path);
}

QString OpenFailureText(const QString& path, uint8_t state) {
  QString text;
  if (state == 16 || state == 27) {
    text = TranslateText("File damaged!");
  } else if (state == 32) {
    text = ProbeFileUse(path).Held ? TranslateText("File reading error! File might be used by other software.")
                                   : TranslateText("File reading error");
  } else {
    text = TranslateText(DeviceResultText(state));
  }
  return text + u'\n' + QDir::toNativeSeparators(path);
}

QString WriteRefusalReason(const QString& path) {
  const QFileInfo info(path);
  if (const int code = FolderRefusal(info.absolutePath()))
    return TranslateText("no file can be created in its folder %1 (%2)")
        .arg(QDir::toNativeSeparators(info.absolutePath()), SystemWords(code));
  const QByteArray name = QFile::encodeName(info.absoluteFilePath());
  struct stat st {};
  if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
  const TDescriptor writer(::open(name.constData(), O_WRONLY | kProbeFlags));
  if (!writer.Valid()) return TranslateText("the file may not be written (%1)").arg(SystemWords(errno));
  return QString();
}

QString WriteFailureText(const QString& path, const QString& reason) {
  const QString refusal = WriteRefusalReason(path);
  return TranslateText("Cannot write the file %1: %2")
      .arg(QDir::toNativeSeparators(path), refusal.isEmpty() ? reason : refusal);
}

QString SaveFailureText(const QString& path, uint8_t state) {
  const QString refusal = WriteRefusalReason(path);
  const QString file = QDir::toNativeSeparators(path);
  return TranslateText(DeviceResultText(state)) + u'\n' +
         (refusal.isEmpty() ? file : TranslateText("Cannot write the file %1: %2").arg(file, refusal));
}

QString ReadOnlyFileNotice() {
  return TranslateText("This file cannot be written: it is open for reading only, and changes to it cannot be saved.");
}

}  // namespace pulvo
