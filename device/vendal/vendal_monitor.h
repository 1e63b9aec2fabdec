// The newest monitor generation (and its memory cards), driven entirely through the generation's SDK library:
// the monitor object TVendal, which the library's workers, the download, the programming and the online
// functions treat like the older generations' objects.
//
// vendal_open.cpp: opening (by interface code and port, or from a card folder), the wait for the SDK's
// asynchronous operations, identification, the programming-record read-out, the data cache and closing.
// vendal_readings.cpp, vendal_signals.cpp, vendal_voice.cpp: the SDK's results, signal channels, marks,
// steps and voice channel turned into readings, raw records, WAV files and events.
// vendal_setup.cpp: programming and online measurement.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/info_block.h"
#include "link/monitor_device.h"
#include "vendal/cache_folder.h"
#include "vendal/vdl_api.h"

namespace sfygox {

class TProgress;

// Outcomes of the signature conversion and the programming read-out.
inline constexpr uint8_t kVendalRead = 1;
inline constexpr uint8_t kVendalNotRead = 6;

// Raw records of this generation: 100 samples per second, at most 32763 samples per window.
inline constexpr int kVendalSampleRate = 100;
inline constexpr int32_t kMaxWindowSamples = 32763;
inline constexpr int kMaxVendalResults = 1024;
inline constexpr int kMaxSelectedChannels = 8;
// Results more than 8 days less one minute after the first do not belong to the monitoring.
inline constexpr int64_t kMonitoringSpanSeconds = 691140;

// One selected signal channel with its setting, range and sessions.
struct TVendalChannel {
  int32_t number = 0;
  uint8_t type = 0;
  float rate = 0;          // samples per second
  int16_t fullScale = 0;
  int32_t maximum = 0;
  int32_t minimum = 0;
  struct Session {
    int32_t start = 0;  // ms on the signal time axis
    int32_t count = 0;  // samples
  };
  std::vector<Session> sessions;
};

// The stretch of one channel that becomes one reading's raw record array.
struct TVendalWindow {
  int32_t from = 0, to = 0;    // the measurement's own span (ms)
  int32_t start = 0, end = 0;  // the window (ms)
  int16_t session = -1;
  int32_t first = 0;     // first sample in the session
  int32_t count = 0;     // samples taken from the session
  int32_t length = 0;    // window length in samples
  int32_t position = 0;  // where the session's samples start in the window
};

struct TVendalMark {
  int32_t time = 0;
  uint8_t type = 0;
  uint8_t channel = 0;
};

struct TVendalStep {
  int32_t start = 0, end = 0;
  uint16_t first = 0, second = 0;
};

struct TVendalMeasurement {
  bool hasResult = false;
  int32_t from = 0, to = 0, shift = 0;
  std::vector<int32_t> peaks;  // mark times, reduced by the shift
  std::vector<TVendalStep> steps;
};

struct TVoiceNote {
  uint16_t session = 0;
  uint16_t place = 0;    // its place in the time order of readings and voice notes, from 1
  int32_t start = 0;     // ms
  double unixTime = 0;   // seconds since 1970-01-01
};

class TVendal : public TMonitorDevice {
 public:
  // The SDK handle of the open in progress passes to the object.
  TVendal(TProgRec& prog, uint8_t openKind, int32_t handle);
  ~TVendal() override;  // Done: the SDK's current device closed, the owned cache removed

  // Construction steps after the object exists: identification, programming read-out, open kind.
  void Construct();

  void Setup(TProgress* progress) override;
  void RunMeasCycle(uint8_t reason) override;
  bool MeasCycleInProgress() override;
  void StopMeasCycle() override;
  void StopMonitoring() override;
  bool CanRunOnline() override { return true; }
  bool ReadOnlineData(TOnlineReading& out, TProgress* progress, std::unique_ptr<TMeasProcess>& wave) override;
  std::unique_ptr<TExamData> ReadExam(TProgress* progress) override;
  bool HasWave(int number) override;
  std::unique_ptr<TMeasProcess> ReadWave(int number) override;
  void DumpMemory(const std::string& path) override;
  uint8_t DeleteWaveFiles(const std::string& path) override;
  bool ExamAssigned(TExamData* exam) override;
  void Update() override;
  bool SetCachePath(const std::string& path, bool owned) override;
  bool SaveSoundFiles(TProgress* progress, const std::string& path, bool owned) override;

  // Added by this generation: the programming record as the monitor holds it (1 read, 6 not read), and the
  // readings of the exam (1).
  uint8_t ReadProgramming(TProgRec& out);
  uint8_t ReadReadings(TExamData& exam);

  // The signature read again through the SDK and converted as the open converts it, in the older monitors'
  // block layout (InfoBlockOfRecord); false when the SDK did not give it.
  bool ReadSignatureBlock(TInfoBlock& block);

  // The number of results that belong to the monitoring (the first 1024 at most).
  int16_t CountReadings();

