// Opening a newest-generation monitor or card through the SDK, its identification, the programming record as
// the monitor holds it, the data cache and closing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "core/codepage.h"
#include "core/state.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/memory_cards.h"
#include "link/memory_monitor.h"
#include "link/monitor_results.h"
#include "link/operation.h"
#include "link/programming_checks.h"
#include "link/programming_records.h"
#include "link/timing.h"
#include "vendal/vdl_binding.h"
#include "vendal/setup_flags.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

using namespace monresult;

// An SDK progress value of 100 times kOpenScale gives 100 * 10 = 1000, the same span a successful
// open is set to at its end.
constexpr int32_t kOpenProgressSpan = 1000;
constexpr float kOpenScale = 10.0f;
// The first open after a restart is preceded by all the restart pauses; each failed try then adds
// one more pause before the next.
constexpr int kOnlineOpenTries = 4;
constexpr int kOnlineRestartPauses = 5;

// Information-record offsets this generation fills.
constexpr std::size_t kIrModeFlags = 2, kIrSerial = 3, kIrVersion = 7, kIrVariantByte = 12, kIrWaves = 13,
                      kIrKind = 14, kIrWord15 = 15, kIrOption = 17, kIrStatusValue = 18, kIrStatusCode = 19,
                      kIrByte85 = 85, kIrFormat = 87, kIrSamples = 88, kIrRate = 90, kIrArrays = 92,
                      kIrWord157 = 157, kIrWord159 = 159, kIrVariant = 161, kIrMotion = 163, kIrWord165 = 165,
                      kIrVoice = 167;

// The state byte of the device status by its code.
struct TStatusVariant {
  uint16_t code;
  uint8_t variant;
};
// Codes 0 and 238 share variant 1; a code that is not listed, such as 131, leaves the variant byte
// at 0.
constexpr std::array<TStatusVariant, 11> kStatusVariants{{
    {0, 1}, {238, 1}, {128, 2}, {129, 3}, {130, 4}, {132, 5}, {133, 6}, {134, 8}, {135, 9}, {136, 10}, {137, 11},
}};

// A starting pattern: Identify copies it and then sets bytes 5 and 9 to 13, so changes to those
// positions here have no effect.
constexpr std::array<uint8_t, 14> kIdentification{0x03, 0x00, 0xD0, 0x02, 0x01, 0x00, 0x00,
                                                   0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};

// Blank and NUL count as 0, so a short serial text is padded with zeros; any other character that
// is not a hexadecimal digit gives 15.
uint8_t HexNibble(uint8_t c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c == ' ' || c == 0) return 0;
  return 15;
}

// The buffer holds exactly the dollar sign, eight digits and the terminator; 0x1A2B becomes
// "$00001A2B". Setup writes its check in the same format, and the two must stay alike for the
// patient to be recognised.
std::string HexCheck(uint32_t value) {
  char text[10];
  std::snprintf(text, sizeof text, "$%08X", value);
  return text;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts to unsigned char keep toupper defined for characters above 127.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Days since 1 January 1970 in the Gregorian calendar. The year is counted from March, so the leap
// day falls at its end and January and February belong to the year before. For 1970-01-01: y =
// 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  // An era is 400 years or 146097 days; the shift by 399 makes the division round down for
  // negative years, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year. For z = 0: era = 4, doe = 135080,
// yoe = 369, doy = 306, mp = 10, which gives day 1, month 1 and, since the month is at most 2,
// year 369 + 1600 + 1 = 1970.
void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe) + static_cast<int>(era) * 400 + (m <= 2);
}

// Reads one key of the PULVO section, the one Setup writes. A zero return from the SDK yields the
// fallback, and the last character is forced to NUL so that a text filling the whole buffer still
// ends.
std::string SetupInfo(const char* key, const char* fallback) {
  std::array<char, vdl::kSetupInfoTextSize> text{};
  if (Vdl().GetSetupInfo("PULVO", key, fallback, text.data()) == 0) return fallback;
  text.back() = '\0';
  return text.data();
}

}  // namespace

