#include "kvf/arc_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "analysis/exam_settings.h"
#include "core/handles.h"
#include "gdt/patient_ids.h"
#include "kvf/arc_read_state.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "process/mon_info.h"
#include "util/file_attributes.h"
#include "util/folders.h"
#include "util/text.h"

namespace sfygox {
namespace {

constexpr char kUnknownName[] = "??????. ?. ?.";
constexpr size_t kPathWidth = 255;

bool HasKvfExtension(const std::string& name) {
  return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".kvf") == 0;
}

// The KVF files of the folder, by name; false when it cannot be read.
bool ScanFolder(const std::string& folder, std::vector<TArcFileEntry>& files) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  std::vector<std::pair<std::string, int32_t>> found;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!HasKvfExtension(name)) continue;
    struct stat st{};
    if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.emplace_back(name, DosFileTime(st.st_mtime));
  }
  ::closedir(d);
  // A fixed order keeps each file's record at its own position from one build to the next.
  std::sort(found.begin(), found.end());
  for (const auto& [name, time] : found) {
    TArcFileEntry entry;
    entry.dirName = name.substr(0, kArcFileNameWidth);
    entry.fileTime = time;
    files.push_back(std::move(entry));
  }
  return true;
}

bool SameName(const std::string& a, const std::string& b) { return UpperCaseCyr(a) == UpperCaseCyr(b); }

// The file entry that a record at position i names: position i itself (the last entry when i lies beyond
// the list), then i - 1, i + 1, i - 2, i + 2 ...; -1 when none matches.
int MatchRecord(const std::vector<TArcFileEntry>& files, const std::string& name, int i) {
  const int n = static_cast<int>(files.size());
  const int first = std::min(i, n - 1);
  if (SameName(files[static_cast<size_t>(first)].dirName, name)) return first;
  for (int d = 1; first - d >= 0 || first + d < n; ++d) {
    if (first - d >= 0 && SameName(files[static_cast<size_t>(first - d)].dirName, name)) return first - d;
    if (first + d < n && SameName(files[static_cast<size_t>(first + d)].dirName, name)) return first + d;
  }
  return -1;
}

void TakeRecord(TArcFileEntry& entry, const TArcFileEntry& rec, bool atOwnPosition) {
  entry.patId = rec.patId;
  entry.patName = rec.patName;
  entry.day = rec.day;
  entry.month = rec.month;
  entry.year = rec.year;
  entry.fileName = rec.fileName;
  entry.readings = rec.readings;
  entry.waves = rec.waves;
  entry.ecg = rec.ecg;
  entry.age = rec.age;
  entry.monType = rec.monType;
  entry.measTime = rec.measTime;
  entry.unchanged = atOwnPosition;
}

void ReadIndexFile(const std::string& path, std::vector<TArcFileEntry>& files) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  TArcRecord rec;
  for (int i = 0; std::fread(rec.data(), 1, rec.size(), f) == rec.size(); ++i) {
    const int match = MatchRecord(files, ArcRecordFileName(rec), i);
    if (match < 0) continue;
    TArcRecordFields fields;
    // A record with a damaged number field is not used: its file is read again and the record rewritten.
    if (!ReadArcRecord(rec, fields)) continue;
    TArcFileEntry& entry = files[static_cast<size_t>(match)];
    if (fields.entry.fileTime == entry.fileTime) TakeRecord(entry, fields.entry, match == i);
  }
  std::fclose(f);
}

