/*
 * Lets the doctor pair monitor readings with readings of his own, and keeps the open record, the
 * field bounds and the shown differences in step. PrepareFormData loads the record and has to run
 * before Execute, which only shows what was loaded last. Each later edit enters through a change
 * handler that writes to the record, has the library recalculate, shows the new result and ends in
 * Changed. The handlers return at once while FTestMeasFilling is set, so loading is not taken for
 * editing. Closing by any route passes through done, which settles the correction switch and then
 * asks for a refresh if something changed.
 */
#include "preparation/test_meas_form.h"

#include "controls/bp_spin_edit.h"
#include "records/lib_records.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// Makes one numeric field, owned by parent, with its slot kept in the "Tag" property. The empty
// state's font is read, recoloured and set back, so its other attributes stay as they were.
TBPSpinEdit* NumberEdit(QWidget* parent, const QString& name, int slot, const QColor& emptyColor) {
  auto* edit = new TBPSpinEdit(parent);
  edit->setObjectName(name);
  edit->setProperty("Tag", slot);
  edit->SetValueType(bpInteger);
  edit->SetRangeControl(false);
  TControlFont font = edit->EmptyStateFont();
  font.Color = emptyColor;
  edit->SetEmptyStateFont(font);
  return edit;
}

// The value of a field as the record takes it: rounded, 0 when empty.
int16_t FieldValue(const TBPSpinEdit* edit) {
  // Empty is tested first because a cleared field may still hold an old number. LoadTestMeas turns
  // the stored 0 back into an empty field.
  return edit->IsEmpty() ? int16_t{0} : static_cast<int16_t>(RoundHalfEven(edit->GetValue()));
}

// Keeps an empty field apart from a filled one, which FieldValue's 0 would not do; the range
// calculations need the difference.
std::optional<int> Filled(const TBPSpinEdit* edit) {
  if (edit->IsEmpty()) return std::nullopt;
  return static_cast<int>(RoundHalfEven(edit->GetValue()));
}

// The shown value of a field as a number assigned again, so that the field checks it against its bounds.
void Reassign(TBPSpinEdit* edit) {
  if (!edit->IsEmpty()) edit->SetValue(edit->GetValue());
}

}  // namespace

// ShowModal gets its default here, so Execute can call it without a check, and an owner can
// replace it afterwards.
TTestMeasForm::TTestMeasForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("TestMeasForm"));
  setWindowTitle(TranslateText("Verification readings"));
  ShowModal = [this] { return exec(); };
}

