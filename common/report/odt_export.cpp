/*
 * Rebuilds the report as a QTextDocument and saves it in OpenDocument format. BuildTextFlow
 * supplies the paragraphs, each written as a text block that holds either one picture or a row of
 * text runs. The runs keep their horizontal places through tab stops, set on the block before its
 * text is inserted.
 */
#include "report/odt_export.h"

#include "report/text_flow.h"
#include "util/translate.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

namespace pulvo::report {

TOdtExport::TOdtExport(QObject* parent)
    : TReportExportFilter(QStringLiteral(N_("Open Document Text")), QStringLiteral("odt"), parent) {}

bool TOdtExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  QTextDocument document;
  // The document is built once and discarded, so no undo history is needed.
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  bool first = true;
  int pictures = 0;
  for (const TFlowParagraph& paragraph : BuildTextFlow(report)) {
    QTextBlockFormat block;
    if (paragraph.PageBreakBefore) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QList<QTextOption::Tab> tabs;
    // One stop for each run away from the left edge; the text loop below writes one tab under the
    // same condition, so the two tests must stay alike. Runs at 0, 120 and 300 give stops at 120
    // and 300 and two tabs.
    for (const TFlowRun& run : paragraph.Runs)
      if (run.X > 1) tabs << QTextOption::Tab(run.X, QTextOption::LeftTab);
    block.setTabPositions(tabs);
    // A new document already has one empty block; inserting another would leave a blank paragraph
    // at the top.
    if (first) cursor.setBlockFormat(block);
    else cursor.insertBlock(block);
    first = false;
    if (!paragraph.PicturePng.isEmpty()) {
      // The counter keeps the names distinct, and the name is what ties the image format to its
      // resource.
      const QString name = QStringLiteral("picture%1.png").arg(++pictures);
      document.addResource(QTextDocument::ImageResource, QUrl(name), QImage::fromData(paragraph.PicturePng, "PNG"));
      QTextImageFormat image;
      image.setName(name);
      image.setWidth(paragraph.PictureSize.width());
      image.setHeight(paragraph.PictureSize.height());
      cursor.insertImage(image);
      continue;
    }
    for (const TFlowRun& run : paragraph.Runs) {
      QTextCharFormat format;
      format.setFontFamilies({QStringLiteral("Courier New"), ResolveFontFamily(QStringLiteral("Courier New"))});
      // From units of 1/96 inch to points of 1/72: 16 becomes 12.
      format.setFontPointSize(run.Size * 0.75);
      format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
      if (run.X > 1) cursor.insertText(QStringLiteral("\t"), format);
      cursor.insertText(run.Text, format);
    }
  }
  // The OpenDocument writer closes its device when done, so it writes into memory first.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QTextDocumentWriter writer(&buffer, "odf");
  if (!writer.write(&document)) {
    error = TranslateText("Cannot write the file %1").arg(QDir::toNativeSeparators(path));
    return false;
  }
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace pulvo::report
