/*
 * Holds the entry fields for one patient and moves their contents between the screen and an open
 * data file. LoadFromFile reads the library's records, turns their texts into numbers and list
 * indexes with the exam parser, and fills the fields; WriteToFile runs the other way and ends by
 * updating the file. Edits reach OnChange through Changed, and FFilling holds that back while
 * Clear or LoadFromFile sets the fields. CheckPatientData tests the name, age and sex, but
 * WriteToFile does not call it, so a caller that needs those fields has to ask first.
 */
#include "arv_patient_panel.h"

#include "controls/bp_spin_edit.h"
#include "controls/patient_fields.h"
#include "exam/exam_parser.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

namespace pulvo {
namespace {

// In its default mode nearbyint rounds halves to the even number: 34.5 gives 34, 35.5 gives 36.
int Rounded(float v) { return static_cast<int>(std::nearbyint(v)); }

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  return e;
}

// An empty whole-number spin edit (the aorta length's lowest value, 0, also means none).
TBPSpinEdit* NewSpin(QWidget* parent, int min, int rangeMin, int rangeMax, int max) {
  TBPSpinEdit* s = PatientSpinEdit(parent, min, rangeMin, rangeMax, max);
  s->SetIsEmpty(true);
  return s;
}

// Compares with the false value, so any other number the library returns counts as success.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

}  // namespace

