// "Oscil. curve": the oscillometric curve of the selected reading with its current deflation step, the
// pressure of that step and its two neighbours under it and their first derivative under those. Right
// and Left move the step; a click on the curve selects the nearest one.
#pragma once

#include "controls/signals/oscil_charts.h"
#include "signal_pages/raw_record_page.h"

namespace pulvo {

class TOscilCurvePage : public TRawRecordPage {
  Q_OBJECT
 public:
  TOscilCurvePage(int32_t fileHandle, QWidget* parent = nullptr);

  // Shown: the curve from its first step, and the keys act.
  void Activate() override;
  // Shows the current step (clamped to the curve's points).
  void ShowStep();
  void NextStep();
  void PrevStep();
  // The step nearest the curve position x, as a click on the curve selects it.
  void SelectStepAt(double x);

  TPlotChart* BigDomeChart = nullptr;
  TChartMass ChM{};  // step charts: previous, current, next
  TChartMass ChD{};  // their derivative charts
  int FCurStepNum = 1;

 protected:
  void ReadingChanged() override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace pulvo
