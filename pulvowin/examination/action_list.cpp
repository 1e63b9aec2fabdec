/*
 * Keeps two parallel lists, the actions and the shortcuts each had when added, so that suspending
 * can clear the keys and resuming can put them back.
 */
#include "examination/action_list.h"

#include <QAction>

namespace pulvo {

void TActionList::Add(QAction* action) {
  FActions << action;
  // The keys are saved before a suspended list clears them; the other order would save none.
  FKeys << action->shortcuts();
  if (FSuspended) action->setShortcuts({});
}

void TActionList::SetSuspended(bool suspended) {
  FSuspended = suspended;
  for (qsizetype i = 0; i < FActions.size(); ++i) FActions[i]->setShortcuts(suspended ? QList<QKeySequence>() : FKeys[i]);
}

void TActionList::SetAllEnabled(bool enabled) {
  for (QAction* action : FActions) action->setEnabled(enabled);
}

QList<QKeySequence> TActionList::KeysOf(const QAction* action) const {
  const qsizetype i = FActions.indexOf(const_cast<QAction*>(action));
  return i < 0 ? QList<QKeySequence>() : FKeys[i];
}

}  // namespace pulvo