void TTestMeasForm::BuildContents() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("TestMeasPanel"));
  auto* col = new QVBoxLayout(panel);
  auto* note = new QLabel(QStringLiteral("<b>%1</b><br>%2")
                              .arg(TranslateText("Attention!"),
                                   TranslateText("Set numbers of the measurements made by the device in ascending "
                                                 "order and enter the corresponding values of the BP measured by the "
                                                 "doctor.")),
                          panel);
  note->setWordWrap(true);
  // A pale yellow note with a margin, from the palette rather than a style sheet.
  note->setAutoFillBackground(true);
  QPalette noteColours = note->palette();
  noteColours.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
  note->setPalette(noteColours);
  note->setMargin(6);
  col->addWidget(note);
  auto* groups = new QHBoxLayout;
  groups->addWidget(BuildGroup(N_("Before monitoring"), "Before", 1));
  groups->addWidget(BuildGroup(N_("After monitoring"), "After", 4));
  // The row gets a parent widget only here. This also moves both group boxes, created as children
  // of the dialog, under the panel.
  col->addLayout(groups);

  auto* differences = new QWidget(panel);
  differences->setObjectName(QStringLiteral("DifferencesPanel"));
  auto* diff = new QGridLayout(differences);
  SYSDifferenceEdit = new QLineEdit(differences);
  DIADifferenceEdit = new QLineEdit(differences);
  for (QLineEdit* edit : {SYSDifferenceEdit, DIADifferenceEdit}) edit->setReadOnly(true);
  CorrectStatusLabel = new QLabel(differences);
  CorrectCombo = new QCheckBox(TranslateText("Correct the results?"), differences);
  diff->addWidget(new QLabel(TranslateText("SYS difference"), differences), 0, 0);
  diff->addWidget(SYSDifferenceEdit, 0, 1);
  diff->addWidget(new QLabel(TranslateText("DIA difference"), differences), 1, 0);
  diff->addWidget(DIADifferenceEdit, 1, 1);
  diff->addWidget(CorrectStatusLabel, 0, 2);
  diff->addWidget(CorrectCombo, 1, 2);
  col->addWidget(differences);

  auto* correct = new QWidget(panel);
  correct->setObjectName(QStringLiteral("CorrectPanel"));
  auto* corr = new QHBoxLayout(correct);
  // Slot 0 marks a field that belongs to none of the slots 1 to 6.
  CorrectEdit = NumberEdit(correct, QStringLiteral("CorrectEdit"), 0, Qt::red);
  CorrectEdit->SetMinValue(0);
  CorrectEdit->SetMaxValue(9);
  corr->addWidget(new QLabel(TranslateText("Deflation mode correction"), correct));
  corr->addWidget(CorrectEdit);
  corr->addStretch(1);
  col->addWidget(correct);

  auto* close = new QPushButton(TranslateText("Close"), this);
  // reject ends in done, so this button runs the same closing steps as Escape or the window's
  // close button.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addWidget(close, 0, Qt::AlignRight);

  // Connected last, so that setting the bounds above cannot reach the handler.
  connect(CorrectEdit, &TBPCustomSpinEdit::Change, this, &TTestMeasForm::CorrectEditChange);
  // clicked fires for the user's action only; setChecked during loading does not raise it.
  connect(CorrectCombo, &QCheckBox::clicked, this, &TTestMeasForm::CorrectCombo1Change);
}

// Builds one group of three rows and enters their widgets in Slots. The word prefixes the object
// names, and the row number in them starts at 1 in both groups.
QWidget* TTestMeasForm::BuildGroup(const char* caption, const char* word, int firstSlot) {
  auto* group = new QGroupBox(TranslateText(caption), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(TranslateText("Monitor"), group), 0, 0, 1, 3, Qt::AlignCenter);
  grid->addWidget(new QLabel(TranslateText("Physician"), group), 0, 3, 1, 2, Qt::AlignCenter);
  grid->addWidget(new QLabel(TranslateText("No."), group), 1, 0);
  grid->addWidget(new QLabel(TranslateText("SYS"), group), 1, 1);
  grid->addWidget(new QLabel(TranslateText("DIA"), group), 1, 2);
  grid->addWidget(new QLabel(TranslateText("SYS"), group), 1, 3);
  grid->addWidget(new QLabel(TranslateText("DIA"), group), 1, 4);
  const QString w = QString::fromLatin1(word);
  for (int row = 1; row <= 3; ++row) {
    // For "After", firstSlot is 4, so row 2 is slot 5, stored in Slots[4], and its number field is
    // named AfterMonSpinEdit2.
    const int slot = firstSlot + row - 1;
    TSlotRow& s = Slots[static_cast<size_t>(slot - 1)];
    s.MonSpinEdit = NumberEdit(group, w + QStringLiteral("MonSpinEdit%1").arg(row), slot, Qt::black);
    s.MonSYSEdit = new QLabel(group);
    s.MonSYSEdit->setObjectName(w + QStringLiteral("MonSYSEdit%1").arg(row));
    s.MonDIAEdit = new QLabel(group);
    s.MonDIAEdit->setObjectName(w + QStringLiteral("MonDIAEdit%1").arg(row));
    s.DoctorSYSEdit = NumberEdit(group, w + QStringLiteral("DoctorSYSEdit%1").arg(row), slot, Qt::red);
    s.DoctorDIAEdit = NumberEdit(group, w + QStringLiteral("DoctorDIAEdit%1").arg(row), slot, Qt::red);
    grid->addWidget(s.MonSpinEdit, row + 1, 0);
    grid->addWidget(s.MonSYSEdit, row + 1, 1);
    grid->addWidget(s.MonDIAEdit, row + 1, 2);
    grid->addWidget(s.DoctorSYSEdit, row + 1, 3);
    grid->addWidget(s.DoctorDIAEdit, row + 1, 4);
    // A changed number must first fetch the monitor's values; the physician's fields go straight
    // to the slot's own handler. The slot is captured by value, as the loop variable is gone when
    // the signal comes.
    connect(s.MonSpinEdit, &TBPCustomSpinEdit::Change, this, [this, slot] { MonNumberChange(slot); });
    connect(s.DoctorSYSEdit, &TBPCustomSpinEdit::Change, this, [this, slot] { TestMeasEditChange(slot); });
    connect(s.DoctorDIAEdit, &TBPCustomSpinEdit::Change, this, [this, slot] { TestMeasEditChange(slot); });
  }
  return group;
}

