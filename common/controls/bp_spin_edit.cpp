/*
 * Keeps one number and derives the field's text from it: RefreshDisplay writes the text and
 * remembers the decoration it drew, so that ValueText can strip it again. Typing only recolours
 * the field in OnTextEdited; the number is taken later by ApplyValue, when Enter is pressed, the
 * field is left, or a button or arrow key steps. Assignments, steps and most property setters go
 * through SetValue, which applies the bounds, redraws and emits Change. A button press steps once
 * and starts a timer, whose ticks TSpinRepeat turns into further steps until the release.
 */
#include "controls/bp_spin_edit.h"

#include "util/rounding.h"
#include "util/translate.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace pulvo {

namespace {

constexpr int kStandardArea = 19;
constexpr int kDiagonalArea = 22;
constexpr int kTimerInterval = 10;

// Used for both printing and parsing, so that a shown number reads back. Without group separators
// 1234.5 is not split into "1,234.5" in the field, where the key filter would refuse a typed
// separator.
QLocale NumberLocale() {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace

// ---- Repeat timing ------------------------------------------------------------------------------------

void TSpinRepeat::Start(uint32_t now) {
  FRetTime = 0;
  FDelayStep = 1;
  FOldTime = now;
}

bool TSpinRepeat::Tick(uint32_t now) {
  // The unsigned difference stays right when the 32-bit count wraps: from 4294967290 to 4 it gives
  // 10.
  FRetTime += now - FOldTime;
  FOldTime = now;
  if (FDelayStep == 1) {
    // The end of the first phase is not itself a step; it only empties the gathered time. With
    // exact 10 ms ticks and delays of 300 and 100, phase 2 begins at 310 ms, the first repeat
    // comes at 420 ms and the next ones 110 ms apart, because both comparisons are strict.
    if (FRetTime > FDelay) {
      FDelayStep = 2;
      FRetTime = 0;
    }
    return false;
  }
  if (FRetTime > FRetryDelay) {
    FRetTime = 0;
    return true;
  }
  return false;
}

// ---- Construction -------------------------------------------------------------------------------------

TBPCustomSpinEdit::TBPCustomSpinEdit(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  edit = new QLineEdit(this);
  edit->setFrame(false);
  // The filter sees focus and key events before the field does; Enter, stepping and the
  // restriction of characters all depend on it.
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textEdited, this, &TBPCustomSpinEdit::OnTextEdited);
  FEmptyStateFont = {font(), Qt::red};
  const int fieldHeight = std::max(14, edit->fontMetrics().height() + 2);
  resize(120, fieldHeight + 6);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  edit->setGeometry(1, 2, width() - b_area_width, fieldHeight);
  // Focus given to the frame lands in the field, whose focus events drive the display.
  setFocusProxy(edit);
  FTimer.setInterval(kTimerInterval);
  connect(&FTimer, &QTimer::timeout, this, &TBPCustomSpinEdit::TimerTick);
  // The value is 0 already, so this only draws the first text and emits nothing.
  SetValue(0);
  SetButtonKind(bpbkStandard);
}

TBPCustomSpinEdit::~TBPCustomSpinEdit() = default;

QSize TBPCustomSpinEdit::sizeHint() const { return {120, edit->height() + 6}; }

void TBPCustomSpinEdit::Beep() { QApplication::beep(); }

// Cut to 32 bits, so it wraps about every 49.7 days; only differences between two counts have a
// meaning.
uint32_t TBPCustomSpinEdit::TickCount() const { return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()); }

// ---- Value --------------------------------------------------------------------------------------------

