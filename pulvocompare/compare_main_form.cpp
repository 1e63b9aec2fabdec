/*
 * Runs the main window: a start page with buttons, and a comparison page whose tabs chart two open
 * records against each other. CompareExams is the way in once both slots hold a record: it fills
 * the charts, stores the hourly table, works out the smoothness and makes the tabs visible. After
 * that TabShown and the page buttons refill the period and parameter pages from the record
 * handles, while the hourly views draw from the stored table. CloseExecute leaves this state by
 * disabling the record actions, hiding the tabs and returning to the start page.
 */
#include "compare_main_form.h"

#include "compare_forms.h"
#include "compare_settings.h"
#include "files_open_form.h"
#include "param_comparison.h"
#include "report_form.h"
#include "simple_meas_table.h"

#include "controls/charts/bp_chart.h"
#include "exam/bp_param_manager.h"
#include "options_form.h"
#include "ui/about_prog_form.h"
#include "ui/design.h"
#include "ui/drawn_icons.h"
#include "ui/ext_interface.h"
#include "ui/message_box.h"
#include "ui/nav_panel_button.h"
#include "ui/system_settings_form.h"
#include "util/folders.h"
#include "util/language.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pulvo::compare {

namespace {

const QColor kTest1Color(Qt::red);
const QColor kTest2Color(Qt::blue);
// Both are meant in units of the bottom axis, where groups stand 1 apart. Group 3 then has its
// test 1 bar from 2.62 to 2.98 and its test 2 bar from 3.02 to 3.38. The half width has to stay
// below the offset, or the two bars overlap.
constexpr double kBarOffset = 0.2;
constexpr double kBarHalfWidth = 0.18;
constexpr QSize kStartPanelSize(560, 330);

QString PeriodWord(int area) {
  switch (area) {
    case taDAY: return TranslateText("Day");
    case taNight: return TranslateText("Night");
    // Whatever is neither day nor night, taALL24 among it, reads as the whole day.
    default: return TranslateText("24 hour");
  }
}

// A bar chart of the two tests: series 0 "Test 1" red, series 1 "Test 2" blue (and more pairs when asked).
TBPChart* NewBarChart(QWidget* parent, int pairs = 1) {
  auto* chart = new TBPChart(parent);
  // Pair p gets series 2p and 2p + 1. The morning chart asks for two pairs, so its amplitude bars
  // are series 0 and 1 and its velocity bars 2 and 3; FillBars and ShowMorning count on these
  // numbers.
  for (int p = 0; p < pairs; ++p) {
    TChartSeries& one = chart->AddSeries(TSeriesStyle::Bars, TranslateText("Test 1"));
    // The reference to the first series is still used after this second call, so AddSeries must
    // not move series that it made earlier.
    TChartSeries& two = chart->AddSeries(TSeriesStyle::Bars, TranslateText("Test 2"));
    one.SetColor(kTest1Color);
    two.SetColor(kTest2Color);
    for (TChartSeries* s : {&one, &two}) {
      s->SetBarHalfWidth(kBarHalfWidth);
      s->SetOrdered(false);
      s->SetShownInLegend(true);
    }
  }
  chart->SetLegendVisible(true);
  chart->setMinimumHeight(220);
  // Falls, rises and differences go below zero: that part of the axis is labelled too.
  chart->Left().SetLabels(TAxisLabels::SignedValue);
  return chart;
}

// The groups as bars: group i stands at i, test 1 left of it and test 2 right of it.
void FillBars(TBPChart& chart, int firstSeries, const std::vector<TBarGroup>& groups, std::pair<double, double> range) {
  // firstSeries is the test 1 series of a pair and the next one is its test 2 partner. Nothing is
  // committed here: the caller calls Commit after its last fill.
  TChartSeries& one = chart.Series(firstSeries);
  TChartSeries& two = chart.Series(firstSeries + 1);
  one.Clear();
  two.Clear();
  std::vector<std::pair<double, QString>> labels;
  for (size_t i = 0; i < groups.size(); ++i) {
    const double x = static_cast<double>(i);
    // A missing value adds no bar, but the label below is added all the same, so the group keeps
    // its place and name on the axis.
    if (groups[i].Test1 != kMissing) one.Add(x - kBarOffset, groups[i].Test1);
    if (groups[i].Test2 != kMissing) two.Add(x + kBarOffset, groups[i].Test2);
    labels.emplace_back(x, groups[i].Label);
  }
  // Half a unit is left free at each end so that the outer bars fit: three groups at 0, 1 and 2
  // give an axis from -0.5 to 2.5.
  chart.Bottom().SetMinMax(-0.5, static_cast<double>(groups.size()) - 0.5);
  chart.Bottom().SetFixedLabels(std::move(labels));
  chart.Left().SetMinMax(range.first, range.second);
}

// Auto-exclusive buttons form a group with their siblings of the same parent. Each page passes
// itself as the parent, so checking one button releases the others of that page and leaves the
// other pages alone.
QPushButton* PageButton(const char* text, QWidget* parent) {
  auto* button = new QPushButton(TranslateText(text), parent);
  button->setCheckable(true);
  button->setAutoExclusive(true);
  return button;
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------------------

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("CompareMainForm"));
  setWindowTitle(QStringLiteral("PulvoCompare - ") + TranslateText("ABPM tests comparison"));
  setWindowIcon(TdmExtInterface::Instance().MainActionIcon(25));
  setFont(DesignFont(QStringLiteral("Tahoma"), 11));
  setMinimumSize(800, 560);
  // The actions come first, because the menus and the buttons of the start page take the action
  // pointers.
  CreateActions();
  CreateMenus();
  PageControl = new QStackedWidget(this);
  StartPage = BuildStartPage();
  ComparePage = BuildComparePage();
  // The start panel stands in no layout, so the window watches the page's events and centres the
  // panel itself.
  StartPage->installEventFilter(this);
  PageControl->addWidget(StartPage);
  PageControl->addWidget(ComparePage);
  setCentralWidget(PageControl);
  // Held in the form while the program runs and written back to the settings by closeEvent.
  FIsOpenedByArchive = PulvoCompareSettings().OpenMethod;
  ShowStartPage();
  setWindowState(Qt::WindowMaximized);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateActions() {
  // Makes one action owned by the window and stores it in the given member. The text arrives
  // marked by N_ and is translated only here. A null handler leaves the connection to the lines
  // below, for actions that need an argument or another kind of slot.
  auto make = [this](QAction*& action, const char* name, const char* text, const char* shortcut,
                     void (TMainForm::*handler)()) {
    action = new QAction(TranslateText(text), this);
    action->setObjectName(QString::fromLatin1(name));
    if (*shortcut != '\0') action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (handler != nullptr) connect(action, &QAction::triggered, this, handler);
    // Adding the action to the window itself lets its shortcut work without going through a menu.
    addAction(action);
  };
  make(ActOpen, "ActOpen", N_("Open"), "Ctrl+O", &TMainForm::OpenExecute);
  make(ActClose, "ActClose", N_("Close"), "Ctrl+F4", &TMainForm::CloseExecute);
  make(ActViewTest1, "ActViewTest1", N_("View ABPM test 1 details"), "", nullptr);
  make(ActViewTest2, "ActViewTest2", N_("View ABPM test 2 details"), "", nullptr);
  make(ActExit, "ActExit", N_("Exit"), "Alt+X", nullptr);
  make(ActReport, "ActReport", N_("Report"), "Ctrl+P", &TMainForm::ReportExecute);
  make(ActUserSettings, "ActUserSettings", N_("User settings..."), "", &TMainForm::UserSettingsExecute);
  make(ActSystem, "ActSystem", N_("System..."), "", nullptr);
  make(ActHelp, "ActHelp", N_("Help"), "F1", &TMainForm::HelpExecute);
  make(ActAbout, "ActAbout", N_("About..."), "", &TMainForm::AboutExecute);
  ActOpen->setIcon(TdmExtInterface::Instance().MainActionIcon(9));
  ActReport->setIcon(TdmExtInterface::Instance().MainActionIcon(4));
  ActExit->setIcon(TdmExtInterface::Instance().MainActionIcon(3));
  // ShowDataTable needs the file number, which triggered cannot supply, so a lambda brings it.
  connect(ActViewTest1, &QAction::triggered, this, [this] { ShowDataTable(1); });
  connect(ActViewTest2, &QAction::triggered, this, [this] { ShowDataTable(2); });
  connect(ActExit, &QAction::triggered, this, &QWidget::close);
  // Only the language and the archive folder concern this program.
  connect(ActSystem, &QAction::triggered, this, [] { ShowSystemSettings(smSpecial); });
  // These four need records. CloseExecute disables the same four again, so an action added here
  // belongs in that list too.
  for (QAction* action : {ActClose, ActViewTest1, ActViewTest2, ActReport}) action->setEnabled(false);
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(TranslateText("&File"));
  file->addActions({ActOpen, ActClose});
  file->addSeparator();
  file->addActions({ActViewTest1, ActViewTest2});
  file->addSeparator();
  file->addAction(ActExit);
  QMenu* print = bar->addMenu(TranslateText("&Print"));
  print->addAction(ActReport);
  QMenu* settings = bar->addMenu(TranslateText("&Settings"));
  settings->addActions({ActUserSettings, ActSystem});
  QMenu* help = bar->addMenu(TranslateText("&Help"));
  help->addActions({ActHelp, ActAbout});
}

QWidget* TMainForm::BuildStartPage() {
  auto* page = new QWidget(this);
  // The panel is a plain child of the page without a layout around it; CenterStartPanel gives it
  // its position.
  StartPanel = new QFrame(page);
  StartPanel->setObjectName(QStringLiteral("StartPanel"));
  StartPanel->setFixedSize(kStartPanelSize);
  MakeWhitePanel(StartPanel);
  auto* logo = new QLabel(StartPanel);
  logo->setPixmap(DrawLogo(QSize(210, 64)));
  auto* title = new QLabel(TranslateText("ABPM tests comparison"), StartPanel);
  title->setFont(DesignFont(QStringLiteral("Trebuchet MS"), 18, true));
  SetTextColor(title, QColor(0x00, 0x3c, 0x6e));
  auto* note = new QLabel(TranslateText("Two ABPM tests of one patient side by side"), StartPanel);
  SetTextColor(note, Qt::gray);
  auto* header = new QHBoxLayout;
  header->addWidget(logo);
  header->addSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->addWidget(title);
  titles->addWidget(note);
  header->addLayout(titles, 1);
  auto* layout = new QVBoxLayout(StartPanel);
  layout->setContentsMargins(28, 18, 28, 18);
  layout->addLayout(header);
  layout->addStretch(1);
  const TdmExtInterface& images = TdmExtInterface::Instance();
  for (const auto& [action, image] : {std::pair{ActAbout, 8}, {ActOpen, 9}, {ActExit, 3}}) {
    auto* button = new TNavPanelButton(StartPanel);
    // The panel is 560 wide and its margins take 28 on each side, which leaves 504 for a button of
    // 500.
    button->setFixedSize(500, 47);
    button->setIcon(QIcon(images.GetMainActionBitmap32(image)));
    button->setText(action->text());
    // The click triggers the action itself, so button, menu and shortcut run the same handler, and
    // a disabled action ignores the button too.
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    layout->addWidget(button);
  }
  // The panel widens to its title and note where their translations need more room.
  StartPanel->setFixedSize(kStartPanelSize.expandedTo(StartPanel->sizeHint()));
  return page;
}

void TMainForm::CenterStartPanel() {
  // Half of the spare room goes on each side: a page of 1000 by 700 puts a panel of 560 by 330 at
  // 220, 185. On a page smaller than the panel the difference turns negative, and the limit of 0
  // keeps the panel's top left corner in view.
  const QSize area = StartPage->size();
  StartPanel->move(std::max(0, (area.width() - StartPanel->width()) / 2),
                   std::max(0, (area.height() - StartPanel->height()) / 2));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  CenterStartPanel();
}

// Handling the paint event as well does not lead to endless repainting, since moving the panel to
// where it already stands changes nothing. The event goes on to the base class and is not
// swallowed, so the page still handles it.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // The start panel stays in the middle of its page whenever the page takes a size or paints.
  if (watched == StartPage && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                               event->type() == QEvent::Paint))
    CenterStartPanel();
  return QMainWindow::eventFilter(watched, event);
}

