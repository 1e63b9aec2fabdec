#include "examination/patient_page.h"

#include "controls/bp_spin_edit.h"
#include "exam/analysis_tables.h"
#include "exam/exam_parser.h"
#include "exam_library.h"
#include "examination/bp_media_player.h"
#include "examination/exam_form.h"
#include "main_form.h"
#include "open_file_thread.h"
#include "preparation/edit_exam_param_form.h"
#include "program_forms.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace pulvo {
namespace {

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setReadOnly(readOnly);
  return edit;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  return box;
}

// A whole-number spin edit whose minimum is the parser's empty value: below the normal range and above
// it the value shows with the range token, and a value that could not be read shows as "N/A".
TBPSpinEdit* Spin(QWidget* parent, const char* name, int min, int minRange, int max, int maxRange) {
  TBPSpinEdit* spin = PatientSpinEdit(parent, min, minRange, maxRange, max);
  spin->setObjectName(QLatin1String(name));
  return spin;
}

int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

QString SpinText(const TBPSpinEdit* spin) { return PatientSpinText(spin); }

}  // namespace

TPatientDataPage::TPatientDataPage(TExamForm& form, QWidget* parent) : QWidget(parent), FForm(form) {
  setObjectName(QStringLiteral("PatientDataPage"));
  PatDataPanel = new QWidget(this);
  PatDataPanel->setObjectName(QStringLiteral("PatDataPanel"));
  auto* columns = new QHBoxLayout(PatDataPanel);
  auto* left = new QVBoxLayout;
  auto* test = new QGroupBox(TranslateText("Test"), PatDataPanel);
  auto* patient = new QGroupBox(TranslateText("Patient"), PatDataPanel);
  auto* contacts = new QGroupBox(TranslateText("Contacts"), PatDataPanel);
  BuildTestGroup(test);
  BuildPatientGroup(patient);
  BuildContactsGroup(contacts);
  left->addWidget(test);
  left->addWidget(patient);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(contacts);
  right->addWidget(new QLabel(TranslateText("* - fields that influence the data processing"), PatDataPanel));
  right->addStretch(1);
  columns->addLayout(left);
  columns->addLayout(right);
  PatDataPanel->adjustSize();
  FillCuffList();

  for (QLineEdit* edit : {FamilyNameEdit, FirstNameEdit, MiddleNameEdit, NumIstBolEdit, OtdelEdit, PalataEdit, PhoneEdit,
                          AddressEdit, RemarksEdit, PokazEdit, TerapiyaEdit, OrgEdit, PhysicianEdit, DoctorEdit})
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { PatDataEditChange(edit); });
  for (QComboBox* box : {SexEdit, ArmEdit, MangetaEdit, SleepQEdit})
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { PatDataEditChange(box); });
  for (TBPSpinEdit* spin : {AgeEdit, HeightEdit, WeightEdit, ArmCircum}) {
    connect(spin, &TBPSpinEdit::Change, this, [this, spin] { PatDataEditChange(spin); });
    connect(spin, &TBPSpinEdit::QuickEdit, this, [this, spin] { PatDataEditChange(spin); });
  }
}

TPatientDataPage::~TPatientDataPage() = default;

void TPatientDataPage::BuildTestGroup(QGroupBox* group) {
  auto* layout = new QFormLayout(group);
  ExamCode = Edit(group, "ExamCode", 8, true);
  MonitorEdit = Edit(group, "MonitorEdit", 62, true);
  DateInitEdit = Edit(group, "DateInitEdit", 0, true);
  DateInitEdit->setToolTip(TranslateText("Test start, date and time"));
  MonitorEdit->setMinimumWidth(300);
  NTrialEdit = Edit(group, "NTrialEdit", 0, true);
  ExpectedEdit = Edit(group, "ExpectedEdit", 0, true);
  AnalyzedEdit = Edit(group, "AnalyzedEdit", 0, true);
  SuccessNTrialEdit = Edit(group, "SuccessNTrialEdit", 0, true);
  ValidityEdit = Edit(group, "ValidityEdit", 0, true);
  Button1 = new QPushButton(TranslateText("Play tag"), group);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, &TPatientDataPage::Button1Click);
  layout->addRow(TranslateText("Test ID"), ExamCode);
  layout->addRow(TranslateText("Monitor"), MonitorEdit);
  layout->addRow(TranslateText("Test start"), DateInitEdit);
  layout->addRow(TranslateText("Attempts to measure"), NTrialEdit);
  layout->addRow(TranslateText("Expected readings"), ExpectedEdit);
  layout->addRow(TranslateText("Analyzed"), AnalyzedEdit);
  layout->addRow(TranslateText("Successful reading"), SuccessNTrialEdit);
  layout->addRow(TranslateText("% successful readings"), ValidityEdit);
  layout->addRow(QString(), Button1);
}

