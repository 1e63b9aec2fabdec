/*
 * Makes synthetic blood-pressure monitoring records and stores them as KVF files. A profile sets
 * the patient, the monitor model and the shape of the pressure curve; BuildExam turns it into a
 * sorted list of readings and events, and BuildRawRecord draws the cuff, ECG and tone signals that
 * fit one reading. WriteSample joins the two in a file, creating it with the exam first, then
 * adding raw records, and updating the exam last if it has derived values. Random numbers come
 * from generators seeded by the profile, so the same build repeats the same record. Adding or
 * moving a random draw changes the values drawn after it.
 */
#include "sample_gen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "kvf/byte_order.h"
#include "kvf/ext_param_table.h"
#include "kvf/kvf_file.h"
#include "kvf/resume_text.h"
#include "process/ed_mark_list.h"

namespace pulvo::samplegen {

using namespace sfygox;

namespace {

constexpr uint16_t kSampleRate = 100;    // samples per second of every channel
constexpr uint16_t kRecCapacity = 6000;  // samples per array
constexpr uint8_t kFormatCode = 6;       // a recording layout that needs no repairs
constexpr int16_t kPressureFullScale = 300;  // mmHg for raw 65535
constexpr int16_t kEcgFullScale = 5;         // mV for raw 32767
constexpr int16_t kToneFullScale = 100;

// Causes of a reading (TMeasCause).
constexpr uint8_t kCausePlanned = 1, kCauseRepeat = 2, kCauseButton = 6;

double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }
double Gauss(double x, double width) { return std::exp(-(x * x) / (2 * width * width)); }
int16_t Round16(double v) { return static_cast<int16_t>(std::lround(v)); }

// f is the channel number, counted from 1 by the callers; descriptors lie 8 bytes apart.
void PutDescriptor(TMonInfo& info, int f, uint8_t type, uint8_t source, int16_t coef, uint8_t start) {
  TArrayDesc d;
  d.type = type;
  d.source = source;
  d.coef = coef;
  d.start = start;
  d.WriteTo(std::span<uint8_t>(info).subspan(kMonInfoChannelBase + 8 * static_cast<size_t>(f), TArrayDesc::kSize));
}

}  // namespace

// The order is relied on: WriteFuzzSeeds takes entries 1 and 3 and WriteFixtureRecord takes entry
// 3 by index, expecting a model with raw records in the first and one without in the second. New
// profiles belong at the end.
std::vector<TProfile> ArchiveProfiles() {
  std::vector<TProfile> v;
  TProfile a;
  a.fileName = "DIP00001.kvf";
  a.patId = "DIP00001";
  a.patName = "Lindqvist";
  a.kind = "dipper";
  a.age = 46, a.sex = 'F', a.height = 168, a.weight = 64, a.aortaLength = 50;
  a.model = TModel::PressureEcgTones;
  a.hours = 24;
  // A fall of 0.15 takes the systolic level from 134 to about 114 at night. The conclusion text in
  // BuildExam quotes this 15 %, so the two must change together.
  a.daySys = 134, a.dayDia = 85, a.nightFall = 0.15;
  a.specialPeriod = true, a.extendedRows = true, a.extParams = true, a.conclusion = true, a.testPairs = true;
  a.seed = 101;
  v.push_back(a);

  TProfile b;
  b.fileName = "NDP00002.kvf";
  b.patId = "NDP00002";
  b.patName = "Okafor";
  b.kind = "non-dipper";
  // No aorta length: the sample that shows the program's warning about it.
  b.age = 61, b.sex = 'M', b.height = 181, b.weight = 92;
  b.model = TModel::PressureOnly;
  b.hours = 24;
  b.daySys = 149, b.dayDia = 93, b.nightFall = 0.03, b.dayHr = 72, b.nightHr = 64;
  b.failedShare = 0.08;
  b.seed = 202;
  v.push_back(b);

  TProfile c;
  c.fileName = "NPK00003.kvf";
  c.patId = "NPK00003";
  c.patName = "\x8C\xAE\xE0\xAE\xA7\xAE\xA2";  // a surname in Cyrillic letters, code page 866
  c.kind = "night-peaker";
  c.age = 72, c.sex = 'M', c.height = 170, c.weight = 78, c.aortaLength = 51;
  c.model = TModel::PressureEcg;
  c.hours = 48;
  // A negative fall raises the night level: 141 * 1.07 is about 151.
  c.daySys = 141, c.dayDia = 84, c.nightFall = -0.07, c.dayHr = 68, c.nightHr = 61;
  c.extendedRows = true;
  c.seed = 303;
  v.push_back(c);

  TProfile d;
  d.fileName = "WCM00004.kvf";
  d.patId = "WCM00004";
  d.patName = "Moreau";
  d.kind = "white-coat morning";
  d.age = 38, d.sex = 'F', d.height = 162, d.weight = 57, d.aortaLength = 48;
  d.model = TModel::NoRawRecords;
  d.hours = 26;
  d.daySys = 127, d.dayDia = 80, d.nightFall = 0.11, d.morningSurge = 28, d.whiteCoat = 24;
  d.dayHr = 80, d.nightHr = 63;
  d.seed = 404;
  v.push_back(d);

  TProfile e;
  e.fileName = "DIP00005.kvf";
  e.patId = "DIP00005";
  e.patName = "Halvorsen";
  e.kind = "dipper";
  e.age = 55, e.sex = 'M', e.height = 176, e.weight = 85, e.aortaLength = 53;
  e.model = TModel::PressureOnly;
  e.hours = 48;
  e.startMinute = 615;
  e.daySys = 128, e.dayDia = 79, e.nightFall = 0.18;
  e.specialPeriod = true;
  e.seed = 505;
  v.push_back(e);
  return v;
}

