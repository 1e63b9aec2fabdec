/*
 * Runs FTDI adapters through libftdi behind calls shaped like D2XX's, with status codes, list
 * indexes and numeric handles. CreateDeviceInfoList comes first; Open takes an index into that
 * list and gives the adapter its own libftdi context, which later calls find by handle. Received
 * bytes pass through a queue per adapter, filled by Fetch, so that they can be counted before they
 * are read. One mutex guards the shared state; Find, Fetch, FreeList and ListAdapters do not lock
 * it and rely on their caller to hold it.
 */
#include "transport/libftdi_driver.h"

#include "transport/monitor_adapter_list.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace sfygox {
namespace {

// The chip generation that the device's release number tells (as libftdi tells it), numbered as the D2XX
// list numbers its types.
struct ReleaseType {
  uint16_t bcdDevice;
  uint32_t type;
};
constexpr std::array<ReleaseType, 8> kReleaseTypes{{
    {0x0200, kFtTypeAM},
    {0x0400, kFtTypeBM},
    {0x0500, kFtType2232C},
    {0x0600, kFtType232R},
    {0x0700, kFtType2232H},
    {0x0800, kFtType4232H},
    {0x0900, kFtType232H},
    {0x1000, kFtTypeXSeries},
}};

// Only exact release numbers match: 0x0600 gives kFtType232R, 0x0601 gives kFtTypeUnknown.
uint32_t TypeOfRelease(uint16_t bcdDevice) {
  for (const ReleaseType& r : kReleaseTypes)
    if (r.bcdDevice == bcdDevice) return r.type;
  return kFtTypeUnknown;
}

// The most one Fetch asks for; a larger backlog takes further calls.
constexpr std::size_t kFetchSize = 4096;

}  // namespace

LibFtdiDriver::~LibFtdiDriver() {
  std::lock_guard guard(mutex_);
  for (auto& [handle, a] : open_) {
    e_.usbClose(a.ctx);
    e_.ftdiFree(a.ctx);
  }
  open_.clear();
  FreeList();
  // Freed last, because the listed devices, and so the adapters opened from them, belong to this
  // context's USB session.
  if (listCtx_ != nullptr) e_.ftdiFree(listCtx_);
}

// The device pointers in devices_ belong to these lists, and infos_ runs parallel to devices_, so
// all three are emptied together. Outside the destructor this runs only while no adapter is open.
void LibFtdiDriver::FreeList() {
  for (ftdi_device_list*& list : lists_)
    if (list != nullptr) e_.listFree(&list);
  lists_.clear();
  devices_.clear();
  infos_.clear();
}

FtStatus LibFtdiDriver::CreateDeviceInfoList(uint32_t& count) {
  std::lock_guard guard(mutex_);
  count = 0;
  if (!open_.empty()) {
    // The open adapters keep their list: their indexes must not move under them.
    count = static_cast<uint32_t>(infos_.size());
    return kFtOk;
  }
  FreeList();
  // Made once and used again for later listings.
  if (listCtx_ == nullptr) listCtx_ = e_.ftdiNew();
  if (listCtx_ == nullptr) return kFtIoError;  // no USB access here
  for (const MonitorAdapterId& id : kMonitorAdapterIds) {
    ftdi_device_list* list = nullptr;
    const int n = e_.usbFindAll(listCtx_, &list, id.vendor, id.product);
    // Stored before the result is tested, so that FreeList also covers the list of a failed
    // search.
    lists_.push_back(list);
    if (n < 0) {
      FreeList();
      return kFtIoError;
    }
  }
  // Entries are made only after all searches succeeded, so a failure leaves an empty list rather
  // than part of one. The indexes follow the order of kMonitorAdapterIds, then that of each
  // search.
  for (ftdi_device_list* list : lists_) ListAdapters(list);
  count = static_cast<uint32_t>(infos_.size());
  return kFtOk;
}

