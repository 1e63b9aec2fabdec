// ArvGenerator on a doctor's 1280x800 screen, in English and in Russian: its window as the program shows
// it, empty and with a record loaded, lies wholly on the screen and cuts none of its texts.
#include "arv_generator_form.h"
#include "ui/tests/screen_fit_check.h"
#include "util/translate.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using test::FitFaults;

const bool kDoctorsScreen = test::UseTestScreen(PULVO_TEST_SCREEN);

class ArvGeneratorFitTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    static int argc = 1;
    static char name[] = "arvgenerator_window_fit_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
    UseLanguage(QLatin1String(GetParam()));
  }
  void TearDown() override { UseLanguage(QStringLiteral("en")); }
};

TEST_P(ArvGeneratorFitTest, TheWindowLiesOnTheScreenAndCutsNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  QTemporaryDir dir;
  const QString kvf = dir.filePath(QStringLiteral("DIP00001.kvf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), kvf));
  QFile::setPermissions(kvf, QFileDevice::ReadOwner);
  TfrArvGeneratorMain window;
  window.show();
  QStringList faults = FitFaults(&window);
  EXPECT_TRUE(faults.isEmpty()) << "empty: " << faults.join(QStringLiteral("; ")).toStdString();
  ASSERT_TRUE(window.LoadKVF(kvf));
  faults = FitFaults(&window);
  EXPECT_TRUE(faults.isEmpty()) << "with a record read only: " << faults.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ArvGeneratorFitTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace pulvo
