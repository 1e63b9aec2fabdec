#include "standins/report_forms.h"

#include "util/translate.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace pulvo {

TConclusionEditor::TConclusionEditor(QWidget* parent) : QWidget(parent, Qt::Tool), FEdit(new QPlainTextEdit(this)) {
  setWindowTitle(TranslateText("Interpretation"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FEdit);
  resize(420, 300);
}

void TConclusionEditor::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  emit Closed();
}

TReportCorrSetupForm::TReportCorrSetupForm(QWidget* parent) : TStandInDialog(N_("Regressions"), parent) {}

TResumeWizard::TResumeWizard(QWidget* parent)
    : TStandInDialog(N_("Interpretation Creation Wizard"), parent) {
  connect(this, &QDialog::accepted, this, [this] {
    emit changeResumeEvent();
    if (FData.SetWizardResult) FData.SetWizardResult(false);
  });
}

}  // namespace pulvo
