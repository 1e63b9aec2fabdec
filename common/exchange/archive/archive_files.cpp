/*
 * Puts the device library's C calls behind functions that take and give Qt types, turning its
 * status codes into rows, numbers and texts. An archive folder becomes rows in two stages: the
 * library builds or reads its index and hands back an entry number, and ArchiveIndexRows then asks
 * for each file by that entry and a position. The entry therefore has to come from
 * ReadArchiveIndex or EndArchiveIndex first. Export and packing fill a fixed-size request record,
 * call the library, and after a refusal read its current state straight away, since that state is
 * shared by its calls.
 */
#include "exchange/archive/archive_files.h"

#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QDir>
#include <QFileInfo>
#include <sfygox/sfygox.h>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <limits.h>

#include <string>
#include <string_view>
#include <unordered_set>

namespace pulvo {

namespace {

// A path goes to the library whole or not at all: one cut to its field would name another file.
bool FitsLibPath(const std::string& path, size_t bufferSize) { return path.size() < bufferSize; }

bool HasKvfExtension(const QString& name) { return name.endsWith(QLatin1String(".kvf"), Qt::CaseInsensitive); }

// The data files of the folder in the order of their names' bytes, as the index lists them.
QStringList FolderDataFiles(const QString& folder) {
  QStringList files;
  // The Hidden and System filters let dot files, broken links and devices into the list as well.
  // PackDataFile turns away what is no regular file, so such a name ends up among the failed ones
  // instead of vanishing from the count.
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (HasKvfExtension(info.fileName())) files << info.fileName();
  // Bytes are compared, not letters of a language: "B.kvf" comes before "a.kvf", because 0x42 is
  // less than 0x61.
  std::sort(files.begin(), files.end(),
            [](const QString& a, const QString& b) { return QFile::encodeName(a) < QFile::encodeName(b); });
  return files;
}

// A name the folder can hold, with its zero byte.
constexpr size_t kNameBufferSize = NAME_MAX + 1;

// The vascular side file of a data file: its name up to the last "." and ".arv".
std::string SideFileName(std::string_view dataFile) {
  // Only the last dot counts: "a.b.kvf" gives "a.b.arv". Without a dot rfind answers npos, substr
  // takes the whole name, and "x" becomes "x.arv".
  const size_t dot = dataFile.rfind('.');
  return std::string(dataFile.substr(0, dot)) + ".arv";
}

// The side files (".arv") of the folder, listed once: a row asks for its own without a look at the disk.
std::unordered_set<std::string> SideFiles(const QString& folder) {
  std::unordered_set<std::string> names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  // A folder that cannot be opened gives an empty set, so its rows carry no side-file mark, and
  // with onlyArv none of them remain.
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    // The ending is matched in lower case only, and a name that is nothing but ".arv" is passed
    // over.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".arv") names.emplace(name);
  }
  ::closedir(dir);
  return names;
}

// The fields of the options record in the order of the trends.
constexpr bool16 TExportChronosFitOpt::*kChronosFitFields[22] = {
    &TExportChronosFitOpt::viSYS,   &TExportChronosFitOpt::viDIA,   &TExportChronosFitOpt::viMBP,
    &TExportChronosFitOpt::viPP,    &TExportChronosFitOpt::viHRT,   &TExportChronosFitOpt::viDP,
    &TExportChronosFitOpt::viSYS_A, &TExportChronosFitOpt::viDIA_A, &TExportChronosFitOpt::vidPdt,
    &TExportChronosFitOpt::viRWTT,  &TExportChronosFitOpt::viAIx,   &TExportChronosFitOpt::viSsys,
    &TExportChronosFitOpt::viSdia,  &TExportChronosFitOpt::viPWVao, &TExportChronosFitOpt::viSYSao,
    &TExportChronosFitOpt::viDIAao, &TExportChronosFitOpt::viMBPao, &TExportChronosFitOpt::viPPao,
    &TExportChronosFitOpt::viAIxao, &TExportChronosFitOpt::viED,    &TExportChronosFitOpt::viPPA,
    &TExportChronosFitOpt::viSEVR,
};

}  // namespace

