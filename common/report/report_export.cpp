/*
 * Carries a prepared report into a file of one format. Export settles the file name, asks before
 * overwriting, lets WriteReport produce the content and records the outcome. The other functions
 * serve that writing: they complete a name's extension, advance the progress dialog, put a file in
 * place only once it is whole, and draw a page as an image.
 */
#include "report/report_export.h"

#include "ui/message_box.h"
#include "util/atomic_file.h"
#include "util/translate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace pulvo::report {

TReportExportFilter::TReportExportFilter(QString formatName, QString extension, QObject* parent)
    : QObject(parent), FFormatName(std::move(formatName)), FExtension(std::move(extension)) {}

// One hook shared by all filters. When set it takes the place of the save dialog, gets the
// proposed name and returns the chosen one; an empty answer cancels the export.
std::function<QString(const TReportExportFilter&, const QString&)>& TReportExportFilter::SaveDialogHook() {
  static std::function<QString(const TReportExportFilter&, const QString&)> hook;
  return hook;
}

QString TReportExportFilter::ChooseFile(QWidget* dialogParent) {
  QString name = FileName;
  // "sales" becomes "sales.pdf" for the extension pdf. A name that already has a suffix is left
  // for WithFormatExtension to judge, and an empty one stays empty.
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + FExtension;
  QString proposed = name;
  // Without a name the dialog still starts in the folder.
  if (QFileInfo(name).isRelative() && !DefaultPath.isEmpty())
    proposed = name.isEmpty() ? QDir(DefaultPath).absolutePath() + QLatin1Char('/') : QDir(DefaultPath).filePath(name);
  if (!ShowDialog) return proposed;
  if (SaveDialogHook()) return SaveDialogHook()(*this, proposed);
  const QString filter =
      TranslateText(FFormatName.toUtf8().constData()) + QStringLiteral(" (*.") + FExtension + QLatin1Char(')');
  QFileDialog::Options options;
  if (!OverwritePrompt) options |= QFileDialog::DontConfirmOverwrite;
  return QFileDialog::getSaveFileName(dialogParent, TranslateText("Export"), proposed, filter, nullptr, options);
}

