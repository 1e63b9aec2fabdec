// What the archive browser, the export and the packing forms ask of the device library, in program
// terms: the rows of an archive folder from the library's archive index, the export of one data file,
// the packing of one file and of a whole folder. Nothing here shows a window.
#pragma once

#include "exchange/archive/archive_rows.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace pulvo {

// The rows of the archive folder as the library's archive index lists them (the index file kept in
// indexFolder), each with its side-file mark, its read state and its whole file name, however many files
// the folder holds. onlyArv keeps only the files with a vascular side file. isNew (may be empty) tells the
// newly imported files. False when the folder cannot be read. Linear in the number of files: the names
// come whole from the index, the side files from one listing of the folder.
bool ReadArchiveRows(const QString& folder, const QString& indexFolder, bool onlyArv,
                     const std::function<bool(const QString& fileName)>& isNew, QList<TPatientInfoItem>& rows);
// The same in two steps, so that a window can answer between them: the library reads the folder's index
// (its entry; -1 when the folder cannot be read), and the rows are made from the entry.
int16_t ReadArchiveIndex(const QString& folder, const QString& indexFolder);
// ReadArchiveIndex in steps, so that a window answers while the library reads the files: the build begins
// on a thread of the library (false when the folder is refused), is asked after (whether it still runs,
// and how far it is in percent), and is ended (waiting for it when it still runs) with the entry as
// ReadArchiveIndex answers it. A build left unended is ended by the next reading of an index.
bool BeginArchiveIndex(const QString& folder, const QString& indexFolder);
bool ArchiveIndexBuilding(int& percent);
int16_t EndArchiveIndex();
QList<TPatientInfoItem> ArchiveIndexRows(int16_t entry, const QString& folder, bool onlyArv,
                                         const std::function<bool(const QString& fileName)>& isNew);

// What tells whether the folder has changed since: its device, inode and modification time to the
// nanosecond (adding, removing or renaming a file, and every save, which replaces a file by renaming,
// changes the time). Empty when the folder cannot be looked at or changed less than two seconds ago: a
// change within the same tick of the file system's clock would then go unseen.
QByteArray ArchiveFolderStamp(const QString& folder);

// The export file types, in the order of the export form's list.
enum TExportFileType : int { eftRptAndCsv = 0, eftRpt = 1, eftRptPc340 = 2, eftChronosFit = 3 };

// The 22 chronobiology trends, in the order of the options list and of the options record: value kind
// and name.
struct TChronosFitTrend {
  int Kind;
  const char* Name;
};
extern const std::array<TChronosFitTrend, 22> ChronosFitTrends;

// One export through the library: types 0 to 2 with ExportData, 3 with ExportDataToChronosFit and the
// switches. 0 on success, else the library's status (31 also for a path longer than the request holds,
// which is refused rather than cut).
uint8_t ExportDataFile(const QString& dataFile, const QString& folder, int fileType,
                       const std::array<bool, 22>& chronosFitSwitches = {});

// Packs one data file. False with the reason's (English) text: "Bad file name" for a missing file, else
// the library's status text.
bool PackDataFile(const QString& file, QString& failure);

// Packs every data file (".kvf", any case) of the folder but the one open in the main window (compared
// by its canonical path). found counts every data file, the open one too.
struct TPackFolderResult {
  int Packed = 0;
  int Found = 0;
  QStringList Failed;  // file names
};
TPackFolderResult PackFolderFiles(const QString& folder, const QString& openFile,
                                  const std::function<void(int done, int total)>& progress = {});

// Whether the data file of the handle holds values of the kind (IsValueAvailable).
bool IsValueAvailable(int32_t fileHandle, int kind);

}  // namespace pulvo
