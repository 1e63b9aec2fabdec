/*
 * Shows one channel of a raw record as a chart that can be scrolled and zoomed, with its marks,
 * pressure levels and two measuring crosses. BuildPanel creates the chart and hooks its callbacks;
 * FillData then copies the samples, after which the callbacks fit the value axis, paint, and
 * answer zoom, scroll and mouse input. MRect keeps the full range that undo and the range checks
 * work from, CRect the range last saved. Changes of the time range are also stored in one window
 * for the program, and the container is asked to lay out its panels again.
 */
#include "controls/signals/signal_panel.h"

#include "controls/signals/raw_record.h"
#include "controls/signals/signal_panels.h"
#include "records/boundary_tables.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "ui/design.h"
#include "ui/ext_interface.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace pulvo {
namespace {

constexpr int kMaxMarks = 3072;            // marks beyond this number are not read
constexpr double kCircleSpan = 0.2;        // a window of at most this many seconds shows each sample
const QColor kActiveColor(125, 189, 240);  // background of the active panel
const QColor kCross1Color(194, 162, 0);
const QColor kCross2Color(0, 61, 110);

// The last mouse position while a button is held, (-1, -1) otherwise; one for the program, since only
// one panel is dragged at a time.
QPoint& LastMouse() {
  static QPoint last(-1, -1);
  return last;
}

QColor MarkColor(int kind) {
  // Red is in the lowest byte, then green, then blue, so 0x0000FF gives pure red. A kind outside
  // the table is drawn black.
  const uint32_t c = kind >= 0 && kind < SFX_MARKTYPE_COUNT ? MarkDefs[static_cast<size_t>(kind)].Color : 0;
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QString MarkSign(int kind) {
  // A kind outside the table has an empty sign, and PaintSignal then draws the tick without text.
  if (kind < 0 || kind >= SFX_MARKTYPE_COUNT) return {};
  const std::string_view sign = MarkDefs[static_cast<size_t>(kind)].Sign;
  return QString::fromLatin1(sign.data(), static_cast<qsizetype>(sign.size()));
}

QFont PixelFont(const QString& family, int pixels) {
  QFont font = DesignFont(family, pixels);
  return font;
}

}  // namespace

TSignalTimeWindow& SignalTimeWindow() {
  // Made at the first call and kept until the program ends; callers get a reference, so
  // StoreTimeWindow changes it for every panel.
  static TSignalTimeWindow window;
  return window;
}

TBPSignalPanel::TBPSignalPanel(QWidget* owner) : QWidget(owner) {
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

TBPSignalPanel::~TBPSignalPanel() = default;

void TBPSignalPanel::BuildPanel() {
  // A second call changes nothing, which keeps the callbacks, actions and buttons from being
  // created twice.
  if (Chart != nullptr) return;
  FToolStrip = new QWidget(this);
  FToolStrip->setGeometry(2, 2, 30, std::max(0, height() - 4));

  Chart = new TPlotChart(this);
  Chart->setFocusPolicy(Qt::NoFocus);
  Chart->setMinimumHeight(9);
  Chart->BackColor = Qt::white;
  Chart->BackWallColor = Qt::white;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int left = screen != nullptr && screen->size().width() < 1024 ? 5 : 4;
  // The right margin leaves room for half a label at the end of the time axis.
  Chart->ChartMargins = QMargins(left, 1, 8, 1);
  Chart->TitleAlignment = Qt::AlignLeft;
  Chart->TitleColor = QColor(231, 204, 70);
  Chart->TitleFont = DesignFont(QStringLiteral("Arial"), 11);
  for (TPlotAxis* axis : {&Chart->BottomAxis(), &Chart->LeftAxis()}) {
    axis->LabelFont = DesignFont(QStringLiteral("Arial"), 9);
    axis->MinorTickCount = 4;
    axis->MinorTickLength = 3;
    axis->TickLength = 6;
  }
  TPlotAxis& time = Chart->BottomAxis();
  time.Decimals = 5;
  time.Minimum = 0;
  time.Maximum = 40;
  TPlotAxis& value = Chart->LeftAxis();
  value.Decimals = 2;
  value.GridColor = QColor(134, 134, 134);
  value.LabelSize = 15;
  // Every panel keeps the same room for its value labels, so that the time axes of the channels stand
  // exactly above one another.
  value.FixedLabelRoom = std::max(value.LabelSize, QFontMetrics(value.LabelFont).horizontalAdvance(QStringLiteral("0000.00")));
  value.Minimum = 40;
  value.Maximum = 160;

  SetSigType(skPressure);
  Cross1 = TGrPoint{};
  Cross2 = TGrPoint{};
  LeftCrossing = RightCrossing = false;
  DrawMarks = true;
  setEnabled(true);
  MRect = TGrRect{};
  CRect = TGrRect{};
  MinStepZoomX = MinStepZoomY = 0;

  // The value axis is fitted before the chart draws, so that the axis, its labels and the trace of
  // one frame use the same range.
  Chart->OnBeforeDraw = [this] {
    if (IsVisible()) FitValueAxis();
  };
  Chart->OnAfterDraw = [this](QPainter& p) { PaintSignal(p); };
  Chart->OnGetAxisLabel = [this](const TPlotAxis& axis, double, const QString& proposed) {
    return LabelText(axis, proposed);
  };
  Chart->OnGetNextAxisLabel = [this](const TPlotAxis& axis, double v, bool&) { return NextLabel(axis, v); };
  // When ChartAllowScroll answers false, CheckRange has already set the axis to the pinned range
  // itself.
  Chart->OnAllowScroll = [this](TPlotAxisId axis, double newMin, double newMax) {
    return ChartAllowScroll(axis, newMin, newMax);
  };
  Chart->OnZoom = [this] { ApplyZoomChecks(); };
  // The new range is saved and stored before the layout is requested, so that the layout finds the
  // window as it is now.
  Chart->OnUndoZoom = [this] {
    SaveCurrentRect();
    StoreTimeWindow();
    RequestParentLayout();
  };
  Chart->OnDblClick = [this](QMouseEvent*) {
    if (CondType == cZoom) _UndoZoom();
  };
  Chart->OnMouseDown = [this](QMouseEvent* e) { ChartMouseDown(e); };
  Chart->OnMouseMove = [this](QMouseEvent* e) { ChartMouseMove(e); };
  Chart->OnMouseUp = [this](QMouseEvent* e) { ChartMouseUp(e); };
  Chart->OnClick = [this](QPointF) { emit Clicked(this); };
  // The panel starts in hand mode. SetCond returns early without a chart, so this has to follow
  // the chart's creation.
  SetCond(cHand);

  _AutoM = new QCheckBox(QStringLiteral("A"), FToolStrip);
  _AutoM->setGeometry(2, 3, 28, 17);
  QFont font = _AutoM->font();
  font.setPointSize(9);
  _AutoM->setFont(font);
  _AutoM->setFocusPolicy(Qt::NoFocus);
  _AutoM->setToolTip(TranslateText("Autoscaling on"));
  // DrawData fits the axis at once when the box has just been checked; unchecking it leaves the
  // axis where it stands.
  connect(_AutoM, &QCheckBox::clicked, this, [this] {
    DrawData();
    Chart->update();
  });

  const QList<QPixmap>& images = TdmExtInterface::Instance().SignalChrtImages16();
  // One row per tool: where its button and action are kept, its index in the picture list, its
  // hint and its work. The hints stay untranslated here, and the loop below translates them.
  struct TTool {
    QToolButton** button;
    QAction** action;
    int image;
    const char* hint;
    std::function<void()> run;
  };
  const TTool tools[] = {
      {&_StepUp, &_StepUpAct, 6, N_("Vertical enlarge"), [this] { StretchYNextStep(); }},
      {&_StepDown, &_StepDownAct, 7, N_("Vertical compress"), [this] { PressYNextStep(); }},
      {&_UndoZoomY, &_UndoZoomYAct, 8, N_("Vertical: signal size"), [this] { UndoZoomY(); }},
      {&_ToCross, &_ToCrossAct, 9, N_("Enlarge graph in scale"), [this] { ZoomToCrosses(); }},
  };
  for (const TTool& tool : tools) {
    auto* action = new QAction(this);
    action->setToolTip(TranslateText(tool.hint));
    action->setText(TranslateText(tool.hint));
    // With a picture list too short for the index the tool has no icon but keeps its text.
    if (tool.image < images.size()) action->setIcon(QIcon(images[tool.image]));
    // The container's keys reach the active panel; the panel's own key only shows in its hint.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Copied out of the row because the table is local to this method, while the action runs long
    // after it has returned.
    const std::function<void()> run = tool.run;
    connect(action, &QAction::triggered, this, [this, run] {
      run();
      Chart->update();
    });
    addAction(action);
    auto* button = new QToolButton(FToolStrip);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    *tool.button = button;
    *tool.action = action;
  }
  SetActiveLook(false);
  // Called directly to place the strip, the tools and the chart now instead of at the next resize;
  // the handler does not use its argument, so null will do.
  resizeEvent(nullptr);
}

bool TBPSignalPanel::SetSigType(int32_t aSType) {
  // A type out of range is refused and the panel keeps the one it had. The smallest spans set
  // below are the limits CheckRange holds the view to, in seconds and in units of the value axis;
  // skOther keeps those already in force.
  if (aSType < skPressure || aSType > skOther) return false;
  SType = aSType;
  if (aSType == skPressure) {
    MinStepZoomX = 0.1;
    MinStepZoomY = 0.5;
  } else if (aSType == skEcg || aSType == skTones) {
    MinStepZoomX = 0.1;
    MinStepZoomY = 0.01;
  }
  return true;
}

bool TBPSignalPanel::IsVisible() const {
  // Asked relative to the parent, so that a panel in a window not yet on screen already counts as
  // shown. A disabled panel counts as hidden, and its signal is then not painted.
  const bool shown = parentWidget() != nullptr ? isVisibleTo(parentWidget()) : !isHidden();
  return shown && isEnabled();
}

bool TBPSignalPanel::SetVisible(bool vis) {
  setVisible(vis);
  return true;
}

void TBPSignalPanel::SetChartInset(int inset) {
  // The inset is the strip kept free at the left of the chart; the resize handler is run by hand
  // because the panel's own size does not change.
  FChartInset = inset;
  resizeEvent(nullptr);
}

void TBPSignalPanel::SetTimeLabelsVisible(bool visible) {
  if (Chart == nullptr) return;
  Chart->BottomAxis().LabelsVisible = visible;
  Chart->update();
}

void TBPSignalPanel::SetActiveLook(bool active) {
  FActiveLook = active;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, active ? kActiveColor : QGuiApplication::palette().color(QPalette::Button));
  setPalette(pal);
  if (_AutoM != nullptr) {
    QPalette text = _AutoM->palette();
    // The letter stays black on both backgrounds, the active one and the plain one.
    text.setColor(QPalette::WindowText, Qt::black);
    _AutoM->setPalette(text);
  }
}

void TBPSignalPanel::PlaceTools() {
  // The four tools under "A", 22 pixels square every 24 pixels; on a strip lower than that (a third of a
  // low signal display), closer and smaller, down to a frame around their 16-pixel pictures, so that
  // every tool stays on the strip.
  constexpr int kFirstTop = 3 + 18, kSize = 22, kStep = 24, kLeastSize = 18;
  QToolButton* const tools[] = {_StepUp, _StepDown, _UndoZoomY, _ToCross};
  constexpr int kCount = static_cast<int>(std::size(tools));
  // A strip 100 pixels high has room 79 and spread 19, less than a full tool, so the step is 79 /
  // 4 = 19 and the last tool ends at 21 + 3 * 19 + 19 = 97. With a height of 120 the spread is 25,
  // which is cut to the usual step of 24 with tools of 22.
  const int room = FToolStrip->height() - kFirstTop;
  // Tools of the full size a step apart, else tools as large as their step.
  const int spread = (room - kSize) / (kCount - 1);
  const int step = std::clamp(spread >= kSize ? spread : room / kCount, kLeastSize, kStep);
  const int size = std::min(kSize, step);
  // Smaller tools are centred in the full width. The null test is needed because a resize may come
  // while BuildPanel has made the strip but not yet its buttons.
  for (int i = 0; i < kCount; ++i)
    if (tools[i] != nullptr) tools[i]->setGeometry(3 + (kSize - size) / 2, kFirstTop + i * step, size, size);
}

void TBPSignalPanel::resizeEvent(QResizeEvent*) {
  if (FToolStrip != nullptr) {
    FToolStrip->setGeometry(2, 2, 30, std::max(0, height() - 4));
    PlaceTools();
  }
  if (Chart != nullptr) {
    // The chart keeps the right edge of the panel and gives up the inset on the left. An inset
    // wider than the panel leaves a chart of width 0, not a negative one.
    const int w = std::max(0, width() - FChartInset);
    Chart->setGeometry(width() - w, 0, w, height());
  }
}

void TBPSignalPanel::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  // A press on the panel beside the chart is reported like a click in the chart, which comes
  // through OnClick.
  emit Clicked(this);
}

