/*
 * Builds the tabbed analysis view of one open record and fills it with tables, texts and charts.
 * The constructor first makes every sheet, registering grids by name and panels by inset, then
 * colours the charts and fills everything. Filling evaluates the record if needed, asks the table
 * and chart helpers for their contents and passes tables through Show, which stores a copy,
 * displays it and refits the columns. Later resizes reach the fitting methods through an event
 * filter, and a choice in the period list refills only the histograms. The file handle is kept and
 * used for these later reads too.
 */
#include "exampages/analysis_page.h"

#include "controls/bp_grid.h"
#include "controls/charts/analysis_charts.h"
#include "controls/charts/bp_chart.h"
#include "controls/charts/trend_charts.h"
#include "controls/text_grid_view.h"
#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "exam/pulse_wave_tables.h"
#include "records/lib_records.h"
#include "records/value_presence.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/design.h"
#include "ui/scrolled_page.h"
#include "util/language.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// The fixed cells of the analysis tables.
constexpr uint32_t kFixedCellColor = 0xC9C9C9;
// The first column of every analysis table.
constexpr int kLabelColumnWidth = 200;

// The text is a translation key, translated here once; a caption passed as an empty string gets
// its text later, in one of the filling methods. The parent owns the label.
QLabel* Caption(const char* text, QWidget* parent, bool bold = true) {
  auto* label = new QLabel(TranslateText(text), parent);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  return label;
}

// The label starts empty and is written by the filling methods. Its text can be selected with the
// mouse, so a value can be copied.
QLabel* ValueLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The new layout becomes the layout of the widget at once, so this may be called only once for a
// widget. The side margins of 8 match the inset of 8 registered for most table panels.
QVBoxLayout* Column(QWidget* widget) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);
  return layout;
}

// The body of a sheet with charts: it scrolls when the sheet is lower than its tables and its charts at
// a readable height (a small screen, the conclusion editor docked under the pages).
QWidget* ScrolledBody(QWidget* sheet) {
  // The names derived from the sheet matter: SheetScroll finds the scroll area again by the
  // sheet's name followed by "Scroll", and the page keys depend on that. Callers put their
  // contents into the returned body, not into the sheet.
  auto* body = new QWidget;
  body->setObjectName(sheet->objectName() + QStringLiteral("Body"));
  ScrollPage(sheet, body, sheet->objectName() + QStringLiteral("Scroll"));
  return body;
}

// A value of the whole recording as the summary shows it: the rounded value, the unit after the given
// separator, ", " and the conclusion with its bound; " ---" when invalid.
QString SummaryText(int32_t fh, TParamId param, TValue kind, const QString& separator, const QString* unit = nullptr) {
  // The summary always takes the value of the whole 24-hour area. A null unit means the
  // parameter's own dimension; a given one replaces it, as for the last line of the summary, which
  // borrows the unit of the pulse pressure.
  const TBPParamValues v = BPParamManager().GetParameterValues(fh, param, kind, taALL24);
  if (!v.IsParamValid) return QString::fromLatin1(kTableInvalid);
  return QString::number(RoundHalfEven(v.ParamValue)) + separator + (unit != nullptr ? *unit : v.ParamDimension) +
         QStringLiteral(", ") + v.ParamConclusion + TranslateText(v.ParamBoundary);
}

}  // namespace

