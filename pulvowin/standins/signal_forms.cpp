#include "standins/signal_forms.h"

#include "util/translate.h"

#include <QLabel>

namespace pulvo {

TSignalsSelectForm::TSignalsSelectForm(QWidget* parent) : TStandInDialog(N_("Signal setup"), parent, false) {}

TSignalsSetupForm::TSignalsSetupForm(QWidget* parent) : TStandInDialog(N_("Print the signals"), parent) {}

}  // namespace pulvo
