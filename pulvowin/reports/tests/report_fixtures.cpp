// Writes the monitoring records of the report tests through the library's own KVF writer:
//   full48.kvf    a generated 48-hour record (dipper, special period, conclusion, first reading at 09:05)
//   oneday.kvf    a generated 24-hour record
//   rows2.kvf, rows30.kvf .. rows51.kvf   n valid readings every 15 minutes and two excluded ones ("ME")
//   failed.kvf    five readings, each with a device error: no valid reading
//   empty.kvf     a record without rows
//   dip24.kvf     the first sample profile: causes, motion data, pulse-wave values, verification pairs,
//                 events and comments
//   span1540.kvf, span1640.kvf   readings every 20 minutes, the last one 1 day and 100 or 200 minutes
//                 after the start
//   motion24.kvf  the first sample profile without raw records and pulse-wave values: 13 columns
//   evening.kvf   six readings from 22:00 to 01:30 around the day and night limits
//   allkinds.kvf  six hours holding every value kind of the regressions
//   signals3.kvf  two hours with pressure, ECG and tone channels, the test identifier 00012345
//   signals2.kvf  two hours with pressure and ECG channels
//   aixneg.kvf    two hours of readings with pulse-wave values, the first reading's AIx -1 %
// report_fixtures <folder>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

using namespace sfygox;
using namespace pulvo::samplegen;