// The order matters: sheets are added in the order of their tabs, and colouring and filling come
// last because they use the grids, labels and chart series made before them.
TAnalysisPage::TAnalysisPage(int32_t fileHandle, QWidget* parent) : QWidget(parent), FFileHandle(fileHandle) {
  setObjectName(QStringLiteral("AnalysisView"));
  AnalysisPage = new QTabWidget(this);
  AnalysisPage->setObjectName(QStringLiteral("AnalysisPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(AnalysisPage);

  // ---- Summary table ----
  TabSheet1 = AddSheet("TabSheet1", N_("Summary table"));
  {
    QVBoxLayout* col = Column(TabSheet1);
    auto* panel = new QWidget(TabSheet1);
    panel->setObjectName(QStringLiteral("TablesPanel1"));
    // The inset has to be registered before the first MakeGrid on this panel. MakeGrid watches the
    // resizes of a parent only when it finds it here; registered later, the columns would not
    // follow the width of the panel.
    FPanelInset[panel] = 8;
    QVBoxLayout* tables = Column(panel);
    tables->addWidget(Caption(N_("Daytime"), panel));
    tables->addWidget(MakeGrid(panel, QStringLiteral("Table11")));
    tables->addWidget(Caption(N_("Nighttime"), panel));
    tables->addWidget(MakeGrid(panel, QStringLiteral("Table12")));
    auto* form = new QGridLayout;
    Label1_1 = ValueLabel(panel, QStringLiteral("Label1_1"));
    Label1_2 = ValueLabel(panel, QStringLiteral("Label1_2"));
    Label1_3 = ValueLabel(panel, QStringLiteral("Label1_3"));
    Label1_4 = ValueLabel(panel, QStringLiteral("Label1_4"));
    // Left empty because its text is the name of a parameter, which FillSummary asks for and sets.
    Label6 = Caption("", panel, false);
    Label6->setObjectName(QStringLiteral("Label6"));
    LArHyp = ValueLabel(panel, QStringLiteral("LArHyp"));
    LArHypZak = ValueLabel(panel, QStringLiteral("LArHypZak"));
    LArHyp->setWordWrap(true);
    // Both labels stay hidden unless FillSummary finds the Russian location and language and shows
    // them.
    LArHyp->hide();
    LArHypZak->hide();
    form->addWidget(Caption(N_("Average pulse pressure:"), panel, false), 0, 0);
    form->addWidget(Label1_1, 0, 1);
    form->addWidget(Caption(N_("Degree of nocturnal fall SYS:"), panel, false), 1, 0);
    form->addWidget(Label1_2, 1, 1);
    form->addWidget(Caption(N_("Degree of nocturnal fall DIA:"), panel, false), 2, 0);
    form->addWidget(Label1_3, 2, 1);
    form->addWidget(Label6, 3, 0);
    form->addWidget(Label1_4, 3, 1);
    form->addWidget(LArHyp, 4, 0);
    form->addWidget(LArHypZak, 4, 1);
    form->setColumnStretch(1, 1);
    tables->addLayout(form);
    tables->addStretch(1);
    col->addWidget(panel);
  }

  // ---- Basic statistics, minimum and maximum values ----
  using LoadLabels = std::array<std::array<QLabel*, 8>, 2>;
  using HeartRateLabels = std::array<std::array<QLabel*, 4>, 2>;
  // Two pages of two tables each (day and night; 24 hours and special period), under each table either
  // its counted loads (SYS, DIA) or its highest and lowest heart rate.
  auto periodSheets = [this](const char* sheetName, const char* caption, const char* pages, int tag,
                             LoadLabels* loads, HeartRateLabels* heartRates) {
    // Exactly one of the two label arrays is given, and the other pointer is null; which one it is
    // decides below what stands under each table.
    QWidget* sheet = AddSheet(sheetName, caption);
    auto* inner = new QTabWidget(sheet);
    inner->setObjectName(QString::fromLatin1(pages));
    Column(sheet)->addWidget(inner);
    const char* pageNames[] = {N_("Day and night periods"), N_("24 hour and spec. periods")};
    const char* areaNames[][2] = {{N_("Day"), N_("Night")}, {N_("24 hour"), N_("Special")}};
    for (int p = 0; p < 2; ++p) {
      auto* panel = new QWidget;
      // The tag numbers the first of the two pages, and the names of panels, tables and labels
      // follow from it. Tag 2 gives Table21 and Table22 on the first page and Table31 and Table32
      // on the second; tag 4 gives Table41 to Table52. FillAnalysisPages looks the tables up by
      // these names, so the tags cannot be changed alone.
      panel->setObjectName(QStringLiteral("TablesPanel%1").arg(tag + p));
      FPanelInset[panel] = 8;
      QVBoxLayout* col = Column(panel);
      auto label = [&](int n) { return ValueLabel(panel, QStringLiteral("Label%1_%2").arg(tag + p).arg(n)); };
      for (int t = 0; t < 2; ++t) {
        col->addWidget(Caption(areaNames[p][t], panel));
        col->addWidget(MakeGrid(panel, QStringLiteral("Table%1%2").arg(tag + p).arg(t + 1)));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(16);
        for (int k = 0; k < 2; ++k) {
          if (loads != nullptr) {
            // Each table has two loads of two labels, a heading and a count, so the second load of
            // the second table (t = 1, k = 1) takes the indexes 6 and 7 and the label numbers 7
            // and 8. FillLoadTexts writes in the same order.
            const int index = t * 4 + k * 2;
            (*loads)[static_cast<size_t>(p)][static_cast<size_t>(index)] = label(index + 1);
            (*loads)[static_cast<size_t>(p)][static_cast<size_t>(index + 1)] = label(index + 2);
            grid->addWidget((*loads)[static_cast<size_t>(p)][static_cast<size_t>(index)], k, 0);
            grid->addWidget((*loads)[static_cast<size_t>(p)][static_cast<size_t>(index + 1)], k, 1);
          } else {
            // Two labels for each table, highest before lowest: the second table starts at index
            // 2. FillAnalysisPages relies on this order when it sets the texts.
            const int index = t * 2 + k;
            (*heartRates)[static_cast<size_t>(p)][static_cast<size_t>(index)] = label(index + 1);
            grid->addWidget(Caption(k == 0 ? N_("Maximum HR:") : N_("Minimum HR:"), panel, false), k, 0);
            grid->addWidget((*heartRates)[static_cast<size_t>(p)][static_cast<size_t>(index)], k, 1);
          }
        }
        grid->setColumnStretch(1, 1);
        col->addLayout(grid);
      }
      col->addStretch(1);
      inner->addTab(panel, TranslateText(pageNames[p]));
    }
    return sheet;
  };
  LoadLabels loads{};
  HeartRateLabels heartRates{};
  TabSheet11 = periodSheets("TabSheet11", N_("Basic statistics"), "PageControl1", 2, &loads, nullptr);
  TabSheet5 = periodSheets("TabSheet5", N_("Minimum and maximum values"), "PageControl2", 4, nullptr, &heartRates);
  // The arrays were only filled through pointers while the sheets were built. The first page of
  // each sheet, day and night, goes to Label2 and Label4, the second, 24 hours and special, to
  // Label3 and Label5.
  Label2 = loads[0];
  Label3 = loads[1];
  Label4 = heartRates[0];
  Label5 = heartRates[1];

  // ---- Pressure load ----
  TabSheet2 = AddSheet("TabSheet2", N_("Pressure load"));
  {
    QWidget* body = ScrolledBody(TabSheet2);
    QVBoxLayout* col = Column(body);
    auto* panel = new QWidget(body);
    // FitTablesPanel recognises this name and halves the width for the two tables side by side;
    // under another name each would get columns for the full panel.
    panel->setObjectName(QStringLiteral("TablesPanel6"));
    FPanelInset[panel] = 10;
    auto* tables = new QGridLayout(panel);
    tables->setContentsMargins(10, 4, 10, 4);
    tables->addWidget(Caption(N_("Pressure load (hypertension episodes)"), panel), 0, 0);
    tables->addWidget(MakeGrid(panel, QStringLiteral("Table61")), 1, 0);
    tables->addWidget(Caption(N_("Hypotension load"), panel), 0, 1);
    tables->addWidget(MakeGrid(panel, QStringLiteral("Table62")), 1, 1);
    col->addWidget(panel);
    GraphPanel2 = new QWidget(body);
    GraphPanel2->setObjectName(QStringLiteral("GraphPanel2"));
    // The panel has no layout. Its three charts are placed by FitLoadCharts, which runs when this
    // filter sees the panel resized.
    GraphPanel2->installEventFilter(this);
    col->addWidget(GraphPanel2, 1);
    SYSLoadChart = new TBPChart(GraphPanel2);
    DIALoadChart = new TBPChart(GraphPanel2);
    HRTLoadChart = new TBPChart(GraphPanel2);
    SYSLoadChart->setObjectName(QStringLiteral("SYSLoadChart"));
    DIALoadChart->setObjectName(QStringLiteral("DIALoadChart"));
    HRTLoadChart->setObjectName(QStringLiteral("HRTLoadChart"));
    // The set-up has to come before ApplyTrendsOptions, which colours series 0, 2 and 4 of the two
    // load charts and series 0 of the heart rate chart.
    SetupLoadChart(*SYSLoadChart);
    SetupLoadChart(*DIALoadChart);
    SetupValueTrendChart(*HRTLoadChart, 3);
    SYSLoadChart->SetTitle(TranslateText(ValueLongNames[viSYS]) + QStringLiteral(", ") + TranslateText("mmHg"));
    DIALoadChart->SetTitle(TranslateText(ValueLongNames[viDIA]) + QStringLiteral(", ") + TranslateText("mmHg"));
    HRTLoadChart->SetTitle(TranslateText("Heart Rate"));
  }

  // ---- Cosinor analysis, morning trend ----
  TabSheet9 = AddSheet("TabSheet9", N_("Cosinor analysis"));
  {
    QWidget* body = ScrolledBody(TabSheet9);
    // Here the scrolled body itself is the tables panel, because the grid is its direct child and
    // FitTablesPanel looks no deeper.
    FPanelInset[body] = 8;
    QVBoxLayout* col = Column(body);
    col->addWidget(Caption(N_("Chronobiological analysis (cosinor method)"), body));
    col->addWidget(MakeGrid(body, QStringLiteral("Table71")));
    CosinChart = new TBPChart(body);
    CosinChart->setObjectName(QStringLiteral("CosinChart"));
    // ApplyTrendsOptions later colours nine series of this chart by index, so they have to exist
    // from here on.
    SetupCosinorChart(*CosinChart);
    CosinChart->SetTitle(TranslateText("Cosinor analysis"));
    col->addWidget(CosinChart, 1);
  }
  TabSheet3 = AddSheet("TabSheet3", N_("Morning trend"));
  {
    // This sheet holds a single table and is not scrolled, so the sheet itself is registered as
    // the panel.
    FPanelInset[TabSheet3] = 8;
    QVBoxLayout* col = Column(TabSheet3);
    col->addWidget(MakeGrid(TabSheet3, QStringLiteral("Table72")));
    col->addStretch(1);
  }

  // ---- Arterial stiffness and central aortic pressure ----
  auto areaPages = [this](const char* sheetName, const char* caption, const char* pages,
                          const std::array<const char*, 4>& grids) {
    QWidget* sheet = AddSheet(sheetName, caption);
    auto* inner = new QTabWidget(sheet);
    inner->setObjectName(QString::fromLatin1(pages));
    Column(sheet)->addWidget(inner);
    const char* names[] = {N_("24/48 hours results"), N_("Daytime"), N_("Nighttime"), N_("Special period")};
    // The panels are returned in the order of their tabs, so that the caller can add to the first
    // one, the results of the whole recording. The grid names have to come in that same order.
    std::array<QWidget*, 4> panels{};
    for (int i = 0; i < 4; ++i) {
      auto* panel = new QWidget;
      FPanelInset[panel] = 8;
      QVBoxLayout* col = Column(panel);
      col->addWidget(MakeGrid(panel, QString::fromLatin1(grids[static_cast<size_t>(i)])));
      inner->addTab(panel, TranslateText(names[i]));
      panels[static_cast<size_t>(i)] = panel;
    }
    return panels;
  };
  TabSheet8 = nullptr;
  {
    const auto panels = areaPages("TabSheet8", N_("Arterial stiffness analysis"), "PageControl3",
                                  {"Table73", "Table78", "Table80", "Table76"});
    // The helper returns the inner panels and not the sheet, so the sheet is fetched as the last
    // tab. This holds only while no other sheet is added in between.
    TabSheet8 = AnalysisPage->widget(AnalysisPage->count() - 1);
    auto* summary = MakeGrid(panels[0], QStringLiteral("Table74"));
    // The cast relies on Column having given each panel a vertical box layout.
    static_cast<QVBoxLayout*>(panels[0]->layout())->addWidget(summary);
    // Kept out of the layout and hidden: it only receives the summary texts of the areas that are
    // not shown, which can still be asked for through TableOf.
    MakeGrid(panels[0], QStringLiteral("Table79"))->hide();
    // The stretch is added only now, after the second table of the first panel; added by the
    // helper, it would push that table to the bottom of the page.
    for (QWidget* panel : panels) static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
  }
  {
    const auto panels = areaPages("TabSheet17", N_("Central aortic pressure analysis"), "PageControl4",
                                  {"Table81", "Table82", "Table83", "Table84"});
    TabSheet17 = AnalysisPage->widget(AnalysisPage->count() - 1);
    auto* form = new QGridLayout;
    lAO2 = ValueLabel(panels[0], QStringLiteral("lAO2"));
    lAO3 = ValueLabel(panels[0], QStringLiteral("lAO3"));
    form->addWidget(Caption(N_("Degree of nocturnal fall SYSao:"), panels[0], false), 0, 0);
    form->addWidget(lAO2, 0, 1);
    form->addWidget(Caption(N_("Degree of nocturnal fall DIAao:"), panels[0], false), 1, 0);
    form->addWidget(lAO3, 1, 1);
    form->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(panels[0]->layout())->addLayout(form);
    for (QWidget* panel : panels) static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
  }

  // ---- Hourly average and the values within the limits ----
  TabSheet4 = AddSheet("TabSheet4", N_("Hourly average"));
  {
    auto* inner = new QTabWidget(TabSheet4);
    inner->setObjectName(QStringLiteral("PageControl5"));
    Column(TabSheet4)->addWidget(inner);
    auto* hourly = new QWidget;
    FPanelInset[hourly] = 8;
    QVBoxLayout* col = Column(hourly);
    TBPGrid* table85 = MakeGrid(hourly, QStringLiteral("Table85"));
    // This table may be longer than the page, so it scrolls. Show sets a fixed height only for
    // grids without scroll bars, which leaves this one free to take the height of its sheet.
    table85->SetScrollBars(ssVertical);
    col->addWidget(table85, 1);
    inner->addTab(hourly, TranslateText("Hourly average"));
    auto* pies = new QWidget;
    auto* grid = new QGridLayout(pies);
    // The first three pies are for SYS and the last three for DIA, each in the order day, night,
    // total. Pie 4 (DIA, night) has its title in row 2 and its chart in row 3, both in column 1.
    // Only the chart rows stretch. FillLoadPieCharts uses the same numbering.
    for (int i = 0; i < 6; ++i) {
      LimitTitles[static_cast<size_t>(i)] = Caption("", pies);
      LimitTitles[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
      auto* chart = new QChart;
      chart->legend()->setAlignment(Qt::AlignBottom);
      chart->setMargins(QMargins(2, 2, 2, 2));
      auto* series = new QPieSeries(chart);
      // Exactly one series for each chart: FillLoadPieCharts takes the first one and casts it to a
      // pie series.
      chart->addSeries(series);
      // Built with its chart, which it then owns and deletes.
      auto* view = new QChartView(chart, pies);
      view->setRenderHint(QPainter::Antialiasing);
      LimitCharts[static_cast<size_t>(i)] = view;
      grid->addWidget(LimitTitles[static_cast<size_t>(i)], (i / 3) * 2, i % 3);
      grid->addWidget(view, (i / 3) * 2 + 1, i % 3);
      grid->setRowStretch((i / 3) * 2 + 1, 1);
    }
    const char* pieNames[] = {"Limits_SYS_Day_Chart",   "Limits_SYS_Night_Chart", "Limits_SYS_All_Chart",
                              "Limits_DIA_Day_Chart", "Limits_DIA_Night_Chart", "Limits_DIA_All_Chart"};
    for (int i = 0; i < 6; ++i) LimitCharts[static_cast<size_t>(i)]->setObjectName(QString::fromLatin1(pieNames[i]));
    inner->addTab(pies, TranslateText("Values above the limit"));
  }

  // ---- Histogram ----
  TabSheet24 = AddSheet("TabSheet24", N_("Histogram"));
  {
    QWidget* body = ScrolledBody(TabSheet24);
    QVBoxLayout* col = Column(body);
    auto* row = new QHBoxLayout;
    row->addWidget(Caption(N_("Period:"), body, false));
    // The items have to stay in the order of THistogramPeriod, because FillHistogramCharts casts
    // the index of the chosen item to that type.
    ComboBox1 = new QComboBox(body);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char* item : {N_("All"), N_("Day"), N_("Night"), N_("Morning"), N_("Special")})
      ComboBox1->addItem(TranslateText(item));
    ComboBox1->setCurrentIndex(0);
    row->addWidget(ComboBox1);
    row->addStretch(1);
    col->addLayout(row);
    auto* charts = new QHBoxLayout;
    // The loop goes over the addresses of the members, so that each one receives its new chart.
    // Each gets a single series, which FillHistogram empties and fills again.
    for (TBPChart** chart : {&HistogramChartSYS, &HistogramChartDIA, &HistogramChartHRT}) {
      *chart = new TBPChart(body);
      (*chart)->AddSeries(TSeriesStyle::StairArea);
      charts->addWidget(*chart);
    }
    HistogramChartSYS->setObjectName(QStringLiteral("HistogramChartSYS"));
    HistogramChartDIA->setObjectName(QStringLiteral("HistogramChartDIA"));
    HistogramChartHRT->setObjectName(QStringLiteral("HistogramChartHRT"));
    HistogramChartSYS->Series(0).SetFill(QColor(90, 120, 200));
    HistogramChartDIA->Series(0).SetFill(QColor(90, 120, 200));
    HistogramChartHRT->Series(0).SetFill(Qt::red);
    col->addLayout(charts, 1);
    // This signal comes only from a choice by the user, not from setting the index in code, so the
    // first filling is the one at the end of the constructor.
    connect(ComboBox1, &QComboBox::activated, this, [this] { FillHistogramCharts(); });
  }

  for (int i = 0; i < AnalysisPage->count(); ++i)
    for (QTabWidget* inner : AnalysisPage->widget(i)->findChildren<QTabWidget*>()) inner->setCurrentIndex(0);
  // The keyboard stays with the page and its tabs, so that the page keys scroll the sheet shown: the
  // charts show and take no keys (a chart with the keyboard would swallow Page Down for a scroll of its
  // own that it does not have).
  for (QChartView* view : findChildren<QChartView*>()) {
    // The viewport inside a view is a widget with a focus policy of its own, so both have to be
    // switched off.
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
  }
  // Focus given to the page goes on to the tab widget. Keys it does not use come up to
  // keyPressEvent of this page.
  setFocusProxy(AnalysisPage);
  ApplyTrendsOptions(UserOptions.Trends);
  FillAnalysisPages();
}

TAnalysisPage::~TAnalysisPage() = default;

// The sheet is made without a parent, and the tab widget takes it over when it is added. New
// sheets go to the end, so the order of the calls is the order of the tabs.
QWidget* TAnalysisPage::AddSheet(const char* name, const char* caption) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(name));
  AnalysisPage->addTab(sheet, TranslateText(caption));
  return sheet;
}