TArvPatientPanel::TArvPatientPanel(QWidget* parent) : QWidget(parent) {
  FamilyNameEdit = Edit(this, 40);
  FirstNameEdit = Edit(this, 50);
  MiddleNameEdit = Edit(this, 50);
  // These two stay hidden but are still loaded, saved and cleared, so a first and middle name
  // already in the file are kept through a load and save.
  FirstNameEdit->hide();
  MiddleNameEdit->hide();
  CardEdit = Edit(this, 10);
  AddressEdit = Edit(this, 62);
  InstitutionEdit = Edit(this, 62);
  // WriteToFile leaves the institution out, so what is shown here does not change the file.
  InstitutionEdit->setReadOnly(true);
  PhysicianEdit = Edit(this, 20);
  DoctorEdit = Edit(this, 20);
  DepartmentEdit = Edit(this, 6);
  WardEdit = Edit(this, 8);
  PhoneEdit = Edit(this, 10);
  NotesEdit = Edit(this, 62);
  TherapyEdit = Edit(this, 62);
  ReasonsEdit = Edit(this, 74);
  // The Empty constants serve as the minimum here and as the third argument of SetPatientSpinValue
  // in LoadFromFile, so both places must use the same one for a field.
  AgeEdit = NewSpin(this, TExamParser::EmptyAge, 3, 120, 121);
  HeightEdit = NewSpin(this, TExamParser::EmptyHeight, 90, 230, 231);
  WeightEdit = NewSpin(this, TExamParser::EmptyWeight, 12, 570, 571);
  ArmCircumEdit = NewSpin(this, TExamParser::EmptyArmCircum, 16, 32, 33);
  AortaEdit = NewSpin(this, 0, 0, 255, 255);
  // Disabled for typing: the length arrives through SetAortaLength, and the button passes the
  // request on to OnAortaButton.
  AortaEdit->setEnabled(false);
  AortaButton = new QToolButton(this);
  AortaButton->setText(QStringLiteral("..."));
  SexEdit = new QComboBox(this);
  // The positions carry meaning: the index is cast to TSex on saving, set from ParseSex on
  // loading, and 0 counts as not chosen in CheckPatientData.
  SexEdit->addItems({TranslateText("Undefined"), TranslateText("M"), TranslateText("F")});
  ArmEdit = new QComboBox(this);
  ArmEdit->addItems({TranslateText("Undefined"), TranslateText("Right"), TranslateText("Left")});
  CuffEdit = new QComboBox(this);
  FillCuffSizeList(CuffEdit);
  SleepEdit = new QComboBox(this);
  SleepEdit->addItems(SleepQualityNames());

  NameLabel = new QLabel(QStringLiteral("* ") + TranslateText("Patient name"), this);
  AgeLabel = new QLabel(QStringLiteral("* ") + TranslateText("Age (years)"), this);
  SexLabel = new QLabel(QStringLiteral("* ") + TranslateText("Sex"), this);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(10);
  const auto left = [&](int row, QLabel* label, QWidget* field) {
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
  };
  const auto right = [&](int row, const char* label, QWidget* field) {
    grid->addWidget(new QLabel(TranslateText(label), this), row, 2);
    grid->addWidget(field, row, 3);
  };
  left(0, NameLabel, FamilyNameEdit);
  left(1, new QLabel(TranslateText("Patient card No."), this), CardEdit);
  left(2, new QLabel(TranslateText("Address"), this), AddressEdit);
  left(3, new QLabel(TranslateText("Institution"), this), InstitutionEdit);
  left(4, new QLabel(TranslateText("Physician"), this), PhysicianEdit);
  left(5, new QLabel(TranslateText("Doctor"), this), DoctorEdit);
  left(6, new QLabel(TranslateText("Reasons for test"), this), ReasonsEdit);
  left(7, new QLabel(TranslateText("Notes"), this), NotesEdit);
  left(8, new QLabel(TranslateText("Therapy"), this), TherapyEdit);
  grid->addWidget(AgeLabel, 0, 2);
  grid->addWidget(AgeEdit, 0, 3);
  grid->addWidget(SexLabel, 1, 2);
  grid->addWidget(SexEdit, 1, 3);
  right(2, N_("Height (cm)"), HeightEdit);
  right(3, N_("Weight (kg)"), WeightEdit);
  right(4, N_("Arm (L/R)"), ArmEdit);
  right(5, N_("Arm circumference"), ArmCircumEdit);
  right(6, N_("Cuff size"), CuffEdit);
  auto* aorta = new QWidget(this);
  auto* aortaRow = new QHBoxLayout(aorta);
  aortaRow->setContentsMargins(0, 0, 0, 0);
  aortaRow->addWidget(AortaEdit, 1);
  aortaRow->addWidget(AortaButton);
  right(7, N_("Length of aorta (cm)"), aorta);
  right(8, N_("Sleep quality"), SleepEdit);
  auto* small = new QWidget(this);
  auto* smallRow = new QHBoxLayout(small);
  smallRow->setContentsMargins(0, 0, 0, 0);
  smallRow->addWidget(new QLabel(TranslateText("Department"), this));
  smallRow->addWidget(DepartmentEdit);
  smallRow->addWidget(new QLabel(TranslateText("Ward"), this));
  smallRow->addWidget(WardEdit);
  smallRow->addWidget(new QLabel(TranslateText("Phone"), this));
  smallRow->addWidget(PhoneEdit);
  grid->addWidget(small, 9, 0, 1, 4);
  for (QLineEdit* e : {AddressEdit, InstitutionEdit, NotesEdit, TherapyEdit, ReasonsEdit, FamilyNameEdit})
    e->setMinimumWidth(260);

  // Every field the exam's data file keeps is a change of the exam: an edit of any of them is saved, or
  // asked about before it would be lost. (The institution is shown, not edited here.)
  for (QLineEdit* e : {FamilyNameEdit, FirstNameEdit, MiddleNameEdit, CardEdit, AddressEdit, PhysicianEdit, DoctorEdit,
                       DepartmentEdit, WardEdit, PhoneEdit, NotesEdit, TherapyEdit, ReasonsEdit})
    connect(e, &QLineEdit::textChanged, this, &TArvPatientPanel::Changed);
  // AortaEdit is not connected, so SetAortaLength does not raise OnChange.
  for (TBPSpinEdit* s : {AgeEdit, HeightEdit, WeightEdit, ArmCircumEdit})
    connect(s, &TBPSpinEdit::Change, this, &TArvPatientPanel::Changed);
  // currentIndexChanged also fires when code sets the index, which is why loading needs the
  // FFilling guard.
  for (QComboBox* c : {SexEdit, ArmEdit, CuffEdit, SleepEdit})
    connect(c, &QComboBox::currentIndexChanged, this, &TArvPatientPanel::Changed);
  connect(AortaButton, &QToolButton::clicked, this, [this] {
    if (OnAortaButton) OnAortaButton();
  });
}

void TArvPatientPanel::Changed() {
  if (!FFilling && OnChange) OnChange();
}

// FFilling is a plain flag, not a counter, and this method leaves it false. LoadFromFile therefore
// calls Clear before raising the flag itself.
void TArvPatientPanel::Clear() {
  FFilling = true;
  for (QLineEdit* e : {FamilyNameEdit, FirstNameEdit, MiddleNameEdit, CardEdit, AddressEdit, PhysicianEdit, DoctorEdit,
                       DepartmentEdit, WardEdit, PhoneEdit, NotesEdit, TherapyEdit, ReasonsEdit})
    e->clear();
  for (TBPSpinEdit* s : {AgeEdit, HeightEdit, WeightEdit, ArmCircumEdit, AortaEdit}) s->SetIsEmpty(true);
  for (QComboBox* c : {SexEdit, ArmEdit, SleepEdit}) c->setCurrentIndex(0);
  CuffEdit->setCurrentIndex(0);
  FillCuffSizeList(CuffEdit);
  InstitutionEdit->setText(UserInfo.LPU);
  FFilling = false;
}

