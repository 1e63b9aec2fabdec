#include "state.h"

#include <sfygox/sfygox_types.h>

namespace sfygox {
namespace {

template <typename T>
class Guarded {
 public:
  constexpr explicit Guarded(T initial) : value_(initial) {}
  void Set(T v) {
    std::lock_guard lock(mutex_);
    value_ = v;
  }
  T Get() {
    std::lock_guard lock(mutex_);
    return value_;
  }
  T Take() {
    std::lock_guard lock(mutex_);
    T v = value_;
    value_ = T{};
    return v;
  }

 private:
  std::mutex mutex_;
  T value_;
};

// The status byte: what callers read, and what the running operation reads. They differ only while a
// worker runs and a call made meanwhile was refused as busy.
class StatusByte {
 public:
  void Set(uint8_t code) {
    std::lock_guard lock(mutex_);
    if (code == SFX_BUSY) {
      // Only ever a refusal of a call made while a worker runs. Once the worker has written its final
      // state the refusal leaves it standing.
      if (operationOpen_) shown_ = code;
      return;
    }
    shown_ = operation_ = code;
  }
  uint8_t Shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  uint8_t Operation() {
    std::lock_guard lock(mutex_);
    return operation_;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    operationOpen_ = true;
  }
  void Close(uint8_t finalState) {
    std::lock_guard lock(mutex_);
    shown_ = operation_ = finalState;
    operationOpen_ = false;
  }
  void Reset(uint8_t code) {
    std::lock_guard lock(mutex_);
    shown_ = operation_ = code;
    operationOpen_ = false;
  }

 private:
  std::mutex mutex_;
  uint8_t shown_ = 7;
  uint8_t operation_ = 7;
  bool operationOpen_ = false;
};

constinit StatusByte g_wizardState;
constinit Guarded<int32_t> g_busy{0};
constinit Guarded<uint8_t> g_userBreak{0};
constinit Guarded<int32_t> g_percent{0};
constinit Guarded<uint8_t> g_onlineReady{0};

}  // namespace

void SetWizardState(uint8_t code) { g_wizardState.Set(code); }
uint8_t ReadWizardState() { return g_wizardState.Shown(); }
uint8_t ReadOperationState() { return g_wizardState.Operation(); }
void OpenOperationState() { g_wizardState.Open(); }
void CloseOperationState(uint8_t finalState) { g_wizardState.Close(finalState); }

void SetBusyState(int32_t value) { g_busy.Set(value); }
bool IsLibraryIdle() { return g_busy.Get() == 0; }
bool IsWorkerRunning() { return g_busy.Get() == 1; }

void SetUserBreakFlag(uint8_t value) { g_userBreak.Set(value); }
uint8_t TakeUserBreakFlag() { return g_userBreak.Take(); }

int32_t ReadPercentDone() { return g_percent.Get(); }

void SetOnlineDataReady(uint8_t value) { g_onlineReady.Set(value); }
uint8_t ReadOnlineDataReady() { return g_onlineReady.Get(); }

TProgress::TProgress() { g_percent.Set(0); }

void TProgress::SetTotal(int32_t total) {
  total_ = total;
  done_ = 0;
  g_percent.Set(0);
}

void TProgress::SetDone(int32_t done) {
  done_ = done < total_ ? done : total_;
  // A worker sets a positive total first; with none there is nothing to report.
  g_percent.Set(total_ > 0 ? static_cast<int32_t>(static_cast<int64_t>(done_) * 100 / total_) : 0);
}

void ResetSharedState() {
  g_wizardState.Reset(7);
  g_busy.Set(0);
  g_userBreak.Set(0);
  g_percent.Set(0);
  g_onlineReady.Set(0);
}

}  // namespace sfygox