// ---- dates ----

int64_t DateTimeToUnix(double dateTime) { return static_cast<int64_t>((dateTime - kUnixEpochDays) * 86400.0); }
double UnixToDateTime(int64_t seconds) { return static_cast<double>(seconds) / 86400.0 + kUnixEpochDays; }

// Minutes count from midnight of the date and no time zone is applied: 2 January 1970 with 90
// minutes gives 86400 + 5400 = 91800.
int64_t UnixOfStart(const LibDate& date, int minutes) {
  return DaysFromCivil(date.year, date.month, date.day) * 86400 + int64_t{minutes} * 60;
}

// Splits seconds into a date and a minute of the day, dropping odd seconds, so a round trip
// through UnixOfStart is exact for whole minutes only.
void StartOfUnix(int64_t seconds, LibDate& date, int16_t& minutes) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division truncates towards zero, so a time before 1970 needs a borrowed day: -60 gives rest
  // 86340 and day -1, which is 31 December 1969, minute 1439.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  date = {static_cast<uint8_t>(d), static_cast<uint8_t>(m), static_cast<int16_t>(y)};
  minutes = static_cast<int16_t>(rest / 60);
}

// ---- waiting and results ----

int32_t WaitVdl(int32_t handle, TProgress* progress, float scale) {
  const vdl::Entries& sdk = Vdl();
  // The operation's progress is added to what was already done, so several operations can share
  // one bar.
  const int32_t base = progress != nullptr ? progress->Done() : 0;
  bool breakAllowed = true;
  while (sdk.GetMonitorState(handle) == vdl::kStateRunning) {
    if (progress != nullptr) {
      const double value = sdk.GetProgressValue(handle) * scale + base;
      // lround has no defined result for infinity or NaN, so such values are skipped and the bar
      // stays where it was.
      if (std::isfinite(value)) progress->SetDone(static_cast<int32_t>(std::lround(value)));
      // A break request does not leave the loop: the SDK is told and the wait goes on until it
      // stops by itself. Once SendUserBreak returns 0, no further breaks are taken.
      if (breakAllowed && TakeLinkBreak()) breakAllowed = sdk.SendUserBreak(handle) != 0;
    }
    WaitMs(10);
  }
  return sdk.GetProcessResult(handle);
}

// Groups SDK result codes into damaged data and failed reading; any other code keeps the state
// passed in, so the caller chooses the fallback.
uint8_t MapVdlError(int32_t result, uint8_t state) {
  switch (result) {
    case 8:
    case 257:
    case 273:
    case 274:
    case 275: return kDataStructure;
    case 258:
    case 19:
    case 10: return kFileRead;
    default: return state;
  }
}

// ---- opening ----

