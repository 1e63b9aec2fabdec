#include "standins/exam_dialogs.h"

#include "util/translate.h"

namespace pulvo {

TEditEventForm::TEditEventForm(QWidget* parent) : TStandInDialog(N_("Event"), parent) {}
TEditMeasForm::TEditMeasForm(QWidget* parent) : TStandInDialog(N_("Reading"), parent) {}
TFrmSpecInterv::TFrmSpecInterv(QWidget* parent) : TStandInDialog(N_("Additional special intervals"), parent) {}
TFrmPDiary::TFrmPDiary(QWidget* parent) : TStandInDialog(N_("Patient`s history"), parent, false) {}

}  // namespace pulvo
