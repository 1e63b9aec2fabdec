// The comparison's numbers: the smoothness index (golden records, fixed-point steps), the pair checks,
// the hourly table, the value difference, and the report's export name.
#include "compare_fixture.h"
#include "comparison.h"
#include "param_comparison.h"
#include "smoothness.h"

#include "fake_analysis_library.h"

namespace pulvo::compare::test {
namespace {

using pulvo::testing::TFakeAnalysisLibrary;

// The oracles: Python's statistics module on the fixtures' hourly values (mean of the changes over their
// sample deviation) gives SYS 3.5537892283, DIA 2.9279906509, HR 1.1949474743 over 12 hours; Python's
// decimal module, going the same fixed-point steps (each rounded to four decimals, halves to even),
// gives exactly 3.5538, 2.9280 and 1.1950, which shows as 1.2 once rounded to two decimals.
struct Golden {
  const char* older;
  const char* newer;
  // Whether all three indices are expected; count and exact are compared only then.
  bool complete;
  int count;
  std::array<TFix, 3> exact;  // ten-thousandths, the decimal module's fixed-point steps
  // Printed with any failure of the case, through SCOPED_TRACE.
  const char* why;
};

// Runs the whole path from record files to label text. newer12.kvf has readings in clock hours 8
// to 18 and one at 07:05 the next day, which makes 12 hours in common with older.kvf, just enough;
// newer11.kvf has one hour less. The late reading of newer12late.kvf is at minute 2590, 2100
// minutes after the first and in clock hour 19, which is otherwise empty: if it were counted,
// there would be 13 common hours and other indices.
TEST_F(CompareTest, SmoothnessIndexOfTheGoldenRecords) {
  const Golden cases[] = {
      {"older.kvf", "newer12.kvf", true, 12, {35538, 29280, 11950}, "12 common hours, spans of 23 hours: computed"},
      {"older.kvf", "newer11.kvf", false, 0, {}, "11 common hours are too few"},
      {"older.kvf", "newer12late.kvf", true, 12, {35538, 29280, 11950},
       "a reading more than 1439 minutes after the first counts nowhere, even in an hour without a value"},
      {"older.kvf", "span22.kvf", false, 0, {}, "test 2's readings lie only 22 hours apart"},
      {"span22.kvf", "newer12.kvf", false, 0, {}, "test 1's readings lie only 22 hours apart"},
  };
  int n = 0;
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.why);
    ++n;
    // The case number and the test number keep the names apart: older.kvf is copied in four cases,
    // and QFile::copy does not overwrite, so a repeated name would fail in Copy.
    const int32_t h1 = Open(Copy(Fixture(QString::fromLatin1(c.older)), QStringLiteral("%1_1_").arg(n) + c.older));
    const int32_t h2 = Open(Copy(Fixture(QString::fromLatin1(c.newer)), QStringLiteral("%1_2_").arg(n) + c.newer));
    const TSmoothnessSet set = CalcSmoothnessSet(BPParamManager().Library(), h1, h2);
    // An ASSERT, not an EXPECT, because the three optionals are dereferenced below once the case
    // counts as complete.
    ASSERT_EQ(set.Complete(), c.complete);
    if (!c.complete) {
      // SYS is computed first and the refusals here come from hours and spans, not from the kind
      // of value, so already the first index is missing.
      EXPECT_FALSE(set.Sys.has_value()) << "the first failure ends the set";
      EXPECT_EQ(SmoothnessLabelText(set), "Insufficient data to calculate the smoothing index!");
      continue;
    }
    // In the order of exact: SYS, DIA, HR.
    const std::optional<TSmoothness>* values[3] = {&set.Sys, &set.Dia, &set.Hrt};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ((*values[k])->Count, c.count);
      // For SYS the twelve hourly falls add up to 141, so the mean is 11.75; their squared
      // distances from it add up to 120.25, and over 11 that is 10.9318, with the root 3.3063.
      // 11.75 / 3.3063 gives 35538 ticks.
      EXPECT_EQ((*values[k])->Index, c.exact[static_cast<size_t>(k)]) << "kind " << k;
    }
    // The label rounds once more, to hundredths: 35538 to 3.55, 29280 to 2.93, and 11950, a half
    // at 119.5, to the even 120, shown as 1.2.
    EXPECT_EQ(SmoothnessLabelText(set).toStdString(),
              "Smoothness index\n(Calculated for 12 time periods):\n  SYS: 3.55\n  DIA: 2.93\n  HR: 1.2");
  }
}

