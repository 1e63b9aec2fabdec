// Downloads of simulated monitors into KVF files, through the exports: the readings of the file against the
// simulator's directory, raw records by load mode, appending, saving into a file the library holds open,
// user breaks, dumps.
#include <fstream>
#include <set>
#include <iterator>

#include "kvf/kvf_file.h"
#include "kvf/write_steps.h"
#include "link/protocol.h"
#include "monitor_fixture.h"
#include "process/meas_process.h"
#include "sim_protocol.h"
#include "sim_recording.h"

namespace sfygox {
namespace {

// The readings of an open file against the simulator's directory.
// With auscultation, the monitor keeps auscultatory values (a tones channel and the mode bit in its block).
void ExpectReadings(int32_t h, const std::vector<monitorsim::SimReading>& expected, uint8_t model,
                    bool auscultation = false) {
  // A failed ASSERT leaves this helper but not the calling test. The count is checked first so
  // that the reading numbers asked for below, 1 to expected.size(), exist in the file.
  ASSERT_EQ(GetMeasCount(h), static_cast<int16_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const monitorsim::SimReading& e = expected[i];
    MeasRecBuffers b;
    ASSERT_TRUE(GetMeasRec(h, static_cast<int32_t>(i + 1), &b.rec)) << i;
    SCOPED_TRACE("reading " + std::to_string(i + 1));
    EXPECT_EQ(b.rec._MeasNum, static_cast<int16_t>(i + 1));
    EXPECT_EQ(b.rec._Time, e.minutes);
    EXPECT_EQ(b.rec._SECU, e.seconds);
    EXPECT_EQ(b.rec._ERR, e.ErrorIndex());
    EXPECT_STREQ(b.rec._Comment, e.Comment().c_str());
    // The four values are compared for error code 0 alone. A test that wants particular values
    // checked must clear the code first, as the model 5 case below does.
    if (e.errorCode == 0) {
      EXPECT_EQ(b.rec._SYS, e.sys);
      EXPECT_EQ(b.rec._MBP, e.mbp);
      EXPECT_EQ(b.rec._DIA, e.dia);
      EXPECT_EQ(b.rec._HRT, e.hr);
    }
    if (model >= 2) {
      // The cause as the monitor's own table reads the bytes it sent.
      EXPECT_EQ(b.rec._MeasCause, static_cast<uint8_t>(monitorsim::DecodeCause(model, e.CauseAsSent(model))));
    }
    if (model >= 3) {
      EXPECT_EQ(b.rec._VBAT, e.vbat);
      // The record shows twice the byte the monitor keeps, so 61 reads as 122. Further down a
      // temperature byte of 0xFF reads as -1, no temperature.
      EXPECT_EQ(b.rec._MAP_Before_Tsr1, e.tsrBefore * 2);
      EXPECT_EQ(b.rec._MAP_Before_Activity, e.activityBefore);
      EXPECT_EQ(b.rec._MAP_Before_X_Angle, e.anglesBefore[0]);
      EXPECT_EQ(b.rec._MAP_Before_Z1_Angle, e.anglesBefore[3]);
      EXPECT_EQ(b.rec._MAP_Before_Temperature, e.tempBefore == 0xFF ? -1 : e.tempBefore);
      EXPECT_EQ(b.rec._MAP_After_Y_Angle, e.anglesAfter[1]);
      EXPECT_EQ(b.rec._MAP_SN, e.sensorSerial);
      // Without auscultation, and for a failed reading, both values must be 0. Otherwise the
      // systolic one gets the offset 48 and the diastolic one none: 120 and 70 in the monitor read
      // as 168 and 70.
      const bool ausc = auscultation && e.errorCode == 0;
      EXPECT_EQ(b.rec._SYS_A, ausc ? e.sysA + 48 : 0);
      EXPECT_EQ(b.rec._DIA_A, ausc ? e.diaA : 0);
    }
  }
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so a comparison
// of two results says something only when the first file is known to exist.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for a folder as well as for a file.
bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// The raw record stored in a file against the one the simulated monitor held: steps, peaks, second
// indexes and the sample bytes of every array.
void ExpectRawRecord(const std::string& path, int number, const monitorsim::SimRaw& sim) {
  // Opens the file directly and not through a caller's handle; the tests below free their handles
  // before they call this helper.
  auto file = TKVFFile::Init(path, {}, TKVFMode::Open);
  ASSERT_EQ(file->Code(), kvfOk);
  std::unique_ptr<TMeasProcess> p = file->LoadWave(number);
  ASSERT_NE(p, nullptr) << number;
  EXPECT_EQ(p->readingNumber, number);
  EXPECT_EQ(p->block, ExpectedBlock(sim)) << "steps, peaks and second indexes of reading " << number;
  ASSERT_EQ(p->NumOfArrays(), static_cast<int>(sim.channels.size()));
  int32_t total = 0;
  for (const auto& c : sim.channels) total += static_cast<int32_t>(c.size());
  EXPECT_EQ(p->totalDataBytes, total) << number;
  for (int a = 1; a <= p->NumOfArrays(); ++a) {
    const auto& want = sim.channels[static_cast<std::size_t>(a - 1)];
    const auto& got = p->data[static_cast<std::size_t>(a - 1)];
    ASSERT_EQ(static_cast<std::size_t>(p->ArrayByteSize(a)), want.size()) << "array " << a << " of reading " << number;
    // The stored buffer may be longer than the array in it: ArrayByteSize gives the exact length,
    // and the comparison covers that part. Arrays are numbered from 1, the vectors that hold them
    // from 0.
    ASSERT_GE(got.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()))
        << "samples of array " << a << " of reading " << number;
  }
}

class MonitorDownload : public MonitorFixture {
 protected:
  // A monitor's first readings downloaded into path and opened under a handle, as a program holds a file;
  // then the same monitor with all its readings, opened for the next download. Answers the handle.
  int32_t FileOfTheFirstHalfThenTheWholeMonitor(uint8_t model, const std::string& path) {
    const monitorsim::SimRecording full = SampleRecording(Profile(1, 4), model);
    // On return recording_ still holds the first half while image_ holds the whole, so callers
    // compare with image_.readings. Of nine readings the first file gets four.
    recording_ = full;
    recording_.readings.resize(full.readings.size() / 2);
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = model}));
    // EXPECT and not ASSERT, which needs a function without a result. After a failure the helper
    // goes on and may answer a handle that is not above 0.
    EXPECT_EQ(Download(path), SFX_DATA_SAVED);
    const int32_t h = OpenKVFFile(path.c_str());
    EXPECT_GT(h, 0);
    sim_->Stop();
    StartMonitor(image_ = monitorsim::BuildMemoryImage(full, {.model = model}));
    // Set after the first download, so the first half was saved under the load mode the test came
    // with. The monitor is left open, and callers go straight on to Save.
    SetLoadMode(1);
    EXPECT_EQ(Open(), SFX_OK);
    return h;
  }
};

