/*
 * Lays out five chart and table pages of the report and fills them while the report prints. The
 * static Build routines add named pictures and memos to the form's template; the fill routines,
 * registered by name in the constructor, receive a variable's name and answer its text. The title
 * variables carry a second duty: answering one also draws the charts and tables that belong to it
 * and puts them into the template's objects by name, so the names used in both halves must agree.
 * The three day pages share one data set, whose count and current record decide how many copies
 * print and which day a copy shows.
 */
#include "reports/report_graph_pages.h"

#include "exam/analysis_tables.h"
#include "exam/text_grid.h"
#include "reports/exam_report_template.h"
#include "reports/report_chart_pictures.h"
#include "controls/charts/analysis_charts.h"
#include "controls/charts/bp_chart.h"
#include "controls/charts/trend_charts.h"
#include "records/meas_defs.h"
#include "reports/report_charts.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

constexpr double kTitleFont = 19;
constexpr double kCellFont = 12;

// A day page: the running header, the underlined title and the pictures one under the other.
void BuildDayPage(TReportForm& form, const char* pageName, const char* band, double bandHeight, const QString& title,
                  const QString& pictureName, int firstPicture, const std::vector<double>& heights, bool logo,
                  double bottomMarginMm) {
  TReportPage* page = AddA4Page(form.Template(), pageName);
  page->MarginsMm.setBottom(bottomMarginMm);
  TReportBand* master = page->AddBand(TBandKind::MasterData, QLatin1String(band), bandHeight);
  // The band prints once per record of this data set, one record standing for one day. DayOfCopy
  // sets the count and reads the current record.
  master->DataSet = form.frxUserDataSet1;
  TObjectList& o = master->Objects;
  AddRunningHeader(o, 0);
  // Everything is stacked downwards from y. On Page6 the logo moves the heading to 48 and the
  // pictures to 74; five pictures of 155 with gaps of 2 then end at 859, just inside the band
  // height of 862.5. Taller pictures therefore need a taller band.
  double y = 22;
  if (logo) {
    auto* picture = AddObject<TPictureObject>(o, QStringLiteral("%1Logo").arg(QLatin1String(pageName)),
                                              QRectF((kBodyWidth - 162.5) / 2, y, 162.5, 22.7));
    picture->Picture = LogoPicture();
    y += 26;
  }
  TMemoObject* heading = AddMemo(o, title, QRectF(0, y, kBodyWidth, 22), true, kLarge, THAlign::Center);
  heading->Font.Underline = true;
  y += 26;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    // Numbering starts at firstPicture, so Page6, which passes 2, gets Pg6Pict2 to Pg6Pict6.
    // DrawDayCharts looks the pictures up by these names.
    AddObject<TPictureObject>(o, pictureName.arg(firstPicture + static_cast<int>(i)), QRectF(0, y, kBodyWidth, heights[i]));
    y += heights[i] + 2;
  }
  AddFooterBand(*page, QStringLiteral("%1Footer").arg(QLatin1String(pageName)));
}

// A table of memos "Pg<page>Tb<t>R<r>C<c>" at y with rows of the given height (the header row, which
// may take two lines, its own); answers its bottom.
double AddTable(TObjectList& o, int page, int table, double y, const std::vector<double>& widths, int rows,
                double rowHeight, const std::vector<int>& centred, bool framed, double headerHeight = 0) {
  for (int r = 1; r <= rows; ++r) {
    // A headerHeight of 0 makes the first row as high as the others. The second table of Page9
    // passes 34 for it and 17 for its other nine rows, 187 in all.
    const double height = r == 1 && headerHeight > 0 ? headerHeight : rowHeight;
    double x = 0;
    for (int c = 1; c <= static_cast<int>(widths.size()); ++c) {
      // The centred list holds column numbers counted from 1; a column missing from it is aligned
      // left.
      const bool centre = std::find(centred.begin(), centred.end(), c) != centred.end();
      // Cells start empty and get their text later through GridToReportMemos, which is given the
      // same page and table numbers. The first cell of the second table on Page8 is Pg8Tb2R1C1.
      TMemoObject* cell = AddMemo(o, QString(), QRectF(x, y, widths[c - 1], height), r == 1, kCellFont,
                                  centre ? THAlign::Center : THAlign::Left,
                                  QStringLiteral("Pg%1Tb%2R%3C%4").arg(page).arg(table).arg(r).arg(c));
      cell->VAlign = TVAlign::Center;
      cell->WordWrap = r == 1 && headerHeight > 0;
      if (cell->WordWrap) cell->Font.Size = 10;
      cell->ShrinkToFit = true;
      if (framed) cell->Frame = TFrameSpec::All(0.5);
      x += widths[c - 1];
    }
    y += height;
  }
  return y;
}

}  // namespace