TMarksElement* TBPSignalPanel::GetMarks(int MarkIndex) const {
  // Indexes start at 0, and one out of range gives null. The element still belongs to the panel
  // and is gone after the next FillData, so the pointer must not be kept.
  if (MarkIndex < 0 || MarkIndex >= static_cast<int>(MarksCollector.size())) return nullptr;
  return MarksCollector[static_cast<size_t>(MarkIndex)].get();
}

// ---- Reading a channel ---------------------------------------------------------------------------

void TBPSignalPanel::FillData(int32_t FH, int MeasNum, int j, bool SaveRChecking) {
  // Everything of the previous reading is dropped before the record is opened, so that a record
  // that does not open leaves an empty panel.
  Xarr.clear();
  Yarr.clear();
  FCount = 0;
  MarksCollector.clear();
  Press = {0, 0, 0};
  // The handle is freed when the method returns, so whatever painting needs later has to be copied
  // here.
  const TRawRecord record = OneMeasMode ? TRawRecord::OpenCurrent() : TRawRecord::Open(FH, MeasNum);
  if (record.IsOpen() && Chart != nullptr) {
    // Channels count from 0 in the panel and from 1 in the library.
    const int array = j + 1;
    const bool ownKind = SType >= skPressure && SType <= skTones;
    FCount = std::max(0, record.SampleCount());
    double minValue = 0, maxValue = 0;
    if (FCount >= 1 && ownKind) {
      minValue = record.MinR(array, 0, FCount - 1);
      maxValue = record.MaxR(array, 0, FCount - 1);
    }
    // Both arrays get the full length whatever the type; a type outside skPressure to skTones
    // keeps the zeros.
    Xarr.assign(static_cast<size_t>(FCount), 0.0);
    Yarr.assign(static_cast<size_t>(FCount), 0.0);
    if (ownKind) {
      for (int i = 0; i < FCount; ++i) {
        Yarr[static_cast<size_t>(i)] = record.Sample(array, i);
        Xarr[static_cast<size_t>(i)] = record.SampleTime(i);
      }
    }
    // Sets the full range of the reading, from which MRect is taken further down.
    if (FCount >= 1) SetGraphRange(minValue, maxValue, 0, record.SampleTime(FCount - 1));

    if (SType == skPressure) {
      TMeasRecLib rec;
      // When the measurement cannot be read, the levels stay 0 and PaintSignal shows them only if
      // 0 lies on the value axis.
      if (::GetMeasRec(FH, MeasNum, &rec) != SFX_FALSE) Press = {float(rec._SYS), float(rec._DIA), float(rec._MBP)};

      const int rate = record.SampleRate();
      // Kind 0 counts the marks of every kind, which matches Mark, since it numbers the whole list
      // from 1.
      const int count = std::min(record.CountMarks(0), kMaxMarks);
      for (int n = 1; n <= count; ++n) {
        const std::optional<TRawMark> mark = record.Mark(n);
        if (!mark || !PressureMarkKindTaken(mark->Kind)) continue;
        // Marks are grouped into one element per kind, created at the first mark of that kind, so
        // that PaintSignal can decide on a whole kind at once. Within an element the marks keep
        // the order of the list.
        TMarksElement* element = nullptr;
        for (const auto& e : MarksCollector)
          if (e->MarkType == mark->Kind) element = e.get();
        if (element == nullptr) {
          MarksCollector.push_back(std::make_unique<TMarksElement>());
          element = MarksCollector.back().get();
          element->MarkType = mark->Kind;
        }
        // Has to come before the writes to back(), which fill the entry of this mark.
        element->IncBuffers();
        // The index over the rate gives the time on the axis: sample 500 at a rate of 200 stands
        // at 2.5. Without a usable rate the mark goes to 0, which avoids a division by zero.
        element->A1MarkX.back() = rate > 0 ? static_cast<double>(mark->Sample) / rate : 0;
        if (mark->Sample >= 0 && mark->Sample <= FCount - 1) element->A1MarkY.back() = record.Sample(array, mark->Sample);
      }
    }

    const TPlotAxis& t = Chart->BottomAxis();
    const TPlotAxis& v = Chart->LeftAxis();
    // Taken before the saved view or the 44-second window changes the axes; taken later, undo and
    // the scroll bar would know just that part of the record. The maximum comes before the
    // minimum, time before value.
    MRect = TGrRect{float(t.Maximum), float(t.Minimum), float(v.Maximum), float(v.Minimum)};
    // A CRect with a real extent is a view saved earlier. With SaveRChecking the new reading opens
    // in that view, otherwise the full range replaces it.
    if (CRect.MaxX > CRect.MinX && CRect.MaxY > CRect.MinY) {
      if (SaveRChecking) {
        SetAxisRange(TPlotAxisId::Bottom, CRect.MinX, CRect.MaxX);
        SetAxisRange(TPlotAxisId::Left, CRect.MinY, CRect.MaxY);
      } else {
        CRect = MRect;
      }
    }
    // A new reading opens with a 44-second window from the start of its record.
    if (!SaveRChecking) SetStretchStep(9);
    StoreTimeWindow();
  }
  update();
  if (Chart != nullptr) Chart->update();
}

