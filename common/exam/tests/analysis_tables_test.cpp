// The analysis tables and texts: on generated exam files through the real library (fixtures with chosen
// readings, and a generated 24-hour sample record), and on exact values through a library of the
// test's own.
#include "exam/analysis_tables.h"

#include "exam/bp_param_manager.h"
#include "exam_files.h"
#include "fake_analysis_library.h"
#include "util/dates.h"
#include "util/translate.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

#include <cmath>
#include <vector>

namespace pulvo {
namespace {

using testing::OpenExam;
using testing::TFakeAnalysisLibrary;

// The program's catalogue over the real library for each test.
class RealTablesTest : public ::testing::Test {
 protected:
  // The table functions called in these tests take no catalogue argument, so a program-wide one
  // has to exist before the first call. It is made and freed around every test so that no setting
  // reaches the next one.
  void SetUp() override { CreateBPParamManager(); }
  void TearDown() override { FreeBPParamManager(); }
};

// The program's catalogue over a library of the test's own.
class FakeTablesTest : public ::testing::Test {
 protected:
  // The catalogue refers to this library object instead of copying it. Rows and values that a test
  // adds to lib afterwards are therefore seen by the calls that follow.
  void SetUp() override { CreateBPParamManager(lib); }
  void TearDown() override { FreeBPParamManager(); }

  // Builds an ordinary reading: time in minutes (480 is 08:00), three value kinds and the day or
  // night mark. Type, error and edit code keep the defaults of Row, which count as an included
  // reading. A kind absent from the map is an invalid value, not a zero.
  static TFakeAnalysisLibrary::Row Reading(int time, double sys, double dia, double hr, bool day = true) {
    TFakeAnalysisLibrary::Row r;
    r.time = time;
    r.values = {{viSYS, sys}, {viDIA, dia}, {viHRT, hr}};
    r.day = day;
    return r;
  }

