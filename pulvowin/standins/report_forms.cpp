/*
 * Passes the regressions dialog's untranslated caption to the base, which translates it.
 */
#include "standins/report_forms.h"

#include "util/translate.h"

namespace pulvo {

TReportCorrSetupForm::TReportCorrSetupForm(QWidget* parent) : TStandInDialog(N_("Regressions"), parent) {}

}  // namespace pulvo
