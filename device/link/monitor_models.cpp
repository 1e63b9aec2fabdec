/*
 * Reads the programming, the recording directory, the readings and the lock state out of the older
 * monitors, and sends the online commands of those that have them. ReadProgramming must run first:
 * it decodes the programming block, which settles whether the monitor is programmed and which bank
 * day applies, then calls the ReadDirectory of the actual model. The count found there goes into
 * the record's trials, and ReadReadings later decodes at most that many entries. The base class
 * supplies the byte and page reads with their one-page cache, which LoadMemPage refills over the
 * table-driven link from model 3 on. Link answers are link_result codes; the outcome a caller sees
 * is kept apart from them in lastResult_.
 */
#include "link/monitor_models.h"

#include <algorithm>

#include <sfygox/sfygox_enums.h>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_results.h"
#include "link/protocol.h"
#include "link/table_link.h"
#include "link/timing.h"
#include "process/mon_info.h"

namespace sfygox {
namespace {

namespace lr = link_result;

using namespace monresult;

// The classic monitor-state reply (frame 0x08, byte 0): lock state, whether the monitor is blocked by its
// emergency protection, and whether the ignore-lock option turns the lock state into 1.
struct TClassicState {
  uint8_t reply;
  uint8_t lock;
  bool blocked;
  bool ignorable;
};
// Bit 0x80 separates the two groups: 0x01 and 0x81 both give lock state 3, but 0x01 also reports
// the monitor as blocked. The ignore-lock option has no effect on the blocked group.
inline constexpr std::array<TClassicState, 9> kClassicStates{{
    {0x00, 2, true, false},
    {0x01, 3, true, false},
    {0x02, 4, true, false},
    {0x04, 5, true, false},
    {0x80, 2, false, true},
    {0x81, 3, false, true},
    {0x82, 4, false, true},
    {0x84, 5, false, true},
    {0xEE, 1, false, false},
}};

// The lock byte of the table-driven models' information block (byte 18) and the lock state it gives.
struct TTableLock {
  uint8_t block;
  uint8_t lock;
};
inline constexpr std::array<TTableLock, 7> kTableLocks{{
    {0x80, 2}, {0x81, 3}, {0x82, 4}, {0x84, 5}, {0x85, 6}, {0x86, 7}, {0xEE, 1},
}};

// Measurement codes of table entry 5 by reason.
inline constexpr std::array<uint16_t, 3> kMeasCodes{1, 2, 64};

constexpr uint32_t kStateReplyMs = 10000;
constexpr int kEntryStartMeasurement = 5;
constexpr int kEntryClockTest = 6;
constexpr int kEntryStopMonitoring = 14;
constexpr int kEntryStopMeasurement = 15;
constexpr uint16_t kClockTestWord = 8;
// Bounds for the connecting in MeasCycleInProgress: ten tries or 1000 ms, whichever is reached
// first.
constexpr int kProgressConnectTries = 10;
constexpr uint32_t kProgressConnectMs = 1000;

// A link that is up but classic does not count, so the table-driven operations then connect anew.
bool TableLinkUp() { return Link().linkUp && Link().tableDriven; }

}  // namespace

// Answers null for a byte without a row. The model constructors dereference the result and keep a
// reference to the row, so a model byte needs a row here and a programming block layout before an
// object is made for it.
const TModelRow* ModelRowOf(uint8_t modelByte) {
  for (const TModelRow& r : kModelRows)
    if (r.modelByte == modelByte) return &r;
  return nullptr;
}

// ---- model 0 ----

TModel0Monitor::TModel0Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte)
    : TMemoryMonitor(prog, openKind), row_(*ModelRowOf(modelByte)), layout_(*ProgBlockLayoutOf(modelByte)) {}

int TModel0Monitor::UsedPageCount() const { return row_.usedPageCount; }
int32_t TModel0Monitor::ProgrammingAddress() const { return row_.programmingAddress; }

// Built anew for each use from the current bounds, identification byte and information record, so
// these must be filled before a programming block is decoded or encoded.
TBlockContext TModel0Monitor::BlockContext() const {
  TBlockContext c;
  c.bounds = bounds_;
  c.identByte = identByte_;
  c.infoOptionByte = info_[inforec::kOption];
  c.modeClass = GetMonModeClass(info_);
  c.maskUnusedBits = Options().maskUnusedBits;
  c.forceClinMode = Options().forceClinMode;
  return c;
}

