/*
 * Builds a small white dialog with one centred, wrapped message and shows or hides it on demand.
 * Process does not wait for the user, so a caller can change the message between steps of its
 * work.
 */
#include "ui/wait_dlg_form.h"

#include "ui/design.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace pulvo {

TWaitDlgForm::TWaitDlgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("WaitDlgForm"));
  resize(288, 83);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  Label1 = new QLabel(this);
  Label1->setFont(DesignFont(QStringLiteral("Tahoma"), 13));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  // Centring uses the size set above, so the resize has to come first. Without a screen the dialog
  // stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TWaitDlgForm::Process(const QString& message) {
  if (message.isEmpty()) {
    hide();
  } else {
    Label1->setText(message);
    show();
  }
  QCoreApplication::processEvents();
}

}  // namespace pulvo