void TPatientDataPage::BuildPatientGroup(QGroupBox* group) {
  auto* layout = new QFormLayout(group);
  auto starred = [](const char* caption) { return QStringLiteral("* ") + TranslateText(caption); };
  FamilyNameEdit = Edit(group, "FamilyNameEdit", 40);
  FirstNameEdit = Edit(group, "FirstNameEdit", 50);
  MiddleNameEdit = Edit(group, "MiddleNameEdit", 50);
  FirstNameEdit->hide();
  MiddleNameEdit->hide();
  SexEdit = List(group, "SexEdit", {TranslateText("Undefined"), TranslateText("M"), TranslateText("F")});
  AgeEdit = Spin(group, "AgeEdit", TExamParser::EmptyAge, 3, 121, 120);
  HeightEdit = Spin(group, "HeightEdit", TExamParser::EmptyHeight, 90, 231, 230);
  WeightEdit = Spin(group, "WeightEdit", TExamParser::EmptyWeight, 12, 571, 570);
  AortaEdit = Edit(group, "AortaEdit", 0, true);
  AortaEditButton = new QToolButton(group);
  AortaEditButton->setText(QStringLiteral("..."));
  connect(AortaEditButton, &QToolButton::clicked, this, &TPatientDataPage::AortaEditButtonClick);
  auto* aorta = new QHBoxLayout;
  aorta->addWidget(AortaEdit, 1);
  aorta->addWidget(AortaEditButton);
  ArmEdit = List(group, "ArmEdit", {TranslateText("Undefined"), TranslateText("Right"), TranslateText("Left")});
  ArmCircum = Spin(group, "ArmCircum", TExamParser::EmptyArmCircum, 16, 33, 32);
  MangetaEdit = List(group, "MangetaEdit", {});
  SleepQEdit = List(group, "SleepQEdit", SleepQualityNames());
  AortaLabel = new QLabel(TranslateText("Length of aorta (cm)"), group);
  layout->addRow(TranslateText("Patient name"), FamilyNameEdit);
  layout->addRow(TranslateText("First name"), FirstNameEdit);
  layout->addRow(TranslateText("Middle name"), MiddleNameEdit);
  layout->setRowVisible(1, false);
  layout->setRowVisible(2, false);
  layout->addRow(starred("Sex"), SexEdit);
  layout->addRow(starred("Age (years)"), AgeEdit);
  layout->addRow(starred("Height (cm)"), HeightEdit);
  layout->addRow(starred("Weight (kg)"), WeightEdit);
  layout->addRow(AortaLabel, aorta);
  layout->addRow(starred("Arm (L/R)"), ArmEdit);
  layout->addRow(TranslateText("Arm circumference"), ArmCircum);
  layout->addRow(starred("Cuff size"), MangetaEdit);
  layout->addRow(TranslateText("Sleep quality"), SleepQEdit);
}

