#include "install/shortcuts.h"

#include "install/desktop_entry.h"
#include "install/folder_tree.h"
#include "install/program_names.h"
#include "install/registrations.h"
#include "util/atomic_file.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pulvo {
namespace {

using namespace programs;

const QString kEntrySuffix = QStringLiteral(".desktop");
const QString kMenuFile = QStringLiteral("pulvo.menu");
const QString kDirectoryFile = QStringLiteral("pulvo.directory");

struct TShortcutRow {
  const char* target;   // the file in the program folder; null for the read-me file
  const char* name;     // the shown name
  bool translated;      // the name is translated where it is shown
  bool onlyUnlessFound; // desktop rows: made only when no such launcher was found (see CorrectLinks)
};

// The desktop's launchers, in the order they are made.
constexpr TShortcutRow kDesktopRows[] = {
    {kArvelo, N_("Arvelo Office"), true, false},  {kPulvoStat, N_("PulvoStat"), true, false},
    {kPulvowin, "Pulvowin", false, true},          {kPulvoCompare, N_("ABPM tests comparison"), true, true},
    {kPulvoArc, N_("PulvoArc"), true, false},
};

// The menu folder's entries, in the order they are made.
constexpr TShortcutRow kMenuRows[] = {
    {kPulvowin, "Pulvowin", false, false},
    {kPulvoview, N_("KVF-File Viewer"), true, false},
    {kPulvoCompare, N_("ABPM tests comparison"), true, false},
    {kPulvoArc, "PulvoArc", false, false},
    {kArvelo, N_("Arvelo Office"), true, false},
    {kPulvoStat, N_("PulvoStat"), true, false},
    {kPulvoQuality, N_("PulvoQual"), true, false},
    {nullptr, N_("ReadMe"), true, false},
};

// Opens the first file argument, or the one given after the code of the language of messages (the pairs
// of language code and file that follow it): sh -c <this> sh <file> [<code> <file>]...
constexpr char kReadMeByLanguage[] =
    "l=${LANGUAGE:-${LC_ALL:-${LC_MESSAGES:-$LANG}}}; l=${l%%:*}; f=$1; shift; "
    "while [ $# -ge 2 ]; do case $l in \"$1\"|\"$1\"_*|\"$1\".*|\"$1\"@*) f=$2;; esac; shift 2; done; "
    "exec xdg-open \"$f\"";

QString RowName(const TShortcutRow& row) {
  return row.translated ? TranslateText(row.name) : QString::fromUtf8(row.name);
}

// The row's name in each of the languages, as their catalogues translate it.
QMap<QString, QString> RowNames(const TShortcutRow& row, const QStringList& languages) {
  QMap<QString, QString> names;
  if (languages.isEmpty()) return names;
  const QString current = CurrentLanguage();
  for (const QString& code : languages) {
    UseLanguage(code);
    names[code] = RowName(row);
  }
  UseLanguage(current);
  return names;
}

// The programs that open a file named as their first argument.
bool OpensFileArgument(const QString& program) { return program == QLatin1String(kPulvoview) || program == QLatin1String(kArvelo); }

QStringList EntriesIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*") + kEntrySuffix}, QDir::Files | QDir::Hidden | QDir::System);
}

bool SameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString MenuFileText(const QStringList& entryIds) {
  QString text = QStringLiteral(
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>Pulvo</Name>\n"
      "    <Directory>pulvo.directory</Directory>\n    <Include>\n");
  for (const QString& id : entryIds) text += QStringLiteral("      <Filename>%1</Filename>\n").arg(id);
  return text + QStringLiteral("    </Include>\n  </Menu>\n</Menu>\n");
}

bool WriteSubmenu(const TInstallPlaces& places, const QStringList& entryIds, const QString& icon) {
  QString directory = QStringLiteral("[Desktop Entry]\nType=Directory\nVersion=1.0\nName=Pulvo\n");
  if (!icon.isEmpty()) directory += QStringLiteral("Icon=") + icon + u'\n';
  return QDir().mkpath(places.desktopDirectoriesDir) && QDir().mkpath(places.menusMergedDir) &&
         WriteFileAtomically(places.desktopDirectoriesDir + kDirectoryFile, directory.toUtf8()) &&
         WriteFileAtomically(places.menusMergedDir + kMenuFile, MenuFileText(entryIds).toUtf8());
}

}  // namespace

