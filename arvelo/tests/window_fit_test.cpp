// Arvelo on a doctor's 1280x800 screen, in English and in Russian: its main window, maximized as the
// program shows it, with an exam open, and every dialog it opens (the report set-up and preview, the
// measurement dialog, the aorta length, the user and system settings, the archive and the CD/DVD manager,
// About) lie wholly on the screen and cut none of their texts on any page.
#include "arv_report_form.h"
#include "arv_startup.h"
#include "arvelo_fixture.h"
#include "preparation/edit_exam_param_form.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "ui/tests/screen_fit_check.h"
#include "util/translate.h"
#include "wait_change_form.h"

namespace pulvo {
namespace {

using test::FitFaults;
using test::ModalFitFaults;

const bool kDoctorsScreen = test::UseTestScreen(PULVO_TEST_SCREEN);

class ArveloFitTest : public testing::ArveloTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    testing::App();
    InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
    UseLanguage(QLatin1String(GetParam()));
    ArveloTest::SetUp();
  }
  void TearDown() override {
    FreeWaitChangeForm();
    ArveloTest::TearDown();
    UseLanguage(QStringLiteral("en"));
  }
};

TEST_P(ArveloFitTest, TheWindowAndEveryDialogLieOnTheScreenAndCutNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  // The program's own dialogs and exports, as its start makes them.
  TFrmEditExamParam editExamParam(Window.get());
  TFrxForm exports;
  TReportPreviewForm preview(&exports, Window.get());
  Window->ReportForm->PreviewForm = &preview;
  Window->ReportForm->ExportModule = &exports;
  ConnectArvMainForm(*Window, &editExamParam);
  Window->UpdateActions();
  // Maximized, as the program shows it.
  test::ShowMaximizedOnDesktop(Window.get());
  ASSERT_TRUE(Window->OpenExam(ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5})));
  Window->lvMeasList->SelectRow(1);
  QStringList faults = FitFaults(Window.get());
  EXPECT_TRUE(faults.isEmpty()) << "main window: " << faults.join(QStringLiteral("; ")).toStdString();

  const struct {
    const char* name;
    std::function<void()> open;
  } dialogs[] = {
      {"report", [this] { Window->ActPrint->trigger(); }},
      {"report preview", [this] { Window->BuildReport(true); }},
      {"aorta length", [this] { Window->AortaButtonClick(); }},
      {"user settings", [this] { Window->ActExamSettings->trigger(); }},
      {"system settings",
       [this] {
         Answers.push_back(IDYES);
         Window->ActOverallSettings->trigger();
       }},
      {"archive", [this] { Window->ActArchive->trigger(); }},
      {"CD/DVD manager", [this] { Window->CDManager->trigger(); }},
      {"about", [this] { Window->ActAboutProg->trigger(); }},
  };
  for (const auto& dialog : dialogs) {
    faults = ModalFitFaults(dialog.open);
    EXPECT_TRUE(faults.isEmpty()) << dialog.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
  }

  // The measurement dialog with the longest of its status lines.
  TWaitChangeForm& measurement = TheWaitChangeForm();
  measurement.show();
  measurement.ShowInfoState(TranslateText("Measurement") + QStringLiteral("...") + TranslateText("Downloading the data..."),
                            Qt::blue, true);
  faults = FitFaults(&measurement);
  EXPECT_TRUE(faults.isEmpty()) << "measurement: " << faults.join(QStringLiteral("; ")).toStdString();
  measurement.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, ArveloFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo
