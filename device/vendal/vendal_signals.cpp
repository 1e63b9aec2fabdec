// The SDK's signal channels, marks and pressure steps turned into the raw record of each reading: which
// channels are taken, the stretch (window) of each channel that belongs to a measurement, and the peak
// marks and steps of the measurement on the record's time axis of 100 samples per second.
//
// Results, sessions and marks come in time order (marks are sorted first), so each list is scanned once
// for all measurements: every scan resumes where the previous measurement's ended.
#include <algorithm>
#include <cmath>

#include "kvf/byte_order.h"
#include "link/monitor_results.h"
#include "process/meas_process.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

using namespace monresult;

// Byte offsets in info_: the 16-bit sample count at 88, the number of arrays at 92, and from 93 on
// one description of 8 bytes for each array, so the second array's begins at 101.
constexpr std::size_t kIrSamples = 88, kIrArrays = 92, kIrFirstArray = 93;
constexpr uint8_t kMarkPeak = 1, kMarkWindowStart = 3, kMarkStartAll = 8, kMarkEndAll = 9;
constexpr uint8_t kArrayU16 = 1;

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

// The last ms a session covers at a rate of samples per ms.
int32_t SessionEnd(const TVendalChannel::Session& s, double rate) {
  // At 0.1 samples per ms a session that starts at 1000 with 500 samples covers 5000 ms and ends
  // at 5999. Without samples, or with a rate of 0 or less, the end is start - 1.
  return s.start + (rate > 0 ? Round(s.count / rate) : 0) - 1;
}

// The first session from index `from` on that overlaps [start, end]; -1 when none.
int FindSession(const TVendalChannel& ch, double rate, std::size_t from, int32_t start, int32_t end) {
  for (std::size_t s = from; s < ch.sessions.size(); ++s) {
    const TVendalChannel::Session& session = ch.sessions[s];
    // With the sessions in time order, no later one can overlap once one begins after the span.
    // Callers pass the index found as the next `from`, which works only while the spans they ask
    // for ascend too.
    if (session.start > end) return -1;
    if (SessionEnd(session, rate) >= start) return static_cast<int>(s);
  }
  return -1;
}

uint8_t ArraySource(uint8_t type) {
  if (type == vdl::kSignalPressure) return kSourcePressure;
  if (type == vdl::kSignalTones) return kSourceTones;
  return kSourceECG;
}

bool IsEcgType(int type) { return type >= 4 && type <= 14; }

}  // namespace

void TVendal::SelectChannels() {
  if (selected_) return;
  // Set before the work, so a later call returns at once even when the SDK gave no channel.
  selected_ = true;
  channels_.clear();
  const vdl::Entries& sdk = Vdl();
  const int32_t n = sdk.GetChannelsCount();
  std::vector<std::pair<int32_t, uint8_t>> types;
  for (int32_t c = 0; c < n; ++c) {
    std::array<uint8_t, vdl::kChannelSize> setting{};
    if (sdk.GetChannelInfo(c, setting.data()) != 0) types.emplace_back(c, setting[0]);
  }
  std::vector<int32_t> chosen;
  // One pressure channel at most is taken, and it goes in front of the tones: BuildWindows and
  // BuildMeasurements look for pressure in channels_[0] alone.
  for (const auto& [c, type] : types)
    if (type == vdl::kSignalPressure) {
      chosen.push_back(c);
      break;
    }
  for (const auto& [c, type] : types)
    if (type == vdl::kSignalTones && chosen.size() < kMaxSelectedChannels) chosen.push_back(c);
  for (const int32_t c : chosen) {
    TVendalChannel ch;
    ch.number = c;
    std::array<uint8_t, vdl::kChannelSize> setting{};
    sdk.GetChannelInfo(c, setting.data());
    ch.type = setting[0];
    ch.rate = GetF32(setting, 1);
    ch.fullScale = GetI16(setting, 5);
    std::array<uint8_t, vdl::kRangeSize> range{};
    if (sdk.GetChannelMaxMin(c, range.data()) != 0) {
      ch.maximum = GetI32(range, 0);
      ch.minimum = GetI32(range, 4);
    }
    // A negative count from the SDK is taken as no sessions.
    const int32_t sessions = std::max(sdk.GetChannelSessionsCount(c), 0);
    for (int32_t s = 0; s < sessions; ++s) {
      std::array<uint8_t, vdl::kSessionSize> rec{};
      if (sdk.GetChannelSession(c, s, rec.data()) == 0) continue;
      ch.sessions.push_back({GetI32(rec, 0), GetI32(rec, 4)});
    }
    channels_.push_back(std::move(ch));
  }
}

