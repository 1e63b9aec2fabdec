#include "kvf/arc_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <strings.h>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "analysis/exam_settings.h"
#include "core/handles.h"
#include "gdt/patient_ids.h"
#include "kvf/arc_details.h"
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

// Many files are looked at and read by a few threads at once: most of the time goes to the system calls
// of each file, which then overlap (and on a disk the requests queue together).
constexpr size_t kParallelFrom = 64;
constexpr unsigned kMaxThreads = 4;

bool HasKvfExtension(const std::string& name) {
  return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".kvf") == 0;
}

// The scanned folder, kept open while its files are read (they are opened relative to it).
class TOpenFolder {
 public:
  explicit TOpenFolder(const std::string& folder)
      : dir_(::opendir(folder.empty() ? "." : folder.c_str())) {}
  ~TOpenFolder() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  TOpenFolder(const TOpenFolder&) = delete;
  TOpenFolder& operator=(const TOpenFolder&) = delete;
  DIR* Dir() const { return dir_; }
  int Fd() const { return ::dirfd(dir_); }

 private:
  DIR* dir_;
};

// What the build knows of a listed file besides its entry. A file that the folder lists as a regular file
// is looked at (its time and size) only where that is needed: when a record of the index file names it,
// or when it is opened, from its descriptor.
struct TListed {
  std::string name;  // as the folder lists it
  int64_t size = -1;  // -1: not known
  bool timeKnown = false;
  bool gone = false;  // it vanished, or is no regular file: not listed after all
  int32_t time = 0;   // while the folder is scanned: the time, when known
  TArcFileEntry::TStamp stamp;  // when the time is known

  // The index file keeps the first 12 bytes of a name: its record cannot tell this file from another.
  bool LongName() const { return name.size() > kArcFileNameWidth; }
};

// Takes the file's time and size from what stat gave; false when it is no regular file.
bool TakeStat(const struct stat& st, int32_t& time, TListed& l, bool withTime) {
  if (!S_ISREG(st.st_mode)) return false;
  if (withTime) {
    time = DosFileTime(st.st_mtime);
    l.timeKnown = true;
    l.stamp = {int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, static_cast<int64_t>(st.st_size),
               static_cast<uint64_t>(st.st_ino)};
  }
  l.size = static_cast<int64_t>(st.st_size);
  return true;
}

void StatListed(int dirFd, int32_t& time, TListed& l) {
  struct stat st{};
  if (::fstatat(dirFd, l.name.c_str(), &st, 0) != 0 || !TakeStat(st, time, l, true)) l.gone = true;
}

// The KVF files of the folder, by name; false when it cannot be read.
bool ScanFolder(const TOpenFolder& folder, std::vector<TArcFileEntry>& files, std::vector<TListed>& listed) {
  if (folder.Dir() == nullptr) return false;
  while (dirent* d = ::readdir(folder.Dir())) {
    std::string name = d->d_name;
    if (!HasKvfExtension(name)) continue;
    TListed l;
    l.name = std::move(name);
    // A link, an entry of unknown type or a long name is looked at now.
    if (d->d_type != DT_REG || l.LongName()) {
      StatListed(folder.Fd(), l.time, l);
      if (l.gone) continue;
    }
    listed.push_back(std::move(l));
  }
  // A fixed order keeps each file's record at its own position from one build to the next.
  std::sort(listed.begin(), listed.end(), [](const TListed& a, const TListed& b) { return a.name < b.name; });
  files.resize(listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    files[i].dirName = listed[i].name.substr(0, kArcFileNameWidth);
    files[i].fullName = listed[i].name;
    files[i].fileTime = listed[i].time;
  }
  return true;
}

