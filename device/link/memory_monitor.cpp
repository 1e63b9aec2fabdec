/*
 * Reads the older monitors' memory, over the link or from an image file, and builds exams and raw
 * records from it. Opening reads the information block first, because its geometry decides how
 * pages are addressed, then the programming. ReadExam must have run before ReadWave can use
 * positions from waves_. Memory reads end in LoadMemPage, which fills a one-page cache;
 * ReadRecordBytes keeps copies of whole pages on top of it. Inner steps answer link_result codes,
 * and the public methods turn these into lastResult_.
 */
#include "link/memory_monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "link/crc.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_open.h"
#include "link/monitor_results.h"
#include "link/programming_records.h"
#include "link/protocol.h"
#include "link/table_link.h"
#include "link/timing.h"
#include "process/meas_process.h"
#include "transport/port_device.h"
#include "util/dates.h"

namespace sfygox {
namespace {

namespace lr = link_result;

using namespace monresult;

// An information block whose memory geometry the link cannot address.
constexpr uint8_t kAnswerGeometry = 0xF0;

constexpr uint8_t kPageRequest1 = 0x33;
constexpr uint8_t kPageRequest2 = 0xDD;
constexpr uint32_t kPageReply1Ms = 2000;
constexpr uint32_t kPageReply2Ms = 10000;
constexpr int kStopMonitoringEntry = 14;
constexpr uint32_t kOnlineRestartCount = 239;

// Counts of the trailer of a raw record in monitor memory, and their limits.
constexpr int32_t kTrailerSize = 6;
constexpr int32_t kMaxSecondBytes = 510;
constexpr int32_t kMaxPeakBytes = 1024;
constexpr int32_t kMaxStepBytes = 256;
constexpr int32_t kStepBytes = 8;

// After one of these echoes LoadMemPage closes the link, so that its next try starts with a fresh
// connection.
bool IsRequestFailClass(uint8_t c) {
  return c == classic::kEcho0000 || c == classic::kEchoFFFF || c == classic::kEchoAllFF || c == classic::kEchoOther;
}

// A refusal counts as going on: the monitor did answer, so opening continues without the refused
// item.
bool Goes(uint8_t answer) { return answer == lr::kDone || answer == lr::kRefusedAA || answer == lr::kRefused; }

bool TableLinkUp() { return Link().linkUp && Link().tableDriven; }

}  // namespace

TMemoryMonitor::TMemoryMonitor(TProgRec& prog, uint8_t openKind) : TMonitorDevice(prog, openKind) {}

TMemoryMonitor::~TMemoryMonitor() {
  // An image owns a file descriptor and no link. A table-driven link is left up here; the classic
  // one is closed.
  if (imageFd_ >= 0) {
    ::close(imageFd_);
  } else if (Link().linkUp && !Link().tableDriven) {
    LinkClose();
  }
}

uint8_t TMemoryMonitor::FailureResult(uint8_t answer) {
  switch (answer) {
    case lr::kRefusedAA:
    case lr::kRefused: return kRefused;
    case lr::kUserBreak: return kBreak;
    default: return kComm;
  }
}

// Both caches go together, since both mirror memory that may have changed or been overwritten.
// Call this before any command that uses frame_ for its reply.
void TMemoryMonitor::EmptyCache() {
  cachedPage_ = -1;
  cacheValid_ = false;
  recordPages_.clear();
}

uint8_t TMemoryMonitor::ReadMonitorInfoBlock(std::span<uint8_t, kInfoBlockSize> block) {
  if (TableLinkUp()) return ReadSignatureTabled(block);
  return ReadSignatureBlock(block);
}

uint8_t TMemoryMonitor::ReadTextBlock(int k) {
  // Cleared first, so that a failed read leaves an empty slot and not the text of an earlier
  // monitor.
  ClearTextSlot(k);
  std::array<uint8_t, 514> tableReply{};
  std::span<const uint8_t> data;
  uint8_t r;
  // The table reply has its own buffer, so the page cache survives this branch.
  if (TableLinkUp()) {
    r = RunTableCommandByKind(k, tableReply);
    data = std::span<const uint8_t>(tableReply).first(static_cast<std::size_t>(
        tabled::kCommands[static_cast<std::size_t>(k == 1 ? tabled::kText1Entry : tabled::kText2Entry)].reply));
  } else {
    EmptyCache();  // the reply lands in the frame buffer
    r = ReadBlockByKind(k, frame_);
    data = frame_.ReplyBlock();
  }
  if (r == lr::kDone) {
    std::string text;
    for (uint8_t c : data) {
      // The text ends at the first byte outside 32..127 or at the slot width, whichever comes
      // first.
      if (c < 32 || c > 127 || text.size() == kTextSlotWidth) break;
      text.push_back(static_cast<char>(c));
    }
    SetTextSlot(k, text);
  }
  return r;
}

// Mostly adds to what bounds_ already holds, so bounds_ must be loaded from GetScheduleBounds just
// before; otherwise capabilities of an earlier information block would remain.
void TMemoryMonitor::AdjustCapabilities() {
  const uint8_t model = ModelByte();
  const uint8_t mode = info_[inforec::kModeByte];
  if (model >= 3 && model <= 5) {
    bounds_.Set(capLongAnalyse, true);
    bounds_.Set(capUseThreshold, true);
    bounds_.Set(capDisAutoVerif, true);
    if (mode == 0 || (mode == 254 && info_[inforec::kOptionA] != 0) || mode == 255) bounds_.Set(capEventOrto, true);
    if (GetMonModeClass(info_) == 3) bounds_.Set(capChildMode, false);
    bounds_.Set(capAuscult, MonHasAuscValues(info_));
  }
  if (mode > 253) bounds_.Set(capLockAutoReset, true);
}

uint8_t TMemoryMonitor::OpenSteps() {
  // On a table-driven link the stop command must succeed before anything is read.
  if (TableLinkUp()) {
    std::array<uint8_t, 2> none{};
    const uint8_t r = LinkTableCommand(kStopMonitoringEntry, none, nullptr, 0);
    if (r != lr::kDone) return r;
  }
  TInfoBlock block{};
  uint8_t r = ReadMonitorInfoBlock(block);
  if (r != lr::kDone) return r;
  CopyInfoBlock(block, info_, Options().vesk1as2);
  identByte_ = block[infoblock::kIdent];
  bounds_ = GetScheduleBounds();
  // A geometry outside what the link can address would make every page number and memory position
  // wrong: such a monitor is not read.
  if (!GeometryValid(Geometry())) return kAnswerGeometry;
  AdjustCapabilities();
  EmptyCache();
  waves_.Clear();

  // Read into a copy: the caller's programming stays untouched when the read fails or the monitor
  // is not programmed.
  TProgRec read = *prog_;
  r = ReadProgramming(read);
  if (r != lr::kDone) return r;
  if (programmed_) *prog_ = read;

  r = ReadTextBlock(1);
  if (!Goes(r)) return r;
  // Both items are read before either answer is looked at. With ignoreAVRFault set, neither answer
  // can stop the opening.
  const uint8_t second = ReadTextBlock(2);
  const uint8_t state = ReadMonitorState();
  if (!Options().ignoreAVRFault) {
    if (!Goes(second)) return second;
    if (!Goes(state)) return state;
  }
  return lr::kDone;
}

// noneResult is what the caller wants reported when no monitor is found: kNoMonitor while opening,
// kComm while reading. A break by the user is reported as kBreak in both cases.
bool TMemoryMonitor::EnsureLink(uint8_t noneResult) {
  if (Link().linkUp) return true;
  const uint8_t p = ProbeAtBauds();
  if (p == kProbeFound) return true;
  lastResult_ = p == kProbeBreak ? kBreak : noneResult;
  return false;
}

bool TMemoryMonitor::OpenShared() {
  // Set before the steps and not again on success, so a result the steps leave behind, such as the
  // kBlocked that Open tests for, reaches the caller.
  lastResult_ = kOk;
  identByte_ = 255;
  if (!EnsureLink(kNoMonitor)) return false;
  const uint8_t r = OpenSteps();
  if (r == kAnswerGeometry) {
    lastResult_ = kUnsupported;
    return false;
  }
  if (r != lr::kDone) {
    lastResult_ = FailureResult(r);
    return false;
  }
  return true;
}

void TMemoryMonitor::Open() {
  if (!OpenShared()) return;
  // For reading, a missing programming outranks damage, and the kind is taken over even then. For
  // other kinds damage outranks kHoldsData, and a blocked monitor leaves openKind_ as it was.
  if (requestedKind_ == kOpenReading) {
    if (!programmed_)
      lastResult_ = kNotProgrammed;
    else if (damaged_)
      lastResult_ = kDamaged;
    openKind_ = requestedKind_;
  } else if (lastResult_ != kBlocked) {
    if (programmed_ && readingCount_ > 0) lastResult_ = kHoldsData;
    if (damaged_) lastResult_ = kDamaged;
    openKind_ = requestedKind_;
  }
}

void TMemoryMonitor::OpenOnline(bool initialise) {
  autoRestart_ = initialise;
  if (!OpenShared()) return;
  if (lastResult_ == kBlocked) return;
  openKind_ = kOpenOnline;
  Options().forceClinMode = false;
  // Readings up to this count are treated as already delivered. After a fresh setup it stays 0;
  // otherwise the readings already in memory are counted, so that ReadOnlineData hands out newer
  // ones only.
  lastOnlineCount_ = 0;
  if (initialise) {
    InitDefaultBPInfo(*prog_);
    Setup(nullptr);
  } else if (auto exam = ReadExam(nullptr)) {
    lastOnlineCount_ = exam->rowCount;
  }
}

// Works without a link: the information record comes from the caller, and texts and state are not
// read. The descriptor stays open for later page reads until the destructor closes it, on the
// failing paths too.
void TMemoryMonitor::OpenImage(const std::string& path, const TMonInfo& info) {
  lastResult_ = kOk;
  source_ = TMemorySource::Image;
  info_ = info;
  imageFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (imageFd_ < 0) {
    lastResult_ = kComm;
    return;
  }
  if (!GeometryValid(Geometry())) {
    lastResult_ = kUnsupported;
    return;
  }
  bounds_ = GetScheduleBounds();
  AdjustCapabilities();
  EmptyCache();
  waves_.Clear();
  TProgRec read = *prog_;
  if (ReadProgramming(read) != lr::kDone) {
    lastResult_ = kDamaged;
    return;
  }
  if (programmed_) *prog_ = read;
  openKind_ = requestedKind_;
  if (!programmed_)
    lastResult_ = kNotProgrammed;
  else if (damaged_)
    lastResult_ = kDamaged;
}

// ---- memory ----

uint8_t TMemoryMonitor::LoadImagePage(int page) {
  SetCachedPage(page);
  // pread writes straight into the cache, so the cache is invalid until a whole page has arrived.
  // A page cut short by the end of the file is refused.
  cacheValid_ = false;
  const auto data = CacheData();
  const ssize_t n = ::pread(imageFd_, data.data(), kMemPageSize, static_cast<off_t>(page) * static_cast<off_t>(kMemPageSize));
  if (n != static_cast<ssize_t>(kMemPageSize)) return lr::kRefused;
  cacheValid_ = true;
  return lr::kDone;
}

uint8_t TMemoryMonitor::LoadMemPage(int kind, int page) {
  // Refused before any traffic. The geometry must already be valid, because the page count and the
  // shift below depend on it.
  if (page < 0 || static_cast<uint32_t>(page) >= MemoryPageCount(Geometry())) return lr::kRefused;
  if (!FromMonitor()) return LoadImagePage(page);
  const uint8_t request = kind == 1 ? kPageRequest1 : kind == 2 ? kPageRequest2 : 0x00;
  const uint32_t replyMs = kind == 1 ? kPageReply1Ms : kind == 2 ? kPageReply2Ms : 0;
  // The link counts in finer steps for small geometries: for k = 5 page 3 is sent as 3 << 6 = 192,
  // for k = 11 as 3. The highest page still fits 16 bits, as 1023 << 6 is 65472.
  const auto value = static_cast<uint16_t>(static_cast<uint32_t>(page) << (kMaxGeometry - Geometry()));
  TPortDevice& port = CurrentPort();

  for (int tryNumber = 1; tryNumber <= classic::kMaxTries; ++tryNumber) {
    if (!Link().linkUp) {
      if (tryNumber > 1) WaitMs(ActiveLinkPauses().rewakeMs);
      const uint8_t w = LinkConnect();
      if (w == lr::kUserBreak) return lr::kUserBreak;
      if (w != lr::kDone) return lr::kNoLink;
    }
    uint8_t c = classic::kEchoOther;
    // These three echoes are asked again on the same link, up to four requests in all, before the
    // try counts as failed.
    for (int i = 0; i < 4; ++i) {
      c = LinkRequest(request, value, 0);
      if (c != classic::kEcho6666 && c != classic::kEchoAAAA && c != classic::kEcho1111) break;
    }
    if (c == classic::kEchoUserBreak) return lr::kUserBreak;
    if (c != classic::kEchoExact) {
      if (IsRequestFailClass(c)) LinkClose();
      continue;
    }
    // The request goes out twice: the first must be echoed exactly, and this second one, with the
    // long reply time, is followed by the page.
    c = LinkRequest(request, value, replyMs);
    if (c == classic::kEchoUserBreak) return lr::kUserBreak;
    if (IsRequestFailClass(c)) {
      LinkClose();
      continue;
    }
    SetCachedPage(page);
    // The cache already carries the new page number, so it must stay invalid until the checksum
    // has passed. The reply is gathered in its own array, because it is longer than a page by the
    // checksum.
    cacheValid_ = false;
    std::array<uint8_t, kMemPageSize + classic::kCrc32Size> reply{};
    const ByteWait w = WaitBytes(port, reply.data(), reply.size(), classic::kByteTimeoutMs);
    if (w == ByteWait::kBreak) return lr::kUserBreak;
    if (w != ByteWait::kByte) {
      LinkClose();
      continue;
    }
    // A wrong checksum costs one try but keeps the link, unlike a missing byte, which closes it.
    if (Crc32Register(std::span<const uint8_t>(reply).first(kMemPageSize)) != ReadLe32(&reply[kMemPageSize])) continue;
    std::copy_n(reply.begin(), kMemPageSize, CacheData().begin());
    cacheValid_ = true;
    return lr::kDone;
  }
  return lr::kRefused;
}

uint8_t TMemoryMonitor::ReadMemPage(uint32_t address, uint8_t& out) {
  const auto page = static_cast<int32_t>(address / kMemPageSize);
  if (!cacheValid_ || cachedPage_ != page) {
    const uint8_t r = LoadMemPage(1, page);
    // Refusal and user break pass through; other failures are folded into kNoValidAnswer.
    if (r != lr::kDone) return r == lr::kRefused ? lr::kRefused : r == lr::kUserBreak ? lr::kUserBreak : lr::kNoValidAnswer;
  }
  out = CacheData()[address % kMemPageSize];
  return lr::kDone;
}

// Goes byte by byte through the page cache, so a range may cross pages; out is partly filled when
// a later page fails.
uint8_t TMemoryMonitor::ReadMemBytes(uint32_t address, std::span<uint8_t> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const uint8_t r = ReadMemPage(address + static_cast<uint32_t>(i), out[i]);
    if (r != lr::kDone) return r;
  }
  return lr::kDone;
}

