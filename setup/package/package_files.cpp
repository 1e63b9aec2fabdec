// package_files: writes the Debian package's desktop registrations below a root folder, with the same
// code Setup registers a system-wide installation with: the programs' desktop entries (the default
// programs of the suite's file types among them), the file types with their icons and the links that
// start the programs by name.
//   package_files <root> <program folder> <icon> <program>...
#include "install/registrations.h"
#include "install/shortcuts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
  using namespace pulvo;
  QCoreApplication application(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 4) {
    std::fprintf(stderr, "usage: package_files <root> <program folder> <icon> <program>...\n");
    return 2;
  }
  const QString root = QDir(arguments[1]).absolutePath() + u'/';
  const QString programFolder = arguments[2];
  const QString icon = arguments[3];
  const QStringList programs = arguments.mid(4);

  TInstallPlaces places;
  places.machine = true;  // the package's default programs come from the entries' file-type cache
  places.binDir = root + QStringLiteral("usr/bin/");
  places.applicationsDir = root + QStringLiteral("usr/share/applications/");
  places.menuFolderDir = places.applicationsDir + QStringLiteral("pulvo/");
  places.mimeDir = root + QStringLiteral("usr/share/mime/");
  places.iconsDir = root + QStringLiteral("usr/share/icons/hicolor/");

  bool ok = true;
  for (const QString& program : AppPathPrograms())
    if (programs.contains(program)) ok = RegisterAppPath(places, programFolder + program) && ok;

  const bool viewer = programs.contains(KvfHandlerProgram(true));
  const QString iconInFolder = programFolder + QFileInfo(icon).fileName();
  ok = RegisterFileType(places, QStringLiteral("kvf"), QStringLiteral("Pulvo Monitoring Data"), icon,
                        ProgramEntryId(KvfHandlerProgram(viewer)), QByteArrayLiteral("PULVODATA")) && ok;
  if (programs.contains(QStringLiteral("arvelo")))
    ok = RegisterFileType(places, QStringLiteral("arv"), QStringLiteral("Arvelo Office Data"), icon,
                          ProgramEntryId(QStringLiteral("arvelo"))) && ok;

  TShortcutRequest request;
  request.programFolder = programFolder;
  request.icon = iconInFolder;
  request.startMenu = true;
  request.fileTypes = SuiteFileTypes(viewer);
  request.programs = programs + QStringList{QStringLiteral("readme_enu.txt")};
  QStringList ids;
  ok = WriteMenuEntries(places.menuFolderDir, request, ids) && ok;
  if (!ok) std::fprintf(stderr, "package_files: a registration could not be written below %s\n", qPrintable(root));
  return ok ? 0 : 1;
}
