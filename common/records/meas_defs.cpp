/*
 * Holds the captions, setting keys, value kinds and picture names shown for readings, and the
 * small lookups over them. The tables are parallel arrays: one index selects the caption and the
 * setting key of the same column or panel, so an insertion in one must be made at the same place
 * in the other. The lookups answer an unknown input with a fallback value instead of reading
 * outside a table.
 */
#include "records/meas_defs.h"

#include <algorithm>

#include "util/text_marker.h"

namespace pulvo {

const std::array<std::string_view, kColumnCount> ColumnNames = {
    N_("No."),  N_("Time"), N_("Caus"),  N_("Pos"),   N_("Act"), N_("N_mv"),  N_("VBAT"),     //  0..6
    N_("SYS"),  N_("SYS_A"), N_("MBP"),  N_("DIA"),   N_("DIA_A"), N_("PP"),  N_("HR"),       //  7..13
    N_("DP"),   N_("RWTT"), N_("PWVao"), N_("AIx"),   N_("dPdt"), N_("SYSao"), N_("AIxao"),   // 14..20
    N_("PPA"),  N_("ED"),   N_("SEVR"),  N_("Q"),     N_("EX"),   N_("Comment"), N_("W")};    // 21..27

// The keys cannot be built from the captions: column 13 is "HR" but "tiHRT", column 24 is "Q" but
// "tiQual".
const std::array<std::string_view, kColumnCount> ColumnInterfaceKeys = {
    "tiNUM", "tiTIME", "tiCaus",  "tiPos",  "tiAct",   "tiN_mv", "tiVBAT",   //  0..6
    "tiSYS", "tiSYS_A", "tiMBP",  "tiDIA",  "tiDIA_A", "tiPP",   "tiHRT",    //  7..13
    "tiDP",  "tiRWTT", "tiPWVao", "tiAIx",  "tidPdt",  "tiSYSao", "tiAIxao", // 14..20
    "tiPPA", "tiED",   "tiSEVR",  "tiQual", "tiEX",    "tiCOMM", "tiW"};     // 21..27

const std::array<std::string_view, kChartPanelCount> ChartPanelNames = {
    N_("Activity parameters"),
    N_("SYS, DIA and MBP"),
    N_("Pulse Pressure"),
    N_("Heart Rate"),
    N_("Double Product Index (DPI)"),
    N_("Reflected Wave Transit Time (RWTT)"),
    N_("Estimated Aortic Pulse Wave Velocity (PWVao)"),
    N_("Augmentation Index (AIx)"),
    N_("(dP/dt)max"),
    N_("Aortic Systolic BP (SYSao)"),
    N_("Aortic Augmentation Index (AIxao)"),
    N_("Pulse Pressure Amplification (PPA)"),
    N_("Ejection Duration (ED)"),
    N_("Subendocardial Viability Ratio (SEVR)")};

const std::array<std::string_view, kChartPanelCount> ChartInterfaceKeys = {
    "ciAct", "ciSYSDIA", "ciPP",    "ciHRT",   "ciDP",  "ciRWTT", "ciPWVao",  // 0..6
    "ciAIx", "cidPdt",   "ciSYSao", "ciAIxao", "ciPPA", "ciED",   "ciSEVR"};  // 7..13

namespace {

// Runs parallel to ChartPanelNames. Panel 1 shows SYS, DIA and MBP together, yet stands here for
// viSYS alone.
constexpr std::array<TValue, kChartPanelCount> kChartValues = {
    viAct, viSYS, viPP, viHRT, viDP, viRWTT, viPWVao, viAIx, vidPdt, viSYSao, viAIxao, viPPA, viED, viSEVR};

// Indexed by the cause's ordinal. The picture is not the ordinal plus a fixed step: ordinal 1
// gives 12, but ordinal 12 gives 24 and 14 gives 25.
constexpr std::array<int, SFX_MEASCAUSE_COUNT> kCauseIcons = {
    -2,  // mcUnknown
    12,  // mcPlanned
    13,  // mcRepeat
    14,  // mcEventExternal
    15,  // mcEventOrto
    16,  // mcEventBtnVerif
    17,  // mcEventButton
    -1,  // mcNotUsed0
    19,  // mcPlannedAfterRst
    20,  // mcEventButtonAfterRst
    21,  // mcEventExternalAfterRst
    22,  // mcEventOrtoAfterRst
    24,  // mcEventBtnVerifAfterRst
    -1,  // mcNotUsed1
    25,  // mcEventExternalResetAdaptive
    26,  // mcEventExternalResetAdaptiveAfterRst
};

}  // namespace

TValue ChartIdxToValue(TBPChartIdx index) {
  return index >= 0 && index < kChartPanelCount ? kChartValues[index] : static_cast<TValue>(viALL);
}

const std::array<TValue, kCorrValueCount> CorrValues = {
    viAct,  viNmv,   viSYS, viSYS_A, viDIA,   viDIA_A, viMBP, viPP, viHRT, viDP,
    viRWTT, viPWVao, viAIx, vidPdt,  viSYSao, viAIxao, viPPA, viED, viSEVR};

// CorrValues follows the report's grid and not the enumeration, so the position has to be searched
// for: viSYS gives 2, viHRT gives 8.
int CorrValueIndex(TValue value) {
  const auto it = std::find(CorrValues.begin(), CorrValues.end(), value);
  return it == CorrValues.end() ? -1 : static_cast<int>(it - CorrValues.begin());
}

const std::array<std::string_view, kResultIconCount> ResultIconNames = {
    // Body positions 0..11.
    "Query", "Stand", "StandOrSit", "StandBend", "Sit", "SemiLay", "LayBack", "LayAbdomen",
    "LayAbdomenOrStandBend", "LayRightSide", "LayLeftSide", "HeadDown",
    // Causes 12..26.
    "Clock", "Retry", "Flash", "Orto", "Verify", "Hand", "ExtVerif", "ClockRst", "HandRst", "FlashRst",
    "OrtoRSt", "ExtVerifRst", "extVerifAfterRst", "externalResetAdaptive", "externalResetAdaptiveAfterRst"};

int BodyPositionIndex(int positionCode) {
  // Tested first because 13 lies outside the range below. Code 12 gets -1, which keeps positions
  // clear of picture 12, where the causes begin.
  if (positionCode == 13) return 6;
  return positionCode >= 0 && positionCode <= 11 ? positionCode : -1;
}

int MeasCauseIconIndex(TMeasCause cause) {
  return cause < kCauseIcons.size() ? kCauseIcons[cause] : -1;
}

int MeasCausePicture(TMeasCause cause) {
  const int index = MeasCauseIconIndex(cause);
  // Folds both negative results, -2 and -1, into -1, so a caller has one value to test for no
  // picture.
  return index >= 1 ? index : -1;
}

std::string_view QualityMark(TMeasQuality quality) {
  switch (quality) {
    case mq_OutOfBounds:
    case mq_Motions:
    case mq_WrongSDRatio:
      return "?";
    case mq_Reliable:
      return "";
    // Takes the classes not named above as well as values beyond the enumeration.
    default:
      return "#";
  }
}

}  // namespace pulvo