// An entry's position is also its index in kChronosFitFields and in the switches given to
// ExportDataFile. Position 8, for instance, is vidPdt in both tables. Moving an entry in one place
// alone would export another trend than the one chosen.
const std::array<TChronosFitTrend, 22> ChronosFitTrends = {{
    {viSYS, N_("SYS")},     {viDIA, N_("DIA")},     {viMBP, N_("MBP")},     {viPP, N_("PP")},       {viHRT, N_("HR")},
    {viDP, N_("DP")},       {viSYS_A, N_("SYS_A")}, {viDIA_A, N_("DIA_A")}, {vidPdt, N_("dPdt")},   {viRWTT, N_("RWTT")},
    {viAIx, N_("AIx")},     {viSsys, N_("Ssys")},   {viSdia, N_("Sdia")},   {viPWVao, N_("PWVao")}, {viSYSao, N_("SYSao")},
    {viDIAao, N_("DIAao")}, {viMBPao, N_("MBPao")}, {viPPao, N_("PPao")},   {viAIxao, N_("AIxao")}, {viED, N_("ED")},
    {viPPA, N_("PPA")},     {viSEVR, N_("SEVR")},
}};

int16_t ReadArchiveIndex(const QString& folder, const QString& indexFolder) {
  return GetArcIndex(ToLibPath(IncludeBackslash(folder)).c_str(), ToLibPath(IncludeBackslash(indexFolder)).c_str());
}

bool BeginArchiveIndex(const QString& folder, const QString& indexFolder) {
  return BeginArcIndex(ToLibPath(IncludeBackslash(folder)).c_str(), ToLibPath(IncludeBackslash(indexFolder)).c_str()) !=
         SFX_FALSE;
}

// The library reports its progress in a byte, which is widened here. percent is written on every
// call, also when the build no longer runs.
bool ArchiveIndexBuilding(int& percent) {
  uint8_t done = 0;
  const bool running = ArcIndexInProgress(&done) != SFX_FALSE;
  percent = done;
  return running;
}

int16_t EndArchiveIndex() { return EndArcIndex(); }

QList<TPatientInfoItem> ArchiveIndexRows(int16_t entry, const QString& folder, bool onlyArv,
                                         const std::function<bool(const QString& fileName)>& isNew) {
  QList<TPatientInfoItem> rows;
  // A negative entry is the failed reading of the index, and must not reach the library as an
  // entry number.
  if (entry < 0) return rows;
  const int32_t count = GetArcFileCount32(entry);
  const std::unordered_set<std::string> sideFiles = SideFiles(IncludeBackslash(folder));
  rows.reserve(count);
  TArcPatInfo info;
  char whole[kNameBufferSize];
  for (int32_t i = 0; i < count; ++i) {
    // An entry that cannot be read is left out.
    if (GetPatInfoFromArc32(entry, i, &info) == SFX_FALSE) continue;
    uint8_t state = 0;
    // A state that cannot be asked for counts as 0, so this alone does not mark the row as
    // corrupted.
    if (GetArcFileState(entry, i, &state) == SFX_FALSE) state = 0;
    // The name from GetArcFileName is preferred, and the record's own field is the fallback.
    // Either way the pointer leads into a buffer that the next turn of the loop overwrites, so the
    // name is converted within this turn.
    const char* name = GetArcFileName(entry, i, whole, sizeof whole) != SFX_FALSE ? whole : info._FileName;
    TPatientInfoItem item;
    item.FArvDataExisting = sideFiles.count(SideFileName(name)) != 0;
    // Filtering comes before the text conversions and before isNew, which is thus not asked about
    // files left out.
    if (onlyArv && !item.FArvDataExisting) continue;
    item.FFileName = FromLibPath(name);
    item.FIsNew = isNew && isNew(item.FFileName);
    item.FCode = FromLibText(info._PatID);
    item.FName_ = FromLibText(info._PatName);
    item.FDate = QDate(info._DateInit._Year, info._DateInit._Month, info._DateInit._Day);
    item.FReadState = state;
    // An impossible date such as 30 February marks the row too, even with a read state of 0.
    // ArcItemColumnText then shows question marks in place of the details.
    item.FCorrupted = !item.FDate.isValid() || state != 0;
    if (!item.FDate.isValid()) item.FDate = QDate();
    item.FMeasNumber = info._NTrial;
    item.FWavesPresent = info._WavesPresent != SFX_FALSE;
    item.FEcgPresent = info._EcgPresent != SFX_FALSE;
    item.FMeasTime = info._MeasTime;
    rows << item;
  }
  return rows;
}

bool ReadArchiveRows(const QString& folder, const QString& indexFolder, bool onlyArv,
                     const std::function<bool(const QString& fileName)>& isNew, QList<TPatientInfoItem>& rows) {
  const int16_t entry = ReadArchiveIndex(folder, indexFolder);
  // After a failed reading this empties rows, so a caller who gets false does not keep the rows of
  // an earlier folder.
  rows = ArchiveIndexRows(entry, folder, onlyArv, isNew);
  return entry >= 0;
}

