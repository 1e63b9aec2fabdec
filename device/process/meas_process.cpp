/*
 * Loads, receives and stores raw measurement records and turns their samples into physical values,
 * derivatives and a cleaned step table. A record comes either from Load, which checks and trims
 * stored data, or from BuildReadingInfo, after which AppendByte sorts the interleaved incoming
 * bytes into one buffer per array by means of the byte map. Arrays are numbered from 1 in calls
 * but sit at index a - 1 in desc and data. The sample accessors add the array's start offset, and
 * Load shortens samplesPerArray by the largest start so that this sum stays inside the data.
 */
#include "process/meas_process.h"

#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "kvf/byte_order.h"
#include "kvf/kvf_stream.h"
#include "process/ed_mark_list.h"

namespace sfygox {
namespace {

constinit uint8_t gDiffMethod = 1;
constinit uint8_t gInterpolationFactor = 2;

// The format code decides how Load trims the tail of a recording; codes above 5 belong to neither
// group and are not trimmed by layout.
bool GroupA(uint8_t formatCode) { return formatCode <= 2; }
bool GroupB(uint8_t formatCode) { return formatCode >= 3 && formatCode <= 5; }

// Derivative coefficients c1..cN of a difference method, normalised so that a straight line gives
// its slope.
struct TDerivCoefs {
  int n = 1;
  double c[5] = {0, 0.5, 0, 0, 0};
};

// On a line of slope m the pair at distance k differs by 2*k*m, so dividing by twice the sum of
// k*c[k] makes the weighted sum equal m. For method 1 that divisor is 2 * (0.321 + 0.465 + 0.144)
// = 1.86. Method 0 needs no scaling, as 2 * 0.5 is already 1.
TDerivCoefs MakeDerivCoefs(uint8_t method) {
  TDerivCoefs d;
  if (method == 0) return d;
  if (method == 1) {
    d.n = 3;
    d.c[1] = 0.321, d.c[2] = 0.2325, d.c[3] = 0.048;
  } else {
    d.n = 4;
    d.c[1] = 0.2295, d.c[2] = 0.2459, d.c[3] = 0.1182, d.c[4] = 0.0231;
  }
  double s = 0;
  for (int k = 1; k <= d.n; ++k) s += k * d.c[k];
  s *= 2;
  for (int k = 1; k <= d.n; ++k) d.c[k] /= s;
  return d;
}

const TDerivCoefs& DerivCoefs() {
  // Built at the first request from the method then in force, and kept for the life of the library.
  static const TDerivCoefs coefs = MakeDerivCoefs(gDiffMethod);
  return coefs;
}

}  // namespace

// An unused element still takes two bytes of each frame although it carries no value. Unknown
// types count as 0 bytes, which the readers treat as no data.
uint8_t ElementSize(uint8_t type) {
  switch (type) {
    case kElemU16:
    case kElemI16:
    case kElemUnused: return 2;
    case kElemU8:
    case kElemI8: return 1;
    case kElemI32:
    case kElemF32: return 4;
    case kElemF64: return 8;
    default: return 0;
  }
}

// The raw count that stands for full scale, that is for the physical value coef. A result of 0
// means there is no integer scaling: float, unused and unknown types.
double ElementDivisor(uint8_t type) {
  switch (type) {
    case kElemU16: return 65535.0;
    case kElemI16: return 32767.0;
    case kElemU8: return 255.0;
    case kElemI8: return 127.0;
    case kElemI32: return 2147483647.0;
    default: return 0.0;
  }
}

uint8_t DiffMethod() { return gDiffMethod; }
// Has to be set before the first Deriv1 call, because the coefficients are fixed from then on.
bool SetDiffMethodValue(uint8_t m) {
  if (m > 2) return false;
  gDiffMethod = m;
  return true;
}
uint8_t InterpolationFactor() { return gInterpolationFactor; }
// Accepts just the two factors that FuncValue implements.
bool SetInterpolationFactor(uint8_t f) {
  if (f != 1 && f != 2) return false;
  gInterpolationFactor = f;
  return true;
}

// ---- byte records ----

void TProcessBlock::ReadFrom(std::span<const uint8_t> b) {
  // The layout is packed: the step table fills bytes 0 to 255, the count is one byte, and so the
  // 16-bit peaks start at the odd offset 257. The fields therefore go through the byte helpers one
  // by one; WriteTo must keep the same offsets.
  for (size_t k = 0; k < kMaxSteps; ++k) {
    steps[k].start = GetU16(b, k * 8);
    steps[k].finish = GetU16(b, k * 8 + 2);
    steps[k].press = GetU16(b, k * 8 + 4);
    steps[k].ampl = GetU16(b, k * 8 + 6);
  }
  stepCount = GetU8(b, 256);
  for (size_t i = 0; i < kMaxPeaks; ++i) peaks[i] = GetI16(b, 257 + 2 * i);
  peakCount = GetI16(b, 1281);
  for (size_t i = 0; i < kMaxPeaks; ++i) rNotches[i] = GetI16(b, 1283 + 2 * i);
  rNotchCount = GetI16(b, 2307);
}

void TProcessBlock::WriteTo(std::span<uint8_t> b) const {
  for (size_t k = 0; k < kMaxSteps; ++k) {
    PutU16(b, k * 8, steps[k].start);
    PutU16(b, k * 8 + 2, steps[k].finish);
    PutU16(b, k * 8 + 4, steps[k].press);
    PutU16(b, k * 8 + 6, steps[k].ampl);
  }
  PutU8(b, 256, stepCount);
  for (size_t i = 0; i < kMaxPeaks; ++i) PutI16(b, 257 + 2 * i, peaks[i]);
  PutI16(b, 1281, peakCount);
  for (size_t i = 0; i < kMaxPeaks; ++i) PutI16(b, 1283 + 2 * i, rNotches[i]);
  PutI16(b, 2307, rNotchCount);
}

void TRecHeader::ReadFrom(std::span<const uint8_t> b) {
  formatCode = GetU8(b, 0);
  capacity = GetU16(b, 1);
  sampleRate = GetU16(b, 3);
  arrayCount = GetU8(b, 5);
}
void TRecHeader::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, formatCode);
  PutU16(b, 1, capacity);
  PutU16(b, 3, sampleRate);
  PutU8(b, 5, arrayCount);
}