// The offsets come through virtual calls, which is how model 5 gets zero for two of them without
// its own decoding. Auscultation needs both the bit in the exam's mode flags and the capability in
// the monitor's bounds.
TReadingDecode TModel0Monitor::DecodeRules(const TExamData& exam) const {
  TReadingDecode r;
  r.sysOffset = SysOffset();
  r.meanOffset = MeanOffset();
  r.thirdOffset = ThirdOffset();
  r.maskUnusedBits = Options().maskUnusedBits;
  r.hourLimit = row_.hourLimit;
  r.extendedValues = row_.extendedValues;
  r.causeFromByte12 = row_.extendedValues;
  r.auscultation = (exam.header.modeFlags & modebits::kAuscult) != 0 && bounds_.Has(capAuscult);
  return r;
}

TProgBlock TModel0Monitor::EncodeProgramming() { return EncodeProgrammingBlock(*prog_, layout_, BlockContext()); }

// Clears the earlier state first, so a read that fails on the way leaves no reading count or
// programmed flag from a previous one.
uint8_t TModel0Monitor::ReadProgramming(TProgRec& rec) {
  programmed_ = false;
  damaged_ = false;
  readingCount_ = 0;
  waves_.Clear();
  rec.trials = 0;
  rec.monError = 1;
  TProgBlock block{};
  uint8_t r = ReadMemBytes(static_cast<uint32_t>(ProgrammingAddress()), block);
  if (r != lr::kDone) return r;
  const TBlockRead read = DecodeProgrammingBlock(block, layout_, BlockContext(), bankDay_, rec);
  programmed_ = read.programmed;
  bankDay_ = read.bankDay;
  if (read.damaged) damaged_ = true;
  // Must follow the block's decoding: the directory readers depend on programmed_, damaged_ and
  // bankDay_ as set above. The directory can itself add damage, which is why monError is settled
  // after it.
  r = ReadDirectory();
  if (r != lr::kDone) return r;
  if (programmed_) {
    rec.trials = readingCount_;
    rec.monError = damaged_ ? 1 : 0;
  }
  return lr::kDone;
}

uint8_t TModel0Monitor::ReadDirectory() {
  std::array<uint8_t, kWordDirectorySize> words{};
  const uint8_t r = ReadMemBytes(0, words);
  if (r != lr::kDone) return r;
  const TDirectoryRead d = ReadWordDirectory(words, Geometry(), programmed_, waves_);
  readingCount_ = d.count;
  if (d.damaged) damaged_ = true;
  return lr::kDone;
}

// The entries lie in page 1 and are decoded straight from the page cache, so no other page may be
// loaded between the two calls.
uint8_t TModel0Monitor::ReadReadings(TExamData& exam) {
  const uint8_t r = LoadMemPage(1, 1);
  if (r != lr::kDone) return r;
  DecodeWordReadings(CacheData(), exam.header.trials, DecodeRules(exam), exam);
  return lr::kDone;
}

// When the exchange fails, the lock state is left at 0 and the last result is not touched. A reply
// that is not in the table gives success with lock state 0.
uint8_t TModel0Monitor::ReadMonitorState() {
  info_[kMiLockState] = 0;
  EmptyCache();  // the reply lands in the frame buffer
  const uint8_t r = LinkFramedCommand(frame_, classic::kFrameState, 0, kStateReplyMs);
  if (r != lr::kDone) return r;
  const uint8_t reply = frame_.ReplyBlock()[0];
  lastResult_ = kOk;
  for (const TClassicState& s : kClassicStates) {
    if (s.reply != reply) continue;
    // With the ignore-lock option, reply 0x82 gives 1 instead of 4; reply 0x02 stays 4 either way.
    info_[kMiLockState] = s.ignorable && Options().ignoreLock ? 1 : s.lock;
    if (s.blocked) lastResult_ = kBlocked;
  }
  return r;
}

// ---- model 2 ----

TModel2Monitor::TModel2Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte)
    : TModel0Monitor(prog, openKind, modelByte) {}

// Capped at kMaxEntries, whatever capacity the information record states.
int TModel2Monitor::Capacity() const { return std::min<int>(GetU16(info_, inforec::kCapacity), kMaxEntries); }

uint8_t TModel2Monitor::ReadingHighBits(std::span<const uint8_t>) const { return 0; }

