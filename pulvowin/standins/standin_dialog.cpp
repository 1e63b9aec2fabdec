/*
 * Builds the plain dialog that derived forms share: a centred label repeating the translated
 * caption, above OK and an optional Cancel.
 */
#include "standins/standin_dialog.h"

#include "util/translate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TStandInDialog::TStandInDialog(const char* caption, QWidget* parent, bool withCancel) : QDialog(parent) {
  setWindowTitle(TranslateText(caption));
  FText = new QLabel(TranslateText(caption), this);
  FText->setAlignment(Qt::AlignCenter);
  FText->setMinimumSize(320, 80);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | (withCancel ? QDialogButtonBox::Cancel
                                                                         : QDialogButtonBox::NoButton),
                                       this);
  buttons->button(QDialogButtonBox::Ok)->setText(TranslateText("OK"));
  // Without withCancel the box has no Cancel button and button() returns null, hence the
  // condition.
  if (withCancel) buttons->button(QDialogButtonBox::Cancel)->setText(TranslateText("Cancel"));
  // The button box only emits signals; these connections close the dialog, with result 1 for OK
  // and 0 for Cancel.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FText);
  layout->addWidget(buttons);
}

}  // namespace pulvo
