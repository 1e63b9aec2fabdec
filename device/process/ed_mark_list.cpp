/*
 * Gives typed access to the 11-byte marks, moves a whole list to and from a stream, and computes
 * the stamp that marks carry. The fields overlap: sample index, value and stamp all begin at byte
 * 3, so a mark's kind decides which accessor is meaningful. The slot count fixes the stored size,
 * while the mark count says how many leading slots are in use.
 */
#include "process/ed_mark_list.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "kvf/byte_order.h"
#include "kvf/kvf_stream.h"
#include "process/ptt_library.h"

namespace sfygox {

int16_t TEdMark::SampleIndex() const { return GetI16(raw, 3); }
int16_t TEdMark::Ordinal() const { return GetI16(raw, 5); }
float TEdMark::Value() const { return GetF32(raw, 3); }
int32_t TEdMark::Stamp() const { return GetI32(raw, 3); }
// Takes bytes 7 to 10, the last four; the channel of a property mark is the first of them.
float TEdMark::CycleValue() const { return GetF32(raw, 7); }

TEdMark TEdMark::Make(uint8_t step, uint8_t array, uint8_t kind) {
  TEdMark m;
  m.raw[0] = step;
  m.raw[1] = array;
  m.raw[2] = kind;
  return m;
}
void TEdMark::SetSampleIndex(int16_t index, int16_t ordinal) {
  PutI16(raw, 3, index);
  PutI16(raw, 5, ordinal);
}
void TEdMark::SetValue(float v) { PutF32(raw, 3, v); }
void TEdMark::SetStamp(int32_t stamp) { PutI32(raw, 3, stamp); }
void TEdMark::SetCycleValue(float v) { PutF32(raw, 7, v); }

TEdMarkList::TEdMarkList() = default;
TEdMarkList::~TEdMarkList() = default;

std::unique_ptr<TEdMarkList> TEdMarkList::Load(TKVFStream& s) {
  auto l = std::make_unique<TEdMarkList>();
  l->slotCount = s.ReadU16();
  if (!s.Ok() || !SlotCountValid(l->slotCount)) {
    s.ClearError();
    return nullptr;
  }
  std::vector<uint8_t> buf(size_t{l->slotCount} * TEdMark::kSize);
  if (!buf.empty() && s.Read(buf.data(), buf.size()))
    for (size_t i = 0; i < l->slotCount; ++i)
      std::memcpy(l->marks[i].raw.data(), buf.data() + i * TEdMark::kSize, TEdMark::kSize);
  l->count = s.ReadU16();
  l->evaluated = s.ReadU8();
  // The count is held against 4800, not against the slots read: with 100 slots and a count of 120,
  // marks 101 to 120 stay zero-filled.
  if (!s.Ok() || !CountValid(l->count)) {
    s.ClearError();
    return nullptr;
  }
  return l;
}

void TEdMarkList::Store(TKVFStream& s) const {
  s.WriteU16(slotCount);
  // Unused slots are written too, so a full-size list always takes 2 + 4800 * 11 + 3 = 52805
  // bytes.
  std::vector<uint8_t> buf(size_t{slotCount} * TEdMark::kSize);
  for (size_t i = 0; i < slotCount && i < kMarkSlots; ++i)
    std::memcpy(buf.data() + i * TEdMark::kSize, marks[i].raw.data(), TEdMark::kSize);
  if (!buf.empty()) s.Write(buf.data(), buf.size());
  s.WriteU16(count);
  s.WriteU8(evaluated);
}

void TEdMarkList::AddMark(const TEdMark& m) {
  if (count >= kMarkSlots) return;
  marks[count] = m;
  ++count;
}

uint16_t TEdMarkList::CountMarks(uint8_t kind) const {
  // This kind stands for all kinds here and gives the total.
  if (kind == mtIndefined) return count;
  uint16_t n = 0;
  for (size_t i = 0; i < count; ++i)
    if (marks[i].Kind() == kind) ++n;
  return n;
}

bool TEdMarkList::GetPttMark(uint8_t& channel, int32_t& stamp) const {
  // Both outputs are zeroed first, so they are defined even when the answer is false.
  channel = 0;
  stamp = 0;
  for (size_t i = 0; i < count; ++i) {
    if (marks[i].Kind() == mtProperty) {
      channel = marks[i].Channel();
      stamp = marks[i].Stamp();
      return true;
    }
  }
  return false;
}

uint32_t Crc32Continue(uint32_t crc, std::span<const uint8_t> bytes) {
  // The table is built at compile time; each entry is its index run through eight shift steps.
  static constexpr auto kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Nothing is inverted on entry or exit, so a result can be passed back in, and two pieces give
  // the same sum as their concatenation.
  for (uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc;
}

int32_t AnalysisVersionStamp() {
  // The library's two revision lines; without string resources of the loading program both are the
  // fallback text. The outside pulse-transit library, when present, continues the sum.
  static constexpr std::string_view kRevision11002 = "$Revision: 0 $";
  static constexpr std::string_view kRevision11003 = "$Revision: 0 $";
  uint32_t crc = 0xFFFFFFFFu;
  crc = Crc32Continue(crc, {reinterpret_cast<const uint8_t*>(kRevision11002.data()), kRevision11002.size()});
  crc = Crc32Continue(crc, {reinterpret_cast<const uint8_t*>(kRevision11003.data()), kRevision11003.size()});
  return ContinueStampWithPtt(crc);
}

}  // namespace sfygox
