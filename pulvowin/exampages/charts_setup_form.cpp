/*
 * Lets the user pick which trend charts or table columns are visible, working on one of two lists
 * according to the type set beforehand. The widgets are built late by BuildContents, so type and
 * record handle can be set first. Showing the window runs LoadView, which turns the settings into
 * ticks, disables what the record lacks and sends the result to the examination view. Later ticks
 * pass through ItemTicked, which writes the setting and updates the view at once. List rows,
 * settings arrays and view indices share one numbering, and WaitFlag tells ticks set by code from
 * those made by the user.
 */
#include "exampages/charts_setup_form.h"

#include "records/meas_defs.h"
#include "records/value_presence.h"
#include "settings/bp_config.h"
#include "settings/bp_ini.h"
#include "ui/message_box.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// What the record must hold for a column or a chart: a value kind, its reading causes, or its motion
// and position sensor data.
enum class TNeed : uint8_t { Value, Causes, SensorData };
// Ties one need of the record to the column and chart that depend on it. The kind is read for
// TNeed::Value alone; the other needs are answered from the file handle.
struct TAvailability {
  TNeed need;
  TValue kind;
  int column;  // TColIndex, -1 none
  int chart;   // TBPChartIdx, -1 none
};
// The viRWTT row, for example, governs column 15 and chart 5. An item without a row is left alone
// by ApplyAvailability, so charts 1 to 4 stay enabled whatever the record holds.
constexpr TAvailability kAvailability[] = {
    {TNeed::Value, viSYS_A, 8, -1},   {TNeed::Value, viDIA_A, 11, -1}, {TNeed::Value, vidPdt, 18, 8},
    {TNeed::Value, viRWTT, 15, 5},    {TNeed::Value, viPWVao, 16, 6},  {TNeed::Value, viSYSao, 19, 9},
    {TNeed::Value, viAIxao, 20, 10},  {TNeed::Value, viPPA, 21, 11},   {TNeed::Value, viED, 22, 12},
    {TNeed::Value, viSEVR, 23, 13},   {TNeed::Value, viAIx, 17, 7},    {TNeed::Value, viVbat, 6, -1},
    {TNeed::Causes, viALL, 2, -1},    {TNeed::SensorData, viALL, 3, 0}, {TNeed::SensorData, viALL, 4, -1},
    {TNeed::SensorData, viALL, 5, -1},
};

bool Available(int32_t fh, const TAvailability& rule) {
  switch (rule.need) {
    case TNeed::Value: return HoldsValidValues(fh, rule.kind);
    case TNeed::Causes: return IsMeasCauseInFile(fh) != SFX_FALSE;
    case TNeed::SensorData: return IsMAPdataInFile(fh) != SFX_FALSE;
  }
  // Each enumerator returns above; a value outside the enumeration counts as not available.
  return false;
}

bool Enabled(const QListWidgetItem* item) { return (item->flags() & Qt::ItemIsEnabled) != 0; }
bool Ticked(const QListWidgetItem* item) { return item->checkState() == Qt::Checked; }

template <size_t N>
void FillList(QListWidget* list, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    // A string_view need not end in a null, so its size is passed along. Giving the list as parent
    // appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(TranslateText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

}  // namespace

std::function<TExamViewControl*()> TChartsSetupForm::DefaultExamView;

// The window's own callback wins even when it returns null; the default is asked only when no own
// callback is set. The view is fetched anew for each use, so no pointer to a closed examination
// window is kept.
TExamViewControl* TChartsSetupForm::Exam() const {
  if (ExamView) return ExamView();
  return DefaultExamView ? DefaultExamView() : nullptr;
}

TChartsSetupForm::TChartsSetupForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("ChartsSetupForm"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(592, 433);
  SetTypeSetupForm(tsfNone);
}

void TChartsSetupForm::BuildContents() {
  QFont listFont(QStringLiteral("Tahoma"));
  listFont.setPixelSize(13);

  gbTable = new QGroupBox(TranslateText("Measurement table"), this);
  TableCheckBox = new QListWidget(gbTable);
  TableCheckBox->setObjectName(QStringLiteral("TableCheckBox"));
  (new QVBoxLayout(gbTable))->addWidget(TableCheckBox);
  gbPanel = new QGroupBox(TranslateText("Graphs"), this);
  PanelCheckBox = new QListWidget(gbPanel);
  PanelCheckBox->setObjectName(QStringLiteral("PanelCheckBox"));
  CheckBox1 = new QCheckBox(TranslateText("Show all time measurements"), gbPanel);
  CheckBox1->setChecked(true);
  auto* panelLayout = new QVBoxLayout(gbPanel);
  panelLayout->addWidget(PanelCheckBox);
  panelLayout->addWidget(CheckBox1);
  for (QListWidget* list : {TableCheckBox, PanelCheckBox}) {
    list->setFont(listFont);
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral("QListWidget::item { height: 19px; }"));
  }
  auto* close = new QPushButton(TranslateText("Close (ESC)"), this);
  // Keeps the button from becoming the dialog's default, which Enter would press.
  close->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbTable, 1);
  layout->addWidget(gbPanel, 1);
  layout->addWidget(close, 0, Qt::AlignRight);

  // The lists are filled before itemChanged is connected. EnsureContents runs in LoadView before
  // WaitFlag goes up, so with the connections already made the initial unticked states would reach
  // ItemTicked and overwrite the stored choices with false.
  FillList(TableCheckBox, ColumnNames);
  FillList(PanelCheckBox, ChartPanelNames);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  connect(PanelCheckBox, &QListWidget::itemChanged, this, &TChartsSetupForm::PanelCheckBoxClickCheck);
  connect(TableCheckBox, &QListWidget::itemChanged, this, &TChartsSetupForm::TableCheckBoxClickCheck);
  // The clicked signal is not sent by setChecked, so LoadView can set this box without running the
  // handler.
  connect(CheckBox1, &QCheckBox::clicked, this, &TChartsSetupForm::CheckBox1Click);
  ShowTypeGroup();
}

