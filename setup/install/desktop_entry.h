// Desktop entries (freedesktop.org ".desktop" files): the suite's shortcuts on the desktop and in the
// menu, and the entries that open its files. One writer and one reader of the few keys the suite uses.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace pulvo {

struct TDesktopEntry {
  QString name;               // what the desktop shows
  QMap<QString, QString> localizedNames;  // language code -> the name a desktop in that language shows
  QString target;             // full path of the program, or of the document of a link
  QStringList arguments;      // after the program; a field code ("%f") is written as it is
  QString folder;             // the program's working folder; empty: the program's own folder
  bool link = false;          // a link to a document (opened with its default application)
  QString icon;               // an icon name of the theme or a full path; may be empty
  QStringList mimeTypes;      // the file types the program opens
  QStringList categories;     // menu categories
  bool noDisplay = false;     // registered (to open files) but not shown in the menu
};

// The Exec value of a program with its arguments: the program quoted, so that any path works; field
// codes pass as they are, literal arguments are quoted. Before the key-file escaping.
QString DesktopExecLine(const QString& program, const QStringList& arguments);

// Writes the entry, replacing the file atomically. A launcher (an entry on the desktop) is made executable,
// as desktops ask before they start one. False when it cannot be written.
bool WriteDesktopEntry(const QString& fileName, const TDesktopEntry& entry, bool launcher = false);

// The full path of the entry's target (the program of Exec, or the document of a link); nothing when the
// file cannot be read or names none.
std::optional<QString> DesktopEntryTarget(const QString& fileName);

// Moves the entry to a new file and gives it the name; false when it cannot be read or written (the old
// file then stays).
bool RenameDesktopEntry(const QString& fileName, const QString& newFileName, const QString& name);

// The file name part of the entry's target (as a shortcut's target is compared); nothing as above.
std::optional<QString> GetLinkTarget(const QString& fileName);

}  // namespace pulvo
