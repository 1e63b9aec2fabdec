// "Signals": the signal panels of the selected reading, with the keyboard actions that move, stretch
// and compress them and switch their pointer mode.
#pragma once

#include "controls/signals/signal_panels.h"
#include "signal_pages/raw_record_page.h"

namespace pulvo {

class TSignalsPage : public TRawRecordPage {
  Q_OBJECT
 public:
  TSignalsPage(int32_t fileHandle, QWidget* parent = nullptr);

  // The panels show the selected reading; until then they hold none.
  void FillSignalPanels();
  // Shown: the panels are filled unless they already hold the reading, and the keys act.
  void Activate() override;
  // F6: the next visible panel becomes active; or the panel with that number.
  void ActiveGraphActionExecute();
  void SetActGraph(int NewNum);
  // The hint of the status bar for the pointer mode of the panels.
  QString StatusHint() const;

  QWidget* BigSignalPanel = nullptr;
  TBPSignalPanels* BPSignalPanels = nullptr;
  bool IsBigSignalLoaded = false;

 signals:
  // A panel was clicked: the readings table may take the focus back.
  void FocusRequested();
  // The pointer mode of the panels changed, and with it the status hint.
  void HintChanged();

 protected:
  void ReadingChanged() override;
};

}  // namespace pulvo