void TArrayDesc::ReadFrom(std::span<const uint8_t> b) {
  type = GetU8(b, 0);
  source = GetU8(b, 1);
  coef = GetI16(b, 2);
  start = GetU8(b, 4);
  reserved = GetU8(b, 5);
  zero = GetI16(b, 6);
}
void TArrayDesc::WriteTo(std::span<uint8_t> b) const {
  PutU8(b, 0, type);
  PutU8(b, 1, source);
  PutI16(b, 2, coef);
  PutU8(b, 4, start);
  PutU8(b, 5, reserved);
  PutI16(b, 6, zero);
}

// ---- the record ----

TMeasProcess::TMeasProcess() = default;
TMeasProcess::~TMeasProcess() = default;

// An incomplete last frame does not count: 1003 bytes at 4 bytes a frame are 250 frames.
int32_t TMeasProcess::FrameCount() const {
  if (bytesPerFrame == 0 || totalDataBytes <= 0) return 0;
  return totalDataBytes / bytesPerFrame;
}

// Goes by the full frame count, not by samplesPerArray, so samples cut off by trimming stay in the
// buffer and are stored again.
int32_t TMeasProcess::ArrayByteSize(int i) const {
  if (i < 1 || i > header.arrayCount || i > kMaxArrays) return 0;
  return FrameCount() * ElementSize(desc[static_cast<size_t>(i - 1)].type);
}

