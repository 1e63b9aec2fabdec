/* SfygoX: the rows of an open exam (readings, events and skipped slots, numbered 1..GetMeasCount), their
 * values, edits and events, the test measurements with their correction, and the evaluation.
 * Statuses as in sfygox_files.h: listed in the order they are tested, then "status 0" or "status left". */
#ifndef SFYGOX_EXAM_H
#define SFYGOX_EXAM_H

#include "sfygox_records.h"
#include "sfygox_types.h"

/* A correlation of two value kinds with both regressions (CalcCorrXY). */
typedef struct TCorrRecord {
  double R;    /* correlation coefficient */
  double a1;   /* slope of y on x */
  double b1;   /* intercept of y on x */
  double a2;   /* slope of x on y */
  double b2;   /* intercept of x on y */
  double Mx;   /* means */
  double My;
  double Sigx; /* sample deviations (n - 1) */
  double Sigy;
  int32_t Count; /* pairs used */
} TCorrRecord;

/* One test measurement pair (GetTestMeas, SetTestMeas); 12 bytes. */
typedef struct SfxTestMeasRecord {
  int32_t MeasNum; /* reading number of the pair's reading, -1 none; ignored by SetTestMeas */
  int16_t MonSYS;
  int16_t RefSYS;
  int16_t MonDIA;
  int16_t RefDIA;
} SfxTestMeasRecord;

/* ---- Readings and values ---- */

/* Number of rows. 30 (0); status 0. */
SFX_API int16_t GetMeasCount(int32_t h);
/* Row kind: 1 reading, 2 event, 3 skipped. 30, 34 (0); status 0. */
SFX_API int16_t GetMeasType(int32_t h, int32_t idx);
/* The row's time lies in the day period, the special period, or the time area (byte). 30, 34; status 0. */
SFX_API bool16 isDayTime(int32_t h, int32_t idx);
SFX_API bool16 isSpecTime(int32_t h, int32_t idx);
SFX_API bool16 InProperInterval(int32_t h, int32_t idx, int32_t area);
/* Correlation of value kinds x and y (bytes) over the readings of the time area (byte) given as option.
 * 51 (a kind above 27); 30; status left. */
SFX_API bool16 CalcCorrXY(int32_t h, int32_t x, int32_t y, int32_t option, TCorrRecord* rec);
/* One row into the record. 30; 42 record, _Comment, _MonErrStr or _EditStatus null; 34; status 0. */
SFX_API bool16 GetMeasRec(int32_t h, int32_t idx, SfxMeasRecLib* rec);
/* Changes one row from the record; _MeasRecType must be the row's kind + 1. The texts are read no further
 * than their fields (_Comment 25 characters, _EditStatus 2).
 * 30; 42; 34 (also a _MeasRecType that does not match); 51 (event type outside 1..4); 35 a _Time before
 * the start day's midnight (below 0); status 0. */
SFX_API bool16 SetMeasRec(int32_t h, int32_t idx, const SfxMeasRecLib* rec);
/* Row of a reading number. 30, 34 (number outside 1..row count) (0); status 0. */
SFX_API int16_t MeasNum2Idx(int32_t h, int16_t number);
/* Code, automatic flag and description of an edit status (byte, 0..7). 51; 42; status 0. */
SFX_API bool16 GetEditStatusDef(int32_t status, SfxEditStatusDef* rec);
/* A value of a reading (kind: TValue byte), with the test correction where it is active.
 * 30; 51 kind above 27; 34 not a reading; 51 a device error and a kind other than viAct, viNmv, viVbat;
 * status 0. -1.0 (R) / -1 on failure; the integer form rounds halves to the even neighbour. */
SFX_API float GetCorrectedMeasValueR(int32_t h, int32_t idx, int32_t kind);
SFX_API int16_t GetCorrectedMeasValue(int32_t h, int32_t idx, int32_t kind);
/* The reading has a valid value of the kind. 30, 51, 34 (not a reading); status 0. */
SFX_API bool16 IsValueValid(int32_t h, int32_t idx, int32_t kind);
/* The exam can hold values of the kind. 30, 51; status 0. */
SFX_API bool16 IsValueInFile(int32_t h, int32_t kind);
/* Smallest and largest valid value of a kind. 30; 51 (kind above 27 or no valid value); status 0.
 * 0.0 / 0 on failure. */
