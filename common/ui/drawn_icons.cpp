/*
 * Draws the programs' pictures in code, at the pixel size asked for. Small functions paint pieces
 * such as a sheet, an arrow or a figure on a grid of 32 by 32 units; the tables pair a name with a
 * Drawing that combines such pieces, and Render scales the grid to pixels. For each table one
 * public function gives the names and another draws by index, so the order of entries ties the two
 * together. The report table and the logo also fetch entries of MainActions by number. Pieces
 * leave their pen, brush and font set on the painter, so each step sets what it needs.
 */
#include "ui/drawn_icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <vector>

namespace pulvo {
namespace {

// The palette of every picture.
const QColor kInk(0x37, 0x47, 0x4f);
const QColor kBlue(0x1e, 0x6f, 0xb8);
const QColor kLightBlue(0x8c, 0xc1, 0xea);
const QColor kGreen(0x2e, 0x9d, 0x4f);
const QColor kRed(0xd0, 0x45, 0x3c);
const QColor kOrange(0xe8, 0x91, 0x2d);
const QColor kYellow(0xf2, 0xc1, 0x4e);
const QColor kFolder(0xe9, 0xb9, 0x49);
// Also the colour of letters on coloured signs and of the rim that sets the reset mark off from
// the picture below it.
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kGrey(0x9e, 0xa7, 0xad);
// Used for the limbs and heads of the figures; it is a blue grey, not a skin tone.
const QColor kSkin(0x5b, 0x6d, 0x78);

using Drawing = std::function<void(QPainter&)>;

QPixmap Render(const Drawing& draw, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined content, so it must be cleared before anything is drawn; what no
  // piece covers stays transparent.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // From here on all coordinates, pen widths and font sizes are grid units. A size of 16 gives a
  // factor of 0.5, so a pen of 3 becomes 1.5 pixels wide. The 32.0 matters: with whole numbers 16
  // / 32 would be 0.
  p.scale(size / 32.0, size / 32.0);
  draw(p);
  return pixmap;
}

// Round caps reach half the width past the end points, so a line of width 3 covers 1.5 units
// beyond each end; leave that room near the edge of the grid.
QPen Pen(const QColor& color, qreal width = 2.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- Pieces -----------------------------------------------------------------------------------

// A sheet of paper with a folded corner and a few text lines.
void Paper(QPainter& p, const QRectF& r, bool lines = true) {
  const qreal fold = r.width() * 0.3;
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
  // A low sheet has no room for text lines; the printer picture asks for none.
  if (!lines) return;
  p.setPen(Pen(kGrey, 1.5));
  // The text starts three units below the fold. For the sheet at (3, 3) of 18 by 25 the fold is
  // 5.4, so lines fall at 11.4, 15.4, 19.4 and 23.4, and the loop stops before 26.
  for (qreal y = r.top() + fold + 3; y < r.bottom() - 2; y += 4)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// Draws the back with its tab first and then the front over it, so the tab and a strip of the back
// stay visible above the front.
void FolderShape(QPainter& p, const QRectF& r, bool open) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kFolder.darker(110));
  QPainterPath back;
  back.moveTo(r.left(), r.bottom());
  back.lineTo(r.left(), r.top());
  back.lineTo(r.left() + r.width() * 0.35, r.top());
  back.lineTo(r.left() + r.width() * 0.45, r.top() + 3);
  back.lineTo(r.right(), r.top() + 3);
  back.lineTo(r.right(), r.bottom());
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(kFolder);
  if (open) {
    // The front of an open folder leans right and ends three units outside r, so the caller must
    // leave that room: a rectangle ending at 28 gives a front that reaches 31.
    QPolygonF front{QPointF(r.left(), r.bottom()), QPointF(r.left() + 4, r.top() + 8),
                    QPointF(r.right() + 3, r.top() + 8), QPointF(r.right(), r.bottom())};
    p.drawPolygon(front);
  } else {
    p.drawRect(QRectF(r.left(), r.top() + 7, r.width(), r.height() - 7));
  }
}

// A thick arrow from a to b with a triangular head.
void Arrow(QPainter& p, QPointF a, QPointF b, const QColor& color, qreal width = 3.5) {
  const QLineF line(a, b);
  // The head grows with the shaft: a width of 3.5 gives a head 7.7 long and, at 0.8 of that to
  // each side, about 12.3 across.
  const qreal head = width * 2.2;
  // Runs from the tip towards a and is cut to the length of the head, so its second point is the
  // middle of the head's base. The points a and b must differ, since the direction comes from
  // them.
  QLineF back(b, a);
  back.setLength(head);
  p.setPen(Pen(color, width));
  // The shaft stops at the base of the head; drawn on to b, its thick round end would blunt the
  // tip.
  p.drawLine(QLineF(a, back.p2()));
  // The normal starts at b, not at the base, so only its direction and length are used: p2 - p1 is
  // added to the base below.
  QLineF side1 = back.normalVector();
  side1.setLength(head * 0.8);
  QLineF side2 = side1;
  side2.setAngle(side1.angle() + 180);
  const QPointF base = back.p2();
  QPolygonF tip{b, base + (side1.p2() - side1.p1()), base + (side2.p2() - side2.p1())};
  // A thin outline keeps the head's corners sharp; the shaft's pen would round and swell them.
  p.setPen(Pen(color, 1));
  p.setBrush(color);
  p.drawPolygon(tip);
}

// The monitor that the patient wears: a small box with a display.
void Monitor(QPainter& p, const QRectF& r) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xe3, 0xe8, 0xeb));
  p.drawRoundedRect(r, 3, 3);
  p.setBrush(kLightBlue);
  // The display takes 40 percent of the height, starting three units down. In a box 22 high at y 3
  // it reaches from 6 to 14.8, and the green button sits at about 20.2.
  p.drawRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() * 0.4));
  p.setPen(Pen(kInk, 1));
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(r.center().x(), r.bottom() - r.height() * 0.22), 2.2, 2.2);
}