bool TArvPatientPanel::LoadFromFile(int32_t h, TExamParser& parser) {
  TPatDataLib data;
  TBPInfoLib info;
  // A handle of 0 or less is refused before the library is called. Both records are needed, since
  // info supplies the name when no full name can be read.
  if (h <= 0 || !IsTrue(::GetPatData(h, &data)) || !IsTrue(::GetMeasInfo(h, &info))) {
    Clear();
    return false;
  }
  FFilling = true;
  SetPatientSpinValue(AgeEdit, parser.ParseAge(FromLibText(data._Age)), TExamParser::EmptyAge);
  SetPatientSpinValue(HeightEdit, parser.ParseHeight(FromLibText(data._Height)), TExamParser::EmptyHeight);
  SetPatientSpinValue(WeightEdit, parser.ParseWeight(FromLibText(data._Weight)), TExamParser::EmptyWeight);
  // Arm side, circumference and cuff share one text in the record, so three parsers read the same
  // string and WriteToFile has to put it together again from all three parts.
  const QString armAndCuff = FromLibText(data._RukaIMang);
  SetPatientSpinValue(ArmCircumEdit, parser.ParseArmCircum(armAndCuff), TExamParser::EmptyArmCircum);
  SexEdit->setCurrentIndex(parser.ParseSex(FromLibText(data._Sex)));
  ArmEdit->setCurrentIndex(parser.ParseArm(armAndCuff));
  FillCuffSizeList(CuffEdit);
  CuffEdit->setCurrentIndex(parser.ParseCuffSize(armAndCuff));
  SleepEdit->setCurrentIndex(parser.ParseSleepQualNight(FromLibText(data._KachSna)));
  SetAortaLength(::GetAortaLen(h));
  CardEdit->setText(FromLibText(data._NumISTBOL));
  AddressEdit->setText(FromLibText(data._Address));
  const QString institution = FromLibText(data._LPU);
  InstitutionEdit->setText(institution.isEmpty() ? UserInfo.LPU : institution);
  PhysicianEdit->setText(FromLibText(data._Physician));
  DoctorEdit->setText(FromLibText(data._Doctor));
  DepartmentEdit->setText(FromLibText(data._Otd));
  WardEdit->setText(FromLibText(data._Palata));
  PhoneEdit->setText(FromLibText(data._Phone));
  NotesEdit->setText(FromLibText(data._preComment));
  TherapyEdit->setText(FromLibText(data._Terapiya));
  ReasonsEdit->setText(FromLibText(data._Reason2));
  TFullPatientNameLib name;
  if (IsTrue(::GetFullPatientName(h, &name))) {
    FamilyNameEdit->setText(FromLibText(name._FamilyName));
    FirstNameEdit->setText(FromLibText(name._FirstName));
    MiddleNameEdit->setText(FromLibText(name._MiddleName));
  } else {
    // The record's single name goes whole into the family name. The other two are emptied, or the
    // previous patient's would remain.
    FamilyNameEdit->setText(FromLibText(info._PatName));
    FirstNameEdit->clear();
    MiddleNameEdit->clear();
  }
  FFilling = false;
  return true;
}

