/*
 * Builds the two-panel status bar of a report dialog and hands both labels back through its
 * reference parameters; the bar is their Qt parent.
 */
#include "reports/report_status_bar.h"

#include <QLabel>
#include <QStatusBar>

namespace pulvo {

QStatusBar* AddReportStatusBar(QWidget* parent, QLabel*& panel0, QLabel*& panel1) {
  auto* bar = new QStatusBar(parent);
  bar->setObjectName(QStringLiteral("sbRepInfo"));
  bar->setSizeGripEnabled(false);
  panel0 = new QLabel(bar);
  panel0->setMinimumWidth(200);
  panel1 = new QLabel(bar);
  panel1->setMinimumWidth(50);
  bar->addWidget(panel0, 1);
  bar->addWidget(panel1);
  return bar;
}

}  // namespace pulvo