// The handle goes first and the filled lens over its inner end. The fill hides what lies under the
// lens, so marks inside it, such as the plus and minus of the zoom pictures, must be drawn
// afterwards.
void Magnifier(QPainter& p, QPointF centre, qreal radius) {
  p.setPen(Pen(kInk, 3));
  // 0.75 of the radius both across and down is 1.06 radii from the centre, just outside the rim.
  // With centre (13, 13) and radius 9 the handle runs from 19.75 to 27.85 on both axes.
  const QPointF handle(centre.x() + radius * 0.75, centre.y() + radius * 0.75);
  p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
  p.setPen(Pen(kInk, 2));
  p.setBrush(QColor(0xdd, 0xee, 0xfa));
  p.drawEllipse(centre, radius, radius);
}

void RoundSign(QPainter& p, const QColor& color, const QString& letter) {
  p.setPen(Pen(color.darker(130), 1.5));
  p.setBrush(color);
  p.drawEllipse(QRectF(2, 2, 28, 28));
  QFont font;
  font.setBold(true);
  // The painter's scale applies to text as well, so this is 20 grid units, which is 10 pixels in a
  // 16-pixel picture.
  font.setPixelSize(20);
  p.setFont(font);
  p.setPen(kPaper);
  p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, letter);
}

// The size is in grid units and does not adapt to r; the caller picks one that fits the rectangle.
void Letter(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int pixels) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(pixels);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, text);
}

// The star is centred on `to` and reaches six units from it, so that point needs at least this
// distance from the edge of the grid.
void Wand(QPainter& p, QPointF from, QPointF to) {
  p.setPen(Pen(kInk, 3));
  p.drawLine(from, to);
  p.setPen(Pen(kYellow.darker(115), 1.5));
  p.setBrush(kYellow);
  // A four-pointed star at the wand's tip.
  QPolygonF star;
  for (int i = 0; i < 8; ++i) {
    // Long and short rays alternate every 45 degrees, which gives four points with notches between
    // them. QLineF counts angles counter-clockwise from the right, so ray 0 at 90 degrees points
    // straight up.
    const qreal radius = (i % 2 == 0) ? 6.0 : 2.0;
    // The ray needs its length before it is turned, because setAngle keeps the length and changes
    // only the direction.
    QLineF ray(to, to + QPointF(radius, 0));
    ray.setAngle(i * 45.0 + 90);
    star << ray.p2();
  }
  p.drawPolygon(star);
}

void Disc(QPainter& p, QPointF centre, qreal radius) {
  QRadialGradient shine(centre, radius);
  shine.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
  shine.setColorAt(0.6, QColor(0xc9, 0xd6, 0xe3));
  shine.setColorAt(1, QColor(0xa9, 0xc7, 0xe8));
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(shine);
  p.drawEllipse(centre, radius, radius);
  // The hole is painted in the paper colour, so it stays white on a coloured background.
  p.setBrush(kPaper);
  p.drawEllipse(centre, radius * 0.25, radius * 0.25);
}

// The cut corner is a fixed four units, while the shutter and the label are fractions of r. At 24
// units the label is 16.8 wide and 10.8 high; in the 15-unit disk of the template picture the
// corner looks larger in proportion.
void Floppy(QPainter& p, const QRectF& r) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kBlue);
  QPainterPath body;
  body.moveTo(r.topLeft());
  body.lineTo(r.right() - 4, r.top());
  body.lineTo(r.right(), r.top() + 4);
  body.lineTo(r.bottomRight());
  body.lineTo(r.bottomLeft());
  body.closeSubpath();
  p.drawPath(body);
  p.setBrush(kPaper);
  p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top(), r.width() * 0.5, r.height() * 0.32));
  p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55, r.width() * 0.7, r.height() * 0.45));
}

// A stroked polyline.
void Line(QPainter& p, std::initializer_list<QPointF> points, const QColor& color, qreal width = 2) {
  p.setPen(Pen(color, width));
  p.setBrush(Qt::NoBrush);
  QPolygonF polyline;
  for (const QPointF& point : points) polyline << point;
  p.drawPolyline(polyline);
}

// Tints the first row as a heading, then draws the inner lines over it. rows must be at least 1,
// because it divides the height; one column gives no vertical line. A height of 22 from y 5 with
// four rows puts the lines at 10.5, 16 and 21.5.
void Grid(QPainter& p, const QRectF& r, int rows, int columns) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setBrush(kLightBlue);
  p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / rows));
  p.setPen(Pen(kInk, 1));
  for (int i = 1; i < rows; ++i) {
    const qreal y = r.top() + r.height() * i / rows;
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
  }
  for (int i = 1; i < columns; ++i) {
    const qreal x = r.left() + r.width() * i / columns;
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  }
}

void Clipboard(QPainter& p, const QRectF& r) {
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(QColor(0xc8, 0x9b, 0x6d));
  p.drawRoundedRect(r, 2, 2);
  p.setBrush(kPaper);
  p.drawRect(r.adjusted(3, 4, -3, -3));
  p.setBrush(kGrey);
  // The clip stands two units above the board, so r must not start at the very top of the grid.
  p.drawRoundedRect(QRectF(r.center().x() - 4, r.top() - 2, 8, 5), 1.5, 1.5);
}

// ---- People -----------------------------------------------------------------------------------

// A stick figure from a list of joints: head centre, then limbs as polylines.
struct Figure {
  QPointF head;
  // Each inner list is one unbroken stroke; limbs that meet at a joint repeat its point.
  std::vector<std::vector<QPointF>> limbs;
};

void DrawFigure(QPainter& p, const Figure& f, qreal scale = 1.0, QPointF offset = {}) {
  // Scales about the grid's origin and then shifts, so the offset is in plain grid units. Standing
  // at 0.85 with offset (-1, 3) moves the head from (16, 5) to (12.6, 7.25). The limb width and
  // head radius shrink by the same scale.
  auto map = [&](QPointF q) { return offset + q * scale; };
  p.setPen(Pen(kSkin, 3.2 * scale));
  p.setBrush(Qt::NoBrush);
  for (const auto& limb : f.limbs) {
    QPolygonF poly;
    for (const QPointF& q : limb) poly << map(q);
    p.drawPolyline(poly);
  }
  p.setPen(Pen(kSkin, 1));
  p.setBrush(kSkin);
  p.drawEllipse(map(f.head), 3.4 * scale, 3.4 * scale);
}

