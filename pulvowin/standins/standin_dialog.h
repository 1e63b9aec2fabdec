// The forms of the examination window, reports and exchanges that the frame creates are stand-ins here
// until their own subsystems replace them: each has the interface the frame uses and shows a plain dialog
// with its caption. TStandInDialog is their common base.
#pragma once

#include <QDialog>

class QLabel;

namespace pulvo {

class TStandInDialog : public QDialog {
  Q_OBJECT
 public:
  // caption: the English source caption, translated here.
  TStandInDialog(const char* caption, QWidget* parent = nullptr, bool withCancel = true);

 protected:
  QLabel* FText = nullptr;
};

}  // namespace pulvo
