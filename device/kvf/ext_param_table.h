// The table of extended values per reading of an exam (TExtParamTable) as it is stored: object 5301
// in the EXTPARAMS chunk. Twelve slots of int16 cells indexed by reading number; the calculation
// that fills them belongs to the analysis part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sfygox {

class TKVFStream;

inline constexpr int kExtSlots = 12;
inline constexpr int kExtCells = 1024;

class TExtParamTable {
 public:
  struct TSlot {
    uint8_t present = 0;             // bit 0
    std::vector<int16_t> values;     // cells 1..1024 at values[0..1023]; empty when absent
    std::vector<uint8_t> presence;   // 1 = value present
    uint8_t modified = 0;
    std::array<uint8_t, 8> descriptor{};
    int16_t presentCount = 0;
  };

  // TExtParamTable.Create: all slots absent.
  explicit TExtParamTable(uint16_t cellCount);
  virtual ~TExtParamTable();  // Done

  static bool SlotInRange(int slot) { return slot >= 1 && slot <= kExtSlots; }
  static bool CellInRange(int number) { return number >= 1 && number <= kExtCells; }

  void CreateSlot(int slot);
  // The look-ups below are asked for every reading and value kind of an evaluation: kept inline.
  bool HasParam(int slot) const {
    if (!SlotInRange(slot)) return false;
    const TSlot& s = slots[static_cast<size_t>(slot)];
    return !s.values.empty() && !s.presence.empty() && (s.present & 1);
  }
  uint8_t IsPresent(int slot, int number) const {
    if (!HasParam(slot) || !CellInRange(number)) return 0;
    return slots[static_cast<size_t>(slot)].presence[static_cast<size_t>(number - 1)];
  }
  bool GetValue(int slot, int number, int16_t& value) const {
    value = 0;
    if (!HasParam(slot) || !CellInRange(number)) return false;
    value = slots[static_cast<size_t>(slot)].values[static_cast<size_t>(number - 1)];
    return true;
  }
  void SetValue(int slot, int number, int16_t value);

  // Stored form. Load answers null on a read error or a cell count above the stream's capacity.
  static std::unique_ptr<TExtParamTable> Load(TKVFStream& s);
  // Writes the table at the stream position. With writeAll false an absent slot, or one not modified
  // since it was loaded, is skipped over (what lies there stays); with true every area is written
  // (absent ones as zeros), as needed when the table is placed anew.
  void Store(TKVFStream& s, bool writeAll = false);
  static size_t StoredSize(uint16_t capacity) { return 2 + kExtSlots * 9 + kExtSlots * 5 * size_t{capacity}; }

  uint16_t cellCount = 0;
  std::array<TSlot, kExtSlots + 1> slots{};  // slots[1..12]
};

}  // namespace sfygox
