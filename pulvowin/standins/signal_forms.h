// Stand-ins for the signal panels and the set-up window of signals (subsystem 5).
#pragma once

#include "standins/standin_dialog.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace pulvo {

// One signal panel's settings.
struct TBPSignalPanel {
  QString Name;
};

class TBPSignalPanels {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  const TBPSignalPanel& GetItems(int index) const { return FItems[index]; }
  void Add(const TBPSignalPanel& panel) { FItems << panel; }
  // Lays the panels out again after the analysis settings changed.
  void UpdatePanels() {}

 private:
  QList<TBPSignalPanel> FItems;
};

// "Signal setup": a modeless check list of the panels.
class TSignalsSelectForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TSignalsSelectForm(QWidget* parent = nullptr);
  TBPSignalPanels* BPSignalPanels = nullptr;
  void Execute() { show(); }
  void UpdateState() {}
};

// "Print the signals", made per use.
class TSignalsSetupForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TSignalsSetupForm(QWidget* parent = nullptr);
  TBPSignalPanels BPSignalPanels;
  void SetFileH(int32_t fileHandle) { FFileHandle = fileHandle; }
  void SetNumMeas(int reading) { FReading = reading; }

 private:
  int32_t FFileHandle = -1;
  int FReading = 0;
};

}  // namespace pulvo
