/*
 * Moves a shared dialog between owner windows by changing its parent and window flags together.
 * SetDialogOwner does the move, and TDialogOwnerScope wraps it for one showing and undoes it.
 */
#include "ui/dialog_owner.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace pulvo {
namespace {

// Whether the dialog stays on top by its own design, noted before an owner first changes its flags.
constexpr char kOwnStaysOnTop[] = "pulvoOwnStaysOnTop";

}  // namespace

QWidget* CurrentOwnerWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void SetDialogOwner(QWidget* dialog, QWidget* owner) {
  if (dialog == nullptr) return;
  QWidget* window = owner != nullptr ? owner->window() : CurrentOwnerWindow();
  // A dialog cannot be a child of itself or of its own descendant.
  if (window == dialog || (window != nullptr && dialog->isAncestorOf(window))) window = nullptr;
  Qt::WindowFlags flags = dialog->windowFlags();
  QVariant own = dialog->property(kOwnStaysOnTop);
  // Noted once: after a showing above an on-top owner the flag may be the owner's, not the
  // dialog's.
  if (!own.isValid()) {
    own = flags.testFlag(Qt::WindowStaysOnTopHint);
    dialog->setProperty(kOwnStaysOnTop, own);
  }
  const bool ownerOnTop = window != nullptr && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  flags.setFlag(Qt::WindowStaysOnTopHint, own.toBool() || ownerOnTop);
  if (!flags.testFlag(Qt::Window)) flags |= Qt::Dialog;
  // setParent hides the widget even when nothing changes, so an unneeded call is skipped.
  if (dialog->parentWidget() == window && flags == dialog->windowFlags()) return;
  dialog->setParent(window, flags);
}

TDialogOwnerScope::TDialogOwnerScope(QWidget* dialog, QWidget* owner)
    : FDialog(dialog),
      FParent(dialog != nullptr ? dialog->parentWidget() : nullptr),
      FFlags(dialog != nullptr ? dialog->windowFlags() : Qt::WindowFlags()) {
  SetDialogOwner(dialog, owner);
}

TDialogOwnerScope::~TDialogOwnerScope() {
  // A dialog destroyed meanwhile is left alone; a parent destroyed meanwhile reads as null, making
  // the dialog top-level again.
  if (FDialog.isNull() || (FDialog->parentWidget() == FParent.data() && FDialog->windowFlags() == FFlags)) return;
  FDialog->hide();
  FDialog->setParent(FParent.data(), FFlags);
}

}  // namespace pulvo
