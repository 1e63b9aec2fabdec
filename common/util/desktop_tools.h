// The desktop's own tools: those an installation asks to take note of what it registered (xdg-mime,
// update-mime-database, update-desktop-database, udevadm) and the question every program asks before it
// hands a user guide to the desktop. Each tool is started with an argument list (no shell) and waited
// for; a tool that is not installed is passed over.
#pragma once

#include <QString>
#include <QStringList>

namespace pulvo {

struct TToolResult {
  bool found = false;  // the tool is installed
  bool ok = false;     // it ran and ended with exit code 0
  QString output;      // what it wrote to its standard output
};

TToolResult RunDesktopTool(const QString& tool, const QStringList& arguments, int timeoutMs = 30000);

// Whether the desktop has a default program for PDF files (the user guides are PDF files): the one
// answer Setup's note after an installation and every program's F1 go by.
bool PdfViewerInstalled();

}  // namespace pulvo