// ReadWave reads a record's end before its start, which would make a one-page cache load the same
// pages again; kept pages avoid that. A read of 20 bytes at address 2040 takes 8 from page 0 and
// 12 from page 1.
uint8_t TMemoryMonitor::ReadRecordBytes(uint32_t address, std::span<uint8_t> out) {
  for (std::size_t done = 0; done < out.size();) {
    const uint32_t at = address + static_cast<uint32_t>(done);
    const auto page = static_cast<int32_t>(at / kMemPageSize);
    auto kept = recordPages_.find(page);
    if (kept == recordPages_.end()) {
      uint8_t first = 0;
      const uint8_t r = ReadMemPage(at, first);  // loads the page into the page cache
      if (r != lr::kDone) return r;
      const auto data = CacheData();
      kept = recordPages_.emplace(page, std::vector<uint8_t>(data.begin(), data.end())).first;
    }
    const std::size_t offset = at % kMemPageSize;
    const std::size_t n = std::min(out.size() - done, kMemPageSize - offset);
    std::copy_n(kept->second.begin() + static_cast<std::ptrdiff_t>(offset), n,
                out.begin() + static_cast<std::ptrdiff_t>(done));
    done += n;
  }
  return lr::kDone;
}

// ---- reading ----

std::unique_ptr<TExamData> TMemoryMonitor::ReadExam(TProgress*) {
  // A monitor may have recorded more since the last exam, so pages kept for earlier records are
  // not reused.
  recordPages_.clear();
  std::unique_ptr<TExamData> exam = NewExam();
  if (FromMonitor() && !EnsureLink(kComm)) return nullptr;
  const uint8_t r = ReadReadings(*exam);
  // Any failed read is a failure: a page that did not come leaves no readings to hand out.
  if (r == lr::kUserBreak) {
    lastResult_ = kBreak;
    return nullptr;
  }
  if (r != lr::kDone) {
    lastResult_ = FromMonitor() ? kComm : kDamaged;
    return nullptr;
  }
  if (damaged_) {
    lastResult_ = kDamaged;
    return nullptr;
  }
  lastResult_ = kOk;
  return exam;
}