SFX_API float GetValueMinR(int32_t h, int32_t kind);
SFX_API int16_t GetValueMin(int32_t h, int32_t kind);
SFX_API float GetValueMaxR(int32_t h, int32_t kind);
SFX_API int16_t GetValueMax(int32_t h, int32_t kind);
/* Some reading carries a cause. 30; status 0. */
SFX_API bool16 IsMeasCauseInFile(int32_t h);
/* Body position code of a reading. 30, 34 (reading) (-1); status 0. */
SFX_API int16_t GetBodyPosition(int32_t h, int32_t idx);
/* Activity and position data of a reading are usable; some reading has them. 30, 34; status 0. */
SFX_API bool16 IsMAPdataValid(int32_t h, int32_t idx);
SFX_API bool16 IsMAPdataInFile(int32_t h);
/* Minutes after midnight of the start day. 30, 34 (-1); status 0. */
SFX_API int16_t GetMeasTime(int32_t h, int32_t idx);
/* The raw record of the row's reading is stored. 30, 34; status 0. */
SFX_API bool16 WaveExist(int32_t h, int32_t idx);

/* ---- Edits and events ---- */

/* Edit code (2 characters) and comment (25) of a reading. 42 a text null; 30; 34 (reading); status 0. */
SFX_API bool16 EditMeasure(int32_t h, int32_t idx, const char* editCode, const char* comment);
/* What lies at a time (minutes): 0 before the start, 1 free, 2 reading, 3 reading with comment, 4 event,
 * 5 event with comment. 30 (-1); status 0. */
SFX_API int16_t isDataOn(int32_t h, int16_t time);
/* Adds an event (type 1..4) at a time, or comments the row already there.
 * 42 null comment; 30; 35 incorrect time; 51 type; status 0. */
SFX_API bool16 AddEvent(int32_t h, int16_t time, int32_t type, const char* comment);
/* 42; 30; 34 (not an event row); 51 (type outside 1..4); status 0. */
SFX_API bool16 EditEvent(int32_t h, int32_t idx, int32_t type, const char* comment);
/* Deletes a diary or medication event (type 3 or 4). 30, 34; status 0. */
SFX_API bool16 DeleteEvent(int32_t h, int32_t idx);

/* ---- Test measurements, corrections and evaluation ---- */

/* Pair 1..6. 30; 42; 34 (pair outside 1..6); status 0. */
SFX_API bool16 GetTestMeas(int32_t h, int32_t pair, SfxTestMeasRecord* rec);
SFX_API bool16 SetTestMeas(int32_t h, int32_t pair, const SfxTestMeasRecord* rec);
/* Step correction. 30; status 0. */
SFX_API uint8_t GetStepCorr(int32_t h);
SFX_API bool16 SetStepCorr(int32_t h, int16_t value);
/* Aorta length code (byte): outside 20..100 stored as 0; read back as 0 when outside. 30; status 0. */
SFX_API bool16 SetAortaLen(int32_t h, int32_t code);
SFX_API uint8_t GetAortaLen(int32_t h);
/* The switch of the test-measurement correction. 30; status 0. */
SFX_API bool16 SetTestMeasCorrEnable(int32_t h, bool16 on);
SFX_API bool16 GetTestMeasCorrEnable(int32_t h);
/* A correction has been computed; it is valid; it is in effect. 30; status 0. */
SFX_API bool16 GetTestCorrExist(int32_t h);
SFX_API bool16 GetTestCorrValid(int32_t h);
SFX_API bool16 GetTestMeasCorrected(int32_t h);
/* Computes the correction; answers 0 even when it succeeds. 30; status 0. */
SFX_API bool16 CalcTestMeas(int32_t h);
/* The correction of SYS, DIA, MBP or PP (kind byte 1..4) when one exists, else 0. 30, 51; status 0. */
SFX_API int16_t GetTestMeasAdd(int32_t h, int32_t kind);
/* Index of the first reading out of time order, -1 before the first check (and on failure). 30; status 0. */
SFX_API int16_t GetTimeSeqValidedMeasIdx(int32_t h);
/* Evaluates the exam; whether it is evaluated. 30; status 0. */
SFX_API bool16 EvaluateExam(int32_t h);
SFX_API bool16 ExamEvaluated(int32_t h);

#endif