// Runs work(i, reader) for every i of the list, on a few threads when the list is long.
template <class Work>
void Spread(const std::vector<size_t>& list, const Work& work) {
  std::atomic<size_t> next{0};
  std::mutex failedLock;
  std::exception_ptr failed;  // what a helper thread threw: the calling thread throws it on
  auto run = [&] {
    try {
      TKVFDetailsReader reader;
      for (size_t k = next++; k < list.size(); k = next++) work(list[k], reader);
    } catch (...) {
      next = list.size();
      const std::lock_guard guard(failedLock);
      if (!failed) failed = std::current_exception();
    }
  };
  const unsigned threads =
      list.size() < kParallelFrom ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the calling thread does the rest
    }
  }
  run();
  for (std::thread& t : helpers) t.join();
  if (failed) std::rethrow_exception(failed);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return x == y || UpCaseCyr(x) == UpCaseCyr(y);
         });
}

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

// The whole index file in one read; empty when there is none.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      done += static_cast<size_t>(r);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return bytes;
}

// Takes every record of the index file whose file is listed under its name with its time. The files that
// records name are looked at first (the records are matched by name, then compared by time, in order).
void ReadIndexFile(const std::string& path, const TOpenFolder& folder, std::vector<TArcFileEntry>& files,
                   std::vector<TListed>& listed, TArcBuildProgress& progress) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  std::vector<std::pair<size_t, size_t>> matches;  // record, entry
  std::vector<size_t> unknown;
  std::vector<bool> queued(files.size(), false);
  for (size_t i = 0; (i + 1) * kArcRecordSize <= bytes.size(); ++i) {
    const std::span<const uint8_t, kArcRecordSize> rec(bytes.data() + i * kArcRecordSize, kArcRecordSize);
    const int match = MatchRecord(files, ArcRecordFileName(rec), static_cast<int>(i));
    if (match < 0) continue;
    const auto m = static_cast<size_t>(match);
    // A record of a cut name may be another file's: a file with a long name is always read.
    if (listed[m].LongName()) continue;
    matches.emplace_back(i, m);
    if (!listed[m].timeKnown && !queued[m]) {
      queued[m] = true;
      unknown.push_back(m);
    }
  }
  Spread(unknown, [&](size_t m, TKVFDetailsReader&) {
    StatListed(folder.Fd(), files[m].fileTime, listed[m]);
    progress.Add();
  });
  for (const auto& [i, m] : matches) {
    const std::span<const uint8_t, kArcRecordSize> rec(bytes.data() + i * kArcRecordSize, kArcRecordSize);
    TArcRecordFields fields;
    // A record with a damaged number field is not used: its file is read again and the record rewritten.
    if (listed[m].gone || !ReadArcRecord(rec, fields)) continue;
    TArcFileEntry& entry = files[m];
    if (fields.entry.fileTime == entry.fileTime) TakeRecord(entry, fields.entry, m == i);
  }
}

