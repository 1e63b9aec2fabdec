// Exports of the archive index.
#include <sfygox/sfygox.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/arc_index.h"

using namespace sfygox;

namespace {

// The two folders of a build as the index takes them; false when they are refused.
bool ArcFolders(const char* folder, const char* indexFolder, std::string& archive, std::string& index) {
  // A folder that does not fit is refused, never cut: a cut folder is another folder, and the index would
  // list, or write its index file into, a folder the caller never named.
  if (!PathFromCaller(folder, archive) || !PathFromCaller(indexFolder, index)) return false;
  // No folder is no archive: the working folder is never listed (nor its index written) in its place.
  return !archive.empty();
}

int16_t EntryOrFail(int16_t n) { return n < 0 ? Fail(SFX_FILE_NOT_FOUND, int16_t{-1}) : Done(n); }

}  // namespace

SFX_API int16_t GetArcIndex(const char* folder, const char* indexFolder) {
  std::string archive, index;
  if (!ArcFolders(folder, indexFolder, archive, index)) return Fail(SFX_FILE_NOT_FOUND, int16_t{-1});
  return EntryOrFail(ArcIndex().Build(archive, index));
}

SFX_API bool16 BeginArcIndex(const char* folder, const char* indexFolder) {
  std::string archive, index;
  if (!ArcFolders(folder, indexFolder, archive, index) || !ArcIndex().Begin(archive, index))
    return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  return Done(SFX_TRUE);
}

SFX_API bool16 ArcIndexInProgress(uint8_t* percent) {
  uint8_t done = 0;
  const bool running = ArcIndex().Building(done);
  if (percent != nullptr) *percent = done;
  return Done(ToBool16(running));
}

SFX_API int16_t EndArcIndex(void) { return EntryOrFail(ArcIndex().End()); }

namespace {

constexpr int32_t kMaxInt16 = 32767;

// The file entry of a valid entry and file number, or null.
const TArcFileEntry* FileEntry(int16_t entry, int32_t file) {
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr || file < 0 || file >= static_cast<int64_t>(f->files.size())) return nullptr;
  return &f->files[static_cast<size_t>(file)];
}

bool16 PatInfo(int16_t entry, int32_t file, SfxArcPatInfo* rec) {
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const TArcFileEntry* found = FileEntry(entry, file);
  if (found == nullptr) return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  const TArcFileEntry& e = *found;
  // A file name is a path, given back as the file system's bytes; only the texts are mapped.
  StrToBuf(rec->_FileName, e.fileName, SFX_ARCPAT_FILENAME_SIZE - 1);
  TextToCaller(rec->_PatID, e.patId, SFX_ARCPAT_PATID_SIZE - 1);
  TextToCaller(rec->_PatName, e.patName, SFX_ARCPAT_PATNAME_SIZE - 1);
  rec->_DateInit = {e.day, e.month, e.year};
  rec->_NTrial = static_cast<uint16_t>(e.readings);
  rec->_WavesPresent = ToBool16(e.waves != 0);
  rec->_EcgPresent = ToBool16(e.ecg != 0);
  rec->_PatAge = e.age;
  rec->_MonType = e.monType;
  rec->_MeasTime = static_cast<uint32_t>(e.measTime);
  return Done(SFX_TRUE);
}

}  // namespace

SFX_API int16_t GetArcFileCount(int16_t entry) {
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr) return Fail(SFX_FILE_NOT_FOUND, int16_t{0});
  // A larger count would come back negative, and a caller would list nothing: it gets the files it can
  // number, and the status says that there are more (GetArcFileCount32 counts them all).
  if (f->files.size() > static_cast<size_t>(kMaxInt16)) return Fail(SFX_VALUE_OUT_OF_RANGE, static_cast<int16_t>(kMaxInt16));
  return Done(static_cast<int16_t>(f->files.size()));
}

SFX_API int32_t GetArcFileCount32(int16_t entry) {
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr) return Fail(SFX_FILE_NOT_FOUND, int32_t{0});
  return Done(static_cast<int32_t>(std::min<size_t>(f->files.size(), INT32_MAX)));
}

SFX_API bool16 GetPatInfoFromArc(int16_t entry, int16_t file, SfxArcPatInfo* rec) { return PatInfo(entry, file, rec); }

SFX_API bool16 GetPatInfoFromArc32(int16_t entry, int32_t file, SfxArcPatInfo* rec) { return PatInfo(entry, file, rec); }

SFX_API bool16 GetArcFileName(int16_t entry, int32_t file, char* name, int32_t size) {
  if (name == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const TArcFileEntry* e = FileEntry(entry, file);
  // A cut name would name another file: a buffer too small for the whole name gets none.
  if (e == nullptr || size <= 0 || e->fullName.size() >= static_cast<size_t>(size)) {
    if (size > 0) name[0] = '\0';
    return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  }
  std::memcpy(name, e->fullName.c_str(), e->fullName.size() + 1);
  return Done(SFX_TRUE);
}

SFX_API bool16 GetArcFileState(int16_t entry, int32_t file, uint8_t* state) {
  if (state == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const TArcFileEntry* e = FileEntry(entry, file);
  if (e == nullptr) return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  *state = e->readState;
  return Done(SFX_TRUE);
}
