#include "monitor_model.h"

#include "wire.h"

namespace monitorsim {

MonitorModel::MonitorModel(uint8_t modelByte) : modelByte_(modelByte) {}

void MonitorModel::AddFault(const Fault& fault) {
  std::lock_guard guard(mutex_);
  faults_.push_back(fault);
}

void MonitorModel::ClearFaults() {
  std::lock_guard guard(mutex_);
  faults_.clear();
}

bool MonitorModel::TakeFault(FaultKind kind, int target) {
  std::lock_guard guard(mutex_);
  for (Fault& f : faults_) {
    if (f.kind == kind && f.count > 0 && (f.target == kAnyCommand || f.target == target)) {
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
  std::array<uint8_t, kInfoBlockSize> block{};
  block[0] = 0x50;  // identification
  block[1] = 5;     // memory size class: 1024 pages of 2048 bytes
  for (int i = 0; i < 4; ++i) block[2 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(serial_ >> (8 * (3 - i)));
  block[11] = 1;
  block[13] = 0;  // mode byte
  block[18] = lockByte_;
  block[86] = modelByte_;
  for (std::size_t i = 100; i < 156; ++i) block[i] = static_cast<uint8_t>(i * 7);
  return block;
}

void MonitorModel::SetMemory(std::vector<uint8_t> image) {
  std::lock_guard guard(mutex_);
  memory_ = std::move(image);
}

void MonitorModel::FillMemoryPattern(std::size_t bytes, uint32_t seed) {
  std::vector<uint8_t> image(bytes);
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
  const std::size_t start = page * 2048;
  for (std::size_t i = start; i < start + 2048 && i < memory_.size(); ++i) memory_[i] = 0xFF;
}

std::vector<uint8_t> MonitorModel::MemoryRange(std::size_t offset, std::size_t length) const {
  std::lock_guard guard(mutex_);
  std::vector<uint8_t> out(length, 0xFF);
  for (std::size_t i = 0; i < length && offset + i < memory_.size(); ++i) out[i] = memory_[offset + i];
  return out;
}

bool MonitorModel::LineUsable(const Wire& wire) const {
  const int baud = wire.LineBaud();
  return baud == 0 || AcceptsBaud(baud);
}

}  // namespace monitorsim