std::string UpperLatin(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The entry's details from an exam's header and what the exam's rows and file give.
void FillEntry(TArcFileEntry& e, const TProgRec& header, uint8_t monType, bool waves, bool ecg, int firstMinutes,
               std::string name) {
  e.patId = TrimShortText(header.patId.Text()).substr(0, kArcPatIdWidth);
  e.patName = std::move(name);
  e.day = header.startDate.day;
  e.month = header.startDate.month;
  e.year = header.startDate.year;
  e.readings = header.trials;
  e.waves = waves ? 1 : 0;
  e.ecg = ecg ? 1 : 0;
  // Seconds after midnight of the reading numbered 1, or of the first reading when none carries that
  // number (the start time for an exam without readings, which the callers give then).
  e.measTime = firstMinutes * 60;
  e.age = header.age;
  e.monType = monType;
}

// A file open under a KVF handle is listed as its open exam holds it.
void FillFromOpenExam(TArcFileEntry& e, const KVFEntry& open) {
  const TExamData& exam = *open.exam;
  int row = exam.MeasNum2Idx(1);
  for (int i = 1; i <= exam.RowCount() && row == 0; ++i)
    if (exam.Row(i).IsReading()) row = i;
  const int firstMinutes = row != 0 ? exam.Row(row).time : exam.header.startTime;
  FillEntry(e, exam.header, open.file->MonInfo()[kMiFamily], exam.hasWaves, exam.hasECG, firstMinutes,
            GetShortPatientName(exam, kArcPatNameWidth));
}

// The details of an open file's entry, taken when the build began, into the entry the scan made.
void TakeOpenEntry(TArcFileEntry& e, const TArcFileEntry& open) {
  e.patId = open.patId;
  e.patName = open.patName;
  e.day = open.day;
  e.month = open.month;
  e.year = open.year;
  e.readings = open.readings;
  e.waves = open.waves;
  e.ecg = open.ecg;
  e.measTime = open.measTime;
  e.age = open.age;
  e.monType = open.monType;
}

void FillFromDetails(TArcFileEntry& e, const TKVFDetails& d) {
  const std::string name = ShortPatientName(FullPatientName(d.header.patName.Text(), d.addInfo), kArcPatNameWidth);
  FillEntry(e, d.header, d.monType, d.hasWaves, d.hasECG, d.firstMinutes.value_or(d.header.startTime),
            FormatPatInfo(name, kArcPatNameWidth));
}

// Reads the listed files (read-only, nothing locked or changed) into their entries; a file that cannot be
// read keeps its entry empty.
void ReadFiles(const TOpenFolder& folder, std::vector<TArcFileEntry>& files, std::vector<TListed>& listed,
               const std::vector<size_t>& todo, TArcBuildProgress& progress) {
  Spread(todo, [&](size_t i, TKVFDetailsReader& reader) {
    TArcFileEntry& e = files[i];
    TListed& l = listed[i];
    // However the file turns out, it is done with when this returns.
    struct TCounted {
      TArcBuildProgress& p;
      ~TCounted() { p.Add(); }
    } counted{progress};
    const int fd = ::openat(folder.Fd(), l.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      // A file that does not open keeps the reason, so that it is listed as unread, not guessed.
      e.readState = ArcUnopenedState(errno);
      if (!l.timeKnown) StatListed(folder.Fd(), e.fileTime, l);
      return;
    }
    if (!l.timeKnown || l.size < 0) {
      struct stat st{};
      if (::fstat(fd, &st) != 0 || !TakeStat(st, e.fileTime, l, !l.timeKnown)) {
        if (!l.timeKnown) l.gone = true;
        l.size = -1;
      }
    }
    TKVFDetails details;
    if (!l.gone && l.size >= 0 && reader.Read(fd, l.size, details))
      FillFromDetails(e, details);
    else if (!l.gone)
      e.readState = l.size < 0 ? kArcReadError : ArcUnreadableState(fd);
    ::close(fd);
  });
}

// Drops the files that vanished while the folder was listed. The records of the files after the first one
// no longer stand at their entries' positions: they are written again.
void DropGone(std::vector<TArcFileEntry>& files, const std::vector<TListed>& listed) {
  std::vector<TArcFileEntry> kept;
  kept.reserve(files.size());
  bool shifted = false;
  for (size_t i = 0; i < files.size(); ++i) {
    if (listed[i].gone) {
      shifted = true;
      continue;
    }
    kept.push_back(std::move(files[i]));
    if (shifted) kept.back().unchanged = false;
  }
  files = std::move(kept);
}

// What the index file keeps of an entry. A file with a long name keeps only its cut name and time, no
// details: its record could be taken for another file whose name begins with the same 12 bytes, which
// would then read as a blank record does, from its own file.
TArcFileEntry IndexFileEntry(const TArcFileEntry& e) {
  if (e.fullName.size() <= kArcFileNameWidth) return e;
  TArcFileEntry blank;
  blank.fileName = e.fileName;
  blank.fileTime = e.fileTime;
  return blank;
}

// Takes the details of files with long names from the folder's previous list where the file is still the
// one that was read (same name, modification time to the nanosecond, size and inode): they are not read
// again on every build. Answers the files that still need reading.
std::vector<size_t> ReuseLongNames(std::vector<TArcFileEntry>& files, const std::vector<TListed>& listed,
                                   const std::vector<size_t>& todo, const std::vector<TArcFileEntry>* previous) {
  if (previous == nullptr) return todo;
  std::unordered_map<std::string_view, const TArcFileEntry*> before;
  for (const TArcFileEntry& p : *previous)
    if (p.fullName.size() > kArcFileNameWidth && p.readState == kArcReadOk && !p.patId.empty())
      before.emplace(p.fullName, &p);
  if (before.empty()) return todo;
  std::vector<size_t> left;
  for (const size_t i : todo) {
    const auto it = listed[i].LongName() && listed[i].timeKnown ? before.find(listed[i].name) : before.end();
    if (it == before.end() || !(it->second->stamp == listed[i].stamp)) {
      left.push_back(i);
      continue;
    }
    TakeRecord(files[i], *it->second, false);
    files[i].stamp = listed[i].stamp;
  }
  return left;
}

// Writes the records of new and changed entries in place; those of unchanged ones are passed over. Runs
// of records to write go out in one write each.
void WriteIndexFile(const std::string& path, const std::vector<TArcFileEntry>& files) {
  struct stat st{};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && IsReadOnly(path)) ClearReadOnly(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::vector<uint8_t> run;
  bool lastWritten = false;
  for (size_t i = 0; i < files.size();) {
    if (existed && files[i].unchanged) {
      lastWritten = false;
      ++i;
      continue;
    }
    size_t j = i;
    run.clear();
    for (; j < files.size() && !(existed && files[j].unchanged); ++j) {
      const TArcRecord rec = WriteArcRecord(IndexFileEntry(files[j]));
      run.insert(run.end(), rec.begin(), rec.end());
    }
    const auto at = static_cast<off_t>(i * kArcRecordSize);
    if (::pwrite(fd, run.data(), run.size(), at) != static_cast<ssize_t>(run.size())) {
      lastWritten = false;
      break;
    }
    lastWritten = true;
    i = j;
  }
  if (lastWritten && ::ftruncate(fd, static_cast<off_t>(files.size() * kArcRecordSize)) != 0) {
    // The records are in place; a longer file only keeps stale records behind them, which match nothing.
  }
  ::close(fd);
}

}  // namespace

