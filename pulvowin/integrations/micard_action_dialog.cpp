/*
 * Builds a small modal dialog with two large buttons and Cancel, and turns the button pressed into
 * a number. Each large button stores its number in FChoice and accepts the dialog; Execute clears
 * FChoice, runs the dialog and returns what the button left there.
 */
#include "integrations/micard_action_dialog.h"

#include "ui/ext_interface.h"
#include "ui/nav_panel_button.h"
#include "util/translate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pulvo {

TMicardActionDialog1::TMicardActionDialog1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MicardActionDialog1"));
  setWindowTitle(TranslateText("Select action"));
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("ActionPanel"));
  // The "#ActionPanel" selector matches the object name set above, so the white background stays
  // on the panel and does not pass to the buttons inside it.
  panel->setStyleSheet(QStringLiteral("#ActionPanel { background: white; }"));
  const TdmExtInterface& images = TdmExtInterface::Instance();
  ProgPB = new TNavPanelButton(panel);
  ProgPB->setObjectName(QStringLiteral("ProgPB"));
  ProgPB->setText(TranslateText("Upload..."));
  ProgPB->setIcon(QIcon(images.MainActionImages32()[6]));
  ReadPB = new TNavPanelButton(panel);
  ReadPB->setObjectName(QStringLiteral("ReadPB"));
  ReadPB->setText(TranslateText("Download..."));
  ReadPB->setIcon(QIcon(images.MainActionImages32()[5]));
  for (TNavPanelButton* button : {ProgPB, ReadPB}) button->setFixedSize(360, 47);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(ProgPB);
  panelLayout->addWidget(ReadPB);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addLayout(bottom);
  connect(ProgPB, &QAbstractButton::clicked, this, [this] {
    FChoice = 1;
    accept();
  });
  connect(ReadPB, &QAbstractButton::clicked, this, [this] {
    FChoice = 2;
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int TMicardActionDialog1::Execute() {
  // The same dialog can be executed again, so an earlier choice is cleared first.
  FChoice = -1;
  return exec() == QDialog::Accepted ? FChoice : -1;
}

}  // namespace pulvo
