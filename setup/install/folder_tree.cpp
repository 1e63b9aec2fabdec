/*
 * Makes the files of a folder tree writable by their owner and deletes single files, a file
 * already missing counting as success.
 */
#include "install/folder_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pulvo {

void ClearReadOnlyAttributes(const QString& folder) {
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QFile::Permissions permissions = QFile::permissions(file);
    // Only the owner's write bit is added: 0444 becomes 0644.
    if (!(permissions & QFile::WriteOwner)) QFile::setPermissions(file, permissions | QFile::WriteOwner);
  }
}

bool RemoveFileIfPresent(const QString& file) { return !QFileInfo::exists(file) || QFile::remove(file); }

}  // namespace pulvo
