// The long-lived forms of PulvoCompare, made by its start in a fixed order and freed at its end.
#pragma once

#include <QPointer>
#include <functional>

namespace pulvo {
class TAboutProgForm;
class TFrxForm;
class TFrmExport;
class TFrmPack;
class TOptionsForm;
class TReportPreviewForm;
class TSelectFileFromArcForm;
}  // namespace pulvo

namespace pulvo::compare {

class TMainForm;
class TFrmSimpleMeasTable;
class TFrmReport;
class TFrmFilesOpen;

struct TCompareForms {
  QPointer<TMainForm> MainForm;
  QPointer<TFrmSimpleMeasTable> FrmSimpleMeasTable;
  QPointer<TAboutProgForm> AboutProgForm;
  QPointer<TFrxForm> FrxForm;
  QPointer<TFrmReport> FrmReport;
  QPointer<TFrmFilesOpen> FrmFilesOpen;
  QPointer<TFrmPack> FrmPack;
  QPointer<TFrmExport> FrmExport;
  QPointer<TReportPreviewForm> ReportPreviewForm;
  // Made on first use.
  QPointer<TOptionsForm> OptionsForm;
  QPointer<TSelectFileFromArcForm> ArchiveBrowser;
};

TCompareForms& CompareForms();
// Makes the forms in their order; log receives each class name.
void CreateCompareForms(const std::function<void(const char*)>& log);
// Frees them, the last made first.
void DestroyCompareForms();

}  // namespace pulvo::compare