// ---- Drawing ---------------------------------------------------------------------------------------

bool TBPSignalPanel::FitValueAxis() {
  if (Chart == nullptr || Xarr.empty()) return false;
  const TPlotAxis& t = Chart->BottomAxis();
  // The sample times ascend, so a binary search finds the visible ones; last points one past them.
  // A window that falls between two samples holds none, and the axis is left alone.
  const auto first = std::lower_bound(Xarr.begin(), Xarr.end(), t.Minimum);
  const auto last = std::upper_bound(first, Xarr.end(), t.Maximum);
  if (first == last) return false;
  const auto from = Yarr.begin() + (first - Xarr.begin());
  const auto to = Yarr.begin() + (last - Xarr.begin());
  const auto [low, high] = std::minmax_element(from, to);
  const double smallest = *low, largest = *high;
  const TPlotAxis& v = Chart->LeftAxis();
  // An axis that already fits is not set again, which spares the repaint that SetAxisRange asks
  // for.
  if (v.Minimum == smallest && v.Maximum == largest) return false;
  // Fitting needs the "A" box or ChangeMeasNumMode, and SaveR blocks it in both cases, so that a
  // range being kept is not replaced.
  if (!((_AutoM != nullptr && _AutoM->isChecked()) || ChangeMeasNumMode) || SaveR) return false;
  // A nearly flat signal gets a fixed span instead of being blown up to the full height: with a
  // smallest span of 0.5, values from 80.0 to 80.2 are shown on 80.0 to 80.5.
  if (largest - smallest <= MinStepZoomY / 2) return SetAxisRange(TPlotAxisId::Left, smallest, smallest + MinStepZoomY);
  return SetAxisRange(TPlotAxisId::Left, smallest, largest);
}

