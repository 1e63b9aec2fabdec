// Pulvoview, the viewer build of the main program: what it takes from its command line, the forms it
// makes at its start, and the opening of the file it was started on.
#pragma once

#include "startup.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pulvo {

// At most two arguments count: "/embedded" as the first or the second sets the embedded mode; a first
// argument other than "/embedded" names the file to open at the start.
struct TViewerCommandLine {
  QString File;
  bool Embedded = false;
};
TViewerCommandLine ParseViewerCommandLine(const QStringList& arguments);

// The viewer's forms in their order (no CD/DVD manager, packing, archive browser, append-mode,
// special-interval or web-socket monitor window).
void CreateViewerForms(const std::function<void(const char*)>& log);

// Opens the file named on the command line, when there is one, and keeps its folder for the open dialog.
void PulvoviewLoadFile(const TViewerCommandLine& commandLine);

// The start of the viewer: the main window's variant and the start-up's.
TProgramVariant ViewerVariant(const TViewerCommandLine& commandLine);

}  // namespace pulvo
