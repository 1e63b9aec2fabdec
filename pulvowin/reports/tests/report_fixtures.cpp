// Writes the monitoring records of the report tests through the library's own KVF writer:
//   full48.kvf    a generated 48-hour record (dipper, special period, conclusion, first reading at 09:05)
//   oneday.kvf    a generated 24-hour record
//   rows30.kvf .. rows51.kvf   n valid readings every 15 minutes and two excluded ones ("ME")
//   failed.kvf    five readings, each with a device error: no valid reading
//   empty.kvf     a record without rows
//   dip24.kvf     the first sample profile: causes, motion data, pulse-wave values, verification pairs,
//                 events and comments
//   span1540.kvf, span1640.kvf   readings every 20 minutes, the last one 1 day and 100 or 200 minutes
//                 after the start
//   motion24.kvf  the first sample profile without raw records and pulse-wave values: 13 columns
//   aixneg.kvf    two hours of readings with pulse-wave values, the first reading's AIx -1 %
// report_fixtures <folder>
#include <algorithm>
#include <cstdio>
#include <string>

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

using namespace sfygox;
using namespace pulvo::samplegen;

namespace {

// A one-hour record whose rows are replaced: count readings from 08:00, every 15 minutes; the
// excluded ones carry the operator's edit code, the failed ones a device error.
bool WriteReadings(const std::string& path, int valid, int excluded, int failed) {
  TProfile profile = ArchiveProfiles()[3];  // readings only
  profile.hours = 1;
  profile.startMinute = 470;
  auto exam = BuildExam(profile);
  exam->header.startTime = 470;
  exam->rowCount = 0;
  for (int i = 0; i < valid + excluded + failed; ++i) {
    TReadingRow row;
    row.kind = kRowReading;
    row.number = static_cast<int16_t>(i + 1);
    row.time = static_cast<int16_t>(480 + 15 * i);
    const bool isFailed = i >= valid + excluded;
    row.sys = static_cast<int16_t>(isFailed ? 0 : 120 + i % 20);
    row.dia = static_cast<int16_t>(isFailed ? 0 : 78 + i % 9);
    row.mbp = static_cast<int16_t>(row.dia + (row.sys - row.dia) / 3);
    row.hr = static_cast<int16_t>(isFailed ? 0 : 66 + i % 11);
    row.error = isFailed ? 7 : 0;
    row.editCode.Assign(i >= valid && i < valid + excluded ? "ME" : "");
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

// Readings every 20 minutes from 10 minutes after the start until the given minutes after it.
bool WriteSpan(const std::string& path, int minutes) {
  TProfile profile = ArchiveProfiles()[3];
  profile.hours = 1;
  auto exam = BuildExam(profile);
  exam->header.startTime = 470;
  exam->rowCount = 0;
  for (int t = 10;; t = std::min(t + 20, minutes)) {
    TReadingRow row;
    row.kind = kRowReading;
    row.number = static_cast<int16_t>(exam->rowCount + 1);
    row.time = static_cast<int16_t>(470 + t);
    row.sys = static_cast<int16_t>(118 + exam->rowCount % 25);
    row.dia = static_cast<int16_t>(74 + exam->rowCount % 12);
    row.mbp = static_cast<int16_t>(row.dia + (row.sys - row.dia) / 3);
    row.hr = static_cast<int16_t>(64 + exam->rowCount % 13);
    ++exam->rowCount;
    exam->Row(exam->rowCount) = row;
    exam->ExtRow(exam->rowCount) = TExtRow{};
    exam->ExtRow(exam->rowCount).noExtData = 1;
    if (t == minutes) break;
  }
  exam->header.trials = static_cast<int16_t>(exam->rowCount);
  exam->ClearChanged();
  std::remove(path.c_str());
  auto file = TKVFFile::Init(path, MonitorInfo(TModel::NoRawRecords), TKVFMode::Create);
  return file->Code() == kvfOk && file->WriteExam(*exam) == kvfOk;
}

// Two hours with raw records and pulse-wave values; the first successful reading's augmentation index
// becomes -1 %, a real value.
bool WriteNegativeAIx(const std::string& path) {
  TProfile profile = ArchiveProfiles()[1];
  profile.hours = 2;
  profile.extParams = true;
  profile.failedShare = 0;
  std::remove(path.c_str());
  if (WriteSample(profile, path) != 0) return false;
  auto file = TKVFFile::Init(path, {}, TKVFMode::Open);
  if (file->Code() != kvfOk) return false;
  auto exam = file->ReadExam();
  if (!exam || !exam->extParams) return false;
  for (int i = 1; i <= exam->RowCount(); ++i) {
    const TReadingRow& row = exam->Row(i);
    if (!row.IsReading() || row.error != 0) continue;
    exam->extParams->SetValue(4, row.number, -1);
    break;
  }
  return file->Update(*exam) == kvfOk;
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
  for (int n : {30, 31, 50, 51}) ok = ok && WriteReadings(folder + "rows" + std::to_string(n) + ".kvf", n, 2, 0);
  ok = ok && WriteReadings(folder + "failed.kvf", 0, 0, 5) && WriteReadings(folder + "empty.kvf", 0, 0, 0);
  ok = ok && WriteSample(ArchiveProfiles()[0], folder + "dip24.kvf") == 0;
  ok = ok && WriteSpan(folder + "span1540.kvf", 1540) && WriteSpan(folder + "span1640.kvf", 1640);
  ok = ok && WriteNegativeAIx(folder + "aixneg.kvf");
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
