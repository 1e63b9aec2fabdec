// A stand-in of the newest monitor generation's SDK library, built by the tests as "libvdl.so". It exports
// every entry point of the SDK; those the device library uses drive either a memory-card folder of the
// stand-in's own format (interface 1) or one simulated monitor (interfaces 2 to 5) whose data come from a
// card folder the tests name. Operations run asynchronously as the SDK's do: they report the running state
// for a few polls, with a progress value, and take a user break.
//
// Built without VDL_STANDIN_COMPLETE, the last entry point of the SDK is missing.
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "card_format.h"

// C linkage keeps the plain name, by which a library loader can look the entry up, and the
// visibility exports it even when the build hides symbols by default.
#define VDL_EXPORT extern "C" __attribute__((visibility("default")))
// An entry defined with this answers 0 and touches no shared state.
#define VDL_STANDIN_IDLE(name) \
  VDL_EXPORT int32_t name() { return 0; }

#include "idle_entries.inc"

namespace {

using vdlstandin::Card;

// The state that vdl_GetMonitorState reports while an operation has polls left. The three codes
// below it are results: of a broken-off operation, of a missing handle or device, and of a refused
// measurement.
constexpr int32_t kRunning = 14;
constexpr int32_t kBreakResult = 15;
constexpr int32_t kNoDevice = 10;
constexpr int32_t kRefused = 520;

enum class Op { None, Open, Resync, Cache, Measure };

// One handle's state. It has room for one operation, which moves on only when its state is polled:
// polls counts down while total keeps the starting number for the progress value.
struct Monitor {
  uint8_t iface = 0;
  int32_t port = 0;
  std::string folder;
  Card card;  // a card folder's data, read at the open
  Op op = Op::None;
  int polls = 0, total = 0;
  bool breakAsked = false;
  int32_t result = 0;
  std::string cacheFolder;
};

// The state behind all entries, guarded by its mutex. The vdl_ calls work on a handle, while most
// VendalSDK_ calls work on the card that current points to.
struct Standin {
  std::recursive_mutex mutex;
  std::map<int32_t, Monitor> monitors;
  int32_t nextHandle = 1;
  bool deviceSet = false;
  Card device;  // the simulated monitor
  Card directoryCard;  // the card opened through VendalSDK_OpenDevice
  // Not owned: it points to a monitor's own card, to device or to directoryCard. A std::map does
  // not move its elements, so a pointer into a monitor's card holds until that monitor is erased.
  Card* current = nullptr;
  // The handle whose open set current, or -1 when no handle did.
  int32_t currentHandle = -1;
  int32_t iface = 0;
  std::string directory;
  // How many polls report the running state before an operation takes effect.
  int opPolls = 3;
  int refuseBreaks = 0;
  bool refuseMeasurement = false;
  bool failDevStatus = false;
  void* hidModule = nullptr;
  void* btModule = nullptr;
  int btShared = 0, hidShared = 0;
  int resyncs = 0;
};

Standin& S() {
  static Standin s;
  return s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// The usual CRC-32, bit by bit. 0 - (c & 1) is all ones or all zeros, so the polynomial is applied
// only when the lowest bit is set.
uint32_t Crc32(const uint8_t* p, std::size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Null for an unknown handle. The caller holds the lock for as long as it uses the pointer.
Monitor* Find(int32_t h) {
  auto it = S().monitors.find(h);
  return it == S().monitors.end() ? nullptr : &it->second;
}

// Replaces an operation still under way, without its effect. Clearing the result keeps an earlier
// break from being reported for the new operation.
void Start(Monitor& m, Op op) {
  m.op = op;
  m.polls = m.total = S().opPolls;
  m.breakAsked = false;
  m.result = 0;
}

// Makes each parent in turn: "/a/b" makes "/a", then "/a/b". The results of mkdir are ignored, as
// parents usually exist already.
void MakeFolder(const std::string& folder) {
  std::string path;
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      if (!path.empty()) ::mkdir(path.c_str(), 0755);
    }
    if (i < folder.size()) path.push_back(folder[i]);
  }
}

// What an operation does when it has run.
void Finish(int32_t handle, Monitor& m) {
  // Called under the lock by the state poll that finds no polls left; until then an operation has
  // changed nothing but the monitor's own fields.
  Standin& s = S();
  switch (m.op) {
    case Op::Open:
      // From here on the VendalSDK_ calls answer for this monitor; starting the open is not
      // enough.
      s.current = m.iface == 1 ? &m.card : &s.device;
      s.currentHandle = handle;
      break;
    case Op::Resync:
      // The monitor takes its new programming and starts an empty memory.
      ++s.resyncs;
      // Only recorded data go. Setup data, intervals, texts and the channel list stay, with each
      // channel left without sessions.
      s.device.results.clear();
      s.device.marks.clear();
      s.device.steps.clear();
      for (auto& c : s.device.channels) c.sessions.clear();
      break;
    case Op::Cache: {
      MakeFolder(m.cacheFolder);
      // The cache is one file in the card.dat format, without the signature.
      vdlstandin::WriteFile(m.cacheFolder + "/signals.cache", vdlstandin::Encode(*s.current));
      break;
    }
    case Op::Measure: {
      // A new planned reading a quarter of an hour after the last one.
      std::array<uint8_t, 64> r{};
      const uint32_t start = vdlstandin::Get32(s.device.setup.data());
      int32_t at = 0;
      // Offset 10 holds the end of the last reading in ms. If that ended at 100000, the new one
      // runs from 1000000 to 1040000; with no readings it starts at 0.
      if (!s.device.results.empty()) at = static_cast<int32_t>(vdlstandin::Get32(&s.device.results.back()[10])) + 900000;
      vdlstandin::Set16(&r[0], 4);
      vdlstandin::Set32(&r[2], start);
      vdlstandin::Set32(&r[6], static_cast<uint32_t>(at));
      vdlstandin::Set32(&r[10], static_cast<uint32_t>(at + 40000));
      // Offsets 14 and 16 hold the pressure less 48: 72 + 48 = 120 and 45 + 48 = 93.
      r[14] = 72;  // 120 systolic
      r[16] = 45;  // 93 mean
      r[18] = 80;
      r[20] = 66;
      s.device.results.push_back(r);
      break;
    }
    case Op::None: break;
  }
  // Later polls then answer 0 at once and do not repeat the effect.
  m.op = Op::None;
}

bool LoadCardFolder(const std::string& folder, Card& into) {
  // Emptied first because Decode leaves a field alone when its chunk is absent.
  into = Card{};
  return vdlstandin::ReadCard(folder, into);
}

}  // namespace

