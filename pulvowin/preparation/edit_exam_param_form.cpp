/*
 * Asks for a single aorta length in a small modal dialog. AskAortaLength fills the field, shows
 * the dialog and returns the length, while done tidies the field on the way out, so the value read
 * afterwards is either 0 or within 20..100.
 */
#include "preparation/edit_exam_param_form.h"

#include "controls/bp_spin_edit.h"
#include "preparation/aorta_length.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {
TFrmEditExamParam::TFrmEditExamParam(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("FrmEditExamParam"));
  setWindowTitle(TranslateText("Change parameter value"));
  // AskAortaLength shows the dialog through this function object, so the modal call can be
  // replaced.
  ShowModal = [this] { return exec(); };
}

void TFrmEditExamParam::BuildContents() {  LabAortaLen = new QLabel(TranslateText("Length of aorta (cm)"), this);
  AortaEdit = new TBPSpinEdit(this);
  AortaEdit->setObjectName(QStringLiteral("AortaEdit"));
  SetupAortaEdit(*AortaEdit);
  auto* ok = new QPushButton(TranslateText("OK"), this);
  auto* cancel = new QPushButton(TranslateText("Cancel"), this);
  ok->setObjectName(QStringLiteral("BtnOK"));
  cancel->setObjectName(QStringLiteral("BtnCancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* field = new QHBoxLayout;
  field->addWidget(LabAortaLen);
  field->addWidget(AortaEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(field);
  layout->addLayout(buttons);
}

void TFrmEditExamParam::SetupAortaLen(bool isEmpty, float value) {
  EnsureContents();
  AortaEdit->SetValue(value);
  AortaEdit->SetIsEmpty(isEmpty);
}

int TFrmEditExamParam::AortaLength() const {
  EnsureContents();
  return AortaLengthOf(*AortaEdit);
}

// On either button a length outside what the pulse-wave velocity accepts becomes 0, the record's none.
void TFrmEditExamParam::done(int result) {
  EnsureContents();
  // OK and Cancel both end here through accept and reject, so text still being typed is taken over
  // before it is judged.
  AortaEdit->ApplyValue();
  // A typed 15 reads back as 0 and leaves the field empty.
  ShowAortaLength(*AortaEdit, AortaLength());
  QDialog::done(result);
}

std::optional<int> TFrmEditExamParam::AskAortaLength(std::optional<int> current) {
  EnsureContents();
  // No current length is passed on as 0, which ShowAortaLength shows as an empty field.
  ShowAortaLength(*AortaEdit, current.value_or(0));
  // Cancelling gives no value, which callers must tell apart from a confirmed 0.
  if (ShowModal() != QDialog::Accepted) return std::nullopt;
  return AortaLength();
}

}  // namespace pulvo