  // A member of the fixture, so it outlives TearDown, which frees the catalogue that refers to it.
  TFakeAnalysisLibrary lib;
};

// Joins the cells of each row with a bar, so a whole table is compared in one step, row count and
// empty cells included.
QStringList Rows(const TTextGrid& grid) {
  QStringList rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows << grid.RowTexts(r).join(QLatin1Char('|'));
  return rows;
}

// ---- Hourly means ---------------------------------------------------------------------------------------

TEST_F(RealTablesTest, HourlyMeansShowEveryGroupUpToTheLastHour) {
  // Rows are numbered by group, not by clock hour. In the first file the group opening at 700
  // comes 220 minutes after the start, yet it is labelled 3 - 4h, so an hour without readings gets
  // no row. The last group has only readings with an edit code: it keeps its row, and even its
  // count shows a dash.
  struct Case {
    const char* file;
    QStringList rows;
    const char* why;
  } cases[] = {
      // Means halve to even (numpy.round: 125.5 -> 126, 82.5 -> 82, 145.5 -> 146, 92.5 -> 92, 76.5 -> 76).
      {"hourly.kvf",
       {"Hours|SYS|DIA|HR|Measurements", "1 - 2h|126|82|72|2", "2 - 3h|146|92|76|2", "3 - 4h|110|70|66|1",
        "4 - 5h|-|-|-|-"},
       "groups open at 480, 545, 700 and 800; the last two readings carry an edit code"},
      {"onehour.kvf", {"Hours|SYS|DIA|HR|Measurements", "1 - 2h|124|82|71|3"}, "a recording of one hour shows it"},
  };
  for (const Case& c : cases) {
    OpenExam exam(OpenExam::Fixture(c.file));
    EXPECT_EQ(Rows(MakeHourlyMeansTable(exam.handle())), c.rows) << c.why;
  }
}

TEST_F(RealTablesTest, HourlyMeansFollowTheCallersGrid) {
  OpenExam exam(OpenExam::Fixture("onehour.kvf"));
  // Columns come first, here and in Text and SetText: 5 columns and 2 rows, the heading and one
  // empty row to fill. Text(4, 1) below is thus the count of the first hour.
  TTextGrid grid(5, 2);
  grid.SetText(0, 0, "Hours");
  FillHourlyMeansTable(exam.handle(), grid);
  // The fill adds an empty row after each hour it writes: heading, one hour, one empty row.
  // MakeHourlyMeansTable gives two rows for the same file, since it hands out the table without
  // that last row.
  ASSERT_EQ(grid.RowCount(), 3) << "the caller removes the last, empty row";
  // The heading is the caller's and must survive the fill.
  EXPECT_EQ(grid.Text(0, 0), "Hours");
  EXPECT_EQ(grid.Text(4, 1), "3");
  EXPECT_EQ(grid.RowTexts(2).join(""), "");
}

TEST_F(FakeTablesTest, HourlyMeansOfARecordWithoutReadingsAreEmpty) {
  // Type 2 is not a reading (readings have type 1), so it opens no group and only the heading is
  // left.
  TFakeAnalysisLibrary::Row event;
  event.type = 2;
  lib.rows = {event};
  EXPECT_EQ(Rows(MakeHourlyMeansTable(1)), QStringList{"Hours|SYS|DIA|HR|Measurements"});
  // Zeros are held as valid values here. The reading therefore still counts as 1 while its three
  // means show a dash, unlike a group of excluded readings, whose count is a dash too.
  lib.rows = {Reading(480, 0, 0, 0)};
  EXPECT_EQ(Rows(MakeHourlyMeansTable(1)).last(), "1 - 2h|-|-|-|1") << "a mean not above 0 shows -";
}

// ---- Counted pressure load ------------------------------------------------------------------------------

TEST_F(RealTablesTest, CountedPressureLoadOfTheGeneratedReadings) {
  OpenExam exam(OpenExam::Fixture("load.kvf"));
  const int h = exam.handle();
  // The limits are asked from the library, so the headings expected below follow its current
  // bounds and need no fixed numbers.
  const int dayLimit = GetParamBoundValue(h, piAvgMean, viSYS, taDAY, 4);
  const int nightLimit = GetParamBoundValue(h, piAvgMean, viSYS, taNight, 4);
  // The counts of 7 and 3 presuppose limits inside these ranges. Should the library's bounds move
  // outside them, the test stops here and does not report misleading counts.
  ASSERT_LT(120, dayLimit);
  ASSERT_LT(dayLimit, 170);
  ASSERT_LT(110, nightLimit);
  ASSERT_LT(nightLimit, 160);
  struct Case {
    TValue kind;
    TTimeArea area;
    QString header;
    const char* count;
    const char* why;
  } cases[] = {
      {viSYS, taDAY, QStringLiteral("Number of readings SYS > %1").arg(dayLimit), "7 (35%)", "7 of 20 day readings"},
      {viSYS, taNight, QStringLiteral("Number of readings SYS > %1").arg(nightLimit), "3 (38%)",
       "3 of 8 night readings: 37.5 goes away from zero"},
      {viSYS, taALL24, QStringLiteral("Number of readings SYS > %1/%2").arg(dayLimit).arg(nightLimit), "10 (36%)",
       "each reading against its own period's limit: 10 of 28"},
      {viSYS, taSpec, QString(), "0 (0%)", "no special period: none taken"},
      {viDIA, taDAY, QString(), "0 (0%)", "diastolic 80 lies below the limit"},
  };
  // An empty header in a case means that only the count is checked. The percentage refers to the
  // readings taken for the area: 7 of 20 is 35, and 10 of 28 is 35.7, shown as 36.
  for (const Case& c : cases) {
    QString header, count;
    CountPressureLoad(h, c.kind, c.area, header, count);
    EXPECT_EQ(count, c.count) << c.why;
    if (!c.header.isEmpty()) {
      EXPECT_EQ(header, c.header) << c.why;
    }
  }
  QString header, count;
  CountPressureLoad(h, viDIA, taDAY, header, count);
  EXPECT_EQ(count, "0 (0%)") << "20 taken, none above";
}

// ---- Start of the recording ----------------------------------------------------------------------------

TEST_F(RealTablesTest, StartOfTheRecordingIsTheFirstReading) {
  // The second file covers a first reading after midnight of the recording's first day: 1500
  // minutes less 1440 leave 60, so the date moves on by one day and the time is 01:00.
  struct Case {
    const char* file;
    QDate date;
    int minutes;
    const char* time;
    const char* russian;
  } cases[] = {
      {"start545.kvf", QDate(2024, 3, 5), 545, " (09:05)", "05.03.2024 (09:05)"},
      {"start1500.kvf", QDate(2024, 3, 6), 60, " (01:00)", "06.03.2024 (01:00)"},
  };
  // The language is shared by the whole program. It is kept here and set back at the end, because
  // other tests compare English texts. The loop uses only EXPECT checks, so a failed comparison
  // does not skip the restoring line.
  const QString language = CurrentLanguage();
  for (const Case& c : cases) {
    OpenExam exam(OpenExam::Fixture(c.file));
    const TExamStart start = GetExamStart(exam.handle());
    EXPECT_EQ(start.date, c.date) << c.file;
    EXPECT_EQ(start.minutes, c.minutes) << c.file;
    UseLanguage(QStringLiteral("en"));
    // The expected date is formed by ShortDateText after the switch to English, since its form
    // depends on the language in use at the moment of the call.
    EXPECT_EQ(GetExamStartText(exam.handle()), ShortDateText(c.date) + c.time) << c.file;
    // In the interface language, whatever the user's locale ("5 Mar 2024" under the plain C locale).
    UseLanguage(QStringLiteral("ru"));
    EXPECT_EQ(GetExamStartText(exam.handle()), QString::fromUtf8(c.russian)) << c.file;
  }
  UseLanguage(language);
}

// ---- Tables of a generated 24-hour record ---------------------------------------------------------------

// The valid included values of a kind, with their rows, as the library gives them.
struct KindValues {
  // Two parallel lists: values[i] was measured by the reading with index rows[i], the index the
  // library's calls expect.
  std::vector<double> values;
  std::vector<int> rows;
};
// Collects the comparison data straight from the library, without the table code. Reading indices
// run from 1 up to and including GetMeasCount.
KindValues ValidValues(int32_t h, TValue kind, int area) {
  KindValues v;
  for (int idx = 1; idx <= GetMeasCount(h); ++idx) {
    // Both conditions are needed: the value of this kind must be valid, and the reading must be
    // included and lie in the time area. Either one alone would let in readings that the
    // statistics leave out.
    if (IsValueValid(h, idx, kind) == SFX_FALSE || InProperInterval(h, idx, area) == SFX_FALSE) continue;
    v.values.push_back(GetCorrectedMeasValueR(h, idx, kind));
    v.rows.push_back(idx);
  }
  return v;
}

TEST_F(RealTablesTest, StatisticsTableOfAGeneratedRecord) {
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  const int h = exam.handle();
  TTextGrid grid;
  FillStatTable(h, grid, taDAY, 0);
  ASSERT_EQ(grid.ColCount(), 7);
  ASSERT_EQ(grid.RowCount(), 8);
  const QStringList kinds = {"Systolic BP", "Diastolic BP", "Mean BP", "Pulse Pressure", "Heart Rate", "Double Product"};
  // Row 0 is the heading, so kind r stands in row r + 1. Six kinds, the heading and the empty last
  // row make the 8 rows.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(grid.Text(0, r + 1), kinds[r]);
  EXPECT_EQ(grid.Text(1, 0), GetParamName(piLowest));
  EXPECT_EQ(grid.Text(5, 0), GetParamName(piVar3));
  EXPECT_EQ(grid.Text(6, 1), "mmHg");
  EXPECT_EQ(grid.Text(6, 5), GetParamDimension(piAvgMean, viHRT));
  EXPECT_EQ(grid.RowTexts(7).join(""), "") << "the last row stays empty";
  EXPECT_EQ(grid.Text(5, 1), " ---") << "Var3 exists for the 24 hours only";

  // Lowest, mean and highest day SYS against the readings (mean checked with numpy-style arithmetic).
  const KindValues sys = ValidValues(h, viSYS, taDAY);
  // An assertion that ends the test, because the division by the size and the dereferenced
  // min_element and max_element below need a list that is not empty.
  ASSERT_GT(sys.values.size(), 20u);
  double sum = 0;
  for (double v : sys.values) sum += v;
  const double mean = sum / static_cast<double>(sys.values.size());
  // The table shows the mean as a whole number, so it may differ from the exact mean by up to one
  // half; the 1e-9 absorbs the error of the summation.
  EXPECT_NEAR(grid.Text(2, 1).toDouble(), mean, 0.5 + 1e-9);
  // Lowest and highest are single readings, not averages, and are therefore compared without a
  // tolerance.
  EXPECT_EQ(grid.Text(1, 1).toDouble(), *std::min_element(sys.values.begin(), sys.values.end()));
  EXPECT_EQ(grid.Text(3, 1).toDouble(), *std::max_element(sys.values.begin(), sys.values.end()));

  // Fills the same grid a second time. The marker left in the Var3 cell by the day table must be
  // replaced, so a fill may not rely on receiving an empty grid.
  FillStatTable(h, grid, taALL24, 0);
  EXPECT_NE(grid.Text(5, 1), " ---") << "Var3 of the 24 hours";
}

TEST_F(RealTablesTest, HighestAndLowestPressuresWithTheirReadings) {
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  const int h = exam.handle();
  TTextGrid grid;
  FillMinMaxTable(h, grid, taALL24, 0);
  ASSERT_EQ(grid.ColCount(), 4);
  // The heading, then highest SYS, highest DIA, lowest SYS and lowest DIA, in that order.
  ASSERT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.RowTexts(0), (QStringList{"", "Pressure", "At HR", "Time"}));
  EXPECT_EQ(grid.Text(0, 1), QLatin1Char(' ') + GetParamName(piHighest) + QStringLiteral(" SYS"));
  EXPECT_EQ(grid.Text(0, 4), QLatin1Char(' ') + GetParamName(piLowest) + QStringLiteral(" DIA"));

