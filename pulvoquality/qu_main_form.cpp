/*
 * Builds the window and runs each measurement through ExecuteMeasure, which clears the old
 * reading, calls RunMeasurement and then GetLastBPData, and shows the outcome as values or as an
 * error, followed by the curves and signal display. The constructor fills in three of the four
 * replaceable functions. RunMeasurement stays empty until it is set from outside, and without it a
 * measurement counts as failed. FShown keeps the values last shown, so that the column widths can
 * be worked out again whenever the size changes.
 */
#include "qu_main_form.h"

#include "controls/signals/plot_chart.h"
#include "controls/signals/reading_curves.h"
#include "controls/signals/signal_panels.h"
#include "ui/about_prog_form.h"
#include "ui/drawn_icons.h"
#include "ui/screen_fit.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <QVBoxLayout>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// Read when a measurement starts, by the function ConnectQualityWindow installs, so it may be set
// after the window is built.
bool FSingleMode = false;
const QString kNoValue = QStringLiteral(" --- ");

// The name's position in the icon list is the number to draw; an unknown name gives an empty icon.
QIcon ActionIcon(const char* name) {
  const int index = MainActionIconNames().indexOf(QLatin1String(name));
  return index < 0 ? QIcon() : QIcon(DrawMainActionIcon(index, 32));
}

}  // namespace

bool SingleMode() { return FSingleMode; }
void SetSingleMode(bool on) { FSingleMode = on; }
// Expects the arguments without the program's name. Case matters, and a switch in second place
// does not count.
bool ParseSingleMode(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first() == QLatin1String("/singlemode");
}

