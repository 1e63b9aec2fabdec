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
};

// A snapshot of the running processes.
QList<TRunningProcess> RunningProcesses();
using TProcessSnapshot = QList<TRunningProcess> (*)();

// Setup's check: true when a program of the suite runs (Pulvowin, PulvoCompare, Pulvoview, the
// uninstaller, PulvoQuality, Arvelo, PulvoStat), compared without regard to case.
bool PulvoProgramRunning(const QList<TRunningProcess>& processes);

// The uninstaller's check: true when none runs of PulvoArc, PulvoCompare, Pulvowin, PulvoStat, Pulvoview,
// Setup, Kinetra, Tenvo, ArvGenerator, Arvelo and no other uninstaller than the process ownPid; ASCII
// letters compared without regard to case.
bool CheckPulvoComponentsOpened(const QList<TRunningProcess>& processes, pid_t ownPid);

}  // namespace pulvo
