// "Pulse wave": the supra-systolic pulse wave of the selected reading as recorded at the arm and as
// derived for the aorta, one above the other at equal height. Only readings of good enough quality
// show them.
#pragma once

#include "controls/signals/oscil_charts.h"
#include "signal_pages/raw_record_page.h"

class QSplitter;

namespace pulvo {

class TPulseWavePage : public TRawRecordPage {
  Q_OBJECT
 public:
  TPulseWavePage(int32_t fileHandle, QWidget* parent = nullptr);

  // Shown: the charts are filled for the selected reading.
  void Activate() override;
  // Fills both charts while the page is shown; empty for a reading of too low quality or without waves.
  void FillSupraSystolicCharts();
  // Readings disturbed by motion or with a questionable ratio still show their waves; errors and
  // readings out of bounds do not.
  static bool ShowsPulseWaves(TMeasQuality quality);

  TPlotChart* Chart_Arm = nullptr;
  TPlotChart* Chart_Aorta = nullptr;
  QSplitter* Splitter1 = nullptr;

 protected:
  void ReadingChanged() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShareHeight();
};

}  // namespace pulvo