  const KindValues sys = ValidValues(h, viSYS, taALL24);
  // max_element yields the first of equal maxima. Time and heart rate are compared with that
  // reading, so on a tie the table has to name the earliest one as well.
  const auto top = std::max_element(sys.values.begin(), sys.values.end());
  // Turns the position in the list into the library's reading index; the two differ as soon as an
  // earlier reading was left out.
  const int row = sys.rows[static_cast<size_t>(top - sys.values.begin())];
  EXPECT_EQ(grid.Text(1, 1), QString::number(*top) + " mmHg");
  TMeasRecLib rec;
  ASSERT_NE(GetMeasRec(h, row, &rec), SFX_FALSE);
  EXPECT_EQ(grid.Text(3, 1), QString::fromStdString(rec.Time2Str()));
  // The heart rate belongs to the reading with the highest pressure; it is not the highest heart
  // rate of the area.
  EXPECT_EQ(grid.Text(2, 1), QString::number(GetCorrectedMeasValue(h, row, viHRT)) + " Beats/min");
}

TEST_F(RealTablesTest, CosinorMorningAndLoadTablesOfAGeneratedRecord) {
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  const int h = exam.handle();
  TTextGrid cosinor;
  FillCosinorTable(h, cosinor);
  ASSERT_EQ(cosinor.ColCount(), 6);
  // Two heading rows, names and units, then one row each for SYS, DIA and MBP, which is why the
  // loop below runs from row 2 to 4.
  ASSERT_EQ(cosinor.RowCount(), 5);
  EXPECT_EQ(cosinor.RowTexts(1), (QStringList{"", "(mmHg)", "(mmHg)", "(Hour)", "(mmHg)", "(Hour)"}));
  EXPECT_EQ(cosinor.Text(0, 2), " Systolic BP");
  EXPECT_EQ(cosinor.Text(0, 4), " Mean BP");
  // The patterns check form, not numbers: a plain value, a value with its spread in parentheses,
  // and a clock time with its spread as hours and minutes. A marker for an invalid value matches
  // none of them, so the record must also yield a valid cosinor for all three kinds.
  const QRegularExpression number(QStringLiteral("^ \\d+(\\.\\d+)?$"));
  const QRegularExpression withSpread(QStringLiteral("^ \\d+(\\.\\d+)? \\(\\d+(\\.\\d+)?\\)$"));
  const QRegularExpression timeWithSpread(QStringLiteral("^ \\d\\d:\\d\\d \\(\\d\\d:\\d\\d\\)$"));
  for (int r = 2; r <= 4; ++r) {
    EXPECT_TRUE(number.match(cosinor.Text(1, r)).hasMatch()) << cosinor.Text(1, r).toStdString();
    EXPECT_TRUE(withSpread.match(cosinor.Text(2, r)).hasMatch()) << cosinor.Text(2, r).toStdString();
    EXPECT_TRUE(timeWithSpread.match(cosinor.Text(3, r)).hasMatch()) << cosinor.Text(3, r).toStdString();
  }

  // This table keeps the size the caller gives it: the fill neither sets nor changes the 10 rows,
  // as the last check on it confirms.
  TTextGrid morning(6, 10);
  FillMorningTrendTable(h, morning);
  EXPECT_EQ(morning.Text(0, 1), QLatin1Char(' ') + GetParamName(piKarioMS)) << "the combined surge leads";
  EXPECT_EQ(morning.Text(0, 9), QLatin1Char(' ') + GetParamName(piMaxIUCH)) << "the row it displaced ends the table";
  // Rows 2 to 8 follow the parameter ids, 18 + r giving 20 to 26. Only row 1 breaks the sequence:
  // its place goes to the combined surge, and the parameter that would stand there moves to row 9.
  for (int r = 2; r <= 8; ++r) EXPECT_EQ(morning.Text(0, r), QLatin1Char(' ') + GetParamName(static_cast<TParamId>(18 + r)));
  EXPECT_EQ(morning.Text(2, 0), "Conclusion for  Systolic BP");
  EXPECT_EQ(morning.Text(3, 1), "  ---") << "no diastolic value of the combined surge";
  EXPECT_EQ(morning.RowCount(), 10);

  TTextGrid load;
  FillPressureLoadTable(h, load, pc_Hyper);
  ASSERT_EQ(load.ColCount(), 6);
  // The heading, a row each for the SYS and DIA limits, four load parameters for SYS and the same
  // four for DIA: 1 + 2 + 4 + 4.
  ASSERT_EQ(load.RowCount(), 11);
  EXPECT_EQ(load.RowTexts(0), (QStringList{"", "24 hour", "Day", "Night", "Special", ""}));
  // The last argument selects the bound. The hypertension table takes number 4 and the hypotension
  // table below number 1, so exchanging them would show the wrong limit for the load.
  EXPECT_EQ(load.Text(2, 1), QStringLiteral(" %1").arg(GetParamBoundValue(h, piAvgMean, viSYS, taDAY, 4)));
  EXPECT_EQ(load.Text(3, 2), QStringLiteral(" %1").arg(GetParamBoundValue(h, piAvgMean, viDIA, taNight, 4)));
  // The 24-hour column has no single limit, because day and night each have their own.
  EXPECT_EQ(load.Text(1, 1), " ---");
  // Adding k to piHyperAI requires the four load parameters to have consecutive ids. SYS fills
  // rows 3 to 6 and DIA rows 7 to 10 in the same order.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(load.Text(0, 3 + k), QLatin1Char(' ') + GetParamName(static_cast<TParamId>(piHyperAI + k)) + " SYS");
    EXPECT_EQ(load.Text(0, 7 + k), QLatin1Char(' ') + GetParamName(static_cast<TParamId>(piHyperAI + k)) + " DIA");
  }
  TTextGrid hypo;
  FillPressureLoadTable(h, hypo, pc_Hypo);
  EXPECT_EQ(hypo.Text(2, 1), QStringLiteral(" %1").arg(GetParamBoundValue(h, piAvgMean, viSYS, taDAY, 1)));
  EXPECT_EQ(hypo.Text(0, 3), QLatin1Char(' ') + GetParamName(piHypoAI) + " SYS");
}

