/*
 * Leads the user through patient data and analysis settings, copying between the examination
 * window's controls in FExam and its own. Showing the wizard loads the patient page and restarts
 * it. Next on that page stores the data back into the window, and the analysis step then derives
 * blood-pressure limits from the stored values. The analysis page has no settings controls of its
 * own: it borrows the panel of FAnalysis while it is shown and returns it on leaving or closing.
 * ShowStep reacts to page changes, and validateCurrentPage does the storing.
 */
#include "preparation/exam_wizard.h"

#include "controls/bp_spin_edit.h"
#include "exam/exam_parser.h"
#include "preparation/aorta_length.h"
#include "preparation/auto_bp_limits.h"
#include "preparation/edit_analise_form.h"
#include "ui/message_box.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// What stands between the asterisk of a field that changes the processing and its caption.
const QString kStarSeparator = QStringLiteral("  ");

QString Starred(const char* caption) { return QStringLiteral("*") + kStarSeparator + TranslateText(caption); }

int Rounded(const TBPCustomSpinEdit* edit) { return static_cast<int>(RoundHalfEven(edit->GetValue())); }

}  // namespace

TExamWizard::TExamWizard(QWidget* parent) : TDeferredContents<QWizard>(parent) {
  setObjectName(QStringLiteral("ExamWizard"));
  setWindowTitle(TranslateText("Data Preparation Wizard"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage, true);
  setButtonText(QWizard::BackButton, TranslateText("< &Back"));
  setButtonText(QWizard::NextButton, TranslateText("&Next >"));
  setButtonText(QWizard::FinishButton, TranslateText("&Finish"));
  setButtonText(QWizard::CancelButton, TranslateText("Cancel"));
  // Enter goes forward (Next, Finish on the last page) wherever the focus is: Back and Cancel never take
  // it, not even when they hold the focus.
  for (QWizard::WizardButton which : {QWizard::BackButton, QWizard::CancelButton})
    if (auto* b = qobject_cast<QPushButton*>(button(which))) b->setAutoDefault(false);
  // Room for the analysis dialog's panel on the analysis page.
  setMinimumSize(620, 700);
  // ShowStep hangs on the signal rather than on a button, so Next, Back and restart all pass
  // through it.
  connect(this, &QWizard::currentIdChanged, this, &TExamWizard::ShowStep);
}

TExamWizard::~TExamWizard() = default;

// Creates the pages empty of record data; LoadPatientPage fills the patient fields each time the
// wizard opens.
void TExamWizard::BuildContents() {
  WizardPageWelcome = new QWizardPage;
  WizardPageWelcome->setTitle(TranslateText("Data Preparation Wizard"));
  LabWelcome = new QLabel(WizardPageWelcome);
  (new QVBoxLayout(WizardPageWelcome))->addWidget(LabWelcome);

  WizardPageParams = new QWizardPage;
  WizardPageParams->setTitle(TranslateText("Specify patient data"));
  WizardPageParams->setSubTitle(TranslateText("* - fields that influence the data processing"));
  auto* grid = new QGridLayout(WizardPageParams);
  grid->addWidget(new QLabel(TranslateText("Previous value in file"), WizardPageParams), 0, 2);
  auto spin = [this](const char* name) {
    auto* edit = new TBPSpinEdit(WizardPageParams);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetValueType(bpInteger);
    // This fires for values set by the program as well as by the user, which is why FormShow
    // clears FModified after loading.
    connect(edit, &TBPCustomSpinEdit::Change, this, [this] { FModified = true; });
    return edit;
  };
  auto list = [this](const char* name) {
    auto* box = new QComboBox(WizardPageParams);
    box->setObjectName(QString::fromLatin1(name));
    connect(box, &QComboBox::currentIndexChanged, this, [this] { FModified = true; });
    return box;
  };
  SexEdit = list("SexEdit");
  AgeEdit = spin("AgeEdit");
  HeightEdit = spin("HeightEdit");
  AortaEdit = spin("AortaEdit");
  // Only this edit gets fixed bounds here. The other number fields take theirs from the window's
  // fields in CopyControlValue, which the aorta length does not go through.
  SetupAortaEdit(*AortaEdit);
  WeightEdit = spin("WeightEdit");
  ArmEdit = list("ArmEdit");
  ArmCircum = spin("ArmCircum");
  MangetaEdit = list("MangetaEdit");
  SleepQEdit = list("SleepQEdit");
  struct Row {
    QString caption;
    QWidget* edit;
    // The address of the label member, because the label itself is only created in the loop below.
    QLabel** help;
  };
  const Row rows[] = {
      {Starred("Sex"), SexEdit, &LabSexHelp},
      {Starred("Age (years)"), AgeEdit, &LabAgeHelp},
      {Starred("Height (cm)"), HeightEdit, &LabHeightHelp},
      {Starred("Length of aorta (cm)"), AortaEdit, &LabAortaLenHelp},
      {Starred("Weight (kg)"), WeightEdit, &LabWeightHelp},
      {Starred("Arm (L/R)"), ArmEdit, &LabArmHelp},
      {TranslateText("Arm circumference"), ArmCircum, &LabArmCircumHelp},
      {Starred("Cuff size"), MangetaEdit, &LabCuffHelp},
      {TranslateText("Sleep quality"), SleepQEdit, &LabSleepQualHelp},
  };
  // Row 0 already holds the heading of the file-value column.
  int r = 1;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(row.caption, WizardPageParams), r, 0);
    grid->addWidget(row.edit, r, 1);
    *row.help = new QLabel(TranslateText("Value in file"), WizardPageParams);
    grid->addWidget(*row.help, r, 2);
    ++r;
  }
  grid->setColumnStretch(2, 1);
  // After nine rows r is 10, an empty row that takes the spare height and keeps the fields
  // together at the top.
  grid->setRowStretch(r, 1);

  WizardPageAnalis = new QWizardPage;
  // The layout is kept because the borrowed panel is added to it and removed from it at each
  // visit.
  FAnalisLayout = new QVBoxLayout(WizardPageAnalis);
  AnalisSubTitle = new QLabel(WizardPageAnalis);
  AnalisSubTitle->setWordWrap(true);
  FAnalisLayout->addWidget(AnalisSubTitle);

  // This page is registered but stays empty, and nextId leads past it.
  WizardPageValidMeas = new QWizardPage;
  WizardPageFinish = new QWizardPage;
  LabFinish = new QLabel(WizardPageFinish);
  (new QVBoxLayout(WizardPageFinish))->addWidget(LabFinish);

  setPage(stWelcome, WizardPageWelcome);
  setPage(stParams, WizardPageParams);
  setPage(stAnalis, WizardPageAnalis);
  setPage(stValidMeas, WizardPageValidMeas);
  setPage(stFinish, WizardPageFinish);
  setStartId(stWelcome);
}