TFrmQuMain::TFrmQuMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmQuMain"));
  setWindowTitle(QStringLiteral("PulvoQual"));
  actMeasure = new QAction(ActionIcon("Downloads"), TranslateText("Measure"), this);
  actRepeat = new QAction(ActionIcon("Upload"), TranslateText("Repeat"), this);
  actHelp = new QAction(ActionIcon("help"), TranslateText("Help"), this);
  actExit = new QAction(ActionIcon("exit"), TranslateText("Exit"), this);
  connect(actMeasure, &QAction::triggered, this, [this] { ExecuteMeasure(true); });
  connect(actRepeat, &QAction::triggered, this, [this] { ExecuteMeasure(false); });
  connect(actHelp, &QAction::triggered, this, [] { TAboutProgForm::OpenPDFHelp(ExeDir() + TranslateText("Pulvo_UG_En.pdf")); });
  connect(actExit, &QAction::triggered, this, &QWidget::close);

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);

  // The control panel: the picture and the four buttons.
  auto* control = new QWidget(central);
  auto* controlColumn = new QVBoxLayout(control);
  auto* picture = new QLabel(control);
  picture->setPixmap(DrawLogo(QSize(300, 72)));
  controlColumn->addWidget(picture);
  const auto button = [&](QAction* action, const char* caption) {
    auto* b = new QToolButton(control);
    b->setDefaultAction(action);
    // setDefaultAction has just put the action's own short text on the button, so the caption must
    // follow it.
    b->setText(TranslateText(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(32, 32));
    // At least as wide as the caption in the interface language (and its bold when focused).
    QFont bold = b->font();
    bold.setBold(true);
    const int boldText = QFontMetrics(bold).horizontalAdvance(b->text());
    // The size hint is for the normal font, so the extra width of the bold text is added. With a
    // hint of 310 and texts of 260 normal and 280 bold, the minimum is 330; a hint of 250 gives
    // 270, raised to 300.
    b->setMinimumSize(std::max(300, b->sizeHint().width() + boldText - b->fontMetrics().horizontalAdvance(b->text())), 44);
    b->setFocusPolicy(Qt::StrongFocus);
    b->installEventFilter(this);
    // A tool button takes over its action's text again at each change, even when the action is
    // just enabled or disabled, so the caption is put back.
    connect(action, &QAction::changed, b, [b, caption] { b->setText(TranslateText(caption)); });
    controlColumn->addWidget(b);
    return b;
  };
  btnMeasure = button(actMeasure, N_("Connect to the monitor and measure"));
  btnRepeat = button(actRepeat, N_("Measure"));
  btnHelp = button(actHelp, N_("Help"));
  btnExit = button(actExit, N_("Exit"));
  controlColumn->addStretch(1);
  row->addWidget(control);

  auto* right = new QWidget(central);
  auto* rightColumn = new QVBoxLayout(right);
  PanelBPParams = new QGroupBox(TranslateText("BP Parameters"), right);
  GridBPParams = new QTableWidget(2, TQualParamsAndSignals::kCount, PanelBPParams);
  GridBPParams->horizontalHeader()->hide();
  GridBPParams->verticalHeader()->hide();
  GridBPParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridBPParams->setSelectionMode(QAbstractItemView::NoSelection);
  GridBPParams->setFocusPolicy(Qt::NoFocus);
  GridBPParams->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridBPParams->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridBPParams->setFixedHeight(2 * 32 + 4);
  // The layout can change the grid's width apart from the window's own resize event, so the grid
  // is watched too.
  GridBPParams->installEventFilter(this);
  for (int r = 0; r < 2; ++r) GridBPParams->setRowHeight(r, 32);
  QFont big = GridBPParams->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  GridBPParams->setFont(big);
  auto* params = new QVBoxLayout(PanelBPParams);
  params->addWidget(GridBPParams);
  rightColumn->addWidget(PanelBPParams);

  PanelSignals = new QWidget(right);
  auto* curves = new QHBoxLayout(PanelSignals);
  CurveChart = new TPlotChart(PanelSignals);
  PressureChart = new TPlotChart(PanelSignals);
  CurveChart->Title = TranslateText("Oscil. curve");
  PressureChart->Title = TranslateText("Pressure");
  CurveChart->setToolTip(TranslateText("Show oscil. curve"));
  PressureChart->setToolTip(TranslateText("Show pressure dynamics for current reading"));
  PrepareReadingCurveCharts(PressureChart, CurveChart);
  CurveChart->setMinimumHeight(180);
  PressureChart->setMinimumHeight(180);
  curves->addWidget(CurveChart, 1);
  curves->addWidget(PressureChart, 1);
  rightColumn->addWidget(PanelSignals);
  StatusLine = new QLabel(right);
  StatusLine->setWordWrap(true);
  rightColumn->addWidget(StatusLine);
  BigSignalPanel = new QWidget(right);
  BigSignalPanel->setMinimumHeight(260);
  auto* host = new QVBoxLayout(BigSignalPanel);
  host->setContentsMargins(0, 0, 0, 0);
  rightColumn->addWidget(BigSignalPanel, 1);
  row->addWidget(right, 1);
  setCentralWidget(central);
  // As the design wants it where the screen has room, else as high as the screen leaves it.
  resize(FirstWindowSize(QSize(1100, 760)));

  PanelSignals->hide();
  ShowValues(TQualParamsAndSignals::CreateEmpty());
  actRepeat->setEnabled(false);
  // The leading :: is needed: the bare name would mean the member being assigned here.
  GetLastBPData = [](TMeasRecLib& rec) { return ::GetLastBPData(&rec) != SFX_FALSE; };
  OpenReadingProcess = [] { return ::OpenCurrentMeasProcess(); };
  CloseMonitor = [] { ::CloseCurrMonitor(); };
  StyleButtons();
}

TFrmQuMain::~TFrmQuMain() = default;

void TFrmQuMain::SetStatus(const QString& text, const QColor& color) {
  QPalette p = StatusLine->palette();
  p.setColor(QPalette::WindowText, color);
  StatusLine->setPalette(p);
  StatusLine->setText(text);
}

// FShown must be set before FitColumns reads it. GetQualParam counts from 1, hence c + 1. The
// table owns its items, and setItem deletes the one it replaces.
void TFrmQuMain::ShowValues(const TQualParamsAndSignals& values) {
  FShown = values;
  for (int c = 0; c < TQualParamsAndSignals::kCount; ++c) {
    const TQualParam q = values.GetQualParam(c + 1);
    auto* name = new QTableWidgetItem(q.Name);
    auto* value = new QTableWidgetItem(values.Valid() ? QString::number(q.Value) : kNoValue);
    name->setTextAlignment(Qt::AlignCenter);
    value->setTextAlignment(Qt::AlignCenter);
    GridBPParams->setItem(0, c, name);
    GridBPParams->setItem(1, c, value);
  }
  FitColumns();
}