void TVendal::FillArrayDescriptions() {
  std::size_t count = 0;
  for (const TVendalChannel& ch : channels_) {
    const std::size_t at = kIrFirstArray + 8 * count;
    int32_t maximum = ch.maximum, minimum = ch.minimum;
    // Limits that are both 0 count as an unknown range, and the full scale stands in for the
    // maximum.
    if (maximum == 0 && minimum == 0) maximum = ch.fullScale;
    info_[at] = kArrayU16;
    info_[at + 1] = ArraySource(ch.type);
    // The array's range as a share of the full scale, on a scale of 65535: limits 0 and 100 with a
    // full scale of 300 give 65535 / 300 * 100 = 21845. A full scale of 0 would divide by zero, so
    // it gives 0.
    PutI16(info_, at + 2,
           ch.fullScale == 0 ? int16_t{0}
                             : static_cast<int16_t>(Round(65535.0 / ch.fullScale * (static_cast<double>(maximum) - minimum))));
    info_[at + 4] = 0;
    info_[at + 5] = 0;
    PutI16(info_, at + 6, static_cast<int16_t>(minimum));
    ++count;
  }
  info_[kIrArrays] = static_cast<uint8_t>(count);
  // The sources of the arrays that the monitor can record besides the selected ones.
  bool ecg = GetU16(signature_, vdl::kSgVariant) == 2 || GetU16(signature_, vdl::kSgVariant) == 3;
  for (int t = 0; t < vdl::kSignalTypes; ++t)
    if (IsEcgType(t) && (available_[static_cast<std::size_t>(t)] || present_[static_cast<std::size_t>(t)])) ecg = true;
  std::size_t next = count;
  // These extra entries get only their source byte and are not in the count written above. The ECG
  // entry moves `next` on, so a tones entry lands in the slot after it.
  if (ecg && next < kMaxSelectedChannels) info_[kIrFirstArray + 8 * next++ + 1] = kSourceECG;
  if (available_[vdl::kSignalTones] && count < 7 && next < kMaxSelectedChannels)
    info_[kIrFirstArray + 8 * next + 1] = kSourceTones;
}

std::vector<TVendalMark> TVendal::ReadMarks() const {
  const vdl::Entries& sdk = Vdl();
  std::vector<TVendalMark> marks;
  const int32_t n = std::max(sdk.GetMarksCount(), 0);
  for (int32_t i = 0; i < n; ++i) {
    std::array<uint8_t, vdl::kMarkSize> rec{};
    if (sdk.GetMark(i, rec.data()) == 0) continue;
    marks.push_back({GetI32(rec, 0), rec[4], rec[6]});
  }
  return marks;
}

