// Takes pictures of the PulvoArc wizard as the user sees it: its three pages, the last after merging
// three records of a folder into a main archive of one record, in the language of the settings.
//
//   pulvoarc_screenshot <folder of sample records> <picture.png>
//
// Writes <picture>-1.png, <picture>-2.png and <picture>-3.png; the archives are made in the folder.
#include "arc_merge_wizard.h"

#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include "ui/screenshot_support.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdio>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: pulvoarc_screenshot <folder of sample records> <picture.png>\n");
    return 2;
  }
  const QString samples = pulvo::IncludeBackslash(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QFileInfo picture(QString::fromLocal8Bit(argv[2]));
  const auto name = [&](int page) { return pulvo::PicturePart(picture.filePath(), QString::number(page)); };
  pulvo::PrintMessageBoxes(pulvo::IDYES);
  const QString main = samples + QStringLiteral("main/"), source = samples + QStringLiteral("source/");
  QDir().mkpath(main);
  QDir().mkpath(source);
  QFile::copy(samples + QStringLiteral("WCM00004.kvf"), main + QStringLiteral("WCM00004.kvf"));
  for (const char* file : {"DIP00001.kvf", "NDP00002.kvf", "NPK00003.kvf"})
    QFile::copy(samples + QLatin1String(file), source + QLatin1String(file));

  // In the language of the settings (scripts/screenshot-programs ... ru).
  pulvo::InitTranslation();
  pulvo::LoadLanguageSettings();
  pulvo::UseLanguage(pulvo::LanguageCode);
  pulvo::LoadAllSettings();
  pulvo::SystemOptions.ArcPath = main;
  pulvo::TfrmMain wizard;
  wizard.JvDirectoryEditMainArc->setText(main);
  wizard.show();
  Save(&wizard, name(1));
  wizard.next();
  wizard.JvDirectoryEditSecondArc->setText(source);
  wizard.EditEnterCode->setText(QStringLiteral("ABC"));
  Save(&wizard, name(2));
  wizard.next();
  for (int i = 0; i < 50 && !wizard.Merge()->IsAllDone(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  Save(&wizard, name(3));
  return wizard.Merge()->IsAllDone() ? 0 : 1;
}
