// One signal panel: one channel of a reading's raw record (the cuff-pressure oscillogram, the ECG or the
// tones) on a chart with a time axis in seconds and a value axis in the channel's unit, a strip of tools
// on its left, the reading's marks on the pressure channel, its SYS, DIA and MBP levels as dotted lines,
// and two measuring crosses with a read-out. The samples stay in the panel and are drawn by it, reduced
// to what the pixel columns can show. Panels live in a signal panels container, which lays them out,
// drives them from its tool bar and keys, and keeps them aligned through the program-wide time window.
#pragma once

#include "controls/signals/plot_chart.h"
#include "controls/signals/signal_scales.h"

#include <QAction>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QPainter;
class QToolButton;

namespace pulvo {

struct TGrPoint {
  float X = -1000;
  float Y = -1000;
};

struct TGrRect {
  float MaxX = 0;
  float MinX = 0;
  float MaxY = 0;
  float MinY = 0;
};

// Pointer mode: drag the view, zoom a rectangle, place the measuring crosses.
enum TCondition { cHand, cZoom, cCross };

enum TGrDirect {
  gdLeft, gdRight, gdUp, gdDown, gdZoom, gdUnZoom,
  gdStretchX, gdStretchXFixL, gdStretchXFixR, gdStretchY, gdStretchYFixT, gdStretchYFixB,
  gdPressX, gdPressXFixL, gdPressXFixR, gdPressY, gdPressYFixT, gdPressYFixB,
  gdUpLeft, gdUpRight, gdDownLeft, gdDownRight
};
enum TGrSpeed { gsSlow, gsFast };

// The time window every signal panel of the program shows; a pair whose maximum is not above its
// minimum holds no range and is never applied.
struct TSignalTimeWindow {
  double Max = 0;
  double Min = 0;
  bool HoldsRange() const { return Max > Min; }
};
TSignalTimeWindow& SignalTimeWindow();

// The marks of one kind of a reading: time (s) and value of each, in the order read.
class TMarksElement {
 public:
  int MarkType = 0;  // TMarkType; mtIndefined until set
  std::vector<double> A1MarkX;
  std::vector<double> A1MarkY;
  int Count() const { return static_cast<int>(A1MarkX.size()); }
  void IncBuffers() {
    A1MarkX.push_back(0);
    A1MarkY.push_back(0);
  }
};

class TBPSignalPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TBPSignalPanel(QWidget* owner = nullptr);
  ~TBPSignalPanel() override;

  // Builds the chart, axes, tool strip and actions; once, after the panel has its parent.
  void BuildPanel();

  bool SetSigType(int32_t aSType);
  int32_t GetSigType() const { return SType; }
  bool IsVisible() const;
  bool SetVisible(bool vis);

  // Reads channel j + 1 of the reading in row MeasNum and prepares the view.
  void FillData(int32_t FH, int MeasNum, int j, bool SaveRChecking);
  // Fits the value axis where asked, keeps the shown range and the scroll bar, and repaints; the
  // drawing itself runs when the chart paints. Always true.
  bool DrawData();
  TMarksElement* GetMarks(int MarkIndex) const;
  int NumOfSamples() const { return FCount; }

  // Range operations.
  bool SetAxisRange(TPlotAxisId axis, double min, double max);
  void SaveCurrentRect();
  void SetGraphRange(double minValue, double maxValue, double minTime, double maxTime);
  void SetStretchStep(int StepNum);

  // Zoom and navigation.
  bool SetCond(TCondition Cond);
  bool StretchXNextStep();
  bool PressXNextStep();
  bool StretchYNextStep();
  bool PressYNextStep();
  void UndoZoomX();
  void UndoZoomY();
  void _UndoZoom();
  void MoveGraph(TGrDirect direct, TGrSpeed speed);
  void RedrawScrollBar();
  void ScrollX(int NewXPosition);
  // Zooms to the rectangle of the two crosses, widened by 5 %.
  void ZoomToCrosses();
  bool CheckRange(bool checkX, bool checkY, bool apply, double maxY, double minY, double maxX, double minX);
  // The read-out of the crosses in their pointer mode: "Meas1: " and "Meas2: " with the time and value
  // of each cross that is set, and "Diff: " with the distances when both are.
  QStringList CrossReadOut() const;

  // The common scroll bar of the container; not owned.
  void SetXScrollBar(QScrollBar* bar) { FXScrollBar = bar; }
  QScrollBar* XScrollBar() const { return FXScrollBar; }
  // Width of the chart: the panel's width minus this, the chart standing at the right.
  void SetChartInset(int inset);
  // Shows or hides the labels of the time axis.
  void SetTimeLabelsVisible(bool visible);
  // The background that marks the active panel, or the ordinary one.
  void SetActiveLook(bool active);
  bool ActiveLook() const { return FActiveLook; }

  TPlotChart* Chart = nullptr;
  QCheckBox* _AutoM = nullptr;
  QToolButton *_StepUp = nullptr, *_StepDown = nullptr, *_UndoZoomY = nullptr, *_ToCross = nullptr;
  QAction *_StepUpAct = nullptr, *_StepDownAct = nullptr, *_UndoZoomYAct = nullptr, *_ToCrossAct = nullptr;

  std::vector<double> Xarr;
  std::vector<double> Yarr;
  int32_t SType = skPressure;
  TCondition CondType = cHand;
  bool OneMeasMode = false;
  bool ChangeMeasNumMode = false;
  bool SaveR = false;
  double LeftStep = 0;
  TGrPoint Cross1, Cross2;
  TGrRect MRect, CRect;
  double MinStepZoomX = 0;
  double MinStepZoomY = 0;
  std::array<float, 3> Press = {0, 0, 0};  // SYS, DIA, MBP
  bool LeftCrossing = false;
  bool RightCrossing = false;
  std::vector<std::unique_ptr<TMarksElement>> MarksCollector;
  bool DrawMarks = true;

 signals:
  // The panel or its chart was clicked.
  void Clicked(TBPSignalPanel* panel);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The tools on the strip, as close as its height needs.
  void PlaceTools();
  void PaintSignal(QPainter& p);
  // Step 3 of drawing: fits the value axis to the samples inside the time window where asked; true
  // when it changed the axis.
  bool FitValueAxis();
  // One step narrower (-1) or wider (+1) value range.
  void StepValueAxis(int direction);
  void ZoomByPixels(int dLeft, int dTop, int dBottom, int dRight);
  void StoreTimeWindow();
  void RequestParentLayout();
  void ApplyZoomChecks();
  void CrossFromMouse(TGrPoint& cross, QPointF at);
  QString LabelText(const TPlotAxis& axis, const QString& proposed) const;
  double NextLabel(const TPlotAxis& axis, double value);
  void ChartMouseDown(QMouseEvent* event);
  void ChartMouseMove(QMouseEvent* event);
  void ChartMouseUp(QMouseEvent* event);
  bool ChartAllowScroll(TPlotAxisId axis, double newMin, double newMax);
  void ApplyCursor(Qt::CursorShape shape);

  int32_t FCount = 0;
  QPointer<QScrollBar> FXScrollBar;
  QWidget* FToolStrip = nullptr;
  int FChartInset = 28;
  bool FActiveLook = false;
};

}  // namespace pulvo
