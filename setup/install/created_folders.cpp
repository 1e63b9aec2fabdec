/*
 * Remembers which folders an installation had to make, so that a removal can take them away again.
 * MissingInstallFolders must run before anything is installed, and KeepCreatedFolders afterwards
 * with that list, because it tells made folders from planned ones by looking at the disk. The list
 * lies in the key store as one text with a folder per line; CreatedFolders reads it back for
 * RemoveCreatedFolders.
 */
#include "install/created_folders.h"

#include "settings/key_store.h"
#include "util/folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pulvo {
namespace {

const QString kProductKey = QStringLiteral("\\SOFTWARE\\PULVO\\");
const QString kCreatedFolders = QStringLiteral("CreatedFolders");

// Gives one spelling per folder, without a trailing slash or "..", so that paths can be compared
// as text.
QString Clean(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

// Empty, or holding only what the desktop's tools generated from registrations that are gone.
bool EmptyButGenerated(const QString& folder, const TInstallPlaces& places) {
  const QDir dir(folder);
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  if (entries.isEmpty()) return true;
  // The MIME database without a package to be built from.
  if (Clean(folder) == Clean(places.mimeDir))
    return QDir(folder + QStringLiteral("/packages")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  // The entries' file-type cache alone.
  if (Clean(folder) == Clean(places.applicationsDir)) return entries == QStringList{QStringLiteral("mimeinfo.cache")};
  return false;
}

}  // namespace

QStringList MissingInstallFolders(const TInstallPlaces& places, const QString& programFolder) {
  const QStringList folders{programFolder,
                            places.binDir,
                            places.menuFolderDir,
                            places.desktopDirectoriesDir,
                            places.menusMergedDir,
                            places.mimeDir + QStringLiteral("packages"),
                            places.iconsDir + QStringLiteral("scalable/mimetypes"),
                            places.configDir,
                            places.desktopFolder,
                            places.udevRulesDir};
  QStringList missing;
  for (const QString& folder : folders) {
    // Clean would turn an empty path into the current directory.
    if (folder.isEmpty()) continue;
    // Climbs until a folder exists. For /opt/a/b with only /opt present it notes /opt/a/b, then
    // /opt/a, and stops. Folders sharing a missing parent note it once.
    for (QString f = Clean(folder); !QFileInfo::exists(f) && f != QStringLiteral("/"); f = QFileInfo(f).path())
      if (!missing.contains(f)) missing << f;
  }
  return missing;
}

void KeepCreatedFolders(bool machine, const QStringList& missingBefore) {
  QStringList created;
  for (const QString& folder : missingBefore)
    if (QFileInfo(folder).isDir()) created << folder;
  // Nothing new was made, so the list stored earlier stays as it is.
  if (created.isEmpty()) return;
  // An update adds what it made to what the first installation made.
  for (const QString& folder : CreatedFolders(machine))
    if (!created.contains(folder)) created << folder;
  KeyStore store = KeyStore::ForScope(machine ? KeyScope::LocalMachine : KeyScope::CurrentUser);
  store.Write(kProductKey, kCreatedFolders, KeyValue::Text(created.join(u'\n')));
}

QStringList CreatedFolders(bool machine) {
  const std::optional<KeyValue> value =
      KeyStore::ForScope(machine ? KeyScope::LocalMachine : KeyScope::CurrentUser).Read(kProductKey, kCreatedFolders);
  // A missing value, or one of another kind, reads as no folders.
  if (!value || value->kind != KeyValue::Kind::Text) return {};
  return value->text.split(u'\n', Qt::SkipEmptyParts);
}

void RemoveCreatedFolders(const QStringList& folders, const TInstallPlaces& places) {
  QStringList deepestFirst = folders;
  // More slashes means deeper: /opt/a/b has three and goes before /opt/a with two. A parent can
  // only be found empty after its children are gone.
  std::sort(deepestFirst.begin(), deepestFirst.end(),
            [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
  for (const QString& folder : deepestFirst) {
    const QFileInfo info(folder);
    // isDir follows links, so a link to a folder has to be ruled out separately.
    if (!info.isDir() || info.isSymLink() || !EmptyButGenerated(folder, places)) continue;
    // A plain rmdir would fail on a folder that still holds generated files.
    QDir(folder).removeRecursively();
  }
}

}  // namespace pulvo
