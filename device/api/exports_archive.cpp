// Exports of the archive index.
#include <sfygox/sfygox.h>

#include <string>

#include "core/codepage.h"
#include "core/export_support.h"
#include "core/shim.h"
#include "kvf/arc_index.h"

using namespace sfygox;

SFX_API int16_t GetArcIndex(const char* folder, const char* indexFolder) {
  // A folder that does not fit is refused, never cut: a cut folder is another folder, and the index would
  // list, or write its index file into, a folder the caller never named.
  std::string archive, index;
  if (!PathFromCaller(folder, archive) || !PathFromCaller(indexFolder, index)) return Fail(SFX_FILE_NOT_FOUND, int16_t{-1});
  // No folder is no archive: the working folder is never listed (nor its index written) in its place.
  if (archive.empty()) return Fail(SFX_FILE_NOT_FOUND, int16_t{-1});
  const int16_t n = ArcIndex().Build(archive, index);
  if (n < 0) return Fail(SFX_FILE_NOT_FOUND, int16_t{-1});
  return Done(n);
}

SFX_API int16_t GetArcFileCount(int16_t entry) {
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr) return Fail(SFX_FILE_NOT_FOUND, int16_t{0});
  return Done(static_cast<int16_t>(f->files.size()));
}

SFX_API bool16 GetPatInfoFromArc(int16_t entry, int16_t file, SfxArcPatInfo* rec) {
  if (rec == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr || file < 0 || file >= static_cast<int>(f->files.size()))
    return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  const TArcFileEntry& e = f->files[static_cast<size_t>(file)];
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

SFX_API bool16 GetArcFileState(int16_t entry, int16_t file, uint8_t* state) {
  if (state == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  const TArcFolder* f = ArcIndex().Entry(entry);
  if (f == nullptr || file < 0 || file >= static_cast<int>(f->files.size()))
    return Fail(SFX_VALUE_OUT_OF_RANGE, SFX_FALSE);
  *state = f->files[static_cast<size_t>(file)].readState;
  return Done(SFX_TRUE);
}
