#include "util/folders.h"

#include "util/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sfygox/sfygox.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace pulvo {

bool ImportSearchCancelled = false;

namespace {

constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;

QString EnvFolder(const char* name) { return QFile::decodeName(qgetenv(name)); }

QString HomeFolder() {
  const QString home = EnvFolder("HOME");
  return home.isEmpty() ? QDir::homePath() : home;
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
QString XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const QString value = EnvFolder(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return IncludeBackslash(value);
  return IncludeBackslash(HomeFolder()) + QLatin1String(fallbackBelowHome);
}

bool IsCdFileSystem(long type) { return type == kIso9660Magic || type == kUdfMagic; }

}  // namespace

QString ExeDir() {
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return IncludeBackslash(QFileInfo(exe).absolutePath());
}

QString ProgramFolder() {
  const QString chosen = EnvFolder("PULVO_PROGRAM_DIR");
  if (!chosen.isEmpty()) {
    // A folder named for a fresh installation or run is made on first use, as the per-user one is.
    const QString folder = QDir(chosen).absolutePath();
    QDir().mkpath(folder);
    return IncludeBackslash(folder);
  }
  return ProgramFolderBeside(ExeDir());
}

namespace {

// A program folder's default archive that does not exist yet starts with copies of the installation's
// sample records. An archive that exists is the users': nothing is copied into it, so that a sample a
// user deleted or edited stays as he left it.
void StartArchiveWithSamples(const QString& installation, const QString& folder) {
  const QString archive = folder + QStringLiteral("KVF/");
  if (QFileInfo::exists(archive) || QFileInfo(archive).isSymLink()) return;
  QString samples = installation + QLatin1String(kSampleRecordsFolder) + u'/';
  if (!QFileInfo(samples).isDir()) {
    // Setup's installation keeps its samples in its own archive, which is this one when it is the folder.
    if (folder == installation) return;
    samples = installation + QStringLiteral("KVF/");
  }
  const QFileInfoList files = QDir(samples).entryInfoList({QStringLiteral("*.kvf"), QStringLiteral("*.arv")}, QDir::Files);
  if (files.isEmpty() || !QDir().mkpath(archive)) return;
  // A copy never replaces a file (QFile::copy does not overwrite).
  for (const QFileInfo& file : files) QFile::copy(file.absoluteFilePath(), archive + file.fileName());
}

}  // namespace

QString ProgramFolderBeside(const QString& exeDir) {
  const QString installation = IncludeBackslash(exeDir);
  QString folder = installation;
  // Judged with the process's effective rights, as its writes will be.
  if (faccessat(AT_FDCWD, QFile::encodeName(installation).constData(), W_OK, AT_EACCESS) != 0) {
    folder = XdgFolder("XDG_DATA_HOME", ".local/share/") + QStringLiteral("pulvo/");
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return folder;
  }
  StartArchiveWithSamples(installation, folder);
  return folder;
}

QString SettingsFileName() { return ProgramFolder() + QStringLiteral("pulvo.ini"); }

QString MachineProgramFolder() {
  const QString chosen = EnvFolder("PULVO_MACHINE_PROGRAM_DIR");
  if (!chosen.isEmpty()) return IncludeBackslash(QDir(chosen).absolutePath());
  if (!EnvFolder("PULVO_PROGRAM_DIR").isEmpty()) return QString();
  return ExeDir();
}

bool IsSameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && !cb.isEmpty() ? ca == cb : QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool ProgramFolderIsInstallation() {
  const QString machine = MachineProgramFolder();
  return !machine.isEmpty() && IsSameFolder(machine, ProgramFolder());
}

QString MachineSettingsFileName() {
  const QString machine = MachineProgramFolder();
  if (machine.isEmpty() || IsSameFolder(machine, ProgramFolder())) return QString();
  return machine + QStringLiteral("pulvo.ini");
}

bool MakeWorkFolderWhenMissing(const QString& path) {
  const QString folder = path.trimmed();
  if (folder.isEmpty()) return false;
  if (QFileInfo(folder).isDir()) return true;
  const QString wanted = QDir::cleanPath(QDir(folder).absolutePath());
  const QString program = ProgramFolder();
  for (const char* name : {"KVF", "EXPORT", "TEMP"}) {
    if (wanted == QDir::cleanPath(program + QLatin1String(name))) return QDir().mkpath(wanted);
  }
  return false;
}

QString UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config/") + QStringLiteral("pulvo/"); }

QString MachineConfigFolder() {
  const QString chosen = EnvFolder("PULVO_MACHINE_CONFIG_DIR");
  return IncludeBackslash(chosen.isEmpty() ? QStringLiteral("/etc/pulvo") : chosen);
}

QString IncludeBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith(u'/')) return path;
  return path + u'/';
}

bool IsNotCDDrive(const QString& path) {
  if (path.isEmpty()) return true;
  // The nearest folder that exists tells the file system the path lies on.
  QFileInfo info(QDir(path).absolutePath());
  while (!info.exists() && !info.isRoot()) info = QFileInfo(info.absolutePath());
  struct statfs fs {};
  if (statfs(QFile::encodeName(info.absoluteFilePath()).constData(), &fs) != 0) return true;
  return !IsCdFileSystem(static_cast<long>(fs.f_type));
}

