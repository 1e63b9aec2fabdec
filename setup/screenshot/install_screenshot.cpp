// install_screenshot: pictures of Setup's and PulvoUninst's windows, taken while they install from a
// medium into a temporary home folder and remove the installation again.
//   install_screenshot <medium's setup folder> <picture folder>
// Writes setup-language.png, setup-language-ru.png, setup-settings.png, setup-settings-ru.png, setup-progress.png,
// setup-components.png, setup-success.png, setup-update.png, setup-failure.png, uninst.png,
// uninst-done.png and, of an installation for every user, uninst-done-users-en.png and
// uninst-done-users-ru.png. Message boxes
// are answered Yes and printed instead of shown.
#include "ext_options_form.h"
#include "language_form.h"
#include "setup_files.h"
#include "setup_form.h"
#include "uninst_form.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Events are processed between show and grab so that the layout and pending changes are in the
// picture. The window stays visible afterwards.
void Save(QWidget& window, const QString& folder, const char* name) {
  window.show();
  QApplication::processEvents();
  window.grab().save(folder + u'/' + QLatin1String(name));
  std::printf("%s/%s\n", qPrintable(folder), name);
}

}  // namespace

// The blocks below build on each other: the first real installation goes into folder, the update
// picture needs it to be there, and the uninstaller then removes it. Changing their order changes
// what the windows show.
int main(int argc, char* argv[]) {
  using namespace pulvo;
  QTemporaryDir home;
  const QByteArray root = QFile::encodeName(home.path());
  // Set before any window or install code looks up a folder, so that the lookups lead into the
  // temporary home, which is deleted when main returns.
  qputenv("HOME", root);
  qputenv("XDG_DATA_HOME", root + "/.local/share");
  qputenv("XDG_CONFIG_HOME", root + "/.config");
  // /dev/null is no folder, so nothing can exist or be created below this path.
  qputenv("PULVO_MACHINE_CONFIG_DIR", "/dev/null/pulvo");  // an installation for this user alone
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: install_screenshot <medium's setup folder> <picture folder>\n");
    return 2;
  }
  const QString setupDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
  const QString pictures = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(pictures);
  QDir().mkpath(home.path() + QStringLiteral("/Desktop"));
  SetMessageBoxHandler([](QWidget*, const QString& text, const QString& caption, unsigned flags) {
    std::printf("[%s] %s\n", qPrintable(caption), qPrintable(text));
    // The low four bits choose the buttons: 0x24 leaves 4 and is answered IDYES, 0x40 leaves 0, a
    // plain OK box, and is answered IDOK.
    return (flags & 0x0F) ? IDYES : IDOK;
  });
  InitTranslation(setupDir + QStringLiteral("LOCALE"));
  UseLanguage(QStringLiteral("en"));

  TFrmSettings language(setupDir, QStringLiteral("en"));
  Save(language, pictures, "setup-language.png");

  TSetupContext context;
  context.setupDir = setupDir;
  context.fileList = ProgramFileList();
  const QString folder = home.path() + QStringLiteral("/Pulvo/");
  {
    TForm1 form(context);
    form.FolderEdit->setText(folder);
    Save(form, pictures, "setup-settings.png");
    // The page is switched by hand because Button2Click returns only after the installation, with
    // another page already in front.
    form.Pages->setCurrentWidget(form.ProgressPage);
    Save(form, pictures, "setup-progress.png");
  }
  {
    // Language first, windows second: they translate their texts in their constructors. English is
    // restored at the end of the block for the pictures that follow.
    UseLanguage(QStringLiteral("ru"));
    TFrmSettings languageRu(setupDir, QStringLiteral("ru"));
    Save(languageRu, pictures, "setup-language-ru.png");
    TSetupContext russian = context;
    russian.language = QStringLiteral("ru");
    TForm1 form(russian);
    form.FolderEdit->setText(folder);
    Save(form, pictures, "setup-settings-ru.png");
    UseLanguage(QStringLiteral("en"));
  }
  {
    // The dialog is built directly on rows numbered by hand, 0 and 1, with the first one marked,
    // as no installation runs here to prepare them.
    TExtComponentArr rows = ExtComponents();
    rows[0].NeedToInstall = true;
    rows[0].NumInSelectList = 0;
    rows[1].NumInSelectList = 1;
    TExtOptionsForm components(rows);
    Save(components, pictures, "setup-components.png");
  }
  {
    TForm1 form(context);
    form.FolderEdit->setText(folder);
    // Stands in for the dialog, which would wait for a user; returning true with the rows
    // untouched accepts the selection as it came.
    form.SelectComponents = [](TExtComponentArr&) { return true; };
    form.Button2Click();
    Save(form, pictures, "setup-success.png");
  }
  {
    // No folder is typed here: the constructor finds the program registered by the block above and
    // opens on the update page by itself.
    TForm1 form(context);
    Save(form, pictures, "setup-update.png");
  }
  {
    // A setup folder with nothing in it gives the installation no archive to read, which leads to
    // the failure page.
    QTemporaryDir empty;
    TSetupContext nowhere = context;
    nowhere.setupDir = empty.path() + u'/';
    TForm1 form(nowhere);
    form.FolderEdit->setText(home.path() + QStringLiteral("/Other/"));
    form.Button2Click();
    Save(form, pictures, "setup-failure.png");
  }
  {
    TFrmMain uninstaller(folder);
    uninstaller.UninstallerFile = folder + QStringLiteral("pulvouninst");
    Save(uninstaller, pictures, "uninst.png");
    uninstaller.BtnNextClick();
    Save(uninstaller, pictures, "uninst-done.png");
  }
  // An installation for every user whose users keep their records where their settings say: the last
  // message names their folders.
  qputenv("PULVO_MACHINE_CONFIG_DIR", root + "/system/etc/pulvo");
  // Together with the line above, these point the system-wide folders below the temporary home, so
  // that the machine-wide runs need not write to the real ones. They must be set before the next
  // TForm1, which works out its places in its constructor.
  qputenv("XDG_DATA_DIRS", root + "/system/share");
  qputenv("XDG_CONFIG_DIRS", root + "/system/xdg");
  qputenv("PULVO_UDEV_RULES_DIR", root + "/system/udev");
  // Static, so that the lambda given to Accounts can use it without a capture.
  static QList<TUserAccount> users;
  for (const char* name : {"anna", "boris", "doctor"}) {
    const QString own = home.path() + QStringLiteral("/users/%1/.local/share/pulvo/").arg(QLatin1String(name));
    QDir().mkpath(own);
    users.append({QLatin1String(name), home.path() + QStringLiteral("/users/") + QLatin1String(name), 60000});
  }
  QFile chosen(home.path() + QStringLiteral("/users/doctor/.local/share/pulvo/pulvo.ini"));
  // Only this user gets a settings file with a record folder of its own; the path is just text for
  // the last message and is not created here.
  if (chosen.open(QIODevice::WriteOnly)) chosen.write("[ARCHIVE]\nArcPath=/home/doctor/records\n");
  chosen.close();
  for (const char* language : {"en", "ru"}) {
    UseLanguage(QLatin1String(language));
    // Each pass has its own program folder, opt-en or opt-ru, and removes its installation before
    // the next one starts.
    const QString machine = home.path() + QStringLiteral("/opt-%1/").arg(QLatin1String(language));
    TSetupContext everyone = context;
    everyone.machine = true;
    everyone.language = QLatin1String(language);
    TForm1 form(everyone);
    form.FolderEdit->setText(machine);
    form.SelectComponents = [](TExtComponentArr&) { return true; };
    form.Button2Click();
    form.hide();
    TFrmMain uninstaller(machine);
    uninstaller.UninstallerFile = machine + QStringLiteral("pulvouninst");
    // Made-up accounts replace the lookup, so the picture doesn't depend on the users of the
    // computer.
    uninstaller.Accounts = [] { return users; };
    uninstaller.BtnNextClick();
    Save(uninstaller, pictures, qPrintable(QStringLiteral("uninst-done-users-%1.png").arg(QLatin1String(language))));
  }
  UseLanguage(QStringLiteral("en"));
  return 0;
}
