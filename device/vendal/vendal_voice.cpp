// The voice channel of a newest-generation monitor: each recorded session becomes an 8-bit WAV file in the
// data file's voice-note folder, and the sessions recorded during the monitoring become events of the exam.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kvf/byte_order.h"
#include "kvf/exam_data.h"
#include "kvf/voice_notes.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"
#include "vendal/wave_file.h"

namespace sfygox {
namespace {

// Keeps apart the files of sessions before and after the reference start: session 3 becomes
// 000003.wav or 010003.wav.
constexpr uint32_t kAfterStartFlag = 0x10000;

// Fixed width with leading zeros makes the order of the texts the order of the unsigned numbers,
// on which the sort in DeleteWaveFiles rests.
std::string Hex8(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

}  // namespace

uint8_t TVendal::DeleteWaveFiles(const std::string& path) {
  // Qualified to reach the free function; the bare name would call this method again. The files
  // are then written anew from the SDK, and the result is the number written.
  sfygox::DeleteWaveFiles(path);
  voiceNotes_.clear();
  const vdl::Entries& sdk = Vdl();
  uint8_t written = 0;
  const int32_t channels = sdk.GetChannelsCount();
  std::array<uint8_t, vdl::kSetupSize> setup{};
  if (channels <= 0 || sdk.GetSetupData(setup.data()) == 0) return written;
  const int64_t setupStart = GetU32(setup, vdl::kSuStart);

  std::vector<std::array<uint8_t, vdl::kChannelSize>> settings(static_cast<std::size_t>(channels));
  for (int32_t c = 0; c < channels; ++c) sdk.GetChannelInfo(c, settings[static_cast<std::size_t>(c)].data());
  // The monitoring's reference start: the first session of the start channel.
  int32_t reference = 0;
  for (int32_t c = 0; c < channels; ++c) {
    if (settings[static_cast<std::size_t>(c)][0] != vdl::kSignalStart) continue;
    std::array<uint8_t, vdl::kSessionSize> s{};
    // Without a start channel or a readable first session the reference stays 0.
    if (sdk.GetChannelSessionsCount(c) > 0 && sdk.GetChannelSession(c, 0, s.data()) != 0) reference = GetI32(s, 0);
    break;
  }
  const std::string folder = path.empty() ? std::string(".") : path;
  for (int32_t c = 0; c < channels; ++c) {
    const auto& setting = settings[static_cast<std::size_t>(c)];
    if (setting[0] != vdl::kSignalVoice) continue;
    const int16_t fullScale = GetI16(setting, 5);
    // Brings samples down towards 8 bits, with an odd divisor raised to the next even one: 1024
    // gives 4, and 800 gives 3, then 4. A full scale below 256 leaves the samples undivided.
    int32_t divisor = fullScale / 256;
    if (divisor % 2 != 0) ++divisor;
    const auto rate = static_cast<uint32_t>(std::lround(GetF32(setting, 1)));
    const int32_t sessions = std::max(sdk.GetChannelSessionsCount(c), 0);
    for (int32_t k = 0; k < sessions; ++k) {
      std::array<uint8_t, vdl::kSessionSize> s{};
      if (sdk.GetChannelSession(c, k, s.data()) == 0) continue;
      const int32_t start = GetI32(s, 0);
      const int32_t count = std::max(GetI32(s, 4), 0);
      // The extra element keeps the buffer from being empty for a session without samples. The
      // whole buffer goes into the file, so each file ends with at least one zero sample.
      std::vector<int16_t> samples(static_cast<std::size_t>(count) + 1, 0);
      const int32_t got = std::clamp(sdk.GetChannelData(c, k, 0, count, samples.data()), 0, count);
      if (fullScale >= 256 && divisor > 0)
        for (int32_t i = 0; i < got; ++i) samples[static_cast<std::size_t>(i)] = static_cast<int16_t>(samples[static_cast<std::size_t>(i)] / divisor);
      const bool duringMonitoring = start >= reference;
      const uint32_t index = static_cast<uint32_t>(k) + (duringMonitoring ? kAfterStartFlag : 0);
      if (WriteVoiceWave(VoiceWavePath(folder, index), rate, 8, samples)) ++written;
      // The note is kept whether or not its file could be written.
      if (duringMonitoring)
        voiceNotes_.push_back({static_cast<uint16_t>(k), 0, start, static_cast<double>(setupStart) + start / 1000.0});
    }
  }
  // Each note's place in the time order of readings and notes.
  std::vector<std::string> lines;
  // A line is the time in 8 digits, the kind in 2 and the index in 8, so a plain sort orders by
  // time and puts a reading (00) before a note (01) of the same time.
  for (std::size_t i = 0; i < voiceNotes_.size(); ++i)
    lines.push_back(Hex8(static_cast<uint32_t>(voiceNotes_[i].start)) + "01" + Hex8(static_cast<uint32_t>(i)));
  const int16_t readings = CountReadings();
  std::array<uint8_t, vdl::kResultSize> r{};
  for (int i = 0; i < readings; ++i) {
    ReadResult(i, r);
    lines.push_back(Hex8(GetU32(r, vdl::kRsStart)) + "00" + Hex8(static_cast<uint32_t>(i)));
  }
  std::sort(lines.begin(), lines.end());
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (lines[line].compare(8, 2, "01") != 0) continue;
    const auto note = std::stoul(lines[line].substr(10), nullptr, 16);
    // Places count from 1 over readings and notes together.
    voiceNotes_[note].place = static_cast<uint16_t>(line + 1);
  }
  return written;
}

bool TVendal::ExamAssigned(TExamData* exam) {
  if (exam == nullptr) return false;
  const int64_t midnight = UnixOfStart(exam->header.startDate, 0);
  std::vector<TVoiceNote> notes = voiceNotes_;
  // Each place counts the notes before it, so the rows must be inserted in ascending order.
  std::stable_sort(notes.begin(), notes.end(), [](const TVoiceNote& a, const TVoiceNote& b) { return a.place < b.place; });
  for (const TVoiceNote& note : notes) {
    const auto seconds = static_cast<int64_t>(std::llround(note.unixTime - static_cast<double>(midnight)));
    TReadingRow row;
    row.number = 0;
    // Minutes run on past midnight: 90061 seconds become 1501 minutes and 1 second.
    row.time = static_cast<int16_t>(seconds / 60);
    row.seconds = static_cast<uint8_t>(seconds % 60);
    row.kind = kRowEvent;
    // An event row carries the session number in dia, and flag 1 lets the loop below find it.
    row.dia = static_cast<int16_t>(note.session);
    row.flag = 1;
    exam->InsertMeasRec(row, note.place);
  }
  // An event must lie strictly between the readings around it.
  auto timeOf = [exam](int k) { return exam->Row(k).time * 60 + exam->Row(k).seconds; };
  for (int k = exam->rowCount - 1; k >= 1; --k) {
    TReadingRow& row = exam->Row(k);
    if (row.flag != 1 || !row.IsEvent()) continue;
    // A note at 10:05:30 before a row at 10:05:20 moves to 10:04:00.
    if (timeOf(k) >= timeOf(k + 1)) {
      row.time = static_cast<int16_t>(row.time - 1);
      row.seconds = 0;
    }
    if (k > 1 && timeOf(k) <= timeOf(k - 1)) {
      TReadingRow& before = exam->Row(k - 1);
      // Second 59 would leave no room in the minute, so the earlier row gives way by one second.
      // The note then lands halfway to the minute's end: after second 20 at 40, after 58 at 59.
      if (before.seconds == 59) before.seconds = 58;
      row.time = before.time;
      row.seconds = static_cast<uint8_t>((before.seconds + 60) / 2);
    }
  }
  return true;
}

}  // namespace sfygox
