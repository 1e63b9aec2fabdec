// The program's settings: the global records every unit reads, loaded from the settings store at
// start-up and saved per group of sections when a dialog is confirmed.
//
// Roots. The common sections (SYSTEM but for UseICoef, DiffMethod and DumpLevel; USER, ARCHIVE, IMPORT)
// live in the machine's scope when the value UseLOCAL_MACHINE of the user's product key is true (its
// default is the IniSinch flag); every other section lives in the user's scope. With the IniSinch flag
// on, reads come from pulvo.ini in the program folder and writes go to it and to the key store.
//
// A user of an installation for every user keeps his own settings in a program folder of his own, over
// what the administrator set for the machine (the installation's pulvo.ini and the machine's key store):
// every key he never changed reads as the machine's, and his settings file and key store hold only what
// he changed (bp_ini.h). A settings file such a user's programs wrote before, which holds every setting
// the start-up wrote back, is sorted out once at the next start: the values equal to their defaults go.
//
// A stored integer that does not fit its field leaves the field at the key's default. Every loader and
// saver is a settings batch (settings_batch.h): its keys reach each file in one write. The savers never
// throw: a file that cannot be written is named through the write-error handler and its changes stay in
// memory, so the program goes on with the settings as they were set.
#pragma once

#include "settings/bp_ini.h"
#include "settings/settings_records.h"

#include <QString>
#include <array>
#include <optional>

namespace pulvo {

extern TSystemOptionsRec SystemOptions;
extern TUserOptionsRec UserOptions;
extern TUserInfo UserInfo;
extern TImpExOptions ImpExOptions;
extern TInterfaceSettings InterfaceSettings;
extern TGDTSettings GDTSettings;
extern THL7Settings HL7Settings;
extern TDICOMSettings DICOMSettings;
extern TBPConnectSettings BPConnectSettings;
extern std::array<bool, kChronosFitCount> ChronosFitChecked;
extern QString LanguageCode;

// A store on the program's settings file (SettingsFileName) that synchronises as the IniSinch flag says,
// with the installation's settings beneath it where the user has a program folder of his own.
std::unique_ptr<TBPIni> CreateProgramBPIni();

// [SYSTEM] IniSinch into the IniSinch flag and [SYSTEM] Language into LanguageCode (default
// DefaultLanguageCode of the program's folder). Run by the start-up before the language is applied.
void LoadLanguageSettings();
// The value UseLOCAL_MACHINE of the user's product key; default the IniSinch flag.
bool GetUseLocalMachine();
// Loads every section into the globals, then ApplyExamSettings.
void LoadAllSettings();
// [REPORT] into UserOptions.Report.
void LoadReportSettings();

void SaveSystemSettings();
void SaveLanguageSetting();
void SaveTrendsSettings();
void SaveUserSettings();
void SaveArchiveSettings();
void SaveHL7Settings();
void SaveDICOMSettings();
void SaveBPConnectSettings();
void SaveChronosFitExportSettings();
void SaveInterfaceSettings();
void SaveSchedulerSettings();
void SaveAnalyseSettings();
void SaveReportSettings();
// System, language, trends, HL7, DICOM, BPConnect, report, archive, scheduler and analysis, in this order.
void SaveAllSettings();

// The value kind's short name cut to five characters, as the regressions grid's keys use it.
QString CorrCellValueName(TValue valueKind);
// The [REPORT] key "CorrCells_<a>_<b>" of the regressions grid; always in the user's key store, never in
// the settings file.
bool GetCorrCellChecked(TValue a, TValue b);
void SetCorrCellChecked(TValue a, TValue b, bool value);

// Where a user's settings lie, for a program that reads another account's (the uninstaller, as root).
struct TUserSettingsPlaces {
  QString installation;   // the installation's folder
  QString programFolder;  // his program folder (the installation's own for its owner)
  QString userStore;      // his key store file
};
// The folders of a user's records as his settings name them: his archive ([ARCHIVE] ArcPath) and his
// export folder ([EXPORT] ExportPath), read as his programs read them, his own settings over the
// installation's settings file and the machine's store; the defaults in his program folder. Nothing when
// his settings file or his key store exists but cannot be read.
struct TRecordFolders {
  QString archive;
  QString exports;
};
std::optional<TRecordFolders> RecordFoldersOf(const TUserSettingsPlaces& places);

// Every global back to the defaults of an empty store (as when the program starts).
void ResetAllSettings();

}  // namespace pulvo
