// Operations on a whole folder tree of an installation.
#pragma once

#include <QString>

namespace pulvo {

// Makes every file below the folder, in all sub-folders, writable by its owner again (files of an
// installation may have come read-only from its medium), so that an update can replace them and a
// removal delete them. Symbolic links are not followed.
void ClearReadOnlyAttributes(const QString& folder);

// Removes the file when it is there; true when it is not there afterwards.
bool RemoveFileIfPresent(const QString& file);

}  // namespace pulvo
