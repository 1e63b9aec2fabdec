#include "standins/exam_dialogs.h"

#include "util/translate.h"

namespace pulvo {

TFrmSpecInterv::TFrmSpecInterv(QWidget* parent) : TStandInDialog(N_("Additional special intervals"), parent) {}

bool ExecuteSpecIntervals(TBPInfoLib&, int, int) {
  TFrmSpecInterv editor;
  return editor.exec() == QDialog::Accepted;
}
TFrmPDiary::TFrmPDiary(QWidget* parent) : TStandInDialog(N_("Patient`s history"), parent, false) {}

}  // namespace pulvo
