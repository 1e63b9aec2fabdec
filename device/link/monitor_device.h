// The family of monitor objects behind an open monitor. TMonitorDevice is the root: it holds what every
// monitor has (its information record, revision texts, schedule bounds, flags, the last result) and
// answers every operation with a refusal. The memory-reading monitor of the older generations and its
// model objects (memory_monitor.h, monitor_models.h) replace single operations.
//
// No operation raises: each leaves its outcome in LastResult(), a status value (0 success, 7 no or
// another monitor, 10 communication error, 13 not programmed, 14 holds data, 16 data damaged, 17 blocked,
// 18 refused or hardware failure, 19 file error, 21 user break, 26 no memory for a raw record).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "kvf/exam_rows.h"
#include "kvf/kvf_file.h"
#include "kvf/prog_rec.h"
#include "link/schedule_bounds.h"
#include "process/mon_info.h"

namespace sfygox {

class TExamData;
class TMeasProcess;
class TProgress;

// Open kinds.
inline constexpr uint8_t kOpenNone = 0;
inline constexpr uint8_t kOpenReading = 1;
inline constexpr uint8_t kOpenProgramming = 2;
inline constexpr uint8_t kOpenOnline = 3;

// Where a monitor's memory is read from: the monitor over the link, or a memory image file.
enum class TMemorySource : uint8_t { Monitor = 0, Image = 1 };

// The newest reading handed out by an online read.
struct TOnlineReading {
  TReadingRow row;
  TExtRow ext;
};

// The revision record holds the monitor's two text slots: each a kind byte and a text of up to 160
// characters with its length byte.
inline constexpr std::size_t kTextSlotWidth = 160;

class TMonitorDevice {
 public:
  TMonitorDevice(TProgRec& prog, uint8_t openKind);
  virtual ~TMonitorDevice();  // Done: closes the port, takes the link down
  TMonitorDevice(const TMonitorDevice&) = delete;
  TMonitorDevice& operator=(const TMonitorDevice&) = delete;

  // ---- operations, in the order of their slots ----
  virtual void Setup(TProgress* progress);
  virtual void RunMeasCycle(uint8_t reason);
  virtual bool MeasCycleInProgress();
  virtual void StopMeasCycle();
  virtual void StopMonitoring();
  virtual bool CanRunOnline();
  // Online work: the newest reading when there is one not handed out yet (true), and its raw record.
  virtual bool ReadOnlineData(TOnlineReading& out, TProgress* progress, std::unique_ptr<TMeasProcess>& wave);
  virtual std::unique_ptr<TExamData> ReadExam(TProgress* progress);
  virtual bool HasWave(int number);
  virtual std::unique_ptr<TMeasProcess> ReadWave(int number);
  virtual int SysOffset() const;
  virtual int MeanOffset() const;
  virtual int ThirdOffset() const;
  virtual void DumpMemory(const std::string& path);
  // Removes the voice notes of a data file: the folder named by the path (the data file's name with the
  // extension ".snd"), or the ".wav" files named after the path.
  virtual uint8_t DeleteWaveFiles(const std::string& path);
  virtual bool ExamAssigned(TExamData* exam);
  virtual void RunClockTest();
  virtual void Update();
  virtual TScheduleBounds GetScheduleBounds() const;
  virtual bool SetCachePath(const std::string& path, bool flag);
  virtual bool SaveSoundFiles(TProgress* progress, const std::string& path, bool flag);

  // ---- state ----
  uint8_t LastResult() const { return lastResult_; }
  uint8_t OpenKind() const { return openKind_; }
  const TMonInfo& InfoRecord() const { return info_; }
  const TRevInfo& RevisionRecord() const { return rev_; }
  bool HasRevision() const { return rev_[0] != 0 || rev_[kRevHalf] != 0; }
  const TScheduleBounds& Bounds() const { return bounds_; }
  bool Programmed() const { return programmed_; }
  bool Damaged() const { return damaged_; }
  int16_t ReadingCount() const { return readingCount_; }
  TMemorySource Source() const { return source_; }
  bool StoresWaves() const { return info_[kMiHasWaves] != 0; }
  uint8_t LockState() const { return info_[kMiLockState]; }
  TProgRec& ProgRecord() { return *prog_; }
  // The identifier a save gives the download (set by the save start, trimmed).
  void SetNewPatientId(const std::string& id) { newPatientId_ = id; }
  const std::string& NewPatientId() const { return newPatientId_; }

 protected:
  static constexpr std::size_t kRevHalf = 162;

  // Text slot k (1 or 2) of the revision record: emptied, or given its kind byte k and the text.
  void ClearTextSlot(int k);
  void SetTextSlot(int k, const std::string& text);
  // The exam a read of the monitor's recording starts from: the programming record as its header, and the
  // programmed age (when it is a patient's age, 3 to 120) also as the patient's age text, which is what
  // the record shows as the patient's age.
  std::unique_ptr<TExamData> NewExam() const;

  TMonInfo info_{};
  std::array<uint8_t, 14> ident_{};
  TRevInfo rev_{};
  TScheduleBounds bounds_{};
  bool programmed_ = false;
  bool damaged_ = false;
  int16_t readingCount_ = 0;
  uint8_t openKind_ = kOpenNone;
  uint8_t requestedKind_ = kOpenNone;
  uint8_t lastResult_ = 0;
  TProgRec* prog_;
  TMemorySource source_ = TMemorySource::Monitor;
  int16_t lastOnlineCount_ = 0;
  bool autoRestart_ = false;
  std::string newPatientId_;
};

}  // namespace sfygox
