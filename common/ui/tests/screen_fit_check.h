// Windows on a doctor's 1280x800 screen, for the programs' fit tests: the offscreen platform is given
// one such screen (screen_1280x800.json beside this file), each window is shown as its program shows it,
// in English and in Russian, and asked whether it lies wholly on the screen's work area, whether what a
// desktop's panel and title bar leave of that area holds it, and whether it cuts a text or a button on
// any of its pages.
#pragma once

#include "controls/text_fit.h"
#include "ui/dialog_owner.h"
#include "ui/modal_driver.h"
#include "ui/screen_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace pulvo::test {

// Gives the offscreen platform the screen the file describes. It must run before the application object
// is made: a test program calls it from a static initialiser.
inline bool UseTestScreen(const char* file) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + file);
  return true;
}

// Lets the window take its size and place and paint.
inline void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The program's windows that are dialogs of its own: message boxes and the platform's standard dialogs
// aside.
inline QList<QDialog*> OwnDialogs() {
  QList<QDialog*> dialogs;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) || qobject_cast<QFileDialog*>(dialog) ||
        qobject_cast<QColorDialog*>(dialog))
      continue;
    dialogs << dialog;
  }
  return dialogs;
}

namespace fit_detail {

inline QString Name(const QObject* object) {
  return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
}

// The page controls directly inside `area`: not those on the pages of another page control in it.
inline QList<QTabWidget*> OuterPageControls(QWidget* area) {
  QList<QTabWidget*> outer;
  for (QTabWidget* pages : area->findChildren<QTabWidget*>()) {
    bool nested = false;
    for (QWidget* p = pages->parentWidget(); p != nullptr && p != area; p = p->parentWidget())
      if (qobject_cast<QTabWidget*>(p) != nullptr) nested = true;
    if (!nested) outer << pages;
  }
  return outer;
}

// The buttons shown in the window that run past the edge of the panel they lie on: the panel cuts them.
// A tool bar is left alone: it moves what it cannot hold behind its extension button.
inline QStringList CutButtons(QWidget* window) {
  QStringList cut;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    QWidget* panel = button->parentWidget();
    if (!button->isVisibleTo(window) || panel == nullptr || qobject_cast<QToolBar*>(panel) != nullptr ||
        panel->rect().contains(button->geometry()))
      continue;
    const QString text = button->text().isEmpty() ? button->toolTip() : button->text();
    cut << QStringLiteral("%1 \"%2\" runs past the edge of %3").arg(Name(button), text, Name(panel));
  }
  return cut;
}

// What the window cuts as it stands: its texts and its buttons.
inline QStringList CutNow(QWidget* window) { return CutTexts(window) + CutButtons(window); }

// What the window cuts on every page of the page controls in `area`, each page shown in turn, with the
// pages of the page controls it holds; the page shown before is shown again.
inline QStringList CutOnPages(QWidget* window, QWidget* area) {
  QStringList cut;
  for (QTabWidget* pages : OuterPageControls(area)) {
    if (!pages->isVisibleTo(window)) continue;
    const int shown = pages->currentIndex();
    for (int page = 0; page < pages->count(); ++page) {
      if (!pages->isTabVisible(page) || !pages->isTabEnabled(page)) continue;
      pages->setCurrentIndex(page);
      Settle();
      for (const QString& text : CutNow(window)) cut << Name(pages) + u'/' + pages->tabText(page) + QStringLiteral(": ") + text;
      cut << CutOnPages(window, pages->widget(page));
    }
    pages->setCurrentIndex(shown);
  }
  return cut;
}

}  // namespace fit_detail

// What is wrong with the window as it is shown on its screen: its frame not wholly on the screen's work
// area; a least size (of its layout or its own), or the size of a window that is not maximized, higher
// than what a desktop's panel and title bar leave of that area; every text and button it cuts on any page
// of its page controls. Empty when it fits.
inline QStringList FitFaults(QWidget* window) {
  Settle();
  QStringList faults;
  const QRect work = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  if (!work.contains(frame))
    faults << QStringLiteral("its frame %1,%2 %3x%4 is not on the %5x%6 work area")
                  .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(work.width()).arg(work.height());
  const QSize room(work.width(), work.height() - kDesktopDecorationHeight);
  QSize least = window->minimumSize();
  if (window->layout() != nullptr && window->layout()->sizeConstraint() != QLayout::SetNoConstraint)
    least = least.expandedTo(window->minimumSizeHint());
  if (least.width() > room.width() || least.height() > room.height())
    faults << QStringLiteral("its least size %1x%2 is larger than the %3x%4 a desktop leaves")
                  .arg(least.width()).arg(least.height()).arg(room.width()).arg(room.height());
  else if (!window->isMaximized() && !window->isFullScreen() && window->height() > room.height())
    faults << QStringLiteral("its height %1 is more than the %2 a desktop leaves").arg(window->height()).arg(room.height());
  QStringList cut = fit_detail::CutNow(window) + fit_detail::CutOnPages(window, window);
  cut.removeDuplicates();
  faults << cut;
  return faults;
}

// Shows a window that its program maximizes as a desktop shows it maximized: on the work area less the
// desktop's decoration (the offscreen platform has no title bar nor panel to take it).
inline void ShowMaximizedOnDesktop(QWidget* window) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  window->showNormal();
  Settle();
  const QSize frame = window->frameGeometry().size() - window->size();
  window->setGeometry(work.x() + frame.width() / 2, work.y() + kDesktopDecorationHeight / 2,
                      work.width() - frame.width(), work.height() - kDesktopDecorationHeight);
  Settle();
}

// A long-lived dialog shown over the window that opens it, as that window shows it, checked and hidden
// again.
inline QStringList DialogFitFaults(QWidget* dialog, QWidget* owner) {
  TDialogOwnerScope scope(dialog, owner);
  dialog->show();
  QStringList faults = FitFaults(dialog);
  dialog->hide();
  Settle();
  return faults;
}

// Opens a modal window the program's own way (an action, a button) and answers the fit faults of the
// modal window that shows, which it then closes; a fault of its own when none showed.
inline QStringList ModalFitFaults(const std::function<void()>& open) {
  QStringList faults;
  bool shown = false;
  ModalDriver driver([&](ModalDriver&) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return false;
    shown = true;
    for (const QString& fault : FitFaults(modal)) faults << fit_detail::Name(modal) + QStringLiteral(": ") + fault;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) QTimer::singleShot(0, dialog, &QDialog::reject);
    else QTimer::singleShot(0, modal, &QWidget::close);
    return true;
  });
  open();
  if (!shown) faults << QStringLiteral("no modal window was shown");
  return faults;
}

}  // namespace pulvo::test
