/* SfygoX: the raw record of one reading (samples of the cuff pressure and, on some monitors, ECG and tone
 * channels, the pressure steps, the pulse peaks and the edit marks). An open record is a process handle
 * 1..30000 from OpenMeasProcess or OpenCurrentMeasProcess until FreeMeasProcess. Arrays are numbered
 * 1..GetNumOfArrays, samples 0..GetNumOfSamples - 1.
 * Statuses as in sfygox_files.h: listed in the order they are tested, then "status 0" or "status left". */
#ifndef SFYGOX_PROCESS_H
#define SFYGOX_PROCESS_H

#include "sfygox_types.h"

/* Room a caller gives the supra-systolic waveforms. */
#define SFX_SUPRA_SYSTOLIC_POINTS 16382

/* One pressure step (GetStepData); 12 bytes. */
typedef struct SfxStepRecord {
  int16_t FirstSample;
  int16_t LastSample;
  float Pressure;  /* physical units */
  float Amplitude; /* oscillation amplitude, physical units */
} SfxStepRecord;

/* One edit mark (GetEdMark); 13 bytes. Payload, little-endian, by kind: kinds 1-4, 8-14, 16, 17: int16 sample
 * index, int16 ordinal, float32 value; kinds 5-7: float32 value in bytes 0-3 (bytes 4-7 left as they were);
 * kind 15: int32 analysis stamp, then the ECG channel byte; other kinds: left as it was. */
typedef struct SfxEdMarkRecord {
  uint8_t Step;
  uint8_t Array;
  uint8_t Zero[2];
  uint8_t Kind; /* TMarkType */
  uint8_t Payload[8];
} SfxEdMarkRecord;

/* Opens the raw record of the reading in row idx. 30, 34, 36 (no raw record), 37 (damaged, or no free
 * process handle); status 0. -1 on failure. */
SFX_API int32_t OpenMeasProcess(int32_t h, int32_t idx);
/* Opens the raw record of the last online reading. 44, 36, 37; status 0. -1 on failure. */
SFX_API int32_t OpenCurrentMeasProcess(void);
/* Evaluates the record's marks with the exam of its file through the outside analysis library.
 * 38; 30 (its file was freed, or it came from the monitor); 38 (no mark list); status left. */
SFX_API bool16 EvaluateProcessMarkEdit(int32_t p);
/* Frees the raw record. An invalid handle: SFX_BAD_PROCESS_HANDLE, false; else SFX_OK, true. */
SFX_API bool16 FreeMeasProcess(int32_t p);

SFX_API int16_t GetNumOfArrays(int32_t p);  /* 38; status 0 */
SFX_API int16_t GetNumOfSamples(int32_t p); /* 38; status 0 */
SFX_API int16_t GetSampleRate(int32_t p);   /* 38; status 0 */
/* 1 pressure, 2 ECG, 3 tones. 38, 39 (0); status 0. */
SFX_API uint8_t GetSignalSource(int32_t p, int32_t array);
/* Time of a sample in seconds. 38, 40 (-1.0); status 0. */
SFX_API float GetSampleTime(int32_t p, int32_t sample);
/* A sample in physical units, or raw. 38, 39, 40 (0); status 0. */
SFX_API float GetSampleR(int32_t p, int32_t array, int32_t sample);
SFX_API int32_t GetSampleI(int32_t p, int32_t array, int32_t sample);
/* The supra-systolic arm and aorta waveforms of the last mark evaluation into the caller's array (room for
 * SFX_SUPRA_SYSTOLIC_POINTS singles); the result is the point count. 38; status 0 (status left and 0 points without a
 * mark list). */
SFX_API int16_t GetSupraSystolic_Arm(int32_t p, float* points);
SFX_API int16_t GetSupraSystolic_Aorta(int32_t p, float* points);
/* The sample-function variant (byte, 1..2: grid factor). 51; status 0. */
SFX_API bool16 SetICoef(int32_t variant);
SFX_API int32_t GetICoef(void);
/* Interpolated sample (function 0) or its derivative (function 1) at a grid position
 * 0..(samples - 1) x variant. 38, 51 (function above 1), 39, 40; status 0. */
SFX_API float GetFuncValue(int32_t p, int32_t array, int32_t position, int32_t function);
/* First derivative at a sample. 38, 39, 40; status 0. */
SFX_API float GetDeriv1(int32_t p, int32_t array, int32_t sample);
/* The array's full-scale value. 38, 39; status 0. */
SFX_API float GetHighestValue(int32_t p, int32_t array);
/* Largest and smallest sample between two samples. 38, 39, 40 (either bound); status left. */
SFX_API float GetMaxR(int32_t p, int32_t array, int32_t from, int32_t to);
SFX_API float GetMinR(int32_t p, int32_t array, int32_t from, int32_t to);
/* Arrays of a source (1..3) and the n-th of them. 38, 41; status 0. */
SFX_API uint8_t GetNumOfSrcArrays(int32_t p, int32_t source);
SFX_API uint8_t GetChannelArray(int32_t p, int32_t source, int32_t n);
/* Physical unit text of an array into a buffer of size bytes; the result is the full text's length.
 * 38, 39; status 0. */
SFX_API uint8_t GetPhysicalUnit(int32_t p, int32_t array, char* buffer, int32_t size);
/* Steps and peaks of the cleaned step copy. */
SFX_API uint8_t GetNumOfSteps(int32_t p);                                 /* 38; status 0 */
SFX_API bool16 GetStepData(int32_t p, int32_t step, SfxStepRecord* rec);  /* 38, 42, 39; status 0 */
SFX_API int16_t GetNumOfPeaks(int32_t p);                                 /* 38; status 0 */
SFX_API int16_t GetPeakIdx(int32_t p, int32_t n);                         /* 38, 40 (n from 0); status 0 */

/* Edit marks: kind a TMarkType byte (0..17; 0 counts all kinds), n from 1, steps 1..32 counting the
 * non-empty steps. 38, 51 (kind or range; also no mark list for the lookups); status 0.
 * CountEdMarks answers 0 without a mark list. */
SFX_API int16_t CountEdMarks(int32_t p, int32_t kind);
SFX_API int16_t GetEdMarkIndex(int32_t p, int32_t kind, int16_t n);
SFX_API uint8_t GetEdStepIndex(int32_t p, int32_t kind, int16_t n);
SFX_API int16_t GetEdMarkIndexOnStep(int32_t p, int32_t kind, int16_t n, int32_t step);
SFX_API int16_t CountEdMarksOnStep(int32_t p, int32_t kind, int32_t step);
/* Slot n (1..4800) of the mark list into the record. 38, 51, 42, 51 (no mark list); status 0. */
SFX_API bool16 GetEdMark(int32_t p, int16_t n, SfxEdMarkRecord* rec);

#endif
