/*
 * Turns a generated exam into the recording that the simulated monitor serves, and a simulated raw
 * record into the process block expected from it. SampleRecording builds the exam and the
 * information record from one profile, has DeviceOf read the device description out of the latter,
 * and then walks the exam's rows in order, because the cause of a reading can depend on the one
 * before. RawOf supplies the raw record of a successful reading when the monitor has waves.
 * ExpectedBlock reverses RawOf for the steps, peaks and second indexes.
 */
#include "sample_recordings.h"

#include <algorithm>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"

namespace sfygox {
namespace {

// The monitor's description of itself from an information record of the sample generator: mode flags,
// model variant, option words and the recording layout with its channels.
monitorsim::SimDevice DeviceOf(const TMonInfo& info) {
  monitorsim::SimDevice d;
  d.modeFlags = info[2];
  d.variant = 1;  // the monitor names itself by its own model table
  d.optionA = GetU16(info, 163);
  d.optionB = GetU16(info, 165);
  d.layout.capacity = GetU16(info, 88);
  d.layout.sampleRate = GetU16(info, 90);
  d.layout.channels.clear();
  // Each channel takes 8 bytes from offset 93 on, so the second starts at 101. The limit of 8 ends
  // the last one at byte 156, short of the option words at 163, whatever count byte 92 holds.
  for (std::size_t f = 0; f < info[92] && f < 8; ++f) {
    const std::size_t at = 93 + 8 * f;
    d.layout.channels.push_back({info[at], info[at + 1], static_cast<int16_t>(GetU16(info, at + 2)), info[at + 4],
                                 info[at + 5], static_cast<int16_t>(GetU16(info, at + 6))});
  }
  return d;
}

std::shared_ptr<monitorsim::SimRaw> RawOf(const TMeasProcess& p) {
  auto raw = std::make_shared<monitorsim::SimRaw>();
  raw->frames = p.samplesPerArray;
  for (int a = 1; a <= p.NumOfArrays(); ++a) {
    const auto& data = p.data[static_cast<std::size_t>(a - 1)];
    // The length in bytes is the frame count times the element size, so 1000 frames of 2-byte
    // elements take 2000 bytes. The smaller of this and the buffer's size is copied, which drops
    // spare room at the end and never reads past it.
    const std::size_t n = static_cast<std::size_t>(p.samplesPerArray) * ElementSize(p.desc[static_cast<std::size_t>(a - 1)].type);
    raw->channels.emplace_back(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(n, data.size())));
  }
  const TProcessBlock& b = p.block;
  for (int s = 0; s < b.stepCount; ++s) {
    const TProcessStep& st = b.steps[static_cast<std::size_t>(s)];
    raw->steps.push_back({st.start, st.finish, st.press, st.ampl});
  }
  raw->peaks.assign(b.peaks.begin(), b.peaks.begin() + b.peakCount);
  raw->seconds.assign(b.rNotches.begin(), b.rNotches.begin() + b.rNotchCount);
  return raw;
}

}  // namespace

