/*
 * Stacks the signal panels of a reading above one shared scroll bar and under a tool bar, and
 * passes user commands on to them. Set-up goes through Init, which runs once: it creates the
 * panels from the channels of a raw record in automatic mode, then the tool bar, then the first
 * layout. FillData later loads a reading into the panels by position. Time-axis commands go to the
 * whole list, while stepping the value axis, moving and zooming to the crosses go to the active
 * panel, which is tracked by a number counted from 1.
 */
#include "controls/signals/signal_panels.h"

#include "controls/signals/plot_chart.h"
#include "controls/signals/raw_record.h"
#include "ui/ext_interface.h"
#include "util/translate.h"

#include <sfygox/sfygox.h>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLayout>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pulvo {
namespace {

constexpr int kToolBarHeight = 26;

QString HotKeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

}  // namespace

// With oneMeas false the container is complete when the constructor returns. With oneMeas true
// Init is put off until the first UpdatePanels or resize, so until then there is no tool bar and
// no panel made by BuildPanels.
TBPSignalPanels::TBPSignalPanels(QWidget* parentControl, bool alClient, int32_t fileHandle,
                                 TBPSignalPanelWorkMode workMode, bool oneMeas)
    : QWidget(parentControl), FileHandle(fileHandle) {
  setFocusPolicy(Qt::NoFocus);
  if (parentControl != nullptr && alClient) {
    QLayout* layout = parentControl->layout();
    if (layout == nullptr) {
      layout = new QVBoxLayout(parentControl);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
  }
  // The keys must be set before Init, because BuildToolBar and AddPanel copy them into shortcuts
  // and tool tips; changing a member afterwards does not alter actions that already exist.
  hkStretchXNextStep = QKeySequence(Qt::KeypadModifier | Qt::Key_Plus);
  hkPressXNextStep = QKeySequence(Qt::KeypadModifier | Qt::Key_Minus);
  hkPressX = QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Minus);
  hkZoomState = QKeySequence(Qt::ControlModifier | Qt::Key_U);
  hkHandState = QKeySequence(Qt::ControlModifier | Qt::Key_H);
  hkCrossState = QKeySequence(Qt::ControlModifier | Qt::Key_M);
  hkSaveRegClick = QKeySequence(Qt::ControlModifier | Qt::Key_R);
  hkAutoMClick = QKeySequence(Qt::ControlModifier | Qt::Key_A);
  hkStretchYNextStep = QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk);
  hkPressYNextStep = QKeySequence(Qt::KeypadModifier | Qt::Key_Slash);
  hkToCrossClick = QKeySequence(Qt::ControlModifier | Qt::Key_G);
  hkPressY = QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Slash);

  // Created before Init because AddPanel hands this bar to each new panel and the layout positions
  // it.
  SignalsScrollBar = new QScrollBar(Qt::Horizontal, this);
  SignalsScrollBar->setFocusPolicy(Qt::NoFocus);
  SignalsScrollBar->setGeometry(0, std::max(0, height() - FScrollBarHeight), width(), FScrollBarHeight);
  connect(SignalsScrollBar, &QScrollBar::valueChanged, this, [this](int position) {
    for (TBPSignalPanel* panel : FPanels) panel->ScrollX(position);
  });
  // Both values are stored before Init, which reads them to decide whether to build panels and
  // which record to open.
  FOneMeasMode = oneMeas;
  WorkMode = workMode;
  if (!oneMeas) Init();
}

TBPSignalPanels::~TBPSignalPanels() {
  // Panels of our own are our children; a borrowed panel stays with its owner.
  if (FOwnsPanels)
    for (TBPSignalPanel* panel : FPanels)
      if (panel->parent() != this) delete panel;
}

void TBPSignalPanels::Init() {
  if (HasInited) return;
  // Set before the work starts: UpdatePanels below calls Init again, and this flag makes that
  // inner call return at once instead of recursing.
  HasInited = true;
  if (WorkMode == bpspwmAuto) BuildPanels();
  BuildToolBar();
  UpdatePanels();
}

