// The spin edit: bounds and the normal range with its tokens, the empty state, typing, the buttons, the
// Up and Down keys and the buttons' repeat timing (on a clock of the test's own).
#include "controls/bp_spin_edit.h"

#include "qt_app.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

namespace pulvo {
namespace {

using testing::App;

// A spin edit that counts its beeps and reads the time from the test.
class CountingSpinEdit : public TBPSpinEdit {
 public:
  using TBPSpinEdit::TBPSpinEdit;
  int beeps = 0;
  uint32_t now = 1000;
  // Moves the clock before running the timer handler, since the handler asks TickCount for the
  // time. No real time passes, so a repeat step depends only on the numbers the test gives.
  void TickAt(uint32_t ms) {
    now = ms;
    TimerTick();
  }

 protected:
  void Beep() override { ++beeps; }
  uint32_t TickCount() const override { return now; }
};

// A window with the spin edit and a second field to move the focus to.
struct SpinWindow {
  // The layout and both fields are children of the window, which deletes them. The wait for
  // activation matters because keyboard focus goes only to a widget in the active window, and
  // Focus and Leave both check it.
  SpinWindow() {
    auto* layout = new QVBoxLayout(&window);
    spin = new CountingSpinEdit(&window);
    other = new QLineEdit(&window);
    layout->addWidget(spin);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The patient's age field: bounds 4 .. 101, normal range 5 .. 100.
  void Age() {
    spin->SetMinValue(4);
    spin->SetMaxValue(101);
    spin->SetMinRangeValue(5);
    spin->SetMaxRangeValue(100);
  }
  void Focus() {
    spin->SetFocus();
    EXPECT_TRUE(spin->Focused());
  }
  // Taking the focus away is what makes the spin edit apply its typed text and go back to its
  // unfocused display.
  void Leave() {
    other->setFocus();
    EXPECT_FALSE(spin->Focused());
  }
  // Focuses first, because gaining the focus can change the text shown, then selects all so that
  // the keys replace the old text. An empty string sends no key and just leaves the old text
  // selected.
  void Type(const QString& text) {
    Focus();
    spin->Editor()->selectAll();
    QTest::keyClicks(spin->Editor(), text);
  }
  QString Shown() const { return spin->Editor()->text(); }
  // Both button points are worked out from the current size, so they hold only once the window has
  // been shown and laid out.
  QPoint UpButton() const { return {spin->width() - 8, 2}; }
  QPoint DownButton() const { return {spin->width() - 8, spin->height() - 3}; }

  // Must stay above the window: members are built in the order of declaration, and a QWidget
  // cannot be made before the application object exists.
  QApplication& app = App();
  QWidget window;
  CountingSpinEdit* spin = nullptr;
  QLineEdit* other = nullptr;
};

TEST(SpinEditTest, ValuesBeyondTheNormalRangeShowAsTheBoundWithItsToken) {
  // The normal range includes its ends: 100 shows as itself, while 101 shows as the bound 100 with
  // its token. Focusing brings back the number really held, so that the user edits 101 and not
  // 100.
  struct Case {
    float value;
    const char* unfocused;
    const char* focused;
  } cases[] = {{101, " > 100", "101"}, {4, " < 5", "4"}, {50, "50", "50"}, {100, "100", "100"}};
  for (const Case& c : cases) {
    SpinWindow w;
    w.Age();
    w.spin->SetValue(c.value);
    w.Leave();
    EXPECT_EQ(w.Shown(), c.unfocused) << c.value;
    w.Focus();
    EXPECT_EQ(w.Shown(), c.focused) << c.value;
  }
}

TEST(SpinEditTest, TypedValuesAreClampedToTheBounds) {
  SpinWindow w;
  w.Age();
  w.spin->SetValue(50);
  // 150 is cut to the upper bound 101, not to the normal range's 100. Since 101 lies outside that
  // range, the field then shows the token form.
  w.Type("150");
  w.Leave();
  EXPECT_EQ(w.spin->GetValue(), 101.0f);
  EXPECT_EQ(w.Shown(), " > 100");
  // 1 is below the lower bound 4, so Enter stores 4 and leaves the focus where it is.
  w.Type("1");
  QTest::keyClick(w.spin->Editor(), Qt::Key_Return);
  EXPECT_EQ(w.spin->GetValue(), 4.0f) << "Enter applies the text as leaving the field does";
  EXPECT_TRUE(w.spin->Focused());
}

TEST(SpinEditTest, AValueShownAsItsBoundIsNotTakenBackUntyped) {
  SpinWindow w;
  w.Age();
  w.spin->SetValue(101);
  w.Leave();
  ASSERT_EQ(w.Shown(), " > 100");
  // Nothing was typed, so the shown text must not be read back: it names 100, and parsing it would
  // lower the stored 101.
  w.spin->ApplyValue();
  EXPECT_EQ(w.spin->GetValue(), 101.0f) << "the stored 101 stays 101";
  w.Focus();
  w.Leave();
  EXPECT_EQ(w.spin->GetValue(), 101.0f);
}

TEST(SpinEditTest, RefusedValuesWithTheOldValueOrEmpty) {
  struct Case {
    bool useOld;
    float value;
    const char* shown;
    bool empty;
  } cases[] = {{true, 50, "50", false}, {false, 50, "N/A", true}};
  for (const Case& c : cases) {
    SpinWindow w;
    w.Age();
    // With this set, a number outside the bounds is refused with a beep instead of being clamped.
    // SetUseOldValue then decides what remains: the former 50, or an empty field.
    w.spin->SetControlNAAndStoreOldCorrectValue(true);
    w.spin->SetUseOldValue(c.useOld);
    w.spin->SetValue(50);
    w.Type("150");
    w.Leave();
    EXPECT_EQ(w.spin->beeps, 1);
    EXPECT_EQ(w.spin->IsEmpty(), c.empty);
    EXPECT_EQ(w.Shown(), c.shown);
    if (!c.empty) {
      EXPECT_EQ(w.spin->GetValue(), c.value);
    }
  }
}

TEST(SpinEditTest, ClearedFieldIsEmptyInRed) {
  SpinWindow w;
  w.spin->SetValue(72);
  w.Type("");
  // The text is still selected after typing nothing, so a single Backspace clears both digits of
  // 72.
  QTest::keyClick(w.spin->Editor(), Qt::Key_Backspace);
  w.Leave();
  EXPECT_TRUE(w.spin->IsEmpty());
  EXPECT_EQ(w.Shown(), "N/A");
  EXPECT_EQ(w.spin->Editor()->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(w.spin->IntValueTextWithEmptyString(), "");
  w.Focus();
  w.Leave();
  EXPECT_TRUE(w.spin->IsEmpty()) << "passing through an empty field keeps it empty";
  EXPECT_EQ(w.Shown(), "N/A");
  // Being empty is a state beside the value and does not erase it, so ending that state brings the
  // 72 back.
  w.spin->SetIsEmpty(false);
  EXPECT_EQ(w.spin->IntValueTextWithEmptyString(), "72");
  EXPECT_EQ(w.spin->Editor()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST(SpinEditTest, ButtonsOnAnEmptyFieldStartOneStepInsideTheBounds) {
  struct Case {
    bool up;
    float value;
  } cases[] = {{true, 1}, {false, 279}};
  for (const Case& c : cases) {
    SpinWindow w;
    w.spin->SetMinValue(0);
    w.spin->SetMaxValue(280);
    // The normal range ends above the upper bound, so 279 shows as a plain number without a token.
    w.spin->SetMaxRangeValue(300);
    w.spin->SetIsEmpty(true);
    const QPoint button = c.up ? w.UpButton() : w.DownButton();
    QTest::mousePress(w.spin, Qt::LeftButton, {}, button);
    QTest::mouseRelease(w.spin, Qt::LeftButton, {}, button);
    EXPECT_FALSE(w.spin->IsEmpty());
    EXPECT_EQ(w.spin->GetValue(), c.value);
    EXPECT_EQ(w.Shown(), QString::number(c.value));
  }
}

TEST(SpinEditTest, UpAndDownKeysStepAsTheButtonsDo) {
  struct Case {
    const char* before;  // "" empty, else the value held
    const char* typed;   // typed before the key, nullptr for nothing
    Qt::Key key;
    bool readOnly;
    const char* after;
    const char* why;
  } cases[] = {
      {"50", nullptr, Qt::Key_Up, false, "51", "one step up"},
      {"50", nullptr, Qt::Key_Down, false, "49", "one step down"},
      {"50", "70", Qt::Key_Up, false, "71", "from the number typed"},
      {"280", nullptr, Qt::Key_Up, false, "280", "not beyond the upper bound"},
      {"", nullptr, Qt::Key_Up, false, "1", "an empty field starts one step above its lower bound"},
      {"", nullptr, Qt::Key_Down, false, "279", "an empty field starts one step below its upper bound"},
      {"50", nullptr, Qt::Key_Up, true, "50", "nothing while read-only"},
  };
  for (const Case& c : cases) {
    SpinWindow w;
    w.spin->SetMinValue(0);
    w.spin->SetMaxValue(280);
    w.spin->SetMaxRangeValue(300);
    if (*c.before == '\0') w.spin->SetIsEmpty(true);
    else w.spin->SetValue(QString::fromLatin1(c.before).toFloat());
    w.spin->SetReadOnly(c.readOnly);
    if (c.typed) w.Type(QString::fromLatin1(c.typed));
    else w.Focus();
    int changes = 0;
    // Connected after the value is set and the text typed, so the count holds just the changes the
    // key causes.
    QObject::connect(w.spin, &TBPCustomSpinEdit::Change, [&changes] { ++changes; });
    QTest::keyClick(w.spin->Editor(), c.key);
    EXPECT_EQ(w.Shown(), c.after) << c.why;
    EXPECT_EQ(w.spin->IsEmpty(), *c.after == '\0') << c.why;
    // Compares with what the field showed before the key, the typed text if there was one. At the
    // upper bound 280 stays 280, and no change is demanded there.
    if (QString::fromLatin1(c.after) != QString::fromLatin1(c.typed ? c.typed : c.before)) {
      EXPECT_GT(changes, 0) << c.why << ": a step is a change the form hears of";
    }
    if (c.readOnly) {
      EXPECT_EQ(changes, 0) << c.why;
    }
    EXPECT_TRUE(w.spin->Focused()) << c.why;
  }
}

TEST(SpinEditTest, RepeatTimingOfAHeldButton) {
  // Ticks every 10 ms from the press at 0: phase 2 begins at 310 ms, then a step each time more than
  // 100 ms have gathered (110 ms on a 10 ms timer).
  TSpinRepeat repeat(300, 100);
  repeat.Start(0);
  std::vector<uint32_t> steps;
  for (uint32_t t = 10; t <= 700; t += 10)
    if (repeat.Tick(t)) steps.push_back(t);
  // The first step comes at 310 + 110 = 420 and the others 110 ms apart. The next would fall at
  // 750, after the loop has ended.
  EXPECT_EQ(steps, (std::vector<uint32_t>{420, 530, 640}));

  SpinWindow w;
  w.spin->SetValue(10);
  // Set before the press, because the repeat counts from the time of the press. The first repeated
  // step is therefore due at 5000 + 420 = 5420, and the second at 5530.
  w.spin->now = 5000;
  QTest::mousePress(w.spin, Qt::LeftButton, {}, w.UpButton());
  EXPECT_EQ(w.spin->GetValue(), 11.0f) << "a step at the press";
  EXPECT_EQ(w.spin->ButtonState(), bpbsUpDown);
  for (uint32_t t = 5010; t <= 5410; t += 10) w.spin->TickAt(t);
  EXPECT_EQ(w.spin->GetValue(), 11.0f) << "nothing before about 400 ms";
  w.spin->TickAt(5420);
  EXPECT_EQ(w.spin->GetValue(), 12.0f);
  for (uint32_t t = 5430; t <= 5530; t += 10) w.spin->TickAt(t);
  EXPECT_EQ(w.spin->GetValue(), 13.0f) << "then about every 100 ms";
  QTest::mouseRelease(w.spin, Qt::LeftButton, {}, w.UpButton());
  w.spin->TickAt(6000);
  EXPECT_EQ(w.spin->GetValue(), 13.0f) << "released";

  w.spin->SetReadOnly(true);
  // The clock stands at 6000 here, so the ticks at 500 and 1000 ms after the press would be late
  // enough to repeat if the press had started anything.
  QTest::mousePress(w.spin, Qt::LeftButton, {}, w.DownButton());
  w.spin->TickAt(6500);
  w.spin->TickAt(7000);
  QTest::mouseRelease(w.spin, Qt::LeftButton, {}, w.DownButton());
  EXPECT_EQ(w.spin->GetValue(), 13.0f) << "read-only";
}

TEST(SpinEditTest, OnlyNumberCharactersCanBeTyped) {
  // Taken from the locale, so the cases also hold where the decimal separator is a comma.
  const QString point = QLocale().decimalPoint();
  struct Case {
    TBPSEValueType type;
    QString typed;
    QString shown;
    int beeps;
  } cases[] = {
      {bpInteger, "12a", "12", 1},
      {bpInteger, "1" + point + "5", "15", 1},
      {bpFloat, "1" + point + "5", "1" + point + "5", 0},
      {bpInteger, "-7", "-7", 0},
  };
  for (const Case& c : cases) {
    SpinWindow w;
    w.spin->SetValueType(c.type);
    w.Type(c.typed);
    EXPECT_EQ(w.Shown(), c.shown) << c.typed.toStdString();
    EXPECT_EQ(w.spin->beeps, c.beeps) << c.typed.toStdString();
  }
}

TEST(SpinEditTest, StepsFollowDeltaAndTheValueType) {
  App();
  CountingSpinEdit spin;
  // The sign of a delta is dropped; the argument of Increment gives the direction, false for up
  // and true for down.
  spin.SetDelta(-2);
  EXPECT_EQ(spin.Delta(), 2.0f);
  spin.SetValue(10);
  spin.Increment(false);
  EXPECT_EQ(spin.GetValue(), 12.0f);
  spin.SetDelta(2.7f);
  // The step of 2.7 counts as 2 in an integer field, so 12 goes down to 10. As a float field the
  // same delta takes 10 up to 12.7.
  spin.Increment(true);
  EXPECT_EQ(spin.GetValue(), 10.0f) << "an integer field cuts the fraction of the step";
  spin.SetValueType(bpFloat);
  spin.SetDecimal(1);
  spin.Increment(false);
  EXPECT_NEAR(spin.GetValue(), 12.7f, 1e-5);
  EXPECT_EQ(spin.OldValue(), 10.0f);
  // Cancel goes back to the old value, the 10 held before the last step.
  spin.Cancel();
  EXPECT_EQ(spin.GetValue(), 10.0f);

  spin.SetMinValue(50);
  spin.SetMaxValue(20);
  EXPECT_EQ(spin.MaxValue(), 50.0f) << "a maximum below the minimum is pulled up to it";
  spin.SetPrefix("Age");
  spin.SetSuffix("years");
  spin.SetValueType(bpInteger);
  spin.SetValue(50);
  // The editor's text joins prefix, number and suffix with single spaces, while ValueText gives
  // the number alone.
  EXPECT_EQ(spin.Editor()->text(), "Age 50 years");
  EXPECT_EQ(spin.ValueText(), "50");
}

}  // namespace
}  // namespace pulvo
