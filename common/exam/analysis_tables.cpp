/*
 * Turns the results of an open exam into finished texts and table cells. Most routines ask the
 * parameter catalogue for a value record through Value and write its text, or the invalid marker,
 * into the grid. The start of the recording, the counted load and the hourly means walk the exam's
 * rows instead, numbered from 1, through the catalogue's library. The morning trend and the hourly
 * means write into a grid the caller has sized, while the other table fillers set the size
 * themselves. The histogram works on plain numbers and needs no exam.
 */
#include "exam/analysis_tables.h"

#include "exam/bp_param_manager.h"
#include "util/dates.h"
#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pulvo {

namespace {

constexpr int kParamCount = SFX_PARAMID_COUNT;

QString Blank(const QString& text) { return QLatin1Char(' ') + text; }
QString Invalid() { return QString::fromLatin1(kTableInvalid); }
// A kind outside the name arrays gives an empty text instead of an index past their end.
QString ShortName(int kind) { return kind >= 0 && kind < kValueKindCount ? TranslateText(ValueShortNames[kind]) : QString(); }
QString LongName(int kind) { return kind >= 0 && kind < kValueKindCount ? TranslateText(ValueLongNames[kind]) : QString(); }

TBPParamValues Value(int32_t h, TParamId param, TValue kind, TTimeArea area, int day = 0) {
  return BPParamManager().GetParameterValues(h, param, kind, area, day);
}

// Passes the table marker along as the text for an invalid value. The calls of ValueToStr without
// a marker all stand behind a test of IsParamValid.
QString ValueText(const TBPParamValues& v) { return BPParamManager().ValueToStr(v, Invalid()); }

// The exam's hypertension limit of a value kind for the period of a time area (1 day, 2 night,
// 3 special).
int16_t UpperLimit(const TAnalyseSettings& s, TValue kind, int area) {
  // Kinds other than viSYS get the diastolic limit, and areas other than day and night get the
  // special one. A caller with taALL24 must therefore choose a period first, as CountPressureLoad
  // does for each reading.
  const bool sys = kind == viSYS;
  switch (area) {
    case taDAY: return sys ? s.HBnd_iSYS_Max_Day : s.HBnd_iDIA_Max_Day;
    case taNight: return sys ? s.HBnd_iSYS_Max_Night : s.HBnd_iDIA_Max_Night;
    default: return sys ? s.HBnd_iSYS_Max_Spec : s.HBnd_iDIA_Max_Spec;
  }
}

// Hypertension bound (4) of the mean pressure in a time area, as the header of the counted load shows it.
QString MeanBoundText(int32_t h, TValue kind, int area, int bound = 4) {
  return QString::number(BPParamManager().Library().GetParamBoundValue(h, piAvgMean, kind, area, bound));
}

}  // namespace

// ---- Shared routines ------------------------------------------------------------------------------------

QString GetParamName(TParamId param) { return BPParamManager().GetParamIDName(param); }

QString GetParamDimension(TParamId param, int kind) { return BPParamManager().GetParameterDimension(param, kind); }

QString ParamValueText(int32_t h, TParamId param, TValue kind, TTimeArea area) {
  return ValueText(Value(h, param, kind, area));
}

QString ParamTimeText(int32_t h, TParamId param, TValue kind, TTimeArea area) {
  const TBPParamValues v = Value(h, param, kind, area);
  return v.IsParamValid ? v.ParamSTime : Invalid();
}

// ---- Texts --------------------------------------------------------------------------------------------

