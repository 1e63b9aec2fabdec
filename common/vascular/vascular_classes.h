// The classes of the vascular values and the estimates made from them: pulse pressure, aortic pulse-wave
// velocity, the heart-rate-normalised augmentation index AIx75, the ankle-brachial index (ABI) and
// brachial-ankle index (BAI) with the plausibility of the ankle reading, and the vascular age. Every
// word is returned translated; numbers are rounded halves to even.
#pragma once

#include <sfygox/sfygox.h>

#include <QString>
#include <vector>

namespace pulvo {

// One class bound of AIx75: values below HB (exclusive) fall in the zone; an empty Zak means the zone's
// default name.
struct TBound {
  TValue bValue = viAIx;
  float HB = 0;
  TBndIdx iBnd = bndUndef;
  QString Zak;
};
using TBounds = std::vector<TBound>;

// The four AIx75 classes: below -30 "Optimal", below -10 "Norm", below 10 "High", else "Pathology".
TBounds DefaultAIx75Bounds();
// The default name of a zone: "Low", "Possibly low", "Norm", "Possibly high", "High" (untranslated).
const char* BoundZoneName(TBndIdx zone);
// A bound as written in a class text: two decimals for a magnitude of at most 1, none for a whole
// number, else one.
QString BoundNumberText(double value);

// The class of a value among bounds: the translated class word and the boundary text, e.g. "Norm" and
// " (-30 ... -10)".
struct TBoundClass {
  QString Conclusion;
  QString Boundary;
};
TBoundClass ClassOfValue(float value, const TBounds& bounds);

// "Norm (<=45)", "Possibly high (46...52)" or "High (>=53)" of the pulse pressure rounded to a whole
// number.
QString PPClassText(double pp);
// "High (>=10)" or "Norm (<10)" of the aortic pulse-wave velocity rounded to one decimal.
QString PWVClassText(double pwv);
// "High (>1.4)", "Norm (1..1.4)", "Borderline (0.9..1)" or "Low (<0.9)" of the ABI, judged in whole
// hundredths.
QString ABIClassText(double ratio);
// "Norm (0.83..1.11)", "Low (<0.83)" or "High (>1.11)" of the BAI, judged in whole hundredths.
QString BAIClassText(double ratio);
// An index as shown: rounded to two decimals with the program's decimal separator.
QString IndexText(double ratio);

// The plausibility of ABI and BAI from the largest oscillation amplitudes of the ankle's and the arm's
// median readings.
struct TAnkleAmplitudeCheck {
  bool Measured = false;      // both amplitudes are above 0
  bool LowAmplitude = false;  // the ankle amplitude is below 0.6
  bool LowRatio = false;      // ankle / arm is below 0.3
  double Ratio = 0;
};
TAnkleAmplitudeCheck CheckAnkleAmplitudes(double ankleAmplitude, double armAmplitude);
// "Not possible to determine the ABI of the low-amplitude pulsations in the measurement SYS on the ankle".
QString LowAnkleAmplitudeText();
// The low-ratio sentence with the ratio in brackets.
QString LowAmplitudeRatioText(double ratio);

// The vascular age in years from whole-number SYS, pulse pressure, AIx75 and age; 0 when the age lies
// outside 20..120 or no table row holds the patient (sex: 1 male, 0 female; any other value gives 0).
int VascularAge(int sys, int pp, int male, int aix75, int age);

}  // namespace pulvo
