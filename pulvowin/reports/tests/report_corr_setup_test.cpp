// "Print regressions": which pairs a record allows, the page estimate, the saved selection, and the
// regressions report it makes.
#include "controls/bp_check_box_grid.h"
#include "records/meas_defs.h"
#include "report_fixture.h"
#include "reports/report_corr_setup_form.h"
#include "settings/bp_config.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>

namespace pulvo::test {
namespace {

// Works the regressions dialog as a user would, by clicking grid boxes and triggering actions, and
// checks the status text, the saved pairs and the printed pages. Pairs are written as column and
// row, both positions in CorrValues, with the smaller position first, which is the half of the
// grid that can be ticked. The saved pairs and UserOptions are shared between test and dialog:
// Fill stores them first, then gives the dialog its record and fills it, so the saved choice is
// there to be loaded.
class CorrSetupTest : public PrintingReportTest {
 protected:
  void SetUp() override {
    PrintingReportTest::SetUp();
    FDialog = std::make_unique<TReportCorrSetupForm>();
  }
  void TearDown() override {
    // The dialog goes before the base class clears up. Left to the fixture's destructor, it would
    // be freed after TearDown, when its surroundings are already gone.
    FDialog.reset();
    PrintingReportTest::TearDown();
  }

  // The dialog of a record with the given pairs (positions in the correlation values) saved as chosen.
  void Fill(const char* record, std::initializer_list<std::pair<int, int>> saved, bool autoSave = true) {
    // Pairs are only added here; an empty list leaves the saved selection as it is, so tests that
    // need an empty grid also trigger actDeselectAll.
    for (auto [a, b] : saved) SetCorrCellChecked(CorrValues[a], CorrValues[b], true);
    UserOptions.Report.AutoSaveCorrReportSettings = autoSave;
    SaveReportSettings();
    Dialog().SetFileHandle(Open(record));
    Dialog().FillForm();
  }
  TReportCorrSetupForm& Dialog() { return *FDialog; }
  QString Status() const { return FDialog->sbRepInfoPanel0->text(); }
  QCheckBox* Box(int col, int row) const { return FDialog->BPCheckBoxGrid1->CheckBox(col, row); }
  int EnabledPairs() const {
    // Goes over the whole grid, diagonal and mirrored half included, so the total also shows that
    // no cell outside the allowed half is enabled.
    int enabled = 0;
    for (int i = 0; i < kCorrValueCount; ++i)
      for (int j = 0; j < kCorrValueCount; ++j) enabled += Box(i, j)->isEnabled() ? 1 : 0;
    return enabled;
  }