TExamStart GetExamStart(int32_t h) {
  TAnalysisLibrary& lib = BPParamManager().Library();
  TBPInfoLib info;
  if (!lib.GetMeasInfo(h, info)) return {};
  int time = info._TimeInit;
  const int count = lib.GetMeasCount(h);
  for (int idx = 1; idx <= count; ++idx) {
    if (lib.GetMeasType(h, idx) != 1) continue;
    TMeasRecLib rec;
    if (lib.GetMeasRec(h, idx, rec)) time = rec._Time;
    // The search ends at the first reading row even if its record is refused; the time from the
    // programming record then stays.
    break;
  }
  // Division rounds down here, also for negative times, so that the minutes stay within 0 to 1439.
  // A time of 1500 gives day 1 and minute 60 (01:00); -1 gives (1439 + 1) / 1440 = 1, so day -1
  // and minute 1439. Plain integer division would turn -1 into day 0 with a negative minute.
  const int days = time >= 0 ? time / 1440 : -((1439 - time) / 1440);
  TExamStart start;
  start.date = QDate(info._DateInit._Year, info._DateInit._Month, info._DateInit._Day).addDays(days);
  start.minutes = time - days * 1440;
  return start;
}

QString GetExamStartText(int32_t h) {
  const TExamStart start = GetExamStart(h);
  return ShortDateText(start.date) +
         QString::asprintf(" (%.2d:%.2d)", start.minutes / 60, start.minutes % 60);
}

void GetParamRowTexts(int32_t h, std::array<QString, 3>& texts, TTimeArea area, TParamId param, TValue kind) {
  texts[0] = Blank(GetParamName(param)) + Blank(ShortName(kind));
  const TBPParamValues v = Value(h, param, kind, area);
  if (v.IsParamValid) {
    texts[1] = BPParamManager().ValueToStr(v) + Blank(v.ParamDimension);
    texts[2] = v.ParamConclusion + v.ParamBoundary;
  } else {
    texts[1] = texts[2] = Invalid();
  }
}

void GetHighestLowestText(int32_t h, TTimeArea area, QString& highest, QString& lowest, bool label, int day) {
  // Builds either text, so the two differ only in the parameter asked for. The label goes in
  // before validity is known and therefore also stands in front of the marker.
  auto text = [&](TParamId param) {
    QString t;
    if (label) t = Blank(GetParamName(param)) + Blank(TranslateText("HR")) + QLatin1Char(':');
    const TBPParamValues v = Value(h, param, viHRT, area, day);
    if (v.IsParamValid)
      t += QStringLiteral("  ") + BPParamManager().ValueToStr(v) + Blank(v.ParamDimension) + Blank(TranslateText("In")) +
           Blank(v.ParamSTime);
    else
      t += QStringLiteral("  ") + Invalid();
    return t + QStringLiteral("  ");
  };
  highest = text(piHighest);
  lowest = text(piLowest);
}

void CountPressureLoad(int32_t h, TValue kind, TTimeArea area, QString& header, QString& count, int /*day*/) {
  header = TranslateText("Number of readings") + Blank(kind == viSYS ? TranslateText("SYS") : TranslateText("DIA")) +
           QStringLiteral(" > ");
  // The header takes its numbers from bound 4 of the mean in the library, while the count below
  // compares with the limits in the exam's settings record. For the 24 hours it names the day and
  // the night bound, separated by a slash.
  if (area == taALL24)
    header += MeanBoundText(h, kind, taDAY) + QLatin1Char('/') + MeanBoundText(h, kind, taNight);
  else
    header += MeanBoundText(h, kind, area);

  TAnalysisLibrary& lib = BPParamManager().Library();
  TAnalyseSettings settings;
  lib.ReadAnalyseSettings(h, settings);
  int taken = 0, above = 0;
  const int rows = lib.GetMeasCount(h);
  for (int idx = 1; idx <= rows; ++idx) {
    TMeasRecLib rec;
    // A row must be readable, included and valid for this kind before it can enter the count
    // taken, which is the divisor of the percentage. Rows dropped here lower neither the share nor
    // the number above.
    if (!lib.GetMeasRec(h, idx, rec) || !IsIncludedReading(rec) || !lib.IsValueValid(h, idx, kind)) continue;
    if (!InTimeArea(lib, h, idx, area)) continue;
    ++taken;
    int limit;
    if (area == taALL24) {
      // Over the 24 hours a reading of the day or of the special period is held against the day limit,
      // any other against the night limit.
      const bool day = lib.isDayTime(h, idx) || lib.isSpecTime(h, idx);
      limit = UpperLimit(settings, kind, day ? taDAY : taNight);
    } else {
      limit = UpperLimit(settings, kind, area);
    }
    // Only values strictly above the limit count: with a limit of 140, a reading of 140 does not.
    if (lib.GetCorrectedMeasValueR(h, idx, kind) > limit) ++above;
  }
  // Without this exit an empty period would divide by zero below.
  if (taken == 0) {
    count = QStringLiteral("0 (0%)");
    return;
  }
  // One of 8 readings gives 12.5, which becomes 13. The cast keeps the division from being done in
  // integers, where 1 / 8 would be 0.
  const int64_t percent = RoundHalfAway(static_cast<double>(above) / taken * 100.0);
  count = QStringLiteral("%1 (%2%)").arg(above).arg(percent);
}