TEST_F(RealTablesTest, HourlyMeansOfAGeneratedRecordCountEveryIncludedReading) {
  OpenExam exam(OpenExam::Sample("NDP00002.kvf"));
  const int h = exam.handle();
  int included = 0;
  for (int idx = 1; idx <= GetMeasCount(h); ++idx) {
    TMeasRecLib rec;
    // The rule of inclusion, restated independently of the table code: a reading by type, no
    // device error, no edit code. Whether its pressures are valid plays no part, since the table
    // counts readings, not values.
    if (GetMeasRec(h, idx, &rec) != SFX_FALSE && rec._MeasRecType == 1 && rec._ERR == eiOK && rec._EditStatus[0] == 0)
      ++included;
  }
  const TTextGrid grid = MakeHourlyMeansTable(h);
  ASSERT_GE(grid.RowCount(), 24) << "a 24-hour record";
  int counted = 0;
  for (int r = 1; r < grid.RowCount(); ++r) {
    EXPECT_EQ(grid.Text(0, r), QStringLiteral("%1 - %2h").arg(r).arg(r + 1));
    // toInt gives 0 for the dash of a group without included readings, so such rows add nothing to
    // the sum.
    counted += grid.Text(4, r).toInt();
  }
  EXPECT_EQ(counted, included) << "the last hour included";
}

