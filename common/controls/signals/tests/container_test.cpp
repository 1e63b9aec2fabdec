// The signal panels container on generated records: the panels it builds and their titles, the tone
// panel without auscultatory values, the layout, the active panel, its hot keys and a record without raw
// records.
#include "controls/signals/signal_panels.h"
#include "signal_test_support.h"

#include <QCheckBox>
#include <QToolButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace pulvo {
namespace {

using test::App;
using test::OpenRecord;
using test::SamplePath;

// The build has to define the fixture directory as a string.
std::string FixturePath(const char* name) { return std::string(PULVO_SIGNAL_FIXTURE_DIR) + "/" + name; }

// Each test opens a record and lets Show build a container for it in a fresh host window. The
// record is a local of the test while the host belongs to the fixture, so the container is
// destroyed after the record.
class SignalContainerTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made.
  void SetUp() override { App(); }

  // The host owns the container, so the returned pointer is good until the fixture ends or Show is
  // called again. Pending events are run so that the layout has settled when a test measures it.
  TBPSignalPanels* Show(const OpenRecord& record, int height) {
    Host = std::make_unique<QWidget>();
    Host->resize(700, height);
    auto* panels = new TBPSignalPanels(Host.get(), true, record.Handle(), bpspwmAuto, false);
    Host->show();
    QCoreApplication::processEvents();
    return panels;
  }

  static QStringList Titles(const TBPSignalPanels* panels) {
    QStringList titles;
    for (TBPSignalPanel* panel : panels->Panels()) titles << panel->Chart->Title;
    return titles;
  }

  std::unique_ptr<QWidget> Host;
};

TEST_F(SignalContainerTest, ThreeChannelsAreTitledAndShareTheFreeHeightEqually) {
  OpenRecord record(SamplePath("DIP00001.kvf"));
  ASSERT_TRUE(record.IsOpen());
  // Checks the premise of the layout below: without such values the tone panel would be hidden and
  // the heights would differ.
  ASSERT_NE(::IsValueInFile(record.Handle(), viSYS_A), SFX_FALSE) << "the record carries auscultatory values";
  TBPSignalPanels* panels = Show(record, 327);
  EXPECT_EQ(Titles(panels), QStringList({"Pressure 1", "ECG 1", "Tones 2"}));
  EXPECT_EQ(panels->GetItems(0)->GetSigType(), skPressure);
  EXPECT_EQ(panels->GetItems(1)->GetSigType(), skEcg);
  EXPECT_EQ(panels->GetItems(2)->GetSigType(), skTones);
  ASSERT_EQ(panels->height(), 327);
  // 327 - 27 (tool bar) - 12 (scroll bar) = 288, a third each.
  int top = 27;
  for (TBPSignalPanel* panel : panels->Panels()) {
    EXPECT_TRUE(panel->IsVisible());
    // The strips touch: they start at 27, 123 and 219 and end at 315, where the scroll bar begins.
    EXPECT_EQ(panel->geometry(), QRect(0, top, panels->width(), 96));
    top += 96;
  }
}

TEST_F(SignalContainerTest, WithoutAuscultatoryValuesTheTonePanelHidesAndPressureTakesTwoThirds) {
  OpenRecord record(FixturePath("silent_tones.kvf"));
  ASSERT_TRUE(record.IsOpen());
  ASSERT_EQ(::IsValueInFile(record.Handle(), viSYS_A), SFX_FALSE);
  TBPSignalPanels* panels = Show(record, 327);
  // The hidden tone panel still counts and keeps its title; only its space is given away.
  ASSERT_EQ(panels->Count(), 3);
  EXPECT_EQ(Titles(panels), QStringList({"Pressure 1", "ECG 1", "Tones 2"}));
  EXPECT_FALSE(panels->GetItems(2)->IsVisible());
  // 288 free pixels: the ECG a third (96), the pressure twice that.
  EXPECT_EQ(panels->GetItems(0)->geometry(), QRect(0, 27, panels->width(), 192));
  EXPECT_EQ(panels->GetItems(1)->geometry(), QRect(0, 27 + 192, panels->width(), 96));
}

TEST_F(SignalContainerTest, ARecordWithoutRawRecordsHasAToolBarAndNoPanels) {
  OpenRecord record(SamplePath("WCM00004.kvf"));
  ASSERT_TRUE(record.IsOpen());
  TBPSignalPanels* panels = Show(record, 327);
  EXPECT_EQ(panels->Count(), 0);
  EXPECT_FALSE(panels->WavesPresent());
  EXPECT_NE(panels->ServicePanel, nullptr);
  // Channels count from 1, and -1 means that none is active.
  EXPECT_EQ(panels->ActiveChannel(), -1);
  // Every forwarded operation does nothing.
  panels->FillData(1);
  panels->StretchXNextStep();
  // The operations meant for the active panel have none to act on and must simply return.
  panels->StretchYNextStep();
  panels->MoveGraph(gdLeft, gsFast);
  panels->AutoMClick();
  panels->ToCrossClick();
  panels->ActiveActionExecute();
  EXPECT_EQ(panels->ActiveChannel(), -1);
}