void TTestMeasForm::PrepareFormData(int32_t fileHandle) {
  EnsureContents();
  FileHandle = fileHandle;
  LoadTestMeas();
  // Cleared after loading, so DataChanged() tells of edits made since this call.
  FTestMeasFormDataChanged = false;
}

void TTestMeasForm::Execute() {
  EnsureContents();
  Slots[0].DoctorSYSEdit->SetFocus();
  ShowModal();
}

// Fills all widgets from the record with the handlers held off. The flag is dropped at the very
// end: a return added in between would leave every handler dead.
void TTestMeasForm::LoadTestMeas() {
  FTestMeasFilling = true;
  const int count = GetMeasCount(FileHandle);
  for (int slot = 1; slot <= kTestSlotCount; ++slot) {
    TSlotRow& s = Slots[static_cast<size_t>(slot - 1)];
    // These start values read as an unused slot, so one that the library leaves unfilled shows up
    // empty.
    SfxTestMeasRecord rec{-1, 0, 0, 0, 0};
    GetTestMeas(FileHandle, slot, &rec);
    // A stored value of 0 or below means not entered. The empty state is set after the value, so
    // that it has the last word.
    for (auto [edit, value] : {std::pair{s.DoctorSYSEdit, rec.RefSYS}, {s.DoctorDIAEdit, rec.RefDIA}}) {
      edit->SetValue(value > 0 ? value : 0);
      edit->SetIsEmpty(value <= 0);
    }
    s.MonSpinEdit->SetMinValue(1);
    // With no readings in the record the upper bound is still 1, which keeps it from falling below
    // the lower one. UpdateTestMeasRanges replaces both bounds further down.
    s.MonSpinEdit->SetMaxValue(static_cast<float>(std::max(count, 1)));
    if (rec.MeasNum <= 0) {
      s.MonSpinEdit->SetValue(-1);
      s.MonSpinEdit->SetIsEmpty(true);
      s.MonSYSEdit->clear();
      s.MonDIAEdit->clear();
    } else {
      s.MonSpinEdit->SetIsEmpty(false);
      s.MonSpinEdit->SetValue(static_cast<float>(rec.MeasNum));
      // The monitor's values come from the stored pair, not from a fresh lookup by number.
      s.MonSYSEdit->setText(QString::number(rec.MonSYS));
      s.MonDIAEdit->setText(QString::number(rec.MonDIA));
    }
  }
  // Waits until all six slots are filled, because the number bounds are worked out from all of
  // them together.
  UpdateTestMeasRanges();
  CorrectEdit->SetValue(GetStepCorr(FileHandle));
  CorrectCombo->setChecked(GetTestMeasCorrEnable(FileHandle) != SFX_FALSE);
  ShowTestDifferences();
  FTestMeasFilling = false;
}