TEST_F(RealTablesTest, HistogramOfTheGeneratedReadings) {
  OpenExam exam(OpenExam::Sample("NPK00003.kvf"));
  const KindValues sys = ValidValues(exam.handle(), viSYS, taALL24);
  ASSERT_GT(sys.values.size(), 50u);
  const std::vector<QPointF> points = FillHistogramChart(sys.values, true);
  const auto n = static_cast<double>(sys.values.size());
  // The number of classes follows Sturges' rule and is rounded to the nearest whole number. For 60
  // values 1 + 3.322 x 1.778 is 6.9, hence 7 classes and 8 points.
  const auto k = static_cast<size_t>(std::lround(1 + 3.322 * std::log10(n)));
  ASSERT_EQ(points.size(), k + 1) << "k classes and the closing point";
  EXPECT_EQ(points.front().x(), *std::min_element(sys.values.begin(), sys.values.end()));
  double total = 0;
  // Each point carries the lower edge of a class and its count. The closing point only marks the
  // end of the last class, so it stays out of the sum and is checked for 0 separately.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    EXPECT_LT(points[i].x(), points[i + 1].x());
    total += points[i].y();
  }
  EXPECT_EQ(total, n) << "every reading in some class";
  EXPECT_EQ(points.back().y(), 0.0);
}

