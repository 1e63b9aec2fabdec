/*
 * Gives the dialog its title and leaves the rest to TStandInDialog.
 */
#include "standins/exam_dialogs.h"

#include "util/translate.h"

namespace pulvo {

TFrmSpecInterv::TFrmSpecInterv(QWidget* parent) : TStandInDialog(N_("Additional special intervals"), parent) {}

}  // namespace pulvo
