/*
 * Walks a program folder depth first into a list of paths and converts such a list to and from the
 * bytes of the record. WriteInstallLog finishes the list before it writes, so a first record does
 * not name itself.
 */
#include "install/install_record.h"

#include "util/atomic_file.h"
#include "util/folders.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pulvo {

void ListInstalledFiles(const QString& folder, QStringList& list) {
  const QString base = IncludeBackslash(folder);
  // The iterator lists a folder in the order the file system keeps it, hidden entries included.
  QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (name == QLatin1String("KVF") || name == QLatin1String("EXPORT")) continue;
    const QFileInfo info = it.fileInfo();
    list << base + name;
    // isDir also answers true for a link to a folder; the second test keeps the walk inside the
    // tree and out of link cycles.
    if (info.isDir() && !info.isSymLink()) ListInstalledFiles(base + name, list);
  }
}

QByteArray InstallLogBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += QFile::encodeName(line) + "\r\n";
  return bytes;
}

bool WriteInstallLog(const QString& programFolder) {
  QStringList lines;
  ListInstalledFiles(programFolder, lines);
  return WriteFileAtomically(IncludeBackslash(programFolder) + QLatin1String(kInstallLogName),
                             InstallLogBytes(lines));
}

std::optional<QStringList> ReadInstallLog(const QString& programFolder) {
  QFile file(IncludeBackslash(programFolder) + QLatin1String(kInstallLogName));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QStringList lines;
  // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty last piece, which the empty test drops.
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines << QFile::decodeName(line);
  }
  return lines;
}

}  // namespace pulvo
