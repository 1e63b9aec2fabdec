/*
 * Builds a small KVF record around caller-chosen rows. A generated exam supplies the header and
 * patient data, its rows are replaced by the given ones, and the result is written to a new file.
 * Raw records and pulse-wave values follow in a second pass over the same rows, which relies on
 * the row order and reading numbers set in the first. The pulse-wave table is saved last, by
 * updating the exam in the file.
 */
#include "fixture_writer.h"

#include "kvf/exam_data.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/prog_rec.h"
#include "process/ed_mark_list.h"
#include "sample_gen.h"

#include <sfygox/sfygox_enums.h>

#include <algorithm>
#include <cstdio>

using namespace sfygox;

namespace pulvo::samplegen {
namespace {

// The table slot of each pulse-wave kind the record stores (the others are computed from them).
struct TPulseWaveSlot {
  int kind;
  int slot;
};
constexpr TPulseWaveSlot kPulseWaveSlots[] = {{vidPdt, 1}, {viRWTT, 2}, {viAIx, 4},   {viSsys, 5},
                                              {viSYSao, 6}, {viDIAao, 7}, {viMBPao, 8}, {viPPao, 9},
                                              {viAIxao, 10}, {viED, 11},  {viSEVR, 12}};

// Answers 0 for a kind that has no slot, which the caller takes as nothing to store.
int PulseWaveSlot(int kind) {
  const auto* it = std::find_if(std::begin(kPulseWaveSlots), std::end(kPulseWaveSlots),
                                [kind](const TPulseWaveSlot& s) { return s.kind == kind; });
  return it == std::end(kPulseWaveSlots) ? 0 : it->slot;
}

}  // namespace

uint8_t WriteFixtureRecord(const TFixtureRecord& record, const std::string& path) {
  // Depends on the order of ArchiveProfiles: the fourth profile is the one whose model is
  // NoRawRecords.
  TProfile profile = ArchiveProfiles()[3];  // readings only
  profile.hours = 1;
  profile.seed = 1;
  profile.startMinute = record.startMinute;
  if (record.age >= 0) profile.age = static_cast<uint8_t>(record.age);
  profile.aortaLength = record.aortaLength;
  profile.sex = record.sex;
  if (!record.patId.empty()) profile.patId = record.patId;
  auto exam = BuildExam(profile);
  TProgRec& h = exam->header;
  h.startTime = static_cast<int16_t>(record.startMinute);
  BPInfoSetActiveStart(h, static_cast<int16_t>(record.dayFrom));
  BPInfoSetActiveEnd(h, static_cast<int16_t>(record.dayTo));
  BPInfoSetSpecialStart(h, static_cast<int16_t>(record.specFrom));
  BPInfoSetSpecialEnd(h, static_cast<int16_t>(record.specTo));
  BPInfoSetSpecialInterval(h, record.specFrom == record.specTo ? 0 : 10);
  // Drops the generated rows; the loop below fills the row slots again from 1.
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
      // Events take no number, so a reading after an event still continues the count. Raw records
      // and pulse-wave values are filed under this number.
      row.number = static_cast<int16_t>(++number);
      row.sys = static_cast<int16_t>(r.sys);
      row.dia = static_cast<int16_t>(r.dia);
      // Integer division: 120/80 gives 80 + 40 / 3 = 93.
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

  const bool waves = std::any_of(record.rows.begin(), record.rows.end(), [](const TFixtureRow& r) { return r.wave; });
  const bool pulseWave =
      std::any_of(record.rows.begin(), record.rows.end(), [](const TFixtureRow& r) { return !r.pulseWave.empty(); });
  // The monitor description goes into the file when it is created, so whether raw records will
  // follow has to be known by now.
  const TMonInfo info = MonitorInfo(waves ? TModel::PressureOnly : TModel::NoRawRecords);
  std::remove(path.c_str());
  auto file = TKVFFile::Init(path, info, TKVFMode::Create);
  if (file->Code() != kvfOk) return file->Code();
  if (file->WriteExam(*exam) != kvfOk) return file->Code();
  if (!waves && !pulseWave) return kvfOk;

  std::unique_ptr<TExtParamTable> ext;
  if (pulseWave) {
    // The size is at least 1, even if the rows that carry values are all events and number is 0.
    ext = std::make_unique<TExtParamTable>(static_cast<uint16_t>(std::max(number, 1)));
    for (const TPulseWaveSlot& s : kPulseWaveSlots) ext->CreateSlot(s.slot);
  }
  int row = 0;
  for (const TFixtureRow& r : record.rows) {
    // Counted before events are skipped, because row must keep matching the exam's rows, where
    // events take a place too.
    ++row;
    if (r.event) continue;
    const TReadingRow& reading = exam->Row(row);
    if (r.wave) {
      auto proc = BuildRawRecord(info, reading, 1, false, r.waveAmplitude);
      if (!proc) return kvfNotKVF;
      if (file->StoreWave(*proc) != kvfOk) return file->Code();
    }
    // A kind that PulseWaveSlot does not know is passed over without an error.
    for (const auto& [kind, value] : r.pulseWave)
      if (const int slot = PulseWaveSlot(kind)) ext->SetValue(slot, reading.number, static_cast<int16_t>(value));
  }
  if (ext) {
    exam->extParams = std::move(ext);
    exam->analysisStamp = AnalysisVersionStamp();
    // The exam was first written without the table, so it is saved again now that the values and
    // the stamp are in place.
    if (file->Update(*exam) != kvfOk) return file->Code();
  }
  return kvfOk;
}

}  // namespace pulvo::samplegen
