// ArvGenerator's window in Russian cuts none of its texts, its column headers among them.
#include "arv_generator_form.h"
#include "controls/text_fit.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

TEST(ArvGeneratorLanguages, NoTextIsCutInRussianOrEnglish) {
  static int argc = 1;
  static char name[] = "arvgenerator_test";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object per process, so an existing one is reused.
  if (!QApplication::instance()) new QApplication(argc, argv);
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  QTemporaryDir dir;
  const QString kvf = dir.filePath(QStringLiteral("DIP00001.kvf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_SAMPLE_DIR "/DIP00001.kvf"), kvf));
  QFile::setPermissions(kvf, QFile::permissions(kvf) | QFileDevice::WriteOwner);
  for (const char* language : {"ru", "en"}) {
    UseLanguage(QLatin1String(language));
    // Built inside the loop, after UseLanguage, because the constructor translates the headings
    // and buttons once and does not follow a later change of language.
    TfrArvGeneratorMain window;
    window.show();
    QStringList cut = CutTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << language << " empty: " << cut.join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(window.LoadKVF(kvf)) << language;
    // Checked again with rows in place, since the columns size themselves to their contents and
    // the group title now holds the file's path, which can make texts longer than in the empty
    // window.
    cut = CutTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << language << " with a record: " << cut.join(QStringLiteral("; ")).toStdString();
  }
  UseLanguage(QStringLiteral("en"));
}

}  // namespace
}  // namespace pulvo
