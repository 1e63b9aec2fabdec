// "Data Preparation Wizard" (TExamWizard): leads the doctor, before a record is analysed, through the
// patient data that change the processing (sex, age, height, aorta length, weight, arm, arm
// circumference, cuff size, sleep quality) and the record's analysis settings, and sets the blood-pressure
// limits by itself from age, sex and height. It copies the patient fields of the examination window,
// writes them back when the patient page is left forward, borrows the analysis parameters dialog's panel
// for its analysis page and stores the settings into the record when that page is left forward. Nothing
// is undone by cancelling later. The examination window reads Modified() after it closed and then
// stores the aorta length.
//
// Steps: 0 welcome, 1 patient data, 2 analysis settings, 3 valid readings (never shown: passed over in
// the direction of travel), 4 finish. One instance, made at start-up and reused for every record; its
// pages are made when it is first shown.
#pragma once

#include "ui/deferred_contents.h"

#include <QWizard>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace pulvo {

class TBPCustomSpinEdit;
class TBPSpinEdit;
class TEditAnaliseForm;
class TExamParser;

// The examination window's patient fields and what else of it the wizard uses.
struct TWizardExamFields {
  int32_t FileHandle = -1;
  QComboBox* SexEdit = nullptr;
  TBPCustomSpinEdit* AgeEdit = nullptr;
  TBPCustomSpinEdit* HeightEdit = nullptr;
  TBPCustomSpinEdit* WeightEdit = nullptr;
  QComboBox* ArmEdit = nullptr;
  TBPCustomSpinEdit* ArmCircum = nullptr;
  QComboBox* MangetaEdit = nullptr;
  QComboBox* SleepQEdit = nullptr;
  QLineEdit* AortaEdit = nullptr;  // the window's aorta length text
  TExamParser* ExamParser = nullptr;
  int AortaLengthInFile = 0;
  // The window's handler of a changed patient field (keeps the parser's display text, marks the window
  // changed); given the window's own control.
  std::function<void(QObject*)> PatDataEditChange;
};

class TExamWizard : public TDeferredContents<QWizard> {
  Q_OBJECT
 public:
  enum TStep { stWelcome, stParams, stAnalis, stValidMeas, stFinish };

  explicit TExamWizard(QWidget* parent = nullptr);
  ~TExamWizard() override;

  void SetAnalysisForm(TEditAnaliseForm* form) { FAnalysis = form; }
  // The record and the window to work on; set before every showing.
  void SetExamFields(const TWizardExamFields& fields) { FExam = fields; }
  // Refreshes the examination window and the views after the analysis settings changed.
  std::function<void()> EditAnaliseSettings;

  // A field of the patient page changed since the wizard was shown.
  bool Modified() const { return FModified; }
  int PatAge() const { return FPatAge; }
  int Step() const { return FStep; }
  bool ForwardStepDirection() const { return FForwardStepDirection; }

  int nextId() const override;
  bool validateCurrentPage() override;
  void done(int result) override;

  // The wizard's own fields, made on first show.
  QComboBox* SexEdit = nullptr;
  TBPSpinEdit* AgeEdit = nullptr;
  TBPSpinEdit* HeightEdit = nullptr;
  TBPSpinEdit* AortaEdit = nullptr;
  TBPSpinEdit* WeightEdit = nullptr;
  QComboBox* ArmEdit = nullptr;
  TBPSpinEdit* ArmCircum = nullptr;
  QComboBox* MangetaEdit = nullptr;
  QComboBox* SleepQEdit = nullptr;
  QLabel* LabSexHelp = nullptr;
  QLabel* LabAgeHelp = nullptr;
  QLabel* LabHeightHelp = nullptr;
  QLabel* LabAortaLenHelp = nullptr;
  QLabel* LabWeightHelp = nullptr;
  QLabel* LabArmHelp = nullptr;
  QLabel* LabArmCircumHelp = nullptr;
  QLabel* LabCuffHelp = nullptr;
  QLabel* LabSleepQualHelp = nullptr;
  QLabel* LabWelcome = nullptr;
  QLabel* LabFinish = nullptr;
  // The analysis page's subtitle (green when the limits were set automatically, red when not).
  QLabel* AnalisSubTitle = nullptr;
  QWizardPage* WizardPageWelcome = nullptr;
  QWizardPage* WizardPageParams = nullptr;
  QWizardPage* WizardPageAnalis = nullptr;
  QWizardPage* WizardPageValidMeas = nullptr;
  QWizardPage* WizardPageFinish = nullptr;

  // ---- Steps (public for the examination window and the tests) ----
  void FormShow();
  void StorePatientPage();
  void ShowAnalysisStep();
  void ApplyAutoBPLimits();
  void SetWizardBPLimits(int kind, int sysDay, int diaDay, int sysNight, int diaNight);
  bool IsPatientDataSufficient() const;
  bool ApplyAnalysisSettings();

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;

 private:
  void LoadPatientPage();
  void CopyControlValue(QObject* source, QObject* destination, bool toExam);
  void ShowStep(int id);
  void AttachAnalysisPanel();
  void DetachAnalysisPanel();
  void SetSubTitle(const QString& text, const QColor& color);

  TEditAnaliseForm* FAnalysis = nullptr;
  TWizardExamFields FExam;
  QWidget* AnalisPanel = nullptr;  // the analysis dialog's panel while it stands on our page
  QVBoxLayout* FAnalisLayout = nullptr;
  int FStep = 0;
  bool FModified = false;
  int FPatAge = -1;
  bool FForwardStepDirection = true;
  int FShownStep = -1;
};

}  // namespace pulvo