TEST_F(SignalContainerTest, TheActivePanelMovesToTheNextVisibleOneAndAClickMakesAPanelActive) {
  OpenRecord record(SamplePath("DIP00001.kvf"));
  TBPSignalPanels* panels = Show(record, 327);
  ASSERT_EQ(panels->Count(), 3);
  EXPECT_EQ(panels->ActiveChannel(), 1) << "the first visible panel starts active";
  EXPECT_TRUE(panels->GetItems(0)->ActiveLook());

  // From 3 the search goes on to 1, which is hidden, and so ends at 2.
  panels->SetActiveGraph(3);
  panels->GetItems(0)->SetVisible(false);
  panels->ActiveActionExecute();
  EXPECT_EQ(panels->ActiveChannel(), 2) << "after the last, wrapping past the hidden first";
  // Counting the marks of all panels shows that the previous one gave its mark up.
  int active = 0;
  for (TBPSignalPanel* panel : panels->Panels()) active += panel->ActiveLook() ? 1 : 0;
  EXPECT_EQ(active, 1);
  panels->GetItems(0)->SetVisible(true);

  int focusRequests = 0;
  panels->OnDoNeededFocus = [&] { ++focusRequests; };
  QTest::mouseClick(panels->GetItems(2)->Chart, Qt::LeftButton, Qt::NoModifier,
                    panels->GetItems(2)->Chart->rect().center());
  EXPECT_EQ(panels->ActiveChannel(), 3);
  EXPECT_TRUE(panels->GetItems(2)->ActiveLook());
  EXPECT_FALSE(panels->GetItems(1)->ActiveLook());
  // The press and release of one click together make a single request.
  EXPECT_EQ(focusRequests, 1);
}

TEST_F(SignalContainerTest, AClickOnTheOnlyPanelChangesNothing) {
  OpenRecord record(SamplePath("DIP00005.kvf"));
  TBPSignalPanels* panels = Show(record, 327);
  ASSERT_EQ(panels->Count(), 1);
  int focusRequests = 0;
  panels->OnDoNeededFocus = [&] { ++focusRequests; };
  QTest::mouseClick(panels->GetItems(0)->Chart, Qt::LeftButton, Qt::NoModifier,
                    panels->GetItems(0)->Chart->rect().center());
  // The only panel is active already, so the click has nothing to switch and asks for no focus.
  EXPECT_EQ(panels->ActiveChannel(), 1);
  EXPECT_EQ(focusRequests, 0);
}

TEST_F(SignalContainerTest, HotKeysActOnEveryPanelOrOnTheActiveOne) {
  OpenRecord record(SamplePath("DIP00001.kvf"));
  TBPSignalPanels* panels = Show(record, 327);
  // The predicate accepts every reading, as the test needs no particular one.
  panels->FillData(record.FindReading([](int32_t) { return true; }));
  // A program without window actions of its own gives the container the focus.
  panels->setFocusPolicy(Qt::StrongFocus);
  Host->activateWindow();
  // Hot keys work only in an active window, so the test stops here if the host does not become
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Host.get()));
  panels->setFocus();
  QTest::keyClick(panels, Qt::Key_Plus, Qt::KeypadModifier);
  // A window is 22 table steps wide: steps of 1.5 s give 33, and two presses of minus go over 44
  // to 55.
  for (TBPSignalPanel* panel : panels->Panels()) EXPECT_NEAR(panel->Chart->BottomAxis().Span(), 33, 1e-9);
  QTest::keyClick(panels, Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(panels, Qt::Key_Minus, Qt::KeypadModifier);
  for (TBPSignalPanel* panel : panels->Panels()) EXPECT_NEAR(panel->Chart->BottomAxis().Span(), 55, 1e-9);

  TBPSignalPanel* active = panels->ActivePanel();
  ASSERT_NE(active, nullptr);
  // Both spans are read before the key is pressed, the second from a panel that is not active.
  const double span = active->Chart->LeftAxis().Span(), other = panels->GetItems(1)->Chart->LeftAxis().Span();
  QTest::keyClick(panels, Qt::Key_Slash, Qt::KeypadModifier);
  EXPECT_GT(active->Chart->LeftAxis().Span(), span) << "only the active panel's values are compressed";
  EXPECT_DOUBLE_EQ(panels->GetItems(1)->Chart->LeftAxis().Span(), other);

  // The mode is held by the container and by every panel, so both are checked.
  QTest::keyClick(panels, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(panels->Cond(), cHand);
  for (TBPSignalPanel* panel : panels->Panels()) EXPECT_EQ(panel->CondType, cHand);
  QTest::keyClick(panels, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(panels->Cond(), cCross);
  // The mode actions exclude one another, so checking this one has to release the one that Ctrl+H
  // set.
  EXPECT_TRUE(panels->CrossAct->isChecked());
  EXPECT_FALSE(panels->HandAct->isChecked());
}

TEST_F(SignalContainerTest, TheModeButtonsSwitchEveryPanelAndTellTheOwner) {
  OpenRecord record(SamplePath("DIP00001.kvf"));
  TBPSignalPanels* panels = Show(record, 327);
  EXPECT_EQ(panels->Cond(), cZoom) << "the container starts in the zoom mode";
  int changes = 0;
  panels->OnHandSBtnClicked = [&] { ++changes; };
  panels->HandSBtn->click();
  EXPECT_EQ(panels->Cond(), cHand);
  for (TBPSignalPanel* panel : panels->Panels()) EXPECT_EQ(panel->CondType, cHand);
  // A click on a button and a call of the action method must both reach the owner's callback,
  // which makes two changes.
  panels->ZoomStateAction();
  EXPECT_TRUE(panels->ZoomAct->isChecked());
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace pulvo
