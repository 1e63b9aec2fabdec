#include "removal.h"

#include "install/adapter_access.h"
#include "install/created_folders.h"
#include "install/folder_tree.h"
#include "install/install_record.h"
#include "install/program_names.h"
#include "install/registrations.h"
#include "install/shortcuts.h"
#include "settings/key_store.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace pulvo {
namespace {

using namespace programs;

// A failed step says so in a plain box with its own short text; the next step still runs.
// In the uninstaller's caption, in the language of the installation (an empty caption would show the
// program's English name).
void StepFailed(const char* text) {
  ShowMessageBox(QString::fromLatin1(text), TranslateText("Pulvo Uninstall"), MB_OK);
}

bool DeleteRegistrations(const TRemovalRequest& r) {
  bool ok = KeyStore::ForScope(KeyScope::CurrentUser).DeleteKey(QStringLiteral("Software\\PULVO"));
  if (r.places.machine) {
    ok = KeyStore::ForScope(KeyScope::LocalMachine).DeleteKey(QStringLiteral("Software\\PULVO")) && ok;
    ok = (!QFileInfo::exists(UninstallEntryFile(r.places)) || QFile::remove(UninstallEntryFile(r.places))) && ok;
  }
  const TInstallPlaces user = TInstallPlaces::ForScope(false);
  ok = (!QFileInfo::exists(UninstallEntryFile(user)) || QFile::remove(UninstallEntryFile(user))) && ok;
  // The file types with their icons and the user's defaults that name the suite's programs.
  ok = DeleteFileTypes(user) && ok;
  if (r.places.machine) ok = DeleteFileTypes(r.places) && ok;
  for (const char* program : {kPulvoCompare, kPulvowin, kPulvoview, kArvelo, kPulvoStat, kPulvoQuality, kTenvo}) {
    ok = DeleteAppPath(user, QLatin1String(program), r.progDir) && ok;
    if (r.places.machine) ok = DeleteAppPath(r.places, QLatin1String(program), r.progDir) && ok;
  }
  // The stores' folders go once nothing is left in them (Setup's probe made the machine's).
  QDir().rmdir(UserConfigFolder());
  if (r.places.machine) QDir().rmdir(MachineConfigFolder());
  return ok;
}

// The catalogues stay until the window closes: the uninstaller shows its texts through them.
bool IsCatalogue(const QString& progDir, const QString& path) {
  const QString locale = progDir + QStringLiteral("/LOCALE");
  return path == locale || path.startsWith(locale + u'/');
}

bool DeleteProgramFiles(const TRemovalRequest& r, TRemovalOutcome& outcome) {
  bool ok = true;
  const QString base = r.progDir + u'/';
  const QString self = QDir::cleanPath(QFileInfo(r.uninstaller).absoluteFilePath());
  // What the record lists, files first; a folder goes once it is empty (the user's own files keep theirs),
  // the deepest first. The record lists a folder before its contents.
  QStringList folders;
  for (const QString& path : r.record) {
    if (!path.startsWith(base) || path == self || IsCatalogue(r.progDir, path)) continue;
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink()) {
      folders.prepend(path);
    } else if (entry.exists() || entry.isSymLink()) {
      ok = QFile::remove(path) && ok;
    }
  }
  for (const QString& folder : folders) QDir().rmdir(folder);
  ok = RemoveFileIfPresent(base + QLatin1String(kInstallLogName)) && ok;
  const QString exportDir = base + QStringLiteral("EXPORT");
  if (QFileInfo(exportDir).isDir() && ExportHoldsOnlyBookkeeping(exportDir, r.record)) {
    outcome.expDirKept = false;
    QDirIterator it(exportDir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) ok = QFile::remove(it.next()) && ok;
  }
  return ok;
}

}  // namespace

bool ExportHoldsOnlyBookkeeping(const QString& exportDir, const QStringList& record) {
  const QString base = QDir::cleanPath(exportDir) + u'/';
  for (const QString& name : QDir(exportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (record.contains(base + name)) continue;
    if (name.compare(QLatin1String("newfiles.log"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("KVFAttr.arch"), Qt::CaseInsensitive) == 0)
      continue;
    return false;
  }
  return true;
}

TRemovalOutcome RunRemoval(const TRemovalRequest& r) {
  TRemovalOutcome outcome;
  if (r.deleteAdapterRule && r.places.machine) {
    RemoveAdapterRule(r.places.udevRulesDir);
    // The next installation then brings the rule back without asking.
    KeyStore::ForScope(KeyScope::LocalMachine)
        .Write(QStringLiteral("Software\\PULVOUNINST\\"), QStringLiteral("FTDIUNINST"), KeyValue::Integer(1));
  }
  ClearReadOnlyAttributes(r.progDir);
  if (!DeleteRegistrations(r)) StepFailed("DelRegSettings ER");
  if (!DeleteProgramFiles(r, outcome)) StepFailed("DelProgFiles ER");
  if (!DeleteLinks(r.places)) StepFailed("DelLinks ER");
  const TInstallPlaces user = TInstallPlaces::ForScope(false);
  RefreshDesktop(user);
  if (r.places.machine) RefreshDesktop(r.places);
  RemoveCreatedFolders(r.createdFolders, r.places);
  return outcome;
}

bool RemoveLeftovers(const QString& progDir, const QString& uninstaller, const QStringList& record,
                     const QStringList& createdFolders, const TInstallPlaces& places) {
  // Only the uninstaller of this program folder removes itself.
  const bool own = QDir::cleanPath(QFileInfo(uninstaller).absolutePath()) == QDir::cleanPath(progDir);
  const bool selfRemoved = !own || !QFileInfo::exists(uninstaller) || QFile::remove(uninstaller);
  const QString locale = progDir + QStringLiteral("/LOCALE");
  QStringList folders;
  for (const QString& line : record) {
    if (line != locale && !line.startsWith(locale + u'/')) continue;
    const QFileInfo entry(line);
    if (entry.isDir() && !entry.isSymLink())
      folders.prepend(line);  // deepest last in the record, so first here
    else
      QFile::remove(line);
  }
  for (const QString& folder : folders) QDir().rmdir(folder);  // only empty ones go
  RemoveCreatedFolders(createdFolders, places);
  return selfRemoved;
}

}  // namespace pulvo
