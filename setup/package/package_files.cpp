// package_files: writes the Debian package's desktop registrations below a root folder, with the same
// code Setup registers a system-wide installation with: the programs' desktop entries (the default
// programs of the suite's file types among them) in the menu folder "Pulvo" with its submenu, each
// named in English and in every language of the catalogues; the file types with their icons; and the
// links that start every program of the package by its name.
//   package_files <root> <program folder> <icon> <catalogue folder> <program>...
#include "install/registrations.h"
#include "install/shortcuts.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
  using namespace pulvo;
  QCoreApplication application(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 5) {
    std::fprintf(stderr, "usage: package_files <root> <program folder> <icon> <catalogue folder> <program>...\n");
    return 2;
  }
  const QString root = QDir(arguments[1]).absolutePath() + u'/';
  const QString programFolder = arguments[2];
  const QString icon = arguments[3];
  const QString catalogues = arguments[4];
  const QStringList programs = arguments.mid(5);

  TInstallPlaces places;
  places.machine = true;  // the package's default programs come from the entries' file-type cache
  places.binDir = root + QStringLiteral("usr/bin/");
  places.applicationsDir = root + QStringLiteral("usr/share/applications/");
  places.menuFolderDir = places.applicationsDir + QStringLiteral("pulvo/");
  places.desktopDirectoriesDir = root + QStringLiteral("usr/share/desktop-directories/");
  places.menusMergedDir = root + QStringLiteral("etc/xdg/menus/applications-merged/");
  places.mimeDir = root + QStringLiteral("usr/share/mime/");
  places.iconsDir = root + QStringLiteral("usr/share/icons/hicolor/");

  // Every program of the package starts by its name (Setup links those of its own list).
  bool ok = true;
  for (const QString& program : programs) ok = RegisterAppPath(places, programFolder + program) && ok;

  const bool viewer = programs.contains(KvfHandlerProgram(true));
  const QString iconInFolder = programFolder + QFileInfo(icon).fileName();
  ok = RegisterFileType(places, QStringLiteral("kvf"), QStringLiteral("Pulvo Monitoring Data"), icon,
                        ProgramEntryId(KvfHandlerProgram(viewer)), QByteArrayLiteral("PULVODATA")) && ok;
  if (programs.contains(QStringLiteral("arvelo")))
    ok = RegisterFileType(places, QStringLiteral("arv"), QStringLiteral("Arvelo Office Data"), icon,
                          ProgramEntryId(QStringLiteral("arvelo"))) && ok;

  // The entries in English, with the name of each language of the catalogues beside it.
  InitTranslation(catalogues);
  UseLanguage(QStringLiteral("en"));
  TShortcutRequest request;
  request.programFolder = programFolder;
  request.icon = iconInFolder;
  request.startMenu = true;
  request.fileTypes = SuiteFileTypes(viewer);
  request.programs = programs + QStringList{QStringLiteral("readme_enu.txt"), QStringLiteral("readme.txt")};
  for (const QString& code : QDir(catalogues).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (QFileInfo::exists(catalogues + u'/' + code + QStringLiteral("/LC_MESSAGES/Pulvo.mo"))) request.nameLanguages << code;
  ok = CreateShortcuts(places, request, TLinkCorrection{}) && ok;
  if (!ok) std::fprintf(stderr, "package_files: a registration could not be written below %s\n", qPrintable(root));
  return ok ? 0 : 1;
}
