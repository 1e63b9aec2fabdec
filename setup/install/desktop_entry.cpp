/*
 * Writes, reads and renames freedesktop desktop entries, which serve as the installation's menu
 * entries and shortcuts. Writing passes a command line through two layers, first the quoting of
 * Exec arguments and then the escapes of the key file, and reading undoes them in the opposite
 * order. A change to one direction therefore needs its counterpart in the other. Only the
 * "[Desktop Entry]" group is read or renamed; other groups are passed over.
 */
#include "install/desktop_entry.h"

#include "util/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace pulvo {
namespace {

// The key file's escapes of a string value.
QString EscapeValue(const QString& value) {
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  // ReadKey trims the blanks after the equals sign, so a leading space would be lost unless
  // written as \s.
  if (out.startsWith(u' ')) out.replace(0, 1, QStringLiteral("\\s"));
  return out;
}

// Goes through the text once, so an escaped backslash followed by n stays a backslash and an n and
// does not become a line break. A lone backslash at the end is kept, and an unknown escape yields
// its second character.
QString UnescapeValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != u'\\' || i + 1 >= value.size()) {
      out += c;
      continue;
    }
    const QChar e = value[++i];
    out += e == u's' ? QChar(u' ') : e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e == u'r' ? QChar(u'\r') : e;
  }
  return out;
}

// An argument of Exec in double quotes, with the characters the format reserves inside them escaped and
// a percent sign doubled (a single one would start a field code).
QString QuoteArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
    out += c;
    if (c == u'%') out += u'%';
  }
  return out + u'"';
}

// Codes such as %f must stay bare: through QuoteArgument, %f would become "%%f", which is plain
// text and no longer stands for the file.
bool IsFieldCode(const QString& argument) { return argument.size() == 2 && argument[0] == u'%'; }

// The list ends with a separator too: a and b give "a;b;".
QString ListValue(const QStringList& items) { return items.isEmpty() ? QString() : items.join(u';') + u';'; }

// The value of a key in the "[Desktop Entry]" group, unescaped.
std::optional<QString> ReadKey(const QByteArray& content, const QByteArray& key) {
  bool inMainGroup = false;
  for (const QByteArray& raw : content.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup || !line.startsWith(key)) continue;
    const QByteArray rest = line.mid(key.size()).trimmed();
    // The prefix test alone would also accept a longer key. For "Exec", the line "ExecFoo=x"
    // leaves "Foo=x" and is skipped, while "Exec = x" passes.
    if (!rest.startsWith('=')) continue;
    return UnescapeValue(QString::fromUtf8(rest.mid(1).trimmed()));
  }
  return std::nullopt;
}

// The program of an Exec value: the first argument, quoted or not.
QString FirstExecArgument(const QString& exec) {
  QString out;
  qsizetype i = 0;
  while (i < exec.size() && exec[i].isSpace()) ++i;
  // Inside quotes a backslash is dropped and the character after it taken literally, and %%
  // shrinks to one percent sign: "/opt/50%%/x" gives /opt/50%/x. Without a closing quote the rest
  // of the text is taken.
  if (i < exec.size() && exec[i] == u'"') {
    for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
      if (exec[i] == u'\\' && i + 1 < exec.size()) ++i;
      out += exec[i];
      if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') ++i;
    }
    return out;
  }
  for (; i < exec.size() && !exec[i].isSpace(); ++i) {
    out += exec[i];
    if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') ++i;
  }
  return out;
}

}  // namespace

// The program is quoted even without blanks in it: /opt/a b with the argument %f gives "/opt/a b"
// %f.
QString DesktopExecLine(const QString& program, const QStringList& arguments) {
  QString line = QuoteArgument(program);
  for (const QString& argument : arguments) line += u' ' + (IsFieldCode(argument) ? argument : QuoteArgument(argument));
  return line;
}

