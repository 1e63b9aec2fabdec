// The byte stream under a KVF file and under every stored object: a file (opened for exclusive use)
// or a memory buffer. Its error state is sticky: after a failed read, write or seek every further
// operation does nothing until ClearError().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct stat;

namespace sfygox {

class TKVFFile;

// Stream registration numbers of the objects stored in a KVF file (KVFStreamTypes).
inline constexpr uint32_t kStreamNoObject = 0;
inline constexpr uint32_t kStreamExamData = 5001;     // TExamData
inline constexpr uint32_t kStreamMeasProcess = 5002;  // TMeasProcess
inline constexpr uint32_t kStreamEdMarkList = 5003;   // TEdMarkList
inline constexpr uint32_t kStreamExtParams = 5301;    // TExtParamTable
inline constexpr uint32_t kStreamResumeText = 6987;   // TResumeText
bool IsRegisteredStreamType(uint32_t number);

// Stream status values (0 fine).
inline constexpr int kStreamOk = 0;
inline constexpr int kStreamReadError = -3;
inline constexpr int kStreamWriteError = -4;
inline constexpr int kStreamSeekError = -5;
inline constexpr int kStreamOpenError = -1;

enum class TStreamOpen : uint8_t {
  Create,     // create or replace, read and write; a symbolic link at the path is never followed
  ReadWrite,  // existing file, read and write
  ReadOnly,   // existing file, read only
};

class TKVFStream {
 public:
  // A memory stream (empty, or over the given bytes).
  TKVFStream();
  explicit TKVFStream(std::vector<uint8_t> bytes);
  ~TKVFStream();
  TKVFStream(const TKVFStream&) = delete;
  TKVFStream& operator=(const TKVFStream&) = delete;

  // Opens a file for this process's exclusive use: a writer holds an exclusive lock, a reader a
  // shared one, so a second open of the same path for writing fails, as does a writer while a
  // reader holds it. Status kStreamOpenError when the open or the lock fails; ErrnoValue() tells why
  // (EWOULDBLOCK: another holds the file). The file answered is the one the path names once the lock is
  // held (a file renamed over the path meanwhile is opened anew). A writer of an existing file whose owner
  // lacks write permission (the read-only attribute) gets it, but only once the file is locked: a refused
  // open changes nothing.
  static std::unique_ptr<TKVFStream> OpenFile(const std::string& path, TStreamOpen mode);
  // An open that cleared the file's read-only attribute and then found the file unusable (not a KVF
  // file, cut short) gives it back, so that the failed open leaves the file as it was.
  void UndoClearedReadOnly();
  // A stream over a descriptor that is open for reading and writing and already locked; the stream owns it.
  static std::unique_ptr<TKVFStream> Adopt(int fd);

  bool Read(void* dst, size_t n);
  bool Write(const void* src, size_t n);
  bool WriteZeros(size_t n);
  bool Seek(int64_t pos);
  bool Skip(int64_t n) { return Seek(pos_ + n); }
  int64_t Position() const { return pos_; }
  int64_t Size() const;
  bool Truncate(int64_t size);

  bool Ok() const { return status_ == kStreamOk; }
  int Status() const { return status_; }
  void SetStatus(int s) { status_ = s; }
  void ClearError() { status_ = kStreamOk; }
  int ErrnoValue() const { return errno_; }

  // Sized reads and writes in little-endian order; a failed read answers 0.
  uint8_t ReadU8();
  uint16_t ReadU16();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32();
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  void WriteU8(uint8_t v) { Write(&v, 1); }
  void WriteU16(uint16_t v);
  void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
  void WriteU32(uint32_t v);
  void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
  // Reads n bytes and compares them with the tag; false (status unchanged) on a mismatch.
  bool ReadTag(std::string_view tag);

  // The file this stream belongs to: the object readers and writers learn the wave capacity from it.
  TKVFFile* File() const { return file_; }
  void SetFile(TKVFFile* f) { file_ = f; }
  // Wave capacity of the owning file (512 or 1024); 1024 for a stream without a file unless set.
  uint16_t WaveCapacity() const;
  void SetMemoryCapacity(uint16_t c) { memCapacity_ = c; }

  bool IsFile() const { return fd_ >= 0; }
  // The file's status (fstat); false for a memory stream or when it fails.
  bool FileStatus(struct stat& st) const;
  const std::vector<uint8_t>& Memory() const { return mem_; }
  bool Sync();

 private:
  // Small reads of a file are served from a block read ahead at the place of the read that missed it.
  static constexpr size_t kSmallRead = 256;
  static constexpr size_t kReadAhead = 2048;
  // Reads n bytes at the offset, or (uptoEnd) as many as the file holds up to n. False on an error, or
  // when the file ends first and uptoEnd is not set.
  bool ReadAt(uint8_t* out, size_t n, int64_t at, size_t& got, bool uptoEnd);

  int fd_ = -1;
  std::vector<uint8_t> window_;  // the block read ahead, and its place (-1: none)
  int64_t windowPos_ = -1;
  std::vector<uint8_t> mem_;
  int64_t pos_ = 0;
  int status_ = kStreamOk;
  int errno_ = 0;
  bool dead_ = false;  // a file that could not be opened: every operation fails
  int clearedMode_ = -1;  // the mode before the open cleared the read-only attribute (-1: it did not)
  TKVFFile* file_ = nullptr;
  uint16_t memCapacity_ = 1024;
};

}  // namespace sfygox