void TFrmQuMain::FitColumns() {
  // The auscultatory pair is in view only when the reading has it.
  const int k = FShown.Valid() && FShown.HasAuscultatoryValues() ? 6 : 4;
  // With a width of 602 and no auscultatory pair, each column gets 600 / 4 = 150, so the last two
  // start at 600, beyond the view, and no scroll bar leads there. With the pair, all six get 100.
  const int width = std::max((GridBPParams->width() - 2) / k, 1);
  for (int c = 0; c < TQualParamsAndSignals::kCount; ++c) GridBPParams->setColumnWidth(c, width);
}

void TFrmQuMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FitColumns();
}

// The panel must be shown before this call, or only the fill with -1 (no record) takes place.
// isHidden asks about the panel's own state, so a window not yet on screen does not stop the
// drawing. The record opened here is freed once both charts are filled.
void TFrmQuMain::DrawCurves() {
  FillReadingCurves(-1, PressureChart, CurveChart);
  if (PanelSignals->isHidden()) return;
  const int32_t p = OpenReadingProcess ? OpenReadingProcess() : -1;
  FillReadingCurves(p, PressureChart, CurveChart);
  if (p != -1) ::FreeMeasProcess(p);
}

void TFrmQuMain::BuildSignalDisplay() {
  delete BPSignalPanels;
  BPSignalPanels = new TBPSignalPanels(BigSignalPanel, true, 0, bpspwmAuto, true);
  BPSignalPanels->Init();
  BPSignalPanels->FillData(1);
  BPSignalPanels->show();
}

void TFrmQuMain::ExecuteMeasure(bool reopen) {
  SetStatus(QString(), palette().color(QPalette::ButtonText));
  ShowValues(TQualParamsAndSignals::CreateEmpty());
  PanelSignals->hide();
  delete BPSignalPanels;
  // BuildSignalDisplay deletes this pointer again, and a failed measurement never reaches it, so
  // it must not keep the old address.
  BPSignalPanels = nullptr;
  // Both actions stay off until the end, so that events handled during the measurement cannot
  // start a second one. processEvents lets the cleared window be painted first.
  actMeasure->setEnabled(false);
  actRepeat->setEnabled(false);
  QCoreApplication::processEvents();

  bool success = false;
  // Calling an empty std::function throws, so each one is tested before its call.
  if (RunMeasurement && RunMeasurement(reopen)) {
    TMeasRecLib rec;
    if (GetLastBPData && GetLastBPData(rec)) {
      // Gives, for example, "Error E07: Weak signal". The grid keeps the dashes set at the start.
      if (rec._ERR != eiOK)
        SetStatus(TranslateText("Error") + u' ' + FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") +
                      TranslateText(FromLibText(rec._MonErrStrShrt)),
                  Qt::red);
      else
        ShowValues(TQualParamsAndSignals::CreateForOnline(rec));
      // Reached with a device error as well: such a reading still has curves to show and counts as
      // a success. The panel comes first because DrawCurves stops early while it is hidden.
      PanelSignals->show();
      DrawCurves();
      BuildSignalDisplay();
      success = true;
    }
  }
  // After a success the monitor stays open for "Repeat". After a failure it is closed and "Repeat"
  // stays off, which leaves "Measure", the way that opens it anew.
  if (!success && CloseMonitor) CloseMonitor();
  actMeasure->setEnabled(true);
  actRepeat->setEnabled(success);
}

// Only looks on: the event still goes to the base class, whose answer is returned.
bool TFrmQuMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridBPParams && event->type() == QEvent::Resize) FitColumns();
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) StyleButtons();
  return QMainWindow::eventFilter(watched, event);
}

// All four are set each time, so the button that lost the focus goes back to normal.
void TFrmQuMain::StyleButtons() {
  // The focused button shows bold text in the highlight colour, the others normal text.
  for (QToolButton* b : {btnMeasure, btnRepeat, btnHelp, btnExit}) {
    QFont f = b->font();
    f.setBold(b->hasFocus());
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, b->hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    b->setPalette(p);
  }
}

}  // namespace pulvo
