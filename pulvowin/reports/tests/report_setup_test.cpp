// The report set-up: which boxes a record allows, the page estimate, the saved selection, and what the
// selection makes of a report form.
#include "report_fixture.h"
#include "reports/report_form.h"
#include "reports/report_setup_form.h"
#include "util/language.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace pulvo::test {
namespace {

// Drives the report set-up dialog without a user and checks its boxes, its page estimate and the
// report form it fills. Fill stores a selection in the global UserOptions, saves it, gives the
// dialog a record and lets FillForm bring the two together. Tests then change boxes or trigger
// actions, and read the status text or pass the choice on through SetReportUnitContent. One dialog
// serves a whole test, so a later Fill starts from the tab and boxes the earlier one left.
class ReportSetupTest : public ReportTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the application object, which must exist
    // before any widget.
    ReportTest::SetUp();
    FSetup = std::make_unique<TReportSetupForm>();
  }
  void TearDown() override {
    // The dialog goes before the base class frees the records, so it never outlives the file
    // handle it was given.
    FSetup.reset();
    ReportTest::TearDown();
  }

  // The set-up of a record with a saved selection: the boxes given are checked, the others not.
  void Fill(const char* record, std::initializer_list<int> contents, std::initializer_list<int> params = {}) {
    // Both arrays are cleared first, since a test may call Fill several times and the options are
    // global.
    UserOptions.Report.Contents.fill(false);
    UserOptions.Report.ContParams.fill(false);
    // The numbers are positions in the saved array, not page numbers: 7 is the expert measurement
    // table and 16 the simple one.
    for (int i : contents) UserOptions.Report.Contents[i] = true;
    for (int i : params) UserOptions.Report.ContParams[i] = true;
    SaveReportSettings();
    Dialog().SetFileHandle(Open(record));
    Dialog().FillForm();
  }
  QString Status() const { return FSetup->sbRepInfoPanel0->text(); }

  // Made after the application object, whichever test runs first.
  std::unique_ptr<TReportSetupForm> FSetup;
  TReportSetupForm& Dialog() { return *FSetup; }
};

TEST_F(ReportSetupTest, TheMeasurementTableTakesThirtyRowsAPageOrFiftyInTheSimpleReport) {
  struct Case {
    const char* record;
    bool simple;
    bool viewBad;
    const char* status;
    const char* why;
  };
  // With the excluded readings shown, rows30 has 30 + 2 = 32 rows, which exceeds thirty and needs
  // a second page. An estimate of two appears as the range "1-2", an estimate of one as a plain
  // number.
  const Case cases[] = {
      {"rows30.kvf", false, false, "  Number of pages: 1", "30 valid readings fill one page"},
      {"rows31.kvf", false, false, "  Number of pages: 1-2", "31 need two"},
      {"rows30.kvf", false, true, "  Number of pages: 1-2", "the two excluded readings are rows when they are shown"},
      {"rows50.kvf", true, false, "  Number of pages: 1", "50 valid readings fill one simple page"},
      {"rows51.kvf", true, false, "  Number of pages: 1-2", "51 need two"},
  };
  for (const Case& c : cases) {
    // The two reports keep separate options: position 2 shows excluded readings in the simple
    // report, position 0 in the expert one.
    if (c.simple) Fill(c.record, {16}, c.viewBad ? std::initializer_list<int>{2} : std::initializer_list<int>{});
    else Fill(c.record, {7}, c.viewBad ? std::initializer_list<int>{0} : std::initializer_list<int>{});
    // Fill ran under the tab of the previous case, so the status has to follow the tab switch to
    // show the right report's estimate.
    Dialog().pcReportType->setCurrentWidget(c.simple ? Dialog().tsSimpleReport : Dialog().tsExpertReport);
    EXPECT_EQ(Status(), QLatin1String(c.status)) << c.why;
  }
}

