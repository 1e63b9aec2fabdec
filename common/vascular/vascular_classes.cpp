/*
 * Sorts vascular values into named classes with a printed range, and estimates a vascular age from
 * a table and two weighting factors. Most class functions round the value first and compare
 * afterwards, so the word agrees with the number as displayed. AIx75 instead goes unrounded
 * through a list of ascending bounds, which ClassOfValue walks to find both the word and the
 * neighbouring limits. The functions keep no state between calls.
 */
#include "vascular/vascular_classes.h"

#include "exam/bp_param_manager.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace pulvo {
namespace {

// Pulse-pressure bounds (mmHg), the aortic pulse-wave velocity bound (m/s).
constexpr int kPPNormMax = 45;
constexpr int kPPHighMin = 53;
constexpr double kPWVHigh = 10;
// ABI and BAI bounds, compared as whole hundredths.
constexpr double kABILow = 0.9, kABINorm = 1.0, kABIHigh = 1.4;
constexpr double kBAILow = 0.83, kBAIHigh = 1.11;
constexpr double kIndexScale = 100;
// Limits of the ankle pulsations' amplitude and of its ratio to the arm's.
constexpr double kLowAmplitude = 0.6;
constexpr double kLowRatio = 0.3;

// Value and bound pass through the same rounding, so they meet as integers: 1.404 becomes 140,
// which is not above the 140 of the bound 1.4.
int64_t Hundredths(double v) { return RoundHalfEven(v * kIndexScale); }

QString Bracketed(const QString& text) { return QStringLiteral(" (") + text + u')'; }

// Men's and women's age for an age band and the SYS bands up to 130, 139, 159, 179 and above.
struct TAgeRow {
  int ageFrom, ageTo;
  std::array<int, 5> men;
  std::array<int, 5> women;
};
// Inclusive tops of the SYS bands, parallel to the five columns of the age table: SYS 130 uses
// column 0 and SYS 131 column 1.
constexpr std::array<int, 5> kSysBandTop = {130, 139, 159, 179, 255};
// The rows join without a gap from 20 to 120, so an age that passes the range check in VascularAge
// finds its row.
constexpr TAgeRow kAgeTable[] = {
    {20, 24, {20, 21, 22, 25, 26}, {20, 21, 21, 23, 25}},  {25, 29, {24, 25, 26, 29, 32}, {24, 25, 25, 27, 31}},
    {30, 34, {30, 31, 32, 35, 40}, {30, 31, 31, 34, 39}},  {35, 39, {35, 36, 37, 40, 43}, {35, 36, 36, 40, 42}},
    {40, 44, {40, 42, 43, 46, 49}, {40, 41, 42, 44, 47}},  {45, 49, {44, 47, 49, 54, 58}, {44, 46, 48, 52, 55}},
    {50, 54, {50, 52, 54, 58, 62}, {50, 52, 53, 56, 59}},  {55, 59, {55, 57, 59, 64, 69}, {55, 56, 58, 62, 65}},
    {60, 64, {60, 63, 65, 70, 76}, {60, 62, 64, 67, 72}},  {65, 120, {65, 68, 70, 76, 83}, {65, 67, 69, 73, 78}},
};

// Both factors are steps over whole numbers: a pulse pressure of 45 to 52 gives 1.08, an AIx75 of
// -10 to 29 gives 1.24.
double PPFactor(int pp) { return pp <= 44 ? 1.0 : pp <= 52 ? 1.08 : 1.13; }
double AIxFactor(int aix75) { return aix75 < -30 ? 0.85 : aix75 <= -11 ? 1.05 : aix75 <= 29 ? 1.24 : 1.28; }

}  // namespace

// The bounds must ascend, since ClassOfValue stops at the first one above the value. N_ only marks
// the words; they are translated when a class is formed.
TBounds DefaultAIx75Bounds() {
  return {{viAIx, -30, bndL, QStringLiteral(N_("Optimal"))},
          {viAIx, -10, bndN, QString()},
          {viAIx, 10, bndH, QStringLiteral(N_("High"))},
          {viAIx, std::numeric_limits<float>::max(), bndHH, QStringLiteral(N_("Pathology"))}};
}

const char* BoundZoneName(TBndIdx zone) {
  // The names are indexed by zone number, so their order must follow TBndIdx.
  static const char* const names[] = {"", N_("Low"), N_("Possibly low"), N_("Norm"), N_("Possibly high"), N_("High")};
  return zone < std::size(names) ? names[zone] : "";
}

QString BoundNumberText(double value) {
  // This test comes before the one for whole numbers, so 1 is written "1.00" while -30 is written
  // "-30".
  if (std::fabs(value) <= 1) return QString::number(value, 'f', 2);
  if (value == std::trunc(value)) return QString::number(value, 'f', 0);
  return QString::number(value, 'f', 1);
}

TBoundClass ClassOfValue(float value, const TBounds& bounds) {
  TBoundClass c;
  if (bounds.empty()) return c;
  // The search stops at the last bound whatever its limit. A value equal to a bound moves on, so
  // with the default bounds -30 is "Norm", not "Optimal".
  size_t j = 0;
  while (j + 1 < bounds.size() && !(bounds[j].HB > value)) ++j;
  const TBound& b = bounds[j];
  c.Conclusion = TranslateText(b.Zak.isEmpty() ? QString::fromLatin1(BoundZoneName(b.iBnd)) : b.Zak);
  QString text;
  if (j == 0)
    text = u'<' + BoundNumberText(b.HB);
  else if (j + 1 < bounds.size())
    text = BoundNumberText(bounds[j - 1].HB) + QStringLiteral(" ... ") + BoundNumberText(b.HB);
  else
    text = QStringLiteral(">=") + BoundNumberText(bounds[j - 1].HB);
  c.Boundary = Bracketed(text);
  return c;
}

