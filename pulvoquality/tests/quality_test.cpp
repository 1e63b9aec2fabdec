// The quality-check window: single mode from the command line, the values of a reading (four columns
// without the auscultatory pair, six with it), a reading with a device error, the curves of the reading's
// raw record, a failed measurement closing the monitor, and "Repeat" only after a good reading.
#include "controls/signals/plot_chart.h"
#include "controls/signals/signal_scales.h"
#include "qu_main_form.h"
#include "util/codepage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// Made once and never deleted, as a process can have just one QApplication. It keeps references to
// argc and argv, so these must be static too.
QApplication& App() {
  static int argc = 1;
  static char name[] = "pulvoquality_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class QualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application must exist before the first widget is made.
    App();
    Window = std::make_unique<TFrmQuMain>();
    Window->resize(1000, 700);
    Window->show();
    Window->RunMeasurement = [this](bool reopen) {
      Reopens.push_back(reopen);
      return Measured;
    };
    Window->GetLastBPData = [this](TMeasRecLib& rec) {
      rec._SYS = 128, rec._DIA = 82, rec._MBP = 97, rec._HRT = 66, rec._SYS_A = SysA, rec._DIA_A = 0;
      rec._ERR = Error;
      if (Error != eiOK) {
        LibStrPCopy(rec._ErrCodeStr, "E07");
        LibStrPCopy(rec._MonErrStrShrt, "Weak signal");
      }
      return true;
    };
    Window->CloseMonitor = [this] { ++Closes; };
  }
  void TearDown() override {
    // The window goes first, since its functions and signal display may still rely on the open
    // file.
    Window.reset();
    if (h_ > 0) FreeKVFFile(h_);
  }
  // The raw record of a fixture's first reading stands for the reading just taken.
  void WithRawRecord() {
    const QString copy = dir_.filePath(QStringLiteral("exam.kvf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_VASCULAR_FIXTURE_DIR "/exam.kvf"), copy));
    // The copy takes over the fixture's permissions, which may be read-only, so write permission
    // is added before the file is opened.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    h_ = OpenKVFFile(QFile::encodeName(copy).constData());
    ASSERT_GT(h_, 0);
    // Opens the record anew at each call, because DrawCurves frees what it gets.
    Window->OpenReadingProcess = [this] { return OpenMeasProcess(h_, 1); };
  }
  QString Cell(int row, int column) const { return Window->GridBPParams->item(row, column)->text(); }

  std::unique_ptr<TFrmQuMain> Window;
  bool Measured = true;
  int SysA = 0;
  uint8_t Error = eiOK;
  int Closes = 0;
  std::vector<bool> Reopens;

 private:
  QTemporaryDir dir_;
  int32_t h_ = -1;
};

TEST(QualitySingleMode, OnlyTheExactFirstArgument) {
  struct Case {
    QStringList args;
    bool single;
  } cases[] = {{{QStringLiteral("/singlemode")}, true},
               {{QStringLiteral("/SINGLEMODE")}, false},
               {{QStringLiteral("x"), QStringLiteral("/singlemode")}, false},
               {{}, false}};
  for (const Case& c : cases) EXPECT_EQ(ParseSingleMode(c.args), c.single) << c.args.join(u' ').toStdString();
}

TEST_F(QualityTest, AReadingShowsItsValuesAndItsCurves) {
  EXPECT_EQ(Cell(0, 0), QStringLiteral("SYS"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral(" --- "));
  EXPECT_FALSE(Window->actRepeat->isEnabled());
  WithRawRecord();
  Window->actMeasure->trigger();
  EXPECT_EQ(Reopens, std::vector<bool>{true});
  const char* names[] = {"SYS", "DIA", "MBP", "HR", "SYS_A", "DIA_A"};
  // A valid reading shows its zeros as "0", not as dashes; the auscultatory columns are filled
  // even while they are out of view.
  const char* values[] = {"128", "82", "97", "66", "0", "0"};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Cell(0, c), QLatin1String(names[c]));
    EXPECT_EQ(Cell(1, c), QLatin1String(values[c]));
  }
  const int width = Window->GridBPParams->width();
  EXPECT_EQ(Window->GridBPParams->columnWidth(0), (width - 2) / 4) << "four columns in view without SYS_A and DIA_A";
  EXPECT_TRUE(Window->PanelSignals->isVisible());
  ASSERT_FALSE(Window->PressureChart->Series.empty());
  // Opens a record of its own to count the samples, and frees it as DrawCurves does.
  const int n = [&] {
    const int32_t p = Window->OpenReadingProcess();
    const int count = GetNumOfSamples(p);
    FreeMeasProcess(p);
    return count;
  }();
  const int k = SamplesPerPixel(Window->PressureChart->width(), n);
  // One point stands for each k samples, rounded up so that a last incomplete group counts: 1000
  // samples with k = 3 give 1002 / 3 = 334 points.
  EXPECT_EQ(Window->PressureChart->Series[0].Count(), (n + k - 1) / k);
  EXPECT_GT(Window->CurveChart->Series[0].Count(), 5);
  EXPECT_NE(Window->BPSignalPanels, nullptr);
  EXPECT_TRUE(Window->actRepeat->isEnabled());
  EXPECT_EQ(Closes, 0) << "the monitor stays open for Repeat";

  // One value other than 0 is enough for six columns; _DIA_A stays 0.
  SysA = 131;
  Window->actRepeat->trigger();
  EXPECT_EQ(Reopens, (std::vector<bool>{true, false}));
  EXPECT_EQ(Window->GridBPParams->columnWidth(0), (width - 2) / 6) << "six columns with the auscultatory pair";
}

TEST_F(QualityTest, AReadingWithADeviceErrorShowsTheErrorAndItsCurves) {
  WithRawRecord();
  // Whatever differs from eiOK takes the error path; the text expected below comes from the two
  // strings SetUp's function writes, not from this number.
  Error = 7;
  Window->actMeasure->trigger();
  EXPECT_EQ(Window->StatusLine->text(), QStringLiteral("Error E07: Weak signal"));
  EXPECT_EQ(Window->StatusLine->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(Cell(1, 0), QStringLiteral(" --- ")) << "no values";
  EXPECT_TRUE(Window->PanelSignals->isVisible()) << "the curves are shown";
  EXPECT_TRUE(Window->actRepeat->isEnabled());
}

TEST_F(QualityTest, AFailedMeasurementClosesTheMonitor) {
  // RunMeasurement now returns false, so GetLastBPData is not asked and the window goes straight
  // to closing the monitor.
  Measured = false;
  Window->actMeasure->trigger();
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Window->actRepeat->isEnabled());
  EXPECT_TRUE(Window->actMeasure->isEnabled());
  EXPECT_FALSE(Window->PanelSignals->isVisible());
}

}  // namespace
}  // namespace pulvo
