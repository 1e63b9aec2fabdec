/*
 * Finds the file an export reads: open handles are searched first, and the path is opened only
 * when none matches. file_ is the pointer handed out either way, while owned_ is filled only by
 * the second route.
 */
#include "formats/data_file.h"

#include <sys/stat.h>

#include "core/handles.h"
#include "kvf/kvf_file.h"
#include "util/text.h"

namespace sfygox {
namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // Device and inode together identify a file, so links and differently spelled paths match.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return TrimBlanks(a) == TrimBlanks(b);
}

}  // namespace

TKVFFile* FindOpenKVFFile(const std::string& path) {
  KVFHandleTable& table = KVFHandles();
  for (int32_t h = 1; h <= table.Highest(); ++h) {
    const KVFEntry& e = table[h];
    if (e.IsOpen() && SameFile(std::string(e.Path()), path)) return e.file;
  }
  return nullptr;
}

TDataFileRef::~TDataFileRef() = default;

bool TDataFileRef::Acquire(const std::string& path, uint8_t& openCode) {
  openCode = 0;
  file_ = FindOpenKVFFile(path);
  if (file_ != nullptr) return true;
  owned_ = OpenKVFFileObject(path, openCode);
  file_ = owned_.get();
  return file_ != nullptr;
}

}  // namespace sfygox
