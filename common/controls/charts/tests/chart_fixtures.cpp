// Writes the small records of the chart tests, each a handful of rows at chosen times with chosen
// values, through the library's own KVF writer (tools/samplegen), and one generated day-long record.
//   chart_fixtures <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "fixture_writer.h"
#include "sample_gen.h"

using namespace pulvo::samplegen;

namespace {

// Readings every step minutes from first to last, all at the same values.
std::vector<TFixtureRow> Every(int first, int last, int step, int sys = 128, int dia = 82, int hr = 70) {
  std::vector<TFixtureRow> rows;
  for (int t = first; t <= last; t += step) rows.push_back({t, sys, dia, hr});
  return rows;
}

std::vector<TFixtureRow> Then(std::vector<TFixtureRow> rows, std::initializer_list<TFixtureRow> more) {
  rows.insert(rows.end(), more);
  return rows;
}

// Twelve readings whose SYS, DIA and HR vary together (the regression oracle's record).
std::vector<TFixtureRow> RegressionRows() {
  const int sys[] = {118, 124, 131, 127, 140, 152, 136, 129, 145, 121, 133, 149};
  const int dia[] = {74, 79, 83, 80, 88, 95, 85, 81, 91, 76, 84, 93};
  const int hr[] = {62, 66, 71, 64, 75, 82, 70, 68, 79, 63, 72, 80};
  std::vector<TFixtureRow> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({480 + 30 * i, sys[i], dia[i], hr[i]});
  return rows;
}

struct Fixture {
  const char* name;
  TFixtureRecord record;
};

std::vector<Fixture> Fixtures() {
  return {
      // Ten hours from 08:00.
      {"ten_hours.kvf", {480, 420, 1380, 0, 0, -1, Every(480, 1080, 30)}},
      // A day and ten minutes, and a day and 160 minutes.
      {"day_and_10.kvf", {480, 420, 1380, 0, 0, -1, Then(Every(480, 1920, 60), {{1930, 130, 84, 70}})}},
      {"day_and_160.kvf", {480, 420, 1380, 0, 0, -1, Then(Every(480, 2040, 60), {{2080, 130, 84, 70}})}},
      // The last counted reading exactly a day after the start; an excluded one a minute later.
      {"exact_day.kvf", {480, 420, 1380, 0, 0, -1, Then(Every(480, 1920, 60), {{1921, 130, 84, 70, "ME"}})}},
      // One reading at 135 and the next, an hour later, at 145 (the load chart's crossing).
      {"load.kvf", {480, 420, 1380, 0, 0, -1, {{600, 135, 80, 70}, {660, 145, 82, 71}, {720, 150, 84, 72}}}},
      // Readings, an event, an excluded reading and one with a device error.
      {"marks.kvf",
       {480, 420, 1380, 0, 0, -1,
        {{480, 120, 80, 70},
         {510, 124, 81, 71},
         {525, 0, 0, 0, "", 0, true},
         {540, 190, 110, 90, "ME"},
         {570, 0, 0, 0, "", 7},
         {600, 130, 84, 72},
         {900, 134, 86, 74},
         {1400, 110, 66, 60},
         {1500, 108, 64, 58}}}},
      // Two hours in the evening, across the end of the day period.
      {"short_evening.kvf", {1320, 420, 1380, 0, 0, -1, Every(1320, 1440, 20)}},
      {"regression.kvf", {480, 420, 1380, 0, 0, -1, RegressionRows()}},
      // No reading counts: two excluded by the operator, one with a device error.
      {"no_valid.kvf", {480, 420, 1380, 0, 0, -1, {{480, 120, 80, 70, "ME"}, {510, 122, 81, 70, "ME"}, {540, 0, 0, 0, "", 7}}}},
      // Eight day readings, three of them at 170 mmHg systolic; two night readings at 130/80.
      {"pies.kvf",
       {480, 420, 1380, 0, 0, -1,
        {{480, 120, 80, 70}, {540, 170, 80, 70}, {600, 120, 80, 70}, {660, 120, 80, 70}, {720, 170, 80, 70},
         {780, 120, 80, 70}, {840, 170, 80, 70}, {900, 120, 80, 70}, {1410, 130, 80, 60}, {1470, 130, 80, 60}}}},
      // A day with the special period 12:00-14:00; the night readings at 23:30 onwards.
      {"periods.kvf",
       {480, 420, 1380, 720, 840, -1,
        Then(Every(480, 1380, 60, 150, 95, 75), {{1410, 130, 80, 60}, {1470, 118, 70, 58}, {1530, 110, 66, 56}})}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (const Fixture& f : Fixtures()) {
    if (const uint8_t code = WriteFixtureRecord(f.record, folder + "/" + f.name)) {
      std::fprintf(stderr, "chart_fixtures: %s: code %u\n", f.name, code);
      return 1;
    }
  }
  // A generated day from 07:40 (the cosinor chart's hours).
  TProfile day = ArchiveProfiles()[3];
  day.fileName = "cosinor_0740.kvf";
  day.startMinute = 460;
  day.hours = 24;
  day.failedShare = 0;
  day.seed = 7;
  if (const uint8_t code = WriteSample(day, folder + "/" + day.fileName)) {
    std::fprintf(stderr, "chart_fixtures: %s: code %u\n", day.fileName.c_str(), code);
    return 1;
  }
  return 0;
}
