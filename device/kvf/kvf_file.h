// The KVF monitoring-data file (TKVFFile): magic, version, the INFO chunk (header fields and monitor
// information block), the ETBL chunk (wave index and chunk directory), the exam object and the chunks
// appended after it (WAVE, MARK, REVINFO, EXAMSETTINGS, MEASURESEXT, EXTPARAMS, RESUME). Every change
// is written through at once, so the file is consistent after each operation; a file the user keeps is
// saved as a whole through a copy that replaces it (SaveKVFFile), never rewritten in place.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kvf/kvf_stream.h"
#include "kvf/prog_rec.h"
#include "process/mon_info.h"

namespace sfygox {

class TEdMarkList;
class TExamData;
class TMeasProcess;

// Internal result codes of the file object (the exported functions turn them into the status byte).
inline constexpr uint8_t kvfOk = 0;
inline constexpr uint8_t kvfNotKVF = 16;       // magic, tag, ETBL length or capacity wrong; bad object
inline constexpr uint8_t kvfNoMemory = 26;
inline constexpr uint8_t kvfBadVersion = 27;
inline constexpr uint8_t kvfStreamError = 32;  // open, read, write or seek failed; read-only; pack failed
inline constexpr uint8_t kvfNoExam = 34;
inline constexpr uint8_t kvfNoWave = 36;
inline constexpr uint8_t kvfNoRevInfo = 39;
inline constexpr uint8_t kvfWaveStored = 49;
inline constexpr uint8_t kvfBadNumber = 51;    // reading number outside 1..capacity

inline constexpr char kKVFMagic[] = "PULVODATA";
inline constexpr uint16_t kKVFVersion = 2;
inline constexpr size_t kFileHeadSize = 15;        // magic, version, reserved word
inline constexpr uint32_t kInfoLength = 376;
inline constexpr size_t kInfoChunkSize = 4 + 4 + kHeaderFieldsSize + kMonInfoSize + 4;  // 289
inline constexpr size_t kWaveEntrySize = 13;
inline constexpr size_t kChunkDirSize = 17;
inline constexpr size_t kExtDirSize = 65;
inline constexpr size_t kRevInfoSize = 324;
inline constexpr size_t kExamSettingsSize = 74;
inline constexpr size_t kExtExamInfoSize = 182;
inline constexpr uint32_t kRevInfoLength = 2052;
inline constexpr uint32_t kExamSettingsLength = 2052;
inline constexpr uint32_t kResumeFirstLength = 4106;
inline constexpr int kExtSlotMeasuresExt = 14;
inline constexpr int kExtSlotResume = 15;

// Chunk tags (raw ASCII, no length byte, no terminator).
inline constexpr std::string_view kTagInfo = "INFO";
inline constexpr std::string_view kTagEtbl = "ETBL";
inline constexpr std::string_view kTagWave = "WAVE";
inline constexpr std::string_view kTagMark = "MARK";
inline constexpr std::string_view kTagRevInfo = "REVINFO";
inline constexpr std::string_view kTagExamSettings = "EXAMSETTINGS";
inline constexpr std::string_view kTagMeasuresExt = "MEASURESEXT";
inline constexpr std::string_view kTagExtParams = "EXTPARAMS";
inline constexpr std::string_view kTagResume = "RESUME";
// The EXAMSETTINGS chunk: its 74-byte record, 438 zero bytes, then the EXTEXAMINFO sub-block, whose
// first 12 bytes are its name with a zero byte and whose text starts at its byte 32.
inline constexpr size_t kExamSettingsGap1 = 438;
inline constexpr char kExtExamInfo[12] = "EXTEXAMINFO";
inline constexpr size_t kExtExamInfoTextAt = 32;

// Wave index entry (13 bytes).
struct TWaveEntry {
  uint8_t state = 0;  // 0 no raw record, 1 WAVE stored, 2 WAVE and MARK stored
  int32_t waveOffset = 0;
  int32_t waveSize = 0;
  int32_t markOffset = 0;
  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
  bool operator==(const TWaveEntry&) const = default;
};

// Chunk directory (17 bytes) and extension directory (65 bytes).
struct TChunkDir {
  uint8_t flag = 0;
  int32_t revInfo = 0;
  int32_t extParams = 0;
  int32_t examSettings = 0;
  int32_t extDir = 0;
  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
};
struct TExtDir {
  uint8_t flag = 0;
  std::array<int32_t, 16> slots{};
  void ReadFrom(std::span<const uint8_t> b);
  void WriteTo(std::span<uint8_t> b) const;
};

using TRevInfo = std::array<uint8_t, kRevInfoSize>;

// Open reads and writes (read-only on a read-only medium); ReadOnly never writes, whatever the medium.
enum class TKVFMode : uint8_t { Create, Open, ReadOnly };

class TKVFFile {
 public:
  // TKVFFile.Init: always answers an object; Code() tells the outcome. In create mode the monitor
  // information block is copied (its capacity set to 1024); in open mode it is read from the file.
  static std::unique_ptr<TKVFFile> Init(const std::string& path, std::span<const uint8_t> monInfo, TKVFMode mode);
  // Create mode over a stream already open for writing and locked (a work file of TFileReplacement); the
  // object goes by the path.
  static std::unique_ptr<TKVFFile> CreateOn(std::unique_ptr<TKVFStream> stream, const std::string& path,
                                            std::span<const uint8_t> monInfo);
  ~TKVFFile();  // Done: closes the file
  TKVFFile(const TKVFFile&) = delete;
  TKVFFile& operator=(const TKVFFile&) = delete;

