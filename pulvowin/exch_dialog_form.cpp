/*
 * Runs the wizard that reads a monitor's data or programs a monitor. Next counts FStep and starts
 * the work of that step on the TMonitorExch component; the component reports back through the
 * handlers set in BindMonitorEvents, which switch pages and enable the buttons. Reading goes from
 * connecting to the state page, the save and the result, while programming has an edit page before
 * the upload. The component lives from FormShow to FormClose, so FMonitor is null outside that
 * span. FExchangeResult becomes true only after a successful save or upload and is what ShowModal
 * returns.
 */
#include "exch_dialog_form.h"

#include "exchange/exchange_icons.h"
#include "exchange/interface_list_form.h"
#include "exchange/interface_order.h"
#include "ftdi_latency.h"
#include "gdt_io.h"
#include "program_forms.h"
#include "select_append_mode_form.h"
#include "settings/bp_config.h"
#include "reports/patient_diary_form.h"
#include "ui/bp_intervals_form.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "util/dates.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

const QColor kDarkBlue(0, 61, 110);
const QColor kDarkRed(186, 0, 0);

// Used for the error text when the user leaves the port choice or the append question, so that
// both end like an interrupted exchange.
constexpr uint8_t kStateUserBreak = 21;
constexpr uint8_t kStateBrokenStructure = 57;

const char* const kBrokenStructureLines[] = {
    N_("The structure of monitoring results is broken."),
    N_("For data safety, remove the memory card from the device."),
    N_("Contact the customer service of company \"Nimbrel\""),
    N_("to restore the results of monitoring."),
};

// Each line is translated by itself and then joined, so the lines of the table above have to stay
// whole entries for translation.
QString BrokenStructureText() {
  QStringList lines;
  for (const char* line : kBrokenStructureLines) lines << TranslateText(line);
  return lines.join(u'\n');
}

QString YesNo(bool value) { return (value ? TranslateText("Yes") : TranslateText("No")); }

QString StateText(uint8_t state) { return TranslateText(DeviceResultText(state)); }

// Either integration can be absent, so the pointer has to be tested before each use, as the
// callers below do. The wizard does not own these objects.
TMicard* Micard() { return Forms().Micard.get(); }
TBPConnect* BPConnect() { return Forms().BPConnect.get(); }

// "Family P. P." of an information system's patient.
QString ShortPatientName(const QString& family, const QString& personal, const QString& patronymic) {
  return family + u' ' + personal.left(1) + QStringLiteral(". ") + patronymic.left(1) + u'.';
}

QLabel* Heading(const char* text, QWidget* parent) { return new QLabel(TranslateText(text), parent); }

QLabel* Value(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  // Changes one role in a copy of the widget's own palette, which leaves its other colours as they
  // were.
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

}  // namespace

// ---- Small pieces -----------------------------------------------------------------------------------

TLimitSpinEdit::TLimitSpinEdit(QWidget* parent) : QSpinBox(parent) {
  // The spin box range is deliberately wider than the limits given to SetLimits. A number outside
  // the limits can thus be typed and is reported by CheckLimits or DoValidDate, where a narrow
  // range would refuse or alter it silently.
  setRange(0, 99999);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void TLimitSpinEdit::SetLimits(int minValue, int maxValue) {
  // Only stores the limits for the later checks. Neither the spin box range nor the present value
  // changes.
  FMinValue = minValue;
  FMaxValue = maxValue;
}

QString LockStateText(int lockState, const QString& monType) {
  static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$"));
  // A version of three numbers after the marker is packed into one number for comparison. 2.1.5
  // gives 2 * 65536 + 1 * 256 + 5 = 131333 and returns no text whatever the lock state; 2.1.6
  // gives 131334 and goes on to the table. A type without the marker, or with other text after it,
  // also goes on to the table.
  const qsizetype marker = monType.indexOf(QStringLiteral("Vendal-"));
  if (marker >= 0) {
    const QRegularExpressionMatch m = version.match(monType.mid(marker + 7).trimmed());
    if (m.hasMatch()) {
      const qint64 number = m.captured(1).toLongLong() * 65536 + m.captured(2).toLongLong() * 256 + m.captured(3).toLongLong();
      if (number <= 131333) return {};
    }
  }
  // State 1 has no text, which callers take as nothing to report. The texts are returned
  // untranslated, and ShowBPInfoState compares the result with the default one before deciding
  // what to show.
  switch (lockState) {
    case 1: return {};
    case 2: return QStringLiteral(N_("Time exceeded 2 min"));
    case 3: return QStringLiteral(N_("Pressure reached the maximum level"));
    case 4: return QStringLiteral(N_("Pressure exceeded the limit value"));
    case 5: return QStringLiteral(N_("Time-out"));
    case 6: return QStringLiteral(N_("Protective pause < 30 sec"));
    case 7: return QStringLiteral(N_("Hardware failure"));
    case 8: return QStringLiteral(N_("Could not adjust the offset in the main channel offset above the permissible"));
    case 9: return QStringLiteral(N_("Could not adjust the offset in the main channel offset below the allowable"));
    case 10: return QStringLiteral(N_("Could not adjust the offset in the guard channel offset above the permissible"));
    case 11: return QStringLiteral(N_("Could not adjust the offset in the guard channel offset below the allowable"));
    default: return QStringLiteral("<UNKNOWN>");
  }
}

QString FilterTestId(const QString& text) {
  // Filters first and cuts afterwards, so dropped characters do not use up the five places: "ab-12
  // 3x" becomes "ab123". Only ASCII letters and digits pass. Applying it to its own result changes
  // nothing, which the handler of IdEdit depends on.
  QString id;
  for (QChar c : text)
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) id += c;
  return id.left(5);
}

// ---- Creation ---------------------------------------------------------------------------------------

TExchDialogForm::TExchDialogForm(QWidget* parent, TMonitorLibrary* library)
    : QDialog(parent), FLibrary(library != nullptr ? *library : MonitorLib()) {
  setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                 ~Qt::WindowContextHelpButtonHint);
  AddSpecIntervals = DefaultAddBPInfo();
  DevFilter = {kAllPortKinds, kAllGenerations};
  // This is the default chooser; it can be replaced from outside, and ChooseConnection uses
  // whatever is set when Next is pressed.
  ChooseInterface = [this](const TInterfacePortFilter& filter, TPortDeviceType& kind, int16_t& port) {
    return ExecuteInterfaceList(filter, kind, port, this);
  };

  // The pages and the buttons have to exist before BeginMess at the end, which writes to the
  // message page and sets the state of the buttons and of CB_AutoSearch.
  Pages = new QStackedWidget(this);
  BuildMessagePage();
  BuildStatePage();
  BuildProgPage();

  CB_AutoSearch = new QCheckBox(TranslateText("Autosearching for USB devices"), this);
  CB_ABPM_Wizard = new QCheckBox(TranslateText("Start Data Preparation Wizard"), this);
  DiaryBtn = new QPushButton(TranslateText("Patient`s history"), this);
  DiaryBtn->setObjectName(QStringLiteral("DiaryBtn"));
  DiaryBtn->hide();
  BackBtn = new QPushButton(TranslateText("<<  Back"), this);
  NextBtn = new QPushButton(TranslateText("Next >>"), this);
  CancelBtn = new QPushButton(TranslateText("Cancel"), this);
  // Enter always goes forward, wherever the focus is: a button other than Next never takes Enter, not
  // even "<<  Back" when it holds the focus after Next was disabled during the operation.
  for (QPushButton* b : {DiaryBtn, BackBtn, CancelBtn}) b->setAutoDefault(false);
  NextBtn->setDefault(true);
  auto* bottom = new QHBoxLayout;
  auto* checks = new QVBoxLayout;
  checks->addWidget(CB_AutoSearch);
  checks->addWidget(CB_ABPM_Wizard);
  bottom->addLayout(checks);
  bottom->addWidget(DiaryBtn);
  bottom->addStretch();
  bottom->addWidget(BackBtn);
  bottom->addWidget(NextBtn);
  bottom->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages, 1);
  layout->addLayout(bottom);
  setFixedSize(780, 560);

  connect(NextBtn, &QPushButton::clicked, this, &TExchDialogForm::Next);
  connect(BackBtn, &QPushButton::clicked, this, &TExchDialogForm::Prev);
  connect(CancelBtn, &QPushButton::clicked, this, &TExchDialogForm::Cancel);
  connect(DiaryBtn, &QPushButton::clicked, this, &TExchDialogForm::ShowDiary);

  // The stored option counts only in the Russian interface. In other languages the box stays
  // unchecked, and FormClose leaves the option alone.
  CB_ABPM_Wizard->setChecked(LanguageCode == QLatin1String("ru") && SystemOptions.ABPM_Wizard);
  SetExchangeMode(emReading);
  BeginMess();
}