TReportGraphPages::TReportGraphPages(TReportForm& form) : F(form) {
  // The registered lambdas hold this module's address, so it must stay alive and in place for as
  // long as the form can call them.
  F.RegisterFillRoutine("FrxFillPage5", [this](const QString& n, QVariant& v) { FrxFillPage5(n, v); });
  F.RegisterFillRoutine("FrxFillPage6", [this](const QString& n, QVariant& v) { FrxFillPage6(n, v); });
  F.RegisterFillRoutine("FrxFillPage8", [this](const QString& n, QVariant& v) { FrxFillPage8(n, v); });
  F.RegisterFillRoutine("FrxFillPage9", [this](const QString& n, QVariant& v) { FrxFillPage9(n, v); });
  F.RegisterFillRoutine("FrxFillPage12", [this](const QString& n, QVariant& v) { FrxFillPage12(n, v); });
}

// ---- Templates -------------------------------------------------------------------------------------------

void TReportGraphPages::BuildPage5(TReportForm& form) {
  BuildDayPage(form, "Page5", "Pg5MasterData1", 967.6, QStringLiteral("[vrPg5MonitoringDataLab]"),
               QStringLiteral("Pg5Pict%1"), 1, {132.3, 321.3, 132.3, 132.3, 132.3}, false, 5);
}

void TReportGraphPages::BuildPage6(TReportForm& form) {
  // The sixth picture is never drawn: it stays empty.
  BuildDayPage(form, "Page6", "Pg6MasterData1", 862.5, QStringLiteral("[vrPg6MonitoringDataLab]"),
               QStringLiteral("Pg6Pict%1"), 2, {155, 155, 155, 155, 155}, true, 5);
}

void TReportGraphPages::BuildPage12(TReportForm& form) {
  BuildDayPage(form, "Page12", "Pg12MasterData1", 971.3, QStringLiteral("[vrPg12MonitoringDataLab]"),
               QStringLiteral("Pg12Pict%1"), 1, {170.1, 170.1, 170.1, 170.1, 170.1}, true, 10);
}

void TReportGraphPages::BuildPage8(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page8");
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("PgH8"), 1016.7);
  TObjectList& o = header->Objects;
  AddRunningHeader(o, 0);
  const std::vector<double> widths{245.7, 94.5, 94.5, 94.5, 94.5, 94.5};
  // A title takes 28, a table 11 rows of 17, and 10 follows: the first table runs from 54 to 241
  // and the second from 279 to 466. The pictures then start at 476 and 664, and the lower one ends
  // at 849.2, within the band.
  double y = 26;
  for (int table = 1; table <= 2; ++table) {
    AddMemo(o, QStringLiteral("[vrPg8Tb%1Title]").arg(table), QRectF(0, y, kBodyWidth, 24), true, kTitleFont,
            THAlign::Center);
    y = AddTable(o, 8, table, y + 28, widths, 11, 17, {2, 3, 4, 5}, true) + 10;
  }
  header->Add<TPictureObject>(QStringLiteral("Pg8Pict1"), QRectF(0, y, kBodyWidth, 185.2));
  header->Add<TPictureObject>(QStringLiteral("Pg8Pict2"), QRectF(0, y + 188, kBodyWidth, 185.2));
  AddFooterBand(*page, QStringLiteral("Pg8PageFooter"));
}