void TPatientDataPage::BuildContactsGroup(QGroupBox* group) {
  auto* layout = new QFormLayout(group);
  NumIstBolEdit = Edit(group, "NumIstBolEdit", 10);
  OtdelEdit = Edit(group, "OtdelEdit", 6);
  PalataEdit = Edit(group, "PalataEdit", 8);
  PhoneEdit = Edit(group, "PhoneEdit", 10);
  AddressEdit = Edit(group, "AddressEdit", 62);
  RemarksEdit = Edit(group, "RemarksEdit", 62);
  PokazEdit = Edit(group, "PokazEdit", 74);
  TerapiyaEdit = Edit(group, "TerapiyaEdit", 62);
  OrgEdit = Edit(group, "OrgEdit", 62);
  OrgEdit->setEnabled(false);
  PhysicianEdit = Edit(group, "PhysicianEdit", 20);
  DoctorEdit = Edit(group, "DoctorEdit", 20);
  layout->addRow(TranslateText("Patient card No."), NumIstBolEdit);
  layout->addRow(TranslateText("Department"), OtdelEdit);
  layout->addRow(TranslateText("Room"), PalataEdit);
  layout->addRow(TranslateText("Phone"), PhoneEdit);
  layout->addRow(TranslateText("Address"), AddressEdit);
  layout->addRow(TranslateText("Notes"), RemarksEdit);
  layout->addRow(TranslateText("Reasons for test"), PokazEdit);
  layout->addRow(TranslateText("Therapy"), TerapiyaEdit);
  layout->addRow(TranslateText("Institution"), OrgEdit);
  layout->addRow(TranslateText("Physician"), PhysicianEdit);
  layout->addRow(TranslateText("Doctor"), DoctorEdit);
  for (QLineEdit* edit : {AddressEdit, RemarksEdit, PokazEdit, TerapiyaEdit, OrgEdit}) edit->setMinimumWidth(320);
}

void TPatientDataPage::FillCuffList() { FillCuffSizeList(MangetaEdit); }

QSize TPatientDataPage::PanelSize() const { return PatDataPanel->sizeHint(); }

void TPatientDataPage::CentrePanel() {
  PatDataPanel->resize(PatDataPanel->sizeHint());
  PatDataPanel->move(std::max(0, (width() - PatDataPanel->width()) / 2),
                     std::max(0, (height() - PatDataPanel->height()) / 2));
}

void TPatientDataPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CentrePanel();
}

void TPatientDataPage::SetMicardReadOnly(bool readOnly) {
  for (QLineEdit* edit : {DoctorEdit, PhysicianEdit}) {
    edit->setReadOnly(readOnly);
    edit->setMaxLength(readOnly ? 32767 : 20);
  }
  RemarksEdit->setReadOnly(readOnly);
}

void TPatientDataPage::SetRawRecordsPresent(bool present) {
  AortaLabel->setText((present ? QStringLiteral("* ") : QString()) + TranslateText("Length of aorta (cm)"));
}

int TPatientDataPage::AortaLengthValue() const { return AortaEdit->text().trimmed().toInt(); }

QString TPatientDataPage::PatFullName() const {
  return (FamilyNameEdit->text() + u' ' + FirstNameEdit->text() + u' ' + MiddleNameEdit->text()).trimmed();
}

// ---- Filling ---------------------------------------------------------------------------------------------

void TPatientDataPage::SetSpinValue(TBPSpinEdit* edit, int value, int emptyValue) {
  SetPatientSpinValue(edit, value, emptyValue);
}

