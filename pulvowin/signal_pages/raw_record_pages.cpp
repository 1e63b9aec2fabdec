/*
 * Puts three raw-record pages into a tab control and passes the selected row, the key state and
 * the key target on to them. SetReading reaches hidden pages too, and each page decides whether to
 * refresh at once. PageChanged has to be connected to the tab control by the owner.
 */
#include "signal_pages/raw_record_pages.h"

#include "util/translate.h"

#include <QTabWidget>

namespace pulvo {

TRawRecordPages::TRawRecordPages(QTabWidget* graphPageControl, int32_t fileHandle)
    : QObject(graphPageControl), FPages(graphPageControl) {
  // The pages are created without a parent; insertTab then gives them to the tab control.
  SignalSheet = new TSignalsPage(fileHandle);
  DomeSheet = new TOscilCurvePage(fileHandle);
  HemoGraphsSheet = new TPulseWavePage(fileHandle);
  graphPageControl->insertTab(1, SignalSheet, TranslateText("Signals"));
  graphPageControl->insertTab(2, DomeSheet, TranslateText("Oscil. curve"));
  graphPageControl->insertTab(3, HemoGraphsSheet, TranslateText("Pulse wave"));
}

std::array<TRawRecordPage*, 3> TRawRecordPages::AllPages() const { return {SignalSheet, DomeSheet, HemoGraphsSheet}; }

void TRawRecordPages::SetReading(int row, TMeasQuality quality) {
  for (TRawRecordPage* page : AllPages()) page->SetReading(row, quality);
}

TRawRecordPage* TRawRecordPages::ShownPage() const {
  if (FPages.isNull()) return nullptr;
  // The cast yields null for a tab of another type, such as the one at index 0.
  return qobject_cast<TRawRecordPage*>(FPages->currentWidget());
}

void TRawRecordPages::SuspendActions() {
  for (TRawRecordPage* page : AllPages()) page->SetActionsActive(false);
}

void TRawRecordPages::RestoreActions() {
  SuspendActions();
  // The pulse wave page is left out because it registers no key actions. Unlike PageChanged, this
  // does not refill the page.
  if (TRawRecordPage* shown = ShownPage(); shown == SignalSheet || shown == DomeSheet) shown->SetActionsActive(true);
}

void TRawRecordPages::PageChanged() {
  SuspendActions();
  // Suspending comes first, since Activate may switch the shown page's own actions on again.
  if (TRawRecordPage* shown = ShownPage()) shown->Activate();
}

void TRawRecordPages::SetKeyTarget(const std::function<QWidget*()>& target) {
  for (TRawRecordPage* page : AllPages()) page->KeyTarget = target;
}

}  // namespace pulvo
