/*
 * Works out the folders of one scope from environment variables, with fixed fallbacks. ForScope
 * first settles a data base and a configuration base, then appends the parts below them. The bases
 * end in "/", so the appended parts start without one.
 */
#include "install/install_places.h"

#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace pulvo {
namespace {

// An unset variable and an empty one both give an empty text, which the callers treat as "use the
// fallback".
QString Env(const char* name) { return QFile::decodeName(qgetenv(name)); }

QString Home() {
  const QString home = Env("HOME");
  return IncludeBackslash(home.isEmpty() ? QDir::homePath() : home);
}

// A base folder variable holding one absolute path, else the fallback below the home folder.
QString UserBase(const char* variable, const char* belowHome) {
  // A relative value is ignored like a missing one, since it would depend on the working folder of
  // the process.
  const QString value = Env(variable);
  return IncludeBackslash(!value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value)
                                                                           : Home() + QLatin1String(belowHome));
}

// The first absolute folder of a list variable ("a:b:c"), else the fallback.
QString FirstOfList(const char* variable, const char* fallback) {
  // With "data:/srv/share/" the relative first entry is passed over and "/srv/share/" is the
  // answer.
  for (const QString& entry : Env(variable).split(u':', Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(entry)) return IncludeBackslash(QDir::cleanPath(entry));
  }
  return QLatin1String(fallback);
}

// "…/share/" gives "…/bin/".
QString BinBesideData(const QString& dataDir) {
  // cleanPath has to drop the closing "/" first, or path() would give the data folder itself:
  // "/usr/local/share/" becomes "/usr/local/share", its parent is "/usr/local", and the result is
  // "/usr/local/bin/".
  return IncludeBackslash(QFileInfo(QDir::cleanPath(dataDir)).path() + QStringLiteral("/bin"));
}

}  // namespace

TInstallPlaces TInstallPlaces::ForScope(bool machine) {
  TInstallPlaces p;
  p.machine = machine;
  const QString data = machine ? FirstOfList("XDG_DATA_DIRS", "/usr/local/share/") : UserBase("XDG_DATA_HOME", ".local/share");
  const QString config = machine ? FirstOfList("XDG_CONFIG_DIRS", "/etc/xdg/") : UserBase("XDG_CONFIG_HOME", ".config");
  p.defaultProgramDir = machine ? QStringLiteral("/opt/pulvo/") : Home() + QStringLiteral(".local/opt/pulvo/");
  p.binDir = BinBesideData(data);
  p.applicationsDir = data + QStringLiteral("applications/");
  p.menuFolderDir = p.applicationsDir + QStringLiteral("pulvo/");
  p.desktopDirectoriesDir = data + QStringLiteral("desktop-directories/");
  p.menusMergedDir = config + QStringLiteral("menus/applications-merged/");
  p.mimeDir = data + QStringLiteral("mime/");
  p.iconsDir = data + QStringLiteral("icons/hicolor/");
  p.configDir = config;
  p.desktopFolder = IncludeBackslash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  if (machine) p.udevRulesDir = SystemUdevRulesDirs().first();
  return p;
}

QStringList SystemUdevRulesDirs() {
  const QString chosen = Env("PULVO_UDEV_RULES_DIR");
  // The variable replaces the whole list, so the list has at least one entry and ForScope may take
  // its first.
  if (!chosen.isEmpty()) return {IncludeBackslash(chosen)};
  return {QStringLiteral("/etc/udev/rules.d/"), QStringLiteral("/lib/udev/rules.d/"),
          QStringLiteral("/usr/lib/udev/rules.d/")};
}

}  // namespace pulvo
