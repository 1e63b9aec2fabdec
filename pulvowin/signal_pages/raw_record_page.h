// One graph page of the examination window that shows the raw record of the selected reading beside
// the readings table. A page knows the file handle, the selected row and its quality, fills itself when
// it is shown or the row changes, and carries keyboard actions that are normal only while it is shown.
// While the conclusion editor is the active window and its text field has the focus, the actions that
// forward their key hand it to that field instead of acting on the charts.
#pragma once

#include <sfygox/sfygox.h>

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace pulvo {

class TRawRecordPage : public QWidget {
  Q_OBJECT
 public:
  TRawRecordPage(int32_t fileHandle, QWidget* parent);

  int32_t FileHandle() const { return FFileHandle; }
  int CurMeasNum() const { return FCurMeasNum; }
  TMeasQuality Quality() const { return FQuality; }

  // The selected row of the readings table and its quality; the page refreshes what it shows.
  void SetReading(int row, TMeasQuality quality);
  // The page became the shown graph page.
  virtual void Activate() = 0;

  // Normal (the keys act) or suspended actions.
  void SetActionsActive(bool active);
  bool ActionsActive() const { return FActionsActive; }
  const QList<QAction*>& PageActions() const { return FActions; }

  // The text field a forwarded key goes to, or null when keys act on the charts.
  std::function<QWidget*()> KeyTarget;

 protected:
  virtual void ReadingChanged() = 0;
  // A keyboard action of the page; forwardKey (with its text) is what the conclusion editor's field gets
  // instead, 0 for an action that is never forwarded.
  QAction* AddKeyAction(const QKeySequence& key, std::function<void()> run, int forwardKey = 0,
                        const QString& forwardText = QString());

  int32_t FFileHandle;
  int FCurMeasNum = 0;
  TMeasQuality FQuality = mq_NonMeas;

 private:
  QList<QAction*> FActions;
  bool FActionsActive = false;
};

// Types a key into a text field: a press and a release with that text.
void SendKeyTo(QWidget* field, int key, const QString& text);
// The field when its window is the active window and the field has the focus; else null.
QWidget* FocusedEditorField(QWidget* field);

// The graph page after or before index among count pages, wrapping around.
int NextGraphPage(int index, int count);
int PrevGraphPage(int index, int count);

}  // namespace pulvo
