/*
 * Shows one examination in two tabs, the patient's data and the readings with their graphs, and
 * saves changes through the exam library. The constructor builds empty pages; Show then fills the
 * table, draws the trends and adds the raw-record pages, in that order. Selecting a table row
 * passes its record index to those pages. Edits set FModified, which SaveExam clears and Close
 * checks before the window goes. The record is reached through FFileHandle, which the destructor
 * frees.
 */
#include "standins/exam_form.h"

#include "exam_library.h"
#include "exam_status_bar.h"
#include "program_forms.h"
#include "records/meas_defs.h"
#include "settings/bp_config.h"
#include "standins/exam_dialogs.h"
#include "standins/report_forms.h"
#include "signal_pages/raw_record_page.h"
#include "ui/design.h"
#include "ui/message_box.h"
#include "ui/result_icons.h"
#include "ui/scroll_man.h"
#include "ui/styled_tabs.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// Stands for a value the record doesn't have: the table shows it as dashes and the trends leave
// the point out.
constexpr int16_t kMissingValue = -1000;

// A tab widget with the styled tabs.
class TStyledPageControl : public QTabWidget {
 public:
  explicit TStyledPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TStyledTabBar(this)); }
};

QString ValueText(int16_t value) { return value == kMissingValue ? QStringLiteral(" --- ") : QString::number(value); }

// The row of the record and the quality of its reading, kept on the number cell.
constexpr int kRowRole = Qt::UserRole;
constexpr int kQualityRole = Qt::UserRole + 1;

// The columns the stand-in shows, by their index in the table of column names.
constexpr int kShownColumns[] = {0, 1, 2, 7, 9, 10, 13, 24, 25, 26};
// These are positions in kShownColumns, so the two lists must keep the same order: colSys is 3,
// and kShownColumns[3] is 7, the index of its header in the table of names.
enum ShownColumn { colNum, colTime, colCause, colSys, colMbp, colDia, colHr, colQuality, colEdit, colComment };

}  // namespace

// The constructor is private, so windows are made here. The result has no readings until Show, and
// its patient fields stay empty until FillPatientData is called.
TExamForm* TExamForm::CreateExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle) {
  return new TExamForm(owner, statusBar, fileHandle);
}