std::unique_ptr<TVendal> CreateVendalMonitor(TProgRec& rec, uint8_t openKind, uint8_t& state, TProgress* progress) {
  Link().vendalUp = false;
  const int32_t base = progress != nullptr ? progress->Done() : 0;
  state = kComm;
  int32_t handle = -1;
  if (!EnsureVdlLib()) {
    state = kSdkMissing;
    return nullptr;
  }
  const vdl::Entries& sdk = Vdl();
  const LinkOptions& o = Options();
  std::array<uint8_t, vdl::kAddressSize> address{};
  // The address block holds the interface code in byte 0 and the port as a 32-bit number from byte
  // 1.
  address[0] = o.vendalInterface;
  PutI32(address, 1, o.vendalPort);
  const int32_t made = sdk.InitNewMonitor(address.data(), o.vendalSourceDir.c_str(), &handle);
  // Each failure path before the TVendal exists must call this; -1 means that no handle was made
  // and there is nothing to free.
  auto freeHandle = [&] {
    if (handle != -1) sdk.FreeMonitor(handle);
  };
  uint32_t warning = 0;
  int32_t validCount = 0;
  if (made == vdl::kOk && o.vendalInterface == vdl::kInterfaceCard) {
    // The card data are checked before they are opened: an unusable entry refuses the card, a warning
    // marks its data damaged.
    bool failed = sdk.ValidateData(handle) != vdl::kOk || sdk.GetValidInfoCount(handle, &validCount) != vdl::kOk;
    // The first unusable or unreadable entry ends the loop. Of several warnings the last one is
    // kept, which is enough because only its being nonzero is used later.
    for (int32_t i = 0; !failed && i < validCount; ++i) {
      std::array<uint8_t, vdl::kValidInfoSize> entry{};
      if (sdk.GetValidInfo(handle, i, entry.data()) != vdl::kOk) failed = true;
      else if (entry[vdl::kVkKind] == 0) failed = true;
      else if (entry[vdl::kVkKind] == 1 && GetU32(entry, vdl::kVkCode) != vdl::kNoWarningCode)
        warning = GetU32(entry, vdl::kVkCode);
    }
    if (failed) {
      freeHandle();
      state = kDataStructure;
      return nullptr;
    }
  }
  if (made != vdl::kOk) {
    freeHandle();
    state = kComm;
    return nullptr;
  }
  const int32_t started = sdk.StartOpenMonitor(handle);
  if (started != vdl::kOk) {
    freeHandle();
    state = MapVdlError(started, kComm);
    return nullptr;
  }
  const int32_t result = WaitVdl(handle, progress, kOpenScale);
  // The break is stored first because MapVdlError returns the given state for codes it does not
  // list; otherwise a cancelled opening would be reported as kComm.
  if (result == vdl::kResultUserBreak) state = kBreak;
  if (result != vdl::kOk) {
    freeHandle();
    state = MapVdlError(result, state);
    return nullptr;
  }
  auto monitor = std::make_unique<TVendal>(rec, openKind, handle);
  monitor->SetValidInfoCount(validCount);
  // The handle must be fully opened by now: Construct reads signature, setup and results through
  // the SDK and leaves its verdict in LastResult.
  monitor->Construct();
  Link().vendalUp = true;
  // The damage warning replaces kOk and kNotProgrammed alone, so a more specific refusal such as
  // kNoPressure or kHoldsData is still reported.
  if (warning != 0 && (monitor->LastResult() == kOk || monitor->LastResult() == kNotProgrammed))
    monitor->SetLastResult(kDamaged);
  state = monitor->LastResult();
  if (state == kOk && progress != nullptr) progress->SetDone(base + kOpenProgressSpan);
  return monitor;
}

// Opens the monitor for online work and, with initialise set, programs it with default values and
// opens it again. On an interface that cannot work online it returns null with kNotOnline and
// touches no device.
std::unique_ptr<TVendal> CreateVendalOnlineMonitor(TProgRec& rec, uint8_t& state, TProgress* progress,
                                                   bool initialise) {
  state = kNotOnline;
  if (!vdl::IsOnlineCapable(Options().vendalInterface)) return nullptr;
  if (initialise && progress != nullptr) progress->SetTotal(progress->Total() * 10);
  std::unique_ptr<TVendal> monitor = CreateVendalMonitor(rec, kOpenOnline, state, progress);
  if (monitor) monitor->SetInitialise(initialise);
  if (initialise && monitor) {
    // Programmed afresh (which clears its memory), then opened again once it has restarted.
    InitDefaultBPInfo(rec);
    // The defaults have to be put in after the first opening, because Construct may replace the
    // record with the programming found in the monitor.
    monitor->Setup(progress);
    state = monitor->LastResult();
    // The old object goes before a new one is opened: its destructor closes the device and clears
    // vendalUp, which would undo a newer opening. Its result has been saved in state just above.
    monitor.reset();
    // If programming failed, null is returned together with the state that Setup left.
    if (state == kOk) {
      auto pause = [progress] {
        WaitMs(ActiveLinkPauses().vendalRestartMs);
        if (progress != nullptr) progress->SetDone(progress->Done() + 1000);
      };
      for (int i = 0; i < kOnlineRestartPauses; ++i) pause();
      // The loop ends with the first object obtained, whatever its state; with four failed tries
      // there are nine pauses in all, counting the five before the loop.
      for (int i = 0; i < kOnlineOpenTries && !monitor; ++i) {
        monitor = CreateVendalMonitor(rec, kOpenOnline, state, progress);
        if (monitor) monitor->SetInitialise(true);
        else pause();
      }
    }
  }
  // The bar is filled on success and failure alike, so completion says nothing about the result.
  if (progress != nullptr) progress->SetDone(progress->Total());
  return monitor;
}