  int32_t Handle() const { return handle_; }
  uint8_t InterfaceCode() const { return interfaceCode_; }
  const std::string& DataFolder() const { return dataFolder_; }
  int32_t ValidInfoCount() const { return validCount_; }
  void SetValidInfoCount(int32_t n) { validCount_ = n; }
  void SetInitialise(bool on) { autoRestart_ = on; }
  void SetLastResult(uint8_t r) { lastResult_ = r; }
  bool SignalAvailable(int type) const { return type >= 0 && type < vdl::kSignalTypes && available_[type]; }
  bool SignalPresent(int type) const { return type >= 0 && type < vdl::kSignalTypes && present_[type]; }
  const std::array<uint8_t, 14>& Identification() const { return ident_; }
  const std::array<uint8_t, vdl::kSignatureSize>& Signature() const { return signature_; }
  const std::vector<TVoiceNote>& VoiceNotes() const { return voiceNotes_; }
  const TCacheFolder& Cache() const { return cache_; }
  // Whether a download also caches the signals and writes the voice notes' sound files: a direct link
  // to the monitor, or a card folder that lies on a removable memory card.
  bool SoundFilesWanted() const;

  // The windows of a measurement (built on first use).
  const std::vector<TVendalWindow>& WindowsOf(int measurement);

 private:
  // Signature conversion into the information record: 1, or 6 when the SDK did not give it.
  uint8_t ConvertSignature();
  // Update's work: the tables emptied, the signature converted and the programming read again; false when
  // the signature could not be read.
  bool Refresh();
  void Identify();
  void EmptyTables();
  void SelectChannels();
  void FillArrayDescriptions();
  void BuildWindows();
  void BuildMeasurements();
  bool ReadResult(int index, std::array<uint8_t, vdl::kResultSize>& out) const;
  std::vector<TVendalMark> ReadMarks() const;
  // The interface-dependent failure of a programming step: 10 over a link, 19 on a card, 54 otherwise.
  uint8_t LinkOrCardFailure(uint8_t onCard) const;

  int32_t handle_ = -1;
  TCacheFolder cache_;
  std::array<uint8_t, vdl::kSignatureSize> signature_{};
  std::array<uint8_t, vdl::kSetupSize> setup_{};
  std::array<bool, vdl::kSignalTypes> available_{};
  std::array<bool, vdl::kSignalTypes> present_{};
  uint8_t interfaceCode_ = 0;
  std::string dataFolder_;
  bool measuring_ = false;
  int32_t validCount_ = 0;

  // Tables of the data conversion.
  bool selected_ = false;
  std::vector<TVendalChannel> channels_;
  bool windowsBuilt_ = false;
  std::vector<std::vector<TVendalWindow>> windows_;
  bool measurementsBuilt_ = false;
  std::vector<TVendalMeasurement> measurements_;
  std::array<uint8_t, 2048> readingFlags_{};
  std::vector<bool> resultReadable_;
  std::vector<TVoiceNote> voiceNotes_;
};

// Waits for the SDK operation running on the handle: the SDK's progress reaches the counter (value × scale
// added to the counter's done value at the start) and a user break is handed to the SDK until it took
// one. Answers the operation's result (15 after a break).
int32_t WaitVdl(int32_t handle, TProgress* progress, float scale);
// The state for an SDK result: data structure errors 57, file reading errors 32, anything else the state.
uint8_t MapVdlError(int32_t result, uint8_t state);

// Opens the monitor (or the card data) that the library's settings name; state holds the outcome.
std::unique_ptr<TVendal> CreateVendalMonitor(TProgRec& rec, uint8_t openKind, uint8_t& state, TProgress* progress);
// The same for online work; with the initialise flag the monitor is programmed afresh first.
std::unique_ptr<TVendal> CreateVendalOnlineMonitor(TProgRec& rec, uint8_t& state, TProgress* progress,
                                                   bool initialise);

// Seconds since 1970-01-01 and the library's dates (days since 1899-12-30 as the date-time of the records).
int64_t DateTimeToUnix(double dateTime);
double UnixToDateTime(int64_t seconds);
// A start date and minute of the day as seconds since 1970-01-01, and back.
int64_t UnixOfStart(const LibDate& date, int minutes);
void StartOfUnix(int64_t seconds, LibDate& date, int16_t& minutes);

// The cause of a result of this generation (TMeasCause) from its kind and event flags.
uint8_t VendalMeasCause(uint16_t kind, uint8_t flags);

// The SDK intervals of one period (start a and end b in minutes, every m minutes): one, two (across
// midnight) or none (an empty period that may be empty).
struct TSdkInterval {
  int32_t start = 0, end = 0, interval = 0;
  bool operator==(const TSdkInterval&) const = default;
};
void AppendSdkIntervals(int a, int b, int m, bool mayBeEmpty, std::vector<TSdkInterval>& out);

}  // namespace sfygox
