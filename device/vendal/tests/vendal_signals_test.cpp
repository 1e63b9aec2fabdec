// The newest generation's signals as the raw records of the readings (windows, marks, steps, the cut at
// 32763 samples) and its voice channel as WAV files and events.
#include <cstdio>

#include "kvf/exam_data.h"
#include "process/meas_process.h"
#include "vendal/wave_file.h"
#include "vendal_fixture.h"

namespace sfygox {
namespace {

using vdlstandin::BuildCard;
using vdlstandin::Card;
using vdlstandin::CardPlan;
using vdlstandin::Mark;

constexpr int32_t kFirst = 60000;           // the first reading's start (ms)
constexpr int32_t kEvery = 15 * 60000;      // between readings

class VendalSignals : public VendalFixture {
 protected:
  // Takes the path of a real card: the records are written to a folder and read back through the
  // SDK interface for cards.
  std::unique_ptr<TVendal> Open(const Card& card) {
    PointAt(vdl::kInterfaceCard, WriteCardFolder("card", card));
    rec_ = DefaultProgRec();
    uint8_t state = 0xFF;
    auto m = CreateVendalMonitor(rec_, kOpenReading, state, nullptr);
    // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot stand in a
    // function that returns one. The tests therefore check the pointer themselves.
    EXPECT_EQ(state, SFX_OK);
    return m;
  }
  TProgRec rec_;
};

TEST_F(VendalSignals, AWindowOf400SecondsIsCutTo32763Samples) {
  CardPlan plan;
  plan.readings = 1;
  // At 100 samples per second a sample covers 10 ms, so 400000 ms would need 40000 samples. The
  // cut to 32763 also moves the window's end, to 32763 * 10 = 327630 ms after its start.
  plan.spanMs = 400000;
  plan.voice = false;
  auto m = Open(BuildCard(plan));
  ASSERT_TRUE(m);
  const TVendalWindow& w = m->WindowsOf(0).at(0);
  EXPECT_EQ(w.length, 32763);
  EXPECT_EQ(w.end - w.start, 327630);
  // HasWave and ReadWave count readings from 1, WindowsOf from 0: reading 1 and window list 0 are
  // the same reading.
  ASSERT_TRUE(m->HasWave(1));
  auto wave = m->ReadWave(1);
  ASSERT_TRUE(wave);
  EXPECT_EQ(m->LastResult(), SFX_OK);
  EXPECT_EQ(wave->NumOfSamples(), 32763);
  EXPECT_EQ(wave->NumOfArrays(), 1);
  EXPECT_EQ(wave->SampleRate(), 100);
  EXPECT_EQ(wave->bytesPerFrame, 2);
  EXPECT_EQ(wave->totalDataBytes, 2 * 32763);
  // The session began 2 s before the reading: its 200th sample is the window's first.
  EXPECT_EQ(wave->SampleI(1, 0), 1000 + 200 % 100);
  // The simulated signal repeats every 100 samples from 1000 up, so the last value, 1000 + 32962 %
  // 100 = 1062, shows that no sample was skipped or shifted on the way.
  EXPECT_EQ(wave->SampleI(1, 32762), 1000 + (200 + 32762) % 100);
  // The info record has to give the length after the cut, the same as the raw record.
  EXPECT_EQ(GetU16(m->InfoRecord(), 88), 32763);
}

// Type 3 starts a window for the mark's own channel, type 8 for all channels, and type 9 ends one.
// A mark counts only inside a reading's span, and the first start mark there wins. A second one is
// carried to the next reading, where it lies too early to move anything, so start1 stays 0.
TEST_F(VendalSignals, MarksMoveTheWindows) {
  struct Case {
    std::vector<std::array<uint8_t, 10>> marks;
    int32_t start0, end0, start1;  // offsets from the readings' own starts
    const char* why;
  } cases[] = {
      {{}, 0, 40000, 0, "the reading's own span"},
      {{Mark(kFirst + 3000, 3, vdlstandin::kPressureChannel)}, 3000, 40000, 0, "a start mark of the pressure channel"},
      {{Mark(kFirst + 3000, 3, 5)}, 0, 40000, 0, "a start mark of another channel"},
      {{Mark(kFirst + 4000, 8, 0)}, 4000, 40000, 0, "a start mark of all channels"},
      {{Mark(kFirst + 30000, 9, 0)}, 0, 30000, 0, "an end mark"},
      {{Mark(kFirst + 3000, 3, vdlstandin::kPressureChannel), Mark(kFirst + 6000, 3, vdlstandin::kPressureChannel)},
       3000, 40000, 0, "two start marks in one reading: the first moves it, the second is left to the next"},
      {{Mark(kFirst + kEvery + 6000, 3, vdlstandin::kPressureChannel), Mark(kFirst + 2000, 3, vdlstandin::kPressureChannel)},
       2000, 40000, 6000, "marks are taken in time order"},
      {{Mark(kFirst + 50000, 3, vdlstandin::kPressureChannel)}, 0, 40000, 0, "a mark between two readings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CardPlan plan;
    plan.readings = 2;
    plan.voice = false;
    Card card = BuildCard(plan);
    // Added behind the marks the card already has and in the case's own order, so sorting by time
    // is left to the code under test.
    card.marks.insert(card.marks.end(), c.marks.begin(), c.marks.end());
    auto m = Open(card);
    ASSERT_TRUE(m);
    const TVendalWindow& w0 = m->WindowsOf(0).at(0);
    const TVendalWindow& w1 = m->WindowsOf(1).at(0);
    EXPECT_EQ(w0.start - kFirst, c.start0);
    EXPECT_EQ(w0.end - kFirst, c.end0);
    EXPECT_EQ(w1.start - (kFirst + kEvery), c.start1);
    // One sample per 10 ms: a start moved by 3000 leaves (40000 - 3000) / 10 = 3700 samples.
    EXPECT_EQ(w0.length, (c.end0 - c.start0) / 10);
    EXPECT_EQ(w0.position, 0);
    // Counted from the session's start, which lies sessionLeadMs before the reading: with a lead
    // of 2000 and a mark at 3000 the first sample is 500.
    EXPECT_EQ(w0.first, (c.start0 + plan.sessionLeadMs) / 10);
  }
}

// Times become sample numbers relative to the window's start, not the reading's. A start mark 3 s
// in therefore takes 300 from each position: the first peak goes from 1000 to 700, the first step
// from 500 to 200.
TEST_F(VendalSignals, PeaksAndStepsOnTheRecordsTimeAxis) {
  CardPlan plan;
  plan.readings = 2;
  plan.voice = false;
  Card card = BuildCard(plan);
  card.marks.push_back(Mark(kFirst + kEvery + 3000, 3, vdlstandin::kPressureChannel));
  card.marks.push_back(Mark(kFirst + 30 * 60000, 1, 0));  // a peak outside every reading
  auto m = Open(card);
  ASSERT_TRUE(m);
  struct Case {
    int reading;
    int16_t firstPeak;
    uint16_t stepStart;
    const char* why;
  } cases[] = {
      {1, 1000, 500, "peaks 10 s after the start at 100 samples per second"},
      {2, 700, 200, "the window starts 3 s later: marks and steps move with it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto wave = m->ReadWave(c.reading);
    ASSERT_TRUE(wave);
    const TProcessBlock& b = wave->block;
    // The count also shows that neither the stray peak nor the other reading's peaks got in.
    ASSERT_EQ(b.peakCount, 3);
    EXPECT_EQ(b.peaks[0], c.firstPeak);
    EXPECT_EQ(b.peaks[2], c.firstPeak + 200);
    EXPECT_EQ(b.rNotchCount, 0);
    ASSERT_EQ(b.stepCount, 2);
    EXPECT_EQ(b.steps[0], (TProcessStep{c.stepStart, static_cast<uint16_t>(c.stepStart + 300), 160, 12}));
    EXPECT_EQ(b.steps[1].press, 150);
  }
}

TEST_F(VendalSignals, AReadingWithoutSamplesHasNoRawRecord) {
  CardPlan plan;
  plan.readings = 3;
  plan.voice = false;
  Card card = BuildCard(plan);
  // The pressure channel has one session per reading, so erasing index 1 takes the samples of the
  // second reading only.
  card.channels[vdlstandin::kPressureChannel].sessions.erase(card.channels[vdlstandin::kPressureChannel].sessions.begin() + 1);
  auto m = Open(card);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->HasWave(1));
  EXPECT_FALSE(m->HasWave(2)) << "no session overlaps the second reading";
  EXPECT_TRUE(m->HasWave(3)) << "the scan goes on after it";
}

// The WAV file as Python's wave module reads it: channels, sample width, rate, frames and the first bytes.
std::string ReadByWaveModule(const std::string& path) {
  // The path goes to the shell in single quotes, so it must not contain one itself. python3 has to
  // be on the search path.
  const std::string command =
      "python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); "
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), list(w.readframes(6)))\" '" +
      path + "'";
  std::string out;
  // If the command cannot be started the text stays empty, and the comparison in the test fails
  // instead of being skipped.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) out += line;
    ::pclose(p);
  }
  return out;
}

