// The preview window: zoom box, page field and navigation, the export menu, search and printing.
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "sample_report.h"
#include "test_app.h"
#include "ui/message_box.h"
#include "ui/tests/key_claim.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace pulvo {
namespace {

// Each test gets its own form, shown with the sample report on it. Message boxes are answered with
// OK and kept in boxes_ as "caption: text", so a test can compare the exact warnings and no box
// waits for a click.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report::testing::TestApp();
    // The handler captures this and writes to boxes_, so TearDown puts previous_ back before the
    // fixture is destroyed.
    previous_ = SetMessageBoxHandler([this](QWidget*, const QString& text, const QString& caption, unsigned) {
      boxes_ << caption + QStringLiteral(": ") + text;
      return IDOK;
    });
    form_ = std::make_unique<TReportPreviewForm>(&module_);
    form_->setWindowState(Qt::WindowNoState);
    form_->resize(900, 700);
    form_->EnsureContents();
    form_->Preview->SetReport(report::testing::SampleReport());
    form_->show();
    // A fatal failure here skips the test body, but TearDown still runs and restores the handler.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  void TearDown() override { SetMessageBoxHandler(previous_); }

  // setEditText only replaces the text; the Return key sent to the line edit is what enters it, as
  // it would be for a user.
  void TypeZoom(const QString& text) {
    form_->ComboBox2->setEditText(text);
    QTest::keyClick(form_->ComboBox2->lineEdit(), Qt::Key_Return);
  }

  // form_ is built with a pointer to module_. Members are destroyed in reverse order, so module_
  // has to stay declared before form_ to outlive it.
  TFrxForm module_;
  std::unique_ptr<TReportPreviewForm> form_;
  QStringList boxes_;
  MessageBoxHandler previous_;
};

TEST_F(PreviewTest, TheZoomBoxTakesPercentagesAndShowsTheZoomItSet) {
  struct Case {
    const char* typed;
    double zoom;
    const char* shown;
    bool warned;
  };
  // The rows share one form and build on each other: "abc" expects 0.75 because the row before it
  // set 75%. Moving a row changes what a rejected entry should leave behind.
  const Case cases[] = {
      {"150", 1.5, "150%", false},
      {"75%", 0.75, "75%", false},
      {"abc", 0.75, "75%", true},  // the zoom stays and the box shows it again
      {"200 %", 2.0, "200%", false},
  };
  for (const Case& c : cases) {
    // Without this, the warning from "abc" would still be in the list when "200 %" is checked.
    boxes_.clear();
    TypeZoom(QLatin1String(c.typed));
    EXPECT_DOUBLE_EQ(form_->Preview->Zoom(), c.zoom) << c.typed;
    EXPECT_EQ(form_->ComboBox2->currentText(), QLatin1String(c.shown)) << c.typed;
    EXPECT_EQ(boxes_, c.warned ? QStringList{QStringLiteral("Warning: Invalid zoom value")} : QStringList()) << c.typed;
  }
}

TEST_F(PreviewTest, ZoomInAddsAQuarterAlsoToTheZoomOfThePageWidthMode) {
  TypeZoom(QStringLiteral("100%"));
  form_->ZoomInAction->trigger();
  EXPECT_EQ(form_->ComboBox2->currentText(), QStringLiteral("125%"));

  form_->ComboBox2->setCurrentIndex(form_->ComboBox2->findText(QStringLiteral("Page Width")));
  // setCurrentIndex called from code does not emit activated, which Qt keeps for a choice made by
  // the user, so the test emits it itself.
  emit form_->ComboBox2->activated(form_->ComboBox2->currentIndex());
  EXPECT_EQ(form_->Preview->ZoomMode(), TReportPreview::TZoomMode::PageWidth);
  const double widthZoom = form_->Preview->Zoom();
  // The box shows the resulting percentage, not the words "Page Width". A zoom of 1.234 would show
  // as "123%".
  EXPECT_EQ(form_->ComboBox2->currentText(), QString::number(qRound(widthZoom * 100)) + QLatin1Char('%'));
  form_->ZoomInAction->trigger();
  // The step is added to the exact zoom, not to the rounded one on show: 1.234 would become 1.484,
  // not 1.48. It also ends the page width mode.
  EXPECT_DOUBLE_EQ(form_->Preview->Zoom(), widthZoom + 0.25);
  EXPECT_EQ(form_->Preview->ZoomMode(), TReportPreview::TZoomMode::Factor);
}

