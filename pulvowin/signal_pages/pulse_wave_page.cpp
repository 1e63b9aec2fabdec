/*
 * Stacks an arm chart above an aorta chart in a splitter and fills both from one raw record.
 * Filling happens on Activate and, while the page is visible, on each change of reading; the row
 * and quality held by the base class decide whether a record is opened at all. The charts also
 * receive a text giving the reason should they stay empty.
 */
#include "signal_pages/pulse_wave_page.h"

#include "controls/signals/raw_record.h"
#include "util/translate.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace pulvo {

TPulseWavePage::TPulseWavePage(int32_t fileHandle, QWidget* parent) : TRawRecordPage(fileHandle, parent) {
  setObjectName(QStringLiteral("HemoGraphsSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setChildrenCollapsible(false);
  layout->addWidget(Splitter1);
  Chart_Arm = new TPlotChart(Splitter1);
  Chart_Aorta = new TPlotChart(Splitter1);
  PreparePulseWaveChart(Chart_Arm, TranslateText("Brachial artery"), Qt::darkBlue);
  PreparePulseWaveChart(Chart_Aorta, TranslateText("Aorta"), Qt::darkRed);
  Splitter1->addWidget(Chart_Arm);
  Splitter1->addWidget(Chart_Aorta);
  // The two charts always share the height equally, also after the splitter moved.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { ShareHeight(); });
}

bool TPulseWavePage::ShowsPulseWaves(TMeasQuality quality) {
  return quality == mq_Motions || quality == mq_WrongSDRatio || quality == mq_Reliable;
}

void TPulseWavePage::Activate() { FillSupraSystolicCharts(); }

void TPulseWavePage::ReadingChanged() {
  // A hidden page skips the work, as Activate fills the charts afresh each time.
  if (isVisible()) FillSupraSystolicCharts();
}

void TPulseWavePage::FillSupraSystolicCharts() {
  TRawRecord record;
  // Why the charts stay empty, when they do.
  QString why;
  // Quality is tested first, so an unreliable row reports that reason even if it has no raw record
  // either.
  if (!ShowsPulseWaves(FQuality)) {
    why = TranslateText("No pulse wave: the reading is not reliable.");
  } else if (::WaveExist(FFileHandle, FCurMeasNum) == SFX_FALSE) {
    why = TranslateText("No pulse wave: the reading has no raw record.");
  } else {
    record = TRawRecord::Open(FFileHandle, FCurMeasNum);
    // When the evaluation fails, an empty record replaces the opened one, so the charts below draw
    // nothing from it.
    if (record.IsOpen() && ::EvaluateProcessMarkEdit(record.Handle()) == SFX_FALSE) record = TRawRecord();
  }
  // Both charts are filled in every case, even with an unopened record, so that no curve of the
  // previous reading remains.
  FillSupraSystolicChart(Chart_Arm, record.Handle(), 0);
  FillSupraSystolicChart(Chart_Aorta, record.Handle(), 1);
  if (why.isEmpty()) {
    // The waves come from the outside pulse-wave analysis library, which may not be installed.
    const int16_t analysis = ::GetPttLoadResult();
    why = analysis == 2 || analysis == -1
              ? TranslateText("No pulse wave: the pulse-wave analysis library is not installed.")
              : TranslateText("No pulse wave: none was found in the reading's raw record.");
  }
  for (TPlotChart* chart : {Chart_Arm, Chart_Aorta}) chart->EmptyText = why;
}

void TPulseWavePage::ShareHeight() {
  const QList<int> sizes = Splitter1->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  // The lower chart takes the odd pixel: 395 splits into 197 and 198. setSizes does not emit
  // splitterMoved, so this cannot trigger itself.
  Splitter1->setSizes({total / 2, total - total / 2});
}

void TPulseWavePage::resizeEvent(QResizeEvent* event) {
  TRawRecordPage::resizeEvent(event);
  ShareHeight();
}

}  // namespace pulvo
