/*
 * Paints the pictures with QPainter instead of loading image files. The public functions pick a
 * drawing routine and hand it to Render, which prepares a transparent pixmap and a scaled painter,
 * so the routines work in fixed canvas units whatever the pixel size. A routine leaves its pen and
 * brush set, so each one sets its own before it draws.
 */
#include "exchange/exchange_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace pulvo {
namespace {

const QColor kInk(0x37, 0x47, 0x4f);
const QColor kBlue(0x1e, 0x6f, 0xb8);
const QColor kLightBlue(0x8c, 0xc1, 0xea);
const QColor kRed(0xd0, 0x45, 0x3c);
const QColor kGreen(0x2e, 0x9d, 0x4f);
const QColor kGrey(0x9e, 0xa7, 0xad);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kScreen(0x2b, 0x3a, 0x42);

using Drawing = std::function<void(QPainter&)>;

// Draws on a 32 x 32 unit canvas scaled to the size.
QPixmap Render(const Drawing& draw, QSize size, qreal units = 32.0) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the scale and the drawing is centred along the longer one. For 150 x 100
  // pixels the scale is 100 / 32 = 3.125 and the left offset is (150 - 100) / 2 = 25. The offset
  // is in pixels, so translate has to come before scale.
  const qreal scale = std::min(size.width(), size.height()) / units;
  p.translate((size.width() - units * scale) / 2, (size.height() - units * scale) / 2);
  p.scale(scale, scale);
  draw(p);
  return pixmap;
}

QPen Pen(const QColor& color, qreal width = 2.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Serves both USB kinds, which differ only in the colour passed in.
void UsbTrident(QPainter& p, const QColor& color) {
  p.setPen(Pen(color, 2));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(16, 4), QPointF(16, 26));
  p.drawLine(QPointF(16, 20), QPointF(9, 14));
  p.drawLine(QPointF(9, 14), QPointF(9, 10));
  p.drawLine(QPointF(16, 17), QPointF(23, 11));
  p.setBrush(color);
  p.drawEllipse(QPointF(16, 27), 2.5, 2.5);
  p.drawEllipse(QPointF(9, 9), 2, 2);
  p.drawRect(QRectF(21.5, 8, 3.5, 3.5));
  QPainterPath head;
  head.moveTo(16, 2);
  head.lineTo(13, 7);
  head.lineTo(19, 7);
  head.closeSubpath();
  p.drawPath(head);
}

// The monitor: a rounded case with a screen and a button; the newest generation is taller.
void Monitor(QPainter& p, bool newest, bool selected, bool error) {
  // The highlight is painted first so that the case covers its middle and only a rim shows.
  if (selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(kLightBlue);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  }
  const QRectF body = newest ? QRectF(8, 3, 16, 26) : QRectF(5, 6, 22, 20);
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(newest ? QColor(0xe8, 0xec, 0xef) : kPaper);
  p.drawRoundedRect(body, 3, 3);
  const QRectF screen = newest ? QRectF(10.5, 6, 11, 9) : QRectF(8, 9, 16, 8);
  p.setBrush(kScreen);
  p.drawRect(screen);
  p.setPen(Pen(kGreen, 1.2));
  // The trace is placed from the screen's lower corners, so it fits both shapes. On the older
  // screen, whose bottom is at y = 17, it runs at y = 14, peaks at 11 and dips to 15.5.
  p.drawPolyline(QPolygonF({screen.bottomLeft() + QPointF(1, -3), screen.bottomLeft() + QPointF(4, -3),
                            screen.bottomLeft() + QPointF(5, -6), screen.bottomLeft() + QPointF(6.5, -1.5),
                            screen.bottomRight() + QPointF(-1, -3)}));
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(body.center().x(), body.bottom() - 4.5), 2.2, 2.2);
  if (error) {
    p.setPen(Pen(kRed, 3));
    p.drawLine(QPointF(20, 20), QPointF(29, 29));
    p.drawLine(QPointF(29, 20), QPointF(20, 29));
  }
}