bool TBPSignalPanel::DrawData() {
  if (Chart == nullptr) return true;
  // The fit comes first, so that the saved rectangle holds the axis as it will be drawn.
  if (IsVisible()) FitValueAxis();
  SaveCurrentRect();
  RedrawScrollBar();
  Chart->update();
  return true;
}

void TBPSignalPanel::PaintSignal(QPainter& p) {
  // A hidden or disabled panel still saves its range and updates the scroll bar.
  if (!IsVisible()) {
    SaveCurrentRect();
    RedrawScrollBar();
    return;
  }
  const QRect r = Chart->ChartRect();
  const TPlotAxis& t = Chart->BottomAxis();
  const TPlotAxis& v = Chart->LeftAxis();
  const double xl = r.left(), xr = r.left() + r.width();
  const double yt = r.top(), yb = r.top() + r.height();
  // Pixels per axis unit. A collapsed axis gives 0 instead of a division by zero, and with sx at 0
  // the trace is skipped.
  const double sx = t.Span() > 0 ? r.width() / t.Span() : 0;
  const double sy = v.Span() > 0 ? r.height() / v.Span() : 0;
  auto px = [&](double x) { return xl + (x - t.Minimum) * sx; };
  // Pixel rows grow downwards while values grow upwards, so the distance is taken from the bottom
  // edge.
  auto py = [&](double y) { return yb - (y - v.Minimum) * sy; };

  // The signal, reduced to what each pixel column shows: where it enters the column, its lowest and
  // highest value there and where it leaves. The samples just outside the window draw the lines that
  // lead into it; the plot's edges cut them.
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.setRenderHint(QPainter::Antialiasing, false);
  if (!Xarr.empty() && sx > 0) {
    p.save();
    p.setClipRect(QRectF(xl, yt, r.width() + 1, r.height() + 1));
    const auto firstIn = std::lower_bound(Xarr.begin(), Xarr.end(), t.Minimum);
    const auto lastIn = std::upper_bound(firstIn, Xarr.end(), t.Maximum);
    // Since Xarr is not empty, from is a valid index even when the window lies outside the record:
    // past its end it is the last sample, before its start it is 0.
    const size_t from = firstIn == Xarr.begin() ? 0 : static_cast<size_t>(firstIn - Xarr.begin()) - 1;
    const size_t to = lastIn == Xarr.end() ? Xarr.size() : static_cast<size_t>(lastIn - Xarr.begin()) + 1;
    QPolygonF line;
    line.reserve(static_cast<int>(std::min<size_t>(to - from, 4 * static_cast<size_t>(r.width() + 2))));
    // Floor, not truncation, because the sample before the window may lie left of pixel 0, where
    // truncation would merge two columns into one.
    long column = std::lround(std::floor(px(Xarr[from])));
    double enter = py(Yarr[from]), low = enter, high = enter, leave = enter;
    // Writes one column as two to four points through its middle. With 20 pixels a second and 200
    // samples a second, ten samples fall into a column and shrink to four points at most, while a
    // single high or low sample among them stays visible.
    auto flush = [&](long col) {
      const double x = static_cast<double>(col) + 0.5;
      line << QPointF(x, enter);
      if (high != low) line << QPointF(x, low) << QPointF(x, high);
      line << QPointF(x, leave);
    };
    for (size_t i = from + 1; i < to; ++i) {
      const long col = std::lround(std::floor(px(Xarr[i])));
      const double y = py(Yarr[i]);
      if (col != column) {
        // The finished column is written before the new one starts with this sample as all four of
        // its values. The last column has no successor, so it is written after the loop.
        flush(column);
        column = col;
        enter = low = high = leave = y;
      } else {
        low = std::min(low, y);
        high = std::max(high, y);
        leave = y;
      }
    }
    flush(column);
    p.drawPolyline(line);
    if (t.Span() <= kCircleSpan) {
      p.setBrush(Qt::NoBrush);
      for (auto it = firstIn; it != lastIn; ++it) {
        const size_t i = static_cast<size_t>(it - Xarr.begin());
        if (Yarr[i] < v.Minimum || Yarr[i] > v.Maximum) continue;
        const QPointF at(px(Xarr[i]), py(Yarr[i]));
        p.drawEllipse(QRectF(at.x() - 3, at.y() - 3, 6, 6));
      }
    }
    p.restore();
  }
  // A panel of type skOther ends with its trace: marks, levels and crosses are not drawn for it.
  if (SType == skOther) {
    SaveCurrentRect();
    RedrawScrollBar();
    return;
  }

  // Scale bar of the ECG and tone grids.
  if ((SType == skEcg || SType == skTones) && LeftStep > 0) {
    // The bracket is one grid step high, measured up from the bottom of the axis. LeftStep follows
    // the visible span because NextLabel sets it anew while the labels are placed.
    const double y0 = py(v.Minimum), y1 = py(v.Minimum + LeftStep);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolyline(QPolygonF{QPointF(12, y0), QPointF(12, y1), QPointF(xl - 12, y1), QPointF(xl - 12, y0)});
    p.setFont(PixelFont(QStringLiteral("Arial"), 10));
    p.drawText(QPointF(12, y1 - 5 - QFontMetrics(p.font()).descent()), GridStepText(LeftStep));
  }

  // Marks, by the width of the view.
  if (DrawMarks) {
    // The rounded span of the view decides which kinds of mark are drawn and whether their signs
    // are.
    const auto span = static_cast<double>(RoundHalfEven(t.Span()));
    p.setFont(PixelFont(QStringLiteral("Times New Roman"), 13));
    const QFontMetrics metrics(p.font());
    for (const auto& element : MarksCollector) {
      if (!MarkKindDrawn(SType, element->MarkType, span)) continue;
      const QColor color = MarkColor(element->MarkType);
      const QString sign = MarkSign(element->MarkType);
      for (int i = 0; i < element->Count(); ++i) {
        const double mx = element->A1MarkX[static_cast<size_t>(i)], my = element->A1MarkY[static_cast<size_t>(i)];
        // The clip of the trace ended with the restore above, so marks outside the view have to be
        // left out here, or they would land on the axes and margins.
        if (mx < t.Minimum || mx > t.Maximum || my < v.Minimum || my > v.Maximum) continue;
        const double x = px(mx), y = py(my);
        p.setPen(QPen(color, 2));
        p.drawLine(QPointF(x, y - 3), QPointF(x, y + 3));
        if (MarkSignsDrawn(span) && !sign.isEmpty()) {
          // The sign is centred over the mark, and its text box ends one pixel above the mark's
          // point.
          const double top = y - (metrics.height() + 1);
          p.setPen(color);
          p.drawText(QPointF(x - metrics.horizontalAdvance(sign) / 2.0, top + metrics.ascent()), sign);
        }
      }
    }
  }

  // The reading's levels.
  if (SType == skPressure) {
    const TTrendsOptions& colors = UserOptions.Trends;
    // Same order as FillData uses for Press: SYS, DIA, MBP.
    const int32_t levelColors[3] = {colors.SYSColor, colors.DIAColor, colors.MBPColor};
    for (int k = 0; k < 3; ++k) {
      const double level = Press[static_cast<size_t>(k)];
      if (level < v.Minimum || level > v.Maximum) continue;
      p.setPen(QPen(ColorFromStored(levelColors[k]), 1, Qt::DotLine));
      const double y = py(level);
      p.drawLine(QPointF(xl, y), QPointF(xr, y));
      // A second line one pixel lower makes the dotted level two pixels thick.
      p.drawLine(QPointF(xl, y + 1), QPointF(xr, y + 1));
    }
  }

  // The measuring crosses and their read-out.
  if (CondType == cCross) {
    p.setFont(PixelFont(QStringLiteral("Arial"), 12));
    const QFontMetrics metrics(p.font());
    const int h = metrics.height();
    const QStringList lines = CrossReadOut();
    const bool set1 = Cross1.X > -1 && Cross1.Y > -1, set2 = Cross2.X > -1 && Cross2.Y > -1;
    double left2 = xr;
    auto drawCross = [&](const TGrPoint& c, const QColor& color, const QString& text, double top) {
      p.setPen(QPen(color, 2));
      const double cx = px(c.X), cy = py(c.Y);
      // The two arms are tested separately, so a cross scrolled out sideways still shows its
      // horizontal arm. The text is drawn in any case.
      if (cx >= xl && cx <= xr) p.drawLine(QPointF(cx, yb), QPointF(cx, yt));
      if (cy >= yt && cy <= yb) p.drawLine(QPointF(xl, cy), QPointF(xr, cy));
      const double left = xr - 10 - metrics.horizontalAdvance(text);
      p.drawText(QPointF(left, top + metrics.ascent()), text);
      return left;
    };
    int line = 0;
    if (set1) drawCross(Cross1, kCross1Color, lines.value(line++), 25);
    // Its left edge is kept so that the difference lines up under the text of the second cross.
    if (set2) left2 = drawCross(Cross2, kCross2Color, lines.value(line++), h + 30);
    if (set1 && set2) {
      const QString text = lines.value(line);
      // Third row of the read-out: with a text height of 14 the rows start at 25, 44 and 63.
      const double top = 2 * (h + 5) + 25;
      p.fillRect(QRectF(left2, top, metrics.horizontalAdvance(text), h), Qt::white);
      p.setPen(Qt::black);
      p.drawText(QPointF(left2, top + metrics.ascent()), text);
    }
  }
  SaveCurrentRect();
  RedrawScrollBar();
}

