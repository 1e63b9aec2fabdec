// The pulse-wave statistics, summary and central-pressure tables: rows, labels of the window and of the
// report, the few-readings rule and the missing kinds on exact values; the filled tables of a generated
// record with pulse-wave values through the real library.
#include "exam/pulse_wave_tables.h"

#include "exam/bp_param_manager.h"
#include "exam_files.h"
#include "fake_analysis_library.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

using testing::OpenExam;
using testing::TFakeAnalysisLibrary;

// Puts the fake library behind the parameter manager for each test. The manager is freed in
// TearDown, while the member lib still exists.
class PulseWaveTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests go on changing lib after this call, so they rely on the tables reading it when
    // they are filled, not when the manager is created.
    CreateBPParamManager(lib);
    // Every statistic of every kind in every area, valued by parameter and kind.
    for (int param : {piLowest, piAvgMean, piHighest, piAvgStd, piMean100_60, piVar100_60, piMean_75, piVar_75})
      for (int kind = 1; kind < 28; ++kind)
        for (int area = 0; area < 4; ++area)
          lib.SetValue(param, kind, area, {true, static_cast<float>(100 * param + kind), 0, "", "", ""});
    // Well above the few-readings limit, so tests that do not care about the limit get full rows.
    Readings(50);
  }
  void TearDown() override { FreeBPParamManager(); }
  // The count is a statistic of its own under viALL and is not taken from lib.rows, which stays
  // empty unless a test fills it.
  void Readings(int n) {
    for (int area = 0; area < 4; ++area) lib.SetValue(piNrecTA, viALL, area, {true, static_cast<float>(n), 0, "", "", ""});
  }
  // The text expected for a statistic, by the same formula as in SetUp. Kinds stay below 100, so
  // parameter and kind can be read off the number: parameter 4 with kind 4 gives 404.
  static QString V(int param, int kind) { return QString::number(100 * param + kind); }

  TFakeAnalysisLibrary lib;
};

// Normalised rows stand directly below the kind they belong to: RWTT is row 6 and its normalised
// form row 7, PWVao rows 8 and 9, AIx rows 10 and 11.
TEST_F(PulseWaveTablesTest, StatisticsRowsOfTheWindow) {
  TTextGrid stat, summary;
  ASSERT_TRUE(FillPulseWaveStatTable(1, stat, summary, taALL24));
  ASSERT_EQ(stat.ColCount(), 5);
  ASSERT_EQ(stat.RowCount(), 13) << "header, 9 kinds and 3 normalised rows";
  EXPECT_EQ(stat.ColWidth(0), 400);
  EXPECT_EQ(stat.RowTexts(0), (QStringList{"Value", "Min.", "Mean", "Max.", "Variability"}));
  const QStringList labels = {"SYS, mmHg",
                              "DIA, mmHg",
                              "MBP, mmHg",
                              "PP, mmHg",
                              "HR, Beats/min",
                              "RWTT, ms",
                              "RWTT, ms, Set to SYS=100 mmHg and HR=60 Beats/min",
                              "PWVao, m/s",
                              "PWVao, m/s, Set to SYS=100 mmHg and HR=60 Beats/min",
                              "AIx, %",
                              "AIx, %, Set to HR=75 Beats/min",
                              "dPdt, mmHg/s"};
  // Row 0 is the header, so label r belongs to grid row r + 1.
  for (int r = 0; r < labels.size(); ++r) EXPECT_EQ(stat.Text(0, r + 1), labels[r]) << r;
  EXPECT_EQ(stat.RowTexts(1), (QStringList{"SYS, mmHg", V(piLowest, viSYS), V(piAvgMean, viSYS), V(piHighest, viSYS),
                                           V(piAvgStd, viSYS)}));
  // A normalised row takes its mean and variability from parameters of its own, piMean100_60 and
  // piVar100_60 here and piMean_75 and piVar_75 for AIx. It has no minimum or maximum, hence the
  // dashes.
  EXPECT_EQ(stat.RowTexts(7), (QStringList{labels[6], "-", V(piMean100_60, viRWTT), "-", V(piVar100_60, viRWTT)}));
  EXPECT_EQ(stat.RowTexts(11), (QStringList{labels[10], "-", V(piMean_75, viAIx), "-", V(piVar_75, viAIx)}));
}