TEST_F(MonitorDownload, ReadingsOfTheFileEqualTheMonitorsDirectory) {
  struct Case {
    uint8_t model;
    int profile;
    int hours;
    int startDay;  // 0: the profile's
    const char* why;
  };
  const Case cases[] = {
      {0, 1, 0, 0, "model 0, a whole day: times run past midnight"},
      {2, 4, 0, 0, "model 2, two days; an odd start day keeps the directory inverted"},
      {3, 2, 30, 12, "model 3 with extended values, an even start day"},
      {4, 0, 0, 0, "model 4, the offsets of 48"},
      {5, 0, 8, 20, "model 5: no offsets, values past 255 in the high bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    recording_ = SampleRecording(Profile(c.profile, c.hours), c.model);
    if (c.startDay > 0) recording_.prog.day = static_cast<uint8_t>(c.startDay);
    auto& readings = recording_.readings;
    // Readings at the indexes 1 to 3 are changed below; this check keeps those indexes in range.
    ASSERT_GT(readings.size(), 4u);
    if (c.model >= 2) {
      using monitorsim::SimCause;
      // Models from 3 on get two AfterRst causes here; model 2 gets a repeated and a planned
      // reading in their place. ExpectReadings decodes the cause from the bytes as sent, so the
      // change is seen through the monitor's own coding.
      readings[1].cause = SimCause::kEventButton;
      readings[2].cause = c.model == 2 ? SimCause::kRepeat : SimCause::kEventOrtoAfterRst;
      readings[3].cause = c.model == 2 ? SimCause::kPlanned : SimCause::kPlannedAfterRst;
    }
    if (c.model == 5) {
      // The code is cleared because ExpectReadings skips the values of a failed reading. Each of
      // the four values is past one byte: 300 is 256 + 44, so a lost high bit would read as 44.
      readings[2].errorCode = 0;
      readings[2].sys = 300;
      readings[2].mbp = 262;
      readings[2].dia = 257;
      readings[2].hr = 258;
    }
    image_ = monitorsim::BuildMemoryImage(recording_, {.model = c.model});
    StartMonitor(image_);
    const std::string path = dir_ + "m" + std::to_string(c.model) + ".kvf";
    ASSERT_EQ(Download(path), SFX_DATA_SAVED);
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0) << int{GetCurrentWizardState()};
    ExpectReadings(h, image_.readings, c.model);
    // Times count on from the start day's midnight and do not return to 0: ten past one on the
    // second day is 25 * 60 + 10 = 1510. Only cases that keep the profile's full length reach that
    // far.
    if (c.hours == 0) {
      EXPECT_GT(image_.readings.back().minutes, 1440) << "the recording runs past midnight";
    }
    BPInfoBuffers info;
    ASSERT_TRUE(GetMeasInfo(h, &info.rec));
    EXPECT_STREQ(info.rec._PatID, recording_.prog.patId.c_str());
    EXPECT_EQ(info.rec._DateInit._Day, recording_.prog.day);
    FreeKVFFile(h);
    sim_->Stop();
  }
}