// The limbs are the trunk, two legs from the hip at (16, 19), and both arms as one stroke over the
// shoulders.
Figure Standing() {
  return {{16, 5}, {{{16, 10}, {16, 19}}, {{16, 19}, {12, 29}}, {{16, 19}, {20, 29}}, {{11, 17}, {16, 11}, {21, 17}}}};
}
// Trunk, thigh and shin are one stroke; the second is the arm. The seat is not part of the figure:
// the Sit picture draws a chair first.
Figure Sitting() {
  return {{12, 6}, {{{12, 11}, {12, 20}, {21, 20}, {21, 29}}, {{12, 13}, {18, 17}}}};
}
// The trunk runs almost level from the shoulders to the hip at (11, 15), and the arm hangs down
// from it.
Figure Bending() {
  return {{23, 11}, {{{20, 13}, {11, 15}}, {{11, 15}, {10, 29}}, {{11, 15}, {14, 29}}, {{18, 14}, {20, 22}}}};
}
Figure SemiLying() {
  return {{7, 8}, {{{9, 12}, {15, 21}, {24, 21}, {28, 27}}, {{11, 14}, {17, 16}}}};
}
// On the back the knees are drawn up; on the abdomen the lower legs are raised.
Figure LyingOnBack() { return {{6, 18}, {{{10, 19}, {19, 19}, {24, 13}, {29, 19}}, {{12, 19}, {18, 15}}}}; }
Figure LyingOnAbdomen() { return {{6, 18}, {{{10, 19}, {22, 19}, {28, 12}}, {{12, 19}, {8, 24}}}}; }
// One drawing serves both sides; the pictures tell them apart by the letter R or L.
Figure LyingOnSide() { return {{6, 17}, {{{10, 18}, {20, 19}, {24, 14}, {29, 18}}, {{12, 18}, {17, 22}}}}; }
// The head lies at y 22 and the feet at y 12, so the body follows the sloping line that the
// HeadDown picture draws under it.
Figure HeadDownFigure() {
  return {{7, 22}, {{{10, 21}, {20, 16}, {29, 12}}, {{12, 20}, {15, 26}}}};
}

// The bed or floor under a lying figure.
void Floor(QPainter& p, qreal y) {
  p.setPen(Pen(kGrey, 2));
  p.drawLine(QPointF(2, y), QPointF(30, y));
}

// The small red circular arrow of readings taken after a reset.
void ResetMark(QPainter& p) {
  // A wider pass in the paper colour under the red one leaves a rim one unit wide on each side, so
  // the mark stays legible on the picture below. Call this last, or later pieces will cover it.
  p.setPen(Pen(kPaper, 4));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(19, 19, 11, 11);
  // Qt takes arc angles in sixteenths of a degree, counter-clockwise from the right. The arc
  // starts at the top and runs 270 degrees by way of the left and the bottom, leaving the upper
  // right quarter open.
  p.drawArc(ring, 90 * 16, 270 * 16);
  p.setPen(Pen(kRed, 2));
  p.drawArc(ring, 90 * 16, 270 * 16);
  p.setPen(Pen(kRed, 1));
  p.setBrush(kRed);
  // The head sits at the arc's start at the top and points right into the gap, so the arrow reads
  // as clockwise.
  p.drawPolygon(QPolygonF{QPointF(24.5, 16.5), QPointF(28.5, 19.5), QPointF(24.5, 22.5)});
}

void ClockFace(QPainter& p) {
  p.setPen(Pen(kInk, 2));
  p.setBrush(kPaper);
  p.drawEllipse(QRectF(3, 3, 26, 26));
  p.setPen(Pen(kInk, 1));
  for (int i = 0; i < 12; ++i) {
    QLineF tick(QPointF(16, 16), QPointF(16, 5));
    // Mark 0 stands at 90 degrees, the top, and each step takes off 30 to go clockwise: mark 3 is
    // at 0 degrees, at the right.
    tick.setAngle(90 - i * 30);
    tick.setLength(11);
    QLineF inner = tick;
    inner.setLength(9.5);
    // Only the stretch between 9.5 and 11 units from the centre is drawn, so the marks stay at the
    // rim.
    p.drawLine(inner.p2(), tick.p2());
  }
  p.setPen(Pen(kBlue, 2.2));
  p.drawLine(QPointF(16, 16), QPointF(16, 8));
  p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

void RetryArrow(QPainter& p) {
  p.setPen(Pen(kGreen, 3.5));
  p.setBrush(Qt::NoBrush);
  // Starts at 60 degrees and runs 280 counter-clockwise to 340, which leaves a gap of 80 degrees
  // at the right. The start lies near (21.5, 6.5), where the head covers it and points clockwise.
  p.drawArc(QRectF(5, 5, 22, 22), 60 * 16, 280 * 16);
  p.setPen(Pen(kGreen, 1));
  p.setBrush(kGreen);
  p.drawPolygon(QPolygonF{QPointF(17, 1), QPointF(25, 6.5), QPointF(17, 12)});
}

void FlashSign(QPainter& p) {
  p.setPen(Pen(kOrange.darker(130), 1.2));
  p.setBrush(kYellow);
  p.drawPolygon(QPolygonF{QPointF(19, 2), QPointF(7, 18), QPointF(15, 18), QPointF(12, 30), QPointF(25, 12),
                          QPointF(17, 12), QPointF(21, 2)});
}

// The round ground also serves under the external verification pictures, which add their marks on
// top.
void VerifySign(QPainter& p) {
  p.setPen(Pen(kGreen.darker(120), 1.5));
  p.setBrush(QColor(0xdf, 0xf2, 0xe4));
  p.drawEllipse(QRectF(3, 3, 26, 26));
  Line(p, {QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 10.5)}, kGreen, 3.5);
}