// The grid is owned by its parent, and the map only refers to it. The caller adds it to a layout,
// since the grid does not do this itself.
TBPGrid* TAnalysisPage::MakeGrid(QWidget* parent, const QString& name) {
  auto* grid = new TBPGrid(parent);
  grid->setObjectName(name);
  grid->SetFixedColsColor(PlatformColor(kFixedCellColor));
  grid->SetScrollBars(ssNone);
  // A display only: no row is selected, none can be.
  grid->SetHideSelection(true);
  grid->setFocusPolicy(Qt::NoFocus);
  // Names have to be unique. A second grid of the same name would replace the first one here, and
  // the first would no longer be filled.
  FGrids[name] = grid;
  // A panel with several grids comes here more than once, which is harmless: Qt keeps a filter
  // object only once for each watched object.
  if (FPanelInset.count(parent) > 0) parent->installEventFilter(this);
  return grid;
}

// Null for an unknown name, which callers have to check.
TBPGrid* TAnalysisPage::Grid(const QString& name) const {
  const auto it = FGrids.find(name);
  return it == FGrids.end() ? nullptr : it->second;
}

const TTextGrid& TAnalysisPage::TableOf(const QString& name) const {
  // An unknown name, or a table that was not filled, gives this shared empty table, so that the
  // returned reference stays valid after the call.
  static const TTextGrid empty;
  const auto it = FTables.find(name);
  return it == FTables.end() ? empty : it->second;
}

