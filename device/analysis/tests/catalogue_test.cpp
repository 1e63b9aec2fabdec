// The parameter catalogue: names, units, classes, bound names and zone texts, and the value table's
// storage, scaling and judging of values against its bounds.
#include "analysis/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/calc_param_table.h"
#include "analysis/kind_texts.h"

namespace sfygox {
namespace {

// UTF-8 to Windows-1251 for the Cyrillic texts the tests compare with.
std::string Cp1251(const std::string& utf8) {
  // Handles ASCII and two-byte sequences only, which covers the Cyrillic letters used here; a
  // longer sequence or a cut-off last character must not be passed in.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // The lead byte gives the upper 5 bits and the following byte the lower 6: 0xD0 0x90 gives
    // 0x410, the capital А.
    const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    // The letters from 0x410 to 0x44F keep their order from 0xC0 on, so 0x44F becomes 0xFF. Ё and
    // ё lie outside that run in both encodings and need their own codes.
    out.push_back(static_cast<char>(code == 0x401 ? 0xA8 : code == 0x451 ? 0xB8 : code - 0x410 + 0xC0));
    i += 2;
  }
  return out;
}

TEST(CatalogueTest, NamesClassesAndUnits) {
  struct Case {
    TParamId p;
    TValue v;
    const char* name;
    TPrmClass cls;
    const char* unit;
    const char* why;
  } cases[] = {
      {piAvgMean, viSYS, "Average", pc_Stat, "mmHg", "by value kind"},
      {piAvgMean, viHRT, "Average", pc_Stat, "Beats/min", "by value kind"},
      {piAvgMean, viCAVIao, "Average", pc_Stat, "", "a kind without unit"},
      {piSuccFulN, viALL, "% successful readings", pc_Stat, "%", "percent flag"},
      {piHyperTI, viSYS, "Time index", pc_Hyper, "%", "percent flag over no unit rule"},
      {piAcro24, viSYS, "24-h. acrophase", pc_Cosin, "Hour", "hour rule"},
      {piKab2, viSYS, "Velocity of morning raise", pc_Morn, "mmHg/hour", "pressure kind of the rate rule"},
      {piKab2, viDIA_A, "Velocity of morning raise", pc_Morn, "mmHg/hour", "auscultatory kinds have the unit"},
      {piSkorost, viHRT, "Max. velocity", pc_Morn, "", "other kinds have no rate unit"},
      {piMaxIUCH, viDIA, "Morning index Max.", pc_Morn, "(mmHg/min)^2", "squared rate rule"},
      {piCNC, viSYS, "Degree of nocturnal fall", pc_Prof, "%", "percent"},
      {piAASI, viALL, "AASI", pc_Stat, "", "no unit"},
      {piKarioMS, viSYS, "Morning Surge Kario", pc_Morn, "mmHg", "last entry"},
      {piNrecTA, viALL, "Number of readings", pc_Stat, "", "a count"},
  };
  // The last argument picks the language: 0 gives the English text, 1 the Russian one in
  // Windows-1251, which the checks after the loop compare.
  for (const Case& c : cases) {
    EXPECT_STREQ(CalcParamName(c.p, 0), c.name) << c.why;
    EXPECT_EQ(CalcParamClass(c.p), c.cls) << c.why;
    EXPECT_EQ(CalcParamUnit(c.p, c.v, 0), c.unit) << c.why;
  }
  EXPECT_EQ(CalcParamName(piAvgMean, 1), Cp1251("Среднее"));
  EXPECT_EQ(CalcParamUnit(piAvgMean, viSYS, 1), Cp1251("мм рт.ст."));
  EXPECT_EQ(CalcParamUnit(piAcro12, viDIA, 1), Cp1251("час"));
  EXPECT_STREQ(TimeAreaText(taNight).longName.In(1), Cp1251("Ночные часы ").c_str()) << "trailing blank kept";
  // A Cyrillic А looks the same on screen but would be 0xC0 here, so the test compares the byte
  // and not the visible letter.
  EXPECT_EQ(static_cast<unsigned char>(ValueKindText(viAct).shortName.In(1)[0]), 'A') << "Latin A, as stored";
  // The second letter is added after the conversion as plain ASCII 0x63; a Cyrillic с would have
  // come out as 0xF1.
  EXPECT_EQ(std::string(ValueKindText(viRWTT).unit.In(1)), Cp1251("м") + "c") << "Latin c, as stored";
}

TEST(CatalogueTest, SetsPeriodsAndReadingReferences) {
  // Four bits set match the four cells per value kind that CellsAreValueKindMajor finds for the
  // same parameter; 0x01 leaves a single period.
  EXPECT_EQ(CalcParamPeriodSet(piAvgMean), 0x0F);
  EXPECT_EQ(CalcParamPeriodSet(piMesor), 0x01);
  EXPECT_TRUE(CalcParamHasPeriods(piAvgMean));
  EXPECT_FALSE(CalcParamHasPeriods(piKab1));
  EXPECT_TRUE(CalcParamIsReadingRef(piHighest));
  EXPECT_FALSE(CalcParamIsReadingRef(piAvgMean));
  const TValueSet mean = CalcParamIdSet(piAvgMean);
  EXPECT_FALSE(HasValue(mean, viALL));
  EXPECT_FALSE(HasValue(mean, viSsys));
  EXPECT_FALSE(HasValue(mean, viSdia));
  EXPECT_TRUE(HasValue(mean, viIE));
  // Compares the whole set and not one member, so a further kind added to this entry fails the
  // test.
  EXPECT_EQ(CalcParamIdSet(piPTIN), ValueBit(viPWVao));
}

TEST(CatalogueTest, BoundSetsAndNames) {
  // A bound is the upper limit of the zone it is named after. Three bounds thus separate four
  // zones, and HH, the zone from the last bound upwards, has no bound of its own; asking for its
  // name gives an empty text.
  const TBndIdxSet llnh = (1u << bndLL) | (1u << bndN) | (1u << bndH);
  EXPECT_EQ(CalcParamBoundSet(piAvgMean, viSYS, taDAY), llnh);
  EXPECT_EQ(CalcParamBoundSet(piAvgMean, viSYS, taALL24), 0) << "no bounds for the whole recording";
  EXPECT_EQ(CalcParamBoundSet(piCNC, viDIA, taALL24), (1u << bndLL) | (1u << bndL) | (1u << bndN));
  EXPECT_EQ(CalcParamBoundSet(piKab1, viHRT, taALL24), 0) << "kind not in the entry";
  struct Case {
    TParamId p;
    TValue v;
    TTimeArea a;
    TBndIdx k;
    const char* name;
  } cases[] = {
      {piAvgMean, viSYS, taDAY, bndH, "Bnd_AvgMean_SYS_DAY_H"},
      {piAvgMean, viDIA, taNight, bndLL, "Bnd_AvgMean_DIA_NIGHT_LL"},
      {piAvgMean, viSYS, taDAY, bndL, ""},
      {piAvgMean, viSYS, taALL24, bndH, ""},
      {piAvgMean, viSYS, taDAY, bndHH, ""},
      {piHyperTI, viPWVao, taNight, bndN, "Bnd_HyperTI_PWVao_NIGHT_N"},
      {piMean_75, viAIx, taALL24, bndL, "Bnd_Mean_75_AIx_ALL24_L"},
      {piProbAH, viALL, taALL24, bndLL, "Bnd_ProbAH_ALL_ALL24_LL"},
  };
  // An empty expected name also means that the bound must not exist, so one column serves both
  // checks and the name and the presence cannot drift apart.
  for (const Case& c : cases) {
    EXPECT_EQ(CalcParamBoundInfo(c.p, c.v, c.a, c.k), c.name);
    EXPECT_EQ(CalcParamHasBound(c.p, c.v, c.a, c.k), *c.name != 0) << c.name;
  }
}

TEST(CalcParamTableTest, CellsAreValueKindMajor) {
  // The index is 4 times the position of the kind among those the parameter has, plus the position
  // of the time area: viDIA is second and taDAY second, so 1 * 4 + 1 = 5. A kind or area that the
  // parameter lacks gives -1.
  TCalcParamTable mean(piAvgMean, nullptr);
  EXPECT_EQ(mean.CellIndex(viSYS, taALL24), 0);
  EXPECT_EQ(mean.CellIndex(viSYS, taSpec), 3);
  EXPECT_EQ(mean.CellIndex(viDIA, taDAY), 5);
  EXPECT_EQ(mean.CellIndex(viIE, taSpec), 24 * 4 + 3) << "25 kinds, Ssys and Sdia skipped";
  EXPECT_EQ(mean.CellIndex(viSsys, taDAY), -1);
  // With one kind and one period the table has a single cell, and the day area is refused although
  // the kind is known.
  TCalcParamTable kario(piKarioMS, nullptr);
  EXPECT_EQ(kario.CellIndex(viSYS, taALL24), 0);
  EXPECT_EQ(kario.CellIndex(viSYS, taDAY), -1);
}

TEST(CalcParamTableTest, IntegerCellsRoundHalvesToEven) {
  TCalcParamTable kab(piKab1, nullptr);
  // 2.5 and 3.5 together tell halves-to-even from rounding up or cutting off, as 2 and 4 fit only
  // the first. The two values of a million show that a cell stops at the ends of the 16-bit range
  // and does not wrap.
  struct Case {
    float x;
    float stored;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {1e6f, 32767}, {-1e6f, -32768}};
  for (const Case& c : cases) {
    kab.SetValue(viSYS, taALL24, c.x);
    EXPECT_EQ(kab.GetValue(viSYS, taALL24), c.stored) << c.x;
  }
  // Setting a value marks just its own cell valid; the neighbouring kind stays invalid until it is
  // set too.
  EXPECT_TRUE(kab.IsValid(viSYS, taALL24));
  EXPECT_FALSE(kab.IsValid(viDIA, taALL24));
  kab.ClearValid();
  EXPECT_FALSE(kab.IsValid(viSYS, taALL24));
}

TEST(CalcParamTableTest, PercentCellsHoldFractionsAndShowWholePercent) {
  TCalcParamTable ti(piHyperTI, nullptr);
  // Values go in as fractions and come out as whole percent, while bounds are read and set in
  // percent; 0.234 reads back as 23.
  ti.SetValue(viSYS, taDAY, 0.234f);
  EXPECT_EQ(ti.GetValue(viSYS, taDAY), 23);
  ti.SetValue(viSYS, taDAY, 0.235f);  // the single lies just below 0.235
  EXPECT_EQ(ti.GetValue(viSYS, taDAY), 23);
  EXPECT_EQ(ti.BoundExceeded(viSYS, taDAY), bndH) << "judged as 0.23: 15 % <= 0.23 < 30 %";
  EXPECT_EQ(ti.GetBound(viSYS, taDAY, bndN), 15);
  EXPECT_EQ(ti.GetBound(viSYS, taDAY, bndH), 30);
  EXPECT_EQ(ti.GetBound(viSYS, taALL24, bndN), -1) << "no bounds for the whole recording";
  ti.SetBound(viSYS, taDAY, bndN, 20);
  EXPECT_EQ(ti.GetBound(viSYS, taDAY, bndN), 20);
  ti.SetValue(viSYS, taDAY, 0.19f);
  // Under the default limit of 15 % this value would still be bndH, so the result proves that
  // judging uses the changed bound.
  EXPECT_EQ(ti.BoundExceeded(viSYS, taDAY), bndN) << "0.19 is below the new limit 0.2";
  // Created after the change above, so that a default shared between tables would show up here as
  // 20.
  TCalcParamTable other(piHyperTI, nullptr);
  EXPECT_EQ(other.GetBound(viSYS, taDAY, bndN), 15) << "each table has its own copy of the defaults";
}

TEST(CalcParamTableTest, ZonesAndBoundTexts) {
  // Values equal to a limit belong to the zone above it: 100 is already the norm and 140 already
  // high. The two texts hold the zone word with its range and the range alone, which keeps its
  // leading blank.
  struct Case {
    TParamId p;
    TValue v;
    TTimeArea a;
    float x;
    TBndIdx zone;
    const char* withWord;
    const char* rangeOnly;
  } cases[] = {
      {piAvgMean, viSYS, taDAY, 99, bndLL, "Low (<100)", " (<100)"},
      {piAvgMean, viSYS, taDAY, 100, bndN, "Norm (100 ... 135)", " (100 ... 135)"},
      {piAvgMean, viSYS, taDAY, 120, bndN, "Norm (100 ... 135)", " (100 ... 135)"},
      {piAvgMean, viSYS, taDAY, 137, bndH, "Possibly high (135 ... 140)", " (135 ... 140)"},
      {piAvgMean, viSYS, taDAY, 140, bndHH, "High (>=140)", " (>=140)"},
      {piAvgMean, viPP, taALL24, 50, bndH, "Possibly high (46 ... 53)", " (46 ... 53)"},
      {piCNC, viSYS, taALL24, 0.05f, bndL, "Non-dipper (0% ... 10%)", " (0% ... 10%)"},
      {piCNC, viSYS, taALL24, -0.02f, bndLL, "Night-peaker (<0%)", " (<0%)"},
      {piCNC, viDIA, taALL24, 0.15f, bndN, "Dipper (10% ... 20%)", " (10% ... 20%)"},
      {piCNC, viDIA, taALL24, 0.25f, bndHH, "Hyper-dipper (>=20%)", " (>=20%)"},
      {piMean_75, viAIx, taALL24, -40, bndL, "Optimal (<-30)", " (<-30)"},
      {piMean_75, viAIx, taALL24, 12, bndHH, "Pathology (>=10)", " (>=10)"},
      {piAASI, viALL, taALL24, 0.4f, bndLL, "Norm (<0.70)", " (<0.70)"},
      {piProbAH, viALL, taALL24, 0.6f, bndHH, "High (>=53%)", " (>=53%)"},
  };
  for (const Case& c : cases) {
    // A fresh table for each case keeps values and bounds of earlier cases out of the judgement.
    TCalcParamTable t(c.p, nullptr);
    t.SetValue(c.v, c.a, c.x);
    EXPECT_EQ(t.BoundExceeded(c.v, c.a), c.zone) << c.withWord;
    EXPECT_EQ(t.BoundText(c.v, c.a, 0, true, true), c.withWord);
    EXPECT_EQ(t.BoundText(c.v, c.a, 0, true, false), c.rangeOnly);
    // The word alone is the full text up to the blank before the bracket: "Possibly high (135 ...
    // 140)" leaves "Possibly high".
    EXPECT_EQ(t.BoundText(c.v, c.a, 0, false, true),
              std::string(c.withWord).substr(0, std::string(c.withWord).find(" (")));
  }
  TCalcParamTable cnc(piCNC, nullptr);
  cnc.SetValue(viSYS, taALL24, 0.05f);
  EXPECT_EQ(cnc.BoundText(viSYS, taALL24, 1, false, true), Cp1251("нондиппер"));
}

TEST(CalcParamTableTest, CellsWithoutBoundsOrValueAreNotJudged) {
  TCalcParamTable mean(piAvgMean, nullptr);
  // bndUndef has two causes, tested apart: here the cell has bounds but no value yet, further down
  // it has a value but no bounds. Both give an empty text.
  EXPECT_EQ(mean.BoundExceeded(viSYS, taDAY), bndUndef) << "not valid";
  EXPECT_EQ(mean.BoundText(viSYS, taDAY, 0, true, true), "");
  mean.SetValue(viHRT, taDAY, 80);
  EXPECT_EQ(mean.BoundExceeded(viHRT, taDAY), bndUndef) << "a cell without bounds";
  EXPECT_EQ(mean.BoundText(viHRT, taDAY, 0, true, true), "");
  TCalcParamTable kab(piKab1, nullptr);
  // The counterpart to the empty texts: a valid value in a cell with bounds, 60 against a last
  // limit of 56, is judged and described.
  kab.SetValue(viSYS, taALL24, 60);
  EXPECT_EQ(kab.BoundText(viSYS, taALL24, 0, true, true), "High (>=56)");
}

TEST(CalcParamTableTest, LimitTexts) {
  TCalcParamTable mean(piAvgMean, nullptr);
  TCalcParamTable aasi(piAASI, nullptr);
  TCalcParamTable ti(piHyperTI, nullptr);
  // Moved off the default of 135, so the text below must come from this table's own bound.
  mean.SetBound(viSYS, taDAY, bndN, 136);
  // The form of the text follows the parameter: a whole number for pressures, two decimals for the
  // index, a percent sign for time indices.
  EXPECT_EQ(mean.LimitText(viSYS, taDAY, mean.FindBound(viSYS, taDAY, bndN)), "136");
  EXPECT_EQ(aasi.LimitText(viALL, taALL24, aasi.FindBound(viALL, taALL24, bndLL)), "0.70");
  EXPECT_EQ(ti.LimitText(viDIA, taNight, ti.FindBound(viDIA, taNight, bndN)), "15%");
  // A null bound is allowed and gives an empty text, so the result of FindBound can be passed on
  // unchecked.
  EXPECT_EQ(mean.LimitText(viSYS, taDAY, nullptr), "");
}

TEST(CalcParamTableTest, HourValuedCellsAsClockText) {
  TCalcParamTable acro(piAcro24, nullptr);
  // The cell holds hours with a fraction, and half an hour becomes 30 minutes; 150 hours is no
  // time of day and shows as question marks instead of a wrong time.
  acro.SetValue(viSYS, taALL24, 7.5f);
  EXPECT_EQ(acro.GetValueText(viSYS, taALL24), "07:30");
  acro.SetValue(viSYS, taALL24, 150.0f);
  EXPECT_EQ(acro.GetValueText(viSYS, taALL24), "??:??");
  TCalcParamTable kab(piKab1, nullptr);
  kab.SetValue(viSYS, taALL24, 40);
  EXPECT_EQ(kab.GetValueText(viSYS, taALL24), "") << "integer cells have no text";
}

}  // namespace
}  // namespace sfygox