bool TMemoryMonitor::HasWave(int number) { return waves_.Has(number); }

// A record holds the samples first, then steps, peaks and second values, and last a trailer with
// the byte length of each list. It is therefore read from the back: the trailer tells where the
// lists begin, and the lists tell how many samples are needed.
std::unique_ptr<TMeasProcess> TMemoryMonitor::ReadWave(int number) {
  auto proc = TMeasProcess::BuildReadingInfo(info_, number);
  if (!proc) {
    lastResult_ = kNoMemory;
    return nullptr;
  }
  if (FromMonitor() && !EnsureLink(kComm)) return nullptr;
  const int64_t start = waves_.Start(number), length = waves_.Length(number);
  // Zeros are what the wave table stores for a reading without a usable record.
  if (start == 0 || length == 0) {
    lastResult_ = kDamaged;
    return nullptr;
  }
  // A page that does not come: from the monitor a communication error; from an image it marks the record
  // damaged while the trailer is read.
  auto failed = [&](uint8_t r) {
    lastResult_ = r == lr::kUserBreak ? kBreak : FromMonitor() ? kComm : kDamaged;
    return nullptr;
  };
  const auto end = static_cast<uint32_t>(start + length);
  // The pages before this record's first are no longer needed: records are read in memory order.
  recordPages_.erase(recordPages_.begin(), recordPages_.lower_bound(static_cast<int32_t>(start / kMemPageSize)));
  bool damaged = false;
  std::array<uint8_t, kTrailerSize> trailer{};
  uint8_t r = ReadRecordBytes(end - kTrailerSize, trailer);
  if (r == lr::kUserBreak || (r != lr::kDone && FromMonitor())) return failed(r);
  if (r != lr::kDone) damaged = true;
  const int32_t stepBytes = GetU16(trailer, 0), peakBytes = GetU16(trailer, 2), secondBytes = GetU16(trailer, 4);
  // Lengths of 24, 100 and 0 mean 3 steps, 50 peaks and no second values. The limits allow 32
  // steps, 512 peaks and 255 second values; anything beyond, or a length that is no whole number
  // of items, marks the lists as damaged.
  if (stepBytes % kStepBytes != 0 || stepBytes > kMaxStepBytes || peakBytes % 2 != 0 || peakBytes > kMaxPeakBytes ||
      secondBytes % 2 != 0 || secondBytes > kMaxSecondBytes)
    damaged = true;

  TProcessBlock& block = proc->block;
  int32_t headerPart = kTrailerSize;
  int32_t highest = -1;  // the largest sample index a peak or a step refers to
  if (!damaged) {
    headerPart += stepBytes + peakBytes + secondBytes;
    std::vector<uint8_t> head(static_cast<std::size_t>(headerPart - kTrailerSize));
    // Checked before reading, or the lists would be taken from memory in front of this record.
    if (headerPart > length) {
      damaged = true;
    } else {
      r = ReadRecordBytes(end - static_cast<uint32_t>(headerPart), head);
      if (r == lr::kUserBreak || (r != lr::kDone && FromMonitor())) return failed(r);
      if (r != lr::kDone) {
        // From an image: the record as far as it was read.
        lastResult_ = kOk;
        return proc;
      }
      block.stepCount = static_cast<uint8_t>(stepBytes / kStepBytes);
      block.peakCount = static_cast<int16_t>(peakBytes / 2);
      block.rNotchCount = static_cast<int16_t>(secondBytes / 2);
      std::size_t at = 0;
      for (int s = 0; s < block.stepCount; ++s, at += kStepBytes) {
        TProcessStep& st = block.steps[static_cast<std::size_t>(s)];
        st.start = GetU16(head, at);
        st.finish = GetU16(head, at + 2);
        st.press = GetU16(head, at + 4);
        st.ampl = GetU16(head, at + 6);
        highest = std::max<int32_t>({highest, st.start, st.finish});
      }
      // A peak at or above this limit is stored but does not count as a sample index, so it cannot
      // raise the number of samples needed.
      const int32_t sampleLimit = GetU16(info_, 88);
      for (int p = 0; p < block.peakCount; ++p, at += 2) {
        block.peaks[static_cast<std::size_t>(p)] = GetI16(head, at);
        const int32_t v = block.peaks[static_cast<std::size_t>(p)];
        if (v < sampleLimit) highest = std::max(highest, v);
      }
      for (int q = 0; q < block.rNotchCount; ++q, at += 2) block.rNotches[static_cast<std::size_t>(q)] = GetI16(head, at);
    }
  }
  // Damaged lists do not lose the record: they are emptied, and the samples are still read with
  // just the trailer taken off.
  if (damaged) {
    block = TProcessBlock{};
    headerPart = kTrailerSize;
    highest = -1;
  }

  const int32_t bpf = proc->bytesPerFrame;
  const int64_t unit = int64_t{1} << Geometry();
  // One memory unit is left off as possible filling, unless the lists refer to samples inside it.
  // With k = 5, length 4096 and headerPart 130 this gives 3934; if highest is 1979 at 2 bytes per
  // frame, 3960 are needed, the 3966 available suffice, and 3960 are read.
  int64_t sampleBytes = length - headerPart - unit;
  const int64_t needed = int64_t{highest + 1} * bpf;
  if (sampleBytes < needed && length - headerPart >= needed) sampleBytes = needed;
  // A very short record can come out negative here and then gives no samples.
  sampleBytes = std::clamp<int64_t>(sampleBytes, 0, proc->CapacityBytes());
  std::array<uint8_t, 256> chunk{};
  for (int64_t done = 0; done < sampleBytes;) {
    const auto n = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(chunk.size()), sampleBytes - done));
    r = ReadRecordBytes(static_cast<uint32_t>(start + done), std::span(chunk).first(n));
    // A failure among the samples gives up the whole record, from an image too.
    if (r != lr::kDone) {
      lastResult_ = r == lr::kUserBreak ? kBreak : FromMonitor() ? kComm : kDamaged;
      return nullptr;
    }
    for (std::size_t i = 0; i < n; ++i) proc->AppendByte(chunk[i]);
    done += static_cast<int64_t>(n);
  }
  // An incomplete last frame is not counted.
  if (bpf > 0) proc->SetNumOfSamples(static_cast<uint16_t>(proc->totalDataBytes / bpf));
  lastResult_ = kOk;
  return proc;
}