void TBPCustomSpinEdit::SetValue(float value) {
  // Compared with the requested value, before any bound is applied.
  const bool changed = value != FValue;
  FOldValue = FValue;
  FValue = value;
  // While the control is empty the bounds are not applied and the assignment does not end the
  // empty state. A caller that wants a number checked has to clear FIsEmpty first, as ApplyValue
  // does.
  if (FMaxMinControl && !FIsEmpty) {
    if (!FControlNA) {
      if (FValue > FMaxValue) FValue = FMaxValue;
      if (FValue < FMinValue) FValue = FMinValue;
    } else if (value > FMaxValue || value < FMinValue) {
      // FOldValue was set above to the value held before this call, so the refused number leaves
      // no trace in FValue.
      if (FUseOldValue) FValue = FOldValue;
      else FIsEmpty = true;
      Beep();
    }
  }
  RefreshDisplay();
  if (changed || FIsEmpty) emit Change();
}

QString TBPCustomSpinEdit::ValueText() const {
  // Strips the decoration last drawn, not the current properties. With " > 100" shown, pfx is " >
  // ", from becomes 3 and "100" remains. If the user has deleted the prefix it is not found and
  // the text counts from its start. The suffix is searched for behind the prefix, so equal texts
  // on both sides are not confused.
  const QString text = edit->text();
  if (pfx.isEmpty() && sfx.isEmpty()) return text;
  qsizetype from = 0;
  if (!pfx.isEmpty()) {
    const qsizetype at = text.indexOf(pfx);
    if (at >= 0) from = at + pfx.size();
  }
  qsizetype to = text.size();
  if (!sfx.isEmpty()) {
    const qsizetype at = text.indexOf(sfx, from);
    if (at >= 0) to = at;
  }
  return text.mid(from, to - from);
}

QString TBPCustomSpinEdit::IntValueTextWithEmptyString() const {
  return FIsEmpty ? QString() : QString::number(Truncate(FValue));
}

void TBPCustomSpinEdit::SetIsEmpty(bool empty) {
  FIsEmpty = empty;
  RefreshDisplay();
}

bool TBPCustomSpinEdit::ParseText(const QString& text, float& value) const {
  bool ok = false;
  // An integer field refuses "3.5" outright instead of cutting it. On failure value is left
  // untouched, so callers may read it only after a true result.
  if (FValueType == bpInteger) {
    const int v = text.trimmed().toInt(&ok);
    if (ok) value = static_cast<float>(v);
  } else {
    const float v = NumberLocale().toFloat(text.trimmed(), &ok);
    if (ok) value = v;
  }
  return ok;
}

bool TBPCustomSpinEdit::IsValidText() const {
  float value;
  if (ParseText(ValueText(), value)) return true;
  // The empty-state text counts as valid while the control is empty, so it is not coloured as an
  // error. Callers that need a number must still check ParseText.
  return FIsEmpty && edit->text() == TranslateText(FEmptyStateText);
}

void TBPCustomSpinEdit::ApplyValue() {
  // A shown text the user did not change holds nothing new: taking it back would turn a value shown as
  // its range bound (" > 100" for 101) into that bound.
  if (edit->isModified()) {
    float value;
    // A number is assigned, a cleared field makes the control empty, and other text such as "1-2"
    // matches no branch: the refresh at the end then puts the former value back.
    if (IsValidText()) {
      if (ParseText(ValueText(), value)) {
        FIsEmpty = false;  // first, so that the bounds apply to the typed number
        SetValue(value);
      } else {
        Reassign();
      }
    } else if (ValueText().isEmpty()) {
      // FValue stays as it was. Reassign is what reports the new state, since SetValue emits
      // Change whenever the control is empty.
      FIsEmpty = true;
      Reassign();
    }
  }
  RefreshDisplay();
}

QColor TBPCustomSpinEdit::TextColor() const { return edit->palette().color(QPalette::Text); }

void TBPCustomSpinEdit::SetTextColor(const QColor& color) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, color);
  edit->setPalette(palette);
}

