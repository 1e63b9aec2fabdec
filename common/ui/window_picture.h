// Pictures of windows for the programs' picture tools (run under a virtual display): the window as it is
// drawn once pending events have run, saved as a picture file, with one line on standard error that says
// whether it was saved.
#pragma once

#include <QString>

class QWidget;

namespace pulvo {

bool SaveWindowPicture(QWidget* window, const QString& path);

}  // namespace pulvo
