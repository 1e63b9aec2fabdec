/*
 * Draws the prepared pages into a PDF with one writer and one painter. WritePdf works on any
 * device and reports each finished page through the callback; WriteReport gives it a QSaveFile, so
 * the target is replaced only once the whole document has been written.
 */
#include "report/pdf_export.h"

#include "util/translate.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace pulvo::report {

TPdfExport::TPdfExport(QObject* parent) : TReportExportFilter(QStringLiteral(N_("PDF file")), QStringLiteral("pdf"), parent) {}

bool WritePdf(const TPreparedReport& report, QIODevice& device, bool pdfA, const QString& title,
              const QString& creator, const std::function<void(int)>& pageDone) {
  // The first page's layout is needed before painting starts, so an empty report is refused.
  if (report.Pages.empty()) return false;
  QPdfWriter writer(&device);
  writer.setResolution(static_cast<int>(kUnitsPerInch));
  writer.setPdfVersion(pdfA ? QPagedPaintDevice::PdfVersion_A1b : QPagedPaintDevice::PdfVersion_1_4);
  writer.setTitle(title);
  writer.setCreator(creator);
  // Must precede begin, which opens the first page. For later pages the layout is likewise set
  // before newPage.
  writer.setPageLayout(report.Pages.front().Layout);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  for (int i = 0; i < report.PageCount(); ++i) {
    const TPreparedPage& page = report.Pages[i];
    if (i > 0) {
      writer.setPageLayout(page.Layout);
      if (!writer.newPage()) return false;
    }
    DrawPage(painter, page);
    if (pageDone) pageDone(i + 1);
  }
  return painter.end();
}

bool TPdfExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = TranslateText("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  const QString title = Title.isEmpty() ? QFileInfo(path).completeBaseName() : Title;
  // A failed WritePdf skips the commit, and the QSaveFile then drops its temporary file, leaving
  // an existing target untouched.
  if (!WritePdf(report, file, PdfA, title, Creator, [&](int page) { StepProgress(page, report.PageCount()); }) ||
      !file.commit()) {
    error = TranslateText("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  return true;
}

}  // namespace pulvo::report
