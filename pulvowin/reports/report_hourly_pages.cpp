/*
 * Lays out three report pages and fills them while the report runs. The build functions put memos
 * with bracketed variables and empty, named memos and pictures into the template. The constructor
 * registers one fill routine per page, which answers a variable by name and, as a side effect,
 * fills the named objects around it. A page's title variable therefore does more than give text:
 * on Page16 it creates the grid and sets the row count that the cells depend on, and on the
 * histogram pages it starts the drawing. Object names must match between the build and the fill
 * side.
 */
#include "reports/report_hourly_pages.h"

#include "exam/analysis_library.h"
#include "exam/analysis_tables.h"
#include "records/lib_records.h"
#include "reports/exam_report_template.h"
#include "reports/report_chart_pictures.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <algorithm>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

constexpr double kCellFont = 12;
constexpr double kColumnWidths[] = {152.6, 152.6, 152.6, 140.6, 120.6};
constexpr double kPieWidth = 217.2;
constexpr double kPieHeight = 177.2;
constexpr double kPieLefts[] = {8, 244, 484};
const QColor kHistogramBlue(128, 128, 255);

// A reading the hourly page and the histograms count: a reading without device error or edit status.
bool Counts(int32_t h, int idx) {
  // The type test comes first, so a record is read only for a reading row. A row whose record
  // cannot be read does not count.
  TMeasRecLib rec;
  return GetMeasType(h, idx) == 1 && GetMeasRec(h, idx, &rec) && IsIncludedReading(rec);
}

}  // namespace

// The registered lambdas capture this, so the module must stay alive and at the same address for
// as long as the form may call them.
TReportHourlyPages::TReportHourlyPages(TReportForm& form) : F(form) {
  F.RegisterFillRoutine("FrxFillPage16", [this](const QString& n, QVariant& v) { FrxFillPage16(n, v); });
  F.RegisterFillRoutine("FrxFillPage17", [this](const QString& n, QVariant& v) { FrxFillPage17(n, v); });
  F.RegisterFillRoutine("FrxFillPage19", [this](const QString& n, QVariant& v) { FrxFillPage19(n, v); });
}

// ---- Templates ---------------------------------------------------------------------------------------------

void TReportHourlyPages::BuildPage16(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page16");
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("PageHeader2"), 58.0);
  AddRunningHeader(header->Objects, 0);
  AddMemo(header->Objects, QStringLiteral("[vrHourlyAverage]"), QRectF(0, 28, kBodyWidth, 22), true, kLarge,
          THAlign::Center);

  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData7"), 17.0);
  // The band prints once per record of this data set. Its Count is set by FrxFillPage16 when the
  // title in the page header is asked.
  master->DataSet = form.frxUserDataSet3;
  TReportBand* heads = page->AddBand(TBandKind::DataHeader, QStringLiteral("Header1"), 22.0);
  heads->ReprintOnNewPage = true;
  master->Header = heads;
  double x = 0;
  for (int c = 1; c <= 5; ++c) {
    const QRectF head(x, 2, kColumnWidths[c - 1], 18);
    TMemoObject* title = AddMemo(heads->Objects, QStringLiteral("[vrPg16CellHead%1]").arg(c), head, true, kCellFont,
                                 THAlign::Center);
    title->Frame.Bottom = true;
    // Only the first cell holds a variable. The other four are empty memos, Pg16Cell2 to
    // Pg16Cell5, whose text FrxFillPage16 writes when it is asked for vrPg16Cell1.
    TMemoObject* cell = AddMemo(master->Objects, c == 1 ? QStringLiteral("[vrPg16Cell1]") : QString(),
                                QRectF(x, 0, kColumnWidths[c - 1], 17.0), false, kCellFont,
                                c == 1 ? THAlign::Left : THAlign::Right, QStringLiteral("Pg16Cell%1").arg(c));
    cell->WordWrap = false;
    cell->Padding = 12;
    x += kColumnWidths[c - 1];
  }

  // The band has to hold two rows of pies with captions: the second row starts at 250, its pies
  // end at 427.2 and its captions at 447.2, within the height of 461.2.
  TReportBand* footer = page->AddBand(TBandKind::DataFooter, QStringLiteral("Footer1"), 461.2);
  master->Footer = footer;
  AddMemo(footer->Objects, QStringLiteral("[vrLimitsCharts]"), QRectF(0, 12, kBodyWidth, 22), true, kLarge,
          THAlign::Center);
  const char* captions[] = {"lim_sys_day_memo", "lim_sys_night_memo", "lim_sys_total_memo",
                            "lim_dia_day_memo", "lim_dia_night_memo", "lim_dia_total_memo"};
  for (int n = 1; n <= 6; ++n) {
    // The remainder gives the column and the integer division the row: n = 5 gives left 244 and
    // top 40 + 1 * 210 = 250.
    const double left = kPieLefts[(n - 1) % 3];
    const double top = 40 + ((n - 1) / 3) * 210;
    footer->Add<TPictureObject>(QStringLiteral("pg16Pict%1").arg(n), QRectF(left, top, kPieWidth, kPieHeight));
    // The caption is 3.4 wider than the pie and starts 1.7 to its left, so both share one centre.
    // It has no text until DrawLimitPies writes it under this name.
    AddMemo(footer->Objects, QString(), QRectF(left - 1.7, top + kPieHeight + 2, 220.6, 18), false, kCellFont,
            THAlign::Center, QLatin1String(captions[n - 1]))
        ->WordWrap = false;
  }
  AddFooterBand(*page, QStringLiteral("Pg16PageFooter"));
}

