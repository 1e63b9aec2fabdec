// The row of buttons at the foot of a small dialog: the default button and "Cancel" at the right.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace pulvo {

// Makes the two buttons (the first the default one, with the translated text) and answers their row.
// Cancel rejects the dialog; the caller connects the default button.
QHBoxLayout* DefaultAndCancelButtons(QDialog* dialog, const char* defaultText, QPushButton*& defaultButton,
                                     QPushButton*& cancelButton);

}  // namespace pulvo