// Only reads what the library has worked out, so after an edit CalcTestMeas must come first.
// Whether a difference exists and whether it is significant are asked separately.
void TTestMeasForm::ShowTestDifferences() {
  const bool valid = GetTestCorrValid(FileHandle) != SFX_FALSE;
  CorrectStatusLabel->setText(valid ? TranslateText("Difference is significant") : TranslateText("Difference is insignificant"));
  // Disabling the box leaves its tick in place, which is why CorrectCombo1Change also looks at
  // isEnabled.
  CorrectCombo->setEnabled(valid);
  if (GetTestCorrExist(FileHandle) != SFX_FALSE) {
    SYSDifferenceEdit->setText(QString::number(GetTestMeasAdd(FileHandle, 1)));
    DIADifferenceEdit->setText(QString::number(GetTestMeasAdd(FileHandle, 2)));
  } else {
    SYSDifferenceEdit->setText(QStringLiteral("???"));
    DIADifferenceEdit->setText(QStringLiteral("???"));
  }
}

void TTestMeasForm::UpdateTestMeasRanges() {
  // The fields' own change events stay out of this: only the bounds and the shown values change.
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  // TestMeasEditChange calls this without the filling flag, so a value altered here would
  // otherwise come back into the handlers. The blockers let go when the function returns.
  for (TSlotRow& s : Slots)
    for (TBPSpinEdit* edit : {s.MonSpinEdit, s.DoctorSYSEdit, s.DoctorDIAEdit}) blockers.push_back(std::make_unique<QSignalBlocker>(edit));

  // Taken before any bound moves, so that all six ranges rest on the same state of the fields.
  std::array<std::optional<int>, kTestSlotCount> numbers;
  for (int i = 0; i < kTestSlotCount; ++i) numbers[static_cast<size_t>(i)] = Filled(Slots[static_cast<size_t>(i)].MonSpinEdit);
  const auto ranges = TestNumberRanges(numbers, GetMeasCount(FileHandle));
  for (int i = 0; i < kTestSlotCount; ++i) {
    TBPSpinEdit* edit = Slots[static_cast<size_t>(i)].MonSpinEdit;
    const TNumberRange& r = ranges[static_cast<size_t>(i)];
    // The lower bound is opened wide first so that the two never cross on the way. Going from 5..9
    // to 1..3, an upper bound of 3 would otherwise meet the old lower bound of 5.
    edit->SetMinValue(-1e9f);
    edit->SetMaxValue(static_cast<float>(r.High));
    edit->SetMinValue(static_cast<float>(r.Low));
    if (r.Emptied) edit->SetIsEmpty(true);
    Reassign(edit);
  }
  // Here the bounds depend only on the SYS and DIA of the same row, not on other slots.
  for (TSlotRow& s : Slots) {
    const TDoctorRanges r = TestDoctorRanges(Filled(s.DoctorSYSEdit), Filled(s.DoctorDIAEdit));
    if (r.SysEmptied) s.DoctorSYSEdit->SetIsEmpty(true);
    if (r.DiaEmptied) s.DoctorDIAEdit->SetIsEmpty(true);
    s.DoctorSYSEdit->SetMinValue(-1e9f);
    s.DoctorSYSEdit->SetMaxValue(static_cast<float>(r.SysHigh));
    s.DoctorSYSEdit->SetMinValue(static_cast<float>(r.SysLow));
    s.DoctorDIAEdit->SetMinValue(-1e9f);
    s.DoctorDIAEdit->SetMaxValue(static_cast<float>(r.DiaHigh));
    s.DoctorDIAEdit->SetMinValue(static_cast<float>(r.DiaLow));
  }
}

// SetModified is optional; the flag is kept as well, because done decides by it whether to
// refresh.
void TTestMeasForm::Changed() {
  if (SetModified) SetModified(true);
  FTestMeasFormDataChanged = true;
}