// Describes the monitor to the file writer and to BuildRawRecord. The channel descriptors set here
// fix the order and width in which samples must later be appended: pressure, then ECG, then tones.
TMonInfo MonitorInfo(TModel model) {
  TMonInfo info{};
  info[kMiFamily] = 2;
  info[kMiModeFlags] = 0x20;
  const uint8_t serial[4] = {0x20, 0x24, 0x03, static_cast<uint8_t>(model)};
  std::copy(serial, serial + 4, info.begin() + kMiIdent);
  info[kMiHasWaves] = model == TModel::NoRawRecords ? 0 : 1;
  info[kMiModelCode] = model == TModel::PressureEcg ? 255 : model == TModel::NoRawRecords ? 254 : 0;
  PutU16(info, kMiCapacity, 1024);
  // A model without raw records still gets the pressure descriptor; the kMiHasWaves flag tells it
  // apart.
  uint8_t channels = model == TModel::PressureEcgTones ? 3 : model == TModel::PressureEcg ? 2 : 1;
  TRecHeader h;
  h.formatCode = kFormatCode;
  h.capacity = kRecCapacity;
  h.sampleRate = kSampleRate;
  h.arrayCount = channels;
  h.WriteTo(std::span<uint8_t>(info).subspan(kMonInfoRecHeader, TRecHeader::kSize));
  PutDescriptor(info, 1, kElemU16, kSourcePressure, kPressureFullScale, 0);
  if (channels >= 2) PutDescriptor(info, 2, kElemI16, kSourceECG, kEcgFullScale, 0);
  if (channels >= 3) PutDescriptor(info, 3, kElemI8, kSourceTones, kToneFullScale, 0);
  PutU16(info, kMiOptionA, model == TModel::PressureEcgTones ? 1 : 0);
  return info;
}

namespace {

struct TBpModel {
  const TProfile& p;
  static constexpr double kWake = 420, kSleep = 1380;

  // 1 while awake, 0 asleep, with transitions of about an hour.
  double Awake(int t) const {
    double tod = t % 1440;
    // At 420 this is 0.5 and at 450 it is Sigmoid(2), about 0.88, while down is still close to 1.
    // The product therefore follows whichever change is under way.
    double up = Sigmoid((tod - kWake) / 15.0);
    double down = Sigmoid((kSleep - tod) / 15.0);
    return up * down;
  }
  double Surge(int t) const {
    double tod = t % 1440;
    // The peak is 1 at 480 (08:00) and has fallen to about 0.61 at 440 and 520. It comes back on
    // each day of a long record.
    return Gauss(tod - (kWake + 60), 40);
  }
  // Counts from the start of monitoring and not from midnight, so it does not return on the second
  // day. After 40 minutes about 0.37 is left.
  double WhiteCoat(int t) const { return std::exp(-(t - p.startMinute) / 40.0); }
};

// Keeps a row and its extended row together, so that sorting and removing duplicates cannot
// separate them.
struct TRowItem {
  int time = 0;
  TReadingRow row;
  TExtRow ext;
};

}  // namespace

