// What an installation registers beside the program folder, in the scope of its places
// (install_places.h): the product's version and edition in the settings store, the links that start the
// programs by name (with which Setup also finds an earlier installation), the file types "kvf" and "arv"
// with their default programs, and the uninstall entry. Each operation reports success as a boolean and
// never throws.
#pragma once

#include "install/install_places.h"

#include <QString>
#include <QStringList>

namespace pulvo {

// "Version" and "Edition" below "\SOFTWARE\PULVO\" of the machine's or the user's key store. Reading gives
// the translated "<UNKNOWN>" when the value is missing or empty.
void WriteProductValue(bool machine, const QString& name, const QString& value);
QString ReadProductValue(bool machine, const QString& name);

// The programs linked from the launcher folder, in the order they are registered.
QStringList AppPathPrograms();
// True and the folder (with "/") when the launcher link of the program exists and points into an existing
// folder; else false and an empty folder.
bool ReadAppPath(const TInstallPlaces& places, const QString& program, QString& folder);
// The program folder of the scope's installation: that of the installation its Pulvowin link names, else
// the folder a new one goes to.
QString InstallationFolder(const TInstallPlaces& places);
// Links the program file from the launcher folder, replacing an older link; a file there that is not a
// link is left alone (false).
bool RegisterAppPath(const TInstallPlaces& places, const QString& programFile);
// Removes the program's launcher link when it points into the folder; true when none is left pointing
// there.
bool DeleteAppPath(const TInstallPlaces& places, const QString& program, const QString& programFolder);

// The MIME type of a file type of the suite ("kvf" gives "application/x-pulvo-kvf").
QString FileTypeMimeType(const QString& extension);
// The desktop entry identifier of the program's entry in the menu folder ("pulvo-pulvowin.desktop").
QString ProgramEntryId(const QString& program);
// Registers the file type: the shared-mime-info type with its description, its "*.ext" pattern and, when
// given, the first bytes of every such file; its icon (an SVG file copied into the icon theme) when given;
// the handler entry as its default program. A leading "." of the extension is dropped; an empty one
// answers false. The handler's entry itself is written with the shortcuts (it lists the type).
bool RegisterFileType(const TInstallPlaces& places, const QString& extension, const QString& description,
                      const QString& iconFile, const QString& handlerEntryId, const QByteArray& magic = {});

// Removes what RegisterFileType wrote for the suite's file types ("kvf", "arv"): their MIME packages and
// icons, and the defaults of the user's lists of default programs (mimeapps.list of the configuration and
// of the entries' folder) that name the suite's types or entries; a list left with nothing but its group
// headers is removed (a link to one is written through and stays). False when a file could not be removed
// or rewritten.
bool DeleteFileTypes(const TInstallPlaces& places);

// The uninstall entry: a desktop entry "Pulvo Uninstall" that starts the uninstaller.
QString UninstallEntryFile(const TInstallPlaces& places);
bool RegisterUninstallEntry(const TInstallPlaces& places, const QString& uninstaller, const QString& icon);

// Tells the desktop what changed: the MIME database and the entries' file-type cache are rebuilt.
void RefreshDesktop(const TInstallPlaces& places);

}  // namespace pulvo
