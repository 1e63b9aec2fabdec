// An export filter: writes a prepared report into a file of one format. Every filter shares the
// settings and the course of an export:
//  1. OnBeforeExport (the export module sets the default folder there);
//  2. with ShowDialog the user chooses the file in a save dialog that starts in DefaultPath with
//     FileName; without it FileName is the file (a relative name lies in DefaultPath);
//  3. with OverwritePrompt an existing file is replaced only when the user agrees;
//  4. OnBeginExport may still change the file name; the file then gets the extension of its format
//     (WithFormatExtension), so that a viewer opens it as what it holds;
//  5. the file is written atomically: beside the target first, then renamed over it, so a failed
//     export leaves an existing file as it was;
//  6. with OpenAfterExport the file is handed to the desktop's viewer.
#pragma once

#include "report/prepared_report.h"

#include <QObject>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

namespace pulvo::report {

class TReportExportFilter : public QObject {
  Q_OBJECT
 public:
  TReportExportFilter(QString formatName, QString extension, QObject* parent = nullptr);

  // Exports; true when the file was written. A cancelled dialog or a refused overwrite gives false
  // without an error; a failed write gives false with LastError (and an error box when ShowDialog).
  bool Export(const TPreparedReport& report, QWidget* dialogParent = nullptr);

  // The name shown in the save dialog's file filter ("PDF file") and the file extension ("pdf").
  const QString& FormatName() const { return FFormatName; }
  const QString& Extension() const { return FExtension; }
  // The file the last successful export wrote.
  const QString& WrittenFile() const { return FWrittenFile; }
  const QString& LastError() const { return FLastError; }

  QString FileName;
  QString DefaultPath;
  bool OverwritePrompt = false;
  bool OpenAfterExport = true;
  bool ShowDialog = true;
  bool ShowProgress = true;
  QString Creator = QStringLiteral("Pulvo");

  std::function<void(TReportExportFilter&)> OnBeforeExport;
  std::function<void(TReportExportFilter&)> OnBeginExport;

  // Tests put a chooser here in place of the save dialog: it gets the proposed path and answers the
  // chosen one (empty: cancelled).
  static std::function<QString(const TReportExportFilter&, const QString& proposed)>& SaveDialogHook();

 protected:
  // Writes the report into path (the final name; use the staging helpers for atomicity). False with
  // error filled when it failed. progress(page) may be called per page.
  virtual bool WriteReport(const TPreparedReport& report, const QString& path, QString& error) = 0;
  // Called by the writers once per page; keeps the progress window going.
  void StepProgress(int page, int pages);

 private:
  QString ChooseFile(QWidget* dialogParent);

  QString FFormatName;
  QString FExtension;
  QString FWrittenFile;
  QString FLastError;
  QProgressDialog* FProgress = nullptr;
};

// The path with the extension of the format: kept when it has it (or another spelling of it, "jpeg" for
// "jpg"), an older format's extension typed for the newer one replaced ("doc" for "docx"), otherwise the
// extension added ("name" and "name.2024" give "name.docx" and "name.2024.docx").
QString WithFormatExtension(const QString& path, const QString& extension);

// Writes bytes to a file atomically as every program writes a user's file (util/atomic_file.h): a file
// beside it, synced, then renamed over it; the file keeps what it was. The error names the file and why.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// A temporary file beside a target for writers that want a path of their own (libzip,
// libxlsxwriter); Commit renames it over the target, and a staged file not committed is removed.
class TStagedFile {
 public:
  explicit TStagedFile(const QString& target);
  ~TStagedFile();
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;

  // Empty when no temporary file could be made beside the target (error filled by Commit).
  const QString& Path() const { return FPath; }
  bool Commit(QString& error);

 private:
  QString FTarget;
  QString FPath;
  bool FCommitted = false;
};

// A page drawn into an image at a resolution (dots per inch), white background.
QImage RenderPageImage(const TPreparedPage& page, double dpi);

}  // namespace pulvo::report
