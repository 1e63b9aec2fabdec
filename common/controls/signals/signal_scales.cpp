/*
 * Picks steps out of fixed tables, places axis labels and formats the numbers shown beside the
 * signals, in functions that keep no state between calls. A chart walks an axis by handing each
 * label position back as v to get the next one. Every label function therefore puts its first
 * label a hair past the exact place, so that the next call sees v beyond it and goes on by whole
 * steps. The label texts round to hundredths, which hides these offsets.
 */
#include "controls/signals/signal_scales.h"

#include <sfygox/sfygox_enums.h>

#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

// Sums of doubles that should meet a table entry exactly land a few ulps beside it.
bool AtLeast(double entry, double value) { return entry + 1e-9 * std::max(1.0, std::fabs(entry)) >= value; }

// Keeps only the characters of a number in a proposed label text.
QString NumberCharacters(const QString& proposed) {
  static const QString kKept = QStringLiteral("0123456789.,Ee+-");
  QString kept;
  for (QChar c : proposed)
    if (kKept.contains(c)) kept += c;
  return kept;
}

// A comma counts as the decimal point, so 1,5 reads as 1.5; a text with both, such as 1,234.5,
// ends up with two points and fails.
bool ReadNumber(QString text, double& value) {
  text.replace(u',', u'.');
  bool ok = false;
  value = text.toDouble(&ok);
  return ok;
}

QString Hundredths(double v) { return QString::number(v, 'f', 2); }

// Label positions of the time and pressure axes: the next whole multiple of the step above the axis
// minimum, counted in hundredths, then every step.
double NextMultipleLabel(std::span<const double> steps, double axisMin, double axisMax, double v, double divisor,
                         double shift) {
  const double d = (axisMax - axisMin) / divisor;
  double step = steps.front();
  // Walking up from the narrowest step finds the smallest one that is not below d: for 0 to 22 and
  // a divisor of 15, d is 1.47 and the step 2. A range too wide for the table keeps the first,
  // widest entry.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (*it >= d) {
      step = *it;
      break;
    }
  }
  const auto hundredths = static_cast<int64_t>(std::floor(axisMin * 100));
  int64_t m = hundredths;
  if (d != 0) {
    const auto stepHundredths = static_cast<int64_t>(std::llround(step * 100));
    // The multiple lies strictly above the minimum: with a step of 2, a minimum of 0 gives 200
    // hundredths and one of 2 gives 400.
    m = (hundredths / stepHundredths + 1) * stepHundredths;
  }
  const double first = static_cast<double>(m) / 100;
  // The shift leaves first smaller than the v of the second call; without it the same label would
  // come back forever.
  return first >= v ? first + shift : v + step;
}

}  // namespace

double FirstEntryAtLeast(std::span<const double> table, double value) {
  for (double entry : table)
    if (AtLeast(entry, value)) return entry;
  return table.back();
}

double TimeWindowMax(double minTime, double maxTime) {
  // A record from 0 to 30 s needs 1.36 s a step, takes the entry 1.5 and gets a window of 33 s.
  return minTime + kTimeSteps * FirstEntryAtLeast(TimeStepTable, (maxTime - minTime) / kTimeSteps);
}

int TimeStepPosition(double span, double tolerance) {
  for (size_t i = 0; i < TimeStepTable.size(); ++i)
    if (kTimeSteps * TimeStepTable[i] + tolerance >= span) return static_cast<int>(i) + 1;
  return static_cast<int>(TimeStepTable.size());
}

std::span<const double> ValueStepTable(int32_t kind) {
  switch (kind) {
    case skPressure: return PressureStepTable;
    case skEcg: return EcgStepTable;
    case skTones: return ToneStepTable;
    default: return {};
  }
}

int ValueStepCount(int32_t kind) {
  switch (kind) {
    case skPressure: return kPressureSteps;
    case skEcg:
    case skTones: return kGridSteps;
    default: return 0;
  }
}

