/*
 * Writes what an installation leaves outside its program folder, and takes its links and file
 * types back out. No state is kept in memory: the files, links and settings are the record, so the
 * link that RegisterAppPath makes is what InstallationFolder later reads to find the installation
 * again. DeleteFileTypes finds the suite's defaults by the prefixes "x-pulvo-" and "pulvo-", so
 * the names built here and the tests there must change together. RefreshDesktop belongs after
 * changes to types or entries, because its tools build their caches from the files on disk.
 */
#include "install/registrations.h"

#include "install/desktop_entry.h"
#include "install/folder_tree.h"
#include "util/desktop_tools.h"
#include "install/program_names.h"
#include "settings/key_store.h"
#include "util/atomic_file.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace pulvo {
namespace {

const QString kProductKey = QStringLiteral("\\SOFTWARE\\PULVO\\");

KeyStore ProductStore(bool machine) {
  return KeyStore::ForScope(machine ? KeyScope::LocalMachine : KeyScope::CurrentUser);
}

// Used for both the MIME type and the icon's file name, which must agree for a desktop to find the
// icon.
QString MimeSubtypeName(const QString& extension) { return QStringLiteral("x-pulvo-") + extension; }

QString DropDot(const QString& extension) { return extension.startsWith(u'.') ? extension.mid(1) : extension; }

// The shared-mime-info package of one file type.
QByteArray MimePackage(const QString& extension, const QString& description, const QByteArray& magic) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("mime-info"));
  w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  w.writeStartElement(QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), FileTypeMimeType(extension));
  w.writeTextElement(QStringLiteral("comment"), description);
  if (!magic.isEmpty()) {
    w.writeStartElement(QStringLiteral("magic"));
    w.writeAttribute(QStringLiteral("priority"), QStringLiteral("60"));
    // An empty element stays open for the attributes that follow and closes itself at the next
    // write, so the writeEndElement below closes "magic", not "match".
    w.writeEmptyElement(QStringLiteral("match"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
    w.writeAttribute(QStringLiteral("offset"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("value"), QString::fromLatin1(magic));
    w.writeEndElement();
  }
  w.writeEmptyElement(QStringLiteral("glob"));
  w.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

// The source is opened before the target folder is made, so a missing source leaves no new folder
// behind.
bool CopyReplacing(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  return QDir().mkpath(QFileInfo(to).absolutePath()) && WriteFileAtomically(to, source.readAll());
}

}  // namespace

void WriteProductValue(bool machine, const QString& name, const QString& value) {
  ProductStore(machine).Write(kProductKey, name, KeyValue::Text(value));
}

QString ReadProductValue(bool machine, const QString& name) {
  const std::optional<KeyValue> value = ProductStore(machine).Read(kProductKey, name);
  // A value of another kind is treated like a missing one.
  if (!value || value->kind != KeyValue::Kind::Text || value->text.isEmpty()) return TranslateText("<UNKNOWN>");
  return value->text;
}

QStringList AppPathPrograms() {
  using namespace programs;
  return {kPulvowin, kPulvoview, kPulvoCompare, kArvelo, kPulvoStat, kPulvoQuality, kTenvo};
}

bool ReadAppPath(const TInstallPlaces& places, const QString& program, QString& folder) {
  folder.clear();
  const QFileInfo link(places.binDir + program);
  if (!link.isSymLink()) return false;
  const QFileInfo target(link.symLinkTarget());
  // Only the folder has to exist, not the program in it: a link to a deleted program still leads
  // to its installation.
  if (!QFileInfo(target.absolutePath()).isDir()) return false;
  folder = target.absolutePath() + u'/';
  return true;
}

QString InstallationFolder(const TInstallPlaces& places) {
  QString found;
  return ReadAppPath(places, QLatin1String(programs::kPulvowin), found) ? found : places.defaultProgramDir;
}

bool RegisterAppPath(const TInstallPlaces& places, const QString& programFile) {
  const QString link = places.binDir + QFileInfo(programFile).fileName();
  const QFileInfo existing(link);
  // exists() follows links and answers false for one whose target is gone. The isSymLink test
  // catches that case; otherwise the leftover link would stay and QFile::link would fail on it.
  if (existing.exists() || existing.isSymLink()) {
    if (!existing.isSymLink() || !QFile::remove(link)) return false;
  }
  // The target is made absolute because a relative one would be looked up from the launcher
  // folder.
  return QDir().mkpath(places.binDir) && QFile::link(QFileInfo(programFile).absoluteFilePath(), link);
}

bool DeleteAppPath(const TInstallPlaces& places, const QString& program, const QString& programFolder) {
  const QFileInfo link(places.binDir + program);
  // With no link there is nothing to remove, which counts as success; a plain file of that name is
  // left alone.
  if (!link.isSymLink()) return true;
  // Both sides are cleaned so that a closing "/" makes no difference: a link to
  // "/opt/pulvo/pulvowin" gives "/opt/pulvo", which matches the folder "/opt/pulvo/". The
  // comparison is by text, without following links in the paths.
  const QString target = QDir::cleanPath(QFileInfo(link.symLinkTarget()).absolutePath());
  if (target != QDir::cleanPath(programFolder)) return true;  // another installation's link
  return QFile::remove(link.filePath());
}

QString FileTypeMimeType(const QString& extension) {
  return QStringLiteral("application/") + MimeSubtypeName(DropDot(extension));
}

// A desktop entry in a sub-folder is identified by its path with "/" turned into "-":
// "pulvo/pulvowin.desktop" below the applications folder reads "pulvo-pulvowin.desktop".
QString ProgramEntryId(const QString& program) { return QStringLiteral("pulvo-") + program + QStringLiteral(".desktop"); }

bool RegisterFileType(const TInstallPlaces& places, const QString& extension, const QString& description,
                      const QString& iconFile, const QString& handlerEntryId, const QByteArray& magic) {
  const QString ext = DropDot(extension);
  if (ext.isEmpty()) return false;
  const QString package = places.mimeDir + QStringLiteral("packages/pulvo-") + ext + QStringLiteral(".xml");
  // Without the package there is no type to give an icon or a default to, so a failure ends here.
  // Later failures only make the answer false, and the remaining steps still run.
  if (!QDir().mkpath(places.mimeDir + QStringLiteral("packages")) ||
      !WriteFileAtomically(package, MimePackage(ext, description, magic)))
    return false;
  bool ok = true;
  // The icon of a type is found by the type's name with "/" turned into "-".
  if (!iconFile.isEmpty())
    ok = CopyReplacing(iconFile, places.iconsDir + QStringLiteral("scalable/mimetypes/application-") +
                                     MimeSubtypeName(ext) + QStringLiteral(".svg"));
  // The machine's default program comes from the entries' file-type cache, in which the handler's entry is
  // the only one that lists the type; a user's default is written into the user's own list.
  if (!places.machine) {
    const TToolResult set =
        RunDesktopTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), handlerEntryId, FileTypeMimeType(ext)});
    ok = ok && set.ok;
  }
  return ok;
}

