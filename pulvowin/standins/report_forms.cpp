#include "standins/report_forms.h"

#include "util/translate.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace pulvo {

TReportPreviewForm::TReportPreviewForm(QWidget* parent) : TStandInDialog(N_("Print Preview"), parent, false) {}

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

TReportSetupForm::TReportSetupForm(QWidget* parent, const char* caption) : TStandInDialog(caption, parent) {}

TReportCorrSetupForm::TReportCorrSetupForm(QWidget* parent) : TReportSetupForm(parent, N_("Regressions")) {}

TResumeWizard::TResumeWizard(QWidget* parent)
    : TStandInDialog(N_("Interpretation Creation Wizard"), parent) {
  connect(this, &QDialog::accepted, this, [this] {
    emit changeResumeEvent();
    if (FData.SetWizardResult) FData.SetWizardResult(false);
  });
}

}  // namespace pulvo