void HandSign(QPainter& p) {
  p.setPen(Pen(kInk, 1.3));
  p.setBrush(QColor(0xf3, 0xd2, 0xb5));
  QPainterPath hand;
  hand.addRoundedRect(QRectF(9, 15, 15, 14), 4, 4);
  // The fingers are 3.4 wide at steps of 3.7, which leaves a narrow gap between them. Each is 14
  // long, so even the one starting at 5 ends at 19, well inside the palm that begins at 15.
  const qreal fingers[4] = {9.5, 13.2, 16.9, 20.6};
  const qreal tops[4] = {8, 5, 6, 9};
  for (int i = 0; i < 4; ++i) hand.addRoundedRect(QRectF(fingers[i], tops[i], 3.4, 14), 1.7, 1.7);
  hand.addRoundedRect(QRectF(3, 16, 9, 4), 2, 2);
  // simplified() merges palm, fingers and thumb into one outline. Without it their inner edges
  // would be stroked, and overlaps would stay unfilled under the path's default odd-even rule.
  p.drawPath(hand.simplified());
}

// The figure is made smaller and moved left so that its arm ends near x 17, clear of the arrow at
// the right.
void OrtoSign(QPainter& p) {
  DrawFigure(p, Standing(), 0.85, QPointF(-1, 3));
  Arrow(p, QPointF(25, 28), QPointF(25, 6), kBlue, 3);
}

void ExtVerifSign(QPainter& p) {
  VerifySign(p);
  // The shift and scale must be undone, because ExtVerifRst draws the reset mark afterwards at
  // full size.
  p.save();
  // The shift comes before the scale, so it is in full grid units. The bolt's point at (19, 2)
  // lands at about (25.5, 0.1) and its foot at y 15.5, which keeps it in the upper right.
  p.translate(15, -1);
  p.scale(0.55, 0.55);
  FlashSign(p);
  p.restore();
}

void AdaptiveSign(QPainter& p) {
  FlashSign(p);
  p.setPen(Pen(kBlue.darker(120), 1));
  p.setBrush(kBlue);
  // The badge takes the lower left corner; the lower right stays free for the reset mark.
  p.drawEllipse(QRectF(1, 19, 12, 12));
  Letter(p, QRectF(1, 19, 12, 12), QStringLiteral("A"), kPaper, 9);
}

// ---- The tables of pictures -------------------------------------------------------------------

struct Named {
  // A plain pointer to text that must outlive the table, which string literals do; NamesOf reads
  // it as Latin-1.
  const char* name;
  Drawing draw;
};