QString GetProbAHCaption() {
  return TranslateText("The probability of masked arterial hypertension (Vilkov-Oganov-Schalnova Criteria):");
}

QString GetProbAHText(int32_t h) {
  const TBPParamValues v = Value(h, piProbAH, viALL, taALL24);
  if (!v.IsParamValid) return Invalid();
  return BPParamManager().ValueToStr(v) + v.ParamDimension + QStringLiteral(", ") + v.ParamConclusion +
         TranslateText(v.ParamBoundary);
}

// ---- Tables -------------------------------------------------------------------------------------------

void FillStatTable(int32_t h, TTextGrid& grid, TTimeArea area, int day) {
  static constexpr TParamId kColumns[] = {piLowest, piAvgMean, piHighest, piAvgStd, piVar3};
  static constexpr TValue kRows[] = {viSYS, viDIA, viMBP, viPP, viHRT, viDP};
  // Row 0 and column 0 hold the labels, so the parameter in place c and the kind in place r meet
  // in cell (c + 1, r + 1).
  grid.SetSize(7, 8);
  for (int c = 0; c < 5; ++c) grid.SetText(c + 1, 0, GetParamName(kColumns[c]));
  for (int r = 0; r < 6; ++r) {
    grid.SetText(0, r + 1, LongName(kRows[r]));
    for (int c = 0; c < 5; ++c) grid.SetText(c + 1, r + 1, ValueText(Value(h, kColumns[c], kRows[r], area, day)));
    // Column 6 holds one unit for the row, that of the mean.
    grid.SetText(6, r + 1, GetParamDimension(piAvgMean, kRows[r]));
  }
}

void FillMinMaxTable(int32_t h, TTextGrid& grid, TTimeArea area, int day) {
  struct Row {
    TParamId param;
    TValue kind;
  };
  static constexpr Row kRows[] = {{piHighest, viSYS}, {piHighest, viDIA}, {piLowest, viSYS}, {piLowest, viDIA}};
  TAnalysisLibrary& lib = BPParamManager().Library();
  grid.SetSize(4, 5);
  grid.SetText(1, 0, TranslateText("Pressure"));
  grid.SetText(2, 0, TranslateText("At HR"));
  grid.SetText(3, 0, TranslateText("Time"));
  for (int r = 0; r < 4; ++r) {
    const int row = r + 1;
    grid.SetText(0, row, Blank(GetParamName(kRows[r].param)) + Blank(ShortName(kRows[r].kind)));
    const TBPParamValues v = Value(h, kRows[r].param, kRows[r].kind, area, day);
    // An invalid extreme fills its whole row with the marker and leaves early, so its integer
    // value is never used as a row number.
    if (!v.IsParamValid) {
      for (int c = 1; c < grid.ColCount(); ++c) grid.SetText(c, row, Invalid());
      continue;
    }
    grid.SetText(1, row, BPParamManager().ValueToStr(v) + Blank(v.ParamDimension));
    // The value of an extreme is a reading: its row is the parameter's integer value.
    const int reading = v.ParamXVal;
    // The heart rate is checked on its own: if it is invalid for this reading, only this cell
    // shows the marker and the pressure and time remain.
    if (lib.IsValueValid(h, reading, viHRT))
      grid.SetText(2, row, FormatParamValue(viHRT, lib.GetCorrectedMeasValueR(h, reading, viHRT)) +
                               Blank(TranslateText(ValueUnits[viHRT])));
    else
      grid.SetText(2, row, Invalid());
    grid.SetText(3, row, v.ParamSTime);
  }
}

