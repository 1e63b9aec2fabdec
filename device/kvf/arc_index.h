// The archive index: one folder entry per pair of archive folder and index folder that a caller asked for,
// each listing the KVF files of its folder with their patient and recording details. The index file
// "index6.kvx" in the index folder caches those details; a file whose name and time match its record there
// is not opened again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kvf/arc_record.h"

namespace sfygox {

inline constexpr char kArcIndexFileName[] = "index6.kvx";

struct TArcFolder {
  std::string folder;       // with a trailing "/" when not empty
  std::string indexFolder;  // with a trailing "/" when not empty
  std::vector<TArcFileEntry> files;
};

class TArcIndex {
 public:
  TArcIndex();
  ~TArcIndex();  // waits for a build begun and not ended
  TArcIndex(const TArcIndex&) = delete;
  TArcIndex& operator=(const TArcIndex&) = delete;

  // Finds or appends the entry of the pair and builds its file list anew. The entry number, or -1 when the
  // folder cannot be read or either folder is longer than 255 bytes (an entry this call appended is removed
  // again; an existing one keeps its list).
  int16_t Build(const std::string& folder, const std::string& indexFolder);
  // The same in steps, so that the caller's thread stays free while the files are read: Begin starts the
  // build on a thread of its own (false, and nothing started, for a folder longer than 255 bytes), Building
  // answers whether it still runs and how far it is, End waits for it and answers as Build does (-1 also
  // when no build was begun). The entries stay as they were until End. A build begun and not ended is
  // ended by the next Begin (or Build, or Clear).
  bool Begin(const std::string& folder, const std::string& indexFolder);
  bool Building(uint8_t& percent) const;
  int16_t End();

  int Count() const { return static_cast<int>(folders_.size()); }
  const TArcFolder* Entry(int n) const;
  void Clear();

 private:
  struct TJob;
  std::unique_ptr<TJob> job_;
  std::vector<TArcFolder> folders_;
};

// The library's index, created at library start (or at its first use) and disposed at library end.
void CreateArcIndex();
void DisposeArcIndex();
TArcIndex& ArcIndex();

// The entries of the files open under a KVF handle, as their open exams hold them, by path with its Latin
// letters upper-cased (of two handles of one path, the lower), for the files of the folder. Taken on the
// caller's thread, which alone opens and frees handles: a build on another thread never looks at them.
using TOpenArcFiles = std::unordered_map<std::string, TArcFileEntry>;
TOpenArcFiles OpenArcFiles(const std::string& folder);

// How far a build is, read from any thread: the work done of the work known. Each listed file is looked
// up at most once for its record in the index file and read at most once; once the files to read are
// known the total shrinks to what is done and left, so that the share never goes back.
class TArcBuildProgress {
 public:
  void SetTotal(int64_t total);
  void Add();
  int64_t Done() const { return done_; }
  uint8_t Percent() const;  // 0 to 100; 0 while nothing is known

 private:
  std::atomic<int64_t> done_{0};
  std::atomic<int64_t> total_{0};
};

// The file list of a folder: the scan, the records of the index file that still match, the details of every
// other file read from the file itself, and the index file written back. A file whose name is longer than
// the index file keeps is read under its own name (its record there only holds the cut name); previous,
// the folder's list of the last build, spares reading such a file again while it is unchanged. False when
// the folder cannot be read.
// open (the files open under a handle: OpenArcFiles of the folder, taken here when null) and progress are
// given by a caller that runs the build on another thread.
bool BuildArcFileList(TArcFolder& entry, const std::vector<TArcFileEntry>* previous = nullptr,
                      const TOpenArcFiles* open = nullptr, TArcBuildProgress* progress = nullptr);

}  // namespace sfygox