void TReportGraphPages::BuildPage9(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page9");
  // The objects sit on the page itself instead of in a band, so their positions are fixed. The
  // second table ends at 914.5, which leaves room above the footer line.
  TObjectList& o = page->Objects;
  AddRunningHeader(o, 0);
  AddObject<TPictureObject>(o, QStringLiteral("Pg9Pict1"), QRectF(0, 22, kBodyWidth, 529.1));
  double y = 556;
  AddMemo(o, QStringLiteral("[vrPg9Tb1Title]"), QRectF(0, y, kBodyWidth, 24), true, kTitleFont, THAlign::Center);
  y = AddTable(o, 9, 1, y + 26, {64.3, 94.5, 139.8, 139.8, 139.8, 139.8}, 5, 22.7, {1, 2, 3, 4, 5, 6}, true) + 6;
  AddMemo(o, QStringLiteral("[vrPg9Tb2Title]"), QRectF(0, y, kBodyWidth, 24), true, kTitleFont, THAlign::Center);
  AddTable(o, 9, 2, y + 26, {185.2, 90.7, 102.0, 90.7, 102.0, 147.4}, 10, 17, {2, 3, 4, 5}, true, 34);
  AddFooterLine(o, 1046.9 - kLineHeight);
}

// ---- Day pages -------------------------------------------------------------------------------------------

int TReportGraphPages::DayPageCount(int32_t h) {
  // The remainder decides the case: 3000 minutes leave 120 and drop the short last day, 3100 leave
  // 220 and keep it, and exactly 2880 leave 0 and take the first branch too. A remainder of
  // exactly 150 still counts as short.
  const int rest = GetExamDuration(h, true) % 1440;
  if (rest > 150 || rest == 0) return std::max(1, GetExamDays(h, false));
  // A last partial day of up to 150 minutes gets no page of its own; a record that short has its one.
  return std::max(1, GetExamDays(h, true) - 1);
}

int TReportGraphPages::DayOfCopy() {
  // The count is set even for a record without rows, where it is at least 1. RecNo counts from 0,
  // so the first copy is day 1 and 0 stays free to mean that there is nothing to draw.
  F.frxUserDataSet1->Count = DayPageCount(F.FileHandle);
  if (GetMeasCount(F.FileHandle) <= 0) return 0;
  return F.frxUserDataSet1->RecNo + 1;
}

namespace {

QString DayTitle(const char* title, int day) {
  return TranslateText(title) + QStringLiteral(", ") + TranslateText("Day") + QLatin1Char(' ') + QString::number(day);
}

// A trend chart's title: its name and unit (the activity chart its name alone).
QString TrendTitle(int chartIdx) {
  // The length is passed along with the pointer, so the conversion doesn't depend on a terminating
  // zero.
  const QString name = TranslateText(QString::fromLatin1(ChartPanelNames[chartIdx].data(), ChartPanelNames[chartIdx].size()));
  if (chartIdx == 0) return name;
  return name + QStringLiteral(", ") + TranslateText(ValueUnits[ChartIdxToValue(chartIdx)]);
}

}  // namespace

void TReportGraphPages::DrawDayCharts(int day, const char* pictureFormat, int firstPicture, int firstIndex, int lastIndex) {
  for (int index = firstIndex; index <= lastIndex; ++index) {
    // Chart indexes and picture numbers advance together from their own starts: Page6 maps indexes
    // 5 to 8 onto pictures 2 to 5, and Page12 maps 9 to 13 onto 1 to 5.
    const QString picture = QString::fromLatin1(pictureFormat).arg(firstPicture + index - firstIndex);
    TBPChart& chart = F.Chart(TReportCharts::TrendChartName(index));
    // Each copy rebuilds its title, so day pages never gather title lines.
    chart.SetTitle(TrendTitle(index));
    // Index 1 is the blood pressure chart, which has a fill routine of its own that takes no
    // index; the others share one that does.
    if (index == 1) {
      FillBPLimitTrendChart(F.FileHandle, chart, day);
    } else {
      if (index == 0 && chart.SeriesCount() > 1) chart.Series(1).Clear();
      FillValueTrendChart(F.FileHandle, chart, day, index);
    }
    if (auto* object = F.Template().FindObject(picture)) object->Visible = true;
    // The picture is taken before the next copy refills the same chart for another day.
    F.ChartToReportPicture(picture, chart);
  }
}

void TReportGraphPages::FrxFillPage5(const QString& name, QVariant& value) {
  // Printing the title is what draws the day's charts. A name that isn't this page's leaves value
  // untouched, while a record without rows gets an empty title and returns before any drawing.
  if (name != QLatin1String("vrPg5MonitoringDataLab")) return;
  value = QString();
  const int day = DayOfCopy();
  if (day == 0) return;
  value = DayTitle("24 hour graphs of BP, HR and activity", day);
  DrawDayCharts(day, "Pg5Pict%1", 1, 0, 4);
}

