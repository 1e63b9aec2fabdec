#include "standins/exchange_forms.h"

#include "util/translate.h"

#include <QLayout>

namespace pulvo {

TCDManagerForm::TCDManagerForm(QWidget* parent) : TStandInDialog(N_("CD/DVD Manager"), parent, false) {}
TFrmExport::TFrmExport(QWidget* parent) : TStandInDialog(N_("Data export"), parent) {}
TFrmPack::TFrmPack(QWidget* parent) : TStandInDialog(N_("Packing"), parent) {}
THL7ReportExportForm::THL7ReportExportForm(QWidget* parent) : TStandInDialog(N_("Report Export"), parent) {}

void THL7ReportExportForm::Execute(int32_t, bool isDicom) {
  setWindowTitle(isDicom ? QStringLiteral("DICOM") : QStringLiteral("HL7"));
  exec();
}

TBPConnectMonitorForm::TBPConnectMonitorForm(QWidget* parent)
    : TStandInDialog(N_("BPConnect Monitor"), parent, false), Memo1(new QPlainTextEdit(this)) {
  Memo1->setReadOnly(true);
  layout()->addWidget(Memo1);
}

}  // namespace pulvo
