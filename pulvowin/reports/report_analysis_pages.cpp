/*
 * Supplies three report pages in two stages: static builders put bands and named objects into the
 * template, and the fill code later finds those objects by name and sets their contents. On Page10
 * and Page13 the work hangs on title variables: answering a title also fills the pictures or the
 * table that belong to it. Page11 is built by hand from its page's OnManualBuild hook, which sets
 * the texts of a band just before showing it. Names written by a builder and names looked up by
 * the fill code must therefore change together. Page11 has to be in the template before the module
 * is constructed, because the constructor hooks the page only if it finds it.
 */
#include "reports/report_analysis_pages.h"

#include "controls/charts/analysis_charts.h"
#include "controls/charts/bp_chart.h"
#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "exam/pulse_wave_tables.h"
#include "exam/text_grid.h"
#include "records/meas_defs.h"
#include "reports/exam_report_template.h"
#include "report/report_engine.h"
#include "reports/report_chart_pictures.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <cmath>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

// The size equals that of the picture LogoPicture draws, so the logo keeps its proportions; change
// both together.
constexpr double kLogoWidth = 162.5;
constexpr double kLogoHeight = 22.7;
constexpr double kTitleFont = 19;
constexpr double kCellFont = 12;

// The fixed logo, centred.
void AddLogo(TObjectList& objects, double y, const QString& name) {
  auto* logo = AddObject<TPictureObject>(objects, name, QRectF((kBodyWidth - kLogoWidth) / 2, y, kLogoWidth, kLogoHeight));
  logo->Picture = LogoPicture();
}

// ---- Page10 geometry ----
constexpr double kPictureWidth = 226.8;
constexpr double kPictureHeight = 204.1;
// The step of about 245.7 leaves a gap of 18.9 between pictures 226.8 wide; the third column ends
// at 491.3 + 226.8 = 718.1.
constexpr double kColumnLefts[] = {0, 245.7, 491.3};
constexpr double kLabelHeight = 15.1;
constexpr double kPictureTop = 76;
// A row is a picture, its five label lines and a gap of 8: 204.1 + 75.5 + 8 = 287.6. The three
// rows start at 76, 363.6 and 651.2, and the last label ends at 930.8, inside the band's 952.4.
constexpr double kPictureRowStep = kPictureHeight + 5 * kLabelHeight + 8;

// The builder and the fill code both take the names from these two functions; numbers count from
// 1, so the third label of picture 5 is Pg10Pict5Lab3.
QString PictureName(int n) { return QStringLiteral("Pg10Pict%1").arg(n); }
QString LabelName(int n, int line) { return QStringLiteral("Pg10Pict%1Lab%2").arg(n).arg(line); }

// ---- Page11 column widths ----
constexpr double kStiffnessWidths[] = {321.3, 98.3, 98.3, 98.3, 102.0};
// The summary columns add up to 718.2, the same total as the five columns of the stiffness table
// above them.
constexpr double kSummaryWidths[] = {321.3, 170.1, 226.8};

// ---- Page13 table ----
constexpr double kCentralWidths[] = {385.5, 83.1, 83.1, 83.1, 83.1};
constexpr int kCentralRows = 13;

// The widths of a table whose first column names the rows (and wraps) and whose other columns hold the
// value statistics: those columns widen to their headings in the interface language (a Russian
// "Вариабельность" is wider than the column drawn for "Variability"), the first column gives the room.
std::vector<double> ValueStatWidths(std::vector<double> widths, double fontSize, double padding) {
  // The entry of column 0 stays empty, so the row-name column asks for no width of its own. The
  // loop stops at the shorter of the two lists, and heading c - 1 belongs to column c.
  std::vector<QStringList> texts(widths.size());
  for (std::size_t c = 1; c < widths.size() && c <= std::size(kValueStatHeadings); ++c)
    texts[c] << TranslateText(kValueStatHeadings[c - 1]);
  // Measured in bold because the headings are printed in bold, which can be wider than the plain
  // text of the same size.
  TFontSpec bold;
  bold.Size = fontSize;
  bold.Bold = true;
  return FitColumnWidths(std::move(widths), texts, bold, padding, 0);
}