TEST_F(MonitorDownload, TheProgrammedAgeComesBackInTheRecord) {
  // The age the monitor was programmed with is the record's: in its header (the archive's column) and as the
  // patient's age text (the patient page); an age that is no patient's leaves the text empty.
  struct Case {
    uint8_t model;
    uint8_t age;
    const char* text;
  };
  // The ages lie on both sides of two limits. Age 2 is below 3 and must read back as 0 with an
  // empty text; 7 is within the child range, which ends at 14; 52 is outside it.
  for (const Case& c : {Case{0, 52, "52"}, Case{3, 52, "52"}, Case{5, 7, "7"}, Case{3, 2, ""}}) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", age " + std::to_string(c.age));
    recording_ = SampleRecording(Profile(1, 1), c.model);
    recording_.prog.age = c.age;
    recording_.prog.child = c.age <= 14;
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = c.model}));
    ASSERT_EQ(Open(), SFX_OK);
    BPInfoBuffers shown;
    ASSERT_TRUE(GetCurrentBPInfo(&shown.rec));
    EXPECT_EQ(shown.rec._PatAge, c.age >= 3 ? c.age : 0) << "the monitor's programming as read back";
    const std::string path = dir_ + "age" + std::to_string(c.model) + "_" + std::to_string(c.age) + ".kvf";
    ASSERT_EQ(Save(path), SFX_DATA_SAVED);
    // With the monitor gone, what follows can come from the file alone; it is compared with the
    // age shown while the monitor was open.
    sim_->Stop();
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0) << int{GetCurrentWizardState()};
    BPInfoBuffers info;
    ASSERT_TRUE(GetMeasInfo(h, &info.rec));
    EXPECT_EQ(info.rec._PatAge, shown.rec._PatAge);
    caller::PatData patient;
    ASSERT_TRUE(GetPatData(h, &patient.rec));
    EXPECT_STREQ(patient.rec._Age, c.text);
    FreeKVFFile(h);
  }
}

TEST_F(MonitorDownload, TheSignatureOfAFileIsTheSignatureOfItsMonitor) {
  // A record keeps its monitor's information; its signature needs neither the monitor nor a link, and says
  // what the monitor itself said.
  for (const uint8_t model : {0, 4}) {
    SCOPED_TRACE("model " + std::to_string(model));
    recording_ = SampleRecording(Profile(1, 2), model);
    image_ = monitorsim::BuildMemoryImage(recording_, {.model = model});
    StartMonitor(image_);
    // Four different bytes make the order visible: the signature holds the number with its highest
    // byte first, 0x0A at 2 and 0x0D at 5.
    sim_->model().SetSerialNumber(0x0A0B0C0D);
    // Taken after the serial number is set and before the simulator stops, so it is the block the
    // monitor had at the download.
    const std::array<uint8_t, 226> block = sim_->model().InfoBlock();
    const std::string path = dir_ + "sig" + std::to_string(model) + ".kvf";
    ASSERT_EQ(Download(path), SFX_DATA_SAVED);
    sim_->Stop();
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0) << int{GetCurrentWizardState()};
    SfxSignatureRecord sig{};
    ASSERT_TRUE(ReadSignatureFromKVF(h, &sig));
    EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
    // The signature is no straight copy of the information block: block byte 13 lands at 8, byte
    // 36 at 29 and byte 91 at 80, shifts of 5, 7 and 11. A check at one place would therefore not
    // vouch for the others.
    const struct {
      std::size_t at;
      uint8_t value;
      const char* what;
    } fields[] = {
        {2, 0x0A, "serial number, first byte"},
        {5, 0x0D, "serial number, last byte"},
        {8, block[13], "the mode byte"},
        {29, block[36], "the first text byte"},
        {79, model, "the model byte"},
        {80, block[91], "the channel count"},
    };
    for (const auto& f : fields) EXPECT_EQ(sig.Bytes[f.at], f.value) << f.what;
    FreeKVFFile(h);
  }
}

TEST_F(MonitorDownload, EveryFieldOfTheSimulatorsOwnRecordsComesThrough) {
  // Two days with a tones channel: every error code group, unknown codes with their comments, every cause
  // a model writes (and a cause byte no cause has), model 5's high bits, auscultatory values, and an
  // entry whose end position was never written.
  for (const uint8_t model : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE("model " + std::to_string(model));
    recording_ = monitorsim::GenerateRecording(4, model, model >= 3 ? 48 : 24);
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = model}));
    const bool raws = model == 3;  // the raw records of one model are enough
    SetLoadMode(raws ? 1 : 0);
    const std::string path = dir_ + "own" + std::to_string(model) + ".kvf";
    ASSERT_EQ(Download(path), SFX_DATA_SAVED);
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    ExpectReadings(h, image_.readings, model, model >= 3);
    std::set<uint8_t> causes, errors;
    int unknownCodes = 0, lostPositions = 0;
    for (std::size_t i = 0; i < image_.readings.size(); ++i) {
      const monitorsim::SimReading& r = image_.readings[i];
      // The cause is taken from the bytes as sent, not from the simulator's own field, so the set
      // holds what the model can really express.
      causes.insert(static_cast<uint8_t>(monitorsim::DecodeCause(model, r.CauseAsSent(model))));
      errors.insert(r.ErrorIndex());
      unknownCodes += r.errorCode != 0 && r.ErrorIndex() == monitorsim::kUnknownErrorIndex;
      lostPositions += r.noPosition;
      if (raws) {
        EXPECT_EQ(WaveExist(h, static_cast<int32_t>(i + 1)) != 0, r.raw != nullptr) << "reading " << i + 1;
      }
    }
    // From here to the end of the model 5 check the generated data is tested, not the library. If
    // the generator gave no unknown codes or too few causes, ExpectReadings would still pass but
    // would have shown much less.
    EXPECT_GE(unknownCodes, 2) << "codes no table holds (57 and 255)";
    EXPECT_GE(errors.size(), 6u);
    if (model >= 3) {
      EXPECT_EQ(causes.size(), 14u) << "planned, repeated, unknown and the eleven others";
      EXPECT_EQ(lostPositions, 1);
    }
    if (model == 5) {
      const auto high = std::find_if(image_.readings.begin(), image_.readings.end(), [](const auto& r) { return r.sys > 255; });
      EXPECT_NE(high, image_.readings.end()) << "a reading past 255";
    }
    // The handle is freed before ExpectRawRecord opens the same file by itself. The first three
    // raw records stand for the rest, and models other than 3 skip the loop.
    FreeKVFFile(h);
    int rawChecked = 0;
    for (std::size_t i = 0; raws && i < image_.readings.size() && rawChecked < 3; ++i) {
      if (!image_.readings[i].raw) continue;
      ExpectRawRecord(path, static_cast<int>(i + 1), *image_.readings[i].raw);
      ++rawChecked;
    }
    sim_->Stop();
  }
}