void TPatientDataPage::FillPatientData() {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  TPatDataLib data;
  if (!lib.GetPatData(h, data)) return;
  TBPInfoLib info;
  if (!lib.GetMeasInfo(h, info)) {
    ShowErrorBox(TranslateText(DeviceResultText(lib.GetCurrentWizardState())));
    return;
  }
  lib.EvaluateExam(h);
  FFilling = true;
  TExamParser& parser = *FForm.ExamParser;
  TParamsParsedValue& shown = parser.ParamsParsedValue;

  SetSpinValue(AgeEdit, parser.ParseAge(FromLibText(data._Age)), TExamParser::EmptyAge);
  shown[parAge].ParsedValue = SpinText(AgeEdit);
  SexEdit->setCurrentIndex(parser.ParseSex(FromLibText(data._Sex)));
  shown[parSex].ParsedValue = SexEdit->currentText();
  SetSpinValue(HeightEdit, parser.ParseHeight(FromLibText(data._Height)), TExamParser::EmptyHeight);
  shown[parHeight].ParsedValue = SpinText(HeightEdit);
  SetSpinValue(WeightEdit, parser.ParseWeight(FromLibText(data._Weight)), TExamParser::EmptyWeight);
  shown[parWeight].ParsedValue = SpinText(WeightEdit);

  NumIstBolEdit->setText(FromLibText(data._NumISTBOL));
  OtdelEdit->setText(FromLibText(data._Otd));
  PalataEdit->setText(FromLibText(data._Palata));
  PhoneEdit->setText(FromLibText(data._Phone));
  AddressEdit->setText(FromLibText(data._Address));
  RemarksEdit->setText(FromLibText(data._preComment));
  PokazEdit->setText(FromLibText(data._Reason2));
  TerapiyaEdit->setText(FromLibText(data._Terapiya));

  const QString armAndCuff = FromLibText(data._RukaIMang);
  ArmEdit->setCurrentIndex(parser.ParseArm(armAndCuff));
  shown[parArm].ParsedValue = ArmEdit->currentText();
  SetSpinValue(ArmCircum, parser.ParseArmCircum(armAndCuff), TExamParser::EmptyArmCircum);
  shown[parArmCircum].ParsedValue = SpinText(ArmCircum);

  FForm.FAortaLengthInFile = lib.GetAortaLen(h);
  AortaEdit->setText(QString::number(FForm.FAortaLengthInFile));

  FillCuffList();
  MangetaEdit->setCurrentIndex(parser.ParseCuffSize(armAndCuff));
  shown[parCuffSize].ParsedValue = MangetaEdit->currentText();

  SleepQEdit->setItemText(4, SleepQualityNames().last());
  SleepQEdit->setCurrentIndex(parser.ParseSleepQualNight(FromLibText(data._KachSna)));
  shown[parSleepQualNight].ParsedValue = SleepQEdit->currentText();

  OrgEdit->setText(FromLibText(data._LPU));
  DoctorEdit->setText(FromLibText(data._Doctor));
  PhysicianEdit->setText(FromLibText(data._Physician));

  TFullPatientNameLib name;
  if (lib.GetFullPatientName(h, name)) {
    FamilyNameEdit->setText(FromLibText(name._FamilyName));
    FirstNameEdit->setText(FromLibText(name._FirstName));
    MiddleNameEdit->setText(FromLibText(name._MiddleName));
  } else {
    FamilyNameEdit->setText(FromLibText(info._PatName));
    FirstNameEdit->clear();
    MiddleNameEdit->clear();
  }

  ExamCode->setText(FromLibText(info._PatID));
  MonitorEdit->setText(TranslateText(FromLibText(info._MonTypeShrt)) + lib.GetMonVersion(h, LanguageCode));
  DateInitEdit->setText(GetExamStartText(h));
  NTrialEdit->setText(QString::number(info._NTrial));
  FFilling = false;
  FillCalcMeasCounters();
}

void TPatientDataPage::FillCalcMeasCounters() {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  auto value = [&](TParamId param) {
    TCalcParamValue v;
    lib.GetCalcParamValue(h, param, viALL, taALL24, v);
    return static_cast<double>(v._ParamRValue);
  };
  ExpectedEdit->setText(QString::number(RoundToInt(value(piExpected))));
  AnalyzedEdit->setText(QString::number(RoundToInt(value(piNrecTA))));
  FForm.FValidMeasCount_ALL24 = RoundToInt(value(piSuccFull));
  SuccessNTrialEdit->setText(QString::number(FForm.FValidMeasCount_ALL24));
  ValidityEdit->setText(QString::number(value(piSuccFulN), 'f', 1) + u'%');
}

// ---- Changes ----------------------------------------------------------------------------------------------

void TPatientDataPage::PatDataEditChange(QObject* sender) {
  if (FFilling) return;
  TParamsParsedValue& shown = FForm.ExamParser->ParamsParsedValue;
  if (sender == AgeEdit) shown[parAge].ParsedValue = SpinText(AgeEdit);
  if (sender == SexEdit) shown[parSex].ParsedValue = SexEdit->currentText();
  if (sender == HeightEdit) shown[parHeight].ParsedValue = SpinText(HeightEdit);
  if (sender == WeightEdit) shown[parWeight].ParsedValue = SpinText(WeightEdit);
  if (sender == ArmEdit) shown[parArm].ParsedValue = ArmEdit->currentText();
  if (sender == ArmCircum) shown[parArmCircum].ParsedValue = SpinText(ArmCircum);
  if (sender == MangetaEdit) shown[parCuffSize].ParsedValue = MangetaEdit->currentText();
  if (sender == SleepQEdit) shown[parSleepQualNight].ParsedValue = SleepQEdit->currentText();
  FForm.SetModified(true);
}

