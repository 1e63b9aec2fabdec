/*
 * Turns a report template into finished output pages. A run walks the template's visible pages and
 * their bands; for a band it asks the program for the variables, lays the objects out relative to
 * the band, breaks or moves the result where the page has no room, and stores the placed items in
 * the prepared report. The order matters: layout reads the values collected just before it, and
 * opening a page collects new ones for that page's header. Positions count from the body's top
 * left until an item is placed, when the margins are added.
 */
#include "report/report_engine.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace pulvo::report {

namespace {

// Slack for comparing positions, in units. Sums of heights carry rounding errors, and without it a
// band that exactly fills the page could be pushed to the next one.
constexpr double kEps = 0.01;

// A name is one or more characters between brackets, without brackets or line breaks inside. "[]"
// therefore stays as plain text, and of "[[a]]" the inner "[a]" is replaced while the outer
// brackets print.
const QRegularExpression& VariablePattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(\[([^\[\]\r\n]+)\])"));
  return pattern;
}

// Text is measured on a device of 96 dots per inch, so that a unit is a dot and the layout does not
// depend on the screen the program happens to run on.
QPaintDevice* LayoutDevice() {
  // Made on first use and kept for the life of the process, so the pointer may be handed out
  // freely. 3780 dots per metre are 96 per inch (3780 * 0.0254 = 96.01).
  static QImage* image = [] {
    auto* i = new QImage(8, 8, QImage::Format_ARGB32);
    i->setDotsPerMeterX(3780);
    i->setDotsPerMeterY(3780);
    return i;
  }();
  return image;
}

}  // namespace

QStringList VariableNames(const QString& text) {
  QStringList names;
  auto it = VariablePattern().globalMatch(text);
  while (it.hasNext()) {
    const QString name = it.next().captured(1);
    if (!names.contains(name)) names << name;
  }
  return names;
}

// Matches are sought in the original text and not in the result, so a value that itself contains
// "[x]" prints as it is and cannot start another round of replacement.
QString SubstituteVariables(const QString& text, const std::function<QString(const QString&)>& value) {
  QString result;
  qsizetype last = 0;
  auto it = VariablePattern().globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    result += QStringView(text).mid(last, match.capturedStart() - last);
    result += value(match.captured(1));
    last = match.capturedEnd();
  }
  // The tail after the last match; for a text without variables this is the whole text.
  result += QStringView(text).mid(last);
  return result;
}

double ReportTextWidth(const TFontSpec& font, const QString& text) {
  return QFontMetricsF(font.ToQFont(), LayoutDevice()).horizontalAdvance(text);
}

// Columns grow but do not shrink to their texts. With widths 50 and 100, the second flexible, a
// padding of 2 and a text 57.3 wide, the first needs ceil(57.3 + 4 + 1) = 63; the 13 units come
// from the second, which ends at 87. A flexible index outside the table leaves the growth
// unbalanced, so the table gets wider.
std::vector<double> FitColumnWidths(std::vector<double> widths, const std::vector<QStringList>& texts,
                                    const TFontSpec& font, double padding, std::size_t flexible) {
  double taken = 0;
  for (std::size_t c = 0; c < widths.size() && c < texts.size(); ++c) {
    if (c == flexible) continue;
    double need = 0;
    for (const QString& text : texts[c]) need = std::max(need, std::ceil(ReportTextWidth(font, text) + 2 * padding + 1));
    if (need <= widths[c]) continue;
    taken += need - widths[c];
    widths[c] = need;
  }
  if (flexible < widths.size()) widths[flexible] -= taken;
  return widths;
}

