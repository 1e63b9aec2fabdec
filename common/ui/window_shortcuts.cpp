#include "ui/window_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace pulvo {
namespace {

// Before a shortcut is looked up, the widget with the keyboard is asked whether it wants the key
// itself (ShortcutOverride); an answer left unaccepted lets the shortcut run. The question goes to
// whichever field has the keyboard, also one made long after the window (the fields of a record opened
// later), so the application's filter hears it.
class TWindowKeysFirst : public QObject {
 public:
  TWindowKeysFirst(QWidget* window, const QList<QAction*>& actions) : QObject(window), FWindow(window) {
    for (QAction* action : actions) FActions << action;
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    if (!InWindow(static_cast<QWidget*>(watched))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QPointer<QAction>& action : FActions) {
      if (action.isNull() || !action->isEnabled() || !action->isVisible()) continue;
      if (!action->shortcuts().contains(pressed)) continue;
      // Not taken by the field: the window's shortcut runs.
      event->ignore();
      return true;
    }
    return false;
  }

 private:
  // The widget lies in the window or in a tool window of it, whose keys Qt hands to the window's
  // shortcuts as well.
  bool InWindow(const QWidget* widget) const {
    const QWidget* window = widget->window();
    while (window != nullptr && window != FWindow && window->windowType() == Qt::Tool &&
           window->parentWidget() != nullptr)
      window = window->parentWidget()->window();
    return window == FWindow;
  }

  QWidget* FWindow;
  QList<QPointer<QAction>> FActions;
};

}  // namespace

void KeepShortcutsOverTextFields(QWidget* window, const QList<QAction*>& actions) {
  new TWindowKeysFirst(window, actions);
}

}  // namespace pulvo
