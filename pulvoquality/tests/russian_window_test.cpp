// PulvoQuality's window in Russian cuts none of its texts: its buttons grow to their translated captions
// ("Подключиться к монитору и выполнить измерение" was shown as "Подключиться к …лнить измерение").
#include "controls/text_fit.h"
#include "qu_main_form.h"
#include "util/translate.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

TEST(QualityWindowLanguages, NoTextIsCutInEnglishOrRussian) {
  static int argc = 1;
  static char name[] = "pulvoquality_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  InitTranslation(QStringLiteral(PULVO_TEST_CATALOGUES));
  for (const char* language : {"ru", "en"}) {
    UseLanguage(QLatin1String(language));
    TFrmQuMain window;
    window.show();
    const QStringList cut = CutTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << language << ": " << cut.join(QStringLiteral("; ")).toStdString();
  }
  UseLanguage(QStringLiteral("en"));
}

}  // namespace
}  // namespace pulvo