namespace {

// Shared by both histogram pages. The number goes into the picture names, which DrawHistograms
// puts together in the same way to find them again. Any number other than 17 builds Page19.
void BuildHistogramPage(TReportForm& form, int number, const char* title) {
  TReportPage* page = AddA4Page(form.Template(), number == 17 ? "Page17" : "Page19");
  AddRunningHeaderBand(*page, QStringLiteral("Pg%1PageHeader").arg(number));
  TObjectList& o = page->Objects;
  AddMemo(o, QLatin1String(title), QRectF(0, 30, kBodyWidth, 22), true, kLarge, THAlign::Center);
  const double heights[] = {303.4, 322.3, 301.9};
  double top = 60;
  for (int n = 1; n <= 3; ++n) {
    AddObject<TPictureObject>(o, QStringLiteral("Pg%1Pict%2").arg(number).arg(n), QRectF(0, top, kBodyWidth, heights[n - 1]));
    // The pictures start at 60, 369.4 and 697.7, and the last one ends at 999.6.
    top += heights[n - 1] + 6;
  }
  AddFooterLine(o, 1046.9 - kLineHeight);
}

}  // namespace

void TReportHourlyPages::BuildPage17(TReportForm& form) { BuildHistogramPage(form, 17, "[vrHistogram]"); }
void TReportHourlyPages::BuildPage19(TReportForm& form) { BuildHistogramPage(form, 19, "[vrHistogram2]"); }

// ---- Fill routines ---------------------------------------------------------------------------------------

void TReportHourlyPages::FrxFillPage16(const QString& name, QVariant& value) {
  if (name == QLatin1String("vrHourlyAverage")) {
    value = TranslateText("Hourly average");
    // A new grid replaces the one of an earlier run, so a repeated pass does not add to old rows.
    HourlyAverageTable = std::make_unique<TTextGrid>(5, 1);
    HourlyAverageTable->SetFixedRows(0);
    FillHourlyMeansTable(F.FileHandle, *HourlyAverageTable);
    HourlyAverageTable->RemoveLastRow();  // the routine leaves its last row empty
    // The count is taken after the empty last row is gone; taken earlier, the table would print
    // one blank line more.
    F.frxUserDataSet3->Count = HourlyAverageTable->RowCount();
    return;
  }
  static const char* const kHeads[] = {N_("Hours"), N_("SYS"), N_("DIA"), N_("HR"), N_("Measurements")};
  for (int c = 1; c <= 5; ++c)
    if (name == QStringLiteral("vrPg16CellHead%1").arg(c)) {
      value = TranslateText(kHeads[c - 1]);
      return;
    }
  if (name == QLatin1String("vrPg16Cell1")) {
    // The record number serves directly as the grid row, which works because the grid has no fixed
    // rows. Without a grid the value stays as it came in.
    const int row = F.frxUserDataSet3->RecNo;
    if (!HourlyAverageTable) return;
    value = HourlyAverageTable->Text(0, row);
    // Memo numbers count from 1 and grid columns from 0, so Pg16Cell2 takes column 1.
    for (int c = 2; c <= 5; ++c) F.SetMemoText(QStringLiteral("Pg16Cell%1").arg(c), HourlyAverageTable->Text(c - 1, row));
    return;
  }
  if (name == QLatin1String("vrLimitsCharts")) {
    value = TranslateText("Values above the limit");
    DrawLimitPies();
  }
}

// Measurement indexes run from 1 to the count inclusive. A record without countable readings gives
// an empty vector, for which DrawLimitPies leaves the pies out.
std::vector<TPieReading> PieReadings(int32_t h) {
  std::vector<TPieReading> readings;
  const int count = GetMeasCount(h);
  for (int idx = 1; idx <= count; ++idx) {
    if (!Counts(h, idx)) continue;
    readings.push_back({GetCorrectedMeasValueR(h, idx, viSYS), GetCorrectedMeasValueR(h, idx, viDIA),
                        isDayTime(h, idx) != SFX_FALSE, isSpecTime(h, idx) != SFX_FALSE});
  }
  return readings;
}

