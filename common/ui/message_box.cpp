#include "ui/message_box.h"

#include "ui/screen_fit.h"
#include "util/translate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace pulvo {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0u) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// A box is laid out as narrow as its text, and the window manager then cuts a longer caption short
// ("Пре…ние" for a Russian warning over a short question): the box is made wide enough for its caption
// beside the title bar's icon and buttons.
void KeepTitleWhole(QMessageBox& box) {
  constexpr int kTitleBarExtras = 160;  // the window icon, the close, minimise and maximise buttons, margins
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

namespace {

// A box laid out for a long text would be taller than the screen, its buttons out of reach: it is kept
// within the work area of its screen, its text cut short at the bottom rather than its buttons.
class TScreenMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box for its text
    // The window manager's frame is not known before the first show: a title bar is reserved for it.
    QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    frame.setTop(std::max(frame.top(), style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    const QRect outer = geometry().marginsAdded(frame);
    const QRect fitted = FitIntoScreen(outer);
    if (fitted == outer) return;
    setFixedSize(fitted.marginsRemoved(frame).size());
    move(fitted.topLeft());  // a window's position is its frame's
  }
};

int RealMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                   const QString& details) {
  TScreenMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner);
  if (!details.isEmpty()) box.setDetailedText(details);
  struct Button {
    QMessageBox::StandardButton button;
    const char* caption;
    int id;
  };
  QList<Button> buttons;
  switch (flags & 0x0Fu) {
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, N_("Yes"), IDYES}, {QMessageBox::No, N_("No"), IDNO},
                 {QMessageBox::Cancel, N_("Cancel"), IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, N_("Yes"), IDYES}, {QMessageBox::No, N_("No"), IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, N_("OK"), IDOK}}; break;
  }
  for (const Button& b : buttons) box.addButton(b.button)->setText(TranslateText(b.caption));
  KeepTitleWhole(box);
  box.setDefaultButton(static_cast<QMessageBox::StandardButton>(buttons.front().button));
  // Closing the box without a button counts as Cancel, or as No where there is no Cancel.
  const int closed = (flags & 0x0Fu) == MB_YESNO ? IDNO : (flags & 0x0Fu) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
  box.setEscapeButton(box.button(static_cast<QMessageBox::StandardButton>(buttons.back().button)));
  box.exec();
  for (const Button& b : buttons)
    if (box.clickedButton() == box.button(b.button)) return b.id;
  return closed;
}

}  // namespace

int AppMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
                  const QString& details) {
  if (Handler()) return Handler()(owner, text, caption, flags);
  return RealMessageBox(owner, text, caption, flags, details);
}

int ShowMessageBox(const QString& text, const QString& caption, unsigned flags, const QString& details) {
  QWidget* owner = QApplication::activeWindow();
  return AppMessageBox(owner, text, caption, flags, details);
}

void ShowErrorBox(const QString& text, const QString& details) {
  ShowMessageBox(text, TranslateText("Error"), MB_ICONERROR, details);
}
void ShowWarningBox(const QString& text) { ShowMessageBox(text, TranslateText("Warning"), MB_ICONWARNING); }
void ShowInformationBox(const QString& text) {
  ShowMessageBox(text, TranslateText("Information"), MB_ICONINFORMATION);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  MessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace pulvo