// ---- the tests' controls ----

VDL_EXPORT int32_t VdlStandin_SetDevice(const char* folder) {
  Lock lock(S().mutex);
  // A null folder or a failed read leaves no device set, so interfaces 2 to 5 then find none.
  S().deviceSet = folder != nullptr && LoadCardFolder(folder, S().device);
  return S().deviceSet ? 1 : 0;
}

// Drops the monitors, the device and the test switches. The handle counter runs on, so a handle
// from before the reset is not given out again. The interface code and directory also stay as they
// were set.
VDL_EXPORT void VdlStandin_Reset() {
  Lock lock(S().mutex);
  Standin& s = S();
  s.monitors.clear();
  s.current = nullptr;
  s.currentHandle = -1;
  s.deviceSet = false;
  s.device = Card{};
  s.opPolls = 3;
  s.refuseBreaks = 0;
  s.refuseMeasurement = false;
  s.failDevStatus = false;
  s.hidModule = s.btModule = nullptr;
  s.btShared = s.hidShared = 0;
  s.resyncs = 0;
}

VDL_EXPORT int32_t VdlStandin_LiveHandles() {
  Lock lock(S().mutex);
  return static_cast<int32_t>(S().monitors.size());
}

VDL_EXPORT void VdlStandin_SetOperationPolls(int32_t polls) {
  Lock lock(S().mutex);
  // Start copies the number, so an operation under way keeps its old one. With 0 the first poll
  // completes the operation.
  S().opPolls = polls;
}

VDL_EXPORT void VdlStandin_RefuseBreaks(int32_t count) {
  Lock lock(S().mutex);
  S().refuseBreaks = count;
}

VDL_EXPORT void VdlStandin_RefuseMeasurement(int32_t on) {
  Lock lock(S().mutex);
  S().refuseMeasurement = on != 0;
}

VDL_EXPORT int32_t VdlStandin_Resyncs() {
  Lock lock(S().mutex);
  return S().resyncs;
}