// Opens a record only to learn how many channels there are and the source of each; the samples are
// read later by FillData. Panels are added in channel order, and FillData relies on that order. If
// no record opens, no panel is made and FWavesPresent stays false.
void TBPSignalPanels::BuildPanels() {
  // Holds back layout while panels are added one by one; EndUpdate then lays them out once.
  BeginUpdate();
  FWavesPresent = false;
  TRawRecord record;
  if (FOneMeasMode) {
    record = TRawRecord::OpenCurrent();
  } else {
    // The channel set comes from the first row of type 1 that has a wave and whose record really
    // opens. A row that fails to open does not end the search.
    const int rows = ::GetMeasCount(FileHandle);
    for (int row = 1; row <= rows && !record.IsOpen(); ++row) {
      if (::GetMeasType(FileHandle, row) != 1 || ::WaveExist(FileHandle, row) == SFX_FALSE) continue;
      record = TRawRecord::Open(FileHandle, row);
    }
  }
  if (record.IsOpen()) {
    FWavesPresent = true;
    FChannelsCount = record.ArrayCount();
    // Pressure channels have their own counter, while ECG and tones share the second one: channels
    // pressure, ECG, tones get the numbers 1, 1 and 2.
    int pressures = 0, others = 0;
    for (int k = 1; k <= FChannelsCount; ++k) {
      TBPSignalPanelOption option;
      option.SSource = static_cast<uint8_t>(record.SignalSource(k));
      switch (option.SSource) {
        case skPressure: option.Title = TranslateText("Pressure") + u' ' + QString::number(++pressures); break;
        case skEcg: option.Title = TranslateText("ECG") + u' ' + QString::number(++others); break;
        case skTones: option.Title = TranslateText("Tones") + u' ' + QString::number(++others); break;
        default: break;
      }
      AddPanel(option);
    }
    record = TRawRecord();
    // Zero means no active panel, so the search that follows starts at panel 1 and takes the first
    // visible one.
    FActiveChannel = 0;
    ActiveActionExecute();
  }
  EndUpdate();
}

void TBPSignalPanels::BuildToolBar() {
  ServicePanel = new QWidget(this);
  ServicePanel->setGeometry(0, 0, width(), kToolBarHeight);
  const QList<QPixmap>& images = TdmExtInterface::Instance().SignalChrtImages16();
  auto* modes = new QActionGroup(this);
  modes->setExclusive(true);
  struct TTool {
    QToolButton** button;
    QAction** action;
    int image;
    const char* hint;
    QKeySequence key;
    std::function<void()> run;
    bool mode;
  };
  const TTool tools[] = {
      {&RightSB, &RightAct, 0, N_("Enlarge time axis"), hkStretchXNextStep, [this] { StretchXNextStep(); }, false},
      {&LeftSB, &LeftAct, 1, N_("Compress time axis"), hkPressXNextStep, [this] { PressXNextStep(); }, false},
      {&RightLeftSB, &RightLeftAct, 2, N_("Fit time axis horizontally"), hkPressX, [this] { UndoZoomX(); }, false},
      {&ZoomSBtn, &ZoomAct, 3, N_("Enlarge graph"), hkZoomState, [this] { ModeHandler(cZoom); }, true},
      {&HandSBtn, &HandAct, 4, N_("Move graph"), hkHandState, [this] { ModeHandler(cHand); }, true},
      {&CrossSBtn, &CrossAct, 5, N_("Counter mode"), hkCrossState, [this] { ModeHandler(cCross); }, true},
  };
  // Buttons are 22 pixels wide and start 25 apart, at 1, 26, 51, 76, 101 and 126. The next free
  // place, 151, is where the R box goes, so another tool in the table means moving that box.
  int left = 1;
  for (const TTool& tool : tools) {
    auto* action = new QAction(TranslateText(tool.hint), this);
    action->setToolTip(TranslateText(tool.hint));
    if (tool.image < images.size()) action->setIcon(QIcon(images[tool.image]));
    action->setShortcut(tool.key);
    // The keys work while the keyboard focus is in the container or one of its children, so they
    // do not fire from elsewhere in the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (tool.mode) {
      action->setCheckable(true);
      modes->addAction(action);
    }
    // Copied so that the connection owns its function; the tools array is gone when this method
    // returns.
    const std::function<void()> run = tool.run;
    connect(action, &QAction::triggered, this, [run] { run(); });
    addAction(action);
    auto* button = new QToolButton(ServicePanel);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setGeometry(left, 2, 22, 22);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    left += 25;
    *tool.button = button;
    *tool.action = action;
  }
  // The panels' own tools act on the active panel from the container's keys.
  const std::pair<QKeySequence, std::function<void()>> activeKeys[] = {
      {hkStretchYNextStep, [this] { StretchYNextStep(); }},
      {hkPressYNextStep, [this] { PressYNextStep(); }},
      {hkToCrossClick, [this] { ToCrossClick(); }},
      {hkPressY,
       [this] {
         if (TBPSignalPanel* panel = ActivePanel()) panel->UndoZoomY();
         RepaintActive();
       }},
  };
  for (const auto& [key, run] : activeKeys) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
  }
  SaveR = new QCheckBox(QStringLiteral("R"), ServicePanel);
  SaveR->setGeometry(151, 6, 31, 17);
  SaveR->setFocusPolicy(Qt::NoFocus);
  SaveR->setToolTip(TranslateText("Enable area immobilization mode") + QStringLiteral(" (") +
                    HotKeyText(hkSaveRegClick) + u')');
  // Panels start one pixel under the tool bar, at 27. The layout made by BuildPanels came before
  // this value was set, which is why Init lays out again at the end.
  FOffset_Y = kToolBarHeight + 1;
  FCond = cZoom;
  ZoomAct->setChecked(true);
  // Called explicitly because setChecked does not emit triggered. It also gives the pointer mode
  // to panels added before the tool bar existed, which AddPanel skipped.
  ModeHandler(cZoom);
}