QWidget* TMainForm::BuildComparePage() {
  auto* page = new QWidget(this);
  HeaderBar = new QFrame(page);
  HeaderBar->setFrameShape(QFrame::StyledPanel);
  HeaderLabel = new QLabel(HeaderBar);
  HeaderLabel->setFont(DesignFont(QStringLiteral("Tahoma"), 12, true));
  BackButton = new QToolButton(HeaderBar);
  BackButton->setIcon(QIcon(DrawReportViewIcon(9, 16)));
  BackButton->setAutoRaise(true);
  BackButton->setToolTip(TranslateText("Start page"));
  // Going back only switches the page. The records stay open and the tabs keep their state.
  connect(BackButton, &QToolButton::clicked, this, &TMainForm::ShowStartPage);
  auto* headerLayout = new QHBoxLayout(HeaderBar);
  headerLayout->setContentsMargins(6, 2, 2, 2);
  headerLayout->addWidget(HeaderLabel, 1);
  headerLayout->addWidget(BackButton);

  Tabs = new QTabWidget(page);
  StatisticsPage = BuildStatisticsPage();
  LoadPage = BuildLoadPage();
  FallPage = BuildFallPage();
  MorningPage = BuildMorningPage();
  HourlyPage = BuildHourlyPage();
  ParamPage = BuildParamPage();
  Tabs->addTab(StatisticsPage, TranslateText("Statistics"));
  Tabs->addTab(LoadPage, TranslateText("Pressure load"));
  Tabs->addTab(FallPage, TranslateText("Degree of nocturnal fall"));
  Tabs->addTab(MorningPage, TranslateText("Morning trend"));
  Tabs->addTab(HourlyPage, TranslateText("Hourly averages"));
  Tabs->addTab(ParamPage, TranslateText("Parameters comparison"));
  // The tabs stay hidden until CompareExams has data for them.
  for (int i = 0; i < Tabs->count(); ++i) Tabs->setTabVisible(i, false);
  // Connected after the tabs are added and hidden, because both can change the current tab and
  // would call TabShown in the middle of construction.
  connect(Tabs, &QTabWidget::currentChanged, this, &TMainForm::TabShown);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(HeaderBar);
  layout->addWidget(Tabs, 1);
  return page;
}

