#include "kvf/ext_param_table.h"

#include "kvf/kvf_stream.h"

namespace sfygox {
TExtParamTable::TExtParamTable(uint16_t cells) : cellCount(cells) {}
TExtParamTable::~TExtParamTable() = default;

void TExtParamTable::CreateSlot(int slot) {
  if (!SlotInRange(slot)) return;
  TSlot& s = slots[static_cast<size_t>(slot)];
  s.values.assign(kExtCells, 0);
  s.presence.assign(kExtCells, 0);
  s.present = 1;
  s.modified = 1;
  s.presentCount = 0;
}

void TExtParamTable::SetValue(int slot, int number, int16_t value) {
  if (!HasParam(slot) || !CellInRange(number)) return;
  TSlot& s = slots[static_cast<size_t>(slot)];
  size_t i = static_cast<size_t>(number - 1);
  // Cells are stored up to the cell count: a reading numbered beyond it widens the table (the monitor's
  // numbers may run past the count of readings), and every slot is written again at the new width.
  if (number > cellCount) {
    cellCount = static_cast<uint16_t>(number);
    for (TSlot& other : slots)
      if (!other.values.empty()) other.modified = 1;
  }
  s.values[i] = value;
  if (!s.presence[i]) ++s.presentCount;
  s.presence[i] = 1;
  s.modified = 1;
}

std::unique_ptr<TExtParamTable> TExtParamTable::Load(TKVFStream& s) {
  const uint16_t cap = s.WaveCapacity();
  uint16_t cells = s.ReadU16();
  // A cell count beyond the capacity would read past each slot's area.
  if (!s.Ok() || cells > cap) return nullptr;
  auto t = std::make_unique<TExtParamTable>(cells);
  for (int k = 1; k <= kExtSlots; ++k) {
    TSlot& sl = t->slots[static_cast<size_t>(k)];
    sl.present = s.ReadU8();
    s.Read(sl.descriptor.data(), sl.descriptor.size());
  }
  if (!s.Ok()) return nullptr;
  int64_t area = s.Position();
  std::vector<uint8_t> buf(size_t{cells} * 4);
  for (int k = 1; k <= kExtSlots; ++k, area += 5 * int64_t{cap}) {
    TSlot& sl = t->slots[static_cast<size_t>(k)];
    if (!(sl.present & 1)) continue;
    sl.values.assign(kExtCells, 0);
    sl.presence.assign(kExtCells, 0);
    sl.modified = 0;
    if (!s.Seek(area) || (cells && !s.Read(buf.data(), buf.size()))) return nullptr;
    for (size_t i = 0; i < cells; ++i) {
      uint32_t v = static_cast<uint32_t>(buf[4 * i]) | (static_cast<uint32_t>(buf[4 * i + 1]) << 8) |
                   (static_cast<uint32_t>(buf[4 * i + 2]) << 16) | (static_cast<uint32_t>(buf[4 * i + 3]) << 24);
      sl.values[i] = static_cast<int16_t>(static_cast<int32_t>(v));
    }
    if (!s.Seek(area + 4 * int64_t{cap}) || (cells && !s.Read(sl.presence.data(), cells))) return nullptr;
    sl.presentCount = 0;
    for (size_t i = 0; i < cells; ++i)
      if (sl.presence[i]) ++sl.presentCount;
  }
  s.Seek(area);
  if (!s.Ok()) return nullptr;
  return t;
}

void TExtParamTable::Store(TKVFStream& s, bool writeAll) {
  const uint16_t cap = s.WaveCapacity();
  // A count beyond the file's capacity would make the reader refuse the whole table.
  const uint16_t cells = cellCount < cap ? cellCount : cap;
  s.WriteU16(cells);
  for (int k = 1; k <= kExtSlots; ++k) {
    const TSlot& sl = slots[static_cast<size_t>(k)];
    s.WriteU8(sl.present);
    s.Write(sl.descriptor.data(), sl.descriptor.size());
  }
  int64_t area = s.Position();
  std::vector<uint8_t> buf(size_t{cap} * 5);
  for (int k = 1; k <= kExtSlots && s.Ok(); ++k, area += 5 * int64_t{cap}) {
    TSlot& sl = slots[static_cast<size_t>(k)];
    bool write = HasParam(k) && sl.modified;
    if (!write && !writeAll) continue;
    std::fill(buf.begin(), buf.end(), 0);
    if (HasParam(k)) {
      for (size_t i = 0; i < cells; ++i) {
        uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(sl.values[i]));
        for (size_t j = 0; j < 4; ++j) buf[4 * i + j] = static_cast<uint8_t>(v >> (8 * j));
        buf[4 * size_t{cap} + i] = sl.presence[i];
      }
    }
    // Cells beyond the cell count are not written: what lies there in the file stays.
    s.Seek(area);
    s.Write(buf.data(), cells * 4);
    s.Seek(area + 4 * int64_t{cap});
    s.Write(buf.data() + 4 * size_t{cap}, writeAll ? size_t{cap} : cells);
    if (writeAll && cells < cap) {
      s.Seek(area + 4 * static_cast<int64_t>(cells));
      s.WriteZeros((size_t{cap} - cells) * 4);
    }
  }
  s.Seek(area);
}

}  // namespace sfygox