QByteArray ArchiveFolderStamp(const QString& folder) {
  struct stat st{};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t changed = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  const int64_t at = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  // A folder changed at 10.0 s and asked about at 11.5 s gets no stamp, at 12.0 s it does. A
  // modification time in the future makes the difference negative and gives no stamp either.
  if (at - changed < int64_t{2} * 1000000000) return {};
  return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' + QByteArray::number(static_cast<qulonglong>(st.st_ino)) +
         ':' + QByteArray::number(static_cast<qlonglong>(changed));
}

uint8_t ExportDataFile(const QString& dataFile, const QString& folder, int fileType,
                       const std::array<bool, 22>& chronosFitSwitches) {
  TExportRec request;
  const std::string file = ToLibPath(dataFile);
  const std::string target = ToLibPath(IncludeBackslash(folder));
  // Both paths are checked before anything is copied. The comparison is strict, which leaves a
  // byte for the closing zero.
  if (!FitsLibPath(file, SFX_EXPORTREC_FILENAME_SIZE) || !FitsLibPath(target, SFX_EXPORTREC_EXPORTPATH_SIZE))
    return SFX_FILE_NOT_FOUND;
  LibStrPCopy(request.aFileName, file);
  LibStrPCopy(request.ExportPath, target);
  // FileType carries only the types that ExportData handles. For eftChronosFit the choice lies in
  // the function called below, and the field is set to 0.
  request.FileType = static_cast<int16_t>(fileType == eftChronosFit ? 0 : fileType);
  request.ExportFormat = 0;
  bool16 done = SFX_FALSE;
  if (fileType != eftChronosFit) {
    done = ExportData(&request);
  } else {
    TExportChronosFitOpt options{};
    for (size_t i = 0; i < chronosFitSwitches.size(); ++i)
      options.*kChronosFitFields[i] = chronosFitSwitches[i] ? SFX_TRUE : SFX_FALSE;
    done = ExportDataToChronosFit(&request, &options);
  }
  if (done != SFX_FALSE) return 0;
  const uint8_t state = GetCurrentWizardState();
  // To the caller 0 means success, so a failed call that left the library's state at 0 is answered
  // with the data structure error.
  return state == 0 ? static_cast<uint8_t>(SFX_DATA_STRUCTURE_ERROR) : state;
}

bool PackDataFile(const QString& file, QString& failure) {
  failure.clear();
  if (!QFileInfo(file).isFile()) {
    failure = QStringLiteral("Bad file name");
    return false;
  }
  TPackKVFFileRec request;
  // The absolute path makes the request independent of how the caller wrote the name.
  const std::string path = ToLibPath(QFileInfo(file).absoluteFilePath());
  if (!FitsLibPath(path, SFX_PACKREC_FULLFILENAME_SIZE)) {
    failure = DeviceResultText(SFX_FILE_NOT_FOUND);
    return false;
  }
  LibStrPCopy(request.aFullFileName, path);
  if (PackKVFFile(&request) != SFX_FALSE) return true;
  failure = DeviceResultText(GetCurrentWizardState());
  return false;
}

TPackFolderResult PackFolderFiles(const QString& folder, const QString& openFile,
                                  const std::function<void(int done, int total)>& progress) {
  TPackFolderResult result;
  const QString dir = IncludeBackslash(folder);
  const QStringList files = FolderDataFiles(dir);
  // The canonical path resolves links, so the open file is recognised under another name too. With
  // no open file, or one that no longer exists, it is empty and nothing is skipped.
  const QString open = openFile.isEmpty() ? QString() : QFileInfo(openFile).canonicalFilePath();
  result.Found = static_cast<int>(files.size());
  int done = 0;
  for (const QString& name : files) {
    const QString path = dir + name;
    if (open.isEmpty() || QFileInfo(path).canonicalFilePath() != open) {
      QString failure;
      if (PackDataFile(path, failure))
        ++result.Packed;
      else
        result.Failed << name;
    }
    // The skipped open file is reported as well, so done reaches Found at the end. With five files
    // and one of them open, Found is 5 while Packed and Failed together make 4.
    if (progress) progress(++done, result.Found);
  }
  return result;
}

bool IsValueAvailable(int32_t fileHandle, int kind) { return IsValueInFile(fileHandle, kind) != SFX_FALSE; }

}  // namespace pulvo