void TMemoryMonitor::DumpMemory(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    lastResult_ = kFile;
    return;
  }
  const int level = Options().dumpLevel;
  // last is a page index and is included: a UsedPageCount of 1 writes pages 0 and 1. Levels other
  // than 1 and 3 write the whole memory.
  const int last = (level == 1 || level == 3) ? UsedPageCount() : static_cast<int>(MemoryPageCount(Geometry())) - 1;
  lastResult_ = kOk;
  for (int page = 0; page <= last; ++page) {
    // Bypasses the check for a cached page, so each page is read anew.
    const uint8_t r = LoadMemPage(1, page);
    if (r != lr::kDone) {
      lastResult_ = r == lr::kUserBreak ? kBreak : kComm;
      break;
    }
    if (std::fwrite(CacheData().data(), 1, kMemPageSize, f) != kMemPageSize) {
      lastResult_ = kFile;
      break;
    }
  }
  // Buffered bytes may fail to reach the disk only now. An earlier error is kept, and damage is
  // reported only when the file itself was written completely.
  if (std::fclose(f) != 0 && lastResult_ == kOk) lastResult_ = kFile;
  if (lastResult_ == kOk && damaged_) lastResult_ = kDamaged;
}

void TMemoryMonitor::RunClockTest() {
  EmptyCache();
  const uint8_t r = LinkFramedCommand(frame_, classic::kFrameClockTest, 0, 200);
  // A refusal is told apart; other failures are reported as kComm.
  lastResult_ = r == lr::kDone ? kOk : FailureResult(r) == kRefused ? kRefused : kComm;
}