TEST_F(ReportSetupTest, TheEstimateShowsOneNumberOrARange) {
  Fill("oneday.kvf", {0});
  EXPECT_EQ(Status(), QStringLiteral("  Number of pages: 1"));
  // Five boxes give an estimate of 5, shown as 4-5: the lower end is one less than the estimate.
  Fill("oneday.kvf", {0, 1, 2, 4, 8});  // overview, interpretation, statistics, min/max, pressure load
  EXPECT_EQ(Dialog().PageEstimate(), 5);
  EXPECT_EQ(Status(), QStringLiteral("  Number of pages: 4-5"));
  Fill("oneday.kvf", {});
  EXPECT_EQ(Status(), QStringLiteral("  Nothing to print!"));
  EXPECT_FALSE(Dialog().btnReportOK->isEnabled());
  EXPECT_FALSE(Dialog().btnPrev->isEnabled());
  // No Fill follows, so only the box's own change signal can bring the buttons back.
  Dialog().cbPage1->setChecked(true);
  EXPECT_TRUE(Dialog().btnReportOK->isEnabled()) << "a click recomputes the estimate";
}

TEST_F(ReportSetupTest, ARecordWithoutValidReadingsLeavesOnlyTheOverviewAndTheTable) {
  // Nearly everything is saved as selected, so a box found unchecked below was cleared by the
  // dialog and not by the settings.
  Fill("failed.kvf", {0, 1, 2, 7, 8, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  std::vector<QString> enabled;
  for (QCheckBox* box : Dialog().tsExpertReport->findChildren<QCheckBox*>())
    if (box->isEnabled()) enabled.push_back(box->objectName());
  // The whole list is compared, so one more enabled box on the expert tab fails the test, and so
  // does a different order.
  EXPECT_EQ(enabled, (std::vector<QString>{QStringLiteral("cbPage1"), QStringLiteral("cbPage6")}));
  EXPECT_FALSE(Dialog().cbPage6->isChecked());
  EXPECT_FALSE(Dialog().cb_simple_Page2->isChecked());
  for (QCheckBox* box : {Dialog().cb_simple_Page3, Dialog().cb_simple_Page4, Dialog().cb_simple_Page5, Dialog().cb_simple_Page6, Dialog().cb_simple_Page7})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_FALSE(Dialog().ViewBadMeasCBox->isEnabled());
  // Fill saved both options as false, so a checked state here is set by the dialog: by location
  // for the expert report, regardless of it for the simple one.
  EXPECT_EQ(Dialog().ViewBadMeasCBox->isChecked(), IsRussianLocation());
  EXPECT_FALSE(Dialog().simpleViewBadMeasCBox->isEnabled());
  EXPECT_TRUE(Dialog().simpleViewBadMeasCBox->isChecked());
}

TEST_F(ReportSetupTest, AOneDayRecordHasNoPagesByDays) {
  Fill("oneday.kvf", {2, 3, 4, 5});
  EXPECT_FALSE(Dialog().cbPage3d->isEnabled());
  EXPECT_FALSE(Dialog().cbPage4d->isEnabled());
  // Of the four saved boxes, 3 and 5 are the day variants; without them 2 and 4 give one page
  // each.
  EXPECT_EQ(Dialog().PageEstimate(), 2) << "the saved day boxes add nothing";
  TReportForm form;
  Dialog().SetReportUnitContent(form);
  EXPECT_EQ(form.P3Count(), 1);
  EXPECT_FALSE(form.IsPrint16);

  Fill("full48.kvf", {2, 3, 4, 5});
  EXPECT_TRUE(Dialog().cbPage3d->isEnabled());
  // The form is reused on purpose of no fresh state: each call must overwrite the counts and flags
  // left by the one before.
  Dialog().SetReportUnitContent(form);
  EXPECT_EQ(form.P3Count(), 3) << "the whole record and each of two days";
  EXPECT_EQ(form.P3BeginDayNumber(), 0);
  EXPECT_TRUE(form.IsPrint16) << "the day comparison comes with the statistics by days";
  EXPECT_EQ(form.P4Count(), 3);
  Dialog().cbPage3->setChecked(false);
  Dialog().SetReportUnitContent(form);
  // Number 0 stands for the whole record and the days follow from 1, so dropping the whole record
  // leaves two copies starting at 1.
  EXPECT_EQ(form.P3Count(), 2);
  EXPECT_EQ(form.P3BeginDayNumber(), 1);
}

TEST_F(ReportSetupTest, TheExtendedStiffnessAnalysisFollowsItsPage) {
  // The first index in this record is -1, a real value that must not be taken for a missing one.
  Fill("aixneg.kvf", {11, 12});
  EXPECT_TRUE(Dialog().cbPage11->isEnabled()) << "the record holds augmentation indices";
  EXPECT_TRUE(Dialog().cbPage11_Extended->isEnabled());
  Dialog().cbPage11->setChecked(false);
  EXPECT_FALSE(Dialog().cbPage11_Extended->isEnabled());
}

// The arterial stiffness and central pressure pages of a record that holds no pulse-wave values would
// print nothing but "---" (four pages of it with the periods): they are not offered, nor printed.
TEST_F(ReportSetupTest, PagesOfValuesTheRecordDoesNotHoldAreNotOffered) {
  Fill("oneday.kvf", {8, 11, 12, 13}, {});
  for (QCheckBox* box : {Dialog().cbPage8, Dialog().cbPage11, Dialog().cbPage12, Dialog().cbPage13,
                         Dialog().cb_simple_Page6, Dialog().cb_simple_Page7})
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
  TReportForm form;
  // The pages were saved as selected, so the form's flags show that a box which is not offered is
  // also not printed.
  Dialog().SetReportUnitContent(form);
  EXPECT_FALSE(form.IsPrint11);
  EXPECT_FALSE(form.IsPrint13);
}

TEST_F(ReportSetupTest, DeselectAllLeavesTheExpertOptionsButClearsTheSimpleOnes) {
  Fill("oneday.kvf", {0, 7, 16}, {0, 1, 2, 3});
  // The saved options 0 to 3 cover both reports, which lets one Fill show that the two deselect
  // calls treat them differently.
  Dialog().CheckAll(false);
  EXPECT_FALSE(Dialog().cbPage1->isChecked());
  EXPECT_TRUE(Dialog().ViewBadMeasCBox->isChecked());
  EXPECT_TRUE(Dialog().ShowNumCodesCBox->isChecked());
  Dialog().CheckAllSimple(false);
  EXPECT_FALSE(Dialog().cb_simple_Page2->isChecked());
  EXPECT_FALSE(Dialog().simpleViewBadMeasCBox->isChecked());
  EXPECT_FALSE(Dialog().simpleShowNumCodesCBox->isChecked());
}

TEST_F(ReportSetupTest, PrintSavesTheSelectionOnlyWhenAskedButAlwaysTheFlag) {
  Fill("oneday.kvf", {0, 1});
  Dialog().AutoSaveReportSettingsCBox->setChecked(false);
  Dialog().cbPage2->setChecked(false);
  Dialog().cbPage4->setChecked(true);
  Dialog().actPrint->trigger();
  EXPECT_EQ(Dialog().result(), TReportSetupForm::mrPrint);
  // Filling again discards the unsaved clicks and shows what was really stored.
  Dialog().FillForm();
  EXPECT_FALSE(Dialog().AutoSaveReportSettingsCBox->isChecked());
  EXPECT_TRUE(Dialog().cbPage2->isChecked()) << "the previously saved selection";
  EXPECT_FALSE(Dialog().cbPage4->isChecked());

  Dialog().AutoSaveReportSettingsCBox->setChecked(true);
  Dialog().cbPage2->setChecked(false);
  // The second half leaves through preview instead of print, so saving is checked for both ways
  // out.
  Dialog().actPrev->trigger();
  EXPECT_EQ(Dialog().result(), TReportSetupForm::mrPreview);
  Dialog().FillForm();
  EXPECT_FALSE(Dialog().cbPage2->isChecked());
}

TEST_F(ReportSetupTest, WithoutARecordTheDialogSaysSoAndGoes) {
  Dialog().SetFileHandle(-1);
  Dialog().FillForm();
  // The message is recorded by the fixture, so no real box waits for an answer.
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("KVF file should be opened!")});
  EXPECT_FALSE(Dialog().isVisible());
}

}  // namespace
}  // namespace pulvo::test
