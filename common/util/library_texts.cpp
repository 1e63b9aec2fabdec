#include "util/library_texts.h"

#include "records/lib_records.h"
#include "util/codepage.h"

#include <QLocale>
#include <cmath>
#include <iterator>

namespace pulvo {

const char* const ValueShortNames[kValueKindCount] = {
    "",     "SYS",  "DIA",   "MBP",   "PP",    "HR",    "DP",    "SYS_A", "DIA_A", "ACT",
    "NMV",  "VBAT", "dPdt",  "RWTT",  "AIx",   "Ssys",  "Sdia",  "PWVao", "SYSao", "DIAao",
    "MBPao", "PPao", "AIxao", "ED",   "PPA",   "SEVR",  "CAVIao", "IE"};

const char* const ValueLongNames[kValueKindCount] = {
    "",
    "Systolic BP",
    "Diastolic BP",
    "Mean BP",
    "Pulse Pressure",
    "Heart Rate",
    "Double Product",
    "Systolic BP (AUSC)",
    "Diastolic BP (AUSC)",
    "Activity Index",
    "Pos. changes per minute",
    "Battery voltage",
    "(dP/dt)max",
    "Refl. Wave Transit Time",
    "Augmentation Index",
    "Systolic Area Index",
    "Diastolic Area Index",
    "Pulse Wave Velocity",
    "Aort. Systolic BP",
    "Aort. Diastolic BP",
    "Aort. Mean BP",
    "Aort. Pulse Pressure",
    "Aort. Augmentation Index",
    "Ejection Duration",
    "PP Amplification",
    "SEVR",
    "CAVIao",
    "Elasticity Index"};

const char* const ValueUnits[kValueKindCount] = {
    "",     "mmHg", "mmHg", "mmHg", "mmHg", "Beats/min", "mmHg/min", "mmHg", "mmHg", "",
    "(1/min)", "V", "mmHg/s", "ms", "%",    "%",         "%",        "m/s",  "mmHg", "mmHg",
    "mmHg", "mmHg", "%",    "ms",   "%",    "%",         "",         "ms/cm"};

const uint8_t ValueDecimals[kValueKindCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 0, 0,
                                                0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};

const char* const TimeAreaNames[kTimeAreaCount] = {"24 hour", "Day", "Night", "Special"};

const char* const MeasQualityNames[kMeasQualityCount] = {
    "Not a measurement",
    "Device error or invalid data",
    "Questionable: Values out of bounds",
    "Questionable: Movement during measurement",
    "Questionable: Wrong SYS/MBP/DIA Ratio",
    "Reliable"};

const char* const MeasCauseNames[kMeasCauseCount] = {
    "Not defined",
    "Scheduled measurement",
    "Repeated measurement",
    "External (remote) start of measurement",
    "Start on transition to orthostatism",
    "Manual start (verification measurement)",
    "Manual start",
    "External start (verification measurement)",
    "Scheduled measurement after restart",
    "Manual start after restart",
    "External (remote) start of measurement after restart",
    "Start on transition to orthostatism after restart",
    "External start (verification measurement) after restart",
    "Manual start (verification measurement) after restart",
    "Unconditional start with adaptive data dump",
    "Unconditional start with adaptive data dump after restart"};

const char* const BodyPositionNames[kBodyPositionCount] = {
    "Unknown",
    "Stand",
    "Stand or Sit",
    "Bent over",
    "Sit",
    "Semi-lay",
    "Lay on back",
    "Lay on abdomen",
    "Lay on abdomen or bent over",
    "Lay on right side",
    "Lay on left side",
    "Head-down tilt (possible deep inclination)",
    "Position data is absent",
    "Lay"};

const char* const EventTypeNames[kEventTypeCount] = {"", "Power on", "Button pushed", "From patient`s history",
                                                     "Medication"};

namespace {

constexpr const char* kNotDetected = "State was not detected";
constexpr const char* kUsbNotConnected = "Communication cable or ABPM device is not connected to USB port.";

// Status texts by code, 0 to 58; a null entry has no text of its own.
constexpr const char* kStatusTexts[] = {
    "Ok",                                                   // 0
    "Searching for monitor...",                             // 1
    "Downloading cancelled. Data saved",                    // 2
    "Data has been saved",                                  // 3
    "Monitor uploaded",                                     // 4
    "Downloading the data...",                              // 5
    "Uploading the monitor...",                             // 6
    "Monitor was not found",                                // 7
    "COM port is not present or damaged",                   // 8
    "COM port is being used by another device or application",  // 9
    "Monitor communication error",                          // 10
    "Unknown ROM version",                                  // 11
    "TSK file is missing",                                  // 12
    "Monitor was not initiated",                            // 13
    "Monitor contains data",                                // 14
    "Monitor has no data",                                  // 15
    "Monitor data damaged",                                 // 16
    "Monitor is blocked by emergency protection",           // 17
    "Monitor hardware failure",                             // 18
    "File saving error",                                    // 19
    "Initiating monitor during nighttime is not allowed",   // 20
    "Operation aborted by user",                            // 21
    "Wrong ID",                                             // 22
    "Duplicate ID",                                         // 23
    "Wrong patient age",                                    // 24
    "Wrong monitor programming parameters",                 // 25
    "Not enough memory",                                    // 26
    "Unknown KVF-file version",                             // 27
    "There are no available COM-ports or the communication cable is not connected to USB port.",  // 28
    "A consistent connection via USB is not possible, because the system detected more than one device "
    "\"USB Serial Converter\"",                             // 29
    "Bad KVF-file handler",                                 // 30
    "Bad file name",                                        // 31
    "File reading error",                                   // 32
    "File already exists",                                  // 33
    "Bad measurement number",                               // 34
    "Incorrect time",                                       // 35
    "Wave absent",                                          // 36
    "Process record damaged or missing",                    // 37
    "Bad process handler",                                  // 38
    "Bad array number",                                     // 39
    "Bad sample number",                                    // 40
    "Bad source type",                                      // 41
    "Memory allocation error",                              // 42
    "Complete current operation before starting new one.",  // 43
    "Monitor access required",                              // 44
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 45 to 50
    "Bad parameter calculation",                            // 51
    "Bluetooth adapter not found",                          // 52
    kUsbNotConnected,                                       // 53
    "Invalid type of communication port",                   // 54
    nullptr,                                                // 55
    "Not supplied monitor type",                            // 56
    "Error of data structure",                              // 57
    kUsbNotConnected,                                       // 58
};
static_assert(std::size(kStatusTexts) == 59, "status texts run from 0 to 58");

}  // namespace

QString DeviceResultText(uint8_t status) {
  const char* text = status < std::size(kStatusTexts) ? kStatusTexts[status] : nullptr;
  return QString::fromLatin1(text ? text : kNotDetected);
}

QString FormatPatientName(const QString& family, const QString& first, const QString& middle, bool initials) {
  QString text = family;
  for (const QString& part : {first, middle}) {
    if (part.isEmpty()) continue;
    text += u' ';
    text += initials ? part.left(1) + u'.' : part;
  }
  return text;
}

QString FormatParamValue(TValue valueKind, double value) {
  const int decimals = valueKind < kValueKindCount ? ValueDecimals[valueKind] : 0;
  if (decimals == 0) {
    // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
    return QString::number(static_cast<long long>(std::nearbyint(value)));
  }
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', decimals);
}

QString PatientNameText(int32_t h, bool initials) {
  TFullPatientNameLib name;
  if (GetFullPatientName(h, &name) != SFX_FALSE)
    return FormatPatientName(FromLibText(name._FamilyName), FromLibText(name._FirstName),
                             FromLibText(name._MiddleName), initials);
  TBPInfoLib info;
  if (GetMeasInfo(h, &info) != SFX_FALSE) return FromLibText(info._PatName);
  return QString();
}

QString CorrectedMeasValueText(int32_t h, int32_t idx, TValue valueKind) {
  return FormatParamValue(valueKind, GetCorrectedMeasValueR(h, idx, valueKind));
}

}  // namespace pulvo
