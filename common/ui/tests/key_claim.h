// A text field's claim on a key, as the X11 key scheme makes it: there a line edit or a text editor
// claims Ctrl+E (end of line), Ctrl+D (delete) and more for itself when asked before the shortcuts are
// looked up, so that a window's shortcut on the key never runs. The tests' offscreen platform has the
// Windows key scheme, which binds none of these; the claim is made here as the field makes it under X11.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QWidget>

namespace pulvo::test {

class KeyClaim : public QObject {
 public:
  KeyClaim(QWidget* field, const QKeySequence& key) : QObject(field), FKey(key) { field->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) != FKey) return false;
    key->accept();
    return true;
  }

 private:
  QKeySequence FKey;
};

}  // namespace pulvo::test