// ---- Exact values ---------------------------------------------------------------------------------------

TEST_F(FakeTablesTest, HighestAndLowestTextsWithAndWithoutLabel) {
  // The fields are validity, value, reading index, time, conclusion and bound. The fake library
  // builds names and units from the numbers, P7 for parameter 7 and u7/5 for its unit with kind 5,
  // so a text fetched for the wrong parameter or kind is noticed.
  lib.SetValue(piHighest, viHRT, taDAY, {true, 96, 3, "10:15", "", ""});
  lib.SetValue(piLowest, viHRT, taDAY, {false, 0, 0, "", "", ""});
  QString highest, lowest;
  GetHighestLowestText(1, taDAY, highest, lowest, true, 0);
  EXPECT_EQ(highest, " P7 HR:  96 u7/5 In 10:15  ");
  // An invalid value drops the unit and the time together with the number, but keeps the label and
  // the closing blanks.
  EXPECT_EQ(lowest, " P8 HR:   ---  ");
  GetHighestLowestText(1, taDAY, highest, lowest, false, 0);
  EXPECT_EQ(highest, "  96 u7/5 In 10:15  ");
}

TEST_F(FakeTablesTest, RowTextsAndTheMaskedHypertensionText) {
  // 118.5 is exact in single precision, so it is a true half when it is rounded. The bound is
  // appended to the conclusion unchanged; the blank between them comes from the library's text.
  lib.SetValue(piAvgMean, viSYS, taNight, {true, 118.5f, 0, "", "Normal", " (<120)"});
  std::array<QString, 3> texts;
  GetParamRowTexts(1, texts, taNight, piAvgMean, viSYS);
  EXPECT_EQ(texts[0], " P4 SYS");
  EXPECT_EQ(texts[1], "118 u4/1") << "118.5 to the even neighbour";
  EXPECT_EQ(texts[2], "Normal (<120)");
  // Nothing is set for the day, so the texts left by the night call must be overwritten with
  // markers.
  GetParamRowTexts(1, texts, taDAY, piAvgMean, viSYS);
  EXPECT_EQ(texts[1], " ---");
  EXPECT_EQ(texts[2], " ---");

  EXPECT_EQ(GetProbAHText(1), " ---");
  lib.SetValue(piProbAH, viALL, taALL24, {true, 23, 0, "", "Low", " (<30%)"});
  EXPECT_EQ(GetProbAHText(1), "23u36, Low (<30%)");
  EXPECT_TRUE(GetProbAHCaption().startsWith("The probability of masked arterial hypertension"));
}