uint8_t TModel2Monitor::ReadDirectory() {
  directory_.clear();
  // Without a sound programming block the bank day cannot be relied on, so the directory stays
  // empty and the count stays at the 0 set by ReadProgramming.
  if (!programmed_ || damaged_) return lr::kDone;
  const int capacity = Capacity();
  const bool inverted = DirectoryInverted(bankDay_);
  // The entries are read up to the first empty one, which ends the directory; the pages behind it are not
  // needed. Without an empty entry before the last, all of them are read.
  directory_.reserve(static_cast<std::size_t>(capacity) * kEntrySize);
  for (int l = 0; l < capacity; ++l) {
    for (std::size_t j = 0; j < kEntrySize; ++j) {
      // Byte offset within the directory: byte 5 of entry 2 is 2 x 32 + 5 = 69. The bank day then
      // decides which address this offset maps to.
      const auto i = static_cast<uint32_t>(static_cast<std::size_t>(l) * kEntrySize + j);
      uint8_t b = 0;
      const uint8_t r = ReadMemPage(DirectoryAddress(row_.modelByte, bankDay_, i), b);
      if (r != lr::kDone) return r;
      // An inverted bank is turned back here, so a stored 0xF0 is kept as 0x0F and later decoding
      // sees one form.
      directory_.push_back(inverted ? static_cast<uint8_t>(~b) : b);
    }
    if (l < capacity - 1 && EntryIsEmpty(std::span<const uint8_t>(directory_).last(kEntrySize), inverted)) break;
  }
  readingCount_ = ScanEntryDirectory(directory_, capacity, Geometry(), waves_, inverted);
  return lr::kDone;
}

uint8_t TModel2Monitor::ReadReadings(TExamData& exam) {
  // The header's count is limited to the entries really read: 40 trials with a directory of 384
  // bytes give 12, and a negative count gives 0. This keeps the subspans below inside the
  // directory.
  const int count = std::clamp<int>(exam.header.trials, 0, static_cast<int>(directory_.size() / kEntrySize));
  std::vector<uint8_t> high(static_cast<std::size_t>(count));
  for (int a = 0; a < count; ++a)
    high[static_cast<std::size_t>(a)] =
        ReadingHighBits(std::span<const uint8_t>(directory_).subspan(static_cast<std::size_t>(a) * kEntrySize, kEntrySize));
  DecodeEntryReadings(directory_, high, count, DecodeRules(exam), exam);
  return lr::kDone;
}

// ---- model 3 ----

TModel3Monitor::TModel3Monitor(TProgRec& prog, uint8_t openKind, uint8_t modelByte)
    : TModel2Monitor(prog, openKind, modelByte) {}

bool TModel3Monitor::CanRunOnline() { return true; }

// A negative payload sends the buffer as zeros. breakResult applies to a break during the command
// itself; a break while connecting is reported as kBreak in each case.
void TModel3Monitor::TableOperation(int entry, int payload, uint8_t breakResult) {
  // Preset so that a failed connect can simply return with the communication error.
  lastResult_ = kComm;
  if (!TableLinkUp()) {
    const uint8_t c = LinkConnectTabled(true);
    if (c == lr::kUserBreak) lastResult_ = kBreak;
    if (c != lr::kDone) return;
  }
  std::array<uint8_t, 4> buffer{};
  if (payload >= 0) PutU16(buffer, 0, static_cast<uint16_t>(payload));
  const uint8_t r = LinkTableCommand(entry, buffer, nullptr, 0);
  switch (r) {
    case lr::kDone: lastResult_ = kOk; break;
    case lr::kRefused: lastResult_ = kRefused; break;
    case lr::kUserBreak: lastResult_ = breakResult; break;
    default: lastResult_ = kComm; break;
  }
}

void TModel3Monitor::RunMeasCycle(uint8_t reason) {
  // Reasons 0, 1 and 2 give codes 1, 2 and 64; a larger reason falls back to code 1.
  const uint16_t code = reason < kMeasCodes.size() ? kMeasCodes[reason] : kMeasCodes[0];
  TableOperation(kEntryStartMeasurement, code, kBreak);
}

void TModel3Monitor::StopMeasCycle() { TableOperation(kEntryStopMeasurement, -1, kBreak); }
void TModel3Monitor::StopMonitoring() { TableOperation(kEntryStopMonitoring, -1, kBreak); }
void TModel3Monitor::RunClockTest() { TableOperation(kEntryClockTest, kClockTestWord, kComm); }