// Works in three passes: each window starts as its measurement's whole span, the pressure
// channel's session and the marks then narrow it for all channels, and last each channel's samples
// are located inside it. SelectChannels must come first, since every measurement gets one window
// per channel.
void TVendal::BuildWindows() {
  if (windowsBuilt_) return;
  windowsBuilt_ = true;
  SelectChannels();
  const int m = CountReadings();
  windows_.assign(static_cast<std::size_t>(m), std::vector<TVendalWindow>(channels_.size()));
  std::array<uint8_t, vdl::kResultSize> r{};
  for (int i = 0; i < m; ++i) {
    ReadResult(i, r);
    for (TVendalWindow& w : windows_[static_cast<std::size_t>(i)]) {
      // from and to keep the whole span, against which the marks are matched later; only start and
      // end are narrowed.
      w.from = w.start = GetI32(r, vdl::kRsStart);
      w.to = w.end = GetI32(r, vdl::kRsEnd);
    }
    // Readings are numbered from 1, so measurement i has its flag in slot i + 1, where HasWave
    // looks it up.
    readingFlags_[static_cast<std::size_t>(i + 1)] = 0;
  }
  if (channels_.empty()) return;

  // Without a pressure channel no session or mark narrows the windows, and they stay at the whole
  // spans.
  if (channels_[0].type == vdl::kSignalPressure) {
    const TVendalChannel& pressure = channels_[0];
    // Samples per second become samples per ms, the unit of the times here.
    const double rate = pressure.rate / 1000.0;
    auto window = [this](int i) -> TVendalWindow& { return windows_[static_cast<std::size_t>(i)][0]; };
    std::size_t resume = 0;
    for (int i = 0; i < m; ++i) {
      TVendalWindow& w = window(i);
      const int s = FindSession(pressure, rate, resume, w.start, w.end);
      // A measurement that no session overlaps keeps its span, and the scan stays where it was for
      // the next one.
      if (s < 0) continue;
      // The found session itself stays in the search, because one long session can hold several
      // measurements.
      resume = static_cast<std::size_t>(s);
      const TVendalChannel::Session& session = pressure.sessions[resume];
      w.start = std::max(w.start, session.start);
      w.end = std::min(w.end, SessionEnd(session, rate));
    }

    std::vector<TVendalMark> starts, startsAll, ends;
    // A window start mark counts only when it names the pressure channel; the marks for all
    // channels carry channel number 0.
    for (const TVendalMark& mark : ReadMarks()) {
      if (mark.type == kMarkWindowStart && mark.channel == pressure.number) starts.push_back(mark);
      else if (mark.type == kMarkStartAll && mark.channel == 0) startsAll.push_back(mark);
      else if (mark.type == kMarkEndAll && mark.channel == 0) ends.push_back(mark);
    }
    auto byTime = [](const TVendalMark& a, const TVendalMark& b) { return a.time < b.time; };
    std::stable_sort(starts.begin(), starts.end(), byTime);
    std::stable_sort(startsAll.begin(), startsAll.end(), byTime);
    std::stable_sort(ends.begin(), ends.end(), byTime);
    // A start mark inside a measurement's span moves its window start; one mark serves one measurement.
    for (const std::vector<TVendalMark>* list : {&starts, &startsAll}) {
      std::size_t pos = 0;
      for (int i = 0; i < m; ++i) {
        TVendalWindow& w = window(i);
        while (pos < list->size() && (*list)[pos].time < w.from) ++pos;
        if (pos >= list->size()) break;
        // This mark lies after the span, so it is left for a later measurement.
        if ((*list)[pos].time > w.to) continue;
        // Both lists pass here in turn and the maximum keeps the later start: with a session start
        // at 10000, a pressure mark at 12000 and a mark for all channels at 11500, the window
        // starts at 12000.
        w.start = std::max(w.start, (*list)[pos].time);
        ++pos;
      }
    }
    // An end mark, from the last measurement backwards, moves the window end.
    std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(ends.size()) - 1;
    // Going backwards gives each measurement the last end mark in its span, where the start marks
    // above give the first. The marks are used up from the back in the same way, one for each
    // measurement.
    for (int i = m - 1; i >= 0; --i) {
      TVendalWindow& w = window(i);
      while (pos >= 0 && ends[static_cast<std::size_t>(pos)].time > w.to) --pos;
      if (pos < 0) break;
      if (ends[static_cast<std::size_t>(pos)].time < w.from) continue;
      // The minimum lets a mark only shorten the window, never carry it past the session's end.
      w.end = std::min(w.end, ends[static_cast<std::size_t>(pos)].time);
      --pos;
    }
    for (int i = 0; i < m; ++i) {
      TVendalWindow& w = window(i);
      // The cap comes after the marks, so the permitted length counts from the moved start and the
      // surplus is cut at the end.
      if (rate > 0 && (w.end - w.start) * rate > kMaxWindowSamples) w.end = w.start + Round(kMaxWindowSamples / rate);
      // The other channels take over the pressure channel's start and end, which keeps all arrays
      // of a reading on one time axis.
      for (std::size_t c = 1; c < channels_.size(); ++c) {
        windows_[static_cast<std::size_t>(i)][c].start = w.start;
        windows_[static_cast<std::size_t>(i)][c].end = w.end;
      }
    }
  }

  // Starts from the value already in info_, so the stored sample count can grow here but not
  // shrink.
  uint16_t longest = GetU16(info_, kIrSamples);
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    const TVendalChannel& ch = channels_[c];
    const double rate = ch.rate / 1000.0;
    std::size_t resume = 0;
    for (int i = 0; i < m; ++i) {
      TVendalWindow& w = windows_[static_cast<std::size_t>(i)][c];
      w.length = std::max(Round((w.end - w.start) * rate), 0);
      // Only the stored maximum is capped. w.length keeps its full value, and ReadWave limits it
      // again.
      longest = static_cast<uint16_t>(std::max<int32_t>(longest, std::min(w.length, kMaxWindowSamples)));
      const int s = FindSession(ch, rate, resume, w.start, w.end);
      if (s < 0) continue;
      resume = static_cast<std::size_t>(s);
      const TVendalChannel::Session& session = ch.sessions[resume];
      // One channel with a session in the window is enough for the reading to count as having a
      // wave.
      readingFlags_[static_cast<std::size_t>(i + 1)] = 1;
      // The overlap of window and session. For a window from 12000 to 42000 and a session from
      // 15000 with 2000 samples at 0.1 per ms, it runs from 15000 to 34999: first is 0, count is
      // 1999.9 rounded to 2000, and position is 300, the samples of the window before the session
      // begins.
      const int32_t from = std::max(session.start, w.start);
      const int32_t to = std::min(w.end, SessionEnd(session, rate));
      w.session = static_cast<int16_t>(s);
      w.first = Round((from - session.start) * rate);
      w.count = std::max(Round((to - from) * rate), 0);
      w.position = Round((from - w.start) * rate);
    }
  }
  PutU16(info_, kIrSamples, longest);
}

