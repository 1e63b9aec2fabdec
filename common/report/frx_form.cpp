#include "report/frx_form.h"

#include "util/folders.h"
#include "util/translate.h"

#include <QFile>

namespace pulvo {

using namespace report;

namespace {

// Everything from the first occurrence of from (in lower case) to the end becomes to.
void ReplaceEnding(QString& fileName, const QString& from, const QString& to) {
  const qsizetype at = fileName.toLower().indexOf(from);
  if (at >= 0) fileName = fileName.left(at) + to;
}

}  // namespace

TFrxForm::TFrxForm(QObject* parent) : QObject(parent) {
  ExportPDF = new TPdfExport(this);
  ExportHTML = new THtmlExport(this);
  ExportXLS = new TXlsxExport(this);
  ExportRTF = new TRtfExport(this);
  ExportODS = new TOdsExport(this);
  ExportODT = new TOdtExport(this);
  ExportBMP = new TImageExport(QStringLiteral(N_("BMP image")), "BMP", QStringLiteral("bmp"), this);
  ExportJPEG = new TImageExport(QStringLiteral(N_("JPEG image")), "JPEG", QStringLiteral("jpg"), this);
  ExportTIFF = new TImageExport(QStringLiteral(N_("TIFF image")), "TIFF", QStringLiteral("tif"), this);
  ExportGIF = new TImageExport(QStringLiteral(N_("GIF Image")), "GIF", QStringLiteral("gif"), this);
  ExportPNG = new TImageExport(QStringLiteral(N_("PNG image")), "PNG", QStringLiteral("png"), this);
  ExportXML = new TXmlExport(this);
  ExportDOCX = new TDocxExport(this);

  // The filters that open their file afterwards; the others leave it. Only the spreadsheet asks
  // before it replaces a file.
  for (TReportExportFilter* filter : Filters()) {
    filter->OverwritePrompt = false;
    filter->OpenAfterExport = false;
    filter->ShowProgress = true;
    filter->OnBeforeExport = [this](TReportExportFilter& f) { DefaultFolder(f); };
  }
  for (TReportExportFilter* filter : {static_cast<TReportExportFilter*>(ExportPDF), static_cast<TReportExportFilter*>(ExportHTML),
                                      static_cast<TReportExportFilter*>(ExportXLS), static_cast<TReportExportFilter*>(ExportRTF),
                                      static_cast<TReportExportFilter*>(ExportODS), static_cast<TReportExportFilter*>(ExportODT)})
    filter->OpenAfterExport = true;
  ExportXLS->OverwritePrompt = true;
  ExportODS->Language = QStringLiteral("en");
  // The Word export writes DOCX and keeps the ".docx" ending: a DOCX file named ".doc" is taken for the
  // older format by the programs that open it.
  ExportXML->OnBeginExport = [](TReportExportFilter& f) { ReplaceEnding(f.FileName, QStringLiteral(".xls"), QStringLiteral(".xml")); };
}

std::vector<TReportExportFilter*> TFrxForm::Filters() const {
  return {ExportPDF, ExportHTML, ExportXLS, ExportRTF, ExportODS, ExportODT, ExportBMP,
          ExportJPEG, ExportTIFF, ExportGIF, ExportPNG, ExportXML, ExportDOCX};
}

void TFrxForm::DefaultFolder(TReportExportFilter& filter) const {
  const QString& path = FDefaultPathForExport;
  if (path.isEmpty() || path.compare(QLatin1String(".\\EXPORT"), Qt::CaseInsensitive) == 0 ||
      path.compare(QLatin1String("./EXPORT"), Qt::CaseInsensitive) == 0)
    filter.DefaultPath = ProgramFolder() + QStringLiteral("EXPORT");
  // The save dialog starts in the export folder: the program folder's EXPORT is made when first needed
  // (a dialog given a missing folder would start in the working folder instead).
  MakeWorkFolderWhenMissing(filter.DefaultPath);
}

void TFrxForm::SetDefaultPathForExport(const QString& path) {
  FDefaultPathForExport = path;
  for (TReportExportFilter* filter : Filters()) filter->DefaultPath = path;
}

void TFrxForm::SetFileNameForExport(const QString& name) {
  FFileNameForExport = name;
  for (TReportExportFilter* filter : Filters()) filter->FileName = name;
}

QString TFrxForm::LanguageResourceFile(const QString& code) {
  static const std::pair<const char*, const char*> files[] = {
      {"ru", "Russian.frc"}, {"uk", "Ukrain.frc"},  {"fr", "French.frc"},
      {"de", "German.frc"},  {"es", "Spanish.frc"}, {"it", "Italian.frc"},
  };
  for (const auto& [c, file] : files)
    if (code == QLatin1String(c)) return QLatin1String(file);
  return QStringLiteral("English.frc");
}

void TFrxForm::SetLocaleSrcFile(const QString& code) {
  if (code == FLocaleSrcFile) return;
  FLocaleSrcFile = code;
  // The engine's dialogs and messages are translated through the program's catalogue like every other
  // text; a resource file of the language beside the program is taken when present.
  FLoadedResourceFile = ExeDir() + LanguageResourceFile(code);
  ++FResourceLoads;
}

}  // namespace pulvo
