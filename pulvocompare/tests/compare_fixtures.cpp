// Writes the small records of the comparison tests through the library's own KVF writer (tools/samplegen):
// hourly readings at chosen times and values, for the smoothness index and the hourly table.
//   compare_fixtures <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "fixture_writer.h"

using namespace pulvo::samplegen;

namespace {

constexpr int kStart = 490;  // 08:10

// The older record: a reading every hour for 23 hours from 08:10, so the last one (07:10 the next day)
// lies 23 hours after the first by their hours; every clock hour has one reading.
std::vector<TFixtureRow> Older(int start = kStart, int count = 24) {
  std::vector<TFixtureRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back({start + 60 * i, 140 + (i * 7) % 11, 88 + (i * 5) % 7, 70 + (i * 3) % 5});
  return rows;
}

// The newer record: hourly readings from 08:10 in `hours` clock hours, then one at 07:05 the next day.
std::vector<TFixtureRow> Newer(int hours) {
  std::vector<TFixtureRow> rows;
  for (int i = 0; i < hours; ++i) rows.push_back({kStart + 60 * i, 132 + (i * 3) % 5, 84 + (i * 2) % 3, 66 + (i * 4) % 7});
  rows.push_back({1865, 129, 83, 64});
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::vector<TFixtureRow> late12 = Newer(11);
  // A reading in a clock hour without a value yet, but more than 1439 minutes after the first one.
  late12.push_back({43 * 60 + 10, 200, 120, 110});
  const struct {
    const char* name;
    TFixtureRecord record;
  } fixtures[] = {
      {"older.kvf", {kStart, 420, 1380, 0, 0, 45, Older()}},
      {"newer12.kvf", {kStart, 420, 1380, 0, 0, 46, Newer(11)}},
      {"newer11.kvf", {kStart, 420, 1380, 0, 0, 46, Newer(10)}},
      {"newer12late.kvf", {kStart, 420, 1380, 0, 0, 46, late12}},
      // The last reading at 06:10 the next day: 22 hours after the first by their hours.
      {"span22.kvf", {kStart, 420, 1380, 0, 0, 45, Older(kStart, 23)}},
      // Started at 23:40, late in a day period that ends at 23:50 (a record is evaluated from a start in
      // the day period).
      {"late.kvf", {1420, 420, 1430, 0, 0, 45, Older(1420)}},
  };
  int failed = 0;
  for (const auto& f : fixtures) {
    const uint8_t code = WriteFixtureRecord(f.record, folder + f.name);
    if (code != 0) {
      std::fprintf(stderr, "compare_fixtures: %s: code %u\n", f.name, code);
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