namespace {

// ---- Laying out one band ----------------------------------------------------------------------------

// An item of a band being laid out: its rectangle relative to the band (x from the body's left edge)
// and, for text that may be split over pages, the bottoms of its lines relative to its own top.
struct TLaidItem {
  TPreparedItem Item;
  std::vector<double> Cuts;
};

// Height is what the band takes from the page. It can exceed the lowest item's bottom, because the
// space designed below the objects counts too.
struct TBandLayout {
  double Height = 0;
  std::vector<TLaidItem> Items;
};

struct TMemoText {
  std::vector<TTextLine> Lines;  // origins relative to the box's top left
  std::vector<double> LineBottoms;
  double Height = 0;             // of the text with its padding
};

// Wraps and places the lines of a text box of the given size, in the memo's font or the one given.
TMemoText LayoutMemoText(const TMemoObject& memo, const QString& text, const QSizeF& box,
                         const TFontSpec* fontSpec = nullptr) {
  TMemoText result;
  const QFont font = (fontSpec ? *fontSpec : memo.Font).ToQFont();
  const QFontMetricsF metrics(font, LayoutDevice());
  const double lineHeight = metrics.height();
  // At least one unit, so that a box narrower than its two paddings still gives the line breaker a
  // positive width.
  const double innerWidth = std::max(1.0, box.width() - 2 * memo.Padding);

  QStringList lines;
  QString normalised = text;
  // The pair has to go first: replacing a lone "\r" before it would turn "\r\n" into two line
  // breaks.
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
  for (const QString& paragraph : paragraphs) {
    // An empty paragraph is added here as an empty line of its own, so blank lines in the text
    // keep their height.
    if (!memo.WordWrap || paragraph.isEmpty()) {
      lines << paragraph;
      continue;
    }
    QTextLayout layout(paragraph, font, LayoutDevice());
    QTextOption option;
    // Breaks between words where possible and inside a word that is wider than the box, so that
    // wrapped text stays within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(innerWidth);
      QString part = paragraph.mid(line.textStart(), line.textLength());
      // A wrapped line keeps its leading blanks (" ---") but not the blank it was broken at; the end
      // of the paragraph keeps its own (a right-aligned label and its ": ").
      if (line.textStart() + line.textLength() < paragraph.size())
        while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
      lines << part;
    }
    layout.endLayout();
  }
  // Splitting an empty text yields one empty line. Removing it gives the memo no lines and no
  // height, which is how IsEmpty later recognises a memo with nothing to print.
  if (text.isEmpty()) lines.clear();

  const double textHeight = lines.size() * lineHeight;
  // A single line fills a box hardly higher than the font; the padding then goes.
  const double vPad = std::clamp((box.height() - textHeight) / 2, 0.0, 1.0);
  // For a text 18.5 high in a box of 20, vPad is 0.75 and the height comes to 20; in a box of 30
  // it is held at 1, giving 20.5. A text higher than its box gets no vertical padding.
  result.Height = textHeight + 2 * vPad;
  double top = vPad;
  // Zero or negative when the text fills or exceeds the box. The alignment is then ignored and the
  // text starts at the top, so its first lines stay in view.
  const double room = box.height() - result.Height;
  if (room > 0 && memo.VAlign == TVAlign::Center) top += room / 2;
  if (room > 0 && memo.VAlign == TVAlign::Bottom) top += room;

  for (const QString& line : lines) {
    double x = memo.Padding;
    if (memo.HAlign != THAlign::Left) {
      const double width = metrics.horizontalAdvance(line);
      x = memo.HAlign == THAlign::Right ? box.width() - memo.Padding - width : (box.width() - width) / 2;
    }
    // The origin is the start of the baseline, not the line's top left, hence the ascent added to
    // the top.
    result.Lines.push_back({QPointF(x, top + metrics.ascent()), line});
    top += lineHeight;
    // Bottoms rise from line to line and count from the box's top. A stretching memo hands them on
    // as the heights at which it may be split.
    result.LineBottoms.push_back(top);
  }
  return result;
}

// The font of a ShrinkToFit memo for its text: the designed one when the text fits, else the largest
// size, in steps of a quarter unit down to 60 % of the design, at which every line (with word wrap,
// every word) fits the box's width and, unless the box grows, the lines its height.
TFontSpec FittingFont(const TMemoObject& memo, const QString& text, const QSizeF& box) {
  TFontSpec font = memo.Font;
  if (!memo.ShrinkToFit || text.isEmpty()) return font;
  const double inner = box.width() - 2 * memo.Padding;
  // With word wrap a line can be broken at blanks, so single words have to fit the width; without
  // it whole lines have to.
  QStringList pieces;
  for (const QString& line : QString(text).replace(QLatin1Char('\r'), QString()).split(QLatin1Char('\n')))
    pieces << (memo.WordWrap ? line.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{line});
  const auto fits = [&](const TFontSpec& candidate) {
    for (const QString& piece : pieces)
      if (ReportTextWidth(candidate, piece) > inner + kEps) return false;
    // A stretching memo takes whatever height its text needs, so only the width limits its font.
    // For a fixed box the text is laid out in the candidate font, since a smaller size also
    // changes the line breaks.
    return memo.Stretch || LayoutMemoText(memo, text, box, &candidate).Height <= box.height() + 0.5;
  };
  // A design size of 10 gives a floor of 6: the loop tries 9.75, 9.5 and so on, and returns 6 even
  // when the text still does not fit there.
  const double least = memo.Font.Size * 0.6;
  while (!fits(font) && font.Size - 0.25 >= least) font.Size -= 0.25;
  return font;
}

// Only the inserted value is escaped, not the template's own markup around it: a "<" in a value
// prints as a character, while the designed tags keep working. Line breaks are unified because the
// document shows them as they stand.
QString HtmlValue(const QString& value) {
  QString escaped = value.toHtmlEscaped();
  escaped.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  escaped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return escaped;
}

