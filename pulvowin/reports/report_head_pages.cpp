/*
 * Lays out the overview page, the page of particulars and interpretation and the simple overview
 * of the report, and answers the variables printed on them. The Build routines place memos that
 * hold bracketed variable names; during printing the registered fill routines receive such a name
 * and set its value. FillOverview answers the variables that the two overviews share and reports
 * whether it knew the name, so their page routines try it first and then their own names. Some
 * variables also work by side effect: a table title fills its table, and the therapy text and one
 * label draw the trend pictures. Several parameter values pass through one buffer in the form,
 * FCPVal, so a value must be read before the next is fetched.
 */
#include "reports/report_head_pages.h"

#include "exam/analysis_tables.h"
#include "exam/bp_param_manager.h"
#include "exam/exam_parser.h"
#include "reports/report_minutes.h"
#include "reports/exam_report_template.h"
#include "controls/charts/bp_chart.h"
#include "controls/charts/trend_charts.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "util/codepage.h"
#include "util/language.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QLocale>
#include <cmath>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

// A label: the translated text and ": ".
QString Lab(const char* text) { return TranslateText(text) + QStringLiteral(": "); }

QString Rounded(double value) { return QString::number(static_cast<long long>(std::nearbyint(value))); }

TMemoObject* Value(TObjectList& o, const char* variable, const QRectF& rect, bool bold = true) {
  // The brackets mark a variable: the memo for vrCode holds "[vrCode]", and a fill routine
  // supplies the text when the report prints.
  return AddMemo(o, QLatin1Char('[') + QLatin1String(variable) + QLatin1Char(']'), rect, bold);
}

// A label: its box widens to its translated text where that is longer than the English one it was drawn
// for, taking the room from the value beside it.
TMemoObject* Label(TObjectList& o, const char* variable, const QRectF& rect) {
  TMemoObject* label = Value(o, variable, rect, false);
  label->FitWidthToText = true;
  return label;
}

// The patient block of the overview pages from the organisation down to the line of counts; answers the
// height it takes. The simple overview has a large name line and a smaller monitor line.
double AddPatientBlock(TObjectList& o, bool simple, const QString& richName) {
  // With h as the line height, the block takes 114 + 7h in the full overview. The simple one takes
  // 136 + 6h, because its name line is a fixed 22 instead of h. Callers place their next object
  // from the returned height, so a line added here moves everything below it.
  constexpr double h = kLineHeight;
  for (const auto& [variable, y] : {std::pair{"vrOrganization", 0.0}, {"vrAddr1", 19.0}, {"vrAddr2", 38.0}})
    AddMemo(o, QLatin1Char('[') + QLatin1String(variable) + QLatin1Char(']'), QRectF(0, y, kBodyWidth, h), false,
            kLarge, THAlign::Center);
  AddMemo(o, QStringLiteral("[vrLab1]"), QRectF(0, 60, kBodyWidth, 22), true, kLarge, THAlign::Center);
  double y = 90;
  // The simple overview's name line is large; its label takes the width of its larger letters.
  const double nameX = simple ? 155 : 125;
  // The name ends at 515 in both forms, 390 wide from 125 or 360 wide from 155, which keeps a gap
  // of 10 before the code label at 525.
  TMemoObject* nameLab = Label(o, "vrPatNameLab", QRectF(0, y, nameX, simple ? 21 : h));
  TMemoObject* name = Value(o, "vrFullPatName", QRectF(nameX, y, 515 - nameX, simple ? 21 : h));
  nameLab->WordWrap = false;
  if (simple) {
    nameLab->Font.Size = kLarge;
    name->Font.Size = kLarge;
  }
  Label(o, "vrCodeLab", QRectF(525, y, 60, h));
  Value(o, "vrCode", QRectF(585, y, kBodyWidth - 585, h));
  y += simple ? 22 : h;
  Label(o, "vrAddressLab", QRectF(0, y, 125, h));
  // The address may need several lines, so its box grows with the text; the notes below do the
  // same. Page1's header band is stretched to make room for such growth.
  Value(o, "vrAddress", QRectF(125, y, 390, h))->Stretch = true;
  Label(o, "vrPhoneLab", QRectF(525, y, 60, h));
  Value(o, "vrPhone", QRectF(585, y, kBodyWidth - 585, h));
  y += h;
  Label(o, "vrNotesLab", QRectF(0, y, 125, h));
  Value(o, "vrNotes", QRectF(125, y, kBodyWidth - 125, h))->Stretch = true;
  y += h;
  Label(o, "vrAgeLab", QRectF(0, y, 125, h));
  Value(o, "vrAge", QRectF(125, y, 50, h));
  Label(o, "vrSexLab", QRectF(180, y, 50, h));
  Value(o, "vrSex", QRectF(230, y, 90, h));
  Label(o, "vrHeightLab", QRectF(320, y, 120, h))->HAlign = THAlign::Right;
  Value(o, "vrHeight", QRectF(440, y, 45, h));
  Label(o, "vrAortaLengthLab", QRectF(485, y, 190, h))->HAlign = THAlign::Right;
  Value(o, "vrAortaLength", QRectF(675, y, kBodyWidth - 675, h));
  y += h;
  Label(o, "vrWeightLab", QRectF(0, y, 125, h));
  Value(o, "vrWeight", QRectF(125, y, 50, h));
  Label(o, "vrPatCardNoLab", QRectF(180, y, 140, h));
  Value(o, "vrPatCardNo", QRectF(320, y, 95, h));
  Label(o, "vrDepartamentLab", QRectF(415, y, 100, h));
  Value(o, "vrDepartament", QRectF(515, y, 65, h));
  Label(o, "vrRoomLab", QRectF(580, y, 55, h));
  Value(o, "vrRoom", QRectF(635, y, kBodyWidth - 635, h));
  y += h;
  Label(o, "vrMonitorLab", QRectF(0, y, 125, h));
  TMemoObject* monitor = Value(o, "vrMonitor", QRectF(125, y, kBodyWidth - 125, h));
  if (simple) monitor->Font.Size = 12;
  y += h;
  Label(o, "vrTestStartLab", QRectF(0, y, 125, h));
  Value(o, "vrTestStart", QRectF(125, y, 260, h));
  Label(o, "vrTotMonTimeLab", QRectF(395, y, 215, h))->HAlign = THAlign::Right;
  Value(o, "vrTotMonTime", QRectF(610, y, kBodyWidth - 610, h));
  y += h + 2;
  // One rich text object holds all the counts, so labels and values of differing lengths follow
  // one another without fixed columns. Its variables are answered by FillOverview, and the b tags
  // make the values bold.
  auto* counts = AddObject<TRichObject>(
      o, richName, QRectF(0, y, kBodyWidth, 20),
      QStringLiteral("[vrExpectedLab]: <b>[vrExpected]</b>.  [vrSuccessLab]: <b>[vrSuccess]</b> <b>([vrSuccFulN])</b>.  "
                     "[vrAnalyzedLab]: <b>[vrAnalyzed]</b>."));
  counts->Font.Size = kNormal;
  return y + 22;
}

}  // namespace