void FillCosinorTable(int32_t h, TTextGrid& grid) {
  static constexpr TParamId kColumns[] = {piMesor, piAmpl24, piAcro24, piAmpl12, piAcro12};
  static constexpr TValue kRows[] = {viSYS, viDIA, viMBP};
  grid.SetSize(6, 5);
  grid.SetText(0, 0, QString());
  for (int c = 0; c < 5; ++c) grid.SetText(c + 1, 0, GetParamName(kColumns[c]));
  const QString mmHg = QLatin1Char('(') + TranslateText("mmHg") + QLatin1Char(')');
  const QString hour = QLatin1Char('(') + TranslateText("Hour") + QLatin1Char(')');
  // Row 1 carries the units below the column names, which is why the values start at row 2. The
  // acrophases in columns 3 and 5 are times and get the hour unit.
  for (int c : {1, 2, 4}) grid.SetText(c, 1, mmHg);
  for (int c : {3, 5}) grid.SetText(c, 1, hour);
  for (int r = 0; r < 3; ++r) {
    const int row = r + 2;
    const TValue kind = kRows[r];
    // Joins a value and its spread: "12" and "3" give " 12 (3)". Each part has its own validity,
    // so a valid value can stand beside a marker in the brackets.
    auto withSpread = [&](const QString& value, const QString& spread) {
      return Blank(value) + QStringLiteral(" (") + spread + QLatin1Char(')');
    };
    grid.SetText(0, row, Blank(LongName(kind)));
    grid.SetText(1, row, Blank(ParamValueText(h, piMesor, kind, taALL24)));
    grid.SetText(2, row, withSpread(ParamValueText(h, piAmpl24, kind, taALL24), ParamValueText(h, piAmpl24S, kind, taALL24)));
    // Acrophases are read through their time text, not through ValueToStr like the mesor and the
    // amplitudes.
    grid.SetText(3, row, withSpread(ParamTimeText(h, piAcro24, kind, taALL24), ParamTimeText(h, piAcro24S, kind, taALL24)));
    grid.SetText(4, row, withSpread(ParamValueText(h, piAmpl12, kind, taALL24), ParamValueText(h, piAmpl12S, kind, taALL24)));
    grid.SetText(5, row, withSpread(ParamTimeText(h, piAcro12, kind, taALL24), ParamTimeText(h, piAcro12S, kind, taALL24)));
  }
}

void FillMorningTrendTable(int32_t h, TTextGrid& grid) {
  TBPParamManager& catalogue = BPParamManager();
  const QString conclusionFor = TranslateText("Conclusion for ") + QLatin1Char(' ');
  grid.SetText(0, 0, QString());
  grid.SetText(1, 0, LongName(viSYS));
  grid.SetText(2, 0, conclusionFor + LongName(viSYS));
  grid.SetText(3, 0, LongName(viDIA));
  grid.SetText(4, 0, conclusionFor + LongName(viDIA));
  grid.SetText(5, 0, TranslateText("Unit"));

  auto conclusion = [&](TParamId param, TValue kind) {
    const TBPParamValues v = Value(h, param, kind, taALL24);
    return Blank(v.ParamConclusion + v.ParamBoundary);
  };
  int row = 1;
  for (int id = 0; id < kParamCount; ++id) {
    const auto param = static_cast<TParamId>(id);
    if (catalogue.GetParamIDClass(param) != pc_Morn) continue;
    // Parameters normally take the next free row in the order of their ids. If P and Q stand in
    // rows 1 and 2 when piKarioMS comes, P is copied to row 3 and piKarioMS takes row 1, giving
    // piKarioMS, Q, P. If piKarioMS comes first, row 1 is free and nothing moves.
    int target = row;
    if (param == piKarioMS && row > 1) {
      // The combined morning surge leads the table: the first row moves down to the next free row.
      for (int c = 0; c < 6; ++c) grid.SetText(c, row, grid.Text(c, 1));
      target = 1;
    }
    grid.SetText(0, target, Blank(GetParamName(param)));
    grid.SetText(1, target, Blank(ParamValueText(h, param, viSYS, taALL24)));
    grid.SetText(2, target, conclusion(param, viSYS));
    grid.SetText(3, target, Blank(ParamValueText(h, param, viDIA, taALL24)));
    grid.SetText(4, target, conclusion(param, viDIA));
    grid.SetText(5, target, Blank(GetParamDimension(param, viSYS)));
    ++row;
  }
}

