/*
 * Builds the button row; the dialog owns both buttons as their parent, while the row itself has no
 * parent until the caller adds it to a layout.
 */
#include "ui/dialog_buttons.h"

#include "util/translate.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace pulvo {

QHBoxLayout* DefaultAndCancelButtons(QDialog* dialog, const char* defaultText, QPushButton*& defaultButton,
                                     QPushButton*& cancelButton) {
  defaultButton = new QPushButton(TranslateText(defaultText), dialog);
  defaultButton->setDefault(true);
  cancelButton = new QPushButton(TranslateText("Cancel"), dialog);
  QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  // The stretch takes all spare width, which pushes the buttons right.
  row->addStretch(1);
  row->addWidget(defaultButton);
  row->addWidget(cancelButton);
  return row;
}

}  // namespace pulvo