// The device and its layout come from profile.model, while the model argument sets the value
// ranges and the cause rule, so a caller has to pass two that match.
monitorsim::SimRecording SampleRecording(const pulvo::samplegen::TProfile& profile, uint8_t model) {
  const std::unique_ptr<TExamData> exam = pulvo::samplegen::BuildExam(profile);
  const TMonInfo info = pulvo::samplegen::MonitorInfo(profile.model);
  monitorsim::SimRecording rec;
  rec.device = DeviceOf(info);
  monitorsim::SimProgramming& p = rec.prog;
  // The cuts match the programming block, where the identifier has bytes 0 to 7 and the name bytes
  // 8 to 23, just before the age.
  p.patId = profile.patId.substr(0, 8);
  p.patName = profile.patName.substr(0, 16);
  p.age = profile.age;
  p.day = exam->header.startDate.day;
  p.month = exam->header.startDate.month;
  p.year = static_cast<uint16_t>(exam->header.startDate.year);
  p.startHour = static_cast<uint8_t>(profile.startMinute / 60);
  p.startMinute = static_cast<uint8_t>(profile.startMinute % 60);
  p.limitHours = {7, 23, static_cast<uint8_t>(profile.specialPeriod ? 12 : 0),
                  static_cast<uint8_t>(profile.specialPeriod ? 14 : 0)};
  p.specInterval = profile.specialPeriod ? 10 : 0;
  p.rows[0] = {0, 1440, 30};
  // This row has to agree with the limit hours above: 420 is 07:00, and 960 minutes later it is
  // 23:00. Likewise 720 and 120 give the special period 12 to 14.
  p.rows[1] = {420, 960, 15};
  p.rows[2] = profile.specialPeriod ? monitorsim::SimRow{720, 120, 10} : monitorsim::SimRow{0, 0, 0};
  p.rows[3] = {360, 240, 15};

  // Outside model 5 the systolic and mean values span 48 to 303, so 310 becomes 303 and 40 becomes
  // 48; the diastolic value and the heart rate span 0 to 255.
  const int offset = model == 5 ? 0 : 48;
  const int top = model == 5 ? 1023 : 255;
  const bool waves = info[kMiHasWaves] != 0;
  bool previousFailed = false;
  for (int i = 1; i <= exam->RowCount(); ++i) {
    const TReadingRow& row = exam->Row(i);
    // Skipped rows leave previousFailed alone, so a repeat is still recognised when an event lies
    // between it and the failed reading.
    if (!row.IsReading()) continue;
    const TExtRow& ext = exam->ExtRow(i);
    monitorsim::SimReading r;
    r.minutes = row.time;
    r.seconds = row.seconds;
    r.sys = std::clamp<int>(row.sys, offset, offset + top);
    r.mbp = std::clamp<int>(row.mbp, offset, offset + top);
    r.dia = std::clamp<int>(row.dia, 0, top);
    r.hr = std::clamp<int>(row.hr, 0, top);
    r.errorCode = monitorsim::CodeOfErrorIndex(row.error);
    using monitorsim::SimCause;
    // Without extended data the cause is derived: a reading after a failed one counts as a repeat,
    // any other as planned.
    r.cause = ext.noExtData ? (previousFailed ? SimCause::kRepeat : SimCause::kPlanned) : static_cast<SimCause>(ext.cause);
    if (model == 2 && r.cause != SimCause::kRepeat && r.cause != SimCause::kEventButton) r.cause = SimCause::kPlanned;
    if (!ext.noExtData) {
      r.vbat = static_cast<uint16_t>(ext.vbat);
      // Halving brings the value into a byte and loses the odd unit: 101 becomes 50.
      r.tsrBefore = static_cast<uint8_t>(ext.mapBeforeTsr1 / 2);
      r.activityBefore = ext.mapBeforeActivity;
      std::copy_n(ext.anglesBefore, 4, r.anglesBefore.begin());
      r.changesBefore = ext.posChangesBefore;
      r.tempBefore = static_cast<uint8_t>(std::clamp(ext.tempBefore / 10, 0, 254));
      r.tsrAfter = static_cast<uint8_t>(ext.mapAfterTsr2 / 2);
      r.activityAfter = ext.mapAfterActivity;
      std::copy_n(ext.anglesAfter, 4, r.anglesAfter.begin());
      r.changesAfter = ext.posChangesAfter;
      r.sensorSerial = ext.sensorSerial;
      // Stored less 48, so 120 becomes 72; the limit 207 stands for 255, and values below 48
      // become 0.
      r.sysA = static_cast<uint8_t>(std::clamp(ext.sysA - 48, 0, 207));
      r.diaA = ext.diaA;
    }
    // Set only after the cause was chosen, since that choice needs the result of the reading
    // before.
    previousFailed = row.error != 0;
    if (waves && row.error == 0) r.raw = RawOf(*pulvo::samplegen::BuildRawRecord(info, row, profile.seed, false));
    rec.readings.push_back(std::move(r));
  }
  return rec;
}

// The lists are copied without a length check, so they must fit the block's arrays; those made by
// RawOf do, as they came from such a block.
TProcessBlock ExpectedBlock(const monitorsim::SimRaw& raw) {
  TProcessBlock b;
  b.stepCount = static_cast<uint8_t>(raw.steps.size());
  for (std::size_t s = 0; s < raw.steps.size(); ++s)
    b.steps[s] = {raw.steps[s].start, raw.steps[s].finish, raw.steps[s].press, raw.steps[s].ampl};
  b.peakCount = static_cast<int16_t>(raw.peaks.size());
  std::copy(raw.peaks.begin(), raw.peaks.end(), b.peaks.begin());
  b.rNotchCount = static_cast<int16_t>(raw.seconds.size());
  std::copy(raw.seconds.begin(), raw.seconds.end(), b.rNotches.begin());
  return b;
}

}  // namespace sfygox