void TExamWizard::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Reloading then would discard what the user has entered.
  if (!event->spontaneous()) FormShow();
  QWizard::showEvent(event);
}

// Resets the wizard for the current record. The order matters: fields are loaded before the first
// page appears, and the modified mark is cleared last.
void TExamWizard::FormShow() {
  EnsureContents();
  LoadPatientPage();
  // Forgetting the last step before restart makes the first page count as a forward step, with no
  // earlier page to leave.
  FShownStep = -1;
  restart();
  LabWelcome->setText(TranslateText("Press \"Next\" to start the Wizard") + u'.');
  // The copying above set it through the fields' change events.
  FModified = false;
  // No age is known until StorePatientPage has run.
  FPatAge = -1;
}

// Fixes the path from welcome through patient data and analysis to finish. The -1 tells QWizard
// that the page is the last one, so it offers Finish instead of Next.
int TExamWizard::nextId() const {
  switch (currentId()) {
    case stWelcome: return stParams;
    case stParams: return stAnalis;
    // The valid-readings step is never shown: Next passes over it.
    case stAnalis:
    case stValidMeas: return stFinish;
    default: return -1;
  }
}

// QWizard calls this for Next and Finish but not for Back, so going back stores nothing. Returning
// false keeps the user on the page.
bool TExamWizard::validateCurrentPage() {
  FForwardStepDirection = true;
  switch (currentId()) {
    // The store has to happen before the analysis step appears, because that step computes its
    // limits from the window's fields.
    case stParams: StorePatientPage(); return true;
    case stAnalis: return ApplyAnalysisSettings();
    default: return true;
  }
}

void TExamWizard::ShowStep(int id) {
  // A restart first leaves the wizard without a page, which QWizard signals as -1.
  if (id < 0) return;
  FForwardStepDirection = id > FShownStep;
  // The panel goes home whether the user leaves forwards or backwards.
  if (FShownStep == stAnalis && id != stAnalis) DetachAnalysisPanel();
  FStep = id;
  FShownStep = id;
  if (id == stAnalis) {
    // Runs at each arrival, also when coming back from the finish page: the settings are read from
    // the record again and, with enough patient data, the automatic limits are laid over them.
    ShowAnalysisStep();
    AttachAnalysisPanel();
  } else if (id == stFinish) {
    WizardPageFinish->setTitle(TranslateText("ABPM test parameters have been successfully defined") + u'.');
    LabFinish->setText(TranslateText("Press \"Finish\" to exit the Wizard") + u'.');
  }
}