// Returns the index from 0, as GetItems takes it, not the number from 1 used for the active
// channel. BuildPanel has to come before the title, tool tip and shortcuts, since it creates the
// chart and actions they are set on.
int TBPSignalPanels::AddPanel(const TBPSignalPanelOption& option) {
  auto* panel = new TBPSignalPanel(this);
  FPanels.push_back(panel);
  panel->BuildPanel();
  panel->Chart->Title = option.Title;
  connect(panel, &TBPSignalPanel::Clicked, this, &TBPSignalPanels::PanelClick);
  panel->SetSigType(option.SSource);
  panel->SetXScrollBar(SignalsScrollBar);
  panel->_AutoM->setToolTip(panel->_AutoM->toolTip() + QStringLiteral(" (") + HotKeyText(hkAutoMClick) + u')');
  panel->_StepUpAct->setShortcut(hkStretchYNextStep);
  panel->_StepDownAct->setShortcut(hkPressYNextStep);
  panel->_ToCrossAct->setShortcut(hkToCrossClick);
  panel->_UndoZoomYAct->setShortcut(hkPressY);
  panel->SetActiveLook(false);
  if (ServicePanel != nullptr) panel->SetCond(FCond);
  // Qt does not show a child by itself when it is added to a parent that is already visible.
  panel->show();
  return static_cast<int>(FPanels.size()) - 1;
}

// Only puts the panel in the list: its parent stays the same, its clicks are not connected, and it
// does not get the common scroll bar.
int TBPSignalPanels::Add(TBPSignalPanel* panel) {
  FPanels.push_back(panel);
  return static_cast<int>(FPanels.size()) - 1;
}

TBPSignalPanel* TBPSignalPanels::GetItems(int index) const {
  return index >= 0 && index < Count() ? FPanels[static_cast<size_t>(index)] : nullptr;
}

// The position in the list is the channel index passed to the panel, so reordering FPanels would
// load channels into the wrong panels.
void TBPSignalPanels::FillData(int CurMeasNum) {
  NumMeas = CurMeasNum;
  // Emptied first, so that a layout does not put the previous reading's time range back on the
  // panels; ReArrangePanel skips a window without a range.
  SignalTimeWindow() = TSignalTimeWindow{};
  const bool keep = SaveR != nullptr && SaveR->isChecked();
  for (int i = 0; i < Count(); ++i) {
    TBPSignalPanel* panel = FPanels[static_cast<size_t>(i)];
    panel->OneMeasMode = FOneMeasMode;
    panel->SaveR = keep;
    panel->FillData(FileHandle, NumMeas, i, keep);
    // The value axis of a new reading is fitted unless the view is kept.
    panel->ChangeMeasNumMode = true;
    panel->DrawData();
    panel->ChangeMeasNumMode = false;
  }
}

// Outside one-reading mode, tones panels are shown only if the file holds a viSYS_A value. The
// closing layout then shares the height among the panels that remain visible.
void TBPSignalPanels::UpdatePanels() {
  const bool tones = std::any_of(FPanels.begin(), FPanels.end(), [](const TBPSignalPanel* panel) {
    return panel->GetSigType() == skTones;
  });
  if (!FOneMeasMode && tones) {
    const bool auscultatory = ::IsValueInFile(FileHandle, viSYS_A) != SFX_FALSE;
    for (TBPSignalPanel* panel : FPanels)
      if (panel->GetSigType() == skTones) panel->SetVisible(auscultatory);
  }
  Init();
  ReArrangePanel();
}