void FillPressureLoadTable(int32_t h, TTextGrid& grid, TPrmClass paramClass) {
  TBPParamManager& catalogue = BPParamManager();
  grid.SetSize(6, 11);
  for (int area = 0; area < 4; ++area) grid.SetText(area + 1, 0, TBPParamManager::GetTimeAreaName(area));
  // The hypotension class shows the lowest bound, 1; any other class shows the upper bound, 4.
  const int bound = paramClass == pc_Hypo ? 1 : 4;
  const QString mmHg = Blank(TranslateText("mmHg"));
  for (int r = 0; r < 2; ++r) {
    const TValue kind = r == 0 ? viSYS : viDIA;
    grid.SetText(0, r + 1, Blank(r == 0 ? TranslateText("SYS limits") : TranslateText("DIA limits")));
    // The 24-hour column has no limit of its own here and gets the marker; the loop asks only for
    // the day, night and special periods.
    grid.SetText(1, r + 1, Invalid());
    for (int area = taDAY; area <= taSpec; ++area) grid.SetText(area + 1, r + 1, Blank(MeanBoundText(h, kind, area, bound)));
    grid.SetText(5, r + 1, mmHg);
  }
  // Each load class has four parameters: SYS rows 3 to 6, DIA rows 7 to 10.
  int k = 0;
  // Stopping at k = 4 keeps the SYS block from running into the DIA block, which starts at row 7,
  // and the DIA block within the 11 rows.
  for (int id = 0; id < kParamCount && k < 4; ++id) {
    const auto param = static_cast<TParamId>(id);
    if (catalogue.GetParamIDClass(param) != paramClass) continue;
    for (int r = 0; r < 2; ++r) {
      const TValue kind = r == 0 ? viSYS : viDIA;
      // The third parameter (k = 2) goes to row 5 for SYS and to row 3 + 2 + 4 = 9 for DIA.
      const int row = 3 + k + 4 * r;
      grid.SetText(0, row, Blank(GetParamName(param)) + Blank(ShortName(kind)));
      for (int area = 0; area < 4; ++area)
        grid.SetText(area + 1, row, Blank(ParamValueText(h, param, kind, static_cast<TTimeArea>(area))));
      grid.SetText(5, row, Blank(GetParamDimension(param, kind)));
    }
    ++k;
  }
}

