// "Signal setup": the list of panels, ticking and unticking them, the active mark, the time labels and
// the stored choice, and the keys of the window.
#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "sandbox.h"
#include "signal_test_support.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::OpenRecord;
using test::SamplePath;

// Every test starts with a settings store of its own, a copied record and a container of three
// panels. The window is built and bound to the container but not yet opened, so a test can still
// change panels or settings before Execute.
class SignalsSelectFormTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    SettingsSandbox::SetUp();
    Record = std::make_unique<OpenRecord>(SamplePath("DIP00001.kvf"));
    ASSERT_TRUE(Record->IsOpen());
    Host = std::make_unique<QWidget>();
    Host->resize(700, 400);
    Panels = new TBPSignalPanels(Host.get(), true, Record->Handle(), bpspwmAuto, false);
    Host->show();
    ASSERT_EQ(Panels->Count(), 3);
    Form = std::make_unique<TSignalsSelectForm>();
    Form->BPSignalPanels = Panels;
  }
  // The reverse of SetUp. The window stores its time label choice as it goes, so it has to go
  // while the sandbox still stands, and the record stays open until the panels built on its handle
  // are gone.
  void TearDown() override {
    Form.reset();
    Host.reset();
    Record.reset();
    SettingsSandbox::TearDown();
  }

  // Changes the list item itself, so the window reacts as it does to a user's tick. Rows count
  // from 0 in the order of the panels.
  void Tick(int row, bool ticked) {
    Form->PanelCheckBox->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  bool HasTimeLabels(int panel) const { return Panels->GetItems(panel)->Chart->BottomAxis().LabelsVisible; }

  std::unique_ptr<OpenRecord> Record;
  std::unique_ptr<QWidget> Host;
  // Goes with Host, so it must not be used after Host.reset().
  TBPSignalPanels* Panels = nullptr;
  std::unique_ptr<TSignalsSelectForm> Form;
};

TEST_F(SignalsSelectFormTest, ListsThePanelsAsTheContainerTitlesThemTickedWhenShown) {
  // Hidden before the window opens, so the unticked middle row must come from the panel's state
  // and not from a default.
  Panels->GetItems(1)->SetVisible(false);
  Form->Execute();
  ASSERT_EQ(Form->PanelCheckBox->count(), 3);
  const char* texts[] = {"Pressure 1", "ECG 1", "Tones 2"};
  const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Form->PanelCheckBox->item(i)->text(), texts[i]);
    EXPECT_EQ(Form->PanelCheckBox->item(i)->checkState(), states[i]) << texts[i];
  }
  EXPECT_TRUE(Form->isVisible());
  EXPECT_TRUE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SignalsSelectFormTest, UntickingTheActivePanelMakesTheNextVisibleOneActive) {
  Form->Execute();
  // Graphs and channels count from 1, items and rows from 0: graph 2 is item 1, and channel 3
  // below is item 2.
  Panels->SetActiveGraph(2);
  int focusRequests = 0;
  Panels->OnDoNeededFocus = [&] { ++focusRequests; };
  Tick(1, false);
  EXPECT_FALSE(Panels->GetItems(1)->IsVisible());
  EXPECT_EQ(Panels->ActiveChannel(), 3);
  EXPECT_TRUE(Panels->GetItems(2)->ActiveLook());
  EXPECT_FALSE(Panels->GetItems(1)->ActiveLook());
  EXPECT_EQ(focusRequests, 1) << "the readings table takes the focus back";
  EXPECT_TRUE(Form->isVisible()) << "the window stays open";
}

TEST_F(SignalsSelectFormTest, TickingAPanelWhenAllWereHiddenMakesItActive) {
  Form->Execute();
  // With every panel hidden there is no visible one left to be active, so the next tick has to
  // choose one.
  for (int i = 0; i < 3; ++i) Tick(i, false);
  Tick(1, true);
  EXPECT_TRUE(Panels->GetItems(1)->IsVisible());
  EXPECT_EQ(Panels->ActiveChannel(), 2);
  EXPECT_TRUE(Panels->GetItems(1)->ActiveLook());
}

TEST_F(SignalsSelectFormTest, WithoutAllTimeLabelsOnlyTheLowestVisiblePanelCarriesThemAndTheChoiceIsKept) {
  // Set before Execute, which takes it over: all three panels start with labels.
  InterfaceSettings.signals_timelineview = true;
  Form->Execute();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HasTimeLabels(i));
  Form->CheckBox1->setChecked(false);
  EXPECT_FALSE(HasTimeLabels(0));
  EXPECT_FALSE(HasTimeLabels(1));
  EXPECT_TRUE(HasTimeLabels(2));
  EXPECT_FALSE(InterfaceSettings.signals_timelineview);
  // Hides the panel that carries the labels; they have to move up to panel 1, or no time axis
  // would be readable.
  Tick(2, false);
  EXPECT_TRUE(HasTimeLabels(1)) << "the lowest of the remaining visible panels";
  EXPECT_FALSE(HasTimeLabels(0));

  // The choice is stored when the window goes, and the next window takes it.
  Form.reset();
  const std::optional<KeyValue> stored = UserStore().Read(Key("INTERFACE"), "signals_time_line_view");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->integer, 0);
  Form = std::make_unique<TSignalsSelectForm>();
  Form->BPSignalPanels = Panels;
  Form->UpdateState();
  EXPECT_FALSE(Form->CheckBox1->isChecked());
}

TEST_F(SignalsSelectFormTest, EnterChangesNothingAndEscapeCloses) {
  Form->Execute();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  // Kept for comparison, since Enter must not toggle the box either. Qt tells the main key
  // (Return) from the keypad's (Enter), so both are sent.
  const bool labels = Form->CheckBox1->isChecked();
  QTest::keyClick(Form.get(), Qt::Key_Return);
  QTest::keyClick(Form.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->CheckBox1->isChecked(), labels);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Panels->GetItems(i)->IsVisible());
  QTest::keyClick(Form.get(), Qt::Key_Escape);
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(SignalsSelectFormTest, AContainerThatWentAwayLeavesAnEmptyList) {
  Form->Execute();
  // The container goes with its host while the window still refers to it; UpdateState has to
  // notice that and list nothing.
  Host.reset();
  Form->UpdateState();
  EXPECT_EQ(Form->PanelCheckBox->count(), 0);
}

}  // namespace
}  // namespace pulvo