void TReportGraphPages::FrxFillPage6(const QString& name, QVariant& value) {
  if (name != QLatin1String("vrPg6MonitoringDataLab")) return;
  value = QString();
  const int day = DayOfCopy();
  if (day == 0) return;
  value = DayTitle("24 hour graph of arterial stiffness parameters", day);
  DrawDayCharts(day, "Pg6Pict%1", 2, 5, 8);
}

void TReportGraphPages::FrxFillPage12(const QString& name, QVariant& value) {
  if (name != QLatin1String("vrPg12MonitoringDataLab")) return;
  value = QString();
  const int day = DayOfCopy();
  if (day == 0) return;
  value = DayTitle("24 hour graph of central aortic pressure.", day);
  DrawDayCharts(day, "Pg12Pict%1", 1, 9, 13);
}

// ---- Load and cosinor pages -------------------------------------------------------------------------------

void TReportGraphPages::FrxFillPage8(const QString& name, QVariant& value) {
  const int32_t h = F.FileHandle;
  if (name == QLatin1String("vrPg8Tb1Title")) {
    value = TranslateText("Pressure load (hypertension episodes)");
    TTextGrid grid;
    FillPressureLoadTable(h, grid, pc_Hyper);
    F.GridToReportMemos(8, 1, true, grid);
  } else if (name == QLatin1String("vrPg8Tb2Title")) {
    value = TranslateText("Hypotension load");
    TTextGrid grid;
    FillPressureLoadTable(h, grid, pc_Hypo);
    F.GridToReportMemos(8, 2, true, grid);
    // Both load charts are drawn together with the second title, so Pg8Pict1 and Pg8Pict2 depend
    // on that variable being asked for.
    F.DrawLoadCharts(QStringLiteral("Pg8Pict1"), QStringLiteral("Pg8Pict2"));
  }
}

void TReportGraphPages::FrxFillPage9(const QString& name, QVariant& value) {
  const int32_t h = F.FileHandle;
  if (name == QLatin1String("vrPg9Tb1Title")) {
    value = TranslateText("Chronobiological analysis (cosinor method)");
    TBPChart& chart = F.Chart(QStringLiteral("FR_HronQRChart"));
    chart.Left().SetTitle(TranslateText("Pressure") + QStringLiteral(" (") + TranslateText("mmHg") + QLatin1Char(')'));
    const TValue kinds[] = {viSYS, viDIA, viMBP};
    for (int series = 0; series < 3 && series < chart.SeriesCount(); ++series)
      chart.Series(series).SetTitle(TranslateText(ValueLongNames[kinds[series]]));
    // Series 8 is the highest one touched here, so nine series must exist before either of the two
    // curves is named.
    if (chart.SeriesCount() > 8) {
      chart.Series(5).SetTitle(TranslateText("24-h cosinor approximating function"));
      chart.Series(8).SetTitle(TranslateText("24-h +12-h cosinor approximating function"));
    }
    FillCosinorChart(h, chart);
    F.ChartToReportPicture(QStringLiteral("Pg9Pict1"), chart);
    TTextGrid grid;
    FillCosinorTable(h, grid);
    F.GridToReportMemos(9, 1, false, grid);
    // These names are written after the grid has been copied, so they stand whatever it put into
    // the first column of rows 3 to 5.
    F.SetMemoText(QStringLiteral("Pg9Tb1R3C1"), TranslateText(ValueShortNames[viSYS]));
    F.SetMemoText(QStringLiteral("Pg9Tb1R4C1"), TranslateText(ValueShortNames[viDIA]));
    F.SetMemoText(QStringLiteral("Pg9Tb1R5C1"), TranslateText(ValueShortNames[viMBP]));
  } else if (name == QLatin1String("vrPg9Tb2Title")) {
    value = TranslateText("Morning trend (6:00 - 12:00)");
    // Six columns by ten rows, the same size as the second table laid out in BuildPage9.
    TTextGrid grid(6, 10);
    FillMorningTrendTable(h, grid);
    F.GridToReportMemos(9, 2, true, grid);
  }
}

}  // namespace pulvo