namespace {

// A list of default programs without the suite's types and entries; false when nothing changed.
bool WithoutSuiteDefaults(QString& text) {
  // Takes the text line by line. A line for one of the suite's own types goes entirely; in other
  // lines only the suite's entries go. So "text/plain=pulvo-pulvoview.desktop;other.desktop;"
  // becomes "text/plain=other.desktop;".
  QStringList kept;
  bool changed = false;
  for (const QString& line : text.split(u'\n')) {
    const qsizetype equals = line.indexOf(u'=');
    // Group headers and lines without "=" hold no default and pass unchanged.
    if (line.startsWith(u'[') || equals < 0) {
      kept << line;
      continue;
    }
    const QString type = line.left(equals).trimmed();
    if (type.startsWith(QStringLiteral("application/x-pulvo-"))) {
      changed = true;
      continue;
    }
    QStringList entries = line.mid(equals + 1).split(u';', Qt::SkipEmptyParts);
    const qsizetype before = entries.size();
    entries.removeIf([](const QString& entry) { return entry.trimmed().startsWith(QStringLiteral("pulvo-")); });
    // A line without the suite's entries is kept exactly as it was, not rebuilt, so a user's own
    // spacing survives.
    if (entries.size() == before) {
      kept << line;
      continue;
    }
    changed = true;
    // A type left with no entries loses its line, as an empty value would name no program.
    if (!entries.isEmpty()) kept << type + u'=' + entries.join(u';') + u';';
  }
  text = kept.join(u'\n');
  return changed;
}

// A list of default programs that holds nothing but its group headers and blank lines.
bool HoldsNothingButHeaders(const QString& text) {
  // Any other line, a comment included, counts as content and keeps the file from being removed.
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (!line.isEmpty() && !(line.startsWith(u'[') && line.endsWith(u']'))) return false;
  }
  return true;
}

}  // namespace