QList<TMountEntry> MountedFileSystems() {
  QList<TMountEntry> entries;
  QFile mounts(QStringLiteral("/proc/self/mounts"));
  if (!mounts.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
  // Blanks and other special characters of mount points come octal-escaped ("\040").
  const auto unescape = [](QString text) {
    return text.replace(QLatin1String("\\040"), QLatin1String(" ")).replace(QLatin1String("\\011"), QLatin1String("\t"));
  };
  // A file of /proc has no size: it is read whole, not up to its (zero) end.
  const QList<QByteArray> lines = mounts.readAll().split('\n');
  for (const QByteArray& line : lines) {
    const QStringList fields = QString::fromLocal8Bit(line).split(u' ');
    if (fields.size() < 4) continue;
    TMountEntry entry;
    entry.Source = unescape(fields[0]);
    entry.Point = IncludeBackslash(unescape(fields[1]));
    entry.Type = fields[2];
    entry.ReadOnly = fields[3].split(u',').contains(QLatin1String("ro"));
    entries << entry;
  }
  return entries;
}

bool IsCdDvdMount(const TMountEntry& mount) {
  if (!mount.Source.startsWith(QLatin1String("/dev/"))) return false;
  return mount.Type == QLatin1String("iso9660") || mount.Type == QLatin1String("udf") || mount.ReadOnly;
}

QStringList CdDvdMountPoints() {
  QStringList points;
  for (const TMountEntry& mount : MountedFileSystems())
    if (IsCdDvdMount(mount) && !points.contains(mount.Point)) points << mount.Point;
  return points;
}

bool IsVolumeReadable(const QString& folder) {
  if (folder.trimmed().isEmpty()) return false;
  const QDir dir(folder);
  return dir.exists() && dir.isReadable() && QFileInfo(folder).isExecutable();
}

QStringList DiskRoots() {
  QStringList roots;
  for (const TMountEntry& mount : MountedFileSystems()) {
    if (!mount.Source.startsWith(QLatin1String("/dev/"))) continue;
    if (mount.Type == QLatin1String("iso9660") || mount.Type == QLatin1String("udf")) continue;
    if (!roots.contains(mount.Point)) roots << mount.Point;
  }
  // A system whose root is no device of its own (a container's) is searched from its root.
  return roots.isEmpty() ? QStringList{QStringLiteral("/")} : roots;
}

int LibraryRptFileVersion(const QString& file) {
  // A path goes to the library as the file system's bytes, not as a text of the library's code page.
  return GetRptFileVersion(ToLibPath(file).c_str());
}

namespace {

enum class ImportKind { RPT, BPM, XLA, BPR, AWP };

ImportKind KindOfExtension(const QString& extension) {
  const QString ext = extension.toLower();
  if (ext == QLatin1String(".rpt")) return ImportKind::RPT;
  if (ext == QLatin1String(".bpm")) return ImportKind::BPM;
  if (ext == QLatin1String(".xla")) return ImportKind::XLA;
  if (ext == QLatin1String(".bpr")) return ImportKind::BPR;
  return ImportKind::AWP;
}

bool FileContainsText(const QString& file, const QByteArray& text) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  while (!f.atEnd()) {
    if (f.readLine().contains(text)) return true;
  }
  return false;
}

class SourceFolderSearch {
 public:
  SourceFolderSearch(const QString& extension, const ImportSearchHooks& hooks)
      : kind_(KindOfExtension(extension)), extension_(extension.toLower()), hooks_(hooks) {}

  // True when the search is over (a hit or Cancel); found() then tells the folder.
  bool Search(const QString& folderPath, dev_t device) {
    const QString folder = IncludeBackslash(folderPath);
    if (hooks_.showFolder) hooks_.showFolder(folder);
    if (hooks_.processEvents) hooks_.processEvents();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
      if (hooks_.processEvents) hooks_.processEvents();
      if (ImportSearchCancelled) return true;
      if (entry.isDir()) {
        // Another file system mounted below is searched as a root of its own.
        struct stat st {};
        if (lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &st) != 0 || st.st_dev != device)
          continue;
        if (Search(entry.absoluteFilePath(), device)) return true;
      } else if (IsHit(entry)) {
        found_ = folder;
        return true;
      }
    }
    return false;
  }

  const QString& found() const { return found_; }

 private:
  bool IsHit(const QFileInfo& file) const {
    const QString name = file.fileName().toLower();
    switch (kind_) {
      case ImportKind::XLA:
        return name == QLatin1String("br102.exe");
      case ImportKind::AWP:
        return name == QLatin1String("accuwin pro v3.exe") || name == QLatin1String("awpro.exe");
      default:
        break;
    }
    if (QLatin1Char('.') + file.suffix().toLower() != extension_) return false;
    switch (kind_) {
      case ImportKind::RPT: {
        const int version = hooks_.rptFileVersion ? hooks_.rptFileVersion(file.absoluteFilePath()) : 0;
        return version >= 1 && version <= 3;
      }
      case ImportKind::BPR:
        return FileContainsText(file.absoluteFilePath(), QByteArrayLiteral("SCHILLER"));
      default:
        return true;
    }
  }

  ImportKind kind_;
  QString extension_;
  const ImportSearchHooks& hooks_;
  QString found_;
};

}  // namespace

QString FindImportSourceFolder(const QString& extension, const ImportSearchHooks& hooks,
                               const QStringList& roots) {
  SourceFolderSearch search(extension, hooks);
  for (const QString& root : roots) {
    if (ImportSearchCancelled) break;
    if (!IsNotCDDrive(root)) continue;
    struct stat st {};
    if (stat(QFile::encodeName(root).constData(), &st) != 0) continue;
    if (search.Search(root, st.st_dev)) break;
  }
  return search.found();
}

QString FindImportSourceFolder(const QString& extension, const ImportSearchHooks& hooks) {
  return FindImportSourceFolder(extension, hooks, DiskRoots());
}

}  // namespace pulvo