void TBPSignalPanels::EndUpdate() {
  FUpdatingProcess = false;
  ReArrangePanel();
}

// Gives visible panels equal heights, except that one pressure panel with one other panel is split
// two to one. With 360 pixels free, that pair gets 240 and 120, while three panels get 120 each.
// Does nothing during an update.
void TBPSignalPanels::ReArrangePanel() {
  if (FPanels.empty() || FUpdatingProcess) return;
  int pressures = 0, others = 0;
  for (TBPSignalPanel* panel : FPanels) {
    if (!panel->IsVisible()) continue;
    if (panel->GetSigType() == skPressure) ++pressures;
    else if (panel->GetSigType() == skEcg || panel->GetSigType() == skTones) ++others;
  }
  SignalsScrollBar->setGeometry(0, std::max(0, height() - FScrollBarHeight), width(), FScrollBarHeight);
  if (pressures + others == 0) {
    SignalsScrollBar->hide();
    return;
  }
  const int free = height() - FOffset_Y - FScrollBarHeight;
  int pressureHeight = free / (pressures + others), otherHeight = pressureHeight;
  if (pressures == 1 && others == 1) {
    otherHeight = free / 3;
    pressureHeight = 2 * otherHeight;
  }
  // A copy, so every panel receives the same range even if the shared window changes while the
  // panels are being resized.
  const TSignalTimeWindow window = SignalTimeWindow();
  int top = FOffset_Y;
  bool placed = false;
  for (TBPSignalPanel* panel : FPanels) {
    if (!panel->IsVisible()) continue;
    int h = panel->height();
    if (panel->GetSigType() == skPressure) h = pressureHeight;
    else if (panel->GetSigType() == skEcg || panel->GetSigType() == skTones) h = otherHeight;
    panel->setGeometry(0, top, width(), h);
    panel->SetChartInset(35);
    if (window.HoldsRange()) panel->SetAxisRange(TPlotAxisId::Bottom, window.Min, window.Max);
    top += h;
    placed = true;
  }
  SignalsScrollBar->setVisible(placed);
}

void TBPSignalPanels::SetPanelColor(int number, bool active) {
  if (number >= 1 && number <= Count()) FPanels[static_cast<size_t>(number) - 1]->SetActiveLook(active);
}

// Takes a number from 1. The old panel loses its look before the new one gets it; a number outside
// the list, such as 0 for none, is ignored by SetPanelColor. With a single panel nothing is
// marked.
void TBPSignalPanels::SetActiveGraph(int NewNum) {
  if (Count() <= 1) return;
  SetPanelColor(FActiveChannel, false);
  FActiveChannel = NewNum;
  SetPanelColor(FActiveChannel, true);
}

// Moves to the next visible panel, wrapping round. With three panels and number 2 active, the
// candidates are 3, 1, then 2, so the current panel is kept if it is the only visible one. If none
// is visible, nothing changes.
void TBPSignalPanels::ActiveActionExecute() {
  const int n = Count();
  if (n == 0) return;
  const int start = FActiveChannel >= 1 && FActiveChannel <= n ? FActiveChannel : 0;
  int next = 0;
  for (int k = 1; k <= n && next == 0; ++k) {
    const int candidate = (start + k - 1) % n + 1;
    if (FPanels[static_cast<size_t>(candidate) - 1]->IsVisible()) next = candidate;
  }
  if (next == 0) return;
  FActiveChannel = next;
  // Exactly one panel carries the active colour.
  for (int i = 1; i <= n; ++i) SetPanelColor(i, i == next);
}

// The search starts after the given number, so passing 0 activates the first visible panel.
void TBPSignalPanels::SetActiveChannel(int channel) {
  FActiveChannel = channel;
  ActiveActionExecute();
}

// Null when the active number is outside the list, so callers test the result before using it.
TBPSignalPanel* TBPSignalPanels::ActivePanel() const {
  return FActiveChannel >= 1 && FActiveChannel <= Count() ? FPanels[static_cast<size_t>(FActiveChannel) - 1]
                                                           : nullptr;
}

// Asks for the focus even if the clicked panel was already active, but not when there are fewer
// than two panels.
void TBPSignalPanels::PanelClick(TBPSignalPanel* panel) {
  if (Count() < 2) return;
  const auto it = std::find(FPanels.begin(), FPanels.end(), panel);
  if (it == FPanels.end()) return;
  const int number = static_cast<int>(it - FPanels.begin()) + 1;
  if (number != FActiveChannel) SetActiveGraph(number);
  if (OnDoNeededFocus) OnDoNeededFocus();
}

