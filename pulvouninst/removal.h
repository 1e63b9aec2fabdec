// The removal behind PulvoUninst's "Remove Pulvo" button, and the last clean-up when the uninstaller
// closes. What the installation made goes: every file and folder the install record lists in the program
// folder (a folder once it is empty), the registrations with the desktop (launcher links, menu entries,
// the file types with their icons and default programs) and the folders the installation made for them.
// The archive ("KVF") and every file the installation did not bring stay, with the folders that hold
// them; the export folder is emptied only when it holds nothing but bookkeeping files. Each step reports
// its own failure in a message box and the next step still runs.
#pragma once

#include "install/install_places.h"

#include <QString>
#include <QStringList>

namespace pulvo {

struct TRemovalRequest {
  QString progDir;              // the program folder, without its closing "/"
  QString uninstaller;          // the uninstaller's full path (never removed by the removal itself)
  QStringList record;           // the install record's lines
  bool deleteAdapterRule = false;
  TInstallPlaces places;        // the places of the installation's scope
  QStringList createdFolders;   // the folders the installation made (created_folders.h)
};

struct TRemovalOutcome {
  bool expDirKept = true;       // the export folder held more than bookkeeping files
};

TRemovalOutcome RunRemoval(const TRemovalRequest& request);

// Whether the export folder may be emptied: every entry in it is listed in the record or is one of the
// bookkeeping files "newfiles.log" and "KVFAttr.arch" (any case).
bool ExportHoldsOnlyBookkeeping(const QString& exportDir, const QStringList& record);

// The clean-up after the window closed: the uninstaller's own file (when it lies in the program folder)
// and the translation catalogues the record lists, with their folders once empty, then the folders the
// installation made that are empty now (the program folder among them when nothing is left in it). False
// when the uninstaller's file could not be deleted.
bool RemoveLeftovers(const QString& progDir, const QString& uninstaller, const QStringList& record,
                     const QStringList& createdFolders, const TInstallPlaces& places);

}  // namespace pulvo
