// The chart and table set-up window: what the record cannot fill is disabled, unticked and hidden in the
// examination window, while the settings keep their choice.
#include "exampages/charts_setup_form.h"

#include "controls/charts/tests/chart_test_support.h"
#include "records/value_presence.h"
#include "settings/bp_config.h"

#include <QCheckBox>
#include <QListWidget>
#include <gtest/gtest.h>
#include <map>

namespace pulvo {
namespace {

using testing::ChartFixture;
using testing::OpenExam;

// An examination window that notes what it is told.
class RecordingView : public TExamViewControl {
 public:
  // Notes go into a map by chart number, so a chart that was hidden (entry false) differs from one
  // the form never mentioned (no entry). Reading a missing entry with at() throws, which fails the
  // test.
  void SetChartVisible(int chart, bool visible) override { Charts[chart] = visible; }
  // Counting the calls, not just noting one, lets a test require a single layout for a whole load
  // however many charts were switched.
  void ChartsPanelResize() override { ++Resized; }
  void SetExamResultsColVisible(int column, bool visible) override { Columns[column] = visible; }
  void RefreshTable() override { ++Refreshed; }
  void SetAllTimeLineVisible(bool visible) override { AllTimeLines = visible; }
  std::map<int, bool> Charts, Columns;
  int Resized = 0, Refreshed = 0;
  bool AllTimeLines = true;
};

// The item's flags are a bit set, so the enabled bit is masked out. The position must be an
// existing row: item() gives null beyond the list.
bool Enabled(QListWidget* list, int i) { return (list->item(i)->flags() & Qt::ItemIsEnabled) != 0; }
bool Ticked(QListWidget* list, int i) { return list->item(i)->checkState() == Qt::Checked; }

// The interface settings are one global object that the form writes to when a box is ticked. Each
// test therefore works on a copy saved before it and put back after it, or a choice made in one
// test would show up in the next.
class ChartsSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::App();
    Saved = InterfaceSettings;
    // All charts and columns start as chosen, so an entry found hidden after a load can only be
    // hidden because of the record.
    InterfaceSettings.ChPanelIndex.fill(true);
    InterfaceSettings.BPColumnIdx.fill(true);
  }
  // TearDown also runs when an assertion ends a test early, so the settings are restored in that
  // case too.
  void TearDown() override { InterfaceSettings = Saved; }
  TInterfaceSettings Saved;
};

TEST_F(ChartsSetupTest, WithoutPositionAndActivityDataThoseEntriesAreDisabledAndHidden) {
  OpenExam exam(ChartFixture("marks.kvf"));
  RecordingView view;
  TChartsSetupForm charts;
  charts.SetTypeSetupForm(tsfCharts);
  // ExamView is a function that hands out the window when asked. It captures the view by
  // reference, so the view has to outlive the form; declaring it first ensures that.
  charts.ExamView = [&] { return &view; };
  charts.SetFH(exam.handle());
  // The kind of form, the window and the record are all set before LoadView, which takes its list
  // and what it tells the window from them.
  charts.LoadView();
  EXPECT_EQ(charts.windowTitle(), QStringLiteral("Trends setup"));
  EXPECT_FALSE(Enabled(charts.PanelCheckBox, 0)) << "the activity chart";
  EXPECT_FALSE(Ticked(charts.PanelCheckBox, 0));
  EXPECT_FALSE(view.Charts.at(0)) << "hidden although the settings show it";
  // Three states are kept apart here: the tick in the list and the chart in the window are off,
  // while the stored choice stays on. If loading wrote the tick back, opening a record without
  // activity data would lose the choice for later records.
  EXPECT_TRUE(InterfaceSettings.ChPanelIndex[0]) << "the settings keep their choice";
  EXPECT_TRUE(Enabled(charts.PanelCheckBox, 1));
  EXPECT_TRUE(view.Charts.at(1)) << "SYS/DIA";
  EXPECT_TRUE(view.Charts.at(3)) << "heart rate";
  EXPECT_FALSE(Enabled(charts.PanelCheckBox, 5)) << "no RWTT in a record without raw records";
  EXPECT_EQ(view.Resized, 1);

  // The second form reports to the same view. Charts and columns land in separate maps, so the two
  // loads don't mix.
  TChartsSetupForm table;
  table.SetTypeSetupForm(tsfTable);
  table.ExamView = [&] { return &view; };
  table.SetFH(exam.handle());
  table.LoadView();
  EXPECT_EQ(table.windowTitle(), QStringLiteral("Table setup"));
  for (int column : {3, 4, 5}) {
    EXPECT_FALSE(Enabled(table.TableCheckBox, column)) << "Pos, Act, N_mv " << column;
    EXPECT_FALSE(view.Columns.at(column)) << column;
  }
  EXPECT_TRUE(view.Columns.at(7)) << "SYS";
  EXPECT_TRUE(view.Columns.at(26)) << "Comment";
  // The count covers both loads: the chart form asks for no table refresh and the table form for
  // exactly one.
  EXPECT_EQ(view.Refreshed, 1);
}

