#include "standins/signal_forms.h"

#include "util/translate.h"

#include <QLabel>

namespace pulvo {

TChartsSetupForm::TChartsSetupForm(QWidget* parent) : TStandInDialog(N_("Trends setup"), parent, false) {}

void TChartsSetupForm::SetTypeSetupForm(TTypeSetupForm type) {
  FType = type;
  const char* caption = type == tsfCharts ? N_("Trends setup") : N_("Measure table setup");
  setWindowTitle(TranslateText(caption));
  FText->setText(TranslateText(caption));
}

}  // namespace pulvo