QString DateLineText() {
  // A line to be completed by hand: blanks for the day and the month, and room after "20" for the
  // rest of the year.
  return QStringLiteral("\"___\" ____________ 20       ") + TranslateText("year");
}

TReportHeadPages::TReportHeadPages(TReportForm& form) : F(form) {
  // The form keeps these lambdas, and they reach the module through its address, so the module
  // must neither move nor go away while the form can still call them.
  F.RegisterFillRoutine("FrxFillHead", [this](const QString& n, QVariant& v) { FrxFillHead(n, v); });
  F.RegisterFillRoutine("FrxFillFoot", [this](const QString& n, QVariant& v) { FrxFillFoot(n, v); });
  F.RegisterFillRoutine("FrxFillPage1", [this](const QString& n, QVariant& v) { FrxFillPage1(n, v); });
  F.RegisterFillRoutine("FrxFillPage2", [this](const QString& n, QVariant& v) { FrxFillPage2(n, v); });
  F.RegisterFillRoutine("FrxFillPage14", [this](const QString& n, QVariant& v) { FrxFillPage14(n, v); });
}

// ---- Templates -------------------------------------------------------------------------------------------

void TReportHeadPages::BuildPage1(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page1");
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("PgH1"), 610.5);
  header->Stretched = true;
  TObjectList& o = header->Objects;
  // The returned height is where the page's own lines begin. The simple overview passes another
  // name for the rich text object, which keeps the two apart in the template.
  double y = AddPatientBlock(o, false, QStringLiteral("Rich2"));
  Value(o, "vrTestCorrection", QRectF(0, y, kBodyWidth, 17));
  y += 19;
  for (int table = 1; table <= 2; ++table) {
    AddMemo(o, QStringLiteral("[vrPg1Tb%1Title]").arg(table), QRectF(0, y, kBodyWidth, 17), true, kNormal, THAlign::Center);
    y += 18;
    // Each table has 6 rows of 15.1 and 3 columns, 672.8 wide from 22.6. The names count rows and
    // columns from 1, and FillDayNightTable writes to the same names, so changing the grid means
    // changing both places.
    const double widths[] = {275.9, 136.1, 260.8};
    for (int r = 1; r <= 6; ++r) {
      double x = 22.6;
      for (int c = 1; c <= 3; ++c) {
        AddMemo(o, QString(), QRectF(x, y, widths[c - 1], 15.1), false, kNormal, c == 1 ? THAlign::Left : THAlign::Center,
                QStringLiteral("Pg1Tb%1R%2C%3").arg(table).arg(r).arg(c))
            ->WordWrap = false;
        x += widths[c - 1];
      }
      y += 15.1;
    }
    y += 5;
  }
  for (const auto& [lab, value] : {std::pair{"vrAverPPressureLab", "vrAverPPressure"}, {"vrNFISYSLab", "vrNFISYS"},
                                   {"vrNFIDIALab", "vrNFIDIA"}}) {
    Label(o, lab, QRectF(0, y, 245.7, 16));
    Value(o, value, QRectF(257, y, kBodyWidth - 257, 16));
    y += 16;
  }
  TMemoObject* caption = AddMemo(o, QString(), QRectF(0, y, kBodyWidth, 30), false, kNormal, THAlign::Left, QStringLiteral("Pg1Memo1"));
  // This caption and the memo below it start hidden. FrxFillPage1 shows and fills them when it
  // answers vrNFIDIA.
  caption->Visible = false;
  caption->ShiftWithGrowth = true;
  TMemoObject* masked = AddMemo(o, QString(), QRectF(257, y + 31, kBodyWidth - 257, 16), true, kNormal, THAlign::Left,
                                QStringLiteral("Pg1Memo3"));
  masked->Visible = false;
  // The step covers both hidden memos, 31 down to the second one, 16 for its height and 2 to
  // spare, so the next line keeps its place whether they are shown or not.
  y += 49;
  Label(o, "vrKarioMSSYSLab", QRectF(0, y, 245.7, 16));
  // The name starts with a small letter, unlike its neighbours, and FrxFillPage1 uses the same
  // spelling when it sets the text.
  AddMemo(o, QString(), QRectF(257, y, kBodyWidth - 257, 16), true, kNormal, THAlign::Left, QStringLiteral("pg1Memo4"));

  TReportBand* trend = page->AddBand(TBandKind::Child, QStringLiteral("Ch1_1"), 194.5);
  trend->Stretched = true;
  trend->Add<TPictureObject>(QStringLiteral("Picture1"), QRectF(0, 0, kBodyWidth, 194.5));
  // The bands form a chain, header to trend picture to rate picture, so the pictures come after
  // the header at whatever height it has grown to.
  header->Child = trend;
  TReportBand* rate = page->AddBand(TBandKind::Child, QStringLiteral("Ch1_2"), 148.1);
  rate->Stretched = true;
  rate->Add<TPictureObject>(QStringLiteral("Picture2"), QRectF(0, 0, kBodyWidth, 148.1));
  trend->Child = rate;
  AddSignatureFooter(*page, QStringLiteral("PgF1"));
}

