/*
 * Lays out and fills three statistics pages of the report. Pages 3 and 4 each hold four tables,
 * one per time area, and are repeated by their data sets for the whole record or single days.
 * There the evaluation of a table's title variable does the work: it computes the table into a
 * text grid, writes the grid into the named cells and then sets the lines below the table. Page 18
 * compares the first two days and works the other way round, with one variable for each printed
 * text. For its rows TParamData composes name, pair of values and difference together, and the
 * fill routine picks the one asked for.
 */
#include "reports/report_stat_pages.h"

#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "exam/text_grid.h"
#include "reports/exam_report_template.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/translate.h"

#include <QLocale>
#include <QRegularExpression>

namespace pulvo {

using namespace report;

namespace {

constexpr double kTableFont = 12;

// The rows of the day and night sections, and of the 24-hour section, of the day comparison.
constexpr std::pair<TParamId, TValue> kPeriodRows[] = {{piAvgMean, viSYS}, {piAvgMean, viDIA}, {piHyperTI, viSYS},
                                                        {piHyperTI, viDIA}, {piAvgStd, viSYS},  {piAvgStd, viDIA},
                                                        {piAvgMean, viHRT}};
// The order must agree with the fixed names Par11, Par12 and Par13 in FrxFillPage18, which label
// these rows: nocturnal fall SYS, nocturnal fall DIA, average PP.
constexpr std::pair<TParamId, TValue> kAllDayRows[] = {{piCNC, viSYS}, {piCNC, viDIA}, {piAvgMean, viPP}};

// Adds a one-line memo that shrinks a long text to its rectangle instead of wrapping it. The name
// matters, because the fill routines reach the memo by it later.
TMemoObject* Cell(TObjectList& o, const QString& name, const QRectF& rect, THAlign align = THAlign::Center) {
  TMemoObject* memo = AddMemo(o, QString(), rect, false, kTableFont, align, name);
  memo->Text = name;  // the name stands until the page's routine writes the cell
  memo->WordWrap = false;
  memo->ShrinkToFit = true;
  return memo;
}

// A table of cells "Pg<page>Tb<t>R<r>C<c>" from (x, y), rows of 17 units; each cell styled by its row and
// column (from 1). Answers the height below the table.
template <std::size_t Columns, typename Style>
double AddCellTable(TObjectList& o, int page, int t, double x, double y, const double (&widths)[Columns], int rows,
                    Style style) {
  for (int r = 1; r <= rows; ++r) {
    double left = x;
    for (int c = 1; c <= static_cast<int>(Columns); ++c) {
      // Page, table, row and column, each from 1, make up the name: the third cell in the first
      // row of table 2 on page 3 is Pg3Tb2R1C3.
      TMemoObject* cell = Cell(o, QStringLiteral("Pg%1Tb%2R%3C%4").arg(page).arg(t).arg(r).arg(c),
                               QRectF(left, y, widths[c - 1], 17), c == 1 ? THAlign::Left : THAlign::Center);
      // The style runs after the defaults are set and may therefore override them, as page 3 does
      // with the alignment of its heading row.
      style(cell, r, c);
      left += widths[c - 1];
    }
    y += 17;
  }
  return y;
}

}  // namespace

// ---- TParamData --------------------------------------------------------------------------------------------

void TParamData::SetParamRec(int32_t fileHandler, TParamId paramID, bool shortName, TTimeArea timeArea, TValue value) {
  TBPParamManager& catalogue = BPParamManager();
  // The short form is the parameter's name and the value's name; the long form puts the class of
  // the parameter and a colon in front. Page 18 asks for the short one.
  ParamRec.ParamName = shortName ? catalogue.GetParamIDName(paramID) + QLatin1Char(' ') + TBPParamManager::GetValueName(value)
                                 : TBPParamManager::GetParamIDClassName(catalogue.GetParamIDClass(paramID)) +
                                       QStringLiteral(": ") + catalogue.GetParamIDName(paramID) + QLatin1Char(' ') +
                                       TBPParamManager::GetValueName(value);
  // The last argument picks the day, so the two results are the same parameter on day 1 and on day
  // 2. They are printed as a pair split by a slash, each with its unit.
  const TBPParamValues first = catalogue.GetParameterValues(fileHandler, paramID, value, timeArea, 1);
  const TBPParamValues second = catalogue.GetParameterValues(fileHandler, paramID, value, timeArea, 2);
  const QString unit = catalogue.GetParameterDimension(paramID, value);
  ParamRec.Dynamics = catalogue.ValueToStr(first) + QLatin1Char(' ') + unit + QStringLiteral(" / ") +
                      catalogue.ValueToStr(second) + QLatin1Char(' ') + unit;
  const TParamDiff diff = catalogue.GetParamDiff(first, second, paramID);
  // These two parameters are percentages themselves, so the relative change in percent is left out
  // and the text has the difference, its unit and the qualifier. The other parameters get the
  // relative change in brackets before the qualifier.
  if (paramID == piHyperTI || paramID == piCNC)
    ParamRec.DiffValue = diff.Diff + QLatin1Char(' ') + unit + QLatin1Char(' ') + diff.DiffQual;
  else
    ParamRec.DiffValue =
        diff.Diff + QLatin1Char(' ') + unit + QStringLiteral(" (") + diff.DiffPrcnt + QStringLiteral(") ") + diff.DiffQual;
}

// ---- Templates ---------------------------------------------------------------------------------------------

TReportStatPages::TReportStatPages(TReportForm& form) : F(form) {
  // The three routines keep a pointer to this object, so it must outlive the form's use of them.
  F.RegisterFillRoutine("FrxFillPage3", [this](const QString& n, QVariant& v) { FrxFillPage3(n, v); });
  F.RegisterFillRoutine("FrxFillPage4", [this](const QString& n, QVariant& v) { FrxFillPage4(n, v); });
  F.RegisterFillRoutine("FrxFillPage18", [this](const QString& n, QVariant& v) { FrxFillPage18(n, v); });
}

// Puts four tables one below the other into one band, which frxDSForP3 repeats for each of its
// records. The memos made here and the names used in FrxFillPage3 belong together: a memo renamed
// in one place must be renamed in the other.
void TReportStatPages::BuildPage3(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page3");
  AddRunningHeaderBand(*page, QStringLiteral("Pg3PageHeader"));
  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData1"), 1005.4);
  master->DataSet = form.frxDSForP3;
  TObjectList& o = master->Objects;
  const double widths[] = {139.8, 83.1, 83.1, 83.1, 90.7, 117.2, 120.9};
  for (int t = 1; t <= 4; ++t) {
    // A table needs 23 for the title, 7 * 17 = 119 for the rows, 5 for the gap and 30 for two
    // lines, 177 in all, which fits the step of 246. Table 4 starts at 746 and ends at 923, inside
    // the 1005.4 of the band.
    double y = 8 + (t - 1) * 246;
    AddMemo(o, QStringLiteral("[vrPg3Tb%1Title]").arg(t), QRectF(0, y, kBodyWidth, 19), true, 14, THAlign::Center);
    y += 23;
    y = AddCellTable(o, 3, t, 0, y, widths, 7, [](TMemoObject* cell, int r, int) {
      // Vertical lines run through the whole table, horizontal ones only around the heading row
      // and below the last row. The 7 is the row count passed above and has to change with it.
      cell->Frame.Left = cell->Frame.Right = true;
      cell->Frame.Top = r == 1;
      cell->Frame.Bottom = r == 1 || r == 7;
      if (r == 1) cell->HAlign = THAlign::Center;
    });
    y += 5;
    // Each line is a pair of memos: the name without a suffix takes the caption, the one with a
    // final 1 the bold value beside it, as in Pg3Tb2SystolicBP and Pg3Tb2SystolicBP1.
    for (const char* line : {"SystolicBP", "DiastolicBP"}) {
      Cell(o, QStringLiteral("Pg3Tb%1").arg(t) + QLatin1String(line), QRectF(0, y, 380, 15), THAlign::Left)->Font.Size = kNormal;
      TMemoObject* count = Cell(o, QStringLiteral("Pg3Tb%1").arg(t) + QLatin1String(line) + QLatin1Char('1'),
                                QRectF(380, y, 100, 15), THAlign::Left);
      count->Font.Size = kNormal;
      count->Font.Bold = true;
      y += 15;
    }
    if (t == 1) {
      // By now y lies below both lines, so y - 30 is the height of the systolic line and y - 15
      // that of the diastolic one. At x = 480 the memos begin where the count memos end, at 380 +
      // 100.
      for (const auto& [name, top] : {std::pair{"Pg3Tb1AASI", y - 30}, {"Pg3Tb1Median", y - 15}}) {
        TMemoObject* memo = Cell(o, QLatin1String(name), QRectF(480, top, kBodyWidth - 480, 15), THAlign::Right);
        memo->Font.Size = kNormal;
        memo->Font.Bold = true;
      }
    }
  }
  AddFooterBand(*page, QStringLiteral("Pg3PageFooter"));
}

void TReportStatPages::BuildPage4(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page4");
  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData2"), 758.4);
  master->DataSet = form.frxDSForP4;
  TObjectList& o = master->Objects;
  // The running header lies inside the master band here, not in a header band as on page 3, so it
  // is repeated with each record. The tables start at 30 to leave room for it.
  AddRunningHeader(o, 0);
  const double widths[] = {238.1, 155.0, 155.0, 155.0};
  for (int t = 1; t <= 4; ++t) {
    // A table takes 23 + 5 * 17 + 4 + 30 = 142 of the step of 182. Table 4 starts at 576 and ends
    // at 718, inside the 758.4 of the band.
    double y = 30 + (t - 1) * 182;
    AddMemo(o, QStringLiteral("[vrPg4Tb%1Title]").arg(t), QRectF(0, y, kBodyWidth, 19), true, 14, THAlign::Center);
    y += 23;
    y = AddCellTable(o, 4, t, 7.5, y, widths, 5, [](TMemoObject* cell, int r, int) { cell->Font.Bold = r == 1; });
    y += 4;
    for (const char* line : {"MaxHRT", "MinHRT"}) {
      Cell(o, QStringLiteral("Pg4Tb%1").arg(t) + QLatin1String(line), QRectF(7.5, y, 187.6, 15), THAlign::Left)->Font.Size = kNormal;
      TMemoObject* value = Cell(o, QStringLiteral("Pg4Tb%1").arg(t) + QLatin1String(line) + QLatin1Char('1'),
                                QRectF(195.1, y, 510.2, 15), THAlign::Left);
      value->Font.Size = kNormal;
      value->Font.Bold = true;
      y += 15;
    }
  }
  AddFooterBand(*page, QStringLiteral("Pg4PageFooter"));
}

void TReportStatPages::BuildPage18(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page18");
  AddRunningHeaderBand(*page, QStringLiteral("Pg18PageHeader"));
  // The band has no data set: the page shows a single comparison, and each text on it is a
  // variable that FrxFillPage18 answers.
  TReportBand* summary = page->AddBand(TBandKind::ReportSummary, QStringLiteral("ReportSummary2"), 810);
  TObjectList& o = summary->Objects;
  AddMemo(o, QStringLiteral("[Pg18Title]"), QRectF((kBodyWidth - 650.1) / 2, 4, 650.1, 53.2), true, kLarge, THAlign::Center)
      ->VAlign = TVAlign::Center;
  const auto framed = [&](const QString& text, const QRectF& rect, bool bold, double size, double frame) {
    TMemoObject* memo = AddMemo(o, text, rect, bold, size, THAlign::Center);
    memo->Frame = TFrameSpec::All(frame);
    memo->VAlign = TVAlign::Center;
    memo->ShrinkToFit = true;
    return memo;
  };
  double y = 66;
  struct TSection {
    const char* heading;
    int rows;
    QString par, dyn, diff;  // the variable patterns of the rows
  };
  // The digit before %1 keeps the sections apart: row 3 asks for Dyn3 in the day section, Dyn13 in
  // the night section and Dyn23 in the 24-hour section. The night section reuses Par1 to Par7,
  // because its rows are the same parameters, while the 24-hour section has Par11 to Par13.
  const TSection sections[] = {
      {"[DayHours]", 7, QStringLiteral("[Par%1]"), QStringLiteral("[Dyn%1]"), QStringLiteral("[Diff%1]")},
      {"[NightHours]", 7, QStringLiteral("[Par%1]"), QStringLiteral("[Dyn1%1]"), QStringLiteral("[Diff1%1]")},
      {"[24hours]", 3, QStringLiteral("[Par1%1]"), QStringLiteral("[Dyn2%1]"), QStringLiteral("[Diff2%1]")},
  };
  // A section takes 27 + 22.7 + 30.2 per row + 12, which is 273.1 for seven rows and 152.3 for
  // three. From 66 the sections thus end at 764.5 and the signature lines start at 780.5. The band
  // is 810 high, so one more row of 30.2 needs a higher band.
  for (const TSection& section : sections) {
    framed(QLatin1String(section.heading), QRectF((kBodyWidth - 151.2) / 2, y, 151.2, 22.7), true, kLarge, 1.5)->Fill =
        QColor(240, 240, 240);
    y += 27;
    const QString header[] = {QStringLiteral("[BPParam]"), QStringLiteral("[Dynamics]"), QStringLiteral("[Diff]")};
    for (int c = 0; c < 3; ++c) framed(header[c], QRectF(26.5 + c * 207.9, y, 207.9, 22.7), true, kTableFont, 1.5);
    y += 22.7;
    for (int n = 1; n <= section.rows; ++n) {
      const QString texts[] = {section.par.arg(n), section.dyn.arg(n), section.diff.arg(n)};
      for (int c = 0; c < 3; ++c) framed(texts[c], QRectF(26.5 + c * 207.9, y, 207.9, 30.2), false, kTableFont, 1);
      y += 30.2;
    }
    y += 12;
  }
  y += 16;
  AddMemo(o, QStringLiteral("[Physician]"), QRectF(0, y, 340, kLineHeight))->Frame.Bottom = true;
  AddMemo(o, QStringLiteral("[Doctor]"), QRectF(kBodyWidth - 340, y, 340, kLineHeight))->Frame.Bottom = true;
  AddFooterBand(*page, QStringLiteral("Pg18PageFooter"));
}

// ---- Fill routines ---------------------------------------------------------------------------------------

QString TReportStatPages::DayTitle(int area, int day) {
  // Day 0 stands for the whole record and shows the bare period title; a single day gets its
  // number in front, such as "Day 2" and then the title.
  const QString title = F.PeriodTitleText(area, day);
  return day == 0 ? title : TranslateText("Day") + QLatin1Char(' ') + QString::number(day) + QLatin1Char(' ') + title;
}

namespace {

// The table number t of a "vrPg<page>Tb<t>Title" name, 0 when the name is not one.
int TableOf(const QString& name, int page) {
  // The page number is captured and compared as well, so the routine of page 3 passes over the
  // titles of page 4 and the other way round.
  static const QRegularExpression pattern(QStringLiteral("^vrPg(\\d+)Tb([1-4])Title$"));
  const auto match = pattern.match(name);
  if (!match.hasMatch() || match.captured(1).toInt() != page) return 0;
  return match.captured(2).toInt();
}

}  // namespace

// Acts on the four title variables alone; the rest of a table has no variables and is written as a
// side effect of its title. With several records the same memos are written anew for each day.
void TReportStatPages::FrxFillPage3(const QString& name, QVariant& value) {
  const int t = TableOf(name, 3);
  if (t == 0) return;
  const int32_t h = F.FileHandle;
  // Tables 1 to 4 become the values 0 to 3 of TTimeArea through the casts below, so the tables
  // follow the order of that enumeration.
  const int area = t - 1;
  // The record number counts the copies of the page and the begin number shifts it: with a begin
  // of 0 the first copy is the whole record and the second is day 1, with a begin of 1 the first
  // copy is already day 1.
  const int day = F.frxDSForP3->RecNo + F.P3BeginDayNumber();
  value = DayTitle(area, day);
  TTextGrid grid;
  FillStatTable(h, grid, static_cast<TTimeArea>(area), day);
  F.GridToReportMemos(3, t, false, grid);
  QString sysHeader, sysCount, diaHeader, diaCount;
  // The pressure load is counted for the whole record only. On a day copy the four texts stay
  // empty but are still written below, which clears what an earlier copy left in the memos.
  if (day == 0) {
    CountPressureLoad(h, viSYS, static_cast<TTimeArea>(area), sysHeader, sysCount, day);
    CountPressureLoad(h, viDIA, static_cast<TTimeArea>(area), diaHeader, diaCount, day);
  }
  F.SetMemoText(QStringLiteral("Pg3Tb%1SystolicBP").arg(t), sysHeader);
  F.SetMemoText(QStringLiteral("Pg3Tb%1SystolicBP1").arg(t), sysCount);
  F.SetMemoText(QStringLiteral("Pg3Tb%1DiastolicBP").arg(t), diaHeader);
  F.SetMemoText(QStringLiteral("Pg3Tb%1DiastolicBP1").arg(t), diaCount);
  // The AASI and median memos exist beside table 1 alone.
  if (t != 1) return;
  // The whole record's values, on a day copy as well.
  TBPParamManager& catalogue = BPParamManager();
  const TBPParamValues aasi = catalogue.GetParameterValues(h, piAASI, viALL, taALL24);
  F.SetMemoText(QStringLiteral("Pg3Tb1AASI"), QStringLiteral("AASI=") + catalogue.ValueToStr(aasi, QStringLiteral("-")) +
                                                 QLatin1Char(' ') + catalogue.GetParameterDimension(piAASI, viALL) +
                                                 aasi.ParamConclusion + aasi.ParamBoundary);
  F.SetMemoText(QStringLiteral("Pg3Tb1Median"), TranslateText("Median BP(SYS/DIA)") + QLatin1Char(':') +
                                                   QString::number(catalogue.CalcMedianValue(h, viSYS, taALL24)) +
                                                   QLatin1Char('/') + QString::number(catalogue.CalcMedianValue(h, viDIA, taALL24)));
}

// Works like FrxFillPage3, with the table of extremes and, below it, the highest and lowest heart
// rate of the same area and day.
void TReportStatPages::FrxFillPage4(const QString& name, QVariant& value) {
  const int t = TableOf(name, 4);
  if (t == 0) return;
  const int32_t h = F.FileHandle;
  const int area = t - 1;
  const int day = F.frxDSForP4->RecNo + F.P4BeginDayNumber();
  value = DayTitle(area, day);
  TTextGrid grid;
  FillMinMaxTable(h, grid, static_cast<TTimeArea>(area), day);
  F.GridToReportMemos(4, t, false, grid);
  QString highest, lowest;
  GetHighestLowestText(h, static_cast<TTimeArea>(area), highest, lowest, false, day);
  F.SetMemoText(QStringLiteral("Pg4Tb%1MaxHRT").arg(t), TranslateText("Maximum HR:"));
  F.SetMemoText(QStringLiteral("Pg4Tb%1MaxHRT1").arg(t), highest);
  F.SetMemoText(QStringLiteral("Pg4Tb%1MinHRT").arg(t), TranslateText("Minimum HR:"));
  F.SetMemoText(QStringLiteral("Pg4Tb%1MinHRT1").arg(t), lowest);
}

// Names both days by their starting moments: day 1 begins with the examination and day 2 begins 24
// hours later.
QString TReportStatPages::ComparisonTitle(int32_t h) {
  const TExamStart start = GetExamStart(h);
  // The start is kept as minutes since midnight: 545 gives hour 9 and minute 5. From 1440 on the
  // hour would be 24 and the time invalid.
  const QDateTime first(start.date, QTime(start.minutes / 60, start.minutes % 60));
  const QDateTime second = first.addSecs(24 * 3600);
  const auto when = [](const QDateTime& t) {
    // Hour and minute as plain numbers: 9:5.
    return ShortDateText(t.date()) + QLatin1Char(' ') + QString::number(t.time().hour()) +
           QLatin1Char(':') + QString::number(t.time().minute());
  };
  // The key " Day" begins with a space, which is why no space is added after the dash or after
  // "and"; its translations have to keep that space.
  return TranslateText("Comparative estimation of monitoring results") + QStringLiteral(" -") + TranslateText(" Day") +
         QStringLiteral(" 1 (") + when(first) + QStringLiteral(") ") + TranslateText("and") + TranslateText(" Day") +
         QStringLiteral(" 2 (") + when(second) + QLatin1Char(')');
}

void TReportStatPages::FrxFillPage18(const QString& name, QVariant& value) {
  const int32_t h = F.FileHandle;
  if (name == QLatin1String("Pg18Title")) value = ComparisonTitle(h);
  else if (name == QLatin1String("Physician")) value = TranslateText("Physician") + QStringLiteral(": ") + FromLibText(F.FPatData._Physician);
  else if (name == QLatin1String("Doctor")) value = TranslateText("Doctor") + QStringLiteral(": ") + FromLibText(F.FPatData._Doctor);
  else if (name == QLatin1String("DayHours")) value = TranslateText("Daytime");
  else if (name == QLatin1String("NightHours")) value = TranslateText("Nighttime");
  else if (name == QLatin1String("24hours")) value = TranslateText("24 hour");
  else if (name == QLatin1String("BPParam")) value = TranslateText("Parameter");
  else if (name == QLatin1String("Dynamics")) value = TranslateText("Dynamics");
  else if (name == QLatin1String("Diff")) value = TranslateText("Difference");
  else if (name == QLatin1String("Par11")) value = TranslateText("Degree of nocturnal fall SYS");
  else if (name == QLatin1String("Par12")) value = TranslateText("Degree of nocturnal fall DIA");
  else if (name == QLatin1String("Par13")) value = TranslateText("Average PP");
  else {
    // The fixed names come first in the chain, so Par11 to Par13 never get here, and the number
    // branches below take Par for 1 to 7 only. The bare "Diff" heading has no digits and would not
    // match.
    static const QRegularExpression pattern(QStringLiteral("^(Par|Dyn|Diff)(\\d{1,2})$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch()) return;
    const QString kind = match.captured(1);
    const int number = match.captured(2).toInt();
    // 1..7 the day section, 11..17 the night section, 21..23 the 24-hour section.
    TTimeArea area;
    std::pair<TParamId, TValue> row;
    // Dyn14, for example, is the night section with kPeriodRows[14 - 11], the time index DIA;
    // Diff22 is the 24-hour section with kAllDayRows[1], the nocturnal fall DIA.
    if (number >= 1 && number <= 7) {
      area = taDAY;
      row = kPeriodRows[number - 1];
    } else if (number >= 11 && number <= 17 && kind != QLatin1String("Par")) {
      area = taNight;
      row = kPeriodRows[number - 11];
    } else if (number >= 21 && number <= 23 && kind != QLatin1String("Par")) {
      area = taALL24;
      row = kAllDayRows[number - 21];
    } else {
      // Numbers between the sections, such as 8 or 19, leave the value untouched.
      return;
    }
    // Composes all three texts on each call although one is used, so a full row reads its two days
    // three times. The record in ParamData is overwritten every time and is valid for this
    // variable alone.
    ParamData.SetParamRec(h, row.first, true, area, row.second);
    if (kind == QLatin1String("Par")) value = ParamData.ParamRec.ParamName;
    else if (kind == QLatin1String("Dyn")) value = ParamData.ParamRec.Dynamics;
    else value = ParamData.ParamRec.DiffValue;
  }
}

}  // namespace pulvo