TChartsSetupForm::~TChartsSetupForm() {
  // A destructor lets nothing through: a settings file that refuses the write is named instead.
  try {
    SaveInterfaceSettings();
  } catch (const SettingsFileError& error) {
    ShowErrorBox(QString::fromUtf8(error.what()));
  }
}

void TChartsSetupForm::SetTypeSetupForm(TTypeSetupForm type) {
  FTypeSetupForm = type;
  setWindowTitle(type == tsfCharts  ? TranslateText("Trends setup")
                 : type == tsfTable ? TranslateText("Table setup")
                                    : QString());
  // Before the widgets exist only the type is kept; BuildContents calls ShowTypeGroup at its end.
  // The ticks are not reloaded here, that takes a LoadView.
  if (ContentsBuilt()) ShowTypeGroup();
}

// The group of the window's type shows, the other one not.
void TChartsSetupForm::ShowTypeGroup() {
  // With tsfNone both groups are hidden.
  gbTable->setVisible(FTypeSetupForm == tsfTable);
  gbPanel->setVisible(FTypeSetupForm == tsfCharts);
}

void TChartsSetupForm::LoadView() {
  EnsureContents();
  // Each setCheckState below sends itemChanged. The flag keeps these from being handled as user
  // ticks, which would write settings and redraw the view once per item.
  WaitFlag = true;
  if (FTypeSetupForm == tsfCharts) {
    for (int i = 0; i < PanelCheckBox->count(); ++i)
      PanelCheckBox->item(i)->setCheckState(InterfaceSettings.ChPanelIndex[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    CheckBox1->setChecked(InterfaceSettings.timelineview);
  } else if (FTypeSetupForm == tsfTable) {
    for (int i = 0; i < TableCheckBox->count(); ++i)
      TableCheckBox->item(i)->setCheckState(InterfaceSettings.BPColumnIdx[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  } else {
    // The flag has to come down on this way out too, or later ticks would be ignored.
    WaitFlag = false;
    return;
  }
  const bool charts = FTypeSetupForm == tsfCharts;
  // Runs after the ticks are set, since it may take some away, and under WaitFlag, so the settings
  // keep the user's choice. If ChPanelIndex[5] is true but the record has no viRWTT values, chart
  // 5 is unticked and hidden, yet the setting stays true for the next record.
  ApplyAvailability(charts ? PanelCheckBox : TableCheckBox, charts);
  WaitFlag = false;

  TExamViewControl* exam = Exam();
  if (exam == nullptr) return;
  QListWidget* list = charts ? PanelCheckBox : TableCheckBox;
  for (int i = 0; i < list->count(); ++i) {
    const bool shown = Enabled(list->item(i)) && Ticked(list->item(i));
    if (charts)
      exam->SetChartVisible(i, shown);
    else
      exam->SetExamResultsColVisible(i, shown);
  }
  // One layout or refresh after the loop serves all items.
  if (charts)
    exam->ChartsPanelResize();
  else
    exam->RefreshTable();
}

void TChartsSetupForm::ApplyAvailability(QListWidget* list, bool charts) {
  for (const TAvailability& rule : kAvailability) {
    const int index = charts ? rule.chart : rule.column;
    if (index < 0 || index >= list->count()) continue;
    QListWidgetItem* item = list->item(index);
    if (Available(FFH, rule)) {
      // Enables again what an earlier record had disabled. The tick is not restored here; LoadView
      // has just set it from the settings.
      item->setFlags(item->flags() | Qt::ItemIsEnabled);
    } else {
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

void TChartsSetupForm::PanelCheckBoxClickCheck(QListWidgetItem* item) { ItemTicked(PanelCheckBox, item, true); }

void TChartsSetupForm::TableCheckBoxClickCheck(QListWidgetItem* item) { ItemTicked(TableCheckBox, item, false); }

void TChartsSetupForm::ItemTicked(QListWidget* list, QListWidgetItem* item, bool charts) {
  if (WaitFlag || item == nullptr) return;
  const int i = list->row(item);
  list->setCurrentItem(item);
  // An item the record cannot fill stays unticked and changes nothing.
  if (!Enabled(item)) {
    // Unticking sends itemChanged again; the flag ends that nested call at once.
    WaitFlag = true;
    item->setCheckState(Qt::Unchecked);
    WaitFlag = false;
    return;
  }
  (charts ? InterfaceSettings.ChPanelIndex[static_cast<size_t>(i)] : InterfaceSettings.BPColumnIdx[static_cast<size_t>(i)]) =
      Ticked(item);
  TExamViewControl* exam = Exam();
  if (exam == nullptr) return;
  if (charts) {
    exam->SetChartVisible(i, Ticked(item));
    exam->ChartsPanelResize();
  } else {
    exam->SetExamResultsColVisible(i, Ticked(item));
    exam->RefreshTable();
  }
}

void TChartsSetupForm::CheckBox1Click(bool checked) {
  InterfaceSettings.timelineview = checked;
  if (TExamViewControl* exam = Exam()) {
    exam->SetAllTimeLineVisible(checked);
    exam->ChartsPanelResize();
  }
}

void TChartsSetupForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Reloading at each show picks up a handle given through SetFH, which by itself changes nothing
  // on screen.
  LoadView();
}

// Esc closes; Enter does nothing (it must not close the window as a dialog's default would).
void TChartsSetupForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

}  // namespace pulvo
