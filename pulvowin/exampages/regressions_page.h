// "Regressions", the page of the examination window that shows the correlation of two value kinds of the
// record's readings: the scatter with both regression lines, and R, both equations, the means, the
// deviations and the number of readings, for the whole record or one period. The value on each axis is
// chosen from a menu, the period with four buttons.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <sfygox/sfygox_enums.h>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;

namespace pulvo {

class TBPChart;

class TRegressionsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TRegressionsPage(int32_t fileHandle, QWidget* parent = nullptr);
  ~TRegressionsPage() override;

  int32_t FileHandle() const { return FFileHandle; }

  // Recomputes the chart and the figures for the values and period chosen.
  void FillCorrelationPage();
  // Enables the menu items of the value kinds the record holds.
  void RefreshCorrButtonState();
  // Chooses the value at a position (0..18) of the list for the X axis (0) or the Y axis (1).
  void CorrMI(int bottomOrLeft, int valueOrder);
  // Chooses the period: 1 all, 2 day, 3 night, 4 special.
  void SelectInterval(int button);

  TValue CorrBottomValue() const { return FCorrBottomValue; }
  TValue CorrLeftValue() const { return FCorrLeftValue; }
  TTimeArea CorrInterv() const { return FCorrInterv; }

  TBPChart* CorrChart = nullptr;
  QWidget* GrCorrPanel = nullptr;
  QLabel* XCorrLabel = nullptr;
  QLabel* YCorrLabel = nullptr;
  QToolButton* sbBCorr3 = nullptr;
  QToolButton* sbLCorr3 = nullptr;
  QLabel* CorrLabel = nullptr;
  QLabel* Line1Label = nullptr;
  QLabel* Line2Label = nullptr;
  QLabel* MPar1Label = nullptr;
  QLabel* MPar2Label = nullptr;
  QLabel* SigPar1Label = nullptr;
  QLabel* SigPar2Label = nullptr;
  QLabel* CountLabel = nullptr;
  std::array<QToolButton*, 4> IntervCorrBtn{};
  // The value menus: X (tag 0) and Y (tag 1).
  std::array<QMenu*, 2> pms{};
  QAction* actSelectX = nullptr;
  QAction* actSelectY = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void OpenMenu(int tag);
  void KeepChartShape();

  int32_t FFileHandle;
  TValue FCorrBottomValue = viSYS;
  TValue FCorrLeftValue = viDIA;
  TTimeArea FCorrInterv = taALL24;
  QButtonGroup* FIntervals = nullptr;
};

}  // namespace pulvo
