// Real ambulatory recordings (read from the shared reference folder beside the checkout; skipped when it
// is absent, a failure under CI=true) taken through the library: written as KVF files, exported as the CSV
// table and imported back, and exported for the chronobiology program; every reading must come out as the
// recording has it.
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "formats/export_driver.h"
#include "formats/import_job.h"
#include "analysis/tests/reference_readings.h"
#include "formats/tests/formats_fixture.h"

namespace sfygox {
namespace {

using namespace testing;

struct TRefReading {
  int minute;  // after midnight of the recording's first day
  int sys, map, dia, hr;
};

struct TRefRecording {
  std::string id;
  LibDate start;
  std::vector<TRefReading> readings;
};

int DayNumber(int y, int m, int d) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = m - 1, t.tm_mday = d, t.tm_hour = 12;
  return static_cast<int>(timegm(&t) / 86400);
}

// The recordings of the file, one per subject and visit, in the file's order.
std::vector<TRefRecording> LoadReference() {
  std::vector<TRefRecording> out;
  std::ifstream f(REFERENCE_READINGS);
  std::string line;
  std::getline(f, line);  // column names
  std::map<std::string, std::size_t> index;
  std::map<std::string, int> firstDay;
  while (std::getline(f, line)) {
    int nr = 0, y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, sys = 0, map = 0, dia = 0, hr = 0, pp = 0, rpp = 0,
        wake = 0, id = 0, visit = 0;
    if (std::sscanf(line.c_str(), "%d,\"%d-%d-%d %d:%d:%d\",%d,%d,%d,%d,%d,%d,%d,%d,%d", &nr, &y, &mo, &d, &h, &mi, &s,
                    &sys, &map, &dia, &hr, &pp, &rpp, &wake, &id, &visit) != 16)
      continue;
    const std::string key = "H" + std::to_string(id) + std::to_string(visit);
    if (!index.count(key)) {
      index[key] = out.size();
      firstDay[key] = DayNumber(y, mo, d);
      out.push_back({key, {static_cast<uint8_t>(d), static_cast<uint8_t>(mo), static_cast<int16_t>(y)}, {}});
    }
    const int minute = (DayNumber(y, mo, d) - firstDay[key]) * 1440 + h * 60 + mi;
    out[index[key]].readings.push_back({minute, sys, map, dia, hr});
  }
  return out;
}

std::unique_ptr<TExamData> ExamOf(const TRefRecording& r) {
  TExamBuilder b;
  b.Start(r.readings.front().minute).Day(420, 1320);
  for (const TRefReading& x : r.readings) b.Reading(x.minute, x.sys, x.dia, x.hr, x.map);
  auto exam = b.Build();
  exam->header.patId.Assign(r.id);
  exam->header.startDate = r.start;
  exam->header.trials = static_cast<int16_t>(r.readings.size());
  return exam;
}

TEST(ReferenceReadings, TableExportAndImportKeepEveryReading) {
  REQUIRE_OUTSIDE_DATA(fs::exists(REFERENCE_READINGS), "reference readings");
  const auto recordings = LoadReference();
  ASSERT_EQ(recordings.size(), 10u);
  for (const TRefRecording& r : recordings) {
    TTempFolder dir;
    fs::create_directory(dir.File("export"));
    fs::create_directory(dir.File("archive"));
    auto exam = ExamOf(r);
    ASSERT_EQ(WriteExamFile(*exam, dir.File(r.id + ".kvf")), 0) << r.id;
    TExportRequest ex(dir.File(r.id + ".kvf"), dir.File("export"), 1);
    ASSERT_EQ(DoExportData(&ex.rec), 0) << r.id;
    TImportRequest im(dir.File("export/" + r.id + ".RPT"), dir.File("archive"), irKeepOldId);
    ASSERT_EQ(DoImportData(&im.rec), 0) << r.id;
    EXPECT_EQ(std::string(im.newName), dir.File("archive/" + r.id + ".kvf"));
    uint8_t code = 0;
    auto file = OpenKVFFileObject(im.newName, code);
    ASSERT_TRUE(file) << r.id;
    auto back = file->ReadExam();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header.startDate, r.start);
    ASSERT_EQ(back->RowCount(), static_cast<int>(r.readings.size())) << r.id;
    for (std::size_t i = 0; i < r.readings.size(); ++i) {
      const TReadingRow& row = back->Row(static_cast<int>(i) + 1);
      const TRefReading& x = r.readings[i];
      EXPECT_EQ(std::tie(row.time, row.sys, row.mbp, row.dia, row.hr),
                std::make_tuple(static_cast<int16_t>(x.minute), static_cast<int16_t>(x.sys),
                                static_cast<int16_t>(x.map), static_cast<int16_t>(x.dia),
                                static_cast<int16_t>(x.hr)))
          << r.id << " reading " << i + 1;
    }
    EXPECT_EQ(file->MonInfo()[0], kDevVesk) << "the own table's device code";
  }
}

TEST(ReferenceReadings, ChronobiologyLinesMatchTheRecording) {
  REQUIRE_OUTSIDE_DATA(fs::exists(REFERENCE_READINGS), "reference readings");
  for (const TRefRecording& r : LoadReference()) {
    TTempFolder dir;
    auto exam = ExamOf(r);
    ASSERT_EQ(WriteExamFile(*exam, dir.File(r.id + ".kvf")), 0);
    TExportRequest ex(dir.File(r.id + ".kvf"), dir.Path(), 0);
    TExportChronosFitOpt opt{};
    opt.viSYS = opt.viDIA = opt.viMBP = opt.viHRT = SFX_TRUE;
    ASSERT_EQ(DoExportDataToChronosFit(&ex.rec, &opt), 0);
    const auto lines = CrLfLines(ReadAll(dir.File(r.id + ".asc")));
    ASSERT_EQ(lines.size(), r.readings.size() + 2) << r.id;
    EXPECT_EQ(lines[1], "SBP,DBP,MAP,HR");
    for (std::size_t i = 0; i < r.readings.size(); ++i) {
      const TRefReading& x = r.readings[i];
      char expected[96];
      // The C library's formatting in the "C" locale of the test program is the oracle of the hours.
      std::snprintf(expected, sizeof expected, "%.2f,%d,%d,%d,%d", x.minute / 60.0, x.sys, x.dia, x.map, x.hr);
      EXPECT_EQ(lines[i + 2], expected) << r.id << " reading " << i + 1;
    }
  }
}

}  // namespace
}  // namespace sfygox
