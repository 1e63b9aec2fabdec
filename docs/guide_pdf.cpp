// guide_pdf: turns a user guide written in Markdown into a PDF file on A4 pages with page numbers. The
// pictures it names are read relative to the guide's folder and shrunk to the width of the text.
//   guide_pdf <guide.md> <guide.pdf> <title>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: guide_pdf <guide.md> <guide.pdf> <title>\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "guide_pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  // A font with Latin and Cyrillic letters, present wherever the suite is built.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source.fileName()).absolutePath() + QStringLiteral("/")));
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  // A picture keeps its proportions and is at most as wide as the text; one that is missing fails the guide.
  constexpr double kPictureWidth = 560;
  struct Picture {
    int position, length;
    QTextImageFormat format;
  };
  std::vector<Picture> pictures;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().isImageFormat())
        pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  }
  for (Picture& p : pictures) {
    const QImage picture(QFileInfo(source.fileName()).absolutePath() + u'/' + p.format.name());
    if (picture.isNull()) {
      std::fprintf(stderr, "guide_pdf: the picture %s cannot be read\n", qPrintable(p.format.name()));
      return 1;
    }
    // The printed copy of the document asks this one for its pictures.
    document.addResource(QTextDocument::ImageResource, QUrl(p.format.name()), picture);
    const double width = std::min<double>(kPictureWidth, picture.width());
    p.format.setWidth(width);
    p.format.setHeight(width * picture.height() / picture.width());
    QTextCursor cursor(&document);
    cursor.setPosition(p.position);
    cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(p.format);
  }

  const QString output = QString::fromLocal8Bit(argv[2]);
  {
    QPdfWriter writer(output);
    writer.setTitle(QString::fromUtf8(argv[3]));
    writer.setCreator(QStringLiteral("Pulvo"));
    writer.setResolution(300);
    // Printing keeps a margin of 2 cm around the text on each page and numbers the pages at their foot.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    document.print(&writer);
  }
  if (QFile(output).size() == 0) {
    std::fprintf(stderr, "guide_pdf: nothing was written to %s\n", argv[2]);
    return 1;
  }
  return 0;
}
