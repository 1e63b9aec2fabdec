// "BPConnect Monitor": the log window of the information-system link; every log line of the link is
// appended to its memo (Log). Its widgets are made when it is first shown or lays out its first lines,
// whichever comes first. The window keeps
// the last kMaxLogLines lines, each cut to kMaxLogLineChars characters and kMaxLogLineLines lines: a
// peer's megabytes repeated in a line would keep the window laying out text for minutes.
//
// Lines are laid out in batches, at most kLogBatchLines of them every kLogBatchMs: a peer that streams a
// million small requests brings a million log lines, and laying each out as it comes would keep the
// program's window from answering for a minute. Of a batch that overflows, the newest lines are shown
// after a line that tells how many were left out.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;
class QPushButton;

namespace pulvo {

inline constexpr int kMaxLogLines = 5000;
inline constexpr qsizetype kMaxLogLineChars = 1000;
inline constexpr qsizetype kMaxLogLineLines = 10;
inline constexpr qsizetype kLogBatchLines = 200;
inline constexpr int kLogBatchMs = 100;

class TBPConnectMonitorForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TBPConnectMonitorForm(QWidget* parent = nullptr);
  // Adds a line of the link's log to the next batch.
  void Log(const QString& message);
  // Lays out the waiting batch now rather than when its time comes.
  void ShowWaitingLines();

  // The widgets, made on first show or with the first lines laid out.
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  void BuildContents() override;

 private:
  QStringList FWaiting;  // the newest kLogBatchLines lines not yet shown
  qint64 FLeftOut = 0;   // lines of this batch that made room for newer ones
  QTimer FBatchTimer;
};

}  // namespace pulvo
