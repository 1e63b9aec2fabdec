// Which programs of the suite are running: the processes of the machine as /proc lists them, each
// named by the file name of its program (its command name where the program file cannot be read, as
// with other users' processes).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace pulvo {

struct TRunningProcess {
  pid_t pid = 0;
  QString program;  // the file name of the program, without its folder
  pid_t parent = 0;
  QString file;     // the program file's full path; empty where it cannot be read (another user's process)
};

// A snapshot of the running processes.
QList<TRunningProcess> RunningProcesses();
using TProcessSnapshot = QList<TRunningProcess> (*)();

// Setup's check: true when a program of the suite (Pulvowin, PulvoCompare, Pulvoview, the uninstaller,
// PulvoQuality, Arvelo, PulvoStat; names compared without regard to case) runs from the program folder
// of the installation Setup would change. The programs of other installations (another user's, the
// package's) do not hinder it.
bool PulvoProgramRunning(const QList<TRunningProcess>& processes, const QString& programFolder);

// The uninstaller's check: true when none runs of PulvoArc, PulvoCompare, Pulvowin, PulvoStat, Pulvoview,
// Setup, Kinetra, Tenvo, ArvGenerator, Arvelo and no other uninstaller than the process ownPid; ASCII
// letters compared without regard to case.
bool CheckPulvoComponentsOpened(const QList<TRunningProcess>& processes, pid_t ownPid);

}  // namespace pulvo
