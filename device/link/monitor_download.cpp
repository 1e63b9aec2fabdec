#include "link/monitor_download.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <sfygox/sfygox_types.h>

#include "analysis/reading_values.h"
#include "core/file_open.h"
#include "core/handles.h"
#include "core/state.h"
#include "kvf/exam_data.h"
#include "kvf/file_replace.h"
#include "kvf/kvf_file.h"
#include "kvf/kvf_stream.h"
#include "link/link_options.h"
#include "link/memory_monitor.h"
#include "link/monitor_results.h"
#include "link/monitor_session.h"
#include "process/meas_process.h"
#include "util/text.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

using namespace monresult;

constexpr uint8_t kLoadNone = 0;
constexpr uint8_t kLoadDoubtful = 2;

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithoutExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

// A file error of the KVF writer as a status: a file that is not a KVF layout 16, anything else 19.
uint8_t FileErrorState(uint8_t code) {
  return code == kvfNotKVF ? uint8_t{SFX_DATA_DAMAGED} : uint8_t{SFX_FILE_SAVE_ERROR};
}

// The monitor's last result as the save's status. A user break counts as a partly saved download only
// when this save has already stored the readings.
uint8_t MonitorErrorState(const TMonitorDevice& m, bool readingsSaved) {
  switch (m.LastResult()) {
    case kNoMonitor: return kNoMonitor;
    case kComm: return m.Source() == TMemorySource::Monitor ? kComm : kDamaged;
    case kBreak: return readingsSaved ? uint8_t{SFX_DOWNLOAD_CANCELLED_SAVED} : kBreak;
    default: return m.LastResult();
  }
}

bool LoadModeAdmits(const TExamData& exam, int row) {
  const uint8_t mode = Options().loadMode;
  if (mode == kLoadNone) return false;
  if (mode != kLoadDoubtful) return true;
  const TMeasQuality q = GetMeasQuality(exam, row);
  return q >= mq_Error && q <= mq_WrongSDRatio;
}

// The download always goes into a work file beside the target (the target's temporary file): a file
// being appended to is copied into it first. Only a download that ends saved (2 or 3, a user's break
// after the readings were stored included) puts the work file in the target's place; on any other end
// the target stays as it was and the work file is removed. When the library holds the target open under a
// handle, the handle then takes the new file; on any failure the handle and the file stay as they were.
uint8_t SaveThroughWorkFile(TMonitorDevice& m, const TSaveRequest& request, TProgress& progress, bool append) {
  TFileReplacement work(request.path);
  const bool openInLibrary = request.openHandle > 0;
  // An old file that the library does not hold open is held until it is replaced, so that no one else
  // opens (or clears the work file beside) it meanwhile; one held elsewhere is not saved into.
  std::unique_ptr<TKVFStream> old;
  if (!openInLibrary && FileExists(request.path)) {
    old = TKVFStream::OpenFile(request.path, TStreamOpen::ReadOnly);
    if (!old->Ok()) return SFX_FILE_SAVE_ERROR;
  }
  // A file the library holds that another program has rewritten or replaced since is not appended to: its
  // held content is no longer the file's.
  if (openInLibrary && !KVFHandles()[request.openHandle].file->StillTheOneOpened()) return SFX_FILE_SAVE_ERROR;
  if (append && m.Source() == TMemorySource::Monitor && FileExists(request.path)) {
    TKVFStream& from = openInLibrary ? KVFHandles()[request.openHandle].file->Stream() : *old;
    if (CopyIntoNewFile(from, work.TempPath()) == nullptr) return SFX_FILE_SAVE_ERROR;
  }
  const uint8_t r = SaveMonitorToKVF(m, {work.TempPath(), request.path}, progress, append);
  const uint8_t state = r == kOk ? uint8_t{SFX_DATA_SAVED} : r;
  if (state != SFX_DATA_SAVED && state != SFX_DOWNLOAD_CANCELLED_SAVED) return state;
  if (!openInLibrary) {
    if (work.Commit() != kvfOk) return SFX_FILE_SAVE_ERROR;
    return state;
  }
  // The new file is opened before it takes the target's place, so that its lock is held from the start.
  const int32_t spare = DoOpenKVFFile(work.TempPath());
  if (spare < 0) return SFX_FILE_READ_ERROR;
  KVFHandleTable& table = KVFHandles();
  const uint8_t committed = work.Commit();
  if (!work.Replaced()) {
    table.Free(spare);
    return SFX_FILE_SAVE_ERROR;
  }
  KVFEntry& own = table[request.openHandle];
  KVFEntry& fresh = table[spare];
  if (own.IsOpen()) {
    own.Dispose();
    own.file = fresh.file;
    own.exam = fresh.exam;
    own.file->SetPath(request.path);
    own.SetPath(request.path);
    fresh.Clear();
  }
  table.Free(spare);  // the spare entry is no longer counted (its objects, when moved, are not touched)
  return committed == kvfOk ? state : uint8_t{SFX_FILE_SAVE_ERROR};
}

}  // namespace

std::string DumpPath(const std::string& folder, TMonitorDevice& monitor) {
  const std::string id = monitor.Programmed() ? monitor.ProgRecord().patId.Text() : std::string();
  return folder + SafeFileNameFromId(id) + ".BPM";
}

