/*
 * Brings files of four import types into the archive through the device library and records which
 * ones were handled. ImportAllNewFiles runs one TImportScan for each type: prepare and load the
 * log, list the folder, find the new files, pass each to NormImportData, then rewrite the log. A
 * scan's log list and its seen flags are paired by index, so loading must come before finding, and
 * finding before updating. Imported files get their defaults and enter the archive's list of new
 * files, a TNameList whose lookups depend on its sorted order.
 */
#include "new_files_import.h"

#include "exam_library.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/exam_id.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

namespace pulvo {
namespace {

// The one order for sorting, searching and duplicate checks in TNameList. If one of these compared
// names in another way, the binary searches would miss entries.
int CompareNames(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

QString WithoutTrailingSeparator(const QString& text) {
  return text.endsWith(u'/') || text.endsWith(u'\\') ? text.left(text.size() - 1) : text;
}

int SetScanValue(QString& value, const QString& text) {
  if (text.isEmpty()) return -103;
  value = WithoutTrailingSeparator(text);
  return 0;
}

struct ImportTypeRow {
  const char* mask;
  const char* log;
  QString TImpExOptions::*folder;
};
// Indexed by the TImpType numbers, so the rows must keep that order. The folder is a pointer to
// member that GetImpFolder reads from ImpExOptions at each call, so a changed setting counts at
// once.
constexpr ImportTypeRow kImportTypes[kImportTypeCount] = {
    {"*.rpt", "arch_rpt.log", &TImpExOptions::ImportPathRPT},
    {"*.xla", "arch_xla.log", &TImpExOptions::ImportPathXLA},
    {"*.awp", "arch_awp.log", &TImpExOptions::ImportPathAWP},
    {"*.bpr", "arch_bpr.log", &TImpExOptions::ImportPathBPR},
};

// ASCII letters, digits and a few signs: "Scan_01 (2)" passes, "Jörg" and "a+b" do not.
bool IsNameCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || u == u'$' || u == u'(' || u == u')' || u == u'-' || u == u'.' || u == u'_' ||
         (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString ArchiveFolder() { return IncludeBackslash(SystemOptions.ArcPath.trimmed()); }

// The request's paths are the file system's bytes, not texts of the library's code page.
void SetRequestPath(char* buffer, const QString& path) { LibStrPCopy(buffer, ToLibPath(path)); }

}  // namespace

// ---- TNameList --------------------------------------------------------------------------------------

bool TNameList::Add(const QString& name) {
  // lower_bound gives the first item not below the name: either the name itself, in the case it
  // was first added with, or the place where an insertion keeps the list sorted.
  const auto at = std::lower_bound(FItems.begin(), FItems.end(), name,
                                   [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
  if (at != FItems.end() && CompareNames(*at, name) == 0) return false;
  FItems.insert(at, name);
  return true;
}

int TNameList::IndexOf(const QString& name) const {
  const auto at = std::lower_bound(FItems.begin(), FItems.end(), name,
                                   [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
  return at != FItems.end() && CompareNames(*at, name) == 0 ? static_cast<int>(at - FItems.begin()) : -1;
}

bool TNameList::Remove(const QString& name) {
  const int index = IndexOf(name);
  if (index < 0) return false;
  FItems.removeAt(index);
  return true;
}

bool TNameList::LoadFromFile(const QString& path) {
  FItems.clear();
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (!line.isEmpty()) Add(line);
  }
  return true;
}

bool TNameList::SaveToFile(const QString& path) const {
  // QSaveFile writes a temporary file and replaces the old one only at commit, so after a failed
  // or short write the previous list is still there.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray text;
  for (const QString& item : FItems) text += item.toUtf8() + "\r\n";
  return file.write(text) == text.size() && file.commit();
}

// ---- Import types -----------------------------------------------------------------------------------

QString GetImpLogFileName(int type) {
  return type >= 0 && type < kImportTypeCount ? QString::fromLatin1(kImportTypes[type].log) : QString();
}

QString GetImpFileMask(int type) {
  return type >= 0 && type < kImportTypeCount ? QString::fromLatin1(kImportTypes[type].mask) : QString();
}

QString GetImpFolder(int type) {
  return type >= 0 && type < kImportTypeCount ? ImpExOptions.*(kImportTypes[type].folder) : QString();
}

// ---- TImportScan ------------------------------------------------------------------------------------

int TImportScan::ImpScanSetLogName(const QString& name) { return SetScanValue(FLogName, name); }
int TImportScan::ImpScanSetLogDir(const QString& folder) { return SetScanValue(FLogDir, folder); }
int TImportScan::ImpScanSetArcDir(const QString& folder) { return SetScanValue(FArcDir, folder); }
int TImportScan::ImpScanSetSourceDir(const QString& folder) { return SetScanValue(FSourceDir, folder); }
int TImportScan::ImpScanSetMask(const QString& mask) { return SetScanValue(FMask, mask); }

QString TImportScan::LogPath() const { return IncludeBackslash(FLogDir) + FLogName; }

// Called before the import because the log itself is written after it: files imported without a
// writable log would count as new again in the next run.
int TImportScan::ImpScanPrepareLog() {
  QFile log(LogPath());
  // Opening for reading and writing creates a missing log and keeps an existing one as it is.
  if (!log.open(QIODevice::ReadWrite)) return -102;
  log.close();
  return 0;
}

void TImportScan::ImpScanLoadLog() {
  ImportLogList.Clear();
  QFile file(LogPath());
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&file);
    while (!in.atEnd()) {
      QString line = in.readLine();
      // The failure mark is cut off, so "A.RPT### - BAD File (No Import!)" is held as "A.RPT" and
      // the failed file counts as known.
      const int mark = line.indexOf(QStringLiteral("###"));
      if (mark >= 0) line.truncate(mark);
      if (!line.isEmpty()) ImportLogList.Add(line.toUpper());
    }
  }
  // One flag for each entry, in the list's sorted order. Adding or removing entries before
  // ImpScanUpdateLog would break the pairing.
  FSeen.assign(static_cast<size_t>(ImportLogList.Count()), false);
}

void TImportScan::ImpScanListFolder() {
  FolderFiles = QDir(FSourceDir).entryList({FMask}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

void TImportScan::ImpScanFindNew() {
  std::fill(FSeen.begin(), FSeen.end(), false);
  NewImportFiles.clear();
  for (const QString& file : FolderFiles) {
    const int index = ImportLogList.IndexOf(file.toUpper());
    if (index >= 0)
      FSeen[static_cast<size_t>(index)] = true;
    else
      NewImportFiles << file;
  }
}

bool TImportScan::ImpScanUpdateLog() {
  // Goes backwards so that a removal does not shift the entries still to be tested against their
  // flags. With A, B, C in the log and B, D in the folder the flags are no, yes, no: C and A go, D
  // is added, and the log becomes B, D.
  for (int i = ImportLogList.Count() - 1; i >= 0; --i) {
    if (static_cast<size_t>(i) >= FSeen.size() || !FSeen[static_cast<size_t>(i)]) ImportLogList.RemoveAt(i);
  }
  for (const QString& entry : NewImportFiles) ImportLogList.Add(entry);
  FSeen.assign(static_cast<size_t>(ImportLogList.Count()), true);
  return ImpScanWriteLog();
}

bool TImportScan::ImpScanWriteLog() const { return ImportLogList.SaveToFile(LogPath()); }

void TImportScan::ImpScanClear() {
  FLogName.clear();
  FLogDir.clear();
  FArcDir.clear();
  FSourceDir.clear();
  FMask.clear();
  ImportLogList.Clear();
  FolderFiles.clear();
  NewImportFiles.clear();
  FSeen.clear();
}

// ---- One file ---------------------------------------------------------------------------------------

bool IsPlainImportName(const QString& name) { return std::all_of(name.begin(), name.end(), IsNameCharacter); }

bool IsPlainImportFolder(const QString& folder) {
  return std::all_of(folder.begin(), folder.end(),
                     [](QChar c) { return IsNameCharacter(c) || c == u':' || c == u'/' || c == u'\\'; });
}

QString ImportWorkFolder() { return ProgramFolder() + QStringLiteral("TEMP/"); }

bool NormImportData(TImportRec& request) {
  const QFileInfo source(FromLibPath(request.FileName));
  const QString folder = source.path();
  const QString name = source.completeBaseName();
  const QString extension = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
  const QString workFolder = ImportWorkFolder();

  // Which copy the library gets, if any.
  QString copyName;
  // A .sig file keeps its own path whatever its name. Otherwise "D:/In/Jörg.rpt" is copied as
  // "tmpfile.rpt", while "D:/Jörg/a1.rpt" has a plain name in an awkward folder and is copied as
  // "a1.rpt". If the copy fails, the library gets the original path.
  if (extension.compare(QStringLiteral(".sig"), Qt::CaseInsensitive) != 0) {
    if (!IsPlainImportName(name))
      copyName = QStringLiteral("tmpfile") + extension;
    else if (!IsPlainImportFolder(folder))
      copyName = source.fileName();
  }

  bool copied = false;
  if (!copyName.isEmpty()) {
    const QString target = workFolder + copyName;
    // QFile::copy does not overwrite, so a copy left from an earlier import is removed first.
    auto copy = [&] {
      QFile::remove(target);
      return QFile::copy(source.filePath(), target);
    };
    copied = copy() || (QDir().mkpath(workFolder) && copy());
    if (copied) {
      SetRequestPath(request.FileName, target);
      // The substitute name says nothing about the exam, so it must not serve as its ID. This
      // changes the caller's request, which is why ImportAllNewFiles sets the rule again for each
      // file.
      if (copyName.startsWith(QStringLiteral("tmpfile")) && request.ImportIDRule == irUseFileName)
        request.ImportIDRule = irCreateNew;
    }
  }
  if (!copied) SetRequestPath(request.FileName, source.filePath());
  SetRequestPath(request.TargetDir, ArchiveFolder());

  // Loading comes before the counter is read, else the library could get an old count. The count
  // is taken back and saved after a failed import too.
  LoadAllSettings();
  request.CurrentExamCount = ExamCounter;
  const bool imported = ExamLib().ImportData(request);
  if (!copyName.isEmpty()) QFile::remove(workFolder + copyName);
  ExamCounter = request.CurrentExamCount;
  SaveArchiveSettings();
  return imported;
}

// Once the open has succeeded, the handle must reach FreeKVFFile at the end, so no early return
// belongs between them.
void FillNewFileDefaults(const QString& dataFile) {
  TExamLibrary& lib = ExamLib();
  int32_t fh = lib.OpenKVFFile(dataFile);
  if (fh == -1) fh = lib.OpenKVFFile(dataFile);
  if (fh == -1) return;

  TPatDataLib data;
  if (lib.GetPatData(fh, data)) {
    if (*data._LPU == '\0') SetRequestPath(data._LPU, UserInfo.LPU);
    if (*data._Physician == '\0') SetRequestPath(data._Physician, UserInfo.Physician);
    lib.SetPatData(fh, data);
  }
  TBPInfoLib info;
  if (lib.GetMeasInfo(fh, info)) lib.WriteAnalyseSettingsToFile(WithRecordingPeriods(UserOptions.Analyse, info), fh);
  lib.UpdateKVFFile(fh);
  lib.FreeKVFFile(fh);
}

// ---- The list of new files ----------------------------------------------------------------------------

bool LoadNewImpFilesFromLog(TNameList& newFiles) {
  const QString folder = ArchiveFolder();
  if (!QDir(folder).exists()) {
    ShowErrorBox(TranslateText("Archive path does not exist"));
    return false;
  }
  QFile log(folder + QLatin1String(kNewFilesLog));
  // Creates a missing list and shows at once whether it can be written. It is closed again because
  // LoadFromFile opens the file itself.
  if (!log.open(QIODevice::ReadWrite)) {
    ShowErrorBox(TranslateText("Cannot create the list of new files in archive directory!"));
    return false;
  }
  log.close();
  return newFiles.LoadFromFile(log.fileName());
}

bool SaveNewFilesList(const TNameList& newFiles) {
  return newFiles.SaveToFile(ArchiveFolder() + QLatin1String(kNewFilesLog));
}

// ---- The automatic import -----------------------------------------------------------------------------

TImportSummary ImportSummary(int total, const QStringList& failedNames) {
  if (total <= 0) return {};
  if (failedNames.isEmpty())
    return {TranslateText("Import finished. Files imported:") + QString::number(total), false};
  QString text = TranslateText("Import finished with some errors.") + u'\n' +
                 TranslateText("Files imported successfully") + QStringLiteral(": ") +
                 QString::number(total - failedNames.size()) + u'\n' + TranslateText("Files with errors: ") +
                 QString::number(failedNames.size()) + QStringLiteral("\n\n") +
                 TranslateText("Files which might include errors:");
  for (const QString& name : failedNames.mid(0, 10)) text += u'\n' + name;
  return {text, true};
}

void ImportAllNewFiles(TNameList& newFiles, const TImportProgress& progress) {
  const QString archive = ArchiveFolder();
  if (!QDir(archive).exists()) {
    ShowErrorBox(TranslateText("Archive path does not exist"));
    return;
  }
  // The four folders are tested before the first import, so one unset or missing folder ends the
  // run with nothing imported.
  for (int type = 0; type < kImportTypeCount; ++type) {
    const QString folder = GetImpFolder(type);
    if (folder.trimmed().isEmpty() || !QDir(folder).exists()) {
      ShowErrorBox(TranslateText("Import path does not exist"));
      return;
    }
  }

  int total = 0;
  QStringList failedNames;
  for (int type = 0; type < kImportTypeCount; ++type) {
    const QString folder = GetImpFolder(type);
    TImportScan scan;
    scan.ImpScanSetLogName(GetImpLogFileName(type));
    scan.ImpScanSetLogDir(folder);
    scan.ImpScanSetSourceDir(folder);
    scan.ImpScanSetArcDir(SystemOptions.ArcPath);
    if (scan.ImpScanPrepareLog() == -102) {
      ShowErrorBox(TranslateText("Cannot create a log-file in the import directory"));
      continue;
    }
    scan.ImpScanLoadLog();
    scan.ImpScanSetMask(GetImpFileMask(type));
    scan.ImpScanListFolder();
    scan.ImpScanFindNew();

    if (!scan.NewImportFiles.isEmpty()) {
      if (progress.Begin) progress.Begin(static_cast<int>(scan.NewImportFiles.size()));
      TImportRec request;
      SetRequestPath(request.TargetDir, archive);
      const int16_t rule = ImpExOptions.ImportIDRule;
      QStringList failedHere;
      int j = 0;
      // A success moves j on; a failure removes the file, so the next one slides into place j.
      // With a, b, c and a failing b, j goes 0, 1, 1, 2 and the list ends as a, c. The failed
      // names are then appended with their mark, so the log and the total cover them too.
      while (j < scan.NewImportFiles.size()) {
        request.ImportIDRule = static_cast<TImportIDRule>(rule);
        SetRequestPath(request.FileName, IncludeBackslash(folder) + scan.NewImportFiles[j]);
        if (NormImportData(request)) {
          const QString newName = FromLibPath(request.NewName);
          FillNewFileDefaults(newName);
          newFiles.Add(QFileInfo(newName).fileName().toUpper());
          ++j;
        } else {
          failedHere << scan.NewImportFiles[j].toUpper();
          scan.NewImportFiles.removeAt(j);
        }
        if (progress.Step) progress.Step(j + 1);
      }
      for (const QString& name : failedHere) scan.NewImportFiles << name + QLatin1String(kBadFileMark);
      failedNames << failedHere;
      // Saved after each type and before that type's log, so a file is not logged as handled
      // before the list of new files has been written.
      SaveNewFilesList(newFiles);
      total += static_cast<int>(scan.NewImportFiles.size());
      if (progress.End) progress.End();
      scan.ImpScanUpdateLog();
    }
    scan.ImpScanClear();
  }

  const TImportSummary summary = ImportSummary(total, failedNames);
  if (summary.Text.isEmpty()) return;
  if (summary.Warning)
    ShowWarningBox(summary.Text);
  else
    ShowInformationBox(summary.Text);
}

}  // namespace pulvo
