// PulvoCompare on a doctor's 1280x800 screen, in English and in Russian: its main window as the program
// shows it (the start page, then every comparison page), the opening dialog (empty and with two records),
// the measurement table, the report set-up and preview, the archive, the user and system settings and
// About lie wholly on the screen and cut none of their texts on any page.
#include "compare_main_form.h"
#include "compare_program_fixture.h"
#include "report_form.h"
#include "ui/tests/screen_fit_check.h"

#include <QAction>

namespace pulvo::compare::test {
namespace {

using pulvo::test::FitFaults;
using pulvo::test::ModalFitFaults;

const bool kDoctorsScreen = pulvo::test::UseTestScreen(PULVO_TEST_SCREEN);

class CompareFitTest : public CompareProgramTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    CompareProgramTest::SetUp();
    Start(QLatin1String(GetParam()));
  }
  void TearDown() override {
    if (TMainForm* main = CompareForms().MainForm) main->CloseExecute();
    CompareProgramTest::TearDown();
  }
};

TEST_P(CompareFitTest, TheWindowAndEveryDialogLieOnTheScreenAndCutNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  TMainForm* main = CompareForms().MainForm;
  TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen;
  // Maximized, as the program shows it.
  pulvo::test::ShowMaximizedOnDesktop(main);
  QStringList faults = FitFaults(main);
  EXPECT_TRUE(faults.isEmpty()) << "start page: " << faults.join(QStringLiteral("; ")).toStdString();
  faults = ModalFitFaults([main] { main->ActOpen->trigger(); });
  EXPECT_TRUE(faults.isEmpty()) << "opening dialog: " << faults.join(QStringLiteral("; ")).toStdString();

  // Two records of different patients: the dialog shows them with its warning, then they are compared.
  dialog->show();
  ChooseTwoPatients(*dialog, QString());
  faults = FitFaults(dialog);
  EXPECT_TRUE(faults.isEmpty()) << "opening dialog with two records: " << faults.join(QStringLiteral("; ")).toStdString();
  dialog->ButCompare->click();
  ASSERT_GT(main->GetFHandler(1), 0);
  ASSERT_GT(main->GetFHandler(2), 0);
  faults = FitFaults(main);
  EXPECT_TRUE(faults.isEmpty()) << "comparison: " << faults.join(QStringLiteral("; ")).toStdString();

  TFrmReport* report = CompareForms().FrmReport;
  const struct {
    const char* name;
    std::function<void()> open;
  } dialogs[] = {
      {"measurement table", [main] { main->ActViewTest1->trigger(); }},
      {"report", [main] { main->ActReport->trigger(); }},
      {"report preview", [report] { report->PreviewClick(); }},
      {"user settings", [main] { main->ActUserSettings->trigger(); }},
      {"system settings", [main] { main->ActSystem->trigger(); }},
      {"about", [main] { main->ActAbout->trigger(); }},
      {"archive",
       [dialog] {
         dialog->ClearExamData();
         dialog->FromArchive->click();
         dialog->ButOpen2->click();
       }},
  };
  for (const auto& d : dialogs) {
    faults = ModalFitFaults(d.open);
    EXPECT_TRUE(faults.isEmpty()) << d.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
  }
  dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, CompareFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo::compare::test
