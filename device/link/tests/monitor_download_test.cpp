// Downloads of simulated monitors into KVF files, through the exports: the readings of the file against the
// simulator's directory, raw records by load mode, appending, saving into a file the library holds open,
// user breaks, dumps.
#include <fstream>
#include <iterator>

#include "kvf/kvf_file.h"
#include "monitor_fixture.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

// The readings of an open file against the simulator's directory.
void ExpectReadings(int32_t h, const std::vector<monitorsim::SimReading>& expected, uint8_t model) {
  ASSERT_EQ(GetMeasCount(h), static_cast<int16_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const monitorsim::SimReading& e = expected[i];
    MeasRecBuffers b;
    ASSERT_TRUE(GetMeasRec(h, static_cast<int32_t>(i + 1), &b.rec)) << i;
    SCOPED_TRACE("reading " + std::to_string(i + 1));
    EXPECT_EQ(b.rec._MeasNum, static_cast<int16_t>(i + 1));
    EXPECT_EQ(b.rec._Time, e.minutes);
    EXPECT_EQ(b.rec._SECU, e.seconds);
    EXPECT_EQ(b.rec._ERR, e.errorIndex);
    if (e.errorCode == 0) {
      EXPECT_EQ(b.rec._SYS, e.sys);
      EXPECT_EQ(b.rec._MBP, e.mbp);
      EXPECT_EQ(b.rec._DIA, e.dia);
      EXPECT_EQ(b.rec._HRT, e.hr);
    }
    if (model >= 2) EXPECT_EQ(b.rec._MeasCause, e.cause);
    if (model >= 3) {
      EXPECT_EQ(b.rec._VBAT, e.vbat);
      EXPECT_EQ(b.rec._MAP_Before_Tsr1, e.tsrBefore * 2);
      EXPECT_EQ(b.rec._MAP_Before_Activity, e.activityBefore);
      EXPECT_EQ(b.rec._MAP_Before_X_Angle, e.anglesBefore[0]);
      EXPECT_EQ(b.rec._MAP_Before_Z1_Angle, e.anglesBefore[3]);
      EXPECT_EQ(b.rec._MAP_Before_Temperature, e.tempBefore == 0xFF ? -1 : e.tempBefore);
      EXPECT_EQ(b.rec._MAP_After_Y_Angle, e.anglesAfter[1]);
      EXPECT_EQ(b.rec._MAP_SN, e.sensorSerial);
    }
  }
}

using MonitorDownload = MonitorFixture;

TEST_F(MonitorDownload, Smoke) {
  StartRecording(3, Profile(2, 4));
  SetLoadMode(1);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Open(), SFX_OK);
  auto t1 = std::chrono::steady_clock::now();
  const std::string path = dir_ + "a.kvf";
  EXPECT_EQ(Save(path), SFX_DATA_SAVED);
  auto t2 = std::chrono::steady_clock::now();
  std::printf("open %lld ms save %lld ms\n", (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t1-t0).count(), (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t2-t1).count());
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0) << int{GetCurrentWizardState()};
  ExpectReadings(h, image_.readings, 3);
  int waves = 0, simWaves = 0;
  for (std::size_t i = 0; i < image_.readings.size(); ++i) {
    waves += WaveExist(h, static_cast<int32_t>(i + 1)) != 0;
    simWaves += image_.readings[i].raw != nullptr;
  }
  std::printf("readings %zu waves %d sim %d\n", image_.readings.size(), waves, simWaves);
}

}  // namespace
}  // namespace sfygox