TEST_F(PreviewTest, NavigationButtonsFollowThePageAndThePageFieldShowsIt) {
  struct Case {
    QAction* action;
    int page;
  };
  ASSERT_EQ(form_->Preview->PageCount(), 3);
  // The first row has no action and checks the state after loading. The walk 1, 2, 3, 2, 1 meets
  // both ends, where two of the actions are disabled, and the middle page, where all four are
  // enabled.
  const Case cases[] = {
      {nullptr, 1},
      {form_->NextPageAction, 2},
      {form_->LastPageAction, 3},
      {form_->PriorPageAction, 2},
      {form_->FirstPageAction, 1},
  };
  for (const Case& c : cases) {
    if (c.action) c.action->trigger();
    EXPECT_EQ(form_->Preview->PageNo(), c.page);
    EXPECT_EQ(form_->Edit2->text(), QString::number(c.page));
    EXPECT_EQ(form_->FirstPageAction->isEnabled(), c.page > 1) << "page " << c.page;
    EXPECT_EQ(form_->PriorPageAction->isEnabled(), c.page > 1) << "page " << c.page;
    EXPECT_EQ(form_->NextPageAction->isEnabled(), c.page < 3) << "page " << c.page;
    EXPECT_EQ(form_->LastPageAction->isEnabled(), c.page < 3) << "page " << c.page;
  }

  form_->Edit2->setText(QStringLiteral("3"));
  QTest::keyClick(form_->Edit2, Qt::Key_Return);
  EXPECT_EQ(form_->Preview->PageNo(), 3);
  form_->Edit2->setText(QStringLiteral("x2"));
  QTest::keyClick(form_->Edit2, Qt::Key_Return);
  EXPECT_EQ(form_->Preview->PageNo(), 3);
  // boxes_ is not cleared in this test, so the single entry also proves that the navigation and
  // the valid "3" raised no warning. "x2" is refused as a whole, not read as 2.
  EXPECT_EQ(boxes_, QStringList{QStringLiteral("Warning: Invalid page number")});
  EXPECT_EQ(form_->Edit2->text(), QStringLiteral("x2")) << "the field keeps what was typed";
}

TEST_F(PreviewTest, CtrlEOpensTheExportMenuAndWordExportsThroughTheDocxFilter) {
  QTemporaryDir dir;
  module_.SetDefaultPathForExport(dir.path());
  module_.SetFileNameForExport(QStringLiteral("00012345"));
  for (report::TReportExportFilter* filter : module_.Filters()) filter->OpenAfterExport = false;
  QString proposed;
  // Stands in for the save dialog: it records the proposed path and answers with another name in
  // the same folder, so the checks can tell the proposal from the file really written.
  report::TReportExportFilter::SaveDialogHook() = [&](const report::TReportExportFilter& filter, const QString& path) {
    proposed = path;
    return QFileInfo(path).path() + QStringLiteral("/chosen.") + filter.Extension();
  };
  // The page number field has the focus (it takes it whenever the preview is clicked); Ctrl+E is still
  // the window's export key, not the field's end of line (the X11 key scheme binds it; under X11 the
  // field took the key). The field claims it here as it does under X11.
  form_->activateWindow();
  // A widget gets the keyboard focus only while its window is active, so this wait comes before
  // setFocus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->Edit2->setFocus();
  new test::KeyClaim(form_->Edit2, QKeySequence(QStringLiteral("Ctrl+E")));
  QTest::keyClick(form_->Edit2, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(form_->ReportExportMenu->isVisible());
  EXPECT_EQ(form_->ReportExportMenu->pos(), form_->ExportMenuPosition());
  QAction* word = form_->ReportExportMenu->findChild<QAction*>(QStringLiteral("Word1"));
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->text(), QStringLiteral("Word (OLE)"));
  form_->ReportExportMenu->hide();
  word->trigger();
  report::TReportExportFilter::SaveDialogHook() = nullptr;
  // The proposal is the name given to the module plus the extension, with the leading zeros kept.
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("00012345.docx"));
  EXPECT_EQ(module_.ExportDOCX->WrittenFile(), dir.filePath(QStringLiteral("chosen.docx")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("chosen.docx"))));
}

TEST_F(PreviewTest, FindGoesToTheNextPageHoldingTheText) {
  // The page holds "Third page", so the match ignores case.
  EXPECT_TRUE(form_->Preview->Find(QStringLiteral("third PAGE")));
  EXPECT_EQ(form_->Preview->PageNo(), 3);
  // Page 3 contains an "e" itself, yet the search lands on page 1: it begins after the current
  // page.
  EXPECT_TRUE(form_->Preview->Find(QStringLiteral("e")));
  EXPECT_EQ(form_->Preview->PageNo(), 1) << "wraps round";
  EXPECT_FALSE(form_->Preview->Find(QStringLiteral("not in the report")));
}

TEST_F(PreviewTest, PrintingDrawsEveryPageOnItsOwnPaper) {
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
  ASSERT_TRUE(form_->Preview->PrintTo(printer));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"),
                                         printer.outputFileName()});
  // This is false when pdfinfo cannot be started, so the test needs that tool on the machine.
  ASSERT_TRUE(info.waitForFinished());
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\n")))) << text.toStdString();
  // pdfinfo gives sizes in points; 842 x 595 is A4 turned sideways, the landscape page of the
  // sample.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+842 x 595")))) << text.toStdString();
}

}  // namespace
}  // namespace pulvo