void TMemoryMonitor::Update() {
  if (!EnsureLink(kNoMonitor)) return;
  auto finish = [&](uint8_t r) { lastResult_ = r == lr::kDone ? kOk : FailureResult(r); };
  if (TableLinkUp()) {
    std::array<uint8_t, 2> none{};
    const uint8_t r = LinkTableCommand(kStopMonitoringEntry, none, nullptr, 0);
    if (r != lr::kDone) return finish(r);
  }
  TInfoBlock block{};
  uint8_t r = ReadMonitorInfoBlock(block);
  if (r != lr::kDone) return finish(r);
  // Compared before info_ is overwritten, so the record of the opened monitor stays intact when a
  // different one answers.
  if (!std::equal(block.begin() + infoblock::kSerial, block.begin() + infoblock::kSerial + 4,
                  info_.begin() + inforec::kSerial)) {
    lastResult_ = kNoMonitor;  // another monitor is connected
    return;
  }
  CopyInfoBlock(block, info_, Options().vesk1as2);
  identByte_ = block[infoblock::kIdent];
  if (!GeometryValid(Geometry())) {
    lastResult_ = kUnsupported;
    return;
  }
  EmptyCache();
  // The old positions no longer apply: ReadWave reports kDamaged until the readings have been read
  // again.
  waves_.Clear();
  TProgRec read = *prog_;
  r = ReadProgramming(read);
  if (r != lr::kDone) return finish(r);
  if (programmed_) *prog_ = read;
  finish(ReadMonitorState());
}