// The table is stored as it was given, without the extra header row and even when no grid has this
// name, so that TableOf returns the same cells whatever the display does.
void TAnalysisPage::Show(const QString& name, const TTextGrid& table, bool headerless) {
  FTables[name] = table;
  TBPGrid* grid = Grid(name);
  if (grid == nullptr) return;
  if (headerless) {
    // The grid keeps its first row as a header: a table without one goes below an empty header that
    // takes no room.
    TTextGrid shown(table.ColCount(), table.RowCount() + 1);
    // Each row moves down by one and row 0 stays empty: the cell at column 2, row 5 is shown in
    // row 6.
    for (int r = 0; r < table.RowCount(); ++r)
      for (int c = 0; c < table.ColCount(); ++c) shown.CellRef(c, r + 1) = table.Cell(c, r);
    ShowTextGrid(*grid, shown);
    // Set after the table is shown, when the grid has its rows. One pixel is what the height below
    // counts for this header.
    grid->SetRowHeight(0, 1);
  } else {
    ShowTextGrid(*grid, table);
  }
  // A grid without scroll bars has to show all its rows, so its height is fixed to them. Six
  // headerless rows make a grid of seven; at a row height of 20 that is 6 * 20 + 1 for the thin
  // header + 4 spare pixels, 125 in all.
  if (grid->ScrollBars() == ssNone)
    grid->setFixedHeight((grid->RowCount() - (headerless ? 1 : 0)) * grid->DefaultRowHeight() + (headerless ? 1 : 0) + 4);
  // The new table may have another number of columns or longer labels, and no resize need follow,
  // so the widths are shared out again here.
  FitTablesPanel(grid->parentWidget());
}

