/*
 * Gives readable English text for the numeric codes and values of the device library. The tables
 * are indexed directly by code, so the position of an entry is its meaning. The functions add what
 * a table cannot: a fallback for codes without a text, rounding and decimals by kind of value, and
 * names put together from the library's patient records. PatientNameText and
 * CorrectedMeasValueText fetch data through a library handle and leave the layout to
 * FormatPatientName and FormatParamValue. Nothing here translates a text; that is left to the
 * caller.
 */
#include "util/library_texts.h"

#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/text_marker.h"

#include <QLocale>
#include <cmath>
#include <iterator>

namespace pulvo {

// Shares its index with ValueLongNames, ValueUnits and ValueDecimals: 17 is "PWVao" here, "Pulse
// Wave Velocity", "m/s" and one decimal there. A kind added or moved must change in all four. Too
// few entries would still compile and leave null pointers at the end.
const char* const ValueShortNames[kValueKindCount] = {
    "",     N_("SYS"),  N_("DIA"),   N_("MBP"),   N_("PP"),    N_("HR"),    N_("DP"),    N_("SYS_A"), N_("DIA_A"), N_("ACT"),
    N_("NMV"),  N_("VBAT"), N_("dPdt"),  N_("RWTT"),  N_("AIx"),   N_("Ssys"),  N_("Sdia"),  N_("PWVao"), N_("SYSao"), N_("DIAao"),
    N_("MBPao"), N_("PPao"), N_("AIxao"), N_("ED"),   N_("PPA"),   N_("SEVR"),  N_("CAVIao"), N_("IE")};

// Entry 0 is an empty string rather than null, so a lookup of kind 0 still yields a valid text.
const char* const ValueLongNames[kValueKindCount] = {
    "",
    N_("Systolic BP"),
    N_("Diastolic BP"),
    N_("Mean BP"),
    N_("Pulse Pressure"),
    N_("Heart Rate"),
    N_("Double Product"),
    N_("Systolic BP (AUSC)"),
    N_("Diastolic BP (AUSC)"),
    N_("Activity Index"),
    N_("Pos. changes per minute"),
    N_("Battery voltage"),
    N_("(dP/dt)max"),
    N_("Refl. Wave Transit Time"),
    N_("Augmentation Index"),
    N_("Systolic Area Index"),
    N_("Diastolic Area Index"),
    N_("Pulse Wave Velocity"),
    N_("Aort. Systolic BP"),
    N_("Aort. Diastolic BP"),
    N_("Aort. Mean BP"),
    N_("Aort. Pulse Pressure"),
    N_("Aort. Augmentation Index"),
    N_("Ejection Duration"),
    N_("PP Amplification"),
    N_("SEVR"),
    N_("CAVIao"),
    N_("Elasticity Index")};

// Empty for kinds 0, 9 and 26, which are shown without a unit; code that joins value and unit has
// to expect that.
const char* const ValueUnits[kValueKindCount] = {
    "",     N_("mmHg"), N_("mmHg"), N_("mmHg"), N_("mmHg"), N_("Beats/min"), N_("mmHg/min"), N_("mmHg"), N_("mmHg"), "",
    N_("(1/min)"), N_("V"), N_("mmHg/s"), N_("ms"), N_("%"),    N_("%"),         N_("%"),        N_("m/s"),  N_("mmHg"), N_("mmHg"),
    N_("mmHg"), N_("mmHg"), N_("%"),    N_("ms"),   N_("%"),    N_("%"),         "",         N_("ms/cm")};

// Digits after the decimal point, read by FormatParamValue. Zero also selects its integer path,
// which rounds differently and ignores the locale.
const uint8_t ValueDecimals[kValueKindCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 0, 0,
                                                0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};

const char* const TimeAreaNames[kTimeAreaCount] = {N_("24 hour"), N_("Day"), N_("Night"), N_("Special")};

// The position is the quality code: a text may be reworded in place, but moving one gives
// measurements another verdict. Codes 2 to 4 are the questionable ones, each with its own reason.
const char* const MeasQualityNames[kMeasQualityCount] = {
    N_("Not a measurement"),
    N_("Device error or invalid data"),
    N_("Questionable: Values out of bounds"),
    N_("Questionable: Movement during measurement"),
    N_("Questionable: Wrong SYS/MBP/DIA Ratio"),
    N_("Reliable")};

// The variants "after restart" do not follow the order of the plain causes, so no fixed offset
// links them: 1 goes with 8, but 6 with 9 and 3 with 10. Cause 2 has no such variant.
const char* const MeasCauseNames[kMeasCauseCount] = {
    N_("Not defined"),
    N_("Scheduled measurement"),
    N_("Repeated measurement"),
    N_("External (remote) start of measurement"),
    N_("Start on transition to orthostatism"),
    N_("Manual start (verification measurement)"),
    N_("Manual start"),
    N_("External start (verification measurement)"),
    N_("Scheduled measurement after restart"),
    N_("Manual start after restart"),
    N_("External (remote) start of measurement after restart"),
    N_("Start on transition to orthostatism after restart"),
    N_("External start (verification measurement) after restart"),
    N_("Manual start (verification measurement) after restart"),
    N_("Unconditional start with adaptive data dump"),
    N_("Unconditional start with adaptive data dump after restart")};

// Entries 0 and 12 are different states: a position that is unknown, and position data that is
// absent. Entries 2 and 8 each cover two postures.
const char* const BodyPositionNames[kBodyPositionCount] = {
    N_("Unknown"),
    N_("Stand"),
    N_("Stand or Sit"),
    N_("Bent over"),
    N_("Sit"),
    N_("Semi-lay"),
    N_("Lay on back"),
    N_("Lay on abdomen"),
    N_("Lay on abdomen or bent over"),
    N_("Lay on right side"),
    N_("Lay on left side"),
    N_("Head-down tilt (possible deep inclination)"),
    N_("Position data is absent"),
    N_("Lay")};

// Type 0 has an empty text, so an event of that type shows no name.
const char* const EventTypeNames[kEventTypeCount] = {"", N_("Power on"), N_("Button pushed"), N_("From patient`s history"),
                                                     N_("Medication")};

namespace {

// Stands in both for codes past the end of kStatusTexts and for its null entries.
constexpr const char* kNotDetected = N_("State was not detected");
// Kept once because codes 53 and 58 share the text.
constexpr const char* kUsbNotConnected = N_("Communication cable or ABPM device is not connected to USB port.");

// Status texts by code, 0 to 58; a null entry has no text of its own.
constexpr const char* kStatusTexts[] = {
    N_("Ok"),                                                   // 0
    N_("Searching for monitor..."),                             // 1
    N_("Downloading cancelled. Data saved"),                    // 2
    N_("Data has been saved"),                                  // 3
    N_("Monitor uploaded"),                                     // 4
    N_("Downloading the data..."),                              // 5
    N_("Uploading the monitor..."),                             // 6
    N_("Monitor was not found"),                                // 7
    N_("COM port is not present or damaged"),                   // 8
    N_("COM port is being used by another device or application"),  // 9
    N_("Monitor communication error"),                          // 10
    N_("Unknown ROM version"),                                  // 11
    N_("TSK file is missing"),                                  // 12
    N_("Monitor was not initiated"),                            // 13
    N_("Monitor contains data"),                                // 14
    N_("Monitor has no data"),                                  // 15
    N_("Monitor data damaged"),                                 // 16
    N_("Monitor is blocked by emergency protection"),           // 17
    N_("Monitor hardware failure"),                             // 18
    N_("File saving error"),                                    // 19
    N_("Initiating monitor during nighttime is not allowed"),   // 20
    N_("Operation aborted by user"),                            // 21
    N_("Wrong ID"),                                             // 22
    N_("Duplicate ID"),                                         // 23
    N_("Wrong patient age"),                                    // 24
    N_("Wrong monitor programming parameters"),                 // 25
    N_("Not enough memory"),                                    // 26
    N_("Unknown KVF-file version"),                             // 27
    N_("There are no available COM-ports or the communication cable is not connected to USB port."),  // 28
    N_("A consistent connection via USB is not possible, because the system detected more than one device "
       "\"USB Serial Converter\""),                             // 29
    N_("Bad KVF-file handler"),                                 // 30
    N_("Bad file name"),                                        // 31
    N_("File reading error"),                                   // 32
    N_("File already exists"),                                  // 33
    N_("Bad measurement number"),                               // 34
    N_("Incorrect time"),                                       // 35
    N_("Wave absent"),                                          // 36
    N_("Process record damaged or missing"),                    // 37
    N_("Bad process handler"),                                  // 38
    N_("Bad array number"),                                     // 39
    N_("Bad sample number"),                                    // 40
    N_("Bad source type"),                                      // 41
    N_("Memory allocation error"),                              // 42
    N_("Complete current operation before starting new one."),  // 43
    N_("Monitor access required"),                              // 44
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 45 to 50
    N_("Bad parameter calculation"),                            // 51
    N_("Bluetooth adapter not found"),                          // 52
    kUsbNotConnected,                                       // 53
    N_("Invalid type of communication port"),                   // 54
    nullptr,                                                // 55
    N_("Not supplied monitor type"),                            // 56
    N_("Error of data structure"),                              // 57
    kUsbNotConnected,                                       // 58
};
// The null entries hold the places of 45 to 50 and of 55. Dropping one would shift each later text
// to the wrong code, and this check then stops the build. It sees only the count, not two texts
// swapped.
static_assert(std::size(kStatusTexts) == 59, "status texts run from 0 to 58");

}  // namespace

QString DeviceResultText(uint8_t status) {
  // The range test must come before the lookup, as a status can be as high as 255 while the table
  // ends at 58. Code 7 gives "Monitor was not found"; 47 finds null and 200 is out of range, so
  // both end at kNotDetected.
  const char* text = status < std::size(kStatusTexts) ? kStatusTexts[status] : nullptr;
  return QString::fromLatin1(text ? text : kNotDetected);
}

// Family name first and always in full; initials shortens just the other two. "Doe", "Jane", "Ann"
// gives "Doe Jane Ann", or "Doe J. A." with initials.
QString FormatPatientName(const QString& family, const QString& first, const QString& middle, bool initials) {
  QString text = family;
  for (const QString& part : {first, middle}) {
    // Skipping an empty part before the space is added avoids double or trailing blanks and, with
    // initials, a lone dot.
    if (part.isEmpty()) continue;
    text += u' ';
    text += initials ? part.left(1) + u'.' : part;
  }
  return text;
}

QString FormatParamValue(TValue valueKind, double value) {
  // A kind beyond the table is shown as a whole number instead of reading past the end of
  // ValueDecimals.
  const int decimals = valueKind < kValueKindCount ? ValueDecimals[valueKind] : 0;
  if (decimals == 0) {
    // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
    return QString::number(static_cast<long long>(std::nearbyint(value)));
  }
  // The default locale decides the decimal sign, so a kind with one decimal shows 7.25 or 7,25
  // style signs by locale. Group separators are switched off to keep 1234.5 from becoming
  // "1,234.5", in line with the integer path, which has none.
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', decimals);
}

QString PatientNameText(int32_t h, bool initials) {
  // Not initialised, so its fields may be read only after the call has reported success; the same
  // holds for info below.
  TFullPatientNameLib name;
  if (GetFullPatientName(h, &name) != SFX_FALSE)
    return FormatPatientName(FromLibText(name._FamilyName), FromLibText(name._FirstName),
                             FromLibText(name._MiddleName), initials);
  TBPInfoLib info;
  // Second source, used when the separate name parts cannot be had. It holds the name as one text,
  // so initials has no effect on it. When this call fails too, the result is empty.
  if (GetMeasInfo(h, &info) != SFX_FALSE) return FromLibText(info._PatName);
  return QString();
}

// The same kind goes to the library and to the formatting, so the decimals fit the value fetched.
// The handle and the index are passed on unchecked; the caller answers for them.
QString CorrectedMeasValueText(int32_t h, int32_t idx, TValue valueKind) {
  return FormatParamValue(valueKind, GetCorrectedMeasValueR(h, idx, valueKind));
}

}  // namespace pulvo
