// The user guides the build writes: read back with poppler's pdftotext and pdfinfo, they carry every
// chapter in order, in their language, with the title the viewer shows.
#include "util/translate.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

struct GuideCase {
  const char* file;
  const char* title;
  std::vector<const char*> chapters;  // in their order
  const char* why;
};

TEST(UserGuide, HoldsItsChaptersInItsLanguage) {
  const GuideCase cases[] = {
      {"Pulvo_UG_En.pdf", "Pulvo User's Guide",
       {"1. Installation, start and removal", "2. The archive", "3. Programming the monitor and reading its data",
        "4. The examination window", "5. Reports", "6. Settings", "7. Pulvoview: viewing a record",
        "8. PulvoCompare: comparing two records of a patient", "9. Arvelo: vascular stiffness",
        "10. ArvGenerator: a vascular exam from a record", "11. PulvoQuality: one reading to check a monitor",
        "12. PulvoArc: merging two archives", "13. Troubleshooting"},
       "the English guide F1 opens"},
      {"Pulvo_UG_Ru.pdf", "Pulvo. Руководство пользователя",
       {"1. Установка, запуск и удаление", "2. Архив", "3. Программирование монитора и считывание данных",
        "4. Окно исследования", "5. Отчёты", "6. Настройки", "7. Pulvoview: просмотр исследования",
        "8. PulvoCompare: сравнение двух исследований пациента", "9. Arvelo: жёсткость сосудов",
        "10. ArvGenerator: сосудистое исследование из записи СМАД",
        "11. PulvoQuality: одно измерение для проверки монитора", "12. PulvoArc: объединение двух архивов",
        "13. Устранение неполадок"},
       "the Russian guide, named by the Russian catalogue's translation of the English name"},
  };
  for (const GuideCase& c : cases) {
    const QString path = QStringLiteral(PULVO_BIN_DIR "/") + QLatin1String(c.file);
    // A heading may wrap, and ligatures ("ff") come out as one sign: the words count.
    const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    ASSERT_FALSE(text.isEmpty()) << c.file << ": " << c.why;
    qsizetype at = 0;
    for (const char* chapter : c.chapters) {
      const qsizetype found = text.indexOf(QString::fromUtf8(chapter), at);
      EXPECT_GE(found, at) << c.file << ": chapter \"" << chapter << "\" missing or out of order (" << c.why << ")";
      if (found >= 0) at = found;
    }
    const QString info = Output(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QString::fromUtf8(c.title))) << c.file << ": title in " << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:")) && info.contains(QStringLiteral("(A4)"))) << c.file;
  }
}

// Each program's chapter shows its main window, and the guide tells how each installation is removed: the
// package with apt (it has no uninstaller), Setup's installation with its uninstaller.
TEST(UserGuide, ShowsEachProgramsWindowAndEachInstallationsRemoval) {
  for (const char* file : {"Pulvo_UG_En.pdf", "Pulvo_UG_Ru.pdf"}) {
    const QString path = QStringLiteral(PULVO_BIN_DIR "/") + QLatin1String(file);
    const QStringList images =
        Output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 7) << file << ": the windows of Pulvowin, Pulvoview, PulvoCompare, Arvelo, ArvGenerator, "
                                           "PulvoQuality and PulvoArc";
    const QString text =
        Output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}).simplified();
    for (const char* removal : {"sudo apt-get remove pulvo", "sudo apt-get purge pulvo", "pulvouninst"})
      EXPECT_TRUE(text.contains(QLatin1String(removal))) << file << ": " << removal;
  }
}

// Each guide tells how every program the package installs starts: by its command, and from the menu by the
// name the menu entry shows in the guide's language (the catalogue's translation of the entry's name).
TEST(UserGuide, TellsHowEveryProgramStarts) {
  const struct {
    const char* file;
    const char* language;
  } guides[] = {{"Pulvo_UG_En.pdf", "en"}, {"Pulvo_UG_Ru.pdf", "ru"}};
  const struct {
    const char* command;
    const char* menuEntry;  // the entry's English name, none where the program has no entry
  } programs[] = {
      {"pulvowin", "Pulvowin"},         {"pulvoview", "KVF-File Viewer"}, {"pulvocompare", "ABPM tests comparison"},
      {"arvelo", "Arvelo Office"},      {"arvgenerator", nullptr},        {"pulvoquality", "PulvoQual"},
      {"pulvoarc", "PulvoArc"},
  };
  pulvo::InitTranslation(QStringLiteral(PULVO_BIN_DIR "/LOCALE"));
  for (const auto& guide : guides) {
    pulvo::UseLanguage(QLatin1String(guide.language));
    const QString path = QStringLiteral(PULVO_BIN_DIR "/") + QLatin1String(guide.file);
    // Ligatures ("ffi") come out as one sign: the words count.
    const QString text = Output(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    ASSERT_FALSE(text.isEmpty()) << guide.file;
    for (const auto& program : programs) {
      EXPECT_TRUE(text.contains(QLatin1String(program.command))) << guide.file << ": the command " << program.command;
      if (program.menuEntry) {
        EXPECT_TRUE(text.contains(pulvo::TranslateText(program.menuEntry)))
            << guide.file << ": the menu entry " << pulvo::TranslateText(program.menuEntry).toStdString();
      }
    }
  }
  pulvo::UseLanguage(QStringLiteral("en"));
}

// F1 opens the program folder's guide named by the translation of "Pulvo_UG_En.pdf": each interface
// language finds its own guide among those the build writes.
TEST(UserGuide, EveryLanguageFindsItsGuide) {
  const struct {
    const char* language;
    const char* guide;
  } cases[] = {{"en", "Pulvo_UG_En.pdf"}, {"ru", "Pulvo_UG_Ru.pdf"}};
  pulvo::InitTranslation(QStringLiteral(PULVO_BIN_DIR "/LOCALE"));
  for (const auto& c : cases) {
    pulvo::UseLanguage(QLatin1String(c.language));
    const QString guide = pulvo::TranslateText("Pulvo_UG_En.pdf");
    EXPECT_EQ(guide, QLatin1String(c.guide)) << c.language;
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(PULVO_BIN_DIR "/") + guide)) << c.language;
  }
  pulvo::UseLanguage(QStringLiteral("en"));
}

}  // namespace