void TExamWizard::done(int result) {
  // Covers Finish and Cancel alike. Without it, closing on the analysis page would leave the
  // analysis dialog without its settings panel.
  DetachAnalysisPanel();
  QWizard::done(result);
}

// ---- Patient page --------------------------------------------------------------------------------------

void TExamWizard::CopyControlValue(QObject* source, QObject* destination, bool toExam) {
  // Copies one control into another of the same kind; the source's type decides how, and the
  // destination is expected to match it. A control that the window does not have is skipped.
  if (source == nullptr || destination == nullptr) return;
  if (auto* from = qobject_cast<QComboBox*>(source)) {
    auto* to = qobject_cast<QComboBox*>(destination);
    // The list is copied along with the selection, so an index means the same entry on both sides.
    QStringList items;
    for (int i = 0; i < from->count(); ++i) items << from->itemText(i);
    to->clear();
    to->addItems(items);
    to->setCurrentIndex(from->currentIndex());
  } else if (auto* fromSpin = qobject_cast<TBPCustomSpinEdit*>(source)) {
    auto* to = qobject_cast<TBPCustomSpinEdit*>(destination);
    // The bounds first, widest first, so that none clamps the other on the way.
    to->SetMinValue(std::min(to->MinValue(), fromSpin->MinValue()));
    // Going from 0..100 to 120..250, the minimum stays 0, the maximum becomes 250 and then the
    // minimum 120. From 120..250 to 0..100, the minimum drops to 0 before the maximum becomes 100.
    // The lower bound never passes the upper one.
    to->SetMaxValue(fromSpin->MaxValue());
    to->SetMinValue(fromSpin->MinValue());
    to->SetMinRangeValue(fromSpin->MinRangeValue());
    to->SetMaxRangeValue(fromSpin->MaxRangeValue());
    to->SetValue(fromSpin->GetValue());
    to->SetIsEmpty(fromSpin->IsEmpty());
  }
  // The window keeps its parser's display text in step with its own fields.
  if (toExam && FExam.PatDataEditChange) FExam.PatDataEditChange(destination);
}

void TExamWizard::LoadPatientPage() {
  struct Field {
    QObject* exam;
    QObject* wizard;
    TBaseParam param;
    QLabel* help;
  };
  // The aorta length is missing from this table because it comes as a number, AortaLengthInFile,
  // and is loaded separately below.
  const Field fields[] = {
      {FExam.SexEdit, SexEdit, parSex, LabSexHelp},           {FExam.AgeEdit, AgeEdit, parAge, LabAgeHelp},
      {FExam.HeightEdit, HeightEdit, parHeight, LabHeightHelp}, {FExam.WeightEdit, WeightEdit, parWeight, LabWeightHelp},
      {FExam.ArmEdit, ArmEdit, parArm, LabArmHelp},           {FExam.ArmCircum, ArmCircum, parArmCircum, LabArmCircumHelp},
      {FExam.MangetaEdit, MangetaEdit, parCuffSize, LabCuffHelp},
      {FExam.SleepQEdit, SleepQEdit, parSleepQualNight, LabSleepQualHelp},
  };
  for (const Field& f : fields) {
    CopyControlValue(f.exam, f.wizard, false);
    f.help->clear();
    // The help label has been cleared by now, so without a parser it stays blank instead of
    // keeping text from the previous record.
    if (FExam.ExamParser == nullptr) continue;
    const TParamStatusAndValue& status = FExam.ExamParser->BadBaseParams()[f.param];
    // Only a parameter marked bad gets a note: the text found in the file, or that there was none.
    if (status.IsBad) f.help->setText(status.Value.isEmpty() ? TranslateText("Value is absent") : status.Value);
  }
  // A record without an aorta length starts without one, never with the previous record's.
  ShowAortaLength(*AortaEdit, FExam.AortaLengthInFile);
  // The test is on the field, not the number: a file value of 15 leaves the field empty and is
  // reported as absent.
  LabAortaLenHelp->setText(AortaEdit->IsEmpty() ? TranslateText("Value is absent") : QString::number(FExam.AortaLengthInFile));
}