// Tells whether the tab of the sheet is offered at all, not whether it is the current one. A
// widget that is no sheet of this page has no index and gives false.
bool TAnalysisPage::SheetShown(QWidget* sheet) const {
  const int index = AnalysisPage->indexOf(sheet);
  return index >= 0 && AnalysisPage->isTabVisible(index);
}

// The width of a grid's label column: 200 pixels, or as wide as its longest label (the pulse-wave and
// central-pressure labels "AIxao, %, Set to HR=75 Beats/min" are longer), but never more than half the
// width, so that the values keep room.
namespace {
int LabelColumnWidth(TBPGrid& grid, int width) {
  int widest = kLabelColumnWidth;
  for (int r = 0; r < grid.RowCount(); ++r) {
    // A cell without a font of its own is measured in the font of the grid; a bold label would
    // otherwise be measured too narrow.
    const TControlFont* font = grid.CellFont(0, r);
    const QFontMetrics metrics(font != nullptr ? font->Font : grid.font());
    // The 12 pixels leave room between the text and the edges of the cell.
    widest = std::max(widest, metrics.horizontalAdvance(grid.Cells(0, r)) + 12);
  }
  // In a grid 500 pixels wide, a label that needs 300 gets 250, while one that needs 180 gets the
  // usual 200.
  return std::min(widest, width / 2);
}
}  // namespace

// The grids of a tables panel take its width less their inset on both sides; the label column is as
// wide as its labels (LabelColumnWidth), the other columns share the rest.
void TAnalysisPage::FitTablesPanel(QWidget* panel) {
  const auto inset = FPanelInset.find(panel);
  // Show calls this for the parent of any grid, and a parent without a registered inset keeps its
  // column widths.
  if (inset == FPanelInset.end()) return;
  // Only direct children, because the inset describes the distance between this panel and its own
  // grids.
  for (TBPGrid* grid : panel->findChildren<TBPGrid*>(QString(), Qt::FindDirectChildrenOnly)) {
    const int columns = grid->ColCount();
    // A panel of 616 pixels with an inset of 8 leaves 600. With labels of 200 and five columns,
    // each of the other four gets 100; the pixels a division leaves over stay empty at the right.
    int width = panel->width() - 2 * inset->second;
    // Two tables side by side share the panel.
    if (panel->objectName() == QLatin1String("TablesPanel6")) width = (panel->width() - 20) / 2 - 10;
    // A grid with one column would divide by zero below. A panel that is still too narrow, as it
    // can be before its first layout, is passed over and fitted at a later resize.
    if (columns < 2 || width <= kLabelColumnWidth) continue;
    const int labels = LabelColumnWidth(*grid, width);
    grid->SetColWidths(0, labels);
    for (int c = 1; c < columns; ++c) grid->SetColWidths(c, (width - labels) / (columns - 1));
  }
}

void TAnalysisPage::KeepChartsReadable() {
  // The panel is split evenly, so each third has to be as high as the most demanding chart: with
  // needs of 180, 180 and 200 pixels the panel gets at least 600, not 560.
  int load = 0;
  for (const TBPChart* chart : {SYSLoadChart, DIALoadChart, HRTLoadChart})
    load = std::max(load, chart->HeightForPlot(kReadablePlotHeight));
  // The load charts share their panel in thirds.
  GraphPanel2->setMinimumHeight(3 * load);
  // These charts stand in layouts, so each can carry its own minimum height.
  for (TBPChart* chart : {CosinChart, HistogramChartSYS, HistogramChartDIA, HistogramChartHRT})
    chart->setMinimumHeight(chart->HeightForPlot(kReadablePlotHeight));
}

