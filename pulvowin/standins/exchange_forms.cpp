/*
 * Passes each dialog's title to TStandInDialog; only the CD/DVD manager also passes false as a
 * third argument.
 */
#include "standins/exchange_forms.h"

#include "util/translate.h"

namespace pulvo {

TCDManagerForm::TCDManagerForm(QWidget* parent) : TStandInDialog(N_("CD/DVD Manager"), parent, false) {}
TFrmExport::TFrmExport(QWidget* parent) : TStandInDialog(N_("Data export"), parent) {}
TFrmPack::TFrmPack(QWidget* parent) : TStandInDialog(N_("Packing"), parent) {}

}  // namespace pulvo