void LibFtdiDriver::ListAdapters(ftdi_device_list* list) {
  for (ftdi_device_list* d = list; d != nullptr; d = d->next) {
    FtDeviceInfo info;
    libusb_device_descriptor desc{};
    if (e_.getDeviceDescriptor(d->dev, &desc) == 0) {
      info.type = TypeOfRelease(desc.bcdDevice);
      // The vendor goes into the upper half: vendor 0x0403 with product 0x6001 gives 0x04036001.
      info.id = static_cast<uint32_t>(desc.idVendor) << 16 | desc.idProduct;
    }
    // The bus number sits above the low four bits: bus 1, port 3 gives 0x13.
    info.locId = static_cast<uint32_t>(e_.getBusNumber(d->dev)) << 4 | e_.getPortNumber(d->dev);
    // Adapters whose strings cannot be read keep empty texts (and are no monitor cable).
    e_.usbGetStrings(listCtx_, d->dev, nullptr, 0, info.description.data(), static_cast<int>(info.description.size()),
                     info.serial.data(), static_cast<int>(info.serial.size()));
    // A text that fills its whole array would otherwise have no end mark.
    info.description.back() = '\0';
    info.serial.back() = '\0';
    // Both vectors grow together, so one index names the same adapter in each.
    devices_.push_back(d->dev);
    infos_.push_back(info);
  }
}

FtStatus LibFtdiDriver::GetDeviceInfoList(std::vector<FtDeviceInfo>& list) {
  std::lock_guard guard(mutex_);
  list = infos_;
  return kFtOk;
}

FtStatus LibFtdiDriver::Open(int index, FtHandle& handle) {
  std::lock_guard guard(mutex_);
  handle = 0;
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return kFtDeviceNotFound;
  // Each listed adapter can be open once; its index is free again after Close.
  if (std::find(openIndexes_.begin(), openIndexes_.end(), index) != openIndexes_.end()) return kFtDeviceNotOpened;
  ftdi_context* ctx = e_.ftdiNew();
  if (ctx == nullptr) return kFtIoError;
  // Must be set before the open. libftdi then leaves the kernel's serial driver attached, so an
  // adapter held by that driver fails to open instead of being taken from it.
  ctx->module_detach_mode = DONT_DETACH_SIO_MODULE;
  if (e_.usbOpenDev(ctx, devices_[static_cast<std::size_t>(index)]) < 0) {
    e_.ftdiFree(ctx);
    return kFtDeviceNotOpened;
  }
  // Handles count upwards, so a closed adapter's number is not passed to the next one opened.
  handle = next_++;
  open_[handle].ctx = ctx;
  openIndexes_.push_back(index);
  // The handle remembers its index through the list position of its entry.
  infos_[static_cast<std::size_t>(index)].handle = handle;
  return kFtOk;
}

// The pointer leads into open_ and must not be used after the lock is released or the entry
// erased.
LibFtdiDriver::Adapter* LibFtdiDriver::Find(FtHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

FtStatus LibFtdiDriver::Close(FtHandle handle) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  e_.usbClose(a->ctx);
  e_.ftdiFree(a->ctx);
  open_.erase(handle);
  // The entry still carrying the handle tells which index to release. Once the last adapter is
  // closed, CreateDeviceInfoList can build a new list.
  for (std::size_t i = 0; i < infos_.size(); ++i) {
    if (infos_[i].handle != handle) continue;
    infos_[i].handle = 0;
    openIndexes_.erase(std::remove(openIndexes_.begin(), openIndexes_.end(), static_cast<int>(i)), openIndexes_.end());
  }
  return kFtOk;
}

// The two unnamed bytes are ignored, since flow control is switched off whatever they hold.
FtStatus LibFtdiDriver::SetFlowControlNone(FtHandle handle, uint8_t, uint8_t) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  return e_.setFlowCtrl(a->ctx, SIO_DISABLE_FLOW_CTRL) < 0 ? kFtIoError : kFtOk;
}

FtStatus LibFtdiDriver::SetBaudRate(FtHandle handle, uint32_t bitsPerSecond) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  return e_.setBaudRate(a->ctx, static_cast<int>(bitsPerSecond)) < 0 ? kFtIoError : kFtOk;
}

FtStatus LibFtdiDriver::SetDataCharacteristics(FtHandle handle, uint16_t wordLength, uint8_t stopBits, uint8_t parity) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  // Checked before the adapter is touched. The parity number is cast directly to libftdi's type,
  // whose values run from NONE, 0, to SPACE, 4, so callers must use the same numbering.
  if ((wordLength != kFtWordLength7 && wordLength != kFtWordLength8) ||
      (stopBits != kFtStopBits1 && stopBits != kFtStopBits2) || parity > SPACE)
    return kFtInvalidParameter;
  const int r = e_.setLineProperty(a->ctx, wordLength == kFtWordLength7 ? BITS_7 : BITS_8,
                                   stopBits == kFtStopBits2 ? STOP_BIT_2 : STOP_BIT_1, static_cast<ftdi_parity_type>(parity));
  return r < 0 ? kFtIoError : kFtOk;
}

