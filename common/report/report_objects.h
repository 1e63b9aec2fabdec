// The objects a report template is made of: text memos, rich text, pictures and lines. Positions and
// sizes are report units of 1/96 inch, relative to the band (or, for an object placed on the page
// itself, to the top left corner of the page body inside the margins). Font sizes are units as well:
// 13 units is 10 pt, 16 units is 12 pt.
//
// The program's fill routines change these objects while the report is prepared (text, visibility,
// position, size, pictures); every change holds until the routine changes it again.
#pragma once

#include <QColor>
#include <QFont>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <memory>

namespace pulvo::report {

inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
constexpr double MmToUnits(double mm) { return mm * kUnitsPerMm; }
constexpr double UnitsToMm(double units) { return units / kUnitsPerMm; }
// Points (1/72 inch) as units.
constexpr double PtToUnits(double pt) { return pt * kUnitsPerInch / 72.0; }

// The font families the templates name, and the fonts that stand in for them here (metric-compatible
// Liberation fonts). A family without a row is used as named.
QString ResolveFontFamily(const QString& family);

// A font of a template: family, size in units and style.
struct TFontSpec {
  QString Family = QStringLiteral("Courier New");
  double Size = 13;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  QColor Color = Qt::black;

  // The Qt font with the stand-in family and the size as pixels (a unit is a pixel at 96 dpi).
  QFont ToQFont() const;
  bool operator==(const TFontSpec&) const = default;
};

// Which sides of an object are framed, and how.
struct TFrameSpec {
  bool Left = false, Top = false, Right = false, Bottom = false;
  double Width = 1;
  QColor Color = Qt::black;

  bool Any() const { return Left || Top || Right || Bottom; }
  static TFrameSpec All(double width = 1) { return {true, true, true, true, width, Qt::black}; }
};

enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Center, Bottom };

class TReportObject {
 public:
  enum class Kind { Memo, Rich, Picture, Line };

  TReportObject(Kind kind, QString name, QRectF rect) : FKind(kind), Name(std::move(name)), Rect(rect) {}
  virtual ~TReportObject() = default;
  TReportObject(const TReportObject&) = delete;
  TReportObject& operator=(const TReportObject&) = delete;

  Kind kind() const { return FKind; }

 private:
  Kind FKind;

 public:
  QString Name;
  QRectF Rect;
  bool Visible = true;
  TFrameSpec Frame;
  QColor Fill;  // invalid: no fill
  // The object grows downward to fit its content (memos and rich text).
  bool Stretch = false;
  // The object moves down by as much as the objects above it grew.
  bool ShiftWithGrowth = true;
  // In a stretched band, the object reaches down to the bottom of the band's tallest object, so that the
  // framed cells of a table row keep one height when one of them grows.
  bool StretchToMaxHeight = false;
};

// A text box. Its text may hold bracketed variable names ("[vrCode]"), answered by the program while
// the band is prepared.
class TMemoObject final : public TReportObject {
 public:
  TMemoObject(QString name, QRectF rect, QString text = QString())
      : TReportObject(Kind::Memo, std::move(name), rect), Text(std::move(text)) {}

  QString Text;
  TFontSpec Font;
  THAlign HAlign = THAlign::Left;
  TVAlign VAlign = TVAlign::Top;
  bool WordWrap = true;
  // Space between the frame and the text, in units.
  double Padding = 2;
  // A one-line label whose text (in another language) may be longer than the box it was drawn for: the
  // box widens to its text, away from its alignment side, and the boxes beside it on its row that it then
  // reaches give up that room (their far edge stays). A text that fits keeps the box as drawn.
  bool FitWidthToText = false;
  // A table cell whose text (in another language, or a long value) is wider than the cell: its font
  // shrinks, down to 60 % of its size, until each line (with word wrap: each word, and the lines the
  // box's height) fits the cell. A text that fits keeps the font as designed.
  bool ShrinkToFit = false;
};

// Rich text: a small HTML subset (b, i, u, br, p, span with a colour) with bracketed variables; the
// values that replace the variables are plain text (line breaks kept). A stretching rich text may
// continue over as many pages as it needs.
class TRichObject final : public TReportObject {
 public:
  TRichObject(QString name, QRectF rect, QString html = QString())
      : TReportObject(Kind::Rich, std::move(name), rect), Html(std::move(html)) {}

  QString Html;
  TFontSpec Font;
};

// A picture drawn into the object's rectangle: a recorded vector picture (charts) whose bounding
// rectangle is scaled onto the object.
class TPictureObject final : public TReportObject {
 public:
  TPictureObject(QString name, QRectF rect) : TReportObject(Kind::Picture, std::move(name), rect) {}

  // Shared so that a prepared page keeps the picture it was given even after the object gets another.
  std::shared_ptr<const QPicture> Picture;
};

// A straight line from the top left to the bottom right corner of the rectangle (a horizontal line
// has height 0).
class TLineObject final : public TReportObject {
 public:
  TLineObject(QString name, QRectF rect, double width = 1)
      : TReportObject(Kind::Line, std::move(name), rect), Width(width) {}

  double Width;
  QColor Color = Qt::black;
};

}  // namespace pulvo::report