QStringList TBPSignalPanel::CrossReadOut() const {
  QStringList lines;
  // Outside cross mode the list is empty. The differences added last are absolute, so it does not
  // matter which cross was set first.
  if (CondType != cCross) return lines;
  auto numbers = [](double time, double value) {
    return FixedText(time, 5, 2) + QStringLiteral(", ") + FixedText(value, 5, 2);
  };
  const bool set1 = Cross1.X > -1 && Cross1.Y > -1, set2 = Cross2.X > -1 && Cross2.Y > -1;
  if (set1) lines << TranslateText("Meas1: ") + numbers(Cross1.X, Cross1.Y);
  if (set2) lines << TranslateText("Meas2: ") + numbers(Cross2.X, Cross2.Y);
  if (set1 && set2)
    lines << TranslateText("Diff: ") + numbers(std::fabs(Cross2.X - Cross1.X), std::fabs(Cross2.Y - Cross1.Y));
  return lines;
}

// ---- Axis labels -----------------------------------------------------------------------------------

QString TBPSignalPanel::LabelText(const TPlotAxis& axis, const QString& proposed) const {
  // ECG and tone panels have no value labels, as the scale bar in PaintSignal shows the size of a
  // grid step.
  if (axis.Id == TPlotAxisId::Left && (SType == skEcg || SType == skTones)) return {};
  return SignalAxisLabelText(proposed);
}

double TBPSignalPanel::NextLabel(const TPlotAxis& axis, double value) {
  if (axis.Id == TPlotAxisId::Bottom) return NextTimeLabel(axis.Minimum, axis.Maximum, value);
  if (SType == skEcg || SType == skTones) {
    // Kept in the member as well as used here, because PaintSignal draws its scale bar from it.
    LeftStep = GridStep(SType, axis.Span());
    return NextGridLabel(axis.Minimum, LeftStep, value);
  }
  // The height of a label and the pixels of the axis are handed over for the spacing of the
  // labels; the height is held to at least 1.
  const int textHeight = QFontMetrics(axis.LabelFont).boundingRect(QStringLiteral("HHHH")).height();
  return NextPressureLabel(axis.Minimum, axis.Maximum, value, Chart->AxisPixels(TPlotAxisId::Left),
                           std::max(1, textHeight));
}