TEST_F(ChartsSetupTest, TicksTakeEffectAtOnceAndADisabledItemChangesNothing) {
  OpenExam exam(ChartFixture("marks.kvf"));
  RecordingView view;
  TChartsSetupForm charts;
  charts.SetTypeSetupForm(tsfCharts);
  charts.ExamView = [&] { return &view; };
  charts.SetFH(exam.handle());
  charts.LoadView();
  // Assigning a fresh view clears what the load noted, so the expectations below see the ticks
  // alone. The object stays the same, so the reference held by ExamView remains valid.
  view = RecordingView{};
  // No event loop runs between this change and the checks, so the form must store and pass on the
  // tick within the call.
  charts.PanelCheckBox->item(3)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(InterfaceSettings.ChPanelIndex[3]);
  EXPECT_FALSE(view.Charts.at(3));
  EXPECT_EQ(view.Resized, 1);
  // A disabled item is closed to the user only; code can still tick it. The form itself has to
  // take the tick back, without telling the window.
  charts.PanelCheckBox->item(0)->setCheckState(Qt::Checked);
  EXPECT_FALSE(Ticked(charts.PanelCheckBox, 0)) << "a disabled item stays unticked";
  // count() is used because the expectation is that no entry exists; the resize count likewise
  // stays at the 1 from chart 3.
  EXPECT_EQ(view.Charts.count(0), 0u);
  EXPECT_EQ(view.Resized, 1);
  charts.CheckBox1->click();
  EXPECT_FALSE(InterfaceSettings.timelineview);
  EXPECT_FALSE(view.AllTimeLines);
}

TEST_F(ChartsSetupTest, ARecordWithSensorDataEnablesThemAndNoWindowOnlyFillsTheList) {
  OpenExam exam(OpenExam::Sample("DIP00001.kvf"));
  TChartsSetupForm table;
  // ExamView is left unset here, so LoadView must cope with an empty function and still set up the
  // list.
  table.SetTypeSetupForm(tsfTable);
  table.SetFH(exam.handle());
  table.LoadView();  // no examination window
  for (int column : {2, 3, 4, 5}) EXPECT_TRUE(Enabled(table.TableCheckBox, column)) << column;
  EXPECT_TRUE(Ticked(table.TableCheckBox, 4));
}

// A record whose monitor stores the pulse-wave slots but whose readings have no valid value in them
// (NPK00003 of the sample archive) gets no empty PWVao, AIx, SYSao ... columns and charts; a record
// with such values (DIP00001) keeps them.
TEST_F(ChartsSetupTest, KindsWithoutAnyValidValueAreHidden) {
  struct Case {
    const char* sample;
    bool holds;
  };
  for (const Case& c : {Case{"NPK00003.kvf", false}, Case{"DIP00001.kvf", true}}) {
    SCOPED_TRACE(c.sample);
    OpenExam exam(OpenExam::Sample(c.sample));
    const int32_t h = exam.handle();
    // As the examination window does: the values are worked out once (without the outside analysis
    // library NPK00003's stay invalid).
    if (ExtParamsCalculated(h) == SFX_FALSE) CalcExtParams(h);
    // Without this precondition the first case would prove nothing: the kinds could be hidden
    // because the record cannot store them, not because no valid value was found.
    ASSERT_NE(IsValueInFile(h, viPWVao), SFX_FALSE) << "the record can hold the kind";
    RecordingView view;
    TChartsSetupForm charts;
    charts.SetTypeSetupForm(tsfCharts);
    charts.ExamView = [&] { return &view; };
    charts.SetFH(h);
    charts.LoadView();
    TChartsSetupForm table;
    table.SetTypeSetupForm(tsfTable);
    table.ExamView = [&] { return &view; };
    table.SetFH(h);
    table.LoadView();
    // PWVao, AIx, SYSao, AIxao, PPA: column and chart.
    for (const auto& [column, chart] : {std::pair{16, 6}, {17, 7}, {19, 9}, {20, 10}, {21, 11}}) {
      // The column number picks the value kind to look up, with PPA as the remaining case for 21.
      const bool any = HoldsValidValues(h, column == 16 ? viPWVao : column == 17 ? viAIx : column == 19 ? viSYSao
                                                               : column == 20 ? viAIxao : viPPA);
      // Even the record that has such values may lack one of the five kinds, and that pair is then
      // skipped. For the other record nothing is skipped, so all five must be hidden.
      if (c.holds && !any) continue;
      EXPECT_EQ(view.Columns.at(column), c.holds) << "column " << column;
      EXPECT_EQ(view.Charts.at(chart), c.holds) << "chart " << chart;
      EXPECT_EQ(Enabled(table.TableCheckBox, column), c.holds) << "column " << column;
    }
  }
}

}  // namespace
}  // namespace pulvo