// A table of the central pressure page at y; answers the height below it.
double AddCentralTable(TObjectList& o, int table, double y) {
  // The widths are worked out once per table from the same inputs, so the four tables of the page
  // have equal columns.
  const std::vector<double> widths =
      ValueStatWidths({std::begin(kCentralWidths), std::end(kCentralWidths)}, kCellFont, 1);
  for (int r = 1; r <= kCentralRows; ++r) {
    // A heading row of 18.9 and twelve value rows of 30.2 make each table 381.3 high; the value
    // rows are taller to leave room for a wrapped row name.
    const double height = r == 1 ? 18.9 : 30.2;
    double x = 0;
    for (int c = 1; c <= 5; ++c) {
      // The cells start empty and are reached later by name, which carries the table, row and
      // column from 1: Pg13Tb2R1C3 is the third heading of table 2.
      TMemoObject* cell = AddMemo(o, QString(), QRectF(x, y, widths[c - 1], height), r == 1, kCellFont,
                                  c == 1 && r > 1 ? THAlign::Left : THAlign::Center,
                                  QStringLiteral("Pg13Tb%1R%2C%3").arg(table).arg(r).arg(c));
      cell->Frame = TFrameSpec::All();
      cell->VAlign = TVAlign::Center;
      // Only row names may break into a second line; numbers and their headings stay on one line
      // and are shrunk when the column is too narrow.
      cell->WordWrap = c == 1;
      cell->ShrinkToFit = true;
      cell->Padding = c == 1 ? 2 : 1;
      x += widths[c - 1];
    }
    y += height;
  }
  return y;
}

}  // namespace

// The registered routines and the page hook keep a pointer to this module, so it must live for as
// long as the form can call them.
TReportAnalysisPages::TReportAnalysisPages(TReportForm& form) : F(form) {
  F.RegisterFillRoutine("FrxFillPage10", [this](const QString& n, QVariant& v) { FrxFillPage10(n, v); });
  F.RegisterFillRoutine("FrxFillPage11", [this](const QString& n, QVariant& v) { FrxFillPage11(n, v); });
  F.RegisterFillRoutine("FrxFillPage13", [this](const QString& n, QVariant& v) { FrxFillPage13(n, v); });
  // A template without Page11 is accepted and simply gets no hook; the page is looked up once, so
  // adding it afterwards would leave it without its manual building.
  if (TReportPage* page = F.Template().FindPage(QStringLiteral("Page11")))
    page->OnManualBuild = [this](TReportPage&) { FrxDrawPage11(); };
}

// ---- Templates ---------------------------------------------------------------------------------------------

void TReportAnalysisPages::BuildPage10(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page10");
  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("Pg10MasterData1"), 952.4);
  // One record of this data set is one copy of the page. CorrelationsTitle sets the record count
  // from the number of marked pairs.
  master->DataSet = form.frxUserDataSet1;
  TObjectList& o = master->Objects;
  AddRunningHeader(o, 0);
  AddMemo(o, QStringLiteral("[vrPg10CorrelationsTitle]"), QRectF(0, 22, kBodyWidth, 24), true, kTitleFont,
          THAlign::Center);
  // Column headings for the 24 hours, the day and the night; they are created empty and receive
  // their area and number of readings from CorrelationsTitle.
  for (int column = 0; column < 3; ++column)
    AddMemo(o, QString(), QRectF(kColumnLefts[column], 52, kPictureWidth, 18), true, kNormal, THAlign::Center,
            QStringLiteral("Pg10Memo%1").arg(column + 1))
        ->WordWrap = false;
  // Pictures run left to right, then down, so a row is one pair and a column one time area.
  // Picture 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, hence left 245.7 and top 363.6.
  for (int n = 1; n <= 9; ++n) {
    const double left = kColumnLefts[(n - 1) % 3];
    const double top = kPictureTop + ((n - 1) / 3) * kPictureRowStep;
    AddObject<TPictureObject>(o, PictureName(n), QRectF(left, top, kPictureWidth, kPictureHeight));
    // The labels are indented by 37.8 and 189 wide, so they end at the right edge of their
    // picture.
    for (int line = 1; line <= 5; ++line)
      AddMemo(o, QString(), QRectF(left + 37.8, top + kPictureHeight + (line - 1) * kLabelHeight, 189, kLabelHeight),
              false, kCellFont, THAlign::Left, LabelName(n, line))
          ->WordWrap = false;
  }
  AddFooterBand(*page, QStringLiteral("Pg10PageFooter"));
}