TExchDialogForm::~TExchDialogForm() {
  // Override cursors belong to the application, so a busy cursor left behind here would outlive
  // the dialog.
  if (FBusyCursor) QApplication::restoreOverrideCursor();
  if (!FMonitor.isNull()) {
    // No component call runs while the wizard is destroyed.
    delete FMonitor.data();
  }
}

void TExchDialogForm::BuildMessagePage() {
  MessagePage = new QWidget(Pages);
  auto* picture = new QLabel(MessagePage);
  picture->setPixmap(ExchangePicture(QSize(180, 180)));
  MessageLabel = new QLabel(MessagePage);
  MessageLabel->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 15, true));
  MessageLabel->setAlignment(Qt::AlignCenter);
  MessageLabel->setWordWrap(true);
  auto* layout = new QHBoxLayout(MessagePage);
  layout->addWidget(picture);
  layout->addWidget(MessageLabel, 1);
  Pages->addWidget(MessagePage);
}

void TExchDialogForm::BuildStatePage() {
  StatePage = new QWidget(Pages);
  StateMonitorCaption = Value(StatePage);
  auto* captionPanel = new QFrame(StatePage);
  captionPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  CaptionLabel = new QLabel(captionPanel);
  CaptionLabel->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 15, true));
  CaptionLabel->setAlignment(Qt::AlignCenter);
  CaptionLabel->setWordWrap(true);
  (new QVBoxLayout(captionPanel))->addWidget(CaptionLabel);

  auto* patient = new QGroupBox(StatePage);
  auto* pg = new QGridLayout(patient);
  int row = 0;
  // The row counter is captured by reference and shared by both grids, so it has to be set back to
  // 0 before the second group is filled.
  const auto addRow = [&](QGridLayout* grid, QLabel* heading, QLabel* value) {
    grid->addWidget(heading, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  };
  vTestID = Value(patient);
  vPatName = Value(patient);
  vAge = Value(patient);
  vDate = Value(patient);
  vTime = Value(patient);
  vNTrial = Value(patient);
  vLock = Value(patient);
  hAge = Heading(N_("Age (years)"), patient);
  hLock = Heading(N_("Emergency lock state"), patient);
  addRow(pg, Heading(N_("Test ID"), patient), vTestID);
  addRow(pg, Heading(N_("Patient name"), patient), vPatName);
  addRow(pg, hAge, vAge);
  addRow(pg, Heading(N_("Date of initialization"), patient), vDate);
  addRow(pg, Heading(N_("Time of initialization"), patient), vTime);
  addRow(pg, Heading(N_("Number of readings"), patient), vNTrial);
  addRow(pg, hLock, vLock);
  hWarning = Value(patient);
  SetTextColour(hWarning, QPalette::WindowText, kDarkRed);
  hWarning->setWordWrap(true);
  lWarn1 = new QLabel(patient);
  lWarn2 = new QLabel(patient);
  lWarn3 = new QLabel(patient);
  pg->addWidget(hWarning, row++, 0, 1, 2);
  for (QLabel* line : {lWarn1, lWarn2, lWarn3}) {
    line->setWordWrap(true);
    SetTextColour(line, QPalette::WindowText, kDarkRed);
    pg->addWidget(line, row++, 0, 1, 2);
  }
  pg->setRowStretch(row, 1);

  auto* mode = new QGroupBox(StatePage);
  auto* mg = new QGridLayout(mode);
  row = 0;
  vSound = Value(mode);
  vIndication = Value(mode);
  vLongAnalyse = Value(mode);
  vPrognose = Value(mode);
  vChild = Value(mode);
  vOrto = Value(mode);
  vAuscult = Value(mode);
  vVerif = Value(mode);
  vProtected = Value(mode);
  hLongAnalyse = Heading(N_("Established mode"), mode);
  hPrognose = Heading(N_("Prognosis Mode (nighttime)"), mode);
  hChild = Heading(N_("Child mode"), mode);
  hOrto = Heading(N_("Orthostatism trigger"), mode);
  hAuscult = Heading(N_("Addl auscultatory method"), mode);
  hVerif = Heading(N_("Begin monitoring in verification mode"), mode);
  hProtected = Heading(N_("Disable advanced features"), mode);
  addRow(mg, Heading(N_("Sound"), mode), vSound);
  addRow(mg, Heading(N_("Show pressure values"), mode), vIndication);
  addRow(mg, hLongAnalyse, vLongAnalyse);
  addRow(mg, hPrognose, vPrognose);
  addRow(mg, hChild, vChild);
  addRow(mg, hOrto, vOrto);
  addRow(mg, hAuscult, vAuscult);
  addRow(mg, hVerif, vVerif);
  addRow(mg, hProtected, vProtected);
  mg->setRowStretch(row, 1);
  // Both prognosis labels stay hidden. ShowBPInfoState still fills and enables them but does not
  // show them.
  hPrognose->hide();
  vPrognose->hide();

  Gauge = new QProgressBar(StatePage);
  Gauge->setRange(0, 100);
  Gauge->hide();
  auto* blocks = new QHBoxLayout;
  blocks->addWidget(patient, 2);
  blocks->addWidget(mode, 3);
  auto* layout = new QVBoxLayout(StatePage);
  layout->addWidget(StateMonitorCaption);
  layout->addWidget(captionPanel);
  layout->addLayout(blocks, 1);
  layout->addWidget(Gauge);
  Pages->addWidget(StatePage);
}

