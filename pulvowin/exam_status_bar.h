// The status bar under an open exam: three panels of 70, 200 and at least 50 pixels (the last one takes the
// rest of the bar) that the examination window writes into ("Updated", "Correction has been completed", the
// hint of the page shown).
#pragma once

#include <QStatusBar>

class QLabel;

namespace pulvo {

class TExamStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit TExamStatusBar(QWidget* parent = nullptr);
  void SetPanelText(int panel, const QString& text);
  QString PanelText(int panel) const;

 private:
  QLabel* FPanels[3];
};

}  // namespace pulvo