bool TReportExportFilter::Export(const TPreparedReport& report, QWidget* dialogParent) {
  FLastError.clear();
  FWrittenFile.clear();
  // Called before the name is chosen, so what the handler sets on the filter still affects the
  // dialog and the proposal.
  if (OnBeforeExport) OnBeforeExport(*this);
  const QString answered = ChooseFile(dialogParent);
  // A cancelled export returns false with an empty FLastError, which sets it apart from a failed
  // one.
  if (answered.isEmpty()) return false;
  // FileName holds the answer just while OnBeginExport runs, which may still change it. The
  // caller's own setting is then put back, so the next export proposes the same name again.
  const QString chosen = FileName;
  FileName = answered;
  if (OnBeginExport) OnBeginExport(*this);
  const QString path = WithFormatExtension(FileName, FExtension);
  FileName = chosen;
  // The save dialog asked about the name it was given; a silent export, or a name that took the format's
  // extension, is asked about here.
  if (OverwritePrompt && (!ShowDialog || path != answered) && QFileInfo::exists(path)) {
    const QString question = TranslateText("File %1 already exists. Overwrite?").arg(QDir::toNativeSeparators(path));
    if (AppMessageBox(dialogParent, question, TranslateText("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES) return false;
  }

  // A progress dialog is a widget and needs a QApplication; under a plain core application the
  // cast gives null and the export runs without one.
  if (ShowProgress && qobject_cast<QApplication*>(QCoreApplication::instance()) && report.PageCount() > 1) {
    FProgress = new QProgressDialog(TranslateText("Exporting..."), QString(), 0, report.PageCount(), dialogParent);
    FProgress->setWindowModality(Qt::WindowModal);
    FProgress->setMinimumDuration(500);
  }
  QString error;
  const bool written = WriteReport(report, path, error);
  // Reset to null on success and failure alike, since StepProgress takes a null pointer to mean
  // that no dialog is shown.
  delete FProgress;
  FProgress = nullptr;
  if (!written) {
    FLastError = error.isEmpty() ? TranslateText("Cannot write the file %1").arg(QDir::toNativeSeparators(path)) : error;
    if (ShowDialog) ShowErrorBox(FLastError);
    return false;
  }
  FWrittenFile = path;
  if (OpenAfterExport) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return true;
}

QString WithFormatExtension(const QString& path, const QString& extension) {
  // Other spellings of an extension that name the same format, and the older formats' extensions that
  // a user may type out of habit for the newer one.
  static const std::pair<const char*, const char*> sameFormat[] = {{"jpg", "jpeg"}, {"tif", "tiff"}, {"html", "htm"}};
  static const std::pair<const char*, const char*> olderFormat[] = {{"docx", "doc"}, {"xlsx", "xls"}};
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  const QString ext = extension.toLower();
  // For pdf, "a.PDF" stays as it is and "a.v2" becomes "a.v2.pdf". For jpg, "a.jpeg" is kept; for
  // docx, "a.doc" becomes "a.docx".
  if (ext.isEmpty() || suffix == ext) return path;
  for (const auto& [format, other] : sameFormat)
    if (ext == QLatin1String(format) && suffix == QLatin1String(other)) return path;
  for (const auto& [format, older] : olderFormat)
    if (ext == QLatin1String(format) && suffix == QLatin1String(older))
      return path.left(path.size() - suffix.size()) + extension;
  // A name without the dot ("report.") takes the extension after it.
  return path + (path.endsWith(u'.') ? QString() : QStringLiteral(".")) + extension;
}

void TReportExportFilter::StepProgress(int page, int pages) {
  // Lets a writer report its pages without knowing whether a dialog is shown.
  if (!FProgress) return;
  FProgress->setMaximum(pages);
  FProgress->setValue(page);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error) {
  QString reason;
  // The qualified name reaches the outer function, which the one of the same name in this
  // namespace hides.
  if (pulvo::WriteFileAtomically(path, bytes, &reason)) return true;
  error = TranslateText("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(path), reason);
  return false;
}

TStagedFile::TStagedFile(const QString& target) : FTarget(target) {
  // Created beside the target, so that the later rename stays within one file system and needs no
  // copying.
  QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
  // The file has to outlive this local object; from here on the destructor of TStagedFile removes
  // it unless it was committed.
  temp.setAutoRemove(false);
  // A failure leaves FPath empty, which Commit reports as an error.
  if (temp.open()) FPath = temp.fileName();
}

TStagedFile::~TStagedFile() {
  if (!FCommitted && !FPath.isEmpty()) QFile::remove(FPath);
}

bool TStagedFile::Commit(QString& error) {
  if (FPath.isEmpty()) {
    error = TranslateText("Cannot write the file %1").arg(QDir::toNativeSeparators(FTarget));
    return false;
  }
  // The temporary file has the owner-only mode of a temporary file; the export gets the usual one.
  QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  // The content must be completely written by now. On POSIX systems the rename replaces an
  // existing target in one step, so a reader sees either the old file or the new one.
  if (std::rename(QFile::encodeName(FPath).constData(), QFile::encodeName(FTarget).constData()) != 0) {
    error = TranslateText("Cannot write the file %1").arg(QDir::toNativeSeparators(FTarget));
    return false;
  }
  FCommitted = true;
  return true;
}

QImage RenderPageImage(const TPreparedPage& page, double dpi) {
  const double scale = dpi / kUnitsPerInch;
  QImage image(qRound(page.Size.width() * scale), qRound(page.Size.height() * scale), QImage::Format_RGB32);
  // An image stores its resolution per metre: 300 dots per inch are 300 / 0.0254 = 11811.
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // The pixels of a new image are uninitialised, so the paper is painted first.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(scale, scale);
  DrawPage(painter, page);
  // Painting has to end before the image is returned, as a painter must not be active on it when
  // it is handed over.
  painter.end();
  return image;
}

}  // namespace pulvo::report