void TAnalysisPage::FitLoadCharts() {
  // The last chart takes what the rounding leaves: a height of 500 gives 167, 167 and 166, so the
  // three fill the panel without a gap or an overhang.
  const int third = static_cast<int>(RoundHalfEven(GraphPanel2->height() / 3.0));
  const int width = GraphPanel2->width();
  SYSLoadChart->setGeometry(0, 0, width, third);
  DIALoadChart->setGeometry(0, third, width, third);
  HRTLoadChart->setGeometry(0, 2 * third, width, GraphPanel2->height() - 2 * third);
}

// Gives null for no sheet and for sheets built without ScrolledBody, so callers can ask about any
// tab.
QScrollArea* TAnalysisPage::SheetScroll(QWidget* sheet) const {
  return sheet != nullptr ? sheet->findChild<QScrollArea*>(sheet->objectName() + QStringLiteral("Scroll"),
                                                          Qt::FindDirectChildrenOnly)
                          : nullptr;
}

void TAnalysisPage::keyPressEvent(QKeyEvent* event) {
  // The keys the tabs leave (the keyboard on the sheets' tabs) scroll the sheet shown.
  if (QScrollArea* area = SheetScroll(AnalysisPage->currentWidget()); area != nullptr && ScrollByPageKey(*area, *event))
    return;
  // Reached when the sheet does not scroll or the key was not used for scrolling. The base class
  // leaves the key unaccepted, so that a parent can have it.
  QWidget::keyPressEvent(event);
}

bool TAnalysisPage::eventFilter(QObject* watched, QEvent* event) {
  // The widget already has its new size when the resize event arrives, so the fitting methods can
  // read it directly.
  if (event->type() == QEvent::Resize) {
    if (watched == GraphPanel2) FitLoadCharts();
    if (auto* panel = qobject_cast<QWidget*>(watched); panel != nullptr && FPanelInset.count(panel) > 0)
      FitTablesPanel(panel);
  }
  // The event is not swallowed: the panel still handles its own resize after the fitting.
  return QWidget::eventFilter(watched, event);
}

// ---- Filling -------------------------------------------------------------------------------------------

void TAnalysisPage::FillAnalysisPages() {
  const int32_t fh = FFileHandle;
  // This has to come first, because the statistics read below are taken from the evaluated record.
  // A record that is already evaluated is not evaluated again.
  if (ExamEvaluated(fh) == SFX_FALSE) EvaluateExam(fh);
  FillSummary();

  // Basic statistics with the counted loads.
  for (const auto& [name, area] : {std::pair{"Table21", taDAY}, {"Table22", taNight}, {"Table31", taALL24}, {"Table32", taSpec}}) {
    // A new table for each area, so that no cell is carried over from the area before.
    TTextGrid table;
    FillStatTable(fh, table, area, 0);
    Show(QString::fromLatin1(name), table);
  }
  // The areas are named in the order of the tables on the page: the first four labels belong to
  // the upper table, the last four to the lower one.
  FillLoadTexts(Label2, taDAY, taNight);
  FillLoadTexts(Label3, taALL24, taSpec);

  // Minimum and maximum values with the heart rate's extremes.
  const std::pair<const char*, TTimeArea> minMax[] = {{"Table41", taDAY}, {"Table42", taNight}, {"Table51", taALL24}, {"Table52", taSpec}};
  for (int i = 0; i < 4; ++i) {
    TTextGrid table;
    FillMinMaxTable(fh, table, minMax[i].second, 0);
    Show(QString::fromLatin1(minMax[i].first), table);
    QString highest, lowest;
    GetHighestLowestText(fh, minMax[i].second, highest, lowest, false, 0);
    // Areas 0 and 1 are on the first page and 2 and 3 on the second. The special period (i = 3)
    // goes to Label5 at the indexes 2 and 3.
    std::array<QLabel*, 4>& labels = i < 2 ? Label4 : Label5;
    labels[static_cast<size_t>((i % 2) * 2)]->setText(highest);
    labels[static_cast<size_t>((i % 2) * 2 + 1)]->setText(lowest);
  }

  {
    // The morning table is given its size of 6 columns and 10 rows here; the other three start
    // empty.
    TTextGrid hyper, hypo, cosinor, morning(6, 10);
    FillPressureLoadTable(fh, hyper, pc_Hyper);
    FillPressureLoadTable(fh, hypo, pc_Hypo);
    FillCosinorTable(fh, cosinor);
    FillMorningTrendTable(fh, morning);
    Show(QStringLiteral("Table61"), hyper);
    Show(QStringLiteral("Table62"), hypo);
    Show(QStringLiteral("Table71"), cosinor);
    Show(QStringLiteral("Table72"), morning);
  }
  Show(QStringLiteral("Table85"), MakeHourlyMeansTable(fh));

  FillLoadPieCharts();
  FillHistogramCharts();

  // The pulse-wave sheets, for records that have analysed readings (and aortic values).
  const bool analysed = BPParamManager().ValueToInt(BPParamManager().GetParameterValues(fh, piNrecTA, viALL, taALL24), 0) > 0;
  // The tab is hidden and not removed, so the sheet and its grids live on. Its tables are not
  // filled in that case, and TableOf then gives the empty one.
  AnalysisPage->setTabVisible(AnalysisPage->indexOf(TabSheet8), analysed);
  if (analysed) {
    // Every area produces a summary, but only that of the 24 hours is shown. The others are
    // written to the second table, which ends up in the hidden grid.
    TTextGrid summary, unused;
    const std::pair<const char*, TTimeArea> stiffness[] = {{"Table78", taDAY}, {"Table80", taNight}, {"Table73", taALL24}, {"Table76", taSpec}};
    for (const auto& [name, area] : stiffness) {
      TTextGrid table;
      FillPulseWaveStatTable(fh, table, area == taALL24 ? summary : unused, area);
      Show(QString::fromLatin1(name), table);
    }
    Show(QStringLiteral("Table74"), summary);
    Show(QStringLiteral("Table79"), unused);
  }
  // Aortic values are looked for only in a record with analysed readings, so this sheet is not
  // shown without the one before it.
  const bool aortic = analysed && HoldsValidValues(fh, viSYSao);
  AnalysisPage->setTabVisible(AnalysisPage->indexOf(TabSheet17), aortic);
  if (aortic) {
    // The numbers follow the order of the tabs here, unlike those of the stiffness tables above.
    const std::pair<const char*, TTimeArea> central[] = {{"Table81", taALL24}, {"Table82", taDAY}, {"Table83", taNight}, {"Table84", taSpec}};
    for (const auto& [name, area] : central) {
      TTextGrid table;
      FillCentralPressureTable(fh, table, area);
      Show(QString::fromLatin1(name), table);
    }
    for (const auto& [label, kind] : {std::pair{lAO2, viSYSao}, {lAO3, viDIAao}}) {
      // The nocturnal fall compares day and night, so it is asked for over the whole recording and
      // stands on the first panel only.
      const TBPParamValues v = BPParamManager().GetParameterValues(fh, piCNC, kind, taALL24);
      label->setText(v.IsParamValid ? QString::number(RoundHalfEven(v.ParamValue)) + v.ParamDimension
                                    : QString::fromLatin1(kTableInvalid));
    }
  }

  FillValueLoadChart(fh, *SYSLoadChart, viSYS, false);
  FillValueLoadChart(fh, *DIALoadChart, viDIA, false);
  FillHRTrendChart(fh, *HRTLoadChart, false);
  FillCosinorChart(fh, *CosinChart);
  // With their titles and labels filled in, the charts know the room they need beside their plots.
  KeepChartsReadable();
}