void TTestMeasForm::TestMeasEditChange(int slot) {
  if (FTestMeasFilling || slot < 1 || slot > kTestSlotCount) return;
  const TSlotRow& s = Slots[static_cast<size_t>(slot - 1)];
  SfxTestMeasRecord rec{-1, 0, 0, 0, 0};
  rec.RefSYS = FieldValue(s.DoctorSYSEdit);
  rec.RefDIA = FieldValue(s.DoctorDIAEdit);
  bool ok = false;
  // The dialog keeps the monitor's values only as label text. A cleared label does not parse and
  // counts as 0.
  const int sys = s.MonSYSEdit->text().toInt(&ok);
  rec.MonSYS = static_cast<int16_t>(ok ? sys : 0);
  const int dia = s.MonDIAEdit->text().toInt(&ok);
  rec.MonDIA = static_cast<int16_t>(ok ? dia : 0);
  UpdateTestMeasRanges();
  // The order matters: the slot is stored, the correction is recalculated from it, and only then
  // are the differences read.
  SetTestMeas(FileHandle, slot, &rec);
  CalcTestMeas(FileHandle);
  ShowTestDifferences();
  Changed();
}

// Looks up the reading behind the entered number, puts its values in the labels and leaves storing
// to TestMeasEditChange. The labels must be set before that call, since it reads them back.
void TTestMeasForm::MonNumberChange(int slot) {
  if (FTestMeasFilling || slot < 1 || slot > kTestSlotCount) return;
  TSlotRow& s = Slots[static_cast<size_t>(slot - 1)];
  const int number = static_cast<int>(RoundHalfEven(s.MonSpinEdit->GetValue()));
  // The number is not a row index and has to be translated; row 0 stands for an empty field.
  const int row = s.MonSpinEdit->IsEmpty() ? 0 : MeasNum2Idx(FileHandle, static_cast<int16_t>(number));
  // Left unset here; its fields are read only once GetMeasRec has reported success.
  TMeasRecLib rec;
  // A number that names no reading, or a reading with a device error, pairs with zeros.
  if (row > 0 && GetMeasRec(FileHandle, row, &rec) != SFX_FALSE && rec._ERR == eiOK) {
    s.MonSYSEdit->setText(QString::number(rec._SYS));
    s.MonDIAEdit->setText(QString::number(rec._DIA));
  } else {
    s.MonSYSEdit->setText(QStringLiteral("0"));
    s.MonDIAEdit->setText(QStringLiteral("0"));
  }
  TestMeasEditChange(slot);
}

void TTestMeasForm::CorrectEditChange() {
  if (FTestMeasFilling) return;
  SetStepCorr(FileHandle, static_cast<int16_t>(RoundHalfEven(CorrectEdit->GetValue())));
  CalcTestMeas(FileHandle);
  ShowTestDifferences();
  Changed();
}

void TTestMeasForm::CorrectCombo1Change() {
  if (FTestMeasFilling) return;
  // A ticked but disabled box counts as off. If the switch was on and an edit made the difference
  // insignificant, the call from done finds the box disabled and writes off.
  const bool wanted = CorrectCombo->isEnabled() && CorrectCombo->isChecked();
  const bool before = GetTestMeasCorrEnable(FileHandle) != SFX_FALSE;
  SetTestMeasCorrEnable(FileHandle, wanted ? SFX_TRUE : SFX_FALSE);
  // done calls this on every closing, so comparing with the record's earlier state keeps an
  // untouched dialog from marking the examination changed.
  if (wanted != before) Changed();
}

void TTestMeasForm::done(int result) {
  // Closing settles the correction switch: off while the difference is not significant.
  if (ContentsBuilt()) CorrectCombo1Change();
  // Tested after the switch is settled, because that step can set the flag itself.
  if (FTestMeasFormDataChanged && RefreshData) RefreshData(0);
  QDialog::done(result);
}

}  // namespace pulvo
