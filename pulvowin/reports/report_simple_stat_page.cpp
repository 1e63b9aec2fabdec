/*
 * Lays out the statistics page of the simple report and writes its table while the report runs.
 * The layout holds one band of six named cells, which frxUserDataSet2 repeats for the lines of the
 * table. Cell 1 alone carries a variable: its evaluation calls the fill routine, which takes the
 * line number from the data set, writes the neighbouring cells as a side effect and hands back the
 * text of cell 1. As the lines share the same six cells, the cells are reset before each line. A
 * second band holds the two load charts, drawn when its own variable is evaluated.
 */
#include "reports/report_simple_stat_page.h"

#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "reports/exam_report_template.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

constexpr double kCellFont = 12;        // 9 pt
constexpr double kTitleFont = 16;       // 12 pt
constexpr double kCell1Width = 204.57;
// The wide forms cover the places of the neighbours: cells 2 to 4 take 106.7 + 106.71 + 106.7 =
// 320.11, which with the 204.57 of cell 1 comes to about 524.57; cells 3 and 4 together take
// 213.41, against 213 here. Whoever changes a column width must adapt these two as well.
constexpr double kCell1Wide = 524.57;
constexpr double kCell3Width = 106.71;
constexpr double kCell3Wide = 213;
constexpr double kWidths[] = {kCell1Width, 106.7, kCell3Width, 106.7, 106.7, 90.7};

QString CellName(int c) { return QStringLiteral("Pg15Cell%1").arg(c); }

// "Total", "Day", "Night", "Special" and their time areas, in the order of the load columns.
constexpr TTimeArea kAreas[] = {taALL24, taDAY, taNight, taSpec};

}  // namespace

TReportSimpleStatPage::TReportSimpleStatPage(TReportForm& form) : F(form) {
  // The routine keeps a pointer to this object, so the object must live as long as the form may
  // call it.
  F.RegisterFillRoutine("FrxFillPage15", [this](const QString& n, QVariant& v) { FrxFillPage15(n, v); });
}

void TReportSimpleStatPage::BuildPage15(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page15");
  TReportBand* table = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData5"), 17.0);
  table->DataSet = form.frxUserDataSet2;
  double x = 0;
  for (int c = 1; c <= 6; ++c) {
    TMemoObject* cell = AddMemo(table->Objects, c == 1 ? QStringLiteral("[vrPg15Cell1]") : QString(),
                                QRectF(x, 0, kWidths[c - 1], 17.0), false, kCellFont,
                                c == 1 ? THAlign::Left : THAlign::Right, CellName(c));
    cell->WordWrap = false;
    cell->VAlign = TVAlign::Center;
    x += kWidths[c - 1];
  }
  TReportBand* charts = page->AddBand(TBandKind::MasterData, QStringLiteral("MasterData6"), 345.1);
  // The band has no data set of its own; the single row makes it print once.
  charts->RowCount = 1;
  AddMemo(charts->Objects, QStringLiteral("[vrCharts]"), QRectF(0, 4, kBodyWidth, 22), true, kLarge, THAlign::Center,
          QStringLiteral("mmCharts"));
  charts->Add<TPictureObject>(QStringLiteral("Pg15Pict1"), QRectF(0, 30, kBodyWidth, 153.2));
  // The pictures end at 30 + 153.2 = 183.2 and 190 + 145.2 = 335.2, inside the 345.1 of the band.
  charts->Add<TPictureObject>(QStringLiteral("Pg15Pict2"), QRectF(0, 190, kBodyWidth, 145.2));
  AddFooterBand(*page, QStringLiteral("Pg15PageFooter"));
}

void TReportSimpleStatPage::FrxFillPage15(const QString& name, QVariant& value) {
  const bool line = name == QLatin1String("vrPg15Cell1");
  const bool charts = name == QLatin1String("vrCharts");
  // Any other variable leaves here with its value untouched.
  if (!line && !charts) return;
  F.frxUserDataSet2->Count = kLineCount;
  if (line) {
    value = FillLine(F.frxUserDataSet2->RecNo);
    return;
  }
  value = QString();
  // The variable serves to start the drawing, so its memo, which would be empty, is hidden.
  if (TMemoObject* memo = F.Memo(QStringLiteral("mmCharts"))) memo->Visible = false;
  F.DrawLoadCharts(QStringLiteral("Pg15Pict1"), QStringLiteral("Pg15Pict2"));
}

