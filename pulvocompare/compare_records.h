// The two records of a comparison: test 1, the older, and test 2, the newer, each a KVF file opened by
// the device library for reading only, with its header, patient data and identifier. A record is evaluated
// as it opens and its missing pulse-wave values are computed, in memory: nothing is ever written into it.
#pragma once

#include "records/lib_records.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace pulvo::compare {

struct TTestSlot {
  int32_t Handler = 0;  // 0 empty, -1 after a failed open
  QString FileName;     // full path
  TBPInfoLib BpInfo;
  TPatDataLib PatData;
  QString PatID;
  QString StartText;    // as the opening dialog shows it
};

class TCompareRecords {
 public:
  TTestSlot& Slot(int index) { return index == 1 ? FSlot1 : FSlot2; }
  const TTestSlot& Slot(int index) const { return index == 1 ? FSlot1 : FSlot2; }
  // The handle of slot 1 or 2; -1 for any other index.
  int32_t GetFHandler(int index) const;
  bool BothOpen() const { return FSlot1.Handler > 0 && FSlot2.Handler > 0; }

  // The slot the current open operation fills.
  int WhatBox = 0;

  // Opens the file into the slot (freeing what it held first): opened, its pulse-wave values computed
  // when missing, evaluated, its header and patient read. False with the library's status when the file
  // does not open; the slot then holds -1.
  bool OpenRecord(int slot, const QString& path, uint8_t& failure);
  // Frees the slot's record; false with the library's status when the library refuses (the slot keeps
  // its handle).
  bool FreeRecord(int slot, uint8_t& failure);

 private:
  TTestSlot FSlot1, FSlot2;
};

}  // namespace pulvo::compare