// Works on hour means alone, without a library or files, so the sign, the spread and the common
// hours can each be set directly.
TEST(Smoothness, HourMeansToTheIndex) {
  // Braces leave all 24 hours without a value; the loop fills only hours 0 to 11, exactly the 12
  // that an index needs.
  THourMeans fall{}, rise{};
  for (size_t h = 0; h < 12; ++h) {
    // The values go round 140, 141, 142, so the changes against 130 are 10, 11 and 12, four times
    // each: mean 11, squares adding up to 8, deviation 0.8528 and an index of about 12.9. A
    // constant here would leave no spread and no index.
    fall[h] = (140 + static_cast<TFix>(h % 3)) * kFixOne;
    rise[h] = 130 * kFixOne;
  }
  const std::optional<TSmoothness> s = SmoothnessFromHours(fall, rise);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Count, 12);
  EXPECT_GT(s->Index, 0) << "a fall from test 1 to test 2 gives a positive index";
  // Swapping the records turns the sign of the mean and leaves the deviation as it was, so the
  // index exists here too and is the same number below zero.
  EXPECT_LT(SmoothnessFromHours(rise, fall)->Index, 0);

  THourMeans even = rise;
  // Hours 12 to 23 stay empty from the copy, so there are still 12 common hours, each with a
  // change of 5: the refusal comes from the missing spread, not from too few hours.
  for (size_t h = 0; h < 12; ++h) even[h] = 125 * kFixOne;
  EXPECT_FALSE(SmoothnessFromHours(rise, even)) << "equal changes in every hour: no spread, no index";

  THourMeans onlyNewer{};
  // Each record has 12 hours with values, but rise has them in 0 to 11 and this one in 12 to 23,
  // so none is common.
  for (size_t h = 12; h < 24; ++h) onlyNewer[h] = 120 * kFixOne;
  for (size_t h = 0; h < 12; ++h) onlyNewer[h] = std::nullopt;
  EXPECT_FALSE(SmoothnessFromHours(rise, onlyNewer)) << "hours with values in one test only are not common";
}