namespace {

// A record without raw records whose rows are the given readings (row numbers in order), the monitor
// started at startTime (minutes of the day).
struct TRow {
  int time, sys, dia, hr;
  int error = 0;
  const char* edit = "";
};
bool WriteRows(const std::string& path, int startTime, const std::vector<TRow>& rows) {
  TProfile profile = ArchiveProfiles()[3];  // readings only
  profile.hours = 1;
  profile.startMinute = startTime;
  auto exam = BuildExam(profile);
  exam->header.startTime = static_cast<int16_t>(startTime);
  exam->rowCount = 0;
  for (const TRow& r : rows) {
    TReadingRow row;
    row.kind = kRowReading;
    row.number = static_cast<int16_t>(exam->rowCount + 1);
    row.time = static_cast<int16_t>(r.time);
    row.sys = static_cast<int16_t>(r.sys);
    row.dia = static_cast<int16_t>(r.dia);
    row.mbp = static_cast<int16_t>(r.dia + (r.sys - r.dia) / 3);
    row.hr = static_cast<int16_t>(r.hr);
    row.error = static_cast<uint8_t>(r.error);
    row.editCode.Assign(r.edit);
    ++exam->rowCount;
    exam->Row(exam->rowCount) = row;
    exam->ExtRow(exam->rowCount) = TExtRow{};
    exam->ExtRow(exam->rowCount).noExtData = 1;
  }
  exam->header.trials = static_cast<int16_t>(exam->rowCount);
  exam->ClearChanged();
  std::remove(path.c_str());
  auto file = TKVFFile::Init(path, MonitorInfo(TModel::NoRawRecords), TKVFMode::Create);
  return file->Code() == kvfOk && file->WriteExam(*exam) == kvfOk;
}

// Readings from 08:00, every 15 minutes; the excluded ones carry the operator's edit code, the failed
// ones a device error.
bool WriteReadings(const std::string& path, int valid, int excluded, int failed) {
  std::vector<TRow> rows;
  for (int i = 0; i < valid + excluded + failed; ++i) {
    const bool isFailed = i >= valid + excluded;
    rows.push_back({480 + 15 * i, isFailed ? 0 : 120 + i % 20, isFailed ? 0 : 78 + i % 9, isFailed ? 0 : 66 + i % 11,
                    isFailed ? 7 : 0, i >= valid && i < valid + excluded ? "ME" : ""});
  }
  return WriteRows(path, 470, rows);
}

// Readings every 20 minutes from 10 minutes after a start at 07:50 until the given minutes after it.
bool WriteSpan(const std::string& path, int minutes) {
  std::vector<TRow> rows;
  for (int t = 10;; t = std::min(t + 20, minutes)) {
    const int i = static_cast<int>(rows.size());
    rows.push_back({470 + t, 118 + i % 25, 74 + i % 12, 64 + i % 13});
    if (t == minutes) break;
  }
  return WriteRows(path, 470, rows);
}

// An evening from 21:00: three day readings (one exactly at the day limits) and three night readings
// that lie inside the day limits but partly outside the night limits.
bool WriteEvening(const std::string& path) {
  return WriteRows(path, 1260,
                   {{1320, 130, 80, 70}, {1350, 140, 90, 72}, {1365, 150, 95, 75},
                    {1410, 130, 70, 60}, {1470, 120, 80, 58}, {1530, 130, 70, 57}});
}

// Writes a sample with pulse-wave values, then changes its stored exam.
template <typename Change>
bool WriteChangedSample(const TProfile& profile, const std::string& path, Change change) {
  std::remove(path.c_str());
  if (WriteSample(profile, path) != 0) return false;
  auto file = TKVFFile::Init(path, {}, TKVFMode::Open);
  if (file->Code() != kvfOk) return false;
  auto exam = file->ReadExam();
  if (!exam || !exam->extParams) return false;
  change(*exam);
  return file->Update(*exam) == kvfOk;
}

// Two hours with raw records and pulse-wave values; the first successful reading's augmentation index
// becomes -1 %, a real value.
bool WriteNegativeAIx(const std::string& path) {
  TProfile profile = ArchiveProfiles()[1];
  profile.hours = 2;
  profile.extParams = true;
  profile.failedShare = 0;
  return WriteChangedSample(profile, path, [](TExamData& exam) {
    for (int i = 1; i <= exam.RowCount(); ++i) {
      const TReadingRow& row = exam.Row(i);
      if (!row.IsReading() || row.error != 0) continue;
      exam.extParams->SetValue(4, row.number, -1);
      break;
    }
  });
}

// Six hours of the first sample profile with every pulse-wave and central value and an aorta length:
// the record holds all nineteen value kinds of the regressions.
bool WriteAllKinds(const std::string& path) {
  TProfile profile = ArchiveProfiles()[0];
  profile.hours = 6;
  return WriteChangedSample(profile, path, [](TExamData& exam) {
    const std::pair<int, int> slots[] = {{1, 1200}, {5, 40}, {10, 25}, {11, 310}, {12, 150}};
    for (const auto& [slot, base] : slots) {
      exam.extParams->CreateSlot(slot);
      for (int i = 1; i <= exam.RowCount(); ++i) {
        const TReadingRow& row = exam.Row(i);
        if (row.IsReading() && row.error == 0)
          exam.extParams->SetValue(slot, row.number, static_cast<int16_t>(base + (row.sys - 120) / 2 + i % 7));
      }
    }
    exam.aortaLen = 55;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  TProfile full = ArchiveProfiles()[4];  // 48 hours
  full.startMinute = 543;  // the first reading at 09:05
  full.conclusion = true;
  full.extendedRows = true;
  TProfile oneDay = ArchiveProfiles()[1];
  bool ok = WriteSample(full, folder + "full48.kvf") == 0 && WriteSample(oneDay, folder + "oneday.kvf") == 0;
  for (int n : {2, 30, 31, 50, 51}) ok = ok && WriteReadings(folder + "rows" + std::to_string(n) + ".kvf", n, 2, 0);
  ok = ok && WriteReadings(folder + "failed.kvf", 0, 0, 5) && WriteReadings(folder + "empty.kvf", 0, 0, 0);
  ok = ok && WriteSample(ArchiveProfiles()[0], folder + "dip24.kvf") == 0;
  ok = ok && WriteSpan(folder + "span1540.kvf", 1540) && WriteSpan(folder + "span1640.kvf", 1640);
  ok = ok && WriteNegativeAIx(folder + "aixneg.kvf") && WriteEvening(folder + "evening.kvf");
  ok = ok && WriteAllKinds(folder + "allkinds.kvf");
  TProfile signals = ArchiveProfiles()[0];
  signals.hours = 2;
  signals.patId = "00012345";
  signals.failedShare = 0.4;
  TProfile twoChannels = ArchiveProfiles()[2];
  twoChannels.hours = 2;
  ok = ok && WriteSample(signals, folder + "signals3.kvf") == 0 && WriteSample(twoChannels, folder + "signals2.kvf") == 0;
  TProfile motion = ArchiveProfiles()[0];
  motion.model = TModel::NoRawRecords;
  motion.extParams = false;
  ok = ok && WriteSample(motion, folder + "motion24.kvf") == 0;
  if (!ok) {
    std::fprintf(stderr, "report_fixtures: a record could not be written into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
