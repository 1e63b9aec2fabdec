// The measurement table's contents: the change of key values to the previous comparable measurement,
// which rows are compared, the red cells, and the stability of the arm measurements with its texts.
#include "vascular/meas_list_content.h"
#include "vascular_files.h"

#include <gtest/gtest.h>

namespace pulvo {
namespace {

using testing::VascularSandbox;

// Loads fixture records into an exam, lets the table content compute its cells from it, and
// compares the cell texts, states and row links with expected values. Open has to come before
// Fill, because the content works on the exam through a pointer and Cell is read only after
// FillView has run. Rows are counted from 0 in the table, while measurements are added by reading
// numbers that start at 1. The stability test builds an exam and content of its own for each case,
// and the change texts are also tested without an exam.
class MeasListTest : public VascularSandbox {
 protected:
  // The record is loaded first, then the listed readings are added as arm or ankle measurements
  // without a side. A failed ASSERT leaves only this helper, so the calling test would go on with
  // an exam that lacks its measurements.
  void Open(const char* fixture, std::initializer_list<std::pair<int, TArvMeasMode>> meas) {
    ASSERT_TRUE(exam_.OpenKVF_(CopyTo(fixture, Other(), QLatin1String(fixture)))) << fixture;
    for (const auto& [n, mode] : meas) exam_.AddMeas(std::make_unique<TArvMeas>(n, mode, vsUnknown));
  }
  // EXPECT is used because ASSERT cannot return from a function that has a result.
  TContentView Fill() {
    TContentView view;
    EXPECT_TRUE(content_.FillView(view));
    return view;
  }
  int Sys() { return content_.Columns().ValueColumnIndex(viSYS); }

