/*
 * Lets the user edit one record's analysis settings and writes them back once the device library
 * accepts them. PrepareFormData must come first: it keeps the file handle and fills the controls.
 * EditAnalyse then loops over showing, reading the controls and checking, and only after an
 * accepted check writes the settings and the aorta length. Most numeric fields run through a table
 * of bindings that Spin fills while the controls are built. The settings panel can be lent to
 * another window and put back, so the members that read the controls work wherever the panel
 * stands.
 */
#include "preparation/edit_analise_form.h"

#include "controls/bp_spin_edit.h"
#include "preparation/aorta_length.h"
#include "records/lib_records.h"
#include "records/minutes.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/message_box.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

QTimeEdit* TimePicker(QWidget* parent, const char* name) {
  auto* edit = new QTimeEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

QLabel* Text(QWidget* parent, const char* text) { return new QLabel(TranslateText(text), parent); }

// Splits a minute count since midnight into hour and minute for the picker: 430 becomes 07:10.
// ToMinutes is the way back.
QTime ToTime(int16_t minutes) {
  const TimeOfDay t = MinutesToTime(minutes);
  return QTime(static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()));
}

int16_t ToMinutes(const QTime& time) {
  return TimeToMinutes(TimeOfDay(std::chrono::hours(time.hour()) + std::chrono::minutes(time.minute())));
}

}  // namespace

TEditAnaliseForm::TEditAnaliseForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("EditAnaliseForm"));
  setWindowTitle(TranslateText("Analysis parameters"));
  // EditAnalyse shows the dialog through this function object rather than calling exec() itself,
  // so a replacement only has to return a dialog result.
  ShowModal = [this] { return exec(); };
}

