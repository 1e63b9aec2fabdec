/*
 * Hosts the signal panels and maps a table of shortcuts onto their move, zoom and pointer-mode
 * calls. Each row becomes an action of the base class, which either runs it or forwards its key to
 * a text field. A change of reading fills the panels at once, even on a hidden page, so Activate
 * mostly just enables the keys. Callbacks from the panels leave the page as signals.
 */
#include "signal_pages/signals_page.h"

#include "util/translate.h"

#include <QVBoxLayout>

namespace pulvo {

TSignalsPage::TSignalsPage(int32_t fileHandle, QWidget* parent) : TRawRecordPage(fileHandle, parent) {
  setObjectName(QStringLiteral("SignalSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BigSignalPanel = new QWidget(this);
  layout->addWidget(BigSignalPanel);
  BPSignalPanels = new TBPSignalPanels(BigSignalPanel, true, fileHandle, bpspwmAuto, false);
  // The panels report through plain callbacks; these turn them into Qt signals that the window can
  // connect to.
  BPSignalPanels->OnDoNeededFocus = [this] { emit FocusRequested(); };
  BPSignalPanels->OnHandSBtnClicked = [this] { emit HintChanged(); };

  TBPSignalPanels* p = BPSignalPanels;
  // Builds the handler for one direction and speed. Everything is captured by value because the
  // handlers run long after the constructor's locals, p included, are gone.
  const auto move = [p](TGrDirect direct, TGrSpeed speed) { return [p, direct, speed] { p->MoveGraph(direct, speed); }; };
  constexpr auto kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier, kShift = Qt::ShiftModifier;
  constexpr auto kPad = Qt::KeypadModifier;
  struct TNavAction {
    QKeySequence key;
    std::function<void()> run;
    int forwardKey;
    const char* forwardText;
  };
  // In the plain arrow and keypad 5 rows Shift selects the fast variant. Ctrl with keypad 6 or 4
  // stretches or compresses X by the FixL directions, while Alt uses the FixR ones with the digits
  // swapped: Alt+4 stretches and Alt+6 compresses. Keypad 8 and 2 do the same for Y with FixB and
  // FixT. The keypad modifier keeps digits of the main row from triggering these rows. A non-zero
  // third value marks a key that a focused text field gets instead; the digits bring their
  // character along, whereas Left and Right have no text.
  const TNavAction actions[] = {
      {QKeySequence(kCtrl | Qt::Key_U), [p] { p->ZoomStateAction(); }, 0, ""},
      {QKeySequence(kCtrl | Qt::Key_H), [p] { p->HandStateAction(); }, 0, ""},
      {QKeySequence(kCtrl | Qt::Key_M), [p] { p->CrossStateAction(); }, 0, ""},
      {QKeySequence(kCtrl | Qt::Key_G), [p] { p->ToCrossClick(); }, 0, ""},
      {QKeySequence(kCtrl | Qt::Key_A), [p] { p->AutoMClick(); }, 0, ""},
      {QKeySequence(kCtrl | Qt::Key_R), [p] { p->SaveRClick(); }, 0, ""},
      {QKeySequence(Qt::Key_Left), move(gdLeft, gsSlow), Qt::Key_Left, ""},
      {QKeySequence(kShift | Qt::Key_Left), move(gdLeft, gsFast), 0, ""},
      {QKeySequence(Qt::Key_Right), move(gdRight, gsSlow), Qt::Key_Right, ""},
      {QKeySequence(kShift | Qt::Key_Right), move(gdRight, gsFast), 0, ""},
      {QKeySequence(kCtrl | Qt::Key_Up), move(gdUp, gsSlow), 0, ""},
      {QKeySequence(kCtrl | kShift | Qt::Key_Up), move(gdUp, gsFast), 0, ""},
      {QKeySequence(kCtrl | Qt::Key_Down), move(gdDown, gsSlow), 0, ""},
      {QKeySequence(kCtrl | kShift | Qt::Key_Down), move(gdDown, gsFast), 0, ""},
      {QKeySequence(kAlt | kPad | Qt::Key_5), move(gdZoom, gsSlow), 0, ""},
      {QKeySequence(kAlt | kShift | kPad | Qt::Key_5), move(gdZoom, gsFast), 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_5), move(gdUnZoom, gsSlow), 0, ""},
      {QKeySequence(kCtrl | kShift | kPad | Qt::Key_5), move(gdUnZoom, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_5), [p] { p->_UndoZoom(); }, Qt::Key_5, "5"},
      {QKeySequence(kPad | Qt::Key_Plus), [p] { p->StretchXNextStep(); }, 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_Plus), move(gdStretchXFixL, gsFast), 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_6), move(gdStretchXFixL, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_6), move(gdStretchX, gsSlow), Qt::Key_6, "6"},
      {QKeySequence(kAlt | kPad | Qt::Key_4), move(gdStretchXFixR, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_Minus), [p] { p->PressXNextStep(); }, 0, ""},
      {QKeySequence(kAlt | kPad | Qt::Key_Minus), [p] { p->UndoZoomX(); }, 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_Minus), move(gdPressXFixL, gsFast), 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_4), move(gdPressXFixL, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_4), move(gdPressX, gsSlow), Qt::Key_4, "4"},
      {QKeySequence(kAlt | kPad | Qt::Key_6), move(gdPressXFixR, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_Asterisk), [p] { p->StretchYNextStep(); }, 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_Asterisk), move(gdStretchYFixB, gsFast), 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_8), move(gdStretchYFixB, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_8), move(gdStretchY, gsSlow), Qt::Key_8, "8"},
      {QKeySequence(kAlt | kPad | Qt::Key_2), move(gdStretchYFixT, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_Slash), [p] { p->PressYNextStep(); }, 0, ""},
      {QKeySequence(kAlt | kPad | Qt::Key_Slash), [p] { p->UndoZoomY(); }, 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_Slash), move(gdPressYFixB, gsFast), 0, ""},
      {QKeySequence(kCtrl | kPad | Qt::Key_2), move(gdPressYFixB, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_2), move(gdPressY, gsSlow), Qt::Key_2, "2"},
      {QKeySequence(kAlt | kPad | Qt::Key_8), move(gdPressYFixT, gsFast), 0, ""},
      {QKeySequence(kPad | Qt::Key_7), move(gdUpLeft, gsFast), Qt::Key_7, "7"},
      {QKeySequence(kPad | Qt::Key_9), move(gdUpRight, gsFast), Qt::Key_9, "9"},
      {QKeySequence(kPad | Qt::Key_1), move(gdDownLeft, gsFast), Qt::Key_1, "1"},
      {QKeySequence(kPad | Qt::Key_3), move(gdDownRight, gsFast), Qt::Key_3, "3"},
  };
  // The handler and text are copied into the action, so the table may end with the constructor.
  // The actions stay disabled until SetActionsActive turns them on.
  for (const TNavAction& a : actions) AddKeyAction(a.key, a.run, a.forwardKey, QString::fromLatin1(a.forwardText));
}