void TReportHeadPages::BuildPage2(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page2");
  // The running header line on every page the interpretation takes; the particulars once, above it.
  AddRunningHeaderBand(*page, QStringLiteral("PgH2"));
  TReportBand* particulars = page->AddBand(TBandKind::ReportTitle, QStringLiteral("PgH2Particulars"), 215);
  particulars->Stretched = true;
  TObjectList& o = particulars->Objects;
  double y = 4;
  // A block is a label, its value 17 below and a rule at 36, with a step of 44. Starting from 4,
  // the four blocks end at 180, and the interpretation label fits into the rest of the 215 high
  // band.
  for (const auto& [lab, value] : {std::pair{"vrRFTLab", "vrRFT"}, {"vrTherapyLab", "vrTherapy"}, {"vrArmLab", "vrArm"},
                                   {"vrSQLab", "vrSQ"}}) {
    Label(o, lab, QRectF(0, y, kBodyWidth, 17));
    Value(o, value, QRectF(0, y + 17, kBodyWidth, 17))->Stretch = true;
    AddObject<TLineObject>(o, QString(), QRectF(0, y + 36, kBodyWidth, 0), 0.8);
    y += 44;
  }
  Value(o, "vrInterpretationLab", QRectF(0, y + 4, kBodyWidth, 18));
  TReportBand* text = page->AddBand(TBandKind::Child, QStringLiteral("Ch2_1"), 20);
  text->Stretched = true;
  // The interpretation can be longer than a page. The box grows with its text, and the band may be
  // split so that the text continues on the next page.
  text->AllowSplit = true;
  auto* rich = text->Add<TRichObject>(QStringLiteral("Rich1"), QRectF(0, 0, kBodyWidth, 20), QStringLiteral("[vrInterpretation]"));
  rich->Stretch = true;
  rich->Font.Size = kNormal;
  particulars->Child = text;
  AddSignatureFooter(*page, QStringLiteral("PgF2"));
}