std::string UpperLatin(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The lowest KVF handle under which the path is open, or 0.
int32_t OpenHandleOf(const std::string& path) {
  const std::string wanted = UpperLatin(path);
  KVFHandleTable& table = KVFHandles();
  for (int32_t h = 1; h <= table.Highest(); ++h)
    if (table[h].IsOpen() && UpperLatin(std::string(table[h].Path())) == wanted) return h;
  return 0;
}

// Seconds after midnight of the reading numbered 1, or of the first reading when none carries that number
// (the start time for an exam without readings).
int32_t MeasuringTime(const TExamData& exam) {
  int row = exam.MeasNum2Idx(1);
  if (row == 0) {
    for (int i = 1; i <= exam.RowCount() && row == 0; ++i)
      if (exam.Row(i).IsReading()) row = i;
  }
  const int minutes = row != 0 ? exam.Row(row).time : exam.header.startTime;
  return minutes * 60;
}

void FillFromExam(TArcFileEntry& e, const TExamData& exam, const TKVFFile& file, const std::string& name) {
  e.patId = TrimShortText(exam.header.patId.Text()).substr(0, kArcPatIdWidth);
  e.patName = name;
  e.day = exam.header.startDate.day;
  e.month = exam.header.startDate.month;
  e.year = exam.header.startDate.year;
  e.readings = exam.header.trials;
  e.waves = exam.hasWaves ? 1 : 0;
  e.ecg = exam.hasECG ? 1 : 0;
  e.measTime = MeasuringTime(exam);
  e.age = exam.header.age;
  e.monType = file.MonInfo()[kMiFamily];
}

bool ReadDetails(TArcFileEntry& e, const std::string& path) {
  if (const int32_t h = OpenHandleOf(path); h != 0) {
    const KVFEntry& open = KVFHandles()[h];
    FillFromExam(e, *open.exam, *open.file, GetShortPatientName(*open.exam, kArcPatNameWidth));
    return true;
  }
  std::unique_ptr<TKVFFile> file = TKVFFile::Init(path, {}, TKVFMode::Open);
  if (!file || file->Code() != kvfOk) return false;
  std::unique_ptr<TExamData> exam = file->ReadExam();
  if (!exam) return false;
  FillFromExam(e, *exam, *file, FormatPatInfo(GetShortPatientName(*exam, kArcPatNameWidth), kArcPatNameWidth));
  return true;
}

// A file whose details cannot be read keeps the reason, looked for once the file is closed again.
void FillFromFile(TArcFileEntry& e, const std::string& path) {
  if (!ReadDetails(e, path)) e.readState = ArcFileReadState(path);
}

// Writes the records of new and changed entries in place; those of unchanged ones are passed over.
void WriteIndexFile(const std::string& path, const std::vector<TArcFileEntry>& files) {
  struct stat st{};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && IsReadOnly(path)) ClearReadOnly(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return;
  off_t pos = 0;
  bool lastWritten = false;
  for (const TArcFileEntry& e : files) {
    lastWritten = !existed || !e.unchanged;
    if (lastWritten) {
      const TArcRecord rec = WriteArcRecord(e);
      if (::pwrite(fd, rec.data(), rec.size(), pos) != static_cast<ssize_t>(rec.size())) {
        lastWritten = false;
        break;
      }
    }
    pos += static_cast<off_t>(kArcRecordSize);
  }
  if (lastWritten && ::ftruncate(fd, pos) != 0) {
    // The records are in place; a longer file only keeps stale records behind them, which match nothing.
  }
  ::close(fd);
}

}  // namespace

bool BuildArcFileList(TArcFolder& entry) {
  std::vector<TArcFileEntry> files;
  if (!ScanFolder(entry.folder, files)) return false;
  const std::string indexPath = entry.indexFolder + kArcIndexFileName;
  if (!files.empty()) ReadIndexFile(indexPath, files);
  for (TArcFileEntry& e : files) {
    e.fileName = e.dirName;
    if (e.patId.empty()) FillFromFile(e, entry.folder + e.dirName);
  }
  WriteIndexFile(indexPath, files);
  for (TArcFileEntry& e : files) {
    if (!e.patId.empty()) continue;
    const auto dot = e.fileName.rfind('.');
    e.patId = e.fileName.substr(0, std::min<size_t>(dot, kArcPatIdWidth));
    e.patName = kUnknownName;
    DosDate(e.fileTime, e.day, e.month, e.year);
  }
  entry.files = std::move(files);
  return true;
}

int16_t TArcIndex::Build(const std::string& folder, const std::string& indexFolder) {
  const std::string f = AddTrailingSlash(folder.substr(0, kPathWidth));
  const std::string x = AddTrailingSlash(indexFolder.substr(0, kPathWidth));
  int found = -1;
  for (size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i].folder == f && folders_[i].indexFolder == x) found = static_cast<int>(i);
  TArcFolder fresh{f, x, {}};
  if (!BuildArcFileList(fresh)) return -1;
  if (found >= 0) {
    folders_[static_cast<size_t>(found)].files = std::move(fresh.files);
    return static_cast<int16_t>(found);
  }
  folders_.push_back(std::move(fresh));
  return static_cast<int16_t>(folders_.size() - 1);
}

const TArcFolder* TArcIndex::Entry(int n) const {
  return n >= 0 && n < Count() ? &folders_[static_cast<size_t>(n)] : nullptr;
}

namespace {
// Created by the library's start routine and disposed by its end routine, which at process exit may run after
// the static destructors: a plain pointer in constant-initialised storage.
constinit TArcIndex* g_arcIndex = nullptr;
}  // namespace

void CreateArcIndex() {
  if (g_arcIndex == nullptr) g_arcIndex = new TArcIndex();
}

void DisposeArcIndex() {
  delete g_arcIndex;
  g_arcIndex = nullptr;
}

TArcIndex& ArcIndex() {
  CreateArcIndex();
  return *g_arcIndex;
}

}  // namespace sfygox