// ---- the object ----

TVendal::TVendal(TProgRec& prog, uint8_t openKind, int32_t handle) : TMonitorDevice(prog, openKind), handle_(handle) {
  const LinkOptions& o = Options();
  interfaceCode_ = o.vendalInterface;
  dataFolder_ = o.vendalSourceDir;
  rev_[0] = 1;
  rev_[kRevHalf] = 2;
}

// Closes the device first, then removes the cache folder if it is owned. CloseDevice takes no
// handle and the SDK entries may be unbound, hence the check.
TVendal::~TVendal() {
  if (IsVdlBound()) Vdl().CloseDevice();
  Link().vendalUp = false;
  cache_.RemoveIfOwned();
  openKind_ = kOpenNone;
  EmptyTables();
}

// Reads the device in a fixed order: the signature fills the availability table and information
// record, Identify builds on them, and the programming comes last. The requested kind of opening
// then decides the result. A missing signature or pressure signal returns early and leaves
// openKind_ unset here.
void TVendal::Construct() {
  const uint8_t converted = ConvertSignature();
  if (converted != kVendalRead) {
    lastResult_ = kComm;
    return;
  }
  if (!available_[vdl::kSignalPressure]) {
    lastResult_ = kNoPressure;
    return;
  }
  // The device's name and version as the revision text.
  const auto name = std::span(signature_).subspan(vdl::kSgNameText, vdl::kSignatureSize - vdl::kSgNameText);
  // The name ends at the first NUL or after 18 characters, so an unterminated field is not
  // overrun.
  std::size_t n = 0;
  while (n < name.size() && n < 18 && name[n] != 0) ++n;
  SetTextSlot(1, std::string(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n)));
  rev_[kRevHalf] = 2;
  Identify();
  readingFlags_.fill(0);
  // ReadProgramming clears patient and counts as it goes, so it works on a copy; the caller's
  // record is replaced only when the read succeeded and the monitor is programmed.
  TProgRec read = *prog_;
  if (ReadProgramming(read) == kVendalRead && programmed_) *prog_ = read;
  lastResult_ = kOk;
  switch (requestedKind_) {
    case kOpenReading:
      if (!programmed_) lastResult_ = kNotProgrammed;
      else if (damaged_) lastResult_ = kDamaged;
      openKind_ = kOpenReading;
      break;
    case kOpenProgramming:
      // Stored readings are reported before programming would overwrite them. The kind is still
      // set to programming, so the caller can decide to go on.
      if (programmed_ && readingCount_ > 0) lastResult_ = kHoldsData;
      else if (damaged_) lastResult_ = kDamaged;
      openKind_ = kOpenProgramming;
      break;
    case kOpenOnline: {
      Options().forceClinMode = false;
      lastOnlineCount_ = 0;
      openKind_ = kOpenOnline;
      // Readings already in the monitor are counted now, so that ReadOnlineData reports just those
      // that arrive afterwards.
      std::unique_ptr<TExamData> exam = ReadExam(nullptr);
      if (exam && lastResult_ == kOk) lastOnlineCount_ = exam->rowCount;
      break;
    }
    default: break;
  }
}

