/*
 * Turns the command line into a start-up description for the viewer, which the start-up code then
 * drives through two callbacks. ViewerVariant sets the shared frame variant and returns a variant
 * holding CreateViewerForms and a closure over the parsed arguments. CreateViewerForms fills the
 * shared Forms() table, and PulvoviewLoadFile later reads the main form from that table, so the
 * forms have to be created before AfterShow runs.
 */
#include "viewer_start.h"

#include "conclusion/conclusion_editor.h"
#include "exam_pages.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "exampages/charts_setup_form.h"
#include "exchange/archive/export_form.h"
#include "integrations/hl7_report_export_form.h"
#include "main_form.h"
#include "options_form.h"
#include "preparation/edit_analise_form.h"
#include "preparation/edit_exam_param_form.h"
#include "preparation/exam_wizard.h"
#include "preparation/test_meas_form.h"
#include "program_forms.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_setup_form.h"
#include "controls/signals/signals_select_form.h"
#include "settings/bp_config.h"
#include "ui/progress_form.h"
#include "ui/search_wait_form.h"
#include "ui/wait_dlg_form.h"
#include "util/folders.h"

#include <QFileInfo>

namespace pulvo {

namespace {
const QString kEmbedded = QStringLiteral("/embedded");
}  // namespace

TViewerCommandLine ParseViewerCommandLine(const QStringList& arguments) {
  TViewerCommandLine line;
  const QString first = arguments.value(0);
  const QString second = arguments.value(1);
  // The comparison is exact and case-sensitive, and value() yields an empty string for a missing
  // argument, so an empty list is fine. With "/embedded" first and "a.kvf" second, Embedded is
  // true and File stays empty, since the second argument is never read as a file.
  line.Embedded = first == kEmbedded || second == kEmbedded;
  if (!first.isEmpty() && first != kEmbedded) line.File = first;
  return line;
}

void CreateViewerForms(const std::function<void(const char*)>& log) {
  // The examination window's trends, analysis and regressions pages are the main program's own.
  RegisterExamPages();
  TProgramForms& f = Forms();
  CreateForm(f.MainForm, "TMainForm", log);
  CreateForm(f.TestMeasForm, "TTestMeasForm", log);
  CreateForm(f.Form2, "TForm2", log);
  CreateForm(f.FrmEditExamParam, "TFrmEditExamParam", log);
  CreateForm(f.ReportPreviewForm, "TReportPreviewForm", log);
  CreateForm(f.FrxForm, "TFrxForm", log);
  // Both forms must exist by now: the preview is handed the pointer to the form just made.
  f.ReportPreviewForm->SetExportModule(f.FrxForm);
  CreateForm(f.ConclusionEditor, "TConclusionEditor", log);
  CreateForm(f.HL7ReportExportForm, "THL7ReportExportForm", log);
  CreateForm(f.WaitDlgForm, "TWaitDlgForm", log);
  f.FrxForm->SetLocaleSrcFile(LanguageCode);
  CreateForm(f.FrmExport, "TFrmExport", log);
  CreateForm(f.ProgressForm, "TProgressForm", log);
  CreateForm(f.ReportSetupForm, "TReportSetupForm", log);
  CreateForm(f.OptionsForm, "TOptionsForm", log);
  f.OptionsForm->HideExamPages();
  CreateForm(f.EditAnaliseForm, "TEditAnaliseForm", log);
  CreateForm(f.EditEventForm, "TEditEventForm", log);
  CreateForm(f.EditMeasForm, "TEditMeasForm", log);
  CreateForm(f.ChartsSetupForm, "TChartsSetupForm", log);
  // The charts and table setup windows are two instances of one class, told apart only by this
  // call.
  f.ChartsSetupForm->SetTypeSetupForm(tsfCharts);
  CreateForm(f.TableSetupForm, "TChartsSetupForm", log);
  f.TableSetupForm->SetTypeSetupForm(tsfTable);
  CreateForm(f.SignalsSelectForm, "TSignalsSelectForm", log);
  CreateForm(f.ExamWizard, "TExamWizard", log);
}

void PulvoviewLoadFile(const TViewerCommandLine& commandLine) {
  if (commandLine.File.isEmpty() || Forms().MainForm.isNull()) return;
  SystemOptions.DialogDir = IncludeBackslash(QFileInfo(commandLine.File).absolutePath());
  // Saved before the opening, so the folder is stored whatever becomes of the file: "/data/a.kvf"
  // leaves "/data/".
  SaveArchiveSettings();
  Forms().MainForm->OpenKvfFile(commandLine.File);
}

TProgramVariant ViewerVariant(const TViewerCommandLine& commandLine) {
  FrameVariant() = TFrameVariant{QStringLiteral("Pulvoview"), true, commandLine.Embedded};
  TProgramVariant variant;
  variant.Name = QStringLiteral("Pulvoview");
  // No monitor is reached from the viewer; the main window still closes the transports at its end.
  variant.InitTransports = false;
  variant.StartLinks = false;
  variant.CreateForms = CreateViewerForms;
  // Captured by value, because the callback runs after the caller's command line may be gone.
  variant.AfterShow = [commandLine] { PulvoviewLoadFile(commandLine); };
  return variant;
}

}  // namespace pulvo
