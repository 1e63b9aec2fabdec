// Small test records with chosen rows: a readings-only record (no raw records) written through the
// library's own KVF writer, whose header comes from the generator and whose rows are exactly the ones
// given. Tests use it to show one behaviour on a handful of readings at chosen times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pulvo::samplegen {

struct TFixtureRow {
  int time = 0;  // minutes after midnight of the start day
  int sys = 0, dia = 0, hr = 0;
  const char* edit = "";  // edit status code ("" included, "ME" excluded by the operator ...)
  uint8_t error = 0;      // monitor error code, 0 none
  bool event = false;     // an event row (type 2, "Button pushed") instead of a reading
};

struct TFixtureRecord {
  int startMinute = 480;
  int dayFrom = 420, dayTo = 1380;  // day period
  int specFrom = 0, specTo = 0;     // special period, none when equal
  int age = -1;                     // the patient's age, -1 the generator's
  std::vector<TFixtureRow> rows;
  int aortaLength = 0;  // cm, 0 none
};

// Writes the record as a KVF file (an existing file is replaced). Answers the library's code, 0 success.
uint8_t WriteFixtureRecord(const TFixtureRecord& record, const std::string& path);

}  // namespace pulvo::samplegen
