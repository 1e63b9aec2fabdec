/*
 * Finds monitors near a Bluetooth radio and carries bytes to one of them over an RFCOMM socket. A
 * caller lists the radios, makes one current and starts a discovery, which runs on its own thread:
 * it collects addresses in short inquiry rounds, asks each device for its name and keeps those
 * that hold the monitor name. The finished list replaces the previous one under the mutex, and a
 * device number is an index into that list. Connect takes the address from there and opens a
 * non-blocking socket, which Read, Write and the state queries then share. The thread runs code of
 * the loaded library, so it is joined before the library is unloaded.
 */
#include "transport/bluez_driver.h"

#include "transport/monitor_names.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/rfcomm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace sfygox {
namespace {

constexpr int kInquiryRounds = 8;      // of 1.28 s each: about ten seconds in all
constexpr int kInquiryLength = 1;
constexpr int kMaxResponses = 255;
constexpr int kNameTimeoutMs = 5000;
constexpr int kConnectTimeoutMs = 2000;

struct Found {
  bdaddr_t address{};
  std::string name;
};

}  // namespace

// The mutex guards only the found list, which the discovery thread writes and the caller reads.
// The error and the two flags cross threads as atomics. The radios, the two indexes and the socket
// belong to the calling side; the thread gets its radio number as an argument and does not touch
// them.
struct BluezBtDriver::Impl {
  void* module = nullptr;
  int (*openDev)(int) = nullptr;
  int (*closeDev)(int) = nullptr;
  int (*inquiry)(int, int, int, const uint8_t*, inquiry_info**, long) = nullptr;
  int (*readRemoteName)(int, const bdaddr_t*, int, char*, int) = nullptr;

  std::mutex mutex;
  std::vector<int> radios;  // HCI device numbers
  // An index into radios, not an HCI number: with radios {0, 2}, current 1 means device 2. It
  // starts at -1, so no discovery starts before a radio is chosen.
  int current = -1;
  std::vector<Found> found;
  int device = -1;
  int socket = -1;
  std::atomic<int> lastError{0};
  std::thread discovery;
  std::atomic<bool> discovering{false};
  std::atomic<bool> cancel{false};

  void ListRadios() {
    radios.clear();
    const int s = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI);
    if (s < 0) {
      lastError = errno;
      return;
    }
    // The request ends in an open array, so room for HCI_MAX_DEV entries is allocated behind its
    // header. The kernel reads dev_num as the capacity and writes back the number of entries it
    // filled.
    std::vector<uint8_t> buffer(sizeof(hci_dev_list_req) + HCI_MAX_DEV * sizeof(hci_dev_req));
    auto* list = reinterpret_cast<hci_dev_list_req*>(buffer.data());
    list->dev_num = HCI_MAX_DEV;
    if (::ioctl(s, HCIGETDEVLIST, list) == 0)
      for (int i = 0; i < list->dev_num; ++i) radios.push_back(list->dev_req[i].dev_id);
    else
      lastError = errno;
    ::close(s);
  }

  void Discover(int radio) {
    std::vector<Found> result;
    std::vector<bdaddr_t> addresses;
    // Many short inquiries instead of a long one let a cancel take effect between rounds, after
    // about 1.28 s at most. The same device tends to answer in several rounds, so addresses are
    // kept once.
    for (int round = 0; round < kInquiryRounds && !cancel; ++round) {
      inquiry_info* info = nullptr;
      // A null info makes the library allocate the result, which is freed below in each round.
      // Only the first round flushes the kernel's inquiry cache, so devices of an earlier
      // discovery do not reappear while those of earlier rounds stay.
      const int n = inquiry(radio, kInquiryLength, kMaxResponses, nullptr, &info, round == 0 ? IREQ_CACHE_FLUSH : 0);
      for (int i = 0; i < n; ++i) {
        const bdaddr_t& a = info[i].bdaddr;
        if (std::none_of(addresses.begin(), addresses.end(), [&a](const bdaddr_t& b) { return bacmp(&a, &b) == 0; }))
          addresses.push_back(a);
      }
      std::free(info);
      if (n < 0) lastError = errno;
    }
    // After a cancel the radio is not opened, and the -1 ends the name loop at its first pass.
    const int dd = cancel ? -1 : openDev(radio);
    for (const bdaddr_t& a : addresses) {
      if (dd < 0 || cancel) break;
      char name[248] = {};
      // A device that does not give its name within the timeout is skipped, and the others are
      // still asked.
      if (readRemoteName(dd, &a, sizeof name, name, kNameTimeoutMs) < 0) continue;
      if (HoldsMonitorName(name)) result.push_back({a, name});
    }
    if (dd >= 0) closeDev(dd);
    {
      // The list is swapped in as a whole at the end: until then callers see the previous
      // discovery. A cancelled run also replaces it, with the monitors named so far.
      std::lock_guard guard(mutex);
      found = std::move(result);
    }
    // Cleared only after the list is in place, so a caller that sees the discovery ended reads the
    // new result.
    discovering = false;
  }

  void JoinDiscovery() {
    if (discovery.joinable()) discovery.join();
  }

  void CloseSocket() {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }
};