QWidget* TMainForm::BuildStatisticsPage() {
  auto* page = new QWidget(this);
  auto* buttons = new QHBoxLayout;
  // The areas are stored as int, the type that ShowStatistics and PeriodWord take.
  const std::pair<const char*, int> periods[] = {{N_("24 hour"), taALL24}, {N_("Day"), taDAY}, {N_("Night"), taNight}};
  for (const auto& [text, area] : periods) {
    QPushButton* button = PageButton(text, page);
    button->setObjectName(QStringLiteral("Statistics%1").arg(area));
    // The loop variable is a structured binding, which C++17 does not let a lambda capture by its
    // bare name; area = area makes a copy that outlives the loop.
    connect(button, &QPushButton::clicked, this, [this, area = area] { ShowStatistics(area); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  AveragesChart = NewBarChart(page);
  VariabilityChart = NewBarChart(page);
  QFont small = AveragesChart->font();
  small.setPointSize(8);
  AveragesChart->Bottom().SetLabelsFont(small);
  VariabilityChart->Bottom().SetLabelsFont(small);
  auto* charts = new QHBoxLayout;
  charts->addWidget(AveragesChart, 1);
  charts->addWidget(VariabilityChart, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addLayout(charts, 1);
  return page;
}

QWidget* TMainForm::BuildLoadPage() {
  auto* page = new QWidget(this);
  auto* buttons = new QHBoxLayout;
  // The time index is offered for day and night only, so there is no button for the whole day
  // here.
  for (const auto& [text, area] : {std::pair{N_("Day"), int(taDAY)}, {N_("Night"), int(taNight)}}) {
    QPushButton* button = PageButton(text, page);
    connect(button, &QPushButton::clicked, this, [this, area = area] { ShowPressureLoad(area); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  TimeIndexChart = NewBarChart(page);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(TimeIndexChart, 1);
  return page;
}

QWidget* TMainForm::BuildFallPage() {
  auto* page = new QWidget(this);
  FallChart = NewBarChart(page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(FallChart, 1);
  return page;
}

QWidget* TMainForm::BuildMorningPage() {
  auto* page = new QWidget(this);
  auto* buttons = new QHBoxLayout;
  for (const auto& [text, velocity] :
       {std::pair{N_("Amplitude of morning raise"), false}, {N_("Velocity of morning raise"), true}}) {
    QPushButton* button = PageButton(text, page);
    connect(button, &QPushButton::clicked, this, [this, velocity = velocity] { ShowMorning(velocity); });
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  // Two pairs share this chart, amplitude and velocity; ShowMorning makes one pair active and the
  // other inactive.
  MorningChart = NewBarChart(page, 2);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(MorningChart, 1);
  return page;
}

QWidget* TMainForm::BuildHourlyPage() {
  auto* page = new QWidget(this);
  // The caption row above the table: one cell over each group of three columns.
  auto* captions = new QHBoxLayout;
  captions->setSpacing(0);
  captions->setContentsMargins(0, 0, 0, 0);
  // The spacer and the captions get their widths in CompareExams, which measures the table's
  // columns. They have no fixed width before that.
  HourlyCaptionSpacer = new QWidget(page);
  captions->addWidget(HourlyCaptionSpacer);
  const char* groupTitles[3] = {N_("Systolic BP"), N_("Diastolic BP"), N_("Mean BP")};
  for (int g = 0; g < 3; ++g) {
    HourlyCaption[g] = new QLabel(TranslateText(groupTitles[g]), page);
    HourlyCaption[g]->setAlignment(Qt::AlignCenter);
    HourlyCaption[g]->setFrameShape(QFrame::Panel);
    HourlyCaption[g]->setFrameShadow(QFrame::Raised);
    captions->addWidget(HourlyCaption[g]);
  }
  captions->addStretch(1);
  // One row for each of 24 hours. Column 0 is the time, followed by three groups of test 1, test 2
  // and difference, so the differences fall on columns 3, 6 and 9.
  HourlyTable = new QTableWidget(24, 10, page);
  HourlyTable->setObjectName(QStringLiteral("HourlyTable"));
  HourlyTable->setHorizontalHeaderLabels({TranslateText("Time"), QStringLiteral("A"), QStringLiteral("B"),
                                          TranslateText("Difference"), QStringLiteral("A"), QStringLiteral("B"),
                                          TranslateText("Difference"), QStringLiteral("A"), QStringLiteral("B"),
                                          TranslateText("Difference")});
  HourlyTable->verticalHeader()->hide();
  HourlyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HourlyTable->setSelectionMode(QAbstractItemView::SingleSelection);
  HourlyTable->setColumnWidth(0, 56);
  // Columns divisible by 3 hold the differences and their longer heading, so they get 72 and the
  // others 44.
  for (int c = 1; c < 10; ++c) HourlyTable->setColumnWidth(c, c % 3 == 0 ? 72 : 44);
  HourlyTable->verticalHeader()->setDefaultSectionSize(20);
  // The selection goes when the table loses the focus.
  connect(qApp, &QApplication::focusChanged, HourlyTable, [this](QWidget* old, QWidget*) {
    if (old == HourlyTable) HourlyTable->clearSelection();
  });
  auto* legend = new QLabel(TranslateText("A - test 1") + QStringLiteral("    ") + TranslateText("B - test 2"), page);
  lbSmoothnessIndex = new QLabel(page);
  lbSmoothnessIndex->setObjectName(QStringLiteral("lbSmoothnessIndex"));
  lbSmoothnessIndex->setFont(DesignFont(QStringLiteral("Tahoma"), 12, true));
  lbSmoothnessIndex->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* left = new QVBoxLayout;
  left->addLayout(captions);
  left->addWidget(HourlyTable, 1);
  left->addWidget(legend);
  left->addWidget(lbSmoothnessIndex);

  auto* buttons = new QHBoxLayout;
  // The position in this list is cast to THourlyView below and also indexes HourlyButtons, so the
  // order has to match the enumerators. A new view needs its place in both.
  const char* views[5] = {N_("Systolic BP"), N_("Diastolic BP"), N_("Mean BP"), N_("Heart Rate"), N_("Difference")};
  for (int v = 0; v < 5; ++v) {
    HourlyButtons[static_cast<size_t>(v)] = PageButton(views[v], page);
    connect(HourlyButtons[static_cast<size_t>(v)], &QPushButton::clicked, this,
            [this, v] { ShowHourlyView(static_cast<THourlyView>(v)); });
    buttons->addWidget(HourlyButtons[static_cast<size_t>(v)]);
  }
  buttons->addStretch(1);
  HourlyChart = new TBPChart(page);
  // The difference view draws three lines and the others two. All three series are made once, and
  // ShowHourlyView empties the one it does not use.
  for (int s = 0; s < 3; ++s) {
    TChartSeries& series = HourlyChart->AddSeries(TSeriesStyle::Line);
    series.SetPointsVisible(true);
    series.SetMarker(TMarkerShape::Circle, 6);
    series.SetShownInLegend(true);
  }
  HourlyChart->SetLegendVisible(true);
  HourlyChart->Bottom().SetTitle(TranslateText("Hours"));
  HourlyChart->Left().SetLabels(TAxisLabels::SignedValue);
  auto* right = new QVBoxLayout;
  right->addLayout(buttons);
  right->addWidget(HourlyChart, 1);

  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left);
  layout->addLayout(right, 1);
  return page;
}

QWidget* TMainForm::BuildParamPage() {
  auto* page = new QWidget(this);
  ParamGroup = new QGroupBox(page);
  // The rows of these lists run parallel to FOfferedParams, FShownKinds and FShownPeriods: a row
  // number is used directly as the index into the vector. Sorting a list, or adding a row without
  // its vector entry, would pick the wrong parameter, value or period.
  LBParamID = new QListWidget(ParamGroup);
  LBValue = new QListWidget(ParamGroup);
  LBTimeArea = new QListWidget(ParamGroup);
  LBValue->setMaximumWidth(120);
  LBTimeArea->setMaximumWidth(120);
  auto* lists = new QHBoxLayout(ParamGroup);
  lists->addWidget(LBParamID, 3);
  lists->addWidget(LBValue, 1);
  lists->addWidget(LBTimeArea, 1);
  LabParameterName = new QLabel(page);
  LabParameterName->setFont(DesignFont(QStringLiteral("Tahoma"), 12, true));
  SGParamsValue = new QTableWidget(3, 4, page);
  SGParamsValue->horizontalHeader()->hide();
  SGParamsValue->verticalHeader()->hide();
  SGParamsValue->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const char* heads[4] = {N_("Test 1"), N_("Test 2"), N_("Difference"), N_("Percent difference")};
  for (int c = 0; c < 4; ++c) SGParamsValue->setItem(0, c, new QTableWidgetItem(u' ' + TranslateText(heads[c])));
  // Rows 1 and 2 get an empty item in each cell, because ShowParamComparison writes through item()
  // without testing for null. Row 0 holds the headings and is not written again.
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < 4; ++c) SGParamsValue->setItem(r, c, new QTableWidgetItem);
  ParamChart = NewBarChart(page);
  ParamChart->SetLegendVisible(true);
  // itemClicked comes from the user's click and not from setCurrentRow. ParamSelected can
  // therefore set the rows of both other lists first and then call ShowParamComparison once.
  connect(LBParamID, &QListWidget::itemClicked, this, [this] { ParamSelected(); });
  connect(LBValue, &QListWidget::itemClicked, this, [this] { ShowParamComparison(); });
  connect(LBTimeArea, &QListWidget::itemClicked, this, [this] { ShowParamComparison(); });
  auto* left = new QVBoxLayout;
  left->addWidget(ParamGroup, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(LabParameterName);
  right->addWidget(SGParamsValue);
  right->addWidget(ParamChart, 1);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);
  return page;
}

// ---- Pages ---------------------------------------------------------------------------------------------

void TMainForm::ShowStartPage() {
  // The header bar belongs to the comparison page and is hidden here; CompareExams shows it again
  // with the two file names.
  PageControl->setCurrentWidget(StartPage);
  HeaderBar->hide();
  CenterStartPanel();
}

void TMainForm::TabShown(int index) {
  // Each page starts from its first choice: statistics for 24 hours, load for the day, morning
  // with the amplitude. The hourly page only moves the focus, as its table and chart were already
  // filled by CompareExams. An index of -1, for no current tab, gives a null page that matches
  // none of the cases.
  QWidget* page = Tabs->widget(index);
  // Hiding tabs can change the current one and bring control here. Without both records there is
  // nothing to compare, so the charts are left alone.
  if (!Records.BothOpen()) return;
  if (page == StatisticsPage)
    ShowStatistics(taALL24);
  else if (page == LoadPage)
    ShowPressureLoad(taDAY);
  else if (page == FallPage)
    ShowNocturnalFall();
  else if (page == MorningPage)
    ShowMorning(false);
  else if (page == HourlyPage)
    HourlyButtons[0]->setFocus();
  else if (page == ParamPage)
    FillParamPage();
}

// Refills all five charts for one period, whichever page asked. A page shown later may hold bars
// of another page's period, which is why TabShown fills it anew each time.
void TMainForm::FillPeriodCharts(int area) {
  const int32_t h1 = GetFHandler(1), h2 = GetFHandler(2);
  FillBars(*AveragesChart, 0, PeriodGroups(TPeriodChart::Averages, h1, h2, area), PeriodChartRange(TPeriodChart::Averages));
  FillBars(*VariabilityChart, 0, PeriodGroups(TPeriodChart::Variability, h1, h2, area),
           PeriodChartRange(TPeriodChart::Variability));
  FillBars(*TimeIndexChart, 0, PeriodGroups(TPeriodChart::TimeIndex, h1, h2, area), PeriodChartRange(TPeriodChart::TimeIndex));
  // Both morning pairs share one pair of axes, and each fill replaces labels and range. After
  // these two calls the axes belong to the velocity, so ShowMorning has to fill the pair it shows
  // once more.
  FillBars(*MorningChart, 0, PeriodGroups(TPeriodChart::MorningAmplitude, h1, h2, area),
           PeriodChartRange(TPeriodChart::MorningAmplitude));
  FillBars(*MorningChart, 2, PeriodGroups(TPeriodChart::MorningVelocity, h1, h2, area),
           PeriodChartRange(TPeriodChart::MorningVelocity));
  FillBars(*FallChart, 0, PeriodGroups(TPeriodChart::NocturnalFall, h1, h2, area),
           PeriodChartRange(TPeriodChart::NocturnalFall));
  // One Commit for each chart after its last fill, so the morning chart is updated with both pairs
  // at once.
  for (TBPChart* chart : {AveragesChart, VariabilityChart, TimeIndexChart, MorningChart, FallChart}) chart->Commit();
}

void TMainForm::ShowStatistics(int area) {
  FillPeriodCharts(area);
  // The title names the period, for example "Average (Day)". Only the charts of this page get a
  // new title, though the fill above has touched the others too.
  AveragesChart->SetTitle(TranslateText("Average") + QStringLiteral(" (") + PeriodWord(area) + u')');
  VariabilityChart->SetTitle(TranslateText("Variability") + QStringLiteral(" (") + PeriodWord(area) + u')');
}

void TMainForm::ShowPressureLoad(int area) {
  FillPeriodCharts(area);
  TimeIndexChart->SetTitle(TranslateText("Time index") + QStringLiteral(" (") + PeriodWord(area) + u')');
}

void TMainForm::ShowNocturnalFall() {
  FillPeriodCharts(taDAY);
  FallChart->SetTitle(TranslateText("Degree of nocturnal fall"));
}

void TMainForm::ShowMorning(bool velocity) {
  FillPeriodCharts(taDAY);
  // With velocity false, series 0 and 1 compare equal and become active while 2 and 3 do not; with
  // velocity true it is the other way round.
  for (int s = 0; s < 4; ++s) MorningChart->Series(s).SetActive((s >= 2) == velocity);
  // The axis names the groups of the series shown.
  const int32_t h1 = GetFHandler(1), h2 = GetFHandler(2);
  // Done after FillPeriodCharts, whose last morning fill left the velocity labels on the axis.
  FillBars(*MorningChart, velocity ? 2 : 0,
           PeriodGroups(velocity ? TPeriodChart::MorningVelocity : TPeriodChart::MorningAmplitude, h1, h2, taALL24),
           PeriodChartRange(TPeriodChart::MorningAmplitude));
  MorningChart->SetTitle(velocity ? TranslateText("Velocity of morning raise") : TranslateText("Amplitude of morning raise"));
  // A second Commit is needed, since FillPeriodCharts committed before the active pair, labels and
  // title were set.
  MorningChart->Commit();
}

void TMainForm::AlignStatisticsControl() {
  // The averages take half the page's width, the variability the rest: the layout's equal stretches.
  AveragesChart->updateGeometry();
  VariabilityChart->updateGeometry();
}

// ---- Hourly averages -----------------------------------------------------------------------------------

void TMainForm::FillHourlyTable() {
  // Has to run before ShowHourlyView, which draws from Hourly and StartLabelText and does not ask
  // the records again.
  Hourly = BuildHourlyTable(GetFHandler(1), GetFHandler(2), Records.Slot(1).BpInfo);
  StartLabelText = Hourly.StartHourValue;
  for (int s = 0; s < 24; ++s) {
    const auto col = static_cast<size_t>(s);
    HourlyTable->setItem(s, 0, new QTableWidgetItem(Hourly.TimeCells[col]));
    // The rows in the order of the table's columns, after the time. Entry 0, hrSys1, goes to
    // column 1 and entry 2, hrSysDiff, to column 3. Heart rate is left out: it appears in the
    // chart only.
    const THourlyRow rows[9] = {hrSys1, hrSys2, hrSysDiff, hrDia1, hrDia2, hrDiaDiff, hrMbp1, hrMbp2, hrMbpDiff};
    for (int c = 0; c < 9; ++c) {
      auto* item = new QTableWidgetItem(HourlyCellText(Hourly.Values[static_cast<size_t>(rows[c])][col]));
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item and deletes the one it replaces, so filling it again
      // for another pair of records leaves nothing behind.
      HourlyTable->setItem(s, c + 1, item);
    }
  }
}

void TMainForm::ShowHourlyView(THourlyView view) {
  FHourlyView = view;
  // setChecked does not emit clicked, so marking the button from code does not call this method
  // again.
  HourlyButtons[static_cast<size_t>(view)]->setChecked(true);
  const std::array<const char*, 4> names = {N_("Systolic BP"), N_("Diastolic BP"), N_("Mean BP"), N_("Heart Rate")};
  struct TLine {
    THourlyRow row;
    QString title;
    QColor color;
  };
  std::vector<TLine> lines;
  switch (view) {
    // Title and colour stay blank for the four views of two tests and are set together below the
    // switch; the difference view brings its own.
    case hvSys: lines = {{hrSys1, {}, {}}, {hrSys2, {}, {}}}; break;
    case hvDia: lines = {{hrDia1, {}, {}}, {hrDia2, {}, {}}}; break;
    case hvMbp: lines = {{hrMbp1, {}, {}}, {hrMbp2, {}, {}}}; break;
    case hvHrt: lines = {{hrHrt1, {}, {}}, {hrHrt2, {}, {}}}; break;
    case hvDiff:
      lines = {{hrSysDiff, TranslateText("Systolic Delta"), Qt::red},
               {hrDiaDiff, TranslateText("Diastolic Delta"), Qt::blue},
               {hrMbpDiff, TranslateText("Mean Delta"), Qt::darkGreen}};
      break;
  }
  if (view != hvDiff) {
    lines[0].title = TranslateText("Test 1");
    lines[0].color = kTest1Color;
    lines[1].title = TranslateText("Test 2");
    lines[1].color = kTest2Color;
  }
  // All three series are visited, also those the view does not need. Otherwise the third line of
  // the difference view would remain when a view with two lines follows.
  for (int s = 0; s < 3; ++s) {
    TChartSeries& series = HourlyChart->Series(s);
    series.Clear();
    const bool used = s < static_cast<int>(lines.size());
    series.SetShownInLegend(used);
    if (!used) continue;
    const TLine& line = lines[static_cast<size_t>(s)];
    series.SetTitle(line.title);
    series.SetColor(line.color);
    for (int i = 0; i < 24; ++i) {
      const int value = Hourly.Values[static_cast<size_t>(line.row)][static_cast<size_t>(i)];
      // The hour index is the x value, so a missing hour adds no point and the hours after it keep
      // their places.
      if (value != kMissing) series.Add(i, value);
    }
  }
  HourlyChart->Bottom().SetMinMax(0, 23);
  std::vector<std::pair<double, QString>> labels;
  // x counts the table's rows from 0 to 23, while the label is the hour worked out from the
  // table's start hour.
  for (int n = 0; n < 24; ++n) labels.emplace_back(n, QString::number(ChartHourLabel(StartLabelText, n)));
  HourlyChart->Bottom().SetFixedLabels(std::move(labels));
  const QString title = TranslateText("Graph of Average hourly value") + QStringLiteral(" - ");
  // Each kind of view has a fixed range: -100 to 100 for differences, 0 to 180 for heart rate, 0
  // to 260 for pressures. The scale does not follow the data, so pictures of different records can
  // be compared by eye.
  if (view == hvDiff) {
    HourlyChart->Left().SetMinMax(-100, 100);
    HourlyChart->Left().SetTitle(TranslateText("mmHg"));
    HourlyChart->SetTitle(TranslateText("BP delta graph"));
  } else if (view == hvHrt) {
    HourlyChart->Left().SetMinMax(0, 180);
    HourlyChart->Left().SetTitle(TranslateText("Beats/min"));
    HourlyChart->SetTitle(title + TranslateText(names[3]));
  } else {
    HourlyChart->Left().SetMinMax(0, 260);
    HourlyChart->Left().SetTitle(TranslateText("mmHg"));
    // names has four entries and no fifth for hvDiff; this branch is reached only after hvDiff and
    // hvHrt have been dealt with.
    HourlyChart->SetTitle(title + TranslateText(names[static_cast<size_t>(view)]));
  }
  HourlyChart->Commit();
}

std::shared_ptr<const QPicture> TMainForm::HourlyPicture(THourlyView view, const QSizeF& size) {
  // Draws with the chart on the screen, not a copy. Afterwards the hourly page shows this view and
  // its button is checked, while the styling and the geometry are put back.
  ShowHourlyView(view);
  // Print styling: white ground, test 1 dotted with small marks, the third line broad.
  TChartSeries& first = HourlyChart->Series(0);
  // What the print styling replaces is saved first: the pen style of the first series and the pen
  // width of the third. The second series is left as it is.
  const Qt::PenStyle screenStyle = first.Pen().style();
  const qreal screenWidth = HourlyChart->Series(2).Pen().widthF();
  first.SetLine(first.Color(), first.Pen().widthF(), Qt::DotLine);
  first.SetMarker(TMarkerShape::Cross, 4);
  HourlyChart->Series(2).SetLine(HourlyChart->Series(2).Color(), 3);
  HourlyChart->Commit();

  // The chart is laid out larger than the picture and drawn scaled down, so that its titles, legend and
  // labels leave the plot most of a picture that is only a fifth of a page high. The chart itself is laid
  // out and drawn, not its view: a view whose page is not the one shown keeps a new size to itself until
  // it is shown, and would draw the chart as it was laid out last, with another view's lines and axes.
  constexpr double kLayoutScale = 1.8;
  // The cast drops fractions, so 500.7 by 180.2 becomes 500 by 180. The layout is then 900 by 324,
  // and drawing it into the picture shrinks it by 1.8 again.
  const QSize pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
  QChart* chart = HourlyChart->chart();
  // The geometry is put back after drawing, or the chart on the screen would keep the size used
  // for the picture.
  const QRectF screenGeometry = chart->geometry();
  const QRectF layoutRect(QPointF(0, 0), QSizeF(pixels.width() * kLayoutScale, pixels.height() * kLayoutScale));
  chart->setGeometry(layoutRect);
  // The chart's layout, legend and series take the view and the size before it is drawn (only the
  // requests to lay out: other waiting events keep their turn).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Activating the layout applies the new geometry at once instead of at the next pass of the
  // event loop, which would come after the drawing.
  if (QGraphicsLayout* layout = chart->layout()) layout->activate();
  auto* picture = new QPicture;
  {
    // The inner block ends the painter before the picture is used further, since a QPicture is
    // complete only when its painter has finished.
    QPainter painter(picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(pixels)), Qt::white);
    // Nothing of the chart reaches out of its picture onto the report's other objects.
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
    // Source and target have the same proportions, because both sides were multiplied by the same
    // factor, so ignoring the aspect ratio does not distort the chart.
    chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), layoutRect, Qt::IgnoreAspectRatio);
  }
  // Sets the full size as the bounds, whatever area the recorded drawing covers.
  picture->setBoundingRect(QRect(QPoint(0, 0), pixels));
  chart->setGeometry(screenGeometry);

  // The screen's look again; the chart keeps the data of this view.
  first.SetLine(first.Color(), first.Pen().widthF(), screenStyle);
  // The marker is not saved above but written again as a constant. It has to match the circle of
  // size 6 that BuildHourlyPage gives the series.
  first.SetMarker(TMarkerShape::Circle, 6);
  HourlyChart->Series(2).SetLine(HourlyChart->Series(2).Color(), screenWidth);
  HourlyChart->Commit();
  // The caller shares ownership from here on, and the picture is deleted with its last holder.
  return std::shared_ptr<const QPicture>(picture);
}

// ---- The comparison --------------------------------------------------------------------------------------

void TMainForm::CompareExams() {
  const int32_t h1 = GetFHandler(1), h2 = GetFHandler(2);
  // A handle above 0 stands for an open record. With either one missing the window stays as it
  // was, so no tab appears without data.
  if (h1 <= 0 || h2 <= 0) return;
  ActClose->setEnabled(true);
  // These calls set the titles and the active morning pair. Each also refills all five charts for
  // its own period, so ShowStatistics comes last and leaves the first tab with the 24 hour bars.
  ShowPressureLoad(taDAY);
  ShowMorning(false);
  FillHourlyTable();
  Smoothness = CalcSmoothnessSet(BPParamManager().Library(), h1, h2);
  lbSmoothnessIndex->setText(SmoothnessLabelText(Smoothness));
  // An incomplete smoothness set is shown in red, a complete one in the window's normal text
  // colour. The colour is set both ways, so red does not stay on for the next pair.
  SetTextColor(lbSmoothnessIndex, Smoothness.Complete() ? palette().color(QPalette::WindowText) : QColor(Qt::red));
  ShowHourlyView(hvSys);
  for (int i = 0; i < Tabs->count(); ++i) Tabs->setTabVisible(i, true);
  HeaderLabel->setText(QFileInfo(Records.Slot(1).FileName).fileName() + QStringLiteral("  ||  ") +
                       QFileInfo(Records.Slot(2).FileName).fileName());
  HeaderBar->show();
  PageControl->setCurrentWidget(ComparePage);
  {
    // Signals are blocked so that going to the first tab does not run TabShown; the last line of
    // this method fills that page itself.
    const QSignalBlocker block(Tabs);
    Tabs->setCurrentIndex(0);
  }
  // The table as wide as its columns with a scroll bar; its caption cells over their three columns.
  int width = HourlyTable->verticalScrollBar()->sizeHint().width() + 12;
  for (int c = 0; c < 10; ++c) width += HourlyTable->columnWidth(c);
  HourlyTable->setFixedWidth(width);
  HourlyCaptionSpacer->setFixedWidth(HourlyTable->frameWidth() + HourlyTable->columnWidth(0) + 1);
  for (int g = 0; g < 3; ++g) {
    int cells = 2;
    // Group g covers columns 1 + 3g to 3 + 3g, so g = 1 takes 4, 5 and 6. The caption is then 2 +
    // 44 + 44 + 72 = 162 wide.
    for (int c = 1 + 3 * g; c < 4 + 3 * g; ++c) cells += HourlyTable->columnWidth(c);
    HourlyCaption[g]->setFixedWidth(cells);
  }
  ShowStatistics(taALL24);
}

void TMainForm::FillParamPage() {
  LBParamID->clear();
  LBValue->clear();
  LBTimeArea->clear();
  // Lists and vector are emptied together before the first return, so they agree even when no pair
  // of records is open.
  FOfferedParams.clear();
  if (!Records.BothOpen()) return;
  TBPParamManager& catalogue = BPParamManager();
  FOfferedParams = OfferedParams(catalogue, GetFHandler(1), GetFHandler(2), IsRussianLocation());
  for (TParamId p : FOfferedParams) LBParamID->addItem(ParamItemText(catalogue, p));
  ParamGroup->setTitle(u' ' + TranslateText("Parameter selection") + u' ');
  LBParamID->setFocus();
  // When no parameter is offered, the value and period lists stay empty and there is no comparison
  // to show.
  if (LBParamID->count() == 0) return;
  LBParamID->setCurrentRow(0);
  ParamSelected();
  // Four equal columns by whole division: a viewport of 403 gives 100 each and leaves 3 over.
  for (int c = 0; c < 4; ++c) SGParamsValue->setColumnWidth(c, SGParamsValue->viewport()->width() / 4);
  // The three rows and 5 more for the frame, so the table is as high as its content and the chart
  // below gets the remaining room.
  int height = 5;
  for (int r = 0; r < 3; ++r) height += SGParamsValue->rowHeight(r);
  SGParamsValue->setFixedHeight(height);
}

void TMainForm::ParamSelected() {
  const int row = LBParamID->currentRow();
  // The kinds and periods belong to one parameter, so the old ones go before the row is tested. A
  // row outside the offered parameters then leaves both lists empty.
  LBValue->clear();
  LBTimeArea->clear();
  FShownKinds.clear();
  FShownPeriods.clear();
  if (row < 0 || row >= static_cast<int>(FOfferedParams.size())) return;
  TBPParamManager& catalogue = BPParamManager();
  const TParamId p = FOfferedParams[static_cast<size_t>(row)];
  // Both lists depend on the parameter: the kinds also on what the two records hold, the periods
  // on the catalogue alone.
  FShownKinds = PresentKinds(catalogue, p, GetFHandler(1), GetFHandler(2));
  FShownPeriods = ParamPeriods(catalogue, p);
  for (int kind : FShownKinds) LBValue->addItem(TBPParamManager::GetValueName(kind));
  for (int area : FShownPeriods) LBTimeArea->addItem(TBPParamManager::GetTimeAreaName(area));
  if (LBValue->count() > 0) LBValue->setCurrentRow(0);
  if (LBTimeArea->count() > 0) LBTimeArea->setCurrentRow(0);
  // Called even when one of the lists stayed empty; ShowParamComparison then blanks the value
  // cells and returns.
  ShowParamComparison();
}

void TMainForm::ShowParamComparison() {
  // The cells are blanked before the selection is tested, so an incomplete selection shows empty
  // cells and not the numbers of the parameter before.
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < 4; ++c) SGParamsValue->item(r, c)->setText(QString());
  const int row = LBParamID->currentRow();
  const int iv = LBValue->currentRow();
  const int ia = LBTimeArea->currentRow();
  if (row < 0 || iv < 0 || ia < 0 || iv >= static_cast<int>(FShownKinds.size()) ||
      ia >= static_cast<int>(FShownPeriods.size()))
    return;
  TBPParamManager& catalogue = BPParamManager();
  const TParamId p = FOfferedParams[static_cast<size_t>(row)];
  const TParamComparison c = CompareParam(catalogue, GetFHandler(1), GetFHandler(2), p,
                                          FShownKinds[static_cast<size_t>(iv)], FShownPeriods[static_cast<size_t>(ia)]);
  for (int col = 0; col < 4; ++col) {
    SGParamsValue->item(1, col)->setText(c.Row1[static_cast<size_t>(col)]);
    SGParamsValue->item(2, col)->setText(c.Row2[static_cast<size_t>(col)]);
  }
  LabParameterName->setText(LBParamID->item(row)->text() + QStringLiteral(" | ") + LBValue->item(iv)->text() +
                            QStringLiteral(" | ") + LBTimeArea->item(ia)->text());
  SGParamsValue->clearSelection();
  TChartSeries& one = ParamChart->Series(0);
  TChartSeries& two = ParamChart->Series(1);
  one.Clear();
  two.Clear();
  // The chart has a single group at 0, drawn with the same offset as the other bar charts: test 1
  // at -0.2 and test 2 at 0.2. The value's text stands both in the legend and under the bar.
  one.Add(-kBarOffset, c.Bar1.Height);
  two.Add(kBarOffset, c.Bar2.Height);
  one.SetTitle(TranslateText("Test 1") + QStringLiteral(": ") + c.Bar1.Text);
  two.SetTitle(TranslateText("Test 2") + QStringLiteral(": ") + c.Bar2.Text);
  ParamChart->Bottom().SetMinMax(-0.5, 0.5);
  ParamChart->Bottom().SetFixedLabels({{-kBarOffset, c.Bar1.Text}, {kBarOffset, c.Bar2.Text}});
  ParamChart->Left().SetMinMax(c.Range.first, c.Range.second);
  ParamChart->Left().SetTitle(c.Unit);
  ParamChart->Commit();
}

// ---- Records and actions ---------------------------------------------------------------------------------

bool TMainForm::OpenSlot(int slot, const QString& path) {
  // Override cursors are stacked, so each one set needs one restore. It is restored before the
  // message box opens, so the box does not appear under the busy cursor.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // Filled by OpenRecord and read only when opening failed, where it is turned into the text shown
  // above the path.
  uint8_t failure = 0;
  const bool opened = Records.OpenRecord(slot, path, failure);
  QApplication::restoreOverrideCursor();
  if (!opened)
    ShowMessageBox(TranslateText(DeviceResultText(failure)) + u'\n' + path, TranslateText("Warning"), MB_ICONWARNING);
  return opened;
}

void TMainForm::CloseFiles() {
  // Both slots are tried: a failure in the first is reported, and the second is freed all the
  // same.
  for (int slot : {1, 2}) {
    uint8_t failure = 0;
    if (!Records.FreeRecord(slot, failure)) ShowErrorBox(TranslateText(DeviceResultText(failure)));
  }
}

void TMainForm::OpenExecute() {
  // The old pair is given up before the dialog opens, so cancelling the dialog returns to the
  // start page and not to the former comparison.
  CloseExecute();
  if (TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen) dialog->exec();
}

void TMainForm::CloseExecute() {
  // When the open dialog exists, clearing goes through it, as it holds exam data of its own; only
  // without the dialog are the records freed directly.
  if (TFrmFilesOpen* dialog = CompareForms().FrmFilesOpen)
    dialog->ClearExamData();
  else
    CloseFiles();
  for (QAction* action : {ActReport, ActViewTest1, ActViewTest2, ActClose}) action->setEnabled(false);
  // Hidden after the records have been dealt with; a change of the current tab caused by this loop
  // reaches TabShown, which tests for both records.
  for (int i = 0; i < Tabs->count(); ++i) Tabs->setTabVisible(i, false);
  ShowStartPage();
}

void TMainForm::ShowDataTable(int fileNumber) {
  TFrmSimpleMeasTable* table = CompareForms().FrmSimpleMeasTable;
  // A slot without an open record ends here without a message.
  if (table == nullptr || GetFHandler(fileNumber) <= 0) return;
  const QString name = QFileInfo(Records.Slot(fileNumber).FileName).fileName();
  table->setWindowTitle(TranslateText("File") + u' ' + QString::number(fileNumber) + QStringLiteral(" (") + name +
                        QStringLiteral(") - ") + TranslateText("Measurement table"));
  table->FillMeasTable(GetFHandler(fileNumber));
  table->exec();
  // exec returns when the dialog is closed, so the rows are cleared after the user has finished
  // with them. The form itself is kept for the next call.
  table->Clear();
}

void TMainForm::ReportExecute() {
  if (TFrmReport* report = CompareForms().FrmReport) report->Execute();
}

void TMainForm::UserSettingsExecute() {
  TCompareForms& forms = CompareForms();
  // Made at the first use and then kept in the shared set, so the exam pages are hidden just once.
  // The QPointer shows whether the form still exists.
  if (forms.OptionsForm.isNull()) {
    forms.OptionsForm = new TOptionsForm(this);
    forms.OptionsForm->HideExamPages();
  }
  // Options are saved only when the dialog was accepted.
  if (forms.OptionsForm->exec() == QDialog::Accepted) forms.OptionsForm->SaveOptions();
}

// The file name goes through the translation, so a language can name its own manual. It is joined
// directly to ExeDir(), which therefore has to end with a separator.
void TMainForm::HelpExecute() { TAboutProgForm::OpenPDFHelp(ExeDir() + TranslateText("Pulvo_UG_En.pdf")); }

void TMainForm::AboutExecute() {
  if (TAboutProgForm* about = CompareForms().AboutProgForm) about->exec();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  CloseFiles();
  // The form's value has to reach the settings before they are saved on the next line; the
  // constructor reads it back at the next start.
  PulvoCompareSettings().OpenMethod = FIsOpenedByArchive;
  SavePulvoCompareSettings(false);
  // Closing is not refused, even when freeing a record has just reported an error.
  event->accept();
}

}  // namespace pulvo::compare