// Reads the fixed part, refuses damaged counts, works out the usable length and only then reads
// the arrays. Returns null on any failure.
std::unique_ptr<TMeasProcess> TMeasProcess::Load(TKVFStream& s) {
  auto p = std::make_unique<TMeasProcess>();
  uint8_t fixed[kFixedStoredSize];
  if (!s.Read(fixed, sizeof fixed)) return nullptr;
  std::span<const uint8_t> b(fixed);
  p->readingNumber = GetI16(b, 0);
  p->block.ReadFrom(b.subspan(2, TProcessBlock::kSize));
  p->header.ReadFrom(b.subspan(2 + TProcessBlock::kSize, TRecHeader::kSize));
  for (size_t i = 0; i < kMaxArrays; ++i)
    p->desc[i].ReadFrom(b.subspan(2 + TProcessBlock::kSize + TRecHeader::kSize + i * 8, 8));
  p->totalDataBytes = GetI32(b, kFixedStoredSize - 4);

  const TRecHeader& h = p->header;
  if (h.capacity > kMaxSampleCapacity || h.arrayCount < 1 || h.arrayCount > kMaxArrays) {
    // Set by hand because the read itself succeeded; otherwise the caller would find a null record
    // on a healthy stream.
    s.SetStatus(kStreamReadError);
    return nullptr;
  }
  // Counts that name more steps, peaks or notches than the block holds, and data sizes that the stream
  // cannot hold, are damage: the record is refused. More frames than the capacity is not: the samples are
  // all there, and a monitor's recording must not be thrown away for it.
  const TProcessBlock& blk = p->block;
  if (blk.stepCount > kMaxSteps || blk.peakCount < 0 || blk.peakCount > kMaxPeaks || blk.rNotchCount < 0 ||
      blk.rNotchCount > kMaxPeaks || p->totalDataBytes < 0) {
    s.SetStatus(kStreamReadError);
    return nullptr;
  }

  // The frame size is not stored but summed from the descriptors, and it must be set before
  // FrameCount divides by it.
  int bpf = 0;
  for (int i = 1; i <= h.arrayCount; ++i) bpf += ElementSize(p->desc[static_cast<size_t>(i - 1)].type);
  p->bytesPerFrame = static_cast<uint8_t>(bpf);
  const int32_t frames = p->FrameCount();
  int64_t dataBytes = int64_t{frames} * bpf;
  // Checked before the buffers are allocated, so a damaged size cannot ask for more memory than
  // the stream has data for.
  if (dataBytes > s.Size() - s.Position()) {
    s.SetStatus(kStreamReadError);
    return nullptr;
  }

  // Trimming by the recording layout of the monitor generation.
  int n = frames;
  TProcessBlock& bk = p->block;
  if (GroupB(h.formatCode)) {
    // The last frame is dropped, and a final step that begins or ends on it moves back by one:
    // with 1000 frames n becomes 999, and a finish of 999 becomes 998.
    if (n > 1) --n;
    if (bk.stepCount >= 1) {
      TProcessStep& last = bk.steps[bk.stepCount - 1];
      if (last.start == n) last.start = static_cast<uint16_t>(n - 1);
      if (last.finish == n) last.finish = static_cast<uint16_t>(n - 1);
    }
  } else if (GroupA(h.formatCode)) {
    if (bk.stepCount >= 1) {
      if (bk.peakCount >= 1) {
        int m = 0;
        for (int k = 0; k < bk.stepCount; ++k) m = std::max<int>(m, bk.steps[static_cast<size_t>(k)].finish);
        // A last peak behind the end of all steps means the recording ran on past them, so it is
        // cut just after the latest finish: with m = 900 and a peak at 950, 1000 samples become
        // 901.
        if (m > 0 && bk.peaks[static_cast<size_t>(bk.peakCount - 1)] > m && m + 1 < n) n = m + 1;
      }
      const TProcessStep& last = bk.steps[bk.stepCount - 1];
      if (n > 32) {
        if (n - 1 > last.finish) {
          // Takes 32 samples off the end but never cuts into the last step: from 1000 samples a
          // finish of 900 leaves 968, a finish of 980 leaves 981.
          n = (n - 32 > last.finish + 1) ? n - 32 : last.finish + 1;
        } else if (bk.peakCount >= 1) {
          // Here the last step reaches the end of the data, so the last peak decides the cut
          // instead. That peak is passed over for the one before it when it is out of order or
          // more than 512 samples beyond the end.
          int j = bk.peakCount;
          auto peak = [&bk](int k) { return int{bk.peaks[static_cast<size_t>(k - 1)]}; };
          if (j > 1 && (peak(j - 1) > peak(j) || n + 512 < peak(j))) --j;
          // With n = 1000 a peak at 900 gives 969, and a peak at 980 gives 982, which keeps one
          // sample after it. A peak at 999 or later leaves n alone.
          if (peak(j) < n - 33)
            n = n - 32 + 1;
          else if (peak(j) < n - 1)
            n = peak(j) + 2;
        }
      }
    } else if (n > 32) {
      // Without steps nothing limits the cut, so the full 32 samples go.
      n -= 32;
    }
  }
  p->samplesPerArray = static_cast<uint16_t>(std::clamp(n, 0, int{kMaxSampleCapacity}));

  for (int i = 1; i <= h.arrayCount; ++i) {
    auto& buf = p->data[static_cast<size_t>(i - 1)];
    // Each array is stored as one contiguous run of all its frames, so the whole run must be read
    // to reach the next array, whatever the trimming left.
    buf.resize(static_cast<size_t>(p->ArrayByteSize(i)));
    if (!buf.empty() && !s.Read(buf.data(), buf.size())) return nullptr;
    TArrayDesc& d = p->desc[static_cast<size_t>(i - 1)];
    if (d.source == kSourcePressure) {
      // The order matters: a group A record first gets the default start of 4, but a record with a
      // single array always ends up with 0. These descriptor changes, like the trimmed steps, are
      // written out by a later Store.
      if (GroupA(h.formatCode) && d.start == 0) d.start = 4;
      if (h.arrayCount == 1) d.start = 0;
    } else if (d.source == kSourceECG) {
      if (d.coef == 320) d.coef = 30;
    } else if (d.source == kSourceTones) {
      if (d.coef > 320) d.coef = 100;
    }
  }
  // The longest offset shortens all arrays alike: 1000 samples with starts 0 and 4 leave 996, so
  // index 995 reads raw sample 999 at most. A start beyond the data leaves 0 samples instead of
  // wrapping round.
  int maxStart = 0;
  for (int i = 1; i <= h.arrayCount; ++i) maxStart = std::max<int>(maxStart, p->desc[static_cast<size_t>(i - 1)].start);
  p->samplesPerArray = p->samplesPerArray >= maxStart ? static_cast<uint16_t>(p->samplesPerArray - maxStart) : 0;
  return p;
}