void TAnalysisPage::FillSummary() {
  const int32_t fh = FFileHandle;
  // Each entry is one row of both tables, the daytime and the nighttime one. The tables have no
  // header, so the first entry is the first visible row.
  const std::pair<TParamId, TValue> rows[] = {{piAvgMean, viSYS}, {piAvgMean, viDIA}, {piHyperTI, viSYS},
                                              {piHyperTI, viDIA}, {piAvgStd, viSYS},  {piAvgStd, viDIA}};
  for (const auto& [name, area] : {std::pair{"Table11", taDAY}, {"Table12", taNight}}) {
    TTextGrid table(3, 6);
    for (int r = 0; r < 6; ++r) {
      // Each row has three texts, one for each of the three columns of the table.
      std::array<QString, 3> texts;
      GetParamRowTexts(fh, texts, area, rows[r].first, rows[r].second);
      for (int c = 0; c < 3; ++c) table.SetText(c, r, texts[static_cast<size_t>(c)]);
    }
    Show(QString::fromLatin1(name), table, true);
  }
  Label1_1->setText(SummaryText(fh, piAvgMean, viPP, QStringLiteral(" ")));
  Label1_2->setText(SummaryText(fh, piCNC, viSYS, QString()));
  Label1_3->setText(SummaryText(fh, piCNC, viDIA, QString()));
  // Both conditions have to hold; otherwise the two labels keep the hidden state they were built
  // with.
  if (IsRussianLocation() && CurrentLanguage() == QLatin1String("ru")) {
    LArHyp->setText(GetProbAHCaption());
    LArHypZak->setText(GetProbAHText(fh));
    LArHyp->show();
    LArHypZak->show();
  }
  Label6->setText(GetParamName(piKarioMS) + u':');
  // SummaryText takes the unit by pointer and uses it only during the call, so this local string
  // lives long enough.
  const QString ppUnit = GetParamDimension(piAvgMean, viPP);
  Label1_4->setText(SummaryText(fh, piKarioMS, viSYS, QStringLiteral(" "), &ppUnit));
}

void TAnalysisPage::FillLoadTexts(const std::array<QLabel*, 8>& labels, TTimeArea first, TTimeArea second) {
  // The order is that of the label pairs made by periodSheets: entry 2, SYS of the second area,
  // writes its heading to label 4 and its count to label 5.
  const std::pair<TValue, TTimeArea> loads[] = {{viSYS, first}, {viDIA, first}, {viSYS, second}, {viDIA, second}};
  for (int i = 0; i < 4; ++i) {
    QString header, count;
    CountPressureLoad(FFileHandle, loads[i].first, loads[i].second, header, count);
    labels[static_cast<size_t>(2 * i)]->setText(header);
    labels[static_cast<size_t>(2 * i + 1)]->setText(count);
  }
}

