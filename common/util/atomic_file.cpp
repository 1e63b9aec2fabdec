#include "util/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pulvo {
namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool Fail(QString* error, int code) {
  if (error != nullptr) *error = SystemError(code);
  return false;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= n;
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error) {
  const QFileInfo info(fileName);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, errno);
  int code = 0;
  struct stat old {};
  // mkstemp makes the file private; the new file takes the old one's permissions, or the usual ones.
  const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  errno = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) code = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(temp.constData(), target.constData()) != 0) code = errno;
  if (code != 0) {
    ::unlink(temp.constData());
    return Fail(error, code);
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace pulvo