void TMeasProcess::Store(TKVFStream& s) const {
  uint8_t fixed[kFixedStoredSize] = {};
  std::span<uint8_t> b(fixed);
  PutI16(b, 0, readingNumber);
  block.WriteTo(b.subspan(2, TProcessBlock::kSize));
  header.WriteTo(b.subspan(2 + TProcessBlock::kSize, TRecHeader::kSize));
  for (size_t i = 0; i < kMaxArrays; ++i)
    desc[i].WriteTo(b.subspan(2 + TProcessBlock::kSize + TRecHeader::kSize + i * 8, 8));
  PutI32(b, kFixedStoredSize - 4, totalDataBytes);
  if (!s.Write(fixed, sizeof fixed)) return;
  for (int i = 1; i <= header.arrayCount && i <= kMaxArrays && s.Ok(); ++i) {
    const auto& buf = data[static_cast<size_t>(i - 1)];
    size_t want = static_cast<size_t>(ArrayByteSize(i));
    // A record still being received has buffers of full capacity, of which only the complete
    // frames are written. A buffer shorter than its frame count is filled up with zeros, because
    // Load expects every array at its full length.
    size_t have = std::min(want, buf.size());
    if (have) s.Write(buf.data(), have);
    if (want > have) s.WriteZeros(want - have);
  }
}

// Prepares an empty record for AppendByte from the monitor's info block. The number is kept to its
// low 11 bits, so 2049 becomes 1, and an impossible header gives null.
std::unique_ptr<TMeasProcess> TMeasProcess::BuildReadingInfo(std::span<const uint8_t> monInfo, int number) {
  auto p = std::make_unique<TMeasProcess>();
  p->readingNumber = static_cast<int16_t>(number & 2047);
  p->header.ReadFrom(monInfo.subspan(kMonInfoRecHeader, TRecHeader::kSize));
  if (p->header.arrayCount < 1 || p->header.arrayCount > kMaxArrays || p->header.capacity > kMaxSampleCapacity)
    return nullptr;
  int bpf = 0;
  for (int f = 1; f <= p->header.arrayCount; ++f) {
    TArrayDesc& d = p->desc[static_cast<size_t>(f - 1)];
    // f counts from 1, so the first descriptor lies 8 bytes after the channel base.
    d.ReadFrom(monInfo.subspan(kMonInfoChannelBase + 8 * static_cast<size_t>(f), TArrayDesc::kSize));
    // Allocated at full capacity in advance, since AppendByte never enlarges a buffer.
    p->data[static_cast<size_t>(f - 1)].assign(size_t{p->header.capacity} * ElementSize(d.type), 0);
    bpf += ElementSize(d.type);
  }
  p->bytesPerFrame = static_cast<uint8_t>(bpf);
  p->BuildByteMap();
  return p;
}

