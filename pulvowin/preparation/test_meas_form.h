// "Verification readings" (TTestMeasForm): the physician's three readings before and three after the
// monitoring, each paired with the monitor reading taken at the same moment. Every change goes into the
// open record at once (SetTestMeas), the library recomputes its correction of the monitor's values, and
// the dialog shows whether the difference is significant, lets the doctor switch the correction on, and
// sets the record's deflation-mode correction. There is no cancel; the record reaches its file when the
// examination window saves it. One instance, made at start-up.
#pragma once

#include "preparation/test_meas_ranges.h"
#include "ui/deferred_contents.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace pulvo {

class TBPSpinEdit;

class TTestMeasForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TTestMeasForm(QWidget* parent = nullptr);

  // Keeps the handle and fills the dialog from the record (making its widgets first).
  void PrepareFormData(int32_t fileHandle);
  // Shows the dialog modally with the focus in the first physician SYS field.
  void Execute();

  // The examination window: marks itself changed, and refreshes after the dialog changed the record.
  std::function<void(bool)> SetModified;
  std::function<void(int)> RefreshData;
  // Shows the dialog modally; tests put their own here.
  std::function<int()> ShowModal;

  bool DataChanged() const { return FTestMeasFormDataChanged; }

  // The widgets, made on first show or by PrepareFormData.
  // One row: slot 1..3 of "Before", 4..6 of "After".
  struct TSlotRow {
    TBPSpinEdit* MonSpinEdit = nullptr;
    QLabel* MonSYSEdit = nullptr;
    QLabel* MonDIAEdit = nullptr;
    TBPSpinEdit* DoctorSYSEdit = nullptr;
    TBPSpinEdit* DoctorDIAEdit = nullptr;
  };
  std::array<TSlotRow, kTestSlotCount> Slots;
  QLineEdit* SYSDifferenceEdit = nullptr;
  QLineEdit* DIADifferenceEdit = nullptr;
  QLabel* CorrectStatusLabel = nullptr;
  QCheckBox* CorrectCombo = nullptr;
  TBPSpinEdit* CorrectEdit = nullptr;

  // The change handlers, by slot (1..6).
  void TestMeasEditChange(int slot);
  void MonNumberChange(int slot);
  void CorrectEditChange();
  void CorrectCombo1Change();

  void done(int result) override;

 protected:
  void BuildContents() override;

 private:
  QWidget* BuildGroup(const char* caption, const char* word, int firstSlot);
  void LoadTestMeas();
  void ShowTestDifferences();
  void UpdateTestMeasRanges();
  void Changed();

  int32_t FileHandle = -1;
  bool FTestMeasFilling = false;
  bool FTestMeasFormDataChanged = false;
};

}  // namespace pulvo