QStringList ProgramsMenuFolders(const TInstallPlaces& places) {
  QStringList folders{TInstallPlaces::ForScope(false).menuFolderDir};
  if (places.machine) folders << TInstallPlaces::ForScope(true).menuFolderDir;
  folders.removeDuplicates();
  return folders;
}

TLinkCorrection CorrectLinks(const TInstallPlaces& places) {
  TLinkCorrection found;
  const QString desktop = places.desktopFolder;
  for (const QString& file : EntriesIn(desktop)) {
    const std::optional<QString> target = GetLinkTarget(desktop + file);
    if (!target) {
      found.errors = true;
      continue;
    }
    QString name;
    if (SameName(*target, kPulvoCompare)) {
      name = TranslateText("ABPM tests comparison");
      found.comparisonFound = true;
    } else if (SameName(*target, kPulvowin)) {
      name = QStringLiteral("Pulvowin");
      found.mainProgramFound = true;
    } else {
      continue;
    }
    if (!RenameDesktopEntry(desktop + file, desktop + name + kEntrySuffix, name)) found.errors = true;
  }
  for (const QString& folder : ProgramsMenuFolders(places)) {
    for (const QString& file : EntriesIn(folder))
      if (!QFile::remove(folder + file)) found.errors = true;
  }
  return found;
}

bool RenameLinks(const TInstallPlaces& places) {
  bool ok = true;
  const QString fixedName = QStringLiteral("Arvelo Office");
  QStringList folders{places.desktopFolder};
  folders << ProgramsMenuFolders(places);
  for (const QString& folder : folders) {
    const bool desktop = folder == places.desktopFolder;
    for (const QString& file : EntriesIn(folder)) {
      const std::optional<QString> target = GetLinkTarget(folder + file);
      if (!target || !SameName(*target, kArvelo)) continue;
      // On the desktop the file's name is what the user sees; in the menu folder it is the entry's identity.
      const QString renamed = desktop ? folder + fixedName + kEntrySuffix : folder + file;
      ok = RenameDesktopEntry(folder + file, renamed, fixedName) && ok;
    }
  }
  return ok;
}

QString KvfHandlerProgram(bool viewerInstalled) { return QLatin1String(viewerInstalled ? kPulvoview : kPulvowin); }

QMap<QString, QStringList> SuiteFileTypes(bool viewerInstalled) {
  QMap<QString, QStringList> types;
  types[KvfHandlerProgram(viewerInstalled)] << FileTypeMimeType(QStringLiteral("kvf"));
  types[QLatin1String(kArvelo)] << FileTypeMimeType(QStringLiteral("arv"));
  return types;
}

namespace {

bool Present(const TShortcutRequest& request, const QString& file) {
  return request.programs.isEmpty() ? QFileInfo::exists(request.programFolder + file) : request.programs.contains(file);
}

// The read-me files of the entry's other languages (code -> file name) where they differ from the current
// language's one and are present.
QMap<QString, QString> OtherReadMeFiles(const TShortcutRequest& request, const QString& readme) {
  QMap<QString, QString> files;
  if (request.nameLanguages.isEmpty()) return files;
  const QString current = CurrentLanguage();
  for (const QString& code : request.nameLanguages) {
    UseLanguage(code);
    const QString file = TranslateText("readme_enu.txt");
    if (file != readme && Present(request, file)) files[code] = file;
  }
  UseLanguage(current);
  return files;
}

TDesktopEntry ProgramEntry(const TShortcutRequest& request, const QString& program, const QString& name) {
  TDesktopEntry entry;
  entry.name = name;
  entry.target = request.programFolder + program;
  entry.icon = request.icon;
  entry.categories = {QStringLiteral("Science"), QStringLiteral("MedicalSoftware")};
  return entry;
}

}  // namespace

