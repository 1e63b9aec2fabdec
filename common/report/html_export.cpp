/*
 * Builds a self-contained HTML page from a prepared report. ReportToHtml opens a box for each page
 * and passes its items to WriteItem, which turns rectangle, font, fill and frame into inline CSS.
 * Report units are written unchanged as CSS pixels, so no scaling is needed between the two.
 * Pictures are the exception: PictureToPng rasterises them first, and the bytes are embedded as
 * base64. WriteReport hands the finished text to WriteFileAtomically.
 */
#include "report/html_export.h"

#include "util/translate.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace pulvo::report {

THtmlExport::THtmlExport(QObject* parent) : TReportExportFilter(QStringLiteral(N_("HTML file")), QStringLiteral("html"), parent) {}

QByteArray PictureToPng(const QPicture& picture, const QSizeF& units, double scale) {
  // A size of 120.4 x 50 units at scale 2 gives 241 x 100 pixels. The minimum of one pixel matters
  // because a QImage with a zero side is null and cannot be painted on.
  QImage image(std::max(1, qRound(units.width() * scale)), std::max(1, qRound(units.height() * scale)),
               QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so it is filled before drawing.
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawPictureInto(painter, picture, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

namespace {

// QString::number ignores the user's locale, so the decimal sign is the point that CSS requires.
QString Px(double units) { return QString::number(units, 'f', 1) + QStringLiteral("px"); }

QString BoxStyle(const QRectF& r) {
  return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

QString FrameStyle(const TFrameSpec& frame) {
  QString style;
  const QString border = Px(frame.Width) + QStringLiteral(" solid ") + frame.Color.name();
  if (frame.Left) style += QStringLiteral("border-left:") + border + QLatin1Char(';');
  if (frame.Top) style += QStringLiteral("border-top:") + border + QLatin1Char(';');
  if (frame.Right) style += QStringLiteral("border-right:") + border + QLatin1Char(';');
  if (frame.Bottom) style += QStringLiteral("border-bottom:") + border + QLatin1Char(';');
  return style;
}

// Either flag makes the text bold: rich items pass the boldness of their slice, plain text passes
// false and relies on the font. Black is left out because the style sheet sets no other text
// colour.
QString FontStyle(const TFontSpec& font, bool bold) {
  QString style = QStringLiteral("font-family:'%1','%2',monospace;font-size:%3;")
                      .arg(font.Family, ResolveFontFamily(font.Family), Px(font.Size));
  if (bold || font.Bold) style += QStringLiteral("font-weight:bold;");
  if (font.Italic) style += QStringLiteral("font-style:italic;");
  if (font.Underline) style += QStringLiteral("text-decoration:underline;");
  if (font.Color != Qt::black) style += QStringLiteral("color:") + font.Color.name() + QLatin1Char(';');
  return style;
}

// Escaping comes first; in the other order the inserted br tags would be escaped too.
QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

void WriteItem(QString& html, const TPreparedItem& item) {
  QString style = BoxStyle(item.Rect) + FrameStyle(item.Frame);
  if (item.Fill.isValid()) style += QStringLiteral("background:") + item.Fill.name() + QLatin1Char(';');
  switch (item.kind) {
    case TPreparedItem::Kind::Text: {
      // Indexed by the numeric value of HAlign, so the order here must match the declaration of
      // THAlign.
      static const char* const aligns[] = {"left", "center", "right"};
      style += FontStyle(item.Font, false) + QStringLiteral("text-align:") +
               QLatin1String(aligns[static_cast<int>(item.HAlign)]) + QLatin1Char(';');
      QStringList lines;
      // Takes the laid-out lines, not item.Text, and the class "t" forbids wrapping, so the line
      // breaks are those of the prepared page. Rich text below is wrapped by the browser instead.
      for (const TTextLine& line : item.Lines) lines << line.Text;
      // Passing both strings in one arg call replaces them in a single pass, so a "%1" or "%2"
      // inside the report's text stays as it is.
      html += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, Escaped(lines.join(QLatin1Char('\n'))));
      break;
    }
    case TPreparedItem::Kind::Rich:
      style += FontStyle(item.Font, item.Bold);
      html += QStringLiteral("<div class=\"r\" style=\"%1\">%2</div>\n").arg(style, Escaped(item.Text));
      break;
    case TPreparedItem::Kind::Picture:
      // The image has two pixels per unit but is shown at the item's own size, which keeps it
      // sharper when zoomed.
      if (item.Picture)
        html += QStringLiteral("<img style=\"position:absolute;%1\" alt=\"%2\" src=\"data:image/png;base64,%3\">\n")
                    .arg(BoxStyle(item.Rect), item.Name.toHtmlEscaped(),
                         QString::fromLatin1(PictureToPng(*item.Picture, item.Rect.size(), 2).toBase64()));
      break;
    case TPreparedItem::Kind::Line: {
      // A line may run leftwards or upwards, and CSS takes no negative sizes. From (100, 50) to
      // (20, 50) becomes left 20, width 80, height 0, and being wider than tall it is drawn as a
      // top border.
      const QRectF r = QRectF(item.P1, item.P2).normalized();
      const QString line = Px(item.LineWidth) + QStringLiteral(" solid ") + item.LineColor.name();
      html += QStringLiteral("<div class=\"l\" style=\"%1%2\"></div>\n")
                  .arg(BoxStyle(r), r.height() < r.width() ? QStringLiteral("border-top:") + line
                                                          : QStringLiteral("border-left:") + line);
      break;
    }
  }
}

}  // namespace

QByteArray ReportToHtml(const TPreparedReport& report, const QString& title) {
  // The relative position of the page makes the absolute positions of its items count from its own
  // corner, and the hidden overflow cuts what reaches past the paper.
  QString html = QStringLiteral(
                     "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                     "body{background:#c9c9c9;margin:0;padding:8px}\n"
                     ".page{position:relative;margin:0 auto 12px auto;background:#fff;overflow:hidden}\n"
                     ".t,.r,.l{position:absolute;box-sizing:border-box;margin:0;line-height:1.15}\n"
                     ".t{white-space:pre;padding:0 2px}\n.r{white-space:pre-wrap;padding:2px}\n"
                     "</style>\n</head>\n<body>\n")
                     .arg(title.toHtmlEscaped());
  for (const TPreparedPage& page : report.Pages) {
    html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(Px(page.Size.width()), Px(page.Size.height()));
    for (const TPreparedItem& item : page.Items) WriteItem(html, item);
    html += QStringLiteral("</div>\n");
  }
  html += QStringLiteral("</body>\n</html>\n");
  // The encoding must stay the one named in the meta tag above.
  return html.toUtf8();
}

bool THtmlExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  // The title is the file name up to its last dot: "orders.2.html" gives "orders.2".
  return WriteFileAtomically(path, ReportToHtml(report, QFileInfo(path).completeBaseName()), error);
}

}  // namespace pulvo::report
