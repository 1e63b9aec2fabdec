// "BPConnect Monitor": the log window of the information-system link; every log line of the link is
// appended to its memo (Log). Its widgets are made when it is first shown or logged to. The window keeps
// the last kMaxLogLines lines, each cut to kMaxLogLineChars characters and kMaxLogLineLines lines: a
// peer's megabytes repeated in a line would keep the window laying out text for minutes.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace pulvo {

inline constexpr int kMaxLogLines = 5000;
inline constexpr qsizetype kMaxLogLineChars = 1000;
inline constexpr qsizetype kMaxLogLineLines = 10;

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