void TReportSimpleStatPage::ResetCells() {
  for (int c = 1; c <= 6; ++c) {
    TMemoObject* cell = F.Memo(CellName(c));
    if (!cell) continue;
    cell->Font.Bold = false;
    cell->Font.Size = kCellFont;
    // Cell 1 gets its variable back, since the evaluation of that variable is what fills a line.
    cell->Text = c == 1 ? QStringLiteral("[vrPg15Cell1]") : QString();
    cell->Visible = true;
  }
  if (TMemoObject* cell = F.Memo(CellName(1))) cell->Rect.setWidth(kCell1Width);
  if (TMemoObject* cell = F.Memo(CellName(3))) cell->Rect.setWidth(kCell3Width);
}

// Lines count from 0. The text of cell 1 is returned and not written, because the caller passes it
// on as the value of the variable; the helpers below write the other cells and skip a cell that
// the report does not hold.
QString TReportSimpleStatPage::FillLine(int line) {
  ResetCells();
  const int32_t h = F.FileHandle;
  TBPParamManager& catalogue = BPParamManager();
  const auto cell = [this](int c) { return F.Memo(CellName(c)); };
  const auto set = [&](int c, const QString& text, bool bold = false) {
    if (TMemoObject* memo = cell(c)) {
      memo->Text = text;
      memo->Font.Bold = bold;
    }
  };
  const auto hide = [&](int c) {
    if (TMemoObject* memo = cell(c)) memo->Visible = false;
  };
  const auto widen = [&](int c) {
    if (TMemoObject* memo = cell(c)) memo->Rect.setWidth(c == 1 ? kCell1Wide : kCell3Wide);
  };
  const auto values = [&](TParamId param, TValue kind, TTimeArea area = taALL24) {
    return catalogue.GetParameterValues(h, param, kind, area);
  };
  // The catalogue's text of a value, with a suffix only when the value is valid.
  const auto text = [&](const TBPParamValues& v, const QString& suffix = QString()) {
    return v.IsParamValid ? catalogue.ValueToStr(v) + suffix : catalogue.ValueToStr(v);
  };
  // A whole number of the library's value, the invalid mark when the value is not valid: the library's
  // number behind an invalid value (-1000) is no reading's value.
  const auto whole = [&](TParamId param, TValue kind, TTimeArea area) {
    const TBPParamValues v = values(param, kind, area);
    // Rounds to a whole number: 127.6 becomes 128.
    return v.IsParamValid ? QString::number(v.ParamValue, 'f', 0) : QString::fromLatin1(kTableInvalid);
  };
  // The load index of a period: " ---" when not valid, else the text and the suffix.
  const auto load = [&](TParamId param, TValue kind, TTimeArea area, const QString& suffix) {
    const TBPParamValues v = values(param, kind, area);
    return v.IsParamValid ? catalogue.ValueToStr(v) + suffix : QString::fromLatin1(kTableInvalid);
  };
  const auto bound = [&](TValue kind, TTimeArea area) {
    const int value = GetParamBoundValue(h, piAvgMean, kind, area, 4);
    // The limit is printed only while the wizard state is 0; in any other state the invalid mark
    // takes its place.
    return GetCurrentWizardState() == 0 ? QString::number(value) : QString::fromLatin1(kTableInvalid);
  };
  const QString mmHg = TranslateText("mmHg");
  const auto label = [&](const char* text, const QString& tail) { return TranslateText(text) + QLatin1Char(' ') + tail; };
  const auto extreme = [&](const char* text, TParamId param, TValue kind) {
    const TBPParamValues v = values(param, kind);
    set(2, catalogue.ValueToStr(v));
    // The time and the heart rate of the reading; nothing for a value that is not valid.
    set(3, v.IsParamValid ? v.ParamSTime : QString());
    set(4, v.IsParamValid ? CorrectedMeasValueText(h, v.ParamXVal, viHRT) : QString());
    return label(text, mmHg);
  };
  const auto loadHeaders = [&]() {
    const char* headers[] = {N_("Total"), N_("Day"), N_("Night"), N_("Special")};
    for (int c = 2; c <= 5; ++c) set(c, TranslateText(headers[c - 2]), true);
  };
  const auto loadLine = [&](const char* text, TParamId param, TValue kind, const QString& suffix) {
    // Cell c takes area c - 2: cell 4 gets kAreas[2], the night, which matches the order of the
    // headings in loadHeaders.
    for (int c = 2; c <= 5; ++c) set(c, load(param, kind, kAreas[c - 2], suffix));
    return label(text, TranslateText(ValueShortNames[kind]));
  };
  const auto bounds = [&](TValue kind) {
    // Starts at cell 3, the day: there is no limit for the total, and cell 2 stays empty from the
    // reset.
    for (int c = 3; c <= 5; ++c) set(c, bound(kind, kAreas[c - 2]));
  };

  QString first;
  // Case 36 is the last line that a kLineCount of 37 lets through. Numbers without a case, such as
  // 1, 5 or 35, give an empty text over cleared cells and so make the gaps between the groups.
  switch (line) {
    case 0:
      first = TranslateText("Basic statistics");
      if (TMemoObject* memo = cell(1)) {
        memo->Font.Bold = true;
        memo->Font.Size = kTitleFont;
      }
      break;
    case 2:
    case 3:
    case 4: {
      const char* names[] = {N_("Day measurements"), N_("Night measurements"), N_("Spec measurements")};
      first = TranslateText(names[line - 2]);
      set(2, whole(piNrecTA, viALL, kAreas[line - 1]));
      break;
    }
    case 6:
      first = label(N_("Average SYS"), mmHg);
      set(2, whole(piAvgMean, viSYS, taALL24));
      // Cell 3 grows over the place of cell 4, so cell 4 has to be hidden and the DIA value goes
      // to cell 5.
      widen(3);
      set(3, TranslateText("Average DIA"));
      hide(4);
      set(5, whole(piAvgMean, viDIA, taALL24));
      break;
    case 7:
      set(3, TranslateText("Time"));
      // The Italian form of the heading is fixed.
      set(4, CurrentLanguage() == QLatin1String("it") ? QStringLiteral("Freq. Card.") : TranslateText("Heart Rate"));
      break;
    case 8: first = extreme(N_("Max SYS"), piHighest, viSYS); break;
    case 9: first = extreme(N_("Min SYS"), piLowest, viSYS); break;
    case 11: first = extreme(N_("Max DIA"), piHighest, viDIA); break;
    case 12: first = extreme(N_("Min DIA"), piLowest, viDIA); break;
    case 14:
      first = label(N_("Average PP"), mmHg);
      set(2, text(values(piAvgMean, viPP)));
      break;
    case 16:
    case 18: {
      // Both lines have the same shape and differ in parameter, heading and unit. The unit brings
      // its own leading space and is dropped with it after an invalid value.
      const bool variability = line == 16;
      const char* heading = variability ? N_("Variability") : N_("Degree of nocturnal fall");
      const TParamId param = variability ? piAvgStd : piCNC;
      const QString unit = variability ? QLatin1Char(' ') + mmHg : QStringLiteral(" %");
      first = label(heading, TranslateText("SYS"));
      set(2, text(values(param, viSYS), unit));
      widen(3);
      set(3, label(heading, TranslateText("DIA")));
      hide(4);
      set(5, text(values(param, viDIA), unit));
      break;
    }
    case 20:
      first = TranslateText("Pressure load (hypertension episodes)");
      if (TMemoObject* memo = cell(1)) memo->Font.Bold = true;
      // The heading takes the room of cells 2 to 4, which are hidden so that they do not lie over
      // it.
      widen(1);
      for (int c = 2; c <= 4; ++c) hide(c);
      break;
    case 22: loadHeaders(); break;
    case 23:
      first = label(N_("SYS limits"), mmHg);
      if (TMemoObject* memo = cell(1)) memo->Font.Bold = true;
      bounds(viSYS);
      break;
    case 25: first = loadLine(N_("Time index"), piHyperTI, viSYS, QStringLiteral("%")); break;
    case 26: first = loadLine(N_("Readings index"), piHyperMI, viSYS, QStringLiteral("%")); break;
    case 27: first = loadLine(N_("Area under curve"), piHyperAI, viSYS, QString()); break;
    case 29:
      first = label(N_("DIA limits"), mmHg);
      if (TMemoObject* memo = cell(1)) memo->Font.Bold = true;
      loadHeaders();
      break;
    case 30: bounds(viDIA); break;
    case 32: first = loadLine(N_("Time index"), piHyperTI, viDIA, QStringLiteral("%")); break;
    case 33: first = loadLine(N_("Readings index"), piHyperMI, viDIA, QStringLiteral("%")); break;
    case 34: first = loadLine(N_("Area under curve"), piHyperAI, viDIA, QString()); break;
    case 36: {
      first = catalogue.GetParamIDName(piKarioMS) + QLatin1Char(' ') + TranslateText(ValueShortNames[viSYS]);
      widen(1);
      hide(2);
      const TBPParamValues surge = values(piKarioMS, viSYS);
      set(3, surge.IsParamValid
                 ? catalogue.ValueToStr(surge) + QLatin1Char(' ') + catalogue.GetParameterDimension(piKarioMS, viSYS)
                 : QString::fromLatin1(kTableInvalid));
      break;
    }
    default:
      break;  // the spacing lines
  }
  return first;
}

}  // namespace pulvo
