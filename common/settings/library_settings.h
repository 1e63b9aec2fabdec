// The settings that take effect inside the device library: the device options of [SYSTEM], the default
// monitor programming of [SCHEDULER] with the day's exam counter of [ARCHIVE], and the analysis
// settings of [MEASDATA] and [ANALYSE], which every new exam file receives.
//
// Each hand-over is split into what the program decides (the values, computed here) and the calls of the
// library's exports that pass them on.
#pragma once

#include "settings/analyse_bounds.h"
#include <sfygox/sfygox_enums.h>
#include "settings/settings_records.h"
#include "util/dates.h"

#include <sfygox/sfygox_records.h>
#include <sfygox/sfygox_types.h>

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace pulvo {

// ---- Device options -------------------------------------------------------------------------------

// The arguments of the option exports, in the order they are called.
struct DeviceOptionValues {
  uint8_t monType = 2;  // UseMonType
  uint8_t loadMode = 1;  // SetLoadMode
  bool16 ignoreLock = SFX_FALSE;  // SetIgnoreLock
  bool16 forceClinMode = SFX_FALSE;  // SetForceClinMode
  bool16 ignoreAVRFault = SFX_FALSE;  // SetIgnoreAVRFault
  bool16 maskUnusedBits = SFX_FALSE;  // SetMaskUnusedBits
  bool16 vesk1as2 = SFX_FALSE;  // SetVesk1as2
  uint8_t iCoef = 1;  // SetICoef
  uint8_t diffMethod = 1;  // SetDiffMethod
  uint8_t dumpLevel = 1;  // SetDumpLevel

  bool operator==(const DeviceOptionValues&) const = default;
};

// Corrects the record in place (an empty archive folder becomes the program folder, a COM port outside
// 0..256 becomes 0, a raw-record mode outside 0..2 becomes 1) and gives the option values for the
// library (a sample-function variant outside 0..255 and a difference method outside 0..2 count as 1).
DeviceOptionValues CorrectSystemOptions(TSystemOptionsRec& options);

// Corrects the record and hands its options to the device library (UseMonType, SetLoadMode,
// SetIgnoreLock, SetForceClinMode, SetIgnoreAVRFault, SetMaskUnusedBits, SetVesk1as2, SetICoef,
// SetDiffMethod, SetDumpLevel, in this order). An option the library refuses (busy, out of its range)
// keeps its previous value there.
void ApplySystemSettings(TSystemOptionsRec& options);

// ---- Default programming and the day's counter ------------------------------------------------------

// ExamCounter := the stored count (0 when negative), or 0 when the stored date is not today;
// ExamErrorNumber := the stored error number (0 when negative).
void SetExamCounters(const TExamSettings& exam, const TDateLib& today);

// The mode flags the scheduler settings decide (element, and whether it is set), in element order;
// the other flags keep the library's defaults.
struct ModeFlagValue {
  int element;
  bool16 value;
};
std::array<ModeFlagValue, 8> DefaultModeFlags(const TExamSettings& exam);

// Writes the scheduler settings into a programming record that holds the library's default set-up:
// the day, night and special intervals, the six period limits and the mode flags above. The morning
// interval and everything else keep the default's values.
void FillDefaultProgramming(const TExamSettings& exam, SfxBPInfoLib& info);

// ApplySystemSettings(SystemOptions); SetExamCounters for today; then the scheduler settings into the
// library's default programming record (GetStandartBPInfo, FillDefaultProgramming, SetStandartBPInfo),
// which the library uses when a monitor is programmed.
void ApplyExamSettings();

// ---- Analysis settings of an exam file ----------------------------------------------------------------

// A lower (bound 1) or upper (bound 5) cut-off of a value kind.
struct AnalyseCutoff {
  TValue kind;
  uint8_t bound;
  int16_t TAnalyseSettings::*field;
};
inline constexpr uint8_t kCutoffLow = 1;
inline constexpr uint8_t kCutoffHigh = 5;
inline constexpr AnalyseCutoff kAnalyseCutoffs[] = {
    {viSYS, kCutoffLow, &TAnalyseSettings::iSYS_Min}, {viSYS, kCutoffHigh, &TAnalyseSettings::iSYS_Max},
    {viDIA, kCutoffLow, &TAnalyseSettings::iDIA_Min}, {viDIA, kCutoffHigh, &TAnalyseSettings::iDIA_Max},
    {viPP, kCutoffLow, &TAnalyseSettings::iPP_Min},   {viPP, kCutoffHigh, &TAnalyseSettings::iPP_Max},
    {viHRT, kCutoffLow, &TAnalyseSettings::iHRT_Min}, {viHRT, kCutoffHigh, &TAnalyseSettings::iHRT_Max},
};

struct CutoffWrite {
  TValue kind;
  uint8_t bound;
  int32_t value;
  bool operator==(const CutoffWrite&) const = default;
};
struct BoundWrite {
  TParamId param;
  TValue kind;
  TTimeArea area;
  uint8_t bound;
  int32_t value;
  bool operator==(const BoundWrite&) const = default;
};

// Everything WriteAnalyseSettingsToFile hands to an open exam file, in call order: the cut-offs
// (SetCutoff), the bound values (SetParamBoundValue: each hypertension limit as bound H and, 5 mmHg
// lower, as bound N; then each hypotension limit as bound LL), the three period limits
// (SetActivePeriodLimits, SetSpecialPeriodLimits, SetMorningPeriodLimits), the test correction
// (SetTestMeasCorrEnable), double readings (SetDubletProc) and the habituation period (SetAdaptPeriod).
// The other limits and StepCorr stay settings of the program.
struct AnalyseFileWrites {
  std::array<CutoffWrite, 8> cutoffs;
  std::array<BoundWrite, 18> bounds;
  int16_t activeFrom, activeTo, specialFrom, specialTo, morningFrom, morningTo;
  bool16 testCorrEnable;
  uint8_t dubletProc;
  int16_t adaptPeriod;
};
AnalyseFileWrites MakeAnalyseFileWrites(const TAnalyseSettings& settings);

// What ReadAnalyseSettingsFromFile gets back from an open exam file; a value whose call failed is left
// empty and leaves its field unchanged.
struct AnalyseFileReadings {
  std::array<std::optional<int16_t>, 8> cutoffs;  // GetCutoff, in the order of kAnalyseCutoffs
  std::array<std::optional<int16_t>, kFileBoundCount> limits;  // GetParamBoundValue of kAnalyseBounds[0..11]
  // The six period limits of the file's programming record (_ActivePeriodFrom to _MorningPeriodTo).
  std::optional<std::array<int16_t, 6>> periods;
  std::optional<bool> testCorrEnable;  // GetTestMeasCorrEnable
  std::optional<uint8_t> dubletProc;   // GetDubletProc
  std::optional<int16_t> adaptPeriod;  // GetAdaptPeriod
};
// Takes the file's values into the record: the cut-offs, the twelve limits, the periods, the test
// correction (1 or 0), double readings with the top bit cleared, the habituation period. Everything
// else of the record stays as it was.
void TakeAnalyseFileReadings(const AnalyseFileReadings& readings, TAnalyseSettings& settings);

// Stores the analysis settings into the exam of an open file (handle h): the calls of
// MakeAnalyseFileWrites in their order. A call the library refuses leaves that value of the file as it
// was. The file is not written back here (UpdateKVFFile).
void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h);
// The settings with the day, special and morning periods of a recording's programming record: what a
// freshly read recording is evaluated with.
TAnalyseSettings WithRecordingPeriods(TAnalyseSettings settings, const SfxBPInfoLib& info);
// The analysis values of an open file; a value whose call did not end with status 0 stays empty.
AnalyseFileReadings ReadAnalyseFileReadings(int32_t h);
// Reads the analysis settings of an open file into the record (TakeAnalyseFileReadings).
void ReadAnalyseSettingsFromFile(int32_t h, TAnalyseSettings& settings);

// ---- Catalogue names ----------------------------------------------------------------------------------

// The name the library's parameter catalogue gives a bound (1 to 4) of a parameter, value kind and time
// area ("Bnd_AvgMean_SYS_DAY_H"); empty when the catalogue defines no such bound.
QString GetParamBoundName(TParamId param, TValue kind, TTimeArea area, uint8_t bound);

}  // namespace pulvo
