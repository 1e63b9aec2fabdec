// The install record "install.log": the files and folders an installation left in the program folder,
// written by Setup at the end of every installation and required by PulvoUninst, which removes what it
// lists and nothing else.
//
// The file: one line per entry and nothing else, each line the program folder (with its closing "/")
// followed by the entry's path below it; the file system's own bytes; every line ends with CR LF, the last
// one too. A folder's line comes before the lines of its contents; the entries of one folder follow in
// the order the file system lists them. Entries named exactly "KVF" or "EXPORT" (the archive and the
// export folder, compared with case) are left out with everything below them, at any depth. A symbolic
// link is listed as an entry of its own and never followed.
#pragma once

#include "util/program_files.h"  // kInstallLogName

#include <QString>
#include <QStringList>
#include <optional>

namespace pulvo {

// Appends the lines of the folder's entries (folder ending in "/" or not) and of everything below them.
void ListInstalledFiles(const QString& folder, QStringList& list);

// Lists the program folder and saves the list as its install.log, replacing an older one (the old one is
// listed itself, as any file present). False when the file cannot be written.
bool WriteInstallLog(const QString& programFolder);

// The lines of the program folder's install.log; nothing when it cannot be read.
std::optional<QStringList> ReadInstallLog(const QString& programFolder);

// The record's bytes for the lines.
QByteArray InstallLogBytes(const QStringList& lines);

}  // namespace pulvo