int32_t FindOpenKVFHandle(const std::string& path) {
  const std::string wanted = TrimBlanks(path);
  struct stat target{};
  const bool exists = ::stat(wanted.c_str(), &target) == 0;
  const KVFHandleTable& table = KVFHandles();
  for (int32_t h = 1; h <= table.Highest(); ++h) {
    const KVFEntry& e = table[h];
    if (!e.IsOpen()) continue;
    const std::string open = TrimBlanks(e.Path());
    if (open == wanted) return h;
    struct stat st{};
    if (exists && ::stat(open.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) return h;
  }
  return 0;
}

uint8_t SaveMonitorToKVF(TMonitorDevice& m, const TSavePaths& paths, TProgress& progress, bool append) {
  const bool fromMonitor = m.Source() == TMemorySource::Monitor;
  const bool appending = append && FileExists(paths.file) && fromMonitor;
  const uint8_t level = Options().dumpLevel;
  bool dumped = false;
  auto dump = [&] {
    m.DumpMemory(DumpPath(FolderOf(paths.target), m));
    dumped = true;
  };
  if (fromMonitor && level >= 3) {
    dump();
    // The dump's waits consume a user break: it ends the download here, not the dump alone.
    if (m.LastResult() == kBreak) return MonitorErrorState(m, false);
  }

  std::unique_ptr<TExamData> exam = m.ReadExam(&progress);
  const std::string& newId = m.NewPatientId();
  if (exam && !newId.empty() && !appending && newId != exam->header.patId.Text()) {
    exam->header.patId.Assign(newId.substr(0, 8));
    m.ProgRecord().patId.Assign(newId.substr(0, 8));
  }
  if (fromMonitor && (level == 1 || level == 2) && m.Damaged() && !dumped) dump();
  bool readingsSaved = false;
  if (m.LastResult() != kOk || !exam) return MonitorErrorState(m, readingsSaved);

  // The file.
  std::unique_ptr<TKVFFile> file;
  int oldReadings = 0;
  if (appending) {
    uint8_t code = kvfOk;
    file = OpenKVFFileObject(paths.file, code);
    if (!file) return FileErrorState(code);
    if (file->HasExam()) {
      if (std::unique_ptr<TExamData> old = file->ReadExam()) {
        exam->patient = old->patient;
        exam->header.patName = old->header.patName;
        exam->header.age = old->header.age;
        exam->addInfo = old->addInfo;
        oldReadings = old->rowCount;
      }
    }
  } else {
    file = TKVFFile::Init(paths.file, m.InfoRecord(), TKVFMode::Create);
    if (file->Code() != kvfOk) return FileErrorState(file->Code());
  }
  if (file->HasExam()) {
    if (oldReadings < exam->rowCount && file->Update(*exam) != kvfOk) return FileErrorState(file->Code());
  } else {
    if (file->WriteExam(*exam) != kvfOk) return FileErrorState(file->Code());
    if (!appending && m.HasRevision() && file->WriteRevInfo(m.RevisionRecord()) != kvfOk)
      return FileErrorState(file->Code());
  }
  readingsSaved = true;

  // The raw records.
  if (Options().loadMode != kLoadNone && m.StoresWaves()) {
    int total = exam->rowCount;
    if (auto* newest = dynamic_cast<TVendal*>(&m)) {
      // The newest generation first has its SDK cache the signals beside the target, where they are read
      // much faster than over the link; that takes most of the time.
      ++total;
      if (newest->SoundFilesWanted()) {
        total *= 10;
        progress.SetTotal(total);
        if (!newest->SaveSoundFiles(&progress, WithoutExtension(paths.target), true))
          switch (m.LastResult()) {
            case kComm:
            case kFile:
            case kBreak:
            case SFX_DATA_STRUCTURE_ERROR: return MonitorErrorState(m, readingsSaved);
            default: break;
          }
      }
    }
    if (total > 0) progress.SetTotal(total);
    for (int i = 1; i <= exam->rowCount; ++i) {
      const TReadingRow& row = exam->Row(i);
      if (row.IsReading() && m.HasWave(row.number) && LoadModeAdmits(*exam, i) &&
          !(appending && file->WaveStored(row.number))) {
        std::unique_ptr<TMeasProcess> wave = m.ReadWave(row.number);
        if (m.LastResult() == kOk && wave) {
          if (file->StoreWave(*wave) != kvfOk) return FileErrorState(file->Code());
        } else if (m.LastResult() != kDamaged) {
          return MonitorErrorState(m, readingsSaved);
        }
      }
      progress.SetDone(i);
    }
  }

  m.DeleteWaveFiles(WithoutExtension(paths.target) + ".snd");
  const int16_t rows = exam->rowCount;
  m.ExamAssigned(exam.get());
  if (exam->rowCount != rows && file->Update(*exam) != kvfOk) return FileErrorState(file->Code());
  return kOk;
}

uint8_t RunSaveWorker(const TSaveRequest& request, TProgress& progress) {
  LinkOptions& options = Options();
  const bool closeAfter = options.closeAfterSave;
  options.closeAfterSave = true;
  const uint8_t state = ReadOperationState();  // a call refused meanwhile as busy changes nothing here
  TMonitorDevice* m = Session().monitor.get();
  uint8_t result = state;
  if ((state == SFX_OK || state == SFX_MONITOR_BLOCKED) && m != nullptr) {
    if (state != SFX_DOWNLOADING) SetWizardState(SFX_DOWNLOADING);
    // A file the library holds open is only ever appended to (the start function refuses anything else).
    result = SaveThroughWorkFile(*m, request, progress, request.openHandle > 0 || options.appendMode);
  } else if (state == SFX_DATA_SAVED || state == SFX_DOWNLOAD_CANCELLED_SAVED) {
    // Nothing is downloaded: a saved state left by an earlier save must not read as this one's success.
    result = SFX_FILE_SAVE_ERROR;
  }
  if (closeAfter) CloseCurrentMonitor();
  return result;
}

}  // namespace sfygox
