// Where an installation of the suite puts what it registers with the desktop, for one of its two scopes:
// the user's own (below the home folder, the freedesktop.org base folders of the user) or the machine's
// (for every user, written by root). Setup writes there and PulvoUninst removes from there.
//
//   scope   | program folder     | launcher links   | entries, MIME types, icons      | menu files
//   user    | ~/.local/opt/pulvo | ~/.local/bin     | $XDG_DATA_HOME (~/.local/share) | $XDG_CONFIG_HOME
//   machine | /opt/pulvo         | /usr/local/bin   | first of $XDG_DATA_DIRS         | first of $XDG_CONFIG_DIRS
//                                                    (/usr/local/share)                (/etc/xdg)
// The launcher folder is the "bin" folder beside the data folder's parent. The machine's udev rules go to
// /etc/udev/rules.d ($PULVO_UDEV_RULES_DIR when set). Desktop shortcuts go to the desktop folder of the
// user who runs the program in both scopes: Linux desktops have no desktop shared by every user.
// Every folder text ends with "/".
#pragma once

#include <QString>
#include <QStringList>

namespace pulvo {

struct TInstallPlaces {
  bool machine = false;
  QString defaultProgramDir;      // the program folder Setup proposes
  QString binDir;                 // links that start the programs by name
  QString applicationsDir;        // desktop entries
  QString menuFolderDir;          // the "Pulvo" folder of the menu: applicationsDir + "pulvo/"
  QString desktopDirectoriesDir;  // the description of the menu folder
  QString menusMergedDir;         // the menu file that shows that folder as a submenu
  QString mimeDir;                // the shared-mime-info database
  QString iconsDir;               // the icon theme "hicolor"
  QString configDir;              // where the user's default applications (mimeapps.list) live
  QString desktopFolder;          // the desktop of the user who runs the program (may not exist)
  QString udevRulesDir;           // machine scope only; empty for the user's

  // The places of a scope as the environment of this process names them.
  static TInstallPlaces ForScope(bool machine);
};

// The folders that hold the udev rules of the machine, the one an administrator writes first.
QStringList SystemUdevRulesDirs();

}  // namespace pulvo
