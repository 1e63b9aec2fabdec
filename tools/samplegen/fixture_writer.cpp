#include "fixture_writer.h"

#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "kvf/prog_rec.h"
#include "sample_gen.h"

#include <cstdio>

using namespace sfygox;

namespace pulvo::samplegen {

uint8_t WriteFixtureRecord(const TFixtureRecord& record, const std::string& path) {
  TProfile profile = ArchiveProfiles()[3];  // readings only
  profile.hours = 1;
  profile.seed = 1;
  profile.startMinute = record.startMinute;
  if (record.age >= 0) profile.age = static_cast<uint8_t>(record.age);
  profile.aortaLength = record.aortaLength;
  auto exam = BuildExam(profile);
  TProgRec& h = exam->header;
  h.startTime = static_cast<int16_t>(record.startMinute);
  BPInfoSetActiveStart(h, static_cast<int16_t>(record.dayFrom));
  BPInfoSetActiveEnd(h, static_cast<int16_t>(record.dayTo));
  BPInfoSetSpecialStart(h, static_cast<int16_t>(record.specFrom));
  BPInfoSetSpecialEnd(h, static_cast<int16_t>(record.specTo));
  BPInfoSetSpecialInterval(h, record.specFrom == record.specTo ? 0 : 10);
  exam->rowCount = 0;
  int number = 0;
  for (const TFixtureRow& r : record.rows) {
    TReadingRow row;
    row.time = static_cast<int16_t>(r.time);
    if (r.event) {
      row.kind = kRowEvent;
      row.flag = 1;  // "Button pushed"
    } else {
      row.kind = kRowReading;
      row.number = static_cast<int16_t>(++number);
      row.sys = static_cast<int16_t>(r.sys);
      row.dia = static_cast<int16_t>(r.dia);
      row.mbp = static_cast<int16_t>(r.dia + (r.sys - r.dia) / 3);
      row.hr = static_cast<int16_t>(r.hr);
      row.error = r.error;
      row.editCode.Assign(r.edit);
    }
    ++exam->rowCount;
    exam->Row(exam->rowCount) = row;
    exam->ExtRow(exam->rowCount) = TExtRow{};
    exam->ExtRow(exam->rowCount).noExtData = 1;
  }
  h.trials = static_cast<int16_t>(number);
  exam->ClearChanged();

  std::remove(path.c_str());
  auto file = TKVFFile::Init(path, MonitorInfo(TModel::NoRawRecords), TKVFMode::Create);
  if (file->Code() != kvfOk) return file->Code();
  return file->WriteExam(*exam);
}

}  // namespace pulvo::samplegen
