// "Analysis parameters" (TEditAnaliseForm): the modal dialog in which the user sets, for the open record,
// the analysis settings the device library evaluates it with: the day, special and morning periods, the
// cut-offs of valid readings, the hypertension and hypotension limits per period, double readings and
// the habituation period. It starts from the program's analysis settings laid over by those stored in
// the record, and writes the accepted values into the open record (the file changes when the record is
// saved). Below the settings it holds the record's aorta length, which the pulse-wave velocity needs.
//
// The preparation wizard borrows the dialog's settings panel (DataPanel) as one of its pages and applies
// it through the same operations. One instance, made at start-up and reused.
#pragma once

#include "settings/settings_records.h"
#include "ui/deferred_contents.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QTimeEdit;
class QVBoxLayout;

namespace pulvo {

class TBPSpinEdit;

class TEditAnaliseForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TEditAnaliseForm(QWidget* parent = nullptr);
  ~TEditAnaliseForm() override;

  // Keeps the handle, takes the program's settings laid over by those of the record, and fills every
  // control from them (and the aorta length from the record).
  void PrepareFormData(int32_t fileHandle);
  // Every control back into the settings record.
  void GetAnalyseFormData();
  // Whether the device library accepts the record's start with the day and special periods entered.
  bool IsSettingsParamValid();
  // The settings into the open record.
  void SetupAnalyse();
  // Shows the dialog until its values are accepted ("Incorrect values!" keeps it open) or it is
  // cancelled; true when the settings (and the aorta length) went into the record.
  bool EditAnalyse();
  // Puts the focus into the aorta length when the dialog shows (after the warning that it is missing).
  void FocusAortaLength();

  const TAnalyseSettings& AnalyseSettings() const { return FAnalyseSettings; }
  int32_t FileHandle() const { return FFileHandle; }

  // Gives the settings panel back to the dialog after the wizard borrowed it.
  void RestoreDataPanel();
  // The settings panel, made first when it is not made yet (the wizard borrows it).
  QWidget* SettingsPanel();

  // Shows the dialog modally and answers its result; tests put their own here.
  std::function<int()> ShowModal;

  // The widgets, made on first show or by the members that fill or read them.
  QWidget* DataPanel = nullptr;
  QTimeEdit* A_Day_FromDTP = nullptr;
  QTimeEdit* A_Day_ToDTP = nullptr;
  QTimeEdit* A_Spec_FromDTP = nullptr;
  QTimeEdit* A_Spec_ToDTP = nullptr;
  QTimeEdit* A_Morn_FromDTP = nullptr;
  QTimeEdit* A_Morn_ToDTP = nullptr;
  TBPSpinEdit* A_AdaptPeriodSE = nullptr;
  QComboBox* A_DubletProcCB = nullptr;
  TBPSpinEdit* A_iSYS_MinSE = nullptr;
  TBPSpinEdit* A_iSYS_MaxSE = nullptr;
  TBPSpinEdit* A_iDIA_MinSE = nullptr;
  TBPSpinEdit* A_iDIA_MaxSE = nullptr;
  TBPSpinEdit* A_iPP_MinSE = nullptr;
  TBPSpinEdit* A_iPP_MaxSE = nullptr;
  TBPSpinEdit* A_iHRT_MinSE = nullptr;
  TBPSpinEdit* A_iHRT_MaxSE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Max_DaySE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Max_NightSE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Max_SpecSE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Max_DaySE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Max_NightSE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Max_SpecSE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Min_DaySE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Min_NightSE = nullptr;
  TBPSpinEdit* A_HBnd_iSYS_Min_SpecSE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Min_DaySE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Min_NightSE = nullptr;
  TBPSpinEdit* A_HBnd_iDIA_Min_SpecSE = nullptr;
  // The record's aorta length in cm, empty when it has none.
  TBPSpinEdit* AortaEdit = nullptr;

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;

 private:
  // A spin edit and the settings field it edits.
  struct TBinding {
    TBPSpinEdit* edit;
    int16_t TAnalyseSettings::*field;
  };
  TBPSpinEdit* Spin(QWidget* parent, const char* name, int min, int max, int step, int16_t TAnalyseSettings::*field);
  void StoreAortaLength();

  int32_t FFileHandle = -1;
  TAnalyseSettings FAnalyseSettings;
  std::vector<TBinding> FBindings;
  QVBoxLayout* FLayout = nullptr;
  bool FFocusAorta = false;
};

}  // namespace pulvo
