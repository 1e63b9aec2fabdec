/*
 * Works out which optional components Setup can offer and which files they add. ExtComponents
 * builds the rows, MarkSelectableComponents sets their flags from the archive and the folder,
 * ComponentDialogNeeded reads those flags, and AddComponentFiles turns the marked rows into file
 * names. NeedToInstall carries both meanings, present already and chosen now, so marking has to
 * come before any choice is stored in it.
 */
#include "component_selection.h"

#include "install/program_names.h"
#include "util/translate.h"

#include <QFileInfo>

namespace pulvo {
namespace {

QStringList FileNames(const TExtComponentRec& row) {
  QStringList names;
  for (const QString& name : row.FileNamesList.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) names << name.trimmed();
  return names;
}

bool ContainsNoCase(const QStringList& list, const QString& name) {
  for (const QString& entry : list)
    if (entry.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

TExtComponentArr ExtComponents() {
  using namespace programs;
  TExtComponentArr rows(2);
  rows[0] = {TranslateText("Pulvowin"), QString(), true, true, -1};
  rows[1] = {TranslateText("Arvelo Office"), QStringLiteral("%1;%2").arg(QLatin1String(kArvelo), QLatin1String(kArvGenerator)),
             false, true, -1};
  return rows;
}

void MarkSelectableComponents(TExtComponentArr& rows, const QStringList& archiveNames, const QString& folder) {
  for (TExtComponentRec& row : rows) {
    const QStringList names = FileNames(row);
    int inArchive = 0;
    for (const QString& name : names)
      if (ContainsNoCase(archiveNames, name)) ++inArchive;
    // With two names and one found, 1 != 2 and the row is not offered. A row without names passes
    // here and, as the loop below has nothing to check, also counts as installed.
    row.NeedToSelect = names.isEmpty() || inArchive == names.size();
    if (!row.NeedToSelect) continue;
    bool installed = true;
    // The name is appended directly, so the folder must end with a separator.
    for (const QString& name : names) installed = installed && QFileInfo::exists(folder + name);
    row.NeedToInstall = installed;
  }
}

bool ComponentDialogNeeded(const TExtComponentArr& rows) {
  for (const TExtComponentRec& row : rows)
    if (row.NeedToSelect && !row.NeedToInstall) return true;
  return false;
}

bool AddComponentFiles(const TExtComponentArr& rows, QStringList& fileList) {
  bool any = false;
  for (const TExtComponentRec& row : rows) {
    if (!row.NeedToInstall) continue;
    // Set before the names are looked at, so a marked row without files still gives true.
    any = true;
    for (const QString& name : FileNames(row))
      if (!fileList.contains(name)) fileList << name;
  }
  return any;
}

}  // namespace pulvo
