// One way to replace a file the user keeps: the new content goes into a file beside it, is synced to the
// disk, renamed over the old file and the folder is synced, so that a crash or a full disk leaves either
// the old file or the new one, never a mixture. The new file is what the old one was (owner, group,
// extended attributes, mode); a symbolic link is written through and stays a link; a file with more than
// one name is not replaced. The device library's writer does the work, so that both keep one rule.
#pragma once

#include <QByteArray>
#include <QString>

namespace pulvo {

// Replaces (or creates) the file with the bytes. False when anything fails; the old file is then untouched
// and error (when given) says why, in the system's words.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

}  // namespace pulvo
