// A small white wait dialog with one message.
#pragma once

#include <QDialog>

class QLabel;

namespace pulvo {

class TWaitDlgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWaitDlgForm(QWidget* parent = nullptr);

  // An empty message hides the dialog; any other text becomes its message and the dialog is shown.
  // Pending events are processed afterwards.
  void Process(const QString& message);

  QLabel* Label1 = nullptr;
};

}  // namespace pulvo