  // Declared before content_, which keeps its address: members are destroyed in reverse order, so
  // the exam outlives the content.
  TArvInfo exam_;
  TMeasListContent content_{&exam_};
};

TEST_F(MeasListTest, ColumnsAreTheNumberTheSiteAndTheValueKinds) {
  TMeasListColumns columns;
  // Number, site and 21 value kinds. ASSERT stops the test before a column that does not exist is
  // asked for.
  ASSERT_EQ(columns.Count(), 23);
  EXPECT_EQ(columns.Item(0).GetCaption(), QStringLiteral("No."));
  EXPECT_EQ(columns.Item(1).GetCaption(), QStringLiteral("Arm/Ankle"));
  const TValue order[] = {viSYS, viDIA, viMBP, viPP, viHRT, viPWVao, viRWTT, vidPdt, viAIx, viSsys, viSdia};
  // The two leading columns shift each kind by 2, so viPWVao at position 5 of the list is column
  // 7.
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
    EXPECT_EQ(columns.Item(i + 2).ContentsValue(), order[i]) << i;
  EXPECT_EQ(columns.Item(22).ContentsValue(), viIE);
  EXPECT_EQ(columns.Item(7).GetCaption(), QStringLiteral("PWVao"));
  EXPECT_EQ(columns.Item(2).ColumnWidth(), 100) << "a key value";
  EXPECT_EQ(columns.Item(10).ColumnWidth(), 60);
  // A kind without a column answers a null pointer, which callers have to check.
  EXPECT_EQ(columns.GetValueColumn(viDP), nullptr);
}

TEST_F(MeasListTest, KeyValuesShowTheirChangeAndBigChangesAreRed) {
  Open("change.kvf", {{1, vmArm}, {2, vmArm}, {3, vmArm}});
  Fill();
  EXPECT_EQ(content_.Cell(0, Sys()).ResultStr, QStringLiteral(" 120"));
  // 20 / 120 is 16.7 %, shown as +17; the next row is compared with 140, not with 120: -5 / 140 is
  // -3.6 %, shown as -4 and padded to three characters.
  EXPECT_EQ(content_.Cell(1, Sys()).ResultStr, QStringLiteral(" 140 (+17%)"));
  EXPECT_EQ(content_.Cell(2, Sys()).ResultStr, QStringLiteral(" 135 ( -4%)"));
  EXPECT_EQ(content_.Cell(1, Sys()).State, tcsBigDelta);
  EXPECT_TRUE(content_.CellIsRed(1, Sys()));
  EXPECT_TRUE(content_.CellIsRed(0, Sys())) << "row 1 is linked to row 2, which changed too much";
  EXPECT_FALSE(content_.CellIsRed(2, Sys()));
  EXPECT_EQ(content_.Cell(0, 0).ResultStr, QStringLiteral("   1"));
  EXPECT_EQ(content_.Cell(0, 1).ResultStr, QStringLiteral(" Arm"));
  // The readings of this fixture carry no pulse-wave values, so the cell shows dashes.
  EXPECT_EQ(content_.Cell(0, content_.Columns().ValueColumnIndex(viAIx)).ResultStr, QStringLiteral(" ---"));
}

TEST_F(MeasListTest, AnExcludedRowIsSkippedByLaterRowsButShowsItsOwnChange) {
  Open("change.kvf", {{1, vmArm}, {2, vmArm}, {3, vmArm}});
  // The argument is the row index, so this excludes the second measurement, reading 2.
  exam_.SetMeasEnabled(1, false);
  Fill();
  // The excluded row still looks back to row 0, but row 2 passes over it and takes row 0 as its
  // predecessor.
  EXPECT_EQ(content_.Cell(1, Sys()).ResultStr, QStringLiteral(" 140 (+17%)"));
  EXPECT_EQ(content_.Cell(2, Sys()).ResultStr, QStringLiteral(" 135 (+12%)")) << "135 / 120: 12.5 % to the even 12";
  EXPECT_EQ(content_.Cell(2, Sys()).PrevIndex, 0);
  EXPECT_EQ(content_.Cell(0, Sys()).NexIndex, 2) << "only included rows link back";
  // Row 0 now links to row 2, whose 12 % is no big change; the 17 % of the excluded row no longer
  // colours it.
  EXPECT_FALSE(content_.CellIsRed(0, Sys()));
}

TEST_F(MeasListTest, ArmAndAnkleRowsAreNeverCompared) {
  Open("change.kvf", {{1, vmArm}, {2, vmLeg}, {3, vmArm}});
  Fill();
  // The only ankle row has no earlier ankle row, so it shows no change; row 2 reaches past it to
  // the arm value 120.
  EXPECT_EQ(content_.Cell(1, Sys()).ResultStr, QStringLiteral(" 140"));
  EXPECT_EQ(content_.Cell(1, 1).ResultStr, QStringLiteral("Ankle"));
  EXPECT_EQ(content_.Cell(2, Sys()).ResultStr, QStringLiteral(" 135 (+12%)"));
}

TEST_F(MeasListTest, AnAnkleRowHasNoPulseWaveValues) {
  // The fixture's readings all carry pulse-wave values; rows 4 and 5 are ankle measurements.
  Open("exam.kvf", {{1, vmArm}, {2, vmArm}, {3, vmArm}, {4, vmLeg}, {5, vmLeg}});
  Fill();
  const TMeasListColumns& columns = content_.Columns();
  for (int c = 2; c < columns.Count(); ++c) {
    const TValue kind = columns.Item(c).ContentsValue();
    // Heart rate counts with the pressures here: these five kinds stay valid on an ankle row.
    const bool pressure = kind == viSYS || kind == viDIA || kind == viMBP || kind == viPP || kind == viHRT;
    const TTableCellContent ankle = content_.Cell(3, c);
    EXPECT_EQ(ankle.Valid, pressure) << columns.Item(c).GetCaption().toStdString();
    if (!pressure) {
      EXPECT_EQ(ankle.ResultStr, QStringLiteral(" ---")) << columns.Item(c).GetCaption().toStdString();
    }
  }
  for (TValue kind : {viPWVao, viRWTT, viAIx}) {
    const int c = columns.ValueColumnIndex(kind);
    EXPECT_TRUE(content_.Cell(0, c).Valid) << "the arm rows keep theirs: " << columns.Item(c).GetCaption().toStdString();
    EXPECT_EQ(content_.Cell(4, c).ResultStr, QStringLiteral(" ---"));
  }
}

TEST_F(MeasListTest, StabilityOfTheArmMeasurements) {
  const QString notStable = QStringLiteral("Measures are not stable.");
  const QString another = QStringLiteral("It is recommended to make another measurement.");
  const QString failed = QStringLiteral("Failed to estimate key arterial stiffness parameters.");
  struct Case {
    const char* fixture;
    std::initializer_list<std::pair<int, TArvMeasMode>> meas;
    bool stable;
    QString text;
    bool sysBigDelta;
    const char* why;
  } cases[] = {
      {"abi_normal.kvf", {{1, vmArm}, {2, vmArm}, {3, vmLeg}}, true, QString(), false, "two agreeing arm readings"},
      {"abi_normal.kvf", {{1, vmArm}}, false, another, false, "one arm reading"},
      {"unstable.kvf", {{1, vmArm}, {2, vmArm}}, false, notStable + u' ' + another + u' ' + failed, true,
       "SYS 16 % apart, and no RWTT in any arm reading"},
      {"abi_normal.kvf", {{3, vmLeg}}, true, QString(), false, "no arm reading at all"},
  };
  // The exam of a case is destroyed at the end of its pass, before the next case copies the same
  // fixture name again.
  for (const Case& c : cases) {
    TArvInfo exam;
    ASSERT_TRUE(exam.OpenKVF_(CopyTo(c.fixture, Other(), QLatin1String(c.fixture))));
    for (const auto& [n, mode] : c.meas) exam.AddMeas(std::make_unique<TArvMeas>(n, mode, vsUnknown));
    TMeasListContent content(&exam);
    TContentView view;
    content.FillView(view);
    EXPECT_EQ(view.ArmStableControl, c.stable) << c.why;
    EXPECT_EQ(view.ArmStringInfo, c.text) << c.why;
    EXPECT_TRUE(view.LegStringInfo.isEmpty());
    // In the unstable record 145 follows 125, a change of 20 / 125 = 16 %; in the stable one 146
    // follows 150, under 3 %.
    EXPECT_EQ(content.GetBigLastDelta(viSYS), c.sysBigDelta) << c.why;
    EXPECT_FALSE(content.GetBigLastDelta(viPWVao)) << c.why;
  }
}

TEST(MeasListChange, TextsAndNoDivisionByZero) {
  struct Case {
    double later, earlier;
    const char* text;  // nullptr: no change
  } cases[] = {
      {140, 120, "+17"}, {135, 140, " -4"}, {120, 120, "  0"}, {250, 100, "+150"}, {5, 0, nullptr}, {0, 0, nullptr},
  };
  for (const Case& c : cases) {
    const auto change = RelativeChange(c.later, c.earlier);
    // This also guards the text comparison below: a change exists only where the case has a text,
    // so a null text is never converted.
    ASSERT_EQ(change.has_value(), c.text != nullptr) << c.later << "/" << c.earlier;
    if (change) {
      EXPECT_EQ(ChangeText(*change), QLatin1String(c.text)) << c.later << "/" << c.earlier;
    }
  }
}

}  // namespace
}  // namespace pulvo
