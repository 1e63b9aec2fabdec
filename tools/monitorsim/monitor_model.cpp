/*
 * Holds the state common to the simulated monitors, with one mutex over the memory, the
 * information block, the faults and the measurement, since the serving thread and a test's thread
 * can both reach them. A measurement runs on no timer: starting it sets an end time, and the first
 * query or start after that time finishes it. Finishing takes a queued reading, or generates one,
 * and appends it to the memory through the cursor, which LoadImage supplies and SetMemory
 * invalidates.
 */
#include "monitor_model.h"

#include <algorithm>

#include "sim_protocol.h"
#include "sim_recording.h"
#include "wire.h"

namespace monitorsim {
namespace {

// Below this a run of bytes is too short to tell missing pauses from a thread that read the line late.
constexpr uint64_t kShortestCheckedNs = 20'000'000;

}  // namespace

MonitorModel::MonitorModel(uint8_t modelByte) : modelByte_(modelByte) {
  info_[0] = 5;     // memory geometry: units of 32 bytes, 1024 pages of 2048 bytes
  info_[1] = 0x20;  // mode flags
  info_[11] = 1;    // identification
  for (std::size_t i = 100; i < 156; ++i) info_[i] = static_cast<uint8_t>(i * 7);
}

void MonitorModel::AddFault(const Fault& fault) {
  std::lock_guard guard(mutex_);
  faults_.push_back(fault);
}

void MonitorModel::ClearFaults() {
  std::lock_guard guard(mutex_);
  faults_.clear();
}

// The earliest armed match wins. Spent faults stay in the list with a count of 0 and are passed
// over; a fault armed for one word does not match a call that leaves the word out.
bool MonitorModel::TakeFault(FaultKind kind, int target, int word) {
  std::lock_guard guard(mutex_);
  for (Fault& f : faults_) {
    if (f.kind == kind && f.count > 0 && (f.target == kAnyCommand || f.target == target) &&
        (f.word == kAnyWord || f.word == word)) {
      --f.count;
      return true;
    }
  }
  return false;
}

void MonitorModel::SetSerialNumber(uint32_t serial) {
  std::lock_guard guard(mutex_);
  serial_ = serial;
}

void MonitorModel::SetLockByte(uint8_t lock) { lockByte_ = lock; }

std::array<uint8_t, MonitorModel::kInfoBlockSize> MonitorModel::InfoBlock() const {
  std::lock_guard guard(mutex_);
  std::array<uint8_t, kInfoBlockSize> block = info_;
  // The serial number goes in high byte first: 0x12345678 gives 12 34 56 78 in bytes 2 to 5. These
  // fields overlay the stored block, so a loaded image or block does not change them.
  for (int i = 0; i < 4; ++i) block[2 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(serial_ >> (8 * (3 - i)));
  block[18] = lockByte_;
  block[86] = modelByte_;
  return block;
}

void MonitorModel::SetInfoBlock(const std::array<uint8_t, kInfoBlockSize>& block) {
  std::lock_guard guard(mutex_);
  info_ = block;
}

void MonitorModel::LoadImage(const MemoryImage& image) {
  std::lock_guard guard(mutex_);
  info_ = image.info;
  memory_ = image.memory;
  cursor_ = image.cursor;
  onlineReadings_.clear();
}

void MonitorModel::EraseMemory() {
  std::lock_guard guard(mutex_);
  std::fill(memory_.begin(), memory_.end(), uint8_t{0xFF});
}

void MonitorModel::WriteMemory(std::size_t offset, std::span<const uint8_t> bytes) {
  std::lock_guard guard(mutex_);
  if (memory_.size() < offset + bytes.size()) memory_.resize(offset + bytes.size(), 0xFF);
  std::copy(bytes.begin(), bytes.end(), memory_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void MonitorModel::SetMemory(std::vector<uint8_t> image) {
  std::lock_guard guard(mutex_);
  memory_ = std::move(image);
  // The old cursor would point into the replaced memory; without a valid one, later measurements
  // end and add no reading.
  cursor_ = ImageCursor{};
}

void MonitorModel::FillMemoryPattern(std::size_t bytes, uint32_t seed) {
  std::vector<uint8_t> image(bytes);
  // A zero state would stay zero through the shifts and XORs, so seed 0 gives the same pattern as
  // seed 1.
  uint32_t x = seed ? seed : 1;
  for (auto& b : image) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  SetMemory(std::move(image));
}

void MonitorModel::ErasePage(std::size_t page) {
  std::lock_guard guard(mutex_);
  const std::size_t start = page * kPageBytes;
  for (std::size_t i = start; i < start + kPageBytes && i < memory_.size(); ++i) memory_[i] = 0xFF;
}

std::vector<uint8_t> MonitorModel::MemoryRange(std::size_t offset, std::size_t length) const {
  std::lock_guard guard(mutex_);
  std::vector<uint8_t> out(length, 0xFF);
  for (std::size_t i = 0; i < length && offset + i < memory_.size(); ++i) out[i] = memory_[offset + i];
  return out;
}

bool MonitorModel::Programming(SimProgramming& out) const {
  // MemoryRange takes the mutex itself, so it must not be held here.
  const std::vector<uint8_t> block = MemoryRange(ProgrammingAddressOfModel(), kProgrammingBytes);
  return DecodeProgramming(block, modelByte_, out);
}

std::vector<SimReading> MonitorModel::OnlineReadings() const {
  std::lock_guard guard(mutex_);
  return onlineReadings_;
}

void MonitorModel::QueueOnlineReading(const SimReading& r) {
  std::lock_guard guard(mutex_);
  queued_.push_back(r);
}

bool MonitorModel::LineUsable(const Wire& wire) {
  const LineSettings line = wire.Line();
  const bool ok = (line.baud == 0 || AcceptsBaud(line.baud)) && line.dataBits == kDataBits && line.parity == 'N' &&
                  line.stopBits == kStopBits;
  if (!ok) ++stats_.lineRefusals;
  return ok;
}

bool MonitorModel::PausesKept(std::span<const uint64_t> arrivalNs, uint32_t pauseUs) {
  if (!checkPauses_ || arrivalNs.size() < 2) return true;
  // n bytes have n - 1 pauses between them: 101 bytes at 1000 us are due 100 ms and pass from 50
  // ms on.
  const uint64_t due = static_cast<uint64_t>(arrivalNs.size() - 1) * pauseUs * 1000u;
  if (due < kShortestCheckedNs) return true;
  const uint64_t took = arrivalNs.back() - arrivalNs.front();
  if (took * 2 >= due) return true;
  ++stats_.pauseRefusals;
  return false;
}

void MonitorModel::ProgrammingWritten(std::span<const uint8_t> block) {
  ++stats_.programmingWrites;
  std::lock_guard guard(mutex_);
  if (cursor_.valid) cursor_ = CursorAfterProgramming(cursor_, block);
  onlineReadings_.clear();
  // A measurement under way is dropped without a reading.
  measuring_ = false;
}

bool MonitorModel::StartMeasurement(uint16_t code) {
  std::lock_guard guard(mutex_);
  if (measuring_ && std::chrono::steady_clock::now() < measurementEnd_) return false;  // still measuring
  // The earlier measurement ran out unasked; its reading is stored now, even if the new code is
  // then refused.
  if (measuring_) FinishMeasurementLocked();
  if (std::find(std::begin(table::kMeasurementCodes), std::end(table::kMeasurementCodes), code) ==
      std::end(table::kMeasurementCodes))
    return false;
  ++stats_.measurements;
  measuring_ = true;
  measurementEnd_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(measurementMs_.load());
  if (measurementMs_.load() <= 0) FinishMeasurementLocked();
  return true;
}

bool MonitorModel::MeasurementRunning() {
  std::lock_guard guard(mutex_);
  if (!measuring_) return false;
  if (std::chrono::steady_clock::now() < measurementEnd_) return true;
  FinishMeasurementLocked();
  return false;
}

void MonitorModel::EndMeasurementNow() {
  std::lock_guard guard(mutex_);
  // The measuring flag stays set, so the next query or start still stores the reading.
  measurementEnd_ = std::chrono::steady_clock::now();
}

void MonitorModel::StopMeasurement() {
  std::lock_guard guard(mutex_);
  measuring_ = false;  // no reading
}

// The caller must hold the mutex. That is why the programming is decoded from the memory directly:
// Programming() would lock again.
void MonitorModel::FinishMeasurementLocked() {
  measuring_ = false;
  // Leaving before the queue is touched keeps queued readings for a later measurement.
  if (!cursor_.valid) return;
  SimReading r;
  if (!queued_.empty()) {
    r = queued_.front();
    queued_.pop_front();
  } else {
    SimProgramming p;
    const int start = memory_.size() >= ProgrammingAddressOfModel() + kProgrammingBytes &&
                              DecodeProgramming(std::span(memory_).subspan(ProgrammingAddressOfModel(), kProgrammingBytes),
                                                modelByte_, p)
                          ? p.startHour * 60 + p.startMinute
                          : 0;
    // Each reading already in the directory moves the time on by a minute: a 9:30 start with 3
    // readings gives 570 + 3 = 573.
    r = GenerateOnlineReading(cursor_.layout, modelByte_, start + static_cast<int>(cursor_.count), onlineSeed_++);
  }
  SimReading laidOut;
  if (AppendReading(memory_, cursor_, r, laidOut)) onlineReadings_.push_back(std::move(laidOut));
}

}  // namespace monitorsim