std::shared_ptr<QTextDocument> LayoutRich(const TRichObject& rich, const QString& html, double width) {
  // Shared, because an item that is split over pages is copied and both parts keep showing the
  // same document, each a different slice of it.
  auto document = std::make_shared<QTextDocument>();
  document->setUndoRedoEnabled(false);
  // Set before the content goes in, so that rich text is measured with the same device as memos
  // and breaks alike on any screen.
  document->documentLayout()->setPaintDevice(LayoutDevice());
  document->setDefaultFont(rich.Font.ToQFont());
  document->setDocumentMargin(2);
  document->setTextWidth(width);
  // Blanks and line breaks of the values stand as they are.
  document->setHtml(QStringLiteral("<div style=\"white-space:pre-wrap\">") + html + QStringLiteral("</div>"));
  return document;
}

// Calls visit(block, line, top of the line in the document) for every line of a document.
template <typename Visit>
void ForEachLine(const QTextDocument& document, Visit visit) {
  // A line's y counts from its block, so the block's own top is added to get a position in the
  // document.
  auto* layout = document.documentLayout();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QRectF blockRect = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      visit(block, line, blockRect.top() + line.y());
    }
  }
}

// Measured from the document's top, which is also the top of a freshly laid item, so the values
// serve directly as its cut heights.
std::vector<double> RichLineBottoms(const QTextDocument& document) {
  std::vector<double> bottoms;
  ForEachLine(document, [&](const QTextBlock&, const QTextLine& line, double top) {
    bottoms.push_back(top + line.height());
  });
  return bottoms;
}

// The plain text and boldness of the lines of a document slice.
void RichSliceText(const QTextDocument& document, double top, double height, QString& text, bool& bold) {
  QStringList lines;
  bool allBold = true;
  bool any = false;
  ForEachLine(document, [&](const QTextBlock& block, const QTextLine& line, double lineTop) {
    // Only lines lying wholly within the slice count. The two parts of a split item meet at a
    // line's bottom, so a line belongs to one of them and its text is not repeated.
    if (lineTop + kEps < top || lineTop + line.height() > top + height + kEps) return;
    QString part = block.text().mid(line.textStart(), line.textLength());
    part.replace(QChar::LineSeparator, QString());
    while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
    lines << part;
    // Fragments are positioned in the whole document but the line in its block, so the line's
    // range is converted before the two are compared.
    const int from = block.position() + line.textStart();
    const int to = from + line.textLength();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.position() + fragment.length() <= from || fragment.position() >= to) continue;
      // Blank fragments say nothing about boldness: a plain space between two bold words must not
      // make the line count as normal.
      if (fragment.text().trimmed().isEmpty()) continue;
      any = true;
      if (fragment.charFormat().fontWeight() < QFont::Bold) allBold = false;
    }
  });
  text = lines.join(QLatin1Char('\n'));
  // A slice without visible text is not bold, although no fragment spoke against it.
  bold = any && allBold;
}

// Rectangle, line ends and text origins share one coordinate system and have to move together. The
// cut heights of a laid item count from its own top and stay valid after a move.
void TranslateItem(TPreparedItem& item, const QPointF& by) {
  item.Rect.translate(by);
  item.P1 += by;
  item.P2 += by;
  for (TTextLine& line : item.Lines) line.Origin += by;
}

// Lays out the objects of one band. An instance serves a single Layout call, since FStretchToMax
// is filled in step with that layout's items and not cleared. The value table is held by
// reference: it must outlive the layouter and already hold the answers.
class TBandLayouter {
 public:
  TBandLayouter(const QHash<QString, QString>& values, int pageNumber) : FValues(values), FPageNumber(pageNumber) {}