// Gives, for a byte position within a frame, the array and the byte inside its element. A 16-bit
// array followed by an 8-bit one yields {1, 0}, {1, 1}, {2, 0}. Needs header and desc filled in.
void TMeasProcess::BuildByteMap() {
  byteMap.fill(TByteMapEntry{});
  size_t j = 0;
  for (int a = 1; a <= header.arrayCount && a <= kMaxArrays; ++a) {
    uint8_t t = desc[static_cast<size_t>(a - 1)].type;
    int bytes = t == kElemUnused ? 0 : ElementSize(t);
    for (int x = 0; x < bytes && j < byteMap.size(); ++x)
      byteMap[j++] = TByteMapEntry{static_cast<uint8_t>(a), static_cast<uint8_t>(x)};
  }
}

// The running byte count alone tells where a byte belongs. With that 3-byte frame, byte 7 is
// position 1 of frame 2 and lands at 2 * 2 + 1 = 5 in array 1.
void TMeasProcess::AppendByte(uint8_t b) {
  if (bytesPerFrame == 0 || totalDataBytes < 0) return;
  const int32_t k = totalDataBytes;
  const int32_t frame = k / bytesPerFrame;
  const size_t j = static_cast<size_t>(k % bytesPerFrame);
  // Counted even when the byte is then dropped, so that the following bytes keep their place in
  // the frame.
  totalDataBytes = k + 1;
  if (j >= byteMap.size()) return;
  const TByteMapEntry e = byteMap[j];
  if (e.array < 1 || e.array > header.arrayCount) return;  // a byte of an unused element
  auto& buf = data[e.array - 1u];
  size_t at = static_cast<size_t>(frame) * ElementSize(desc[e.array - 1u].type) + e.byte;
  if (at < buf.size()) buf[at] = b;  // beyond the capacity nothing is overwritten
}

uint8_t* TMeasProcess::ArrayData(int a) {
  if (a < 1 || a > kMaxArrays) return nullptr;
  auto& buf = data[static_cast<size_t>(a - 1)];
  return buf.empty() ? nullptr : buf.data();
}

// ---- accessors ----

float TMeasProcess::SampleTime(int s) const {
  return header.sampleRate ? static_cast<float>(s) / static_cast<float>(header.sampleRate) : 0.0f;
}

int TMeasProcess::CountArraysOfSource(uint8_t source) const {
  int n = 0;
  for (int a = 1; a <= header.arrayCount && a <= kMaxArrays; ++a)
    if (desc[static_cast<size_t>(a - 1)].source == source) ++n;
  return n;
}

int TMeasProcess::ChannelArray(uint8_t source, int n) const {
  // n is counted down at each match, so the result is the 1-based number of the n-th array of that
  // source. 0 means there is none, which also holds for n below 1.
  for (int a = 1; a <= header.arrayCount && a <= kMaxArrays; ++a)
    if (desc[static_cast<size_t>(a - 1)].source == source && --n == 0) return a;
  return 0;
}

// Physical units per raw count. Like the sample accessors it does not check a, which must lie in 1
// .. kMaxArrays.
float TMeasProcess::ArrayScale(int a) const {
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  double div = ElementDivisor(d.type);
  return div == 0 ? 0.0f : static_cast<float>(d.coef / div);
}

// index counts from the start of the buffer, without the start offset that SampleI and SampleR
// add. Positions outside the data and non-integer types read as 0.
int64_t TMeasProcess::RawAt(int a, int index) const {
  if (a < 1 || a > kMaxArrays || index < 0) return 0;
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  const auto& buf = data[static_cast<size_t>(a - 1)];
  size_t size = ElementSize(d.type);
  size_t at = static_cast<size_t>(index) * size;
  if (size == 0 || at + size > buf.size()) return 0;
  std::span<const uint8_t> b(buf);
  switch (d.type) {
    case kElemU16: return GetU16(b, at);
    case kElemI16: return GetI16(b, at);
    case kElemU8: return GetU8(b, at);
    case kElemI8: return GetI8(b, at);
    case kElemI32: return GetI32(b, at);
    default: return 0;
  }
}

double TMeasProcess::FloatAt(int a, int index) const {
  if (a < 1 || a > kMaxArrays || index < 0) return 0;
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  const auto& buf = data[static_cast<size_t>(a - 1)];
  size_t size = ElementSize(d.type);
  size_t at = static_cast<size_t>(index) * size;
  if (at + size > buf.size()) return 0;
  if (d.type == kElemF32) return GetF32(buf, at);
  if (d.type == kElemF64) return GetF64(buf, at);
  return 0;
}

