// The measurements of a vascular exam: each one reading of the exam's data file (numbered from 1, the
// row of the file), taken at the arm or at the ankle, with its side and whether it is included in the
// evaluation. The list keeps them in ascending reading order, each reading at most once.
#pragma once

#include "vascular/arv_side_file.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct SfxMeasRecLib;

namespace pulvo {

class TArvMeas {
 public:
  TArvMeas(int32_t measNum, TArvMeasMode mode, TArvSide side) : FMeasNum(measNum), FMeasMode(mode), FSide(side) {}

  // Reads the inclusion of the reading from the data file (evaluating the exam and its pulse-wave
  // values first when they are not yet); true at once when already read, unless refill asks again.
  bool FillValues(int32_t fh, bool refill);
  // Included: the edit status of the reading is empty; false without a record.
  static bool GetEnabled(const SfxMeasRecLib* rec);
  // Includes or excludes the reading in the data file (manual exclusion) and writes the file; the flag
  // changes only when the library took the edit and the file was written.
  void SetEnabled(bool value, int32_t fh);
  // Same reading, side and mode.
  bool Equal(const TArvMeas* other) const;

  int32_t MeasNum() const { return FMeasNum; }
  TArvMeasMode MeasMode() const { return FMeasMode; }
  TArvSide Side() const { return FSide; }
  bool ValuesFilled() const { return FValuesFilled; }
  bool Enabled() const { return FEnabled; }

 private:
  int32_t FMeasNum;
  TArvMeasMode FMeasMode;
  TArvSide FSide;
  bool FValuesFilled = false;
  bool FEnabled = false;
};

class TArvMeasList {
 public:
  // Puts the measurement at its place in reading order; one with the same reading number is replaced.
  // Answers its position.
  int Insert(std::unique_ptr<TArvMeas> meas);
  // Removes the entry; answers it when it is not to be freed.
  std::unique_ptr<TArvMeas> Delete(int index);
  void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  TArvMeas* GetItem(int index) const;
  // Position of a reading number, -1 when not listed.
  int GetMeasNumIndex(int32_t measNum) const;
  void SetEnabled(int index, bool value, int32_t fh);
  // FillValues on every entry in order; the first failure leaves the rest untouched and answers false.
  bool FillListValues(int32_t fh, bool refill);

  // Reads the side file of the name (extension replaced by ".arv") into the list; false when an existing
  // file cannot be read or is damaged (then *damaged is set and the list stays empty).
  bool LoadList(const QString& fileName, bool* damaged = nullptr);
  const TArvFileVersion& Version() const { return FVersion; }
  // Entries of the last read side file left out as damaged.
  int DamagedEntries() const { return FDamagedEntries; }

 private:
  std::vector<std::unique_ptr<TArvMeas>> FItems;
  TArvFileVersion FVersion;
  int FDamagedEntries = 0;
};

}  // namespace pulvo