  TBandLayout Layout(const std::vector<std::unique_ptr<TReportObject>>& objects, double designHeight,
                     bool stretched) {
    // Objects are laid from top to bottom, each one's growth is recorded, and later objects move
    // down by what grew above them. The band's height and the objects that stretch to its bottom
    // come last, since they depend on all the others.
    TBandLayout layout;
    struct TGrowth {
      QRectF Design;
      double Grow = 0;
      double Shift = 0;
    };
    std::vector<const TReportObject*> visible;
    for (const auto& object : objects)
      if (object->Visible) visible.push_back(object.get());
    // An object's shift is computed from those already handled, so the ones above must come first.
    // The stable sort leaves objects with the same top in template order, which is also the order
    // the items are stored in.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const TReportObject* a, const TReportObject* b) { return a->Rect.top() < b->Rect.top(); });

    const std::vector<QRectF> rects = FittedRects(visible);
    std::vector<TGrowth> growth;
    for (std::size_t k = 0; k < visible.size(); ++k) {
      const TReportObject* object = visible[k];
      TLaidItem laid = LayoutObject(*object, rects[k]);
      // The designed rectangle is kept for the above and beside tests, so that objects already
      // moved do not change who stands over whom. Growth is negative when a rich text turns out
      // lower than designed; that does not pull anything up.
      TGrowth g{object->Rect, laid.Item.Rect.height() - object->Rect.height(), 0};
      // Pushed down by as much as the stretching objects above it, in its columns, grew.
      if (object->ShiftWithGrowth) {
        for (const TGrowth& above : growth) {
          if (above.Grow <= kEps && above.Shift <= kEps) continue;
          const bool isAbove = above.Design.bottom() <= object->Rect.top() + kEps;
          const bool overlaps =
              above.Design.left() < object->Rect.right() - kEps && object->Rect.left() < above.Design.right() - kEps;
          // Shifts add up along a chain and the largest wins. If A grows by 12, B below it moves
          // 12; if B grows by 5 itself, C below B moves 17.
          if (isAbove && overlaps) g.Shift = std::max(g.Shift, above.Shift + std::max(0.0, above.Grow));
        }
      }
      TranslateItem(laid.Item, QPointF(0, g.Shift));
      // Recorded before empty items are dropped, so that an empty object still passes its own
      // shift on to those below it.
      growth.push_back(g);
      if (IsEmpty(laid.Item)) continue;
      layout.Items.push_back(std::move(laid));
      // Added together with the item, after the empty ones are skipped, so that both lists keep
      // the same indexes.
      FStretchToMax.push_back(object->StretchToMaxHeight);
    }
    layout.Height = designHeight;
    if (stretched) {
      // The space the band leaves below its objects stays when they grow.
      double designBottom = 0;
      for (const TReportObject* object : visible) designBottom = std::max(designBottom, object->Rect.bottom());
      // For a band 40 high whose lowest object ends at 36 the gap is 4; when that object grows to
      // end at 50, the band becomes 54 high. The design height remains the minimum.
      const double gap = std::max(0.0, designHeight - designBottom);
      double bottom = 0;
      for (const TLaidItem& laid : layout.Items) bottom = std::max(bottom, laid.Item.Rect.bottom());
      layout.Height = std::max(layout.Height, bottom + gap);
      // Only the rectangle is extended, so a frame or fill reaches the common bottom while the
      // text lines stay where they were laid.
      for (std::size_t i = 0; i < layout.Items.size(); ++i)
        if (FStretchToMax[i] && layout.Items[i].Item.Rect.bottom() < bottom)
          layout.Items[i].Item.Rect.setBottom(bottom);
    }
    return layout;
  }

  // The page number is the engine's own and is looked up here rather than in the table. A name the
  // table does not hold gives an empty text.
  QString Value(const QString& name) const {
    if (name == QLatin1String("Page#")) return QString::number(FPageNumber);
    return FValues.value(name);
  }

 private:
  // An item with a fill or a frame prints even without content. Rich texts and lines count as
  // content whatever they hold, so only memos and pictures can be dropped.
  static bool IsEmpty(const TPreparedItem& item) {
    if (item.Fill.isValid() || item.Frame.Any()) return false;
    switch (item.kind) {
      case TPreparedItem::Kind::Text:
        return item.Lines.empty();
      case TPreparedItem::Kind::Picture:
        return !item.Picture || item.Picture->isNull();
      default:
        return false;
    }
  }

  // The rectangles of the objects with their labels fitted to their texts: a label that grows takes the
  // room it needs from the objects beside it on its row, which keep their far edge.
  std::vector<QRectF> FittedRects(const std::vector<const TReportObject*>& objects) const {
    // Starts from the designed rectangles and changes copies, so that the template is not altered
    // and the next copy of the band is fitted afresh.
    std::vector<QRectF> rects;
    for (const TReportObject* object : objects) rects.push_back(object->Rect);
    for (std::size_t k = 0; k < objects.size(); ++k) {
      if (objects[k]->kind() != TReportObject::Kind::Memo) continue;
      const auto& memo = static_cast<const TMemoObject&>(*objects[k]);
      if (!memo.FitWidthToText) continue;
      double textWidth = 0;
      const QString text = SubstituteVariables(memo.Text, [this](const QString& name) { return Value(name); });
      for (const QString& line : text.split(QLatin1Char('\n'))) textWidth = std::max(textWidth, ReportTextWidth(memo.Font, line));
      // A little slack: the line breaker measures with rounding of its own.
      const double need = std::ceil(textWidth + 2 * memo.Padding + 1);
      const QRectF design = memo.Rect;
      if (need <= design.width() + kEps) continue;
      // A right-aligned label keeps its right edge and grows to the left; any other keeps its left
      // edge and grows to the right.
      const bool leftward = memo.HAlign == THAlign::Right;
      QRectF& fitted = rects[k];
      if (leftward)
        fitted.setLeft(design.right() - need);
      else
        fitted.setRight(design.left() + need);
      // A label from 0 to 50 that needs 62 pushes the left edge of a neighbour at 50 to 100 to 62,
      // leaving it 38 wide. A neighbour with less room than that shrinks to zero width instead of
      // turning inside out.
      for (std::size_t j = 0; j < objects.size(); ++j) {
        if (j == k) continue;
        QRectF& other = rects[j];
        const bool sameRow = other.top() < design.bottom() - kEps && design.top() < other.bottom() - kEps;
        if (!sameRow) continue;
        if (!leftward && other.left() >= design.right() - kEps && other.left() < fitted.right())
          other.setLeft(std::min(fitted.right(), other.right()));
        if (leftward && other.right() <= design.left() + kEps && other.right() > fitted.left())
          other.setRight(std::max(fitted.left(), other.left()));
      }
    }
    return rects;
  }