void TBPCustomSpinEdit::RefreshDisplay() {
  FDisplaying = true;
  edit->clear();
  QString text;
  if (FIsEmpty) {
    // The empty text carries no decoration; a prefix left over from the last number would make
    // ValueText cut at the wrong place.
    pfx.clear();
    sfx.clear();
    text = TranslateText(FEmptyStateText);
    SetTextColor(FEmptyStateFont.Color);
  } else {
    SetTextColor(FFontColor);
    float shown = FValue;
    QString prefix, suffix;
    // With the focus the field shows the bare, true number for editing: 101 reads "101" there and
    // " > 100" after leaving, with a range maximum of 100. Only the local copy is replaced by the
    // bound; FValue keeps 101.
    if (!Focused()) {
      if (!FPrefix.isEmpty()) prefix = FPrefix + FSubPrefix;
      if (!FSuffix.isEmpty()) suffix = FSubSuffix + FSuffix;
      if (FRangeControl && FRangeToken) {
        if (FValue > FMaxRangeValue) {
          prefix += FMaxRangeToken;
          shown = FMaxRangeValue;
        } else if (FValue < FMinRangeValue) {
          prefix += FMinRangeToken;
          shown = FMinRangeValue;
        }
      }
    }
    // Only the text is rounded. An integer control holding 2.7 shows 3, keeps 2.7, and gives 2
    // from IntValueTextWithEmptyString, which truncates.
    const QString number = FValueType == bpInteger ? QString::number(RoundHalfEven(shown))
                                                   : NumberLocale().toString(static_cast<double>(shown), 'f', FDecimal);
    pfx = prefix;
    sfx = suffix;
    text = prefix + number + suffix;
  }
  edit->setText(text);
  // Marks the text as written by the control. ApplyValue and OnFocusOut read this flag to tell
  // typed text from displayed text.
  edit->setModified(false);
  FDisplaying = false;
}

// ---- Kind, bounds, range, decoration ------------------------------------------------------------------

void TBPCustomSpinEdit::SetValueType(TBPSEValueType type) {
  FValueType = type;
  Reassign();
}

// Each bound is held against the other as it stands, so the order of calls matters. To move
// -1000..1000 to 2000..3000 set the maximum first; setting the minimum first would stop it at
// 1000.
void TBPCustomSpinEdit::SetMaxValue(float value) { FMaxValue = value < FMinValue ? FMinValue : value; }
void TBPCustomSpinEdit::SetMinValue(float value) { FMinValue = value > FMaxValue ? FMaxValue : value; }
void TBPCustomSpinEdit::SetDelta(float delta) { FDelta = std::fabs(delta); }

void TBPCustomSpinEdit::SetMaxMinControl(bool on) {
  // Reassign sends FValue through SetValue again, which applies the bounds at once and redraws. It
  // also makes the present value the old one, so a later Cancel does not reach behind a property
  // change. The other setters that call it share this effect.
  FMaxMinControl = on;
  Reassign();
}

void TBPCustomSpinEdit::SetRangeControl(bool on) {
  FRangeControl = on;
  Reassign();
}

void TBPCustomSpinEdit::SetRangeSelection(bool on) {
  FRangeSelection = on;
  Reassign();
}

void TBPCustomSpinEdit::SetRangeToken(bool on) {
  FRangeToken = on;
  Reassign();
}

void TBPCustomSpinEdit::SetMaxRangeToken(const QString& token) {
  FMaxRangeToken = token;
  Reassign();
}

void TBPCustomSpinEdit::SetMinRangeToken(const QString& token) {
  FMinRangeToken = token;
  Reassign();
}

void TBPCustomSpinEdit::SetMinRangeValue(float value) {
  FMinRangeValue = value;
  Reassign();
}

void TBPCustomSpinEdit::SetMaxRangeValue(float value) {
  FMaxRangeValue = value;
  Reassign();
}

void TBPCustomSpinEdit::SetMinRangeColor(const QColor& color) {
  FMinRangeColor = color;
  Reassign();
}

void TBPCustomSpinEdit::SetMaxRangeColor(const QColor& color) {
  FMaxRangeColor = color;
  Reassign();
}

void TBPCustomSpinEdit::SetInvalidSelection(bool on) {
  FInvalidSelection = on;
  Reassign();
}

void TBPCustomSpinEdit::SetInvalidColor(const QColor& color) {
  FInvalidColor = color;
  Reassign();
}