QString PPClassText(double pp) {
  // Halves go to the even neighbour: 45.5 becomes 46 and is "Possibly high", and 52.5 becomes 52
  // and stays there.
  const int64_t v = RoundHalfEven(pp);
  if (v <= kPPNormMax) return TranslateText("Norm") + QStringLiteral(" (<=") + QString::number(kPPNormMax) + u')';
  if (v < kPPHighMin)
    return TranslateText("Possibly high") + Bracketed(QString::number(kPPNormMax + 1) + QStringLiteral("...") +
                                                      QString::number(kPPHighMin - 1));
  return TranslateText("High") + QStringLiteral(" (>=") + QString::number(kPPHighMin) + u')';
}

QString PWVClassText(double pwv) {
  // A velocity of 9.96 rounds to 10.0 and is high; 9.94 rounds to 9.9 and is normal. The texts
  // spell out the 10, so a change of kPWVHigh has to reach them too.
  if (RoundHalfEvenTo(pwv, 1) >= kPWVHigh) return TranslateText("High") + QStringLiteral(" (>=10)");
  return TranslateText("Norm") + QStringLiteral(" (<10)");
}

QString ABIClassText(double ratio) {
  // The classes are tested from the highest down, so each test needs only its lower bound.
  const int64_t v = Hundredths(ratio);
  if (v > Hundredths(kABIHigh)) return TranslateText("High") + QStringLiteral(" (>") + ShortestRealText(kABIHigh) + u')';
  if (v > Hundredths(kABINorm))
    return TranslateText("Norm") + Bracketed(ShortestRealText(kABINorm) + QStringLiteral("..") + ShortestRealText(kABIHigh));
  if (v > Hundredths(kABILow))
    return TranslateText("Borderline") +
           Bracketed(ShortestRealText(kABILow) + QStringLiteral("..") + ShortestRealText(kABINorm));
  return TranslateText("Low") + QStringLiteral(" (<") + ShortestRealText(kABILow) + u')';
}

QString BAIClassText(double ratio) {
  // Both limits belong to the norm: 0.826 rounds to 83 hundredths and is already normal.
  const int64_t v = Hundredths(ratio);
  if (v < Hundredths(kBAILow)) return TranslateText("Low") + QStringLiteral(" (<") + ShortestRealText(kBAILow) + u')';
  if (v > Hundredths(kBAIHigh)) return TranslateText("High") + QStringLiteral(" (>") + ShortestRealText(kBAIHigh) + u')';
  return TranslateText("Norm") + Bracketed(ShortestRealText(kBAILow) + QStringLiteral("..") + ShortestRealText(kBAIHigh));
}

QString IndexText(double ratio) {
  QLocale locale;
  // Only the group separator is switched off; the decimal separator stays that of the default
  // locale.
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(RoundHalfEvenTo(ratio, 2), 'f', 2);
}

TAnkleAmplitudeCheck CheckAnkleAmplitudes(double ankleAmplitude, double armAmplitude) {
  TAnkleAmplitudeCheck c;
  // Leaves before the division by the arm amplitude. Both warning flags are then false, which says
  // nothing about the reading, so Measured has to be looked at first.
  if (ankleAmplitude <= 0 || armAmplitude <= 0) return c;
  c.Measured = true;
  c.Ratio = ankleAmplitude / armAmplitude;
  c.LowAmplitude = ankleAmplitude < kLowAmplitude;
  c.LowRatio = c.Ratio < kLowRatio;
  return c;
}

QString LowAnkleAmplitudeText() {
  return TranslateText("Not possible to determine the ABI of the low-amplitude pulsations in the measurement SYS on the ankle");
}

QString LowAmplitudeRatioText(double ratio) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return TranslateText("The low ratio of the amplitude of pulsations on the ankle to the amplitude of pulsations on the shoulder") +
         QStringLiteral(" (") + locale.toString(ratio, 'f', 2) + QStringLiteral(") ") +
         TranslateText("indicates the presence of lesions of the vessels of the lower extremities");
}

int VascularAge(int sys, int pp, int male, int aix75, int age) {
  if (age < 20 || age > 120 || (male != 0 && male != 1) || sys < 0) return 0;
  sys = std::min(sys, 255);
  for (const TAgeRow& row : kAgeTable) {
    if (age < row.ageFrom || age > row.ageTo) continue;
    // Stops at band 4, which takes everything above 179.
    int band = 0;
    while (band < 4 && sys > kSysBandTop[static_cast<size_t>(band)]) ++band;
    const int t = (male == 1 ? row.men : row.women)[static_cast<size_t>(band)];
    // The mean of three ages: a man of 50 with SYS 135, pulse pressure 48 and AIx75 0 gets 52 from
    // the table, 50 x 1.08 = 54 and 50 x 1.24 = 62, so 168 / 3 = 56.
    const double sum = t + age * PPFactor(pp) + age * AIxFactor(aix75);
    return static_cast<int>(RoundHalfEven(sum / 3));
  }
  return 0;
}

}  // namespace pulvo