TEST_F(MonitorDownload, RawRecordsFollowTheLoadMode) {
  pulvo::samplegen::TProfile profile = Profile(0, 3);
  // Load mode 2 can be told from the other two only if the recording has doubtful readings and
  // good ones. The failed share and the movement set on every third reading (1, 4, 7 and so on)
  // provide the doubtful ones.
  profile.failedShare = 0.3;
  std::array<std::vector<bool>, 3> stored;
  for (int mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE("load mode " + std::to_string(mode));
    // Built anew from the same profile in each round, so that the counts of the modes can be
    // compared after the loop.
    recording_ = SampleRecording(profile, 4);
    for (std::size_t i = 0; i < recording_.readings.size(); i += 3)
      recording_.readings[i].changesAfter = 2;  // the patient moved during these readings
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = 4}));
    SetLoadMode(mode);
    const std::string path = dir_ + "mode" + std::to_string(mode) + ".kvf";
    ASSERT_EQ(Download(path), SFX_DATA_SAVED);
    if (mode > 0) {
      EXPECT_EQ(GetPercentDone(), 100);
    }
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    for (std::size_t i = 0; i < image_.readings.size(); ++i) {
      const auto n = static_cast<int32_t>(i + 1);
      MeasRecBuffers b;
      ASSERT_TRUE(GetMeasRec(h, n, &b.rec));
      const bool has = image_.readings[i].raw != nullptr;
      // A range test, so it depends on the order of the quality values: everything from mq_Error
      // to mq_WrongSDRatio, both included, counts as doubtful. A value added between them would be
      // counted too.
      const bool doubtful = b.rec._Quality >= mq_Error && b.rec._Quality <= mq_WrongSDRatio;
      // Mode 1 stores each raw record the monitor has, mode 2 those of doubtful readings, mode 0
      // none. A reading without a raw record stays without one in every mode.
      const bool expected = mode == 1 ? has : mode == 2 ? has && doubtful : false;
      EXPECT_EQ(WaveExist(h, n) != 0, expected) << "reading " << n << " quality " << int{b.rec._Quality};
      stored[static_cast<std::size_t>(mode)].push_back(WaveExist(h, n) != 0);
    }
    FreeKVFFile(h);
    if (mode == 1) {
      for (std::size_t i = 0; i < image_.readings.size(); ++i)
        if (image_.readings[i].raw) ExpectRawRecord(path, static_cast<int>(i + 1), *image_.readings[i].raw);
    }
    sim_->Stop();
  }
  const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
  EXPECT_GT(count(stored[2]), 0) << "some readings are doubtful";
  // Together the two limits keep mode 2 from passing as a copy of another mode: more than none, as
  // mode 0 would give, and fewer than mode 1.
  EXPECT_LT(count(stored[2]), count(stored[1])) << "and some are not";
}

TEST_F(MonitorDownload, BlocksSentTwiceWithTheSameBadCrcAreTakenAndTheDownloadIsWhole) {
  // A table-driven monitor whose memory blocks come with a wrong CRC, the same one each time a block is
  // asked for: the second alike answer is taken instead of asking until the attempts run out and failing
  // the whole download.
  recording_ = SampleRecording(Profile(1, 2), 3);
  StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = 3}));
  constexpr int kDamagedReads = 40;  // twenty blocks, each sent twice with its wrong CRC
  sim_->model().AddFault({monitorsim::FaultKind::kCorruptCrc, monitorsim::table::kReadQuarter, kDamagedReads});
  SetLoadMode(1);
  const std::string path = dir_ + "badcrc.kvf";
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  // TakeFault answers whether a damaged answer is still waiting. False means that all 40 were used
  // up, so the download really went through the bad blocks; a recording too short to need them
  // would fail here.
  EXPECT_FALSE(sim_->model().TakeFault(monitorsim::FaultKind::kCorruptCrc, monitorsim::table::kReadQuarter))
      << "every damaged answer was asked for";
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0) << int{GetCurrentWizardState()};
  ExpectReadings(h, image_.readings, 3);
  FreeKVFFile(h);
  for (std::size_t i = 0; i < image_.readings.size(); ++i)
    if (image_.readings[i].raw) ExpectRawRecord(path, static_cast<int>(i + 1), *image_.readings[i].raw);
}