bool DeleteFileTypes(const TInstallPlaces& places) {
  bool ok = true;
  for (const QString& ext : {QStringLiteral("kvf"), QStringLiteral("arv")}) {
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, the first failure would stop the rest of the removal.
    ok = RemoveFileIfPresent(places.mimeDir + QStringLiteral("packages/pulvo-") + ext + QStringLiteral(".xml")) && ok;
    ok = RemoveFileIfPresent(places.iconsDir + QStringLiteral("scalable/mimetypes/application-") + MimeSubtypeName(ext) +
                         QStringLiteral(".svg")) &&
         ok;
  }
  for (const QString& list : {places.configDir + QStringLiteral("mimeapps.list"),
                              places.applicationsDir + QStringLiteral("mimeapps.list")}) {
    QFile file(list);
    // A list that cannot be opened, such as one that does not exist, is passed over without
    // changing the answer.
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // An untouched list is not written again.
    if (!WithoutSuiteDefaults(text)) continue;
    // A list the suite's defaults alone filled goes rather than stay with its headers; a link to one (a
    // user's kept configuration) stays, and the writer writes the list it names.
    if (!QFileInfo(list).isSymLink() && HoldsNothingButHeaders(text))
      ok = QFile::remove(list) && ok;
    else
      ok = WriteFileAtomically(list, text.toUtf8()) && ok;
  }
  return ok;
}

QString UninstallEntryFile(const TInstallPlaces& places) {
  return places.applicationsDir + QStringLiteral("pulvo-uninstall.desktop");
}

bool RegisterUninstallEntry(const TInstallPlaces& places, const QString& uninstaller, const QString& icon) {
  TDesktopEntry entry;
  entry.name = TranslateText("Pulvo Uninstall");
  entry.target = uninstaller;
  entry.icon = icon;
  entry.categories = {QStringLiteral("Settings"), QStringLiteral("PackageManager")};
  // The launcher flag keeps its default, false: the entry goes into the applications folder, not
  // onto the desktop.
  return QDir().mkpath(places.applicationsDir) && WriteDesktopEntry(UninstallEntryFile(places), entry);
}

void RefreshDesktop(const TInstallPlaces& places) {
  // Each tool runs only when the folder it reads is there, and its result is ignored, so a desktop
  // without these tools does not make an installation fail.
  if (QFileInfo(places.mimeDir + QStringLiteral("packages")).isDir())
    RunDesktopTool(QStringLiteral("update-mime-database"), {places.mimeDir});
  if (QFileInfo(places.applicationsDir).isDir())
    RunDesktopTool(QStringLiteral("update-desktop-database"), {places.applicationsDir});
}

}  // namespace pulvo