void TExamWizard::StorePatientPage() {
  EnsureContents();
  // Tells the parser whether a parameter is still missing. A number field is bad when empty; a
  // list is bad at index 0 or -1, so its first entry counts as no choice.
  auto bad = [this](TBaseParam param, bool isBad) {
    if (FExam.ExamParser != nullptr) FExam.ExamParser->SetBadBaseParamStatus(param, isBad);
  };
  CopyControlValue(AgeEdit, FExam.AgeEdit, true);
  bad(parAge, AgeEdit->IsEmpty());
  // ShowAnalysisStep uses this age to decide whether to name the children's table.
  FPatAge = Rounded(AgeEdit);
  CopyControlValue(SexEdit, FExam.SexEdit, true);
  bad(parSex, SexEdit->currentIndex() <= 0);
  CopyControlValue(HeightEdit, FExam.HeightEdit, true);
  bad(parHeight, HeightEdit->IsEmpty());
  CopyControlValue(WeightEdit, FExam.WeightEdit, true);
  bad(parWeight, WeightEdit->IsEmpty());
  CopyControlValue(ArmEdit, FExam.ArmEdit, true);
  bad(parArm, ArmEdit->currentIndex() <= 0);
  CopyControlValue(ArmCircum, FExam.ArmCircum, true);
  bad(parArmCircum, ArmCircum->IsEmpty());
  // An aorta length outside 20..100, or none, is 0: the record has no aorta length. The window gets the
  // number itself (the field would show 0 as its range bound).
  const int aorta = AortaLengthOf(*AortaEdit);
  // Clears an unusable entry on the page too: a typed 15 turns into an empty field here and the
  // text 0 in the window.
  if (!AortaEdit->IsEmpty() && aorta == 0) ShowAortaLength(*AortaEdit, 0);
  if (FExam.AortaEdit != nullptr) FExam.AortaEdit->setText(QString::number(aorta));
  CopyControlValue(MangetaEdit, FExam.MangetaEdit, true);
  bad(parCuffSize, MangetaEdit->currentIndex() <= 0);
  CopyControlValue(SleepQEdit, FExam.SleepQEdit, true);
  bad(parSleepQualNight, SleepQEdit->currentIndex() <= 0);
}

// ---- Analysis page -------------------------------------------------------------------------------------

bool TExamWizard::IsPatientDataSufficient() const {
  EnsureContents();
  // Age and sex are needed at any age, because the hypotension limits depend on both.
  if (AgeEdit->IsEmpty() || SexEdit->currentIndex() <= 0) return false;
  // Height only selects the children's bands. A patient of 30 without a height is sufficient, one
  // of 12 is not.
  return Rounded(AgeEdit) >= 18 || !HeightEdit->IsEmpty();
}

