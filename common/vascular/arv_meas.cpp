/*
 * Keeps a vascular exam's measurement entries in order and mirrors each one's inclusion from the
 * data file. Entries read from the side file pass through the same sorted insertion as new ones,
 * so the file's order doesn't matter. An entry holds no file handle: callers pass it in, and
 * filling comes before changing inclusion, because the cached flag starts as false.
 */
#include "vascular/arv_meas.h"

#include "records/lib_records.h"

#include <algorithm>

namespace pulvo {
namespace {

// The edit statuses a user sets by hand: included, and excluded by the operator.
constexpr int kEditStatusIncluded = esEnabled;
constexpr int kEditStatusExcluded = esManualEdit;

// Any value other than SFX_FALSE counts as success.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

}  // namespace

bool TArvMeas::FillValues(int32_t fh, bool refill) {
  // Dropped first, so a failed refill leaves the entry unfilled and the next call tries again.
  if (refill) FValuesFilled = false;
  if (FValuesFilled) return true;
  bool ok = IsTrue(::ExamEvaluated(fh)) || IsTrue(::EvaluateExam(fh));
  if (ok && !IsTrue(::ExtParamsCalculated(fh))) ok = IsTrue(::CalcExtParams(fh));
  if (ok) {
    TMeasRecLib rec;
    ok = IsTrue(::GetMeasRec(fh, FMeasNum, &rec));
    if (ok) FEnabled = GetEnabled(&rec);
  }
  FValuesFilled = ok;
  return ok;
}

bool TArvMeas::GetEnabled(const SfxMeasRecLib* rec) {
  // A null status pointer counts as empty, so such a reading is included.
  return rec != nullptr && (rec->_EditStatus == nullptr || rec->_EditStatus[0] == '\0');
}

void TArvMeas::SetEnabled(bool value, int32_t fh) {
  if (value == FEnabled) return;
  TEditStatusDef def;
  if (!IsTrue(::GetEditStatusDef(value ? kEditStatusIncluded : kEditStatusExcluded, &def))) return;
  if (!IsTrue(::EditMeasure(fh, FMeasNum, def._BPEditCode, ""))) return;
  if (!IsTrue(::UpdateKVFFile(fh))) return;
  FEnabled = value;
}

bool TArvMeas::Equal(const TArvMeas* other) const {
  return other != nullptr && other->FMeasNum == FMeasNum && other->FSide == FSide && other->FMeasMode == FMeasMode;
}

int TArvMeasList::Insert(std::unique_ptr<TArvMeas> meas) {
  const int32_t num = meas->MeasNum();
  // Stops at the first number not below the new one. With 3 and 7 listed, 5 goes before 7 and
  // answers 1, 7 replaces the old 7, and 9 is appended.
  auto it = std::find_if(FItems.begin(), FItems.end(), [num](const auto& m) { return m->MeasNum() >= num; });
  if (it != FItems.end() && (*it)->MeasNum() == num) {
    *it = std::move(meas);
  } else {
    it = FItems.insert(it, std::move(meas));
  }
  return static_cast<int>(it - FItems.begin());
}

std::unique_ptr<TArvMeas> TArvMeasList::Delete(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  // Moved out before the erase, so ownership passes to the caller; ignoring the result frees the
  // entry.
  auto meas = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  return meas;
}

void TArvMeasList::Clear() {
  FItems.clear();
  FVersion = TArvFileVersion{};
  FDamagedEntries = 0;
}

TArvMeas* TArvMeasList::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

int TArvMeasList::GetMeasNumIndex(int32_t measNum) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->MeasNum() == measNum) return i;
  return -1;
}

void TArvMeasList::SetEnabled(int index, bool value, int32_t fh) {
  if (TArvMeas* m = GetItem(index)) m->SetEnabled(value, fh);
}

bool TArvMeasList::FillListValues(int32_t fh, bool refill) {
  for (auto& m : FItems)
    if (!m->FillValues(fh, refill)) return false;
  return true;
}

bool TArvMeasList::LoadList(const QString& fileName, bool* damaged) {
  TArvSideFile file;
  // A missing file still succeeds, giving version 1.0 and no entries.
  const bool ok = ReadArvSideFile(ArvSideFileName(fileName), file, nullptr, damaged);
  FVersion = file.Version;
  FDamagedEntries = file.DamagedEntries;
  const bool version2 = file.Version.Major == 2;
  for (const TArvSideEntry& e : file.Entries) {
    // Version 2 lists every entry; a reading number of 0 or less names no reading.
    if (version2 && e.MeasNum <= 0) continue;
    // For version 1, arm 5 and leg 2 end up as 2, 5; if both name 5, the leg entry replaces the
    // arm's.
    Insert(std::make_unique<TArvMeas>(e.MeasNum, e.MeasMode, e.Side));
  }
  return ok;
}

}  // namespace pulvo
