// The import of one foreign or legacy monitoring file into a new KVF file: the job that the file's
// extension chooses, its reader (Load), the patient identifier by the caller's rule, and the writing of the
// new file (Save). The readers of the single formats derive from TImportJob.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <sfygox/sfygox_records.h>

#include "process/mon_info.h"

namespace sfygox {

class TExamData;

// Foreign device codes: the monitor a file came from (byte 0 of the new file's monitor information block).
inline constexpr uint8_t kDevUnknown = 0;
inline constexpr uint8_t kDevOldReport = 1;  // the report files with the 1993 header
inline constexpr uint8_t kDevVesk = 2;       // the maker's older monitors, own table
inline constexpr uint8_t kDevSpaceLabs = 3;
inline constexpr uint8_t kDevSchiller = 4;
inline constexpr uint8_t kDevOscar = 5;
inline constexpr uint8_t kDevOscar2 = 6;
inline constexpr uint8_t kDevAccutracker = 7;
inline constexpr uint8_t kDevTonoport = 8;

// Result codes of the readers and the import.
inline constexpr uint8_t kImpOk = 0;
inline constexpr uint8_t kImpBroken = 16;       // the file's layout is broken
inline constexpr uint8_t kImpStaleTarget = 19;  // an old target file cannot be deleted
inline constexpr uint8_t kImpUnsupported = 27;  // not a supported variant (or an unknown extension)
inline constexpr uint8_t kImpNoSource = 31;
inline constexpr uint8_t kImpReadError = 32;
inline constexpr uint8_t kImpTargetExists = 33;
inline constexpr uint8_t kImpBadParameter = 51;
inline constexpr uint8_t kImpNoSdk = 55;

// What a reader gives: its result code, the device code and the exam it built (none when it made none).
struct TReadOutcome {
  uint8_t code = kImpOk;
  uint8_t device = kDevUnknown;
  std::unique_ptr<TExamData> exam;
  TReadOutcome();
  ~TReadOutcome();
  TReadOutcome(TReadOutcome&&) noexcept;
  TReadOutcome& operator=(TReadOutcome&&) noexcept;
};

class TImportJob {
 public:
  TImportJob();
  virtual ~TImportJob();
  TImportJob(const TImportJob&) = delete;
  TImportJob& operator=(const TImportJob&) = delete;

  // TImportJob.Init: splits the path, keeps the target folder, loads the file and settles the identifier.
  void Init(const std::string& sourcePath, uint8_t rule, const std::string& targetDir);

  uint8_t ResultCode() const { return result_; }
  TExamData* Exam() const { return exam_.get(); }
  std::string TargetName() const;
  bool TargetExists() const;
  virtual void Save();

  const std::string& SourceFolder() const { return sourceFolder_; }
  const std::string& SourceName() const { return sourceName_; }
  const std::string& SourceExtension() const { return sourceExt_; }
  std::string SourcePath() const { return sourceFolder_ + sourceName_ + sourceExt_; }

 protected:
  // Reads the source into a new exam; the base knows no format (27).
  virtual void Load() { result_ = kImpUnsupported; }
  // Takes a reader's outcome as the job's result, device code and exam.
  void Take(TReadOutcome&& r);
  void SettleIdentifier(uint8_t rule);

  uint8_t result_ = kImpOk;
  std::string sourceFolder_;
  std::string sourceName_;
  std::string sourceExt_;
  std::string targetFolder_;
  std::unique_ptr<TExamData> exam_;
  TMonInfo monInfo_{};
  uint8_t foreignDevice_ = kDevUnknown;
};

// The job of the file's extension (".RPT", ".XLA", ".BPR", ".AWP", ".SIG" in either case; any other: the
// base job, which answers 27), loaded, with its identifier settled; none when no file of that name exists.
std::unique_ptr<TImportJob> CreateImportJob(const std::string& sourcePath, const std::string& targetDir,
                                            uint8_t rule);

// Back end of ImportData: answers the status (0 after a new file was written).
uint8_t DoImportData(SfxImportRec* rec);

// The note put in front of a short patient comment when the identifier is replaced.
std::string OldIdNote(const std::string& oldId, const std::string& comment);

}  // namespace sfygox
