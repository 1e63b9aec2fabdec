// A simulated monitor: one object per generation (the classic-link models and the table-driven models)
// over a common base that holds what every monitor has - its information block, its memory, its firmware
// values, the line it insists on - and the scripted faults that tests arm while it serves.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "memory_image.h"
#include "sim_firmware.h"

namespace monitorsim {

class Wire;

enum class FaultKind {
  kCorruptCrc,    // the reply's CRC is wrong
  kCorruptData,   // a reply byte is changed after the CRC was computed (the same change every time)
  kCorruptDataVarying,  // table-driven: a reply byte is changed after the CRC, another byte each time
  kRefuse,        // the monitor refuses (classic echo 0xFF 0xFF, table status 2)
  kSilence,       // no answer at all
  kWrongPattern,  // the synchronisation pattern differs in one byte
  kErasedReply,   // the reply is all 0xFF with CRC bytes 0xFF 0xFF
  kWrongWakeUp,   // the wake-up is answered with a letter other than 'A'
  kBusyEcho,      // a classic request is echoed with 0x66 0x66 (busy) and still taken
  kExactEcho,     // the classic programming stream is answered with its lead-in (not taken)
  kNotKnown,      // a classic frame is answered as one the monitor does not know (0xAA 0xAA)
};

inline constexpr int kAnyCommand = -1;
inline constexpr int kAnyWord = -1;
// Fault targets: a classic request byte, a classic frame (FrameTarget of its command byte), or a table
// entry index (0 is the connect).
constexpr int FrameTarget(uint8_t command) { return 0xCC00 | command; }

struct Fault {
  FaultKind kind;
  int target = kAnyCommand;
  int count = 1;
  // Table commands only: the first payload word of the commands it applies to (the quarter of a memory
  // read), so that one block of the memory can come damaged while the others come whole.
  int word = kAnyWord;
};

struct Stats {
  std::atomic<int> wakeUps{0};          // 'A' letters heard while asleep
  std::atomic<int> connectBytes{0};     // table-driven connect bytes heard while not connected
  std::atomic<int> connectPairs{0};     // complete connect codes heard while not connected
  std::array<std::atomic<int>, 256> requests{};  // classic requests by command byte
  std::array<std::atomic<int>, 256> frames{};    // classic frames by command byte
  std::array<std::atomic<int>, 21> tableCommands{};  // table commands by entry index
  std::array<std::atomic<int>, 21> lastWord{};       // the first payload word of each entry's last command
  std::atomic<int> signatureBlocks{0};  // information blocks sent
  std::atomic<int> lineRefusals{0};     // bytes ignored because the line was not set as the monitor needs
  std::atomic<int> pauseRefusals{0};    // frames refused because their bytes came without the pauses
  std::atomic<int> programmingWrites{0};  // programming blocks taken
  std::atomic<int> measurements{0};     // measurements started
};

class MonitorModel {
 public:
  static constexpr std::size_t kInfoBlockSize = 226;

  explicit MonitorModel(uint8_t modelByte);
  virtual ~MonitorModel() = default;

  // Answers the library on the wire until the wire stops.
  virtual void Serve(Wire& wire) = 0;
  // Whether the monitor understands a line set to this baud rate (bytes at other rates are noise).
  virtual bool AcceptsBaud(int baud) const = 0;

  // The monitor's radio lost its connection (a Bluetooth link dropped): a linked monitor falls back to
  // waiting for the connect code.
  void LoseConnection() { connectionLost_ = true; }
  bool TakeConnectionLost() { return connectionLost_.exchange(false); }

  void AddFault(const Fault& fault);
  void ClearFaults();
  // Consumes one use of the first armed fault of this kind for the target (and, for a table command with a
  // payload, its first payload word).
  bool TakeFault(FaultKind kind, int target, int word = kAnyWord);

  Stats& stats() { return stats_; }

  uint8_t modelByte() const { return modelByte_; }
  void SetSerialNumber(uint32_t serial);
  void SetLockByte(uint8_t lock);
  uint8_t LockByte() const { return lockByte_; }
  // The 226-byte information block: memory geometry (byte 0), serial number (bytes 2..5), identification
  // (11), directory capacity (14, 15), lock byte (18), model byte (86), recording layout and channels.
  std::array<uint8_t, kInfoBlockSize> InfoBlock() const;
  void SetInfoBlock(const std::array<uint8_t, kInfoBlockSize>& block);

  // The memory image (whole 2048-byte pages); reads beyond it answer erased memory.
  void SetMemory(std::vector<uint8_t> image);
  // A recording's memory and information block; the monitor goes on adding readings to it when it measures.
  void LoadImage(const MemoryImage& image);
  void FillMemoryPattern(std::size_t bytes, uint32_t seed);
  void ErasePage(std::size_t page);
  void EraseMemory();
  void WriteMemory(std::size_t offset, std::span<const uint8_t> bytes);
  std::vector<uint8_t> MemoryRange(std::size_t offset, std::size_t length) const;
  uint32_t ProgrammingAddressOfModel() const { return ProgrammingAddress(modelByte_); }
  // The programming the monitor holds, as it reads its own block; false when it holds none.
  bool Programming(SimProgramming& out) const;
  // The readings the monitor added while it measured online, as laid out.
  std::vector<SimReading> OnlineReadings() const;

  void SetFirmware(const SimFirmware& f) { firmware_ = f; }
  const SimFirmware& firmware() const { return firmware_; }

  // Whether frames whose bytes come without the pauses the monitor needs are refused (default on). Tests
  // that shorten the library's pauses to save time switch it off.
  void SetCheckPauses(bool on) { checkPauses_ = on; }

  // Online measurement (table-driven models): how long a measurement takes, and the readings the next
  // measurements give (otherwise the monitor makes one up around its patient's values).
  void SetMeasurementMs(int ms) { measurementMs_ = ms; }
  // The running measurement's time is up now: the monitor ends it with its reading when next asked.
  void EndMeasurementNow();
  void QueueOnlineReading(const SimReading& r);

 protected:
  // The line as the library set it: a rate the monitor speaks, 8 data bits, no parity, one stop bit.
  bool LineUsable(const Wire& wire);
  // Whether bytes that arrived at these times kept a pause of pauseUs after each. Short runs cannot be told
  // from a late read of the line and pass; longer ones must take at least half their due time.
  bool PausesKept(std::span<const uint64_t> arrivalNs, uint32_t pauseUs);
  // The monitor took a new programming block: its memory holds no readings from now on.
  void ProgrammingWritten(std::span<const uint8_t> block);

  // Measurement state, kept under the model's lock.
  bool StartMeasurement(uint16_t code);
  bool MeasurementRunning();
  void StopMeasurement();

 private:
  void FinishMeasurementLocked();

  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  Stats stats_;
  uint8_t modelByte_;
  std::array<uint8_t, kInfoBlockSize> info_{};
  uint32_t serial_ = 0x12345678;
  std::atomic<uint8_t> lockByte_{0xEE};
  std::vector<uint8_t> memory_;
  ImageCursor cursor_;
  std::vector<SimReading> onlineReadings_;
  std::deque<SimReading> queued_;
  SimFirmware firmware_;
  std::atomic<bool> checkPauses_{true};
  std::atomic<int> measurementMs_{0};
  bool measuring_ = false;
  std::chrono::steady_clock::time_point measurementEnd_{};
  uint32_t onlineSeed_ = 7;
  std::atomic<bool> connectionLost_{false};
};

}  // namespace monitorsim
