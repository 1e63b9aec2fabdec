/*
 * Keeps one shared set of form pointers and makes and frees the program's long-lived forms through
 * it. The main form is made first because later forms take it as a constructor argument, and each
 * class name is logged only once its form exists. Freeing starts with the two forms made on first
 * use and then runs the creation order backwards.
 */
#include "compare_forms.h"

#include "compare_main_form.h"
#include "files_open_form.h"
#include "report_form.h"
#include "simple_meas_table.h"

#include "exchange/archive/archive_browser.h"
#include "exchange/archive/export_form.h"
#include "exchange/archive/pack_form.h"
#include "options_form.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"

namespace pulvo::compare {

TCompareForms& CompareForms() {
  static TCompareForms forms;
  return forms;
}

void CreateCompareForms(const std::function<void(const char*)>& log) {
  TCompareForms& f = CompareForms();
  f.MainForm = new TMainForm;
  log("TMainForm");
  f.FrmSimpleMeasTable = new TFrmSimpleMeasTable(f.MainForm);
  log("TFrmSimpleMeasTable");
  f.AboutProgForm = new TAboutProgForm(f.MainForm);
  log("TAboutProgForm");
  f.FrxForm = new TFrxForm;
  f.FrxForm->SetLocaleSrcFile(LanguageCode);
  log("TFrxForm");
  f.FrmReport = new TFrmReport(f.MainForm, f.MainForm);
  log("TFrmReport");
  f.FrmFilesOpen = new TFrmFilesOpen(f.MainForm, f.MainForm);
  log("TFrmFilesOpen");
  f.FrmPack = new TFrmPack(f.MainForm);
  log("TFrmPack");
  f.FrmExport = new TFrmExport(f.MainForm);
  log("TFrmExport");
  // Takes FrxForm as well, so it has to follow the line that makes it.
  f.ReportPreviewForm = new TReportPreviewForm(f.FrxForm, f.MainForm);
  log("TReportPreviewForm");
}

void DestroyCompareForms() {
  TCompareForms& f = CompareForms();
  // A QPointer turns null when its object dies, and deleting null does nothing, so a form never
  // opened needs no test.
  delete f.OptionsForm.data();
  delete f.ArchiveBrowser.data();
  delete f.ReportPreviewForm.data();
  delete f.FrmExport.data();
  delete f.FrmPack.data();
  delete f.FrmFilesOpen.data();
  delete f.FrmReport.data();
  delete f.FrxForm.data();
  delete f.AboutProgForm.data();
  delete f.FrmSimpleMeasTable.data();
  delete f.MainForm.data();
}

}  // namespace pulvo::compare
