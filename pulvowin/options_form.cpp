/*
 * Shows the program's settings on tabbed pages, checks them on Apply and writes them back. The
 * pages are built once, at the first show, and FormShow fills them from the global settings
 * records; before that their controls do not exist. OKBtnClick checks the input, stores the HL7
 * page and accepts, while SaveOptions moves the controls into the records and saves the settings.
 * The connection tests and the BPConnect box act on live objects before Apply. The page numbers
 * near the end tie the hiding of pages to the order in which BuildPages adds them.
 */
#include "options_form.h"

#include "controls/tab_rows.h"
#include "exam_library.h"
#include "program_forms.h"
#include "records/minutes.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "settings/settings_batch.h"
#include "ui/design.h"
#include "ui/drawn_icons.h"
#include "ui/message_box.h"
#include "ui/search_wait_form.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The tests use "greater than", so 240 characters pass and 241 are refused. The two refusal texts
// in OKBtnClick spell out 240 themselves and must change with this number.
constexpr int kMaxFolderLength = 240;

// The name under which a refused Apply names a field: its label.
const char kFieldName[] = "fieldName";

// The range also acts on values set by the program: QSpinBox moves a value outside it to the
// nearest end. With 3 to 99, a stored 0 is shown as 3 and SaveOptions then writes 3 back, so
// narrowing a range changes stored settings. A typed number out of range is corrected in the same
// way.
QSpinBox* Spin(QWidget* parent, int from, int to, int step = 1) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(from, to);
  spin->setSingleStep(step);
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  spin->setAlignment(Qt::AlignRight);
  spin->setMaximumWidth(100);
  return spin;
}

QTimeEdit* Time(QWidget* parent) {
  auto* edit = new QTimeEdit(parent);
  edit->setDisplayFormat(QStringLiteral("HH:mm"));
  return edit;
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(TranslateText(text), parent); }

QTime TimeOf(int16_t minutes) {
  const TimeOfDay time = MinutesToTime(minutes);
  return QTime(static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
}

// Minutes since midnight: 07:30 gives 7 * 60 + 30 = 450. The largest result is 23:59 = 1439, so
// the cast to 16 bits loses nothing.
int16_t MinutesOf(const QTimeEdit* edit) {
  const QTime time = edit->time();
  return static_cast<int16_t>(time.hour() * 60 + time.minute());
}

// These two borrow objects that Forms() owns, so the dialog must not delete them. The pointer may
// be null, and callers test it before use.
TBPConnect* Link() { return Forms().BPConnect.get(); }
THL7* Hl7() { return Forms().HL7.get(); }

}  // namespace

// Turns the state left by a test message into text, caption and icon. A reason made of blanks
// counts as none. States not named here, including any added to TSendStatus later, fall to the
// default and are shown as a server that was not found.
TTestOutcome Hl7TestOutcome(TSendStatus status, const QString& reason) {
  switch (status) {
    case ssOK: return {TranslateText("Successfully connected"), TranslateText("Information"), MB_ICONINFORMATION};
    case ssServerRejectedError: {
      QString text = TranslateText("The server rejected the test message");
      if (!reason.trimmed().isEmpty()) text += QStringLiteral(": ") + reason.trimmed();
      return {text, TranslateText("Error"), MB_ICONERROR};
    }
    case ssBadAnswer:
      return {TranslateText("Successfully connected, but unknown response"), TranslateText("Error"), MB_ICONERROR};
    default: return {TranslateText("Server not found") + u'!', TranslateText("Error"), MB_ICONERROR};
  }
}