int ValueStepPosition(int32_t kind, double span) {
  const std::span<const double> table = ValueStepTable(kind);
  if (table.empty()) return 0;
  const int count = ValueStepCount(kind);
  for (size_t i = 0; i < table.size(); ++i)
    if (count * table[i] + 1e-5 >= span) return static_cast<int>(i) + 1;
  return static_cast<int>(table.size());
}

// Any kind but tones uses the ECG table. The factor 4.5 lets the range run half a step over before
// the grid coarsens: a span of 4.4 keeps the step 1, while 4.6 takes 2.
double GridStep(int32_t kind, double span) {
  const std::span<const double> table = kind == skTones ? std::span<const double>(ToneStepTable)
                                                        : std::span<const double>(EcgStepTable);
  for (double entry : table)
    if (AtLeast(4.5 * entry, span)) return entry;
  return table.back();
}

double NextTimeLabel(double axisMin, double axisMax, double v) {
  return NextMultipleLabel(TimeLabelStepTable, axisMin, axisMax, v, 15, 1e-11);
}

double NextPressureLabel(double axisMin, double axisMax, double v, int axisPixels, int textHeight) {
  double divisor = 15;
  // A short axis gets fewer labels so that their texts do not crowd: a range of 10 has the step 1
  // at the divisor 12, but 2 at 8.
  if (axisPixels < 13 * textHeight) divisor = 8;
  else if (axisPixels < 16 * textHeight) divisor = 12;
  return NextMultipleLabel(PressureLabelStepTable, axisMin, axisMax, v, divisor, 0.001);
}

double NextGridLabel(double axisMin, double gridStep, double v) {
  const double first = axisMin + 1e-7;
  return v < first ? first : v + gridStep;
}

QString SignalAxisLabelText(const QString& proposed) {
  const QString kept = NumberCharacters(proposed);
  if (kept.isEmpty() || kept.startsWith(u'-')) return {};
  double value = 0;
  if (!ReadNumber(kept, value)) return {};
  return Hundredths(value);
}

