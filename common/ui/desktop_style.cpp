/*
 * Chooses where each standard picture asked of the style comes from. standardIcon first maps the
 * request to an icon-theme name through DialogButtonThemeIconName and answers from the theme alone
 * when there is one. Other requests get a QIcon whose engine only remembers the request and passes
 * it to the base style at first use. UseDesktopStyle installs this for the whole application.
 */
#include "ui/desktop_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace pulvo {
namespace {

// A standard picture of the base style, asked of it when first needed.
class TDeferredStandardIcon final : public QIconEngine {
 public:
  TDeferredStandardIcon(QPointer<QStyle> style, QStyle::StandardPixmap which, QPointer<QWidget> widget)
      : style_(style), which_(which), widget_(widget) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Real().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Real().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Real().availableSizes(mode, state);
  }
  // Only the real icon can tell, so this question loads the picture just as painting does.
  bool isNull() override { return Real().isNull(); }
  // The copy carries the request, not a picture already loaded, so it asks the style again at its
  // own first use.
  QIconEngine* clone() const override { return new TDeferredStandardIcon(style_, which_, widget_); }

 private:
  // The optional records that the style was asked, so an empty answer is kept too and not asked
  // for again. If the style is gone by then, the icon stays empty.
  const QIcon& Real() {
    if (!icon_) icon_ = style_ ? style_->standardIcon(which_, nullptr, widget_) : QIcon();
    return *icon_;
  }

  // Cleared by Qt when the style is destroyed, which can happen between the request and the first
  // painting.
  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QPointer<QWidget> widget_;  // the widget that asked, while it lives
  std::optional<QIcon> icon_;
};

}  // namespace

TDesktopStyle::TDesktopStyle() = default;

QString DialogButtonThemeIconName(QStyle::StandardPixmap which) {
  switch (which) {
    case QStyle::SP_DialogOkButton:
    case QStyle::SP_DialogYesButton:
    case QStyle::SP_DialogYesToAllButton: return QStringLiteral("dialog-ok");
    case QStyle::SP_DialogCancelButton:
    case QStyle::SP_DialogNoButton:
    case QStyle::SP_DialogNoToAllButton: return QStringLiteral("dialog-cancel");
    case QStyle::SP_DialogApplyButton: return QStringLiteral("dialog-ok-apply");
    case QStyle::SP_DialogHelpButton: return QStringLiteral("help-contents");
    case QStyle::SP_DialogOpenButton: return QStringLiteral("document-open");
    case QStyle::SP_DialogSaveButton: return QStringLiteral("document-save");
    case QStyle::SP_DialogSaveAllButton: return QStringLiteral("document-save-all");
    case QStyle::SP_DialogCloseButton: return QStringLiteral("window-close");
    case QStyle::SP_DialogResetButton:
    case QStyle::SP_RestoreDefaultsButton: return QStringLiteral("document-revert");
    case QStyle::SP_DialogDiscardButton: return QStringLiteral("edit-delete");
    case QStyle::SP_DialogAbortButton: return QStringLiteral("process-stop");
    case QStyle::SP_DialogRetryButton: return QStringLiteral("view-refresh");
    case QStyle::SP_DialogIgnoreButton: return QStringLiteral("dialog-ignore");
    default: return QString();
  }
}

QIcon TDesktopStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  const QString themeName = DialogButtonThemeIconName(which);
  // The empty icon is returned here on purpose: going on to the base style would bring back Qt's
  // own button pictures.
  if (!themeName.isEmpty()) return QIcon::hasThemeIcon(themeName) ? QIcon::fromTheme(themeName) : QIcon();
  // A style option lives only for the call; what the pictures take from one is the writing direction,
  // so a right-to-left picture is made now.
  if (option != nullptr && option->direction == Qt::RightToLeft) return QProxyStyle::standardIcon(which, option, widget);
  // The QIcon owns the engine and deletes it. The const_cast is there only to fill the QPointer;
  // the widget goes back to the style as const.
  return QIcon(new TDeferredStandardIcon(QPointer<QStyle>(baseStyle()), which,
                                         QPointer<QWidget>(const_cast<QWidget*>(widget))));
}

void UseDesktopStyle() {
  // QApplication takes ownership of the new style and deletes the one it replaces.
  if (dynamic_cast<TDesktopStyle*>(QApplication::style()) == nullptr) QApplication::setStyle(new TDesktopStyle);
}

}  // namespace pulvo