// Must follow ConvertSignature, which supplies the motion word, the signature and the available
// signals. Byte 11 is used again by ReadReadings to decide whether auscultation values are taken
// over.
void TVendal::Identify() {
  ident_ = kIdentification;
  ident_[5] = 1;
  ident_[9] = 1;
  ident_[10] = GetU16(info_, kIrMotion) != 0 ? 1 : 0;
  ident_[11] = signature_[vdl::kSgAuscultation] != 0 && available_[vdl::kSignalTones] ? 1 : 0;
  ident_[12] = 1;
  ident_[13] = 1;
}

// Each list is cleared together with its built flag; leaving a flag set would make an empty list
// look finished.
void TVendal::EmptyTables() {
  selected_ = false;
  channels_.clear();
  windowsBuilt_ = false;
  windows_.clear();
  measurementsBuilt_ = false;
  measurements_.clear();
}

// Reads the device again rather than using the stored record; on failure the caller's block is
// left unchanged.
bool TVendal::ReadSignatureBlock(TInfoBlock& block) {
  if (ConvertSignature() != kVendalRead) return false;
  block = InfoBlockOfRecord(info_);
  return true;
}

// Turns the SDK's signature, setup and status into the information record that the rest of the
// program uses. It returns kVendalNotRead before touching signature_, info_ or the signal tables,
// though setup_ may already have been overwritten.
uint8_t TVendal::ConvertSignature() {
  const vdl::Entries& sdk = Vdl();
  std::array<uint8_t, vdl::kSignatureSize> sig{};
  if (sdk.GetSetupData(setup_.data()) == 0 || sdk.GetSignature(sig.data()) == 0) return kVendalNotRead;
  std::array<uint8_t, vdl::kDevStatusSize> status{};
  if (vdl::IsOnlineCapable(interfaceCode_)) {
    if (sdk.DoCmdGetDevStatus(handle_, status.data()) != vdl::kOk) return kVendalNotRead;
  } else {
    // A card or folder has no live status, so fixed values stand in; code 238 leads to variant 1
    // through kStatusVariants.
    PutU32(status, vdl::kDsValue, 0);
    PutU16(status, vdl::kDsWord, 1);
    PutU16(status, vdl::kDsCode, 238);
  }
  signature_ = sig;
  for (int t = 0; t < vdl::kSignalTypes; ++t) {
    // available_ is what the SDK says the device can supply, while present_ is set further down
    // from the channels actually configured. ReadReadings needs the second for motion, the
    // pressure check the first.
    available_[static_cast<std::size_t>(t)] = sdk.IsSignalAvailable(t) != 0;
    present_[static_cast<std::size_t>(t)] = false;
  }
  const int32_t channels = sdk.GetChannelsCount();
  for (int32_t c = 0; c < channels; ++c) {
    std::array<uint8_t, vdl::kChannelSize> setting{};
    // The type byte is used as an index, so values at or beyond kSignalTypes are dropped.
    if (sdk.GetChannelInfo(c, setting.data()) != 0 && setting[0] < vdl::kSignalTypes) present_[setting[0]] = true;
  }

  const bool clinical = setup_[vdl::kSuClinicalMode] != 0;
  info_[kMiFamily] = kOlderGenerationSource;
  info_[kIrModeFlags] = clinical ? 0 : 16;
  // The serial number: the last eight characters of the serial text, as four hexadecimal pairs.
  const auto text = std::span(sig).subspan(vdl::kSgSerialText, 16);
  int zero = -1;
  for (int i = 0; i < 15; ++i)
    if (text[static_cast<std::size_t>(i)] == 0) {
      zero = i;
      break;
    }
  // The eight characters before the NUL are taken: with the NUL at 10, "AB12345678" starts at 2
  // and gives 12 34 56 78. Without a NUL in the first 15 places, characters 8 to 15 are used.
  const int first = zero >= 0 ? zero - 8 : 8;
  for (int pair = 0; pair < 4; ++pair) {
    auto at = [&](int i) -> uint8_t {
      const int pos = first + 2 * pair + i;
      // A serial text shorter than eight characters makes first negative; those places read as 0,
      // so "12345" gives 00 01 23 45.
      return pos >= 0 && pos < 16 ? text[static_cast<std::size_t>(pos)] : 0;
    };
    info_[kIrSerial + static_cast<std::size_t>(pair)] = static_cast<uint8_t>(HexNibble(at(0)) << 4 | HexNibble(at(1)));
  }
  for (std::size_t p = vdl::kSgNameText; p <= 34; ++p) {
    // The first dot fixes the position of the five version characters; if there is none, the
    // version bytes keep their former content.
    if (sig[p] != '.') continue;
    const std::size_t picks[5] = {p, p + 2, p + 3, p + 5, p + 6};
    for (std::size_t i = 0; i < 5; ++i) info_[kIrVersion + i] = sig[picks[i]];
    break;
  }
  const uint16_t code = GetU16(status, vdl::kDsCode);
  // Zero stands for a code missing from the table and has to be set again here, because info_
  // survives from the previous conversion.
  info_[kIrVariantByte] = 0;
  for (const TStatusVariant& v : kStatusVariants)
    if (v.code == code) info_[kIrVariantByte] = v.variant;
  info_[kIrWaves] = 1;
  info_[kIrKind] = sig[vdl::kSgKind];
  PutI16(info_, kIrWord15, -1);
  info_[kIrOption] = clinical ? 1 : 0;
  info_[kIrStatusValue] = static_cast<uint8_t>(GetU32(status, vdl::kDsValue));
  info_[kIrStatusCode] = static_cast<uint8_t>(code);
  info_[kIrByte85] = sig[vdl::kSgByte43];
  info_[kIrByte85 + 1] = sig[vdl::kSgByte44];
  info_[kIrFormat] = 10;
  PutU16(info_, kIrSamples, 1);
  PutU16(info_, kIrRate, kVendalSampleRate);
  PutU16(info_, kIrWord157, sig[vdl::kSgByte42]);
  PutU16(info_, kIrWord159, 20);
  PutU16(info_, kIrVariant, GetU16(sig, vdl::kSgVariant));
  const bool motion = available_[vdl::kSignalMotionX] && available_[vdl::kSignalMotionY];
  // Both axes must be available, otherwise the word is 0 and Identify reports no motion.
  PutU16(info_, kIrMotion, motion ? sig[vdl::kSgMotion] : 0);
  PutU16(info_, kIrWord165, sig[vdl::kSgByte39]);
  PutI16(info_, kIrVoice, available_[vdl::kSignalVoice] ? -1 : 0);
  // These two run last, when the signal tables and the fixed fields of the record have been
  // filled.
  SelectChannels();
  FillArrayDescriptions();
  return kVendalRead;
}