QString FormatAxisValue(double value, int decimals) {
  QString text = QString::number(value, 'f', decimals);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  // A small negative value such as -0.001 with 2 decimals is printed as -0.00 and trimmed to -0.
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

QString FixedText(double value, int precision, int digits) {
  if (value == 0 || !std::isfinite(value)) return QString::number(std::isfinite(value) ? 0.0 : value, 'f', digits);
  const int before = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  if (before > precision) return QString::number(value, 'E', precision - 1);
  // With 3 significant digits and 2 decimals, 12.345 keeps 1 decimal and reads 12.30; 1234 has too
  // many digits before the point and has already left as 1.23E+03.
  const int kept = std::clamp(precision - before, 0, digits);
  const double scale = std::pow(10.0, kept);
  const double rounded = std::round(value * scale) / scale;
  return QString::number(rounded, 'f', digits);
}

QString GridStepText(double step) {
  QString text = FixedText(step, 3, 2);
  double shown = 0;
  // A step of 0.002 rounds to 0.00, so it is written as 0.002 instead.
  if (step > -1 && step < 1 && ReadNumber(text, shown) && shown == 0) text = QString::number(step, 'g', 15);
  return text;
}

bool PressureMarkKindTaken(int kind) {
  switch (kind) {
    case mtEmptStepStart:
    case mtEmptStepFinish:
    case mtStepStart:
    case mtStepFinish:
    case mtInstRaiseMax:
    case mtPeakMax:
    case mtPeakRaiseMax:
    case mtPeakRaiseMin:
    case mtPeakStart:
    case mtPeakMax2:
    case mtIncisura: return true;
    default: return false;
  }
}

// Up to 5 s every kind of PressureMarkKindTaken is drawn, up to 50 s the five kinds listed below,
// and beyond that none.
bool MarkKindDrawn(int32_t signalKind, int markKind, double roundedSpan) {
  if (signalKind != skPressure || roundedSpan > 50) return false;
  if (roundedSpan <= 5) return PressureMarkKindTaken(markKind);
  switch (markKind) {
    case mtEmptStepStart:
    case mtEmptStepFinish:
    case mtStepStart:
    case mtStepFinish:
    case mtInstRaiseMax: return true;
    default: return false;
  }
}

bool MarkSignsDrawn(double roundedSpan) { return roundedSpan < 30; }

QString CurveAxisLabelText(TCurveAxis axis, const QString& proposed) {
  const QString kept = NumberCharacters(proposed);
  if (kept.isEmpty()) return {};
  const bool negative = kept.startsWith(u'-');
  double value = 0;
  if (!ReadNumber(kept, value)) return {};
  const QString text = Hundredths(std::fabs(value));
  if (axis == TCurveAxis::Bottom) return negative ? text : QString();
  return negative ? QString() : text;
}

double NextCurveLabel(TCurveAxis axis, double a, double b, double v, bool& stop) {
  static constexpr std::array<double, 8> kBottomSteps = {100, 50, 20, 10, 5, 4, 2, 1};
  static constexpr std::array<double, 8> kLeftSteps = {5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.01};
  const auto& steps = axis == TCurveAxis::Bottom ? kBottomSteps : kLeftSteps;
  const double q = (b - a) / 15;
  double step = steps.back();
  // The steps run from wide to narrow, so the entry before the first one below q is the narrowest
  // that still suffices: on the bottom axis a q of 8 stops at 5 and takes 10.
  for (size_t i = 1; i < steps.size(); ++i) {
    if (q > steps[i]) {
      step = steps[i - 1];
      break;
    }
  }
  double next = 0;
  if (axis == TCurveAxis::Bottom) {
    auto e = static_cast<int64_t>(std::floor(std::fabs(a * 100)));
    const auto f = static_cast<int64_t>(std::floor(std::fabs(step * 100)));
    if (q != 0) e = f * (e / f);
    const double first = static_cast<double>(e) / 100;
    // Absolute values make the division round towards zero: from -163 with a step of 10, first is
    // 160, the first label stands a hair above -160 and the next one near -150.
    next = std::fabs(v) >= first ? -(first - 0.00000000001) : v + step;
  } else {
    auto e = static_cast<int64_t>(std::floor(a * 100));
    const auto f = static_cast<int64_t>(std::floor(step * 100));
    if (q != 0) e = f * (e / f + 1);
    const double first = static_cast<double>(e) / 100;
    next = first > v ? first + 0.001 : v + step;
  }
  stop = next > b;
  return next;
}

TAxisRange CurvePressureRange(double firstX, double lastX) {
  const double g = 0.05 * (lastX - firstX);
  return {firstX - g, lastX + g};
}

TAxisRange CurveAmplitudeRange(double largest) {
  const double m = 0.03 * largest;
  return {-m, largest + m};
}

int CurveStepAt(const std::vector<double>& xs, double x) {
  const int n = static_cast<int>(xs.size());
  if (n == 0) return 1;
  if (x <= xs.front()) return 1;
  if (x >= xs.back()) return n;
  for (int i = 1; i < n; ++i) {
    if (xs[static_cast<size_t>(i)] >= x) {
      const double toPrevious = x - xs[static_cast<size_t>(i) - 1];
      const double toNext = xs[static_cast<size_t>(i)] - x;
      // Steps count from 1 and xs from 0, so i is the number of the earlier neighbour: in -180,
      // -160, -140 a click at -170 is a tie and gives 1.
      return toPrevious <= toNext ? i : i + 1;
    }
  }
  return n;
}

int SamplesPerPixel(int width, int n) {
  if (width == 0) return 1;
  int step = n / width;
  // 1400 samples on 700 pixels give a step of 1, and 1500 samples a step of 2.
  if (n % width == 0) --step;
  return std::max(step, 1);
}

}  // namespace pulvo
