/*
 * Runs an external program to its end, blocking the caller, and reads the PDF answer from the
 * output of one such run.
 */
#include "util/desktop_tools.h"

#include <QProcess>
#include <QStandardPaths>

namespace pulvo {

TToolResult RunDesktopTool(const QString& tool, const QStringList& arguments, int timeoutMs) {
  TToolResult result;
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return result;
  result.found = true;
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  // A tool that reads its input meets end of file at once instead of waiting for an answer.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  // Also false when the program could not be started; either way found stays true, ok false and
  // output empty.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return result;
  }
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
  return result;
}

bool PdfViewerInstalled() {
  const TToolResult answer =
      RunDesktopTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  // A query that succeeds but prints only blanks or a line end counts as no viewer.
  return answer.ok && !answer.output.trimmed().isEmpty();
}

}  // namespace pulvo