TEST_F(VendalSignals, VoiceNotesBecomeWavFilesAndEvents) {
  auto m = Open(BuildCard());
  ASSERT_TRUE(m);
  auto exam = m->ReadExam(nullptr);
  ASSERT_TRUE(exam);
  ASSERT_EQ(exam->rowCount, 4);
  const std::string folder = dir_ + "rec.snd";
  fs::create_directories(folder);
  // The temporary stream is closed at the end of this statement, so the old file is complete on
  // disk before the next call looks for it.
  std::ofstream(folder + "/old.wav") << "old";
  // The call removes the old files and also writes the new notes: 2 matches the two notes read
  // back below, not the single old file.
  EXPECT_EQ(m->DeleteWaveFiles(folder), 2);
  EXPECT_FALSE(fs::exists(folder + "/old.wav")) << "the old notes go first";
  // The note recorded before the monitoring's start keeps its plain index and becomes no event.
  EXPECT_EQ(ReadByWaveModule(folder + "/000000.wav"), "1 1 3990 801 [128, 128, 128, 128, 128, 128]\n");
  // The name is the index in six hex digits. A note from the monitoring itself has 0x10000 added
  // to its session index, so session 1 becomes 010001.
  EXPECT_EQ(ReadByWaveModule(folder + "/010001.wav"), "1 1 3990 801 [0, 0, 0, 0, 1, 1]\n");
  ASSERT_EQ(m->VoiceNotes().size(), 1u);
  EXPECT_EQ(m->VoiceNotes()[0].session, 1);
  EXPECT_EQ(m->VoiceNotes()[0].place, 3) << "after two readings, before the third";

  ASSERT_TRUE(m->ExamAssigned(exam.get()));
  ASSERT_EQ(exam->rowCount, 5);
  // The event takes place 3 and pushes the third reading to row 4, which makes five rows from four
  // readings.
  const TReadingRow& event = exam->Row(3);
  EXPECT_TRUE(event.IsEvent());
  EXPECT_EQ(event.dia, 1) << "the session index";
  EXPECT_EQ(event.flag, 1);
  // Half a second before the third reading, rounded onto its second: moved one minute earlier.
  EXPECT_EQ(exam->Row(4).time * 60 + exam->Row(4).seconds, (8 * 60 + 31) * 60);
  // Rounded, the event would fall on 8:31:00, the same second as the reading it must precede, so
  // it is set to 8:30:00 and the rows stay in time order.
  EXPECT_EQ(event.time, 8 * 60 + 30);
  EXPECT_EQ(event.seconds, 0);
  EXPECT_FALSE(m->ExamAssigned(nullptr));
}

