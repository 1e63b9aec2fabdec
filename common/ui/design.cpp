#include "ui/design.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHash>
#include <QPalette>

namespace pulvo {
namespace {

// Whether a design family is installed here, asked of the font database once per family. Most are not
// (Tahoma, Trebuchet MS, Times New Roman on a Linux desktop); asking Qt for one first would make it look
// up fontconfig's fall-backs for the missing family, only to take the next family of the list.
bool Installed(const QString& family) {
  static QHash<QString, bool> known;
  auto it = known.constFind(family);
  if (it == known.constEnd())
    it = known.insert(family, QFontDatabase::families().contains(family, Qt::CaseInsensitive));
  return *it;
}

}  // namespace

void MakeWhitePanel(QFrame* panel) {
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::white);
  // A plain frame is drawn in the widget's foreground role; its text keeps the usual colour.
  palette.setColor(QPalette::Mid, QColor(0xC0, 0xC0, 0xC0));
  panel->setPalette(palette);
  panel->setForegroundRole(QPalette::Mid);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

QFont DesignFont(const QString& family, int pixelHeight, bool bold) {
  QFont font;
  QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Sans Serif")};
  if (Installed(family)) families.prepend(family);
  font.setFamilies(families);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

QColor ColorFromStored(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                static_cast<int>((bits >> 16) & 0xFFu));
}

int32_t ColorToStored(const QColor& color) {
  return static_cast<int32_t>(static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
                              (static_cast<uint32_t>(color.blue()) << 16));
}

}  // namespace pulvo
