// Small test records with chosen rows, written through the library's own KVF writer, whose header comes
// from the generator and whose rows are exactly the ones given. Tests use it to show one behaviour on a
// handful of readings at chosen times. A record is readings-only unless a row asks for a raw record (the
// record then comes from a monitor that stores them) or for pulse-wave values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pulvo::samplegen {

struct TFixtureRow {
  int time = 0;  // minutes after midnight of the start day
  int sys = 0, dia = 0, hr = 0;
  const char* edit = "";  // edit status code ("" included, "ME" excluded by the operator ...)
  uint8_t error = 0;      // monitor error code, 0 none
  bool event = false;     // an event row (type 2, "Button pushed") instead of a reading
  bool wave = false;      // the reading carries a raw record (a step-deflation cuff-pressure trace)
  double waveAmplitude = 1.0;  // scale of the pulsations in that raw record
  // Pulse-wave values the record stores for the reading, as (value kind, value): vidPdt, viRWTT, viAIx,
  // viSsys, viSYSao, viDIAao, viMBPao, viPPao, viAIxao, viED, viSEVR. The other pulse-wave kinds are
  // computed from these.
  std::vector<std::pair<int, int>> pulseWave = {};
};

struct TFixtureRecord {
  int startMinute = 480;
  int dayFrom = 420, dayTo = 1380;  // day period
  int specFrom = 0, specTo = 0;     // special period, none when equal
  int age = -1;                     // the patient's age, -1 the generator's
  std::vector<TFixtureRow> rows;
  int aortaLength = 0;  // cm, 0 none
  char sex = 'F';       // 'M' or 'F'
  std::string patId = {};  // the generator's when empty
};

// Writes the record as a KVF file (an existing file is replaced). Answers the library's code, 0 success.
uint8_t WriteFixtureRecord(const TFixtureRecord& record, const std::string& path);

}  // namespace pulvo::samplegen