void TVendal::BuildMeasurements() {
  if (measurementsBuilt_) return;
  measurementsBuilt_ = true;
  BuildWindows();
  const int m = static_cast<int>(windows_.size());
  measurements_.assign(static_cast<std::size_t>(m), TVendalMeasurement{});
  const bool pressureFirst = !channels_.empty() && channels_[0].type == vdl::kSignalPressure;
  std::array<uint8_t, vdl::kResultSize> r{};
  for (int i = 0; i < m; ++i) {
    TVendalMeasurement& x = measurements_[static_cast<std::size_t>(i)];
    x.hasResult = ReadResult(i, r);
    x.from = GetI32(r, vdl::kRsStart);
    x.to = GetI32(r, vdl::kRsEnd);
    // How far the window start moved from the measurement's start. Taking it off the mark times
    // puts zero of the record's axis at the window start: with a span from 10000 and a window from
    // 12000, a peak at 14500 is kept as 12500, which ReadWave turns into sample 250.
    x.shift = pressureFirst ? windows_[static_cast<std::size_t>(i)][0].start - x.from : 0;
  }
  for (const TVendalMark& mark : ReadMarks()) {
    if (mark.type != kMarkPeak) continue;
    // The first measurement whose span holds the peak takes it. All measurements are tried for
    // each mark, so the SDK's order does not matter here; the lists are sorted at the end.
    for (TVendalMeasurement& x : measurements_)
      if (x.hasResult && mark.time >= x.from && mark.time <= x.to) {
        x.peaks.push_back(mark.time - x.shift);
        break;
      }
  }
  const vdl::Entries& sdk = Vdl();
  const int32_t steps = std::max(sdk.GetStepInfoCount(), 0);
  for (int32_t i = 0; i < steps; ++i) {
    std::array<uint8_t, vdl::kStepSize> rec{};
    if (sdk.GetStepInfo(i, rec.data()) == 0) continue;
    const int32_t start = GetI32(rec, 0), end = GetI32(rec, 4);
    for (TVendalMeasurement& x : measurements_) {
      if (start < x.from || start > x.to) continue;
      // The start alone decides which measurement a step belongs to. A step that runs past the end
      // of that span is dropped, not offered to the next measurement.
      if (end <= x.to) x.steps.push_back({start - x.shift, end - x.shift, GetU16(rec, 8), GetU16(rec, 10)});
      break;
    }
  }
  for (TVendalMeasurement& x : measurements_) {
    std::stable_sort(x.peaks.begin(), x.peaks.end());
    std::stable_sort(x.steps.begin(), x.steps.end(),
                     [](const TVendalStep& a, const TVendalStep& b) { return a.start < b.start; });
  }
}

// Takes an index from 0, unlike HasWave and ReadWave, whose reading numbers begin at 1. An index
// out of range gives a shared empty list, so the reference stays valid.
const std::vector<TVendalWindow>& TVendal::WindowsOf(int measurement) {
  BuildWindows();
  static const std::vector<TVendalWindow> none;
  if (measurement < 0 || static_cast<std::size_t>(measurement) >= windows_.size()) return none;
  return windows_[static_cast<std::size_t>(measurement)];
}

bool TVendal::HasWave(int number) {
  BuildWindows();
  // The low 11 bits are the reading's number, so 2049 asks for reading 1; the remainder keeps the
  // index inside the flags.
  return readingFlags_[static_cast<std::size_t>(number & 2047) % readingFlags_.size()] != 0;
}

