// The memory-reading monitor of the older generations: it opens a monitor (information block, programming
// and directory, texts, state), keeps one 2048-byte page of monitor memory cached, and reads the exam and
// the raw reading records out of the monitor's memory - or out of a memory image file written by a dump.
// How a model lays out its memory and which commands it obeys are the model objects' (monitor_models.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/classic_link.h"
#include "link/info_block.h"
#include "link/memory_directory.h"
#include "link/monitor_device.h"

namespace sfygox {

class TMemoryMonitor : public TMonitorDevice {
 public:
  TMemoryMonitor(TProgRec& prog, uint8_t openKind);
  ~TMemoryMonitor() override;

  // Opening for reading or programming (the open kind given at construction): probes when no link is up,
  // reads the information block, the programming with the directory, the two texts and the state, and
  // leaves the outcome in LastResult().
  void Open();
  // Opening for online work: as Open, then either reprograms the monitor with the default programming
  // (initialise) or counts the readings it already holds.
  void OpenOnline(bool initialise);
  // Opening over a memory image file (a dump of a monitor) with the information record the monitor had.
  void OpenImage(const std::string& path, const TMonInfo& info);

  bool ReadOnlineData(TOnlineReading& out, TProgress* progress, std::unique_ptr<TMeasProcess>& wave) override;
  std::unique_ptr<TExamData> ReadExam(TProgress* progress) override;
  bool HasWave(int number) override;
  std::unique_ptr<TMeasProcess> ReadWave(int number) override;
  void DumpMemory(const std::string& path) override;
  void RunClockTest() override;
  void Update() override;
  TScheduleBounds GetScheduleBounds() const override;

  // ---- operations the models replace ----
  virtual int UsedPageCount() const;
  // Loads page into the cache: kind 1 a page request 0x33, kind 2 0xDD. Link result (1 loaded).
  virtual uint8_t LoadMemPage(int kind, int page);
  virtual uint8_t ReadReadings(TExamData& exam);
  virtual uint8_t ReadProgramming(TProgRec& rec);
  virtual uint8_t ReadMonitorState();

  // The information block read again from the monitor (the signature): 1, or the link's answer.
  uint8_t ReadInfoBlockAgain(std::span<uint8_t, kInfoBlockSize> block) { return ReadMonitorInfoBlock(block); }

  // One byte of monitor memory through the page cache: 1, or 4 (refused), 6 (no valid answer), 8 (break).
  uint8_t ReadMemPage(uint32_t address, uint8_t& out);
  // Consecutive bytes through the page cache; the first failing answer.
  uint8_t ReadMemBytes(uint32_t address, std::span<uint8_t> out);
  // Consecutive bytes of raw records, each page loaded once (the record pages below); answers as
  // ReadMemPage.
  uint8_t ReadRecordBytes(uint32_t address, std::span<uint8_t> out);

  uint8_t Geometry() const { return RecordGeometry(info_); }
  uint8_t ModelByte() const { return info_[inforec::kModel]; }
  uint8_t IdentByte() const { return identByte_; }
  const TWaveTable& Waves() const { return waves_; }

 protected:
  uint8_t ReadMonitorInfoBlock(std::span<uint8_t, kInfoBlockSize> block);
  uint8_t ReadTextBlock(int k);
  // The link when none is up: true, or false with the last result of a user break (21) or of none.
  bool EnsureLink(uint8_t noneResult);
  // What both openings do: link, information block, programming, texts, state; false with the last result
  // of the first failure.
  bool OpenShared();
  // Its steps after the link: 1, or the first failing answer.
  uint8_t OpenSteps();
  void AdjustCapabilities();
  void EmptyCache();
  // The last result of a failed link answer: 3 or 4 refused (18), 8 break (21), else 10.
  static uint8_t FailureResult(uint8_t answer);

  bool FromMonitor() const { return source_ == TMemorySource::Monitor; }
  // The cached page lives in the frame buffer's reply area: every other use of the frame buffer empties
  // the cache first.
  std::span<uint8_t, kMemPageSize> CacheData() { return frame_.Payload().first<kMemPageSize>(); }
  void SetCachedPage(int32_t page) { cachedPage_ = page; }
  // A page of the image file into the cache: 1, or 4 when the file is shorter.
  uint8_t LoadImagePage(int page);

  TFrameBuffer frame_;  // the page cache and the classic link's frame buffer
  int32_t cachedPage_ = -1;
  bool cacheValid_ = false;
  // The pages that raw records are read from while an exam's records are downloaded. A record is read
  // from its end (trailer, header part) and then from its start, and each record begins on the page where
  // the one before it ends: with the pages of the record at hand kept, no page is loaded twice. Emptied
  // with the page cache and whenever an exam is read (the monitor's memory may have changed since).
  std::map<int32_t, std::vector<uint8_t>> recordPages_;
  TWaveTable waves_;
  uint8_t identByte_ = 255;
  int imageFd_ = -1;
};

// The default programming written to a monitor that is opened for online work with the initialise flag:
// the library's default record with a mode word of its own class, today's date, the current time,
// 99-minute day and night intervals, no patient and age 30.
void InitDefaultBPInfo(TProgRec& rec);

// A file name made from a patient identifier read from a monitor: path separators and control characters
// become '_', so the name never leaves its folder; "_UNKNOWN" for an empty identifier.
std::string SafeFileNameFromId(const std::string& id);

}  // namespace sfygox
