// The archive index reads each file's details with a few positioned reads of its own. What it lists must be
// exactly what opening the file and loading its exam gives, for every file, damaged or not, and listing
// must leave the file as it was (bytes, permissions and time). Used by the index tests and by the fuzzing
// target of the index's reader.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/exam_settings.h"
#include "gdt/patient_ids.h"
#include "kvf/arc_index.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"

namespace sfygox {

// The entry of a file as the full open gives it: the file opened as a caller's file is (read-write, its
// structure checked), its exam loaded whole. A file that cannot be read, or whose exam has no patient
// identifier, is listed under the placeholder name with the identifier from its file name and its date.
inline TArcFileEntry ArcEntryByFullOpen(const std::string& path, const std::string& dirName, int32_t fileTime) {
  TArcFileEntry e;
  e.dirName = dirName;
  e.fileName = dirName;
  e.fileTime = fileTime;
  std::unique_ptr<TKVFFile> file = TKVFFile::Init(path, {}, TKVFMode::Open);
  std::unique_ptr<TExamData> exam = file->Code() == kvfOk ? file->ReadExam() : nullptr;
  if (exam) {
    e.patId = TrimShortText(exam->header.patId.Text()).substr(0, kArcPatIdWidth);
    e.patName = FormatPatInfo(GetShortPatientName(*exam, kArcPatNameWidth), kArcPatNameWidth);
    e.day = exam->header.startDate.day;
    e.month = exam->header.startDate.month;
    e.year = exam->header.startDate.year;
    e.readings = exam->header.trials;
    e.waves = exam->hasWaves ? 1 : 0;
    e.ecg = exam->hasECG ? 1 : 0;
    int row = exam->MeasNum2Idx(1);
    for (int i = 1; i <= exam->RowCount() && row == 0; ++i)
      if (exam->Row(i).IsReading()) row = i;
    e.measTime = (row != 0 ? exam->Row(row).time : exam->header.startTime) * 60;
    e.age = exam->header.age;
    e.monType = file->MonInfo()[kMiFamily];
  }
  if (e.patId.empty()) {
    const auto dot = dirName.rfind('.');
    e.patId = dirName.substr(0, std::min<size_t>(dot, kArcPatIdWidth));
    e.patName = "??????. ?. ?.";
    DosDate(fileTime, e.day, e.month, e.year);
  }
  return e;
}

inline std::vector<uint8_t> ArcCheckBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool ArcCheckWrite(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
  ::unlink(path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok && ::chmod(path.c_str(), mode) == 0;
}

struct TArcCheck {
  bool agree = false;       // the index lists the file as the full open gives it
  bool untouched = false;   // its bytes, mode and time are as they were
  TArcFileEntry listed, expected;
};

// Lists the bytes as the one file "CHECK001.KVF" of the folder (index file in indexFolder) and compares the
// entry with the full open of a copy of them in the other folder. The listed file is made read-only: the
// listing must not make it writable.
inline TArcCheck CheckArcDetails(const std::vector<uint8_t>& bytes, const std::string& folder,
                                 const std::string& indexFolder, const std::string& otherFolder) {
  TArcCheck c;
  const std::string name = "CHECK001.KVF";
  const std::string listed = folder + "/" + name;
  const std::string copy = otherFolder + "/" + name;
  ::unlink((indexFolder + "/" + kArcIndexFileName).c_str());
  if (!ArcCheckWrite(listed, bytes, 0444) || !ArcCheckWrite(copy, bytes, 0644)) return c;
  struct stat before{};
  ::stat(listed.c_str(), &before);

  TArcFolder entry{folder + "/", indexFolder + "/", {}};
  if (!BuildArcFileList(entry) || entry.files.size() != 1) return c;
  c.listed = entry.files[0];
  c.expected = ArcEntryByFullOpen(copy, name, c.listed.fileTime);
  const TArcFileEntry& a = c.listed;
  const TArcFileEntry& b = c.expected;
  c.agree = a.patId == b.patId && a.patName == b.patName && a.day == b.day && a.month == b.month &&
            a.year == b.year && a.fileName == b.fileName && a.readings == b.readings && a.waves == b.waves &&
            a.ecg == b.ecg && a.dirName == b.dirName && a.age == b.age && a.monType == b.monType &&
            a.measTime == b.measTime;

  struct stat after{};
  ::stat(listed.c_str(), &after);
  c.untouched = ArcCheckBytes(listed) == bytes && after.st_mode == before.st_mode &&
                after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
  ::chmod(listed.c_str(), 0644);
  return c;
}

}  // namespace sfygox
