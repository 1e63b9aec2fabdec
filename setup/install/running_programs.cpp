#include "install/running_programs.h"

#include "install/program_names.h"
#include "installation_programs.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace pulvo {
namespace {

using namespace programs;

// Lower case of the ASCII letters only, as the program names are compared.
QString AsciiLower(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

// What one process's folder gives; each read notes whether the rights refused it.
class TProcessFolder {
 public:
  explicit TProcessFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {}

  // The target of a link of the folder.
  std::optional<QString> Link(const char* name) {
    char target[PATH_MAX];
    const ssize_t size = ::readlink(Path(name).constData(), target, sizeof target);
    if (size < 0) return Refused();
    return QFile::decodeName(QByteArray(target, size));
  }
  // The bytes of a small file of the folder.
  std::optional<QByteArray> File(const char* name) {
    const int fd = ::open(Path(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refused();
    QByteArray bytes;
    char chunk[4096];
    ssize_t got = 0;
    while (bytes.size() < 65536 && (got = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
    const int error = errno;
    ::close(fd);
    if (got < 0) {
      errno = error;
      return Refused();
    }
    return bytes;
  }
  // A read was refused for lack of rights (rather than for the process having ended).
  bool Denied() const { return denied_; }
  bool Exists() const { return ::access(folder_.constData(), F_OK) == 0; }
  const QByteArray& Folder() const { return folder_; }

 private:
  QByteArray Path(const char* name) const { return folder_ + '/' + name; }
  std::nullopt_t Refused() {
    if (errno == EACCES || errno == EPERM) denied_ = true;
    return std::nullopt;
  }
  QByteArray folder_;
  bool denied_ = false;
};

// The program file as the command line names it: its first word, resolved against the working folder
// when relative; links followed where they can be. Empty where it does not tell (a bare name, found
// along a search path this process cannot see, or a working folder that cannot be read).
QString FileOfCommandLine(TProcessFolder& process, const QByteArray& commandLine) {
  const QString first = QFile::decodeName(commandLine.left(commandLine.indexOf('\0')));
  if (!first.contains(u'/')) return QString();
  QString file = first;
  if (!QDir::isAbsolutePath(first)) {
    const std::optional<QString> folder = process.Link("cwd");
    if (!folder || !QDir::isAbsolutePath(*folder)) return QString();
    file = *folder + u'/' + first;
  }
  const QString canonical = QFileInfo(file).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(file) : canonical;
}

}  // namespace

QList<TRunningProcess> RunningProcesses() { return RunningProcessesIn(QStringLiteral("/proc")); }

QList<TRunningProcess> RunningProcessesIn(const QString& procFolder) {
  QList<TRunningProcess> list;
  const QStringList entries = QDir(procFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const pid_t pid = static_cast<pid_t>(entry.toLong(&number));
    if (!number) continue;
    const QString base = procFolder + u'/' + entry;
    TProcessFolder process(base);
    // "pid (command) state parent ...": the command may hold blanks and brackets, the rest follows the last ")".
    pid_t parent = 0;
    if (const std::optional<QByteArray> stat = process.File("stat")) {
      const QList<QByteArray> fields = stat->mid(stat->lastIndexOf(')') + 1).simplified().split(' ');
      // A zombie has ended: its program no longer runs.
      if (!fields.isEmpty() && (fields[0] == "Z" || fields[0] == "X")) continue;
      if (fields.size() > 1) parent = static_cast<pid_t>(fields[1].toLong());
    }
    QString file = process.Link("exe").value_or(QString());
    // A program file replaced while it runs reads "… (deleted)".
    if (file.endsWith(QLatin1String(" (deleted)"))) file.chop(10);
    std::optional<QByteArray> commandLine;
    if (file.isEmpty()) {
      commandLine = process.File("cmdline");
      if (commandLine) file = FileOfCommandLine(process, *commandLine);
    }
    QString program = QFileInfo(file).fileName();
    if (program.isEmpty()) {
      if (const std::optional<QByteArray> comm = process.File("comm")) program = QString::fromLocal8Bit(*comm).trimmed();
    }
    if (program.isEmpty() && commandLine)
      program = QFileInfo(QFile::decodeName(commandLine->left(commandLine->indexOf('\0')))).fileName();
    // Nothing read: a process that ended meanwhile is gone; one that the rights hide is still listed.
    if (program.isEmpty() && (!process.Denied() || !process.Exists())) continue;
    const QFileInfo owner(base);
    const QString user = owner.owner().isEmpty() ? QString::number(owner.ownerId()) : owner.owner();
    list.append({pid, program, parent, file, user});
  }
  return list;
}

QStringList InstallationPrograms() {
  QStringList list;
  for (const char* name : kInstallationPrograms) list << QLatin1String(name);
  for (const char* name : {kPulvoStat, kTenvo, kKinetra}) list << QLatin1String(name);
  return list;
}

std::optional<TRunningProcess> PulvoProgramRunning(const QList<TRunningProcess>& processes, const QString& programFolder,
                                                   pid_t ownPid) {
  // The folder as the processes' files name it: links followed where it exists.
  const auto folderOf = [](const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? path : canonical);
  };
  const QString folder = folderOf(programFolder);
  const QStringList programs = InstallationPrograms();
  std::optional<TRunningProcess> untold;
  for (const TRunningProcess& p : processes) {
    if (p.pid == ownPid) continue;
    if (p.file.isEmpty()) {
      // Where its program lies cannot be told: it may be this installation's.
      if (!untold && (p.program.isEmpty() || programs.contains(AsciiLower(p.program)))) untold = p;
      continue;
    }
    if (folderOf(QFileInfo(p.file).absolutePath()) != folder) continue;
    if (programs.contains(AsciiLower(p.program))) return p;
  }
  return untold;
}

QString RunningProgramMessage(const TRunningProcess& process) {
  const QString exit = TranslateText("Exit all Pulvo applications.") + u'\n';
  if (!process.file.isEmpty())
    return exit + TranslateText("Still running: %1 (process %2, user %3).")
                      .arg(QDir::toNativeSeparators(process.file))
                      .arg(process.pid)
                      .arg(process.user);
  if (!process.program.isEmpty())
    return exit + TranslateText("Still running: %1 (process %2, user %3), whose program file cannot be read: it "
                                "may be a program of this installation.")
                      .arg(process.program)
                      .arg(process.pid)
                      .arg(process.user);
  return exit + TranslateText("Process %1 of user %2 cannot be read: it may be a program of this installation.")
                    .arg(process.pid)
                    .arg(process.user);
}

}  // namespace pulvo
