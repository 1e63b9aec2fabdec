/*
 * Lays out three framed labels and reaches them by index; an index outside 0 to 2 is ignored on
 * writing and reads as an empty text.
 */
#include "exam_status_bar.h"

#include <QLabel>

namespace pulvo {

TExamStatusBar::TExamStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("ExamStatusBar"));
  setFixedHeight(27);
  setSizeGripEnabled(false);
  const int widths[3] = {70, 200, 50};
  for (int i = 0; i < 3; ++i) {
    FPanels[i] = new QLabel(this);
    // The last panel, the hint of the page shown, takes the rest of the bar.
    if (i < 2)
      FPanels[i]->setFixedWidth(widths[i]);
    else
      FPanels[i]->setMinimumWidth(widths[i]);
    FPanels[i]->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    FPanels[i]->setFrameShape(QFrame::StyledPanel);
    // Stretch 0 leaves the first two labels at their fixed width, and stretch 1 gives the third
    // the spare room.
    addWidget(FPanels[i], i < 2 ? 0 : 1);
  }
}

void TExamStatusBar::SetPanelText(int panel, const QString& text) {
  if (panel >= 0 && panel < 3) FPanels[panel]->setText(text);
}

QString TExamStatusBar::PanelText(int panel) const {
  return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString();
}

}  // namespace pulvo
