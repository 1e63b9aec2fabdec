// The comparison program's own settings, section PULVOCOMPAR of the shared settings store: which report
// pages are chosen, the folder of the last file chosen in the file dialog, and whether records open from
// the archive browser or from any folder.
#pragma once

#include <QString>

namespace pulvo::compare {

struct TPulvoCompareRec {
  bool Graph = true;        // report page 1, the hourly graphs
  bool ParDynamic = true;   // report page 2, the dynamics of parameters
  QString OpenDialog;       // folder of the file last chosen in the file dialog
  bool OpenMethod = true;   // true: from the archive browser; false: from any folder
};

// The program's record, loaded at its start.
TPulvoCompareRec& PulvoCompareSettings();

// Reads the section into the record (defaults for what is missing).
void LoadPulvoCompareSettings();
// With true writes Graph, ParDynamic and OpenDialog; with false writes OpenMethod.
void SavePulvoCompareSettings(bool reportAndFolder);

// One text key of a section, read or written through the same store; writing [PULVOCOMPAR] OpenDialog
// also sets the record's folder.
QString ReadSettingsText(const QString& section, const QString& key, const QString& def = QString());
void WriteSettingsText(const QString& section, const QString& key, const QString& value);

}  // namespace pulvo::compare