VDL_EXPORT void VdlStandin_SharedModules(void** hid, void** bt, int32_t* hidCalls, int32_t* btCalls) {
  Lock lock(S().mutex);
  *hid = S().hidModule;
  *bt = S().btModule;
  *hidCalls = S().hidShared;
  *btCalls = S().btShared;
}

// The simulated monitor as it is now (after programming, measurements ...), written as a card folder.
VDL_EXPORT int32_t VdlStandin_SaveDevice(const char* folder) {
  Lock lock(S().mutex);
  // WriteCard makes no folder, so it must exist already.
  return vdlstandin::WriteCard(folder, S().device) ? 1 : 0;
}

// ---- monitor handles and operations ----

VDL_EXPORT int32_t vdl_InitNewMonitor(const uint8_t* address, const char* folder, int32_t* handle) {
  Lock lock(S().mutex);
  Standin& s = S();
  Monitor m;
  m.iface = address[0];
  m.port = static_cast<int32_t>(vdlstandin::Get32(address + 1));
  m.folder = folder != nullptr ? folder : "";
  if (m.iface == 1) {
    if (!LoadCardFolder(m.folder, m.card)) return 19;
  } else if (m.iface < 2 || m.iface > 5 || !s.deviceSet) {
    return kNoDevice;
  }
  *handle = s.nextHandle++;
  s.monitors[*handle] = std::move(m);
  return 0;
}

VDL_EXPORT int32_t vdl_FreeMonitor(int32_t h) {
  Lock lock(S().mutex);
  // current may point into the card about to be erased, so it is cleared first.
  if (S().currentHandle == h) {
    S().current = nullptr;
    S().currentHandle = -1;
  }
  return S().monitors.erase(h) != 0 ? 0 : 1;
}

VDL_EXPORT int32_t vdl_StartOpenMonitor(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr) return kNoDevice;
  // Only marks the operation as begun; the monitor becomes current when the polling reaches
  // Finish.
  Start(*m, Op::Open);
  return 0;
}

VDL_EXPORT int32_t vdl_GetMonitorState(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr || m->op == Op::None) return 0;
  // Tested before the countdown, so an accepted break wins even when no polls are left, and the
  // operation's effect is dropped.
  if (m->breakAsked) {
    m->op = Op::None;
    m->result = kBreakResult;
    return 0;
  }
  if (m->polls-- > 0) return kRunning;
  Finish(h, *m);
  return 0;
}

VDL_EXPORT double vdl_GetProgressValue(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr || m->total <= 0) return 100.0;
  // The last poll leaves polls at -1; without the max a finished operation of 3 polls would show
  // 133 instead of 100. After the first of 3 polls it shows 33.3.
  return 100.0 * (m->total - std::max(m->polls, 0)) / m->total;
}

// Accepting a break only records it; the operation ends at the next state poll with the break
// result. A refusal is used up only when an operation is under way.
VDL_EXPORT int32_t vdl_SendUserBreak(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr || m->op == Op::None) return 1;
  if (S().refuseBreaks > 0) {
    --S().refuseBreaks;
    return 1;
  }
  m->breakAsked = true;
  return 0;
}

VDL_EXPORT int32_t vdl_GetProcessResult(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  return m == nullptr ? kNoDevice : m->result;
}

VDL_EXPORT int32_t vdl_ValidateData(int32_t h) {
  Lock lock(S().mutex);
  return Find(h) == nullptr ? kNoDevice : 0;
}

VDL_EXPORT int32_t vdl_GetValidInfoCount(int32_t h, int32_t* count) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr) return kNoDevice;
  *count = static_cast<int32_t>(m->card.checks.size());
  return 0;
}

VDL_EXPORT int32_t vdl_GetValidInfo(int32_t h, int32_t index, uint8_t* out) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  // The entries come from the handle's own card, which is filled only for interface 1; other
  // interfaces have none.
  if (m == nullptr || index < 0 || static_cast<std::size_t>(index) >= m->card.checks.size()) return kNoDevice;
  std::memcpy(out, m->card.checks[static_cast<std::size_t>(index)].data(), 8);
  return 0;
}

VDL_EXPORT int32_t vdl_DoCmdGetDevStatus(int32_t h, uint8_t* out) {
  Lock lock(S().mutex);
  if (Find(h) == nullptr || S().failDevStatus) return kNoDevice;
  std::memcpy(out, S().device.status.data(), 8);
  return 0;
}