void TBPCustomSpinEdit::SetPrefix(const QString& text) {
  FPrefix = text;
  Reassign();
}

void TBPCustomSpinEdit::SetSuffix(const QString& text) {
  FSuffix = text;
  Reassign();
}

void TBPCustomSpinEdit::SetSubPrefix(const QString& text) {
  FSubPrefix = text;
  Reassign();
}

void TBPCustomSpinEdit::SetSubSuffix(const QString& text) {
  FSubSuffix = text;
  Reassign();
}

void TBPCustomSpinEdit::SetEmptyStateText(const QString& text) {
  FEmptyStateText = text;
  // The text appears only in the empty state, so a shown number, or one being typed, is left
  // alone.
  if (FIsEmpty) RefreshDisplay();
}

void TBPCustomSpinEdit::SetEmptyStateFont(const TControlFont& font) {
  FEmptyStateFont = font;
  if (FIsEmpty) RefreshDisplay();
}

void TBPCustomSpinEdit::SetFontColor(const QColor& color) {
  FFontColor = color;
  RefreshDisplay();
}

// ---- Behaviour ----------------------------------------------------------------------------------------

void TBPCustomSpinEdit::SetButtonKind(TBPSpinButtonKind kind) {
  FButtonKind = kind;
  // The field gives up the width the buttons take: a control 120 wide leaves it 101 pixels with
  // the standard kind and 98 with the diagonal one. HitTest and paintEvent measure from the same
  // width.
  b_area_width = kind == bpbkStandard ? kStandardArea : kDiagonalArea;
  edit->resize(width() - b_area_width, edit->height());
  update();
}

void TBPCustomSpinEdit::SetEditorEnabled(bool on) {
  FEditorEnabled = on;
  edit->setEnabled(on);
}

void TBPCustomSpinEdit::SetReadOnly(bool on) {
  FReadOnly = on;
  edit->setReadOnly(on);
}

void TBPCustomSpinEdit::SetDelay(uint32_t ms) {
  FDelay = ms;
  // The repeat object takes both times as a pair and keeps its own copy; a button being held
  // follows the new times from its next tick.
  FRepeat.SetDelays(FDelay, FRetryDelay);
}

void TBPCustomSpinEdit::SetRetryDelay(uint32_t ms) {
  FRetryDelay = ms;
  FRepeat.SetDelays(FDelay, FRetryDelay);
}

// ---- Operations ---------------------------------------------------------------------------------------

void TBPCustomSpinEdit::Increment(bool negative) {
  if (FReadOnly) return;
  float step = negative ? -FDelta : FDelta;
  // A whole-number control steps by whole numbers: a delta of 1.5 moves it by 1, and one of 0.5
  // does not move it.
  if (FValueType == bpInteger) step = static_cast<float>(Truncate(step));
  SetValue(FValue + step);
  edit->setCursorPosition(0);
}

void TBPCustomSpinEdit::SetFocus() {
  edit->setFocus();
  edit->selectAll();
}

bool TBPCustomSpinEdit::Focused() const { return edit->hasFocus(); }

// ---- Field events -------------------------------------------------------------------------------------

void TBPCustomSpinEdit::OnTextEdited() {
  if (FDisplaying) return;
  // Starts from the normal colour on each edit, so an error colour disappears once the text is a
  // number again. A lone "-" is shown as invalid until a digit follows.
  SetTextColor(FFontColor);
  float value;
  const bool valid = IsValidText();
  if (valid && !Focused() && FRangeControl && FRangeSelection && ParseText(ValueText(), value)) {
    if (value > FMaxRangeValue) SetTextColor(FMaxRangeColor);
    else if (value < FMinRangeValue) SetTextColor(FMinRangeColor);
  } else if (!valid && FInvalidSelection) {
    SetTextColor(FInvalidColor);
  }
  emit QuickEdit();
}

void TBPCustomSpinEdit::OnFocusIn() {
  // The field has the focus by now, so this replaces the decorated text with the bare number
  // before it is selected.
  RefreshDisplay();
  edit->selectAll();
}