bool SystemHasBluetooth() {
  const int s = ::socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI);
  if (s < 0) return false;
  ::close(s);
  return true;
}

std::unique_ptr<BluezBtDriver> BluezBtDriver::Load() {
  auto impl = std::make_unique<Impl>();
  impl->module = ::dlopen(kBtLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (impl->module == nullptr) return nullptr;
  auto resolve = [&](const char* name, auto& slot) {
    // The cast type is taken from the slot itself, so each symbol gets the signature declared in
    // Impl.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(impl->module, name));
    return slot != nullptr;
  };
  const bool all = resolve("hci_open_dev", impl->openDev) && resolve("hci_close_dev", impl->closeDev) &&
                   resolve("hci_inquiry", impl->inquiry) && resolve("hci_read_remote_name", impl->readRemoteName);
  if (!all) {
    ::dlclose(impl->module);
    return nullptr;
  }
  return std::make_unique<BluezBtDriver>(std::move(impl));
}

BluezBtDriver::BluezBtDriver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

BluezBtDriver::~BluezBtDriver() {
  // The order matters: the thread uses both Impl and the library's functions, so it must have
  // ended before either goes away.
  impl_->cancel = true;
  impl_->JoinDiscovery();
  impl_->CloseSocket();
  if (impl_->module != nullptr) ::dlclose(impl_->module);
}

void* BluezBtDriver::Module() const { return impl_->module; }

void BluezBtDriver::InitLib() { impl_->ListRadios(); }

// The library stays loaded, and a later StartDiscoveryProcess clears the cancel flag again.
void BluezBtDriver::DeInitLib() {
  impl_->cancel = true;
  impl_->JoinDiscovery();
  impl_->CloseSocket();
}

int32_t BluezBtDriver::GetRadios() {
  impl_->ListRadios();
  return static_cast<int32_t>(impl_->radios.size());
}

int32_t BluezBtDriver::GetCurrentRadioNumber() { return impl_->current; }

void BluezBtDriver::SetCurrentRadioNumber(int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < impl_->radios.size()) impl_->current = index;
}

bool BluezBtDriver::StartDiscoveryProcess(uint8_t) {
  Impl& i = *impl_;
  if (i.discovering || i.current < 0 || static_cast<std::size_t>(i.current) >= i.radios.size()) return false;
  // A thread that ran to its end still counts as joinable, and assigning over a joinable
  // std::thread ends the program.
  i.JoinDiscovery();
  i.cancel = false;
  i.discovering = true;
  const int radio = i.radios[static_cast<std::size_t>(i.current)];
  i.discovery = std::thread([&i, radio] { i.Discover(radio); });
  return true;
}

bool BluezBtDriver::IsDiscoveryProcess() { return impl_->discovering; }

bool BluezBtDriver::TerminateDiscoveryProcess() {
  impl_->cancel = true;
  impl_->JoinDiscovery();
  return true;
}