// Lays out five bands that FrxDrawPage11 looks up by name: the page head, the title with the
// column headings, one table row, a spacer and one summary row. The two row bands are templates,
// shown again with new texts for each row.
void TReportAnalysisPages::BuildPage11(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page11");
  // The bands are shown by the page's own building, never by the engine.
  TReportBand* top = page->AddBand(TBandKind::MasterData, QStringLiteral("pg11BT"), 57.8);
  AddRunningHeader(top->Objects, 0);
  AddLogo(top->Objects, 26, QStringLiteral("pg11Logo"));

  TReportBand* title = page->AddBand(TBandKind::MasterData, QStringLiteral("pg11BRT"), 83.1);
  AddMemo(title->Objects, QString(), QRectF(0, 0, kBodyWidth, 49.8), true, kTitleFont, THAlign::Center,
          QStringLiteral("pg11MRT"));
  TReportBand* row = page->AddBand(TBandKind::MasterData, QStringLiteral("pg11BR"), 18.9);
  row->Stretched = true;
  // The headings and the row cells sit in different bands but share these widths and the running
  // x, which keeps their borders in line.
  const std::vector<double> widths =
      ValueStatWidths({std::begin(kStiffnessWidths), std::end(kStiffnessWidths)}, kNormal, 2);
  double x = 0;
  for (int c = 1; c <= 5; ++c) {
    TMemoObject* head = AddMemo(title->Objects, QString(), QRectF(x, 58, widths[c - 1], 22), true, kNormal,
                                THAlign::Center, QStringLiteral("pg11MTA%1").arg(c));
    head->Frame = TFrameSpec::All();
    head->VAlign = TVAlign::Center;
    head->ShrinkToFit = true;
    TMemoObject* cell = AddMemo(row->Objects, QString(), QRectF(x, 0, widths[c - 1], 18.9), false, kNormal,
                                c == 1 ? THAlign::Left : THAlign::Center, QStringLiteral("pg11MRA%1").arg(c));
    cell->Frame = TFrameSpec::All();
    // A row name that needs more lines makes its cell grow, and the other cells follow to the
    // tallest one, so the frames of a row end at the same height.
    cell->Stretch = true;
    cell->StretchToMaxHeight = true;
    cell->ShrinkToFit = true;
    x += widths[c - 1];
  }
  // An empty band whose height of 22.7 separates the table from the summary.
  page->AddBand(TBandKind::MasterData, QStringLiteral("pg11BVT"), 22.7);
  TReportBand* values = page->AddBand(TBandKind::MasterData, QStringLiteral("pg11BVS"), 18.9);
  values->Stretched = true;
  x = 0;
  for (int c = 1; c <= 3; ++c) {
    TMemoObject* cell = AddMemo(values->Objects, QString(), QRectF(x, 0, kSummaryWidths[c - 1], 18.9), true, kNormal,
                                c == 2 ? THAlign::Center : THAlign::Left, QStringLiteral("pg11MVS%1").arg(c));
    cell->Stretch = true;
    x += kSummaryWidths[c - 1];
  }
  AddFooterBand(*page, QStringLiteral("Pg11PageFooter"));
}

