#include "startup.h"

#include "exam/bp_param_manager.h"
#include "exam_library.h"
#include "main_form.h"
#include "options_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "settings/bp_ini.h"
#include "settings/settings_batch.h"
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "reports/report_setup_form.h"
#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "ui/about_prog_form.h"
#include "ui/desktop_style.h"
#include "ui/ext_interface.h"
#include "ui/file_open_wait_form.h"
#include "ui/message_box.h"
#include "ui/progress_form.h"
#include "ui/search_wait_form.h"
#include "ui/settings_errors.h"
#include "ui/start_form.h"
#include "ui/wait_dlg_form.h"
#include "util/translate.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

namespace pulvo {

// ---- Start-up -----------------------------------------------------------------------------------------

TStartupServices TStartupServices::Default() {
  TStartupServices services;
  services.IsGuestUser = [] { return pulvo::IsGuestUser(); };
  services.LoadLanguageSettings = [] { pulvo::LoadLanguageSettings(); };
  services.LoadAllSettings = [] { pulvo::LoadAllSettings(); };
  services.SaveAllSettings = [] { pulvo::SaveAllSettings(); };
  services.SaveInterfaceSettings = [] { pulvo::SaveInterfaceSettings(); };
  return services;
}

TStartup::TStartup(TStartupServices services, TProgramVariant variant)
    : FServices(std::move(services)), FVariant(std::move(variant)) {
  if (!FVariant.CreateForms) FVariant.CreateForms = CreateProgramForms;
  if (!FVariant.MainWindow) FVariant.MainWindow = [] { return static_cast<QWidget*>(Forms().MainForm.data()); };
}

TStartup::~TStartup() {
  if (FVariant.DestroyForms) FVariant.DestroyForms();
  DestroyProgramForms();
}

QString GuestRefusalText(const QString& programFile) {
  return QFileInfo(programFile).fileName() + u' ' + TranslateText("Cannot be run under the \"Guest\" user account") +
         u'!';
}

bool TStartup::Start() {
  // The desktop's style, with dialog buttons that show the theme's pictures or none.
  UseDesktopStyle();
  // The image lists exist before any form refers to them.
  TdmExtInterface::Instance();

  auto splash = std::make_unique<TStartForm>();
  splash->show();
  splash->repaint();
  Step(QStringLiteral("splash"));

  InitTranslation(FServices.CatalogueFolder);
  Step(QStringLiteral("translation"));

  // The settings files are read once for the language and the other settings, and written once: one
  // settings batch from here to the write-back. A refused start ends it with nothing written. A settings
  // file that cannot be written is named in a box; the program goes on with the settings in memory.
  ShowSettingsWriteErrorsInBoxes();
  auto settingsBatch = std::make_unique<TSettingsBatch>();

  FServices.LoadLanguageSettings();
  UseLanguage(LanguageCode);
  Step(QStringLiteral("language ") + LanguageCode);

  if (FVariant.InitTransports) {
    ExamLib().InitBTLib();
    Step(QStringLiteral("InitBTLib"));
    ExamLib().InitHIDLib();
    Step(QStringLiteral("InitHIDLib"));
  }

  if (FServices.IsGuestUser()) {
    Step(QStringLiteral("guest refused"));
    settingsBatch.reset();
    ShowMessageBox(GuestRefusalText(QCoreApplication::applicationFilePath()), TranslateText("Error"), MB_ICONERROR);
    splash.reset();
    return false;
  }

  FServices.LoadAllSettings();
  Step(QStringLiteral("LoadAllSettings"));
  FServices.SaveAllSettings();
  Step(QStringLiteral("SaveAllSettings"));
  FServices.SaveInterfaceSettings();
  Step(QStringLiteral("SaveInterfaceSettings"));
  settingsBatch.reset();

  QApplication::setApplicationName(FVariant.Name);
  TAboutProgForm::SetProgramName(FVariant.Name);
  Step(QStringLiteral("application"));

  CreateBPParamManager();
  Step(QStringLiteral("TBPParamManager"));

  FVariant.CreateForms([this](const char* form) { Step(QStringLiteral("create ") + QLatin1String(form)); });

  splash.reset();
  Step(QStringLiteral("splash closed"));

  if (FVariant.StartLinks) {
    Forms().MainForm->Init();
    Step(QStringLiteral("TMainForm.Init"));
  }
  return true;
}

int TStartup::Run() {
  FVariant.MainWindow()->show();
  if (FVariant.AfterShow) FVariant.AfterShow();
  Step(QStringLiteral("message loop"));
  return QApplication::exec();
}

}  // namespace pulvo
