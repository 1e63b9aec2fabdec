/*
 * Builds simulated monitoring records from a table of fixed patients and one seeded random
 * generator, so equal arguments give an equal record. GenerateRecording walks through the
 * monitoring time slot by slot. For each reading it draws the values, decides by counters on
 * failure and cause, clips to what the model can store, then adds the extended fields and the raw
 * signal. All these steps draw from the same generator, so one draw added, removed or moved
 * changes everything after it. GenerateOnlineReading runs the same helpers once, for a single
 * reading with the caller's layout.
 */
#include "sim_recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace monitorsim {
namespace {

// A small deterministic generator (xorshift), so that a record is the same on every run.
class Rng {
 public:
  // A xorshift state of 0 would yield 0 for ever, so seed 0 is replaced by 1.
  explicit Rng(uint32_t seed) : x_(seed != 0 ? seed : 1) {}
  uint32_t Next() {
    x_ ^= x_ << 13;
    x_ ^= x_ >> 17;
    x_ ^= x_ << 5;
    return x_;
  }
  // Both ends are included: Range(24, 36) has 13 possible results. hi must not be below lo, since
  // hi = lo - 1 would divide by zero.
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
  // Takes the low 24 bits over 2^24, so the result is at least 0 and always below 1.
  double Unit() { return (Next() & 0xFFFFFF) / static_cast<double>(0x1000000); }

