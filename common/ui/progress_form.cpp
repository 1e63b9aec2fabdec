/*
 * Sets up the window in two stages: the constructor only names and styles it, and BuildContents
 * later lays out the picture and message in a row above the bar.
 */
#include "ui/progress_form.h"

#include "ui/drawn_icons.h"
#include "ui/file_open_wait_form.h"
#include "util/translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pulvo {

TProgressForm::TProgressForm(QWidget* parent) : TDeferredContents<QWidget>(parent) {
  setObjectName(QStringLiteral("ProgressForm"));
  MakeWaitWindow(this);
}

void TProgressForm::BuildContents() {  Image1 = new QLabel(this);
  Image1->setPixmap(DrawMainActionIcon(4, 32));
  Label1 = MakeWaitLabel(this, TranslateText("Please Wait !") + u'\n' + TranslateText("Creating the report..."));
  PrBar = new QProgressBar(this);
  PrBar->setTextVisible(false);
  PrBar->setFixedHeight(16);
  // The bar starts hidden and takes no room; a caller with progress to report has to show PrBar
  // itself.
  PrBar->hide();
  auto* row = new QHBoxLayout;
  row->addWidget(Image1);
  row->addWidget(Label1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addLayout(row);
  layout->addWidget(PrBar);
}

}  // namespace pulvo