FtStatus LibFtdiDriver::SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  // Kept here because Read does its own waiting; the write timeout goes to libftdi, which applies
  // it to its transfers. No USB call is made, so an unplugged adapter goes unnoticed here.
  a->readTimeoutMs = readMs;
  a->ctx->usb_write_timeout = static_cast<int>(writeMs);
  return kFtOk;
}

FtStatus LibFtdiDriver::SetLatencyTimer(FtHandle handle, uint8_t ms) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  return e_.setLatencyTimer(a->ctx, ms) < 0 ? kFtIoError : kFtOk;
}

// An answer without data is a success and adds nothing; only a negative result counts as failure.
bool LibFtdiDriver::Fetch(Adapter& a) {
  std::array<unsigned char, kFetchSize> chunk{};
  // Returns as soon as the chip's next status packet comes (after its latency time) when nothing waits.
  const int n = e_.readData(a.ctx, chunk.data(), static_cast<int>(chunk.size()));
  if (n < 0) return false;
  a.received.insert(a.received.end(), chunk.begin(), chunk.begin() + n);
  return true;
}

FtStatus LibFtdiDriver::GetQueueStatus(FtHandle handle, uint32_t& rxBytes) {
  std::lock_guard guard(mutex_);
  rxBytes = 0;
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  // The chip is asked only when the queue is empty: with 3 bytes queued the answer is 3, without a
  // USB call. A lost adapter therefore shows only after its queued bytes are read.
  if (a->received.empty() && !Fetch(*a)) return kFtIoError;
  rxBytes = static_cast<uint32_t>(a->received.size());
  return kFtOk;
}

FtStatus LibFtdiDriver::GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes, uint32_t& events) {
  txBytes = 0;  // writes go out before they return
  events = 0;
  // GetQueueStatus takes the lock, so none is taken here.
  return GetQueueStatus(handle, rxBytes);
}

FtStatus LibFtdiDriver::Read(FtHandle handle, uint8_t* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  const auto deadline = std::chrono::steady_clock::now();
  uint32_t timeoutMs = 0;
  {
    std::lock_guard guard(mutex_);
    Adapter* a = Find(handle);
    if (a == nullptr) return kFtInvalidHandle;
    // Copied under the lock, so a timeout changed during this read applies from the next one.
    timeoutMs = a->readTimeoutMs;
  }
  const auto until = deadline + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      // The lock is taken anew in each round and is free during the sleep, so other calls can get
      // in. The adapter may be closed meanwhile, hence the fresh lookup.
      std::lock_guard guard(mutex_);
      Adapter* a = Find(handle);
      if (a == nullptr) return kFtInvalidHandle;
      while (got < count && !a->received.empty()) {
        buffer[got++] = a->received.front();
        a->received.pop_front();
      }
      // Tested before fetching, so a request the queue can fill, or one for 0 bytes, makes no USB
      // call.
      if (got == count) return kFtOk;
      if (!Fetch(*a)) return kFtIoError;
      // Goes back for the new bytes without testing the time, so bytes that arrived are handed
      // over even at the deadline.
      if (!a->received.empty()) continue;
    }
    // Running out of time is no error: 5 of 8 bytes give kFtOk with got at 5. Coming after the
    // fetch, the test lets a timeout of 0 still poll once.
    if (std::chrono::steady_clock::now() >= until) return kFtOk;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FtStatus LibFtdiDriver::Write(FtHandle handle, const uint8_t* buffer, uint32_t count, uint32_t& written) {
  std::lock_guard guard(mutex_);
  written = 0;
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  // Runs under the lock, so other calls wait until libftdi has finished the transfer.
  const int n = e_.writeData(a->ctx, buffer, static_cast<int>(count));
  if (n < 0) return kFtIoError;
  written = static_cast<uint32_t>(n);
  return kFtOk;
}

FtStatus LibFtdiDriver::SetDtr(FtHandle handle, bool on) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  return e_.setDtr(a->ctx, on ? 1 : 0) < 0 ? kFtIoError : kFtOk;
}

// Changes RTS alone: libftdi's request names the one line, and DTR keeps its state.
FtStatus LibFtdiDriver::SetRts(FtHandle handle, bool on) {
  std::lock_guard guard(mutex_);
  Adapter* a = Find(handle);
  if (a == nullptr) return kFtInvalidHandle;
  return e_.setRts(a->ctx, on ? 1 : 0) < 0 ? kFtIoError : kFtOk;
}

}  // namespace sfygox
