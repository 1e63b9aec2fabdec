// "PulvoQual" (TFrmQuMain), the quality-check program's window: one blood-pressure reading taken on a
// connected monitor, shown as its six values (or its device error), its oscillometric curve, its
// cuff-pressure curve and the full signal display of its raw record. "Measure" connects to the monitor
// and measures; "Repeat" measures again on the monitor still open.
#pragma once

#include "qual_params.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QTableWidget;
class QToolButton;

namespace pulvo {

class TBPSignalPanels;
class TPlotChart;

// The program-wide single mode: on when the first argument is exactly "/singlemode".
bool SingleMode();
void SetSingleMode(bool on);
bool ParseSingleMode(const QStringList& arguments);

class TFrmQuMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmQuMain(QWidget* parent = nullptr);
  ~TFrmQuMain() override;

  // One measurement; "Measure" passes true (the monitor is opened anew), "Repeat" false.
  void ExecuteMeasure(bool reopen);
  // The grid of a reading's values (names over " --- " for none).
  void ShowValues(const TQualParamsAndSignals& values);
  // The curves of the current reading.
  void DrawCurves();
  // A new signal display of the current reading in place of the old one.
  void BuildSignalDisplay();

  // ---- What the window asks of others (tests put their own here) ----
  // The measurement dialog with its quality flow: true when a reading was obtained.
  std::function<bool(bool reopen)> RunMeasurement;
  // The reading just taken (GetLastBPData).
  std::function<bool(TMeasRecLib& rec)> GetLastBPData;
  // The raw record of the reading just taken, -1 for none (OpenCurrentMeasProcess); it is freed after use.
  std::function<int32_t()> OpenReadingProcess;
  // Closes the monitor after a failed measurement (CloseCurrMonitor).
  std::function<void()> CloseMonitor;

  QAction *actMeasure, *actRepeat, *actHelp, *actExit;
  QToolButton *btnMeasure, *btnRepeat, *btnHelp, *btnExit;
  QGroupBox* PanelBPParams;
  QTableWidget* GridBPParams;
  QWidget* PanelSignals;
  TPlotChart *CurveChart, *PressureChart;
  QLabel* StatusLine;
  QWidget* BigSignalPanel;
  TBPSignalPanels* BPSignalPanels = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetStatus(const QString& text, const QColor& color);
  void FitColumns();
  void StyleButtons();

  TQualParamsAndSignals FShown = TQualParamsAndSignals::CreateEmpty();
};

}  // namespace pulvo
