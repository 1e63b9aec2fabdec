// guide_pdf: turns a user guide written in Markdown into a PDF file on A4 pages with page numbers.
//   guide_pdf <guide.md> <guide.pdf> <title>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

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
  document.setMarkdown(QString::fromUtf8(source.readAll()));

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