  TLaidItem LayoutObject(const TReportObject& object, const QRectF& rect) {
    TLaidItem laid;
    TPreparedItem& item = laid.Item;
    item.Name = object.Name;
    item.Rect = rect;
    item.Frame = object.Frame;
    item.Fill = object.Fill;
    const auto value = [this](const QString& name) { return Value(name); };
    switch (object.kind()) {
      case TReportObject::Kind::Memo: {
        const auto& memo = static_cast<const TMemoObject&>(object);
        item.kind = TPreparedItem::Kind::Text;
        item.HAlign = memo.HAlign;
        item.Text = SubstituteVariables(memo.Text, value);
        // The fitted font is stored with the item, since the line breaks and origins computed next
        // hold for that size alone.
        item.Font = FittingFont(memo, item.Text, rect.size());
        TMemoText text = LayoutMemoText(memo, item.Text, rect.size(), &item.Font);
        if (memo.Stretch && text.Height > item.Rect.height()) item.Rect.setHeight(text.Height);
        // A box that does not grow shows the lines that start inside it, never fewer than one: wrapped
        // text does not run over the objects below.
        if (!memo.Stretch)
          for (std::size_t i = 1; i < text.LineBottoms.size(); ++i)
            if (text.LineBottoms[i - 1] >= rect.height() - 0.5) {
              // Line i starts where line i - 1 ends. With bottoms at 14, 28 and 42, a box 28 high
              // keeps two lines, while one 30 high keeps all three because the third starts inside
              // it.
              text.Lines.resize(i);
              break;
            }
        item.Lines = std::move(text.Lines);
        // The lines were placed relative to the box; from here on they are relative to the band,
        // like the rectangle.
        for (TTextLine& line : item.Lines) line.Origin += rect.topLeft();
        // Without cut heights SplitBand moves an item as a whole, so a fixed box is not torn apart
        // at a page end.
        if (memo.Stretch) laid.Cuts = std::move(text.LineBottoms);
        break;
      }
      case TReportObject::Kind::Rich: {
        const auto& rich = static_cast<const TRichObject&>(object);
        item.kind = TPreparedItem::Kind::Rich;
        item.Font = rich.Font;
        const QString html =
            SubstituteVariables(rich.Html, [this](const QString& name) { return HtmlValue(Value(name)); });
        auto document = LayoutRich(rich, html, rect.width());
        const double height = document->size().height();
        if (rich.Stretch) {
          // The height follows the document both ways, so a short text makes the item lower than
          // designed. A memo, in contrast, keeps at least its designed height.
          item.Rect.setHeight(height);
          laid.Cuts = RichLineBottoms(*document);
        }
        item.DocTop = 0;
        // DocTop and DocHeight name the slice of the document this item shows. It starts as the
        // item's full height and is divided when the band is split.
        item.DocHeight = item.Rect.height();
        item.Document = std::move(document);
        break;
      }
      case TReportObject::Kind::Picture:
        item.kind = TPreparedItem::Kind::Picture;
        item.Picture = static_cast<const TPictureObject&>(object).Picture;
        break;
      case TReportObject::Kind::Line: {
        const auto& line = static_cast<const TLineObject&>(object);
        item.kind = TPreparedItem::Kind::Line;
        // The line is the diagonal of its rectangle: zero height gives a horizontal line, zero
        // width a vertical one.
        item.P1 = rect.topLeft();
        item.P2 = rect.bottomRight();
        item.LineWidth = line.Width;
        item.LineColor = line.Color;
        break;
      }
    }
    return laid;
  }

  const QHash<QString, QString>& FValues;
  int FPageNumber;
  std::vector<bool> FStretchToMax;  // by laid item
};