bool TMemoryMonitor::ReadOnlineData(TOnlineReading& out, TProgress* progress, std::unique_ptr<TMeasProcess>& wave) {
  if (openKind_ != kOpenOnline) return false;
  wave.reset();
  if (ReadProgramming(*prog_) != lr::kDone) {
    lastResult_ = kComm;
    return false;
  }
  bool ready = false;
  std::unique_ptr<TExamData> exam = ReadExam(progress);
  if (exam) {
    const int n = exam->rowCount;
    // Just the newest row is handed out. If two readings arrived since the last call, the count
    // moves past both and the earlier one is not delivered here.
    if (n > lastOnlineCount_ && exam->Row(n).kind == kRowReading) {
      out.row = exam->Row(n);
      out.ext = exam->ExtRow(n);
      lastOnlineCount_ = static_cast<int16_t>(n);
      // A raw record that cannot be read leaves wave empty, while the reading itself is still
      // delivered.
      if (StoresWaves() && HasWave(out.row.number)) wave = ReadWave(out.row.number);
      ready = true;
    }
    // From 240 readings on the monitor is set up afresh. If that fails the count stays, and the
    // next call that reads an exam tries again.
    if (n > static_cast<int>(kOnlineRestartCount) && autoRestart_) {
      InitDefaultBPInfo(*prog_);
      Setup(nullptr);
      if (lastResult_ == kOk || lastResult_ == kBlocked) lastOnlineCount_ = 0;
    }
  }
  return ready;
}