void TBPSignalPanels::RequestFocus() {
  if (OnDoNeededFocus) OnDoNeededFocus();
}

void TBPSignalPanels::RepaintActive() {
  if (TBPSignalPanel* panel = ActivePanel(); panel != nullptr && panel->Chart != nullptr) panel->Chart->update();
}

void TBPSignalPanels::StretchXNextStep() {
  for (TBPSignalPanel* panel : FPanels) panel->StretchXNextStep();
  RepaintActive();
}

void TBPSignalPanels::PressXNextStep() {
  for (TBPSignalPanel* panel : FPanels) panel->PressXNextStep();
  RepaintActive();
}

void TBPSignalPanels::UndoZoomX() {
  for (TBPSignalPanel* panel : FPanels) panel->UndoZoomX();
  RepaintActive();
}

// Resets the value axis of every panel, unlike the hkPressY key, which resets only the active one.
void TBPSignalPanels::UndoZoomY() {
  for (TBPSignalPanel* panel : FPanels) panel->UndoZoomY();
  RepaintActive();
}

void TBPSignalPanels::_UndoZoom() {
  for (TBPSignalPanel* panel : FPanels) panel->_UndoZoom();
  RepaintActive();
}

void TBPSignalPanels::StretchYNextStep() {
  if (TBPSignalPanel* panel = ActivePanel()) panel->StretchYNextStep();
  RepaintActive();
}

void TBPSignalPanels::PressYNextStep() {
  if (TBPSignalPanel* panel = ActivePanel()) panel->PressYNextStep();
  RepaintActive();
}

void TBPSignalPanels::MoveGraph(TGrDirect direct, TGrSpeed speed) {
  if (TBPSignalPanel* panel = ActivePanel()) panel->MoveGraph(direct, speed);
  RepaintActive();
}

void TBPSignalPanels::ToCrossClick() {
  if (TBPSignalPanel* panel = ActivePanel()) panel->ZoomToCrosses();
  RepaintActive();
}

void TBPSignalPanels::AutoMClick() {
  TBPSignalPanel* panel = ActivePanel();
  if (panel == nullptr || panel->_AutoM == nullptr) return;
  panel->_AutoM->setChecked(!panel->_AutoM->isChecked());
  // Drawn explicitly, as DrawData is the step that fits the value axis; a plain repaint would not
  // refit it.
  panel->DrawData();
  RepaintActive();
}

// Only flips the box. FillData reads it when the next reading is loaded, so the current view does
// not change.
void TBPSignalPanels::SaveRClick() {
  if (SaveR != nullptr) SaveR->setChecked(!SaveR->isChecked());
}

void TBPSignalPanels::ModeHandler(TCondition mode) {
  FCond = mode;
  for (TBPSignalPanel* panel : FPanels) panel->SetCond(mode);
  if (OnHandSBtnClicked) OnHandSBtnClicked();
}

void TBPSignalPanels::ZoomStateAction() { PressModeButton(ZoomAct, cZoom); }

void TBPSignalPanels::HandStateAction() { PressModeButton(HandAct, cHand); }

void TBPSignalPanels::CrossStateAction() { PressModeButton(CrossAct, cCross); }

// Checking the action releases the other mode buttons through their exclusive group but does not
// emit triggered, so the mode is passed on here. A null action leaves the mode unchanged.
void TBPSignalPanels::PressModeButton(QAction* action, TCondition mode) {
  if (action == nullptr) return;
  action->setChecked(true);
  ModeHandler(mode);
}

// Moves only the bar; the panels take up the new height at the next layout.
void TBPSignalPanels::SetScrollBarHeight(int height) {
  FScrollBarHeight = height;
  SignalsScrollBar->setGeometry(0, std::max(0, this->height() - FScrollBarHeight), width(), FScrollBarHeight);
}

void TBPSignalPanels::resizeEvent(QResizeEvent*) {
  if (ServicePanel != nullptr) ServicePanel->setGeometry(0, 0, width(), kToolBarHeight);
  SignalsScrollBar->setGeometry(0, std::max(0, height() - FScrollBarHeight), width(), FScrollBarHeight);
  // Qt sends a resize event before a widget is first shown, so a container whose set-up was put
  // off is built here at the latest. Later calls return at once.
  Init();
  ReArrangePanel();
}

}  // namespace pulvo
