#include "arv_startup.h"

#include "arv_main_form.h"
#include "arv_report_form.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "exchange/interface_list_form.h"
#include "wait_change_form.h"
#include "exam/bp_param_manager.h"
#include "options_form.h"
#include "preparation/edit_exam_param_form.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "settings/bp_config.h"
#include "settings/bp_ini.h"
#include "settings/settings_batch.h"
#include "ui/about_prog_form.h"
#include "ui/desktop_style.h"
#include "ui/message_box.h"
#include "ui/settings_errors.h"
#include "util/translate.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <memory>
#include <sfygox/sfygox.h>

namespace pulvo {

TArvStartup::TArvStartup() = default;
TArvStartup::~TArvStartup() = default;

bool TArvStartup::Start() {
  UseDesktopStyle();
  InitTranslation();
  ShowSettingsWriteErrorsInBoxes();
  auto settingsBatch = std::make_unique<TSettingsBatch>();
  LoadLanguageSettings();
  UseLanguage(LanguageCode);

  ::InitBTLib();
  ::InitHIDLib();
  // Readings are evaluated without the period window, and only the table-driven link is tried.
  uint16_t word = 0;
  ::GetBPSettings(&word);
  word = 0;
  ::SetBPSettings(&word);
  ::SetIProtocolVersions(4);

  if (IsGuestUser()) {
    settingsBatch.reset();
    ShowMessageBox(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u' ' +
                       TranslateText("Cannot be run under the \"Guest\" user account") + u'!',
                   TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  LoadAllSettings();
  SaveAllSettings();
  SaveInterfaceSettings();
  settingsBatch.reset();

  QApplication::setApplicationName(QStringLiteral("Arvelo"));
  TAboutProgForm::SetProgramName(QStringLiteral("Arvelo"));
  CreateBPParamManager();

  FMainForm = std::make_unique<TarvFrmMain>();
  FEditExamParam = std::make_unique<TFrmEditExamParam>(FMainForm.get());
  FFrxForm = std::make_unique<TFrxForm>();
  FReportPreviewForm = std::make_unique<TReportPreviewForm>(FFrxForm.get(), FMainForm.get());
  FMainForm->ReportForm->PreviewForm = FReportPreviewForm.get();
  FMainForm->ReportForm->ExportModule = FFrxForm.get();
  ConnectArvMainForm(*FMainForm, FEditExamParam.get());
  return true;
}

int TArvStartup::Run(const QStringList& arguments) {
  FMainForm->showMaximized();
  FMainForm->FormShow(arguments);
  const int code = QApplication::exec();
  FreeWaitChangeForm();
  FreeInterfaceListDialog();
  FreeBPParamManager();
  return code;
}

void ConnectArvMainForm(TarvFrmMain& form, TFrmEditExamParam* editExamParam) {
  if (editExamParam != nullptr)
    form.AskAortaLength = [editExamParam](std::optional<int> current) { return editExamParam->AskAortaLength(current); };
  form.ChooseInterface = [](TPortDeviceType& kind, int16_t& port) {
    return ExecuteInterfaceList(MeasurementFilter(), kind, port);
  };
  form.RunMeasurement = [](const TArvMeasurementRequest& request) {
    TWaitChangeForm& dialog = TheWaitChangeForm();
    dialog.CurrentPortDeviceType = request.PortType;
    dialog.CurrentPortNumber = request.Port;
    dialog.MeasReason = request.Reason;
    return ExecuteWaitChangeForm(request.WorkFile, request.Record,
                                 [](TWaitChangeForm& f) { return f.RunArvMonitorExch(); });
  };
  TarvFrmMain* window = &form;
  // The exams of the archive: the shared archive browser, made once, listing only the records with a
  // side file and offering nothing but opening one; the CD/DVD manager looks for side files.
  auto* browser = new TSelectFileFromArcForm(window);
  browser->OnlyArvFiles = true;
  browser->HideDeleteAndPack();
  browser->HideExport();
  form.ChooseArchiveExam = [window, browser] {
    // The file chosen last time stays the open one only while that exam is still open.
    if (window->Exam().NewExam()) browser->LastOpenedFile.clear();
    return browser->ShowModal() == 1 ? browser->FileName() : QString();
  };
  auto* cdManager = new TCDManagerForm(window);
  cdManager->Arvelo = true;
  form.OpenCDManager = [cdManager] {
    cdManager->VerifyAltArcPath();
    cdManager->Execute();
  };
  // The user settings: the shared options dialog, made on first use, with only the export folder and the
  // user's institution, name and address.
  auto options = std::make_shared<QPointer<TOptionsForm>>();
  form.OpenUserSettings = [window, options] {
    if (options->isNull()) {
      *options = new TOptionsForm(window);
      (*options)->ShowOnlyExportAndUserPages();
    }
    if ((*options)->exec() == QDialog::Accepted) (*options)->SaveOptions();
  };
}

}  // namespace pulvo
