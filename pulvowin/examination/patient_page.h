// "Patient data", the first page of the examination window: what the record says about the test and the
// patient, with the patient's data for editing. It keeps the display texts of the patient parser in step
// with its controls, so that the wizards read the same values, and hands the edits to the record when the
// window saves.
#pragma once

#include "controls/patient_fields.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pulvo {

class TBPSpinEdit;
class TExamForm;
class TExamLibrary;
class TSoundOutput;

class TPatientDataPage : public QWidget {
  Q_OBJECT
 public:
  TPatientDataPage(TExamForm& form, QWidget* parent);
  ~TPatientDataPage() override;

  // Fills the page from the record (the main window calls it once after showing the window).
  void FillPatientData();
  // The four counters of the test group.
  void FillCalcMeasCounters();
  // Keeps the parser's display texts in step with a changed control, and marks the window changed.
  void PatDataEditChange(QObject* sender);
  // The spin edits take over a value typed but not yet applied.
  void ApplySpinEdits();
  // Names, patient texts, age and aorta length into the record; the doctor and physician only when
  // withDoctors is set (the integration link keeps them otherwise).
  void CopyToExam(TExamLibrary& lib, int32_t h, bool withDoctors);
  // With the integration link the doctor and physician come from it and the notes stay as they are.
  void SetMicardReadOnly(bool readOnly);
  void SetRawRecordsPresent(bool present);
  // The aorta length of the field, 0 when it is empty.
  int AortaLengthValue() const;
  QString PatFullName() const;
  QSize PanelSize() const;
  // Keeps the panel centred in the page.
  void CentrePanel();

  void AortaEditButtonClick();
  void Button1Click();
  // Asks for the aorta length (the current one, empty when none): the new length, empty for none, or no
  // answer when cancelled. The one-parameter dialog by default; tests put their own here.
  std::function<std::optional<std::optional<int>>(std::optional<int> current)> AskAortaLength;

  QWidget* PatDataPanel;
  QLineEdit* ExamCode;
  QLineEdit* MonitorEdit;
  QLineEdit* DateInitEdit;
  QLineEdit* NTrialEdit;
  QLineEdit* ExpectedEdit;
  QLineEdit* AnalyzedEdit;
  QLineEdit* SuccessNTrialEdit;
  QLineEdit* ValidityEdit;
  QPushButton* Button1;
  QLineEdit* FamilyNameEdit;
  QLineEdit* FirstNameEdit;
  QLineEdit* MiddleNameEdit;
  QComboBox* SexEdit;
  TBPSpinEdit* AgeEdit;
  TBPSpinEdit* HeightEdit;
  TBPSpinEdit* WeightEdit;
  QLineEdit* AortaEdit;
  QToolButton* AortaEditButton;
  QComboBox* ArmEdit;
  TBPSpinEdit* ArmCircum;
  QComboBox* MangetaEdit;
  QComboBox* SleepQEdit;
  QLineEdit* NumIstBolEdit;
  QLineEdit* OtdelEdit;
  QLineEdit* PalataEdit;
  QLineEdit* PhoneEdit;
  QLineEdit* AddressEdit;
  QLineEdit* RemarksEdit;
  QLineEdit* PokazEdit;
  QLineEdit* TerapiyaEdit;
  QLineEdit* OrgEdit;
  QLineEdit* PhysicianEdit;
  QLineEdit* DoctorEdit;
  QLabel* AortaLabel;

 protected:
  // The panel stays centred as the page grows and shrinks.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildTestGroup(QGroupBox* group);
  void BuildPatientGroup(QGroupBox* group);
  void BuildContactsGroup(QGroupBox* group);
  void FillCuffList();
  void SetSpinValue(TBPSpinEdit* edit, int value, int emptyValue);

  TExamForm& FForm;
  std::unique_ptr<TSoundOutput> FTagPlayer;
  bool FFilling = false;
};

}  // namespace pulvo