// Works in stages: header and patient fields, planned readings, events, then sorting, numbering
// and copying into the exam. Numbers are given late because events and repeats are added out of
// time order and some rows are dropped.
std::unique_ptr<TExamData> BuildExam(const TProfile& p) {
  auto exam = std::make_unique<TExamData>(true);
  std::mt19937 rng(p.seed);
  std::normal_distribution<double> n01(0.0, 1.0);
  std::uniform_real_distribution<double> u01(0.0, 1.0);

  TProgRec& h = exam->header;
  h.patId.Assign(p.patId);
  h.patName.Assign(p.patName);
  // The day lies between 4 and 23, valid in any month; seed 101 gives 5.
  h.startDate = LibDate{static_cast<uint8_t>(4 + p.seed % 20), 3, 2024};
  h.startTime = static_cast<int16_t>(p.startMinute);
  // The night row spans the whole day at 30 minutes. The planning loop below uses the same 30
  // outside the day and special periods, so a change here needs one there.
  BPInfoSetRow(h, kRowNight, {0, 1440, 30});
  BPInfoSetDayInterval(h, 15);
  BPInfoSetActiveStart(h, 420);
  BPInfoSetActiveEnd(h, 1380);
  if (p.specialPeriod) {
    BPInfoSetSpecialStart(h, 720);
    BPInfoSetSpecialEnd(h, 840);
    BPInfoSetSpecialInterval(h, 10);
  } else {
    BPInfoSetSpecialStart(h, 0);
    BPInfoSetSpecialEnd(h, 0);
    BPInfoSetSpecialInterval(h, 0);
  }
  BPInfoSetMorningInterval(h, 15);
  BPInfoSetMorningStart(h, 360);
  BPInfoSetMorningEnd(h, 600);
  if (!p.auscultatory) h.modeFlags = static_cast<uint16_t>(h.modeFlags & ~(1u << 13));
  h.age = p.age;

  TPatientBlock& pb = exam->patient;
  pb.Set(TPatField::NumISTBOL, "A-" + std::to_string(1000 + p.seed));
  pb.Set(TPatField::Otd, "Card.");
  pb.Set(TPatField::Palata, std::to_string(p.seed % 17 + 1));
  pb.Set(TPatField::preComment, "Sample record (" + p.kind + ")");
  pb.Set(TPatField::Address, std::to_string(p.seed % 90 + 3) + " Linden Street");
  pb.Set(TPatField::Phone, "5550" + std::to_string(p.seed));
  pb.Set(TPatField::Age, std::to_string(p.age));
  pb.Set(TPatField::Sex, std::string(1, p.sex));
  pb.Set(TPatField::Height, std::to_string(p.height));
  pb.Set(TPatField::Weight, std::to_string(p.weight));
  pb.Set(TPatField::Reason2, "Suspected arterial hypertension");
  pb.Set(TPatField::Doctor, "Dr. Avery");
  pb.Set(TPatField::Physician, "Dr. Novak");
  pb.Set(TPatField::LPU, "City Clinic No. 3");
  pb.Set(TPatField::Terapiya, p.kind == "dipper" ? "None" : "Amlodipine 5 mg");
  pb.Set(TPatField::RukaIMang, "Left arm, cuff M");
  pb.Set(TPatField::KachSna, p.kind == "night-peaker" ? "Poor" : "Good");
  exam->addInfo.Assign("|||");

  const TBpModel bp{p};
  std::vector<TRowItem> items;
  // Returns before drawing random numbers when the profile has no extended rows, so switching
  // extendedRows changes the readings that follow as well.
  auto extFor = [&](int t, uint8_t cause) {
    TExtRow x;
    if (!p.extendedRows) {
      x.noExtData = 1;
      return x;
    }
    bool awake = bp.Awake(t) > 0.5;
    double progress = double(t - p.startMinute) / (p.hours * 60.0);
    x.noExtData = 0;
    x.cause = cause;
    // Falls from about 3000 at the start to about 2580 at the end, with a little noise.
    x.vbat = Round16(3000 - 420 * progress + 10 * n01(rng));
    x.mapBeforeTsr1 = 120;
    // The noise can go below zero, since 30 is just two deviations of 15. Clamping comes before
    // the cast because converting a negative double to an unsigned byte is undefined.
    x.mapBeforeActivity = static_cast<uint8_t>(std::clamp(awake ? 30 + 15 * n01(rng) : 2 + 2 * n01(rng), 0.0, 200.0));
    const uint8_t upright[4] = {7, 7, 13, 13}, lying[4] = {2, 7, 7, 7};
    std::copy(awake ? upright : lying, (awake ? upright : lying) + 4, x.anglesBefore);
    std::copy(awake ? upright : lying, (awake ? upright : lying) + 4, x.anglesAfter);
    x.posChangesBefore = static_cast<uint8_t>(awake ? 3 + (rng() % 6) : rng() % 2);
    x.tempBefore = Round16(awake ? 330 : 345);
    x.mapAfterTsr2 = 120;
    x.mapAfterActivity = static_cast<uint8_t>(awake ? 10 : 1);
    x.posChangesAfter = 0;
    x.optionCase = 1;
    x.sensorSerial = static_cast<uint16_t>(4000 + p.seed);
    return x;
  };
  // Each value is a night level moved towards the day level by the waking share w, plus the
  // morning and white-coat rises, a slow daily wave and noise. It is used for planned, repeated
  // and button readings alike.
  auto reading = [&](int t, uint8_t cause) {
    double w = bp.Awake(t);
    // Diastolic pressure falls by nine tenths of the systolic share: with 85 and 0.15 the night
    // level is about 73.5.
    double nightSys = p.daySys * (1 - p.nightFall), nightDia = p.dayDia * (1 - 0.9 * p.nightFall);
    // This wave is 0 at 14:00, highest at 20:00 (+3) and lowest at 08:00 (-3).
    double afternoon = 3 * std::sin(2 * std::numbers::pi * ((t % 1440) - 840) / 1440.0);
    double sys = nightSys + (p.daySys - nightSys) * w + p.morningSurge * bp.Surge(t) + p.whiteCoat * bp.WhiteCoat(t) +
                 afternoon + 8 * n01(rng);
    double dia = nightDia + (p.dayDia - nightDia) * w + 0.6 * p.morningSurge * bp.Surge(t) +
                 0.6 * p.whiteCoat * bp.WhiteCoat(t) + 0.5 * afternoon + 6 * n01(rng);
    // The two noises are independent and could bring the pressures together. A gap of at least 22
    // keeps sys above dia, which BuildRawRecord needs when it divides by their difference.
    sys = std::max(sys, dia + 22);
    double hr = p.nightHr + (p.dayHr - p.nightHr) * w + 4 * n01(rng);
    TRowItem it;
    it.time = t;
    TReadingRow& r = it.row;
    r.kind = kRowReading;
    r.time = static_cast<int16_t>(t);
    r.seconds = static_cast<uint8_t>(rng() % 40);
    r.sys = Round16(sys);
    r.dia = Round16(dia);
    r.mbp = Round16(dia + (sys - dia) / 3 + 1.5 * n01(rng));
    r.hr = Round16(hr);
    it.ext = extFor(t, cause);
    if (p.model == TModel::PressureEcgTones && !it.ext.noExtData) {
      // The field is one byte, so the noisy sum is limited to 0..255 before the cast.
      it.ext.sysA = static_cast<uint8_t>(std::clamp<int>(r.sys + Round16(3 * n01(rng)), 0, 255));
      it.ext.diaA = static_cast<uint8_t>(std::clamp<int>(r.dia + Round16(3 * n01(rng)), 0, 255));
    }
    return it;
  };
  static constexpr uint8_t kFailCodes[] = {10, 18, 7, 4, 1, 16};  // movements, artefact, no signal ...

  const int end = p.startMinute + p.hours * 60;
  // The step is chosen at the bottom of the loop because it depends on the time of day of the
  // current reading.
  for (int t = p.startMinute + 2; t < end;) {
    TRowItem it = reading(t, kCausePlanned);
    if (u01(rng) < p.failedShare) {
      TReadingRow& r = it.row;
      r.error = kFailCodes[rng() % std::size(kFailCodes)];
      // A failed reading keeps its time and error code but no values. The repeat two minutes later
      // is not tested for failure and does not shift the schedule.
      r.sys = r.dia = r.mbp = r.hr = 0;
      it.ext.sysA = it.ext.diaA = 0;
      items.push_back(it);
      items.push_back(reading(t + 2, kCauseRepeat));  // the monitor repeats a failed reading
    } else {
      items.push_back(it);
    }
    // The special period wins over the day period, and 30 is left for the night. These match the
    // intervals set in the header above.
    int interval = p.specialPeriod && BPInfoIsSpecTime(h, t) ? 10 : BPInfoIsDayTime(h, t) ? 15 : 30;
    t += interval;
  }

  // Events: diary entries, a medication, button presses with their readings.
  struct TEventDef {
    int tod;
    uint8_t type;
    const char* text;
  };
  static constexpr TEventDef kEvents[] = {
      {13 * 60 + 7, kEventDiary, "Lunch"},     {17 * 60 + 23, kEventDiary, "Walk in the park"},
      {22 * 60 + 51, kEventDiary, "Went to bed"}, {6 * 60 + 43, kEventDiary, "Woke up"},
      {8 * 60 + 4, kEventMedication, "Amlodipine 5 mg"}, {15 * 60 + 41, kEventButton, ""},
  };
  for (int day = 0; day * 1440 < end; ++day) {
    for (const TEventDef& ev : kEvents) {
      int t = day * 1440 + ev.tod;
      // Each calendar day the record touches is tried, and events outside it are dropped here.
      // With a start at 615, "Woke up" at 403 is skipped on the first day and kept on the second
      // at 1843. The margin leaves room for the reading after a button press.
      if (t <= p.startMinute + 3 || t >= end - 3) continue;
      // The patient block gives these patients "None" as therapy, so a medication event would
      // contradict it.
      if (ev.type == kEventMedication && p.kind == "dipper") continue;
      TRowItem it;
      it.time = t;
      it.row.kind = kRowEvent;
      it.row.time = static_cast<int16_t>(t);
      it.row.comment.Assign(ev.text);
      it.row.flag = static_cast<uint8_t>(ev.type - 1);
      it.ext.noExtData = 1;
      items.push_back(it);
      // Placed one minute later, since two rows in the same minute would be reduced to one below.
      if (ev.type == kEventButton) items.push_back(reading(t + 1, kCauseButton));
    }
  }
  // Sorting has to come first: std::unique compares neighbours and would miss equal times that lie
  // apart.
  std::stable_sort(items.begin(), items.end(), [](const TRowItem& a, const TRowItem& b) {
    return a.time != b.time ? a.time < b.time : a.row.seconds < b.row.seconds;
  });
  // Two rows in one minute would make the later one an edit of the earlier: keep the first.
  items.erase(std::unique(items.begin(), items.end(), [](const TRowItem& a, const TRowItem& b) { return a.time == b.time; }),
              items.end());

  int number = 0;
  int manualEdits = 0;
  for (TRowItem& it : items) {
    // Rows beyond the exam's capacity are dropped before they are numbered, so number counts the
    // stored readings.
    if (static_cast<int>(exam->rowCount) >= kExamRows) break;
    if (it.row.IsReading()) {
      it.row.number = static_cast<int16_t>(++number);
      // The doctor excluded two readings taken while the cuff had slipped.
      if (it.row.error == 0 && manualEdits < 2 && number % 37 == 0) {
        // Readings 37 and 74 are marked if both succeeded; if one failed, the mark goes to the
        // next good multiple of 37, such as 111.
        it.row.editCode.Assign("ME");
        it.row.comment.Assign("Cuff slipped");
        ++manualEdits;
      }
    }
    ++exam->rowCount;
    exam->Row(exam->rowCount) = it.row;
    exam->ExtRow(exam->rowCount) = it.ext;
  }
  exam->extRowsPresent = p.extendedRows;
  // Equals the highest reading number, which WriteSample relies on to size the table of derived
  // values.
  exam->header.trials = static_cast<int16_t>(number);

  if (p.testPairs) {
    int k = 0;
    for (int i = 1; i <= exam->rowCount && k < 3; ++i) {
      const TReadingRow& r = exam->Row(i);
      if (!r.IsReading() || r.error) continue;
      // The first three good readings become comparison pairs. The second systolic value is higher
      // by 4, 3 and 2 in turn, the diastolic one by 2.
      exam->testPairs[static_cast<size_t>(k)] = {r.sys, r.dia, static_cast<int16_t>(r.sys + 4 - k),
                                                 static_cast<int16_t>(r.dia + 2)};
      ++k;
    }
  }
  // A length outside 20..100 is stored as 0: 50 is kept, 120 becomes 0.
  exam->aortaLen = p.aortaLength >= 20 && p.aortaLength <= 100 ? static_cast<uint8_t>(p.aortaLength) : 0;
  exam->resume = std::make_unique<TResumeText>();
  if (p.conclusion)
    exam->resume->SetText(
        "24-hour monitoring: mean daytime and night-time pressure within normal limits; "
        "nocturnal fall 15 % (dipper). No treatment change.");
  exam->ClearChanged();
  return exam;
}