// Accepts decimal digits with blanks around them, from 0 to 65535: " 104 " gives 104, while an
// empty text, "-1", "12a" and "70000" give no value.
std::optional<uint16_t> PortFromText(const QString& text) {
  bool ok = false;
  const QString trimmed = text.trimmed();
  const uint value = trimmed.toUInt(&ok, 10);
  // toUInt takes a leading plus sign, so "+104" has to be turned away here. The limit is tested
  // before the cast, which would turn 65536 into 0.
  if (!ok || trimmed.startsWith(u'+') || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// Builds only the frame: tab widget, buttons and shortcuts. The pages wait for the first show, so
// their controls must not be used before BuildPages has run.
TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(TranslateText("User settings"));
  PageControl = new QTabWidget(this);
  // The tabs take as many rows as the dialog's width needs: every page's tab stays in view, and long
  // captions (Russian) do not widen the dialog past the screen.
  PageTabs = new TTabRows(PageControl, this);

  OKBtn = new QPushButton(TranslateText("Apply"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(TranslateText("Cancel"), this);
  connect(OKBtn, &QPushButton::clicked, this, &TOptionsForm::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* pages = new QVBoxLayout;
  pages->setSpacing(0);
  pages->addWidget(PageTabs);
  pages->addWidget(PageControl, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pages, 1);
  layout->addLayout(buttons);

  // The two actions appear in no menu; adding them to the dialog with addActions is what makes
  // their shortcuts work while it is active.
  auto* next = new QAction(this);
  next->setShortcut(QKeySequence(QStringLiteral("Ctrl+Tab")));
  connect(next, &QAction::triggered, this, &TOptionsForm::DoNextPageExecute);
  auto* previous = new QAction(this);
  previous->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
  connect(previous, &QAction::triggered, this, &TOptionsForm::DoPrevPageExecute);
  addActions({next, previous});
  resize(720, 560);
}

// ---- Pages ----------------------------------------------------------------------------------------

void TOptionsForm::BuildPages() {
  // FormShow calls this at each show, so pages already built are kept. Building again would double
  // the tabs and point the members at the second set.
  if (PageControl->count() > 0) return;
  // The order of these calls gives the page numbers used by the pg constants below; a page added
  // or moved here needs the same change there.
  PageControl->addTab(BuildExamPage(), TranslateText("Test parameters"));
  PageControl->addTab(BuildAnalysisPage(), TranslateText("Analysis"));
  PageControl->addTab(BuildImportPage(), TranslateText("Import parameters"));
  PageControl->addTab(BuildExportPage(), TranslateText("Export parameters"));
  PageControl->addTab(BuildTrendsPage(), TranslateText("Trends options"));
  PageControl->addTab(BuildUserPage(), TranslateText("User"));
  PageControl->addTab(BuildHL7Page(), QStringLiteral("HL7"));
  PageControl->addTab(BuildDICOMPage(), QStringLiteral("DICOM"));
  PageControl->addTab(BuildBPConnectPage(), QStringLiteral("BPConnect"));
  PageControl->setCurrentIndex(0);
  if (!FHiddenPages.isEmpty()) ApplyHiddenPages();
  PageTabs->Sync();
}

QWidget* TOptionsForm::BuildExamPage() {
  // Made without a parent: addTab hands the page to the tab widget, which then owns it with
  // everything on it. The other page builders work the same way.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabExamSettings"));
  auto* intervals = new QGroupBox(TranslateText("Between reading interval (min)"), page);
  auto* grid = new QGridLayout(intervals);
  E_DaySE = Spin(intervals, 3, 99);
  E_NightSE = Spin(intervals, 3, 99);
  E_SpecSE = Spin(intervals, 3, 99);
  grid->addWidget(Label(N_("Day"), intervals), 0, 0);
  grid->addWidget(Label(N_("Night"), intervals), 0, 1);
  grid->addWidget(Label(N_("Special"), intervals), 0, 2);
  grid->addWidget(E_DaySE, 1, 0);
  grid->addWidget(E_NightSE, 1, 1);
  grid->addWidget(E_SpecSE, 1, 2);
  grid->setColumnStretch(3, 1);

  auto* periods = new QGridLayout;
  E_Day_FromDTP = Time(page);
  E_Day_ToDTP = Time(page);
  E_Spec_FromDTP = Time(page);
  E_Spec_ToDTP = Time(page);
  periods->addWidget(Label(N_("Daytime from"), page), 0, 0);
  periods->addWidget(E_Day_FromDTP, 0, 1);
  periods->addWidget(Label(N_("Until"), page), 0, 2);
  periods->addWidget(E_Day_ToDTP, 0, 3);
  periods->addWidget(Label(N_("Special period from"), page), 1, 0);
  periods->addWidget(E_Spec_FromDTP, 1, 1);
  periods->addWidget(Label(N_("Until"), page), 1, 2);
  periods->addWidget(E_Spec_ToDTP, 1, 3);
  periods->setColumnStretch(4, 1);

  E_SndCB = new QCheckBox(TranslateText("Sound"), page);
  E_IndCB = new QCheckBox(TranslateText("Show pressure values"), page);
  E_OrtoCB = new QCheckBox(TranslateText("Orthostatism trigger"), page);
  E_AuscCB = new QCheckBox(TranslateText("Addl auscultatory method"), page);
  E_AvfCB = new QCheckBox(TranslateText("Begin monitoring in verification mode"), page);
  E_DevDataProtectedCB = new QCheckBox(TranslateText("Disable advanced features"), page);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(intervals);
  layout->addLayout(periods);
  for (QCheckBox* box : {E_SndCB, E_IndCB, E_OrtoCB, E_AuscCB, E_AvfCB, E_DevDataProtectedCB}) layout->addWidget(box);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildAnalysisPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabAnalyseSettings"));
  auto* cutoffs = new QGroupBox(TranslateText("Cutoff threshold"), page);
  auto* cut = new QGridLayout(cutoffs);
  cut->addWidget(Label(N_("Min."), cutoffs), 0, 1);
  cut->addWidget(Label(N_("Max."), cutoffs), 0, 2);
  // Each row carries the addresses of the two member pointers to fill, so the loop below creates
  // the boxes and stores them in the form in one step. The numbers are the ranges of the two
  // boxes.
  struct CutRow {
    const char* name;
    const char* unit;
    QSpinBox** min;
    int minFrom, minTo;
    QSpinBox** max;
    int maxFrom, maxTo;
  };
  const CutRow cutRows[] = {
      {N_("Systolic BP"), N_("mmHg"), &A_iSYS_MinSE, 30, 200, &A_iSYS_MaxSE, 150, 300},
      {N_("Diastolic BP"), N_("mmHg"), &A_iDIA_MinSE, 10, 180, &A_iDIA_MaxSE, 20, 240},
      {N_("Pulse Pressure"), N_("mmHg"), &A_iPP_MinSE, 10, 180, &A_iPP_MaxSE, 30, 300},
      {N_("Heart Rate"), N_("Beats/min"), &A_iHRT_MinSE, 20, 200, &A_iHRT_MaxSE, 20, 300},
  };
  int row = 1;
  FCutoffRows.clear();
  for (const CutRow& r : cutRows) {
    *r.min = Spin(cutoffs, r.minFrom, r.minTo, 5);
    *r.max = Spin(cutoffs, r.maxFrom, r.maxTo, 5);
    // OKBtnClick walks these pairs to compare minimum and maximum, and the name, such as "Cutoff
    // threshold, Systolic BP", goes into its message. A row added to the table is therefore
    // checked without further work.
    FCutoffRows.push_back({TranslateText("Cutoff threshold") + QStringLiteral(", ") + TranslateText(r.name), *r.min,
                           *r.max});
    cut->addWidget(Label(r.name, cutoffs), row, 0);
    cut->addWidget(*r.min, row, 1);
    cut->addWidget(*r.max, row, 2);
    cut->addWidget(Label(r.unit, cutoffs), row, 3);
    ++row;
  }

  auto* limits = new QGroupBox(page);
  auto* lim = new QGridLayout(limits);
  lim->addWidget(Label(N_("Day"), limits), 0, 1);
  lim->addWidget(Label(N_("Night"), limits), 0, 2);
  lim->addWidget(Label(N_("Special"), limits), 0, 3);
  struct LimitRow {
    const char* name;
    QSpinBox** cells[3];
    int from, to;
  };
  const LimitRow limitRows[] = {
      {N_("Hypertension SYS limit:"), {&A_HBnd_iSYS_Max_DaySE, &A_HBnd_iSYS_Max_NightSE, &A_HBnd_iSYS_Max_SpecSE}, 80, 200},
      {N_("Hypertension DIA limit:"), {&A_HBnd_iDIA_Max_DaySE, &A_HBnd_iDIA_Max_NightSE, &A_HBnd_iDIA_Max_SpecSE}, 20, 140},
      {N_("Hypotension SYS limit:"), {&A_HBnd_iSYS_Min_DaySE, &A_HBnd_iSYS_Min_NightSE, &A_HBnd_iSYS_Min_SpecSE}, 20, 200},
      {N_("Hypotension DIA limit:"), {&A_HBnd_iDIA_Min_DaySE, &A_HBnd_iDIA_Min_NightSE, &A_HBnd_iDIA_Min_SpecSE}, 20, 100},
  };
  row = 1;
  for (const LimitRow& r : limitRows) {
    lim->addWidget(Label(r.name, limits), row, 0);
    for (int c = 0; c < 3; ++c) {
      *r.cells[c] = Spin(limits, r.from, r.to, 5);
      lim->addWidget(*r.cells[c], row, c + 1);
    }
    ++row;
  }

  A_DubletProcCB = new QComboBox(page);
  // The index is what gets stored as DubletProc: 0 for "No", 1 for "Exclude". Reordering the
  // entries would change the meaning of saved settings.
  A_DubletProcCB->addItems({TranslateText("No"), TranslateText("Exclude")});
  A_AdaptPeriodSE = Spin(page, 0, 4);
  auto* other = new QGridLayout;
  other->addWidget(Label(N_("Double readings"), page), 0, 0);
  other->addWidget(A_DubletProcCB, 0, 1);
  other->addWidget(Label(N_("Habituation period"), page), 1, 0);
  other->addWidget(A_AdaptPeriodSE, 1, 1);
  other->addWidget(Label(N_("Hours"), page), 1, 2);
  other->setColumnStretch(3, 1);

  auto* info = new QLabel(TranslateText("Attention!") + u'\n' +
                              TranslateText("On this form default values are adjusted for the parameters of analysis. "
                                            "They are assigned to an ABPM test file when created (data reading from "
                                            "the monitor or import).") +
                              u'\n' +
                              TranslateText("To change the settings of a fixed ABPM test file use the form \"Analysis "
                                            "parameters\"."),
                          page);
  info->setWordWrap(true);
  info->setFrameShape(QFrame::StyledPanel);
  info->setMargin(6);

  auto* top = new QHBoxLayout;
  top->addWidget(cutoffs);
  top->addWidget(limits);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addLayout(other);
  layout->addWidget(info);
  layout->addStretch(1);
  return page;
}

// The text turns red while it names a folder that does not exist, at each change and not only on
// Apply. Changes made by the program count as well, so a folder found by the search is checked on
// arrival.
QLineEdit* TOptionsForm::FolderEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  connect(edit, &QLineEdit::textChanged, this, [edit] { CheckFolderEdit(edit); });
  return edit;
}

QWidget* TOptionsForm::BuildImportPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabImpSettings"));
  KeepOldIDCB = new QComboBox(page);
  // The index is saved as ImportIDRule, and the automatic import casts that number to
  // TImportIDRule, so the entries must follow the order of that enum.
  KeepOldIDCB->addItems({TranslateText("Rename"), TranslateText("Leave unchanged"), TranslateText("Use filename")});
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(Label(N_("Test ID"), page));
  idRow->addWidget(KeepOldIDCB);
  idRow->addStretch(1);

  auto* group = new QGroupBox(TranslateText("Import Path"), page);
  group->setObjectName(QStringLiteral("ImportPathGroup"));
  auto* grid = new QGridLayout(group);
  struct FolderRow {
    QLineEdit** edit;
    const char* name;
    QToolButton** button;
    const char* buttonName;
    QString label;
    const char* extension;
  };
  // The numbers in the edit names skip 2: RPT has 1, XLA 3, AWP 4 and BPR 5. SaveOptions relies on
  // these pairs, so an edit must not change its file type.
  const FolderRow rows[] = {
      {&ImpPathDE1, "ImpPathDE1", &btRPT, "btRPT",
       QStringLiteral("*.rpt (") + TranslateText("other monitors, SpaceLabs, Pulvo") + u')', ".rpt"},
      {&ImpPathDE3, "ImpPathDE3", &btnXLA, "btnXLA", QStringLiteral("*.xla (Schiller BR-102)"), ".xla"},
      {&ImpPathDE4, "ImpPathDE4", &btnAWP, "btnAWP", QStringLiteral("*.awp (Oscar, Accutracker)"), ".awp"},
      {&ImpPathDE5, "ImpPathDE5", &btnBPR, "btnBPR", QStringLiteral("*.bpr (Schiller BR-102+)"), ".bpr"},
  };
  int row = 0;
  for (const FolderRow& r : rows) {
    QLineEdit* edit = FolderEdit(group);
    edit->setObjectName(QString::fromLatin1(r.name));
    // OKBtnClick reads this property to name the field in its message; an edit without it would be
    // refused under an empty name.
    edit->setProperty(kFieldName, TranslateText("Import Path") + QStringLiteral(" ") + r.label);
    auto* button = new QToolButton(group);
    button->setObjectName(QString::fromLatin1(r.buttonName));
    button->setIcon(QIcon(DrawMainActionIcon(26, 16)));
    button->setToolTip(TranslateText("Search"));
    const QString extension = QString::fromLatin1(r.extension);
    connect(button, &QToolButton::clicked, this, [this, edit, extension] { SearchImportFolder(edit, extension); });
    grid->addWidget(new QLabel(r.label, group), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    *r.edit = edit;
    *r.button = button;
    ++row;
  }
  grid->setColumnStretch(1, 1);
  AutoImportCB = new QCheckBox(TranslateText("Automatic import"), page);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(idRow);
  layout->addWidget(group);
  layout->addWidget(AutoImportCB);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildExportPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabExpSettings"));
  ExportPathDE = FolderEdit(page);
  ExportPathDE->setObjectName(QStringLiteral("ExportPathDE"));
  ExportPathDE->setProperty(kFieldName, TranslateText("Export path"));
  auto* form = new QFormLayout;
  form->addRow(TranslateText("Export path"), ExportPathDE);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildTrendsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabTrendsOptions"));
  auto* group = new QGroupBox(TranslateText("Colors"), page);
  auto* grid = new QGridLayout(group);
  struct ColorRow {
    const char* name;
    QLineEdit** edit;
  };
  const ColorRow rows[] = {{N_("Systolic BP"), &SYSColorEdit},
                           {N_("Diastolic BP"), &DIAColorEdit},
                           {N_("MBP"), &MBPColorEdit},
                           {N_("Heart Rate"), &HRColorEdit}};
  int row = 0;
  for (const ColorRow& r : rows) {
    auto* edit = new QLineEdit(group);
    edit->setReadOnly(true);
    edit->setFixedWidth(120);
    auto* button = new QToolButton(group);
    button->setText(QStringLiteral("..."));
    connect(button, &QToolButton::clicked, this, [this, edit] {
      const QColor chosen = QColorDialog::getColor(EditColor(edit), this);
      // A cancelled colour dialog returns an invalid colour, and the old one stays.
      if (chosen.isValid()) SetEditColor(edit, chosen);
    });
    grid->addWidget(Label(r.name, group), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    *r.edit = edit;
    ++row;
  }
  grid->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildUserPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabUserSettings"));
  auto* group = new QGroupBox(TranslateText("User"), page);
  auto* form = new QFormLayout(group);
  LPUE = new QLineEdit(group);
  // SaveOptions cuts the institution to the same 62 characters and the physician to 20, so change
  // both places together. setMaxLength also shortens a longer stored text when FormShow sets it.
  LPUE->setMaxLength(62);
  PhysicianE = new QLineEdit(group);
  PhysicianE->setMaxLength(20);
  AddressL1E = new QLineEdit(group);
  AddressL2E = new QLineEdit(group);
  form->addRow(TranslateText("Institution"), LPUE);
  form->addRow(TranslateText("Physician"), PhysicianE);
  form->addRow(TranslateText("Address line 1"), AddressL1E);
  form->addRow(TranslateText("Address line 2"), AddressL2E);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildHL7Page() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  auto* picture = new QLabel(page);
  picture->setPixmap(DrawMainActionIcon(2, 48));
  HL7Charset = new QComboBox(page);
  HL7Charset->addItems({QStringLiteral("ASCII"), QStringLiteral("UTF8")});
  auto* encoding = new QFormLayout;
  encoding->addRow(TranslateText("Encoding"), HL7Charset);

  auto* server = new QGroupBox(TranslateText("Remote server"), page);
  auto* serverForm = new QFormLayout(server);
  HL7RemoteHost = new QLineEdit(server);
  HL7RemotePort = new QLineEdit(server);
  Button1 = new QPushButton(TranslateText("Test connection"), server);
  connect(Button1, &QPushButton::clicked, this, &TOptionsForm::Button1Click);
  serverForm->addRow(TranslateText("Host"), HL7RemoteHost);
  serverForm->addRow(TranslateText("Port"), HL7RemotePort);
  serverForm->addRow(QString(), Button1);

  auto* version = new QGroupBox(QStringLiteral("2.xx"), page);
  auto* versionForm = new QFormLayout(version);
  Hl7SendingApp = new QLineEdit(version);
  Hl7SendingFacility = new QLineEdit(version);
  Hl7ReceivingApp = new QLineEdit(version);
  Hl7ReceivingFacility = new QLineEdit(version);
  versionForm->addRow(TranslateText("Sending Application"), Hl7SendingApp);
  versionForm->addRow(TranslateText("Sending Facility"), Hl7SendingFacility);
  versionForm->addRow(TranslateText("Receiving Application"), Hl7ReceivingApp);
  versionForm->addRow(TranslateText("Receiving Facility"), Hl7ReceivingFacility);

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addLayout(encoding, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(server);
  layout->addWidget(version);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsForm::BuildDICOMPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabDICOM"));
  auto* picture = new QLabel(page);
  picture->setPixmap(DrawMainActionIcon(4, 48));
  auto* panel = new QGroupBox(TranslateText("Version 3"), page);
  auto* form = new QFormLayout(panel);
  EditDICOM_Hostname = new QLineEdit(panel);
  EditDICOM_PortNum = new QLineEdit(panel);
  CBDICOM_ImageType = new QComboBox(panel);
  CBDICOM_ImageType->addItem(QStringLiteral("PDF"));
  EditDICOM_Password = new QLineEdit(panel);
  EditDICOM_Password->setEchoMode(QLineEdit::Password);
  EditDICOM_AET1 = new QLineEdit(panel);
  EditDICOM_AET2 = new QLineEdit(panel);
  form->addRow(TranslateText("Hostname of DICOM peer"), EditDICOM_Hostname);
  form->addRow(TranslateText("TCP/IP port number of peer"), EditDICOM_PortNum);
  form->addRow(TranslateText("Image type"), CBDICOM_ImageType);
  form->addRow(TranslateText("Password"), EditDICOM_Password);
  form->addRow(QStringLiteral("AET 1"), EditDICOM_AET1);
  form->addRow(QStringLiteral("AET 2"), EditDICOM_AET2);
  auto* layout = new QHBoxLayout(page);
  layout->addWidget(picture, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->addWidget(panel);
  column->addStretch(1);
  layout->addLayout(column, 1);
  return page;
}

QWidget* TOptionsForm::BuildBPConnectPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));
  CheckBox1 = new QCheckBox(TranslateText("Enable BPConnect"), page);
  // clicked is sent for the user's clicks but not for setChecked, so FormShow has to call
  // CheckBox1Click itself after filling the box.
  connect(CheckBox1, &QCheckBox::clicked, this, &TOptionsForm::CheckBox1Click);
  ComboBox1 = new QComboBox(page);
  ComboBox1->addItem(QStringLiteral("VIVOVI"));
  auto* scenario = new QFormLayout;
  scenario->addRow(TranslateText("Scenary"), ComboBox1);
  auto* own = new QGroupBox(TranslateText("Pulvo Server"), page);
  auto* ownForm = new QFormLayout(own);
  Edit1 = new QLineEdit(own);
  BPServerAddressEdit = new QLineEdit(own);
  BPServerTokenEdit = new QLineEdit(own);
  BPServerTokenEdit->setEchoMode(QLineEdit::Password);
  BPServerOriginsEdit = new QLineEdit(own);
  ownForm->addRow(TranslateText("Address"), BPServerAddressEdit);
  ownForm->addRow(TranslateText("Port"), Edit1);
  ownForm->addRow(TranslateText("Access token"), BPServerTokenEdit);
  ownForm->addRow(TranslateText("Allowed web origins"), BPServerOriginsEdit);
  auto* partner = new QGroupBox(TranslateText("Partner Server"), page);
  auto* partnerForm = new QFormLayout(partner);
  Edit2 = new QLineEdit(partner);
  Edit3 = new QLineEdit(partner);
  partnerForm->addRow(TranslateText("Host"), Edit2);
  partnerForm->addRow(TranslateText("Port"), Edit3);
  Button2 = new QPushButton(TranslateText("Test connection"), page);
  connect(Button2, &QPushButton::clicked, this, &TOptionsForm::Button2Click);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(CheckBox1);
  layout->addLayout(scenario);
  layout->addWidget(own);
  layout->addWidget(partner);
  layout->addWidget(Button2, 0, Qt::AlignLeft);
  layout->addStretch(1);
  return page;
}

// ---- Filling and storing ----------------------------------------------------------------------------

void TOptionsForm::showEvent(QShowEvent* event) {
  // Filling comes before the base class handles the show, so edits left from a cancelled round are
  // replaced by the stored settings before they can be seen.
  FormShow();
  // The pages built the first time make the dialog larger: it takes its size before it is placed on
  // the screen, else it keeps the place of its smaller size and runs off the screen's edge.
  layout()->activate();
  QDialog::showEvent(event);
}

// The colour is kept twice: in the palette for display and in the "storedColor" property as the
// settings' number. EditColor reads only the property, so a change to the palette alone would be
// shown but not saved.
void TOptionsForm::SetEditColor(QLineEdit* edit, const QColor& color) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, color);
  edit->setPalette(palette);
  edit->setProperty("storedColor", ColorToStored(color));
}

QColor TOptionsForm::EditColor(const QLineEdit* edit) { return ColorFromStored(edit->property("storedColor").toInt()); }

// True for an existing folder and for an empty or blank text, since a folder may be left unset;
// false, with red text, for anything else, a path to a file included. The normal colour returns
// only when an existing folder is entered; an empty text leaves the colour as it was.
bool TOptionsForm::CheckFolderEdit(QLineEdit* edit) {
  QPalette palette = edit->palette();
  bool passes = true;
  if (!edit->text().isEmpty() && QDir(edit->text()).exists()) {
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
  } else if (!edit->text().trimmed().isEmpty()) {
    palette.setColor(QPalette::Text, Qt::red);
    passes = false;
  }
  edit->setPalette(palette);
  return passes;
}

// The counterpart of SaveOptions: a setting added to one needs its line in the other, or the
// dialog would show a wrong value or lose the user's change. BuildPages comes first because it
// creates the controls used below.
void TOptionsForm::FormShow() {
  BuildPages();
  const TExamSettings& exam = UserOptions.Exam;
  E_DaySE->setValue(exam.DAY);
  E_NightSE->setValue(exam.NIGHT);
  E_SpecSE->setValue(exam.SPEC);
  E_Day_FromDTP->setTime(TimeOf(exam.DAY_From));
  E_Day_ToDTP->setTime(TimeOf(exam.DAY_To));
  E_Spec_FromDTP->setTime(TimeOf(exam.SPEC_From));
  E_Spec_ToDTP->setTime(TimeOf(exam.SPEC_To));
  // This box is fixed: checked and disabled whatever the settings hold, so SaveOptions writes AVF
  // as 1.
  E_AvfCB->setEnabled(false);
  E_AvfCB->setChecked(true);
  E_SndCB->setChecked(exam.SND == 1);
  E_IndCB->setChecked(exam.IND == 1);
  E_OrtoCB->setChecked(exam.ORTO == 1);
  E_AuscCB->setChecked(exam.AUSC == 1);
  E_DevDataProtectedCB->setChecked(exam.PMDD == 1);

  const TAnalyseSettings& a = UserOptions.Analyse;
  A_iSYS_MinSE->setValue(a.iSYS_Min);
  A_iSYS_MaxSE->setValue(a.iSYS_Max);
  A_iDIA_MinSE->setValue(a.iDIA_Min);
  A_iDIA_MaxSE->setValue(a.iDIA_Max);
  A_iPP_MinSE->setValue(a.iPP_Min);
  A_iPP_MaxSE->setValue(a.iPP_Max);
  A_iHRT_MinSE->setValue(a.iHRT_Min);
  A_iHRT_MaxSE->setValue(a.iHRT_Max);
  A_HBnd_iSYS_Max_DaySE->setValue(a.HBnd_iSYS_Max_Day);
  A_HBnd_iSYS_Max_NightSE->setValue(a.HBnd_iSYS_Max_Night);
  A_HBnd_iSYS_Max_SpecSE->setValue(a.HBnd_iSYS_Max_Spec);
  A_HBnd_iDIA_Max_DaySE->setValue(a.HBnd_iDIA_Max_Day);
  A_HBnd_iDIA_Max_NightSE->setValue(a.HBnd_iDIA_Max_Night);
  A_HBnd_iDIA_Max_SpecSE->setValue(a.HBnd_iDIA_Max_Spec);
  A_HBnd_iSYS_Min_DaySE->setValue(a.HBnd_iSYS_Min_Day);
  A_HBnd_iSYS_Min_NightSE->setValue(a.HBnd_iSYS_Min_Night);
  A_HBnd_iSYS_Min_SpecSE->setValue(a.HBnd_iSYS_Min_Spec);
  A_HBnd_iDIA_Min_DaySE->setValue(a.HBnd_iDIA_Min_Day);
  A_HBnd_iDIA_Min_NightSE->setValue(a.HBnd_iDIA_Min_Night);
  A_HBnd_iDIA_Min_SpecSE->setValue(a.HBnd_iDIA_Min_Spec);
  A_DubletProcCB->setCurrentIndex(a.DubletProc);
  A_AdaptPeriodSE->setValue(a.AdaptPeriod);

  // Paths and edits are paired by position alone, so ImportPathEdits has to return its edits in
  // the order RPT, XLA, AWP, BPR.
  const QString importPaths[] = {ImpExOptions.ImportPathRPT, ImpExOptions.ImportPathXLA, ImpExOptions.ImportPathAWP,
                                 ImpExOptions.ImportPathBPR};
  const QList<QLineEdit*> edits = ImportPathEdits();
  for (int i = 0; i < edits.size(); ++i) {
    edits[i]->setEnabled(true);
    // An empty setting means no import folder of that kind: the edit stays empty.
    edits[i]->setText(importPaths[i]);
    // setText sends textChanged only when the text differs. At a second show with the same path,
    // this call is what notices that the folder has gone or come back.
    CheckFolderEdit(edits[i]);
  }
  for (QToolButton* button : {btRPT, btnXLA, btnAWP, btnBPR}) button->setEnabled(true);
  AutoImportCB->setEnabled(true);
  AutoImportCB->setChecked(ImpExOptions.AutoImport);
  KeepOldIDCB->setCurrentIndex(ImpExOptions.ImportIDRule);
  // The default export folder of the program folder is made when the dialog first shows it.
  MakeWorkFolderWhenMissing(ImpExOptions.ExportPath);
  ExportPathDE->setText(ImpExOptions.ExportPath);
  CheckFolderEdit(ExportPathDE);

  LPUE->setEnabled(true);
  LPUE->setText(UserInfo.LPU);
  PhysicianE->setText(UserInfo.Physician);
  AddressL1E->setText(UserInfo.AddrLine1);
  AddressL2E->setText(UserInfo.AddrLine2);

  const TTrendsOptions& trends = UserOptions.Trends;
  SetEditColor(SYSColorEdit, ColorFromStored(trends.SYSColor));
  SetEditColor(DIAColorEdit, ColorFromStored(trends.DIAColor));
  SetEditColor(MBPColorEdit, ColorFromStored(trends.MBPColor));
  SetEditColor(HRColorEdit, ColorFromStored(trends.HRColor));

  HL7RemoteHost->setText(HL7Settings.HL7RemoteHost);
  HL7RemotePort->setText(QString::number(HL7Settings.HL7RemotePort));
  HL7Charset->setCurrentIndex(HL7Settings.HL7Charset);
  Hl7SendingApp->setText(HL7Settings.HL7SendingApplication);
  Hl7SendingFacility->setText(HL7Settings.HL7SendingFacility);
  Hl7ReceivingApp->setText(HL7Settings.HL7ReceivingApplication);
  Hl7ReceivingFacility->setText(HL7Settings.HL7ReceivingFacility);

  EditDICOM_Hostname->setText(DICOMSettings.DICOM_Hostname);
  EditDICOM_PortNum->setText(DICOMSettings.DICOM_PortNum);
  EditDICOM_AET1->setText(DICOMSettings.DICOM_AET1);
  EditDICOM_AET2->setText(DICOMSettings.DICOM_AET2);
  EditDICOM_Password->setText(DICOMSettings.DICOM_Password);
  CBDICOM_ImageType->setCurrentIndex(DICOMSettings.DICOM_ImageType);

  CheckBox1->setChecked(BPConnectSettings.Enabled);
  ComboBox1->setCurrentIndex(BPConnectSettings.Scenary);
  Edit1->setText(QString::number(BPConnectSettings.BPServerPort));
  Edit3->setText(QString::number(BPConnectSettings.PServerPort));
  Edit2->setText(BPConnectSettings.PServerHost);
  BPServerAddressEdit->setText(BPConnectSettings.BPServerAddress);
  BPServerTokenEdit->setText(BPConnectSettings.BPServerToken);
  BPServerOriginsEdit->setText(BPConnectSettings.BPServerOrigins);
  CheckBox1Click();
}

// The common end of a failed check in OKBtnClick. The dialog stays open because the caller returns
// without accept().
void TOptionsForm::Refuse(const QString& text, QWidget* field, const QString& fieldName) {
  // The page of the field comes to the front with the field focused, and the message names it.
  for (QWidget* page = field; page != nullptr; page = page->parentWidget()) {
    // Climbs from the field through its parents, for example edit, group box, page, until one of
    // them is itself a tab. indexOf gives -1 for the widgets in between.
    if (PageControl->indexOf(page) >= 0) {
      PageControl->setCurrentWidget(page);
      break;
    }
  }
  // The page is switched first, so the field is visible when it takes the focus.
  field->setFocus();
  ShowMessageBox(text + u'\n' + fieldName, TranslateText("Error"), MB_ICONERROR);
}

// The first failed check ends the method, so one message is shown at a time and no setting has
// been stored yet. Accepting puts only the HL7 page into the settings; the other pages reach them
// through SaveOptions.
void TOptionsForm::OKBtnClick() {
  auto folderField = [](const QLineEdit* edit) {
    return edit->property(kFieldName).toString() + QStringLiteral(": ") + edit->text();
  };
  const QList<QLineEdit*> imports = ImportPathEdits();
  for (QLineEdit* edit : imports) {
    if (edit->isEnabled() && !CheckFolderEdit(edit)) {
      Refuse(TranslateText("Import path does not exist") + u'!', edit, folderField(edit));
      return;
    }
  }
  // Must come before the check, so that a default export folder that is merely missing is made
  // here and not refused.
  MakeWorkFolderWhenMissing(ExportPathDE->text());
  if (!CheckFolderEdit(ExportPathDE)) {
    Refuse(TranslateText("Export path does not exist") + u'!', ExportPathDE, folderField(ExportPathDE));
    return;
  }
  for (QLineEdit* edit : imports) {
    if (edit->isEnabled() && edit->text().size() > kMaxFolderLength) {
      Refuse(TranslateText("Import path should not exceed 240 characters!"), edit, folderField(edit));
      return;
    }
  }
  if (ExportPathDE->text().size() > kMaxFolderLength) {
    Refuse(TranslateText("Export path should not exceed 240 characters!"), ExportPathDE, folderField(ExportPathDE));
    return;
  }
  // A lower cut-off above the upper one would leave no reading valid.
  for (const TCutoffRow& row : FCutoffRows) {
    // Equal values pass. The systolic ranges overlap from 150 to 200, so a minimum of 160 with a
    // maximum of 150 can be entered; the message then ends with "Cutoff threshold, Systolic BP:
    // 160 > 150".
    if (row.Min->value() > row.Max->value()) {
      Refuse(TranslateText("The minimum is above the maximum") + u'!', row.Min,
             row.Name + QStringLiteral(": ") + QString::number(row.Min->value()) + QStringLiteral(" > ") +
                 QString::number(row.Max->value()));
      return;
    }
  }
  // The settings record is filled before the HL7 object is told to update, so that the object does
  // not take the values from before Apply.
  StoreHL7Page();
  if (Hl7() != nullptr) Hl7()->UpdateSettings();
  accept();
}

// Writes only to the settings in memory; saving them is left to SaveOptions. Apply, the HL7
// connection test and SaveOptions share this method.
void TOptionsForm::StoreHL7Page() {
  HL7Settings.HL7RemoteHost = HL7RemoteHost->text();
  // A port that cannot be read is stored as 0 here, while the BPConnect page keeps its previous
  // port.
  HL7Settings.HL7RemotePort = PortFromText(HL7RemotePort->text()).value_or(0);
  // With nothing selected currentIndex is -1, which as an unsigned 16-bit number would be 65535;
  // max turns it into the first entry.
  HL7Settings.HL7Charset = static_cast<uint16_t>(std::max(0, HL7Charset->currentIndex()));
  HL7Settings.HL7SendingApplication = Hl7SendingApp->text();
  HL7Settings.HL7SendingFacility = Hl7SendingFacility->text();
  HL7Settings.HL7ReceivingApplication = Hl7ReceivingApp->text();
  HL7Settings.HL7ReceivingFacility = Hl7ReceivingFacility->text();
}

void TOptionsForm::StoreBPConnectPage() {
  BPConnectSettings.Enabled = CheckBox1->isChecked();
  BPConnectSettings.Scenary = static_cast<uint16_t>(std::max(0, ComboBox1->currentIndex()));
  // An unreadable port leaves the earlier number in place: with 8080 set, typing "80a" keeps 8080.
  // The field goes on showing the typed text until the dialog is filled again.
  BPConnectSettings.BPServerPort = PortFromText(Edit1->text()).value_or(BPConnectSettings.BPServerPort);
  BPConnectSettings.PServerPort = PortFromText(Edit3->text()).value_or(BPConnectSettings.PServerPort);
  BPConnectSettings.PServerHost = Edit2->text();
  // Blanks around the address and the origins are dropped, while the token is kept exactly as
  // typed, since a blank could be part of it.
  BPConnectSettings.BPServerAddress = BPServerAddressEdit->text().trimmed();
  BPConnectSettings.BPServerToken = BPServerTokenEdit->text();
  BPConnectSettings.BPServerOrigins = BPServerOriginsEdit->text().trimmed();
}

// Moves the controls into the settings records and then saves those. It needs the pages built and
// does not repeat the folder and cut-off checks: these rules hold only when OKBtnClick has
// accepted the input before.
void TOptionsForm::SaveOptions() {
  TExamSettings& exam = UserOptions.Exam;
  exam.DAY = static_cast<int16_t>(E_DaySE->value());
  exam.NIGHT = static_cast<int16_t>(E_NightSE->value());
  exam.SPEC = static_cast<int16_t>(E_SpecSE->value());
  exam.DAY_From = MinutesOf(E_Day_FromDTP);
  exam.DAY_To = MinutesOf(E_Day_ToDTP);
  exam.SPEC_From = MinutesOf(E_Spec_FromDTP);
  exam.SPEC_To = MinutesOf(E_Spec_ToDTP);
  // The flags start at 0 and are raised only by their boxes. LONG and PROG have no box on this
  // form, so saving sets them to 0.
  exam.AVF = exam.AUSC = exam.ORTO = exam.LONG = exam.PROG = exam.SND = exam.IND = exam.PMDD = 0;
  if (E_AvfCB->isChecked()) exam.AVF = 1;
  if (E_AuscCB->isChecked()) exam.AUSC = 1;
  if (E_OrtoCB->isChecked()) exam.ORTO = 1;
  if (E_SndCB->isChecked()) exam.SND = 1;
  if (E_IndCB->isChecked()) exam.IND = 1;
  if (E_DevDataProtectedCB->isChecked()) exam.PMDD = 1;

  TAnalyseSettings& a = UserOptions.Analyse;
  auto value = [](const QSpinBox* spin) { return static_cast<int16_t>(spin->value()); };
  a.iSYS_Min = value(A_iSYS_MinSE);
  a.iSYS_Max = value(A_iSYS_MaxSE);
  a.iDIA_Min = value(A_iDIA_MinSE);
  a.iDIA_Max = value(A_iDIA_MaxSE);
  a.iPP_Min = value(A_iPP_MinSE);
  a.iPP_Max = value(A_iPP_MaxSE);
  a.iHRT_Min = value(A_iHRT_MinSE);
  a.iHRT_Max = value(A_iHRT_MaxSE);
  a.HBnd_iSYS_Max_Day = value(A_HBnd_iSYS_Max_DaySE);
  a.HBnd_iSYS_Max_Night = value(A_HBnd_iSYS_Max_NightSE);
  a.HBnd_iSYS_Max_Spec = value(A_HBnd_iSYS_Max_SpecSE);
  a.HBnd_iDIA_Max_Day = value(A_HBnd_iDIA_Max_DaySE);
  a.HBnd_iDIA_Max_Night = value(A_HBnd_iDIA_Max_NightSE);
  a.HBnd_iDIA_Max_Spec = value(A_HBnd_iDIA_Max_SpecSE);
  a.HBnd_iSYS_Min_Day = value(A_HBnd_iSYS_Min_DaySE);
  a.HBnd_iSYS_Min_Night = value(A_HBnd_iSYS_Min_NightSE);
  a.HBnd_iSYS_Min_Spec = value(A_HBnd_iSYS_Min_SpecSE);
  a.HBnd_iDIA_Min_Day = value(A_HBnd_iDIA_Min_DaySE);
  a.HBnd_iDIA_Min_Night = value(A_HBnd_iDIA_Min_NightSE);
  a.HBnd_iDIA_Min_Spec = value(A_HBnd_iDIA_Min_SpecSE);
  a.DubletProc = static_cast<int16_t>(A_DubletProcCB->currentIndex());
  a.AdaptPeriod = value(A_AdaptPeriodSE);

  UserInfo.LPU = LPUE->text().left(62);
  UserInfo.Physician = PhysicianE->text().left(20);
  UserInfo.AddrLine1 = AddressL1E->text();
  UserInfo.AddrLine2 = AddressL2E->text();

  ImpExOptions.ImportIDRule = static_cast<int16_t>(KeepOldIDCB->currentIndex());
  ImpExOptions.AutoImport = AutoImportCB->isChecked();
  ImpExOptions.ImportPathRPT = ImpPathDE1->text();
  ImpExOptions.ImportPathXLA = ImpPathDE3->text();
  ImpExOptions.ImportPathBPR = ImpPathDE5->text();
  ImpExOptions.ImportPathAWP = ImpPathDE4->text();
  ImpExOptions.ExportPath = ExportPathDE->text();

  TTrendsOptions& trends = UserOptions.Trends;
  trends.SYSColor = ColorToStored(EditColor(SYSColorEdit));
  trends.DIAColor = ColorToStored(EditColor(DIAColorEdit));
  trends.MBPColor = ColorToStored(EditColor(MBPColorEdit));
  trends.HRColor = ColorToStored(EditColor(HRColorEdit));

  StoreHL7Page();

  DICOMSettings.DICOM_Hostname = EditDICOM_Hostname->text();
  DICOMSettings.DICOM_PortNum = EditDICOM_PortNum->text();
  DICOMSettings.DICOM_AET1 = EditDICOM_AET1->text();
  DICOMSettings.DICOM_AET2 = EditDICOM_AET2->text();
  DICOMSettings.DICOM_Password = EditDICOM_Password->text();
  DICOMSettings.DICOM_ImageType = std::max(0, CBDICOM_ImageType->currentIndex());

  StoreBPConnectPage();

  // One batch: each settings file is written once.
  TSettingsBatch batch;
  // The batch object lives until the end of the method, so a new save call belongs between its
  // declaration and the closing brace. These functions take no arguments and work from the global
  // records, which must therefore be complete by now.
  SaveAnalyseSettings();
  SaveSchedulerSettings();
  SaveUserSettings();
  SaveArchiveSettings();
  ApplyExamSettings();
  SaveTrendsSettings();
  SaveHL7Settings();
  SaveDICOMSettings();
  SaveBPConnectSettings();
}

// ---- Buttons ----------------------------------------------------------------------------------------

void TOptionsForm::SearchImportFolder(QLineEdit* edit, const QString& extension) {
  TForm2 window(this);
  window.setWindowTitle(TranslateText("Searching for file"));
  window.show();
  window.Label10->setText(TranslateText("Please wait") + QStringLiteral(". \n\n") + TranslateText("Search in progress") +
                          QStringLiteral("..."));
  // Reset before the start, since a cancel left from an earlier search would otherwise still
  // stand.
  ImportSearchCancelled = false;
  ImportSearchHooks hooks;
  hooks.showFolder = [&window](const QString& folder) { window.Label1->setText(folder); };
  // The search runs in the thread of the windows, so without this the folder text would not be
  // redrawn and clicks on the wait window would go unhandled.
  hooks.processEvents = [] { QCoreApplication::processEvents(); };
  hooks.rptFileVersion = [](const QString& file) { return ExamLib().GetRptFileVersion(file); };
  edit->setText(FindImportSourceFolder(extension, hooks));
}

// Tests what is typed now and not what was last saved, so the page is stored first. The HL7
// settings in memory therefore change here without Apply.
void TOptionsForm::Button1Click() {
  StoreHL7Page();
  THL7* hl7 = Hl7();
  if (hl7 == nullptr) return;
  hl7->UpdateSettings();
  hl7->SendMessage(hl7->CreateMessage(mtNOOP), hl7_current);
  // The result is read as soon as SendMessage returns, so this relies on the sending being
  // finished by then.
  const TTestOutcome outcome = Hl7TestOutcome(hl7->SendStatus, hl7->SendStatusError);
  ShowMessageBox(outcome.Text, outcome.Caption, outcome.Flags);
}

// The order matters: the link is stopped before its settings change, takes the typed ones, tries
// one connection, and is started again with the same settings if it is enabled.
void TOptionsForm::Button2Click() {
  TBPConnect* link = Link();
  if (link == nullptr) return;
  link->Stop();
  StoreBPConnectPage();
  link->UpdateSettings();
  if (link->Client.Connect())
    ShowMessageBox(TranslateText("Successfully connected"), TranslateText("Information"), MB_ICONINFORMATION);
  else
    ShowMessageBox(TranslateText("Server not found") + u'!', TranslateText("Error"), MB_ICONERROR);
  // The test does not switch on a link that is off.
  if (link->Enabled) link->Start();
}

// Works at once and not on Apply: the link is switched as soon as the box is clicked. The test
// button can be used only while the box is checked.
void TOptionsForm::CheckBox1Click() {
  Button2->setEnabled(CheckBox1->isChecked());
  if (TBPConnect* link = Link()) link->SetEnabled(CheckBox1->isChecked());
}

void TOptionsForm::DoNextPageExecute() { StepPage(1); }

void TOptionsForm::DoPrevPageExecute() { StepPage(-1); }

void TOptionsForm::StepPage(int step) {
  const int count = PageControl->count();
  int index = PageControl->currentIndex();
  // Hidden pages are passed over.
  for (int tried = 0; tried < count; ++tried) {
    // Moves around in a ring. Adding count keeps the sum from going negative: with nine pages, one
    // step back from page 0 gives (0 - 1 + 9) % 9 = 8. At most count steps are tried, so with no
    // visible page the index ends where it began. With no pages at all the loop is not entered,
    // which also avoids the division by zero.
    index = (index + step + count) % count;
    if (PageControl->isTabVisible(index)) break;
  }
  PageControl->setCurrentIndex(index);
}

// The places of the pages as BuildPages adds them.
namespace {
// Counted from 0 in the order of the addTab calls, so pgExport is 3 and pgUser is 5. If the two
// orders drifted apart, the wrong pages would be hidden without any error.
enum : int { pgExam, pgAnalysis, pgImport, pgExport, pgTrends, pgUser, pgHL7, pgDICOM, pgBPConnect };
}

void TOptionsForm::HideExamPages() { HidePages({pgExam, pgAnalysis, pgImport}); }

// Lists the pages to hide, not those to keep, so a page added to the dialog later stays visible
// until it is listed here.
void TOptionsForm::ShowOnlyExportAndUserPages() {
  HidePages({pgExam, pgAnalysis, pgImport, pgTrends, pgHL7, pgDICOM, pgBPConnect});
}

void TOptionsForm::HidePages(const QList<int>& pages) {
  // Replaces the earlier choice and does not add to it. Before the first show there are no tabs,
  // and the choice waits for BuildPages.
  FHiddenPages = pages;
  if (PageControl->count() > 0) ApplyHiddenPages();
}

// Sets each tab's visibility both ways, so a page hidden by an earlier choice comes back when the
// new one leaves it out.
void TOptionsForm::ApplyHiddenPages() {
  for (int page = 0; page < PageControl->count(); ++page)
    PageControl->setTabVisible(page, !FHiddenPages.contains(page));
  // Neither hiding list contains the export page, so it can come to the front in both cases; a
  // list that hid it would need another page here.
  PageControl->setCurrentIndex(pgExport);
  PageTabs->Sync();
}

}  // namespace pulvo