int32_t TMeasProcess::SampleI(int a, int s) const {
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  return static_cast<int32_t>(RawAt(a, s + d.start));
}

float TMeasProcess::SampleR(int a, int s) const {
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  // Float samples are taken as physical values already; coef and zero apply to integers only. An
  // 8-bit unsigned 51 with coef 300 and zero 0 gives 51 * 300 / 255 = 60.
  if (d.type == kElemF32 || d.type == kElemF64) return static_cast<float>(FloatAt(a, s + d.start));
  double div = ElementDivisor(d.type);
  if (div == 0) return 0.0f;  // an unused element type reads as 0
  return static_cast<float>(static_cast<double>(RawAt(a, s + d.start)) * (d.coef / div) + d.zero);
}

// Both ends belong to the range, and a range with to < from gives the sample at from. Integer
// arrays are compared raw and only the winner is converted, which spares the scaling but follows
// the physical order only for a positive coef.
float TMeasProcess::MaxR(int a, int from, int to) const {
  if (to < from) return SampleR(a, from);
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  bool isFloat = d.type == kElemF32 || d.type == kElemF64;
  int best = from;
  for (int i = from + 1; i <= to; ++i) {
    bool larger = isFloat ? SampleR(a, i) > SampleR(a, best) : RawAt(a, i + d.start) > RawAt(a, best + d.start);
    if (larger) best = i;
  }
  return SampleR(a, best);
}

// Works as MaxR does, including the raw comparison and the reversed range.
float TMeasProcess::MinR(int a, int from, int to) const {
  if (to < from) return SampleR(a, from);
  const TArrayDesc& d = desc[static_cast<size_t>(a - 1)];
  bool isFloat = d.type == kElemF32 || d.type == kElemF64;
  int best = from;
  for (int i = from + 1; i <= to; ++i) {
    bool smaller = isFloat ? SampleR(a, i) < SampleR(a, best) : RawAt(a, i + d.start) < RawAt(a, best + d.start);
    if (smaller) best = i;
  }
  return SampleR(a, best);
}

std::string TMeasProcess::PhysicalUnit(int a) const {
  // Russian texts are in the callers' code page 1251.
  static constexpr const char* kUnits[2][3] = {
      {"mmHg", "mV", ""},
      {"\xEC\xEC \xF0\xF2.\xF1\xF2.", "\xEC\xC2", ""},
  };
  uint8_t src = desc[static_cast<size_t>(a - 1)].source;
  if (src > 2) return "";
  return kUnits[TextLanguage() ? 1 : 0][src];
}

float TMeasProcess::Deriv1(int a, int s) const {
  const TDerivCoefs& c = DerivCoefs();
  // The sum needs c.n neighbours on each side, so that many samples at either end read as 0.
  if (s < c.n || s >= int{samplesPerArray} - c.n) return 0.0f;
  double sum = 0;
  for (int k = 1; k <= c.n; ++k) sum += c.c[k] * (double{SampleR(a, s + k)} - double{SampleR(a, s - k)});
  // The sum is a slope per sample; the sample rate turns it into one per second, so a rise of 2
  // per sample at 100 Hz gives 200.
  return static_cast<float>(header.sampleRate * sum);
}

// p counts on the interpolated grid, which with factor 2 has two positions per sample. Mode 1
// interpolates the first derivative, other modes the sample values.
float TMeasProcess::FuncValue(int a, int p, int mode) const {
  auto f = [&](int i) { return mode == 1 ? Deriv1(a, i) : SampleR(a, i); };
  const int n = samplesPerArray;
  switch (gInterpolationFactor) {
    case 1: return f(p);
    case 2: {
      if (p % 2 == 0) return p < 2 * n - 2 ? f(p / 2) : 0.0f;
      double y0 = f(p / 2);
      double y1 = p < 2 * n - 2 ? f(p / 2 + 1) : 0.0;
      double ym = p > 2 ? f(p / 2 - 1) : y0;
      // The value halfway between y0 and y1 on the parabola through ym, y0 and y1. For samples 1,
      // 4, 9 it is 4 + 2.5 - 0.125 * 2 = 6.25, the square of 2.5. At p = 1 there is no earlier
      // sample and y0 stands in for ym.
      return static_cast<float>(y0 + 0.5 * (y1 - y0) - 0.125 * (y1 - 2 * y0 + ym));
    }
    default: return 0.0f;
  }
}

