#include "core/file_open.h"

#include <sys/stat.h>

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

// The status of a failed open. A read error of a file that was opened and locked lies in its content (an
// empty file, or one cut short): the file is damaged. A file another program holds, or one that cannot be
// opened at all, keeps the read error; that is told by the open itself, never by looking at the file again
// (by then its holder may have let it go, and a busy file would read as damaged).
uint8_t FailureStatus(uint8_t code, bool cutShort) {
  const uint8_t status = OpenFailureStatus(code);
  return status == SFX_FILE_READ_ERROR && cutShort ? uint8_t{SFX_DATA_DAMAGED} : status;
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
  bool cutShort = false;
  std::unique_ptr<TKVFFile> file = OpenKVFFileObject(p, code, readOnly, &cutShort);
  if (!file) return Refused(FailureStatus(code, cutShort));
  std::unique_ptr<TExamData> exam;
  if (file->Code() == kvfOk || file->Code() == kvfNoRevInfo) exam = file->ReadExam();
  // A file that ends before its exam (or inside it) was opened and locked: it is damaged, not busy.
  if (!exam) {
    // Not opened after all: the file keeps the attributes it had.
    file->Stream().UndoClearedReadOnly();
    return Refused(FailureStatus(file->Code(), file->CutShort() || file->Code() == kvfNoExam));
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