// Two bands of two tables each. The title variables placed here are also the triggers by which
// FrxFillPage13 fills the tables, so a table without its title memo would stay empty.
void TReportAnalysisPages::BuildPage13(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page13");
  // The running header, the logo and the page's title; answers the height below them.
  const auto head = [](TObjectList& o, int band) {
    AddRunningHeader(o, 0);
    AddLogo(o, 24, QStringLiteral("Pg13Logo%1").arg(band));
    TMemoObject* title = AddMemo(o, QStringLiteral("[vrPg13Title]"), QRectF(0, 52, kBodyWidth, 24), true, kTitleFont,
                                 THAlign::Center);
    title->Font.Underline = true;
    return 84.0;
  };
  TReportBand* first = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData3"), 990.2);
  TObjectList& o = first->Objects;
  // From here y runs down the band: the first table starts at 104 and ends at 485.3, the two lines
  // of the nocturnal fall follow, and the second table ends at 944.6, within the band's 990.2.
  double y = head(o, 1);
  AddMemo(o, QStringLiteral("[vrPg13Tb1Title]"), QRectF(0, y, kBodyWidth, 18), true, kNormal, THAlign::Left);
  y = AddCentralTable(o, 1, y + 20) + 10;
  // The kind is put into the variable names, giving vrNFISYSaoLab and vrNFISYSao, then the same
  // for DIA; FrxFillPage13 compares against exactly these spellings.
  for (const char* kind : {"SYS", "DIA"}) {
    AddMemo(o, QStringLiteral("[vrNFI%1aoLab]").arg(QLatin1String(kind)), QRectF(0, y, 264.6, 18));
    AddMemo(o, QStringLiteral("[vrNFI%1ao]").arg(QLatin1String(kind)), QRectF(264.6, y, kBodyWidth - 264.6, 18), true);
    y += 19;
  }
  y += 10;
  AddMemo(o, QStringLiteral("[vrPg13Tb2Title]"), QRectF(0, y, kBodyWidth, 18), true, kNormal, THAlign::Left);
  AddCentralTable(o, 2, y + 20);

  TReportBand* second = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData4"), 997.8);
  // Both bands are nearly a page high, so the second one begins a page of its own and repeats the
  // head.
  second->StartNewPage = true;
  TObjectList& p = second->Objects;
  y = head(p, 2);
  AddMemo(p, QStringLiteral("[vrPg13Tb3Title]"), QRectF(0, y, kBodyWidth, 18), true, kNormal, THAlign::Left);
  y = AddCentralTable(p, 3, y + 20) + 20;
  AddMemo(p, QStringLiteral("[vrPg13Tb4Title]"), QRectF(0, y, kBodyWidth, 18), true, kNormal, THAlign::Left);
  AddCentralTable(p, 4, y + 20);
  AddFooterBand(*page, QStringLiteral("Pg13PageFooter"));
}

// ---- Page10 -------------------------------------------------------------------------------------------------

std::vector<std::pair<TValue, TValue>> TReportAnalysisPages::MarkedPairs() const {
  // Starting b after a leaves out a value paired with itself and the mirrored pair, so (a, b) and
  // (b, a) can't both take a row.
  std::vector<std::pair<TValue, TValue>> pairs;
  for (int a = 0; a < kCorrValueCount; ++a)
    for (int b = a + 1; b < kCorrValueCount; ++b)
      if (F.IsPrintCorrXY(CorrValues[a], CorrValues[b])) pairs.emplace_back(CorrValues[a], CorrValues[b]);
  return pairs;
}

// The title is the only variable answered here; the charts, labels and column headings are filled
// as a side effect of asking for it.
void TReportAnalysisPages::FrxFillPage10(const QString& name, QVariant& value) {
  if (name == QLatin1String("vrPg10CorrelationsTitle")) value = CorrelationsTitle();
}

