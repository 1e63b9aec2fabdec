// The system's own numeric entry (TBPCustomSpinEdit, placed on forms as TBPSpinEdit): a text field with
// an up and a down button at its right edge, auto-repeat while a button is held, hard bounds, a normal
// range outside which a value shows as the range bound after a token (" > 100", " < 5"), an empty state
// shown as "N/A" in red, a prefix and a suffix around the number while the control is not focused, and
// typing restricted to number characters; the Up and Down keys step as the buttons do. Every numeric
// field of the patient data, the preparation wizard, the exam parameters, the verification readings and
// the conclusion wizard is one.
//
// Values are single precision. Assigning a value clamps it to MinValue..MaxValue (MaxMinControl), or
// with ControlNAAndStoreOldCorrectValue refuses a value outside them with a beep: the previous value
// comes back (UseOldValue) or the control becomes empty. An empty control keeps its last value; leaving
// the field without typing a number leaves it empty.
//
// Repeat: a press steps at once; held for more than Delay (300 ms) the control steps again once more than
// RetryDelay (100 ms) has gathered, and again each time after, on a 10 ms timer.
#pragma once

#include "controls/control_font.h"

#include <QFrame>
#include <QString>
#include <QTimer>
#include <cstdint>

class QLineEdit;

namespace pulvo {

enum TBPSpinButtonKind : uint8_t { bpbkStandard, bpbkDiagonal };
enum TBPSpinButtonState : uint8_t { bpbsNone, bpbsUpDown, bpbsBottomDown };
enum TBPSEValueType : uint8_t { bpInteger, bpFloat };

// The repeat timing of a held button, apart from any timer: fed with tick counts in milliseconds, it
// says when to step again.
class TSpinRepeat {
 public:
  TSpinRepeat(uint32_t delay, uint32_t retryDelay) : FDelay(delay), FRetryDelay(retryDelay) {}
  void SetDelays(uint32_t delay, uint32_t retryDelay) { FDelay = delay, FRetryDelay = retryDelay; }
  // The button went down at this tick: phase 1, nothing gathered.
  void Start(uint32_t now);
  // A timer tick: true when the held button steps now.
  bool Tick(uint32_t now);

 private:
  uint32_t FDelay, FRetryDelay;
  uint32_t FOldTime = 0;  // tick of the last timer tick
  uint32_t FRetTime = 0;  // milliseconds gathered in the current phase
  int FDelayStep = 1;     // 1 waiting for Delay, 2 repeating every RetryDelay
};

class TBPCustomSpinEdit : public QFrame {
  Q_OBJECT
 public:
  explicit TBPCustomSpinEdit(QWidget* parent = nullptr);
  ~TBPCustomSpinEdit() override;

  // ---- Value ----
  float GetValue() const { return FValue; }
  void SetValue(float value);
  float OldValue() const { return FOldValue; }
  // The number part of the shown text; writing refreshes the display.
  QString ValueText() const;
  void SetValueText(const QString&) { RefreshDisplay(); }
  // The empty string when empty, else the value truncated toward zero.
  QString IntValueTextWithEmptyString() const;
  bool IsEmpty() const { return FIsEmpty; }
  void SetIsEmpty(bool empty);

  // ---- Kind and bounds ----
  TBPSEValueType ValueType() const { return FValueType; }
  void SetValueType(TBPSEValueType type);
  int Decimal() const { return FDecimal; }
  void SetDecimal(int decimals) { FDecimal = decimals; }
  float MaxValue() const { return FMaxValue; }
  float MinValue() const { return FMinValue; }
  // A maximum below the minimum becomes the minimum, a minimum above the maximum the maximum; the
  // current value is not checked again.
  void SetMaxValue(float value);
  void SetMinValue(float value);
  float Delta() const { return FDelta; }
  void SetDelta(float delta);  // stored as its absolute value
  bool MaxMinControl() const { return FMaxMinControl; }
  void SetMaxMinControl(bool on);
  bool ControlNAAndStoreOldCorrectValue() const { return FControlNA; }
  void SetControlNAAndStoreOldCorrectValue(bool on) { FControlNA = on; }
  bool UseOldValue() const { return FUseOldValue; }
  void SetUseOldValue(bool on) { FUseOldValue = on; }

  // ---- Normal range and decoration ----
  bool RangeControl() const { return FRangeControl; }
  void SetRangeControl(bool on);
  bool RangeSelection() const { return FRangeSelection; }
  void SetRangeSelection(bool on);
  bool RangeToken() const { return FRangeToken; }
  void SetRangeToken(bool on);
  void SetMaxRangeToken(const QString& token);
  void SetMinRangeToken(const QString& token);
  float MinRangeValue() const { return FMinRangeValue; }
  float MaxRangeValue() const { return FMaxRangeValue; }
  void SetMinRangeValue(float value);
  void SetMaxRangeValue(float value);
  void SetMinRangeColor(const QColor& color);
  void SetMaxRangeColor(const QColor& color);
  bool InvalidSelection() const { return FInvalidSelection; }
  void SetInvalidSelection(bool on);
  void SetInvalidColor(const QColor& color);
  void SetPrefix(const QString& text);
  void SetSuffix(const QString& text);
  void SetSubPrefix(const QString& text);
  void SetSubSuffix(const QString& text);
  QString EmptyStateText() const { return FEmptyStateText; }
  void SetEmptyStateText(const QString& text);
  TControlFont EmptyStateFont() const { return FEmptyStateFont; }
  void SetEmptyStateFont(const TControlFont& font);
  // The colour of the number.
  void SetFontColor(const QColor& color);