// ---- Range operations ------------------------------------------------------------------------------

bool TBPSignalPanel::SetAxisRange(TPlotAxisId id, double min, double max) {
  // An empty or reversed range is refused, and so is one with a limit that is not a number, since
  // the comparison is then false. The axis keeps its old range and the caller gets false.
  if (Chart == nullptr || !(max > min)) return false;
  TPlotAxis& axis = Chart->Axis(id);
  axis.Minimum = min;
  axis.Maximum = max;
  Chart->update();
  return true;
}

void TBPSignalPanel::SaveCurrentRect() {
  if (Chart == nullptr) return;
  const TPlotAxis& t = Chart->BottomAxis();
  const TPlotAxis& v = Chart->LeftAxis();
  // The saved view holds floats while the axes hold doubles, so a restored range can differ in its
  // last digits.
  CRect = TGrRect{float(t.Maximum), float(t.Minimum), float(v.Maximum), float(v.Minimum)};
}

void TBPSignalPanel::SetGraphRange(double minValue, double maxValue, double minTime, double maxTime) {
  // The time range is set for every type; skOther keeps the value axis it has.
  SetAxisRange(TPlotAxisId::Bottom, minTime, TimeWindowMax(minTime, maxTime));
  if (SType == skPressure) {
    LeftStep = 0;
    SetAxisRange(TPlotAxisId::Left, minValue, maxValue);
  } else if (SType == skEcg || SType == skTones) {
    // The axis spans four grid steps around the middle of the values, not their exact range.
    // Values from -0.3 to 0.7 have their middle at 0.2, so with a grid step of 0.5 the axis runs
    // from -0.8 to 1.2.
    LeftStep = GridStep(SType, maxValue - minValue);
    const double middle = (minValue + maxValue) / 2;
    SetAxisRange(TPlotAxisId::Left, middle - 2 * LeftStep, middle + 2 * LeftStep);
  }
}

void TBPSignalPanel::SetStretchStep(int StepNum) {
  if (Chart == nullptr) return;
  // Step numbers count from 1 and are held to the table, so the lookup below stays inside it. The
  // left edge of the window stays and the right edge moves.
  StepNum = std::clamp(StepNum, 1, static_cast<int>(TimeStepTable.size()));
  const double min = Chart->BottomAxis().Minimum;
  SetAxisRange(TPlotAxisId::Bottom, min, min + kTimeSteps * TimeStepTable[static_cast<size_t>(StepNum) - 1]);
  SaveCurrentRect();
}

void TBPSignalPanel::StoreTimeWindow() {
  if (Chart == nullptr) return;
  SignalTimeWindow() = TSignalTimeWindow{Chart->BottomAxis().Maximum, Chart->BottomAxis().Minimum};
}

void TBPSignalPanel::RequestParentLayout() {
  // Under a parent of another class, or none, this does nothing, so the panel also works without a
  // container.
  if (auto* container = qobject_cast<TBPSignalPanels*>(parentWidget())) container->ReArrangePanel();
}

// ---- Zoom and navigation ---------------------------------------------------------------------------

bool TBPSignalPanel::StretchXNextStep() {
  if (Chart == nullptr) return true;
  // Finds the step that belongs to the current span and goes one entry down; at the first entry
  // the window is set to that entry again.
  const int i = TimeStepPosition(Chart->BottomAxis().Span(), 1e-5);
  SetStretchStep(i == 1 ? 1 : i - 1);
  StoreTimeWindow();
  return true;
}

bool TBPSignalPanel::PressXNextStep() {
  if (Chart == nullptr) return true;
  const int last = static_cast<int>(TimeStepTable.size());
  // The counterpart of StretchXNextStep: one entry up, held at the last.
  const int i = TimeStepPosition(Chart->BottomAxis().Span(), 1e-6);
  SetStretchStep(i == last ? last : i + 1);
  // Kept as the program's window too, so that the next layout does not take the panels back.
  StoreTimeWindow();
  return true;
}

bool TBPSignalPanel::StretchYNextStep() {
  StepValueAxis(-1);
  return true;
}

bool TBPSignalPanel::PressYNextStep() {
  StepValueAxis(+1);
  return true;
}

void TBPSignalPanel::StepValueAxis(int direction) {
  if (Chart == nullptr) return;
  // A type without a table of steps keeps its value axis.
  const std::span<const double> table = ValueStepTable(SType);
  if (!table.empty()) {
    // At the ends of the table the range stays as it is.
    const int position = ValueStepPosition(SType, Chart->LeftAxis().Span()) + direction;
    if (position >= 1 && position <= static_cast<int>(table.size()) && IsVisible()) {
      // On a pressure panel the lower edge stays and the upper one moves. For ECG and tones
      // SetGraphRange centres its four grid steps on the middle of the range passed here.
      const double min = Chart->LeftAxis().Minimum;
      SetGraphRange(min, min + ValueStepCount(SType) * table[static_cast<size_t>(position) - 1],
                    Chart->BottomAxis().Minimum, Chart->BottomAxis().Maximum);
    }
  }
  SaveCurrentRect();
}

void TBPSignalPanel::UndoZoomX() {
  SetAxisRange(TPlotAxisId::Bottom, MRect.MinX, MRect.MaxX);
  // Kept as the program's window too, so that the next layout does not take the panels back.
  StoreTimeWindow();
}

void TBPSignalPanel::UndoZoomY() { SetAxisRange(TPlotAxisId::Left, MRect.MinY, MRect.MaxY); }

void TBPSignalPanel::_UndoZoom() {
  if (Chart == nullptr) return;
  // Both axes go back to MRect, and the range is saved and stored before the layout request, so
  // that the container does not work with the zoomed window.
  SetAxisRange(TPlotAxisId::Bottom, MRect.MinX, MRect.MaxX);
  SetAxisRange(TPlotAxisId::Left, MRect.MinY, MRect.MaxY);
  SaveCurrentRect();
  Chart->update();
  StoreTimeWindow();
  RequestParentLayout();
}

