// PulvoUninst on a doctor's 1280x800 screen, in English and in Russian: its window before the removal and
// after it (where it names the folder that keeps the records) lies wholly on the screen and cuts none of
// its texts.
#include "installed_sandbox.h"
#include "ui/tests/screen_fit_check.h"
#include "uninst_form.h"

#include <QPushButton>

namespace pulvo {
namespace {

using test::FitFaults;

const bool kDoctorsScreen = test::UseTestScreen(PULVO_TEST_SCREEN);

class UninstFitTest : public InstalledSandbox, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    InstalledSandbox::SetUp();
  }
  void TearDown() override {
    UseLanguage(QStringLiteral("en"));
    InstalledSandbox::TearDown();
  }
};

TEST_P(UninstFitTest, TheWindowLiesOnTheScreenAndCutsNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  ASSERT_TRUE(InstallForTheUser());
  UseLanguage(QLatin1String(GetParam()));
  TFrmMain form(Path("prog"), OwnProcesses);
  // The uninstaller that removes itself is the one of the installation, not this test.
  form.UninstallerFile = Path("prog/pulvouninst");
  form.show();
  QStringList faults = FitFaults(&form);
  EXPECT_TRUE(faults.isEmpty()) << "before the removal: " << faults.join(QStringLiteral("; ")).toStdString();
  ASSERT_TRUE(form.BtnNext->isEnabled()) << boxes_.join(u'\n').toStdString();
  form.BtnNext->click();
  faults = FitFaults(&form);
  EXPECT_TRUE(faults.isEmpty()) << "after the removal: " << faults.join(QStringLiteral("; ")).toStdString();
  form.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo
