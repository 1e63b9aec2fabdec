// A window's commands and the text fields inside it share some keys: under the X11 key scheme a line
// edit or a text editor takes Ctrl+E (end of line), Ctrl+D (delete) and others for itself, and a key the
// focused field claims never reaches the window's shortcut. The window's commands are what the user
// meant: its menu names their keys, the field's editing keys are named nowhere.
#pragma once

#include <QList>

class QAction;
class QWidget;

namespace pulvo {

// From now on a text field of the window, or of a tool window it owns (a floating dock), leaves a key to
// the window while one of the actions has that key and is enabled and visible. Where the actions act
// is still their own shortcut contexts' affair. The rule lives as long as the window.
void KeepShortcutsOverTextFields(QWidget* window, const QList<QAction*>& actions);

}  // namespace pulvo