// ---- the programming record ----

uint8_t TVendal::ReadProgramming(TProgRec& rec) {
  const vdl::Entries& sdk = Vdl();
  std::array<uint8_t, vdl::kSetupSize> setup{};
  if (sdk.GetSetupData(setup.data()) == 0) return kVendalNotRead;
  setup_ = setup;
  const uint32_t start = GetU32(setup, vdl::kSuStart);
  // A start time of zero marks an unprogrammed monitor; the start date in rec then stays as it
  // was.
  programmed_ = start != 0;
  damaged_ = false;
  rec.trials = 0;
  // The error mark stays on while the record is being filled and is taken off near the end, after
  // the readings have been counted.
  rec.monError = 1;
  rec.patId.Assign("");
  rec.patName.Assign("");
  rec.age = 0;
  if (programmed_) StartOfUnix(start, rec.startDate, rec.startTime);

  const TProgRec& defaults = DefaultProgRec();
  // Every row gets its default first, so rows for which the monitor has no interval hold defined
  // values instead of those of an earlier read.
  for (int n = 0; n < kScheduleRows; ++n) BPInfoSetRow(rec, n, defaults.rows[static_cast<std::size_t>(n)]);
  const int32_t count = std::min<int32_t>(sdk.GetMeasurementIntervalsCount(), kScheduleRows);
  std::vector<std::array<uint8_t, vdl::kIntervalSize>> intervals(static_cast<std::size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) sdk.GetMeasurementInterval(i, intervals[static_cast<std::size_t>(i)].data());
  int period = 0;
  for (int32_t i = 0; i < count; ++i) {
    const auto& iv = intervals[static_cast<std::size_t>(i)];
    const int32_t s = GetI32(iv, 0), e = GetI32(iv, 4), every = GetI32(iv, 8);
    TScheduleRow row;
    row.start = static_cast<int16_t>(s / 60);
    row.interval = static_cast<uint16_t>(every / 60);
    // The SDK's end second belongs to the interval, hence the added 1: 0 to 28799 is (28799 + 1) /
    // 60 = 480 minutes. An end before the start gives 0 instead of wrapping in the unsigned
    // length.
    int32_t duration = std::max<int32_t>((e - s + 1) / 60, 0);
    // The first interval stands for the whole day, as Setup writes it, so its own times are
    // replaced by start 0 and length 1439.
    if (i == 0) {
      row.start = 0;
      duration = 1439;
    } else if (e == 86399 && i + 1 < count) {
      // A period across midnight was written as two intervals: they become one period again.
      const auto& next = intervals[static_cast<std::size_t>(i + 1)];
      // For 22:00 to 06:00 every 30 minutes the pair is 79200 to 86399 and 0 to 21599, both with
      // 1800: 120 + 360 = 480 minutes. The test that the second part ends before the first starts
      // keeps separate periods from being joined.
      if (GetI32(next, 0) == 0 && GetI32(next, 8) == every && GetI32(next, 4) < s) {
        duration += (GetI32(next, 4) + 1) / 60;
        ++i;
      }
    }
    row.length = static_cast<uint16_t>(duration);
    // Rows are numbered apart from i, because a joined pair uses two intervals but one row.
    BPInfoSetRow(rec, period++, row);
  }

  const std::string check = HexCheck(GetU32(setup, vdl::kSuCheck));
  // The stored check must equal that of the current setup data. If they differ, the names belong
  // to some other programming and are ignored.
  if (sdk.IsSetupInfoSectionExists("PULVO") != 0 && SameNoCase(SetupInfo("SetupDataCRC32", "$FFFFFFFF"), check)) {
    // The setup data were written by this system: its patient is the one they carry.
    rec.patName.Assign(TextFromCaller(SetupInfo("PatName", "").c_str()).substr(0, 16));
    rec.patId.Assign(TextFromCaller(SetupInfo("ExamID", "").c_str()).substr(0, 8));
    const std::string age = SetupInfo("Age", "");
    char* end = nullptr;
    const long value = std::strtol(age.c_str(), &end, 10);
    // The whole text must be a number within the patient age limits; "45x" stops at the x and is
    // refused, leaving the age at 0 for the default below.
    if (!age.empty() && end != nullptr && *end == '\0' && value >= kMinPatientAge && value <= kMaxPatientAge)
      rec.age = static_cast<uint8_t>(value);
  }
  if (rec.patId.Text().empty()) rec.patId.Assign(TextFromCaller("Manual"));
  if (rec.patName.Text().empty()) rec.patName.Assign(TextFromCaller("Manual"));
  // Age 0 means that none was found; 30 or 12 is then chosen by setup byte 4.
  if (rec.age == 0) rec.age = setup[4] != 0 ? 30 : 12;

  const uint16_t flags = FlagsFromSetup(setup);
  rec.modeFlags = flags;
  rec.threshold = setup[12];

  readingCount_ = CountReadings();
  rec.trials = readingCount_;
  rec.monError = 0;
  resultReadable_.assign(static_cast<std::size_t>(readingCount_), false);
  std::array<uint8_t, vdl::kResultSize> result{};
  // Each counted result is read once now, so later code knows which ones the SDK could not
  // deliver.
  for (int i = 0; i < readingCount_; ++i) resultReadable_[static_cast<std::size_t>(i)] = ReadResult(i, result);
  return kVendalRead;
}

