// Writes the small exam files of the catalogue and table tests, each a handful of readings at chosen
// times with chosen values, through the library's own KVF writer on a generated sample record whose rows
// are replaced.
//   exam_fixtures <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "fixture_writer.h"

using namespace pulvo::samplegen;

namespace {

using Reading = TFixtureRow;

struct Fixture {
  const char* name;
  int startMinute;
  std::vector<Reading> readings;
};

// 20 day readings from 08:00 every 15 minutes, 7 of them (every third from the first) at 170 mmHg
// systolic, the others at 120; then 8 night readings from 23:30 every 30 minutes, 3 of them at 160 and
// the others at 110. Diastolic 80 throughout (below every limit).
std::vector<Reading> LoadReadings() {
  std::vector<Reading> v;
  for (int i = 0; i < 20; ++i) v.push_back({480 + 15 * i, i % 3 == 0 ? 170 : 120, 80, 70});
  for (int i = 0; i < 8; ++i) v.push_back({1410 + 30 * i, i < 3 ? 160 : 110, 70, 60});
  return v;
}

std::vector<Fixture> Fixtures() {
  return {
      // Hourly groups open at 480 (480, 500), 545 (545, 560), 700 (700 alone), 800 (two excluded readings).
      {"hourly.kvf", 470,
       {{480, 120, 80, 70},
        {500, 131, 85, 73},
        {545, 140, 90, 75},
        {560, 151, 95, 78},
        {700, 110, 70, 66},
        {800, 150, 100, 80, "ME"},
        {820, 152, 101, 81, "ME"}}},
      // One hour of readings only.
      {"onehour.kvf", 470, {{480, 120, 80, 70}, {495, 124, 82, 72}, {510, 129, 85, 71}}},
      // Medians: SYS 120, 118, 125 count; an excluded reading and a failed one do not.
      {"median3.kvf", 470,
       {{480, 120, 80, 70}, {495, 200, 100, 90, "ME"}, {510, 118, 78, 68}, {525, 0, 0, 0, "", 7}, {540, 125, 84, 72}}},
      {"median2.kvf", 470, {{480, 120, 80, 70}, {495, 121, 81, 71}}},
      {"load.kvf", 470, LoadReadings()},
      // Started on 5 March 2024 (the sample's date for seed 1); the first reading at 09:05.
      {"start545.kvf", 530, {{545, 120, 80, 70}, {560, 122, 81, 71}}},
      // The first reading on the next day at 01:00.
      {"start1500.kvf", 1430, {{1500, 120, 80, 70}, {1515, 122, 81, 71}}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  for (const Fixture& f : Fixtures()) {
    TFixtureRecord record;
    record.startMinute = f.startMinute;
    record.rows = f.readings;
    const std::string path = std::string(argv[1]) + "/" + f.name;
    if (const uint8_t code = WriteFixtureRecord(record, path)) {
      std::fprintf(stderr, "exam_fixtures: %s: code %u\n", path.c_str(), code);
      return 1;
    }
  }
  return 0;
}
