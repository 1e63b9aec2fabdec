#include "install/running_programs.h"

#include "install/program_names.h"
#include "installation_programs.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

}  // namespace

QList<TRunningProcess> RunningProcesses() {
  QList<TRunningProcess> list;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const pid_t pid = static_cast<pid_t>(entry.toLong(&number));
    if (!number) continue;
    const QString base = QStringLiteral("/proc/") + entry;
    QString file = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
    // A program file replaced while it runs reads "… (deleted)".
    if (file.endsWith(QLatin1String(" (deleted)"))) file.chop(10);
    QString program = QFileInfo(file).fileName();
    if (program.isEmpty()) {
      QFile comm(base + QStringLiteral("/comm"));
      if (!comm.open(QIODevice::ReadOnly)) continue;
      program = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    if (program.isEmpty()) continue;
    const QFileInfo owner(base);
    const QString user = owner.owner().isEmpty() ? QString::number(owner.ownerId()) : owner.owner();
    // "pid (command) state parent ...": the command may hold blanks and brackets, the rest follows the last ")".
    QFile stat(base + QStringLiteral("/stat"));
    pid_t parent = 0;
    if (stat.open(QIODevice::ReadOnly)) {
      const QByteArray line = stat.readAll();
      const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
      if (fields.size() > 1) parent = static_cast<pid_t>(fields[1].toLong());
    }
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
  for (const TRunningProcess& p : processes) {
    if (p.pid == ownPid || p.file.isEmpty() || folderOf(QFileInfo(p.file).absolutePath()) != folder) continue;
    if (programs.contains(AsciiLower(p.program))) return p;
  }
  return std::nullopt;
}

QString RunningProgramMessage(const TRunningProcess& process) {
  return TranslateText("Exit all Pulvo applications.") + u'\n' +
         TranslateText("Still running: %1 (process %2, user %3).")
             .arg(QDir::toNativeSeparators(process.file.isEmpty() ? process.program : process.file))
             .arg(process.pid)
             .arg(process.user);
}

}  // namespace pulvo
