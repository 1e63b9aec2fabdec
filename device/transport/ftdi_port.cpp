/*
 * Wraps one adapter of the driver's list as a component with an open state, line settings and byte
 * transfers. SetUnitNum picks the list index, Open claims that adapter and applies the settings,
 * and the queue and transfer calls then work on the handle until Close. Each call asks
 * ActiveFtdiDriver afresh and answers 0 or false when there is no driver or nothing is open. A
 * failed queue or transfer call also sets lost_, which tells a dead line from an empty queue.
 */
#include "transport/ftdi_port.h"

#include <string>
#include <vector>

#include "transport/ftdi_binding.h"

namespace sfygox {
namespace {

constexpr uint8_t kXon = 0x11;
constexpr uint8_t kXoff = 0x13;
constexpr uint8_t kLowLatencyMs = 1;

uint16_t WordLength(TFT_DataBits b) { return b == TFT_DataBits::db7 ? kFtWordLength7 : kFtWordLength8; }
uint8_t StopBitsCode(TFT_StopBits b) { return b == TFT_StopBits::sb1 ? kFtStopBits1 : kFtStopBits2; }

std::string Trimmed(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

}  // namespace

TFTDI_D2XX::~TFTDI_D2XX() { Close(); }

void TFTDI_D2XX::SetUnitNum(int32_t index) {
  std::vector<FtDeviceInfo> list;
  const uint32_t n = GetFTDeviceList(list);
  // Indexes count from 0: with two adapters listed, 1 is kept and 2 becomes -1, an index at which
  // no adapter can be opened.
  unitNum_ = index >= 0 && static_cast<uint32_t>(index) < n ? index : -1;
}

bool TFTDI_D2XX::Open() {
  FtdiDriver* d = ActiveFtdiDriver();
  if (d == nullptr || open_) return false;
  FtHandle h = 0;
  if (d->Open(unitNum_, h) != kFtOk) return false;
  handle_ = h;
  // Set before ApplySettings, which refuses to work on a closed port, and before the Close that
  // gives the adapter back if a setting fails.
  open_ = true;
  lost_ = false;
  if (!ApplySettings()) {
    Close();
    return false;
  }
  return true;
}

void TFTDI_D2XX::Close() {
  FtdiDriver* d = ActiveFtdiDriver();
  if (!open_ || d == nullptr) return;
  // If the driver refuses, the handle and open_ are kept, so a later Close can try again.
  if (d->Close(handle_) != kFtOk) return;
  handle_ = 0;
  open_ = false;
  lost_ = false;
}

// lost_ is sticky: a later success does not clear it, only a new Open or a completed Close does.
bool TFTDI_D2XX::Answered(FtStatus status) {
  if (status == kFtOk) return true;
  lost_ = true;
  return false;
}

bool TFTDI_D2XX::ApplySettings() {
  FtdiDriver* d = ActiveFtdiDriver();
  if (!open_ || d == nullptr) return false;
  if (d->SetFlowControlNone(handle_, kXon, kXoff) != kFtOk) return false;
  if (d->SetBaudRate(handle_, BaudRate * BaudRate115200Cf) != kFtOk) return false;
  // A failure in flow control or baud rate ends the work at once; from here on the remaining
  // settings are all tried and any failure is reported at the end.
  bool ok = true;
  if (d->SetDataCharacteristics(handle_, WordLength(DataBits), StopBitsCode(StopBits), static_cast<uint8_t>(Parity)) != kFtOk)
    ok = false;
  if (d->SetTimeouts(handle_, ReadTimeout, WriteTimeout) != kFtOk) ok = false;
  if (d->SetLatencyTimer(handle_, LatencyTimer) != kFtOk) ok = false;
  return ok;
}

uint32_t TFTDI_D2XX::RxQueueCount() {
  FtdiDriver* d = ActiveFtdiDriver();
  uint32_t n = 0;
  if (!open_ || d == nullptr || !Answered(d->GetQueueStatus(handle_, n))) return 0;
  return n;
}

uint32_t TFTDI_D2XX::TxQueueCount() {
  FtdiDriver* d = ActiveFtdiDriver();
  uint32_t rx = 0, tx = 0, events = 0;
  if (!open_ || d == nullptr || !Answered(d->GetStatus(handle_, rx, tx, events))) return 0;
  return tx;
}

uint32_t TFTDI_D2XX::Read(uint8_t* buffer, uint32_t count) {
  FtdiDriver* d = ActiveFtdiDriver();
  uint32_t got = 0;
  if (!open_ || d == nullptr || !Answered(d->Read(handle_, buffer, count, got))) return 0;
  return got;
}

uint32_t TFTDI_D2XX::Write(const uint8_t* buffer, uint32_t count) {
  FtdiDriver* d = ActiveFtdiDriver();
  uint32_t written = 0;
  if (!open_ || d == nullptr || !Answered(d->Write(handle_, buffer, count, written))) return 0;
  return written;
}

// Unlike the transfers, a failure on a modem line is only answered as false and leaves lost_
// alone.
bool TFTDI_D2XX::SetDTRState(bool on) {
  FtdiDriver* d = ActiveFtdiDriver();
  return open_ && d != nullptr && d->SetDtr(handle_, on) == kFtOk;
}

bool TFTDI_D2XX::SetRTSState(bool on) {
  FtdiDriver* d = ActiveFtdiDriver();
  return open_ && d != nullptr && d->SetRts(handle_, on) == kFtOk;
}

void TFTDI_D2XX::SetAllLatencyTimers() {
  FtdiDriver* d = ActiveFtdiDriver();
  if (d == nullptr) return;
  std::vector<FtDeviceInfo> list;
  GetFTDeviceList(list);
  // i must remain the adapter's place in the full list, since Open takes that index; entries with
  // a blank serial are therefore skipped, not removed.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (Trimmed(FTDeviceSerial(list[i])).empty()) continue;
    FtHandle h = 0;
    // An adapter in use elsewhere does not open and keeps its running setting.
    if (d->Open(static_cast<int>(i), h) != kFtOk) continue;
    d->SetLatencyTimer(h, kLowLatencyMs);
    // Given back at once, because an adapter that is already open cannot be opened again.
    d->Close(h);
  }
}

}  // namespace sfygox