// Builds the controls and, through Spin, the binding table. A second run would append a second set
// of bindings, so callers go through EnsureContents and never call this directly.
void TEditAnaliseForm::BuildContents() {
  // Everything that is to travel with the borrowed panel has to be a child of DataPanel or of a
  // box inside it. The aorta length and the buttons are children of the dialog and stay behind.
  DataPanel = new QWidget(this);
  DataPanel->setObjectName(QStringLiteral("DataPanel"));
  auto* data = new QVBoxLayout(DataPanel);

  // Periods, habituation and double readings.
  auto* periods = new QGridLayout;
  A_Day_FromDTP = TimePicker(DataPanel, "A_Day_FromDTP");
  A_Day_ToDTP = TimePicker(DataPanel, "A_Day_ToDTP");
  A_Spec_FromDTP = TimePicker(DataPanel, "A_Spec_FromDTP");
  A_Spec_ToDTP = TimePicker(DataPanel, "A_Spec_ToDTP");
  A_Morn_FromDTP = TimePicker(DataPanel, "A_Morn_FromDTP");
  A_Morn_ToDTP = TimePicker(DataPanel, "A_Morn_ToDTP");
  // Each row pairs a caption with its two pickers, so the loop lays out all three periods alike.
  // The pickers are not in the binding table; PrepareFormData and GetAnalyseFormData handle them
  // one by one.
  const std::tuple<const char*, QTimeEdit*, QTimeEdit*> rows[] = {{N_("Daytime"), A_Day_FromDTP, A_Day_ToDTP},
                                                                  {N_("Special period"), A_Spec_FromDTP, A_Spec_ToDTP},
                                                                  {N_("Morning period"), A_Morn_FromDTP, A_Morn_ToDTP}};
  int row = 0;
  for (const auto& [caption, from, to] : rows) {
    periods->addWidget(Text(DataPanel, caption), row, 0);
    periods->addWidget(Text(DataPanel, N_("From")), row, 1);
    periods->addWidget(from, row, 2);
    periods->addWidget(Text(DataPanel, N_("Until")), row, 3);
    periods->addWidget(to, row, 4);
    ++row;
  }
  // This edit continues in the grid row after the three periods, since row has reached 3 here.
  // Spin binds it to its settings field, so it needs no line of its own when the form is filled or
  // read.
  A_AdaptPeriodSE = Spin(DataPanel, "A_AdaptPeriodSE", 0, 4, 1, &TAnalyseSettings::AdaptPeriod);
  A_AdaptPeriodSE->SetValue(0);
  periods->addWidget(Text(DataPanel, N_("Habituation period")), row, 0);
  periods->addWidget(A_AdaptPeriodSE, row, 2);
  periods->addWidget(Text(DataPanel, N_("Hours")), row, 3);
  ++row;
  A_DubletProcCB = new QComboBox(DataPanel);
  A_DubletProcCB->setObjectName(QStringLiteral("A_DubletProcCB"));
  // The order of the items is the stored value: index 0 is written as 0 and index 1 as 1.
  // Reordering them would change the meaning of existing records.
  A_DubletProcCB->addItems({TranslateText("Disabled"), TranslateText("Exclude")});
  A_DubletProcCB->setCurrentIndex(1);
  periods->addWidget(Text(DataPanel, N_("Double readings")), row, 0);
  periods->addWidget(A_DubletProcCB, row, 2, 1, 3);
  periods->setColumnStretch(5, 1);
  data->addLayout(periods);

  // Cut-offs of valid readings.
  auto* cutoffs = new QGroupBox(TranslateText("Cutoff threshold"), DataPanel);
  auto* cut = new QGridLayout(cutoffs);
  cut->addWidget(Text(cutoffs, N_("Min.")), 0, 1);
  cut->addWidget(Text(cutoffs, N_("Max.")), 0, 2);
  A_iSYS_MinSE = Spin(cutoffs, "A_iSYS_MinSE", 30, 200, 5, &TAnalyseSettings::iSYS_Min);
  A_iSYS_MaxSE = Spin(cutoffs, "A_iSYS_MaxSE", 150, 300, 5, &TAnalyseSettings::iSYS_Max);
  A_iDIA_MinSE = Spin(cutoffs, "A_iDIA_MinSE", 10, 180, 5, &TAnalyseSettings::iDIA_Min);
  A_iDIA_MaxSE = Spin(cutoffs, "A_iDIA_MaxSE", 20, 240, 5, &TAnalyseSettings::iDIA_Max);
  A_iPP_MinSE = Spin(cutoffs, "A_iPP_MinSE", 10, 180, 5, &TAnalyseSettings::iPP_Min);
  A_iPP_MaxSE = Spin(cutoffs, "A_iPP_MaxSE", 30, 300, 5, &TAnalyseSettings::iPP_Max);
  A_iHRT_MinSE = Spin(cutoffs, "A_iHRT_MinSE", 20, 200, 5, &TAnalyseSettings::iHRT_Min);
  A_iHRT_MaxSE = Spin(cutoffs, "A_iHRT_MaxSE", 20, 300, 5, &TAnalyseSettings::iHRT_Max);
  // The last two numbers of a row are the values the pair starts with. They stand only until
  // PrepareFormData writes the settings through the bindings.
  const std::tuple<const char*, TBPSpinEdit*, TBPSpinEdit*, const char*, int, int> cutRows[] = {
      {N_("Systolic BP"), A_iSYS_MinSE, A_iSYS_MaxSE, N_("mmHg"), 60, 150},
      {N_("Diastolic BP"), A_iDIA_MinSE, A_iDIA_MaxSE, N_("mmHg"), 10, 20},
      {N_("Pulse Pressure"), A_iPP_MinSE, A_iPP_MaxSE, N_("mmHg"), 20, 30},
      {N_("Heart Rate"), A_iHRT_MinSE, A_iHRT_MaxSE, N_("Beats/min"), 20, 20}};
  row = 1;
  for (const auto& [caption, min, max, unit, minDefault, maxDefault] : cutRows) {
    cut->addWidget(Text(cutoffs, caption), row, 0);
    cut->addWidget(min, row, 1);
    cut->addWidget(max, row, 2);
    cut->addWidget(Text(cutoffs, unit), row, 3);
    min->SetValue(static_cast<float>(minDefault));
    max->SetValue(static_cast<float>(maxDefault));
    ++row;
  }
  data->addWidget(cutoffs);

  // Limits by period.
  auto* limits = new QGridLayout;
  limits->addWidget(Text(DataPanel, N_("Day")), 0, 1);
  limits->addWidget(Text(DataPanel, N_("Night")), 0, 2);
  limits->addWidget(Text(DataPanel, N_("Special")), 0, 3);
  using F = int16_t TAnalyseSettings::*;
  // One line of the limits table with its day, night and special columns. The three arrays run in
  // the same column order, so an index picks the object name, the settings field and the class
  // member that belong together.
  struct LimitRow {
    const char* caption;
    int min, max;
    std::array<const char*, 3> names;
    std::array<F, 3> fields;
    // Addresses of the class's own widget pointers, because the edits do not exist yet when the
    // table is made; the loop below fills the members through them.
    std::array<TBPSpinEdit**, 3> edits;
  };
  const LimitRow limitRows[] = {
      {N_("Hypertension SYS limit:"), 80, 200,
       {"A_HBnd_iSYS_Max_DaySE", "A_HBnd_iSYS_Max_NightSE", "A_HBnd_iSYS_Max_SpecSE"},
       {&TAnalyseSettings::HBnd_iSYS_Max_Day, &TAnalyseSettings::HBnd_iSYS_Max_Night, &TAnalyseSettings::HBnd_iSYS_Max_Spec},
       {&A_HBnd_iSYS_Max_DaySE, &A_HBnd_iSYS_Max_NightSE, &A_HBnd_iSYS_Max_SpecSE}},
      {N_("Hypertension DIA limit:"), 20, 140,
       {"A_HBnd_iDIA_Max_DaySE", "A_HBnd_iDIA_Max_NightSE", "A_HBnd_iDIA_Max_SpecSE"},
       {&TAnalyseSettings::HBnd_iDIA_Max_Day, &TAnalyseSettings::HBnd_iDIA_Max_Night, &TAnalyseSettings::HBnd_iDIA_Max_Spec},
       {&A_HBnd_iDIA_Max_DaySE, &A_HBnd_iDIA_Max_NightSE, &A_HBnd_iDIA_Max_SpecSE}},
      {N_("Hypotension SYS limit:"), 20, 200,
       {"A_HBnd_iSYS_Min_DaySE", "A_HBnd_iSYS_Min_NightSE", "A_HBnd_iSYS_Min_SpecSE"},
       {&TAnalyseSettings::HBnd_iSYS_Min_Day, &TAnalyseSettings::HBnd_iSYS_Min_Night, &TAnalyseSettings::HBnd_iSYS_Min_Spec},
       {&A_HBnd_iSYS_Min_DaySE, &A_HBnd_iSYS_Min_NightSE, &A_HBnd_iSYS_Min_SpecSE}},
      {N_("Hypotension DIA limit:"), 20, 100,
       {"A_HBnd_iDIA_Min_DaySE", "A_HBnd_iDIA_Min_NightSE", "A_HBnd_iDIA_Min_SpecSE"},
       {&TAnalyseSettings::HBnd_iDIA_Min_Day, &TAnalyseSettings::HBnd_iDIA_Min_Night, &TAnalyseSettings::HBnd_iDIA_Min_Spec},
       {&A_HBnd_iDIA_Min_DaySE, &A_HBnd_iDIA_Min_NightSE, &A_HBnd_iDIA_Min_SpecSE}},
  };
  row = 1;
  for (const LimitRow& r : limitRows) {
    limits->addWidget(Text(DataPanel, r.caption), row, 0);
    for (int c = 0; c < 3; ++c) {
      // Four rows of three columns give twelve edits. Each is bound to the field of its column, so
      // a wrong order in the table would store a night limit as a day limit without any error.
      TBPSpinEdit* edit = Spin(DataPanel, r.names[static_cast<size_t>(c)], r.min, r.max, 5, r.fields[static_cast<size_t>(c)]);
      edit->SetValue(static_cast<float>(r.min));
      *r.edits[static_cast<size_t>(c)] = edit;
      // Column 0 holds the caption, so day, night and special go to columns 1 to 3, under the
      // headings set above.
      limits->addWidget(edit, row, c + 1);
    }
    ++row;
  }
  data->addLayout(limits);

  // The aorta length, outside the panel the wizard borrows (its patient page has its own).
  auto* aorta = new QHBoxLayout;
  // This edit is not made by Spin and therefore has no binding: it belongs to no field of the
  // settings record. StoreAortaLength writes it separately.
  AortaEdit = new TBPSpinEdit(this);
  AortaEdit->setObjectName(QStringLiteral("AortaEdit"));
  // Enter in a field confirms the dialog, as "Apply" does.
  AortaEdit->SetEnterToForm(true);
  SetupAortaEdit(*AortaEdit);
  aorta->addWidget(Text(this, N_("Length of aorta (cm)")));
  aorta->addWidget(AortaEdit);
  aorta->addStretch(1);

  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton(TranslateText("Apply"), this);
  auto* cancel = new QPushButton(TranslateText("Cancel"), this);
  apply->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  // Accepting only ends the modal loop. The values are checked afterwards in EditAnalyse, which
  // shows the dialog again when they are refused.
  connect(apply, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The layout is kept in a member because RestoreDataPanel has to put the panel back into it.
  FLayout = new QVBoxLayout(this);
  FLayout->addWidget(DataPanel);
  FLayout->addLayout(aorta);
  FLayout->addLayout(buttons);
}

TEditAnaliseForm::~TEditAnaliseForm() = default;

// Makes a whole-number edit and records which settings field it belongs to. A new numeric setting
// needs only a call of this function: PrepareFormData and GetAnalyseFormData reach it through
// FBindings.
TBPSpinEdit* TEditAnaliseForm::Spin(QWidget* parent, const char* name, int min, int max, int step,
                                    int16_t TAnalyseSettings::*field) {
  auto* edit = new TBPSpinEdit(parent);
  edit->SetEnterToForm(true);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetValueType(bpInteger);
  edit->SetRangeControl(false);
  edit->SetMinValue(static_cast<float>(min));
  edit->SetMaxValue(static_cast<float>(max));
  edit->SetDelta(static_cast<float>(step));
  FBindings.push_back({edit, field});
  return edit;
}

void TEditAnaliseForm::PrepareFormData(int32_t fileHandle) {
  EnsureContents();
  FFileHandle = fileHandle;
  // The program's settings are assigned first and the record's are read over them. Without this
  // assignment, a value the record does not supply would stay as the previously opened record left
  // it.
  FAnalyseSettings = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(fileHandle, FAnalyseSettings);
  for (const TBinding& b : FBindings) b.edit->SetValue(FAnalyseSettings.*b.field);
  // Any stored value other than 0 is shown as "Exclude", the same two-way split that
  // GetAnalyseFormData uses.
  A_DubletProcCB->setCurrentIndex(FAnalyseSettings.DubletProc == 0 ? 0 : 1);
  A_Day_FromDTP->setTime(ToTime(FAnalyseSettings.DAY_From));
  A_Day_ToDTP->setTime(ToTime(FAnalyseSettings.DAY_To));
  A_Spec_FromDTP->setTime(ToTime(FAnalyseSettings.SPEC_From));
  A_Spec_ToDTP->setTime(ToTime(FAnalyseSettings.SPEC_To));
  A_Morn_FromDTP->setTime(ToTime(FAnalyseSettings.MORN_From));
  A_Morn_ToDTP->setTime(ToTime(FAnalyseSettings.MORN_To));
  ShowAortaLength(*AortaEdit, GetAortaLen(fileHandle));
}

// Changes only FAnalyseSettings; the record is untouched until SetupAnalyse. IsSettingsParamValid
// and SetupAnalyse both work on that copy, so this must run before them.
void TEditAnaliseForm::GetAnalyseFormData() {
  EnsureContents();
  // A value typed but not yet taken counts; the panel may stand on the wizard's page.
  for (const TBinding& b : FBindings) b.edit->ApplyValue();
  // The edits hold floating-point values while the settings are 16-bit whole numbers, hence the
  // rounding before the cast.
  for (const TBinding& b : FBindings) FAnalyseSettings.*b.field = static_cast<int16_t>(RoundHalfEven(b.edit->GetValue()));
  // Only index 0 stores 0; any other index, including -1 for no selection, stores 1.
  FAnalyseSettings.DubletProc = static_cast<int16_t>(A_DubletProcCB->currentIndex() == 0 ? 0 : 1);
  FAnalyseSettings.DAY_From = ToMinutes(A_Day_FromDTP->time());
  FAnalyseSettings.DAY_To = ToMinutes(A_Day_ToDTP->time());
  FAnalyseSettings.SPEC_From = ToMinutes(A_Spec_FromDTP->time());
  FAnalyseSettings.SPEC_To = ToMinutes(A_Spec_ToDTP->time());
  FAnalyseSettings.MORN_From = ToMinutes(A_Morn_FromDTP->time());
  FAnalyseSettings.MORN_To = ToMinutes(A_Morn_ToDTP->time());
}

// Tries the entered day and special periods on a local copy of the record's measurement info, so a
// refusal leaves the record as it was. The morning period, the cut-offs and the limits take no
// part in this check. A record whose info cannot be read counts as invalid.
bool TEditAnaliseForm::IsSettingsParamValid() {
  TBPInfoLib info;
  if (GetMeasInfo(FFileHandle, &info) == SFX_FALSE) return false;
  info._ActivePeriodFrom = FAnalyseSettings.DAY_From;
  info._ActivePeriodTo = FAnalyseSettings.DAY_To;
  info._SpecialPeriodFrom = FAnalyseSettings.SPEC_From;
  info._SpecialPeriodTo = FAnalyseSettings.SPEC_To;
  return ValidBPInitTime(&info) != SFX_FALSE;
}

// Writes without checking, so callers ask IsSettingsParamValid first.
void TEditAnaliseForm::SetupAnalyse() { WriteAnalyseSettingsToFile(FAnalyseSettings, FFileHandle); }

// An aorta length outside what the pulse-wave velocity accepts means none; the record is only touched
// when the length changed, so that opening and applying the dialog marks nothing as changed.
void TEditAnaliseForm::StoreAortaLength() {
  EnsureContents();
  // Takes over text that is still being typed; otherwise AortaLengthOf could read the value from
  // before the edit.
  AortaEdit->ApplyValue();
  const int length = AortaLengthOf(*AortaEdit);
  // A typed 15 yields 0, so for a record that already holds 0 nothing is written.
  if (length != GetAortaLen(FFileHandle)) SetAortaLen(FFileHandle, length);
}

// Needs PrepareFormData beforehand for the handle and the shown values. After a refusal the dialog
// opens again with the user's entries, because nothing refills the controls inside the loop.
bool TEditAnaliseForm::EditAnalyse() {
  for (;;) {
    if (ShowModal() != QDialog::Accepted) {
      // The focus request is dropped on both ways out, so it serves one call. It survives a
      // refusal, and the reopened dialog focuses the aorta length again.
      FFocusAorta = false;
      return false;
    }
    GetAnalyseFormData();
    if (IsSettingsParamValid()) break;
    ShowMessageBox(TranslateText("Incorrect values!"), TranslateText("Error"), MB_ICONERROR);
  }
  FFocusAorta = false;
  // Both writes come after the loop, so cancelling after a refusal leaves the record unchanged
  // even though FAnalyseSettings already holds the refused values.
  SetupAnalyse();
  StoreAortaLength();
  return true;
}

// Only notes the request; showEvent carries it out. It has to be called before EditAnalyse.
void TEditAnaliseForm::FocusAortaLength() { FFocusAorta = true; }

QWidget* TEditAnaliseForm::SettingsPanel() {
  EnsureContents();
  return DataPanel;
}

// Does nothing when the panel was never built or is already at home, so it may be called without
// knowing whether the panel was lent.
void TEditAnaliseForm::RestoreDataPanel() {
  if (DataPanel == nullptr || DataPanel->parentWidget() == this) return;
  DataPanel->setParent(this);
  // Position 0 puts the panel back above the aorta length and the buttons.
  FLayout->insertWidget(0, DataPanel);
  // Qt hides a widget when its parent changes, so it must be shown explicitly.
  DataPanel->show();
}

void TEditAnaliseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FFocusAorta) AortaEdit->SetFocus();
}

}  // namespace pulvo