// Fills one copy of the page and returns its title. It reads the current record to know which copy
// it is, so it has to be evaluated anew for each record.
QString TReportAnalysisPages::CorrelationsTitle() {
  const int32_t h = F.FileHandle;
  const auto pairs = MarkedPairs();
  // Rounds up to whole pages: 4 pairs give (4 + 2) / 3 = 2, 3 pairs give 1 and no pair gives 0.
  const int pages = static_cast<int>((pairs.size() + kPairsPerPage - 1) / kPairsPerPage);
  F.frxUserDataSet1->Count = pages;
  // The record number counts from 0; the printed page number is one higher.
  const int copy = F.frxUserDataSet1->RecNo;

  const char* areas[] = {N_("24 hour"), N_("Day"), N_("Night")};
  for (int k = 0; k < 3; ++k) {
    TCorrRecord corr{};
    // Of this SYS and DIA correlation only the number of readings is used, for the heading of the
    // column. It doesn't depend on the pairs shown below.
    CalcCorrXY(h, viSYS, viDIA, k, &corr);
    F.SetMemoText(QStringLiteral("Pg10Memo%1").arg(k + 1), TranslateText(areas[k]) + QStringLiteral(". ") +
                                                             TranslateText("Readings") + QStringLiteral(": ") +
                                                             QString::number(corr.Count));
  }

  int n = 0;
  // With 4 pairs the second copy (copy = 1) starts at index 3 and finds one pair. Its three areas
  // fill pictures 1 to 3, and the loop after this one hides 4 to 9.
  for (int i = copy * kPairsPerPage; i < static_cast<int>(pairs.size()) && i < (copy + 1) * kPairsPerPage; ++i) {
    for (int k = 0; k < 3 && n < 9; ++k) {
      ++n;
      const auto& [a, b] = pairs[static_cast<size_t>(i)];
      DrawPair(n, a, b, k);
    }
  }
  // The pictures this copy does not use, and their labels, are hidden; those it uses shown again.
  for (int m = 1; m <= 9; ++m) {
    if (auto* picture = F.Template().FindObject(PictureName(m))) picture->Visible = m <= n;
    for (int line = 1; line <= 5; ++line)
      if (TMemoObject* label = F.Memo(LabelName(m, line))) label->Visible = m <= n;
  }
  return TranslateText("Regressions") + QStringLiteral(". ") + TranslateText("Page") + QLatin1Char(' ') +
         QString::number(copy + 1) + QLatin1Char('.');
}

// Every picture comes from the same chart, which is refilled for each pair and area. It must be
// turned into a report picture before the next call overwrites it.
void TReportAnalysisPages::DrawPair(int n, TValue a, TValue b, int area) {
  TBPChart& chart = F.Chart(QStringLiteral("FR_CorrChart"));
  TTextGrid grid;
  TCorrRecord corr{};
  FillCorrelationTable(F.FileHandle, chart, a, grid, corr, area, b);
  F.ChartToReportPicture(PictureName(n), chart);
  // The label texts are the first five rows of the grid's first column; label lines count from 1
  // and grid rows from 0.
  for (int line = 1; line <= 5; ++line) F.SetMemoText(LabelName(n, line), grid.Text(0, line - 1));
}

// ---- Page11 -------------------------------------------------------------------------------------------------

void TReportAnalysisPages::FrxFillPage11(const QString& name, QVariant& value) {
  if (name == QLatin1String("pg11v")) value = QString();
}

// Shows the bands period by period. The order within a period matters: a memo keeps its text until
// it is set again, so the texts are set before ShowBand is called.
void TReportAnalysisPages::FrxDrawPage11() {
  const int32_t h = F.FileHandle;
  TBPParamManager& catalogue = BPParamManager();
  const int readings = catalogue.ValueToInt(catalogue.GetParameterValues(h, piNrecTA, viALL, taALL24));
  // With one or two readings the page is reduced: only the 24 hours, the number of readings in
  // place of the period title, and three summary rows. No readings at all isn't counted as few;
  // the loop below then skips every period.
  const bool few = readings == 1 || readings == 2;
  TReportTemplate& t = F.Template();
  TReportEngine& engine = F.FastReport();
  const auto band = [&t](const char* name) { return t.FindBand(QLatin1String(name)); };
  TReportBand* top = band("pg11BT");
  TReportBand* title = band("pg11BRT");
  TReportBand* row = band("pg11BR");
  TReportBand* spacer = band("pg11BVT");
  TReportBand* values = band("pg11BVS");
  // The page is built only when all five bands are there; otherwise it is left without content.
  if (!top || !title || !row || !spacer || !values) return;

  // The numbers serve both as TTimeArea and as the period number of the title text. The extended
  // setting adds the areas 1 to 3 after the 24 hours.
  std::vector<int> periods{0};
  if (F.IsPrint11_Extended && !few) periods = {0, 1, 2, 3};
  bool shown = false;
  for (int area : periods) {
    // A period without readings has nothing to show and takes no page.
    if (catalogue.ValueToInt(catalogue.GetParameterValues(h, piNrecTA, viALL, static_cast<TTimeArea>(area)), 0) <= 0)
      continue;
    TTextGrid table, summary;
    FillReportStatTable(h, table, summary, static_cast<TTimeArea>(area));
    // The page break comes before a period, and only once another has been shown. If the day has
    // no readings, the night follows the 24 hours on the next page with no blank page between.
    if (shown) engine.NewPage();
    shown = true;
    engine.ShowBand(*top);
    F.SetMemoText(QStringLiteral("pg11MRT"),
                  TranslateText("Arterial stiffness analysis") + QLatin1Char('\n') +
                      (few ? TranslateText("Number of readings") + QStringLiteral(": ") + QString::number(readings)
                           : F.PeriodTitleText(area, 0)));
    // Row 0 of the table grid holds the column headings; the values start at row 1.
    for (int c = 1; c <= 5; ++c) F.SetMemoText(QStringLiteral("pg11MTA%1").arg(c), table.Text(c - 1, 0));
    engine.ShowBand(*title);
    for (int r = 1; r < table.RowCount(); ++r) {
      for (int c = 1; c <= 5; ++c) F.SetMemoText(QStringLiteral("pg11MRA%1").arg(c), table.Text(c - 1, r));
      engine.ShowBand(*row);
    }
    // The summary lines belong to the 24 hours alone and are not repeated for the other periods.
    if (area == 0) {
      engine.ShowBand(*spacer);
      for (int r = 0; r < 4; ++r) {
        if (r == 3 && few) break;
        for (int c = 1; c <= 3; ++c) F.SetMemoText(QStringLiteral("pg11MVS%1").arg(c), summary.Text(c - 1, r));
        engine.ShowBand(*values);
      }
    }
    if (few) break;
  }
}

