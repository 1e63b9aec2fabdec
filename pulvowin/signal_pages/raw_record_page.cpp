/*
 * Holds the row and quality a graph page works on and runs its keyboard actions. SetReading stores
 * both values before it calls the subclass, whose refresh reads them. The actions share one
 * enabled state and decide at each trigger whether to act or to pass a key to a text field.
 */
#include "signal_pages/raw_record_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

namespace pulvo {

TRawRecordPage::TRawRecordPage(int32_t fileHandle, QWidget* parent) : QWidget(parent), FFileHandle(fileHandle) {}

void TRawRecordPage::SetReading(int row, TMeasQuality quality) {
  FCurMeasNum = row;
  FQuality = quality;
  ReadingChanged();
}

void TRawRecordPage::SetActionsActive(bool active) {
  FActionsActive = active;
  for (QAction* action : FActions) action->setEnabled(active);
}

QAction* TRawRecordPage::AddKeyAction(const QKeySequence& key, std::function<void()> run, int forwardKey,
                                      const QString& forwardText) {
  auto* action = new QAction(this);
  action->setShortcut(key);
  // Window context lets the key work while the focus is elsewhere in the window, such as in the
  // readings table.
  action->setShortcutContext(Qt::WindowShortcut);
  action->setEnabled(FActionsActive);
  connect(action, &QAction::triggered, this, [this, run = std::move(run), forwardKey, forwardText] {
    // KeyTarget is asked at each trigger, so it may be set after the actions were created.
    if (forwardKey != 0 && KeyTarget) {
      if (QWidget* field = KeyTarget()) {
        SendKeyTo(field, forwardKey, forwardText);
        return;
      }
    }
    run();
  });
  addAction(action);
  FActions << action;
  return action;
}

void SendKeyTo(QWidget* field, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(field, &release);
}

QWidget* FocusedEditorField(QWidget* field) {
  if (field == nullptr || !field->isVisible()) return nullptr;
  if (field->window() != QApplication::activeWindow() || !field->hasFocus()) return nullptr;
  return field;
}

int NextGraphPage(int index, int count) { return count <= 0 ? 0 : (index + 1) % count; }

// Adding count first keeps the dividend from going negative: page 0 of 4 gives (0 + 4 - 1) % 4 =
// 3.
int PrevGraphPage(int index, int count) { return count <= 0 ? 0 : (index + count - 1) % count; }

}  // namespace pulvo