TEST_F(MonitorDownload, AppendingAddsTheNewReadingsAndKeepsThePatient) {
  const std::string path = dir_ + "append.kvf";
  monitorsim::SimRecording full = SampleRecording(Profile(1, 4), 3);
  recording_ = full;
  recording_.readings.resize(full.readings.size() / 2);
  image_ = monitorsim::BuildMemoryImage(recording_, {.model = 3});
  StartMonitor(image_);
  SetLoadMode(1);
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  // The monitor knows neither this age nor this name, so finding them after the second download
  // proves that the old file's patient was kept. UpdateKVFFile writes them into the file before
  // the handle is given up.
  ASSERT_TRUE(SetPatientAge(h, 61));
  ASSERT_TRUE(SetPatientName(h, "Okafor-Eze"));
  ASSERT_TRUE(UpdateKVFFile(h));
  FreeKVFFile(h);
  sim_->Stop();

  // The same monitor two hours later.
  recording_ = full;
  image_ = monitorsim::BuildMemoryImage(recording_, {.model = 3});
  StartMonitor(image_);
  // Without append mode the download would replace the file, and the age and name entered above
  // would go with it.
  SetAppendMode(SFX_TRUE);
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  ExpectReadings(h, image_.readings, 3);
  BPInfoBuffers info;
  ASSERT_TRUE(GetMeasInfo(h, &info.rec));
  EXPECT_EQ(info.rec._PatAge, 61) << "the patient of the old file is kept";
  EXPECT_STREQ(info.rec._PatName, "Okafor-Eze");
  // Load mode 1 is still set from the first download, so raw records are expected for the old
  // readings and the new ones alike.
  for (std::size_t i = 0; i < image_.readings.size(); ++i)
    EXPECT_EQ(WaveExist(h, static_cast<int32_t>(i + 1)) != 0, image_.readings[i].raw != nullptr) << i + 1;
  FreeKVFFile(h);
}

TEST_F(MonitorDownload, AFileWithAllTheReadingsGetsOnlyTheMissingRawRecords) {
  const std::string path = dir_ + "again.kvf";
  StartRecording(3, Profile(1, 3));
  ASSERT_EQ(Download(path), SFX_DATA_SAVED) << "readings only (load mode 0)";
  int32_t h = OpenKVFFile(path.c_str());
  ASSERT_TRUE(SetPatientAge(h, 58));
  ASSERT_TRUE(UpdateKVFFile(h));
  FreeKVFFile(h);

  // The monitor is unchanged, so its readings are in the file already and the raw records are what
  // is missing. The age set above shows whether the exam was written anew.
  SetLoadMode(1);
  SetAppendMode(SFX_TRUE);
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  h = OpenKVFFile(path.c_str());
  BPInfoBuffers info;
  ASSERT_TRUE(GetMeasInfo(h, &info.rec));
  EXPECT_EQ(info.rec._PatAge, 58) << "the exam was left as it was";
  ExpectReadings(h, image_.readings, 3);
  for (std::size_t i = 0; i < image_.readings.size(); ++i)
    EXPECT_EQ(WaveExist(h, static_cast<int32_t>(i + 1)) != 0, image_.readings[i].raw != nullptr) << i + 1;
  FreeKVFFile(h);
  // The third download finds neither readings nor raw records to add. The length is compared and
  // not the bytes.
  const std::size_t size = FileBytes(path).size();
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  EXPECT_EQ(FileBytes(path).size(), size) << "nothing missing, nothing added";
}

TEST_F(MonitorDownload, SavingIntoAFileTheLibraryHoldsOpenKeepsTheCallersHandle) {
  const std::string path = dir_ + "open.kvf";
  const int32_t h = FileOfTheFirstHalfThenTheWholeMonitor(4, path);
  const int16_t before = GetMeasCount(h);
  ASSERT_GT(before, 0);
  // Refusals leave the library idle and the handle as it was.
  SetAppendMode(SFX_TRUE);
  // A save into an open file needs append mode and no new identifier; each of the two refusals
  // breaks one of these rules. Neither closes the monitor, as the accepted save below goes on
  // without a new open.
  EXPECT_EQ(Save(path, "OTHER01"), SFX_FILE_SAVE_ERROR) << "a new identifier for an open file";
  EXPECT_FALSE(InProgress());
  SetAppendMode(SFX_FALSE);
  EXPECT_EQ(Save(path), SFX_FILE_SAVE_ERROR) << "replacing an open file";
  EXPECT_EQ(GetMeasCount(h), before);

  SetAppendMode(SFX_TRUE);
  ASSERT_EQ(Save(path), SFX_DATA_SAVED);
  EXPECT_EQ(GetMeasCount(h), static_cast<int16_t>(image_.readings.size())) << "the handle shows the new file";
  ExpectReadings(h, image_.readings, 4);
  for (std::size_t i = 0; i < image_.readings.size(); ++i)
    EXPECT_EQ(WaveExist(h, static_cast<int32_t>(i + 1)) != 0, image_.readings[i].raw != nullptr) << i + 1;
  EXPECT_TRUE(UpdateKVFFile(h)) << "and writes into it";
  EXPECT_TRUE(FreeKVFFile(h));
  // The one entry is open.kvf itself; a work file left behind would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
      << "no work file is left";
}

