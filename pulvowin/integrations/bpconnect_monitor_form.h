// "BPConnect Monitor": the log window of the information-system link; every log line of the link is
// appended to its memo.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pulvo {

class TBPConnectMonitorForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBPConnectMonitorForm(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1;
  QPushButton* Button1;
};

}  // namespace pulvo