void Card(QPainter& p) {
  QPainterPath path;
  path.moveTo(9, 3);
  path.lineTo(25, 3);
  path.lineTo(25, 29);
  path.lineTo(7, 29);
  path.lineTo(7, 8);
  path.closeSubpath();
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kBlue);
  p.drawPath(path);
  p.setBrush(kPaper);
  p.setPen(Qt::NoPen);
  // Four contacts start at x = 11, 14.5, 18 and 21.5; the last ends at 23.5, inside the right edge
  // at 25.
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(11 + i * 3.5, 5, 2, 5));
  p.setPen(Pen(kPaper, 1));
  p.drawText(QRectF(7, 16, 18, 10), Qt::AlignCenter, QStringLiteral("SD"));
}

}  // namespace

QPixmap InterfaceKindIcon(TPortDeviceType kind, int size) {
  const QSize s(size, size);
  switch (kind) {
    case pdt_COM:
      return Render(
          [](QPainter& p) {
            QPainterPath shell;
            shell.moveTo(3, 9);
            shell.lineTo(29, 9);
            shell.lineTo(25, 23);
            shell.lineTo(7, 23);
            shell.closeSubpath();
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(kGrey.lighter(130));
            p.drawPath(shell);
            p.setBrush(kInk);
            p.setPen(Qt::NoPen);
            // Five pins above four, the lower row shifted by half a step of 4, give the nine pins
            // of a serial connector.
            for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(8 + i * 4, 13.5), 1.3, 1.3);
            for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10 + i * 4, 18.5), 1.3, 1.3);
          },
          s);
    case pdt_FTDI: return Render([](QPainter& p) { UsbTrident(p, kBlue); }, s);
    case pdt_HID:
      return Render(
          [](QPainter& p) {
            UsbTrident(p, kGreen);
          },
          s);
    case pdt_BT:
      return Render(
          [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(7, 2, 18, 28), 9, 9);
            p.setPen(Pen(kPaper, 2));
            p.drawPolyline(QPolygonF({QPointF(11, 10), QPointF(21, 20), QPointF(16, 25), QPointF(16, 7),
                                      QPointF(21, 12), QPointF(11, 22)}));
          },
          s);
    case pdt_MC: return Render(Card, s);
    // A kind without a picture gives a null pixmap, which shows as an empty icon.
    default: return {};
  }
}

QPixmap MonitorPicture(int index, int size) {
  const QSize s(size, size);
  if (index <= 0) return Render(Card, s);
  const bool newest = index >= 4;
  // Indexes 1 to 3 and 4 to 6 repeat the same three states. Index 5 is the newest shape with (5 -
  // 1) % 3 = 1, so it is drawn selected.
  const int state = (index - 1) % 3;  // 0 not selected, 1 selected, 2 no answer
  return Render([=](QPainter& p) { Monitor(p, newest, state == 1, state == 2); }, s);
}

QPixmap ExchangePicture(QSize size) {
  return Render(
      [](QPainter& p) {
        // The cuff and its tube, then the monitor in front.
        p.setPen(Pen(kInk, 0.8));
        p.setBrush(QColor(0x5b, 0x8f, 0xc4));
        p.drawRoundedRect(QRectF(2, 17, 11, 12), 2, 2);
        p.setPen(Pen(kInk, 1.0));
        p.setBrush(Qt::NoBrush);
        QPainterPath tube;
        tube.moveTo(7.5, 17);
        tube.cubicTo(7, 8, 12, 6, 15, 10);
        p.drawPath(tube);
        // This adds to the transform Render has already set. The older case, 5 to 27 units wide,
        // lands at x = 13.5 to 28.9 and so overlaps the cuff's side of the picture only slightly.
        // Nothing is drawn afterwards, so the transform is not restored.
        p.translate(10, 4);
        p.scale(0.7, 0.7);
        Monitor(p, false, false, false);
      },
      size);
}

}  // namespace pulvo
