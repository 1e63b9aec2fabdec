/*
 * Builds the vascular report's three pages in code, placing memos, lines, pictures and one rich
 * text at fixed coordinates inside header, body and footer bands. BuildArvReportTemplate calls one
 * builder per page, and these share small helpers for texts, label and value pairs and tables.
 * Most memos hold a bracketed variable as their text, while table cells and the warning memo start
 * empty and are reached by name. Band heights are constants, so they do not follow when a table's
 * row range changes.
 */
#include "arv_report_template.h"

namespace pulvo {

using namespace report;

namespace {

// Coordinates run at 96 to the inch: A4 is 210 mm wide, two margins of 10 mm leave 190 mm, and 190
// / 25.4 * 96 = 718.1. Font sizes use the same unit, so 10 pt is 13.3, taken as 13, and 13.5 pt is
// 18.
constexpr double kBody = 718.1;  // width of an A4 page's body with margins of 10 mm
constexpr double kLine = 18.9;
constexpr double kRow = 18;
constexpr double kText = 13;   // 10 pt
constexpr double kTitle = 18;  // 13.5 pt

TReportPage* A4Page(TReportTemplate& t, const char* name) {
  TReportPage* page = t.AddPage(QLatin1String(name));
  page->MarginsMm = QMarginsF(10, 10, 10, 10);
  return page;
}

TMemoObject* Text(TObjectList& o, const QString& text, double x, double y, double w, bool bold = false,
                  double size = kText, THAlign align = THAlign::Left, const QString& name = QString()) {
  // A memo starts with the height of one line and no wrapping; a caller that needs more room
  // changes the returned memo, as page 1 does for the monitor and the warning.
  auto* m = AddObject<TMemoObject>(o, name, QRectF(x, y, w, kLine), text);
  m->Font.Family = QStringLiteral("Arial");
  m->Font.Bold = bold;
  m->Font.Size = size;
  m->HAlign = align;
  m->WordWrap = false;
  return m;
}

// A label memo and its value memo beside it. The label widens to a translated text longer than the
// English one it was drawn for, taking the room from its value.
TMemoObject* Field(TObjectList& o, const char* variable, double x, double y, double labelWidth, double valueWidth) {
  // One variable name yields both texts: "vrPatAge" gives the label "[vrPatAgeLab]" and the bold
  // value "[vrPatAge]", which starts labelWidth further right. Only the value memo is returned, so
  // a caller's changes do not reach the label.
  const QString v = QLatin1String(variable);
  Text(o, u'[' + v + QStringLiteral("Lab]"), x, y, labelWidth)->FitWidthToText = true;
  return Text(o, u'[' + v + u']', x + labelWidth, y, valueWidth, true);
}

// The framed memos of a table: prefix + "C" + column + "R" + row.
double Table(TObjectList& o, const QString& prefix, int firstRow, int lastRow, const std::vector<double>& widths, double y) {
  // Both row bounds are inclusive and appear in the cell names. The result is the table's bottom
  // edge, for placing what follows: rows 2 to 16 from y = 4 are 15 rows of 18 and give 274.
  for (int r = firstRow; r <= lastRow; ++r) {
    double x = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
      const QString name = prefix + u'C' + QString::number(c + 1) + u'R' + QString::number(r);
      auto* m = AddObject<TMemoObject>(o, name, QRectF(x, y, widths[c], kRow));
      m->Font.Family = QStringLiteral("Arial");
      m->Font.Size = kText;
      m->Frame = TFrameSpec::All(0.5);
      m->WordWrap = false;
      x += widths[c];
    }
    y += kRow;
  }
  return y;
}

// The footer of every page: the page number on the left, the program line on the right.
void Footer(TReportPage& page, const QString& name, double height, double y) {
  TReportBand* band = page.AddBand(TBandKind::PageFooter, name, height);
  Text(band->Objects, QStringLiteral("[Page#]"), 0, y, 60);
  Text(band->Objects, QStringLiteral("[vrFooterArveloInfo]"), 60, y, kBody - 60, false, 11, THAlign::Right);
}

// The header of pages 2 and 3: the page's caption, the test start and the patient's short name and code.
void RunningHeader(TReportPage& page, const char* captionVariable) {
  TReportBand* band = page.AddBand(TBandKind::PageHeader, page.Name + QStringLiteral("Header"), 64);
  TObjectList& o = band->Objects;
  Text(o, QStringLiteral("[") + QLatin1String(captionVariable) + u']', 0, 0, kBody, true, kTitle, THAlign::Center);
  Text(o, QStringLiteral("[vrHeaderPatNameLab]"), 0, 30, 420, true);
  Text(o, QStringLiteral("[vrHeaderDataLab]"), 420, 30, kBody - 420, true, kText, THAlign::Right);
  AddObject<TLineObject>(o, QString(), QRectF(0, 52, kBody, 0));
}

void BuildPage1(TReportTemplate& t) {
  TReportPage& page = *A4Page(t, "Page1");
  TReportBand* header = page.AddBand(TBandKind::PageHeader, QStringLiteral("Page1Header"), 206);
  TObjectList& h = header->Objects;
  Text(h, QStringLiteral("[vrOrganization]"), 0, 0, kBody, true, kText, THAlign::Center);
  Text(h, QStringLiteral("[vrAddr1]"), 0, 18, kBody, false, kText, THAlign::Center);
  Text(h, QStringLiteral("[vrAddr2]"), 0, 36, kBody, false, kText, THAlign::Center);
  Text(h, QStringLiteral("[vrReportCaption]"), 0, 60, kBody, true, kTitle, THAlign::Center);
  const double left = 0, right = 400;
  Field(h, "vrPatName", left, 92, 120, 270);
  Field(h, "vrPatCardNo", left, 110, 120, 270);
  Field(h, "vrPatAddress", left, 128, 120, 270);
  Field(h, "vrPatAge", left, 146, 120, 60);
  Field(h, "vrPatSex", left + 190, 146, 50, 150);
  Field(h, "vrPatHeight", left, 164, 120, 60);
  Field(h, "vrPatWeight", left + 190, 164, 100, 100);
  Field(h, "vrPatHand", left, 182, 270, 448);
  Field(h, "vrTestID", right, 92, 90, 228);
  Field(h, "vrExamDate", right, 110, 90, 228);
  // A monitor's name and firmware text may be longer than the column: it takes two lines.
  TMemoObject* monitor = Field(h, "vrMonitor", right, 128, 90, 228);
  // These settings reach the value memo alone, and its label keeps one line. The next field starts
  // 2 * kRow lower, at 164, to stay clear of the taller memo.
  monitor->Name = QLatin1String(kMonitorMemo);
  monitor->WordWrap = true;
  monitor->Rect.setHeight(2 * kRow);
  Field(h, "vrAortaLen", right, 128 + 2 * kRow, 160, 158);

  TReportBand* body = page.AddBand(TBandKind::ReportTitle, QStringLiteral("Page1Body"), 560);
  // The rich text that ends this band is marked Stretch, and the band is marked to match. Anything
  // placed beneath that text at a fixed position could collide with a long interpretation.
  body->Stretched = true;
  TObjectList& b = body->Objects;
  // With the present row counts the tables end at 274 and 394. The warning then sits at 402, the
  // stability remark at 442 and the rich text from 488 to 528, within the band's 560. One more row
  // in either table moves all that follows it down by 18.
  double y = Table(b, QStringLiteral("Pg1_Tab1_"), kTab1FirstRow, kTab1LastRow, {400, 150}, 4);
  y = Table(b, QStringLiteral("Pg1_Tab2_"), kTab2FirstRow, kTab2LastRow, {300, 130, 288}, y + 12);
  TMemoObject* warning = Text(b, QString(), 0, y + 8, kBody, true, kText, THAlign::Left, QStringLiteral("LPIWarning"));
  warning->Font.Color = Qt::red;
  warning->WordWrap = true;
  warning->Rect.setHeight(2 * kLine);
  Text(b, QStringLiteral("[vrArmStableControlStr]"), 0, y + 48, kBody, false, kText, THAlign::Left,
       QStringLiteral("ArmStableControl"));
  Text(b, QStringLiteral("[vrInterpretation]"), 0, y + 74, kBody, true);
  auto* rich = AddObject<TRichObject>(b, QStringLiteral("RichInterpretation"), QRectF(0, y + 94, kBody, 40));
  rich->Stretch = true;

  TReportBand* footer = page.AddBand(TBandKind::PageFooter, QStringLiteral("Page1Footer"), 84);
  TObjectList& f = footer->Objects;
  Field(f, "vrPhysician", 0, 0, 110, 240);
  Field(f, "vrDoctor", 370, 0, 90, 258);
  Field(f, "vrDate", 0, 26, 110, 500);
  Text(f, QStringLiteral("[Page#]"), 0, 62, 60);
  Text(f, QStringLiteral("[vrFooterArveloInfo]"), 60, 62, kBody - 60, false, 11, THAlign::Right);
}

void BuildPage2(TReportTemplate& t) {
  TReportPage& page = *A4Page(t, "Page2");
  RunningHeader(page, "vrPage2Caption");
  TReportBand* body = page.AddBand(TBandKind::ReportTitle, QStringLiteral("Page2Body"), 520);
  TObjectList& b = body->Objects;
  // These two captions take the place of row 1, and the named rows begin at 2. The table starts at
  // 19, just under the captions' height of 18.9.
  Text(b, QStringLiteral("[vrParamCap]"), 0, 0, 400, true)->Frame = TFrameSpec::All(0.5);
  Text(b, QStringLiteral("[vrValCap]"), 400, 0, 150, true)->Frame = TFrameSpec::All(0.5);
  const double y = Table(b, QStringLiteral("Pg2_Tab1_"), kPg2Tab1FirstRow, kPg2Tab1LastRow, {400, 150}, kRow + 1);
  Text(b, QStringLiteral("[vrPage2ChartsCaption]"), 0, y + 20, kBody, true, kText, THAlign::Center);
  AddObject<TPictureObject>(b, QStringLiteral("Picture1"), QRectF(0, y + 44, 352, 240));
  AddObject<TPictureObject>(b, QStringLiteral("Picture2"), QRectF(366, y + 44, 352, 240));
  Footer(page, QStringLiteral("Page2Footer"), 22, 2);
}

void BuildPage3(TReportTemplate& t) {
  TReportPage& page = *A4Page(t, "Page3");
  RunningHeader(page, "vrPage3Caption");
  TReportBand* body = page.AddBand(TBandKind::ReportTitle, QStringLiteral("Page3Body"), 260);
  TObjectList& b = body->Objects;
  const char* rows[][2] = {{"vrPage3SYSCaption", "vrPage3SYSValue"},   {"vrPage3DIACaption", "vrPage3DIAValue"},
                           {"vrPage3SYSaoCaption", "vrPage3SYSaoValue"}, {"vrPage3DIAaoCaption", "vrPage3DIAaoValue"},
                           {"vrPage3AixCaption", "vrPage3AixValue"},   {"vrPage3PPACaption", "vrPage3PPAValue"}};
  double y = 10;
  // Each memo also carries its variable's name as its own, so it can be found by it. Six rows, 28
  // apart, run from y = 10 to 150 and leave y at 178, which puts the vascular-age line at 188.
  for (const auto& row : rows) {
    Text(b, u'[' + QLatin1String(row[0]) + u']', 20, y, 120, false, kText, THAlign::Left, QLatin1String(row[0]));
    Text(b, u'[' + QLatin1String(row[1]) + u']', 140, y, 560, true, kText, THAlign::Left, QLatin1String(row[1]));
    y += 28;
  }
  Text(b, QStringLiteral("[vrPage3AVAValue]"), 20, y + 10, 680, true, kTitle, THAlign::Left, QStringLiteral("vrPage3AVAValue"));
  Footer(page, QStringLiteral("Page3Footer"), 22, 2);
}

}  // namespace

void BuildArvReportTemplate(TReportTemplate& t) {
  BuildPage1(t);
  BuildPage2(t);
  BuildPage3(t);
}

}  // namespace pulvo