VDL_EXPORT int32_t vdl_DoCmdCancelPlanMeas(int32_t h) {
  Lock lock(S().mutex);
  return Find(h) == nullptr ? kNoDevice : 0;
}

VDL_EXPORT int32_t vdl_StartReasonBloodPressureMeasurement(int32_t h, int32_t) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr) return kNoDevice;
  // Refused at once: no operation starts, and an earlier result stays as it was.
  if (S().refuseMeasurement) return kRefused;
  Start(*m, Op::Measure);
  return 0;
}

VDL_EXPORT int32_t vdl_StopBloodPressureMeasurement(int32_t h) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  if (m == nullptr) return kNoDevice;
  // Ends the operation without Finish, so no reading is added, and the result stays 0 instead of
  // the break code.
  m->op = Op::None;
  return 0;
}

VDL_EXPORT int32_t vdl_StartResync(int32_t h, int32_t, int32_t) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  // A card folder cannot be programmed; only the simulated monitor takes a resync.
  if (m == nullptr || m->iface == 1) return kNoDevice;
  Start(*m, Op::Resync);
  return 0;
}

VDL_EXPORT int32_t vdl_StartCacheData(int32_t h, const char* folder, int32_t, const uint8_t*, int32_t) {
  Lock lock(S().mutex);
  Monitor* m = Find(h);
  // Needs a current card, so the open must have been polled to its end or VendalSDK_OpenDevice
  // have succeeded.
  if (m == nullptr || folder == nullptr || S().current == nullptr) return kNoDevice;
  // Copied, as the folder is used only when the polling reaches Finish.
  m->cacheFolder = folder;
  Start(*m, Op::Cache);
  return 0;
}

VDL_EXPORT int32_t vdl_SetCachePath(int32_t h, const char* folder, int32_t) {
  Lock lock(S().mutex);
  if (Find(h) == nullptr || folder == nullptr) return kNoDevice;
  // Made at once, with no operation to poll.
  MakeFolder(folder);
  return 0;
}

VDL_EXPORT int32_t vdl_InitHIDLib(void* module) {
  Lock lock(S().mutex);
  // Kept and counted so that VdlStandin_SharedModules can show the tests which module came and how
  // often.
  S().hidModule = module;
  ++S().hidShared;
  return 0;
}

// ---- the current device ----

VDL_EXPORT int16_t VendalSDK_InitBTLib(void* module) {
  Lock lock(S().mutex);
  S().btModule = module;
  ++S().btShared;
  return 1;
}

// Takes effect at the next VendalSDK_OpenDevice. The 16-bit answers of these entries are 1 for
// success and 0 for failure, the reverse of the vdl_ entries, where 0 is success.
VDL_EXPORT int16_t VendalSDK_SetInterface(int32_t code) {
  Lock lock(S().mutex);
  S().iface = code;
  return 1;
}

VDL_EXPORT int16_t VendalSDK_SetVendalDirectory(const char* folder) {
  Lock lock(S().mutex);
  S().directory = folder != nullptr ? folder : "";
  return 1;
}

// Opens without a handle and without polling. Interface 1 reads the directory set before; any
// other code takes the simulated monitor.
VDL_EXPORT int16_t VendalSDK_OpenDevice() {
  Lock lock(S().mutex);
  Standin& s = S();
  if (s.iface == 1) {
    if (!LoadCardFolder(s.directory, s.directoryCard)) return 0;
    s.current = &s.directoryCard;
  } else {
    if (!s.deviceSet) return 0;
    s.current = &s.device;
  }
  // No handle belongs to this card, so closing it erases no monitor and freeing a monitor does not
  // clear current.
  s.currentHandle = -1;
  return 1;
}

#ifdef VDL_STANDIN_COMPLETE
VDL_EXPORT void VendalSDK_CloseDevice() {
  Lock lock(S().mutex);
  Standin& s = S();
  // Also frees the monitor that became current through its handle; a later vdl_FreeMonitor for it
  // answers 1.
  if (s.currentHandle != -1) s.monitors.erase(s.currentHandle);
  s.current = nullptr;
  s.currentHandle = -1;
}
#endif

namespace {
// Null until a card is open. The caller holds the lock.
Card* Cur() { return S().current; }
}  // namespace

VDL_EXPORT int16_t VendalSDK_GetSignature(uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr) return 0;
  // The caller's buffer must hold 45 bytes.
  std::memcpy(out, Cur()->signature.data(), 45);
  return 1;
}