void TExchDialogForm::BuildProgPage() {
  ProgPage = new QWidget(Pages);
  ProgMonitorCaption = Value(ProgPage);

  auto* patient = new QGroupBox(ProgPage);
  auto* pg = new QGridLayout(patient);
  IdEdit = new QLineEdit(patient);
  IdEdit->setObjectName(QStringLiteral("IdEdit"));
  NameEdit = new QLineEdit(patient);
  NameEdit->setMaxLength(16);
  AgeEdit = new QSpinBox(patient);
  // The range matches the uint8_t that SetMonitorData passes to the component, so the cast there
  // loses nothing.
  AgeEdit->setRange(0, 255);
  hProgAge = Heading(N_("Age (years)"), patient);
  DateEdit = new QDateEdit(patient);
  DateEdit->setCalendarPopup(true);
  DateEdit->setLocale(InterfaceLocale());
  DateEdit->setDisplayFormat(ShortDateFormat());
  TimeEdit = new QTimeEdit(patient);
  TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
  pg->addWidget(Heading(N_("Test ID"), patient), 0, 0);
  pg->addWidget(IdEdit, 0, 1, 1, 2);
  pg->addWidget(Heading(N_("Patient name"), patient), 1, 0);
  pg->addWidget(NameEdit, 1, 1, 1, 2);
  pg->addWidget(hProgAge, 2, 0);
  pg->addWidget(AgeEdit, 2, 1);
  pg->addWidget(Heading(N_("Initialization, date and time"), patient), 3, 0, 1, 3);
  pg->addWidget(DateEdit, 4, 1);
  pg->addWidget(TimeEdit, 4, 2);
  pg->setRowStretch(5, 1);

  auto* schedule = new QGroupBox(ProgPage);
  auto* sg = new QGridLayout(schedule);
  DayEdit = new TLimitSpinEdit(schedule);
  NightEdit = new TLimitSpinEdit(schedule);
  SpecEdit = new TLimitSpinEdit(schedule);
  // Provisional limits; EditBPInfo replaces them with the device's own for these three edits. The
  // threshold keeps its 1 to 255.
  for (TLimitSpinEdit* e : {DayEdit, NightEdit, SpecEdit}) e->SetLimits(0, 255);
  ThresholdEdit = new TLimitSpinEdit(schedule);
  ThresholdEdit->SetLimits(1, 255);
  const auto timeEdit = [schedule] {
    auto* e = new QTimeEdit(schedule);
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    return e;
  };
  DayFromEdit = timeEdit();
  DayToEdit = timeEdit();
  SpecFromEdit = timeEdit();
  SpecToEdit = timeEdit();
  hSpecInterval = Heading(N_("Special"), schedule);
  hSpecFrom = Heading(N_("Special period from"), schedule);
  hSpecTo = Heading(N_("Until"), schedule);
  hThreshold = Heading(N_("Threshold for start of confirming measurement (%)"), schedule);
  hThreshold->setWordWrap(true);
  AddSpecButton = new QPushButton(TranslateText("Additional special intervals"), schedule);
  sg->addWidget(Heading(N_("Between reading interval (min)"), schedule), 0, 0, 1, 4);
  sg->addWidget(Heading(N_("Day"), schedule), 1, 0);
  sg->addWidget(DayEdit, 1, 1);
  sg->addWidget(Heading(N_("Night"), schedule), 1, 2);
  sg->addWidget(NightEdit, 1, 3);
  sg->addWidget(hSpecInterval, 2, 0);
  sg->addWidget(SpecEdit, 2, 1);
  sg->addWidget(Heading(N_("Daytime from"), schedule), 3, 0);
  sg->addWidget(DayFromEdit, 3, 1);
  sg->addWidget(Heading(N_("Until"), schedule), 3, 2);
  sg->addWidget(DayToEdit, 3, 3);
  sg->addWidget(hSpecFrom, 4, 0);
  sg->addWidget(SpecFromEdit, 4, 1);
  sg->addWidget(hSpecTo, 4, 2);
  sg->addWidget(SpecToEdit, 4, 3);
  sg->addWidget(hThreshold, 5, 0, 1, 3);
  sg->addWidget(ThresholdEdit, 5, 3);
  sg->addWidget(AddSpecButton, 6, 0, 1, 4);

  auto* mode = new QGroupBox(ProgPage);
  auto* mg = new QGridLayout(mode);
  CBSound = new QCheckBox(TranslateText("Sound"), mode);
  CBIndication = new QCheckBox(TranslateText("Show pressure values"), mode);
  CBOrto = new QCheckBox(TranslateText("Orthostatism trigger"), mode);
  CBAuscult = new QCheckBox(TranslateText("Addl auscultatory method"), mode);
  CBVerif = new QCheckBox(TranslateText("Begin monitoring in verification mode"), mode);
  CBProtected = new QCheckBox(TranslateText("Disable advanced features"), mode);
  ModePanel = new QFrame(mode);
  RBLongAnalyse = new QRadioButton(TranslateText("Sphygmogram registration"), ModePanel);
  RBMeasure = new QRadioButton(TranslateText("BP measurement"), ModePanel);
  RBMeasure->setChecked(true);
  auto* modeLayout = new QVBoxLayout(ModePanel);
  modeLayout->setContentsMargins(0, 0, 0, 0);
  modeLayout->addWidget(RBLongAnalyse);
  modeLayout->addWidget(RBMeasure);
  hDeflation = Heading(N_("Deflation speed selection"), mode);
  DeflationBox = new QComboBox(mode);
  DeflationBox->addItem(TranslateText("Auto"));
  for (int i = 1; i <= 8; ++i) DeflationBox->addItem(QString::number(i));
  mg->addWidget(CBSound, 0, 0);
  mg->addWidget(CBIndication, 1, 0);
  mg->addWidget(CBOrto, 2, 0);
  mg->addWidget(CBAuscult, 0, 1);
  mg->addWidget(CBVerif, 1, 1);
  mg->addWidget(CBProtected, 2, 1);
  mg->addWidget(ModePanel, 0, 2, 2, 1);
  mg->addWidget(hDeflation, 2, 2);
  mg->addWidget(DeflationBox, 2, 3);

  auto* top = new QHBoxLayout;
  top->addWidget(patient, 1);
  top->addWidget(schedule, 1);
  auto* layout = new QVBoxLayout(ProgPage);
  layout->addWidget(ProgMonitorCaption);
  layout->addLayout(top);
  layout->addWidget(mode);
  layout->addStretch();
  Pages->addWidget(ProgPage);

  connect(IdEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    // setText fires textChanged again, this time with filtered text. The second pass finds nothing
    // to change, which ends the recursion.
    const QString id = FilterTestId(text);
    if (id != text) IdEdit->setText(id);
  });
  connect(ThresholdEdit, &QSpinBox::valueChanged, this, &TExchDialogForm::UpdateThresholdColour);
  connect(AddSpecButton, &QPushButton::clicked, this, &TExchDialogForm::EditAddSpecIntervals);
  // The filter sees these edits lose the focus and starts the limit check from there.
  for (TLimitSpinEdit* e : {DayEdit, NightEdit, SpecEdit, ThresholdEdit}) e->installEventFilter(this);
}

// ---- Properties -------------------------------------------------------------------------------------

void TExchDialogForm::SetExchangeMode(uint8_t mode) {
  // The mode is only stored here. FormShow hands it to the component, so it has to be set before
  // the dialog is shown.
  FExchangeMode = mode;
  if (mode == emReading) setWindowTitle(TranslateText("Download the monitor data"));
  if (mode == emProgramming) setWindowTitle(TranslateText("Programming the monitor"));
}

QString TExchDialogForm::FilePath() const { return FFilePath.isEmpty() ? ExeDir() : FFilePath; }

QString TExchDialogForm::FileName() const {
  // After closing there is no component, and the name kept from the save is returned. While the
  // component exists the name is worked out from the current patient identifier, or it is the
  // temporary file when an information system asked for the reading.
  if (FMonitor.isNull()) return FFileName;
  if (ReadForInformationSystem()) return TMicard::TempKvfFile();
  return MonitorDataFileName(FilePath(), FMonitor->PatID());
}

bool TExchDialogForm::ReadForInformationSystem() const {
  // One of the two integrations with a reading task is enough. The answer depends on their present
  // task and can change while the wizard is open.
  return (Micard() != nullptr && Micard()->Task == mtResult) || (BPConnect() != nullptr && BPConnect()->Command == cmMonRead);
}

bool TExchDialogForm::ProgramForInformationSystem() const {
  return (Micard() != nullptr && Micard()->Task == mtExam) || (BPConnect() != nullptr && BPConnect()->Command == cmMonSetup);
}

bool TExchDialogForm::HasInformationSystemTask() const {
  return (Micard() != nullptr && Micard()->Task != mtUnknown) || (BPConnect() != nullptr && BPConnect()->Command != cmUnknown);
}

// ---- Messages ---------------------------------------------------------------------------------------

void TExchDialogForm::ShowMess(const QString& text, const QColor& color) {
  Pages->setCurrentWidget(MessagePage);
  MessageLabel->setText(text);
  SetTextColour(MessageLabel, QPalette::WindowText, color);
}

void TExchDialogForm::ShowWait(const QString& text) {
  // Only Cancel stays usable while the search runs, and it goes to Cancel(), which breaks off an
  // active process.
  ShowMess(text, kDarkBlue);
  NextBtn->setEnabled(false);
  BackBtn->setEnabled(false);
  CancelBtn->setEnabled(true);
}

