// Signal printing on generated records with raw records: the page of the examination window's panels,
// the header with the reading's values, the export name, the marks choice and what there is to print.
#include "controls/signals/signal_panels.h"
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "report_fixture.h"
#include "reports/signals_setup_form.h"
#include "settings/bp_config.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace pulvo::test {
namespace {

using report::TPreparedItem;

// Prints the signal charts of one reading and checks the prepared page, the exported PDF and the
// state left in the form and the panels. Form() opens a record, builds the examination window's
// panels on a host widget, fills them with one reading and lends them to a new print form. A print
// then leaves its page in the fixture's Printed, and Page() picks the chart titles and pictures
// out of it. Printed shows the latest print, so what a test wants to compare later has to be taken
// out before the next one.
class SignalsPrintTest : public PrintingReportTest {
 protected:
  // The examination window's panels of a record, loaded with a reading, lent to a new print form.
  TSignalsSetupForm& Form(const char* record, int row = 0) {
    const int32_t h = Open(record);
    // Row 0 asks for the first type 1 reading that has a raw record. Readings count from 1, so 0
    // cannot be mistaken for a real row.
    if (row == 0) row = FirstReadingWithRawRecord(h);
    Host = std::make_unique<QWidget>();
    Host->resize(700, 400);
    Panels = new TBPSignalPanels(Host.get(), true, h, bpspwmAuto, false);
    Host->show();
    Panels->FillData(row);
    QCoreApplication::processEvents();
    Print = std::make_unique<TSignalsSetupForm>();
    for (TBPSignalPanel* panel : Panels->Panels()) Print->BPSignalPanels->Add(panel);
    Print->SetFileH(h);
    Print->SetNumMeas(row);
    return *Print;
  }

  static int FirstReadingWithRawRecord(int32_t h, int from = 1) {
    for (int row = from; row <= GetMeasCount(h); ++row)
      if (GetMeasType(h, row) == 1 && WaveExist(h, row) != SFX_FALSE) return row;
    return 0;
  }

  // The pictures of the printed page, top to bottom, with the titles over them.
  struct TPrinted {
    QStringList Titles;
    std::vector<QRectF> Pictures;
    std::vector<std::shared_ptr<const QPicture>> Data;
  };
  // Pictures and Data grow together and share their index; the titles are collected separately in
  // the order of the page's items. Only the first page is read, and front() needs that page to
  // exist, so the layout test checks the page count before calling this.
  TPrinted Page() const {
    TPrinted page;
    for (const TPreparedItem& item : Printed.Pages.front().Items) {
      if (item.Name == QStringLiteral("MChartTitle")) page.Titles << item.Text;
      if (item.Name == QStringLiteral("Chrt")) {
        page.Pictures.push_back(item.Rect);
        page.Data.push_back(item.Picture);
      }
    }
    return page;
  }

  std::unique_ptr<QWidget> Host;
  TBPSignalPanels* Panels = nullptr;
  // Members are destroyed in reverse order, so the print form goes before the host widget that its
  // borrowed panels were built on.
  std::unique_ptr<TSignalsSetupForm> Print;
};

TEST_F(SignalsPrintTest, ThreePanelsShareThePageAndAPressurePanelBesideOneOtherTakesTwoParts) {
  struct Case {
    const char* record;
    QStringList titles;
    std::vector<int> parts;
  };
  const Case cases[] = {
      {"signals3.kvf", {QStringLiteral("Pressure 1"), QStringLiteral("ECG 1"), QStringLiteral("Tones")}, {1, 1, 1}},
      {"signals2.kvf", {QStringLiteral("Pressure 1"), QStringLiteral("ECG 1")}, {2, 1}},
  };
  for (const Case& c : cases) {
    TSignalsSetupForm& form = Form(c.record);
    form.PrintOrPreview(true);
    ASSERT_EQ(Printed.PageCount(), 1) << c.record;
    const TPrinted page = Page();
    EXPECT_EQ(page.Titles, c.titles) << c.record;
    ASSERT_EQ(page.Pictures.size(), c.parts.size()) << c.record;
    // One part is the page body without header, footer and 64 units, shared out; the title takes 24.
    const double body = 297 * 96 / 25.4 - (10 + 5) * 96 / 25.4;
    int parts = 0;
    for (int p : c.parts) parts += p;
    // Worked through: the body is 282 mm or 1065.83 units, less 19, 42.9 and 64 leaves 939.93, and
    // both cases share out 3 parts of 313.31. A one-part picture is 313.31 - 24 = 289.31 high and
    // a two-part one 2 * 289.31 = 578.62, so the 24 units count once per part and not once per
    // panel.
    const double part = (body - 19 - 42.9 - 64) / parts;
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_NEAR(page.Pictures[i].height(), c.parts[i] * (part - 24), 0.5) << c.record << " picture " << i;
      EXPECT_NEAR(page.Pictures[i].width(), 190 * 96 / 25.4, 0.5);
      ASSERT_TRUE(page.Data[i]);
      // QPicture::size() is the byte size of the recorded drawing commands, so a small value means
      // that little was drawn.
      EXPECT_GT(page.Data[i]->size(), 1000u) << "the signal is drawn";
    }
    for (std::size_t i = 1; i < page.Pictures.size(); ++i)
      EXPECT_GT(page.Pictures[i].top(), page.Pictures[i - 1].bottom()) << "one under the other";
    const QString pdf = PdfOf(Printed, QString::fromLatin1(c.record).replace(QStringLiteral(".kvf"), QStringLiteral(".pdf")));
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n"))));
  }
}