TOpenArcFiles OpenArcFiles(const std::string& folder) {
  TOpenArcFiles open;
  KVFHandleTable& table = KVFHandles();
  const std::string inside = UpperLatin(folder);
  for (int32_t h = 1; h <= table.Highest(); ++h) {
    if (!table[h].IsOpen()) continue;
    std::string path = UpperLatin(std::string(table[h].Path()));
    if (path.compare(0, inside.size(), inside) != 0 || open.count(path) != 0) continue;
    FillFromOpenExam(open[std::move(path)], table[h]);
  }
  return open;
}

void TArcBuildProgress::SetTotal(int64_t total) { total_ = total; }

void TArcBuildProgress::Add() { ++done_; }

uint8_t TArcBuildProgress::Percent() const {
  const int64_t total = total_;
  if (total <= 0) return 0;
  return static_cast<uint8_t>(std::min<int64_t>(100, done_ * 100 / total));
}

bool BuildArcFileList(TArcFolder& entry, const std::vector<TArcFileEntry>* previous, const TOpenArcFiles* open,
                      TArcBuildProgress* progress) {
  TArcBuildProgress ignored;
  TArcBuildProgress& counter = progress != nullptr ? *progress : ignored;
  const TOpenArcFiles openHere = open == nullptr ? OpenArcFiles(entry.folder) : TOpenArcFiles{};
  const TOpenArcFiles& openFiles = open != nullptr ? *open : openHere;
  const TOpenFolder folder(entry.folder);
  std::vector<TArcFileEntry> files;
  std::vector<TListed> listed;
  if (!ScanFolder(folder, files, listed)) return false;
  // Every file is looked up at most once for its record in the index file and read at most once.
  counter.SetTotal(2 * static_cast<int64_t>(files.size()));
  // Without an index folder the index is built from the files and not stored (never in the working folder).
  const bool stored = !entry.indexFolder.empty();
  const std::string indexPath = entry.indexFolder + kArcIndexFileName;
  if (stored && !files.empty()) ReadIndexFile(indexPath, folder, files, listed, counter);
  std::vector<size_t> toRead;
  const std::string inside = UpperLatin(entry.folder);
  for (size_t i = 0; i < files.size(); ++i) {
    TArcFileEntry& e = files[i];
    e.fileName = e.dirName;
    if (!e.patId.empty() || listed[i].gone) continue;
    if (const auto it = openFiles.find(inside + UpperLatin(listed[i].name)); it != openFiles.end()) {
      if (!listed[i].timeKnown) StatListed(folder.Fd(), e.fileTime, listed[i]);
      if (!listed[i].gone) TakeOpenEntry(e, it->second);
    } else {
      toRead.push_back(i);
    }
  }
  toRead = ReuseLongNames(files, listed, toRead, previous);
  // What is left to do is known now: the share done only grows.
  counter.SetTotal(counter.Done() + static_cast<int64_t>(toRead.size()));
  ReadFiles(folder, files, listed, toRead, counter);
  for (size_t i = 0; i < files.size(); ++i)
    if (listed[i].LongName()) files[i].stamp = listed[i].stamp;
  DropGone(files, listed);
  if (stored) WriteIndexFile(indexPath, files);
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

// A build of one folder entry on a thread of its own, with all it needs copied in at its beginning.
struct TArcIndex::TJob {
  TArcFolder fresh;
  int found = -1;  // the entry rebuilt; -1 for a new one
  std::vector<TArcFileEntry> previous;  // the entry's files of long names, which need not be read again
  TOpenArcFiles open;
  TArcBuildProgress progress;
  std::atomic<bool> running{true};
  bool built = false;
  std::exception_ptr failed;  // what the build threw: End throws it on the caller's thread
  std::thread thread;

  void Run() noexcept {
    try {
      built = BuildArcFileList(fresh, found >= 0 ? &previous : nullptr, &open, &progress);
    } catch (...) {
      failed = std::current_exception();
    }
    running = false;
  }
};

TArcIndex::TArcIndex() = default;

TArcIndex::~TArcIndex() {
  if (job_ && job_->thread.joinable()) job_->thread.join();
}

int16_t TArcIndex::Build(const std::string& folder, const std::string& indexFolder) {
  return Begin(folder, indexFolder) ? End() : int16_t{-1};
}

bool TArcIndex::Begin(const std::string& folder, const std::string& indexFolder) {
  End();
  // Refused, never cut: a cut folder is another folder.
  if (folder.size() > kPathWidth || indexFolder.size() > kPathWidth) return false;
  auto job = std::make_unique<TJob>();
  job->fresh = {AddTrailingSlash(folder), AddTrailingSlash(indexFolder), {}};
  for (size_t i = 0; i < folders_.size(); ++i)
    if (folders_[i].folder == job->fresh.folder && folders_[i].indexFolder == job->fresh.indexFolder)
      job->found = static_cast<int>(i);
  if (job->found >= 0)
    for (const TArcFileEntry& e : folders_[static_cast<size_t>(job->found)].files)
      if (e.fullName.size() > kArcFileNameWidth) job->previous.push_back(e);
  // The open files are looked at here, on the caller's thread, which alone opens and frees handles.
  job->open = OpenArcFiles(job->fresh.folder);
  try {
    job->thread = std::thread(&TJob::Run, job.get());
  } catch (const std::system_error&) {
    job->Run();  // no thread to be had: the build runs here
  }
  job_ = std::move(job);
  return true;
}

bool TArcIndex::Building(uint8_t& percent) const {
  percent = job_ ? job_->progress.Percent() : 0;
  return job_ && job_->running;
}

int16_t TArcIndex::End() {
  if (!job_) return -1;
  const std::unique_ptr<TJob> job = std::move(job_);
  if (job->thread.joinable()) job->thread.join();
  if (job->failed) std::rethrow_exception(job->failed);
  if (!job->built) return -1;
  if (job->found >= 0) {
    folders_[static_cast<size_t>(job->found)].files = std::move(job->fresh.files);
    return static_cast<int16_t>(job->found);
  }
  folders_.push_back(std::move(job->fresh));
  return static_cast<int16_t>(folders_.size() - 1);
}

void TArcIndex::Clear() {
  End();
  folders_.clear();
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