void TReportHeadPages::BuildPage14(TReportForm& form) {
  TReportPage* page = AddA4Page(form.Template(), "Page14");
  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("PageHeader1"), 341.7);
  TObjectList& o = header->Objects;
  double y = AddPatientBlock(o, true, QStringLiteral("Rich3"));
  y += 6;
  double x = 0;
  // The first column is 114 wide and the other four 151, which makes 718 in all. A column is
  // recognised as the first by x still being exactly 0.
  for (const char* variable : {"vrAveragePulvo", "vrAverageBPTotal", "vrAverageBPDay", "vrAverageBPNight", "vrAverageHR"}) {
    Value(o, variable, QRectF(x, y, x == 0 ? 114 : 151, 17), false)->WordWrap = false;
    x += x == 0 ? 114 : 151;
  }
  y += 22;
  Label(o, "vrTherapyLab", QRectF(0, y, 90, 17));
  Value(o, "vrTherapy", QRectF(90, y, kBodyWidth - 90, 17), false)->Stretch = true;
  TReportBand* trend = page->AddBand(TBandKind::Child, QStringLiteral("Child1"), 271.3);
  trend->Add<TPictureObject>(QStringLiteral("pg14pic1"), QRectF(0, 0, kBodyWidth, 271.3));
  // The blood pressure picture follows the header, and the rate picture hangs on it in turn. Both
  // bands have a fixed height here, unlike those of Page1.
  header->Child = trend;
  TReportBand* rate = page->AddBand(TBandKind::Child, QStringLiteral("Child2"), 180.1);
  rate->Add<TPictureObject>(QStringLiteral("pg14pic2"), QRectF(0, 0, kBodyWidth, 180.1));
  trend->Child = rate;
  // Placed on the page itself, below the pictures.
  TObjectList& p = page->Objects;
  // The positions from here on are counted from the page, so comments and signature lines stay put
  // however much the bands above contain. The space between 821 and 975 is left free for writing.
  AddMemo(p, QStringLiteral("[vrCommentsLab]"), QRectF(0, 800, kBodyWidth, 21), true, kLarge);
  AddMemo(p, QStringLiteral("[vrDoctorLab]"), QRectF(0, 975, 100, kLineHeight))->FitWidthToText = true;
  AddMemo(p, QStringLiteral("[vrDoctor]"), QRectF(100, 975, 260, kLineHeight), true)->Frame.Bottom = true;
  AddMemo(p, QStringLiteral("[vrDateLab]"), QRectF(0, 1000, 100, kLineHeight))->FitWidthToText = true;
  AddMemo(p, QString(), QRectF(100, 1000, 143.6, kLineHeight))->Frame.Bottom = true;
  AddMemo(p, QStringLiteral("[vrSignLab]"), QRectF(400, 1000, 100, kLineHeight))->FitWidthToText = true;
  AddMemo(p, QString(), QRectF(500, 1000, kBodyWidth - 500, kLineHeight))->Frame.Bottom = true;
  AddFooterLine(p, 1046.9 - kLineHeight);
}

// ---- Fill routines ---------------------------------------------------------------------------------------

QString TReportHeadPages::ParsedValue(int param) const {
  // Parsed values may not have been loaded, and param is used as an index, so both are checked
  // first. Callers get an empty text in either case and print a blank field.
  if (!F.ParsedValues || param < 0 || param >= static_cast<int>(F.ParsedValues->size())) return QString();
  return (*F.ParsedValues)[param].ParsedValue;
}

void TReportHeadPages::FrxFillHead(const QString& name, QVariant& value) {
  // Both texts make up the running header line: the short name and the code in one variable, the
  // start of the test in the other. Other names leave value as it was.
  if (name == QLatin1String("vrHeaderPatNameLab"))
    value = F.FShrtPName + QStringLiteral("      ") + Lab(N_("Code")) + FromLibText(F.FBPInfo._PatID);
  else if (name == QLatin1String("vrHeaderDataLab"))
    value = Lab(N_("Test start")) + GetExamStartText(F.FileHandle);
}

