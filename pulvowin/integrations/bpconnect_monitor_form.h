// "BPConnect Monitor": the log window of the information-system link; every log line of the link is
// appended to its memo (Log). Its widgets are made when it is first shown or logged to.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pulvo {

class TBPConnectMonitorForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TBPConnectMonitorForm(QWidget* parent = nullptr);
  // Appends a line of the link's log.
  void Log(const QString& message);

  // The widgets, made on first show or by Log.
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void BuildContents() override;
};

}  // namespace pulvo
