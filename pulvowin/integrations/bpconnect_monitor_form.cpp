/*
 * Collects log lines in a waiting list and lays them out in the memo a batch at a time. The first
 * line to arrive after a layout starts a one-shot timer; its timeout, or a direct call, moves the
 * list into the memo and makes the widgets first if they do not exist yet.
 */
#include "integrations/bpconnect_monitor_form.h"

#include "integrations/text_start.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TBPConnectMonitorForm::TBPConnectMonitorForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("BPConnectMonitorForm"));
  setWindowTitle(TranslateText("BPConnect Monitor"));
  resize(560, 420);
  FBatchTimer.setSingleShot(true);
  FBatchTimer.setInterval(kLogBatchMs);
  connect(&FBatchTimer, &QTimer::timeout, this, &TBPConnectMonitorForm::ShowWaitingLines);
}

void TBPConnectMonitorForm::BuildContents() {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMaximumBlockCount(kMaxLogLines);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Button1 = new QPushButton(TranslateText("Close"), this);
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1, 1);
  layout->addLayout(bottom);
}

void TBPConnectMonitorForm::Log(const QString& message) {
  // With 200 lines waiting, a new one pushes out the oldest: 250 lines in one batch leave 50
  // counted in FLeftOut and 201 lines appended, the count first.
  if (FWaiting.size() >= kLogBatchLines) {
    FWaiting.removeFirst();
    ++FLeftOut;
  }
  FWaiting << TextStart(message, kMaxLogLineChars, kMaxLogLineLines);
  // The timer is not restarted while it runs, or a steady stream of lines would keep putting the
  // layout off.
  if (!FBatchTimer.isActive()) FBatchTimer.start();
}

void TBPConnectMonitorForm::ShowWaitingLines() {
  FBatchTimer.stop();
  if (FWaiting.isEmpty()) return;
  EnsureContents();
  if (FLeftOut > 0) FWaiting.prepend(TranslateText("Lines not shown: %1").arg(FLeftOut));
  Memo1->appendPlainText(FWaiting.join(u'\n'));
  FWaiting.clear();
  FLeftOut = 0;
}

}  // namespace pulvo