// Splits a laid-out band at a height: what fits goes to first, the rest (moved up to start at 0) stays
// in layout. Text that can be split is cut after its last line that fits.
std::vector<TLaidItem> SplitBand(TBandLayout& layout, double available) {
  std::vector<TLaidItem> first;
  std::vector<TLaidItem> rest;
  for (TLaidItem& laid : layout.Items) {
    TPreparedItem& item = laid.Item;
    const double top = item.Rect.top();
    const double bottom = item.Rect.bottom();
    if (bottom <= available + kEps) {
      first.push_back(std::move(laid));
      continue;
    }
    if (top >= available - kEps) {
      // Items wholly below the break keep their distance from it: with 50 available, one at 60
      // starts at 10 in the rest.
      TranslateItem(item, QPointF(0, -available));
      rest.push_back(std::move(laid));
      continue;
    }
    // The cuts rise, so the last one that fits remains. For an item at 10 with cuts 14, 28 and 42
    // and 50 available, 10 + 28 fits and 10 + 42 does not, so the cut is 28.
    double cut = 0;
    for (double c : laid.Cuts)
      if (top + c <= available + kEps) cut = c;
    // Not even the first line fits, or the item has no cuts, as with pictures, lines and fixed
    // boxes. It moves to the top of the rest undivided.
    if (cut <= kEps) {
      TranslateItem(item, QPointF(0, -top));
      rest.push_back(std::move(laid));
      continue;
    }
    // Both parts are copies of the whole item, so they keep its name, frame, fill and font; only
    // the extent and the content are divided.
    TLaidItem head;
    head.Item = item;
    TLaidItem tail;
    tail.Item = item;
    head.Item.Rect.setHeight(cut);
    tail.Item.Rect.setTop(top + cut);
    if (item.kind == TPreparedItem::Kind::Rich) {
      head.Item.DocHeight = cut;
      tail.Item.DocTop = item.DocTop + cut;
      tail.Item.DocHeight = item.DocHeight - cut;
    } else {
      head.Item.Lines.clear();
      tail.Item.Lines.clear();
      // An origin lies on the baseline, above the line's bottom. The line that ends at the cut
      // therefore goes to the head, and the next one, whose baseline is below the cut, to the
      // tail.
      for (const TTextLine& line : item.Lines)
        (line.Origin.y() < top + cut ? head.Item.Lines : tail.Item.Lines).push_back(line);
    }
    // The remaining cuts are counted from the tail's new top (42 - 28 = 14), so that a long text
    // can be split again on the following page.
    for (double c : laid.Cuts)
      if (c > cut + kEps) tail.Cuts.push_back(c - cut);
    TranslateItem(tail.Item, QPointF(0, -(top + cut)));
    first.push_back(std::move(head));
    rest.push_back(std::move(tail));
  }
  layout.Items = std::move(rest);
  layout.Height = 0;
  // Recomputed from the items left, so the space designed below the objects is not carried to the
  // next page.
  for (const TLaidItem& laid : layout.Items) layout.Height = std::max(layout.Height, laid.Item.Rect.bottom());
  return first;
}

}  // namespace

// ---- One run of the engine ----------------------------------------------------------------------------

class TPrepareRun {
  // The engine forwards its ShowBand and NewPage to the methods of the same names here, which are
  // private.
  friend class TReportEngine;

 public:
  TPrepareRun(TReportEngine& engine, TPreparedReport& report)
      : FEngine(engine), FTemplate(engine.FTemplate), FReport(report) {}

  void Run() {
    for (const auto& page : FTemplate.Pages) {
      if (!page->Visible) continue;
      FPageTemplate = page.get();
      NewPage();
      // The program builds such a page itself through the engine's ShowBand and NewPage, so the
      // bands are not walked. EndPage closes whichever output page is open when the handler
      // returns.
      if (page->OnManualBuild) {
        page->OnManualBuild(*page);
        EndPage();
        continue;
      }
      for (const auto& band : page->Bands) {
        switch (band->Kind) {
          case TBandKind::ReportTitle:
          case TBandKind::ReportSummary:
            PrintBand(*band, false);
            break;
          case TBandKind::MasterData:
            PrintMaster(*band);
            break;
          // Other kinds are not printed by this walk. Page headers and footers come from NewPage
          // and EndPage, and a master band prints its own header and footers.
          default:
            break;
        }
      }
      EndPage();
    }
  }

 private:
  // A master band whose records are being printed. While it is listed in FActive, page changes
  // print its column footer and may repeat its header.
  struct TActiveMaster {
    TReportBand* Band;
    bool HeaderPrinted;
  };

  QSizeF Body() const { return FPageTemplate->BodySize(); }
  QPointF BodyOrigin() const {
    return {MmToUnits(FPageTemplate->MarginsMm.left()), MmToUnits(FPageTemplate->MarginsMm.top())};
  }

  // A band of the page being built by the program.
  void ShowBand(TReportBand& band) { PrintBand(band, false); }

