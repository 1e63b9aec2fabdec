/*
 * Fills the statistics, summary and central pressure tables of an exam as text cells. The public
 * functions choose a target, and one shared routine per table does the work, so the window and the
 * report show the same numbers and differ in labels and in one closing row. The numbers come from
 * the program's catalogue, so the handle must belong to an exam of the library behind it. Cells
 * get a placeholder first and a value later, which lets a routine skip whatever the exam lacks.
 */
#include "exam/pulse_wave_tables.h"

#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "records/meas_defs.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <algorithm>
#include <initializer_list>

namespace pulvo {

namespace {

constexpr int kLabelWidth = 400;
constexpr int kCentralRowHeight = 18;
const QString kDash = QStringLiteral("-");

// Which table a routine fills: the examination window's or the report's.
enum class TTarget { Exam, Report };

QString Unit(TValue kind) { return TranslateText(ValueUnits[kind]); }

// The short name, followed by ", " and the unit when the kind has one.
QString ValueLabel(TValue kind) {
  QString label = TranslateText(ValueShortNames[kind]);
  if (ValueUnits[kind][0] != '\0') label += QStringLiteral(", ") + Unit(kind);
  return label;
}

// The report spells these kinds out with their trend chart's title.
QString ReportLabel(TValue kind, std::initializer_list<TValue> spelledOut) {
  if (std::find(spelledOut.begin(), spelledOut.end(), kind) == spelledOut.end()) return ValueLabel(kind);
  // Looks for the trend chart that shows this kind and takes its title; a kind without a chart
  // falls back to the short label.
  for (int chart = 0; chart < kChartPanelCount; ++chart)
    if (ChartIdxToValue(chart) == kind)
      return TranslateText(QString::fromLatin1(ChartPanelNames[chart].data(), ChartPanelNames[chart].size())) +
             QStringLiteral(", ") + Unit(kind);
  return ValueLabel(kind);
}

// Reads ", Set to HR=75 Beats/min" before translation. The words are translated one by one, so the
// number stays out of the translated texts.
QString Hr75Suffix() {
  return QStringLiteral(", ") + TranslateText("Set to") + QLatin1Char(' ') + TranslateText("HR") + QStringLiteral("=75 ") +
         TranslateText("Beats/min");
}

QString Sys100Hr60Suffix() {
  return QStringLiteral(", ") + TranslateText("Set to") + QLatin1Char(' ') + TranslateText("SYS") + QStringLiteral("=100 ") +
         TranslateText("mmHg") + QLatin1Char(' ') + TranslateText("and") + QLatin1Char(' ') + TranslateText("HR") +
         QStringLiteral("=60 ") + TranslateText("Beats/min");
}

QString Text(int32_t h, TParamId param, TValue kind, TTimeArea area, const QString& invalid) {
  TBPParamManager& catalogue = BPParamManager();
  // No day is passed, so the value is that of the whole recording. The given text replaces the
  // catalogue's own invalid marker.
  return catalogue.ValueToStr(catalogue.GetParameterValues(h, param, kind, area), invalid);
}

void FillStatistics(int32_t h, TTextGrid& grid, TTimeArea area, TTarget target) {
  static constexpr TValue kKinds[] = {viSYS, viDIA, viMBP, viPP, viHRT, viRWTT, viPWVao, viAIx, vidPdt};
  TBPParamManager& catalogue = BPParamManager();
  grid.ClearTexts();
  // The grid starts with the heading and one empty row, and nextRow adds the others. Nine kinds
  // and three normalised rows end in 13 rows.
  grid.SetSize(5, 2);
  grid.SetColWidth(0, kLabelWidth);
  grid.SetText(0, 0, TranslateText("Value"));
  for (int c = 1; c < 5; ++c) grid.SetText(c, 0, TranslateText(kValueStatHeadings[c - 1]));

  const int readings = catalogue.ValueToInt(catalogue.GetParameterValues(h, piNrecTA, viALL, area));
  // With one or two readings only the plain mean is shown. A missing count comes back as the
  // catalogue's invalid integer, -1000 by default, which does not count as few.
  const bool few = readings == 1 || readings == 2;
  int row = 0;
  auto nextRow = [&](const QString& label) {
    ++row;
    if (row >= grid.RowCount()) grid.AddRow();
    grid.SetText(0, row, label);
    // The dashes make the row complete at once, so the tests below can simply leave cells alone.
    for (int c = 1; c < 5; ++c) grid.SetText(c, row, kDash);
  };
  for (TValue kind : kKinds) {
    nextRow(target == TTarget::Report ? ReportLabel(kind, {viAIx, vidPdt, viRWTT, viPWVao}) : ValueLabel(kind));
    const bool held = catalogue.Library().IsValueInFile(h, kind);
    if (held) {
      // Columns 1 to 4 hold lowest, mean, highest and spread, the order of kColumns in
      // FillCentral. The shared headings must keep to it.
      grid.SetText(2, row, Text(h, piAvgMean, kind, area, kDash));
      if (!few) {
        grid.SetText(4, row, Text(h, piAvgStd, kind, area, kDash));
        grid.SetText(1, row, Text(h, piLowest, kind, area, kDash));
        grid.SetText(3, row, Text(h, piHighest, kind, area, kDash));
      }
    }
    if (kind != viRWTT && kind != viPWVao && kind != viAIx) continue;
    const bool hr75 = kind == viAIx;
    // The label is read before nextRow moves on, so it is that of the row just filled, with the
    // suffix added.
    nextRow(grid.Text(0, row) + (hr75 ? Hr75Suffix() : Sys100Hr60Suffix()));
    // Here the mean is withheld too when readings are few, unlike in the row above.
    if (held && !few) {
      grid.SetText(2, row, Text(h, hr75 ? piMean_75 : piMean100_60, kind, area, kDash));
      grid.SetText(4, row, Text(h, hr75 ? piVar_75 : piVar100_60, kind, area, kDash));
    }
  }
}

void FillSummary(int32_t h, TTextGrid& grid, TTarget target) {
  struct Entry {
    TParamId param;
    TValue kind;
  };
  // Entries and labels are matched by position, so a change in one list needs the same change in
  // the other.
  static constexpr Entry kEntries[] = {{piAvgMean, viPP}, {piMean_75, viAIx}, {piAASI, viALL}, {piAvgMean, viPWVao}};
  const QString mean = TranslateText("Mean") + QLatin1Char(' ');
  const QString labels[] = {mean + TranslateText("PP"), mean + TranslateText("AIx") + Hr75Suffix(),
                            TranslateText("Ambulatory Arterial Stiffness Index") + QStringLiteral(" (AASI)"),
                            mean + TranslateText("PWVao")};
  TBPParamManager& catalogue = BPParamManager();
  grid.ClearTexts();
  grid.SetSize(3, 1);
  grid.SetColWidth(0, 400);
  grid.SetColWidth(1, 150);
  grid.SetColWidth(2, 250);
  for (int i = 0; i < 4; ++i) {
    const TBPParamValues v = catalogue.GetParameterValues(h, kEntries[i].param, kEntries[i].kind, taALL24);
    grid.SetText(0, i, labels[i]);
    // GetParameterValues fills the unit for an invalid value too, so the unit also follows a dash.
    grid.SetText(1, i, catalogue.ValueToStr(v, kDash) + QLatin1Char(' ') + v.ParamDimension);
    grid.SetText(2, i, v.IsParamValid ? v.ParamConclusion + v.ParamBoundary : kDash);
    // The window's table ends with its fourth row; the report's keeps an empty row after it.
    if (i < 3 || target == TTarget::Report) grid.AddRow();
  }
}

void FillStatTables(int32_t h, TTextGrid& statGrid, TTextGrid& summaryGrid, TTimeArea area, TTarget target) {
  FillStatistics(h, statGrid, area, target);
  // For any other area the summary grid is not touched and keeps what an earlier call put there.
  if (area == taALL24) FillSummary(h, summaryGrid, target);
}

void FillCentral(int32_t h, TTextGrid& grid, TTimeArea area, TTarget target) {
  struct Row {
    TValue kind;
    bool hr75;
  };
  static constexpr Row kRows[] = {{viSYSao, false}, {viDIAao, false}, {viMBPao, false}, {viPPao, false},
                                  {viAIxao, false}, {viAIxao, true},  {viPPA, false},   {viPPA, true},
                                  {viED, false},    {viED, true},     {viSEVR, false},  {viSEVR, true}};
  static constexpr int kRowCount = 13;
  TBPParamManager& catalogue = BPParamManager();
  TAnalysisLibrary& lib = catalogue.Library();
  grid.ClearTexts();
  // The size is fixed from the start: a heading and twelve rows, with a height hint of 18 x 13 + 1
  // = 235.
  grid.SetSize(5, kRowCount);
  grid.SetHeightHint(kCentralRowHeight * kRowCount + 1);
  grid.SetColWidth(0, kLabelWidth);
  for (int c = 0; c < 4; ++c) grid.SetText(c + 1, 0, TranslateText(kValueStatHeadings[c]));
  const QString invalid = QString::fromLatin1(kTableInvalid);
  // All labels and markers are written before any value is asked for, so the early return below
  // leaves a complete table.
  for (int r = 0; r < 12; ++r) {
    const Row& row = kRows[r];
    QString label = target == TTarget::Report ? ReportLabel(row.kind, {viAIxao, viPPA, viED, viSEVR}) : ValueLabel(row.kind);
    if (row.hr75) label += Hr75Suffix();
    grid.SetText(0, r + 1, label);
    for (int c = 1; c < 5; ++c) grid.SetText(c, r + 1, invalid);
  }

  // One valid viSYSao reading inside the area is enough, and the loop stops there. That kind
  // decides for the whole table, including the rows of other kinds.
  bool anyReading = false;
  const int count = lib.GetMeasCount(h);
  for (int idx = 1; idx <= count && !anyReading; ++idx)
    anyReading = lib.IsValueValid(h, idx, viSYSao) && lib.InProperInterval(h, idx, area);
  if (!anyReading) return;

  static constexpr TParamId kColumns[] = {piLowest, piAvgMean, piHighest, piAvgStd};
  for (int r = 0; r < 12; ++r) {
    const Row& row = kRows[r];
    if (!lib.IsValueInFile(h, row.kind)) continue;
    // The rows set to a heart rate of 75 have only a mean and a spread, so their lowest and
    // highest cells keep the invalid marker.
    if (row.hr75) {
      grid.SetText(2, r + 1, Text(h, piMean_75, row.kind, area, invalid));
      grid.SetText(4, r + 1, Text(h, piVar_75, row.kind, area, invalid));
    } else {
      for (int c = 0; c < 4; ++c) grid.SetText(c + 1, r + 1, Text(h, kColumns[c], row.kind, area, invalid));
    }
  }
}

}  // namespace

bool FillPulseWaveStatTable(int32_t h, TTextGrid& statGrid, TTextGrid& summaryGrid, TTimeArea area) {
  FillStatTables(h, statGrid, summaryGrid, area, TTarget::Exam);
  return true;
}

bool FillReportStatTable(int32_t h, TTextGrid& statGrid, TTextGrid& summaryGrid, TTimeArea area) {
  FillStatTables(h, statGrid, summaryGrid, area, TTarget::Report);
  return true;
}

// The result is true even when the table holds nothing but markers, so it does not tell whether a
// value was found.
bool FillCentralPressureTable(int32_t h, TTextGrid& grid, TTimeArea area) {
  FillCentral(h, grid, area, TTarget::Exam);
  return true;
}

bool FillReportCentralPressureTable(int32_t h, TTextGrid& grid, TTimeArea area) {
  FillCentral(h, grid, area, TTarget::Report);
  return true;
}

}  // namespace pulvo