// The header takes 46 bytes: 12 for the RIFF part, 8 + 18 for the format block and 8 for the head
// of the data block. The three samples add 3 bytes at 8 bits and 6 at 16.
TEST(VendalWave, HeaderOfAnEightBitAndASixteenBitFile) {
  struct Case {
    uint16_t bits;
    std::size_t size;
    uint16_t block;
  } cases[] = {{8, 46 + 3, 1}, {16, 46 + 6, 2}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> b = BuildWave(8000, c.bits, {1, -1, 300});
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 49 - 8 = 41 and 52 - 8 = 44.
    EXPECT_EQ(GetU32(b, 4), c.size - 8);
    EXPECT_EQ(GetU32(b, 16), 18u) << "the format block with its extra size";
    EXPECT_EQ(GetU16(b, 20), 1);
    EXPECT_EQ(GetU16(b, 22), 1);
    EXPECT_EQ(GetU32(b, 24), 8000u);
    EXPECT_EQ(GetU32(b, 28), 8000u * c.block);
    EXPECT_EQ(GetU16(b, 32), c.block);
    EXPECT_EQ(GetU16(b, 34), c.bits);
    EXPECT_EQ(GetU32(b, 42), 3u * c.block);
  }
  // The index is written in upper-case hex, padded to six digits, so 10 becomes 00000A; an empty
  // folder stands for the current one.
  EXPECT_EQ(VoiceWavePath("/a/b.snd", 0x10002), "/a/b.snd/010002.wav");
  EXPECT_EQ(VoiceWavePath("", 10), "./00000A.wav");
}

}  // namespace
}  // namespace sfygox