void TReportHourlyPages::DrawLimitPies() {
  struct TPie {
    const char* picture;
    const char* caption;
    const char* valueName;
    const char* periodName;
    TValue kind;
    TPiePeriod period;
  };
  // The order repeats the one in BuildPage16: day, night and total for SYS, then the same for DIA.
  // Picture and caption names must be those given there.
  static constexpr TPie kPies[] = {
      {"pg16Pict1", "lim_sys_day_memo", N_("SYS"), N_("day"), viSYS, TPiePeriod::Day},
      {"pg16Pict2", "lim_sys_night_memo", N_("SYS"), N_("night"), viSYS, TPiePeriod::Night},
      {"pg16Pict3", "lim_sys_total_memo", N_("SYS"), N_("total"), viSYS, TPiePeriod::Total},
      {"pg16Pict4", "lim_dia_day_memo", N_("DIA"), N_("day"), viDIA, TPiePeriod::Day},
      {"pg16Pict5", "lim_dia_night_memo", N_("DIA"), N_("night"), viDIA, TPiePeriod::Night},
      {"pg16Pict6", "lim_dia_total_memo", N_("DIA"), N_("total"), viDIA, TPiePeriod::Total},
  };
  // Collected once, as all six pies judge the same readings and differ only in value and period.
  const std::vector<TPieReading> readings = PieReadings(F.FileHandle);
  for (const TPie& pie : kPies) {
    // Each reading is judged by the limits of its own period, a night reading of the total too.
    const auto slices = PieSlices(CountWithinLimits(readings, pie.kind, pie.period, F.FAnalyseSettings));
    // A period without readings draws nothing and keeps its caption empty.
    if (!slices) continue;
    // Gives a caption such as "SYS (day)", each part translated on its own.
    F.SetMemoText(QLatin1String(pie.caption),
                  TranslateText(pie.valueName) + QStringLiteral(" (") + TranslateText(pie.periodName) + QLatin1Char(')'));
    F.ChartToReportPicture(QLatin1String(pie.picture),
                           PiePicture(QSizeF(kPieWidth, kPieHeight),
                                      {{double(slices->first), QColor(0, 255, 0)}, {double(slices->second), QColor(255, 0, 0)}}));
  }
}

void TReportHourlyPages::FrxFillPage17(const QString& name, QVariant& value) {
  if (name != QLatin1String("vrHistogram")) return;
  value = TranslateText("Histogram (procents)");
  // The page number selects the pictures and the flag the scale: false for percent, true for
  // numbers of readings.
  DrawHistograms(17, false);
}

void TReportHourlyPages::FrxFillPage19(const QString& name, QVariant& value) {
  if (name != QLatin1String("vrHistogram2")) return;
  value = TranslateText("Histogram (absolute)");
  DrawHistograms(19, true);
}

void TReportHourlyPages::DrawHistograms(int page, bool absolute) {
  const int32_t h = F.FileHandle;
  const int count = GetMeasCount(h);
  const TValue kinds[] = {viSYS, viDIA, viHRT};
  for (int n = 1; n <= 3; ++n) {
    const TValue kind = kinds[n - 1];
    std::vector<double> values;
    // Validity is tested for each value separately, so the three histograms of a page can rest on
    // different numbers of readings.
    for (int idx = 1; idx <= count; ++idx)
      if (Counts(h, idx) && IsValueValid(h, idx, kind)) values.push_back(GetCorrectedMeasValueR(h, idx, kind));
    const std::vector<QPointF> points = FillHistogramChart(values, absolute);
    // Both maxima start at 0, so an empty list of points hands zeros to the picture.
    double highestBar = 0, highestX = 0;
    for (const QPointF& p : points) {
      highestBar = std::max(highestBar, p.y());
      highestX = std::max(highestX, p.x());
    }
    const QString title = (absolute ? QString() : QStringLiteral("% ")) + TranslateText(ValueLongNames[kind]);
    const QString picture = QStringLiteral("Pg%1Pict%2").arg(page).arg(n);
    auto* object = F.Template().Find<TPictureObject>(picture);
    if (!object) continue;
    // The picture is drawn at the size of its template object. The last two arguments scale with
    // the data: a highest bar of 20 is passed as 50.
    object->Picture = HistogramPicture(object->Rect.size(), points, kind == viHRT ? QColor(255, 0, 0) : kHistogramBlue,
                                       title, 2.5 * highestBar, 2.5 * highestX);
  }
}

}  // namespace pulvo
