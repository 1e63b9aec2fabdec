// The owner of a dialog. A dialog that several windows open (the connection dialog, the append question,
// the schedule periods editor ...) is made once and lives on; each time a window opens it, it becomes
// that window's dialog: the window's child, so that the window manager keeps it above its owner and
// centres it there, and kept on top when its owner is kept on top, so that an owner above the other
// windows never hides it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace pulvo {

// Makes `dialog` the dialog of the window of `owner`. Without an owner the dialog goes to the modal
// window in front, else to the active window, else it stays a window of its own. Call it while the
// dialog is hidden, before showing it.
void SetDialogOwner(QWidget* dialog, QWidget* owner);

// The window a dialog without a named owner belongs to: the modal window in front, else the active one.
QWidget* CurrentOwnerWindow();

// Gives a long-lived dialog its owner for one showing and gives it back the parent it had afterwards, so
// that it never dies with a window that once opened it.
class TDialogOwnerScope {
 public:
  TDialogOwnerScope(QWidget* dialog, QWidget* owner);
  ~TDialogOwnerScope();
  TDialogOwnerScope(const TDialogOwnerScope&) = delete;
  TDialogOwnerScope& operator=(const TDialogOwnerScope&) = delete;

 private:
  QPointer<QWidget> FDialog;
  QPointer<QWidget> FParent;
  Qt::WindowFlags FFlags;
};

}  // namespace pulvo
