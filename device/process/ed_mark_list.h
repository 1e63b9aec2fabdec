// The edit-mark list of a raw record (TEdMarkList) as it is stored (object 5003 in a MARK chunk):
// 11-byte marks in up to 4800 slots, their count and the evaluated flag. The evaluation that fills
// it lives with the process-mark code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace sfygox {

class TKVFStream;
class TMeasProcess;

inline constexpr uint16_t kMarkSlots = 4800;

// Mark kinds (TMarkType).
inline constexpr uint8_t mtIndefined = 0, mtEmptStepStart = 1, mtEmptStepFinish = 2, mtStepStart = 3,
                         mtStepFinish = 4, mtStepPress = 5, mtStepAmpl = 6, mtAvgStepAmpl = 7, mtInstRaiseMax = 8,
                         mtPeakMax = 9, mtPeakRaiseMax = 10, mtPeakRaiseMin = 11, mtPeakStart = 12, mtPeakEnd = 13,
                         mtArtPeak = 14, mtProperty = 15, mtPeakMax2 = 16, mtIncisura = 17;

// One mark (11 bytes), kept as its bytes; the accessors read the fields of its kind.
struct TEdMark {
  static constexpr size_t kSize = 11;
  std::array<uint8_t, kSize> raw{};

  uint8_t Step() const { return raw[0]; }
  uint8_t Array() const { return raw[1]; }
  uint8_t Kind() const { return raw[2]; }
  int16_t SampleIndex() const;
  int16_t Ordinal() const;
  float Value() const;        // kinds 5, 6, 7: offset 3
  int32_t Stamp() const;      // kind 15: offset 3
  float CycleValue() const;   // cycle marks: offset 7
  uint8_t Channel() const { return raw[7]; }  // kind 15
  static TEdMark Make(uint8_t step, uint8_t array, uint8_t kind);
  void SetSampleIndex(int16_t index, int16_t ordinal);
  void SetValue(float v);
  void SetStamp(int32_t stamp);
  void SetCycleValue(float v);
  bool operator==(const TEdMark&) const = default;
};

class TEdMarkList {
 public:
  TEdMarkList();
  virtual ~TEdMarkList();
  TEdMarkList(const TEdMarkList&) = delete;
  TEdMarkList& operator=(const TEdMarkList&) = delete;

  // Stored form: null (stream error cleared) on a read error, a slot count above 4800 or a count
  // outside 1..4800.
  static std::unique_ptr<TEdMarkList> Load(TKVFStream& s);
  void Store(TKVFStream& s) const;
  size_t StoredSize() const { return StoredSizeOf(slotCount); }
  // The stored form is the slot count, the slots, the count and the evaluated flag: its size follows from
  // the slot count, and Load takes it when both counts lie in their ranges (and every byte is there).
  static constexpr size_t StoredSizeOf(uint16_t slots) { return 2 + size_t{slots} * TEdMark::kSize + 2 + 1; }
  static constexpr bool SlotCountValid(uint16_t slots) { return slots <= kMarkSlots; }
  static constexpr bool CountValid(uint16_t n) { return n >= 1 && n <= kMarkSlots; }

  void AddMark(const TEdMark& m);  // refused when the list is full
  uint16_t SlotCount() const { return slotCount; }
  uint16_t CountMarks(uint8_t kind) const;
  // From the first property mark: channel and version stamp; false when there is none.
  bool GetPttMark(uint8_t& channel, int32_t& stamp) const;

  TMeasProcess* process = nullptr;  // not owned
  std::array<TEdMark, kMarkSlots> marks{};  // positions 1..count are marks[0..count-1]
  uint16_t count = 0;
  uint16_t slotCount = kMarkSlots;
  uint8_t evaluated = 0;
};

// CRC-32 (reflected, 0xEDB88320) of the library's two revision lines, started at 0xFFFFFFFF without
// the final inversion: tells which analysis produced stored marks and extended parameters.
int32_t AnalysisVersionStamp();
uint32_t Crc32Continue(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace sfygox