VDL_EXPORT int16_t VendalSDK_GetSetupData(uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr) return 0;
  std::memcpy(out, Cur()->setup.data(), 31);
  return 1;
}

VDL_EXPORT int16_t VendalSDK_SetSetupData(const uint8_t* in) {
  Lock lock(S().mutex);
  if (Cur() == nullptr) return 0;
  // Stored as given: the check value is neither tested nor renewed, so a caller that changed the
  // data calls VendalSDK_RecalcSetupData first.
  std::memcpy(Cur()->setup.data(), in, 31);
  return 1;
}

// Puts the CRC-32 of bytes 0 to 26 into bytes 27 to 30. It needs no lock, as it works on the
// caller's buffer alone.
VDL_EXPORT int16_t VendalSDK_RecalcSetupData(uint8_t* setup) {
  vdlstandin::Set32(setup + 27, Crc32(setup, 27));
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetMeasurementIntervalsCount() {
  Lock lock(S().mutex);
  return Cur() == nullptr ? 0 : static_cast<int32_t>(Cur()->intervals.size());
}

VDL_EXPORT int16_t VendalSDK_SetMeasurementIntervalsCount(int32_t n) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || n < 0) return 0;
  // Discards the former intervals, so the count has to be set before the intervals are written one
  // by one.
  Cur()->intervals.assign(static_cast<std::size_t>(n), {0, 0, 0});
  return 1;
}

VDL_EXPORT int16_t VendalSDK_GetMeasurementInterval(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->intervals.size()) return 0;
  // Twelve bytes: start, end and spacing, in seconds.
  for (int k = 0; k < 3; ++k) vdlstandin::Set32(out + 4 * k, static_cast<uint32_t>(Cur()->intervals[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]));
  return 1;
}

VDL_EXPORT int16_t VendalSDK_SetMeasurementInterval(int32_t i, const uint8_t* in) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->intervals.size()) return 0;
  for (int k = 0; k < 3; ++k)
    Cur()->intervals[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = static_cast<int32_t>(vdlstandin::Get32(in + 4 * k));
  return 1;
}

VDL_EXPORT int16_t VendalSDK_IsSetupInfoSectionExists(const char* section) {
  Lock lock(S().mutex);
  return Cur() != nullptr && section != nullptr && Cur()->info.count(section) != 0 ? 1 : 0;
}

// Answers 1 whether or not the key exists; a missing one gives the fallback, and a null fallback
// gives an empty text.
VDL_EXPORT int16_t VendalSDK_GetSetupInfo(const char* section, const char* key, const char* fallback, char* out) {
  Lock lock(S().mutex);
  std::string value = fallback != nullptr ? fallback : "";
  if (Cur() != nullptr && section != nullptr && key != nullptr) {
    auto s = Cur()->info.find(section);
    if (s != Cur()->info.end()) {
      auto k = s->second.find(key);
      if (k != s->second.end()) value = k->second;
    }
  }
  // At most 255 characters and the closing zero, so a buffer of 256 bytes is enough.
  value = value.substr(0, 255);
  std::memcpy(out, value.c_str(), value.size() + 1);
  return 1;
}

VDL_EXPORT int16_t VendalSDK_SetSetupInfo(const char* section, const char* key, const char* value) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || section == nullptr || key == nullptr || value == nullptr) return 0;
  // Creates the section and the key when they are missing and replaces an existing value.
  Cur()->info[section][key] = value;
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetBPMeasurementsCount() {
  Lock lock(S().mutex);
  return Cur() == nullptr ? 0 : static_cast<int32_t>(Cur()->results.size());
}

VDL_EXPORT int16_t VendalSDK_GetBPMeasurementResults(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->results.size()) return 0;
  std::memcpy(out, Cur()->results[static_cast<std::size_t>(i)].data(), 64);
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetChannelsCount() {
  Lock lock(S().mutex);
  return Cur() == nullptr ? 0 : static_cast<int32_t>(Cur()->channels.size());
}

VDL_EXPORT int16_t VendalSDK_SetChannelsCount(int32_t n) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || n < 0) return 0;
  // Unlike the interval count, this keeps the channels below n with their sessions; added ones are
  // empty.
  Cur()->channels.resize(static_cast<std::size_t>(n));
  return 1;
}