void TReportHeadPages::FrxFillFoot(const QString& name, QVariant& value) {
  // The logo text is shared with the about form; the word "Report." is cut from the copy printed
  // in the footer.
  if (name == QLatin1String("vrFootterPulvoLab")) value = TAboutProgForm::LogoStr().remove(QStringLiteral("Report."));
}

void TReportHeadPages::FillDayNightTable(int table, int area) {
  // The order of these pairs is the order of the table's rows: means, then the piHyperTI values,
  // then deviations, with SYS before DIA in each group.
  static constexpr std::pair<TParamId, TValue> rows[] = {{piAvgMean, viSYS},  {piAvgMean, viDIA}, {piHyperTI, viSYS},
                                                         {piHyperTI, viDIA},  {piAvgStd, viSYS},  {piAvgStd, viDIA}};
  for (int r = 0; r < 6; ++r) {
    std::array<QString, 3> texts;
    GetParamRowTexts(F.FileHandle, texts, static_cast<TTimeArea>(area), rows[r].first, rows[r].second);
    // Memo names count from 1 and the loops from 0, so the third text of the first row in table 1
    // goes to Pg1Tb1R1C3.
    for (int c = 0; c < 3; ++c) F.SetMemoText(QStringLiteral("Pg1Tb%1R%2C%3").arg(table).arg(r + 1).arg(c + 1), texts[c]);
  }
}

QString TReportHeadPages::Therapy() {
  QString therapy;
  TPatDataLib data;
  TBPInfoLib info;
  // The therapy is read only when both the patient data and the record's information can be had;
  // otherwise the text stays empty. The charts below are drawn in either case.
  if (GetPatData(F.FileHandle, &data) && GetMeasInfo(F.FileHandle, &info)) {
    EvaluateExam(F.FileHandle);
    therapy = FromLibText(data._Terapiya);
  }
  // The trend pictures of the simple overview, the blood-pressure chart without its title.
  TBPChart& pressure = F.Chart(QStringLiteral("FR_SYSDIAQRChart"));
  FillBPTrendChart(F.FileHandle, pressure, false);
  // The form's chart is shared with Page1, so the title is kept, blanked for this picture alone
  // and put back afterwards. Without the last step Page1 could show the chart untitled.
  const QString title = pressure.Title();
  pressure.SetTitle(QString());
  F.ChartToReportPicture(QStringLiteral("pg14pic1"), pressure);
  pressure.SetTitle(title);
  TBPChart& rate = F.Chart(QStringLiteral("FR_HRTQRChart"));
  FillHRTrendChart(F.FileHandle, rate, false);
  F.ChartToReportPicture(QStringLiteral("pg14pic2"), rate);
  return therapy;
}

// A conclusion line of a parameter of the whole record: the value, the unit (after a blank or directly),
// ", ", the conclusion word and the bound text; " ---" when not valid.
namespace {
QString ConclusionLine(TReportForm& form, TParamId param, TValue kind, bool blankBeforeUnit) {
  // A failed calculation and a result marked invalid end in the same text. The result lands in the
  // form's FCPVal, which replaces whatever was there before.
  if (!GetCalcParamValue(form.FileHandle, param, kind, taALL24, 0, &form.FCPVal) || !form.FCPVal._ParamValid)
    return QLatin1String(kTableInvalid);
  const QString unit = BPParamManager().GetParameterDimension(param, kind);
  // With blankBeforeUnit false, 12.6 gives "13" directly followed by the unit; with true, a blank
  // stands between them. The conclusion word and the bound text are translated separately and
  // joined with nothing between them.
  return Rounded(form.FCPVal._ParamRValue) + (blankBeforeUnit ? QStringLiteral(" ") : QString()) + unit +
         QStringLiteral(", ") + TranslateText(FromLibText(form.FCPVal._ParamSZak)) +
         TranslateText(FromLibText(form.FCPVal._ParamSBnd));
}
}  // namespace

QString TReportHeadPages::AverageBP(const char* label, int area) {
  TBPParamManager& catalogue = BPParamManager();
  // Both means are taken from the same time area, so the pair belongs together. A diastolic mean
  // of 79.6 is shown as 80 after the slash.
  const TBPParamValues sys = catalogue.GetParameterValues(F.FileHandle, piAvgMean, viSYS, static_cast<TTimeArea>(area));
  const TBPParamValues dia = catalogue.GetParameterValues(F.FileHandle, piAvgMean, viDIA, static_cast<TTimeArea>(area));
  // An invalid diastolic mean shows the catalogue's invalid text, not the raw number behind it.
  const QString diaText = dia.IsParamValid ? QString::number(static_cast<long long>(std::nearbyint(dia.ParamValue)))
                                           : catalogue.ValueToStr(dia);
  return TranslateText(label) + QLatin1Char(' ') + catalogue.ValueToStr(sys) + QLatin1Char('/') + diaText;
}

