// Words and numbers for what the device library answers: the text of a status code, a patient's name,
// a reading's value with the decimals of its kind, and the name tables of value kinds, periods,
// qualities, causes, body positions and event types.
//
// All texts are English source texts; the caller translates them where they are shown (units excepted).
#pragma once

#include <QString>
#include <cstdint>
#include <sfygox/sfygox_enums.h>

namespace pulvo {

// Number of value kinds (TValue, viALL to viIE) and of the other tabled enumerations.
inline constexpr int kValueKindCount = SFX_VALUE_COUNT;
inline constexpr int kTimeAreaCount = SFX_TIMEAREA_COUNT;
inline constexpr int kMeasQualityCount = SFX_MEASQUALITY_COUNT;
inline constexpr int kMeasCauseCount = SFX_MEASCAUSE_COUNT;
// Body position codes 0 to 13 (GetBodyPosition) and event types 0 to 4 (_EvtType).
inline constexpr int kBodyPositionCount = 14;
inline constexpr int kEventTypeCount = 5;

// By value kind ordinal.
extern const char* const ValueShortNames[kValueKindCount];
extern const char* const ValueLongNames[kValueKindCount];
extern const char* const ValueUnits[kValueKindCount];
extern const uint8_t ValueDecimals[kValueKindCount];

extern const char* const TimeAreaNames[kTimeAreaCount];
extern const char* const MeasQualityNames[kMeasQualityCount];
extern const char* const MeasCauseNames[kMeasCauseCount];
extern const char* const BodyPositionNames[kBodyPositionCount];
extern const char* const EventTypeNames[kEventTypeCount];

// The text of a status code of the device library; "State was not detected" for a code without one.
QString DeviceResultText(uint8_t status);

// "Family First Middle", or with initials "Family F. M."; empty first or middle names are left out.
QString FormatPatientName(const QString& family, const QString& first, const QString& middle, bool initials);

// A value with the decimals of its kind: none gives the nearest integer (halves to the even one),
// otherwise exactly that many decimals with the decimal separator of the default locale (QLocale()) and
// no thousands separators. A kind outside the table counts as one without decimals.
QString FormatParamValue(TValue valueKind, double value);

// The patient's name of an open file (handle h) as FormatPatientName gives it, from the library's full
// name; when that fails, the patient name of the file's programming record; empty when that fails too.
QString PatientNameText(int32_t h, bool initials);

// A reading's value of a kind as the library gives it after test-measurement and step correction
// (GetCorrectedMeasValueR), formatted with FormatParamValue. A refused call gives the library's -1.
QString CorrectedMeasValueText(int32_t h, int32_t idx, TValue valueKind);

}  // namespace pulvo