void TExchDialogForm::ShowError(const QString& text) {
  // From an error the user can go back to the first page or leave. FStep is not touched here; Back
  // resets it through BeginMess.
  ShowMess(text, kDarkRed);
  NextBtn->setEnabled(false);
  BackBtn->setEnabled(true);
  CancelBtn->setEnabled(true);
}

void TExchDialogForm::BeginMess() {
  ShowMess(TranslateText("Connect monitor to the PC. Turn it ON and press <Next> button"), kDarkBlue);
  BackBtn->setEnabled(false);
  NextBtn->setEnabled(true);
  NextBtn->setText(TranslateText("Next >>"));
  CancelBtn->setEnabled(true);
  // The next press of Next has to count as step 1, so the step and both result flags start afresh
  // here. The component itself is kept and will be opened again.
  FStep = 0;
  FExchangeResult = false;
  FMonitorStateDefined = false;
  CB_AutoSearch->setVisible(true);
}

// ---- Showing and closing ----------------------------------------------------------------------------

int TExchDialogForm::ShowModal() {
  // The dialog code from exec is ignored. Closing the window after a successful transfer therefore
  // still returns 1, even if it was closed with Esc.
  exec();
  return FExchangeResult ? 1 : 0;
}

void TExchDialogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event from the window system, such as after minimising, or one while a component exists
  // must not start the wizard again, since FormShow would create a second component.
  if (event->spontaneous() || !FMonitor.isNull()) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormShow();
}

void TExchDialogForm::FormShow() {
  FClosing = false;
  auto* monitor = new TMonitorExch(this, &FLibrary);
  FMonitor = monitor;
  // PrepareMonitor comes before the binding, so a handler it sets for an event that
  // BindMonitorEvents also assigns is replaced.
  if (PrepareMonitor) PrepareMonitor(*monitor);
  BindMonitorEvents();
  monitor->SetKVFPath(FilePath());
  monitor->SetExchangeMode(FExchangeMode);
  FFileName.clear();
  DiaryBtn->hide();
  CB_ABPM_Wizard->hide();
  // The settings have to be loaded before the next lines read SystemOptions. A COMPort of 0 there
  // means that the port is searched for.
  LoadAllSettings();
  CB_AutoSearch->setChecked(SystemOptions.AutoSearchUSB);
  monitor->SetAutoSearchComPort(SystemOptions.COMPort == 0);
  // Without a port nothing can be opened, so only Cancel remains. This runs after BeginMess has
  // filled the page and replaces its text.
  if (!monitor->COMPortsArePresent()) {
    ShowMess(TranslateText("There are no available COM-ports or the communication cable is not connected to USB port."),
             kDarkRed);
    NextBtn->setEnabled(false);
    BackBtn->setEnabled(false);
    CancelBtn->setEnabled(true);
    FExchangeResult = false;
    FMonitorStateDefined = false;
  }
}

void TExchDialogForm::BindMonitorEvents() {
  // The handlers capture this and may be called while the component is in the middle of an
  // exchange. FormClose detaches them again before the component is released.
  TMonitorExch& m = *FMonitor;
  m.BeforeOpen = [this](uint8_t) {
    ShowWait(TranslateText("Searching for monitor...") + u' ' + TranslateText("To stop press <CANCEL>"));
    FExchangeResult = false;
  };
  m.AfterOpen = [this](uint8_t ws) { AfterOpen(ws); };
  // The mode is a reference, and the user's answer goes back to the component through it.
  m.OnAppend = [this](uint8_t, const QString& fileName, uint8_t& mode) { OnAppend(fileName, mode); };
  m.BeforeDataSave = [this](uint8_t) {
    ShowBPInfoState(TranslateText("Downloading the data..."), kDarkBlue, true, 2);
    FExchangeResult = false;
  };
  m.OnChangePercent = [this](uint8_t, uint8_t percent) { Gauge->setValue(percent); };
  m.AfterDataSave = [this](uint8_t ws) { AfterDataSave(ws); };
  m.BeforeSetupMonitor = [this](uint8_t) {
    // An upload can follow an opening that left the state undefined. The component now holds the
    // values from the edit page, so the state page may show them.
    FMonitorStateDefined = true;
    ShowBPInfoState(TranslateText("Uploading the monitor..."), kDarkBlue, true, 2);
    FExchangeResult = false;
  };
  m.AfterSetupMonitor = [this](uint8_t ws) { AfterSetupMonitor(ws); };
  m.OnBeginProcess = [this](uint8_t) {
    // Qt stacks override cursors. The flag keeps to a single one, so one restore is enough even if
    // the begin event comes twice.
    if (!FBusyCursor) QApplication::setOverrideCursor(Qt::BusyCursor);
    FBusyCursor = true;
  };
  m.OnEndProcess = [this](uint8_t) {
    if (FBusyCursor) QApplication::restoreOverrideCursor();
    FBusyCursor = false;
  };
  // Lets the window repaint and take clicks during an exchange, which is how Cancel can reach
  // UserBreak. It also means that button handlers can run inside a call to the component.
  m.OnProcessing = [](uint8_t) { QCoreApplication::processEvents(QEventLoop::AllEvents); };
  m.OnGetNewID = FOnGetNewID;
  m.SortDevInterfaces = SortDevInterfacesLib;
}

void TExchDialogForm::done(int result) {
  // Every way out of the dialog passes here, so the settings are saved and the component is
  // released before exec returns.
  FormClose();
  QDialog::done(result);
}

void TExchDialogForm::FormClose() {
  FClosing = true;
  SystemOptions.AutoSearchUSB = CB_AutoSearch->isChecked();
  // The box is offered only in Russian and is unchecked elsewhere; storing it in another language
  // would switch the option off.
  if (LanguageCode == QLatin1String("ru")) SystemOptions.ABPM_Wizard = CB_ABPM_Wizard->isChecked();
  SaveSystemSettings();
  if (FMonitor.isNull()) return;
  TMonitorExch* monitor = FMonitor.data();
  // Cleared before CloseMonitor so that Next, Cancel and a repeated FormClose already treat the
  // component as gone.
  FMonitor = nullptr;
  monitor->CloseMonitor();
  // The component may be inside one of its own calls (a close from a handler it fired): it is freed once
  // that call has returned, and fires nothing at the wizard meanwhile.
  for (TMonitorEvent* event : {&monitor->OnPortSet, &monitor->OnUserBreak, &monitor->BeforeOpen, &monitor->AfterOpen,
                               &monitor->BeforeDataSave, &monitor->AfterDataSave, &monitor->BeforeSetupMonitor,
                               &monitor->AfterSetupMonitor, &monitor->OnBeginProcess, &monitor->OnProcessing})
    *event = nullptr;
  monitor->OnChangePercent = nullptr;
  // A question still open in the component gets a definite answer, cancel, instead of meeting an
  // empty handler.
  monitor->OnAppend = [](uint8_t, const QString&, uint8_t& mode) { mode = amCancel; };
  monitor->OnGetNewID = nullptr;
  monitor->deleteLater();
  // OnEndProcess has just been detached and can no longer take the busy cursor away.
  if (FBusyCursor) QApplication::restoreOverrideCursor();
  FBusyCursor = false;
}

void TExchDialogForm::CloseSoon() {
  // Used from inside a component event, where closing at once would tear down the exchange under
  // its caller. FClosing blocks Next until the timer fires, and the visibility test covers a
  // dialog closed by other means meanwhile.
  FClosing = true;
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) done(QDialog::Rejected);
  });
}

// Esc and the window's close button arrive here. They go through Cancel, so an active exchange is
// interrupted first and the window stays open.
void TExchDialogForm::reject() { Cancel(); }

// ---- Buttons ----------------------------------------------------------------------------------------

