/*
 * Puts a toolbar, a status bar and an export menu round the preview control and shows them as a
 * modal window. The constructor sets only window properties; BuildContents creates the controls
 * later, so ShowReport makes sure they exist before it hands over the report. Commands go to the
 * preview, and its PageChanged signal brings the page field, buttons and status text up to date.
 * Zoom has no such signal, so code here that changes it calls ShowZoom afterwards. Exports run
 * through the filters of the export module, which can be set before or after the controls are
 * built.
 */
#include "report/report_preview_form.h"

#include "report/frx_form.h"
#include "ui/ext_interface.h"
#include "ui/message_box.h"
#include "ui/window_shortcuts.h"
#include "util/translate.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace pulvo {

namespace {

// Pictures of the report-view image list.
enum TViewImage { kLast = 0, kNext, kPrior, kFirst, kZoomOut, kZoomIn, kPrint, kExport, kFind, kClose };

// The index is a position in the shared image list, so the enum above must keep that list's order.
// A list that is too short gives an empty icon, and the action still works by its caption.
QIcon ViewIcon(int index) {
  const auto& images = TdmExtInterface::Instance().ReportViewImages32();
  return index < images.size() ? QIcon(images[index]) : QIcon();
}

}  // namespace

// No control exists after this; members such as Preview and Edit2 may be used only once
// BuildContents has run.
TReportPreviewForm::TReportPreviewForm(TFrxForm* exports, QWidget* parent)
    : TDeferredContents<QDialog>(parent), FExports(exports) {
  setWindowTitle(TranslateText("Report Preview"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowMaximized);
  resize(1024, 768);
}

void TReportPreviewForm::BuildContents() {
  const auto action = [this](const char* caption, int image, const QKeySequence& key = {}) {
    auto* a = new QAction(ViewIcon(image), TranslateText(caption), this);
    a->setToolTip(TranslateText(caption));
    a->setShortcut(key);
    // Adding the action to the window itself keeps its shortcut working without a toolbar button.
    // The export action depends on this: the toolbar holds a menu button in its place.
    addAction(a);
    return a;
  };
  PrintAction = action(N_("Print"), kPrint, QKeySequence(Qt::CTRL | Qt::Key_P));
  FindAction = action(N_("Find"), kFind, QKeySequence(Qt::CTRL | Qt::Key_F));
  ExportAction = action(N_("Export..."), kExport, QKeySequence(Qt::CTRL | Qt::Key_E));
  ZoomInAction = action(N_("Zoom In"), kZoomIn);
  ZoomOutAction = action(N_("Zoom Out"), kZoomOut);
  FirstPageAction = action(N_("First Page"), kFirst);
  PriorPageAction = action(N_("Prior Page"), kPrior);
  NextPageAction = action(N_("Next Page"), kNext);
  LastPageAction = action(N_("Last Page"), kLast);
  CloseAction = action(N_("Close"), kClose);

  TBToolbar1 = new QToolBar(this);
  TBToolbar1->setFixedHeight(38);
  TBToolbar1->setIconSize(QSize(32, 32));
  QFont toolFont(QStringLiteral("Tahoma"));
  toolFont.setPixelSize(11);
  TBToolbar1->setFont(toolFont);
  TBToolbar1->addAction(PrintAction);
  ReportExportMenu = new QMenu(this);
  tbsExport = new QToolButton(TBToolbar1);
  tbsExport->setIcon(ViewIcon(kExport));
  tbsExport->setToolTip(TranslateText("Export..."));
  tbsExport->setMenu(ReportExportMenu);
  // A click opens the menu at once, as the button has no action of its own.
  tbsExport->setPopupMode(QToolButton::InstantPopup);
  TBToolbar1->addWidget(tbsExport);
  TBToolbar1->addAction(FindAction);
  TBToolbar1->addSeparator();
  TBToolbar1->addAction(ZoomInAction);
  TBToolbar1->addSeparator();
  ComboBox2 = new QComboBox(TBToolbar1);
  ComboBox2->setEditable(true);
  // A typed zoom such as 110% is applied without becoming a new entry of the list.
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  ComboBox2->setToolTip(TranslateText("Zoom"));
  ComboBox2->setFont(toolFont);
  for (const char* item : {"25%", "50%", "75%", "100%", "150%", "200%"}) ComboBox2->addItem(QLatin1String(item));
  // ApplyZoomText recognises these two entries by comparing the translated text, so both places
  // must use the same source strings.
  ComboBox2->addItem(TranslateText("Page Width"));
  ComboBox2->addItem(TranslateText("Whole Page"));
  ComboBox2->setEditText(QStringLiteral("100%"));
  ComboBox2->setMinimumWidth(110);
  TBToolbar1->addWidget(ComboBox2);
  TBToolbar1->addSeparator();
  TBToolbar1->addAction(ZoomOutAction);
  TBToolbar1->addSeparator();
  TBToolbar1->addAction(FirstPageAction);
  TBToolbar1->addAction(PriorPageAction);
  TBToolbar1->addSeparator();
  Edit2 = new QLineEdit(QStringLiteral("1"), TBToolbar1);
  Edit2->setToolTip(TranslateText("Page Number"));
  Edit2->setFont(toolFont);
  Edit2->setFixedWidth(50);
  TBToolbar1->addWidget(Edit2);
  TBToolbar1->addAction(NextPageAction);
  TBToolbar1->addAction(LastPageAction);
  TBToolbar1->addSeparator();
  TBToolbar1->addAction(CloseAction);

  Preview = new TReportPreview(this);
  StatusBar1 = new QStatusBar(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(TBToolbar1);
  layout->addWidget(Preview, 1);
  layout->addWidget(StatusBar1);

  connect(PrintAction, &QAction::triggered, Preview, [this] { Preview->Print(); });
  connect(FindAction, &QAction::triggered, this, &TReportPreviewForm::FindExecute);
  connect(ExportAction, &QAction::triggered, this, &TReportPreviewForm::PopupExportMenu);
  connect(ZoomInAction, &QAction::triggered, this, [this] {
    // The step starts from the factor in effect, also in a fit mode, which SetZoom then leaves: a
    // page width of 83 % becomes 108 %. Zooming out from 25 % stops at the preview's lower limit
    // of 10 %.
    Preview->SetZoom(Preview->Zoom() + 0.25);
    ShowZoom();
  });
  connect(ZoomOutAction, &QAction::triggered, this, [this] {
    Preview->SetZoom(Preview->Zoom() - 0.25);
    ShowZoom();
  });
  connect(FirstPageAction, &QAction::triggered, Preview, &TReportPreview::First);
  connect(PriorPageAction, &QAction::triggered, Preview, &TReportPreview::Prior);
  connect(NextPageAction, &QAction::triggered, Preview, &TReportPreview::Next);
  connect(LastPageAction, &QAction::triggered, Preview, &TReportPreview::Last);
  connect(CloseAction, &QAction::triggered, this, &QDialog::accept);
  // Choosing a list entry and pressing Enter in the field are separate signals, and both apply the
  // text.
  connect(ComboBox2, &QComboBox::activated, this, [this](int) { ApplyZoomText(); });
  connect(ComboBox2->lineEdit(), &QLineEdit::returnPressed, this, &TReportPreviewForm::ApplyZoomText);
  connect(Edit2, &QLineEdit::returnPressed, this, &TReportPreviewForm::ApplyPageText);
  connect(Preview, &TReportPreview::PageChanged, this, &TReportPreviewForm::PageChanged);
  // A click on the pages puts the cursor in the page field, so a page number can be typed right
  // away.
  connect(Preview, &TReportPreview::PreviewMouseDown, this, [this] {
    if (Edit2->isEnabled()) Edit2->setFocus();
  });
  // The wheel turns the pages wherever the mouse is in the window.
  for (QWidget* w : {static_cast<QWidget*>(TBToolbar1), static_cast<QWidget*>(StatusBar1)}) w->installEventFilter(this);
  // The page number and zoom fields keep the window's keys: a line edit takes Ctrl+E (end of line) for
  // itself, and the page field has the focus whenever the preview is clicked.
  KeepShortcutsOverTextFields(this, {PrintAction, FindAction, ExportAction});
  // Comes last because the menu and the preview must exist by now. Without a report the navigation
  // buttons start disabled.
  BuildExportMenu();
  UpdateNavigation();
}

void TReportPreviewForm::SetExportModule(TFrxForm* exports) {
  FExports = exports;
  // Before the controls are built there is no menu to fill; BuildContents then fills it from the
  // stored pointer.
  if (ContentsBuilt()) BuildExportMenu();
}

void TReportPreviewForm::ShowReport(std::shared_ptr<const report::TPreparedReport> report) {
  // Must come first, since it creates the preview used on the next line. The call returns when the
  // window is closed, and the preview keeps its share of the report after that.
  EnsureContents();
  Preview->SetReport(std::move(report));
  exec();
}

void TReportPreviewForm::BuildExportMenu() {
  // Clearing first lets the menu be rebuilt for another module without doubled entries; a null
  // module leaves it empty. The entries hold plain pointers to the filters, so the module must
  // outlive them or be replaced through SetExportModule.
  ReportExportMenu->clear();
  if (!FExports) return;
  struct Item {
    const char* name;
    const char* caption;
    report::TReportExportFilter* filter;
  };
  const Item items[] = {
      {"ExportPDF_OLD", N_("PDF file"), FExports->ExportPDF},
      {"ExportHTML_OLD", N_("HTML file"), FExports->ExportHTML},
      {"ExportExcel_OLD", N_("Excel Spreadsheet (OLE)"), FExports->ExportXLS},
      {"ExportWord_OLD", N_("RTF file"), FExports->ExportRTF},
      {"ExportODTable_OLD", N_("Open Document Spreadsheet"), FExports->ExportODS},
      {"ExportODText_OLD", N_("Open Document Text"), FExports->ExportODT},
      {"ExportBMP_OLD", N_("BMP image"), FExports->ExportBMP},
      {"ExportJPEG_OLD", N_("JPEG image"), FExports->ExportJPEG},
      {"ExportTIFF_OLD", N_("TIFF image"), FExports->ExportTIFF},
      {"ExportGIF_OLD", N_("GIF Image"), FExports->ExportGIF},
      {"ExportPNG", N_("PNG image"), FExports->ExportPNG},
      {"XML1", N_("XML"), FExports->ExportXML},
      {"Word1", N_("Word (OLE)"), FExports->ExportDOCX},
  };
  for (const Item& item : items) {
    QAction* a = ReportExportMenu->addAction(TranslateText(item.caption));
    a->setObjectName(QLatin1String(item.name));
    // The pointer is copied because the handler runs long after the local table is gone; capturing
    // the item by reference would leave it dangling.
    report::TReportExportFilter* filter = item.filter;
    connect(a, &QAction::triggered, this, [this, filter] {
      // The report is looked up at the click, so one menu serves whichever report is shown then.
      // The result is not needed here, as the filter reports its own errors when its dialog is on.
      if (Preview->Report()) filter->Export(*Preview->Report(), this);
    });
  }
}

// Shows the factor in effect as a whole percentage, so a factor of 0.625 reads 63%.
void TReportPreviewForm::ShowZoom() { ComboBox2->setEditText(QString::number(qRound(Preview->Zoom() * 100)) + QLatin1Char('%')); }

void TReportPreviewForm::ApplyZoomText() {
  const QString text = ComboBox2->currentText();
  if (text == TranslateText("Page Width")) {
    Preview->SetZoomMode(TReportPreview::TZoomMode::PageWidth);
  } else if (text == TranslateText("Whole Page")) {
    Preview->SetZoomMode(TReportPreview::TZoomMode::WholePage);
  } else {
    // Takes what stands before the percent sign, so "150", "150%" and "150 %" all give 150. The
    // number is read by the user's locale, which decides the decimal separator.
    const QString number = text.section(QLatin1Char('%'), 0, 0).trimmed();
    bool ok = false;
    const double value = QLocale().toDouble(number, &ok);
    if (ok && value > 0) Preview->SetZoom(value / 100);
    else ShowMessageBox(TranslateText("Invalid zoom value"), TranslateText("Warning"), MB_ICONWARNING);
  }
  // Runs after failures too: a rejected entry gives way to the real zoom, 5000 becomes the limit
  // of 1000%, and the name of a fit mode is replaced by its factor.
  ShowZoom();
}

void TReportPreviewForm::ApplyPageText() {
  bool ok = false;
  const int page = Edit2->text().trimmed().toInt(&ok);
  // Only text that is no whole number is refused; 0 or a number past the end goes to the nearest
  // page through SetPageNo.
  if (ok) Preview->SetPageNo(page);
  else ShowMessageBox(TranslateText("Invalid page number"), TranslateText("Warning"), MB_ICONWARNING);
}

void TReportPreviewForm::PageChanged(int page) {
  Edit2->setText(QString::number(page));
  UpdateNavigation();
}

// Without pages both numbers are 0, which disables all four buttons and empties the status text.
// On page 3 of 3 only the first and prior buttons stay enabled.
void TReportPreviewForm::UpdateNavigation() {
  const int page = Preview->PageNo();
  const int count = Preview->PageCount();
  FirstPageAction->setEnabled(page > 1);
  PriorPageAction->setEnabled(page > 1);
  NextPageAction->setEnabled(page < count);
  LastPageAction->setEnabled(page < count);
  StatusBar1->showMessage(count > 0 ? TranslateText("Page %1 of %2").arg(page).arg(count) : QString());
}

// Places the menu just under the toolbar, one bar height and 2 pixels in from its left edge. For a
// bar 38 high at the window's corner that is x 40 and y 38; the added 1 is needed because QRect's
// bottom is its last row inside.
QPoint TReportPreviewForm::ExportMenuPosition() const {
  const QRect bar = TBToolbar1->geometry();
  return mapToGlobal(QPoint(bar.left() + bar.height() + 2, bar.bottom() + 1));
}

void TReportPreviewForm::PopupExportMenu() { ReportExportMenu->popup(ExportMenuPosition()); }

void TReportPreviewForm::FindExecute() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, TranslateText("Find"), TranslateText("Text to find:"), QLineEdit::Normal, FLastFind, &ok);
  if (!ok || text.isEmpty()) return;
  // Kept as the next proposal even when nothing is found. Confirming the same text again moves on
  // to the next page that holds it.
  FLastFind = text;
  if (!Preview->Find(text)) ShowMessageBox(TranslateText("Text not found"), TranslateText("Information"), MB_ICONINFORMATION);
}

// Each showing refreshes the status and the zoom field, which may still hold unapplied text from
// the last time, and puts the cursor in the page field.
void TReportPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateNavigation();
  ShowZoom();
  if (Edit2->isEnabled()) Edit2->setFocus();
}

// Receives wheel turns that the child widgets let through.
void TReportPreviewForm::wheelEvent(QWheelEvent* event) { Preview->ScrollByWheel(event); }

bool TReportPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    Preview->ScrollByWheel(static_cast<QWheelEvent*>(event));
    // The event ends here; passed on, it could climb to the window's own wheelEvent and scroll the
    // pages twice.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace pulvo
