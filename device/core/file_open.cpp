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

int32_t Refused(uint8_t status) {
  SetWizardState(status);
  return -1;
}

}  // namespace

int32_t DoOpenKVFFile(const std::string& path) {
  // A longer path is refused, never cut: a cut path names another file.
  const std::string& p = path;
  if (p.size() > KVFEntry::kPathWidth || !IsExistingFile(p)) return Refused(SFX_FILE_NOT_FOUND);
  const int32_t h = AllocKVFHandle();
  if (h < 0) return Refused(SFX_NOT_ENOUGH_MEMORY);

  uint8_t code = kvfOk;
  std::unique_ptr<TKVFFile> file = OpenKVFFileObject(p, code);
  if (!file) return Refused(code);
  if (file->Code() != kvfOk && file->Code() != kvfNoRevInfo) return Refused(OpenFailureStatus(file->Code()));
  std::unique_ptr<TExamData> exam = file->ReadExam();
  if (!exam) return Refused(OpenFailureStatus(file->Code()));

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