// Probes the monitor by asking for its first text: an answer means idle, while a refusal or
// silence on an intact line means a measurement is running. False therefore also covers failure,
// and the last result tells the two apart.
bool TModel3Monitor::MeasCycleInProgress() {
  lastResult_ = kComm;
  if (!TableLinkUp()) {
    const uint32_t start = GetLinkTickMs();
    uint8_t c = lr::kNoLink;
    // Repeats only while the answer is kNoLink. The time is checked after a try, so at least one
    // is made, and a connect that succeeds late still counts.
    for (int i = 1; i <= kProgressConnectTries && c == lr::kNoLink; ++i) {
      c = LinkConnectTabled(i == kProgressConnectTries);
      if (GetLinkTickMs() - start >= kProgressConnectMs) break;
    }
    if (c == lr::kUserBreak) lastResult_ = kBreak;
    if (c != lr::kDone) return false;
  }
  std::array<uint8_t, 514> buffer{};
  const uint8_t r = TableExchange(tabled::kText1Entry, buffer, nullptr, 0, 10, 0);
  switch (r) {
    case lr::kDone: lastResult_ = kOk; return false;  // the monitor sent its text: no measurement runs
    case lr::kNoValidAnswer:
      // A monitor busy measuring does not answer; neither does one whose line is gone, and that ends the
      // measurement with the communication error.
      if (CurrentPort().LostLine() != PortKind::pdt_None) return false;
      [[fallthrough]];
    case lr::kRefused: lastResult_ = kOk; return true;
    case lr::kUserBreak: lastResult_ = kBreak; return false;
    default: return false;
  }
}

// The kind is ignored; the page alone selects the memory. The page is fetched as four quarters,
// each placed at its own offset in the frame payload.
uint8_t TModel3Monitor::LoadMemPage(int, int page) {
  if (FromMonitor() && !TableLinkUp()) {
    const uint8_t c = LinkConnectTabled(true);
    if (c != lr::kDone) return c;
  }
  // A quarter is addressed by a 16-bit word page x 4 + part.
  if (page < 0 || static_cast<uint32_t>(page) >= MemoryPageCount(Geometry()) || page > 0x3FFF) return lr::kRefused;
  if (!FromMonitor()) return LoadImagePage(page);
  SetCachedPage(page);
  for (int part = 0; part < 4; ++part) {
    // The request word below overwrites the start of the quarter, so the cache is invalid until
    // all four have arrived. A failure at the third quarter leaves it invalid and the next read
    // must load the page again.
    cacheValid_ = false;
    const std::span<uint8_t> quarter =
        frame_.Payload().subspan(static_cast<std::size_t>(part) * tabled::kMemoryQuarterSize, tabled::kMemoryQuarterSize);
    // Page 2, part 1 is requested as 9; the largest page allowed, 16383, ends with part 3 at
    // 65535, the last value 16 bits can hold.
    PutU16(quarter, 0, static_cast<uint16_t>(page * 4 + part));
    const uint8_t r = LinkTableCommand(tabled::kMemoryReadEntry, quarter, nullptr, 0);
    if (r != lr::kDone) return r;
  }
  cacheValid_ = true;
  return lr::kDone;
}

// The lock state comes from the information block instead of a state frame. A lock byte without a
// table row leaves it at 0, and the ignore-lock option is not consulted here.
uint8_t TModel3Monitor::ReadMonitorState() {
  info_[kMiLockState] = 0;
  TInfoBlock block{};
  const uint8_t r = ReadSignatureTabled(block);
  if (r == lr::kDone) {
    lastResult_ = kOk;
    for (const TTableLock& l : kTableLocks)
      if (l.block == block[infoblock::kLock]) info_[kMiLockState] = l.lock;
  } else {
    lastResult_ = r == lr::kUserBreak ? kBreak : kComm;
  }
  return r;
}

// ---- models 4 and 5 ----

TScheduleBounds TModel4Monitor::GetScheduleBounds() const { return kModel4Bounds; }

// DecodeRules picks up these zeros, so the systolic and mean values of model 5 are decoded without
// an offset; the third offset is inherited.
int TModel5Monitor::SysOffset() const { return 0; }
int TModel5Monitor::MeanOffset() const { return 0; }
// One byte serves four values with two bits each, which extends them from 255 to at most 1023. The
// entry must have at least 14 bytes; ReadReadings passes the full 32.
uint8_t TModel5Monitor::ReadingHighBits(std::span<const uint8_t> entry) const { return entry[13]; }

}  // namespace sfygox