TEST_F(FakeTablesTest, MinMaxTableTakesTheHeartRateOfTheExtremeReading) {
  lib.rows = {Reading(480, 150, 90, 71.5), Reading(495, 120, 80, 66)};
  lib.rows[1].values.erase(viHRT);
  // The third field, 1 here and 2 in the next line, is the reading index counted from 1. It leads
  // to the heart rate: reading 1 has 71.5, shown as 72, while reading 2 has lost its value above
  // and shows the marker.
  lib.SetValue(piHighest, viSYS, taALL24, {true, 150, 1, "08:00", "", ""});
  lib.SetValue(piHighest, viDIA, taALL24, {true, 80, 2, "08:15", "", ""});
  TTextGrid grid;
  FillMinMaxTable(1, grid, taALL24, 0);
  EXPECT_EQ(grid.RowTexts(1), (QStringList{" P7 SYS", "150 u7/1", "72 Beats/min", "08:00"}));
  EXPECT_EQ(grid.RowTexts(2), (QStringList{" P7 DIA", "80 u7/2", " ---", "08:15"})) << "no valid HR at that reading";
  EXPECT_EQ(grid.RowTexts(3), (QStringList{" P8 SYS", " ---", " ---", " ---"}));
}

TEST_F(FakeTablesTest, CountedLoadOfExactReadings) {
  // The limits are given both as settings and as bounds, with equal numbers, so the result does
  // not depend on which of the two the count or the heading asks.
  lib.settings.HBnd_iSYS_Max_Day = 135;
  lib.settings.HBnd_iSYS_Max_Night = 120;
  lib.bounds[{piAvgMean, viSYS, taDAY, 4}] = 135;
  lib.bounds[{piAvgMean, viSYS, taNight, 4}] = 120;
  // Seven readings above the limit and thirteen exactly on it. Counting from the limit upwards
  // would give 20 of 20.
  for (int i = 0; i < 20; ++i) lib.rows.push_back(Reading(480 + 15 * i, i < 7 ? 136 : 135, 80, 70));
  for (int i = 0; i < 8; ++i) lib.rows.push_back(Reading(1400 + 30 * i, i < 3 ? 121 : 120, 70, 60, false));
  // If the reading were cut to 135 before the comparison, it would no longer exceed the limit and
  // the count would be 6 (30%).
  lib.rows[0].values[viSYS] = 135.5;  // above by half a millimetre: counted
  lib.rows[7].values[viSYS] = 135.0;
  QString header, count;
  CountPressureLoad(1, viSYS, taDAY, header, count);
  EXPECT_EQ(count, "7 (35%)") << "strictly above the limit";
  EXPECT_EQ(header, "Number of readings SYS > 135");
  CountPressureLoad(1, viSYS, taNight, header, count);
  EXPECT_EQ(count, "3 (38%)");
  // Without readings the percentage has no denominator; the text must still read 0 (0%).
  lib.rows.clear();
  CountPressureLoad(1, viSYS, taDAY, header, count);
  EXPECT_EQ(count, "0 (0%)");
}

