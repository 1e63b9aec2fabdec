// Which programs of the suite are running: the processes of the machine as /proc lists them, each
// named by the file name of its program (its command name where the program file cannot be read, as
// with other users' processes).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace pulvo {

struct TRunningProcess {
  pid_t pid = 0;
  QString program;  // the file name of the program, without its folder
  pid_t parent = 0;
  QString file;     // the program file's full path; empty where it cannot be read (another user's process)
  QString user;     // the account that runs it (its number where the account has no name)
};

// A snapshot of the running processes.
QList<TRunningProcess> RunningProcesses();
using TProcessSnapshot = QList<TRunningProcess> (*)();

// The programs of an installation, by the names of their files in its program folder: every program of
// the build's one list of the installation (cmake/PulvoInstallSet.cmake), the uninstaller among them, and
// the programs of the family that other installations bring into the same folder (PulvoStat, Tenvo,
// Kinetra).
QStringList InstallationPrograms();

// "Is a program of this installation running?", the one question Setup asks before it changes an
// installation and the uninstaller before it removes one: the first process, other than ownPid, whose
// program file lies in the program folder and is one of InstallationPrograms (names compared without
// regard to the case of the ASCII letters); nothing when none runs. The programs of other installations
// (another user's, the package's, an older copy elsewhere) do not count, nor does a process whose program
// file cannot be read (another user's, for anyone but root).
std::optional<TRunningProcess> PulvoProgramRunning(const QList<TRunningProcess>& processes, const QString& programFolder,
                                                   pid_t ownPid = 0);

// The refusal shown while such a program runs: "Exit all Pulvo applications." and which program it is,
// with its process and the account that runs it.
QString RunningProgramMessage(const TRunningProcess& process);

}  // namespace pulvo
