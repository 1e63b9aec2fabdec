/*
 * Fills a grid from the open record and lets the user edit events and readings in it. The record
 * stays in the library: rows are read from it through the form's file handle, and edits go back to
 * it before the form is told to refresh. The selected row lives in the form as FCurMeasNum. A row
 * change stores it first, then derives the entry's kind, the enabled actions, the cursor time and
 * the two preview charts, and signals the page last. Grid row 0 holds the titles, so record entry
 * n is grid row n.
 */
#include "examination/readings_table.h"

#include "controls/bp_grid.h"
#include "exam_library.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "examination/patient_page.h"
#include "exam_status_bar.h"
#include "program_forms.h"
#include "records/lib_records.h"
#include "records/meas_defs.h"
#include "ui/ext_interface.h"
#include "ui/message_box.h"
#include "ui/system_settings_form.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

// Also sets the height of the whole widget in the side-by-side arrangement, which is five of these
// rows plus 56 pixels: 5 * 34 + 26 + 30 = 226.
constexpr int kRowHeight = 34;
constexpr int kPreviewHeight = 130;
// The value columns that an event or an error row covers with one text.
constexpr int kFirstValueColumn = 7, kLastValueColumn = 24;

// Ties a grid column to the library value shown in it. FillReadingsRows walks these entries only
// for a reading without an error.
struct TValueColumn {
  int column;
  TValue kind;
  bool onlyWhenValid;  // written only when the record holds the kind and the value is valid
};
// Columns 7 to 23 in grid order. Column 6 is written separately because rows with an error also
// get it, and column 24 holds the quality mark, which is not a library value. A column moved in
// kColumns must be moved here too, and kFirstValueColumn and kLastValueColumn must still enclose
// the block.
constexpr TValueColumn kValueColumns[] = {
    {7, viSYS, false},    {8, viSYS_A, true},  {9, viMBP, false},    {10, viDIA, false},  {11, viDIA_A, true},
    {12, viPP, false},    {13, viHRT, false},  {14, viDP, false},    {15, viRWTT, true},  {16, viPWVao, true},
    {17, viAIx, true},    {18, vidPdt, true},  {19, viSYSao, true},  {20, viAIxao, true}, {21, viPPA, true},
    {22, viED, true},     {23, viSEVR, true},
};

