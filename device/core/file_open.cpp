#include "core/file_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sfygox/sfygox_types.h>

#include "analysis/exam_evaluation.h"
#include "core/handles.h"
#include "core/state.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"

namespace sfygox {
namespace {

bool IsExistingFile(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint8_t OpenFailureStatus(uint8_t code) {
  switch (code) {
    case kvfNotKVF: return SFX_DATA_DAMAGED;
    case kvfBadVersion: return SFX_UNKNOWN_FILE_VERSION;
    default: return SFX_FILE_READ_ERROR;
  }
}

// Whether this process can open and lock the file the way a file object does. A read error of such a
// file lies in its content (an empty file, or one cut short): the file is damaged. A file another
// program holds, or one that cannot be opened at all, keeps the read error.
bool OpensAndLocks(const std::string& path) {
  const bool readOnly = KVFOnReadOnlyMedium(path);
  const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
  ::close(fd);
  return locked;
}

// The status of a failed open, with a read error of the file's own content told as damage.
uint8_t FailureStatus(uint8_t status, const std::string& path) {
  return status == SFX_FILE_READ_ERROR && OpensAndLocks(path) ? SFX_DATA_DAMAGED : status;
}

int32_t Refused(uint8_t status) {
  SetWizardState(status);
  return -1;
}

}  // namespace

int32_t DoOpenKVFFile(const std::string& path, bool readOnly) {
  // A longer path is refused, never cut: a cut path names another file.
  const std::string& p = path;
  if (p.size() > KVFEntry::kPathWidth || !IsExistingFile(p)) return Refused(SFX_FILE_NOT_FOUND);
  const int32_t h = AllocKVFHandle();
  if (h < 0) return Refused(SFX_NOT_ENOUGH_MEMORY);

  uint8_t code = kvfOk;
  std::unique_ptr<TKVFFile> file = OpenKVFFileObject(p, code, readOnly);
  if (!file) return Refused(FailureStatus(code, p));
  std::unique_ptr<TExamData> exam;
  if (file->Code() == kvfOk || file->Code() == kvfNoRevInfo) exam = file->ReadExam();
  if (!exam) {
    const uint8_t status = OpenFailureStatus(file->Code());
    file.reset();  // its lock goes with it, before the file is looked at again
    return Refused(FailureStatus(status, p));
  }

  Evaluate(*exam);
  KVFEntry& e = KVFHandles()[h];
  e.file = file.release();
  e.exam = exam.release();
  e.SetPath(p);
  KVFHandles().Opened(h);
  SetWizardState(SFX_OK);
  return h;
}

}  // namespace sfygox