bool WriteDesktopEntry(const QString& fileName, const TDesktopEntry& entry, bool launcher) {
  QString text = QStringLiteral("[Desktop Entry]\nType=%1\nVersion=1.0\nName=%2\n")
                     .arg(entry.link ? QStringLiteral("Link") : QStringLiteral("Application"), EscapeValue(entry.name));
  for (auto it = entry.localizedNames.begin(); it != entry.localizedNames.end(); ++it)
    text += QStringLiteral("Name[%1]=%2\n").arg(it.key(), EscapeValue(it.value()));
  if (entry.link) {
    text += QStringLiteral("URL=") + EscapeValue(QString::fromUtf8(QUrl::fromLocalFile(entry.target).toEncoded())) + u'\n';
  } else {
    // Backslashes set by the quoting are doubled here: a"b is quoted as "a\"b" and stored as
    // "a\\"b".
    text += QStringLiteral("Exec=") + EscapeValue(DesktopExecLine(entry.target, entry.arguments)) + u'\n';
    // TryExec names a file and not a command line, so the path goes in without the quoting of
    // Exec.
    text += QStringLiteral("TryExec=") + EscapeValue(entry.target) + u'\n';
    // The program's folder is its working folder, as the shortcuts of the installation always had it.
    const QString folder = entry.folder.isEmpty() ? QFileInfo(entry.target).absolutePath() : QDir::cleanPath(entry.folder);
    text += QStringLiteral("Path=") + EscapeValue(folder) + u'\n';
    text += QStringLiteral("Terminal=false\n");
  }
  if (!entry.icon.isEmpty()) text += QStringLiteral("Icon=") + EscapeValue(entry.icon) + u'\n';
  if (!entry.mimeTypes.isEmpty()) text += QStringLiteral("MimeType=") + ListValue(entry.mimeTypes) + u'\n';
  if (!entry.categories.isEmpty()) text += QStringLiteral("Categories=") + ListValue(entry.categories) + u'\n';
  if (entry.noDisplay) text += QStringLiteral("NoDisplay=true\n");
  if (!WriteFileAtomically(fileName, text.toUtf8())) return false;
  if (!launcher) return true;
  // The execute bits are added to the permissions the file has. If that fails the result is false,
  // although the entry is already written.
  QFile file(fileName);
  return file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                             QFile::ExeOther);
}

std::optional<QString> DesktopEntryTarget(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reads at most 65536 bytes, so a key beyond that is not found.
  const QByteArray content = file.read(64 * 1024);
  if (const std::optional<QString> exec = ReadKey(content, "Exec")) {
    const QString program = FirstExecArgument(*exec);
    if (!program.isEmpty()) return program;
  }
  // Reached when Exec is missing or names no program. A URL that is not a local file gives no
  // target.
  if (const std::optional<QString> url = ReadKey(content, "URL")) {
    const QUrl parsed = QUrl::fromEncoded(url->toUtf8());
    if (parsed.isLocalFile()) return parsed.toLocalFile();
  }
  return std::nullopt;
}

bool RenameDesktopEntry(const QString& fileName, const QString& newFileName, const QString& name) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Splitting and joining at line breaks keeps the other lines byte for byte, including a final
  // line break.
  QList<QByteArray> lines = file.readAll().split('\n');
  const QFile::Permissions permissions = file.permissions();
  file.close();
  bool inMainGroup = false;
  for (QByteArray& line : lines) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('[')) inMainGroup = trimmed == "[Desktop Entry]";
    // "Name[de]=" leaves "[de]=" after the first four characters and does not match, so translated
    // names stay. If no line matches, the content is written unchanged.
    if (inMainGroup && trimmed.startsWith("Name") && trimmed.mid(4).trimmed().startsWith('=')) {
      line = "Name=" + EscapeValue(name).toUtf8();
      break;
    }
  }
  if (!WriteFileAtomically(newFileName, lines.join('\n'))) return false;
  // Carries over the old file's permissions, among them a launcher's execute bits.
  QFile::setPermissions(newFileName, permissions);
  // The old file goes last, so a failed write leaves it in place. With equal names the removal is
  // skipped, as it would delete the entry just written.
  return newFileName == fileName || QFile::remove(fileName);
}

std::optional<QString> GetLinkTarget(const QString& fileName) {
  const std::optional<QString> target = DesktopEntryTarget(fileName);
  if (!target) return std::nullopt;
  // Drops the folder: /opt/p/x gives x.
  return QFileInfo(*target).fileName();
}

}  // namespace pulvo
