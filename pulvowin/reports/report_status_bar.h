// The status bar of the report dialogs: two panels, the first taking the width of the bar (the page
// estimate or "Nothing to print!"), the second at least 50 pixels wide.
#pragma once

class QLabel;
class QStatusBar;
class QWidget;

namespace pulvo {

QStatusBar* AddReportStatusBar(QWidget* parent, QLabel*& panel0, QLabel*& panel1);

}  // namespace pulvo
