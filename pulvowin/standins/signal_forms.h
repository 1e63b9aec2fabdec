// Stand-in for signal printing (subsystem 5).
#pragma once

#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "standins/standin_dialog.h"

#include <cstdint>
#include <memory>

namespace pulvo {

// "Print the signals", made per use; it borrows the examination window's panels.
class TSignalsSetupForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TSignalsSetupForm(QWidget* parent = nullptr);
  std::unique_ptr<TBPSignalPanels> BPSignalPanels;
  void SetFileH(int32_t fileHandle) { FFileHandle = fileHandle; }
  void SetNumMeas(int reading) { FReading = reading; }

 private:
  int32_t FFileHandle = -1;
  int FReading = 0;
};

}  // namespace pulvo
