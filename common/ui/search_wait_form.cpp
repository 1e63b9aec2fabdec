/*
 * Shows a fixed-size window above the others while a search runs, with a message, a line for the
 * current folder and a Cancel button. It does no searching itself and reports a cancel through a
 * shared flag.
 */
#include "ui/search_wait_form.h"

#include "ui/design.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pulvo {

TForm2::TForm2(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(TranslateText("Pulvo Setup"));
  setFixedSize(391, 142);
  Label10 = new QLabel(TranslateText("Please wait"), this);
  Label10->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 15));
  Label10->setAlignment(Qt::AlignCenter);
  Label10->setWordWrap(true);
  Label1 = new QLabel(this);
  Label1->setAlignment(Qt::AlignCenter);
  // Plain text keeps a folder name with markup characters from being read as rich text.
  Label1->setTextFormat(Qt::PlainText);
  CancelButton = new QPushButton(TranslateText("Cancel"), this);
  // A click only raises the flag; the window stays open.
  connect(CancelButton, &QPushButton::clicked, this, [] { ImportSearchCancelled = true; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label10, 1);
  layout->addWidget(Label1);
  layout->addWidget(CancelButton, 0, Qt::AlignCenter);
  // Relies on the fixed size set above: on a 1920 x 1080 screen at 0,0 the corner is 959 - 195 =
  // 764 and 539 - 70 = 469.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  update();
  Label10->setText(TranslateText("Please wait") + QStringLiteral(". ") + QStringLiteral("\n\n") +
                   TranslateText("Setup is searching for previously installed components") + QStringLiteral("..."));
}

}  // namespace pulvo
