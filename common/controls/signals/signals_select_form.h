// "Signal setup": the small modeless window, always on top, in which the user ticks which signal panels
// of the examination window are shown and whether every panel or only the lowest one carries time
// labels. One instance lives for the whole program; the caller hands it the current container. Its list is
// made when it is first shown or updated.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pulvo {

class TBPSignalPanels;

class TSignalsSelectForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TSignalsSelectForm(QWidget* parent = nullptr);
  ~TSignalsSelectForm() override;

  // The container whose panels are listed; not owned, and it may go away while the window lives.
  QPointer<TBPSignalPanels> BPSignalPanels;

  // Refreshes the window from the container, then shows it without waiting.
  void Execute();
  // Takes the stored time-label choice and lists the container's panels again.
  void UpdateState();

  // The widgets, made on first show or by UpdateState.
  QFrame* GroupBox1 = nullptr;
  QListWidget* PanelCheckBox = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void BuildContents() override;

 private:
  void FillList();
  void ItemTicked(QListWidgetItem* item);
  void ApplyTimeLabels();
};

}  // namespace pulvo