namespace {
// Null when no card is open or the index is out of range. The pointer holds until the channel list
// changes, so it is used under the same lock.
vdlstandin::Channel* ChannelAt(int32_t i) {
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->channels.size()) return nullptr;
  return &Cur()->channels[static_cast<std::size_t>(i)];
}
}  // namespace

VDL_EXPORT int16_t VendalSDK_GetChannelInfo(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  if (c == nullptr) return 0;
  out[0] = c->type;
  // The rate starts at offset 1, where a float is not aligned, so its bytes are copied. The whole
  // record takes 7 bytes.
  std::memcpy(out + 1, &c->rate, 4);
  vdlstandin::Set16(out + 5, static_cast<uint16_t>(c->fullScale));
  return 1;
}

VDL_EXPORT int16_t VendalSDK_SetChannelInfo(int32_t i, const uint8_t* in) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  if (c == nullptr) return 0;
  // Sets type, rate and full scale only; maximum, minimum and sessions stay.
  c->type = in[0];
  std::memcpy(&c->rate, in + 1, 4);
  c->fullScale = static_cast<int16_t>(in[5] | in[6] << 8);
  return 1;
}

VDL_EXPORT int16_t VendalSDK_IsSignalAvailable(int32_t type) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || type < 0 || type >= 18) return 0;
  return Cur()->available[static_cast<std::size_t>(type)] != 0 ? 1 : 0;
}

VDL_EXPORT int16_t VendalSDK_GetChannelMaxMin(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  if (c == nullptr) return 0;
  vdlstandin::Set32(out, static_cast<uint32_t>(c->maximum));
  vdlstandin::Set32(out + 4, static_cast<uint32_t>(c->minimum));
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetChannelSessionsCount(int32_t i) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  return c == nullptr ? 0 : static_cast<int32_t>(c->sessions.size());
}

VDL_EXPORT int16_t VendalSDK_GetChannelSession(int32_t i, int32_t session, uint8_t* out) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  if (c == nullptr || session < 0 || static_cast<std::size_t>(session) >= c->sessions.size()) return 0;
  const vdlstandin::Session& s = c->sessions[static_cast<std::size_t>(session)];
  // Eight bytes: the start in ms and the number of samples, which bounds what
  // VendalSDK_GetChannelData can deliver.
  vdlstandin::Set32(out, static_cast<uint32_t>(s.start));
  vdlstandin::Set32(out + 4, static_cast<uint32_t>(s.samples.size()));
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetChannelData(int32_t i, int32_t session, int32_t first, int32_t count, int16_t* out) {
  Lock lock(S().mutex);
  vdlstandin::Channel* c = ChannelAt(i);
  if (c == nullptr || session < 0 || static_cast<std::size_t>(session) >= c->sessions.size() || first < 0 || count <= 0)
    return 0;
  const auto& samples = c->sessions[static_cast<std::size_t>(session)].samples;
  int32_t n = 0;
  // Stops at the end of the session and answers the number copied: of 800 samples, 200 asked for
  // from 700 give 100. A start past the end gives 0.
  for (; n < count && static_cast<std::size_t>(first + n) < samples.size(); ++n) out[n] = samples[static_cast<std::size_t>(first + n)];
  return n;
}

VDL_EXPORT int32_t VendalSDK_GetMarksCount() {
  Lock lock(S().mutex);
  return Cur() == nullptr ? 0 : static_cast<int32_t>(Cur()->marks.size());
}

VDL_EXPORT int16_t VendalSDK_GetMark(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->marks.size()) return 0;
  // A mark takes 10 bytes in the caller's buffer.
  std::memcpy(out, Cur()->marks[static_cast<std::size_t>(i)].data(), 10);
  return 1;
}

VDL_EXPORT int32_t VendalSDK_GetStepInfoCount() {
  Lock lock(S().mutex);
  return Cur() == nullptr ? 0 : static_cast<int32_t>(Cur()->steps.size());
}

VDL_EXPORT int16_t VendalSDK_GetStepInfo(int32_t i, uint8_t* out) {
  Lock lock(S().mutex);
  if (Cur() == nullptr || i < 0 || static_cast<std::size_t>(i) >= Cur()->steps.size()) return 0;
  // A step takes 12 bytes in the caller's buffer.
  std::memcpy(out, Cur()->steps[static_cast<std::size_t>(i)].data(), 12);
  return 1;
}