// Works on a copy and leaves the stored block alone. The order counts: peaks are checked against
// the first step while both are still raw positions and steps are in recording order, then the
// start offset comes off, and the sort by pressure is last.
TProcessBlock TMeasProcess::CleanStepCopy() const {
  TProcessBlock c = block;
  const int last = int{samplesPerArray} - 1;
  int steps = std::min<int>(c.stepCount, kMaxSteps);
  auto removeStep = [&](int k) {
    for (int j = k; j < steps - 1; ++j) c.steps[static_cast<size_t>(j)] = c.steps[static_cast<size_t>(j + 1)];
    c.steps[static_cast<size_t>(steps - 1)] = TProcessStep{};
    --steps;
  };
  for (bool removed = true; removed;) {
    removed = false;
    for (int k = 0; k < steps; ++k) {
      TProcessStep& st = c.steps[static_cast<size_t>(k)];
      // A step without amplitude loses its pressure, which makes the sort put it behind the steps
      // that have one.
      if (st.ampl == 0) st.press = 0;
      if (st.finish < st.start || int{st.start} > last) {
        removeStep(k);
        removed = true;
        // Removal shifts the later steps down, so the scan starts again from the first.
        break;
      }
    }
  }
  // The remaining starts are not beyond last, so pulling back a late finish cannot put it before
  // its start.
  for (int k = 0; k < steps; ++k)
    if (int{c.steps[static_cast<size_t>(k)].finish} > last)
      c.steps[static_cast<size_t>(k)].finish = static_cast<uint16_t>(std::max(last, 0));
  c.stepCount = static_cast<uint8_t>(steps);

  int peaks = std::clamp<int>(c.peakCount, 0, kMaxPeaks);
  const uint8_t fc = header.formatCode;
  auto removePeak = [&](int k) {
    for (int j = k; j < peaks - 1; ++j) c.peaks[static_cast<size_t>(j)] = c.peaks[static_cast<size_t>(j + 1)];
    c.peaks[static_cast<size_t>(peaks - 1)] = 0;
    --peaks;
  };
  for (bool removed = true; removed;) {
    removed = false;
    for (int k = 0; k < peaks; ++k) {
      int pk = c.peaks[static_cast<size_t>(k)];
      // Leaves strictly rising positions inside the data: 100, 100, 90, 120 becomes 100, 120.
      bool drop = pk > last || (k > 0 && c.peaks[static_cast<size_t>(k - 1)] >= pk);
      if (!drop && (fc == 3 || fc == 4 || fc == 5 || fc == 10)) drop = steps > 0 && pk <= c.steps[0].start;
      if (!drop && fc <= 2) drop = pk < 24;
      if (drop) {
        removePeak(k);
        removed = true;
        break;
      }
    }
  }
  c.peakCount = static_cast<int16_t>(peaks);

  int s = 0;
  int pa = ChannelArray(kSourcePressure, 1);
  // Step and peak positions count raw samples, while SampleR adds start itself, so the offset is
  // taken off here: with s = 4 position 100 becomes 96. Positions not above s stay as they are,
  // which also keeps the unsigned fields from wrapping.
  if (pa) s = desc[static_cast<size_t>(pa - 1)].start;
  for (int k = 0; k < steps; ++k) {
    TProcessStep& st = c.steps[static_cast<size_t>(k)];
    if (st.start > s) st.start = static_cast<uint16_t>(st.start - s);
    if (st.finish > s) st.finish = static_cast<uint16_t>(st.finish - s);
  }
  for (int k = 0; k < peaks; ++k)
    if (c.peaks[static_cast<size_t>(k)] > s) c.peaks[static_cast<size_t>(k)] = static_cast<int16_t>(c.peaks[static_cast<size_t>(k)] - s);

  // Highest pressure first; an exchange sort keeps equal pressures in their order.
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j + 1 < steps - i; ++j)
      if (c.steps[static_cast<size_t>(j)].press < c.steps[static_cast<size_t>(j + 1)].press)
        std::swap(c.steps[static_cast<size_t>(j)], c.steps[static_cast<size_t>(j + 1)]);
  return c;
}

}  // namespace sfygox
