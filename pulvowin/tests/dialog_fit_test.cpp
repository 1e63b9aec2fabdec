// Every dialog of Pulvowin, and those the other programs share from common/ (system settings, analysis
// parameters, export and packing, report set-up, the archive browser and its forms, the conclusion
// editor ...), on a doctor's 1280x800 screen, in English and in Russian: opened over the main window as
// the program opens it, each lies wholly on the screen's work area and cuts none of its texts, on any of
// its pages.
#include "program_fixture.h"

#include "conclusion/conclusion_editor.h"
#include "conclusion/resume_wizard.h"
#include "exch_dialog_form.h"
#include "exchange/archive/chronos_fit_exp_opt_form.h"
#include "exchange/interface_list_form.h"
#include "integrations/micard_action_dialog.h"
#include "reports/patient_diary_form.h"
#include "reports/report_corr_setup_form.h"
#include "reports/signals_setup_form.h"
#include "ui/about_prog_form.h"
#include "ui/system_settings_form.h"
#include "ui/tests/screen_fit_check.h"
#include "util/translate.h"

namespace pulvo::test {
namespace {

// The test's one screen, 1280x800, given to the platform before the application object is made.
const bool kDoctorsScreen = UseTestScreen(PULVO_TEST_SCREEN);

class DialogFitTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    Language = QLatin1String(GetParam());
    ProgramTest::SetUp();
  }
  // The window shown over the main window: on the screen's work area, and no text cut on any page.
  void Check(QWidget* dialog) {
    const std::string name = dialog->objectName().isEmpty() ? dialog->metaObject()->className()
                                                            : dialog->objectName().toStdString();
    SCOPED_TRACE(name);
    Checked << QString::fromLatin1(dialog->metaObject()->className());
    const QStringList faults = DialogFitFaults(dialog, Main);
    EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join(QStringLiteral("; ")).toStdString();
  }

  // The classes of the windows checked.
  QStringList Checked;
};

TEST_P(DialogFitTest, EveryDialogLiesOnTheScreenAndCutsNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  // The dialogs made on first use, and those made for each use.
  EnsureSystemSettingsForm();
  Forms().ExchDialogForm = new TExchDialogForm;
  Forms().AboutProgForm = new TAboutProgForm;
  std::vector<std::unique_ptr<QDialog>> perUse;
  perUse.push_back(std::make_unique<TChronosFitExpOptForm>());
  perUse.push_back(std::make_unique<TFrmPDiary>());
  perUse.push_back(std::make_unique<TMicardActionDialog1>());
  perUse.push_back(std::make_unique<TReportCorrSetupForm>());
  perUse.push_back(std::make_unique<TResumeWizard>());
  perUse.push_back(std::make_unique<TSignalsSetupForm>());
  perUse.push_back(std::make_unique<TfrInterfaceList>());
  Main->setGeometry(0, 0, 1280, 740);
  Main->show();
  Settle();
  const QList<QDialog*> dialogs = OwnDialogs();
  ASSERT_FALSE(dialogs.isEmpty());
  for (QDialog* dialog : dialogs) Check(dialog);
  // The conclusion editor, floating.
  TConclusionEditor* editor = Forms().ConclusionEditor;
  ASSERT_NE(editor, nullptr);
  editor->setFloating(true);
  Check(editor);
  for (const char* shared : {"pulvo::TOptionsForm", "pulvo::TSystemSettingsForm", "pulvo::TEditAnaliseForm",
                             "pulvo::TFrmExport", "pulvo::TFrmPack", "pulvo::TChronosFitExpOptForm",
                             "pulvo::TReportSetupForm", "pulvo::TSelectFileFromArcForm", "pulvo::TCDManagerForm",
                             "pulvo::TConclusionEditor", "pulvo::TResumeWizard"})
    EXPECT_TRUE(Checked.contains(QLatin1String(shared))) << shared << " was not tried";
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo::test
