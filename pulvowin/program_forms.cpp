/*
 * Creates the program's windows at start-up in a fixed order, connects those that work together,
 * and deletes them in reverse order at the end. All of them are reached through the one object
 * that Forms returns, whose pointers do not own the windows. CreateProgramForms therefore has to
 * run before code that uses these windows, and DestroyProgramForms has to run while Qt's
 * application object still exists.
 */
#include "program_forms.h"

#include "exam/bp_param_manager.h"
#include "exam_pages.h"
#include "exampages/charts_setup_form.h"
#include "exch_dialog_form.h"
#include "exchange/interface_list_form.h"
#include "main_form.h"
#include "options_form.h"
#include "preparation/edit_analise_form.h"
#include "preparation/edit_exam_param_form.h"
#include "preparation/exam_wizard.h"
#include "preparation/test_meas_form.h"
#include "select_append_mode_form.h"
#include "settings/bp_config.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "ui/bp_intervals_form.h"
#include "integrations/bpconnect.h"
#include "integrations/bpconnect_monitor_form.h"
#include "integrations/hl7_link.h"
#include "integrations/hl7_report_export_form.h"
#include "integrations/micard.h"
#include "conclusion/conclusion_editor.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "conclusion/resume_wizard.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_setup_form.h"
#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "ui/about_prog_form.h"
#include "ui/file_open_wait_form.h"
#include "ui/progress_form.h"
#include "ui/search_wait_form.h"
#include "ui/wait_dlg_form.h"

namespace pulvo {

// ---- The program's forms ------------------------------------------------------------------------------

TProgramForms::TProgramForms() = default;
TProgramForms::~TProgramForms() = default;

// The object is made on the first call and lives until the program exits, which is too late for
// deleting widgets. That is why DestroyProgramForms deletes them explicitly.
TProgramForms& Forms() {
  static TProgramForms forms;
  return forms;
}

namespace {

// The slot is filled only when the constructor has returned, so a form cannot find itself through
// Forms while it is being built. The name is logged after that, so the last name in the log is the
// last form that was completed.
template <typename Form>
void Create(QPointer<Form>& slot, const char* name, const std::function<void(const char*)>& log) {
  slot = new Form;
  log(name);
}

}  // namespace

void CreateProgramForms(const std::function<void(const char*)>& log) {
  RegisterExamPages();
  TProgramForms& f = Forms();
  Create(f.MainForm, "TMainForm", log);
  Create(f.TestMeasForm, "TTestMeasForm", log);
  Create(f.Form2, "TForm2", log);
  Create(f.FrmEditExamParam, "TFrmEditExamParam", log);
  Create(f.ReportPreviewForm, "TReportPreviewForm", log);
  Create(f.CDManagerForm, "TCDManagerForm", log);
  Create(f.FrxForm, "TFrxForm", log);
  f.FrxForm->SetLocaleSrcFile(LanguageCode);
  // The preview was created earlier, but it can be given its export module only now that both
  // forms exist.
  f.ReportPreviewForm->SetExportModule(f.FrxForm);
  Create(f.ConclusionEditor, "TConclusionEditor", log);
  Create(f.FileOpenWaitForm, "TFileOpenWaitForm", log);
  Create(f.FrmExport, "TFrmExport", log);
  Create(f.FrmPack, "TFrmPack", log);
  Create(f.ProgressForm, "TProgressForm", log);
  Create(f.ReportSetupForm, "TReportSetupForm", log);
  Create(f.OptionsForm, "TOptionsForm", log);
  Create(f.EditAnaliseForm, "TEditAnaliseForm", log);
  Create(f.EditEventForm, "TEditEventForm", log);
  Create(f.EditMeasForm, "TEditMeasForm", log);
  Create(f.SelectFileFromArcForm, "TSelectFileFromArcForm", log);
  Create(f.SelectAppendModeForm, "TSelectAppendModeForm", log);
  // This editor comes from a factory function, so it bypasses Create and its name is logged by
  // hand.
  f.FrmSpecInterv = CreateSpecIntervalsEditor();
  log("TFrmSpecInterv");
  Create(f.SignalsSelectForm, "TSignalsSelectForm", log);
  Create(f.ExamWizard, "TExamWizard", log);
  // The wizard's analysis page is the analysis dialog's panel; its settings refresh the program's views.
  f.ExamWizard->SetAnalysisForm(f.EditAnaliseForm);
  // The main window is looked up at each call and not captured. Its QPointer becomes null when the
  // window is deleted, and the call then does nothing.
  f.ExamWizard->EditAnaliseSettings = [] {
    if (Forms().MainForm) Forms().MainForm->EditAnaliseSettings();
  };
  Create(f.ChartsSetupForm, "TChartsSetupForm", log);
  f.ChartsSetupForm->SetTypeSetupForm(tsfCharts);
  // A second window of the same class, set up for the table instead of the charts, so the same
  // name appears twice in the log.
  Create(f.TableSetupForm, "TChartsSetupForm", log);
  f.TableSetupForm->SetTypeSetupForm(tsfTable);
  Create(f.HL7ReportExportForm, "THL7ReportExportForm", log);
  Create(f.BPConnectMonitorForm, "TBPConnectMonitorForm", log);
  Create(f.WaitDlgForm, "TWaitDlgForm", log);
}

// A form that was never made, or is already gone, has a null pointer here, and deleting null does
// nothing. The order mirrors CreateProgramForms, so a form added there needs its place here too.
void DestroyProgramForms() {
  TProgramForms& f = Forms();
  // The forms made on first use, then the start-up's forms, the last created first.
  delete f.ResumeWizard.data();
  delete f.AboutProgForm.data();
  delete f.ExchDialogForm.data();
  delete f.WaitDlgForm.data();
  delete f.BPConnectMonitorForm.data();
  delete f.HL7ReportExportForm.data();
  delete f.TableSetupForm.data();
  delete f.ChartsSetupForm.data();
  // The wizard goes before the analysis dialog, whose panel it borrows and to which it holds a
  // pointer.
  delete f.ExamWizard.data();
  delete f.SignalsSelectForm.data();
  delete f.FrmSpecInterv.data();
  delete f.SelectAppendModeForm.data();
  delete f.SelectFileFromArcForm.data();
  delete f.EditMeasForm.data();
  delete f.EditEventForm.data();
  delete f.EditAnaliseForm.data();
  delete f.OptionsForm.data();
  delete f.ReportSetupForm.data();
  delete f.ProgressForm.data();
  delete f.FrmPack.data();
  delete f.FrmExport.data();
  delete f.FileOpenWaitForm.data();
  delete f.ConclusionEditor.data();
  delete f.FrxForm.data();
  delete f.CDManagerForm.data();
  delete f.ReportPreviewForm.data();
  delete f.FrmEditExamParam.data();
  delete f.Form2.data();
  delete f.TestMeasForm.data();
  delete f.MainForm.data();
  // The integrations, the interface list and the parameter manager are released only after the
  // windows, so they still exist while the windows' destructors run.
  f.Micard.reset();
  f.HL7.reset();
  f.BPConnect.reset();
  FreeInterfaceListDialog();
  FreeBPParamManager();
}

}  // namespace pulvo
