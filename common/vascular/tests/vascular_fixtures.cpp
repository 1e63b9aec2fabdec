// Writes the small records of the vascular tests through the library's own KVF writer: a handful of
// readings with chosen pressures, heart rates, pulse-wave values and raw records, each record showing one
// behaviour of the vascular exam.
//   vascular_fixtures <folder>
#include <cstdio>
#include <string>
#include <vector>

#include <sfygox/sfygox_enums.h>

#include "fixture_writer.h"

using namespace pulvo::samplegen;

namespace {

struct Fixture {
  const char* name;
  TFixtureRecord record;
};

TFixtureRow Reading(int minute, int sys, int dia, int hr) { return {minute, sys, dia, hr}; }

// A reading with a raw record whose pulsations are scaled by amplitude, and pulse-wave values (a record
// keeps pulse-wave values only beside raw records).
TFixtureRow PulseReading(int minute, int sys, int dia, int hr, double amplitude, int rwtt, int aix) {
  TFixtureRow r{minute, sys, dia, hr};
  r.wave = true;
  r.waveAmplitude = amplitude;
  r.pulseWave = {{viRWTT, rwtt}, {viAIx, aix}, {viSYSao, sys - 12}, {viDIAao, dia + 1},
                 {viMBPao, dia + (sys - dia) / 3}, {viPPao, sys - dia - 14}, {viAIxao, aix + 8}};
  return r;
}

TFixtureRecord Record(std::vector<TFixtureRow> rows, int age = 47, char sex = 'M', int aorta = 50) {
  TFixtureRecord r;
  r.startMinute = 590;
  r.rows = std::move(rows);
  r.age = age;
  r.sex = sex;
  r.aortaLength = aorta;
  r.patId = "ARV0001";
  return r;
}

std::vector<Fixture> Fixtures() {
  return {
      // Two readings 18 mmHg apart (13.95 % of their mean): repeatable.
      {"sys120_138.kvf", Record({Reading(600, 120, 80, 70), Reading(603, 138, 84, 72)})},
      // 22 mmHg apart (16.8 %): not repeatable.
      {"sys120_142.kvf", Record({Reading(600, 120, 80, 70), Reading(603, 142, 84, 72)})},
      // The change column: 120, 140 (+17 %), 135 (-4 %).
      {"change.kvf", Record({Reading(600, 120, 80, 70), Reading(603, 140, 82, 71), Reading(606, 135, 81, 70)})},
      // Four readings: the median is the mean of the 2nd and 3rd smallest (125 and 130).
      {"four.kvf", Record({Reading(600, 118, 78, 70), Reading(603, 130, 82, 71), Reading(606, 125, 80, 70),
                           Reading(609, 140, 86, 72)})},
      // Arm readings 125 and 145 (16 % apart): the arm is not stable.
      {"unstable.kvf", Record({Reading(600, 125, 80, 70), Reading(603, 145, 82, 71)})},
      // Pulse-wave values at a heart rate of 75: AIx75 equals AIx.
      {"aix_minus30.kvf", Record({PulseReading(600, 132, 84, 75, 1.0, 140, -30)})},
      {"aix_10.kvf", Record({PulseReading(600, 132, 84, 75, 1.0, 140, 10)})},
      // Two arm readings and one ankle reading with raw records: the ankle's pulsations normal, weak
      // (amplitude below 0.6), or normal but small against the arm's (ratio below 0.3).
      {"abi_normal.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20), PulseReading(603, 146, 88, 72, 1.0, 142, 22),
                                 PulseReading(610, 160, 90, 70, 1.0, 0, 0)})},
      {"abi_weak.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20), PulseReading(603, 146, 88, 72, 1.0, 142, 22),
                               PulseReading(610, 160, 90, 70, 0.15, 0, 0)})},
      {"abi_lowratio.kvf", Record({PulseReading(600, 150, 90, 70, 1.6, 140, 20), PulseReading(603, 146, 88, 72, 1.6, 142, 22),
                                   PulseReading(610, 160, 90, 70, 0.3, 0, 0)})},
      // A whole exam: three arm readings and two ankle readings, all with raw records and the arm ones with
      // pulse-wave values.
      {"exam.kvf", Record({PulseReading(600, 138, 88, 72, 1.0, 142, 16), PulseReading(603, 142, 90, 70, 1.0, 140, 18),
                           PulseReading(606, 140, 89, 74, 1.0, 141, 15), PulseReading(612, 150, 90, 72, 1.0, 0, 0),
                           PulseReading(615, 154, 91, 71, 1.0, 0, 0)})},
      // The exam as it grows measurement by measurement: one, two and three readings, and a fourth that
      // failed (the monitor's error code 7).
      {"grow1.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20)})},
      {"grow2.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20), PulseReading(603, 146, 88, 72, 1.0, 142, 22)})},
      {"grow3.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20), PulseReading(603, 146, 88, 72, 1.0, 142, 22),
                            PulseReading(610, 160, 90, 70, 1.0, 0, 0)})},
      {"grow_failed.kvf", Record({PulseReading(600, 150, 90, 70, 1.0, 140, 20), TFixtureRow{603, 0, 0, 0, "", 7}})},
      // A button event before the readings: reading numbers and row numbers differ. A failed reading, an
      // excluded one, and one on the next day at 01:10 (minute 1510).
      {"with_event.kvf", [] {
         TFixtureRow event{595, 0, 0, 0};
         event.event = true;
         return Record({event, Reading(600, 121, 80, 70), Reading(603, 133, 84, 72), TFixtureRow{606, 0, 0, 0, "", 7},
                        TFixtureRow{609, 127, 82, 71, "ME"}, Reading(1510, 125, 81, 70)});
       }()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  for (const Fixture& f : Fixtures()) {
    const std::string path = std::string(argv[1]) + "/" + f.name;
    if (const uint8_t code = WriteFixtureRecord(f.record, path)) {
      std::fprintf(stderr, "vascular_fixtures: %s: code %u\n", path.c_str(), code);
      return 1;
    }
  }
  return 0;
}
