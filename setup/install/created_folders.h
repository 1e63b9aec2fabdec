// The folders an installation made where none was: the program folder's parents and the desktop's folders
// it registers in (the launcher folder ~/.local/bin, the entries', file types' and icons' folders, the
// desktop folder ...). Setup notes them; PulvoUninst removes those that are empty again once the
// installation's files are gone, so that a removal leaves the home as the installation found it. A folder
// that holds anything else (the user's own files, another program's) stays.
#pragma once

#include "install/install_places.h"

#include <QString>
#include <QStringList>

namespace pulvo {

// The folders below the program folder's and the places' folders that do not exist now, each with its
// missing parents (the folders an installation into them would make).
QStringList MissingInstallFolders(const TInstallPlaces& places, const QString& programFolder);

// Keeps the folders of the list that exist now as those the installation made ("CreatedFolders" below
// "\SOFTWARE\PULVO\" of the scope's key store), and reads them back.
void KeepCreatedFolders(bool machine, const QStringList& missingBefore);
QStringList CreatedFolders(bool machine);

// Removes the installation's folders that are empty now, the deepest first. A folder that only holds a
// database the desktop's tools generated from the installation's registrations (the MIME database
// without packages, the entries' file-type cache) counts as empty.
void RemoveCreatedFolders(const QStringList& folders, const TInstallPlaces& places);

}  // namespace pulvo