// Built at the first call and kept. ReportViewPictures takes entries 2, 4, 26, 31 and 32 by number
// and DrawLogo takes 25, so an entry put in or taken out before these changes their pictures; the
// end of the table is the place for additions.
const std::vector<Named>& MainActions() {
  static const std::vector<Named> table = {
      {"archive",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(0xc8, 0x9b, 0x6d));
         p.drawRect(QRectF(4, 4, 24, 25));
         p.setBrush(QColor(0xe2, 0xc2, 0x9b));
         for (qreal y : {7.0, 17.0}) {
           p.drawRect(QRectF(7, y, 18, 8));
           p.setBrush(kInk);
           p.drawRect(QRectF(13, y + 3, 6, 2));
           // The handle changed the brush, so the wood colour is set again for the next drawer.
           p.setBrush(QColor(0xe2, 0xc2, 0x9b));
         }
       }},
      {"save", [](QPainter& p) { Floppy(p, QRectF(4, 4, 24, 24)); }},
      {"export",
       [](QPainter& p) {
         Paper(p, QRectF(3, 3, 18, 25));
         // The arrow starts on the sheet and leaves it past the right edge at 21; the import
         // picture has it enter from the left instead.
         Arrow(p, QPointF(13, 20), QPointF(30, 20), kGreen);
       }},
      {"exit",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(0xc8, 0x9b, 0x6d));
         p.drawRect(QRectF(4, 3, 15, 26));
         p.setBrush(kInk);
         p.drawEllipse(QPointF(16, 17), 1.3, 1.3);
         Arrow(p, QPointF(14, 11), QPointF(30, 11), kRed);
       }},
      {"report",
       [](QPainter& p) {
         // The sheet goes first so that the printer's body covers its lower end and it seems to
         // stand in the feeder.
         Paper(p, QRectF(9, 2, 14, 12), false);
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(0xcf, 0xd8, 0xdc));
         p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
         p.setBrush(kPaper);
         p.drawRect(QRectF(8, 20, 16, 10));
         p.setPen(Pen(kGrey, 1.2));
         p.drawLine(QPointF(11, 24), QPointF(21, 24));
         p.drawLine(QPointF(11, 27), QPointF(19, 27));
         p.setPen(Pen(kGreen, 1));
         p.setBrush(kGreen);
         p.drawEllipse(QPointF(25, 16), 1.3, 1.3);
       }},
      {"Downloads",
       [](QPainter& p) {
         Monitor(p, QRectF(3, 3, 16, 22));
         Arrow(p, QPointF(25, 4), QPointF(25, 29), kGreen);
       }},
      {"Upload",
       [](QPainter& p) {
         Monitor(p, QRectF(3, 7, 16, 22));
         Arrow(p, QPointF(25, 29), QPointF(25, 4), kBlue);
       }},
      {"help", [](QPainter& p) { RoundSign(p, kBlue, QStringLiteral("?")); }},
      {"info", [](QPainter& p) { RoundSign(p, kBlue, QStringLiteral("i")); }},
      {"arcopen", [](QPainter& p) { FolderShape(p, QRectF(2, 6, 26, 21), true); }},
      {"import",
       [](QPainter& p) {
         Paper(p, QRectF(11, 3, 18, 25));
         Arrow(p, QPointF(1, 20), QPointF(19, 20), kBlue);
       }},
      {"chart",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(QPointF(4, 3), QPointF(4, 28));
         p.drawLine(QPointF(4, 28), QPointF(29, 28));
         p.setBrush(kBlue);
         // Each bar's top and height add up to 28, the level of the axis: 17 + 11, 9 + 19, 13 +
         // 15.
         p.drawRect(QRectF(7, 17, 5, 11));
         p.setBrush(kGreen);
         p.drawRect(QRectF(14, 9, 5, 19));
         p.setBrush(kOrange);
         p.drawRect(QRectF(21, 13, 5, 15));
       }},
      {"lines",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.drawLine(QPointF(3, 3), QPointF(3, 29));
         p.drawLine(QPointF(3, 29), QPointF(30, 29));
         Line(p, {QPointF(5, 10), QPointF(11, 7), QPointF(17, 11), QPointF(23, 6), QPointF(29, 9)}, kRed);
         Line(p, {QPointF(5, 19), QPointF(11, 17), QPointF(17, 21), QPointF(23, 16), QPointF(29, 19)}, kBlue);
         Line(p, {QPointF(5, 25), QPointF(11, 24), QPointF(17, 26), QPointF(23, 23), QPointF(29, 25)}, kGreen);
       }},
      {"resume",
       [](QPainter& p) {
         Paper(p, QRectF(4, 2, 20, 27));
         p.setPen(Pen(kInk, 3));
         p.drawLine(QPointF(28, 12), QPointF(17, 27));
         p.setPen(Pen(kOrange, 2));
         // The orange line stops short of the dark one beneath it, which leaves a dark tip and
         // makes the pair a pencil.
         p.drawLine(QPointF(28, 12), QPointF(18.5, 25));
       }},
      {"params",
       [](QPainter& p) {
         for (int i = 0; i < 3; ++i) {
           const qreal y = 7 + i * 9;
           // The middle of each knob along its line; the three differ so that the sliders look set
           // to different values.
           const qreal knob = (i == 0) ? 20 : (i == 1) ? 10 : 24;
           p.setPen(Pen(kInk, 2));
           p.drawLine(QPointF(4, y), QPointF(28, y));
           p.setPen(Pen(kInk, 1.2));
           p.setBrush(i == 1 ? kOrange : kBlue);
           p.drawRoundedRect(QRectF(knob - 3, y - 4, 6, 8), 1.5, 1.5);
         }
       }},
      {"control",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kPaper);
         p.drawEllipse(QRectF(3, 5, 26, 26));
         p.setPen(Pen(kGrey, 1.2));
         for (int i = 0; i <= 6; ++i) {
           QLineF tick(QPointF(16, 18), QPointF(16, 7));
           // Seven marks from 180 degrees at the left to 0 at the right, 30 apart, make a half
           // dial over the needle's pivot at (16, 18).
           tick.setAngle(180 - i * 30);
           tick.setLength(11);
           QLineF inner = tick;
           inner.setLength(9);
           p.drawLine(inner.p2(), tick.p2());
         }
         p.setPen(Pen(kRed, 2.2));
         p.drawLine(QPointF(16, 18), QPointF(22, 10));
         Line(p, {QPointF(11, 25), QPointF(14, 28), QPointF(21, 22)}, kGreen, 2.5);
       }},
      {"master1", [](QPainter& p) { Wand(p, QPointF(4, 28), QPointF(21, 11)); }},
      {"resumewizard",
       [](QPainter& p) {
         Paper(p, QRectF(3, 6, 17, 23));
         Wand(p, QPointF(14, 24), QPointF(24, 10));
       }},
      {"cdman", [](QPainter& p) { Disc(p, QPointF(16, 16), 13); }},
      {"savetemplate",
       [](QPainter& p) {
         Paper(p, QRectF(3, 2, 18, 24));
         Floppy(p, QRectF(15, 15, 15, 15));
       }},
      {"opentemplate",
       [](QPainter& p) {
         Paper(p, QRectF(3, 2, 18, 24));
         FolderShape(p, QRectF(13, 15, 16, 14), true);
       }},
      {"table", [](QPainter& p) { Grid(p, QRectF(3, 5, 26, 22), 4, 3); }},
      {"lister",
       [](QPainter& p) {
         for (int i = 0; i < 4; ++i) {
           const qreal y = 6 + i * 7;
           p.setPen(Pen(kBlue, 1));
           p.setBrush(kBlue);
           p.drawEllipse(QPointF(6, y), 2, 2);
           p.setPen(Pen(kInk, 2));
           p.drawLine(QPointF(11, y), QPointF(28, y));
         }
       }},
      {"ViewHorizontal",
       [](QPainter& p) {
         Grid(p, QRectF(3, 5, 12, 22), 5, 1);
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kPaper);
         p.drawRect(QRectF(17, 5, 12, 22));
         Line(p, {QPointF(18, 20), QPointF(21, 14), QPointF(24, 17), QPointF(28, 10)}, kRed, 1.8);
       }},
      {"ViewVertical",
       [](QPainter& p) {
         Grid(p, QRectF(4, 3, 24, 12), 3, 3);
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 17, 24, 12));
         Line(p, {QPointF(6, 26), QPointF(11, 21), QPointF(17, 24), QPointF(26, 19)}, kRed, 1.8);
       }},
      {"gemodinamica",
       [](QPainter& p) {
         QPainterPath heart;
         // Starts at the bottom tip, goes up the left side to the notch at (16, 10) and down the
         // right. The right half mirrors the left about x 16, so each pair of x values adds up to
         // 32: change both halves together.
         heart.moveTo(16, 28);
         heart.cubicTo(2, 19, 2, 5, 10, 5);
         heart.cubicTo(13, 5, 15, 7, 16, 10);
         heart.cubicTo(17, 7, 19, 5, 22, 5);
         heart.cubicTo(30, 5, 30, 19, 16, 28);
         p.setPen(Pen(kRed.darker(120), 1.5));
         p.setBrush(kRed);
         p.drawPath(heart);
         Line(p, {QPointF(4, 16), QPointF(11, 16), QPointF(13, 11), QPointF(16, 21), QPointF(18, 14),
                  QPointF(20, 16), QPointF(28, 16)},
              kPaper, 1.8);
       }},
      {"search", [](QPainter& p) { Magnifier(p, QPointF(13, 13), 9); }},
      {"folder", [](QPainter& p) { FolderShape(p, QRectF(3, 6, 26, 21), false); }},
      {"font",
       [](QPainter& p) {
         QFont font(QStringLiteral("Serif"));
         font.setBold(true);
         font.setPixelSize(28);
         p.setFont(font);
         p.setPen(kInk);
         p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
       }},
      {"copy",
       [](QPainter& p) {
         Paper(p, QRectF(3, 2, 16, 21));
         // A sheet is filled, so the second hides the part of the first that lies under it.
         Paper(p, QRectF(12, 9, 16, 21));
       }},
      {"paste",
       [](QPainter& p) {
         Clipboard(p, QRectF(3, 5, 20, 25));
         Paper(p, QRectF(14, 12, 15, 18));
       }},
      {"zoomout",
       [](QPainter& p) {
         Magnifier(p, QPointF(13, 13), 9);
         p.setPen(Pen(kInk, 2.5));
         p.drawLine(QPointF(9, 13), QPointF(17, 13));
       }},
      {"zoomin",
       [](QPainter& p) {
         Magnifier(p, QPointF(13, 13), 9);
         p.setPen(Pen(kInk, 2.5));
         p.drawLine(QPointF(9, 13), QPointF(17, 13));
         p.drawLine(QPointF(13, 9), QPointF(13, 17));
       }},
  };
  return table;
}