void FillHourlyMeansTable(int32_t h, TTextGrid& grid) {
  TAnalysisLibrary& lib = BPParamManager().Library();
  struct Group {
    int index = 0;
    int start = 0;
    int count = 0;
    double sys = 0, dia = 0, hr = 0;
  };
  bool open = false;
  Group group;
  auto add = [&](int idx, const TMeasRecLib& rec) {
    // A reading that is not included adds nothing to the sums, but the main loop has already let
    // it open a group. A group can therefore have a count of 0.
    if (!IsIncludedReading(rec)) return;
    group.sys += lib.GetCorrectedMeasValueR(h, idx, viSYS);
    group.dia += lib.GetCorrectedMeasValueR(h, idx, viDIA);
    group.hr += lib.GetCorrectedMeasValueR(h, idx, viHRT);
    ++group.count;
  };
  // Writes into the last row and then appends an empty one for the next group, so the grid always
  // ends with a spare row after a write. The group itself is not reset here; the caller does that.
  auto write = [&]() {
    if (grid.RowCount() < 1) grid.SetRowCount(1);
    const int row = grid.RowCount() - 1;
    grid.SetText(0, row, TranslateText("%1 - %2h").arg(group.index + 1).arg(group.index + 2));
    const double sums[] = {group.sys, group.dia, group.hr};
    for (int c = 0; c < 3; ++c) {
      // The test of the count avoids a division by zero; the 0 it yields is shown as "-" like any
      // mean not above 0.
      const int64_t mean = group.count > 0 ? RoundHalfEven(sums[c] / group.count) : 0;
      grid.SetText(c + 1, row, mean > 0 ? QString::number(mean) : QStringLiteral("-"));
    }
    grid.SetText(4, row, group.count > 0 ? QString::number(group.count) : QStringLiteral("-"));
    grid.AddRow();
  };

  const int rows = lib.GetMeasCount(h);
  for (int idx = 1; idx <= rows; ++idx) {
    if (lib.GetMeasType(h, idx) != 1) continue;
    TMeasRecLib rec;
    if (!lib.GetMeasRec(h, idx, rec)) continue;
    // The hour runs from the group's own first reading, not from the clock or the end of the last
    // group. Readings at 600, 630, 665 and 800 minutes give groups starting at 600, 665 and 800.
    // Groups are numbered in sequence, so the one at 800 is labelled "3 - 4h" although more than
    // an hour passed before it.
    if (open && rec._Time - group.start >= 60) {
      write();
      // This must follow write(), which still needs the old sums and index.
      group = Group{group.index + 1, rec._Time};
    } else if (!open) {
      group = Group{0, rec._Time};
      open = true;
    }
    // Adding comes after the choice of group, so the reading that opens a group is counted in it.
    add(idx, rec);
  }
  // The group still open at the end is the last hour of the recording: it is shown like the others.
  if (open) write();
}

TTextGrid MakeHourlyMeansTable(int32_t h) {
  TTextGrid grid(5, 2);
  static constexpr const char* kHeader[] = {N_("Hours"), N_("SYS"), N_("DIA"), N_("HR"), N_("Measurements")};
  for (int c = 0; c < 5; ++c) grid.SetText(c, 0, TranslateText(kHeader[c]));
  FillHourlyMeansTable(h, grid);
  // Removes the spare row left by the last write. Without any reading it removes the empty second
  // row of the new grid, and only the header remains.
  grid.RemoveLastRow();
  return grid;
}

std::vector<QPointF> FillHistogramChart(std::span<const double> values, bool absolute) {
  std::vector<QPointF> points;
  const auto n = static_cast<int64_t>(values.size());
  if (n <= 0) return points;
  // Ten values give 1 + 3.322 = 4.322, so 4 classes; a single value gives 1 class, since log10(1)
  // is 0.
  const int64_t k = RoundHalfEven(1 + 3.322 * std::log10(static_cast<double>(n)));
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  const double smallest = sorted.front(), largest = sorted.back();
  double width = k >= 2 ? (largest - smallest) / static_cast<double>(k) : 1.0;
  // Equal values have no spread; with width 1 they all fall into the first class.
  if (width == 0) width = 1;
  width = RoundHalfEvenTo(width, 1);
  if (width == 0) width = 1;  // a spread below 0.05 would otherwise give classes without width

  double low = smallest;
  size_t next = 0;  // the first value not yet counted
  for (int64_t i = 0; i < k; ++i) {
    const double high = low + width;
    size_t end = next;
    if (i == k - 1) {
      // Ten values from 0 to 7.3 give a width of 7.3 / 4 = 1.825, rounded to 1.8. The classes end
      // at 7.2, and without this branch the 7.3 would be missing from the counts.
      end = sorted.size();  // the last class takes what the rounded width left above it
    } else {
      while (end < sorted.size() && sorted[end] <= high) ++end;
    }
    // Values below the class (only equal to the first start) were counted by the first class.
    const auto count = static_cast<double>(end - next);
    // The values from next up to end belong to this class. Each value is counted once, so the
    // counts add up to n and the percentages to 100, apart from floating-point error.
    points.emplace_back(low, absolute ? count : count / static_cast<double>(n) * 100.0);
    next = end;
    low = high;
  }
  if (k > 0) points.emplace_back(low, 0.0);
  return points;
}

}  // namespace pulvo