void TBPCustomSpinEdit::OnFocusOut() {
  // Only a typed number ends the empty state: passing through an empty field keeps it empty.
  float value;
  if (FIsEmpty && edit->isModified() && ParseText(ValueText(), value)) FIsEmpty = false;
  ApplyValue();
  // Changing a bound does not check the value again, so an untouched value may lie outside by now.
  // With 50 held and the maximum since lowered to 40, leaving the field turns the control empty.
  if (FControlNA && FMaxMinControl && (FValue < FMinValue || FValue > FMaxValue)) {
    FIsEmpty = true;
    RefreshDisplay();
  }
}

bool TBPCustomSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      OnFocusIn();
      break;
    case QEvent::FocusOut:
      OnFocusOut();
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter runs the same path as leaving the field and coming back: the text is applied, then
        // shown bare and selected, while the focus stays.
        OnFocusOut();
        OnFocusIn();
        if (!FEnterToForm) return true;
        // On to the form as a dialog key, the value applied already.
        if (QWidget* form = window(); form != nullptr && form != this) QCoreApplication::sendEvent(form, event);
        return true;
      }
      if (key->key() == Qt::Key_Escape) return false;  // the form's cancel button reacts
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        KeyStep(key->key() == Qt::Key_Up);
        return true;
      }
      const QString text = key->text();
      // Keys without text, such as Left, Home or Shift, go to the field unfiltered.
      if (text.isEmpty()) break;
      const QChar c = text.at(0);
      // Editing keys arrive as control characters: Backspace is 8, Delete 127, Ctrl+C 3. With the
      // editor off, the two that erase are refused.
      const bool control = c.unicode() < 32 || c.unicode() == 127;
      bool allowed;
      if (!FEditorEnabled) {
        allowed = control && c.unicode() != 8 && c.unicode() != 127;
      } else {
        // Judges one key, not the resulting number. "1-2" can be typed and is left for ParseText
        // to refuse.
        allowed = control || c == QLatin1Char('+') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                  (FValueType == bpFloat && text == NumberLocale().decimalPoint());
      }
      if (!allowed) {
        Beep();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

// ---- Buttons ------------------------------------------------------------------------------------------

TBPSpinButtonState TBPCustomSpinEdit::HitTest(const QPoint& pos) const {
  // The results name the button that is down: bpbsUpDown is the upper one held, bpbsBottomDown the
  // lower. In a standard control 20 high, y up to 7 is the upper button. The diagonal kind adds
  // both distances: with an area of 22, (5, 5) gives 10 and is up, (10, 10) gives 20, above 17,
  // and is down.
  const int w = width(), h = height();
  if (pos.x() < w - b_area_width) return bpbsNone;
  if (FButtonKind == bpbkStandard) return pos.y() <= h / 2 - 3 ? bpbsUpDown : bpbsBottomDown;
  const int x = pos.x() - (w - b_area_width);
  return x + pos.y() > b_area_width - 5 ? bpbsBottomDown : bpbsUpDown;
}

void TBPCustomSpinEdit::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // If the focus comes from elsewhere, this runs OnFocusIn at once, so the text is already bare
  // when the step is made.
  edit->setFocus(Qt::MouseFocusReason);
  const TBPSpinButtonState previous = FButtonState;
  FButtonState = HitTest(event->position().toPoint());
  repaint();
  // The delay counts from the press, so this comes before the timer starts.
  FRepeat.Start(TickCount());
  if (FButtonState == bpbsNone || FReadOnly) return;
  const bool up = FButtonState == bpbsUpDown;
  if (FIsEmpty) LeaveEmptyAtBound(up);
  if (FButtonState != previous) ApplyValue();
  // ApplyValue may just have found a cleared field and made the control empty; the press then does
  // not step.
  if (!FIsEmpty) Increment(!up);
  FTimer.start();
}