// Stops at the first refused call and undoes nothing, so a false result can leave earlier steps,
// such as the new name, already set in the library.
bool TArvPatientPanel::WriteToFile(int32_t h) const {
  TFullPatientNameLib name;
  LibStrPCopy(name._FamilyName, ToLibText(FamilyName()));
  LibStrPCopy(name._FirstName, ToLibText(FirstName()));
  LibStrPCopy(name._MiddleName, ToLibText(MiddleName()));
  if (!IsTrue(::SetFullPatientName(h, &name))) return false;
  TPatDataLib data;
  // Reads the present record first, so members that are not put below, such as the institution, go
  // back unchanged.
  if (!IsTrue(::GetPatData(h, &data))) return false;
  const auto put = [](char* field, const QString& text) { LibStrPCopy(field, ToLibText(text)); };
  put(data._Age, PatientSpinText(AgeEdit));
  // The age is kept twice, as text in the record and as a number through this call. An empty age
  // stores its text but skips the call.
  if (!AgeEdit->IsEmpty() && !IsTrue(::SetPatientAge(h, Age()))) return false;
  put(data._NumISTBOL, CardEdit->text());
  put(data._Address, AddressEdit->text());
  // currentIndex() is -1 when nothing is selected; max turns that into 0, the "Undefined" entry.
  put(data._Sex, TExamParser::DeparseSex(static_cast<TSex>(std::max(0, SexEdit->currentIndex()))));
  put(data._Height, PatientSpinText(HeightEdit));
  put(data._Weight, PatientSpinText(WeightEdit));
  // Cut, not rounded: 27.8 is stored as 27, while Age() rounds.
  const int circumference =
      ArmCircumEdit->IsEmpty() ? TExamParser::EmptyArmCircum : static_cast<int>(std::trunc(ArmCircumEdit->GetValue()));
  put(data._RukaIMang, TExamParser::DeparseArmAndCuff(std::max(0, ArmEdit->currentIndex()), circumference,
                                                      std::max(0, CuffEdit->currentIndex())));
  put(data._Physician, PhysicianEdit->text());
  put(data._Doctor, DoctorEdit->text());
  put(data._Otd, DepartmentEdit->text());
  put(data._Palata, WardEdit->text());
  put(data._Phone, PhoneEdit->text());
  put(data._preComment, NotesEdit->text());
  put(data._Reason2, ReasonsEdit->text());
  put(data._Terapiya, TherapyEdit->text());
  put(data._KachSna, SleepQualityStoredText(SleepEdit->currentIndex()));
  if (!IsTrue(::SetPatData(h, &data))) return false;
  if (!IsTrue(::SetAortaLen(h, AortaLength()))) return false;
  // Comes last, after the name, the patient data and the aorta length have been set, since it is
  // the step that updates the file.
  return IsTrue(::UpdateKVFFile(h));
}

bool TArvPatientPanel::CheckPatientData(bool withMessages) {
  // An edit that still has the focus may hold typing it has not yet taken as its value; applying
  // it first makes the tests below see what is on the screen.
  for (TBPSpinEdit* s : {AgeEdit, HeightEdit, WeightEdit, ArmCircumEdit})
    if (s->Focused()) s->ApplyValue();
  const auto fail = [withMessages](const char* text, QWidget* field) {
    if (!withMessages) return false;
    ShowErrorBox(TranslateText(text));
    field->setFocus();
    return false;
  };
  // FamilyName() is trimmed, so a name of blanks alone counts as missing.
  if (FamilyName().isEmpty()) return fail(N_("Patient name not entered"), FamilyNameEdit);
  if (AgeEdit->IsEmpty()) return fail(N_("Wrong patient age"), AgeEdit);
  if (SexEdit->currentIndex() <= 0) return fail(N_("Select patient sex"), SexEdit);
  return true;
}

QString TArvPatientPanel::FamilyName() const { return FamilyNameEdit->text().trimmed(); }
QString TArvPatientPanel::FirstName() const { return FirstNameEdit->text().trimmed(); }
QString TArvPatientPanel::MiddleName() const { return MiddleNameEdit->text().trimmed(); }
int TArvPatientPanel::Age() const { return AgeEdit->IsEmpty() ? 0 : Rounded(AgeEdit->GetValue()); }
bool TArvPatientPanel::AgeEmpty() const { return AgeEdit->IsEmpty(); }
int TArvPatientPanel::AortaLength() const { return AortaEdit->IsEmpty() ? 0 : Rounded(AortaEdit->GetValue()); }

void TArvPatientPanel::SetAortaLength(int length) {
  // The value is set while the edit is not empty, and the empty state is decided last: 52 stays
  // visible, 0 ends as empty, and AortaLength() gives 0 back.
  AortaEdit->SetIsEmpty(false);
  AortaEdit->SetValue(static_cast<float>(length));
  AortaEdit->SetIsEmpty(length == 0);
}

QString TArvPatientPanel::CardNumber() const { return CardEdit->text(); }
QString TArvPatientPanel::Address() const { return AddressEdit->text(); }
QString TArvPatientPanel::Physician() const { return PhysicianEdit->text(); }
QString TArvPatientPanel::Doctor() const { return DoctorEdit->text(); }
// PatientSpinText also makes the texts WriteToFile stores, so report and file agree for age,
// height and weight.
QString TArvPatientPanel::AgeText() const { return PatientSpinText(AgeEdit); }
QString TArvPatientPanel::HeightText() const { return PatientSpinText(HeightEdit); }
QString TArvPatientPanel::WeightText() const { return PatientSpinText(WeightEdit); }
QString TArvPatientPanel::ArmCircumText() const { return PatientSpinText(ArmCircumEdit); }
// These give the translated list entries, including "Undefined", not the forms WriteToFile stores.
QString TArvPatientPanel::SexText() const { return SexEdit->currentText(); }
QString TArvPatientPanel::ArmText() const { return ArmEdit->currentText(); }
QString TArvPatientPanel::CuffText() const { return CuffEdit->currentText(); }

}  // namespace pulvo
