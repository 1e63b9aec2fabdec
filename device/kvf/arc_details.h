// What the archive index lists of a KVF file on disk. The file is read as opening it and loading its exam
// would read it, with the same checks, so that the index lists exactly what an opened file shows - but
// through a descriptor opened read-only and a few positioned reads of only the parts that the listed
// fields come from: no lock is taken, nothing on disk changes (not even the file's attributes) and no
// evaluation is built.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kvf/prog_rec.h"

namespace sfygox {

struct TKVFDetails {
  TProgRec header;        // the exam's header; trials holds the readings that its load counts
  uint8_t monType = 0;    // byte 0 of the monitor information block
  std::string addInfo;    // the additional information text; empty without a readable settings chunk
  bool hasWaves = false;  // the monitor records raw signals and some reading's raw record is stored
  bool hasECG = false;    // ... and the monitor records an ECG channel
  std::optional<int> firstMinutes;  // time of the row numbered 1, else of the first reading; none without
};

// Reads one file through its open descriptor; size is the file's size. A reader keeps its buffers from
// one file to the next. False when the file fails the structure checks of the open or holds no exam that
// the load accepts.
class TKVFDetailsReader {
 public:
  bool Read(int fd, int64_t size, TKVFDetails& out);

 private:
  // The bytes [offset, offset + length) of the file: from the first block read when it holds them, else
  // read into a buffer of their own; null when the file does not hold them all.
  const uint8_t* At(int64_t offset, std::size_t length, std::vector<uint8_t>& into);

  int fd_ = -1;
  int64_t size_ = 0;
  std::vector<uint8_t> head_;  // the first block of the file
  std::vector<uint8_t> rows_;
  std::vector<uint8_t> other_;
};

}  // namespace sfygox
