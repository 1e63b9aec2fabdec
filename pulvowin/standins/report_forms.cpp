#include "standins/report_forms.h"

#include "util/translate.h"


namespace pulvo {

TReportPreviewForm::TReportPreviewForm(QWidget* parent) : TStandInDialog(N_("Print Preview"), parent, false) {}

TReportSetupForm::TReportSetupForm(QWidget* parent, const char* caption) : TStandInDialog(caption, parent) {}

TReportCorrSetupForm::TReportCorrSetupForm(QWidget* parent) : TReportSetupForm(parent, N_("Regressions")) {}

}  // namespace pulvo