void TSignalsPage::FillSignalPanels() {
  BPSignalPanels->FillData(FCurMeasNum);
  // Nothing in this class resets the flag, so once a reading has been filled only another
  // SetReading or a direct call fills the panels again.
  IsBigSignalLoaded = true;
}

void TSignalsPage::Activate() {
  // Fills only if no reading was set before the page is first shown; the row is then still the
  // initial 0. Skipping the refill later also keeps the user's view: a time span of 55 is still 55
  // after a visit to another tab.
  if (!IsBigSignalLoaded) FillSignalPanels();
  SetActionsActive(true);
}

// There is no visibility test here, unlike on the pulse wave page. Since Activate does not refill
// loaded panels, skipping a hidden page would leave the old reading in them.
void TSignalsPage::ReadingChanged() { FillSignalPanels(); }

void TSignalsPage::ActiveGraphActionExecute() { BPSignalPanels->ActiveActionExecute(); }

void TSignalsPage::SetActGraph(int NewNum) { BPSignalPanels->SetActiveGraph(NewNum); }

QString TSignalsPage::StatusHint() const {
  // The mode is read from the panels at each call and not stored here, so a slot on HintChanged
  // can call this directly: after Ctrl+H it gets the text about moving the graph.
  switch (BPSignalPanels->Cond()) {
    case cHand: return TranslateText("Press left mouse button to move the graph");
    case cZoom: return TranslateText("Select the area you want to zoom by pressing left mouse button ");
    case cCross: return TranslateText("Highlight the counter points by pressing left and right mouse buttons");
  }
  // Any other pointer mode has no hint, and the caller gets an empty string.
  return {};
}

}  // namespace pulvo
