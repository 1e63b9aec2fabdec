/* SfygoX: the catalogue of the 43 calculated parameters and their values per exam and per day, hourly
 * averages and cosinor curves, parameter bounds and validity cutoffs, and the extended pulse-wave values.
 * Parameters are TParamId, value kinds TValue, time areas TTimeArea, bounds TLimBndIdx (bytes).
 * Statuses as in sfygox_files.h: listed in the order they are tested, then "status 0" or "status left". */
#ifndef SFYGOX_ANALYSIS_H
#define SFYGOX_ANALYSIS_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* Names, unit, sets and class of a catalogue entry. 51 (parameter above 42, kind above 27 or area above 3);
 * 42 (record or one of its six text pointers null); status 0. */
SFX_API bool16 GetCalcParamInfo(int32_t param, int32_t kind, int32_t area, SfxCalcParamInfo* rec);
/* Number of days of the exam. 30 (0); status left. */
SFX_API uint8_t GetDayCount(int32_t h);
/* A calculated value with its texts and grade; a range flag not 0 adds the range to the grade text.
 * 30, 51, 42; status 0. */
SFX_API bool16 GetCalcParamValue(int32_t h, int32_t param, int32_t kind, int32_t area, int16_t rangeFlag,
                                 SfxCalcParamValue* rec);
/* The same for day 1..8 (a day above 8 or beyond the exam's days: the whole exam; day 0 exactly as
 * GetCalcParamValue). 30, 51, 42; status 0. */
SFX_API bool16 GetCalcParamValueByDay(int32_t h, int32_t day, int32_t param, int32_t kind, int32_t area,
                                      int16_t rangeFlag, SfxCalcParamValue* rec);
/* Hourly averages are computed. 30; status 0. */
SFX_API bool16 IsHourAvgValid(int32_t h);
/* Hourly average of kind 1..6 at hour 1..24. 30; 51 (out of range or not computed) (-1.0); status 0. */
SFX_API float GetHourAvg(int32_t h, int32_t kind, int16_t hour);
/* Hourly averages of kind 1..27 into cells 1..24 of an array of 25 singles.
 * 30; 51 (null array, kind out of range or not in the exam, or no result); status left. */
SFX_API bool16 CalcHourAvg(int32_t h, int32_t kind, float* cells);
/* The fitted 24-hour (and 12+24-hour) cosinor curve of a kind at a time in hours.
 * 30; 51 (kind above 27 or fit not valid) (-1.0); status 0. */
SFX_API float GetCos24(int32_t h, int32_t kind, float hours);
SFX_API float GetCos12_24(int32_t h, int32_t kind, float hours);
/* Name and definedness of a bound (1..4) of a catalogue entry.
 * 51 (ranges), 42 (record or _BoundName null); status 0. */
SFX_API bool16 GetParamBoundInfo(int32_t param, int32_t kind, int32_t area, int32_t bound, SfxParamBoundInfo* rec);
/* The exam's value of a bound. 30, 51 (ranges, or the bound not defined for the entry); status 0.
 * GetParamBoundValue answers -1 on failure. */
SFX_API bool16 SetParamBoundValue(int32_t h, int32_t param, int32_t kind, int32_t area, int32_t bound, int32_t value);
SFX_API int16_t GetParamBoundValue(int32_t h, int32_t param, int32_t kind, int32_t area, int32_t bound);
/* Validity cutoff of kind 1..5: bound kind 1 lower, 5 upper. 30, 51; status 0. GetCutoff: -1 on failure. */
SFX_API bool16 SetCutoff(int32_t h, int32_t kind, int32_t boundKind, int32_t value);
SFX_API int16_t GetCutoff(int32_t h, int32_t kind, int32_t boundKind);
/* Doublet processing mode (0..1). 30, 51; status 0. */
SFX_API bool16 SetDubletProc(int32_t h, int32_t mode);
SFX_API uint8_t GetDubletProc(int32_t h);
/* Adaptation period in hours. 30; status 0. */
SFX_API bool16 SetAdaptPeriod(int32_t h, int16_t hours);
SFX_API int16_t GetAdaptPeriod(int32_t h);

/* ---- Extended values ---- */

/* Evaluates the marks of every stored raw record through the outside analysis library and fills the
 * exam's table of extended values (nothing without raw records). The marks are written into the file as a
 * save writes it, into a copy that replaces it: 19 (false) when that write failed (or was refused as a save
 * is, UpdateKVFFile), the file is then the old one, the values stay calculated, and the exam counts as
 * changed (KVFDataChanged): the next UpdateKVFFile stores the marks with the values. 30; status 0. */
SFX_API bool16 CalcExtParams(int32_t h);
/* The exam holds a table of extended values. 30; status 0. */
SFX_API bool16 ExtParamsCalculated(int32_t h);
/* ECG channel (byte); true when it changed. 30; status 0. GetECGChannel answers 1 on failure. */
SFX_API bool16 SetECGChannel(int32_t h, int32_t channel);
SFX_API uint8_t GetECGChannel(int32_t h);
/* Load code of the outside analysis library "libptt.so" (looked for beside the device library):
 * 1 not tried yet, 0 loaded, 2 absent, -1 failed to load. No status. */
SFX_API int16_t GetPttLoadResult(void);

#endif
