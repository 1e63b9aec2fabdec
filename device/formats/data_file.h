// The KVF file an export reads: the file object that a KVF handle already holds open for that path (left
// open, never freed here), or one opened for the export and closed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sfygox {

class TKVFFile;

// The file object of the open KVF handle (1 upwards) whose file is the file of path; null when none is.
// Two paths name the same file when they lead to the same file on disk; a path that cannot be looked at
// matches a handle whose path is the same text after trimming blanks and tabs.
TKVFFile* FindOpenKVFFile(const std::string& path);

class TDataFileRef {
 public:
  TDataFileRef() = default;
  ~TDataFileRef();
  TDataFileRef(const TDataFileRef&) = delete;
  TDataFileRef& operator=(const TDataFileRef&) = delete;

  // Finds the open file of the path or opens it. False when neither gives a file; openCode then holds the
  // code of the attempt to open it.
  bool Acquire(const std::string& path, uint8_t& openCode);
  TKVFFile* File() const { return file_; }

 private:
  TKVFFile* file_ = nullptr;
  std::unique_ptr<TKVFFile> owned_;
};

}  // namespace sfygox