void TBPCustomSpinEdit::LeaveEmptyAtBound(bool up) {
  // The first step on an empty control shows the bound one step inward.
  SetValue(FMaxMinControl ? (up ? FMinValue : FMaxValue) : 0.0f);
  // Cleared after the assignment, so the field still shows the empty text here. The caller's
  // following Increment draws the number: with bounds 0..100, up gives 1 and down gives 99.
  FIsEmpty = false;
}

void TBPCustomSpinEdit::KeyStep(bool up) {
  if (FReadOnly) return;
  // A number typed before the key is where the step starts from; an empty field starts at its bound.
  ApplyValue();
  if (FIsEmpty) LeaveEmptyAtBound(up);
  Increment(!up);
  // Increment puts the cursor at the start, so the selection is made afresh and the next digit
  // typed replaces the number.
  edit->selectAll();
}

void TBPCustomSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  FButtonState = bpbsNone;
  repaint();
  FTimer.stop();
}

void TBPCustomSpinEdit::TimerTick() {
  // The timer also runs with Retry off; this test is what limits such a press to its single step.
  if (!FRetry || FButtonState == bpbsNone) return;
  if (FRepeat.Tick(TickCount())) Increment(FButtonState == bpbsBottomDown);
}

// ---- Painting -----------------------------------------------------------------------------------------

void TBPCustomSpinEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  edit->resize(width() - b_area_width, edit->height());
}

void TBPCustomSpinEdit::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const int W = width(), H = height(), A = b_area_width;
  // A triangle 6 pixels wide at its base; the shift moves it right and down alike, which makes a
  // held arrow look pressed in. An apex above its base points up.
  auto triangle = [&](int baseY, int apexY, int shift) {
    QPainterPath path;
    path.moveTo(W - 15 + shift, baseY + shift);
    path.lineTo(W - 9 + shift, baseY + shift);
    path.lineTo(W - 12 + shift, apexY + shift);
    path.closeSubpath();
    p.fillPath(path, Qt::black);
  };
  if (FButtonKind == bpbkStandard) {
    // While the upper button is held its sunken frame is drawn in place of the dividing line.
    if (FButtonState != bpbsUpDown) {
      p.setPen(QColor(0x79, 0x77, 0x78));
      p.drawLine(W - 6, H / 2 - 3, W - A - 4, H / 2 - 3);
      p.setPen(Qt::white);
      p.drawLine(W - 6, H / 2 - 2, W - A - 4, H / 2 - 2);
    }
    if (FButtonState != bpbsNone) {
      const bool upHeld = FButtonState == bpbsUpDown;
      const int top = upHeld ? 1 : H / 2 - 2, bottom = upHeld ? H / 2 - 3 : H - 6;
      p.setPen(QPen(QColor(0x68, 0x68, 0x68), 2));
      p.drawLine(W - A + 2, top, W - A + 2, bottom);
      p.drawLine(W - A + 2, top, W - 6, top);
      p.setPen(Qt::white);
      p.drawLine(W - 6, top, W - 6, bottom);
      if (!upHeld) p.drawLine(W - A + 2, H - 6, W - 6, H - 6);
    }
    // Centres each arrow in its half. For a height of 20, half is 5: the upper arrow has its base
    // at 5 and apex at 2, the lower its base at 10 and apex at 13.
    const int half = (H - H / 2) / 2;
    triangle(half, half - 3, 0);
    const int downBase = H / 2 + half - 5;
    triangle(downBase, downBase + 3, 0);
  } else {
    // The diagonal kind: the area split from its top right to its bottom left corner.
    p.setPen(QColor(0x68, 0x68, 0x68));
    p.drawLine(W - 2, 1, W - A, H - 2);
    // The arrows sit 3 pixels to either side of the diagonal, and a held one moves by one more
    // pixel to the right and down.
    const int upShift = FButtonState == bpbsUpDown ? 1 : 0, downShift = FButtonState == bpbsBottomDown ? 1 : 0;
    triangle(H / 2 - 2, H / 2 - 5, upShift - 3);
    triangle(H / 2 + 1, H / 2 + 4, downShift + 3);
  }
}

}  // namespace pulvo
