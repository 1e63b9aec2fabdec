// Import of other ABPM programs' files into the archive: one file at a time (the request, the work copy of
// awkward names, the exam counter), the automatic import of every new file of the four import folders
// with their logs, the archive folder's list of new files, and the defaults every new data file gets.
//
// Bookkeeping files, one entry a line:
//  - "arch_rpt.log", "arch_xla.log", "arch_awp.log", "arch_bpr.log" in each import folder: the files
//    handled there; a file that failed is listed as its upper-cased name followed by
//    "### - BAD File (No Import!)" and is not tried again;
//  - "newfiles.log" in the archive folder: the upper-cased names of imported files not opened yet.
#pragma once

#include "records/lib_records.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pulvo {

// A sorted list of names that ignores case and holds each name once.
class TNameList {
 public:
  // False when the name (in any case) is already listed.
  bool Add(const QString& name);
  int IndexOf(const QString& name) const;
  bool Contains(const QString& name) const { return IndexOf(name) >= 0; }
  bool Remove(const QString& name);
  void RemoveAt(int index) { FItems.removeAt(index); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const QString& At(int index) const { return FItems[index]; }
  const QStringList& Items() const { return FItems; }

  // The file's lines (a missing file gives an empty list); false when it exists and cannot be read.
  bool LoadFromFile(const QString& path);
  // One entry a line; false when the file cannot be written.
  bool SaveToFile(const QString& path) const;

 private:
  QStringList FItems;
};

// The four import types in their order.
enum TImpType { impRPT = 0, impXLA = 1, impAWP = 2, impBPR = 3 };
inline constexpr int kImportTypeCount = 4;

// The log file name of an import type; empty for any other number.
QString GetImpLogFileName(int type);
// The file mask of an import type ("*.rpt" ...).
QString GetImpFileMask(int type);
// The import folder setting of an import type.
QString GetImpFolder(int type);

inline constexpr char kBadFileMark[] = "### - BAD File (No Import!)";
inline constexpr char kNewFilesLog[] = "newfiles.log";

// The scan of one import folder against its log, for one import type of one run.
class TImportScan {
 public:
  // Each setter takes one trailing separator off its text; an empty text leaves the value and gives -103.
  int ImpScanSetLogName(const QString& name);
  int ImpScanSetLogDir(const QString& folder);
  int ImpScanSetArcDir(const QString& folder);
  int ImpScanSetSourceDir(const QString& folder);
  int ImpScanSetMask(const QString& mask);

  // Tests the log file for writing and creates it empty when missing; 0, or -102 when that fails.
  int ImpScanPrepareLog();
  // The log's entries, each cut before its first "###" and upper-cased, with a seen flag each.
  void ImpScanLoadLog();
  // The files of the source folder (not of its sub-folders) that match the mask, in name order.
  void ImpScanListFolder();
  // Marks the log entries of listed files seen and collects the listed files not in the log.
  void ImpScanFindNew();
  // Drops the entries not seen (their files left the folder), adds NewImportFiles, rewrites the log.
  bool ImpScanUpdateLog();
  bool ImpScanWriteLog() const;
  void ImpScanClear();

  QString LogPath() const;

  TNameList ImportLogList;
  QStringList FolderFiles;
  QStringList NewImportFiles;

 private:
  QString FLogName, FLogDir, FArcDir, FSourceDir, FMask;
  std::vector<bool> FSeen;
};

// True when the device library can be given the name part (folder part) unchanged; any other character
// makes the import work on a copy in the work folder.
bool IsPlainImportName(const QString& name);
bool IsPlainImportFolder(const QString& folder);

// The work folder of the imports: "TEMP" in the program folder.
QString ImportWorkFolder();

// Imports one file (the request's FileName) into the archive folder (its TargetDir) with the device
// library; awkward names are imported from a copy in the work folder. Takes the exam counter from the
// settings and saves it back. The library's result.
bool NormImportData(TImportRec& request);

// Gives a new data file the user's institution and physician where it has none, and the program's
// analysis settings with the file's own periods. A file that cannot be opened is left alone.
void FillNewFileDefaults(const QString& dataFile);

// The list of new files of the archive folder: loaded from, and saved to, its "newfiles.log". Loading
// reports a missing archive folder or a list that cannot be created and answers false.
bool LoadNewImpFilesFromLog(TNameList& newFiles);
bool SaveNewFilesList(const TNameList& newFiles);

// How the automatic import shows its progress.
struct TImportProgress {
  std::function<void(int fileCount)> Begin;
  std::function<void(int position)> Step;
  std::function<void()> End;
};

// The automatic import of every new file of the four import folders, with its closing summary.
void ImportAllNewFiles(TNameList& newFiles, const TImportProgress& progress);

// The closing summary of an automatic import: empty when nothing was imported.
struct TImportSummary {
  QString Text;
  bool Warning = false;
};
TImportSummary ImportSummary(int total, const QStringList& failedNames);

}  // namespace pulvo