void TBPSignalPanel::MoveGraph(TGrDirect direct, TGrSpeed speed) {
  if (Chart == nullptr) return;
  // Distance in pixels, so one key press moves the view by less time the further it is zoomed in.
  const int s = speed == gsSlow ? 5 : 40;
  // Edges moved: left, top, bottom, right; minus moves an edge left or up.
  struct TEdges {
    int left, top, bottom, right;
  };
  // Indexed by the value of TGrDirect, so the rows have to stand in the order of its members; a
  // direction added there needs its row at the same place here.
  static constexpr TEdges kEdges[] = {
      {-1, 0, 0, -1},   // gdLeft
      {1, 0, 0, 1},     // gdRight
      {0, -1, -1, 0},   // gdUp
      {0, 1, 1, 0},     // gdDown
      {1, 1, -1, -1},   // gdZoom
      {-1, -1, 1, 1},   // gdUnZoom
      {1, 0, 0, -1},    // gdStretchX
      {0, 0, 0, -1},    // gdStretchXFixL
      {1, 0, 0, 0},     // gdStretchXFixR
      {0, 1, -1, 0},    // gdStretchY
      {0, 0, -1, 0},    // gdStretchYFixT
      {0, 1, 0, 0},     // gdStretchYFixB
      {-1, 0, 0, 1},    // gdPressX
      {0, 0, 0, 1},     // gdPressXFixL
      {-1, 0, 0, 0},    // gdPressXFixR
      {0, -1, 1, 0},    // gdPressY
      {0, 0, 1, 0},     // gdPressYFixT
      {0, -1, 0, 0},    // gdPressYFixB
      {-1, -1, -1, -1}, // gdUpLeft
      {1, -1, -1, 1},   // gdUpRight
      {-1, 1, 1, -1},   // gdDownLeft
      {1, 1, 1, 1},     // gdDownRight
  };
  const TEdges& e = kEdges[static_cast<int>(direct)];
  // With gdZoom at 40 pixels each edge moves inwards by 40, so that a plot of 400 by 200 pixels
  // shows its inner 320 by 120 at full size.
  ZoomByPixels(e.left * s, e.top * s, e.bottom * s, e.right * s);
  SaveCurrentRect();
}

void TBPSignalPanel::ZoomByPixels(int dLeft, int dTop, int dBottom, int dRight) {
  const QRect r = Chart->ChartRect();
  // Equal offsets on opposite edges shift the view, opposite ones change its scale. The far corner
  // is built from the width and height because right() and bottom() of a QRect are one pixel short
  // of it.
  const QRectF zoom(QPointF(r.left() + dLeft, r.top() + dTop),
                    QPointF(r.left() + r.width() + dRight, r.top() + r.height() + dBottom));
  Chart->ZoomRect(zoom);
  StoreTimeWindow();
  RequestParentLayout();
}

void TBPSignalPanel::ApplyZoomChecks() {
  const TPlotAxis& t = Chart->BottomAxis();
  const TPlotAxis& v = Chart->LeftAxis();
  // A zoom is held to the full range in time only; the value axis may go beyond the samples. The
  // smallest spans apply to both axes.
  CheckRange(true, false, true, v.Maximum, v.Minimum, t.Maximum, t.Minimum);
  Chart->update();
  StoreTimeWindow();
  RequestParentLayout();
}

bool TBPSignalPanel::ChartAllowScroll(TPlotAxisId axis, double newMin, double newMax) {
  const TPlotAxis& t = Chart->BottomAxis();
  const TPlotAxis& v = Chart->LeftAxis();
  // Just the scrolled axis is checked against the full range. The other one is passed with its
  // present limits, since CheckRange takes both.
  if (axis == TPlotAxisId::Bottom) {
    SaveCurrentRect();
    return CheckRange(true, false, true, v.Maximum, v.Minimum, newMax, newMin);
  }
  return CheckRange(false, true, true, newMax, newMin, t.Maximum, t.Minimum);
}

bool TBPSignalPanel::CheckRange(bool checkX, bool checkY, bool apply, double maxY, double minY, double maxX,
                                double minX) {
  // The answer tells whether the proposed range fits, even when apply then corrects the axes, so
  // false can mean that a pinned range is already set.
  const bool insideX = minX >= MRect.MinX && maxX <= MRect.MaxX;
  const bool insideY = minY >= MRect.MinY && maxY <= MRect.MaxY;
  const bool result = !((checkX && !insideX) || (checkY && !insideY));
  if (!apply) return result;
  // Pins a proposed range that sticks out to the end it sticks out of (the nearer end when it sticks
  // out of both); a range wider than the full one shows the full one.
  auto pin = [this](TPlotAxisId id, double lo, double hi, double fullLo, double fullHi) {
    // With a full range of 0 to 120, a proposed 100 to 140 becomes 80 to 120 and -10 to 30 becomes
    // 0 to 40, so the span survives. A span of 200 is cut to 0 to 120.
    const double span = hi - lo;
    const bool outLow = lo < fullLo, outHigh = hi > fullHi;
    if ((outHigh && !outLow) || (outHigh && outLow && hi - fullLo >= fullLo - lo))
      SetAxisRange(id, std::max(fullHi - span, fullLo), fullHi);
    else
      SetAxisRange(id, fullLo, std::min(fullLo + span, fullHi));
  };
  if (checkX && !insideX) pin(TPlotAxisId::Bottom, minX, maxX, MRect.MinX, MRect.MaxX);
  if (checkY && !insideY) pin(TPlotAxisId::Left, minY, maxY, MRect.MinY, MRect.MaxY);
  // Runs whichever axes are checked. A view that is too narrow grows from its lower edge: with a
  // smallest time span of 0.1, a window from 5.00 to 5.04 becomes 5.00 to 5.10.
  if (maxY - minY < MinStepZoomY) SetAxisRange(TPlotAxisId::Left, minY, minY + MinStepZoomY);
  if (maxX - minX < MinStepZoomX) SetAxisRange(TPlotAxisId::Bottom, minX, minX + MinStepZoomX);
  SaveCurrentRect();
  return result;
}

void TBPSignalPanel::ZoomToCrosses() {
  if (Chart == nullptr) return;
  if (Cross1.X < -1 || Cross1.Y < -1 || Cross2.X < -1 || Cross2.Y < -1) return;
  // Sorted first, so the crosses may have been set in either order.
  const double t1 = std::min(Cross1.X, Cross2.X), t2 = std::max(Cross1.X, Cross2.X);
  const double v1 = std::min(Cross1.Y, Cross2.Y), v2 = std::max(Cross1.Y, Cross2.Y);
  // A margin of a twentieth on each side keeps the crosses off the edges: crosses at 10 and 14
  // seconds show 9.8 to 14.2. CheckRange then pulls back what the margin pushes past the full
  // range.
  const double dt = 0.05 * (t2 - t1), dv = 0.05 * (v2 - v1);
  SetAxisRange(TPlotAxisId::Left, v1 - dv, v2 + dv);
  SetAxisRange(TPlotAxisId::Bottom, t1 - dt, t2 + dt);
  CheckRange(true, true, true, v2 + dv, v1 - dv, t2 + dt, t1 - dt);
  StoreTimeWindow();
  RequestParentLayout();
}

