// The graph pages of a record with raw records, "Signals", "Oscil. curve" and "Pulse wave", as the
// examination window hosts them after its "Trends" page: they follow the selected row, the page shown,
// and the window's suspending of its keys.
#pragma once

#include "signal_pages/oscil_curve_page.h"
#include "signal_pages/pulse_wave_page.h"
#include "signal_pages/signals_page.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QTabWidget;

namespace pulvo {

class TRawRecordPages : public QObject {
  Q_OBJECT
 public:
  // Adds the three pages to the graph page control after its first page.
  TRawRecordPages(QTabWidget* graphPageControl, int32_t fileHandle);

  // The selected row of the readings table and its quality.
  void SetReading(int row, TMeasQuality quality);
  // The graph page control shows another page: that page's keys act, the others' are suspended, and
  // the page fills itself.
  void PageChanged();
  // While the conclusion wizard has the keyboard no page key acts; afterwards the shown page's do again.
  void SuspendActions();
  void RestoreActions();
  // Where forwarded keys go (the conclusion editor's field while it has the focus), for every page.
  void SetKeyTarget(const std::function<QWidget*()>& target);
  // The page shown, when it is one of these.
  TRawRecordPage* ShownPage() const;

  TSignalsPage* SignalSheet = nullptr;
  TOscilCurvePage* DomeSheet = nullptr;
  TPulseWavePage* HemoGraphsSheet = nullptr;

 private:
  std::array<TRawRecordPage*, 3> AllPages() const;
  QPointer<QTabWidget> FPages;
};

}  // namespace pulvo