// A platform colour 0x00BBGGRR.
QColor Bgr(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The series must be in the chart and the axes added to it before attachAxis can link them. The
// chart takes over the series and the view takes over the chart, so the table's series pointers
// stay usable only as long as the views live.
QChartView* PreviewChart(QWidget* parent, QAbstractSeries* series, bool reversedX) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->setBackgroundRoundness(0);
  chart->addSeries(series);
  auto* x = new QValueAxis(chart);
  auto* y = new QValueAxis(chart);
  x->setReverse(reversedX);
  for (QValueAxis* axis : {x, y}) {
    axis->setLabelsVisible(false);
    axis->setTickCount(3);
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

// Each preview has one axis per direction, so the first one found is the right one. The cast
// depends on PreviewChart having made both of them QValueAxis.
QValueAxis* Axis(QChartView* view, Qt::Orientation orientation) {
  return qobject_cast<QValueAxis*>(view->chart()->axes(orientation).value(0));
}

// Sets an axis so that its minimum never lies above its maximum on the way.
void SetRange(QValueAxis* axis, double min, double max) {
  // With an axis at 0 to 50 and a new range of 60 to 180, the maximum first goes to 61, then both
  // ends are set. A maximum below the minimum is raised to the minimum.
  if (min > axis->max()) axis->setMax(min + 1);
  axis->setRange(min, std::max(min, max));
}

}  // namespace

// The position in this array is the column number used throughout the code, for example 2 for the
// cause picture and 26 for the comment, so inserting an entry shifts all those numbers. N_ only
// marks the titles; the constructor translates them.
const std::array<TReadingsTable::TColumn, 28> TReadingsTable::kColumns = {{
    {N_("No."), 40, true},   {N_("Time"), 50, true},   {N_("Caus"), 32, false},  {N_("Pos"), 32, false},   {N_("Act"), 25, false},
    {N_("N_mv"), 33, false}, {N_("VBAT"), 35, false},  {N_("SYS"), 40, true},    {N_("SYS_A"), 45, false}, {N_("MBP"), 40, true},
    {N_("DIA"), 40, true},   {N_("DIA_A"), 45, false}, {N_("PP"), 40, false},    {N_("HR"), 40, true},     {N_("DP"), 40, false},
    {N_("RWTT"), 45, false}, {N_("PWVao"), 45, false}, {N_("AIx"), 40, false},   {N_("dPdt"), 40, false},  {N_("SYSao"), 45, false},
    {N_("AIxao"), 45, false}, {N_("PPA"), 40, false},  {N_("ED"), 40, false},    {N_("SEVR"), 40, false},  {N_("Q"), 30, false},
    {N_("EX"), 30, true},    {N_("Comment"), 100, true}, {N_("W"), 30, true},
}};

// The low byte is red, so 0x46CCE7 gives red 0xE7, green 0xCC and blue 0x46.
QColor TReadingsTable::EventRowColor() { return Bgr(0x46CCE7); }
QColor TReadingsTable::ErrorRowColor() { return Bgr(0x94A9FF); }
QColor TReadingsTable::EditedRowColor() { return Bgr(0xC9C9C9); }

TReadingsTable::TReadingsTable(TExamForm& form, QWidget* parent) : QWidget(parent), FForm(form) {
  setObjectName(QStringLiteral("TablePanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* tableLayout = new QVBoxLayout(Panel2);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  ExamResults = new TBPGrid(Panel2);
  ExamResults->setObjectName(QStringLiteral("ExamResults"));
  ExamResults->SetScrollBars(ssVertical);
  ExamResults->SetColCount(28);
  // The title row and one blank row. FillReadingsTable keeps the same minimum of two when the
  // record has no entries.
  ExamResults->SetRowCount(2);
  ExamResults->SetDefaultRowHeight(kRowHeight);
  ExamResults->SetFixedColsColor(Bgr(0xC9C9C9));
  ExamResults->SetImageList(&TdmExtInterface::Instance().ResTableImages32());
  for (int c = 0; c < 28; ++c) {
    ExamResults->SetCells(c, 0, TranslateText(kColumns[static_cast<size_t>(c)].title));
    // As wide as designed, or as its title needs in the interface language ("Прич" is wider than "Caus").
    ExamResults->SetColWidths(c, std::max(kColumns[static_cast<size_t>(c)].width, ExamResults->TextWidthNeeded(c, 0)));
    ExamResults->SetCellAttributes(c, 0, {c >= 25 ? caCenter : caLeft, cmNone, false});
  }
  tableLayout->addWidget(ExamResults, 1);

  // The event buttons.
  auto* buttons = new QHBoxLayout;
  const QList<QPixmap>& pictures = TdmExtInterface::Instance().TableImages16();
  // Builds one action and registers it on this widget. The shortcut context needs that
  // registration: Ins and Del then work only while the focus is in the table or one of its
  // children, and do not fire while text is typed elsewhere in the window. A null key means no
  // shortcut.
  auto action = [this, &pictures](const char* name, const char* caption, const char* hint, const char* key, int picture,
                                  auto handler) {
    auto* a = new QAction(QIcon(pictures.value(picture)), TranslateText(caption), this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(TranslateText(hint));
    if (key != nullptr) a->setShortcut(QKeySequence(QLatin1String(key)));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);
    return a;
  };
  AddEventAction = action("AddEventAction", N_("+ Event"), N_("Add event"), "Ins", 0, [this] { AddEventActionExecute(); });
  DelEventAction = action("DelEventAction", N_("- Event"), N_("Delete Event"), "Del", 1, [this] { DelEventActionExecute(); });
  EditEventAction = action("EditEventAction", N_("Edit"), N_("Edit current event"), nullptr, 2, [this] { EditEventActionExecute(); });
  // The button holds no logic of its own. A click triggers the action, and each change of the
  // action copies its enabled state to the button, so UpdateEventActions has to deal with the
  // actions only.
  auto button = [this, buttons](QAction* a, const char* name) {
    auto* b = new QPushButton(a->icon(), a->text(), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(a->toolTip());
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    buttons->addWidget(b);
    return b;
  };
  AddEventButton = button(AddEventAction, "AddEventButton");
  DelEventButton = button(DelEventAction, "DelEventButton");
  EditButton = button(EditEventAction, "EditButton");
  buttons->addStretch(1);
  tableLayout->addLayout(buttons);

  // The previews of the selected reading's raw record.
  PreviewPanel = new QWidget(this);
  PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
  FCurveSeries = new QScatterSeries;
  FCurveSeries->setMarkerSize(5);
  FPressureSeries = new QLineSeries;
  // The pressure axis of the curve is reversed, so the highest cuff pressure is on the left. The
  // other preview runs forward over the sample number.
  CurvePreview = PreviewChart(PreviewPanel, FCurveSeries, true);
  PressurePreview = PreviewChart(PreviewPanel, FPressureSeries, false);

  layout->addWidget(Panel2, 1);
  layout->addWidget(PreviewPanel);

  connect(ExamResults, &TBPGridCtrl::RowChanged, this, &TReadingsTable::ExamResultsRowChanged);
  connect(ExamResults, &TBPGridCtrl::DblClick, this, [this] { EditEventActionExecute(); });
  connect(ExamResults, &TBPGridCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) EditEventActionExecute();
  });
}

QList<QAction*> TReadingsTable::EventActions() const { return {AddEventAction, DelEventAction, EditEventAction}; }

// ---- Filling ------------------------------------------------------------------------------------------

void TReadingsTable::FillReadingsTable() {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // The extended parameters have to be calculated before the rows are filled, because the rows
  // read their values from the library.
  if (!lib.ExtParamsCalculated(h)) lib.CalcExtParams(h);
  ExamResults->BeginUpdate();
  const int n = lib.GetMeasCount(h);
  // Slot 0 belongs to the title row, so the index equals the grid row. The size must be set before
  // the rows are filled, since FillReadingsRows stores a quality only when its slot exists. A
  // negative count is treated as an empty record.
  FQuality.assign(static_cast<size_t>(std::max(0, n) + 1), mq_NonMeas);
  ExamResults->SetRowCount(n < 1 ? 2 : n + 1);
  for (int row = 1; row <= n; ++row) FillReadingsRows(row);
  ExamResults->EndUpdate();
  CountValidReadings();

  FForm.FExamCorrected = lib.GetTestMeasCorrected(h);
  if (FForm.StatusBar() != nullptr)
    FForm.StatusBar()->SetPanelText(1, FForm.FExamCorrected ? TranslateText("Correction has been completed")
                                                                : QString());
  ExamResults->show();
  if (n > 0) {
    ExamResults->setEnabled(true);
  } else {
    // An empty record still has grid row 1. Its texts are cleared here because the fill loop did
    // not touch it, and the grid is disabled so that the row cannot be chosen.
    for (int c = 0; c < 28; ++c) ExamResults->SetCells(c, 1, QString());
    ExamResults->setEnabled(false);
  }
  UpdateEventActions();
}

void TReadingsTable::WriteValue(int row, int column, TValue kind, bool onlyWhenValid) {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // Returning early leaves the cell as it was. It stays blank because FillReadingsRows clears the
  // row before it writes any value.
  if (onlyWhenValid && !(lib.IsValueInFile(h, kind) && lib.IsValueValid(h, row, kind))) return;
  ExamResults->SetCells(column, row, FormatParamValue(kind, lib.GetCorrectedMeasValueR(h, row, kind)));
}

void TReadingsTable::FillReadingsRows(int row) {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // The row must exist in both the record and the grid; the two counts can differ when the record
  // has changed since the last full fill.
  if (row < 1 || row > lib.GetMeasCount(h) || row >= ExamResults->RowCount()) return;
  TMeasRecLib rec;
  lib.GetMeasRec(h, row, rec);
  if (static_cast<size_t>(row) < FQuality.size()) FQuality[static_cast<size_t>(row)] = rec._Quality;

  // Nothing of an earlier fill of the row stays.
  for (int c = 0; c < 28; ++c) {
    ExamResults->SetCells(c, row, QString());
    ExamResults->SetPictCellsIndex(c, row, -1);
    ExamResults->SetCellAttributes(c, row, {caCenter, cmNone, false});
  }
  // The ordinary colour is set first, and the event, error and edited branches below replace it.
  // The same goes for the clipboard flag of column 0, which only a reading without an error turns
  // on again.
  ExamResults->SetRowColors(row, ExamResults->Color());
  ExamResults->SetCells(0, row, rec._MeasNum != 0 ? QString::number(rec._MeasNum) : QString());
  ExamResults->SetCells(1, row, QString::fromStdString(rec.Time2Str()));
  ExamResults->SetCellClipboardVisible(0, row, false);
  // An entry numbered 0 shows neither a number nor a value in column 6.
  if (rec._MeasNum != 0) WriteValue(row, 6, viVbat, true);

  // Shared by good readings and error rows; event rows do not call it. A negative picture index
  // means there is no picture, and the cell keeps the -1 set above.
  auto causeAndMap = [&] {
    if (lib.IsMeasCauseInFile(h)) {
      const int picture = MeasCauseIconIndex(rec._MeasCause);
      if (picture >= 0) ExamResults->SetPictCellsIndex(2, row, picture);
    }
    if (lib.IsMAPdataInFile(h) && lib.IsMAPdataValid(h, row)) {
      // Only the low seven bits select the picture, so 0x83 and 0x03 give the same one.
      const int picture = BodyPositionIndex(lib.GetBodyPosition(h, row) & 0x7F);
      if (picture >= 0) ExamResults->SetPictCellsIndex(3, row, picture);
      WriteValue(row, 4, viAct, false);
      WriteValue(row, 5, viNmv, false);
    }
  };
  // An event or an error row shows one text across the value columns.
  auto spanText = [&](const QString& text) {
    // The text goes into each of the 18 cells from 7 to 24, not just the first, so it is there
    // whichever of these columns are hidden.
    for (int c = kFirstValueColumn; c <= kLastValueColumn; ++c) {
      ExamResults->SetCells(c, row, text);
      ExamResults->SetCellAttributes(c, row, {caLeft, cmLeftRight, true});
    }
    for (int c : {2, 3, 4, 5, 25}) ExamResults->SetCellAttributes(c, row, {caCenter, cmNone, true});
  };

  // Whatever is not type 1 is drawn as an event. This test has to come before the error test, so
  // that _ERR is looked at only for readings.
  if (lib.GetMeasType(h, row) != 1) {
    ExamResults->SetRowColors(row, EventRowColor());
    // An event of an unknown type has an empty name.
    const bool known = rec._EvtType >= 1 && rec._EvtType <= 4;
    // Types 1 to 4 give their translated name in angle brackets; any other type gives just "<>".
    spanText(u'<' + (known ? TranslateText(EventTypeName(rec._EvtType)) : QString()) + u'>');
  } else if (rec._ERR != eiOK) {
    ExamResults->SetRowColors(row, ErrorRowColor());
    causeAndMap();
    spanText(FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") + TranslateText(FromLibText(rec._MonErrStrShrt)));
  } else {
    ExamResults->SetCellClipboardVisible(0, row, true);
    // A non-empty edit status marks the reading as edited. It turns the row grey, and the same
    // text appears in column 25.
    const bool edited = !FromLibText(rec._EditStatus).isEmpty();
    ExamResults->SetRowColors(row, edited ? EditedRowColor() : ExamResults->Color());
    causeAndMap();
    for (const TValueColumn& v : kValueColumns) WriteValue(row, v.column, v.kind, v.onlyWhenValid);
    ExamResults->SetCells(24, row, QString::fromLatin1(QualityMark(rec._Quality).data(),
                                                       static_cast<qsizetype>(QualityMark(rec._Quality).size())));
    ExamResults->SetCells(25, row, FromLibText(rec._EditStatus));
    ExamResults->SetCellAttributes(25, row, {caLeft, cmNone, false});
  }
  // From here on the steps apply to all three kinds of row. They must follow the clearing loop,
  // which would otherwise wipe the comment and the alignments.
  for (int c = 0; c < 28; ++c) ExamResults->CellFont(c, row)->Color = Qt::black;
  ExamResults->SetCells(26, row, FromLibText(rec._Comment));
  ExamResults->SetCellAttributes(26, row, {caLeft, cmNone, false});
  ExamResults->SetCells(27, row, rec._IsWave != SFX_FALSE ? QStringLiteral("x") : QStringLiteral(" "));
  ExamResults->SetCellAttributes(0, row, {caRight, cmNone, false});
  for (int c : {1, 6, 27}) ExamResults->SetCellAttributes(c, row, {caCenter, cmNone, false});
}

void TReadingsTable::CountValidReadings() {
  // Counted afresh over the whole record, so that each count equals the valid readings of its period in
  // the table however often single rows were refilled.
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  const int n = lib.GetMeasCount(h);
  FForm.FValidMeasCount_DAY = FForm.FValidMeasCount_Night = 0;
  for (int row = 1; row <= n; ++row) {
    TMeasRecLib rec;
    // The same test that sends a row to the last branch of FillReadingsRows: type 1 and no error.
    // Change both together, or the counts will no longer match the table.
    if (!lib.GetMeasRec(h, row, rec) || lib.GetMeasType(h, row) != 1 || rec._ERR != eiOK) continue;
    if (lib.isDayTime(h, row))
      ++FForm.FValidMeasCount_DAY;
    else
      ++FForm.FValidMeasCount_Night;
  }
}

// ---- Layout ---------------------------------------------------------------------------------------------

int TReadingsTable::TableWidth() const {
  int width = 0;
  for (int c = 0; c < 28; ++c)
    if (ColVisible(c)) width += ExamResults->ColWidths(c);
  // Adds 25 pixels to the visible columns and never goes below 344. Columns of 40 and 50 alone
  // give 115, which becomes 344; visible columns of 410 in total give 435.
  return std::max(width + 25, 344);
}

void TReadingsTable::SetColVisible(int column, bool visible) {
  if (column < 0 || column >= 28) return;
  // The title cell in row 0 stands for the whole column; ColVisible and TableWidth read the same
  // cell.
  ExamResults->SetCellVisible(column, 0, visible);
}

bool TReadingsTable::ColVisible(int column) const { return ExamResults->CellVisible(column, 0); }

void TReadingsTable::SetArrangement(TControlPosition position) {
  // The position must be stored first, since RefreshTable chooses its branch by it.
  FArrangement = position;
  RefreshTable();
}

void TReadingsTable::RefreshTable() {
  ExamResults->SetDefaultRowHeight(kRowHeight);
  const int width = TableWidth();
  // The cast holds because the constructor installs a QVBoxLayout. Changing its direction lets one
  // layout serve both arrangements.
  auto* layout = static_cast<QBoxLayout*>(this->layout());
  if (FArrangement == tcpVertical) {
    // The table beside the charts: the previews under it.
    layout->setDirection(QBoxLayout::TopToBottom);
    // A fixed size sets both minimum and maximum, so each branch also releases the limits that the
    // other one set. Without this the widget would keep the 226 pixel height of the side-by-side
    // arrangement.
    setFixedWidth(width);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    Panel2->setMinimumWidth(0);
    Panel2->setMaximumWidth(QWIDGETSIZE_MAX);
    PreviewPanel->setFixedHeight(FPreviewVisible ? kPreviewHeight : 0);
    PreviewPanel->setMinimumWidth(0);
    PreviewPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    const int w = std::max(0, PreviewPanel->width());
    // The charts are placed by hand and not by a layout, so this must run again after the panel's
    // width changes. A panel 400 wide gives charts 200 wide at x 0 and 201, each 128 high.
    CurvePreview->setGeometry(0, 1, w / 2, std::max(0, kPreviewHeight - 2));
    PressurePreview->setGeometry(w / 2 + 1, 1, w / 2, std::max(0, kPreviewHeight - 2));
  } else {
    // The charts above the table: five rows of it, the previews beside it.
    layout->setDirection(QBoxLayout::LeftToRight);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedHeight(5 * kRowHeight + 26 + 30);
    Panel2->setFixedWidth(width);
    PreviewPanel->setMinimumHeight(0);
    PreviewPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    if (!FPreviewVisible) PreviewPanel->setFixedWidth(0);
    // The two charts are stacked and kept to the right edge, each at most four times as wide as
    // high. A panel of 600 by 226 gives h = 112, w = 448 and left = 152, with the second chart
    // starting at y = 114.
    const int h = std::max(0, PreviewPanel->height() - 2) / 2;
    const int w = std::min(PreviewPanel->width(), 4 * h);
    const int left = std::max(0, PreviewPanel->width() - w);
    CurvePreview->setGeometry(left, 1, w, h);
    PressurePreview->setGeometry(left, h + 2, w, h);
  }
  PreviewPanel->setVisible(FPreviewVisible);
  ExamResults->update();
}

void TReadingsTable::SetPreviewVisible(bool visible) {
  // The flag is set before the charts are filled, because FillReadingCurveCharts draws nothing
  // while it is false.
  FPreviewVisible = visible;
  PreviewPanel->setVisible(visible);
  if (visible) FillReadingCurveCharts();
}

void TReadingsTable::SetTableFont() {
  // The readings table keeps the serif font it was designed with: 10 points at 96 pixels per inch.
  QFont font(QStringLiteral("Times New Roman"));
  // The point size falls as the resolution rises, which keeps the pixel size about the same: 10
  // points at 96, 8 at 120 and 7 at 144 (6.67 rounded). Both max calls keep the divisor and the
  // result at 1 or more.
  font.setPointSize(std::max(1, static_cast<int>(std::lround(960.0 / std::max(1, logicalDpiX())))));
  ExamResults->setFont(font);
  ExamResults->UpdateCellsFont();
  ExamResults->setEnabled(ExamLib().GetMeasCount(FForm.GetFileHandle()) > 0);
}

void TReadingsTable::FocusTable() {
  if (ExamResults->isEnabled() && ExamResults->isVisible()) ExamResults->setFocus();
}

// ---- Selection and previews ----------------------------------------------------------------------------

void TReadingsTable::SelectRow(int row) {
  const int count = ExamLib().GetMeasCount(FForm.GetFileHandle());
  if (row < 1 || row > count) return;
  // If the grid reports the change at once, FCurMeasNum already equals the row and the handler is
  // not run a second time below.
  ExamResults->SetSelectedRow(row);
  // Before its first paint the grid reports no change; the page follows the selection all the same.
  if (FForm.FCurMeasNum != row) ExamResultsRowChanged(row);
}

void TReadingsTable::RefreshCurrentKind() {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // Cleared first, so that an empty record or a failed read leaves no kind behind and
  // UpdateEventActions keeps deleting disabled.
  FForm.FCurMeasType = FForm.FCurEvtType = 0;
  if (lib.GetMeasCount(h) > 0 && FForm.FCurMeasNum >= 1) {
    TMeasRecLib rec;
    if (lib.GetMeasRec(h, FForm.FCurMeasNum, rec)) {
      FForm.FCurMeasType = lib.GetMeasType(h, FForm.FCurMeasNum);
      FForm.FCurEvtType = rec._EvtType;
    }
  }
  UpdateEventActions();
}

void TReadingsTable::ExamResultsRowChanged(int row) {
  // Stored before all else, because RefreshCurrentKind and FillReadingCurveCharts read the row
  // from the form. The signal goes out last, so its receivers find the kind and the cursor
  // position already updated. For an empty record only the row number is stored.
  FForm.FCurMeasNum = row;
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  if (lib.GetMeasCount(h) < 1) return;
  RefreshCurrentKind();
  FForm.FCursorPos = lib.GetMeasTime(h, row);
  FillReadingCurveCharts();
  emit FForm.CurrentRowChanged(row);
}

void TReadingsTable::FillReadingCurveCharts() {
  // Cleared before any early return, so an event or a reading without a raw record shows empty
  // charts and not the previous reading's curves.
  FPressureSeries->clear();
  FCurveSeries->clear();
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  const int row = FForm.FCurMeasNum;
  if (row < 1 || row > lib.GetMeasCount(h) || !FPreviewVisible || !lib.WaveExist(h, row)) return;
  // A process that was opened must reach FreeMeasProcess at the end, so do not add a return in
  // between. The -1 case has nothing to free.
  const int32_t process = lib.OpenMeasProcess(h, row);
  if (process == -1) return;

  const int array = lib.GetChannelArray(process, 1, 1);
  const int n = lib.GetNumOfSamples(process);
  if (n > 0) {
    const double lo = lib.GetMinR(process, array, 0, n - 1), hi = lib.GetMaxR(process, array, 0, n - 1);
    SetRange(Axis(PressurePreview, Qt::Vertical), lo - 10, hi + 10);
    SetRange(Axis(PressurePreview, Qt::Horizontal), 0, n - 1);
    const int width = PressurePreview->width();
    // Thins the samples to roughly one per pixel. 1000 samples on 300 pixels give a stride of 3
    // and 334 points; 1200 samples divide evenly, so 4 drops to 3 and gives 400 points. Fewer
    // samples than pixels, or a chart without width, give a stride of 1.
    int stride = width > 0 ? n / width : 1;
    if (width > 0 && n % width == 0) --stride;
    stride = std::max(stride, 1);
    QList<QPointF> points;
    for (int k = 0; k <= (n - 1) / stride + 1; ++k) {
      const int sample = k * stride;
      if (sample > n - 1) break;
      points << QPointF(sample, lib.GetSampleR(process, array, sample));
    }
    // Replacing the list in one go spares the chart an update for each point.
    FPressureSeries->replace(points);
  }

  const int steps = lib.GetNumOfSteps(process);
  double minPressure = 0, maxPressure = 0, maxAmplitude = 0;
  bool any = false;
  for (int step = 1; step <= steps; ++step) {
    SfxStepRecord record{};
    // Steps are numbered from 1. Those that cannot be read or have no positive amplitude are left
    // out of both the curve and the axis limits; the first one kept sets the pressure limits in
    // place of the initial 0.
    if (!lib.GetStepData(process, step, record) || record.Amplitude <= 0) continue;
    FCurveSeries->append(record.Pressure, record.Amplitude);
    minPressure = any ? std::min<double>(minPressure, record.Pressure) : record.Pressure;
    maxPressure = any ? std::max<double>(maxPressure, record.Pressure) : record.Pressure;
    maxAmplitude = std::max<double>(maxAmplitude, record.Amplitude);
    any = true;
  }
  if (any) {
    // Pressures from 62.5 to 178.4 give an axis from 52 to 188. The amplitude axis reaches at
    // least 4, so a peak of 3.2 gives 4 and one of 4.3 gives 5. When no step was kept, the axes
    // stay as they were.
    SetRange(Axis(CurvePreview, Qt::Horizontal), std::trunc(minPressure) - 10, std::trunc(maxPressure) + 10);
    SetRange(Axis(CurvePreview, Qt::Vertical), 0, maxAmplitude > 4 ? std::ceil(maxAmplitude) : 4);
  }
  lib.FreeMeasProcess(process);
}

// ---- Events and readings ---------------------------------------------------------------------------------

void TReadingsTable::UpdateEventActions() {
  const bool onData = FForm.MainPageControl != nullptr && FForm.MainPageControl->currentWidget() == FForm.ExamSheet;
  // While FTimeSeqValidedMeasIdx is positive, entries can be neither added nor deleted, but
  // editing stays possible. Deleting also needs an event as the current entry, and one whose type
  // is not 2.
  const bool ordered = FForm.FTimeSeqValidedMeasIdx <= 0;
  AddEventAction->setEnabled(onData && ordered);
  DelEventAction->setEnabled(onData && ordered && FForm.FCurMeasType == 2 && FForm.FCurEvtType != 2);
  EditEventAction->setEnabled(onData);
}

void TReadingsTable::AddEventActionExecute() {
  UpdateEventActions();
  if (!AddEventAction->isEnabled()) return;
  // The dialog is created on first use and then kept in Forms, where adding and editing share it.
  // It must therefore be filled anew before each exec, or it would show the values of its last
  // use.
  if (Forms().EditEventForm.isNull()) Forms().EditEventForm = new TEditEventForm;
  TEditEventForm* dialog = Forms().EditEventForm;
  dialog->FillCreateForm(FForm.GetFileHandle(), FForm.FCurMeasNum, FForm.FFileName);
  PlaceFormAtCursor(dialog, false, 0, 0, false);
  if (dialog->exec() != QDialog::Accepted) return;
  AddEventAt(dialog->NewTime(), dialog->NewEvtType(), dialog->NewComment());
}

void TReadingsTable::AddEventAt(int minutes, int type, const QString& comment) {
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // The answer decides the course: 0 is refused with a message, 3 and 5 ask before overwriting a
  // comment, and 1, 2 and 4 add without asking. Any other value adds nothing and says nothing.
  const int slot = lib.isDataOn(h, minutes);
  bool add = false;
  if (slot == 0) {
    ShowErrorBox(TranslateText("Cannot add the event! Event time is earlier than test start time."));
  } else if (slot == 3 || slot == 5) {
    add = ShowMessageBox(TranslateText("Overwrite comment?"), TranslateText("Confirmation"),
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
  } else {
    add = slot == 1 || slot == 2 || slot == 4;
  }
  if (add && !lib.AddEvent(h, minutes, type, comment)) {
    ShowErrorBox(TranslateText(DeviceResultText(lib.GetCurrentWizardState())));
    return;
  }
  // Also reached when nothing was added; the refresh depends only on whether the library reports
  // changed data.
  if (lib.KVFDataChanged(h)) FForm.RefreshData(0);
}

void TReadingsTable::DelEventActionExecute() {
  // The rules are evaluated again at the moment of use, so the decision does not rest on an
  // enabled state set earlier.
  UpdateEventActions();
  if (!DelEventAction->isEnabled() || FForm.FCurMeasType != 2) return;
  if (ShowMessageBox(TranslateText("Delete event?"), TranslateText("Confirmation"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  TExamLibrary& lib = ExamLib();
  // The monitor's own events stay; a refusal is said, and nothing has changed.
  if (!lib.DeleteEvent(FForm.GetFileHandle(), FForm.FCurMeasNum)) {
    ShowErrorBox(TranslateText("The event cannot be deleted: only events from the patient`s history and medications "
                               "can be deleted."));
    return;
  }
  FForm.SetModified(true);
  FForm.RefreshData(0);
}

void TReadingsTable::EditEventActionExecute() {
  // Double-click and the Enter keys call this method directly and not through the action, so its
  // enabled state has to be checked here.
  UpdateEventActions();
  if (!EditEventAction->isEnabled()) return;
  TExamLibrary& lib = ExamLib();
  const int32_t h = FForm.GetFileHandle();
  // The row is copied before the dialog opens, so the result is stored in the same entry that the
  // dialog was filled from.
  const int row = FForm.FCurMeasNum;
  bool stored = false;
  // The kind is asked from the library again and selects the dialog. Cancelling, or an entry of
  // any other kind, returns before anything is stored or refreshed.
  switch (lib.GetMeasType(h, row)) {
    case 1: {
      if (Forms().EditMeasForm.isNull()) Forms().EditMeasForm = new TEditMeasForm;
      TEditMeasForm* dialog = Forms().EditMeasForm;
      dialog->FillForm(h, row);
      if (dialog->exec() != QDialog::Accepted) return;
      stored = lib.EditMeasure(h, row, dialog->NewEditStatus(), dialog->NewComment());
      break;
    }
    case 2: {
      if (Forms().EditEventForm.isNull()) Forms().EditEventForm = new TEditEventForm;
      TEditEventForm* dialog = Forms().EditEventForm;
      dialog->FillEditForm(h, row, FForm.FFileName);
      PlaceFormAtCursor(dialog, false, 0, 0, false);
      if (dialog->exec() != QDialog::Accepted) return;
      stored = lib.EditEvent(h, row, dialog->NewEvtType(), dialog->NewComment());
      break;
    }
    default:
      return;
  }
  // A failed store is reported, but the code goes on: the window is marked as modified only if the
  // library reports changed data, and the refresh runs either way.
  if (!stored) ShowErrorBox(TranslateText(DeviceResultText(lib.GetCurrentWizardState())));
  if (lib.KVFDataChanged(h)) FForm.SetModified(true);
  FForm.RefreshData(row);
}

}  // namespace pulvo