  void NewPage() {
    // The old page has to be finished first, while its position still holds, so that the column
    // footers and the page footer land on it.
    if (FPageOpen) EndPage();
    TPreparedPage page;
    page.TemplateName = FPageTemplate->Name;
    page.Layout = FPageTemplate->PageLayout();
    page.Size = FPageTemplate->PaperSize();
    const QMarginsF& mm = FPageTemplate->MarginsMm;
    page.Margins = QMarginsF(MmToUnits(mm.left()), MmToUnits(mm.top()), MmToUnits(mm.right()), MmToUnits(mm.bottom()));
    FReport.Pages.push_back(std::move(page));
    FPageOpen = true;
    // Set before any variable is answered, so that a handler and "[Page#]" on the new page already
    // see its number.
    FEngine.FCurrentPage = static_cast<int>(FReport.Pages.size());
    FY = 0;
    TReportBand* footer = FPageTemplate->PageFooter();
    // Room at the bottom is reserved in advance: a body 1000 high with a footer of 40 and an
    // active column footer of 20 leaves bands up to 940.
    FLimit = Body().height() - (footer && footer->Visible ? footer->Height : 0);
    for (const TActiveMaster& active : FActive)
      if (active.Band->ColumnFooter) FLimit -= active.Band->ColumnFooter->Height;

    // The objects placed on the page itself, at their own places.
    if (!FPageTemplate->Objects.empty()) {
      Answer(FPageTemplate->Objects);
      // These objects do not move FY, so the bands start at the top of the body regardless of
      // them.
      TBandLayout layout = LayoutObjects(FPageTemplate->Objects, 0, false);
      Place(layout.Items, 0);
    }
    // Printed without page breaks: a header too high for the page would otherwise open another
    // page, which would print the header again, without end.
    if (TReportBand* header = FPageTemplate->PageHeader()) PrintBand(*header, true);
    for (TActiveMaster& active : FActive)
      if (active.HeaderPrinted && active.Band->Header && active.Band->Header->ReprintOnNewPage)
        PrintBand(*active.Band->Header, true);
    // Where the bands start on this page. As long as FY has not passed it the page counts as
    // fresh, and another new page would gain nothing.
    FContentTop = FY;
  }

  void EndPage() {
    // The innermost master's footer comes first, directly below the last band printed.
    for (auto it = FActive.rbegin(); it != FActive.rend(); ++it)
      if (it->Band->ColumnFooter) PrintBand(*it->Band->ColumnFooter, true);
    if (TReportBand* footer = FPageTemplate->PageFooter(); footer && footer->Visible) {
      Answer(footer->Objects);
      TBandLayout layout = LayoutObjects(footer->Objects, footer->Height, footer->Stretched);
      // Placed by its laid-out height from the bottom of the body, so a footer that grows extends
      // upwards.
      Place(layout.Items, Body().height() - layout.Height);
    }
    FPageOpen = false;
  }

  void PrintMaster(TReportBand& band) {
    FActive.push_back({&band, false});
    int record = 0;
    for (;;) {
      // Read again for each record, because a handler may change the count while the bands are
      // printing.
      const int count = band.DataSet ? band.DataSet->Count : band.RowCount;
      if (record >= count) break;
      // Set before the header and the row are printed, so that handlers answering for either find
      // the data set on the record at hand.
      if (band.DataSet) band.DataSet->RecNo = record;
      if (!FActive.back().HeaderPrinted) {
        if (band.Header) PrintBand(*band.Header, false);
        // Set after the header has been printed: a page break during its printing then does not
        // make NewPage repeat it. With no records this point is not reached and neither header nor
        // footers print.
        FActive.back().HeaderPrinted = true;
      }
      PrintBand(band, false);
      ++record;
    }
    // Removed before the closing footers, so that a page break caused by the footer band repeats
    // neither the column header nor the column footer.
    FActive.pop_back();
    if (record > 0) {
      if (band.ColumnFooter) PrintBand(*band.ColumnFooter, true);
      if (band.Footer) PrintBand(*band.Footer, false);
    }
  }