// The two reals are 1/32 and 3/32, which a double holds exactly, so their ticks are true halves
// and the tie rule itself is tested, not a nearby value. The last two rows are the closing steps
// of the golden SYS index: the root 33063 of one is the divisor of the other.
TEST(Smoothness, FixedPointStepsRoundHalvesToEven) {
  struct Case {
    TFix got, expected;
    const char* why;
  } cases[] = {
      {FixFromReal(0.03125), 312, "312.5 ticks: half, to the even tick"},
      {FixFromReal(0.09375), 938, "937.5 ticks: the odd tick goes up"},
      {FixDiv(25, 2), 12, "12.5 ticks to 12"},
      {FixDiv(35, 2), 18, "17.5 ticks to 18"},
      {FixMul(15000, 15000), 22500, "1.5 squared"},
      {FixQuotient(117500, 33063), 35538, "11.75 / 3.3063"},
      {FixSqrt(109318), 33063, "the root of 10.9318"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.why;
  EXPECT_EQ(SmoothnessText(35538), "3.55");
  // -12050 is -120.5 hundredths, a half that goes to the even -120, so the text is -1.2 and not
  // -1.21.
  EXPECT_EQ(SmoothnessText(-12050), "-1.2");
}

// The first two rows have the same dates and ages as the third, which passes, so the file alone
// and the name alone decide them. The age rows are all a year apart: from 45, both 46 and 47 are
// accepted, while 45 and 48 are refused.
TEST(PairChecks, TheFirstRuleThatAppliesSetsTheStatus) {
  // Shortens the rows below: file path, patient name, start date and age.
  const auto rec = [](const char* file, const char* name, QDate start, int age) {
    return TPairRecord{QString::fromLatin1(file), QString::fromLatin1(name), start, age};
  };
  // The blank before the line break belongs to the text, as the comparison is exact. The row with
  // one file twice warns without this heading.
  const QString warning = QStringLiteral("Warning! \n");
  struct Case {
    TPairRecord one, two;
    QString text;
    bool warn;
    const char* why;
  } cases[] = {
      {rec("/a/A.kvf", "Petrov", {2017, 3, 1}, 45), rec("/a/A.kvf", "Petrov", {2018, 3, 1}, 46),
       "Test 1 and Test 2 are the same.", true, "one file twice"},
      {rec("/a/A.kvf", "Petrov", {2017, 3, 1}, 45), rec("/a/B.kvf", "Sidorov", {2018, 3, 1}, 46),
       warning + "These files might belong to different patients.", true, "other names"},
      {rec("/a/A.kvf", "PETROV", {2017, 3, 1}, 45), rec("/a/B.kvf", "petrov", {2018, 3, 1}, 46),
       "Files opened correctly.", false, "names compared lower-cased; 45 then 46 a year later"},
      {rec("/a/A.kvf", "Petrov", {2017, 3, 1}, 45), rec("/a/B.kvf", "Petrov", {2018, 3, 1}, 47),
       "Files opened correctly.", false, "47 a year later: the birthday fell between"},
      {rec("/a/A.kvf", "Petrov", {2017, 3, 1}, 45), rec("/a/B.kvf", "Petrov", {2018, 3, 1}, 45),
       warning + "Age mismatch. \nYou are about to compare the tests of different patients.", true, "45 and 45"},
      {rec("/a/A.kvf", "Petrov", {2017, 3, 1}, 45), rec("/a/B.kvf", "Petrov", {2018, 3, 1}, 48),
       warning + "Age mismatch. \nYou are about to compare the tests of different patients.", true, "45 and 48"},
      {rec("/a/A.kvf", "Petrov", {2018, 3, 1}, 45), rec("/a/B.kvf", "Petrov", {2018, 3, 1}, 45),
       warning + "Test 1 does not start before Test 2: open the older test as Test 1.", true, "the same day"},
      {rec("/a/A.kvf", "Petrov", {2018, 3, 2}, 45), rec("/a/B.kvf", "Petrov", {2018, 3, 1}, 45),
       warning + "Test 1 does not start before Test 2: open the older test as Test 1.", true, "test 1 is newer"},
  };
  for (const Case& c : cases) {
    const TPairStatus status = CheckFilesOpenedStatus(c.one, c.two);
    EXPECT_EQ(status.Text, c.text) << c.why;
    // The flag is checked apart from the text, because a warning cannot be told from the heading
    // alone.
    EXPECT_EQ(status.Warning, c.warn) << c.why;
  }
}

// Rows count from 1 and hour numbers run from 1 to 24, where 24 stands for the hour after
// midnight. Starting at 23, row 2 is 24 and reads "0-1", and row 3 is 1 and reads "1-2"; starting
// at 8, midnight is reached in row 17.
TEST(HourlyTable, RowsStartAtTheHourTest1Started) {
  struct Case {
    int start, row, number;
    const char* cell;
  } cases[] = {
      {23, 1, 23, "23-0"}, {23, 2, 24, "0-1"}, {23, 3, 1, "1-2"}, {0, 1, 24, "0-1"}, {0, 24, 23, "23-0"}, {8, 17, 24, "0-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowHourNumber(c.start, c.row), c.number) << c.start << "/" << c.row;
    EXPECT_EQ(HourCellText(c.number), c.cell);
  }
  // Chart labels count differently from the table: the position starts at 0 and midnight is 0, not
  // 24.
  EXPECT_EQ(ChartHourLabel(23, 0), 23);
  EXPECT_EQ(ChartHourLabel(23, 1), 0);
  EXPECT_EQ(HourlyCellText(kMissing), "-");
}

// The start at 23:40 puts midnight between the first two columns, where a mistake in wrapping the
// hours would show at once.
TEST_F(CompareTest, HourlyTableOfARecordStartedAt2340) {
  const int32_t h1 = Open(Copy(Fixture("late.kvf")));
  const int32_t h2 = Open(Copy(Fixture("newer12.kvf")));
  TBPInfoLib info;
  // The table takes its starting hour from test 1's info, so this must be h1's.
  ASSERT_EQ(GetMeasInfo(h1, &info), SFX_TRUE);
  const THourlyTable table = BuildHourlyTable(h1, h2, info);
  EXPECT_EQ(table.StartHourValue, 23);
  EXPECT_EQ(table.TimeCells[0], "23-0");
  EXPECT_EQ(table.TimeCells[1], "0-1");
  int both = 0, onlyFirst = 0;
  for (size_t col = 0; col < 24; ++col) {
    // The three rows are read at the same column, which must mean the same clock hour for both
    // tests although they started at 23:40 and 08:10.
    const int a = table.Values[hrSys1][col], b = table.Values[hrSys2][col], d = table.Values[hrSysDiff][col];
    EXPECT_NE(a, kMissing) << "test 1 has a reading in every hour";
    if (b == kMissing) {
      EXPECT_EQ(d, kMissing) << "no difference without both values";
      ++onlyFirst;
    } else {
      // The table subtracts test 1 from test 2, so a fall is negative here, while the same fall
      // makes the smoothness index positive.
      EXPECT_EQ(d, b - a);
      ++both;
    }
    EXPECT_NE(table.Values[hrHrt1][col], kMissing) << "heart rate is kept, without a difference";
  }
  // The newer record's hours without readings have no average (the library answers 0 there).
  EXPECT_GT(both, 0);
  // The two counts show that both branches were really met; without them the loop would also pass
  // on a table where test 2 had a value everywhere or nowhere.
  EXPECT_GT(onlyFirst, 0);
}

// Two records of the fake library by their handles 1 and 2.
class TwoRecords final : public TAnalysisLibrary {
 public:
  TFakeAnalysisLibrary First, Second;
  // Handle 1 is the first record; every other handle goes to the second.
  TAnalysisLibrary& Of(int32_t h) { return h == 1 ? static_cast<TAnalysisLibrary&>(First) : Second; }
  // This call has no handle, so the description of a parameter comes from First for both records.
  // A test that changes the catalogue has to change it there.
  bool GetCalcParamInfo(int p, int k, int a, TCalcParamInfo& i) override { return First.GetCalcParamInfo(p, k, a, i); }
  bool GetCalcParamValueByDay(int32_t h, int d, int p, int k, int a, int16_t f, TCalcParamValue& v) override {
    return Of(h).GetCalcParamValueByDay(h, d, p, k, a, f, v);
  }
  int GetParamBoundValue(int32_t h, int p, int k, int a, int b) override { return Of(h).GetParamBoundValue(h, p, k, a, b); }
  bool EvaluateExam(int32_t h) override { return Of(h).EvaluateExam(h); }
  bool ExtParamsCalculated(int32_t h) override { return Of(h).ExtParamsCalculated(h); }
  bool CalcExtParams(int32_t h) override { return Of(h).CalcExtParams(h); }
  bool GetMeasInfo(int32_t h, TBPInfoLib& i) override { return Of(h).GetMeasInfo(h, i); }
  int GetMeasCount(int32_t h) override { return Of(h).GetMeasCount(h); }
  int GetMeasType(int32_t h, int i) override { return Of(h).GetMeasType(h, i); }
  bool GetMeasRec(int32_t h, int i, TMeasRecLib& r) override { return Of(h).GetMeasRec(h, i, r); }
  bool IsValueValid(int32_t h, int i, int k) override { return Of(h).IsValueValid(h, i, k); }
  bool IsValueInFile(int32_t h, int k) override { return Of(h).IsValueInFile(h, k); }
  double GetCorrectedMeasValueR(int32_t h, int i, int k) override { return Of(h).GetCorrectedMeasValueR(h, i, k); }
  bool isDayTime(int32_t h, int i) override { return Of(h).isDayTime(h, i); }
  bool isSpecTime(int32_t h, int i) override { return Of(h).isSpecTime(h, i); }
  bool InProperInterval(int32_t h, int i, int a) override { return Of(h).InProperInterval(h, i, a); }
  void ReadAnalyseSettings(int32_t h, TAnalyseSettings& s) override { Of(h).ReadAnalyseSettings(h, s); }
};

// Each row gives two values and the texts expected from them: value 1, value 2, difference and
// percentage in row1, then the quality, the bar texts and the chart's range. In the rows of the
// mean value the range ends 50 above the larger value: 142 gives 192 and 5 gives 55. The stiffness
// row shows that the difference is taken between the rounded values: 0.512 - 0.457 is 0.055, while
// 0.5123 - 0.4567 would show as 0.056.
TEST(ParamComparison, DifferencesOfTwoValuesAsTheGridAndChartShowThem) {
  struct Case {
    TParamId param;
    int kind;
    float one, two;
    std::array<const char*, 4> row1;
    const char* quality;
    const char* bar1;
    const char* bar2;
    std::pair<double, double> range;
    const char* why;
  } cases[] = {
      {piAvgMean, viSYS, 142, 131, {" 142 %u", " 131 %u", " -11 %u", " -8%"}, " Decreasing", "142", "131",
       {0, 192}, "a fall of 11 from 142: -7.7 % rounds to -8"},
      {piAvgMean, viSYS, 0, 5, {" 0 %u", " 5 %u", " +5 %u", " --- "}, " Increasing", "0", "5", {0, 55},
       "no percentage of a change from 0"},
      {piAASI, viALL, 0.4567f, 0.5123f, {" 0.457 %u", " 0.512 %u", " +0.055 %u", " +12%"}, " Increasing", "0.457",
       "0.512", {0, 1}, "the stiffness index in thousandths: 0.457 to 0.512"},
      {piAvgMean, viSYS, 120, 120, {" 120 %u", " 120 %u", "  0  %u", "  0 %"}, " No changes", "120", "120",
       {0, 170}, "equal values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Made anew for each case, so no value of the case before is left.
    TwoRecords library;
    library.First.SetValue(c.param, c.kind, taALL24, {true, c.one, 0, "", "Normal", " (< 135)"});
    library.Second.SetValue(c.param, c.kind, taALL24, {true, c.two, 0, "", "High", ""});
    TBPParamManager catalogue(library);
    const TParamComparison r = CompareParam(catalogue, 1, 2, c.param, c.kind, taALL24);
    // With an empty unit the cells below would no longer show that the unit is there.
    EXPECT_FALSE(r.Unit.isEmpty());
    // %u is replaced by the unit the comparison itself returned, so the cases pin its place and
    // the blanks around it, not its wording.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(r.Row1[i].toStdString(), QString::fromLatin1(c.row1[i]).replace(QStringLiteral("%u"), r.Unit).toStdString())
          << "cell " << i;
    // Joined from the level and the norm set above, with a blank in front; the second value has no
    // norm, so its level stands alone.
    EXPECT_EQ(r.Row2[0], " Normal (< 135)");
    EXPECT_EQ(r.Row2[1], " High");
    EXPECT_EQ(r.Row2[2], c.quality);
    EXPECT_EQ(r.Bar1.Text, c.bar1);
    EXPECT_EQ(r.Bar2.Text, c.bar2);
    EXPECT_EQ(r.Range, c.range);
  }
  // An invalid value: the invalid text, a bar of height 0 marked " --- ".
  TwoRecords library;
  library.First.SetValue(piAvgMean, viSYS, taALL24, {false, 0, 0, "", "", ""});
  // Only test 1 is invalid, which is enough to leave the difference without a number.
  library.Second.SetValue(piAvgMean, viSYS, taALL24, {true, 131, 0, "", "", ""});
  TBPParamManager catalogue(library);
  const TParamComparison r = CompareParam(catalogue, 1, 2, piAvgMean, viSYS, taALL24);
  // The blanks differ on purpose in the two texts: two before the dashes in a value cell, one in
  // the difference cell.
  EXPECT_EQ(r.Row1[0].toStdString(), ("  ---  " + r.Unit).toStdString());
  EXPECT_EQ(r.Row1[2].toStdString(), (" ---  " + r.Unit).toStdString());
  EXPECT_EQ(r.Bar1.Text, " --- ");
  EXPECT_EQ(r.Bar1.Height, 0);
}

TEST(ParamComparison, OnlyParametersWithValuesInEitherRecordAreOffered) {
  TwoRecords library;
  // The records share SYS; DIA is only in the first and PWVao only in the second.
  library.First.kindsInFile = SFX_SET_BIT(viSYS) | SFX_SET_BIT(viDIA);
  library.Second.kindsInFile = SFX_SET_BIT(viSYS) | SFX_SET_BIT(viPWVao);
  // Parameter 0 on SYS, parameter 1 on PWVao only, parameter 2 on a kind in neither record.
  for (auto& [id, p] : library.First.catalogue) p.kinds = SFX_SET_BIT(viHRT);
  // Every parameter was just set to HRT, which neither record holds, so only the three given
  // another kind from here on can be offered.
  library.First.catalogue[0].kinds = SFX_SET_BIT(viSYS);
  library.First.catalogue[1].kinds = SFX_SET_BIT(viPWVao);
  library.First.catalogue[piProbAH].kinds = SFX_SET_BIT(viSYS);
  TBPParamManager catalogue(library);
  const TParamIDArr offered = OfferedParams(catalogue, 1, 2, false);
  // The last parameter also has SYS, which both records hold, so only the false flag keeps it out;
  // with true it joins the list.
  EXPECT_EQ(offered, (TParamIDArr{0, 1})) << "probability of hypertension only in Russian-speaking locations";
  EXPECT_EQ(OfferedParams(catalogue, 1, 2, true), (TParamIDArr{0, 1, piProbAH}));
  EXPECT_EQ(PresentKinds(catalogue, 1, 1, 2), std::vector<int>{viPWVao}) << "offered though only test 2 holds it";
}

TEST(ReportName, TestOneThenTestTwo) { EXPECT_EQ(ReportExportName("A001", "B002"), "A001_CMP_B002"); }

}  // namespace
}  // namespace pulvo::compare::test