void TVendal::Update() { Refresh(); }

// Reads everything again after the device's content has changed. It returns false when the
// signature cannot be read; a failure of the programming alone shows in lastResult_, with true
// returned.
bool TVendal::Refresh() {
  EmptyTables();
  if (ConvertSignature() != kVendalRead) {
    lastResult_ = kComm;
    return false;
  }
  TProgRec read = *prog_;
  const uint8_t r = ReadProgramming(read);
  if (r == kVendalRead && programmed_) *prog_ = read;
  lastResult_ = r == kVendalRead ? kOk : kComm;
  return true;
}

// Online interfaces always want the sound files; a card interface does so only if its folder is a
// memory card path.
bool TVendal::SoundFilesWanted() const {
  if (vdl::IsOnlineCapable(interfaceCode_)) return true;
  return interfaceCode_ == vdl::kInterfaceCard && IsMemoryCardPath(dataFolder_);
}

void TVendal::DumpMemory(const std::string&) { lastResult_ = kOk; }

// ---- the cache ----

bool TVendal::SetCachePath(const std::string& path, bool owned) {
  if (path != cache_.Path()) cache_.RemoveIfOwned();
  // Whether the folder is new is asked before the SDK gets the path, since it may exist
  // afterwards. For an unchanged path the earlier answer is kept, or a folder made by the cache
  // would pass for one that was there before.
  const bool fresh = path == cache_.Path() ? cache_.MadeByCache() : TCacheFolder::WouldBeNew(path);
  if (Vdl().SetCachePath(handle_, path.c_str(), -1) != vdl::kOk) return false;
  cache_.Set(path, owned, fresh);
  return true;
}