// The report has the same row order as the window; only the pulse-wave labels change, while a
// pressure such as SYS keeps its short one.
TEST_F(PulseWaveTablesTest, ReportLabelsSpellThePulseWaveValuesOut) {
  TTextGrid stat, summary;
  ASSERT_TRUE(FillReportStatTable(1, stat, summary, taALL24));
  EXPECT_EQ(stat.Text(0, 1), "SYS, mmHg");
  EXPECT_EQ(stat.Text(0, 6), "Reflected Wave Transit Time (RWTT), ms");
  EXPECT_EQ(stat.Text(0, 8), "Estimated Aortic Pulse Wave Velocity (PWVao), m/s");
  EXPECT_EQ(stat.Text(0, 10), "Augmentation Index (AIx), %");
  EXPECT_EQ(stat.Text(0, 11), "Augmentation Index (AIx), %, Set to HR=75 Beats/min");
  EXPECT_EQ(stat.Text(0, 12), "(dP/dt)max, mmHg/s");
  EXPECT_EQ(summary.RowCount(), 5) << "the report keeps an empty row after the four";
  EXPECT_EQ(summary.RowTexts(4).join(""), "");
}

// The limit lies between 2 and 3 readings. Below it a plain row keeps its mean, but a normalised
// row loses even that.
TEST_F(PulseWaveTablesTest, FewReadingsShowOnlyTheMeanAndMissingKindsOnlyDashes) {
  struct Case {
    int readings;
    bool dpdtHeld;
    QStringList sysRow, aixNormalisedRow, dpdtRow;
    const char* why;
  } cases[] = {
      {2, true, {"SYS, mmHg", "-", V(piAvgMean, viSYS), "-", "-"}, {"AIx, %, Set to HR=75 Beats/min", "-", "-", "-", "-"},
       {"dPdt, mmHg/s", "-", V(piAvgMean, vidPdt), "-", "-"}, "two readings: the Mean column only"},
      {1, true, {"SYS, mmHg", "-", V(piAvgMean, viSYS), "-", "-"}, {"AIx, %, Set to HR=75 Beats/min", "-", "-", "-", "-"},
       {"dPdt, mmHg/s", "-", V(piAvgMean, vidPdt), "-", "-"}, "one reading"},
      {3, false,
       {"SYS, mmHg", V(piLowest, viSYS), V(piAvgMean, viSYS), V(piHighest, viSYS), V(piAvgStd, viSYS)},
       {"AIx, %, Set to HR=75 Beats/min", "-", V(piMean_75, viAIx), "-", V(piVar_75, viAIx)},
       {"dPdt, mmHg/s", "-", "-", "-", "-"}, "a kind the record does not hold is still listed"},
  };
  for (const Case& c : cases) {
    Readings(c.readings);
    // Only the bit of dPdt is cleared; its statistics from SetUp are still in the library. The
    // dashes must therefore come from the check of the kinds in the file, not from a failed
    // lookup.
    lib.kindsInFile = c.dpdtHeld ? ~TValueSet{0} : ~SFX_SET_BIT(vidPdt);
    TTextGrid stat, summary;
    FillPulseWaveStatTable(1, stat, summary, taDAY);
    EXPECT_EQ(stat.RowTexts(1), c.sysRow) << c.why;
    EXPECT_EQ(stat.RowTexts(11), c.aixNormalisedRow) << c.why;
    EXPECT_EQ(stat.RowTexts(12), c.dpdtRow) << c.why;
  }
}

TEST_F(PulseWaveTablesTest, SummaryOnlyForTheWholeDay) {
  // 0.4567 is shown with three decimals as 0.457. The bound text brings its own leading blank, so
  // conclusion and bound join to "Normal (<0.5)".
  lib.SetValue(piAASI, viALL, taALL24, {true, 0.4567f, 0, "", "Normal", " (<0.5)"});
  // An invalid value still shows its unit: the row becomes "- u4/17" with a dash in the last
  // column.
  lib.SetValue(piAvgMean, viPWVao, taALL24, {false, 0, 0, "", "", ""});
  // The grid starts with a marked cell, so that a fill which cleared or resized it for the night
  // would be noticed.
  TTextGrid stat, summary(1, 1);
  summary.SetText(0, 0, "kept");
  FillPulseWaveStatTable(1, stat, summary, taNight);
  EXPECT_EQ(summary.Text(0, 0), "kept") << "not the 24 hours: untouched";

  FillPulseWaveStatTable(1, stat, summary, taALL24);
  ASSERT_EQ(summary.ColCount(), 3);
  ASSERT_EQ(summary.RowCount(), 4);
  EXPECT_EQ(summary.ColWidth(1), 150);
  // The number and the unit are looked up separately, and the "/4" in the unit shows that both
  // used the kind viPP. The AASI unit has no such ending because it is asked for with kind 0.
  EXPECT_EQ(summary.RowTexts(0), (QStringList{"Mean PP", V(piAvgMean, viPP) + " u4/4", ""}));
  EXPECT_EQ(summary.RowTexts(1), (QStringList{"Mean AIx, Set to HR=75 Beats/min", V(piMean_75, viAIx) + " u39/14", ""}));
  EXPECT_EQ(summary.RowTexts(2), (QStringList{"Ambulatory Arterial Stiffness Index (AASI)", "0.457 u37", "Normal (<0.5)"}));
  EXPECT_EQ(summary.RowTexts(3), (QStringList{"Mean PWVao", "- u4/17", "-"}));
}