// ---- Page13 -------------------------------------------------------------------------------------------------

QString TReportAnalysisPages::AorticFall(TValue kind) {
  // Gives the nocturnal fall of one aortic pressure as a whole number with its dimension, or the
  // table's mark for an invalid value when it can't be calculated or is flagged invalid.
  TCalcParamValue value;
  if (!GetCalcParamValue(F.FileHandle, piCNC, kind, taALL24, 0, &value) || !value._ParamValid)
    return QString::fromLatin1(kTableInvalid);
  // In the default rounding mode nearbyint takes halves to the even number, so 12.5 is printed as
  // 12 and 13.5 as 14.
  return QString::number(static_cast<long long>(std::nearbyint(value._ParamRValue))) +
         BPParamManager().GetParameterDimension(piCNC, kind);
}

// Answers the page's variables. An unknown name leaves the value as it came in.
void TReportAnalysisPages::FrxFillPage13(const QString& name, QVariant& value) {
  const int32_t h = F.FileHandle;
  // The tables by title: 1 the 24 hours, 2 the special period, 3 the day, 4 the night.
  static constexpr std::pair<int, TTimeArea> kTables[] = {{0, taALL24}, {3, taSpec}, {1, taDAY}, {2, taNight}};
  // A table title fills its table too: vrPg13Tb3Title takes the third entry, period 1 and taDAY,
  // returns that period's title and writes the grid into the cells of table 3. The title and the
  // values thus come from the same entry.
  for (int table = 1; table <= 4; ++table) {
    if (name != QStringLiteral("vrPg13Tb%1Title").arg(table)) continue;
    const auto [kind, area] = kTables[table - 1];
    value = F.PeriodTitleText(kind, 0);
    TTextGrid grid;
    FillReportCentralPressureTable(h, grid, area);
    F.GridToReportMemos(13, table, false, grid);
    return;
  }
  if (name == QLatin1String("vrPg13Title")) {
    value = TranslateText("Central aortic pressure analysis");
  } else if (name == QLatin1String("vrNFISYSaoLab") || name == QLatin1String("vrNFIDIAaoLab")) {
    const TValue kind = name == QLatin1String("vrNFISYSaoLab") ? viSYSao : viDIAao;
    value = TranslateText("Degree of nocturnal fall") + QLatin1Char(' ') + TranslateText(ValueShortNames[kind]) +
            QStringLiteral(": ");
  } else if (name == QLatin1String("vrNFISYSao")) {
    value = AorticFall(viSYSao);
  } else if (name == QLatin1String("vrNFIDIAao")) {
    value = AorticFall(viDIAao);
  }
}

}  // namespace pulvo
