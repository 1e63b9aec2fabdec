// The schedule periods editor: the table read from and written into a programming record, the
// accepted range of intervals, night and day kept complementary, unused periods kept unused, and the
// dialog's OK and Cancel.
#include "ui/bp_intervals_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace pulvo {
namespace {

// QApplication keeps a reference to argc and uses the argv strings for as long as it lives, so all
// three are static. The object is made on the first call, shared by the tests after that and not
// deleted, since a process may hold just one at a time.
QApplication& App() {
  static int argc = 1;
  static char name[] = "common_ui_intervals_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Times are minutes since midnight, as the record stores them: H(6, 30) is 6 * 60 + 30 = 390.
constexpr int H(int hour, int minute = 0) { return hour * 60 + minute; }

// A record with a day from 07:00 to 23:00, a special period and additional periods.
struct TRecord {
  TBPInfoLib Info;
  TAddBPInfo Add{};
  TRecord(bool additional = true) {
    Info._ActivePeriodFrom = H(7);
    Info._ActivePeriodTo = H(23);
    Info._MeasIntervActive = 15;
    Info._MeasIntervPassive = 30;
    Info._SpecialPeriodFrom = H(12);
    Info._SpecialPeriodTo = H(14);
    Info._MeasIntervSpecial = 10;
    Info._MorningPeriodFrom = H(6);
    Info._MorningPeriodTo = H(8);
    Info._MeasIntervMorning = 20;
    // The order is interval, start, end: readings 60 minutes apart from 15:00 to 16:00. Entry i
    // appears in table row 4 + i, after the four fixed rows.
    Add.AddSpecIntervals[0] = {60, H(15), H(16)};
    Add.AddSpecIntervals[1] = {0, H(9), H(9)};  // unused
    // The pointer leads into this same object, so a copied TRecord would still point at the Add of
    // the one it was copied from.
    if (additional) Info._AddBPInfoP = &Add;
  }
};

class IntervalsTest : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

TEST_F(IntervalsTest, TheRowsShowTheRecordWithTheNightAsTheDaysComplement) {
  TRecord record;
  TBPPeriodsTable table;
  // The bounds must be set before Load, because loading already fits the intervals into them.
  table.SetBounds(5, 120);
  table.Load(record.Info);
  ASSERT_EQ(table.Count(), 16);
  struct Row {
    int row;
    const char* name;
    int from, to, interval;
  };
  // The record has no fields for the night's times: its row starts at _ActivePeriodTo (23:00) and
  // ends at _ActivePeriodFrom (07:00). "Special 2" is stored with interval 0 and shows 5, the
  // lower bound.
  const Row rows[] = {{0, "Night", H(23), H(7), 30}, {1, "Day", H(7), H(23), 15}, {2, "Special", H(12), H(14), 10},
                      {3, "Morning", H(6), H(8), 20},  {4, "Special 1", H(15), H(16), 60}, {5, "Special 2", H(9), H(9), 5}};
  for (const Row& r : rows) {
    EXPECT_EQ(table.Row(r.row).Name, QLatin1String(r.name));
    EXPECT_EQ(table.Row(r.row).From, r.from) << r.name;
    EXPECT_EQ(table.Row(r.row).To, r.to) << r.name;
    EXPECT_EQ(table.Row(r.row).Interval, r.interval) << r.name;
  }
  EXPECT_EQ(table.data(table.index(0, TBPPeriodsTable::colFrom), Qt::DisplayRole).toString(), QStringLiteral("23:00"));
  // Colours: night, day, an ordinary period, an unused one.
  EXPECT_EQ(table.RowColor(0), QColor(214, 230, 248));
  EXPECT_EQ(table.RowColor(1), QColor(252, 247, 199));
  EXPECT_EQ(table.RowColor(2), QColor(Qt::white));
  EXPECT_EQ(table.RowColor(5), QColor(192, 192, 192));

  // The night now starts at 22:00: the day ends then.
  ASSERT_TRUE(table.setData(table.index(0, TBPPeriodsTable::colFrom), QTime(22, 0), Qt::EditRole));
  EXPECT_EQ(table.Row(1).From, H(7));
  EXPECT_EQ(table.Row(1).To, H(22));
  // And the day starting at 06:30 makes the night end then.
  table.SetTime(1, TBPPeriodsTable::colFrom, H(6, 30));
  EXPECT_EQ(table.Row(0).From, H(22));
  EXPECT_EQ(table.Row(0).To, H(6, 30));
  // Other rows are not coupled.
  table.SetTime(2, TBPPeriodsTable::colTo, H(15));
  EXPECT_EQ(table.Row(1).To, H(22));
  // The table cannot grow.
  EXPECT_FALSE(table.insertRows(16, 1));
  EXPECT_EQ(table.rowCount(), 16);
}

// Each case goes through the range twice, once on loading and once on editing. With bounds 5 to
// 120, a stored 300 loads as 120 and a typed 300 is posted as 120, while a stored 2 and a typed 1
// both become 5. Store then writes the posted value to the record.
TEST_F(IntervalsTest, IntervalsStayInTheAcceptedRange) {
  struct Case {
    int stored, typed, loaded, posted;
    const char* why;
  };
  const Case cases[] = {
      {300, 300, 120, 120, "above the longest: the longest, when loaded and when posted"},
      {2, 1, 5, 5, "below the shortest: the shortest"},
      {45, 46, 45, 46, "within the range: as it is"},
  };
  for (const Case& c : cases) {
    TRecord record;
    record.Info._MeasIntervActive = static_cast<uint16_t>(c.stored);
    TBPPeriodsTable table;
    table.SetBounds(5, 120);
    table.Load(record.Info);
    EXPECT_EQ(table.Row(1).Interval, c.loaded) << c.why;
    table.setData(table.index(1, TBPPeriodsTable::colInterval), c.typed, Qt::EditRole);
    EXPECT_EQ(table.Row(1).Interval, c.posted) << c.why;
    table.Store(record.Info);
    EXPECT_EQ(record.Info._MeasIntervActive, c.posted) << c.why;
  }
}

// A period counts as unused in two ways: its interval is 0, as with 12:00 to 14:00 here, or its
// start equals its end, as with 09:00 to 09:00. Either way Store has to write 0 back; writing the
// 5 that the empty row holds would turn an unused period into one with readings.
TEST_F(IntervalsTest, AnUnusedPeriodComesBackUnused) {
  TRecord record;
  record.Info._MeasIntervSpecial = 0;  // no special readings, over a period that is not empty
  record.Add.AddSpecIntervals[2] = {0, H(18), H(19)};
  TBPPeriodsTable table;
  table.SetBounds(5, 120);
  table.Load(record.Info);
  EXPECT_EQ(table.data(table.index(2, TBPPeriodsTable::colInterval), Qt::DisplayRole).toString(), QStringLiteral("none"));
  EXPECT_EQ(table.RowColor(2), QColor(192, 192, 192));
  EXPECT_EQ(table.Row(5).Interval, 5) << "an empty period loads with the shortest interval";
  table.Store(record.Info);
  EXPECT_EQ(record.Info._MeasIntervSpecial, 0) << "not the shortest interval";
  EXPECT_EQ(record.Add.AddSpecIntervals[1].MeasInterval, 0) << "an empty period at the shortest interval";
  EXPECT_EQ(record.Add.AddSpecIntervals[2].MeasInterval, 0) << "a period without readings";
  EXPECT_EQ(record.Add.AddSpecIntervals[0].MeasInterval, 60);
  // An interval the user sets is taken.
  table.SetInterval(2, 20);
  table.Store(record.Info);
  EXPECT_EQ(record.Info._MeasIntervSpecial, 20);
}

// With _AddBPInfoP null there are just the night, day, special and morning rows, and Store must
// leave the pointer null.
TEST_F(IntervalsTest, WithoutAdditionalPeriodsTheTableHasFourRows) {
  TRecord record(false);
  TBPPeriodsTable table;
  table.Load(record.Info);
  EXPECT_EQ(table.Count(), 4);
  table.Store(record.Info);
  EXPECT_EQ(record.Info._AddBPInfoP, nullptr);
}

// The snapshot of what the editor may change in a record.
struct TSnapshot {
  int16_t fields[6];
  uint16_t intervals[4];
  TAddBPInfo add;
  explicit TSnapshot(const TRecord& r)
      : fields{r.Info._ActivePeriodFrom, r.Info._ActivePeriodTo,   r.Info._SpecialPeriodFrom,
               r.Info._SpecialPeriodTo,  r.Info._MorningPeriodFrom, r.Info._MorningPeriodTo},
        intervals{r.Info._MeasIntervActive, r.Info._MeasIntervPassive, r.Info._MeasIntervSpecial, r.Info._MeasIntervMorning},
        add(r.Add) {}
  bool operator==(const TSnapshot& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

TEST_F(IntervalsTest, CancelLeavesTheRecordUntouchedAndOkWritesTheEdits) {
  // These two checks must stay ahead of the loop: the editor is kept once made, so
  // SpecIntervalsEditor() would no longer be null after a first real run.
  EXPECT_FALSE(ExecuteSpecIntervals(nullptr, 5, 120)) << "no record: nothing shown";
  EXPECT_EQ(SpecIntervalsEditor(), nullptr);
  for (bool ok : {false, true}) {
    TRecord record;
    const TSnapshot before(record);
    // ExecuteSpecIntervals does not return until the dialog is closed, so the user's part is
    // queued beforehand and runs in the dialog's own event loop. The click at its end closes the
    // dialog and lets the call below return.
    QTimer::singleShot(0, [ok] {
      TfrBPIntervals* editor = SpecIntervalsEditor();
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(editor->isVisible());
      // Type 999 into the special period's interval and press Enter, as the user would.
      QTableView* view = editor->dbgPeriods;
      // Making the cell current is what opens its spin box, so this has to come before the search
      // for it.
      view->setCurrentIndex(editor->Periods()->index(2, TBPPeriodsTable::colInterval));
      auto* spin = view->findChild<QSpinBox*>();
      ASSERT_NE(spin, nullptr) << "the interval editor stands over the focused cell";
      spin->setValue(999);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // sendEvent delivers the key before it returns, so the checks that follow already see the
      // posted value and the moved cell.
      QApplication::sendEvent(spin, &enter);
      EXPECT_EQ(editor->Periods()->Row(2).Interval, 120) << "the longest accepted";
      EXPECT_EQ(view->currentIndex().row(), 3) << "Enter moves on";
      // Moving the night's start to 22:00 also moves the day's end, which OK must write as
      // _ActivePeriodTo while _ActivePeriodFrom stays at 07:00.
      editor->Periods()->SetTime(0, TBPPeriodsTable::colFrom, H(22));
      (ok ? editor->BtnOK : editor->BtnCancel)->click();
    });
    EXPECT_EQ(ExecuteSpecIntervals(&record.Info, 5, 120), ok);
    if (!ok) {
      EXPECT_TRUE(TSnapshot(record) == before) << "Cancel changes nothing";
    } else {
      EXPECT_EQ(record.Info._MeasIntervSpecial, 120);
      EXPECT_EQ(record.Info._ActivePeriodTo, H(22));
      EXPECT_EQ(record.Info._ActivePeriodFrom, H(7));
    }
  }
  TfrBPIntervals* first = SpecIntervalsEditor();
  // The editor is looked up when the timer fires, not now, so this would also reach a newly made
  // one; the comparison below then tells whether it is still the first.
  QTimer::singleShot(0, [] { SpecIntervalsEditor()->BtnCancel->click(); });
  TRecord again;
  ExecuteSpecIntervals(&again.Info, 5, 120);
  EXPECT_EQ(SpecIntervalsEditor(), first) << "made once and kept";
}

}  // namespace
}  // namespace pulvo
