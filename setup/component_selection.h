// The optional components of the installation: "Pulvowin" (always) and "Arvelo Office" (the vascular
// programs), offered when the archive holds their files.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pulvo {

struct TExtComponentRec {
  QString ComponentName;   // translated
  QString FileNamesList;   // file names separated by ";"
  bool NeedToInstall = false;
  bool NeedToSelect = false;
  int NumInSelectList = -1;
};
using TExtComponentArr = std::vector<TExtComponentRec>;

// The two rows, names translated.
TExtComponentArr ExtComponents();

// A row with file names is selectable only when the archive holds every one of them (names compared
// trimmed, without regard to case); a row without names always is. A selectable row counts as installed
// (NeedToInstall) when every one of its files is in the folder already.
void MarkSelectableComponents(TExtComponentArr& rows, const QStringList& archiveNames, const QString& folder);

// Whether the user must be asked: a selectable row is not installed yet.
bool ComponentDialogNeeded(const TExtComponentArr& rows);

// Adds the files of every row marked for installation to the file list (trimmed, unless present);
// true when any row is marked.
bool AddComponentFiles(const TExtComponentArr& rows, QStringList& fileList);

}  // namespace pulvo