// The order here gives the numbers that DrawResultIcon takes. The pictures for readings after a
// reset repeat a base drawing and put ResetMark on top, so a change to the base shows in both.
const std::vector<Named>& ResultPictures() {
  static const std::vector<Named> table = {
      {"Query",
       [](QPainter& p) {
         p.setPen(Pen(kGrey.darker(120), 1.5));
         p.setBrush(QColor(0xec, 0xef, 0xf1));
         p.drawEllipse(QRectF(3, 3, 26, 26));
         Letter(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), kInk, 20);
       }},
      {"Stand", [](QPainter& p) { DrawFigure(p, Standing()); }},
      {"StandOrSit",
       [](QPainter& p) {
         // At 0.7 the standing figure covers x 3.7 to 10.7 and the sitting one 21.4 to 27.7,
         // measured at the joints, so the two stay apart.
         DrawFigure(p, Standing(), 0.7, QPointF(-4, 5));
         DrawFigure(p, Sitting(), 0.7, QPointF(13, 9));
       }},
      {"StandBend", [](QPainter& p) { DrawFigure(p, Bending()); }},
      {"Sit",
       [](QPainter& p) {
         p.setPen(Pen(kGrey, 2));
         p.drawLine(QPointF(8, 21), QPointF(8, 30));
         p.drawLine(QPointF(5, 22), QPointF(18, 22));
         DrawFigure(p, Sitting());
       }},
      {"SemiLay",
       [](QPainter& p) {
         Floor(p, 28);
         DrawFigure(p, SemiLying());
       }},
      {"LayBack",
       [](QPainter& p) {
         Floor(p, 24);
         DrawFigure(p, LyingOnBack());
       }},
      {"LayAbdomen",
       [](QPainter& p) {
         Floor(p, 24);
         DrawFigure(p, LyingOnAbdomen());
       }},
      {"LayAbdomenOrStandBend",
       [](QPainter& p) {
         Floor(p, 30);
         // At 0.6 and moved down 16, the lying figure's hand comes to y 30.4, on the floor line;
         // the bending one stays above it at the right, with its feet at 16.4.
         DrawFigure(p, LyingOnAbdomen(), 0.6, QPointF(-1, 16));
         DrawFigure(p, Bending(), 0.6, QPointF(13, -1));
       }},
      {"LayRightSide",
       [](QPainter& p) {
         Floor(p, 25);
         // Two units lower than the figure's own position, which leaves the upper left corner free
         // for the letter.
         DrawFigure(p, LyingOnSide(), 1.0, QPointF(0, 2));
         Letter(p, QRectF(0, 0, 14, 12), QStringLiteral("R"), kBlue, 12);
       }},
      {"LayLeftSide",
       [](QPainter& p) {
         Floor(p, 25);
         DrawFigure(p, LyingOnSide(), 1.0, QPointF(0, 2));
         Letter(p, QRectF(0, 0, 14, 12), QStringLiteral("L"), kBlue, 12);
       }},
      {"HeadDown",
       [](QPainter& p) {
         p.setPen(Pen(kGrey, 2));
         // The slope is close to that of the figure's body, so the line reads as a tilted bed
         // beneath it.
         p.drawLine(QPointF(2, 28), QPointF(30, 16));
         DrawFigure(p, HeadDownFigure());
       }},
      {"Clock", ClockFace},
      {"Retry", RetryArrow},
      {"Flash", FlashSign},
      {"Orto", OrtoSign},
      {"Verify", VerifySign},
      {"Hand", HandSign},
      {"ExtVerif", ExtVerifSign},
      {"ClockRst", [](QPainter& p) {
         ClockFace(p);
         ResetMark(p);
       }},
      {"HandRst", [](QPainter& p) {
         HandSign(p);
         ResetMark(p);
       }},
      {"FlashRst", [](QPainter& p) {
         FlashSign(p);
         ResetMark(p);
       }},
      {"OrtoRSt", [](QPainter& p) {
         OrtoSign(p);
         ResetMark(p);
       }},
      {"ExtVerifRst", [](QPainter& p) {
         ExtVerifSign(p);
         ResetMark(p);
       }},
      {"extVerifAfterRst", [](QPainter& p) {
         VerifySign(p);
         ResetMark(p);
       }},
      {"externalResetAdaptive", AdaptiveSign},
      {"externalResetAdaptiveAfterRst", [](QPainter& p) {
         AdaptiveSign(p);
         ResetMark(p);
       }},
  };
  return table;
}

void EndArrow(QPainter& p, bool forward, bool toEnd) {
  // dir mirrors the arrow about x 16. Forward, the base is at 8, the tip at 22 and the bar at 25;
  // backward they are at 24, 10 and 7.
  const qreal dir = forward ? 1 : -1;
  const qreal x0 = forward ? 8 : 24;
  p.setPen(Pen(kBlue.darker(110), 1));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF{QPointF(x0, 7), QPointF(x0 + dir * 14, 16), QPointF(x0, 25)});
  if (toEnd) {
    p.setPen(Pen(kBlue, 3));
    p.drawLine(QPointF(x0 + dir * 17, 7), QPointF(x0 + dir * 17, 25));
  }
}