int32_t BluezBtDriver::GetBPDevicesCount() {
  std::lock_guard guard(impl_->mutex);
  return static_cast<int32_t>(impl_->found.size());
}

std::string BluezBtDriver::GetBPDeviceName(int32_t index) {
  std::lock_guard guard(impl_->mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->found.size()) return {};
  return impl_->found[static_cast<std::size_t>(index)].name;
}

int32_t BluezBtDriver::GetBTLastError() { return impl_->lastError; }

// Stored unchecked; Connect compares it with the list as it is at that time.
void BluezBtDriver::SetCurrentDeviceNumber(int32_t index) { impl_->device = index; }

bool BluezBtDriver::Connect() {
  Impl& i = *impl_;
  bdaddr_t address{};
  {
    std::lock_guard guard(i.mutex);
    if (i.device < 0 || static_cast<std::size_t>(i.device) >= i.found.size()) return false;
    address = i.found[static_cast<std::size_t>(i.device)].address;
  }
  i.CloseSocket();
  // Non-blocking, so that connect returns at once and the wait can be limited by poll. The socket
  // stays in this mode for Write.
  const int s = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, BTPROTO_RFCOMM);
  if (s < 0) {
    i.lastError = errno;
    return false;
  }
  sockaddr_rc to{};
  to.rc_family = AF_BLUETOOTH;
  bacpy(&to.rc_bdaddr, &address);
  to.rc_channel = kMonitorRfcommChannel;
  int r = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (r < 0 && errno == EINPROGRESS) {
    pollfd p{s, POLLOUT, 0};
    // Stays the result when poll reports nothing in time. Otherwise SO_ERROR replaces it with the
    // outcome of the connect, 0 for success; errno then carries it to the failure branch shared
    // with an immediate error.
    int error = ETIMEDOUT;
    if (::poll(&p, 1, kConnectTimeoutMs) == 1) {
      socklen_t len = sizeof error;
      ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len);
    }
    r = error == 0 ? 0 : -1;
    errno = error;
  }
  if (r < 0) {
    i.lastError = errno;
    ::close(s);
    return false;
  }
  i.socket = s;
  return true;
}

void BluezBtDriver::Disconnect() { impl_->CloseSocket(); }

bool BluezBtDriver::IsConnect() {
  if (impl_->socket < 0) return false;
  // A poll with no wait: 0 means no hang-up or error is pending, so the link counts as up.
  pollfd p{impl_->socket, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) == 0 || (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) == 0;
}

int32_t BluezBtDriver::Read(uint8_t* buffer, int32_t count) {
  if (impl_->socket < 0 || count <= 0) return 0;
  const ssize_t n = ::recv(impl_->socket, buffer, static_cast<std::size_t>(count), MSG_DONTWAIT);
  // EAGAIN only means that no byte waits, so it is not recorded as an error.
  if (n < 0 && errno != EAGAIN) impl_->lastError = errno;
  return n > 0 ? static_cast<int32_t>(n) : 0;
}

int32_t BluezBtDriver::Write(const uint8_t* buffer, int32_t count) {
  if (impl_->socket < 0 || count <= 0) return 0;
  int32_t written = 0;
  // The socket may take only part of the data: of 100 bytes it may accept 60, answer EAGAIN, and
  // take the other 40 after a wait for room. On another error the count sent so far is returned.
  // MSG_NOSIGNAL turns a broken link into an error code instead of a SIGPIPE.
  while (written < count) {
    const ssize_t n = ::send(impl_->socket, buffer + written, static_cast<std::size_t>(count - written), MSG_NOSIGNAL);
    if (n > 0) {
      written += static_cast<int32_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{impl_->socket, POLLOUT, 0};
      ::poll(&p, 1, 50);
    } else {
      impl_->lastError = errno;
      break;
    }
  }
  return written;
}

int32_t BluezBtDriver::InQueCount() {
  int n = 0;
  if (impl_->socket < 0 || ::ioctl(impl_->socket, FIONREAD, &n) != 0) return 0;
  return n;
}

}  // namespace sfygox