std::unique_ptr<TMeasProcess> TVendal::ReadWave(int number) {
  BuildMeasurements();
  // Numbers whose low 11 bits are 0 give -1 here and are refused as damaged.
  const int m = (number & 2047) - 1;
  if (m < 0 || static_cast<std::size_t>(m) >= windows_.size()) {
    lastResult_ = kDamaged;
    return nullptr;
  }
  auto proc = TMeasProcess::BuildReadingInfo(info_, number & 2047);
  if (!proc) {
    lastResult_ = kNoMemory;
    return nullptr;
  }
  const std::vector<TVendalWindow>& windows = windows_[static_cast<std::size_t>(m)];
  int32_t longest = 0;
  std::vector<int16_t> samples;
  for (std::size_t c = 0; c < channels_.size() && c < kMaxSelectedChannels; ++c) {
    const TVendalWindow& w = windows[c];
    const int32_t length = std::min(w.length, kMaxWindowSamples);
    // Taken before the channel can be skipped, so a window without data still counts towards the
    // record's length.
    longest = std::max(longest, length);
    if (w.session < 0 || w.count <= 0 || w.position >= kMaxWindowSamples) continue;
    const int32_t wanted = std::min(w.count, kMaxWindowSamples - w.position);
    samples.assign(static_cast<std::size_t>(wanted), 0);
    const int32_t got = Vdl().GetChannelData(channels_[c].number, w.session, w.first, wanted, samples.data());
    // Only a channel at the record's own rate fills its array; another keeps it as created.
    if (got <= 0 || std::fabs(channels_[c].rate - kVendalSampleRate) > 1e-3) continue;
    std::vector<uint8_t>& array = proc->data[c];
    const std::size_t bytes = static_cast<std::size_t>(length) * 2;
    if (array.size() < bytes) array.resize(bytes, 0);
    // Cleared over the whole window, so the stretches before the session and after its last sample
    // read as 0.
    std::fill(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(bytes), uint8_t{0});
    // Rounding can carry position + count past the length. At 0.1 per ms a window from 0 to 104
    // has length 10, while a session from 16 on has position 2 and count 9; the last limit cuts
    // that to 8.
    const int32_t n = std::min({got, wanted, length - w.position});
    for (int32_t i = 0; i < n; ++i)
      PutU16(array, static_cast<std::size_t>(w.position + i) * 2, static_cast<uint16_t>(samples[static_cast<std::size_t>(i)]));
  }
  const auto channels = static_cast<int32_t>(std::min<std::size_t>(channels_.size(), kMaxSelectedChannels));
  // Divisor and total count bytes, 2 for each sample of each channel: two channels with 3000
  // samples give 4 and 12000, whose quotient is 3000 again.
  proc->SetSampleDivisor(static_cast<uint8_t>(2 * channels));
  proc->SetTotalSamples(2 * channels * longest);
  proc->SetNumOfSamples(static_cast<uint16_t>(longest));

  const TVendalMeasurement& x = measurements_[static_cast<std::size_t>(m)];
  TProcessBlock& block = proc->block;
  if (x.hasResult) {
    auto sampleAt = [&x](int32_t t) { return Round((t - x.from) / 1000.0 * kVendalSampleRate); };
    // The peaks are sorted, so the limit keeps the earliest ones; the steps below are cut the same
    // way.
    const std::size_t peaks = std::min<std::size_t>(x.peaks.size(), kMaxPeaks);
    for (std::size_t i = 0; i < peaks; ++i) block.peaks[i] = static_cast<int16_t>(sampleAt(x.peaks[i]));
    block.peakCount = static_cast<int16_t>(peaks);
    block.rNotchCount = 0;
    const std::size_t steps = std::min<std::size_t>(x.steps.size(), kMaxSteps);
    for (std::size_t i = 0; i < steps; ++i) {
      const TVendalStep& s = x.steps[i];
      block.steps[i] = {static_cast<uint16_t>(sampleAt(s.start)), static_cast<uint16_t>(sampleAt(s.end)), s.first,
                        s.second};
    }
    block.stepCount = static_cast<uint8_t>(steps);
  } else {
    block.peakCount = 0;
    block.rNotchCount = 0;
    block.stepCount = 0;
  }
  lastResult_ = kOk;
  return proc;
}

}  // namespace sfygox