  // ---- Behaviour ----
  TBPSpinButtonKind ButtonKind() const { return FButtonKind; }
  void SetButtonKind(TBPSpinButtonKind kind);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool on);
  // Enter applies the typed value and is consumed; with this on (a dialog's fields) it then goes on to the
  // form as a dialog key, so that the form's default button confirms the dialog.
  bool EnterToForm() const { return FEnterToForm; }
  void SetEnterToForm(bool on) { FEnterToForm = on; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on);
  bool Retry() const { return FRetry; }
  void SetRetry(bool on) { FRetry = on; }
  uint32_t Delay() const { return FDelay; }
  void SetDelay(uint32_t ms);
  uint32_t RetryDelay() const { return FRetryDelay; }
  void SetRetryDelay(uint32_t ms);
  TBPSpinButtonState ButtonState() const { return FButtonState; }

  // ---- Operations ----
  void Increment(bool negative);
  // Takes the typed text as the value (Enter, leaving the field, a button press after typing).
  void ApplyValue();
  // Back to the value before the last assignment.
  void Cancel() { SetValue(FOldValue); }
  void SetFocus();
  bool Focused() const;
  QLineEdit* Editor() const { return edit; }
  // 120 pixels wide, as high as the field and its frame.
  QSize sizeHint() const override;

 signals:
  // After every assignment that changed the value or leaves the control empty.
  void Change();
  // After every change of the field's text made by the user.
  void QuickEdit();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The system's default beep; the tick count in milliseconds. Tests put their own in place.
  virtual void Beep();
  virtual uint32_t TickCount() const;
  // One tick of the repeat timer.
  void TimerTick();

 private:
  TBPSpinButtonState HitTest(const QPoint& pos) const;
  // An empty control takes the bound it steps away from: the minimum going up, the maximum going down.
  void LeaveEmptyAtBound(bool up);
  // The Up or Down key: one step as a button press makes, from the typed number when there is one.
  void KeyStep(bool up);
  bool IsValidText() const;
  // The shown text as a number of the value type; false when it is not one.
  bool ParseText(const QString& text, float& value) const;
  void RefreshDisplay();
  void Reassign() { SetValue(FValue); }
  void OnTextEdited();
  void OnFocusIn();
  void OnFocusOut();
  QColor TextColor() const;
  void SetTextColor(const QColor& color);

  QLineEdit* edit = nullptr;
  int b_area_width = 19;
  QString pfx, sfx;
  QTimer FTimer;
  TSpinRepeat FRepeat{300, 100};
  TBPSpinButtonKind FButtonKind = bpbkStandard;
  TBPSpinButtonState FButtonState = bpbsNone;
  TBPSEValueType FValueType = bpInteger;
  bool FEditorEnabled = true;
  bool FEnterToForm = false;
  int FDecimal = 2;
  bool FRetry = true;
  uint32_t FDelay = 300;
  float FMaxValue = 1000.0f;
  float FMinValue = -1000.0f;
  float FDelta = 1.0f;
  float FValue = 0.0f;
  uint32_t FRetryDelay = 100;
  bool FInvalidSelection = true;
  QColor FInvalidColor = Qt::red;
  bool FMaxMinControl = true;
  QColor FMinRangeColor = Qt::red;
  QColor FMaxRangeColor = Qt::red;
  bool FRangeSelection = true;
  QString FSuffix, FPrefix;
  bool FRangeToken = true;
  QString FMinRangeToken = QStringLiteral(" < ");
  QString FMaxRangeToken = QStringLiteral(" > ");
  bool FRangeControl = true;
  float FMinRangeValue = -100.0f;
  float FMaxRangeValue = 100.0f;
  QString FSubSuffix = QStringLiteral(" ");
  QString FSubPrefix = QStringLiteral(" ");
  bool FIsEmpty = false;
  QString FEmptyStateText = QStringLiteral("N/A");
  TControlFont FEmptyStateFont;
  bool FReadOnly = false;
  bool FControlNA = false;
  bool FUseOldValue = true;
  float FOldValue = 0.0f;
  QColor FFontColor = Qt::black;
  bool FDisplaying = false;  // the display writes the field: no text event
};

// The class forms place.
class TBPSpinEdit : public TBPCustomSpinEdit {
  Q_OBJECT
 public:
  using TBPCustomSpinEdit::TBPCustomSpinEdit;
};

}  // namespace pulvo
