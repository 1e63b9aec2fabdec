/*
 * Builds the signal printing dialog around its own panel collection.
 */
#include "standins/signal_forms.h"

#include "util/translate.h"

#include <QLabel>

namespace pulvo {

TSignalsSetupForm::TSignalsSetupForm(QWidget* parent)
    : TStandInDialog(N_("Print the signals"), parent),
      BPSignalPanels(std::make_unique<TBPSignalPanels>(nullptr, false, -1, bpspwmManual, false)) {
  // The panels are borrowed, so destroying this dialog must not delete them.
  BPSignalPanels->SetOwnsPanels(false);
}

}  // namespace pulvo