void TBPSignalPanel::RedrawScrollBar() {
  if (FXScrollBar == nullptr || Chart == nullptr) return;
  const TPlotAxis& t = Chart->BottomAxis();
  // The bar counts whole seconds. For a full range of 0 to 120 and a window of 44 it runs from 0
  // to 76, the last start that still fills the window. A window that starts before the full range
  // extends the bar to the left.
  const double lowest = std::min<double>(MRect.MinX, t.Minimum);
  const int min = static_cast<int>(std::trunc(lowest));
  const int max = static_cast<int>(std::trunc(std::max<double>(MRect.MaxX - t.Span(), lowest)));
  const int position = static_cast<int>(std::trunc(t.Minimum));
  // Updating the bar must not scroll the panels.
  const QSignalBlocker blocker(FXScrollBar);
  if (FXScrollBar->minimum() != min || FXScrollBar->maximum() != max) FXScrollBar->setRange(min, std::max(min, max));
  // At least 1, since a window shorter than a second would otherwise give a page of 0.
  FXScrollBar->setPageStep(std::max(1, static_cast<int>(std::trunc(t.Span()))));
  if (FXScrollBar->value() != position) FXScrollBar->setValue(position);
  // With both ends equal there is nothing to scroll, and the bar is hidden.
  FXScrollBar->setVisible(FXScrollBar->minimum() != FXScrollBar->maximum());
}

void TBPSignalPanel::ScrollX(int NewXPosition) {
  if (Chart == nullptr) return;
  const TPlotAxis& t = Chart->BottomAxis();
  // The bar knows whole seconds, so the shift is counted from the truncated start and the fraction
  // is kept: a window at 12.4 with the bar moved to 15 goes to 15.4. A bar that still shows the
  // present start moves nothing.
  const int d = NewXPosition - static_cast<int>(std::trunc(t.Minimum));
  if (d == 0) return;
  SetAxisRange(TPlotAxisId::Bottom, t.Minimum + d, t.Maximum + d);
  StoreTimeWindow();
  RequestParentLayout();
}

// ---- Pointer modes ---------------------------------------------------------------------------------

void TBPSignalPanel::ApplyCursor(Qt::CursorShape shape) {
  if (Chart != nullptr) Chart->setCursor(shape);
}

bool TBPSignalPanel::SetCond(TCondition Cond) {
  if (Chart == nullptr) return true;
  // Dragging out a zoom rectangle is allowed in zoom mode only.
  Chart->ZoomAllowed = Cond == cZoom;
  ApplyCursor(Cond == cHand ? Qt::OpenHandCursor : Cond == cZoom ? Qt::CrossCursor : Qt::ArrowCursor);
  // Leaving cross mode discards both crosses; choosing it again while it is on keeps them.
  if (Cond != cCross) Cross1 = Cross2 = TGrPoint{};
  CondType = Cond;
  Chart->update();
  return true;
}

void TBPSignalPanel::CrossFromMouse(TGrPoint& cross, QPointF at) {
  const TPlotAxis& t = Chart->BottomAxis();
  const TPlotAxis& v = Chart->LeftAxis();
  const double x = Chart->PixelToX(at.x()), y = Chart->PixelToY(at.y());
  // Each coordinate is taken separately, so when the pointer leaves the plot sideways the cross
  // keeps its last time and still follows the value.
  if (x >= t.Minimum && x <= t.Maximum) cross.X = static_cast<float>(x);
  if (y >= v.Minimum && y <= v.Maximum) cross.Y = static_cast<float>(y);
}

void TBPSignalPanel::ChartMouseDown(QMouseEvent* event) {
  const QPointF at = event->position();
  // Set in every mode, as the start from which ChartMouseMove measures its first step.
  LastMouse() = at.toPoint();
  if (CondType == cHand && event->button() == Qt::LeftButton) {
    ApplyCursor(Qt::ClosedHandCursor);
    Chart->update();
  } else if (CondType == cCross) {
    if (event->button() == Qt::LeftButton) {
      CrossFromMouse(Cross1, at);
      // The left button drags the first cross, any other button the second; the flags tell
      // ChartMouseMove which one to follow until the button is released.
      LeftCrossing = true;
    } else {
      CrossFromMouse(Cross2, at);
      RightCrossing = true;
    }
    Chart->update();
  }
}

void TBPSignalPanel::ChartMouseMove(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (CondType == cHand) {
    // Needs the left button alone and no modifier key; any other combination does not move the
    // view.
    if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
      // The view moves against the pointer, so the curve follows it: 10 pixels to the right shift
      // both time edges by -10, towards earlier samples.
      const QPoint last = LastMouse();
      // A drag that began outside the chart has no start to follow.
      if (last != QPoint(-1, -1)) ZoomByPixels(last.x() - at.x(), last.y() - at.y(), last.y() - at.y(), last.x() - at.x());
      ApplyCursor(Qt::ClosedHandCursor);
    } else if (event->buttons() == Qt::NoButton && Chart->cursor().shape() != Qt::ClosedHandCursor) {
      ApplyCursor(Qt::OpenHandCursor);
    }
  } else if (CondType == cCross) {
    if (LeftCrossing) {
      CrossFromMouse(Cross1, event->position());
      Chart->update();
    } else if (RightCrossing) {
      CrossFromMouse(Cross2, event->position());
      Chart->update();
    }
  }
  // Updated after the step is used, so that the next move adds just the new distance and not the
  // whole drag again.
  if (event->buttons() != Qt::NoButton) LastMouse() = at;
}

void TBPSignalPanel::ChartMouseUp(QMouseEvent*) {
  if (CondType == cHand) ApplyCursor(Qt::OpenHandCursor);
  // Both flags are cleared whichever button was released, which ends the dragging of either cross.
  LeftCrossing = RightCrossing = false;
  LastMouse() = QPoint(-1, -1);
}

}  // namespace pulvo