// SetUp supplies statistics for every area, so the dashes of the day can only come from the lack
// of a day reading with an aortic value.
TEST_F(PulseWaveTablesTest, CentralPressureNeedsAnAorticReadingOfTheTimeArea) {
  TFakeAnalysisLibrary::Row night;
  night.values = {{viSYSao, 118}};
  // Moves the row out of area 1 and into area 2 of the fake. Its type stays 1, without which its
  // value would not count as valid.
  night.day = false;
  lib.rows = {night};
  lib.kindsInFile = ~SFX_SET_BIT(viSEVR);
  TTextGrid grid;
  // The fill succeeds even when it has nothing but dashes to show.
  ASSERT_TRUE(FillCentralPressureTable(1, grid, taDAY));
  ASSERT_EQ(grid.ColCount(), 5);
  ASSERT_EQ(grid.RowCount(), 13);
  // 18 pixels for each of the 13 rows and one more, 235 in all.
  EXPECT_EQ(grid.HeightHint(), 18 * 13 + 1);
  EXPECT_EQ(grid.RowTexts(0), (QStringList{"", "Min.", "Mean", "Max.", "Variability"}));
  for (int r = 1; r < 13; ++r)
    for (int c = 1; c < 5; ++c) EXPECT_EQ(grid.Text(c, r), " ---") << "no aortic reading in the day: " << r;

  // The same grid is filled again, so the dashes left from the day must be overwritten.
  FillCentralPressureTable(1, grid, taNight);
  EXPECT_EQ(grid.RowTexts(1), (QStringList{"SYSao, mmHg", V(piLowest, viSYSao), V(piAvgMean, viSYSao),
                                           V(piHighest, viSYSao), V(piAvgStd, viSYSao)}));
  EXPECT_EQ(grid.RowTexts(6), (QStringList{"AIxao, %, Set to HR=75 Beats/min", " ---", V(piMean_75, viAIxao), " ---",
                                           V(piVar_75, viAIxao)}))
      << "a normalised row has no minimum or maximum";
  EXPECT_EQ(grid.Text(0, 9), "ED, ms");
  // The night reading lets the table be filled, yet this row stays empty because SEVR was taken
  // out of kindsInFile above.
  EXPECT_EQ(grid.RowTexts(12), (QStringList{"SEVR, %, Set to HR=75 Beats/min", " ---", " ---", " ---", " ---"}))
      << "a kind the record does not hold";

  FillReportCentralPressureTable(1, grid, taNight);
  EXPECT_EQ(grid.Text(0, 1), "SYSao, mmHg");
  EXPECT_EQ(grid.Text(0, 5), "Aortic Augmentation Index (AIxao), %");
  EXPECT_EQ(grid.Text(0, 8), "Pulse Pressure Amplification (PPA), %, Set to HR=75 Beats/min");
  EXPECT_EQ(grid.Text(0, 9), "Ejection Duration (ED), ms");
  EXPECT_EQ(grid.Text(0, 11), "Subendocardial Viability Ratio (SEVR), %");
}

// Uses EXPECT throughout, which carries on after a failure, so the manager is freed at the end in
// any case. The exam file is closed after that, when exam goes out of scope.
TEST(PulseWaveTablesRealTest, GeneratedRecordWithPulseWaveValues) {
  CreateBPParamManager();
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  const int h = exam.handle();
  TTextGrid stat, summary, central;
  FillPulseWaveStatTable(h, stat, summary, taALL24);
  FillCentralPressureTable(h, central, taALL24);
  // At least one digit is required, so the placeholders "-" and " ---" do not match.
  const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  for (int r : {1, 2, 6, 10})  // SYS, DIA, RWTT, AIx: the sample holds them
    for (int c = 1; c < 5; ++c) EXPECT_TRUE(number.match(stat.Text(c, r)).hasMatch()) << r << "," << c << ": " << stat.Text(c, r).toStdString();
  // Column 2 is the mean and row 1 the aortic systolic pressure.
  EXPECT_TRUE(number.match(central.Text(2, 1)).hasMatch()) << "aortic systolic mean: " << central.Text(2, 1).toStdString();
  EXPECT_EQ(summary.RowCount(), 4);
  EXPECT_TRUE(summary.Text(1, 0).endsWith(" mmHg")) << summary.Text(1, 0).toStdString();
  FreeBPParamManager();
}

}  // namespace
}  // namespace pulvo
