// PulvoQuality on a doctor's 1280x800 screen, in English and in Russian: its window as the program shows
// it, before and after a reading (values and curves), lies wholly on the screen and cuts none of its
// texts. Its measurement dialog is Arvelo's, tried with Arvelo's windows.
#include "qu_main_form.h"
#include "ui/tests/screen_fit_check.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

using test::FitFaults;

const bool kDoctorsScreen = test::UseTestScreen(PULVO_TEST_SCREEN);

class QualityFitTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    static int argc = 1;
    static char name[] = "pulvoquality_window_fit_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
    UseLanguage(QLatin1String(GetParam()));
  }
  void TearDown() override {
    if (h_ > 0) FreeKVFFile(h_);
    UseLanguage(QStringLiteral("en"));
  }
  // A reading with the auscultatory pair whose raw record is the fixture's first reading.
  void ConnectReading(TFrmQuMain& window) {
    const QString copy = dir_.filePath(QStringLiteral("exam.kvf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), copy));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    h_ = OpenKVFFile(QFile::encodeName(copy).constData());
    ASSERT_GT(h_, 0);
    window.RunMeasurement = [](bool) { return true; };
    window.GetLastBPData = [](TMeasRecLib& rec) {
      rec._SYS = 128, rec._DIA = 82, rec._MBP = 97, rec._HRT = 66, rec._SYS_A = 131, rec._DIA_A = 84;
      rec._ERR = eiOK;
      return true;
    };
    window.OpenReadingProcess = [this] { return OpenMeasProcess(h_, 1); };
    window.CloseMonitor = [] {};
  }

 private:
  QTemporaryDir dir_;
  int32_t h_ = -1;
};

TEST_P(QualityFitTest, TheWindowLiesOnTheScreenAndCutsNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  TFrmQuMain window;
  ConnectReading(window);
  window.show();
  QStringList faults = FitFaults(&window);
  EXPECT_TRUE(faults.isEmpty()) << "before a reading: " << faults.join(QStringLiteral("; ")).toStdString();
  window.actMeasure->trigger();
  ASSERT_TRUE(window.actRepeat->isEnabled());
  faults = FitFaults(&window);
  EXPECT_TRUE(faults.isEmpty()) << "with a reading: " << faults.join(QStringLiteral("; ")).toStdString();

}

INSTANTIATE_TEST_SUITE_P(Languages, QualityFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo
