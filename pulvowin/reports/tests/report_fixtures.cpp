// Writes the monitoring records of the report tests through the library's own KVF writer:
//   full48.kvf    a generated 48-hour record (dipper, special period, conclusion, first reading at 09:05)
//   oneday.kvf    a generated 24-hour record
//   rows30.kvf .. rows51.kvf   n valid readings every 15 minutes and two excluded ones ("ME")
//   failed.kvf    five readings, each with a device error: no valid reading
//   empty.kvf     a record without rows
// report_fixtures <folder>
#include <cstdio>
#include <string>

#include "kvf/exam_data.h"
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
  if (!ok) {
    std::fprintf(stderr, "report_fixtures: a record could not be written into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