bool WriteMenuEntries(const QString& menuFolder, const TShortcutRequest& request, QStringList& entryIds) {
  if (!QDir().mkpath(menuFolder)) return false;
  for (const TShortcutRow& row : kMenuRows) {
    TDesktopEntry entry;
    QString id;
    if (row.target) {
      const QString program = QLatin1String(row.target);
      if (!Present(request, program)) continue;
      entry = ProgramEntry(request, program, RowName(row));
      entry.mimeTypes = request.fileTypes.value(program);
      if (!entry.mimeTypes.isEmpty() && OpensFileArgument(program)) entry.arguments = {QStringLiteral("%f")};
      id = program;
    } else {
      const QString readme = TranslateText("readme_enu.txt");
      if (!Present(request, readme)) continue;
      entry.name = RowName(row);
      entry.icon = QStringLiteral("text-x-generic");
      id = QStringLiteral("readme");
      const QMap<QString, QString> others = OtherReadMeFiles(request, readme);
      if (others.isEmpty()) {
        entry.target = request.programFolder + readme;
        entry.link = true;
      } else {
        // A link opens one document whatever the desktop's language, and the key of its document has no
        // translations: an entry named in several languages opens the read-me of the language in which
        // the desktop shows its name (the first of LANGUAGE, else the locale of messages).
        entry.target = QStringLiteral("/bin/sh");
        entry.folder = request.programFolder;
        entry.arguments = {QStringLiteral("-c"), QLatin1String(kReadMeByLanguage), QStringLiteral("sh"),
                           request.programFolder + readme};
        for (auto it = others.begin(); it != others.end(); ++it)
          entry.arguments << it.key() << request.programFolder + it.value();
      }
    }
    entry.localizedNames = RowNames(row, request.nameLanguages);
    entry.noDisplay = !request.startMenu;
    if (!WriteDesktopEntry(menuFolder + id + kEntrySuffix, entry)) return false;
    entryIds << QStringLiteral("pulvo-") + id + kEntrySuffix;
  }
  return true;
}

bool CreateShortcuts(const TInstallPlaces& places, const TShortcutRequest& request, const TLinkCorrection& found,
                     QString* desktopProblem) {
  bool ok = true;
  QString problem;
  // A desktop that has not been used yet has no folder: it is made, as the desktop itself would.
  if (request.desktop && !QFileInfo(places.desktopFolder).isDir() && !QDir().mkpath(places.desktopFolder))
    problem = TranslateText("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(places.desktopFolder));
  if (request.desktop && problem.isEmpty()) {
    for (const TShortcutRow& row : kDesktopRows) {
      const QString program = QLatin1String(row.target);
      if (!Present(request, program)) continue;
      if (row.onlyUnlessFound && (SameName(program, kPulvowin) ? found.mainProgramFound : found.comparisonFound))
        continue;
      const QString name = RowName(row);
      const QString file = places.desktopFolder + name + kEntrySuffix;
      if (!WriteDesktopEntry(file, ProgramEntry(request, program, name), true)) {
        problem = TranslateText("The file %1 cannot be written.").arg(QDir::toNativeSeparators(file));
        break;
      }
    }
  }
  if (!problem.isEmpty()) {
    ok = false;
    if (desktopProblem) *desktopProblem = TranslateText("The icons cannot be added to the desktop:") + u' ' + problem;
  }
  QStringList shown;
  ok = WriteMenuEntries(places.menuFolderDir, request, shown) && ok;
  if (request.startMenu) ok = WriteSubmenu(places, shown, request.icon) && ok;
  return ok;
}

bool DeleteLinks(const TInstallPlaces& places) {
  bool ok = true;
  const QString desktop = places.desktopFolder;
  for (const QString& file : EntriesIn(desktop)) {
    const std::optional<QString> target = GetLinkTarget(desktop + file);
    if (!target) {
      ok = false;
      continue;
    }
    for (const char* program : {kPulvoCompare, kPulvowin, kPulvoStat, kArvelo, kPulvoArc, kPtt}) {
      if (SameName(*target, program)) {
        ok = QFile::remove(desktop + file) && ok;
        break;
      }
    }
  }
  QList<TInstallPlaces> scopes{TInstallPlaces::ForScope(false)};
  if (places.machine) scopes << TInstallPlaces::ForScope(true);
  for (const TInstallPlaces& scope : scopes) {
    if (QFileInfo(scope.menuFolderDir).isDir()) {
      for (const QString& file : EntriesIn(scope.menuFolderDir)) ok = QFile::remove(scope.menuFolderDir + file) && ok;
      ok = QDir().rmdir(scope.menuFolderDir) && ok;
    }
    ok = RemoveFileIfPresent(scope.menusMergedDir + kMenuFile) && ok;
    ok = RemoveFileIfPresent(scope.desktopDirectoriesDir + kDirectoryFile) && ok;
  }
  return ok;
}

}  // namespace pulvo