  std::unique_ptr<TReportCorrSetupForm> FDialog;
};

TEST_F(CorrSetupTest, TheEstimateIsAThirdOfTheChosenPairsRoundedUp) {
  struct Case {
    std::vector<std::pair<int, int>> pairs;
    const char* status;
  };
  // Three pairs fill a page. Three give 3 / 3 = 1 page; four give 4 / 3, rounded up to 2, and from
  // two pages on the text shows a range starting one lower: "1-2".
  const Case cases[] = {
      {{}, "  Nothing to print!"},
      {{{2, 4}}, "  Number of pages: 1"},
      {{{2, 4}, {2, 6}, {4, 6}}, "  Number of pages: 1"},
      {{{2, 4}, {2, 6}, {4, 6}, {7, 8}}, "  Number of pages: 1-2"},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so the ticks of the case before do not count in this one.
    FDialog = std::make_unique<TReportCorrSetupForm>();
    Dialog().SetFileHandle(Open("allkinds.kvf"));
    Dialog().FillForm();
    Dialog().actDeselectAll->trigger();
    // A click toggles a box and does nothing on a disabled one, so the grid must be cleared first
    // and each pair must lie in the enabled half.
    for (auto [a, b] : c.pairs) Box(a, b)->click();
    EXPECT_EQ(Status(), QLatin1String(c.status)) << c.pairs.size() << " pairs";
    EXPECT_EQ(Dialog().actPrint->isEnabled(), !c.pairs.empty());
    EXPECT_EQ(Dialog().actPrev->isEnabled(), !c.pairs.empty());
  }
}

TEST_F(CorrSetupTest, SelectAllChecksEveryPairBelowTheDiagonalOfARecordThatHoldsEveryKind) {
  Fill("allkinds.kvf", {});
  // Checks the fixture first: a kind missing from the record would disable its pairs and make the
  // count below fail for another reason.
  for (int i = 0; i < kCorrValueCount; ++i)
    ASSERT_NE(IsValueInFile(Dialog().FileHandle(), CorrValues[i]), SFX_FALSE) << "the fixture holds kind " << int(CorrValues[i]);
  // 19 kinds give 19 * 18 / 2 = 171 pairs when each is taken once; at three a page that is 57
  // pages, shown as "56-57".
  EXPECT_EQ(EnabledPairs(), 171);
  Dialog().actSelectAll->trigger();
  EXPECT_EQ(Dialog().BPCheckBoxGrid1->CheckedCount(), 171);
  EXPECT_EQ(Status(), QStringLiteral("  Number of pages: 56-57"));
  for (int i = 0; i < kCorrValueCount; ++i) EXPECT_FALSE(Box(i, i)->isChecked()) << "the diagonal stays empty";
  Dialog().actDeselectAll->trigger();
  EXPECT_EQ(Dialog().BPCheckBoxGrid1->CheckedCount(), 0);
  EXPECT_EQ(Status(), QStringLiteral("  Nothing to print!"));
}

TEST_F(CorrSetupTest, AKindTheRecordLacksDisablesItsColumnAndRowWhateverWasSaved) {
  // rows30 holds no activity values (position 0 of the correlation values) but SYS (2) and DIA (4).
  Fill("rows30.kvf", {{0, 2}, {2, 4}});
  EXPECT_FALSE(Box(0, 2)->isEnabled());
  EXPECT_FALSE(Box(0, 2)->isChecked());
  for (int j = 1; j < kCorrValueCount; ++j) EXPECT_FALSE(Box(0, j)->isEnabled()) << "row " << j;
  EXPECT_TRUE(Box(2, 4)->isEnabled());
  EXPECT_TRUE(Box(2, 4)->isChecked());
  EXPECT_EQ(Status(), QStringLiteral("  Number of pages: 1"));
  // Print saves the pairs it can show and keeps what was saved for the others.
  Dialog().actPrint->trigger();
  EXPECT_EQ(Dialog().result(), TReportCorrSetupForm::mrPrint);
  // The box of this pair is disabled and empty, yet the saved tick survives: an empty box clears a
  // saved pair only where the user could have ticked it.
  EXPECT_TRUE(GetCorrCellChecked(CorrValues[0], CorrValues[2])) << "kept";
  EXPECT_TRUE(GetCorrCellChecked(CorrValues[2], CorrValues[4]));
}

TEST_F(CorrSetupTest, WithoutSavingAsDefaultsPrintSavesOnlyTheFlag) {
  Fill("allkinds.kvf", {{2, 4}}, false);
  EXPECT_FALSE(Dialog().AutoSaveCorrReportSettingsCBox->isChecked());
  // The saved pair was loaded as ticked, so this click clears it and the next one ticks another;
  // neither change may reach the saved pairs.
  Box(2, 4)->click();  // off
  Box(2, 6)->click();  // on
  Dialog().actPrev->trigger();
  EXPECT_EQ(Dialog().result(), TReportCorrSetupForm::mrPreview);
  EXPECT_TRUE(GetCorrCellChecked(CorrValues[2], CorrValues[4])) << "left as it was";
  EXPECT_FALSE(GetCorrCellChecked(CorrValues[2], CorrValues[6]));
  // Set to the opposite value in memory, so that the false checked below can only come from the
  // stored settings.
  UserOptions.Report.AutoSaveCorrReportSettings = true;
  LoadReportSettings();
  EXPECT_FALSE(UserOptions.Report.AutoSaveCorrReportSettings) << "the flag itself is saved";
}

TEST_F(CorrSetupTest, WithoutARecordTheDialogSaysSo) {
  Dialog().FillForm();
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("KVF file should be opened!")});
}

