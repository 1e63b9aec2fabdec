// The parameter catalogue: display order and names through the real library's catalogue; value
// conversions, differences and medians on exact values (a library of the test's own) and on generated
// exam files.
#include "exam/bp_param_manager.h"

#include "exam_files.h"
#include "fake_analysis_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace pulvo {
namespace {

using testing::OpenExam;
using testing::TFakeAnalysisLibrary;

// Copies the order into plain integers, so it compares with a list of numbers and a failure prints
// the ids.
std::vector<int> Order(const TBPParamManager& m) { return {m.GetParamIDArr().begin(), m.GetParamIDArr().end()}; }

TEST(ParamCatalogueTest, DisplayOrderGroupsByClassWithoutTheCosinorSpreads) {
  TBPParamManager m;
  // Ids ascend within a class but not across the whole list: 18 and 36 to 41 belong to the
  // statistics, and 42 to the morning trend. Of the 43 ids from 0 to 42, the four cosinor spreads
  // 32 to 35 are left out by default, which leaves 39.
  const std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  18, 36, 37, 38, 39, 40, 41,  // statistics
                                     9,  10, 11, 12,                                                  // pressure load
                                     13, 14, 15, 16,                                                  // hypotension load
                                     17,                                                              // profile
                                     19, 20, 21, 22, 23, 24, 25, 26, 42,                              // morning trend
                                     27, 28, 29, 30, 31};                                             // cosinor
  EXPECT_EQ(Order(m), expected);
  EXPECT_EQ(m.GetParamIDArr().size(), 39u);

  // The argument is a set of ids, and 0 is the empty set: nothing is ignored, so the spreads
  // appear at the end of the cosinor class.
  m.SetIgnoredParams(0);
  ASSERT_EQ(m.GetParamIDArr().size(), 43u);
  const std::vector<int> cosinor(m.GetParamIDArr().end() - 9, m.GetParamIDArr().end());
  EXPECT_EQ(cosinor, (std::vector<int>{27, 28, 29, 30, 31, 32, 33, 34, 35}));

  // A new set replaces the former one and the default as well. 43 less these two is 41; had the
  // default spreads still been ignored, only 37 would remain.
  m.SetIgnoredParams(ParamIDSetOf({piAASI, piKarioMS}));
  EXPECT_EQ(m.GetParamIDArr().size(), 41u);
  for (TParamId id : m.GetParamIDArr()) EXPECT_TRUE(id != piAASI && id != piKarioMS);
}

TEST(ParamCatalogueTest, AParameterOfAnUnknownClassIsNeverListed) {
  TFakeAnalysisLibrary lib;
  // Class 7 matches none of the known classes, so the parameter finds no group and drops out even
  // though nothing is ignored.
  lib.catalogue[piProbAH].paramClass = 7;
  lib.catalogue.erase(piPTIN);  // refused: the empty record's class 0
  TBPParamManager m(lib);
  m.SetIgnoredParams(0);
  const std::vector<int> order = Order(m);
  // Only one of the two altered parameters disappears, 43 - 1. The refused one keeps its place
  // because class 0 is a real class, the statistics.
  EXPECT_EQ(order.size(), 42u);
  EXPECT_EQ(std::count(order.begin(), order.end(), int{piProbAH}), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), int{piPTIN}), 1);
}

