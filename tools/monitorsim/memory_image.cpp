#include "memory_image.h"

#include <algorithm>

#include "analysis/error_table.h"
#include "kvf/exam_data.h"
#include "process/meas_process.h"

namespace monitorsim {
namespace {

using sfygox::TMeasProcess;

constexpr uint32_t kProgAddressModel0 = 512;
constexpr uint32_t kProgAddressBanked = 4096;
constexpr uint32_t kReadingTableModel0 = 2048;
constexpr std::size_t kEntry = 32;

uint8_t Bcd(int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); }

void Put16(std::vector<uint8_t>& m, std::size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Event causes of models 3 to 5 and the code of entry byte 12 that carries each.
struct CauseCode {
  uint8_t cause;
  uint8_t code;
};
constexpr CauseCode kEventCodes[] = {
    {mcEventExternal, 1},
    {mcEventOrto, 2},
    {mcEventBtnVerif, 4},
    {mcEventButton, 8},
    {mcEventExternalAfterRst, 33},
    {mcEventOrtoAfterRst, 34},
    {mcEventBtnVerifAfterRst, 36},
    {mcEventButtonAfterRst, 40},
    {mcEventExternalResetAdaptive, 64},
    {mcEventExternalResetAdaptiveAfterRst, 96},
};

// Bits 7 and 6 of entry byte 0 and entry byte 12 for a cause.
void EncodeCause(uint8_t model, uint8_t cause, uint8_t& flags, uint8_t& code) {
  flags = 0;
  code = 0;
  if (cause == mcRepeat) {
    flags = 0x80;
    return;
  }
  if (model == 2) {
    if (cause == mcEventButton) flags = 0x40;
    return;
  }
  if (cause == mcPlannedAfterRst) {
    code = 0x20;
    return;
  }
  for (const CauseCode& c : kEventCodes) {
    if (c.cause == cause) {
      flags = 0x40;
      code = c.code;
    }
  }
}

// The raw record as it lies in monitor memory: the samples frame by frame, a unit of filler, the step
// table, the peak indexes and the second index array, and the trailer of their three byte counts. The
// samples are cut by up to a unit so that the record fills whole units; the record keeps what was laid out.
std::vector<uint8_t> LayOutRaw(TMeasProcess& p, uint32_t unit) {
  const sfygox::TProcessBlock& b = p.block;
  const uint32_t bpf = p.bytesPerFrame;
  const uint32_t header = 6 + 8u * b.stepCount + 2u * static_cast<uint32_t>(b.peakCount) +
                          2u * static_cast<uint32_t>(b.rNotchCount);
  int32_t needed = 0;  // frames the steps and peaks refer to
  for (int s = 0; s < b.stepCount; ++s)
    needed = std::max<int32_t>(needed, b.steps[static_cast<std::size_t>(s)].finish + 1);
  for (int s = 0; s < b.peakCount; ++s) needed = std::max<int32_t>(needed, b.peaks[static_cast<std::size_t>(s)] + 1);
  uint32_t frames = p.samplesPerArray;
  const uint32_t original = frames;
  while (frames > static_cast<uint32_t>(needed) && original - frames < unit && (frames * bpf + header) % unit != 0)
    --frames;
  if ((frames * bpf + header) % unit != 0) frames = original;
  const uint32_t pad = (unit - (frames * bpf + header) % unit) % unit;
  p.samplesPerArray = static_cast<uint16_t>(frames);
  p.totalDataBytes = static_cast<int32_t>(frames * bpf);

  std::vector<uint8_t> out;
  out.reserve(frames * bpf + pad + unit + header);
  for (uint32_t f = 0; f < frames; ++f) {
    for (int a = 1; a <= p.NumOfArrays(); ++a) {
      const uint8_t size = sfygox::ElementSize(p.desc[static_cast<std::size_t>(a - 1)].type);
      const auto& data = p.data[static_cast<std::size_t>(a - 1)];
      for (uint8_t k = 0; k < size; ++k) out.push_back(data[f * size + k]);
    }
  }
  out.insert(out.end(), pad + unit, 0x00);
  auto put16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (int s = 0; s < b.stepCount; ++s) {
    const sfygox::TProcessStep& st = b.steps[static_cast<std::size_t>(s)];
    put16(st.start);
    put16(st.finish);
    put16(st.press);
    put16(st.ampl);
  }
  for (int s = 0; s < b.peakCount; ++s) put16(static_cast<uint16_t>(b.peaks[static_cast<std::size_t>(s)]));
  for (int s = 0; s < b.rNotchCount; ++s) put16(static_cast<uint16_t>(b.rNotches[static_cast<std::size_t>(s)]));
  put16(static_cast<uint16_t>(8 * b.stepCount));
  put16(static_cast<uint16_t>(2 * b.peakCount));
  put16(static_cast<uint16_t>(2 * b.rNotchCount));
  return out;
}

void PutDigits(std::vector<uint8_t>& m, std::size_t at, int v) {
  m[at] = static_cast<uint8_t>(v % 10);
  m[at + 1] = static_cast<uint8_t>(v / 10);
}

void WriteProgramming(std::vector<uint8_t>& m, uint32_t at, const SimProgramming& p, uint8_t model) {
  std::fill_n(m.begin() + at, 256, uint8_t{0xFF});
  std::fill_n(m.begin() + at, 24, uint8_t{0x00});
  std::copy_n(p.patId.begin(), std::min<std::size_t>(p.patId.size(), 8), m.begin() + at);
  std::copy_n(p.patName.begin(), std::min<std::size_t>(p.patName.size(), 16), m.begin() + at + 8);
  m[at + 24] = p.age;
  m[at + 28] = p.day;
  m[at + 29] = p.month;
  Put16(m, at + 30, p.year);
  PutDigits(m, at + 32, p.startMinute);
  PutDigits(m, at + 34, p.startHour);
  for (std::size_t i = 0; i < 4; ++i) {
    PutDigits(m, at + 36 + 2 * i, p.limitHours[i]);
    if (model >= 3) PutDigits(m, at + 60 + 2 * i, p.limitMinutes[i]);
  }
  PutDigits(m, at + 44, p.dayInterval);
  PutDigits(m, at + 46, p.nightInterval);
  PutDigits(m, at + 48, p.specInterval);
  m[at + 50] = p.modeBits;
  m[at + 51] = p.threshold;
  m[at + 52] = p.child ? 142 : 242;
  m[at + 53] = p.child ? 0x5A : 0xA5;
  if (p.modeCode != 0) {
    const uint8_t first[4] = {0x5A, 0xA5, 0x5A, 0xA5}, second[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    std::copy_n(p.modeCode == 1 ? first : second, 4, m.begin() + at + 54);
  }
  m[at + 58] = static_cast<uint8_t>(p.bankDay1 >= 0 ? p.bankDay1 : p.day);
  m[at + 59] = static_cast<uint8_t>(p.bankDay2 >= 0 ? p.bankDay2 : p.day);
  if (model >= 4) {
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
      Put16(m, at + 60 + 6 * r, p.rows[r].start);
      Put16(m, at + 62 + 6 * r, p.rows[r].length);
      Put16(m, at + 64 + 6 * r, p.rows[r].interval);
    }
  }
}

// The four values of an entry: the low bytes, and bits 8 and 9 of each (model 5).
void EncodeValues(const SimReading& r, int offset, uint8_t* low, uint8_t& high) {
  const int v[4] = {r.sys - offset, r.mbp - offset, r.dia, r.hr};
  high = 0;
  for (int i = 0; i < 4; ++i) {
    low[i] = static_cast<uint8_t>(v[i] & 0xFF);
    high |= static_cast<uint8_t>(((v[i] >> 8) & 3) << (2 * i));
  }
}

}  // namespace

uint32_t EntryDirectoryAddress(uint8_t model, uint8_t bankDay, uint32_t i) {
  const uint32_t bank = (bankDay >> 1) & 15;
  if (model == 2) return bank * 8192 + 4608 + i;
  return ((bank * 8192 + i) % 131072) + 4608;
}

SimRecording RecordingFromProfile(const pulvo::samplegen::TProfile& profile, uint8_t model) {
  const std::unique_ptr<sfygox::TExamData> exam = pulvo::samplegen::BuildExam(profile);
  SimRecording rec;
  rec.recordInfo = pulvo::samplegen::MonitorInfo(profile.model);
  SimProgramming& p = rec.prog;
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
  p.rows[1] = {420, 960, 15};
  p.rows[2] = profile.specialPeriod ? SimRow{720, 120, 10} : SimRow{0, 0, 0};
  p.rows[3] = {360, 240, 15};

  const int offset = model == 5 ? 0 : 48;
  const int top = model == 5 ? 1023 : 255;
  const bool waves = rec.recordInfo[sfygox::kMiHasWaves] != 0;
  bool previousFailed = false;
  for (int i = 1; i <= exam->RowCount(); ++i) {
    const sfygox::TReadingRow& row = exam->Row(i);
    if (!row.IsReading()) continue;
    const sfygox::TExtRow& ext = exam->ExtRow(i);
    SimReading r;
    r.minutes = row.time;
    r.seconds = row.seconds;
    r.sys = std::clamp<int>(row.sys, offset, offset + top);
    r.mbp = std::clamp<int>(row.mbp, offset, offset + top);
    r.dia = std::clamp<int>(row.dia, 0, top);
    r.hr = std::clamp<int>(row.hr, 0, top);
    r.errorCode = row.error == 0 ? 0 : static_cast<uint8_t>(sfygox::ErrDef(row.error).monitorCode);
    r.errorIndex = row.error;
    r.cause = ext.noExtData ? static_cast<uint8_t>(previousFailed ? mcRepeat : mcPlanned) : ext.cause;
    if (model == 2 && r.cause != mcRepeat && r.cause != mcEventButton) r.cause = mcPlanned;
    if (!ext.noExtData) {
      r.vbat = static_cast<uint16_t>(ext.vbat);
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
      r.sysA = static_cast<uint8_t>(std::clamp(ext.sysA - 48, 0, 207));
      r.diaA = ext.diaA;
    }
    previousFailed = row.error != 0;
    if (waves && row.error == 0) r.raw = pulvo::samplegen::BuildRawRecord(rec.recordInfo, row, profile.seed, false);
    rec.readings.push_back(std::move(r));
  }
  return rec;
}

MemoryImage BuildMemoryImage(const SimRecording& rec, const ImageOptions& opt) {
  MemoryImage img;
  const uint8_t model = opt.model;
  const uint32_t unit = 1u << opt.geometry;
  // The memory of the geometry, at most 4 MB (a monitor whose geometry is larger is not read that far).
  const std::size_t pages = std::min<std::size_t>(std::size_t{1024} << std::clamp(opt.geometry - 5, 0, 11), 2048);
  img.memory.assign(pages * kPageBytes, 0xFF);
  std::vector<uint8_t>& m = img.memory;

  // The information block: the recording layout and channels of the record, and the monitor's own bytes.
  auto& info = img.info;
  for (std::size_t r = 87; r <= 156; ++r) info[r - 1] = rec.recordInfo[r];
  for (std::size_t r = 161; r <= 168; ++r) info[r - 1] = rec.recordInfo[r];
  info[0] = opt.geometry;
  info[1] = rec.recordInfo[2];
  info[11] = opt.identByte;
  info[12] = opt.storesWaves ? 1 : 0;
  info[13] = model == 0 ? 0 : model == 2 ? 255 : 254;
  info[14] = static_cast<uint8_t>(opt.capacity);
  info[15] = static_cast<uint8_t>(opt.capacity >> 8);
  info[16] = opt.optionByte;
  info[86] = model;
  info[160] = 1;  // model variant: the monitor's own name

  const bool banked = model != 0;
  const uint32_t progAt = banked ? kProgAddressBanked : kProgAddressModel0;
  if (opt.programmed) WriteProgramming(m, progAt, rec.prog, model);

  const std::size_t limit = banked ? std::min<std::size_t>(rec.readings.size(), opt.capacity > 0 ? opt.capacity - 1u : 0u)
                                   : std::min<std::size_t>(rec.readings.size(), 255);
  const uint64_t memoryEnd = std::min<uint64_t>(m.size(), uint64_t{65536} * unit - 1);
  uint64_t cursor = banked ? kRawStartBanked : kRawStartModel0;
  const uint8_t bankDay = static_cast<uint8_t>(rec.prog.bankDay1 >= 0 ? rec.prog.bankDay1 : rec.prog.day);
  const bool inverted = (bankDay & 1) != 0;
  if (!banked) Put16(m, 0, static_cast<uint16_t>(cursor / unit));

  for (std::size_t i = 0; i < limit; ++i) {
    SimReading r = rec.readings[i];
    if (r.raw && opt.storesWaves) {
      const std::vector<uint8_t> bytes = LayOutRaw(*r.raw, unit);
      if (cursor + bytes.size() <= memoryEnd) {
        std::copy(bytes.begin(), bytes.end(), m.begin() + static_cast<std::ptrdiff_t>(cursor));
        r.rawStart = static_cast<uint32_t>(cursor);
        cursor += bytes.size();
        r.rawEnd = static_cast<uint32_t>(cursor);
      } else {
        r.raw.reset();  // the memory is full: the reading keeps no raw record
      }
    } else {
      r.raw.reset();
    }
    const auto end = static_cast<uint16_t>(cursor / unit);
    const int offset = model == 5 ? 0 : 48;
    uint8_t low[4], high = 0;
    EncodeValues(r, offset, low, high);
    if (!banked) {
      const std::size_t at = kReadingTableModel0 + 8 * i;
      m[at] = static_cast<uint8_t>(r.seconds & 0x3F);
      m[at + 1] = Bcd(r.minutes % 60);
      m[at + 2] = Bcd(r.minutes / 60);
      std::copy_n(low, 4, m.begin() + static_cast<std::ptrdiff_t>(at + 3));
      m[at + 7] = r.errorCode;
      Put16(m, 2 * (i + 1), end);
    } else {
      std::array<uint8_t, kEntry> e{};
      uint8_t flags = 0, code = 0;
      EncodeCause(model, r.cause, flags, code);
      e[0] = static_cast<uint8_t>((r.seconds & 0x3F) | flags);
      e[1] = Bcd(r.minutes % 60);
      e[2] = Bcd(r.minutes / 60);
      std::copy_n(low, 4, e.begin() + 3);
      e[7] = r.errorCode;
      e[8] = static_cast<uint8_t>(end);
      e[9] = static_cast<uint8_t>(end >> 8);
      if (model >= 3) {
        e[10] = static_cast<uint8_t>(r.vbat);
        e[11] = static_cast<uint8_t>(r.vbat >> 8);
        e[12] = code;
        e[13] = model == 5 ? high : 0;
        e[14] = r.tsrBefore;
        e[15] = r.activityBefore;
        e[16] = static_cast<uint8_t>(r.anglesBefore[0] | r.anglesBefore[1] << 4);
        e[17] = static_cast<uint8_t>(r.anglesBefore[2] | r.anglesBefore[3] << 4);
        e[18] = r.changesBefore;
        e[19] = r.tempBefore;
        e[20] = r.tsrAfter;
        e[21] = r.activityAfter;
        e[22] = static_cast<uint8_t>(r.anglesAfter[0] | r.anglesAfter[1] << 4);
        e[23] = static_cast<uint8_t>(r.anglesAfter[2] | r.anglesAfter[3] << 4);
        e[24] = r.changesAfter;
        e[25] = r.optionCase;
        e[26] = static_cast<uint8_t>(r.sensorSerial);
        e[27] = static_cast<uint8_t>(r.sensorSerial >> 8);
        e[28] = r.sysA;
        e[29] = r.diaA;
      }
      for (std::size_t b = 0; b < kEntry; ++b) {
        const uint32_t addr = EntryDirectoryAddress(model, bankDay, static_cast<uint32_t>(i * kEntry + b));
        m[addr] = inverted ? static_cast<uint8_t>(~e[b]) : e[b];
      }
    }
    img.readings.push_back(std::move(r));
  }
  // Entries after the last stay erased, 0xFF as stored, which reads as empty on odd days too.
  return img;
}

}  // namespace monitorsim
