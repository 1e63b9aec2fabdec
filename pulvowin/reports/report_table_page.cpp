/*
 * Prints the table of single readings, preceded once by the verification readings, as one template
 * page. The page is laid out with fixed object names; the set-up then picks columns, rows and
 * orientation for the open record, and the fill routine looks the objects up by name while the
 * report prints. Evaluating a title or the first cell of a row also fills the rest of that header
 * or row as a side effect. Set-up has to come first, then the column headers, then the rows, since
 * each step reads state the previous one left in Page7SetupRec and the Pg7 fields.
 */
#include "reports/report_table_page.h"

#include "records/lib_records.h"
#include "records/meas_defs.h"
#include "records/value_presence.h"
#include "reports/exam_report_template.h"
#include "reports/report_minutes.h"
#include "ui/result_icons.h"
#include "util/codepage.h"
#include "util/language.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QPainter>
#include <QPicture>
#include <sfygox/sfygox.h>

namespace pulvo {

using namespace report;

namespace {

// Must equal the number of entries in the column enum below: it bounds the loops over
// Page7SetupRec.Columns and ColumnNames and the number of cells built.
constexpr int kColumns = 28;
constexpr double kCellFont = 12;
constexpr double kRowHeight = 17.0;
constexpr double kHeadTop = 37.8;
constexpr double kHeadHeight = 37.8;
constexpr double kLandscapeWidth = 1046.9;
constexpr double kFooterLeft = 56.7;  // the footer line starts after the page number

// Columns of the readings table.
enum : int {
  // The order carries meaning: it is the print order, the index into Columns and ColumnNames, and
  // the base of two range tests, colRWTT to colSEVR in the set-up and colSYS to colPP for the
  // group heading.
  colNo, colTime, colCaus, colPos, colAct, colNmv, colVbat, colSYS, colSYS_A, colMBP, colDIA, colDIA_A, colPP,
  colHR, colDP, colRWTT, colPWVao, colAIx, coldPdt, colSYSao, colAIxao, colPPA, colED, colSEVR, colQ, colEX,
  colComment, colW
};

// The value kind shown in a value column (viALL for the others).
TValue ColumnValue(int column) {
  // The set-up asks the library about each column from colRWTT to colSEVR through this mapping, so
  // a column added in that range needs its own case here.
  switch (column) {
    case colAct: return viAct;
    case colNmv: return viNmv;
    case colSYS: return viSYS;
    case colSYS_A: return viSYS_A;
    case colMBP: return viMBP;
    case colDIA: return viDIA;
    case colDIA_A: return viDIA_A;
    case colPP: return viPP;
    case colHR: return viHRT;
    case colDP: return viDP;
    case colRWTT: return viRWTT;
    case colPWVao: return viPWVao;
    case colAIx: return viAIx;
    case coldPdt: return vidPdt;
    case colSYSao: return viSYSao;
    case colAIxao: return viAIxao;
    case colPPA: return viPPA;
    case colED: return viED;
    case colSEVR: return viSEVR;
    default: return viALL;
  }
}

// j is the printed position counted from 1, not the column enum: hidden columns take no position.
// Position 1 starts at 0, position 2 at 26.5, position 3 at 71.9 and position 4 at 113.5.
double CellWidth(int j) { return j == 1 ? 26.5 : j == 2 ? 45.4 : 41.6; }
double CellLeft(int j) {
  double left = 0;
  for (int i = 1; i < j; ++i) left += CellWidth(i);
  return left;
}

// Building and filling both get their object names here, so a cell is found again by its printed
// position.
QString HeadName(int j) { return QStringLiteral("Pg7CellHead%1").arg(j); }
QString CellName(int j) { return QStringLiteral("Pg7Cell%1").arg(j); }

// A reading's corrected value as text; empty when the library gives none (an event, a device error, a
// kind the reading does not carry). Emptiness follows the library's answer, not the number: -1 is a real
// value of some kinds (an augmentation index of -1 %).
QString ValueText(int32_t h, int32_t idx, TValue kind) {
  const float value = GetCorrectedMeasValueR(h, idx, kind);
  // The state belongs to the value call just made, so no other library call may come between the
  // two.
  if (GetCurrentWizardState() != 0) return QString();
  return FormatParamValue(kind, value);
}

// A small picture of the table centred in a cell of the given size.
std::shared_ptr<const QPicture> CellPicture(const QPixmap& pixmap, const QSizeF& cell) {
  // A null result makes the caller hide the picture object instead of printing an empty frame.
  if (pixmap.isNull()) return nullptr;
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  // The side leaves a point above and below and does not exceed the pixmap's height. In a cell of
  // 41.6 by 17 a pixmap 32 high is drawn 15 by 15, at 13.3 from the left and 1 from the top.
  const double side = std::min({cell.width(), cell.height() - 2, static_cast<double>(pixmap.height())});
  const QRectF target((cell.width() - side) / 2, (cell.height() - side) / 2, side, side);
  painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
  painter.end();
  // Set to the whole cell, because QPicture would otherwise report only the drawn area and the
  // margins around the image would be lost.
  picture->setBoundingRect(QRect(0, 0, qRound(cell.width()), qRound(cell.height())));
  return picture;
}

}  // namespace

TReportTablePage::TReportTablePage(TReportForm& form) : F(form) {
  // The lambda keeps this, so the page object must live as long as the form can call the routine.
  F.RegisterFillRoutine("FrxFillPage7", [this](const QString& n, QVariant& v) { FrxFillPage7(n, v); });
}

// ---- Template ------------------------------------------------------------------------------------------

void TReportTablePage::BuildPage7(TReportForm& form) {
  // Everything that may be needed is created here, before any record is looked at; the set-up and
  // the fill routine only move, show, hide and fill these objects. Renaming one here breaks its
  // lookup there, and without a message, since the lookups skip what they do not find.
  TReportPage* page = AddA4Page(form.Template(), "Page7");
  page->Orientation = QPageLayout::Landscape;

  TReportBand* header = page->AddBand(TBandKind::PageHeader, QStringLiteral("Pg7PageHeader1"), 22.7);
  AddMemo(header->Objects, QStringLiteral("[vrHeaderPatNameLab]"), QRectF(0, 0, 340, kLineHeight), true, kNormal,
          THAlign::Left, QStringLiteral("Pg7HeaderName"))
      ->WordWrap = false;
  AddMemo(header->Objects, QStringLiteral("[vrHeaderDataLab]"), QRectF(kLandscapeWidth - 378, 0, 378, kLineHeight), true,
          kNormal, THAlign::Right, QStringLiteral("Pg7HeaderData"))
      ->WordWrap = false;

  // The verification readings, printed once: the header of a master band of one empty row.
  TReportBand* empty = page->AddBand(TBandKind::MasterData, QStringLiteral("EmptyMasterData"), 0);
  TReportBand* tab1 = page->AddBand(TBandKind::DataHeader, QStringLiteral("Pg7Tb1Header"), 207.9);
  empty->Header = tab1;
  TObjectList& t1 = tab1->Objects;
  AddMemo(t1, QStringLiteral("[vrPg7Tb1Title]"), QRectF(0, 2, kBodyWidth, 24), true, 19, THAlign::Center,
          QStringLiteral("Pg7Tb1Title"));
  const auto framed = [&](const QString& name, const QRectF& rect) {
    TMemoObject* memo = AddMemo(t1, QString(), rect, false, kNormal, THAlign::Center, name);
    memo->Frame = TFrameSpec::All();
    memo->VAlign = TVAlign::Center;
    memo->WordWrap = false;
    memo->ShrinkToFit = true;
  };
  framed(QStringLiteral("Pg7Tb1H1"), QRectF(0, 30, 359.1, 18));
  framed(QStringLiteral("Pg7Tb1H2"), QRectF(359.1, 30, 359.1, 18));
  // Two columns lie under each of the two headings. The four rows start at 48, 66, 84 and 102 and
  // end at 120; the correction lines follow from 124 to 202, inside the band's 207.9.
  const double widths[] = {177.6, 181.4, 177.6, 181.4};
  for (int r = 1; r <= 4; ++r) {
    double x = 0;
    for (int c = 1; c <= 4; ++c) {
      framed(QStringLiteral("Pg7Tb1R%1C%2").arg(r).arg(c), QRectF(x, 48 + (r - 1) * 18, widths[c - 1], 18));
      x += widths[c - 1];
    }
  }
  for (int k = 1; k <= 4; ++k)
    AddMemo(t1, QString(), QRectF(0, 124 + (k - 1) * 20, kBodyWidth, 18), true, kNormal, THAlign::Left,
            QStringLiteral("Pg7CorrectionLab%1").arg(k));

  // The readings: the column headers again on every page, one band per row, a line under the table.
  TReportBand* master = page->AddBand(TBandKind::MasterData, QStringLiteral("Pg7MasterData1"), kRowHeight);
  // The number of rows is not known here; FillRow sets the data set's Count from the list made by
  // the set-up.
  master->DataSet = form.frxUserDataSet1;
  TReportBand* head = page->AddBand(TBandKind::DataHeader, QStringLiteral("Pg7TbABPMHeader"), 75.6);
  head->ReprintOnNewPage = true;
  master->Header = head;
  AddMemo(head->Objects, QStringLiteral("[vrPg7TbABPMTitle]"), QRectF(0, 4, kLandscapeWidth, 24), true, 19,
          THAlign::Center, QStringLiteral("Pg7TbABPMTitle"));
  // All positions are built, and all but the first hidden. ColumnHeaders shows as many as there
  // are columns to print and gives them their texts.
  for (int j = 1; j <= kColumns; ++j) {
    TMemoObject* cell = AddMemo(head->Objects, QString(), QRectF(CellLeft(j), kHeadTop, CellWidth(j), kHeadHeight), false,
                                kCellFont, THAlign::Center, HeadName(j));
    cell->Frame = TFrameSpec::All();
    cell->Fill = Qt::white;
    // The upper half of the pressure columns' headers is covered by the group heading, so the
    // texts have to stand at the bottom.
    cell->VAlign = TVAlign::Bottom;
    cell->WordWrap = false;
    cell->ShrinkToFit = true;
    cell->Visible = j == 1;
  }
  // Over the upper half of the pressure columns' headers (added last: drawn over them).
  TMemoObject* group = AddMemo(head->Objects, QString(), QRectF(0, kHeadTop, 100, 18.9), false, kCellFont,
                               THAlign::Center, QStringLiteral("Pg7CellHead0"));
  group->Frame = TFrameSpec::All();
  // An opaque fill is needed to hide the frames of the header cells underneath.
  group->Fill = Qt::white;
  group->VAlign = TVAlign::Center;
  group->WordWrap = false;
  group->Visible = false;

  for (int j = 1; j <= kColumns; ++j) {
    // Only the first cell carries an expression. Its evaluation calls FillRow, which writes the
    // other cells of the row directly.
    TMemoObject* cell = AddMemo(master->Objects, j == 1 ? QStringLiteral("[vrPg7Cell1]") : QString(),
                                QRectF(CellLeft(j), 0, CellWidth(j), kRowHeight), false, kCellFont, THAlign::Center,
                                CellName(j));
    // No bottom edge: the top of the next row closes this one, and the line of the column footer
    // closes the last.
    cell->Frame.Left = cell->Frame.Right = cell->Frame.Top = true;
    cell->VAlign = TVAlign::Center;
    cell->WordWrap = false;
    cell->Visible = j == 1;
  }
  TMemoObject* message = AddMemo(master->Objects, QString(), QRectF(0, 0, 5 * 41.6, kRowHeight), false, kCellFont,
                                 THAlign::Center, QStringLiteral("Pg7CellMsg"));
  message->VAlign = TVAlign::Center;
  message->WordWrap = false;
  message->Visible = false;
  // One picture for the cause and one for the body position, shared by all rows; FillRow moves
  // them into the right column.
  for (const char* name : {"Pg7Pict1", "Pg7Pict2"})
    master->Add<TPictureObject>(QLatin1String(name), QRectF(0, 0, 15.1, kRowHeight))->Visible = false;

  TReportBand* line = page->AddBand(TBandKind::ColumnFooter, QStringLiteral("Pg7TbABPMColumnFooter"), 0);
  // A memo without height whose top frame is the closing line; ColumnHeaders fits its width to the
  // table.
  TMemoObject* bottom = AddMemo(line->Objects, QString(), QRectF(0, 0, kLandscapeWidth, 0), false, kNormal,
                                THAlign::Left, QStringLiteral("Pg7TbABPMLine"));
  bottom->Frame.Top = true;
  master->ColumnFooter = line;

  TReportBand* footer = page->AddBand(TBandKind::PageFooter, QStringLiteral("PageFooter4"), 60.5);
  AddMemo(footer->Objects, QStringLiteral("[Page#]"), QRectF(0, 60.5 - kLineHeight, kFooterLeft, kLineHeight));
  AddMemo(footer->Objects, QStringLiteral("[vrFootterPulvoLab]"),
          QRectF(kFooterLeft, 60.5 - kLineHeight, kLandscapeWidth - kFooterLeft, kLineHeight), false, kNormal,
          THAlign::Right, QStringLiteral("Memo106"))
      ->WordWrap = false;
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void TReportTablePage::FrxSetupPage7() {
  // Decides what will be printed for the open record. It must run before the page is filled, as
  // the headers and rows are taken from Page7SetupRec without asking the library again which of
  // them apply.
  const int32_t h = F.FileHandle;
  const bool bad = F.ViewBadMeas;
  const auto holds = [h](TValue kind) { return HoldsValidValues(h, kind); };
  const bool motion = IsMAPdataInFile(h) != SFX_FALSE;
  std::array<bool, 28>& c = Page7SetupRec.Columns;
  c.fill(false);
  // Nine columns are printed for every record; the others depend on what the record holds and on
  // whether bad readings are shown.
  c[colNo] = c[colTime] = c[colSYS] = c[colMBP] = c[colDIA] = c[colPP] = c[colHR] = c[colDP] = c[colComment] = true;
  c[colCaus] = IsMeasCauseInFile(h) != SFX_FALSE;
  c[colPos] = c[colAct] = c[colNmv] = motion;
  c[colSYS_A] = holds(viSYS_A) && bad;
  c[colDIA_A] = holds(viDIA_A) && bad;
  for (int column = colRWTT; column <= colSEVR; ++column) c[column] = holds(ColumnValue(column));
  c[colQ] = c[colEX] = bad;

  // Holds the library's reading numbers, which count from 1, in print order.
  Page7SetupRec.RepMeasNums.clear();
  const int count = GetMeasCount(h);
  TMeasRecLib rec;
  for (int n = 1; n <= count; ++n) {
    if (!GetMeasRec(h, n, &rec)) continue;
    const bool reading = GetMeasType(h, n) == 1;
    const bool excluded = rec._ERR != 0 || (rec._EditStatus != nullptr && rec._EditStatus[0] != '\0');
    // Only readings are left out for an error or an edit mark. Events stay in the list in either
    // mode, even with an error code set.
    if (reading && excluded && !bad) continue;
    Page7SetupRec.RepMeasNums.push_back(n);
  }
  Page7SetupRec.IsTab1Printed = false;
  int printed = 0;
  for (bool column : c) printed += column ? 1 : 0;
  // Up to 16 columns go on a portrait page. The nine fixed ones with the cause and the three
  // motion columns make 13, still portrait; 17 turn the page to landscape.
  Page7SetupRec.IsPageVertical = printed < 17;

  TReportPage* page = F.Template().FindPage(QStringLiteral("Page7"));
  if (!page) return;
  page->Orientation = Page7SetupRec.IsPageVertical ? QPageLayout::Portrait : QPageLayout::Landscape;
  // Read after the orientation is set, because the body width follows from it; the footer, header
  // and title below are fitted to this width.
  const double width = page->BodySize().width();
  if (TMemoObject* footerLine = F.Memo(QStringLiteral("Memo106")))
    footerLine->Rect = QRectF(kFooterLeft, footerLine->Rect.top(), width - kFooterLeft, footerLine->Rect.height());
  if (TMemoObject* data = F.Memo(QStringLiteral("Pg7HeaderData")))
    data->Rect.moveLeft(width - data->Rect.width());
  if (TMemoObject* title = F.Memo(QStringLiteral("Pg7TbABPMTitle"))) title->Rect.setWidth(width);
  // FillRow hides this band for a record without rows, so it has to be shown again for the next
  // one.
  if (TReportBand* master = F.Template().FindBand(QStringLiteral("Pg7MasterData1"))) master->Visible = true;
  // Zero tells ColumnHeaders to take the height of a single row from the band anew.
  Pg7StrHeight = 0;
}

// ---- Fill routine ------------------------------------------------------------------------------------------

void TReportTablePage::FrxFillPage7(const QString& name, QVariant& value) {
  // Each name is the expression of one memo in the template. The called method fills the
  // surrounding objects and returns the text of that memo; for other names the value is left as it
  // came.
  if (name == QLatin1String("vrPg7Tb1Title")) value = VerificationTitle();
  else if (name == QLatin1String("vrPg7TbABPMTitle")) value = ColumnHeaders();
  else if (name == QLatin1String("vrPg7Cell1")) value = FillRow();
}

QString TReportTablePage::VerificationTitle() {
  const int32_t h = F.FileHandle;
  const bool corrected = GetTestMeasCorrected(h) != SFX_FALSE;
  // Without a correction the memo is hidden and its text left alone, so the same calls serve both
  // cases.
  const auto set = [this, corrected](const QString& name, const QString& text) {
    if (TMemoObject* memo = F.Memo(name)) {
      memo->Visible = corrected;
      if (corrected) memo->Text = text;
    }
  };
  set(QStringLiteral("Pg7Tb1H1"), TranslateText("Before monitoring"));
  set(QStringLiteral("Pg7Tb1H2"), TranslateText("After monitoring"));
  set(QStringLiteral("Pg7Tb1R1C1"), TranslateText("Physician"));
  set(QStringLiteral("Pg7Tb1R1C3"), TranslateText("Physician"));
  set(QStringLiteral("Pg7Tb1R1C2"), TranslateText("Monitor"));
  set(QStringLiteral("Pg7Tb1R1C4"), TranslateText("Monitor"));
  for (int k = 1; k <= 6; ++k) {
    SfxTestMeasRecord slot{};
    if (!GetTestMeas(h, k, &slot)) continue;
    // Slots 1 to 3 are the readings before monitoring, 4 to 6 those after it, and row 1 holds the
    // captions. Slot 2 goes to row 3, columns 1 and 2; slot 5 goes to row 3 as well, columns 3 and
    // 4.
    const int row = k <= 3 ? k + 1 : k - 2;
    const int physician = k <= 3 ? 1 : 3;
    set(QStringLiteral("Pg7Tb1R%1C%2").arg(row).arg(physician),
        QStringLiteral("%1/%2").arg(slot.RefSYS).arg(slot.RefDIA));
    set(QStringLiteral("Pg7Tb1R%1C%2").arg(row).arg(physician + 1),
        QStringLiteral("%1/%2").arg(slot.MonSYS).arg(slot.MonDIA));
  }
  const QString mmHg = QLatin1Char(' ') + TranslateText("mmHg");
  set(QStringLiteral("Pg7CorrectionLab1"),
      TranslateText("Deflation mode correction") + QStringLiteral(": ") + QString::number(GetStepCorr(h)) + mmHg);
  set(QStringLiteral("Pg7CorrectionLab2"),
      TranslateText("SYS difference") + QStringLiteral(": ") + QString::number(GetTestMeasAdd(h, 1)) + mmHg);
  set(QStringLiteral("Pg7CorrectionLab3"),
      TranslateText("DIA difference") + QStringLiteral(": ") + QString::number(GetTestMeasAdd(h, 2)) + mmHg);
  set(QStringLiteral("Pg7CorrectionLab4"), TranslateText("Correction has been completed"));
  if (corrected) return TranslateText("Verification readings");

  // Only the title line remains, at the top and left-aligned.
  if (TMemoObject* title = F.Memo(QStringLiteral("Pg7Tb1Title"))) {
    title->Rect = QRectF(title->Rect.left(), 0.5, title->Rect.width(), kLineHeight);
    title->HAlign = THAlign::Left;
    title->Font.Size = kNormal;
    // The band shrinks to the title line, otherwise the space of the hidden table would stay blank
    // above the readings.
    if (TReportBand* band = F.Template().FindBand(QStringLiteral("Pg7Tb1Header")))
      band->Height = title->Rect.bottom();
  }
  return IsRussianLocation() ? TranslateText("Correction has not been done") : QString();
}

QString TReportTablePage::ColumnHeaders() {
  TReportPage* page = F.Template().FindPage(QStringLiteral("Page7"));
  // Runs again for each reprinted header, so everything set here must give the same result when
  // repeated.
  const double bandWidth = page ? page->BodySize().width() : kLandscapeWidth;
  Pg7MoveComment = false;
  TMemoObject* line = F.Memo(QStringLiteral("Pg7TbABPMLine"));
  TMemoObject* group = F.Memo(QStringLiteral("Pg7CellHead0"));
  double groupWidth = 0;
  // j counts printed positions while column runs over the enum; the two drift apart at the first
  // column left out.
  int j = 0;
  for (int column = 0; column < kColumns; ++column) {
    if (!Page7SetupRec.Columns[column]) continue;
    ++j;
    TMemoObject* cell = F.Memo(HeadName(j));
    if (!cell) continue;
    cell->Text = TranslateText(ColumnNames[column].data());
    cell->Visible = true;
    if (column == colComment) {
      // The comment column takes whatever width is left. On a band 1046.9 wide it keeps 226.2 at
      // position 21 and stays; at position 22 it would get 184.6, so the comments move below.
      cell->Rect.setWidth(bandWidth - cell->Rect.left());
      if (line) line->Rect.setWidth(bandWidth);
      if (cell->Rect.width() <= 200) {
        // Too narrow: the comments take a line of their own under their row.
        Pg7Width = cell->Rect.left();
        if (line) line->Rect.setWidth(Pg7Width);
        Pg7MoveComment = true;
        cell->Visible = false;
        // Taken only once: by the time the header is repeated, FillRow may have doubled the band's
        // height for a row with a comment.
        if (Pg7StrHeight == 0)
          if (TReportBand* band = F.Template().FindBand(QStringLiteral("Pg7MasterData1"))) Pg7StrHeight = band->Height;
      }
    }
    if (column == colSYS && group) {
      group->Text = TranslateText("Pressure");
      group->Rect.moveTopLeft(cell->Rect.topLeft());
      group->Visible = true;
    }
    // Sums the printed pressure columns only: four of them give 166.4, and six with both _A
    // columns give 249.6.
    if (column >= colSYS && column <= colPP) groupWidth += cell->Rect.width();
  }
  if (group) group->Rect.setWidth(groupWidth);
  // The flag keeps the doubling to the first call, from 22.7 to 45.4; without it the running
  // header would grow with each repeated table header.
  if (!Page7SetupRec.IsTab1Printed) {
    // Later pages keep more room under the running header.
    if (TReportBand* header = F.Template().FindBand(QStringLiteral("Pg7PageHeader1"))) header->Height *= 2;
    Page7SetupRec.IsTab1Printed = true;
  }
  return TranslateText("ABPM Data");
}

QString TReportTablePage::FillRow() {
  const int32_t h = F.FileHandle;
  const std::vector<int32_t>& rows = Page7SetupRec.RepMeasNums;
  // Set on each call from the same list, so the data set ends with the last listed reading.
  F.frxUserDataSet1->Count = static_cast<int>(rows.size());
  TReportBand* band = F.Template().FindBand(QStringLiteral("Pg7MasterData1"));
  // A record without rows prints the headers and no row.
  if (band) band->Visible = !rows.empty();
  const int record = F.frxUserDataSet1->RecNo;
  if (rows.empty() || record < 0 || record >= static_cast<int>(rows.size())) return QString();
  // RecNo counts from 0 and the list holds library numbers from 1. With events or readings left
  // out the two differ by more than one, so only idx may go to the library.
  const int32_t idx = rows[static_cast<size_t>(record)];
  TMeasRecLib rec;
  if (!GetMeasRec(h, idx, &rec)) return QString();
  const bool isReading = GetMeasType(h, idx) == 1;
  const QString comment = FromLibText(rec._Comment).trimmed();

  TMemoObject* first = F.Memo(CellName(1));
  TMemoObject* second = F.Memo(CellName(2));
  if (Pg7MoveComment && band && first && second) {
    // A row with a comment becomes two lines high, 34 instead of 17. The first two cells stretch
    // over both lines, and the comment fits in to the right of them.
    const double height = comment.isEmpty() ? Pg7StrHeight : 2 * Pg7StrHeight;
    band->Height = height;
    first->Rect.setHeight(height);
    second->Rect.setHeight(height);
  }

  TPictureObject* cause = F.Template().Find<TPictureObject>(QStringLiteral("Pg7Pict1"));
  TPictureObject* position = F.Template().Find<TPictureObject>(QStringLiteral("Pg7Pict2"));
  TMemoObject* message = F.Memo(QStringLiteral("Pg7CellMsg"));
  // The objects are reused for each row, so an icon of the previous row would otherwise show again
  // where this one has none.
  for (TPictureObject* picture : {cause, position})
    if (picture) {
      picture->Visible = false;
      picture->Picture = nullptr;
    }

  int j = 0;
  for (int column = 0; column < kColumns; ++column) {
    if (!Page7SetupRec.Columns[column]) continue;
    ++j;
    TMemoObject* cell = F.Memo(CellName(j));
    if (!cell) continue;
    // Fill, visibility and alignment are reset for the same reason: a colour or a hidden comment
    // must not carry over to the next row.
    cell->Fill = QColor();
    cell->Visible = true;
    cell->HAlign = THAlign::Center;
    // The number cell is skipped because its text is the expression that calls this method; its
    // number is the return value.
    if (column != colNo) cell->Text = CellText(column, idx, rec, isReading);
    const auto placePicture = [&](TPictureObject* picture, const QPixmap& pixmap) {
      if (!picture) return;
      // Uses the height of one line, not of the band, so the icon stays level with the values when
      // a comment line follows.
      picture->Rect = QRectF(cell->Rect.left(), 0, cell->Rect.width(), kRowHeight);
      picture->Picture = CellPicture(pixmap, picture->Rect.size());
      picture->Visible = picture->Picture != nullptr;
    };
    switch (column) {
      case colTime:
        if (!isDayTime(h, idx)) cell->Fill = QColor(192, 192, 192);
        break;
      case colCaus:
        // With number codes chosen CellText writes the code instead, so a cell gets either the
        // icon or the number.
        if (!F.NumCodeCauseAndPosition && isReading) placePicture(cause, GetMeasCauseBitmap(rec._MeasCause, iskSmall));
        break;
      case colPos:
        if (!F.NumCodeCauseAndPosition && isReading) {
          const int16_t code = GetBodyPosition(h, idx);
          // Only the low seven bits are the position code: 0x82 gives 2. CellText masks it in the
          // same way, so icon and number agree.
          if (GetCurrentWizardState() == 0) placePicture(position, GetBodyPositionBitmap(code & 0x7f, iskSmall));
        }
        break;
      case colSYS:
      case colDIA: {
        // The message is set once per row, in the SYS pass, and spans five columns from there. It
        // names the event or, for a failed reading, gives the error code and its short text.
        if (column == colSYS && message) {
          message->Visible = false;
          message->Rect = QRectF(cell->Rect.left(), 0, 5 * cell->Rect.width(), kRowHeight);
          if (!isReading) {
            const int type = rec._EvtType;
            // An event type outside the table gets an empty name instead of an index past the
            // array's end.
            const char* typeName = type >= 0 && type < kEventTypeCount ? EventTypeNames[type] : "";
            message->Text = QStringLiteral(" <") + TranslateText(typeName) + QLatin1Char('>');
            message->Visible = true;
          } else if (rec._ERR != 0) {
            message->Text = QLatin1Char(' ') + FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") +
                            TranslateText(FromLibText(rec._MonErrStrShrt));
            message->Visible = true;
          }
        }
        // Outside the limits of the reading's period: light red. A value the reading lacks is not judged.
        const float v = GetCorrectedMeasValueR(h, idx, ColumnValue(column));
        if (GetCurrentWizardState() != 0) break;
        const TAnalyseSettings& s = F.FAnalyseSettings;
        const bool spec = isSpecTime(h, idx) != SFX_FALSE;
        const bool day = isDayTime(h, idx) != SFX_FALSE;
        int lo, hi;
        if (column == colSYS) {
          // Special time goes before day and night: a reading inside it is judged by the special
          // limits whatever isDayTime says.
          lo = spec ? s.HBnd_iSYS_Min_Spec : day ? s.HBnd_iSYS_Min_Day : s.HBnd_iSYS_Min_Night;
          hi = spec ? s.HBnd_iSYS_Max_Spec : day ? s.HBnd_iSYS_Max_Day : s.HBnd_iSYS_Max_Night;
        } else {
          lo = spec ? s.HBnd_iDIA_Min_Spec : day ? s.HBnd_iDIA_Min_Day : s.HBnd_iDIA_Min_Night;
          hi = spec ? s.HBnd_iDIA_Max_Spec : day ? s.HBnd_iDIA_Max_Day : s.HBnd_iDIA_Max_Night;
        }
        // A value equal to a limit stays unmarked: with limits of 90 and 140, 140 is left plain
        // and 140.5 is coloured.
        if (v > hi || v < lo) cell->Fill = QColor(255, 169, 148);
        break;
      }
      case colComment:
        cell->HAlign = THAlign::Left;
        // Starts from the one-line place up to the page's right edge; the branch below overrides
        // it when comments have their own line.
        if (TReportPage* page = F.Template().FindPage(QStringLiteral("Page7")))
          cell->Rect = QRectF(cell->Rect.left(), 0, page->BodySize().width() - cell->Rect.left(), kRowHeight);
        if (Pg7MoveComment) {
          if (comment.isEmpty()) {
            cell->Visible = false;
          } else if (second) {
            // The second cell ends at 71.9. With the table ending at 862.3 the comment gets a
            // width of 790.4, in the lower half of the doubled row.
            const double left = second->Rect.left() + second->Rect.width();
            cell->Rect = QRectF(left, Pg7StrHeight, Pg7Width - left, Pg7StrHeight);
          }
        }
        break;
      default:
        break;
    }
  }
  // Becomes the text of the first cell; a number of 0 is printed as blank.
  return rec._MeasNum == 0 ? QString() : QString::number(rec._MeasNum);
}

// Gives the text of one cell, where an empty string means a blank cell. It changes nothing on the
// page, while icons, colours and placement are left to FillRow.
QString TReportTablePage::CellText(int column, int32_t idx, const TMeasRecLib& r, bool isReading) {
  const int32_t h = F.FileHandle;
  const TValue kind = ColumnValue(column);
  switch (column) {
    case colTime:
      return MinutesToClockText(r._Time);
    case colCaus:
      return F.NumCodeCauseAndPosition && isReading ? QString::number(r._MeasCause) : QString();
    case colPos: {
      if (!F.NumCodeCauseAndPosition) return QString();
      const int16_t code = GetBodyPosition(h, idx);
      return GetCurrentWizardState() == 0 ? QString::number(code & 0x7f) : QString();
    }
    case colAct:
    case colNmv:
      // Motion values need both checks: the record must hold motion data, and the data must be
      // valid for this reading.
      return IsMAPdataInFile(h) && IsMAPdataValid(h, idx) ? ValueText(h, idx, kind) : QString();
    case colSYS:
    case colMBP:
    case colDIA:
    case colPP:
    case colHR:
    case colDP:
      return ValueText(h, idx, kind);
    case colSYS_A:
    case colDIA_A:
    case colRWTT:
    case colPWVao:
    case colAIx:
    case coldPdt:
    case colSYSao:
      // These kinds are asked for their validity first, while the basic pressures and the pulse
      // above rely on ValueText alone to come out empty.
      return IsValueValid(h, idx, kind) ? ValueText(h, idx, kind) : QString();
    case colAIxao:
    case colPPA:
    case colED:
    case colSEVR:
      // The central values go together: all or none.
      return IsValueValid(h, idx, viAIxao) ? ValueText(h, idx, kind) : QString();
    case colQ:
      // An event has no quality of its own: its cell stays empty.
      if (!isReading) return QString();
      // The length is passed along with the data, so the text does not depend on a terminating
      // zero.
      return QString::fromLatin1(QualityMark(r._Quality).data(), static_cast<int>(QualityMark(r._Quality).size()));
    case colEX:
      return FromLibText(r._EditStatus);
    case colComment: {
      const QString comment = FromLibText(r._Comment).trimmed();
      // On a line of its own the comment has no column header above it, so it brings its caption
      // along.
      if (Pg7MoveComment && !comment.isEmpty()) return TranslateText("Comment") + QStringLiteral(": ") + comment;
      return comment;
    }
    default:
      return QString();
  }
}

}  // namespace pulvo