  uint8_t Code() const { return code_; }
  void SetCode(uint8_t c) { code_ = c; }
  const std::string& Path() const { return path_; }
  // The file was renamed: the object goes on under its new name.
  void SetPath(std::string path) { path_ = std::move(path); }
  const TMonInfo& MonInfo() const { return monInfo_; }
  const TProgRec& HeaderInfo() const { return header_; }
  bool HasExam() const;
  bool HasWaves() const { return monInfo_[kMiHasWaves] != 0; }
  uint16_t Capacity() const;  // 512 or 1024 (the INFO capacity word)
  size_t WaveTableSize() const;
  bool ReadOnly() const { return readOnly_; }
  uint16_t Version() const { return version_; }
  int64_t FileSize() const;
  TKVFStream& Stream() { return *stream_; }

  // The exam.
  uint8_t WriteExam(TExamData& exam);
  uint8_t Update(TExamData& exam);
  std::unique_ptr<TExamData> ReadExam();
  uint8_t WriteDirectories();
  uint8_t WriteExamSettings(TExamData& exam);
  uint8_t WriteMeasuresExt(TExamData& exam);
  uint8_t WriteExtParams(TExamData& exam);

  // Raw records and their marks.
  uint8_t StoreWave(const TMeasProcess& p);
  bool WaveStored(int number) const;
  std::unique_ptr<TMeasProcess> LoadWave(int number);
  uint8_t StoreMarks(TMeasProcess& p);
  // The mark lists of a calculation over the whole file, written as every change of a kept file is: into a
  // copy of the file that then replaces it, so that a failed or killed write leaves the old file whole. This
  // object then stands for the new file (and holds its lock). 0 also when nothing was to be written (no list
  // the reader would take, a read-only file, a file waiting for its repair); on a failure the file and this
  // object stay as they were and the code tells the failure (32 also for a file another program changed).
  // The lists are taken from the records. One that could not be written (a failed write, a file waiting for
  // its repair) is kept with this object and goes into the file with the next save (SaveKVFFile).
  uint8_t StoreMarksReplacing(std::vector<std::unique_ptr<TMeasProcess>>& records);
  bool MarksPending() const { return !pendingMarks_.empty(); }
  // Stores the lists waiting with this object into a copy of its file (the copy a save writes); they keep
  // waiting here until that copy has taken the file's place (ForgetPendingMarks).
  uint8_t StorePendingMarksInto(TKVFFile& copy);
  void ForgetPendingMarks();
  bool CheckMarks();

  // The file under the path is still the one this object opened, as it was then or as this object last
  // wrote it: the same file (device and inode; for a link, the file it names), of the same size and
  // modification time. False when another program rewrote it in place or put another file at its name.
  bool StillTheOneOpened() const;
  // Takes the file as it is now for the one opened (after this object wrote it).
  void RememberIdentity();
  // The last failure of the open or of ReadExam was the file ending before its structure did (an empty or
  // cut-short file), not a file that could not be opened or read.
  bool CutShort() const { return cutShort_; }

  // A file whose MARK chunks fail their checks is not rewritten when it is opened: the object forgets
  // those chunks (their readings' marks are computed again) and waits for a save, which keeps a copy of
  // the file as it was before it writes the repair. Until then no mark list is written into it.
  void HoldRepair();
  bool RepairPending() const { return repairPending_; }

  // A copy of this file at a new path, written through the write path, and an object over it that holds
  // what this object holds in memory (the wave index and directories, which are the truth while a file is
  // open, and any repair waiting). Null when the copy could not be written (the caller removes the file).
  std::unique_ptr<TKVFFile> CopyInto(std::unique_ptr<TKVFStream> to, const std::string& path);

  // Revision record.
  uint8_t WriteRevInfo(const TRevInfo& rec);
  std::unique_ptr<TRevInfo> ReadRevInfo();

  // Read access for tests and tools.
  const TWaveEntry& WaveEntry(int n) const { return waves_[static_cast<size_t>(n)]; }
  const TChunkDir& ChunkDir() const { return dir_; }
  const TExtDir& ExtDir() const { return extDir_; }
  int64_t ExamPosition() const { return examPos_; }
  bool ResumePresent() const { return resumePresent_; }
  bool MeasuresExtPresent() const { return measuresExtPresent_; }