 private:
  uint32_t x_;
};

enum class Channels { kPressure, kTones, kEcg };

struct Patient {
  const char* id;
  const char* name;
  uint8_t age;
  uint8_t day, month;
  uint16_t year;
  // Minutes from midnight of the first day; reading times count on from here past 1440 without
  // wrapping.
  int startMinute;
  int hours;
  int sysLevel, diaLevel, hrLevel;
  Channels channels;
  uint32_t seed;
};

constexpr std::array<Patient, kRecordCount> kPatients{{
    {"SIM00001", "Ivanova A.", 54, 12, 3, 2024, 9 * 60 + 30, 24, 138, 86, 72, Channels::kPressure, 101},
    {"SIM00002", "Petrov B.", 67, 7, 11, 2023, 10 * 60 + 5, 24, 152, 90, 66, Channels::kTones, 202},
    {"SIM00003", "Sidorenko V.", 45, 20, 6, 2024, 8 * 60 + 45, 24, 128, 80, 78, Channels::kEcg, 303},
    {"SIM00004", "Kuzmin G.", 10, 1, 9, 2024, 14 * 60 + 0, 24, 108, 64, 88, Channels::kPressure, 404},
    {"SIM00005", "Orlova D.", 71, 15, 1, 2024, 11 * 60 + 20, 48, 146, 84, 70, Channels::kTones, 505},
}};

constexpr int kDayStart = 7 * 60;
constexpr int kDayEnd = 23 * 60;
constexpr int kDayInterval = 15;
constexpr int kNightInterval = 30;

// The error codes the records cycle through: every group of the monitors' table, and codes no table holds.
constexpr std::array<uint8_t, 10> kErrorCodes{80, 57, 86, 95, 60, 58, 59, 67, 99, 79};
// Takes the place of a kErrorCodes entry at every seventh failure.
constexpr uint8_t kUnknownTopCode = 255;

// The causes a model 3 to 5 monitor writes, in the order the records use them; then a cause byte that no
// cause has.
constexpr std::array<SimCause, 11> kEventCauses{
    SimCause::kEventButton,         SimCause::kEventExternal,        SimCause::kEventOrto,
    SimCause::kEventBtnVerif,       SimCause::kPlannedAfterRst,      SimCause::kEventButtonAfterRst,
    SimCause::kEventExternalAfterRst, SimCause::kEventOrtoAfterRst,  SimCause::kEventBtnVerifAfterRst,
    SimCause::kEventExternalResetAdaptive, SimCause::kEventExternalResetAdaptiveAfterRst};
constexpr int kUnlistedCauseByte = 77;
constexpr int kOldExternalCode = 16;
constexpr int kOldExternalAfterResetCode = 48;

// The pressure channel must stay first, because MakeRaw takes its pressure scale from channel 0.
SimRawLayout LayoutOf(Channels channels) {
  SimRawLayout l;
  l.capacity = 4096;
  l.sampleRate = 100;
  l.channels = {SimChannel{1, 0, 300, 0, 0, 0}};
  if (channels == Channels::kTones) l.channels.push_back(SimChannel{3, 2, 255, 0, 0, 0});
  if (channels == Channels::kEcg) l.channels.push_back(SimChannel{2, 1, 5, 0, 0, 0});
  return l;
}

bool InDay(int minutes) {
  // Times run on past midnight, so the day is taken off first: minute 1470 becomes 30, which is
  // night. 7:00 counts as day, 23:00 as night.
  const int m = minutes % 1440;
  return m >= kDayStart && m < kDayEnd;
}

// Writes the low byte first, in as many bytes as the element type has; higher bits of v are
// dropped.
void PutElement(std::vector<uint8_t>& out, uint8_t type, int64_t v) {
  const uint8_t size = ElementBytes(type);
  for (uint8_t k = 0; k < size; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// A deflation from above the systolic pressure to below the diastolic in steps, with a pulse on every
// beat whose size peaks at the mean pressure; tones between systolic and diastolic pressure; an R spike
// on every beat for an ECG channel.
std::shared_ptr<SimRaw> MakeRaw(const SimRawLayout& layout, int sys, int mbp, int dia, int hr, Rng& rng) {
  auto raw = std::make_shared<SimRaw>();
  const int rate = layout.sampleRate;
  // At 100 frames a second this gives 2400 to 3600 frames, cut to the layout's capacity. The
  // capacity must cover at least the one-second tail, as the subtraction below is unsigned.
  const uint32_t frames = std::min<uint32_t>(layout.capacity, static_cast<uint32_t>(rate * rng.Range(24, 36)));
  raw->frames = frames;
  raw->channels.assign(layout.channels.size(), {});
  const int steps = 10;
  const double top = sys + 25, bottom = std::max(dia - 20, 20);
  // The deflation ends a little before the record does: the cuff empties after the last step.
  const uint32_t tail = static_cast<uint32_t>(rate);
  // The division rounds down and the remainder lengthens the tail: 2400 frames leave 2300 for the
  // steps, 230 each.
  const uint32_t stepFrames = (frames - tail) / steps;
  const uint32_t deflation = stepFrames * steps;
  // Frames per beat: a rate of 72 at 100 frames a second gives 83.3. The floor of 30 keeps a rate
  // of 0, which Clip allows, from dividing by zero.
  const double beat = rate * 60.0 / std::max(hr, 30);
  // The spread of the pulse size around the mean pressure; 138 over 86 gives 18.2. The floor of 5
  // keeps the divisor positive even when the diastolic value is not below the systolic.
  const double width = std::max(0.35 * (sys - dia), 5.0);
  // Counts per pressure unit: a coefficient of 300 gives 218.45, so a pressure of 163 is stored as
  // 35607.
  const double pressureScale = 65535.0 / layout.channels[0].coef;
  for (int s = 0; s < steps; ++s) {
    // Dividing by steps - 1 puts the first step exactly at top and the last at bottom. For 138
    // over 86 that is 163 down to 66, about 10.8 a step.
    const double p = top - s * (top - bottom) / (steps - 1);
    const double amplitude = 3.0 * std::exp(-std::pow((p - mbp) / width, 2));
    SimStep st;
    st.start = static_cast<uint16_t>(s * stepFrames);
    // The finish frame belongs to the step: with 230 frames a step, the first runs from 0 to 229
    // and the next starts at 230.
    st.finish = static_cast<uint16_t>((s + 1) * stepFrames - 1);
    st.press = static_cast<uint16_t>(std::lround(p * pressureScale));
    st.ampl = static_cast<uint16_t>(std::lround(amplitude * pressureScale));
    raw->steps.push_back(st);
  }
  for (double t = beat / 2; t < deflation && raw->peaks.size() < 512; t += beat) raw->peaks.push_back(static_cast<int16_t>(t));
  bool ecg = false;
  for (const SimChannel& c : layout.channels) ecg = ecg || c.source == 1;
  if (ecg)
    for (double t = beat / 2 - 6; t < deflation && raw->seconds.size() < 255; t += beat)
      if (t >= 0) raw->seconds.push_back(static_cast<int16_t>(t));

  for (uint32_t f = 0; f < frames; ++f) {
    // Frames of the tail would index a step past the last (2300 / 230 = 10), so the index is held
    // at 9.
    const int s = std::min<int>(static_cast<int>(f / std::max<uint32_t>(stepFrames, 1)), steps - 1);
    // Must follow the same formula as the step table above, or the samples and the steps would
    // disagree. In the tail the pressure is 0.
    const double p = f < deflation ? top - s * (top - bottom) / (steps - 1) : 0.0;
    const double phase = std::fmod(f + beat / 2, beat) / beat;
    const double pulse = std::exp(-std::pow((phase - 0.5) * 6, 2));
    const double amplitude = 3.0 * std::exp(-std::pow((p - mbp) / width, 2));
    for (std::size_t c = 0; c < layout.channels.size(); ++c) {
      const SimChannel& ch = layout.channels[c];
      int64_t v = 0;
      if (ch.source == 0) {
        v = std::lround((p + amplitude * pulse) * pressureScale);
      } else if (ch.source == 2) {
        const bool tone = p <= sys && p >= dia && std::fabs(phase - 0.5) < 0.05;
        // Samples centre on 128: a tone spans 38 to 218, silence 125 to 131. Each sample draws
        // once either way, but from a different range.
        v = 128 + (tone ? rng.Range(-90, 90) : rng.Range(-3, 3));
      } else {
        const double mv = (std::fabs(phase - 0.45) < 0.01 ? 1.2 : 0.0) + (rng.Unit() - 0.5) * 0.05;
        // Full scale is the channel's coefficient: with 5, a spike of 1.2 becomes 7864 before
        // noise.
        v = std::lround(mv / ch.coef * 32767);
      }
      PutElement(raw->channels[c], ch.type, v);
    }
  }
  return raw;
}

SimProgramming ProgrammingOf(const Patient& pt, uint8_t model) {
  SimProgramming p;
  p.patId = pt.id;
  p.patName = pt.name;
  p.age = pt.age;
  p.day = pt.day;
  p.month = pt.month;
  p.year = pt.year;
  p.startHour = static_cast<uint8_t>(pt.startMinute / 60);
  p.startMinute = static_cast<uint8_t>(pt.startMinute % 60);
  p.limitHours = {7, 23, 13, 14};
  p.limitMinutes = {0, 0, 0, 30};
  p.dayInterval = kDayInterval;
  p.nightInterval = kNightInterval;
  p.specInterval = 10;
  p.child = pt.age <= 14;
  // 0x6D is 0x2D with bit 6 (0x40) added.
  p.modeBits = pt.channels == Channels::kTones ? 0x6D : 0x2D;  // bit 6: auscultatory values
  // Each row is start minute, length and interval. Row 2 starts at 780 and lasts 90 minutes, so it
  // ends at 14:30 and matches the last two limits above. Row 3 has length 0 and covers no time.
  p.rows[0] = {0, 1440, kNightInterval};
  p.rows[1] = {kDayStart, kDayEnd - kDayStart, kDayInterval};
  p.rows[2] = {13 * 60, 90, 10};
  p.rows[3] = {360, 0, 15};
  (void)model;
  return p;
}

// Values of one reading: a diurnal level with a night dip, and noise.
void Values(const Patient& pt, int minutes, Rng& rng, SimReading& r) {
  const bool day = InDay(minutes);
  // At night the systolic level falls by 14, the diastolic by 9 (14 * 2 / 3 in whole numbers) and
  // the heart rate by 8.
  const int dip = day ? 0 : 14;
  r.sys = pt.sysLevel - dip + rng.Range(-12, 12);
  r.dia = pt.diaLevel - dip * 2 / 3 + rng.Range(-8, 8);
  // Built from the values just drawn, not from the patient's levels, so the mean follows their
  // noise: 138 over 86 gives 103, give or take 2.
  r.mbp = r.dia + (r.sys - r.dia) / 3 + rng.Range(-2, 2);
  r.hr = pt.hrLevel - (day ? 0 : 8) + rng.Range(-6, 6);
}

// Values a model's entry can hold: the offset of 48 under systolic and mean pressure, and 8 bits (10 for
// model 5).
void Clip(uint8_t model, SimReading& r) {
  // Models other than 5 thus hold 48 to 303 for systolic and mean pressure, and 0 to 255 for
  // diastolic pressure and heart rate.
  const int offset = model == 5 ? 0 : 48;
  const int top = model == 5 ? 1023 : 255;
  r.sys = std::clamp(r.sys, offset, offset + top);
  r.mbp = std::clamp(r.mbp, offset, offset + top);
  r.dia = std::clamp(r.dia, 0, top);
  r.hr = std::clamp(r.hr, 0, top);
}

// Call it after Clip and once the error code is set: the auscultatory values derive from the
// clipped pressures and are left out for a failed reading.
void ExtendedValues(const Patient& pt, bool tones, Rng& rng, SimReading& r) {
  r.vbat = static_cast<uint16_t>(rng.Range(2550, 3050));
  r.tsrBefore = static_cast<uint8_t>(rng.Range(20, 120));
  r.activityBefore = static_cast<uint8_t>(rng.Range(0, 40));
  for (auto& a : r.anglesBefore) a = static_cast<uint8_t>(rng.Range(0, 15));
  r.changesBefore = static_cast<uint8_t>(rng.Range(0, 3));
  // About one reading in six gets 0xFF instead of a temperature.
  r.tempBefore = rng.Range(0, 5) == 0 ? 0xFF : static_cast<uint8_t>(rng.Range(30, 37));
  r.tsrAfter = static_cast<uint8_t>(rng.Range(20, 120));
  r.activityAfter = static_cast<uint8_t>(rng.Range(0, 40));
  for (auto& a : r.anglesAfter) a = static_cast<uint8_t>(rng.Range(0, 15));
  r.changesAfter = static_cast<uint8_t>(rng.Range(0, 3));
  r.optionCase = 0;
  r.sensorSerial = static_cast<uint16_t>(0x1000 + pt.seed);
  if (tones && r.errorCode == 0) {
    // Stored less 48, so the limit of 207 stands for a pressure of 255; a systolic value of 152
    // gives 104, give or take 4.
    r.sysA = static_cast<uint8_t>(std::clamp(r.sys - 48 + rng.Range(-4, 4), 0, 207));
    r.diaA = static_cast<uint8_t>(std::clamp(r.dia + rng.Range(-4, 4), 0, 255));
  }
}

}  // namespace

SimRecording GenerateRecording(int record, uint8_t model, int hours) {
  // A record number out of range falls back to the nearest patient.
  const Patient& pt = kPatients[static_cast<std::size_t>(std::clamp(record, 0, kRecordCount - 1))];
  Rng rng(pt.seed);
  SimRecording rec;
  rec.prog = ProgrammingOf(pt, model);
  rec.device.layout = LayoutOf(pt.channels);
  const bool tones = pt.channels == Channels::kTones;
  const int span = (hours > 0 ? hours : pt.hours) * 60;

  int failures = 0, events = 0;
  bool previousFailed = false;
  std::size_t n = 0;
  // The step depends on whether the current slot lies in the day. n counts every reading, repeats
  // included, and the special cases below are tied to it, so a shortened record may not reach the
  // later ones.
  for (int t = pt.startMinute; t < pt.startMinute + span; t += InDay(t) ? kDayInterval : kNightInterval, ++n) {
    SimReading r;
    // A repeat takes the place of its slot's planned reading. In record 0 the reading at minute
    // 630 fails, and the next slot, 645, yields the repeat at 645 - 15 + 2 = 632.
    r.minutes = previousFailed ? t - (InDay(t) ? kDayInterval : kNightInterval) + 2 : t;
    r.seconds = static_cast<uint8_t>(rng.Range(0, 59));
    Values(pt, r.minutes, rng, r);
    r.cause = previousFailed ? SimCause::kRepeat : SimCause::kPlanned;
    // Every ninth reading fails, with the next error code; the reading after it is the monitor's repeat.
    if (!previousFailed && n % 9 == 4) {
      // Failures 0 to 5 take the first six codes and failure 6 takes 255 in place of 59. The list
      // position still advances, so failure 7 gives 67, and 59 first appears at failure 16.
      r.errorCode = failures % 7 == 6 ? kUnknownTopCode : kErrorCodes[static_cast<std::size_t>(failures) % kErrorCodes.size()];
      ++failures;
    }
    // Every fifth reading that is not a repeat was started by an event.
    if (r.cause == SimCause::kPlanned && n % 5 == 3) {
      if (model == 2) {
        r.cause = SimCause::kEventButton;
      } else if (model >= 3) {
        // This n is the number of listed causes, 11, and hides the reading counter. Events 0 to 10
        // take the list in order, 11 the unlisted byte, 12 and 13 the older codes. From 14 on the
        // list is used modulo 11, so event 14 gives entry 3.
        const int n = static_cast<int>(kEventCauses.size());
        if (events == n) {
          r.cause = SimCause::kUnknown;
          r.causeCode = kUnlistedCauseByte;
        } else if (events == n + 1 || events == n + 2) {
          // The codes older firmware sends for the external events.
          r.cause = events == n + 1 ? SimCause::kEventExternal : SimCause::kEventExternalAfterRst;
          r.causeCode = events == n + 1 ? kOldExternalCode : kOldExternalAfterResetCode;
        } else {
          r.cause = kEventCauses[static_cast<std::size_t>(events % static_cast<int>(kEventCauses.size()))];
        }
        ++events;
      }
    }
    // Model 5 stores values past 255 in its high bits; one reading of each record shows them.
    if (model == 5 && n == 6) {
      // Set before Clip, whose limit of 1023 for model 5 lets them through. Reading 6 is neither a
      // failure nor a repeat, so the values belong to a successful reading.
      r.sys = 301;
      r.mbp = 262;
      r.dia = 257;
      r.hr = 258;
    }
    // Clipping comes before the extended values and the raw signal, so that both are built from
    // the numbers the entry can hold.
    Clip(model, r);
    if (model >= 3) ExtendedValues(pt, tones, rng, r);
    // One entry whose end position the monitor never wrote (models 2 to 5).
    r.noPosition = model != 0 && n == 11;
    // The raw signal draws many random numbers, so whether a reading fails also alters the values
    // of the readings after it.
    if (r.errorCode == 0) r.raw = MakeRaw(rec.device.layout, r.sys, r.mbp, r.dia, r.hr, rng);
    previousFailed = r.errorCode != 0;
    rec.readings.push_back(std::move(r));
  }
  return rec;
}

SimReading GenerateOnlineReading(const SimRawLayout& layout, uint8_t model, int minutes, uint32_t seed) {
  Rng rng(seed);
  Patient pt{};
  pt.sysLevel = 130;
  pt.diaLevel = 82;
  pt.hrLevel = 70;
  pt.seed = seed;
  SimReading r;
  r.minutes = minutes;
  r.seconds = static_cast<uint8_t>(rng.Range(0, 59));
  Values(pt, minutes, rng, r);
  r.cause = SimCause::kEventButton;
  Clip(model, r);
  bool tones = false;
  // The caller supplies the layout, so a tones channel is recognised by its source number, 2, as
  // in MakeRaw.
  for (const SimChannel& c : layout.channels) tones = tones || c.source == 2;
  if (model >= 3) ExtendedValues(pt, tones, rng, r);
  // MakeRaw reads channel 0 without a check, so it must not run on an empty layout. Otherwise
  // channel 0 has to be the pressure channel, with a coefficient other than 0.
  if (!layout.channels.empty()) r.raw = MakeRaw(layout, r.sys, r.mbp, r.dia, r.hr, rng);
  return r;
}

}  // namespace monitorsim