bool TReportHeadPages::FillOverview(const QString& name, QVariant& value) {
  const int32_t h = F.FileHandle;
  const auto text = [&](const char* field) { return FromLibText(field); };
  // The names are compared one after another, and the first match sets value. A name without a
  // branch leaves value untouched and answers false, which tells the caller to try its own names.
  // A new variable for both overviews belongs in this chain.
  const std::string n = name.toStdString();
  if (n == "vrOrganization") value = text(F.FPatData._LPU);
  else if (n == "vrAddr1") value = UserInfo.AddrLine1;
  else if (n == "vrAddr2") value = UserInfo.AddrLine2;
  else if (n == "vrLab1") value = TranslateText("24 hour blood pressure monitoring results");
  else if (n == "vrPatNameLab") value = Lab(N_("Patient name"));
  else if (n == "vrFullPatName") value = F.FFullPName;
  else if (n == "vrCodeLab") value = Lab(N_("Code"));
  else if (n == "vrCode") value = text(F.FBPInfo._PatID);
  else if (n == "vrMonitorLab") value = Lab(N_("Monitor"));
  else if (n == "vrMonitor")
    value = TranslateText(text(F.FBPInfo._MonTypeShrt)) + FromLibText(GetMonVersion(h, CurrentLanguage().toLatin1().constData()));
  else if (n == "vrAddressLab") value = Lab(N_("Address"));
  else if (n == "vrAddress") value = text(F.FPatData._Address);
  else if (n == "vrPhoneLab") value = Lab(N_("Phone"));
  else if (n == "vrPhone") value = text(F.FPatData._Phone);
  else if (n == "vrNotesLab") value = Lab(N_("Notes"));
  else if (n == "vrNotes") value = text(F.FPatData._preComment);
  else if (n == "vrAgeLab") value = Lab(N_("Age (years)"));
  else if (n == "vrAge") value = ParsedValue(parAge);
  else if (n == "vrSexLab") value = Lab(N_("Sex"));
  else if (n == "vrSex") value = ParsedValue(parSex);
  else if (n == "vrHeightLab") value = Lab(N_("Height (cm)"));
  else if (n == "vrHeight") value = ParsedValue(parHeight);
  else if (n == "vrWeightLab") value = Lab(N_("Weight (kg)"));
  else if (n == "vrWeight") value = ParsedValue(parWeight);
  else if (n == "vrAortaLengthLab") value = Lab(N_("Length of aorta (cm)"));
  else if (n == "vrAortaLength") {
    // A length of 0 stands for none, so the field is left blank instead of showing a zero.
    const int length = GetAortaLen(h);
    value = length == 0 ? QString() : QString::number(length);
  } else if (n == "vrPatCardNoLab") value = Lab(N_("Patient card No."));
  else if (n == "vrPatCardNo") value = text(F.FPatData._NumISTBOL);
  else if (n == "vrDepartamentLab") value = Lab(N_("Department"));
  else if (n == "vrDepartament") value = text(F.FPatData._Otd);
  else if (n == "vrRoomLab") value = Lab(N_("Room"));
  else if (n == "vrRoom") value = text(F.FPatData._Palata);
  else if (n == "vrTestStartLab") value = Lab(N_("Test start"));
  else if (n == "vrTestStart") value = GetExamStartText(h);
  else if (n == "vrTotMonTimeLab") value = Lab(N_("Total monitoring time"));
  else if (n == "vrTotMonTime") {
    // Rows count from 1, so the count is also the number of the last row, and the duration runs
    // from the record's initial time to that row. Without rows there is no last time to read,
    // hence the fixed text.
    const int count = GetMeasCount(h);
    value = count < 1 ? QStringLiteral("00:00")
                      : DurationToText(static_cast<int16_t>(GetMeasTime(h, count) - F.FBPInfo._TimeInit));
  } else if (n == "vrExpectedLab") value = TranslateText("Expected readings");
  else if (n == "vrExpected") {
    // The result goes into the buffer shared by the whole form and is read at once. The branches
    // for successful and analyzed readings work the same way with their own parameter.
    GetCalcParamValue(h, piExpected, viALL, taALL24, 0, &F.FCPVal);
    value = Rounded(F.FCPVal._ParamRValue);
  } else if (n == "vrSuccessLab") value = TranslateText("Successful");
  else if (n == "vrSuccess") {
    GetCalcParamValue(h, piSuccFull, viALL, taALL24, 0, &F.FCPVal);
    value = Rounded(F.FCPVal._ParamRValue);
  } else if (n == "vrAnalyzedLab") value = TranslateText("Analyzed");
  else if (n == "vrAnalyzed") {
    GetCalcParamValue(h, piNrecTA, viALL, taALL24, 0, &F.FCPVal);
    value = Rounded(F.FCPVal._ParamRValue);
  } else if (n == "vrSuccFulN") {
    GetCalcParamValue(h, piSuccFulN, viALL, taALL24, 0, &F.FCPVal);
    // One decimal, written in the default locale's manner: 87.46 becomes "87.5" or "87,5". The
    // unit comes from the catalogue and follows directly.
    value = QLocale().toString(static_cast<double>(F.FCPVal._ParamRValue), 'f', 1) +
            BPParamManager().GetParameterDimension(piSuccFulN, viALL);
  } else if (n == "vrTestCorrection") {
    // A corrected test is always mentioned. An uncorrected one is mentioned only for a Russian
    // location and otherwise gives an empty line.
    if (GetTestMeasCorrected(h)) value = TranslateText("Test correction completed");
    else if (IsRussianLocation()) value = TranslateText("Test correction has not been done");
    else value = QString();
  } else if (n == "vrPhysicianLab") value = Lab(N_("Physician"));
  else if (n == "vrPhysician") value = text(F.FPatData._Physician);
  else if (n == "vrDoctorLab") value = Lab(N_("Doctor"));
  else if (n == "vrDoctor") value = text(F.FPatData._Doctor);
  else if (n == "vrDateLab") value = Lab(N_("Date"));
  else if (n == "vrDate") value = DateLineText();
  else return false;
  return true;
}

