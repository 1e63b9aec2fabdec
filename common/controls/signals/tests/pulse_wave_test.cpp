// The pulse-wave charts, with the stand-in of the outside analysis library beside the device library so
// that an evaluated raw record carries its supra-systolic waves.
#include "controls/signals/oscil_charts.h"

#include <sfygox/sfygox.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pulvo {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "signal_pulse_wave_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class PulseWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // A copy: the library opens a file for one user at a time, and other tests read the archive too.
    const QString copy = Dir.filePath("DIP00005.kvf");
    ASSERT_TRUE(QFile::copy(PULVO_SAMPLE_DIR "/DIP00005.kvf", copy));
    File = ::OpenKVFFile(QFile::encodeName(copy).constData());
    ASSERT_GT(File, 0);
    for (int row = 1; row <= ::GetMeasCount(File) && Process == -1; ++row) {
      if (::GetMeasType(File, row) != 1 || ::WaveExist(File, row) == SFX_FALSE) continue;
      Process = ::OpenMeasProcess(File, row);
    }
    ASSERT_NE(Process, -1);
    ::EvaluateProcessMarkEdit(Process);
    Chart.resize(400, 200);
    PreparePulseWaveChart(&Chart, "Brachial artery", Qt::darkBlue);
  }
  void TearDown() override {
    if (Process != -1) ::FreeMeasProcess(Process);
    if (File > 0) ::FreeKVFFile(File);
  }

  bool AppReady = (App(), true);  // the chart below needs the application object
  QTemporaryDir Dir;
  int32_t File = -1;
  int32_t Process = -1;
  TPlotChart Chart;
};

TEST_F(PulseWaveTest, TheChartsHoldTheArmAndAortaWavesAHundredthOfASecondApart) {
  for (int kind : {0, 1}) {
    std::vector<float> wave(SFX_SUPRA_SYSTOLIC_POINTS);
    const int count = kind == 0 ? ::GetSupraSystolic_Arm(Process, wave.data()) : ::GetSupraSystolic_Aorta(Process, wave.data());
    ASSERT_GT(count, 10) << "the stand-in gives waves";
    FillSupraSystolicChart(&Chart, Process, kind);
    ASSERT_EQ(Chart.Series[0].Count(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_DOUBLE_EQ(Chart.Series[0].Points[i].x(), i / 100.0);
      EXPECT_FLOAT_EQ(Chart.Series[0].Points[i].y(), wave[static_cast<size_t>(i)]);
    }
    EXPECT_DOUBLE_EQ(Chart.BottomAxis().DesiredIncrement, 0.05);
  }
}

TEST_F(PulseWaveTest, WithoutARecordOrForAnotherKindTheChartIsEmptied) {
  FillSupraSystolicChart(&Chart, Process, 0);
  ASSERT_GT(Chart.Series[0].Count(), 0);
  FillSupraSystolicChart(&Chart, -1, 0);
  EXPECT_EQ(Chart.Series[0].Count(), 0);
  FillSupraSystolicChart(&Chart, Process, 2);
  EXPECT_EQ(Chart.Series[0].Count(), 0);
}

}  // namespace
}  // namespace pulvo