void TExchDialogForm::Next() {
  // The timer of CloseSoon may still be pending, or the component may be missing after closing; a
  // press of Next then does nothing.
  if (FClosing || FMonitor.isNull()) return;
  CB_AutoSearch->setVisible(false);
  // The step is counted before its work starts. Step 1 connects in both modes; step 2 saves when
  // reading and opens the edit page when programming, where step 3 uploads. The last step closes
  // the dialog with Accepted.
  ++FStep;
  if (FStep == 1) {
    if (CB_AutoSearch->isChecked()) {
      OpenUSB();
    } else {
      uint8_t state = 0;
      if (ChooseConnection(state))
        FMonitor->OpenMonitor();
      else
        ShowError(StateText(state));
    }
  } else if (FExchangeMode == emReading && FStep == 2) {
    if (FOnWritingFileOpened) FOnWritingFileOpened();
    // Tested after the FOnWritingFileOpened call, so a flag set during that call still stops the
    // save.
    if (FCloseFlag) {
      done(QDialog::Rejected);
      return;
    }
    // The component names the file it wrote here, before it reports the save.
    FFileName = FileName();
    FMonitor->SaveMonitorData(FFileName);
  } else if (FExchangeMode == emReading && FStep >= 3) {
    done(QDialog::Accepted);
    return;
  } else if (FExchangeMode == emProgramming && FStep == 2) {
    // A failure here is only reported. The edit page opens all the same, with the values the
    // component holds.
    try {
      FMonitor->StandartingBPInfo();
    } catch (const TMonitorExchError& e) {
      AppMessageBox(this, TranslateText(e.what()), TranslateText("Error"), MB_ICONERROR);
    }
    EditBPInfo();
  } else if (FExchangeMode == emProgramming && FStep == 3) {
    bool valid = false;
    // Writing the fields into the component and checking them belong together: if a setter throws,
    // valid stays false and nothing is uploaded.
    try {
      SetMonitorData();
      valid = DoValidDate();
    } catch (const TMonitorExchError& e) {
      AppMessageBox(this, TranslateText(e.what()), TranslateText("Error"), MB_ICONERROR);
    }
    if (valid)
      DoSetup();
    else
      --FStep;
  } else if (FExchangeMode == emProgramming && FStep >= 4) {
    done(QDialog::Accepted);
    return;
  }
  // The calls above can process events and even close the wizard, so from here on only the step
  // and the check box are used and FMonitor is left alone.
  CB_AutoSearch->setVisible(FStep == 0);
}

void TExchDialogForm::Prev() {
  // Back leads to the first page from any step, not to the page before. BeginMess does the reset;
  // what it does not cover, the diary button and the wizard box, is hidden here.
  NextBtn->setEnabled(true);
  NextBtn->setText(TranslateText("Next >>"));
  CancelBtn->setEnabled(true);
  DiaryBtn->hide();
  CB_ABPM_Wizard->hide();
  BeginMess();
}

void TExchDialogForm::Cancel() {
  // While a process is active the first press only asks it to stop, and the window remains to show
  // the outcome. Once nothing is running, Cancel closes the dialog.
  if (!FMonitor.isNull() && FMonitor->ActiveProcess()) {
    FMonitor->UserBreak();
    return;
  }
  done(QDialog::Rejected);
}

void TExchDialogForm::OpenUSB() {
  // Restricts the search to the two USB port kinds, whatever kinds DevFilter allows, but keeps its
  // choice of device platforms.
  FMonitor->OpenUSBMonitor({PortKindBit(pdt_FTDI) | PortKindBit(pdt_HID), DevFilter.PossibleDevicePlatforms});
}

bool TExchDialogForm::ChooseConnection(uint8_t& state) {
  // The stored interface and port are only the proposal. The chooser receives both by reference
  // and changes them to the user's choice, which is not written to the settings here.
  TPortDeviceType kind = static_cast<TPortDeviceType>(SystemOptions.DefaultInterface);
  int16_t port = SystemOptions.COMPort;
  if (!ChooseInterface || !ChooseInterface(DevFilter, kind, port)) {
    state = kStateUserBreak;
    return false;
  }
  if (kind == pdt_COM) LatencyAdvice(port);
  const bool chosen = FLibrary.SetInterfaceAndPort(kind, port);
  // The state is read directly after SetInterfaceAndPort, so that it describes this attempt. The
  // caller turns it into the error text when the choice was not accepted.
  state = FLibrary.GetCurrentWizardState();
  return chosen;
}

void TExchDialogForm::LatencyAdvice(int comPort) {
  const std::optional<int> latency = FtdiLatencyTimer(comPort, SysfsRoot);
  // An unknown value, 0 or 1 needs no advice, while 16 brings up the message. It is only advice:
  // the connection goes on afterwards in any case.
  if (!latency || *latency <= 1) return;
  AppMessageBox(this,
                TranslateText("For stable operation of the device via COM port is recommended to set the parameter in "
                              "the Device Manager COM port # ") +
                    QString::number(comPort) + TranslateText(": Latency Timer = 1. More in the ") + u'"' +
                    TranslateText("User Guide") + u'"',
                TranslateText("Warning"), MB_ICONERROR);
}

// ---- Events of the component ------------------------------------------------------------------------

void TExchDialogForm::AfterOpen(uint8_t ws) {
  TMonitorExch& m = *FMonitor;
  // An opened monitor is not enough; the state has to be a normal one too, or the fields below
  // would be taken from an unusable device.
  if (!(m.MonitorOpened() && m.NormalOpenedState())) {
    ShowError(StateText(ws));
    if (ws == kStateBrokenStructure) AppMessageBox(this, BrokenStructureText(), TranslateText("Error"), MB_ICONERROR);
    return;
  }
  QString caption;
  if (!m.MonTypeShrt().isEmpty()) {
    QString version = m.MonVersion();
    if (OnNormalizeMonVersion) OnNormalizeMonVersion(version);
    caption = TranslateText("Monitor") + QStringLiteral(": ") + TranslateText(m.MonTypeShrt()) + version;
  }
  if (OnNormalizeRev) OnNormalizeRev(caption);
  StateMonitorCaption->setText(caption);
  ProgMonitorCaption->setText(caption);
  // The information system gets the device and the start time already at this point, before the
  // data is saved.
  if (ReadForInformationSystem()) {
    const QString device = m.MonTypeShrt() + m.MonVersion();
    if (Micard() != nullptr && Micard()->Task == mtResult) {
      Micard()->DeviceID = device;
      Micard()->DateTimeInit = m.DateTimeInit();
    }
    if (BPConnect() != nullptr && BPConnect()->Command == cmMonRead) {
      BPConnect()->DeviceID = device;
      BPConnect()->DateTimeInit = m.DateTimeInit();
    }
  }
  // In state 13 the page shows only the caption, because ShowBPInfoState returns before it reads
  // any values.
  FMonitorStateDefined = m.OpenedState() != 13;
  QString text = TranslateText("Monitor contains data") + u':';
  QColor colour = kDarkBlue;
  // Readings still in the monitor take precedence over the state text when programming, since
  // going on would delete them. With NTrial of 0 the states 13 and 16 show their own text instead.
  if (FExchangeMode == emProgramming && m.NTrial() > 0) {
    text = TranslateText("Monitor contains data") + QStringLiteral(": ") + TranslateText("Data will be deleted") +
           QStringLiteral(". ") + TranslateText("Continue?");
    colour = kDarkRed;
  } else if ((FExchangeMode == emProgramming && (m.OpenedState() == 13 || m.OpenedState() == 16)) ||
             (FExchangeMode == emReading && m.OpenedState() == 17)) {
    text = StateText(ws);
  }
  ShowBPInfoState(text, colour, false, 0);
}