// Draws the signals for one successful reading, then records the steps, pulse peaks and R waves
// from the same plan and beats, so they agree with the samples. Answers null when no process can
// be built from info. With withMarks it also attaches a mark list made from those steps and peaks.
std::unique_ptr<TMeasProcess> BuildRawRecord(const TMonInfo& info, const TReadingRow& row, uint32_t seed,
                                             bool withMarks, double amplitudeScale) {
  auto proc = TMeasProcess::BuildReadingInfo(info, row.number);
  if (!proc) return nullptr;
  // Each reading has its own generator, so its signals do not depend on which other records were
  // built before it.
  std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(row.number));
  std::normal_distribution<double> n01(0.0, 1.0);
  const double rate = kSampleRate;
  const double sys = row.sys, dia = row.dia, map = row.mbp > dia ? row.mbp : dia + (sys - dia) / 3;
  // The rate divides the beat interval and the step length, so a missing or very low value is
  // replaced by 70.
  const double hr = row.hr > 30 ? row.hr : 70;
  const bool ecg = proc->NumOfArrays() >= 2, tones = proc->NumOfArrays() >= 3;

  // Cuff pressure: inflation, steps of 8 mmHg holding two beats each, then the final deflation.
  struct TStepPlan {
    int start, finish;
    double press;
  };
  std::vector<TStepPlan> plan;
  std::vector<double> base;
  const double top = sys + 35;
  for (int i = 0; i < 300; ++i) base.push_back(top * i / 300.0);
  // Two beats in samples: at 75 beats a minute, 2 * 60 / 75 * 100 = 160.
  const int dwell = static_cast<int>(2 * 60.0 / hr * rate);
  // For 120/80 the steps run from 155 down to 75, eleven in all; the next, 67, is below the limit
  // of 68.
  for (double p = top; p > dia - 12 && plan.size() < kMaxSteps; p -= 8) {
    int drop = 25;
    double from = base.back();
    for (int i = 1; i <= drop; ++i) base.push_back(from + (p - from) * i / drop);
    // finish is the last sample of the step and belongs to it, hence the -1.
    plan.push_back({static_cast<int>(base.size()), static_cast<int>(base.size()) + dwell - 1, p});
    for (int i = 0; i < dwell; ++i) base.push_back(p);
  }
  double last = base.back();
  for (int i = 1; i <= 150; ++i) base.push_back(last * (1 - i / 150.0));
  // Longer signals are cut at the record's capacity, 6000 samples or 60 seconds. Steps that no
  // longer fit are left out further down.
  const int frames = std::min<int>(static_cast<int>(base.size()), kRecCapacity);

  // Beats: R waves of the ECG, the pulse arriving 0.2 s later.
  std::vector<double> beats;
  for (double t = 0.3; t * rate < frames; t += 60.0 / hr * (1 + 0.03 * n01(rng))) beats.push_back(t);
  const double ampMax = (2.4 + 0.4 * n01(rng)) * amplitudeScale;
  // A bell curve around the mean pressure with a separate width on either side. For 120/80 and a
  // mean of 93 the widths are about 34.9 above and 27.5 below, which gives the shares named below.
  auto envelope = [&](double p) {
    double w = p >= map ? (sys - map) / 0.773 : (map - dia) / 0.472;  // 0.55 at SYS, 0.8 at DIA
    // Prevents a division by zero when the mean equals the systolic or diastolic value.
    w = std::max(w, 4.0);
    return ampMax * std::exp(-((p - map) / w) * ((p - map) / w));
  };
  // Rises to exactly 1 at 0.1 s and then dies away. With the 0.2 s delay the peak comes 0.3 s
  // after the R wave, the offset used below for step amplitudes and peaks.
  auto pulse = [](double tau) { return tau <= 0 ? 0.0 : (tau / 0.1) * (tau / 0.1) * std::exp(2 * (1 - tau / 0.1)); };

  std::vector<double> pressure(static_cast<size_t>(frames)), ecgMv(static_cast<size_t>(frames), 0.0),
      tone(static_cast<size_t>(frames), 0.0);
  for (int i = 0; i < frames; ++i) {
    double t = i / rate;
    double v = base[static_cast<size_t>(i)] + 0.04 * n01(rng);
    double e = 0.01 * n01(rng), s = 0;
    for (double tb : beats) {
      double tau = t - tb;
      // Beats further away add next to nothing: at the upper limit the pulse is down to about
      // 0.0000015.
      if (tau < -0.5 || tau > 1.2) continue;
      // The pressure is taken once, when the pulse arrives, so a pulse keeps one amplitude even if
      // the cuff drops during it. The clamp covers a last beat that would arrive after the end.
      double cuff = base[static_cast<size_t>(std::clamp<long>(std::lround((tb + 0.2) * rate), 0, frames - 1))];
      v += envelope(cuff) * pulse(tau - 0.2);
      // Five bumps placed around the R wave at 0: P 0.16 s and Q 0.025 s before it, S 0.03 s and T
      // 0.3 s after it.
      e += 0.12 * Gauss(tau + 0.16, 0.025) - 0.12 * Gauss(tau + 0.025, 0.01) + 1.1 * Gauss(tau, 0.012) -
           0.25 * Gauss(tau - 0.03, 0.012) + 0.3 * Gauss(tau - 0.3, 0.05);
      if (cuff < sys && cuff > dia && tau > 0.25) {
        // The tones fade towards both limits: for 120/80 the factor is 1 at 100 and nears 0 at 120
        // and 80. The 35 Hz burst stays under half the sample rate of 100.
        double k = std::sin(std::numbers::pi * (sys - cuff) / (sys - dia));
        s += 60 * k * std::sin(2 * std::numbers::pi * 35 * (tau - 0.25)) * std::exp(-(tau - 0.25) / 0.03);
      }
    }
    pressure[static_cast<size_t>(i)] = v;
    ecgMv[static_cast<size_t>(i)] = e;
    tone[static_cast<size_t>(i)] = s;
  }

  // The samples reach the record frame by frame, as from the monitor's memory.
  for (int i = 0; i < frames; ++i) {
    // Noise can push the empty cuff slightly below zero; without the clamp such a sample would
    // wrap to nearly full scale.
    uint16_t p = static_cast<uint16_t>(std::clamp<long>(std::lround(pressure[static_cast<size_t>(i)] / kPressureFullScale * 65535), 0, 65535));
    // Low byte first, and the channels of one frame in descriptor order. A changed order would
    // shift all later samples into the wrong channel.
    proc->AppendByte(static_cast<uint8_t>(p));
    proc->AppendByte(static_cast<uint8_t>(p >> 8));
    if (ecg) {
      int16_t e = static_cast<int16_t>(std::clamp<long>(std::lround(ecgMv[static_cast<size_t>(i)] / kEcgFullScale * 32767), -32767, 32767));
      proc->AppendByte(static_cast<uint8_t>(e));
      proc->AppendByte(static_cast<uint8_t>(static_cast<uint16_t>(e) >> 8));
    }
    if (tones) {
      int8_t s = static_cast<int8_t>(std::clamp<long>(std::lround(tone[static_cast<size_t>(i)] / kToneFullScale * 127), -127, 127));
      proc->AppendByte(static_cast<uint8_t>(s));
    }
  }
  proc->SetNumOfSamples(static_cast<uint16_t>(frames));

  TProcessBlock& blk = proc->block;
  // About 218.45 raw units per mmHg, so a step at 120 is stored as 26214.
  const double rawPerMmHg = 65535.0 / kPressureFullScale;
  for (const TStepPlan& st : plan) {
    // Steps follow one another in time, so once one runs past the cut signal the later ones do
    // too.
    if (st.finish >= frames) break;
    double amp = 0;
    for (double tb : beats) {
      // A step in which no pulse peaks keeps amplitude 0.
      int at = static_cast<int>(std::lround((tb + 0.3) * rate));
      if (at >= st.start && at <= st.finish) amp = std::max(amp, envelope(st.press) * pulse(0.1));
    }
    TProcessStep& s = blk.steps[blk.stepCount++];
    s.start = static_cast<uint16_t>(st.start);
    s.finish = static_cast<uint16_t>(st.finish);
    s.press = static_cast<uint16_t>(std::lround(st.press * rawPerMmHg));
    s.ampl = static_cast<uint16_t>(std::lround(amp * rawPerMmHg));
  }
  for (double tb : beats) {
    int peak = static_cast<int>(std::lround((tb + 0.3) * rate));
    int r = static_cast<int>(std::lround(tb * rate));
    bool inStep = false;
    for (int k = 0; k < blk.stepCount; ++k) inStep |= peak >= blk.steps[static_cast<size_t>(k)].start && peak <= blk.steps[static_cast<size_t>(k)].finish;
    // Peaks during inflation, between steps and in the final deflation are left out. R waves are
    // kept wherever they fall, provided there is an ECG channel.
    if (inStep && blk.peakCount < kMaxPeaks) blk.peaks[static_cast<size_t>(blk.peakCount++)] = static_cast<int16_t>(peak);
    if (ecg && r < frames && blk.rNotchCount < kMaxPeaks) blk.rNotches[static_cast<size_t>(blk.rNotchCount++)] = static_cast<int16_t>(r);
  }

  if (withMarks) {
    auto marks = std::make_unique<TEdMarkList>();
    // The steps hold raw values; the marks hold them multiplied by the pressure channel's scale.
    const float scale = proc->ArrayScale(1);
    for (int k = 0; k < blk.stepCount; ++k) {
      const TProcessStep& s = blk.steps[static_cast<size_t>(k)];
      // Steps are counted from 1 in the marks, and 0 stands for no step, as in the property mark
      // below.
      uint8_t step = static_cast<uint8_t>(k + 1);
      TEdMark m = TEdMark::Make(step, 1, mtStepStart);
      m.SetSampleIndex(static_cast<int16_t>(s.start), 0);
      marks->AddMark(m);
      m = TEdMark::Make(step, 1, mtStepFinish);
      m.SetSampleIndex(static_cast<int16_t>(s.finish), 0);
      marks->AddMark(m);
      m = TEdMark::Make(step, 1, mtStepPress);
      m.SetValue(s.press * scale);
      marks->AddMark(m);
      m = TEdMark::Make(step, 1, mtStepAmpl);
      m.SetValue(s.ampl * scale);
      marks->AddMark(m);
    }
    for (int i = 0; i < blk.peakCount; ++i) {
      int peak = blk.peaks[static_cast<size_t>(i)];
      uint8_t step = 0;
      for (int k = 0; k < blk.stepCount; ++k)
        if (peak >= blk.steps[static_cast<size_t>(k)].start && peak <= blk.steps[static_cast<size_t>(k)].finish) step = static_cast<uint8_t>(k + 1);
      TEdMark m = TEdMark::Make(step, 1, mtInstRaiseMax);
      m.SetSampleIndex(static_cast<int16_t>(peak), static_cast<int16_t>(i + 1));
      marks->AddMark(m);
    }
    TEdMark prop = TEdMark::Make(0, 0, mtProperty);
    prop.SetStamp(AnalysisVersionStamp());
    marks->AddMark(prop);
    // A plain pointer back to the owner. It stays valid when proc is returned, since moving a
    // unique_ptr leaves the object where it is.
    marks->process = proc.get();
    proc->marks = std::move(marks);
  }
  return proc;
}