TEST_F(MonitorDownload, AFailedSaveIntoAnOpenFileLeavesTheHandleAndTheFile) {
  const std::string path = dir_ + "kept.kvf";
  const int32_t h = FileOfTheFirstHalfThenTheWholeMonitor(3, path);
  const int16_t before = GetMeasCount(h);
  const std::vector<uint8_t> bytes = FileBytes(path);
  // Added after the helper has opened the monitor, so that the save meets the refusals and the
  // open does not. A thousand of them are meant to outlast the repeated attempts at a block.
  sim_->model().AddFault({monitorsim::FaultKind::kRefuse, tabled::kMemoryReadEntry, 1000});
  SetAppendMode(SFX_TRUE);
  EXPECT_EQ(Save(path), SFX_COMMUNICATION_ERROR);
  EXPECT_EQ(GetMeasCount(h), before) << "the caller's handle still holds the old file";
  EXPECT_EQ(FileBytes(path), bytes) << "the old file is untouched";
  EXPECT_TRUE(FreeKVFFile(h));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(MonitorDownload, AnOpenFileThatAnotherProgramRewroteIsNotAppendedTo) {
  const std::string path = dir_ + "rewritten.kvf";
  const int32_t h = FileOfTheFirstHalfThenTheWholeMonitor(3, path);
  const int16_t before = GetMeasCount(h);
  // Another program writes the file anew where it is (as cp does), ignoring the library's lock.
  std::vector<uint8_t> theirs = FileBytes(path);
  // The extra 512 zero bytes make the other program's file differ from the one behind the handle,
  // in length as well as in content.
  theirs.resize(theirs.size() + 512, 0);
  {
    // The block ends the stream's life, so the bytes are written out before Save looks at the
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(theirs.data()), static_cast<std::streamsize>(theirs.size()));
  }
  SetAppendMode(SFX_TRUE);
  EXPECT_EQ(Save(path), SFX_FILE_SAVE_ERROR);
  EXPECT_EQ(GetMeasCount(h), before) << "the caller's handle holds what it held";
  EXPECT_EQ(FileBytes(path), theirs) << "the other program's file is left as it wrote it";
  EXPECT_TRUE(FreeKVFFile(h));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

// The memory quarter (the word a table-driven read asks for) that holds the end of the last raw record.
int LastRawQuarter(const monitorsim::MemoryImage& image) {
  // rawEnd is one past the last byte, hence the - 1: an end of 5120 belongs to quarter 5119 / 512
  // = 9, while 5120 / 512 = 10 would be the quarter after it. The image must hold at least one raw
  // record, since an end of 0 would wrap around.
  uint32_t end = 0;
  for (const monitorsim::SimReading& r : image.readings)
    if (r.raw) end = std::max(end, r.rawEnd);
  return static_cast<int>((end - 1) / 512);
}

TEST_F(MonitorDownload, ABreakDuringTheRawRecordsKeepsWhatWasSaved) {
  StartRecording(3, Profile(1, 6));
  SetLoadMode(1);
  ASSERT_EQ(Open(), SFX_OK);
  // Slows the line from here on: the open before it stays quick, and the save lasts long enough
  // for the break to fall among the raw records.
  sim_->SetPaceBaud(115200);
  // The monitor never sends the end of the last raw record: the download cannot be over before the break.
  sim_->model().AddFault({monitorsim::FaultKind::kSilence, monitorsim::table::kReadQuarter, 1000000, LastRawQuarter(image_)});
  const std::string path = dir_ + "break.kvf";
  ASSERT_TRUE(SaveMonitorDataToFile(path.c_str()));
  // Until the first raw records are in (the percent of the open shows until the save starts counting).
  for (uint8_t p = GetPercentDone(); InProgress() && (p == 0 || p == 100); p = GetPercentDone())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SetUserBreak();
  // The readings go into the file ahead of the raw records, so a break at this point leaves a file
  // that opens and holds every reading. The state says so, in contrast to SFX_USER_ABORT, where
  // nothing new was saved.
  EXPECT_EQ(Wait(), SFX_DOWNLOAD_CANCELLED_SAVED);
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetMeasCount(h), static_cast<int16_t>(image_.readings.size())) << "every reading is saved";
  int waves = 0, raws = 0;
  for (std::size_t i = 0; i < image_.readings.size(); ++i) {
    waves += WaveExist(h, static_cast<int32_t>(i + 1)) != 0;
    raws += image_.readings[i].raw != nullptr;
  }
  // Some raw records must be in and some missing; otherwise the break came too early or too late
  // to show anything.
  EXPECT_GT(waves, 0);
  EXPECT_LT(waves, raws) << "the raw records after the break are not";
}

TEST_F(MonitorDownload, ABreakBeforeAnythingIsWrittenIsABreakEvenWhenTheFileExists) {
  StartRecording(0, Profile(1, 4));
  const std::string path = dir_ + "old.kvf";
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  const std::vector<uint8_t> bytes = FileBytes(path);
  ASSERT_EQ(Open(), SFX_OK);
  sim_->SetPaceBaud(57600);
  ASSERT_TRUE(SaveMonitorDataToFile(path.c_str()));
  // The break follows the start at once and the line is slow, so it comes before the first write.
  // The file from the earlier download must not make the result look like a partly saved one.
  SetUserBreak();
  EXPECT_EQ(Wait(), SFX_USER_ABORT) << "nothing new was saved";
  EXPECT_EQ(FileBytes(path), bytes);
}

