/*
 * Opens, evaluates and frees the two records through integer library handles, where a positive
 * handle means an open file, 0 an empty slot and -1 a failed open.
 */
#include "compare_records.h"

#include "comparison.h"
#include "util/codepage.h"

#include <sfygox/sfygox.h>

namespace pulvo::compare {

int32_t TCompareRecords::GetFHandler(int index) const {
  if (index == 1) return FSlot1.Handler;
  if (index == 2) return FSlot2.Handler;
  return -1;
}

bool TCompareRecords::OpenRecord(int slot, const QString& path, uint8_t& failure) {
  TTestSlot& s = Slot(slot);
  if (s.Handler > 0) {
    uint8_t ignored = 0;
    FreeRecord(slot, ignored);
  }
  s.FileName = path;
  s.PatID.clear();
  s.StartText.clear();
  // Opened for reading only: whatever the comparison computes stays in memory, and the file, its
  // attributes and its time stay as they were.
  const int32_t h = OpenKVFFileReadOnly(ToLibPath(path).c_str());
  if (h <= 0) {
    failure = GetCurrentWizardState();
    s.Handler = -1;
    return false;
  }
  s.Handler = h;
  if (ExtParamsCalculated(h) == SFX_FALSE) CalcExtParams(h);
  EvaluateExam(h);
  GetMeasInfo(h, &s.BpInfo);
  GetPatData(h, &s.PatData);
  s.PatID = FromLibText(s.BpInfo._PatID);
  // Needs the header read by GetMeasInfo above, because the date, and the time when no reading can
  // be read, come from BpInfo.
  s.StartText = TestStartText(s.BpInfo, FirstReadingMinutes(h));
  return true;
}

bool TCompareRecords::FreeRecord(int slot, uint8_t& failure) {
  TTestSlot& s = Slot(slot);
  if (s.Handler == 0) return true;
  // A failed open left no library file behind, so the slot is only reset to 0 and counts as freed.
  if (s.Handler < 0) {
    s.Handler = 0;
    return true;
  }
  if (FreeKVFFile(s.Handler) == SFX_FALSE) {
    failure = GetCurrentWizardState();
    return false;
  }
  s.Handler = 0;
  return true;
}

}  // namespace pulvo::compare
