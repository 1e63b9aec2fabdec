// The suite's shortcuts: launchers on the desktop of the user who installs, and the "Pulvo" folder of the
// menu (desktop entries in the menu folder of the installation's places, shown as a submenu "Pulvo"). The
// menu folder's entries are also the programs' registrations that open the suite's files, so they are
// written in every installation and only shown in the menu when the menu folder was asked for.
#pragma once

#include "install/install_places.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace pulvo {

// What CorrectLinks found on the desktop.
struct TLinkCorrection {
  bool mainProgramFound = false;  // a launcher of Pulvowin
  bool comparisonFound = false;   // a launcher of PulvoCompare
  bool errors = false;
};

// The menu folders an installation in these places tidies and a removal deletes: the user's, and the
// machine's as well when the places are the machine's.
QStringList ProgramsMenuFolders(const TInstallPlaces& places);

// Tidies the shortcuts of an earlier installation before new ones are made: desktop launchers of
// PulvoCompare and Pulvowin get their fixed names, the entries of the menu folders are deleted.
TLinkCorrection CorrectLinks(const TInstallPlaces& places);

// Gives the vascular program's launchers and entries the name "Arvelo Office"; false after a failure.
bool RenameLinks(const TInstallPlaces& places);

// The program that opens monitoring records ("kvf" files): the viewer, or Pulvowin where no viewer is
// installed.
QString KvfHandlerProgram(bool viewerInstalled);
// The suite's file types by the program that opens them by default: program -> its MIME types.
QMap<QString, QStringList> SuiteFileTypes(bool viewerInstalled);

struct TShortcutRequest {
  QString programFolder;           // with "/"
  QString icon;                    // full path of the suite's picture
  bool desktop = false;            // launchers on the desktop
  bool startMenu = false;          // the menu folder shown as the submenu "Pulvo"
  QMap<QString, QStringList> fileTypes;  // program -> the MIME types it opens by default
  // The programs present; when empty, those whose file is in the program folder.
  QStringList programs;
  // The languages whose names the menu folder's entries carry besides their name in the current language
  // (Name[code], for a desktop in that language): the package's, which serve every user in his language.
  // The read-me entry then opens the read-me of the language in which the desktop shows it.
  QStringList nameLanguages;
};

// Creates the desktop launchers and the menu folder's entries (see above); a failure skips the remaining
// rows of its group. The launchers go into the user's desktop folder (XDG's, ~/Desktop by default), which
// is made when the desktop has not made it yet; when they cannot be made, desktopProblem (when given)
// says why, naming the folder or the file. False when anything failed.
bool CreateShortcuts(const TInstallPlaces& places, const TShortcutRequest& request, const TLinkCorrection& found,
                     QString* desktopProblem = nullptr);

// Writes the menu folder's entries into the folder (see above) and answers their identifiers; false
// after a failure, which skips the remaining entries.
bool WriteMenuEntries(const QString& menuFolder, const TShortcutRequest& request, QStringList& entryIds);

// Removes the shortcuts of the suite: desktop launchers of its programs, the menu folders with their
// entries and the submenu's files. False when a launcher could not be read or anything could not be
// deleted.
bool DeleteLinks(const TInstallPlaces& places);

}  // namespace pulvo