// Counts what lies directly in the folder; a subfolder counts as one entry and its content is not
// looked at. The folder must exist, as the iterator throws otherwise.
std::size_t EntriesOf(const std::string& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST_F(MonitorDownload, ADownloadThatFailsNeverReplacesTheTarget) {
  enum class TFault { CableCut, DiskFullEarly, DiskFullInTheRawRecords };
  struct Case {
    TFault fault;
    bool oldFile;
    uint8_t state;
    const char* why;
  };
  const Case cases[] = {
      {TFault::CableCut, true, SFX_COMMUNICATION_ERROR, "the line ends during the raw records, an old file"},
      {TFault::DiskFullEarly, true, SFX_FILE_SAVE_ERROR, "the disk is full at the file's head, an old file"},
      {TFault::DiskFullInTheRawRecords, false, SFX_FILE_SAVE_ERROR, "the disk fills during the raw records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts in an empty folder, so the count at its end is exact: one entry with an old
    // file, none without.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    const std::string path = dir_ + "target.kvf";
    std::vector<uint8_t> old;
    if (c.oldFile) {
      // The old file comes from another profile and a shorter time than the new download, so a
      // replaced target would show in the bytes.
      StartRecording(3, Profile(0, 2));
      ASSERT_EQ(Download(path), SFX_DATA_SAVED);
      old = FileBytes(path);
      sim_->Stop();
    }
    StartRecording(3, Profile(1, 4));
    SetLoadMode(1);
    // The open comes before a fault is set, so that each fault strikes the save and the open
    // itself succeeds.
    ASSERT_EQ(Open(), SFX_OK);
    // The number decides how far the save gets: 3 stops it at the head of the file, 120 lets the
    // head through and stops it among the raw records.
    if (c.fault == TFault::DiskFullEarly) ArmWriteFault(3, TWriteFault::Fail);
    if (c.fault == TFault::DiskFullInTheRawRecords) ArmWriteFault(120, TWriteFault::Fail);
    // The line goes dead before the end of the last raw record: the monitor never sends it.
    if (c.fault == TFault::CableCut)
      sim_->model().AddFault({monitorsim::FaultKind::kSilence, monitorsim::table::kReadQuarter, 1000000, LastRawQuarter(image_)});
    ASSERT_TRUE(SaveMonitorDataToFile(path.c_str()));
    EXPECT_EQ(Wait(), c.state);
    // Taken back before the next case, whose own download of an old file would run into a fault
    // that is still armed.
    DisarmWriteFault();
    if (c.oldFile)
      EXPECT_EQ(FileBytes(path), old) << "the old record is untouched";
    else
      EXPECT_FALSE(Exists(path)) << "no partial record under the target's name";
    EXPECT_EQ(EntriesOf(dir_), c.oldFile ? 1u : 0u) << "no work file is left";
    sim_->Stop();
  }
}

TEST_F(MonitorDownload, ASecondSaveRefusedAsBusyLeavesTheFirstToComplete) {
  StartRecording(3, Profile(1, 2));
  ASSERT_EQ(Open(), SFX_OK);
  const std::string path = dir_ + "first.kvf";
  ASSERT_TRUE(SaveMonitorDataToFile(path.c_str()));
  // Called while the first save's worker is under way, and refused by the call itself. The busy
  // state must be read before Wait, which then reports the result of the first save.
  EXPECT_FALSE(SaveMonitorDataToFile((dir_ + "second.kvf").c_str()));
  EXPECT_EQ(GetCurrentWizardState(), SFX_BUSY);
  EXPECT_EQ(Wait(), SFX_DATA_SAVED) << "the accepted download completes";
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(dir_ + "second.kvf"));
}

TEST_F(MonitorDownload, ASecondSaveThatWritesNothingIsNoSave) {
  StartRecording(3, Profile(1, 2));
  ASSERT_EQ(Open(), SFX_OK);
  const std::string path = dir_ + "once.kvf";
  // Keeps the monitor open after the first save, so that the second one has a monitor to save from
  // and is judged by what it writes.
  ASSERT_TRUE(SetCloseMonitorAfterSaveKVFFile(SFX_FALSE));
  ASSERT_EQ(Save(path), SFX_DATA_SAVED);
  const std::vector<uint8_t> bytes = FileBytes(path);
  const std::string again = dir_ + "twice.kvf";
  EXPECT_EQ(Save(again), SFX_FILE_SAVE_ERROR) << "a save that writes nothing never reads as saved";
  EXPECT_FALSE(Exists(again));
  EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(MonitorDownload, ANewPatientIdentifierGoesIntoTheFile) {
  StartRecording(2, Profile(1, 2));
  ASSERT_EQ(Open(), SFX_OK);
  const std::string path = dir_ + "new.kvf";
  // The blanks and the tab around the identifier are there to be trimmed; the file must hold the
  // bare NEW0001.
  ASSERT_EQ(Save(path, "  NEW0001\t"), SFX_DATA_SAVED);
  const int32_t h = OpenKVFFile(path.c_str());
  BPInfoBuffers info;
  ASSERT_TRUE(GetMeasInfo(h, &info.rec));
  EXPECT_STREQ(info.rec._PatID, "NEW0001");
}

TEST_F(MonitorDownload, DumpLevelsWriteTheMemoryImage) {
  struct Case {
    uint8_t model;
    int level;
    bool damaged;
    bool dump;
    uint8_t state;
    const char* why;
  };
  const Case cases[] = {
      {0, 3, false, true, SFX_DATA_SAVED, "level 3: the used pages always"},
      {3, 1, false, false, SFX_DATA_SAVED, "level 1: no dump of intact data"},
      {3, 1, true, true, SFX_DATA_DAMAGED, "level 1: the used pages of damaged data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    recording_ = SampleRecording(Profile(1, 2), c.model);
    if (c.damaged) {
      // With the start day d the copies become d + 1 and d + 2, so all three differ and no two of
      // them can outvote the third.
      recording_.prog.bankDay1 = recording_.prog.day + 1;  // the start-day copies disagree
      recording_.prog.bankDay2 = recording_.prog.day + 2;
    }
    StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = c.model}));
    SetDumpLevel(c.level);
    const uint8_t open = Open();
    EXPECT_EQ(open, c.damaged ? SFX_DATA_DAMAGED : SFX_OK);
    BPInfoBuffers info;
    ASSERT_TRUE(GetCurrentBPInfo(&info.rec));  // as a program does before it saves; the state is 0 again
    // Both cases of level 1 use the folder level1/, so the one that expects no dump has to come
    // before the one that writes it.
    const std::string folder = dir_ + "level" + std::to_string(c.level) + "/";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Save(folder + "x.kvf"), c.state);
    const std::string dump = folder + recording_.prog.patId + ".BPM";
    EXPECT_EQ(Exists(dump), c.dump);
    if (c.dump) {
      // The dump must hold the used pages from the first one on and nothing more, so its length is
      // checked exactly and its bytes against the beginning of the image. The recordings here use
      // 2 pages of model 0 and 67 of model 3.
      const std::size_t pages = c.model == 0 ? 2 : 67;
      const std::vector<uint8_t> bytes = FileBytes(dump);
      ASSERT_EQ(bytes.size(), pages * monitorsim::kPageBytes);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image_.memory.begin())) << "the monitor's pages in order";
    }
    CloseCurrMonitor();
    sim_->Stop();
  }
}

