// The report export module: the export filters every report of a program shares, the default folder
// and file name the report makers set on them, and the language of the report engine's own texts.
// One instance lives as long as the program.
#pragma once

#include "report/docx_export.h"
#include "report/html_export.h"
#include "report/image_export.h"
#include "report/odt_export.h"
#include "report/pdf_export.h"
#include "report/rtf_export.h"
#include "report/spreadsheet_export.h"

#include <QObject>
#include <QString>
#include <vector>

namespace pulvo {

class TFrxForm : public QObject {
  Q_OBJECT
 public:
  explicit TFrxForm(QObject* parent = nullptr);

  // Every filter gets the folder as its default folder. Empty or ".\EXPORT" means the EXPORT folder
  // below the program folder, decided when a filter exports.
  const QString& DefaultPathForExport() const { return FDefaultPathForExport; }
  void SetDefaultPathForExport(const QString& path);
  // Every filter gets the name as its file name.
  const QString& FileNameForExport() const { return FFileNameForExport; }
  void SetFileNameForExport(const QString& name);
  // The two-letter interface language code; a new code makes the engine take the resource file of
  // that language (LanguageResourceFile) from the program folder.
  const QString& LocaleSrcFile() const { return FLocaleSrcFile; }
  void SetLocaleSrcFile(const QString& code);
  // The engine's resource file of a language code ("Russian.frc" ...; "English.frc" for others).
  static QString LanguageResourceFile(const QString& code);
  // The resource file last taken, and how many times one was taken (the tests count them).
  const QString& LoadedResourceFile() const { return FLoadedResourceFile; }
  int ResourceLoads() const { return FResourceLoads; }

  report::TPdfExport* ExportPDF;
  report::THtmlExport* ExportHTML;
  report::TXlsxExport* ExportXLS;
  report::TRtfExport* ExportRTF;
  report::TOdsExport* ExportODS;
  report::TOdtExport* ExportODT;
  report::TImageExport* ExportBMP;
  report::TImageExport* ExportJPEG;
  report::TImageExport* ExportTIFF;
  report::TImageExport* ExportGIF;
  report::TImageExport* ExportPNG;
  report::TXmlExport* ExportXML;
  report::TDocxExport* ExportDOCX;

  std::vector<report::TReportExportFilter*> Filters() const;

 private:
  void DefaultFolder(report::TReportExportFilter& filter) const;

  QString FFileNameForExport;
  QString FDefaultPathForExport;
  QString FLocaleSrcFile;
  QString FLoadedResourceFile;
  int FResourceLoads = 0;
};

}  // namespace pulvo
