// The patient data of the vascular main window: name, card number, address, institution, physician and
// doctor, age, sex, height, weight, arm with its circumference and cuff, aorta length, department, ward,
// phone, notes, reasons, therapy and sleep quality. The panel reads them from an open data file, writes
// them into it, and checks the fields a measurement needs.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pulvo {

class TBPSpinEdit;
class TExamParser;

class TArvPatientPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TArvPatientPanel(QWidget* parent = nullptr);

  // Every field empty, the lists at their first entry, the institution from the settings.
  void Clear();
  // The fields from the data file's patient data, programming record and full name; false (the fields
  // cleared) when they cannot be read.
  bool LoadFromFile(int32_t h, TExamParser& parser);
  // The fields into the data file, then the file written; false at the first step the library refuses.
  bool WriteToFile(int32_t h) const;
  // The name, age and sex a measurement needs; with messages, the first missing one is named in an error
  // box and gets the focus.
  bool CheckPatientData(bool withMessages);

  QString FamilyName() const;
  QString FirstName() const;
  QString MiddleName() const;
  // The age rounded (0 when empty), and whether it is empty.
  int Age() const;
  bool AgeEmpty() const;
  // The aorta length as the edit holds it rounded, 0 when empty.
  int AortaLength() const;
  // Shows a length: empty for 0.
  void SetAortaLength(int length);

  // Texts of the report.
  QString CardNumber() const;
  QString Address() const;
  QString Physician() const;
  QString Doctor() const;
  QString AgeText() const;
  QString HeightText() const;
  QString WeightText() const;
  QString ArmCircumText() const;
  QString SexText() const;
  QString ArmText() const;
  QString CuffText() const;

  // A field that counts as a change of the exam was edited.
  std::function<void()> OnChange;
  // The "..." button of the aorta length.
  std::function<void()> OnAortaButton;

  QLineEdit *FamilyNameEdit, *FirstNameEdit, *MiddleNameEdit, *CardEdit, *AddressEdit, *InstitutionEdit,
      *PhysicianEdit, *DoctorEdit, *DepartmentEdit, *WardEdit, *PhoneEdit, *NotesEdit, *TherapyEdit, *ReasonsEdit;
  TBPSpinEdit *AgeEdit, *HeightEdit, *WeightEdit, *ArmCircumEdit, *AortaEdit;
  QComboBox *SexEdit, *ArmEdit, *CuffEdit, *SleepEdit;
  QToolButton* AortaButton;
  QLabel *NameLabel, *AgeLabel, *SexLabel;

 private:
  void Changed();

  bool FFilling = false;
};

}  // namespace pulvo