void TExchDialogForm::OnAppend(const QString& fileName, uint8_t& mode) {
  // The first source available answers: a function set from outside, the program's shared form, or
  // a form made just for this question.
  if (AskAppendMode) {
    mode = AskAppendMode(fileName);
  } else if (TSelectAppendModeForm* form = Forms().SelectAppendModeForm) {
    mode = form->Execute(fileName, this);
  } else {
    TSelectAppendModeForm question(this);
    mode = question.Execute(fileName, this);
  }
  // A new file needs an identifier from FOnGetNewID. Without that function the choice shows the
  // same error page as a cancelled question, although the mode itself is passed on unchanged.
  if (mode == amCancel || (mode == amNewFile && !FOnGetNewID)) ShowError(StateText(kStateUserBreak));
}

void TExchDialogForm::AfterDataSave(uint8_t ws) {
  Gauge->hide();
  TMonitorExch& m = *FMonitor;
  // A failed save leaves FExchangeResult false, as BeforeDataSave set it.
  if (!m.MonitorDataSaved()) {
    ShowError(StateText(ws));
    return;
  }
  // The result names the file written: the identifier's file, or the one of a new identifier.
  ShowBPInfoState(StateText(ws) + TranslateText(" in file ") + u'"' + QFileInfo(FFileName).fileName() + u'"',
                  kDarkBlue, false, 3);
  // The buttons are changed after ShowBPInfoState, which enables Cancel itself. With Cancel off,
  // Next, now labelled as done, finishes the wizard.
  NextBtn->setText(TranslateText("Done"));
  CB_ABPM_Wizard->setVisible(LanguageCode == QLatin1String("ru") && !ReadForInformationSystem());
  CancelBtn->setEnabled(false);
  FExchangeResult = true;
}

void TExchDialogForm::AfterSetupMonitor(uint8_t ws) {
  Gauge->hide();
  if (!FMonitor->MonitorSetuped()) {
    ShowError(StateText(ws));
    return;
  }
  // This fills the name, date and identifier labels that ShowDiary reads, so the diary button
  // appears only afterwards.
  ShowBPInfoState(TranslateText("Monitor uploaded"), kDarkBlue, false, 3);
  DiaryBtn->show();
  NextBtn->setText(TranslateText("Done"));
  CancelBtn->setEnabled(false);
  FExchangeResult = true;
}

// ---- The state page ---------------------------------------------------------------------------------

void TExchDialogForm::ShowBPInfoState(const QString& caption, const QColor& color, bool showProgress, int stage) {
  Pages->setCurrentWidget(StatePage);
  CaptionLabel->setText(caption);
  SetTextColour(CaptionLabel, QPalette::WindowText, color);
  Gauge->setVisible(showProgress);
  // During a transfer Next and Back are off and only Cancel is left; without progress all three
  // are enabled.
  NextBtn->setEnabled(!showProgress);
  BackBtn->setEnabled(!showProgress);
  CancelBtn->setEnabled(true);

  // All values are emptied and the warnings hidden first. An undefined state then leaves a blank
  // page, and nothing from an earlier monitor remains.
  for (QLabel* v : {vTestID, vPatName, vAge, vDate, vTime, vNTrial, vLock, vSound, vIndication, vLongAnalyse, vPrognose,
                    vChild, vOrto, vAuscult, vVerif, vProtected})
    v->clear();
  for (QLabel* h : {hAge, hPrognose, hOrto, hChild, hAuscult, hVerif}) h->setEnabled(false);
  for (QLabel* l : {hLock, vLock, hWarning, lWarn1, lWarn2, lWarn3}) l->hide();
  if (!FMonitorStateDefined || FMonitor.isNull()) return;

  const TMonitorExch& m = *FMonitor;
  vTestID->setText(m.PatID());
  vPatName->setText(m.PatName());
  // For an information system the monitor holds a number in place of the name, see SetMonitorData.
  // During and after a transfer the full name is therefore taken from the integration; with tasks
  // in both, the second one wins.
  if (HasInformationSystemTask() && (stage == 2 || stage == 3)) {
    QString name;
    if (Micard() != nullptr && Micard()->Task != mtUnknown)
      name = Micard()->PatFamilyName + u' ' + Micard()->PatPersonalName + u' ' + Micard()->PatPatronymicName;
    if (BPConnect() != nullptr && BPConnect()->Command != cmUnknown)
      name = BPConnect()->PatFamilyName + u' ' + BPConnect()->PatPersonalName + u' ' + BPConnect()->PatPatronymicName;
    vPatName->setText(name);
  }
  if (FExchangeMode == emReading && ReadForInformationSystem()) {
    // An integration that has no reading task does not object. One that has must recognise the
    // name stored in the monitor, or the reading is given up.
    const bool accepted = (Micard() == nullptr || Micard()->Task != mtResult || Micard()->CheckPatient(m.PatName())) &&
                          (BPConnect() == nullptr || BPConnect()->Command != cmMonRead ||
                           BPConnect()->CheckPatient(m.PatName()));
    if (!accepted) {
      AppMessageBox(this, TranslateText("Incorrect data"), TranslateText("Error"), MB_ICONERROR);
      // This can run inside a component event, so the closing is deferred. The remaining fields
      // stay blank.
      CloseSoon();
      return;
    }
  }
  hAge->setEnabled(m.StoreAge());
  if (m.StoreAge()) {
    QString age = QString::number(m.PatAge());
    if (m.ChildModeFlag()) age += u'(' + TranslateText("Child mode") + u')';
    vAge->setText(age);
  }
  const QDateTime start = m.DateTimeInit();
  if (start.isValid()) {
    vDate->setText(ShortDateText(start.date()));
    vTime->setText(InterfaceLocale().toString(start.time(), QLocale::ShortFormat));
  }
  vNTrial->setText(QString::number(m.NTrial()));

  const QString lock = LockStateText(m.LockState(), m.MonType());
  vLock->setText(TranslateText(lock));
  // The lock is reported only before programming. An unknown state hides the two state labels but
  // still shows the warning lines.
  if (FExchangeMode == emProgramming && !lock.isEmpty()) {
    const bool known = lock != QLatin1String("<UNKNOWN>");
    vLock->setVisible(known);
    hLock->setVisible(known);
    // States 3 and 4 are the pressure ones. They get the stronger heading and an empty second
    // line, without a hint about resetting the protection.
    const bool pressure = m.LockState() == 3 || m.LockState() == 4;
    hWarning->setText(pressure ? TranslateText("Attention!") : TranslateText("Warning"));
    lWarn1->setText(TranslateText("During last ABPM test the emergency protection of the monitor has worked."));
    lWarn2->setText(pressure ? QString()
                             : m.LockAutoReset()
                                 ? TranslateText("If you continue programming the monitor, the protection will reset.")
                                 : TranslateText("Reset the monitor protection according to the instructions in the "
                                                 "Operations Manual."));
    lWarn3->setText(TranslateText("At the repeated working of the protection it is recommended to call in service."));
    for (QLabel* l : {hWarning, lWarn1, lWarn2, lWarn3}) l->show();
  }

  vSound->setText(YesNo(m.SoundFlag()));
  hProtected->setEnabled(m.IsVendal());
  vProtected->setEnabled(m.IsVendal());
  vProtected->setText(YesNo(m.DevDataProtected() && m.IsVendal()));
  vIndication->setText(YesNo(m.IndicationFlag()));
  hLongAnalyse->setVisible(m.IsLongAnalyse());
  vLongAnalyse->setVisible(m.IsLongAnalyse());
  vLongAnalyse->setText(m.LongAnalyseFlag() ? TranslateText("Sphygmogram registration") : TranslateText("BP measurement"));
  // A function the device lacks shows an empty value beside a greyed heading, so that it is not
  // mistaken for one that is switched off.
  const auto capability = [](QLabel* heading, QLabel* value, bool has, bool flag) {
    heading->setEnabled(has);
    value->setText(has ? YesNo(flag) : QString());
  };
  capability(hPrognose, vPrognose, m.IsPrognose(), m.PrognoseFlag());
  capability(hOrto, vOrto, m.IsEventOrto(), m.EventOrtoFlag());
  capability(hChild, vChild, m.IsChildMode(), m.ChildModeFlag());
  capability(hAuscult, vAuscult, m.IsAuscult(), m.AuscultFlag());
  capability(hVerif, vVerif, m.DisAutoVerif(), m.AutoVerifFlag());

  // hWarning is free in reading mode, because the lock warning above uses it only when
  // programming.
  if (FExchangeMode == emReading && FLibrary.GetCurrentValidInfoCount() != 0) {
    hWarning->setText(BrokenStructureText());
    hWarning->show();
  }
}

