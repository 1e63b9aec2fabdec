// Takes pictures of the archive browser over a folder of records (with one damaged file beside them),
// the CD/DVD manager, and the export, chronobiology options and packing forms.
//
//   archive_forms_screenshot <folder of sample records> <picture.png>
//
// Writes <picture>-browser.png, <picture>-reading.png (the browser while the archive's index is built),
// <picture>-cd.png, <picture>-export.png, <picture>-options.png and
// <picture>-pack.png.
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/cd_manager_form.h"
#include "exchange/archive/chronos_fit_exp_opt_form.h"
#include "exchange/archive/export_form.h"
#include "exchange/archive/pack_form.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include "ui/screenshot_support.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sfygox/sfygox.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Save(QWidget* window, const QString& path) { return pulvo::SaveWindowPicture(window, path); }

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: archive_forms_screenshot <folder of sample records> <picture.png>\n");
    return 2;
  }
  const QString folder = pulvo::IncludeBackslash(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QFileInfo picture(QString::fromLocal8Bit(argv[2]));
  const auto name = [&](const char* part) { return pulvo::PicturePart(picture.filePath(), QLatin1String(part)); };
  pulvo::PrintMessageBoxes(pulvo::IDOK);
  QFile damaged(folder + QStringLiteral("BROKEN01.kvf"));
  if (damaged.open(QIODevice::WriteOnly)) damaged.write("not a monitoring record");
  damaged.close();
  QFile::copy(folder + QStringLiteral("DIP00005.kvf"), folder + QStringLiteral("DIP00005.arv"));
  // A record merged under a name longer than the archive index keeps: listed with its details all the same.
  QFile::copy(folder + QStringLiteral("NDP00002.kvf"), folder + QStringLiteral("XYZNDP00002.kvf"));

  // In the language of the settings (scripts/screenshot-programs ... ru).
  pulvo::InitTranslation();
  pulvo::LoadLanguageSettings();
  pulvo::UseLanguage(pulvo::LanguageCode);
  pulvo::LoadAllSettings();
  pulvo::SystemOptions.ArcPath = folder;
  pulvo::TSelectFileFromArcForm browser;
  browser.NewFileTest = [](const QString& file) { return file == QLatin1String("WCM00004.kvf"); };
  browser.FormShow();
  browser.SelectRow(QStringLiteral("NPK00003.kvf"));
  browser.show();
  Save(&browser, name("browser"));
  browser.hide();

  // Shown modally over an archive whose index is being built: the window says so and, once that takes
  // more than a moment, shows how far the build is. The index file is a pipe, which holds the build where
  // it opens the file until the pipe gets a writer (a reader of its own keeps the build's writing of the
  // index file from waiting).
  {
    QTemporaryDir indexFolder;
    const QByteArray pipe = QFile::encodeName(indexFolder.filePath(QStringLiteral("index6.kvx")));
    ::mkfifo(pipe.constData(), 0600);
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int writer = -1;
    pulvo::TSelectFileFromArcForm reading;
    reading.IndexFolder = indexFolder.path();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (!reading.FillProgress->isVisible()) return;
      tick.stop();
      Save(&reading, name("reading"));
      writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      reading.reject();
    });
    tick.start(10);
    reading.ShowModal();
    EndArcIndex();
    ::close(writer);
    ::close(reader);
  }

  pulvo::TCDManagerForm cd;
  cd.EnsureContents();
  cd.PathEdit->setEditText(QStringLiteral("/media/cdrom/"));
  cd.show();
  Save(&cd, name("cd"));

  pulvo::TFrmExport exporter;
  exporter.ExpFileName = folder + QStringLiteral("DIP00001.kvf");
  exporter.show();
  Save(&exporter, name("export"));

  const int32_t h = OpenKVFFileReadOnly(pulvo::ToLibPath(folder + QStringLiteral("NDP00002.kvf")).c_str());
  pulvo::TChronosFitExpOptForm options;
  options.AFileHandle = h;
  options.Init();
  options.show();
  Save(&options, name("options"));
  if (h > 0) FreeKVFFile(h);

  pulvo::TFrmPack pack;
  pack.PackFileName = folder + QStringLiteral("DIP00001.kvf");
  pack.show();
  Save(&pack, name("pack"));
  return 0;
}