// Copies pressure, tones and voice data into the cache folder and waits for the end. The return
// value tells success; lastResult_ is set on failure only.
bool TVendal::SaveSoundFiles(TProgress* progress, const std::string& path, bool owned) {
  if (path != cache_.Path()) cache_.RemoveIfOwned();
  const bool fresh = path == cache_.Path() ? cache_.MadeByCache() : TCacheFolder::WouldBeNew(path);
  // The copy uses nine tenths of the bar: with a total of 1000 the scale is 9, so an SDK value of
  // 100 adds 900.
  const float scale = static_cast<float>(progress != nullptr ? progress->Total() : 100) * 0.9f / 100.0f;
  const std::array<uint8_t, 3> types{vdl::kSignalPressure, vdl::kSignalTones, vdl::kSignalVoice};
  int32_t result = Vdl().StartCacheData(handle_, path.c_str(), -1, types.data(), static_cast<int32_t>(types.size()));
  if (result == vdl::kOk) {
    // The folder is recorded as soon as the copy has started, so a cancelled or failed copy still
    // leaves it known for removal.
    cache_.Set(path, owned, fresh);
    result = WaitVdl(handle_, progress, scale);
  }
  if (result == vdl::kOk) return true;
  // This grouping differs from MapVdlError: file trouble becomes kFile here rather than kFileRead,
  // and more codes are covered.
  switch (result) {
    case vdl::kResultUserBreak: lastResult_ = kBreak; break;
    case 25:
    case 23:
    case 8:
    case 257: lastResult_ = kDataStructure; break;
    case 10:
    case 11:
    case 258:
    case 9:
    case 18:
    case 19: lastResult_ = kFile; break;
    default: lastResult_ = kComm; break;
  }
  return false;
}

}  // namespace sfygox