TEST(ParamCatalogueTest, NamesOfKindsClassesAndAreas) {
  EXPECT_EQ(TBPParamManager::GetValueName(0), "Common");
  EXPECT_EQ(TBPParamManager::GetValueName(viHRT), "HR");
  EXPECT_EQ(TBPParamManager::GetValueName(viIE), "IE");
  // The array index is the class number; 6 is the first number without a class of its own and gets
  // the fallback name.
  const char* classes[] = {"Statistics",    "Pressure load",    "Hypotension load", "24 hour BP profile",
                           "Morning trend", "Cosinor analysis", "Unknown"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(TBPParamManager::GetParamIDClassName(c), classes[c]) << c;
  const char* areas[] = {"24 hour", "Day", "Night", "Special"};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(TBPParamManager::GetTimeAreaName(a), areas[a]) << a;

  // The real catalogue: sets and classes as the library documents them.
  TBPParamManager m;
  EXPECT_EQ(m.GetParamIDClass(piKarioMS), pc_Morn);
  EXPECT_TRUE(m.InParamValueSet(viSYS, piVar3));
  EXPECT_FALSE(m.InParamValueSet(viHRT, piVar3));
  // Numbers outside the range of a set must answer false and not wrap onto a smaller member: 40
  // modulo 32 would ask about kind 8, and area 9 modulo 8 about area 1.
  EXPECT_FALSE(m.InParamValueSet(40, piAvgMean)) << "kinds from 32 on";
  EXPECT_TRUE(m.InParamTimeArSet(taNight, piAvgMean));
  EXPECT_FALSE(m.InParamTimeArSet(taNight, piVar3));
  EXPECT_FALSE(m.InParamTimeArSet(9, piAvgMean)) << "areas above 7";
  EXPECT_FALSE(m.GetParamIDName(piAvgMean).isEmpty());
  EXPECT_EQ(m.GetParamIDName(static_cast<TParamId>(60)), "") << "an id the library refuses";
}

// Makes a valid value without asking a library. Parameter and kind have to be filled in as well,
// because the conversions choose their rounding by them.
TBPParamValues Valid(TParamId param, TValue kind, double value) {
  TBPParamValues v;
  v.ParamID = param;
  v.Value = kind;
  v.IsParamValid = true;
  v.ParamValue = value;
  return v;
}

TEST(ParamValueTest, ConversionsRoundAsTheValueKindSays) {
  // The three conversions round separately. 8.75 becomes 9 as an integer but 8.8 as text and
  // variant. 2.125 is an exact half in binary: the text rounds it away from zero to 2.13, the
  // variant to the even 2.12. The values written as double(...f) imitate a single-precision result
  // widened to double, whose stray digits must not reach the text.
  struct Case {
    TParamId param;
    TValue kind;
    double value;
    int32_t asInt;
    const char* asText;
    QVariant asVariant;
    const char* why;
  } cases[] = {
      {piAASI, viALL, double(0.4567f), 457, "0.457", QVariant(0.457), "the stiffness index is held in thousandths"},
      {piAASI, viALL, double(0.45f), 450, "0.45", QVariant(0.45), "shortest form, no trailing zero"},
      {piAvgMean, viHRT, 72.5, 72, "72", QVariant(qlonglong(72)), "half to the even neighbour, down"},
      {piAvgMean, viHRT, 73.5, 74, "74", QVariant(qlonglong(74)), "half to the even neighbour, up"},
      {piAvgMean, viSYS, double(131.4f), 131, "131", QVariant(qlonglong(131)), "widened single"},
      {piAvgMean, viPWVao, double(8.75f), 9, "8.8", QVariant(8.8), "one decimal: 87.5 tenths to 88"},
      {piAvgMean, viVbat, 2.125, 2, "2.13", QVariant(2.12), "two decimals: text and variant differ on a half"},
  };
  TFakeAnalysisLibrary lib;
  TBPParamManager m(lib);
  for (const Case& c : cases) {
    const TBPParamValues v = Valid(c.param, c.kind, c.value);
    EXPECT_EQ(m.ValueToInt(v), c.asInt) << c.why;
    EXPECT_EQ(m.ValueToStr(v), c.asText) << c.why;
    const QVariant variant = m.ValueToVariant(v);
    if (c.asVariant.typeId() == QMetaType::Double) {
      ASSERT_EQ(variant.typeId(), QMetaType::Double) << c.why;
      EXPECT_NEAR(variant.toDouble(), c.asVariant.toDouble(), 1e-12) << c.why;
    } else {
      EXPECT_EQ(variant, c.asVariant) << c.why;
    }
  }
  // The way back from the integer form of the stiffness index: 457 thousandths are 0.457.
  EXPECT_DOUBLE_EQ(TBPParamManager::DescaleValueToFloat(457), 0.457);
}

TEST(ParamValueTest, AnInvalidValueGivesTheMarkersOrTheGivenDefault) {
  TFakeAnalysisLibrary lib;
  TBPParamManager m(lib);
  TBPParamValues v = Valid(piAvgMean, viSYS, 120);
  // The number 120 stays in the record, so the checks show that the validity flag alone decides
  // and the stored value does not leak out.
  v.IsParamValid = false;
  EXPECT_EQ(m.ValueToInt(v), -1000);
  EXPECT_EQ(m.ValueToStr(v), " --- ");
  EXPECT_EQ(m.ValueToVariant(v), QVariant(-1000));
  // A default passed with the call takes precedence over the manager's marker, and the manager's
  // own setting stays as it was.
  EXPECT_EQ(m.ValueToInt(v, 7), 7);
  EXPECT_EQ(m.ValueToStr(v, "-"), "-");
  EXPECT_EQ(m.ValueToVariant(v, QVariant("n")), QVariant("n"));
  m.SetInvalidInt(-1);
  m.SetInvalidStr("?");
  EXPECT_EQ(m.ValueToInt(v), -1);
  EXPECT_EQ(m.ValueToStr(v), "?");
  // Puts the built-in marker back after SetInvalidStr has replaced it.
  m.SetDefaults();
  EXPECT_EQ(m.ValueToStr(v), " --- ");
}

TEST(ParamValueTest, FetchingAValueCalculatesTheExtendedValuesOnceAndEvaluates) {
  TFakeAnalysisLibrary lib;
  lib.SetValue(piAASI, viALL, taALL24, {true, 0.4567f, 0, "", "Normal", " (< 0.5)"});
  // The closing 2 is part of the key: the value is found only when GetParameterValues is called
  // with the same number, as the peak below does. The request with 3 is refused.
  lib.SetValue(piHighest, viSYS, taDAY, {true, 162, 17, "14:35", "", ""}, 2);
  TBPParamManager m(lib);

  const TBPParamValues aasi = m.GetParameterValues(1, piAASI, viALL, taALL24);
  // The counters of the fake library show the course of a fetch. The extended values are
  // calculated at the first request and then reused, while the evaluation runs again for each
  // value, so it stands at 2 after the second.
  EXPECT_EQ(lib.extCalculations, 1);
  EXPECT_EQ(lib.evaluations, 1);
  EXPECT_TRUE(aasi.IsParamValid);
  EXPECT_EQ(aasi.ParamID, piAASI);
  EXPECT_EQ(m.ValueToInt(aasi), 457);
  EXPECT_EQ(m.ValueToStr(aasi), "0.457");
  EXPECT_NEAR(m.ValueToVariant(aasi).toDouble(), 0.457, 1e-12);
  EXPECT_EQ(aasi.ParamConclusion, "Normal");
  EXPECT_EQ(aasi.ParamBoundary, " (< 0.5)");
  EXPECT_EQ(aasi.ParamDimension, "u37");

  const TBPParamValues peak = m.GetParameterValues(1, piHighest, viSYS, taDAY, 2);
  EXPECT_EQ(lib.extCalculations, 1) << "the extended values exist now";
  EXPECT_EQ(lib.evaluations, 2);
  EXPECT_EQ(peak.ParamXVal, 17);
  EXPECT_EQ(peak.ParamSTime, "14:35");
  EXPECT_EQ(peak.TimeArea, taDAY);
  EXPECT_EQ(peak.ParamDimension, "u7/1");

  // A refused request still returns a record, marked invalid, so callers can convert it without a
  // check of their own and get the marker.
  const TBPParamValues refused = m.GetParameterValues(1, piHighest, viSYS, taDAY, 3);
  EXPECT_FALSE(refused.IsParamValid);
  EXPECT_EQ(m.ValueToStr(refused), " --- ");
}

TEST(ParamDiffTest, ChangeFromFirstToSecond) {
  // Both values are rounded to their kind before they are compared, and the percentage is taken
  // from the rounded ones. 8.25 and 8.35 become 8.2 and 8.4, and 0.2 x 100 / 8.2 is 2.4, shown as
  // 2; the unrounded values would give 1. Likewise 120.4 and 119.6 both become 120 and count as
  // equal.
  struct Case {
    TParamId param;
    TValue kind;
    double first, second;
    bool valid;
    const char* diff;
    const char* percent;
    const char* quality;
    const char* why;
  } cases[] = {
      {piAvgMean, viSYS, 120, 126, true, " +6", " +5%", " Increasing", "6 x 100 / 120 = 5"},
      {piAvgMean, viSYS, 126, 120, true, " -6", " -5%", " Decreasing", "-4.76 rounds to -5"},
      {piAvgMean, viSYS, 120, 120, true, "  0 ", "  0 %", " No changes", "equal values"},
      {piAvgMean, viSYS, 120.4, 119.6, true, "  0 ", "  0 %", " No changes", "equal once rounded to the kind"},
      {piAvgMean, viSYS, 0, 10, true, " +10", " --- ", " Increasing", "no percentage of a change from 0"},
      {piAvgMean, viSYS, 0, 0, true, "  0 ", "  0 %", " No changes", "0 to 0 is no change"},
      {piAASI, viALL, double(0.456f), double(0.512f), true, " +0.056", " +12%", " Increasing", "three decimals"},
      {piAvgMean, viPWVao, 8.25, 8.35, true, " +0.2", " +2%", " Increasing",
       "one decimal each, halves to even: 8.2 to 8.4"},
      {piAvgMean, viSYS, 120, 126, false, " --- ", " --- ", "", "an invalid value"},
  };
  TFakeAnalysisLibrary lib;
  TBPParamManager m(lib);
  for (const Case& c : cases) {
    TBPParamValues a = Valid(c.param, c.kind, c.first), b = Valid(c.param, c.kind, c.second);
    // Only the second value is made invalid: one invalid side is enough to blank the difference
    // and the percentage and to leave the quality empty.
    b.IsParamValid = c.valid;
    const TParamDiff d = m.GetParamDiff(a, b, c.param);
    EXPECT_EQ(d.Diff, c.diff) << c.why;
    EXPECT_EQ(d.DiffPrcnt, c.percent) << c.why;
    EXPECT_EQ(d.DiffQual, c.quality) << c.why;
  }
}

TEST(MedianTest, IncludedReadingsOfTheTimeArea) {
  using Row = TFakeAnalysisLibrary::Row;
  // Without further arguments this is an included day reading; each optional argument changes one
  // property that can exclude it or move it to the night.
  auto reading = [](double sys, bool day = true, const char* edit = "", uint8_t error = 0) {
    Row r;
    r.values = {{viSYS, sys}};
    r.day = day;
    r.edit = edit;
    r.error = error;
    return r;
  };
  Row event;
  event.type = 2;
  // The value is removed, not left at 0, so the reading counts as invalid. A valid 0 would enter
  // the median and pull it down.
  Row noValue = reading(0);
  noValue.values.clear();
  // Two roundings follow each other: every reading half to even, then the mean of the middle pair
  // half away from zero, so 120 and 121 give 120.5 and then 121. In the case with exclusions only
  // 120 and 124 remain, hence 122; either reading of 300 would shift the result if it were let in.
  struct Case {
    std::vector<Row> rows;
    int area;
    int32_t median;
    const char* why;
  } cases[] = {
      {{reading(120), reading(118), reading(125)}, taALL24, 120, "odd count: the middle one (numpy 120)"},
      {{reading(120), reading(121)}, taALL24, 121, "120.5 rounds half away from zero (numpy 120.5)"},
      {{reading(119.5), reading(120.5)}, taALL24, 120, "each value rounds half to even first: 120 and 120"},
      {{}, taALL24, 0, "no readings"},
      {{reading(120), reading(300, true, "ME"), reading(300, true, "", 7), event, noValue, reading(124)},
       taALL24, 122, "an edit code, a device error, an event and an invalid value are left out"},
      {{reading(120), reading(100, false), reading(104, false), reading(130)}, taNight, 102, "night only"},
      {{reading(120), reading(100, false)}, 5, 0, "an unknown area takes none"},
  };
  // Library and manager are made anew for each case, so neither rows nor calculated values carry
  // over.
  for (const Case& c : cases) {
    TFakeAnalysisLibrary lib;
    lib.rows = c.rows;
    TBPParamManager m(lib);
    EXPECT_EQ(m.CalcMedianValue(1, viSYS, c.area), c.median) << c.why;
  }
}

TEST(MedianTest, GeneratedExamFiles) {
  TBPParamManager m;
  {
    OpenExam exam(OpenExam::Fixture("median3.kvf"));
    // The excluded reading matters for the result: with 200 included, the middle pair would be 120
    // and 125 and the median 123.
    EXPECT_EQ(m.CalcMedianValue(exam.handle(), viSYS, taALL24), 120)
        << "120, 118, 125 with an excluded 200 and a failed reading";
  }
  {
    OpenExam exam(OpenExam::Fixture("median2.kvf"));
    EXPECT_EQ(m.CalcMedianValue(exam.handle(), viSYS, taALL24), 121);
    // A period without readings gives 0, the same answer as an empty recording, so a caller cannot
    // tell the two apart by the number.
    EXPECT_EQ(m.CalcMedianValue(exam.handle(), viSYS, taSpec), 0) << "no special period in the file";
  }
}

TEST(ProgramCatalogueTest, OneInstanceMadeByTheStartUp) {
  TFakeAnalysisLibrary lib;
  // From here until the first free, the program's catalogue refers to the local library, which
  // therefore must not go out of scope before that call.
  CreateBPParamManager(lib);
  EXPECT_EQ(&BPParamManager().Library(), &lib);
  EXPECT_EQ(&BPParamManager(), &BPParamManager());
  FreeBPParamManager();
  // The mere request creates an instance when there is none. That is why a second free follows:
  // otherwise this instance would stay behind for later tests.
  EXPECT_EQ(&BPParamManager().Library(), &SfygoxAnalysisLibrary()) << "asked before made: the real library";
  FreeBPParamManager();
}

}  // namespace
}  // namespace pulvo
