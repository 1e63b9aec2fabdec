// Which programs of the suite are running: the processes of the machine as /proc lists them, each
// named by the file of its program. Where that file cannot be read (another user's process, for anyone
// but root), the process is judged by what can be read: its command line, which names the program it was
// started as.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace pulvo {

struct TRunningProcess {
  pid_t pid = 0;
  // The file name of the program, without its folder; the command's name where the file cannot be told;
  // empty where nothing of the process can be read.
  QString program;
  pid_t parent = 0;
  // The program file's full path: as the process's program link names it, else as its command line does
  // (its first word, resolved against the process's working folder when relative, links followed where
  // this process may see them); empty where neither tells it (another user's program started by its bare
  // name, for anyone but root).
  QString file;
  QString user;     // the account that runs it (its number where the account has no name)
};

// A snapshot of the running processes.
QList<TRunningProcess> RunningProcesses();
using TProcessSnapshot = QList<TRunningProcess> (*)();
// The same of the process folders below procFolder (RunningProcesses reads "/proc"): each holds the
// program link "exe", the command line "cmdline" (its words ended by zero bytes), the working folder link
// "cwd", the command name "comm" and the status line "stat". A process that has ended (its folder gone, or
// a zombie) is left out; one of which nothing can be read for lack of rights is listed with its number
// and its user only.
QList<TRunningProcess> RunningProcessesIn(const QString& procFolder);

// The programs of an installation, by the names of their files in its program folder: every program of
// the build's one list of the installation (cmake/PulvoInstallSet.cmake), the uninstaller among them, and
// the programs of the family that other installations bring into the same folder (PulvoStat, Tenvo,
// Kinetra).
QStringList InstallationPrograms();

// "Is a program of this installation running?", the one question Setup asks before it changes an
// installation and the uninstaller before it removes one: the first process, other than ownPid, whose
// program file lies in the program folder and is one of InstallationPrograms (names compared without
// regard to the case of the ASCII letters); nothing when none runs. The programs of other installations
// (another user's, the package's, an older copy elsewhere) do not count. A process whose program file
// cannot be told, and whose name is one of InstallationPrograms or cannot be read either, may be a
// program of this installation: it is not taken as absent but answered (when no program of the
// installation is known to run), and the refusal says that it cannot be told.
std::optional<TRunningProcess> PulvoProgramRunning(const QList<TRunningProcess>& processes, const QString& programFolder,
                                                   pid_t ownPid = 0);

// The refusal shown while such a program runs: "Exit all Pulvo applications." and which program it is,
// with its process and the account that runs it, or, where its program file cannot be read, that it may be
// one of the installation's.
QString RunningProgramMessage(const TRunningProcess& process);

}  // namespace pulvo