TExamForm::TExamForm(QWidget* owner, TExamStatusBar* statusBar, int32_t fileHandle)
    : QScrollArea(owner), FStatusBar(statusBar), FFileHandle(fileHandle) {
  setObjectName(QStringLiteral("ExamForm"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  auto* content = new QWidget;
  MainPageControl = new TStyledPageControl(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(MainPageControl);
  SetDock(MainPageControl, TDock::Client);
  setWidget(content);
  ScrollMan = new TScrollMan(this, false);

  BuildPatientPage();
  BuildExamPage();
  connect(MainPageControl, &QTabWidget::currentChanged, this, &TExamForm::PageChanged);
  connect(GraphPageControl, &QTabWidget::currentChanged, this, &TExamForm::PageChanged);

  if (Forms().ConclusionEditor.isNull()) Forms().ConclusionEditor = new TConclusionEditor;
  connect(Forms().ConclusionEditor.data(), &TConclusionEditor::Closed, this, &TExamForm::closeEditConclFormEvent);
}

TExamForm::~TExamForm() {
  // A window destroyed without a successful Close must not ask about saving at this point. With
  // FShown false, Close skips the question and only sets FClosed.
  if (!FClosed) {
    FShown = false;
    Close();
  }
  // The layout and view settings the user chose in the window outlive it.
  SaveInterfaceSettings();
  delete Forms().ConclusionEditor.data();
  ExamLib().FreeKVFFile(FFileHandle);
}

void TExamForm::BuildPatientPage() {
  PatDataSheet = new QWidget;
  auto* fields = new QWidget(PatDataSheet);
  fields->setMaximumWidth(560);
  auto* form = new QFormLayout(fields);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  auto* page = new QVBoxLayout(PatDataSheet);
  page->addWidget(fields);
  page->addStretch(1);
  FamilyNameEdit = new QLineEdit(PatDataSheet);
  SexEdit = new QComboBox(PatDataSheet);
  // The positions matter: FillPatientData selects 1 for male, 2 for female and 0 for unknown.
  SexEdit->addItems({QString(), TranslateText("Male"), TranslateText("Female")});
  ArmEdit = new QComboBox(PatDataSheet);
  ArmEdit->addItems({QString(), TranslateText("Right"), TranslateText("Left")});
  MangetaEdit = new QComboBox(PatDataSheet);
  MangetaEdit->addItems({QString(), TranslateText("Small"), TranslateText("Medium"), TranslateText("Large")});
  AgeEdit = new TBPSpinEdit(PatDataSheet);
  AgeEdit->SetMinValue(0);
  AgeEdit->SetMaxValue(120);
  AgeEdit->SetMaxRangeValue(120);
  DateInitEdit = new QLineEdit(PatDataSheet);
  DateInitEdit->setReadOnly(true);
  NumIstBolEdit = new QLineEdit(PatDataSheet);
  ExamCode = new QLineEdit(PatDataSheet);
  ExamCode->setReadOnly(true);
  Button1 = new QPushButton(TranslateText("Voice notes"), PatDataSheet);
  Button1->hide();
  form->addRow(TranslateText("Patient"), FamilyNameEdit);
  form->addRow(TranslateText("Sex"), SexEdit);
  form->addRow(TranslateText("Age"), AgeEdit);
  form->addRow(TranslateText("Arm"), ArmEdit);
  form->addRow(TranslateText("Cuff"), MangetaEdit);
  form->addRow(TranslateText("Test start"), DateInitEdit);
  form->addRow(TranslateText("Case history No."), NumIstBolEdit);
  form->addRow(TranslateText("Test ID"), ExamCode);
  form->addRow(QString(), Button1);
  // textEdited here and activated below fire for the user's changes only, so filling the fields
  // from the file doesn't mark the data as changed.
  for (QLineEdit* edit : {FamilyNameEdit, NumIstBolEdit})
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
  for (QComboBox* box : {SexEdit, ArmEdit, MangetaEdit})
    connect(box, &QComboBox::activated, this, [this] { SetModified(true); });
  MainPageControl->addTab(PatDataSheet, TranslateText("Patient data"));
}

void TExamForm::BuildExamPage() {
  ExamSheet = new QWidget;
  MeasTable = new QTableWidget(ExamSheet);
  MeasTable->setColumnCount(static_cast<int>(std::size(kShownColumns)));
  QStringList headers;
  for (int column : kShownColumns) headers << TranslateText(QString::fromUtf8(ColumnNames[column].data(),
                                                                              ColumnNames[column].size()));
  MeasTable->setHorizontalHeaderLabels(headers);
  MeasTable->verticalHeader()->hide();
  MeasTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  MeasTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MeasTable->horizontalHeader()->setStretchLastSection(true);
  MeasTable->verticalHeader()->setDefaultSectionSize(20);
  MeasTable->setIconSize(QSize(16, 16));
  connect(MeasTable, &QTableWidget::currentCellChanged, this, &TExamForm::CurrentRowChanged);

  GraphPageControl = new TStyledPageControl(ExamSheet);
  SYSDIASheet = new QWidget;
  TrendChart = new QChartView(SYSDIASheet);
  TrendChart->setRenderHint(QPainter::Antialiasing);
  auto* trendLayout = new QVBoxLayout(SYSDIASheet);
  trendLayout->setContentsMargins(0, 0, 0, 0);
  trendLayout->addWidget(TrendChart);
  GraphPageControl->addTab(SYSDIASheet, TranslateText("Trends"));

  DataSplitter = new QSplitter(ExamSheet);
  DataSplitter->addWidget(MeasTable);
  DataSplitter->addWidget(GraphPageControl);
  DataSplitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(ExamSheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DataSplitter);
  MainPageControl->addTab(ExamSheet, TranslateText("ABPM Data"));
  SetControlPosition(FControlPosition);
}

// setParent hides a widget, so show must follow it. FillReadings runs before BuildGraphPages
// because it sets FWavesPresent, which decides whether the raw-record pages are made. FShown is
// set last; from then on Close may ask about unsaved data.
void TExamForm::Show(QWidget* parent) {
  setParent(parent);
  FillReadings();
  FillTrends();
  BuildGraphPages();
  show();
  FShown = true;
}

// The question comes up when either the form's own flag or the library reports a change. Cancel,
// or a save that fails after Yes, returns false and leaves FClosed unset; No returns true without
// saving.
bool TExamForm::Close() {
  TExamLibrary& lib = ExamLib();
  if (FShown && (FModified || lib.KVFDataChanged(FFileHandle))) {
    const int answer = ShowMessageBox(TranslateText("Data has been changed! Save?"), TranslateText("Confirmation"),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveExam()) return false;
  }
  FClosed = true;
  return true;
}

void TExamForm::SetModified(bool modified) {
  FModified = modified;
  if (FStatusBar != nullptr) FStatusBar->SetPanelText(0, modified ? TranslateText("Updated") : QString());
}

// Reads the stored patient record first and replaces one field in it, so the rest is written back
// as it was read. Nothing is written if that read fails.
void TExamForm::CopyDataToExam() {
  if (!FModified) return;
  TExamLibrary& lib = ExamLib();
  TPatDataLib data;
  if (lib.GetPatData(FFileHandle, data)) {
    LibStrPCopy(data._NumISTBOL, ToLibText(NumIstBolEdit->text()));
    lib.SetPatData(FFileHandle, data);
  }
}

// Field edits have to reach the library before EvaluateExam, and the file is updated only if the
// evaluation succeeds. On failure FModified keeps its value, so Close still asks about a pending
// edit.
bool TExamForm::SaveExam() {
  CopyDataToExam();
  TExamLibrary& lib = ExamLib();
  if (!lib.EvaluateExam(FFileHandle) || !lib.UpdateKVFFile(FFileHandle)) {
    ShowErrorBox(TranslateText(DeviceResultText(lib.GetCurrentWizardState())));
    return false;
  }
  SetModified(false);
  return true;
}

void TExamForm::FillPatientData() {
  TExamLibrary& lib = ExamLib();
  TFullPatientNameLib name;
  if (lib.GetFullPatientName(FFileHandle, name))
    FamilyNameEdit->setText(FormatPatientName(FromLibText(name._FamilyName), FromLibText(name._FirstName),
                                              FromLibText(name._MiddleName), false));
  TBPInfoLib info;
  if (lib.GetMeasInfo(FFileHandle, info)) {
    AgeEdit->SetValue(info._PatAge);
    DateInitEdit->setText(QString::fromStdString(info.DateTimeInitStr()));
    ExamCode->setText(FromLibText(info._PatID));
    // A fallback for when the full name is missing or empty, so it has to come after the full name
    // has been tried above.
    if (FamilyNameEdit->text().isEmpty()) FamilyNameEdit->setText(FromLibText(info._PatName));
  }
  TPatDataLib data;
  if (lib.GetPatData(FFileHandle, data)) {
    NumIstBolEdit->setText(FromLibText(data._NumISTBOL));
    // Only the first letter counts, in Latin or Cyrillic and in either case: "male" becomes "MALE"
    // and selects entry 1, "ж" selects entry 2. Other text, or none, selects the blank entry.
    const QString sex = FromLibText(data._Sex).trimmed().toUpper();
    SexEdit->setCurrentIndex(sex.startsWith(u'M') || sex.startsWith(u'М')   ? 1
                             : sex.startsWith(u'F') || sex.startsWith(u'Ж') ? 2
                                                                             : 0);
  }
}

QString TExamForm::GetPatFullName() const {
  TFullPatientNameLib name;
  if (!ExamLib().GetFullPatientName(FFileHandle, name)) return FamilyNameEdit->text().trimmed();
  return FormatPatientName(FromLibText(name._FamilyName), FromLibText(name._FirstName),
                           FromLibText(name._MiddleName), false)
      .trimmed();
}

void TExamForm::StartExamWizard() {
  if (!Forms().ExamWizard.isNull()) Forms().ExamWizard->exec();
}

// The record is evaluated again before the table and trends are rebuilt, so both are drawn from
// the record as it stands afterwards. The raw-record pages aren't rebuilt, but they are told of
// the row FillReadings selects.
void TExamForm::RefreshData(int) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ExamLib().EvaluateExam(FFileHandle);
  FillReadings();
  FillTrends();
  QApplication::restoreOverrideCursor();
}

void TExamForm::ShowSignalsActionExecute() {
  // With four pages, page 3 leads to (3 + 1) % 4 = 0. With Trends alone the result is 0 and
  // nothing changes.
  GraphPageControl->setCurrentIndex((GraphPageControl->currentIndex() + 1) % GraphPageControl->count());
}

void TExamForm::ViewThisResume(bool show) {
  TConclusionEditor* editor = Forms().ConclusionEditor;
  if (editor == nullptr) return;
  if (show) {
    editor->setResumeText(FResumeText);
    editor->show();
  } else {
    editor->hide();
  }
}

void TExamForm::FormResize() { ScrollMan->UpdateScrolls(); }

void TExamForm::UpdateAortaLengthInFile() { FAortaLengthInFile = ExamLib().GetAortaLen(FFileHandle) != 0; }

// The sizes only set a ratio, because QSplitter scales them to the room it has: 2000 to 3000 gives
// about 400 and 600 in a splitter 1000 pixels long. They can therefore be set before the window
// has its final size.
void TExamForm::SetControlPosition(TControlPosition position) {
  FControlPosition = position;
  DataSplitter->setOrientation(position == tcpHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The table takes two fifths, the charts the rest.
  DataSplitter->setSizes({2000, 3000});
}

void TExamForm::setResumeText(const QString& text) {
  FResumeText = text;
  if (TConclusionEditor* editor = Forms().ConclusionEditor) editor->setResumeText(text);
}

// Table row and record index can differ, because FillReadings skips records it can't read: if
// record 2 fails, the second row belongs to record 3. The index is therefore taken from the number
// cell. With no current row (-1) there is no item, and the result is index 0 with mq_NonMeas.
void TExamForm::CurrentRowChanged(int tableRow) {
  const QTableWidgetItem* item = MeasTable->item(tableRow, colNum);
  FCurMeasNum = item != nullptr ? item->data(kRowRole).toInt() : 0;
  const auto quality = static_cast<TMeasQuality>(item != nullptr ? item->data(kQualityRole).toInt() : mq_NonMeas);
  if (GraphPages != nullptr) GraphPages->SetReading(FCurMeasNum, quality);
}

// The pages "Signals", "Oscil. curve" and "Pulse wave" of a record with raw records, after "Trends".
void TExamForm::BuildGraphPages() {
  // The pages are made once; a later Show finds GraphPages set and keeps them. Without waves
  // GraphPages stays null, so code that uses it has to test for that.
  if (GraphPages != nullptr || !FWavesPresent) return;
  GraphPages = new TRawRecordPages(GraphPageControl, FFileHandle);
  SignalSheet = GraphPages->SignalSheet;
  BPSignalPanels = GraphPages->SignalSheet->BPSignalPanels;
  connect(GraphPages->SignalSheet, &TSignalsPage::FocusRequested, this, [this] {
    if (MeasTable->isEnabled() && MeasTable->isVisible()) MeasTable->setFocus();
  });
  // The editor is looked up at each call instead of being captured, because its lifetime isn't
  // tied to these pages.
  GraphPages->SetKeyTarget([] {
    TConclusionEditor* editor = Forms().ConclusionEditor;
    return editor != nullptr ? FocusedEditorField(editor->ResumeMemo()) : nullptr;
  });
  // Connected before the hint below. Qt calls slots in the order they were connected, so the pages
  // have handled the change when the hint is read.
  connect(GraphPageControl, &QTabWidget::currentChanged, GraphPages, &TRawRecordPages::PageChanged);
  // The status hint tells what the mouse does to the signals in their pointer mode.
  const auto hint = [this] {
    if (FStatusBar == nullptr) return;
    FStatusBar->SetPanelText(2, GraphPageControl->currentWidget() == SignalSheet ? GraphPages->SignalSheet->StatusHint()
                                                                                  : QString());
  };
  connect(GraphPageControl, &QTabWidget::currentChanged, this, hint);
  connect(GraphPages->SignalSheet, &TSignalsPage::HintChanged, this, hint);
  // GraphPages is the context object, so Qt drops this connection when the pages are destroyed and
  // the lambda can't call into them afterwards.
  connect(MainPageControl, &QTabWidget::currentChanged, GraphPages, [this] {
    if (MainPageControl->currentWidget() == ExamSheet) GraphPages->RestoreActions();
    else GraphPages->SuspendActions();
  });
  // Alt+Up and Alt+Down step through the graph pages, F6 through the signal panels.
  struct TKey {
    QKeySequence key;
    std::function<void()> run;
  };
  const TKey keys[] = {
      {QKeySequence(Qt::AltModifier | Qt::Key_Up),
       [this] { GraphPageControl->setCurrentIndex(NextGraphPage(GraphPageControl->currentIndex(), GraphPageControl->count())); }},
      {QKeySequence(Qt::AltModifier | Qt::Key_Down),
       [this] { GraphPageControl->setCurrentIndex(PrevGraphPage(GraphPageControl->currentIndex(), GraphPageControl->count())); }},
      {QKeySequence(Qt::Key_F6), [this] { GraphPages->SignalSheet->ActiveGraphActionExecute(); }},
  };
  for (const TKey& k : keys) {
    auto* action = new QAction(ExamSheet);
    action->setShortcut(k.key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, k.run);
    ExamSheet->addAction(action);
  }
  if (Forms().SignalsSelectForm) {
    Forms().SignalsSelectForm->BPSignalPanels = BPSignalPanels;
    Forms().SignalsSelectForm->UpdateState();
  }
  // FillReadings selected the first row before GraphPages existed, so the pages missed that
  // reading. This call hands it to them.
  CurrentRowChanged(MeasTable->currentRow());
}

// Rebuilds the table from the record, whose indexes start at 1, and finds out whether any reading
// has waves. If there are rows, it ends by selecting the first, which leads to CurrentRowChanged.
void TExamForm::FillReadings() {
  TExamLibrary& lib = ExamLib();
  const int count = lib.GetMeasCount(FFileHandle);
  MeasTable->setRowCount(0);
  FWavesPresent = false;
  for (int idx = 1; idx <= count; ++idx) {
    TMeasRecLib rec;
    if (!lib.GetMeasRec(FFileHandle, idx, rec)) continue;
    const int row = MeasTable->rowCount();
    MeasTable->insertRow(row);
    auto put = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setTextAlignment(column == colComment ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
      MeasTable->setItem(row, column, item);
      return item;
    };
    QTableWidgetItem* number = put(colNum, QString::number(rec._MeasNum));
    number->setData(kRowRole, idx);
    number->setData(kQualityRole, rec._MeasRecType == 1 ? int(rec._Quality) : int(mq_NonMeas));
    put(colTime, QString::fromStdString(rec.Time2Str()));
    put(colCause, QString())->setIcon(QIcon(GetMeasCauseBitmap(rec._MeasCause, iskSmall)));
    put(colComment, FromLibText(rec._Comment));
    // Records of other types get no value cells; those places stay without an item, and item()
    // returns null for them.
    if (rec._MeasRecType != 1) continue;
    FWavesPresent = FWavesPresent || rec._IsWave != SFX_FALSE;
    put(colSys, ValueText(rec._SYS));
    put(colMbp, ValueText(rec._MBP));
    put(colDia, ValueText(rec._DIA));
    put(colHr, ValueText(rec._HRT));
    const std::string_view mark = QualityMark(rec._Quality);
    put(colQuality, QString::fromLatin1(mark.data(), static_cast<qsizetype>(mark.size())));
    put(colEdit, FromLibText(rec._EditStatus));
    // Values that aren't reliable stay visible in grey here, while FillTrends leaves such readings
    // out.
    if (rec._Quality != mq_Reliable) {
      for (int column : {colSys, colMbp, colDia, colHr}) MeasTable->item(row, column)->setForeground(Qt::gray);
    }
  }
  MeasTable->resizeColumnsToContents();
  if (MeasTable->rowCount() > 0) MeasTable->selectRow(0);
}

// Builds a whole new chart each time from the reliable readings. trends and series share one
// index, so entry i of both belongs to the same curve.
void TExamForm::FillTrends() {
  TExamLibrary& lib = ExamLib();
  const TTrendsOptions& colors = UserOptions.Trends;
  struct Trend {
    const char* name;
    int16_t TMeasRecLib::*value;
    int32_t color;
  };
  const Trend trends[] = {{N_("SYS"), &TMeasRecLib::_SYS, colors.SYSColor},
                          {N_("MBP"), &TMeasRecLib::_MBP, colors.MBPColor},
                          {N_("DIA"), &TMeasRecLib::_DIA, colors.DIAColor},
                          {N_("HR"), &TMeasRecLib::_HRT, colors.HRColor}};
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* time = new QValueAxis;
  time->setTitleText(TranslateText("Hours"));
  time->setLabelFormat(QStringLiteral("%d"));
  auto* level = new QValueAxis;
  level->setRange(0, 220);
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(level, Qt::AlignLeft);
  const int count = lib.GetMeasCount(FFileHandle);
  double first = -1, last = 0;
  QList<QLineSeries*> series;
  for (const Trend& trend : trends) {
    auto* line = new QLineSeries(chart);
    line->setName(TranslateText(trend.name));
    line->setPen(QPen(ColorFromStored(trend.color), 2));
    series << line;
  }
  for (int idx = 1; idx <= count; ++idx) {
    TMeasRecLib rec;
    if (!lib.GetMeasRec(FFileHandle, idx, rec) || rec._MeasRecType != 1 || rec._Quality != mq_Reliable) continue;
    // _Time is in minutes: 1230 gives 20.5 hours. first starts at -1 to mean that no reading has
    // been found yet.
    const double hours = rec._Time / 60.0;
    if (first < 0) first = hours;
    last = hours;
    for (int i = 0; i < series.size(); ++i) {
      const int16_t value = rec.*(trends[i].value);
      if (value != kMissingValue) series[i]->append(hours, value);
    }
  }
  // A series must belong to the chart before axes can be attached to it.
  for (QLineSeries* line : series) {
    chart->addSeries(line);
    line->attachAxis(time);
    line->attachAxis(level);
  }
  // Rounds outwards to whole hours: readings from 20.5 to 44.25 give 20 to 45. first + 1 gives a
  // lone reading on the hour some width: one at 20.0 gives 20 to 21.
  time->setRange(first < 0 ? 0 : std::floor(first), std::max(std::ceil(last), first + 1));
  // The view gives up ownership of the old chart when setChart replaces it, so it has to be
  // deleted here; its series and axes go with it.
  QChart* previous = TrendChart->chart();
  TrendChart->setChart(chart);
  delete previous;
}

void TExamForm::ApplyTrendsOptions() { FillTrends(); }

}  // namespace pulvo
