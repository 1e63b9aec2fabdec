#include "standins/exam_dialogs.h"

#include "util/translate.h"

namespace pulvo {

TTestMeasForm::TTestMeasForm(QWidget* parent) : TStandInDialog(N_("Verification readings"), parent) {}
TEditAnaliseForm::TEditAnaliseForm(QWidget* parent) : TStandInDialog(N_("Analysis parameters"), parent) {}
TFrmEditExamParam::TFrmEditExamParam(QWidget* parent) : TStandInDialog(N_("Aorta length"), parent) {}
TFrmSpecInterv::TFrmSpecInterv(QWidget* parent) : TStandInDialog(N_("Additional special intervals"), parent) {}
TExamWizard::TExamWizard(QWidget* parent) : TStandInDialog(N_("Data Preparation Wizard"), parent) {}

}  // namespace pulvo