void TReportHeadPages::FrxFillPage1(const QString& name, QVariant& value) {
  // The shared variables are tried first, so a name known to FillOverview never reaches the
  // branches below.
  if (FillOverview(name, value)) return;
  const int32_t h = F.FileHandle;
  const std::string n = name.toStdString();
  if (n == "vrPg1Tb1Title") {
    value = F.PeriodTitleText(1, 0);
    // The table's cells hold no variables of their own, so they get their texts here, while the
    // title above them is being answered.
    FillDayNightTable(1, taDAY);
  } else if (n == "vrPg1Tb2Title") {
    value = F.PeriodTitleText(2, 0);
    FillDayNightTable(2, taNight);
  } else if (n == "vrAverPPressureLab") {
    value = TranslateText("Average pulse pressure:") + QLatin1Char(' ');
  } else if (n == "vrAverPPressure") {
    value = ConclusionLine(F, piAvgMean, viPP, true);
  } else if (n == "vrNFISYSLab") {
    value = TranslateText("Degree of nocturnal fall") + QLatin1Char(' ') + TranslateText(ValueShortNames[viSYS]) + QStringLiteral(": ");
  } else if (n == "vrNFISYS") {
    value = ConclusionLine(F, piCNC, viSYS, false);
  } else if (n == "vrNFIDIALab") {
    value = TranslateText("Degree of nocturnal fall") + QLatin1Char(' ') + TranslateText(ValueShortNames[viDIA]) + QStringLiteral(": ");
  } else if (n == "vrNFIDIA") {
    value = ConclusionLine(F, piCNC, viDIA, false);
    TMemoObject* caption = F.Memo(QStringLiteral("Pg1Memo1"));
    TMemoObject* masked = F.Memo(QStringLiteral("Pg1Memo3"));
    // Both the location and the program's language must be Russian; with just one of them the two
    // memos stay hidden. Visible is set either way, so an earlier showing doesn't linger after the
    // language has changed.
    const bool show = IsRussianLocation() && CurrentLanguage() == QLatin1String("ru");
    if (caption && masked) {
      caption->Visible = show;
      masked->Visible = show;
      if (show) {
        caption->Text = GetProbAHCaption();
        masked->Text = GetProbAHText(h);
      }
    }
  } else if (n == "vrKarioMSSYSLab") {
    value = BPParamManager().GetParamIDName(piKarioMS) + QLatin1Char(':');
    std::array<QString, 3> texts;
    GetParamRowTexts(h, texts, taALL24, piKarioMS, viSYS);
    // Of the three row texts, the second and third are joined into one line; the first isn't used
    // because the label beside the memo already names the parameter.
    F.SetMemoText(QStringLiteral("pg1Memo4"), texts[1] + QStringLiteral(", ") + texts[2]);
    // This label stands in the header band, while both pictures lie in the bands chained after it.
    // Drawing here gives them their content; if the label were dropped from the template, Picture1
    // and Picture2 would not be filled by this routine.
    TBPChart& pressure = F.Chart(QStringLiteral("FR_SYSDIAQRChart"));
    FillBPTrendChart(h, pressure, false);
    F.ChartToReportPicture(QStringLiteral("Picture1"), pressure);
    TBPChart& rate = F.Chart(QStringLiteral("FR_HRTQRChart"));
    FillHRTrendChart(h, rate, false);
    F.ChartToReportPicture(QStringLiteral("Picture2"), rate);
  }
}