void TAnalysisPage::FillLoadPieCharts() {
  const int32_t fh = FFileHandle;
  const char* periodNames[] = {N_("day"), N_("night"), N_("total")};
  // The numbering is that of the constructor: pie 4 gets the title for DIA and the night.
  for (int i = 0; i < 6; ++i)
    LimitTitles[static_cast<size_t>(i)]->setText((i < 3 ? TranslateText("SYS") : TranslateText("DIA")) + QStringLiteral(" (") +
                                                 TranslateText(periodNames[i % 3]) + u')');
  std::vector<TPieReading> readings;
  const int count = GetMeasCount(fh);
  // The rows of a record are numbered from 1, so the last one is equal to the count.
  for (int row = 1; row <= count; ++row) {
    if (GetMeasType(fh, row) != 1) continue;
    TMeasRecLib rec;
    // A reading is left out when it cannot be read, has a device error or carries an edit status,
    // so the pies do not count readings the user has marked.
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || rec._ERR != eiOK || rec._EditStatus[0] != '\0') continue;
    // The readings are collected once and counted six times below, since the limits and the period
    // only matter while counting.
    readings.push_back({GetCorrectedMeasValueR(fh, row, viSYS), GetCorrectedMeasValueR(fh, row, viDIA),
                        isDayTime(fh, row) != SFX_FALSE, isSpecTime(fh, row) != SFX_FALSE});
  }
  // The limits this record is evaluated with: the program's, laid over by those stored in the record.
  TAnalyseSettings limits = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(fh, limits);
  const TPiePeriod periods[] = {TPiePeriod::Day, TPiePeriod::Night, TPiePeriod::Total};
  for (int i = 0; i < 6; ++i) {
    auto* series = static_cast<QPieSeries*>(LimitCharts[static_cast<size_t>(i)]->chart()->series().front());
    // Emptied first, so that filling again does not add slices to the old ones. The slices belong
    // to the series and are deleted with this.
    series->clear();
    const TPieCount counted = CountWithinLimits(readings, i < 3 ? viSYS : viDIA, periods[i % 3], limits);
    const auto slices = PieSlices(counted);
    // Without readings in the period the pie stays empty under its title, and nothing is divided
    // by zero.
    if (!slices) continue;
    QPieSlice* within = series->append(TranslateText("Within the limits"), slices->first);
    QPieSlice* outside = series->append(TranslateText("Outside the limits"), slices->second);
    within->setColor(QColor(0, 255, 0));
    outside->setColor(QColor(255, 0, 0));
    for (QPieSlice* slice : {within, outside}) {
      // The value is already a whole percentage, so the cast loses nothing. Only the first mark is
      // replaced: 33 gives "33%".
      slice->setLabel(QStringLiteral("%1%").arg(static_cast<int>(slice->value())));
      // A share of 0 has no visible slice, and its label would stand beside the pie without one.
      slice->setLabelVisible(slice->value() > 0);
    }
    // The slices show their shares; the legend says which is which.
    const QList<QLegendMarker*> markers = LimitCharts[static_cast<size_t>(i)]->chart()->legend()->markers(series);
    // A marker shows the label of its slice by default, here the percentage, so it gets its own
    // text after the slices have theirs. The markers come in the order of the slices, and the test
    // on two keeps both indexes in range.
    if (markers.size() == 2) {
      markers[0]->setLabel(TranslateText("Within the limits"));
      markers[1]->setLabel(TranslateText("Outside the limits"));
    }
  }
}

void TAnalysisPage::FillHistogramCharts() {
  // Read again at each call, because a choice in the list comes here directly. The program's
  // settings are the base and those stored in the record are laid over them.
  TAnalyseSettings settings = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(FFileHandle, settings);
  // The index is -1 when nothing is chosen; it is raised to 0, which means all readings.
  const auto period = static_cast<THistogramPeriod>(std::max(0, ComboBox1->currentIndex()));
  FillHistogram(*HistogramChartSYS, viSYS, period, settings);
  FillHistogram(*HistogramChartDIA, viDIA, period, settings);
  FillHistogram(*HistogramChartHRT, viHRT, period, settings);
}

void TAnalysisPage::FillHistogram(TBPChart& chart, TValue kind, THistogramPeriod period, const TAnalyseSettings& settings) {
  const int32_t fh = FFileHandle;
  TChartSeries& series = chart.Series(0);
  series.Clear();
  chart.Left().SetTitle(QStringLiteral("% ") + TranslateText(ValueLongNames[kind]));
  chart.Bottom().SetTitle(TranslateText(ValueUnits[kind]));
  std::vector<double> values;
  const int count = GetMeasCount(fh);
  for (int row = 1; row <= count; ++row) {
    // Validity is asked for this one value, so a reading can count in one histogram and be missing
    // from another.
    if (GetMeasType(fh, row) != 1 || IsValueValid(fh, row, kind) == SFX_FALSE) continue;
    TMeasRecLib rec;
    if (GetMeasRec(fh, row, &rec) == SFX_FALSE || rec._ERR != eiOK || rec._EditStatus[0] != '\0') continue;
    // The period is judged by the time stored in the reading and the bounds of this record, not by
    // the day and special flags that the pies use.
    if (!InHistogramPeriod(rec._Time, period, settings)) continue;
    values.push_back(GetCorrectedMeasValueR(fh, row, kind));
  }
  series.SetPoints(FillHistogramChart(values, false));
  double highestX = 0, highestY = 0;
  for (const QPointF& p : series.Points()) highestX = std::max(highestX, p.x()), highestY = std::max(highestY, p.y());
  // The axes reach to 2.5 times the highest point: with a highest share of 40 percent the axis
  // ends at 100, and the curve fills the lower part of the plot.
  chart.Left().SetMinMax(0, 2.5 * highestY);
  chart.Bottom().SetMinMax(0, 2.5 * highestX);
  // Comes last, after the points and both ranges are set.
  chart.Commit();
}

void TAnalysisPage::ApplyTrendsOptions(const TTrendsOptions& options) {
  const QColor sys = ColorFromStored(options.SYSColor), dia = ColorFromStored(options.DIAColor),
               mbp = ColorFromStored(options.MBPColor), hr = ColorFromStored(options.HRColor);
  // Series 0 and 2 are filled areas and get a lighter tint of the colour, so that series 4, drawn
  // in the full colour, stands out against them.
  for (auto [chart, color] : {std::pair{SYSLoadChart, sys}, {DIALoadChart, dia}}) {
    chart->Series(0).SetFill(color.lighter(160));
    chart->Series(2).SetFill(color.lighter(160));
    chart->Series(4).SetColor(color);
  }
  HRTLoadChart->Series(0).SetColor(hr);
  HRTLoadChart->Series(0).SetPointsVisible(true);
  // The nine series come in three groups of SYS, DIA and MBP, so series 4 takes the DIA colour and
  // equal values share a colour in all groups.
  const QColor cosinor[] = {sys, dia, mbp, sys, dia, mbp, sys, dia, mbp};
  for (int s = 0; s < 9; ++s) CosinChart->Series(s).SetColor(cosinor[s]);
}

}  // namespace pulvo
