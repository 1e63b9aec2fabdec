// The vascular exam generator: turns an existing monitoring record into a vascular exam by writing its
// side file (".arv", format version 2) that lists the record's good readings as arm or ankle measurements.
// It creates no readings and changes nothing in the data file.
#pragma once

#include "vascular/arv_side_file.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace pulvo {

// One reading of the record as the generator lists it.
struct TArvRecord {
  bool Enabled = false;  // the reading is included in the evaluation (its edit status is empty)
  int32_t MeasNum = 0;   // the reading's row in the data file, as the vascular exam names its readings
  int16_t Time = 0;      // minutes from the first day's midnight
  int32_t SYS = 0, DIA = 0;  // corrected values
  uint8_t MeasMode = vmArm;
  uint8_t Side = vsUnknown;
};
using TArvRecordArr = std::vector<TArvRecord>;

// What LoadKVF found.
enum class TLoadOutcome { Loaded, FileNotFound, SideFileExists, OpenFailed };
struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  uint8_t State = 0;  // the device library's state when the file did not open
  bool ReadOnly = false;  // the user may read the data file but not write it
  TArvRecordArr Rows;
};

// The good blood-pressure readings of a data file (those without a device error). Refused when the file
// does not exist, when its side file already exists (an exam is never generated twice by loading), or
// when the library cannot open it. The data file is only read: one the user may not write is opened for
// reading only.
TLoadResult LoadKVF(const QString& fileName);

// "hh:mm" of a reading's minutes, the hours not wrapped at 24 ("25:10").
QString RecordTimeText(int16_t minutes);

// Writes the side file of the rows, format version 2; false with the reason in error.
bool GenerateArv(const QString& sideFileName, const TArvRecordArr& rows, QString* error = nullptr);

}  // namespace pulvo
