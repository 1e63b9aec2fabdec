// The schedule periods editor ("Additional special intervals"): the night, the day, the special and the
// morning period and, on monitors that have them, the twelve additional special periods of a monitor's
// programming record as rows of one table, in which the user changes the start, the end and the interval
// of each. The monitor exchange calls it through ExecuteSpecIntervals with the record it is about to
// program and the range of intervals the monitor accepts; the editor knows nothing of monitors. It is
// made at its first use and kept; a program that makes it at its start gets the window alone, its
// widgets made when it is first shown or given a record (EnsureContents).
#pragma once

#include "records/lib_records.h"
#include "ui/bp_periods_table.h"
#include "ui/deferred_contents.h"

#include <QDialog>
#include <cstdint>

class QPushButton;
class QTableView;

namespace pulvo {

class TfrBPIntervals : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TfrBPIntervals(QWidget* parent = nullptr);

  // Loads the record into the table (the record is changed only by UpdateBPInfoLib), making the widgets.
  void SetBPInfoLib(TBPInfoLib* info);
  TBPInfoLib* BPInfoLib() const { return FBPInfoLib; }
  void SetIntervalBounds(uint16_t minInterval, uint16_t maxInterval);
  // Writes the table into the record.
  void UpdateBPInfoLib();

  TBPPeriodsTable* Periods() const { return FPeriods; }

  // The widgets, made on first show, by SetBPInfoLib or by EnsureContents.
  QTableView* dbgPeriods = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnCancel = nullptr;

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TBPPeriodsTable* FPeriods;
  TBPInfoLib* FBPInfoLib = nullptr;
};

// Shows the editor on a programming record with the accepted range of intervals. True when the user
// confirmed and the record holds the edited periods; false for no record or "Cancel", the record then
// exactly as it was. The editor shows as the dialog of the window of `owner` (without one, of the modal or
// active window).
bool ExecuteSpecIntervals(TBPInfoLib* info, uint16_t minInterval, uint16_t maxInterval, QWidget* owner = nullptr);
// The editor ExecuteSpecIntervals shows (made at the first call); null before it.
TfrBPIntervals* SpecIntervalsEditor();
// Makes the editor ExecuteSpecIntervals shows, when it is not made yet, for a program that makes its
// forms at its start; answers it. Deleting it is allowed: the next use makes a new one.
TfrBPIntervals* CreateSpecIntervalsEditor();

}  // namespace pulvo