// ---- The programming page ---------------------------------------------------------------------------

void TExchDialogForm::EditBPInfo() {
  TMonitorExch& m = *FMonitor;
  Pages->setCurrentWidget(ProgPage);
  // A monitor without a valid start time gets the current one as the proposal.
  const QDateTime start = m.DateTimeInit().isValid() ? m.DateTimeInit() : QDateTime::currentDateTime();
  DateEdit->setDate(start.date());
  TimeEdit->setTime(start.time());
  if (ProgramForInformationSystem()) {
    // A composed name may be longer than the 16 characters of the normal case and would be cut by
    // the edit. It is for display only, as SetMonitorData sends an identifier in its place.
    NameEdit->setMaxLength(32767);
    QString name;
    int age = 0;
    if (Micard() != nullptr && Micard()->Task == mtExam) {
      name = ShortPatientName(Micard()->PatFamilyName, Micard()->PatPersonalName, Micard()->PatPatronymicName);
      age = Micard()->PatAge;
    }
    if (BPConnect() != nullptr && BPConnect()->Command == cmMonSetup) {
      name = ShortPatientName(BPConnect()->PatFamilyName, BPConnect()->PatPersonalName, BPConnect()->PatPatronymicName);
      age = BPConnect()->PatAge;
    }
    NameEdit->setText(name);
    AgeEdit->setValue(age);
  } else {
    // Restores the limit, which an earlier visit to this page may have raised.
    NameEdit->setMaxLength(16);
    NameEdit->setText(m.PatName());
    AgeEdit->setValue(m.PatAge());
  }
  DayEdit->setValue(m.MeasIntervActive());
  NightEdit->setValue(m.MeasIntervPassive());
  DayFromEdit->setTime(m.ActivePeriodFrom());
  DayToEdit->setTime(m.ActivePeriodTo());
  NameEdit->setEnabled(true);
  AgeEdit->setEnabled(true);
  // The data given at the start override the values above. Name and age are locked separately,
  // each only when its own source is filled in.
  if (FInitGDTInfo != nullptr) {
    if (!FInitGDTInfo->PatientNumber().isEmpty()) {
      NameEdit->setMaxLength(32767);
      NameEdit->setText(FInitGDTInfo->MonitorPatientName());
      NameEdit->setEnabled(false);
    }
    const double birth = FInitGDTInfo->GDTPatDataLib._DateOfBirth;
    if (birth != 0) {
      // The birth date is a day count from 30 December 1899, with the time of day as the fraction
      // that floor removes; 36526 is 1 January 2000. A value of 0 means no date was given.
      const QDate born = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(birth)));
      const double days = static_cast<double>(born.daysTo(QDate::currentDate()));
      // Whole years by the mean year length: 5000 days give 13.69 and therefore 13.
      AgeEdit->setValue(static_cast<int>(std::floor(days / 365.25)));
      AgeEdit->setEnabled(false);
    }
  }
  IdEdit->setText(m.PatID());
  SpecEdit->setValue(m.MeasIntervSpecial());
  SpecFromEdit->setTime(m.SpecialPeriodFrom());
  SpecToEdit->setTime(m.SpecialPeriodTo());
  // The edit keeps a value inside its range, as a spin edit does: the library's default record, which
  // has no threshold, shows the lowest one (in the warning colour).
  ThresholdEdit->setValue(std::clamp<int>(m.VrfThreshold(), ThresholdEdit->MinValue(), ThresholdEdit->MaxValue()));
  // Called directly because a spin box emits no valueChanged when the new value equals the old
  // one.
  UpdateThresholdColour();

  // Measuring is the default. The other button takes over only if the monitor has the flag set and
  // the option is enabled, so a disabled option cannot leave the hidden choice active.
  RBMeasure->setChecked(true);
  ModePanel->setVisible(SystemOptions.IsLongAnalyseEnable);
  ModePanel->setEnabled(SystemOptions.IsLongAnalyseEnable && m.IsLongAnalyse());
  if (m.LongAnalyseFlag() && SystemOptions.IsLongAnalyseEnable) RBLongAnalyse->setChecked(true);

  CBSound->setChecked(m.SoundFlag());
  CBProtected->setChecked(m.DevDataProtected() && m.IsVendal());
  CBIndication->setChecked(m.IndicationFlag());
  CBOrto->setChecked(m.EventOrtoFlag());
  CBAuscult->setChecked(m.AuscultFlag());
  CBVerif->setChecked(m.AutoVerifFlag());

  // Narrowing the limits does not touch the values just loaded. One outside the device's range
  // remains visible and is reported by the check.
  for (TLimitSpinEdit* e : {DayEdit, NightEdit, SpecEdit}) e->SetLimits(m.MinMeasInterv(), m.MaxMeasInterv());
  for (QWidget* w : std::initializer_list<QWidget*>{hSpecInterval, SpecEdit, hSpecFrom, SpecFromEdit, hSpecTo, SpecToEdit})
    w->setEnabled(m.IsSpecInterv());
  hThreshold->setEnabled(m.UseThreshold());
  ThresholdEdit->setEnabled(m.UseThreshold());
  CBProtected->setEnabled(m.IsVendal());
  CBOrto->setEnabled(m.IsEventOrto());
  CBAuscult->setEnabled(m.IsAuscult());
  hProgAge->setEnabled(m.StoreAge());
  // Combined with the present state, since an age taken from the birth date above must stay locked
  // even on a device that stores ages.
  AgeEdit->setEnabled(AgeEdit->isEnabled() && m.StoreAge());
  CBVerif->setEnabled(false);
  // Replaces the flag loaded above. The box is checked and locked, so the upload requests
  // verification mode whatever the monitor had before.
  CBVerif->setChecked(true);
  AddSpecButton->setVisible(SystemOptions.AddSpecInterv != 0);
  hDeflation->setVisible(SystemOptions.DefationSpeedSelection);
  DeflationBox->setVisible(SystemOptions.DefationSpeedSelection);
  DeflationBox->setCurrentIndex(0);
  if (NameEdit->isEnabled()) NameEdit->setFocus();
}

void TExchDialogForm::SetMonitorData() {
  TMonitorExch& m = *FMonitor;
  QString name = NameEdit->text();
  // The monitor's name field carries the system's identifier, cut to 16 characters, which is
  // checked against it when the data is read back. If both integrations have a setup task, the
  // second assignment decides.
  if (ProgramForInformationSystem()) {
    if (BPConnect() != nullptr && BPConnect()->Command == cmMonSetup) name = BPConnect()->EventId.left(16);
    if (Micard() != nullptr && Micard()->Task == mtExam) name = Micard()->PatNumber.left(16);
  }
  m.SetPatName(name);
  m.SetPatAge(static_cast<uint8_t>(AgeEdit->value()));
  // Child mode follows from the age alone: 14 sets it and 15 clears it.
  m.SetChildModeFlag(AgeEdit->value() < 15);
  m.SetDateTimeInit(QDateTime(DateEdit->date(), TimeEdit->time()));
  m.SetPatID(IdEdit->text());
  m.SetMeasIntervActive(static_cast<uint16_t>(DayEdit->value()));
  m.SetMeasIntervPassive(static_cast<uint16_t>(NightEdit->value()));
  m.SetMeasIntervSpecial(static_cast<uint16_t>(SpecEdit->value()));
  m.SetActivePeriodFrom(DayFromEdit->time());
  m.SetActivePeriodTo(DayToEdit->time());
  m.SetSpecialPeriodFrom(SpecFromEdit->time());
  m.SetSpecialPeriodTo(SpecToEdit->time());
  m.SetVrfThreshold(static_cast<int16_t>(ThresholdEdit->value()));
  m.SetLongAnalyseFlag(RBLongAnalyse->isChecked());
  m.SetPrognoseFlag(false);
  m.SetSoundFlag(CBSound->isChecked());
  m.SetDevDataProtected(CBProtected->isChecked());
  m.SetIndicationFlag(CBIndication->isChecked());
  m.SetEventOrtoFlag(CBOrto->isChecked());
  m.SetAuscultFlag(CBAuscult->isChecked());
  m.SetAutoVerifFlag(CBVerif->isChecked());
  // 1 is the state without a lock text, so the new programming starts with no lock reported.
  m.SetLockState(1);
  // With the option off the edited intervals are not passed on, and the component keeps what it
  // has.
  if (SystemOptions.AddSpecInterv != 0) m.SetAddBPInfo(AddSpecIntervals);
}