TEST_F(SignalsPrintTest, TheExportNamesTheTestAndTheReadingAndTheHeaderItsValues) {
  TSignalsSetupForm& form = Form("signals3.kvf", 7);
  const int32_t h = form.FileH();
  ASSERT_EQ(GetMeasType(h, 7), 1);
  ASSERT_NE(WaveExist(h, 7), SFX_FALSE) << "reading 7 has its raw record";
  const QString written = ExportFromPreview([&](TFrxForm& module, TReportPreviewForm& preview) {
    form.ExportModule = &module;
    form.PreviewForm = &preview;
    form.PrintOrPreview(false);
  });
  // The name joins the code printed in the header and the reading number padded to three digits: 7
  // gives 007.
  EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("00012345_007.pdf"));
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written, QStringLiteral("-")});
  TMeasRecLib rec;
  GetMeasRec(h, 7, &rec);
  // The header is expected to carry the corrected values rounded to whole numbers, so they come
  // from the corrected getter; rec supplies only the time.
  const auto value = [&](TValue kind) { return QString::number(qRound(GetCorrectedMeasValueR(h, 7, kind))); };
  const QString line = QStringLiteral("Measurement number: 7  Time: %1  SYS: %2  DIA: %3  HR: %4")
                           .arg(QString::fromStdString(rec.Time2Str()), value(viSYS), value(viDIA), value(viHRT));
  EXPECT_TRUE(form.Engine().Prepared()->PageTexts(0).contains(line)) << line.toStdString();
  // pdftotext spreads the blanks of a laid-out line: compare with single blanks.
  EXPECT_TRUE(text.simplified().contains(line.simplified())) << line.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Code: 00012345")));
  EXPECT_TRUE(text.contains(QStringLiteral("Pressure 1")));
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {written}).contains(QStringLiteral("595 x 842 pts (A4)")));
}

TEST_F(SignalsPrintTest, AFailedReadingNamesItsErrorInsteadOfValues) {
  const int32_t h = Open("signals3.kvf");
  int failed = 0;
  TMeasRecLib rec;
  // The loop ends at the first hit, before another GetMeasRec can overwrite rec, so rec still
  // holds the failed reading when its error texts are compared below.
  for (int row = 1; row <= GetMeasCount(h) && failed == 0; ++row)
    if (GetMeasType(h, row) == 1 && GetMeasRec(h, row, &rec) && rec._ERR != 0) failed = row;
  ASSERT_GT(failed, 0) << "the sample has failed readings";
  TSignalsSetupForm form;
  form.SetFileH(h);
  form.SetNumMeas(failed);
  QVariant value;
  form.FastReportGetValue(QStringLiteral("vrHeaderPatNameLab2"), value);
  const QString expected = QStringLiteral("  Unsuccessful reading: %1 (%2)")
                               .arg(FromLibText(rec._ErrCodeStr), FromLibText(rec._MonErrStrShrt));
  EXPECT_TRUE(value.toString().endsWith(expected)) << value.toString().toStdString();
  EXPECT_FALSE(value.toString().contains(QStringLiteral("SYS:")));
}

TEST_F(SignalsPrintTest, UntickedMarksPrintTheSignalsWithoutThemAndThePanelsGetThemBack) {
  TSignalsSetupForm& form = Form("signals3.kvf");
  form.FormShow();
  EXPECT_TRUE(form.cbShowMarks->isChecked());
  form.actPrint->trigger();
  // The shared pointer keeps this picture alive when the next print fills Printed again.
  const auto withMarks = Page().Data.front();
  form.cbShowMarks->setChecked(false);
  form.actPrint->trigger();
  const auto withoutMarks = Page().Data.front();
  ASSERT_TRUE(withMarks && withoutMarks);
  EXPECT_LT(withoutMarks->size(), withMarks->size()) << "the pressure picture has fewer strokes without marks";
  // The print form was lent the window's own panel objects and not copies, so a mark setting
  // changed for printing has to be undone on them.
  for (TBPSignalPanel* panel : Panels->Panels()) EXPECT_TRUE(panel->DrawMarks) << "marks are back on the window's panels";
  // Setting the option to true in memory first means that the false seen after loading can only
  // come from the stored settings.
  UserOptions.Report.ShowSignalsMarks = true;
  LoadReportSettings();
  EXPECT_FALSE(UserOptions.Report.ShowSignalsMarks) << "the choice is kept";
  EXPECT_EQ(Panels->GetItems(0)->Chart->Title, QStringLiteral("Pressure 1")) << "the chart keeps its title";
}

TEST_F(SignalsPrintTest, WithoutAVisiblePanelHoldingSamplesThereIsNothingToPrint) {
  TSignalsSetupForm empty;
  empty.FormShow();
  EXPECT_FALSE(empty.actPrint->isEnabled());
  EXPECT_FALSE(empty.actPrev->isEnabled());
  EXPECT_EQ(empty.sbRepInfoPanel0->text(), QStringLiteral("  Nothing to print!"));
  TSignalsSetupForm& form = Form("signals3.kvf");
  form.FormShow();
  EXPECT_TRUE(form.actPrint->isEnabled());
  EXPECT_EQ(form.sbRepInfoPanel0->text(), QStringLiteral("  Number of pages: 1"));
}

}  // namespace
}  // namespace pulvo::test