 private:
  TKVFFile() = default;
  TKVFFile& operator=(TKVFFile&&) = default;  // takes over a replacing copy (StoreMarksReplacing)
  // A list the reader would refuse (no marks, as without the outside analysis library, or a slot count of
  // its own) is never stored: it would only make the file fail its checks.
  static bool MarksStorable(const TEdMarkList* list);
  void Create(std::span<const uint8_t> monInfo, std::unique_ptr<TKVFStream> stream);
  void Open(bool readOnly);
  void Parse();  // reads and checks the structure of the open stream (the steps of Open)
  uint8_t Fail(uint8_t code);  // clears the stream error, records and answers the code
  uint8_t WriteEntry(int n);
  uint8_t StoreMarkList(int n, const TEdMarkList& list);
  uint8_t WriteChunkDir();
  uint8_t WriteResume(TExamData& exam);
  uint8_t WriteExamBody(TExamData& exam);  // settings, extended rows, conclusion, extended parameters
  bool ChunkAt(int64_t offset, int64_t end) const;  // some known chunk starts inside (offset, end)
  bool EntryInFile(const TWaveEntry& e) const;
  // Offsets are read from the file and may point anywhere. A chunk is rewritten where an offset says only
  // when the place holds that chunk: behind the exam object, inside the file, starting with the chunk's
  // tag, and with no other known chunk starting inside it; otherwise the chunk is placed anew at the end.
  int64_t ExamEnd() const;
  bool RewritableAt(int64_t offset, int64_t size, std::string_view tag);
  bool ExtDirRewritable() const;
  std::vector<int> UnsoundMarkEntries();  // entries whose MARK chunk cannot be read or overlaps another

  uint8_t code_ = 0;
  std::string path_;
  TProgRec header_;
  std::unique_ptr<TKVFStream> stream_;
  uint16_t version_ = kKVFVersion;
  TMonInfo monInfo_{};
  int64_t infoPos_ = 0;
  int64_t examPos_ = 0;
  int64_t etblPos_ = 0;
  int64_t dirPos_ = 0;
  std::array<TWaveEntry, 1025> waves_{};  // entries 1..1024
  TChunkDir dir_;
  TExtDir extDir_;
  bool resumePresent_ = false;
  bool measuresExtPresent_ = false;
  uint32_t endWord_ = 0;
  bool readOnly_ = false;
  bool repairPending_ = false;
  bool cutShort_ = false;
  struct TIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    struct timespec mtime {};
  } identity_;
  std::vector<std::pair<int, std::unique_ptr<TEdMarkList>>> pendingMarks_;  // reading number, its list
};

// Free functions.
// Bytes of the wave index for the INFO capacity word: 6656 for 512, 13312 for 1024, 0 for any other.
size_t WaveIndexSize(uint16_t capacityWord);
// The path lies on a read-only medium (where files are opened read-only and never packed). The read-only
// attribute of a file opened for writing is cleared by the open itself, once it holds the file
// (TKVFStream::OpenFile), so that an open that is refused changes nothing.
bool KVFOnReadOnlyMedium(const std::string& path);
std::string KVFTempName(const std::string& path);
std::string KVFTempFolder(const std::string& path);
uint8_t PackKVFFileByPath(const std::string& path);
// Opens a file for a caller: read-write (read-only on a read-only medium), with its structure checked. A
// file whose marks fail the checks is opened as it is, with its repair held for the next save
// (TKVFFile::HoldRepair); opening never writes into the file. Opened read-only it is never written at all:
// what is computed for it (marks, extended values, the repair of its marks) stays in memory. cutShort, when
// given, tells a failure because the file ends too early (it could be opened and locked, so it is not in use).
std::unique_ptr<TKVFFile> OpenKVFFileObject(const std::string& path, uint8_t& code, bool readOnly = false,
                                            bool* cutShort = nullptr);

// Saves an exam into the file it was read from, as a whole: a copy of the file is updated with the exam
// and replaces the file (TFileReplacement); a file waiting for its repair first gets the copy of its old
// state kept beside it (KVFDamagedName). Answers the object of the new file, which holds the file's lock
// and takes the old object's place, whenever the file was replaced, and code 0 when the save is complete.
// On any failure the file and the old object stay as they were and the exam keeps its changed flag. A file
// that another program changed since it was opened (StillTheOneOpened) is not saved (code 32): the save
// would mix its content with what this object holds. Mark lists waiting (MarksPending) go in with the save.
std::unique_ptr<TKVFFile> SaveKVFFile(TKVFFile& file, TExamData& exam, uint8_t& code);
// The name of the kept copy of a damaged file: its name with the extension ".damaged", and for a second
// and later copy "-2", "-3" ... before the extension.
std::string KVFDamagedName(const std::string& path, int copy);

// The 74-byte exam settings record built from an exam, and applied to one.
void BuildExamSettings(const TExamData& exam, std::span<uint8_t> rec);
void ApplyExamSettings(TExamData& exam, std::span<const uint8_t> rec);

}  // namespace sfygox