TEST_F(MonitorDownload, TheDumpFileNameNeverLeavesTheTargetFolder) {
  recording_ = SampleRecording(Profile(1, 2), 0);
  // The identifier becomes the name of the dump. Taken as it is, it would lead from a/b/ two
  // folders up, to ev.BPM in dir_; with each slash turned into an underscore it stays one plain
  // name, .._.._ev.BPM.
  recording_.prog.patId = "../../ev";
  StartMonitor(image_ = monitorsim::BuildMemoryImage(recording_, {.model = 0}));
  SetDumpLevel(3);
  const std::string folder = dir_ + "a/b/";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(Download(folder + "x.kvf"), SFX_DATA_SAVED);
  EXPECT_TRUE(Exists(folder + ".._.._ev.BPM"));
  EXPECT_FALSE(Exists(dir_ + "ev.BPM"));
}

TEST_F(MonitorDownload, ARawRecordWithABrokenTrailerIsKeptWithoutItsSteps) {
  recording_ = SampleRecording(Profile(1, 2), 3);
  image_ = monitorsim::BuildMemoryImage(recording_, {.model = 3});
  const monitorsim::SimReading& r = image_.readings[1];
  ASSERT_NE(r.raw, nullptr);
  // The trailer ends the record, so its fields are found by counting back from rawEnd. The byte is
  // changed before StartMonitor, so that the simulated monitor sends it this way.
  image_.memory[r.rawEnd - 4] = 3;  // an odd byte count of the peak indexes
  StartMonitor(image_);
  SetLoadMode(1);
  const std::string path = dir_ + "trailer.kvf";
  ASSERT_EQ(Download(path), SFX_DATA_SAVED);
  {
    auto file = TKVFFile::Init(path, {}, TKVFMode::Open);
    std::unique_ptr<TMeasProcess> p = file->LoadWave(2);
    ASSERT_NE(p, nullptr) << "the record is stored";
    EXPECT_EQ(p->block, TProcessBlock{}) << "without its steps and peaks";
    int32_t total = 0;
    for (const auto& ch : r.raw->channels) total += static_cast<int32_t>(ch.size());
    // At least, not exactly: without a valid trailer the stored record may hold more bytes than
    // the samples alone.
    EXPECT_GE(p->totalDataBytes, total) << "with its samples";
  }
  // The record after the broken one must come through whole, steps and peaks included, so the
  // damage stays with its own reading. The block above has let go of the file by now.
  ExpectRawRecord(path, 3, *image_.readings[2].raw);
}

TEST_F(MonitorDownload, AMemoryCardImportChecksItsSourceFolderAndTakesNoTarget) {
  // The source folder is trimmed and must exist (31); no target means the current folder. Without the
  // newest generation's library nothing can be imported (55).
  struct Case {
    const char* source;
    bool target;
    uint8_t state;
    const char* why;
  } cases[] = {
      {nullptr, true, SFX_NULL_ARGUMENT, "no source folder"},
      {"/no/such/card/folder", true, SFX_FILE_NOT_FOUND, "a source folder that does not exist"},
      {"/no/such/card/folder", false, SFX_FILE_NOT_FOUND, "the same without a target"},
      {"  /tmp  ", false, SFX_SDK_NOT_BOUND, "an existing folder, blanks trimmed, no target"},
  };
  const std::string target = dir_ + "card.kvf";
  for (const Case& c : cases) {
    // Set back for each case, so that the state checked below comes from this call and not from
    // the case before.
    SetWizardState(SFX_OK);
    EXPECT_EQ(ImportVendalDataToKVF(c.source, c.target ? target.c_str() : nullptr), SFX_FALSE) << c.why;
    EXPECT_EQ(GetCurrentWizardState(), c.state) << c.why;
    EXPECT_FALSE(InProgress()) << c.why;
  }
}

}  // namespace
}  // namespace sfygox