// ---- Histogram ------------------------------------------------------------------------------------------

TEST(HistogramTest, ClassesOfTheDistribution) {
  // Traced for the first case: the edges are 100, 102.2, 104.4 and 106.6, closing at 108.8. The
  // first class holds 100, 101 and 102, the next two hold two values each, and the last holds 107,
  // 108 and 109. Two equal or nearly equal values still give two classes, and four give three,
  // because the number of classes depends only on how many values there are.
  struct Case {
    std::vector<double> values;
    bool absolute;
    std::vector<QPointF> points;
    const char* why;
  } cases[] = {
      {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109},
       true,
       {{100, 3}, {102.2, 2}, {104.4, 2}, {106.6, 3}, {108.8, 0}},
       "10 values: k = round(4.322) = 4, width 2.25 -> 2.2 (half to even); 109 lies above the last class "
       "and counts in it"},
      {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109},
       false,
       {{100, 30}, {102.2, 20}, {104.4, 20}, {106.6, 30}, {108.8, 0}},
       "the same in percent of all values"},
      {{120}, true, {{120, 1}, {121, 0}}, "one value: one class of width 1"},
      {{100, 100.04}, true, {{100, 2}, {101, 0}, {102, 0}}, "a width that rounds to 0 becomes 1"},
      {{120, 120, 120, 120}, true, {{120, 4}, {121, 0}, {122, 0}, {123, 0}}, "no spread: width 1"},
      {{}, true, {}, "no values, no points"},
  };
  for (const Case& c : cases) {
    const std::vector<QPointF> points = FillHistogramChart(c.values, c.absolute);
    // Ends the test on a wrong size, since the loop indexes both lists by the same i.
    ASSERT_EQ(points.size(), c.points.size()) << c.why;
    double total = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      // Edges such as 102.2 have no exact binary form, hence the small tolerance.
      EXPECT_NEAR(points[i].x(), c.points[i].x(), 1e-9) << c.why << " point " << i;
      EXPECT_NEAR(points[i].y(), c.points[i].y(), 1e-9) << c.why << " point " << i;
      total += points[i].y();
    }
    // A percentage distribution must add up to 100, which cannot hold without values.
    if (!c.values.empty()) {
      EXPECT_NEAR(total, c.absolute ? double(c.values.size()) : 100.0, 1e-9) << c.why;
    }
  }
}

}  // namespace
}  // namespace pulvo