void TPatientDataPage::ApplySpinEdits() {
  FFilling = true;
  for (TBPSpinEdit* spin : {HeightEdit, AgeEdit, WeightEdit, ArmCircum})
    if (spin->Focused()) spin->ApplyValue();
  FFilling = false;
}

void TPatientDataPage::CopyToExam(TExamLibrary& lib, int32_t h, bool withDoctors) {
  TFullPatientNameLib name;
  lib.GetFullPatientName(h, name);
  LibStrPCopy(name._FamilyName, ToLibText(FamilyNameEdit->text()));
  LibStrPCopy(name._FirstName, ToLibText(FirstNameEdit->text()));
  LibStrPCopy(name._MiddleName, ToLibText(MiddleNameEdit->text()));
  lib.SetFullPatientName(h, name);

  TPatDataLib data;
  lib.GetPatData(h, data);
  auto put = [](char* field, const QString& text) { LibStrPCopy(field, ToLibText(text)); };
  put(data._NumISTBOL, NumIstBolEdit->text());
  put(data._Otd, OtdelEdit->text());
  put(data._Palata, PalataEdit->text());
  put(data._preComment, RemarksEdit->text());
  put(data._Address, AddressEdit->text());
  put(data._Phone, PhoneEdit->text());
  // A value that could not be read stays unread: an empty field is stored empty, never as a number made up.
  put(data._Age, SpinText(AgeEdit));
  if (!AgeEdit->IsEmpty()) lib.SetPatientAge(h, RoundToInt(AgeEdit->GetValue()));
  put(data._Sex, TExamParser::DeparseSex(static_cast<TSex>(std::max(0, SexEdit->currentIndex()))));
  put(data._Height, SpinText(HeightEdit));
  put(data._Weight, SpinText(WeightEdit));
  put(data._Reason2, PokazEdit->text());
  if (withDoctors) {
    put(data._Doctor, DoctorEdit->text());
    put(data._Physician, PhysicianEdit->text());
  }
  put(data._LPU, OrgEdit->text());
  put(data._Terapiya, TerapiyaEdit->text());
  QStringList armAndCuff = TExamParser::DeparseArmAndCuff(std::max(0, ArmEdit->currentIndex()),
                                                          RoundToInt(ArmCircum->GetValue()),
                                                          std::max(0, MangetaEdit->currentIndex()))
                               .split(u'|');
  if (ArmCircum->IsEmpty() && armAndCuff.size() == 3) armAndCuff[1].clear();
  put(data._RukaIMang, armAndCuff.join(u'|'));
  lib.SetAortaLen(h, AortaLengthValue());
  put(data._KachSna, SleepQualityStoredText(SleepQEdit->currentIndex()));
  lib.SetPatData(h, data);
}

// ---- Aorta length and voice tag --------------------------------------------------------------------------

void TPatientDataPage::AortaEditButtonClick() {
  const QString current = AortaEdit->text().trimmed();
  const std::optional<int> shown = current.isEmpty() ? std::nullopt : std::optional<int>(current.toInt());
  std::optional<std::optional<int>> answer;
  if (AskAortaLength) {
    answer = AskAortaLength(shown);
  } else if (TFrmEditExamParam* dialog = Forms().FrmEditExamParam) {
    // The one-parameter dialog answers 0 for none.
    if (const std::optional<int> length = dialog->AskAortaLength(shown))
      answer = *length == 0 ? std::nullopt : std::optional<int>(*length);
  }
  if (!answer) return;
  const int length = answer->value_or(0);
  ExamLib().SetAortaLen(FForm.GetFileHandle(), std::clamp(length, 0, 255));
  if (Forms().MainForm != nullptr && Forms().MainForm->ExamForm() == &FForm)
    Forms().MainForm->EditAnaliseSettings();
  else
    FForm.RefreshData(0);
  AortaEdit->setText(QString::number(length));
}

void TPatientDataPage::Button1Click() {
  const TVoiceNote tag = FindVoiceNote(FForm.FFileName);
  if (!tag.Exists) return;
  if (!FTagPlayer) FTagPlayer = CreateSoundOutput();
  if (FTagPlayer->Open(tag.File))
    FTagPlayer->Play();
  else if (!FTagPlayer->ErrorText().isEmpty())
    ShowErrorBox(FTagPlayer->ErrorText());
}

}  // namespace pulvo