// A measuring cross: two crossing lines with a ring where they meet.
void CrossHair(QPainter& p, QPointF at, qreal size, const QColor& color) {
  p.setPen(Pen(color, 2));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(at.x() - size, at.y()), QPointF(at.x() + size, at.y()));
  p.drawLine(QPointF(at.x(), at.y() - size), QPointF(at.x(), at.y() + size));
  p.drawEllipse(at, size * 0.45, size * 0.45);
}

// A small trace of a pulse signal across the picture.
void Trace(QPainter& p) {
  Line(p, {QPointF(2, 22), QPointF(8, 22), QPointF(11, 12), QPointF(14, 26), QPointF(17, 18), QPointF(22, 20),
           QPointF(30, 20)},
       kGrey, 1.5);
}

// The 16 in the names has no effect on the size, which the caller gives as for the other tables.
// The LEFT and DOWN pictures show two arrows meeting, the RIGHT and UP ones two arrows parting,
// not single arrows in those directions.
const std::vector<Named>& SignalChartPictures() {
  static const std::vector<Named> table = {
      {"RIGHT16",
       [](QPainter& p) {
         Trace(p);
         Arrow(p, QPointF(13, 9), QPointF(3, 9), kBlue, 2.5);
         Arrow(p, QPointF(19, 9), QPointF(29, 9), kBlue, 2.5);
       }},
      {"LEFT16",
       [](QPainter& p) {
         Trace(p);
         Arrow(p, QPointF(2, 9), QPointF(13, 9), kBlue, 2.5);
         Arrow(p, QPointF(30, 9), QPointF(19, 9), kBlue, 2.5);
       }},
      {"RIGHTLEFT16",
       [](QPainter& p) {
         Trace(p);
         p.setPen(Pen(kBlue, 2.5));
         p.drawLine(QPointF(3, 4), QPointF(3, 14));
         p.drawLine(QPointF(29, 4), QPointF(29, 14));
         Arrow(p, QPointF(16, 9), QPointF(5, 9), kBlue, 2.2);
         Arrow(p, QPointF(16, 9), QPointF(27, 9), kBlue, 2.2);
       }},
      {"TOCROSS16",
       [](QPainter& p) {
         // Built directly because the Pen helper makes solid lines only.
         p.setPen(QPen(kInk, 1.5, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 3, 18, 14));
         Magnifier(p, QPointF(18, 18), 7);
       }},
      {"HAND2_16",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.5));
         p.setBrush(QColor(0xf6, 0xd8, 0xb8));
         QPainterPath hand;
         hand.addRoundedRect(QRectF(8, 14, 17, 15), 5, 5);
         // The outer fingers start at y 8 and the inner two at 5. All are 12 long, so they end at
         // 20 and 17, below the palm's top at 14, and merge with it.
         for (int i = 0; i < 4; ++i) hand.addRoundedRect(QRectF(8.5 + i * 4.2, 5 + (i == 0 || i == 3 ? 3 : 0), 4, 12), 2, 2);
         hand.addRoundedRect(QRectF(3, 16, 8, 4), 2, 2);
         p.drawPath(hand.simplified());
       }},
      {"MEASURE16",
       [](QPainter& p) {
         Trace(p);
         CrossHair(p, QPointF(11, 12), 8, kOrange.darker(120));
         CrossHair(p, QPointF(23, 20), 6, kBlue);
       }},
      {"UP16",
       [](QPainter& p) {
         Trace(p);
         Arrow(p, QPointF(16, 13), QPointF(16, 2), kGreen, 2.8);
         Arrow(p, QPointF(16, 19), QPointF(16, 30), kGreen, 2.8);
       }},
      {"DOWN16",
       [](QPainter& p) {
         Trace(p);
         Arrow(p, QPointF(16, 2), QPointF(16, 13), kRed, 2.8);
         Arrow(p, QPointF(16, 30), QPointF(16, 19), kRed, 2.8);
       }},
      {"DOWNUP16",
       [](QPainter& p) {
         Trace(p);
         p.setPen(Pen(kBlue, 2.5));
         p.drawLine(QPointF(10, 3), QPointF(22, 3));
         p.drawLine(QPointF(10, 29), QPointF(22, 29));
         Arrow(p, QPointF(16, 16), QPointF(16, 5), kBlue, 2.2);
         Arrow(p, QPointF(16, 16), QPointF(16, 27), kBlue, 2.2);
       }},
      {"TOMEAS16",
       [](QPainter& p) {
         CrossHair(p, QPointF(9, 9), 6, kOrange.darker(120));
         CrossHair(p, QPointF(23, 23), 6, kBlue);
         p.setPen(QPen(kInk, 1.5, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(6, 6, 20, 20));
       }},
  };
  return table;
}

const std::vector<Named>& ReportViewPictures() {
  // The entries for zoom, print, export and find copy their drawings from MainActions by place: 31
  // and 32 are its zoom pictures, 4 the printer, 2 the export and 26 the magnifier. The index is
  // not checked, so these numbers must follow any change of order there.
  static const std::vector<Named> table = {
      {"arrowlast", [](QPainter& p) { EndArrow(p, true, true); }},
      {"arrownext", [](QPainter& p) { EndArrow(p, true, false); }},
      {"arrowprior", [](QPainter& p) { EndArrow(p, false, false); }},
      {"arrowfirst", [](QPainter& p) { EndArrow(p, false, true); }},
      {"zoomout", MainActions()[31].draw},
      {"zoomin", MainActions()[32].draw},
      {"print", MainActions()[4].draw},
      {"repexport", MainActions()[2].draw},
      {"find", MainActions()[26].draw},
      {"fileclosex",
       [](QPainter& p) {
         p.setPen(Pen(kRed, 4));
         p.drawLine(QPointF(8, 8), QPointF(24, 24));
         p.drawLine(QPointF(24, 8), QPointF(8, 24));
       }},
      {"Preview",
       [](QPainter& p) {
         Paper(p, QRectF(3, 2, 20, 27));
         Magnifier(p, QPointF(19, 18), 7);
       }},
  };
  return table;
}

