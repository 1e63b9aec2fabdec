// The long-lived forms of the main program, each in its own slot for the program's lifetime: those the
// start-up creates in a fixed order, and those made on first use. Any form reaches another through
// Forms().
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

namespace pulvo {

class TMainForm;
class TTestMeasForm;
class TForm2;
class TFrmEditExamParam;
class TReportPreviewForm;
class TCDManagerForm;
class TFrxForm;
class TConclusionEditor;
class TFileOpenWaitForm;
class TFrmExport;
class TFrmPack;
class TProgressForm;
class TReportSetupForm;
class TOptionsForm;
class TEditAnaliseForm;
class TEditEventForm;
class TEditMeasForm;
class TSelectFileFromArcForm;
class TSelectAppendModeForm;
class TfrBPIntervals;
class TSignalsSelectForm;
class TExamWizard;
class TChartsSetupForm;
class THL7ReportExportForm;
class TBPConnectMonitorForm;
class TWaitDlgForm;
class TExchDialogForm;
class TAboutProgForm;
class TResumeWizard;
class TMicard;
class THL7;
class TBPConnect;

struct TProgramForms {
  // Created by the start-up, in this order.
  QPointer<TMainForm> MainForm;
  QPointer<TTestMeasForm> TestMeasForm;
  QPointer<TForm2> Form2;
  QPointer<TFrmEditExamParam> FrmEditExamParam;
  QPointer<TReportPreviewForm> ReportPreviewForm;
  QPointer<TCDManagerForm> CDManagerForm;
  QPointer<TFrxForm> FrxForm;
  QPointer<TConclusionEditor> ConclusionEditor;
  QPointer<TFileOpenWaitForm> FileOpenWaitForm;
  QPointer<TFrmExport> FrmExport;
  QPointer<TFrmPack> FrmPack;
  QPointer<TProgressForm> ProgressForm;
  QPointer<TReportSetupForm> ReportSetupForm;
  QPointer<TOptionsForm> OptionsForm;
  QPointer<TEditAnaliseForm> EditAnaliseForm;
  QPointer<TEditEventForm> EditEventForm;
  QPointer<TEditMeasForm> EditMeasForm;
  QPointer<TSelectFileFromArcForm> SelectFileFromArcForm;
  QPointer<TSelectAppendModeForm> SelectAppendModeForm;
  QPointer<TfrBPIntervals> FrmSpecInterv;  // the schedule periods editor of the monitor exchange
  QPointer<TSignalsSelectForm> SignalsSelectForm;
  QPointer<TExamWizard> ExamWizard;
  QPointer<TChartsSetupForm> ChartsSetupForm;  // the trends set-up
  QPointer<TChartsSetupForm> TableSetupForm;   // the readings-table set-up
  QPointer<THL7ReportExportForm> HL7ReportExportForm;
  QPointer<TBPConnectMonitorForm> BPConnectMonitorForm;
  QPointer<TWaitDlgForm> WaitDlgForm;

  // Made on first use and kept.
  QPointer<TExchDialogForm> ExchDialogForm;
  QPointer<TAboutProgForm> AboutProgForm;
  // Made per use; an earlier one is freed first.
  QPointer<TResumeWizard> ResumeWizard;

  // The main window's links with information systems, made by the main window and freed when it closes.
  std::unique_ptr<TMicard> Micard;
  std::unique_ptr<THL7> HL7;
  std::unique_ptr<TBPConnect> BPConnect;

  TProgramForms();
  ~TProgramForms();
};

TProgramForms& Forms();

// Makes one long-lived form in its slot and notes its class name.
template <typename Form>
void CreateForm(QPointer<Form>& slot, const char* name, const std::function<void(const char*)>& log) {
  slot = new Form;
  log(name);
}

// Creates the forms of the start-up in their order; log receives each class name as it is created.
void CreateProgramForms(const std::function<void(const char*)>& log);
// Frees every form, the last created first, and the parameter catalogue object.
void DestroyProgramForms();

}  // namespace pulvo
