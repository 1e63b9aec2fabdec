#include "integrations/tool_process.h"

#include "integrations/event_wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace pulvo {

TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingFolder,
                 int timeoutMs) {
  TToolRun run;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(10000)) return run;
  run.Started = true;
  // On the program's main thread its windows stay alive during the wait; on another thread (the
  // web-socket server's) the wait blocks, so that no further request of that thread starts meanwhile.
  if (QThread::currentThread() == QCoreApplication::instance()->thread())
    run.Finished = WaitWithEvents([&process] { return process.state() == QProcess::NotRunning; },
                                  QDeadlineTimer(timeoutMs));
  else
    run.Finished = process.waitForFinished(timeoutMs);
  if (!run.Finished) {
    process.kill();
    process.waitForFinished(5000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    run.ExitCode = process.exitCode();
  } else {
    run.Finished = false;
  }
  run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

QString FindTool(const QString& name, const QStringList& folders) {
  return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

}  // namespace pulvo
