// The archive index: one folder entry per pair of archive folder and index folder that a caller asked for,
// each listing the KVF files of its folder with their patient and recording details. The index file
// "index6.kvx" in the index folder caches those details; a file whose name and time match its record there
// is not opened again.
#pragma once

#include <cstdint>
#include <string>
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
  // Finds or appends the entry of the pair and builds its file list anew. The entry number, or -1 when the
  // folder cannot be read or either folder is longer than 255 bytes (an entry this call appended is removed
  // again; an existing one keeps its list).
  int16_t Build(const std::string& folder, const std::string& indexFolder);

  int Count() const { return static_cast<int>(folders_.size()); }
  const TArcFolder* Entry(int n) const;
  void Clear() { folders_.clear(); }

 private:
  std::vector<TArcFolder> folders_;
};

// The library's index, created at library start (or at its first use) and disposed at library end.
void CreateArcIndex();
void DisposeArcIndex();
TArcIndex& ArcIndex();

// The file list of a folder: the scan, the records of the index file that still match, the details of every
// other file read from the file itself, and the index file written back. A file whose name is longer than
// the index file keeps is read under its own name (its record there only holds the cut name); previous,
// the folder's list of the last build, spares reading such a file again while it is unchanged. False when
// the folder cannot be read.
bool BuildArcFileList(TArcFolder& entry, const std::vector<TArcFileEntry>* previous = nullptr);

}  // namespace sfygox
