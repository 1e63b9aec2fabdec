// Outside command-line tools (the DICOM tools) started as processes: an argument list, never a shell
// command line, so no value can turn into a further argument or a command; a private working folder;
// and a time limit, after which the tool is stopped. On the main thread the event loop keeps running
// meanwhile (user input waits).
#pragma once

#include <QString>
#include <QStringList>

namespace pulvo {

struct TToolRun {
  bool Started = false;   // the process could be started
  bool Finished = false;  // it ended by itself within the time limit
  int ExitCode = -1;
  QString Errors;         // what it wrote to its error channel
};

TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingFolder,
                 int timeoutMs);

// The path of an outside tool: the first executable file of the name in the folders, in their order;
// empty when there is none.
QString FindTool(const QString& name, const QStringList& folders);

}  // namespace pulvo
