// The small dark-blue "Please wait" window shown while a data file is being opened.
#pragma once

#include <QWidget>

class QLabel;

namespace pulvo {

class TFileOpenWaitForm : public QWidget {
  Q_OBJECT
 public:
  explicit TFileOpenWaitForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
};

// The look of the frameless wait windows: 248 x 72 pixels, dark blue, stays on top, centred.
void MakeWaitWindow(QWidget* window);
// A white bold Trebuchet MS label of 15 pixels, centred.
QLabel* MakeWaitLabel(QWidget* parent, const QString& text);

}  // namespace pulvo