void TExamWizard::SetSubTitle(const QString& text, const QColor& color) {
  AnalisSubTitle->setText(text);
  // The colour's name is its hex form, so QColor(0, 128, 0) gives "color: #008000;".
  AnalisSubTitle->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void TExamWizard::ShowAnalysisStep() {
  EnsureContents();
  if (FAnalysis == nullptr) return;
  // The record's settings come first, because the automatic limits replace only some of them and
  // the no-limit values are derived from the loaded cut-offs.
  FAnalysis->PrepareFormData(FExam.FileHandle);
  WizardPageAnalis->setTitle(FAnalysis->windowTitle());
  if (IsPatientDataSufficient()) {
    QString text = TranslateText("BP limits have been automatically adjusted");
    if (FPatAge < 18) text += u' ' + TranslateText(kChildrenLimitsSource);
    SetSubTitle(text, QColor(0, 128, 0));
    // Must follow SetSubTitle: for a child under 13 it appends a sentence to the subtitle, which
    // SetSubTitle would overwrite.
    ApplyAutoBPLimits();
  } else {
    // Here the limits loaded by PrepareFormData remain as they are.
    SetSubTitle(TranslateText("Default BP limits") + QStringLiteral(" (") + TranslateText("Insufficient patient data") + u')',
                QColor(255, 0, 0));
  }
}

void TExamWizard::ApplyAutoBPLimits() {
  EnsureContents();
  // The window's fields, which the patient page has just written.
  const TBPCustomSpinEdit* age = FExam.AgeEdit != nullptr ? FExam.AgeEdit : AgeEdit;
  const TBPCustomSpinEdit* height = FExam.HeightEdit != nullptr ? FExam.HeightEdit : HeightEdit;
  const QComboBox* sex = FExam.SexEdit != nullptr ? FExam.SexEdit : SexEdit;
  const int years = Rounded(age);
  // Index 1 of the sex list is male and any other takes the female column. A girl of 12 at 150 cm
  // gets upper limits of 129/84 by day and 112/66 by night, and lower limits of 0.
  const TAutoBPLimits limits = AutoBPLimits(years, Rounded(height), sex->currentIndex() == 1);
  SetWizardBPLimits(0, limits.Upper.SysDay, limits.Upper.DiaDay, limits.Upper.SysNight, limits.Upper.DiaNight);
  SetWizardBPLimits(1, limits.Lower.SysDay, limits.Lower.DiaDay, limits.Lower.SysNight, limits.Lower.DiaNight);
  // Below 13 the table has no hypotension limits, so the ones shown are mere placeholders and the
  // doctor is asked to set them.
  if (years < 13)
    AnalisSubTitle->setText(AnalisSubTitle->text() + QStringLiteral(".  ") +
                            TranslateText("Hypotension limit must be corrected by the doctor").toUpper() + u'.');
}

// Writes the day and night limits into the borrowed panel's edits: kind 0 for hypertension, any
// other kind for hypotension. The special-period limits keep the values loaded from the settings.
// Nothing reaches the record until ApplyAnalysisSettings.
void TExamWizard::SetWizardBPLimits(int kind, int sysDay, int diaDay, int sysNight, int diaNight) {
  if (FAnalysis == nullptr) return;
  TEditAnaliseForm& f = *FAnalysis;
  f.EnsureContents();
  if (kind == 0) {
    f.A_HBnd_iSYS_Max_DaySE->SetValue(static_cast<float>(sysDay));
    f.A_HBnd_iDIA_Max_DaySE->SetValue(static_cast<float>(diaDay));
    f.A_HBnd_iSYS_Max_NightSE->SetValue(static_cast<float>(sysNight));
    f.A_HBnd_iDIA_Max_NightSE->SetValue(static_cast<float>(diaNight));
    return;
  }
  // No hypotension limit: one below the lowest valid value, so that no valid reading falls below it.
  const int noSys = Rounded(f.A_iSYS_MinSE) - 1;
  const int noDia = Rounded(f.A_iDIA_MinSE) - 1;
  f.A_HBnd_iSYS_Min_DaySE->SetValue(static_cast<float>(sysDay != 0 ? sysDay : noSys));
  f.A_HBnd_iDIA_Min_DaySE->SetValue(static_cast<float>(diaDay != 0 ? diaDay : noDia));
  f.A_HBnd_iSYS_Min_NightSE->SetValue(static_cast<float>(sysNight != 0 ? sysNight : noSys));
  f.A_HBnd_iDIA_Min_NightSE->SetValue(static_cast<float>(diaNight != 0 ? diaNight : noDia));
}

// Follows the same order as the dialog's own EditAnalyse: read the controls, check, then write.
// The aorta length is not written here, since the patient page hands it to the window. Without an
// analysis form there is nothing to apply and the step passes.
bool TExamWizard::ApplyAnalysisSettings() {
  if (FAnalysis == nullptr) return true;
  FAnalysis->GetAnalyseFormData();
  if (!FAnalysis->IsSettingsParamValid()) {
    ShowMessageBox(TranslateText("Incorrect values!"), TranslateText("Error"), MB_ICONERROR);
    return false;
  }
  FAnalysis->SetupAnalyse();
  // The optional callback runs only after the settings are in the open record, so its receiver can
  // already read them there.
  if (EditAnaliseSettings) EditAnaliseSettings();
  return true;
}

void TExamWizard::AttachAnalysisPanel() {
  // AnalisPanel is set exactly while the panel is borrowed, so a second call changes nothing.
  if (FAnalysis == nullptr || AnalisPanel != nullptr) return;
  AnalisPanel = FAnalysis->SettingsPanel();
  AnalisPanel->setParent(WizardPageAnalis);
  FAnalisLayout->addWidget(AnalisPanel, 1);
  // Changing the parent has hidden the panel.
  AnalisPanel->show();
}

// Called on leaving the page and again on closing; the null pointer makes the later call harmless.
void TExamWizard::DetachAnalysisPanel() {
  if (FAnalysis == nullptr || AnalisPanel == nullptr) return;
  // Taken out of this layout before RestoreDataPanel inserts it into the dialog's own.
  FAnalisLayout->removeWidget(AnalisPanel);
  FAnalysis->RestoreDataPanel();
  AnalisPanel = nullptr;
}

}  // namespace pulvo
