// The signal panels of one reading, one per channel of its raw record, stacked under a tool bar and over
// one horizontal scroll bar that all panels share. The container keeps one panel active, applies the
// time-axis operations to every panel and the value-axis operations to the active one, and switches the
// pointer mode of all panels at once.
//
// Its hot keys act while the keyboard focus is inside the container. Its own widgets never take the
// focus, so a window that carries the same keys on its own actions (the examination window) keeps them;
// a program that wants the container's keys gives the container the focus.
#pragma once

#include "controls/signals/signal_panel.h"

#include <QKeySequence>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QScrollBar;
class QToolButton;

namespace pulvo {

enum TBPSignalPanelWorkMode { bpspwmAuto, bpspwmManual };

// The description of one panel to build.
struct TBPSignalPanelOption {
  QString Title;
  uint8_t SSource = 1;  // 1 pressure, 2 ECG, 3 tones
};

class TBPSignalPanels : public QWidget {
  Q_OBJECT
 public:
  // Inserts itself into parentControl when one is given (filling it with alClient) and, unless in
  // one-reading mode, builds its panels from the file at once.
  TBPSignalPanels(QWidget* parentControl, bool alClient, int32_t fileHandle, TBPSignalPanelWorkMode workMode,
                  bool oneMeas);
  ~TBPSignalPanels() override;

  // Builds the panels (automatic mode) and the tool bar, once; later calls do nothing.
  void Init();
  int AddPanel(const TBPSignalPanelOption& option);
  // Lends an existing panel to this container, leaving its parent and set-up alone.
  int Add(TBPSignalPanel* panel);
  TBPSignalPanel* GetItems(int index) const;
  int Count() const { return static_cast<int>(FPanels.size()); }
  const std::vector<TBPSignalPanel*>& Panels() const { return FPanels; }
  // Whether the container frees its panels; off for a container that borrows them.
  void SetOwnsPanels(bool owns) { FOwnsPanels = owns; }

  // Loads the reading in row CurMeasNum into every panel.
  void FillData(int CurMeasNum);
  void UpdatePanels();
  void ReArrangePanel();
  void BeginUpdate() { FUpdatingProcess = true; }
  void EndUpdate();

  void SetActiveGraph(int NewNum);
  void ActiveActionExecute();
  int ActiveChannel() const { return FActiveChannel; }
  void SetActiveChannel(int channel);
  TBPSignalPanel* ActivePanel() const;

  // Forwarded to every panel.
  void StretchXNextStep();
  void PressXNextStep();
  void UndoZoomX();
  void UndoZoomY();
  void _UndoZoom();
  // Forwarded to the active panel.
  void StretchYNextStep();
  void PressYNextStep();
  void MoveGraph(TGrDirect direct, TGrSpeed speed);
  void ToCrossClick();
  void AutoMClick();
  void SaveRClick();
  void ZoomStateAction();
  void HandStateAction();
  void CrossStateAction();

  TCondition Cond() const { return FCond; }
  void SetCond(TCondition cond) { FCond = cond; }
  bool OneMeasMode() const { return FOneMeasMode; }
  void SetOneMeasMode(bool on) { FOneMeasMode = on; }
  int ScrollBarHeight() const { return FScrollBarHeight; }
  void SetScrollBarHeight(int height);
  bool WavesPresent() const { return FWavesPresent; }
  int ChannelsCount() const { return FChannelsCount; }
  // Raises OnDoNeededFocus, as a click on a panel does.
  void RequestFocus();

  // Hot keys; copied into the actions and hints when the tool bar and the panels are built.
  QKeySequence hkStretchXNextStep, hkPressXNextStep, hkPressX, hkZoomState, hkHandState, hkCrossState,
      hkSaveRegClick, hkAutoMClick, hkStretchYNextStep, hkPressYNextStep, hkToCrossClick, hkPressY;

  // A panel was clicked and the owner may take the keyboard focus.
  std::function<void()> OnDoNeededFocus;
  // The pointer mode was changed by a mode button or action.
  std::function<void()> OnHandSBtnClicked;

  int32_t FileHandle = -1;
  int NumMeas = 0;

  QWidget* ServicePanel = nullptr;
  QToolButton *RightSB = nullptr, *LeftSB = nullptr, *RightLeftSB = nullptr, *ZoomSBtn = nullptr,
              *HandSBtn = nullptr, *CrossSBtn = nullptr;
  QAction *RightAct = nullptr, *LeftAct = nullptr, *RightLeftAct = nullptr, *ZoomAct = nullptr,
          *HandAct = nullptr, *CrossAct = nullptr;
  QCheckBox* SaveR = nullptr;
  QScrollBar* SignalsScrollBar = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPanels();
  void BuildToolBar();
  void ModeHandler(TCondition mode);
  void PressModeButton(QAction* action, TCondition mode);
  void PanelClick(TBPSignalPanel* panel);
  void RepaintActive();
  void SetPanelColor(int number, bool active);

  std::vector<TBPSignalPanel*> FPanels;
  bool FOwnsPanels = true;
  int FScrollBarHeight = 12;
  int FActiveChannel = -1;
  int FChannelsCount = 0;
  bool FWavesPresent = false;
  bool FUpdatingProcess = false;
  int FOffset_Y = 0;
  TCondition FCond = cZoom;
  bool FOneMeasMode = false;
  TBPSignalPanelWorkMode WorkMode = bpspwmAuto;
  bool HasInited = false;
};

}  // namespace pulvo