TScheduleBounds TMemoryMonitor::GetScheduleBounds() const { return kMemoryMonitorBounds; }

int TMemoryMonitor::UsedPageCount() const { return 1; }
// With this answer ReadExam fails, and the next one stops OpenSteps at the programming; a model
// must supply its own versions to be readable.
uint8_t TMemoryMonitor::ReadReadings(TExamData&) { return lr::kNoLink; }
uint8_t TMemoryMonitor::ReadProgramming(TProgRec&) { return lr::kNoLink; }
uint8_t TMemoryMonitor::ReadMonitorState() { return lr::kDone; }

void InitDefaultBPInfo(TProgRec& rec) {
  // Saved before the record is replaced, because one of the bits 0x0200, 0x0400 and 0x0800 is
  // carried over into 0x3121. The lowest set bit wins: old flags of 0x0600 give 0x3321.
  const uint16_t old = rec.modeFlags;
  rec = DefaultProgRec();
  uint16_t mode = 0x3121;
  if ((old & 0x0200) != 0)
    mode = 0x3321;
  else if ((old & 0x0400) != 0)
    mode = 0x3521;
  else if ((old & 0x0800) != 0)
    mode = 0x3921;
  rec.modeFlags = mode;
  GetToday(rec.startDate);
  rec.startTime = GetNowMinutes();
  BPInfoSetDayInterval(rec, 99);
  BPInfoSetNightInterval(rec, 99);
  rec.patName.Assign("");
  rec.patId.Assign("");
  rec.age = 30;
}

std::string SafeFileNameFromId(const std::string& id) {
  std::string name;
  for (char c : id) {
    // As a signed char, a byte above 127 would compare below 32 and be replaced; this way UTF-8
    // letters survive.
    const auto u = static_cast<unsigned char>(c);
    name.push_back(c == '/' || c == '\\' || c == ':' || u < 32 || u == 127 ? '_' : c);
  }
  // These names would stand for a folder or for nothing. Different ids can share a name: "a/b" and
  // "a:b" both become "a_b".
  if (name.empty() || name == "." || name == "..") return "_UNKNOWN";
  return name;
}

}  // namespace sfygox