void TableArrow(QPainter& p, bool up, bool toEnd) {
  Grid(p, QRectF(2, 6, 14, 20), 4, 1);
  // The two directions mirror each other about y 16: up runs from 28 to 6 with its bar at 3, down
  // from 4 to 26 with its bar at 29.
  const qreal y0 = up ? 28 : 4, y1 = up ? 6 : 26;
  Arrow(p, QPointF(24, y0), QPointF(24, y1), kBlue, 3);
  if (toEnd) {
    p.setPen(Pen(kBlue, 2.5));
    p.drawLine(QPointF(19, up ? 3 : 29), QPointF(29, up ? 3 : 29));
  }
}

// The order here gives the numbers that DrawTableIcon takes.
const std::vector<Named>& TablePictures() {
  static const std::vector<Named> table = {
      {"addevent",
       [](QPainter& p) {
         Paper(p, QRectF(3, 3, 20, 26));
         p.setPen(Pen(kGreen, 4));
         p.drawLine(QPointF(24, 16), QPointF(24, 30));
         p.drawLine(QPointF(17, 23), QPointF(31, 23));
       }},
      {"delevent",
       [](QPainter& p) {
         Paper(p, QRectF(3, 3, 20, 26));
         p.setPen(Pen(kRed, 3.5));
         p.drawLine(QPointF(18, 18), QPointF(29, 29));
         p.drawLine(QPointF(29, 18), QPointF(18, 29));
       }},
      {"editevent",
       [](QPainter& p) {
         Paper(p, QRectF(3, 3, 20, 26));
         p.setPen(Pen(kInk, 3));
         p.drawLine(QPointF(30, 12), QPointF(17, 29));
         p.setPen(Pen(kOrange, 2));
         p.drawLine(QPointF(30, 12), QPointF(18.5, 27));
       }},
      {"TableUp", [](QPainter& p) { TableArrow(p, true, false); }},
      {"TableUpTo", [](QPainter& p) { TableArrow(p, true, true); }},
      {"TableDown", [](QPainter& p) { TableArrow(p, false, false); }},
      {"TableDownTo", [](QPainter& p) { TableArrow(p, false, true); }},
      {"selectall",
       [](QPainter& p) {
         for (int i = 0; i < 3; ++i) {
           p.setPen(Pen(kInk, 1.5));
           // Set in each round, because Line clears the brush when it draws the tick; otherwise
           // the second and third boxes would be empty.
           p.setBrush(kPaper);
           p.drawRect(QRectF(3, 3 + i * 9.5, 7, 7));
           // The rows are 9.5 apart, so the boxes start at y 3, 12.5 and 22. The tick ends one
           // unit outside its box, short of the text line at 14.
           Line(p, {QPointF(4, 6.5 + i * 9.5), QPointF(6.5, 9 + i * 9.5), QPointF(11, 3 + i * 9.5)}, kGreen, 2);
           p.setPen(Pen(kInk, 2));
           p.drawLine(QPointF(14, 6.5 + i * 9.5), QPointF(29, 6.5 + i * 9.5));
         }
       }},
      {"deselectall",
       [](QPainter& p) {
         for (int i = 0; i < 3; ++i) {
           p.setPen(Pen(kInk, 1.5));
           p.setBrush(kPaper);
           p.drawRect(QRectF(3, 3 + i * 9.5, 7, 7));
           p.setPen(Pen(kInk, 2));
           p.drawLine(QPointF(14, 6.5 + i * 9.5), QPointF(29, 6.5 + i * 9.5));
         }
       }},
  };
  return table;
}

// Keeps the table's order, so a name's place in the list is the index to pass to the matching draw
// function.
QStringList NamesOf(const std::vector<Named>& table) {
  QStringList names;
  for (const Named& n : table) names << QString::fromLatin1(n.name);
  return names;
}

QPixmap DrawFrom(const std::vector<Named>& table, int index, int size) {
  // An index outside the table gives a null pixmap. This covers -1, which QStringList::indexOf
  // gives for an unknown name.
  if (index < 0 || index >= static_cast<int>(table.size())) return {};
  return Render(table[static_cast<size_t>(index)].draw, size);
}

}  // namespace

// The functions below come in pairs that must read the same table, or names and pictures would no
// longer match.
QStringList MainActionIconNames() { return NamesOf(MainActions()); }
QPixmap DrawMainActionIcon(int index, int size) { return DrawFrom(MainActions(), index, size); }
QStringList ResultPictureNames() { return NamesOf(ResultPictures()); }
QPixmap DrawResultIcon(int index, int size) { return DrawFrom(ResultPictures(), index, size); }
QStringList ReportViewIconNames() { return NamesOf(ReportViewPictures()); }
QPixmap DrawReportViewIcon(int index, int size) { return DrawFrom(ReportViewPictures(), index, size); }
QStringList TableIconNames() { return NamesOf(TablePictures()); }
QPixmap DrawTableIcon(int index, int size) { return DrawFrom(TablePictures(), index, size); }
QStringList SignalChartIconNames() { return NamesOf(SignalChartPictures()); }
QPixmap DrawSignalChartIcon(int index, int size) { return DrawFrom(SignalChartPictures(), index, size); }

// The height alone sets the scale of heart and text; the width only limits the room for the name.
// At 200 by 64 the heart is scaled by 2 to a 64-pixel square, the letters are 40 pixels high, and
// the name starts at x 73.6.
QPixmap DrawLogo(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal h = size.height();
  // The heart fills a square at the left; the name takes the rest.
  p.save();
  p.scale(h / 32.0, h / 32.0);
  // Entry 25 is the heart with the pulse line; it expects the 32-unit grid that the scale above
  // sets up.
  MainActions()[25].draw(p);
  // The text below is laid out in real pixels, so the heart's scale must be gone before it is
  // drawn.
  p.restore();
  QFont font(QStringLiteral("Sans Serif"));
  font.setBold(true);
  font.setPixelSize(qRound(h * 0.62));
  p.setFont(font);
  p.setPen(kBlue);
  p.drawText(QRectF(h * 1.15, 0, size.width() - h * 1.15, h), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Pulvo"));
  return pixmap;
}

}  // namespace pulvo
