// A list of actions whose shortcuts can be suspended together, so that the same keys act on the page
// shown: suspended, the actions keep their enabled state but their keys do nothing.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;

namespace pulvo {

class TActionList : public QObject {
  Q_OBJECT
 public:
  explicit TActionList(QObject* parent = nullptr) : QObject(parent) {}

  void Add(QAction* action);
  const QList<QAction*>& Actions() const { return FActions; }

  bool IsSuspended() const { return FSuspended; }
  // Normal: every action takes its keys back; suspended: none answers its keys.
  void SetSuspended(bool suspended);
  void SetAllEnabled(bool enabled);
  // The keys of an action while the list is normal.
  QList<QKeySequence> KeysOf(const QAction* action) const;

 private:
  QList<QAction*> FActions;
  QList<QList<QKeySequence>> FKeys;
  bool FSuspended = false;
};

}  // namespace pulvo
