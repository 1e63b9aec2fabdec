/*
 * Exports a report as one image file per page. Each page is rendered, encoded completely in
 * memory, by EncodeGif or by QImageWriter, and only then handed to WriteFileAtomically. The loop
 * stops at the first page that fails, and files already written for earlier pages stay on disk.
 */
#include "report/image_export.h"

#include "report/gif_writer.h"
#include "util/translate.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace pulvo::report {

TImageExport::TImageExport(const QString& formatName, const QByteArray& format, const QString& extension,
                           QObject* parent)
    : TReportExportFilter(formatName, extension, parent), FFormat(format) {}

// Only the last extension counts as the suffix: page 3 of "rep.v2.png" is "rep.v2_3.png". A name
// without an extension just gets the number at its end.
QString TImageExport::PageFileName(const QString& path, int page) {
  if (page <= 1) return path;
  const QFileInfo info(path);
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("_%1").arg(page) + suffix);
}

bool TImageExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  // A report without pages writes no file and still returns true.
  for (int i = 0; i < report.PageCount(); ++i) {
    const QImage image = RenderPageImage(report.Pages[i], Resolution);
    QByteArray bytes;
    if (FFormat == "GIF") {
      bytes = EncodeGif(image);
    } else {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, FFormat);
      if (FFormat == "JPEG") writer.setQuality(JpegQuality);
      if (FFormat == "TIFF") writer.setCompression(1);
      if (!writer.write(image)) {
        // Names the file of the failing page, which from the second page on differs from the
        // chosen path.
        error = TranslateText("Cannot write the file %1: %2")
                    .arg(QDir::toNativeSeparators(PageFileName(path, i + 1)), writer.errorString());
        return false;
      }
    }
    if (!WriteFileAtomically(PageFileName(path, i + 1), bytes, error)) return false;
    StepProgress(i + 1, report.PageCount());
  }
  return true;
}

}  // namespace pulvo::report