// Answers the first failing code and stops there, leaving what was already written in the file.
uint8_t WriteSample(const TProfile& p, const std::string& path) {
  const TMonInfo info = MonitorInfo(p.model);
  auto file = TKVFFile::Init(path, info, TKVFMode::Create);
  if (file->Code() != kvfOk) return file->Code();
  auto exam = BuildExam(p);
  if (file->WriteExam(*exam) != kvfOk) return file->Code();

  TRevInfo rev{};
  const std::string fw = "V2.14 2023-11", boot = "B1.07";
  // Two entries of the same form, a number, a text length and the text; the second starts at 162.
  rev[0] = 1;
  rev[1] = static_cast<uint8_t>(fw.size());
  std::copy(fw.begin(), fw.end(), rev.begin() + 2);
  rev[162] = 2;
  rev[163] = static_cast<uint8_t>(boot.size());
  std::copy(boot.begin(), boot.end(), rev.begin() + 164);
  if (file->WriteRevInfo(rev) != kvfOk) return file->Code();

  if (p.model == TModel::NoRawRecords) return kvfOk;
  std::unique_ptr<TExtParamTable> ext;
  if (p.extParams) {
    // Values are filed by reading number, so the table needs room for trials entries, failed
    // readings included.
    ext = std::make_unique<TExtParamTable>(static_cast<uint16_t>(exam->header.trials));
    for (int slot : {2, 4, 6, 7, 8, 9}) ext->CreateSlot(slot);
  }
  std::mt19937 rng(p.seed + 17);
  std::normal_distribution<double> n01(0.0, 1.0);
  for (int i = 1; i <= exam->RowCount(); ++i) {
    const TReadingRow& r = exam->Row(i);
    if (!r.IsReading() || r.error != 0) continue;
    // Every eighth record carries a stored mark list (a MARK chunk is 53 KB); the others get theirs
    // computed when they are opened.
    const bool withMarks = r.number % 8 == 1;
    auto proc = BuildRawRecord(info, r, p.seed, withMarks);
    if (!proc) return kvfNotKVF;
    if (file->StoreWave(*proc) != kvfOk) return file->Code();
    if (withMarks && file->StoreMarks(*proc) != kvfOk) return file->Code();
    if (ext) {
      double pp = r.sys - r.dia;
      // 145 at a systolic pressure of 120 and 139 at 140, before noise.
      ext->SetValue(2, r.number, Round16(145 - 0.3 * (r.sys - 120) + 6 * n01(rng)));  // RWTT, ms
      ext->SetValue(4, r.number, Round16(18 + 6 * n01(rng)));                         // AIx, %
      // The values agree with one another: 120/80 gives 110 here, 81 for DIAao and 29 for PPao,
      // which is their difference.
      ext->SetValue(6, r.number, Round16(r.sys - 0.25 * pp));                         // SYSao
      ext->SetValue(7, r.number, Round16(r.dia + 1));                                 // DIAao
      ext->SetValue(8, r.number, r.mbp);                                              // MBPao
      ext->SetValue(9, r.number, Round16(0.75 * pp - 1));                             // PPao
    }
  }
  if (ext) {
    exam->extParams = std::move(ext);
    exam->analysisStamp = AnalysisVersionStamp();
    // The exam in the file dates from before the table was filled, so it is written again with the
    // values and the stamp.
    if (file->Update(*exam) != kvfOk) return file->Code();
  }
  return kvfOk;
}

// Writes three small files of different make-up: one without an exam, one with readings alone and
// one with raw records. The first failure ends the run and its code is returned.
uint8_t WriteFuzzSeeds(const std::string& folder) {
  // An empty folder stays empty, so the files land in the current directory; adding a slash would
  // point to the root.
  const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  {
    // The inner block releases the file object before the other files are written.
    auto f = TKVFFile::Init(dir + "new.kvf", MonitorInfo(TModel::PressureOnly), TKVFMode::Create);
    if (f->Code() != kvfOk) return f->Code();
  }
  TProfile plain = ArchiveProfiles()[3];
  plain.hours = 1;
  if (uint8_t c = WriteSample(plain, dir + "plain.kvf")) return c;
  TProfile raw = ArchiveProfiles()[1];
  raw.hours = 1;
  raw.extendedRows = true;
  raw.conclusion = true;
  // With so few readings in one hour, a high share makes failed readings and their repeats likely
  // to appear.
  raw.failedShare = 0.3;
  return WriteSample(raw, dir + "raw.kvf");
}

}  // namespace pulvo::samplegen