bool TExchDialogForm::DoValidDate() {
  TMonitorExch& m = *FMonitor;
  // The component judges the values first. Only when it accepts them are the texts of the number
  // edits checked, because the component has seen numbers and not what was typed.
  if (!m.ValidBPInfo()) {
    const uint8_t state = m.CurrentWizardState();
    AppMessageBox(this, StateText(state), TranslateText("Error"), MB_ICONERROR);
    // The focus goes to the field that the state refers to; for other states the message alone has
    // to do.
    switch (state) {
      case 20: TimeEdit->setFocus(); break;
      case 22: IdEdit->setFocus(); break;
      case 24: AgeEdit->setFocus(); break;
      case 25: DayEdit->setFocus(); break;
      default: break;
    }
    return false;
  }
  for (TLimitSpinEdit* e : {ThresholdEdit, DayEdit, NightEdit, SpecEdit}) {
    // Only the threshold is exempt while disabled. The three intervals are checked even if the
    // device does not use the special one.
    if (e == ThresholdEdit && !e->isEnabled()) continue;
    bool isNumber = false;
    // The text is read instead of value(), which would hide an empty or unfinished entry behind
    // the last valid number.
    const int value = e->cleanText().trimmed().toInt(&isNumber);
    QString error;
    if (!isNumber)
      error = TranslateText("The value must be an integer") + u'.';
    else if (e->HasLimits() && (value < e->MinValue() || value > e->MaxValue()))
      error = TranslateText("The value must be an integer") + u' ' + TranslateText("between") + u' ' +
              QString::number(e->MinValue()) + u' ' + TranslateText("and") + u' ' + QString::number(e->MaxValue()) + u'.';
    if (!error.isEmpty()) {
      AppMessageBox(this, error, TranslateText("Error"), MB_ICONERROR);
      e->setFocus();
      return false;
    }
  }
  return true;
}

// The outcome arrives through BeforeSetupMonitor and AfterSetupMonitor, not as a result of this
// call.
void TExchDialogForm::DoSetup() { FMonitor->SetupMonitorCheckingID(); }

bool TExchDialogForm::CheckLimits(TLimitSpinEdit* edit) {
  if (!edit->HasLimits()) return true;
  // Works on the number held by the edit. On failure the focus returns to the edit, so the user
  // can correct it before going on.
  const int value = edit->value();
  if (value >= edit->MinValue() && value <= edit->MaxValue()) return true;
  AppMessageBox(this,
                TranslateText("The value must be an integer") + u' ' + TranslateText("between") + u' ' +
                    QString::number(edit->MinValue()) + u' ' + TranslateText("and") + u' ' +
                    QString::number(edit->MaxValue()) + u'.',
                TranslateText("Error"), MB_ICONERROR);
  edit->setFocus();
  return false;
}

bool TExchDialogForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto* edit = qobject_cast<TLimitSpinEdit*>(watched);
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another program or opening a popup also takes the focus away, but under other
    // reasons. Such losses must not bring up a message.
    const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                        reason == Qt::OtherFocusReason;
    if (edit != nullptr && byUser && QApplication::focusWidget() != CancelBtn && Pages->currentWidget() == ProgPage) {
      // The message box would interfere with a focus change still under way, so the check waits
      // for the event loop. The page and the focus are tested again, as both may have changed by
      // then; a user heading for Cancel is not held back.
      QTimer::singleShot(0, this, [this, edit] {
        if (Pages->currentWidget() == ProgPage && QApplication::focusWidget() != CancelBtn) CheckLimits(edit);
      });
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TExchDialogForm::UpdateThresholdColour() {
  // 39 is shown in the warning colour and 40 is not. The normal colour comes from the dialog,
  // since the edit's own palette may still hold the red.
  SetTextColour(ThresholdEdit, QPalette::Text, ThresholdEdit->value() < 40 ? kDarkRed : palette().color(QPalette::Text));
}

void TExchDialogForm::EditAddSpecIntervals() {
  if (FMonitor.isNull()) return;
  TMonitorExch& m = *FMonitor;
  TBPInfoLib record;
  // The editor works on a local copy through a pointer in the record, so leaving it without
  // accepting changes nothing in AddSpecIntervals. The copy has to live until the call returns.
  TAddBPInfo intervals = AddSpecIntervals;
  record._AddBPInfoP = &intervals;
  // The record holds times as minutes after midnight: 07:30 becomes 450, and the reverse function
  // below turns 450 back into 07:30. A result of 1440 wraps to 00:00.
  const auto minutes = [](const QTime& t) { return static_cast<int16_t>(t.hour() * 60 + t.minute()); };
  record._MeasIntervPassive = static_cast<uint16_t>(NightEdit->value());
  record._ActivePeriodFrom = minutes(DayFromEdit->time());
  record._ActivePeriodTo = minutes(DayToEdit->time());
  record._MeasIntervActive = static_cast<uint16_t>(DayEdit->value());
  record._SpecialPeriodFrom = minutes(SpecFromEdit->time());
  record._SpecialPeriodTo = minutes(SpecToEdit->time());
  record._MeasIntervSpecial = static_cast<uint16_t>(SpecEdit->value());
  // The page has no fields for the morning period, so its values come from the component and go
  // straight back to it below. The others return to the edits and reach the component with
  // SetMonitorData.
  record._MorningPeriodFrom = minutes(m.MorningPeriodFrom());
  record._MorningPeriodTo = minutes(m.MorningPeriodTo());
  record._MeasIntervMorning = m.MeasIntervMorning();
  if (!ExecuteSpecIntervals(&record, m.MinMeasInterv(), m.MaxMeasInterv(), this)) return;
  const auto time = [](int16_t v) { return QTime((v / 60) % 24, v % 60); };
  NightEdit->setValue(record._MeasIntervPassive);
  DayFromEdit->setTime(time(record._ActivePeriodFrom));
  DayToEdit->setTime(time(record._ActivePeriodTo));
  DayEdit->setValue(record._MeasIntervActive);
  SpecFromEdit->setTime(time(record._SpecialPeriodFrom));
  SpecToEdit->setTime(time(record._SpecialPeriodTo));
  SpecEdit->setValue(record._MeasIntervSpecial);
  m.SetMorningPeriodFrom(time(record._MorningPeriodFrom));
  m.SetMorningPeriodTo(time(record._MorningPeriodTo));
  m.SetMeasIntervMorning(record._MeasIntervMorning);
  // Kept in the dialog until SetMonitorData hands the intervals over.
  AddSpecIntervals = intervals;
}

void TExchDialogForm::ShowDiary() {
  TFrmPDiary diary(this);
  // The data is taken from the labels of the state page as the user sees them, so that page has to
  // be filled before the diary opens. Date and time are joined as text, with the time in brackets.
  diary.SetPatName(vPatName->text());
  diary.SetStartDate(vDate->text() + QStringLiteral(" (") + vTime->text() + u')');
  diary.SetTestID(vTestID->text());
  diary.exec();
}

}  // namespace pulvo