  // Asks the program for the variables of the visible objects, each name once.
  void Answer(const std::vector<std::unique_ptr<TReportObject>>& objects) {
    // Values do not carry over from one band to the next, so a repeated band is asked again for
    // each copy.
    FValues.clear();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const TReportObject& object = *objects[i];
      if (!object.Visible) continue;
      QString source;
      // The text is read when its object's turn comes, after the handlers of earlier objects have
      // run, so their changes to it count. Names a handler adds to an object already passed are
      // not asked for and print empty.
      if (object.kind() == TReportObject::Kind::Memo) source = static_cast<const TMemoObject&>(object).Text;
      if (object.kind() == TReportObject::Kind::Rich) source = static_cast<const TRichObject&>(object).Html;
      for (const QString& name : VariableNames(source)) {
        if (name == QLatin1String("Page#") || FValues.contains(name)) continue;
        QVariant value;
        if (FEngine.OnGetValue) FEngine.OnGetValue(name, value);
        FValues.insert(name, value.toString());
      }
    }
  }

  TBandLayout LayoutObjects(const std::vector<std::unique_ptr<TReportObject>>& objects, double height,
                            bool stretched) {
    // A new layouter for each call, since one cannot be reused, with the page number as it stands
    // now.
    TBandLayouter layouter(FValues, FEngine.FCurrentPage);
    return layouter.Layout(objects, height, stretched);
  }

  // Takes the items over: they are moved into the page and must not be used afterwards. The y
  // counts from the top of the body.
  void Place(std::vector<TLaidItem>& items, double y) {
    TPreparedPage& page = FReport.Pages.back();
    const QPointF origin = BodyOrigin() + QPointF(0, y);
    for (TLaidItem& laid : items) {
      TPreparedItem& item = laid.Item;
      // Done after any splitting, so that each part of a rich text carries the plain text of its
      // own slice.
      if (item.kind == TPreparedItem::Kind::Rich && item.Document)
        RichSliceText(*item.Document, item.DocTop, item.DocHeight, item.Text, item.Bold);
      TranslateItem(item, origin);
      page.Items.push_back(std::move(item));
    }
  }

  void PrintBand(TReportBand& band, bool noBreak) {
    // A band hidden beforehand is not asked for values, and its child is skipped with it.
    if (!band.Visible) return;
    Answer(band.Objects);
    // A handler may have hidden the band while it answered, hence the second look.
    if (!band.Visible) return;
    // Finished before any page break, because NewPage answers the variables of its own header and
    // so replaces FValues.
    TBandLayout layout = LayoutObjects(band.Objects, band.Height, band.Stretched);
    if (!noBreak) {
      // Skipped on a fresh page, where it would leave an empty page behind.
      if (band.StartNewPage && FY > FContentTop + kEps) NewPage();
      // With the limit at 940, FY at 900 and a band 100 high, 40 units are left. A band that may
      // be split leaves what fits there and loops with the rest. The loop ends when the rest fits
      // or nothing can be placed even on a fresh page.
      while (layout.Height > FLimit - FY + kEps) {
        const bool freshPage = FY <= FContentTop + kEps;
        if (band.AllowSplit) {
          std::vector<TLaidItem> head = SplitBand(layout, FLimit - FY);
          if (!head.empty()) {
            Place(head, FY);
            NewPage();
            continue;
          }
        }
        if (freshPage) break;  // taller than a page: printed as it is
        NewPage();
        // An undivided band has now had its one move to a new page and prints there whether it
        // fits or not.
        if (!band.AllowSplit) break;
      }
    }
    Place(layout.Items, FY);
    FY += layout.Height;
    // The child follows directly and inherits noBreak, so the child of a page header cannot open a
    // page either.
    if (band.Child) PrintBand(*band.Child, noBreak);
  }

  TReportEngine& FEngine;
  TReportTemplate& FTemplate;
  TPreparedReport& FReport;
  TReportPage* FPageTemplate = nullptr;
  bool FPageOpen = false;
  // The next free position, from the top of the body.
  double FY = 0;
  // How far down bands may reach on this page, from the top of the body.
  double FLimit = 0;
  double FContentTop = 0;
  std::vector<TActiveMaster> FActive;
  QHash<QString, QString> FValues;
};

bool TReportEngine::PrepareReport() {
  // Built apart from the last report, which is replaced at the end; a preview that shares the old
  // one keeps it unchanged.
  auto report = std::make_shared<TPreparedReport>();
  FLastError.clear();
  FCurrentPage = 0;
  try {
    TPrepareRun run(*this, *report);
    // Set for the duration of the run only, which is why ShowBand and NewPage do nothing at other
    // times.
    FRun = &run;
    run.Run();
  } catch (const std::exception& e) {
    FLastError = QString::fromUtf8(e.what());
  }
  FRun = nullptr;
  if (FLastError.isEmpty() && report->Pages.empty()) FLastError = QStringLiteral("nothing to print");
  if (!FLastError.isEmpty()) {
    FPrepared = std::make_shared<TPreparedReport>();
    return false;
  }
  FPrepared = std::move(report);
  // Called after the new report is in place, so that the handler gets it from Prepared().
  if (OnEndDoc) OnEndDoc();
  return true;
}

void TReportEngine::ShowBand(TReportBand& band) {
  if (FRun) FRun->ShowBand(band);
}

void TReportEngine::NewPage() {
  if (FRun) FRun->NewPage();
}

}  // namespace pulvo::report