void TReportHeadPages::FrxFillPage2(const QString& name, QVariant& value) {
  // Unlike the two overviews, this page doesn't try FillOverview first. It answers its own names
  // and hands over just the few at the end.
  const std::string n = name.toStdString();
  if (n == "vrRFTLab") {
    value = Lab(N_("Reasons for test"));
  } else if (n == "vrRFT") {
    value = FromLibText(F.FPatData._Reason2);
  } else if (n == "vrTherapyLab") {
    value = TranslateText("Therapy") + QLatin1Char(':');
  } else if (n == "vrTherapy") {
    value = Therapy();
  } else if (n == "vrArmLab") {
    value = TranslateText("Arm (L/R)") + QStringLiteral(", ") + TranslateText("Arm circumference") + QStringLiteral(", ") +
            TranslateText("Cuff size") + QStringLiteral(": ");
  } else if (n == "vrArm") {
    // The three values follow the order of the combined label above. A missing one leaves its
    // place empty between the commas.
    value = ParsedValue(parArm) + QStringLiteral(", ") + ParsedValue(parArmCircum) + QStringLiteral(", ") +
            ParsedValue(parCuffSize);
  } else if (n == "vrSQLab") {
    value = Lab(N_("Sleep quality"));
  } else if (n == "vrSQ") {
    value = ParsedValue(parSleepQualNight);
  } else if (n == "vrInterpretationLab") {
    value = Lab(N_("Interpretation"));
  } else if (n == "vrInterpretation") {
    char buffer[4096] = {};
    value = GetResumeData(F.FileHandle, buffer) ? FromLibText(buffer) : QString();
  } else if (n == "vrPhysicianLab" || n == "vrPhysician" || n == "vrDoctorLab" || n == "vrDoctor" || n == "vrDateLab" ||
             n == "vrDate") {
    // The answer needs no check, since FillOverview has a branch for all six of these names.
    FillOverview(name, value);
  }
}

void TReportHeadPages::FrxFillPage14(const QString& name, QVariant& value) {
  // Patient block, doctor and date come from the shared variables; what remains below are the
  // averages, the therapy and a few labels.
  if (FillOverview(name, value)) return;
  const std::string n = name.toStdString();
  TBPParamManager& catalogue = BPParamManager();
  if (n == "vrAveragePulvo") {
    value = TranslateText("Average BP") + QLatin1Char(':');
  } else if (n == "vrAverageBPTotal") {
    // The label is only marked for translation here; AverageBP translates it when it builds the
    // text.
    value = AverageBP(N_("Total"), taALL24);
  } else if (n == "vrAverageBPDay") {
    value = AverageBP(N_("Day"), taDAY);
  } else if (n == "vrAverageBPNight") {
    value = AverageBP(N_("Night"), taNight);
  } else if (n == "vrAverageHR") {
    // The mean is taken over the whole record, like the total pressure. ValueToStr also supplies
    // the text for an invalid mean, and the unit is appended in both cases.
    const TBPParamValues hr = catalogue.GetParameterValues(F.FileHandle, piAvgMean, viHRT, taALL24);
    value = TranslateText("HR") + QLatin1Char(' ') + catalogue.ValueToStr(hr) + QLatin1Char(' ') +
            catalogue.GetParameterDimension(piAvgMean, viHRT);
  } else if (n == "vrTherapyLab") {
    value = TranslateText("Therapy") + QLatin1Char(':');
  } else if (n == "vrTherapy") {
    // Besides giving the text, this call draws pg14pic1 and pg14pic2. The page's pictures
    // therefore depend on the therapy variable staying in its layout.
    value = Therapy();
  } else if (n == "vrCommentsLab") {
    value = TranslateText("Interpretation") + QLatin1Char(':');
  } else if (n == "vrSignLab") {
    value = TranslateText("Signature") + QLatin1Char(':');
  }
}

}  // namespace pulvo