TEST_F(CorrSetupTest, TheReportPrintsTheChosenPairsThreeAPage) {
  Fill("allkinds.kvf", {});
  Dialog().actDeselectAll->trigger();
  for (auto [a, b] : {std::pair{2, 4}, {2, 6}, {4, 6}, {8, 9}}) Box(a, b)->click();
  // A pair is asked in either order.
  EXPECT_TRUE(Dialog().IsPairChecked(viSYS, viDIA));
  // The grid holds the pair once, as column 2 and row 4, so the question in this order has to be
  // turned round to find it.
  EXPECT_TRUE(Dialog().IsPairChecked(viDIA, viSYS));
  EXPECT_FALSE(Dialog().IsPairChecked(viSYS, viSYS));
  EXPECT_FALSE(Dialog().IsPairChecked(viALL, viSYS));
  EXPECT_FALSE(Dialog().IsPairChecked(viSYS, viHRT));
  // Taken before CreateReport, which leaves the dialog's handle at -1; the expected figures below
  // still need the record.
  const int32_t h = Dialog().FileHandle();
  Dialog().CreateReport(false);
  EXPECT_EQ(Dialog().FileHandle(), -1);
  ASSERT_EQ(TemplateNames(Printed), (QStringList{QStringLiteral("Page10"), QStringLiteral("Page10")}));
  const QStringList first = Printed.PageTexts(0);
  EXPECT_TRUE(first.contains(QStringLiteral("Regressions. Page 1.")));
  EXPECT_TRUE(Printed.PageTexts(1).contains(QStringLiteral("Regressions. Page 2.")));
  TCorrRecord all{};
  CalcCorrXY(h, viSYS, viDIA, 0, &all);
  EXPECT_TRUE(first.contains(QStringLiteral("24 hour. Readings: %1").arg(all.Count))) << first.join(QLatin1Char('|')).toStdString();
  EXPECT_GT(all.Count, 2);
  // Nine pictures on the first page, three on the second, each with its five lines.
  for (int page = 0; page < 2; ++page) {
    QStringList pictures, labels;
    for (const report::TPreparedItem& item : Printed.Pages[page].Items) {
      // An item without an image is not counted, so a picture that failed to be drawn shows up as
      // a wrong number.
      if (item.kind == report::TPreparedItem::Kind::Picture && item.Picture) pictures << item.Name;
      if (item.Name.contains(QStringLiteral("Lab"))) labels << item.Text;
    }
    // Four pairs with three pictures each make 12: nine for the first three pairs, three for the
    // fourth. With five lines a picture that is 45 and 15 labels.
    const int expected = page == 0 ? 9 : 3;
    EXPECT_EQ(pictures.size(), expected) << "page " << page + 1;
    EXPECT_EQ(labels.size(), 5 * expected) << "page " << page + 1;
    EXPECT_EQ(labels.filter(QRegularExpression(QStringLiteral("^R =  -?\\d+\\.\\d{4}$"))).size(), expected) << "page " << page + 1;
  }
  // The first picture's lines: the 24 hours of SYS and DIA, with the figures the library computes.
  QHash<QString, QString> memo;
  for (const report::TPreparedItem& item : Printed.Pages[0].Items) memo.insert(item.Name, item.Text);
  EXPECT_EQ(memo.value(QStringLiteral("Pg10Pict1Lab1")), QStringLiteral("R =  ") + QString::number(all.R, 'f', 4));
  EXPECT_TRUE(memo.value(QStringLiteral("Pg10Pict1Lab2")).startsWith(QStringLiteral("DIA=")));
}

}  // namespace
}  // namespace pulvo::test
